# Tools: every folder tools/NAME with sources becomes the executable NAME,
# except tools/common, the library the tools share, and tools/viewer, the
# viewer's program-aware half, which the brondavo executable links as object
# files so that its registration at static initialisation is kept. Tools
# include "tools/..." and any folder of the program.
add_library(brondavo_tools_root INTERFACE)
brondavo_public_headers(brondavo_tools_root tools)
file(GLOB tools_common_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/common/*.cpp)
if(tools_common_sources)
  add_library(brondavo_tools_common STATIC ${tools_common_sources})
  target_link_libraries(brondavo_tools_common PUBLIC brondavo_tools_root brondavo_program brondavo::png
                        brondavo::lzo2 brondavo::mikmod)
else()
  add_library(brondavo_tools_common INTERFACE)
  target_link_libraries(brondavo_tools_common INTERFACE brondavo_tools_root brondavo_program brondavo::png
                        brondavo::lzo2 brondavo::mikmod)
endif()

file(GLOB tool_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*)
foreach(tool_dir IN LISTS tool_dirs)
  get_filename_component(tool_name ${tool_dir} NAME)
  if(IS_DIRECTORY ${tool_dir} AND NOT tool_name STREQUAL "common" AND NOT tool_name STREQUAL "viewer")
    file(GLOB tool_sources CONFIGURE_DEPENDS ${tool_dir}/*.cpp)
    if(tool_sources)
      add_executable(${tool_name} ${tool_sources})
      target_link_libraries(${tool_name} PRIVATE brondavo_tools_common)
    endif()
  endif()
endforeach()

file(GLOB viewer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/viewer/*.cpp)
add_library(brondavo_viewer OBJECT ${viewer_sources})
target_link_libraries(brondavo_viewer PUBLIC brondavo_tools_common)
target_link_libraries(brondavo PRIVATE brondavo_viewer)
