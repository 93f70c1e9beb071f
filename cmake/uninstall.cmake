# Removes the files an install listed in its manifest (under $DESTDIR when
# it is set, as the install was), then the directories of the program's own
# that are left empty (share/brondavo, share/doc/brondavo); shared ones
# such as bin/ stay. cpack writes the manifest too, naming the package's
# paths: a file that belongs to an installed Debian package is never
# removed here, apt is the way to remove it.
#   cmake -D manifest=BUILD/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "nothing to uninstall: ${manifest} is missing (cmake --install makes it)")
endif()
file(STRINGS "${manifest}" listed)
set(files "")
foreach(path IN LISTS listed)
  list(APPEND files "$ENV{DESTDIR}${path}")
endforeach()

find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY AND files)
  execute_process(COMMAND ${DPKG_QUERY} -S ${files} OUTPUT_VARIABLE owned ERROR_QUIET)
  if(owned)
    string(REGEX MATCH "^[^:,]+" package "${owned}")
    message(FATAL_ERROR "these files belong to the Debian package ${package}; "
                        "remove it with apt-get remove ${package}:\n${owned}")
  endif()
endif()

set(own_directories "")
foreach(path IN LISTS files)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed: ${path}")
  endif()
  get_filename_component(directory "${path}" DIRECTORY)
  get_filename_component(leaf "${directory}" NAME)
  if(leaf STREQUAL "brondavo")
    list(APPEND own_directories "${directory}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own_directories)
foreach(directory IN LISTS own_directories)
  file(GLOB left LIST_DIRECTORIES true "${directory}/*" "${directory}/.*")
  if(IS_DIRECTORY "${directory}" AND NOT left)
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
file(REMOVE "${manifest}")
