# The page: brondavo.js and brondavo.wasm beside index.html and page.js (the
# page of the browser's host, platform/web/page/) and the show's data from
# the native build, everything a static host needs.
set_target_properties(brondavo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(brondavo PRIVATE
  -sENVIRONMENT=web
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576  # the program's blocking loop and key waits give the page its turns
  -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1  # exit handlers run and standard output is flushed when the show ends
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")

foreach(page_file index.html page.js)
  set(page_source ${brondavo_source_root}/platform/web/page/${page_file})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_source} ${CMAKE_BINARY_DIR}/${page_file}
    DEPENDS ${page_source})
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/${page_file})
endforeach()
foreach(data_file brondavo.dat brondavo.xm)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${data_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${BRONDAVO_NATIVE_BUILD}/${data_file} ${CMAKE_BINARY_DIR}/${data_file}
    DEPENDS ${BRONDAVO_NATIVE_BUILD}/${data_file})
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/${data_file})
endforeach()
add_custom_target(page ALL DEPENDS ${page_outputs} brondavo)
