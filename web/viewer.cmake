# The viewer's program-aware half in the browser: the carried state, the
# store, the reference run, the seeks and the show machine's table of
# tools/viewer/, with the reference run in a Web Worker (a second instance
# of this same program, tools/viewer/web/reference_worker.cpp) where the
# native build starts a child process (tools/viewer/reference_child.cpp).
# As natively, its objects go into the program, so that the table's
# registration at static initialisation is kept.
set(viewer_sources carried_state.cpp show_store.cpp reference_run.cpp seek.cpp program_machine.cpp)
list(TRANSFORM viewer_sources PREPEND ${brondavo_source_root}/tools/viewer/)
file(GLOB viewer_web_sources CONFIGURE_DEPENDS ${brondavo_source_root}/tools/viewer/web/*.cpp)
# The frame clock's times, and what they need of the tools' library (the
# page has no files to clean up: web/no_cleanup.cpp).
set(tools_common_sources show_times.cpp options.cpp)
list(TRANSFORM tools_common_sources PREPEND ${brondavo_source_root}/tools/common/)
list(APPEND tools_common_sources ${CMAKE_CURRENT_SOURCE_DIR}/no_cleanup.cpp)
add_library(brondavo_viewer OBJECT ${viewer_sources} ${viewer_web_sources} ${tools_common_sources})
brondavo_public_headers(brondavo_viewer tools)
target_link_libraries(brondavo_viewer PUBLIC brondavo_core brondavo_scenes brondavo_music brondavo_video
                      brondavo_assets brondavo_fx brondavo_fpu brondavo_platform brondavo_platform_tools)
target_compile_definitions(brondavo_viewer PRIVATE BRONDAVO_VERSION="web")
target_compile_options(brondavo_viewer PRIVATE "SHELL:-include ${CMAKE_BINARY_DIR}/compat/atomic_ref.h")
target_link_libraries(brondavo PRIVATE brondavo_viewer)
