# brondavo-web-bench (bench/web/scene_timing.cpp): each scene's frame cost in
# the web build under Node.js beside a plain copy of one picture, read from
# the real file system (brondavo.dat in the current directory). Included by
# the web build (web/).
add_executable(brondavo-web-bench ${brondavo_source_root}/bench/web/scene_timing.cpp)
brondavo_public_headers(brondavo-web-bench bench)  # bench/scenes/scene_steps.h, shared with the native benchmark
target_link_libraries(brondavo-web-bench PRIVATE brondavo_scenes brondavo_assets brondavo_fx)
target_link_options(brondavo-web-bench PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
