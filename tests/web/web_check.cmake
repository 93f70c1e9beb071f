# brondavo-web-check (tests/web/web_check.cpp): the web build's tables,
# per-frame values and ray-cast grids against the native build's
# (brondavo-tables --out and --values), run under Node.js over the real
# file system. It computes the values as the tables tool does, by
# tools/common/show_values.cpp. Included by the web build (web/).
add_executable(brondavo-web-check ${brondavo_source_root}/tests/web/web_check.cpp
               ${brondavo_source_root}/tools/common/show_values.cpp)
brondavo_public_headers(brondavo-web-check tools)
target_link_libraries(brondavo-web-check PRIVATE brondavo_scenes brondavo_assets brondavo_fx)
target_link_options(brondavo-web-check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    -sSINGLE_FILE=1)  # Node 20 would fetch a separate .wasm by URL and fail
