# What `cmake --install` puts where (GNUInstallDirs; DESTDIR is honoured).
# The show is installed as an ordinary program, bin/ and share/brondavo/,
# not under games/: it has no game play, and its tools are command-line
# programs that belong on every PATH.
set(installed_programs brondavo brondavo-render brondavo-capture brondavo-pack brondavo-compose)
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and the package) strips as
# Debian's dh_strip does: the compilers' .comment and .note sections go
# with the symbols.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
  foreach(program IN ITEMS ${installed_programs})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${path}\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"cannot strip \${path}\")
    endif()
  endforeach()
endif()")
install(FILES ${CMAKE_BINARY_DIR}/brondavo.dat ${CMAKE_BINARY_DIR}/brondavo.xm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/brondavo)
install(FILES ${CMAKE_BINARY_DIR}/brondavo-icon.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/brondavo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.brondavo.Brondavo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.brondavo.Brondavo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages and the changelog, compressed as Debian wants them.
file(GLOB tool_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/man/*.1)
set(compressed_docs "")
foreach(source IN ITEMS ${CMAKE_SOURCE_DIR}/packaging/brondavo.6 ${tool_man_pages}
                        ${CMAKE_SOURCE_DIR}/packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/docs/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_docs ${output})
  get_filename_component(extension ${source} LAST_EXT)
  if(extension STREQUAL ".6")
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  elseif(extension STREQUAL ".1")
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cmake --build build --target uninstall` removes what the last
# `cmake --install` put in place (install_manifest.txt lists it).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -D manifest=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)
