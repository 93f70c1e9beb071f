# The site, build-web/site/: everything a static host needs and nothing
# else. The page of the browser's host (platform/web/page/), the program
# (brondavo.js and brondavo.wasm), the show's data and icons from the
# native build, the web app's manifest and its service worker, which keeps
# every file of the site for playing offline once loaded. web/site.cmake
# writes the service worker with the site's file list and a version drawn
# from the files' bytes, and removes whatever else is in the directory.
set(site_dir ${CMAKE_BINARY_DIR}/site)
# What the page calls: its console's bytes, its on-screen keys, the show
# machine (platform/web/page_*.cpp), the viewer's controls
# (platform/web/viewer/), and in the worker the reference run
# (tools/viewer/web/reference_worker.cpp).
set(page_exports main page_console_byte page_type_character page_machine_start page_machine_frames_ready
    page_machine_frame_count page_machine_show_frame page_machine_tape reference_worker_run
    page_viewer_command_names page_viewer_command page_viewer_seek page_viewer_refresh page_viewer_osd malloc free)
list(JOIN page_exports "','_" page_exports)
set(page_exports "'_${page_exports}'")
set_target_properties(brondavo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site_dir})
target_link_options(brondavo PRIVATE
  -sENVIRONMENT=web,worker  # the page, and the reference run's worker (platform/web/page/reference_worker.js)
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576  # the program's blocking loop and key waits give the page its turns
  "-sASYNCIFY_IMPORTS=['page_next_turn']"   # a frame's turn (platform/web/page_turn.cpp)
  -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1  # exit handlers run and standard output is flushed when the show ends
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=[${page_exports}]")

set(page_files index.html page.css screen.js sound.js controls.js reference.js viewer.js page.js reference_worker.js
    brondavo.webmanifest)
foreach(page_file IN LISTS page_files)
  set(page_source ${brondavo_source_root}/platform/web/page/${page_file})
  add_custom_command(OUTPUT ${site_dir}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_source} ${site_dir}/${page_file}
    DEPENDS ${page_source})
  list(APPEND site_outputs ${site_dir}/${page_file})
endforeach()
set(site_files ${page_files} brondavo.js brondavo.wasm)
# The native build's files, by the name the site gives them.
set(native_files brondavo.dat=brondavo.dat brondavo.xm=brondavo.xm
    icons/32x32/apps/brondavo.png=icon-32.png icons/256x256/apps/brondavo.png=icon-256.png)
foreach(pair IN LISTS native_files)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${site_dir}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${BRONDAVO_NATIVE_BUILD}/${from} ${site_dir}/${to}
    DEPENDS ${BRONDAVO_NATIVE_BUILD}/${from})
  list(APPEND site_outputs ${site_dir}/${to})
  list(APPEND site_files ${to})
endforeach()

set(worker_template ${brondavo_source_root}/platform/web/page/service-worker.js)
# Run at every build, so that nothing stray stays in the site.
list(JOIN site_files "," site_file_list)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${site_dir} -DFILES=${site_file_list} -DTEMPLATE=${worker_template}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/site.cmake
  DEPENDS ${site_outputs} ${worker_template} ${CMAKE_CURRENT_SOURCE_DIR}/site.cmake
  COMMENT "Writing the site's service worker" VERBATIM)
add_dependencies(page brondavo)
