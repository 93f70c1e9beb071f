# The stand-in PC in the browser: brondavo_platform from the browser back end.
file(WRITE ${CMAKE_BINARY_DIR}/platform_placeholder.cpp "")
add_library(brondavo_platform STATIC ${CMAKE_BINARY_DIR}/platform_placeholder.cpp)
