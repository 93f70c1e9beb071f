# brondavo-web-check: the web build's tables, per-frame values and ray-cast
# grids against the native build's (brondavo-tables --out and --values),
# run under Node.js over the real file system.
add_executable(brondavo-web-check ${CMAKE_CURRENT_SOURCE_DIR}/checks/web_check.cpp)
target_link_libraries(brondavo-web-check PRIVATE brondavo_scenes brondavo_assets brondavo_fx)
target_link_options(brondavo-web-check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    -sSINGLE_FILE=1)  # Node 20 would fetch a separate .wasm by URL and fail

# brondavo-web-bench: each scene's frame cost under Node.js beside a plain
# copy of one picture, read from the real file system (brondavo.dat in the
# current directory).
add_executable(brondavo-web-bench ${CMAKE_CURRENT_SOURCE_DIR}/checks/scene_timing.cpp)
target_link_libraries(brondavo-web-bench PRIVATE brondavo_scenes brondavo_assets brondavo_fx)
target_link_options(brondavo-web-bench PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
