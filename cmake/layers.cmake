# The program's folders as libraries, and what each may use. A folder's
# headers are reachable only by the targets that link it, so an include
# across a boundary the graph does not state fails to compile.
#
# The includer defines, before this file, the stand-in PC's target
# brondavo_platform and the libraries brondavo::lzo2 and brondavo::mikmod. The folders are found
# beside this file's own, so another project (the web build) includes it too.
get_filename_component(brondavo_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# Gives `target` an include root holding only `folder` (as "folder/x.h"),
# or, with HEADERS, only those headers of it. ROOT names the root where a
# folder has a second one (by default the folder's name).
function(brondavo_public_headers target folder)
  cmake_parse_arguments(arg "" "ROOT" "HEADERS" ${ARGN})
  if(NOT arg_ROOT)
    set(arg_ROOT ${folder})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${arg_ROOT})
  if(arg_HEADERS)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS arg_HEADERS)
      get_filename_component(header_name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${header_name} SYMBOLIC)
    endforeach()
  elseif(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${brondavo_root}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# The stand-in's public interface, the headers directly in platform/. The
# headless host and the show machine's table are for the tools, the tests
# and the viewer only (brondavo_platform_tools): the program's folders see
# the rest.
file(GLOB platform_headers CONFIGURE_DEPENDS ${brondavo_root}/platform/*.h)
set(platform_tools_headers ${brondavo_root}/platform/headless.h ${brondavo_root}/platform/show_machine.h)
list(REMOVE_ITEM platform_headers ${platform_tools_headers})
brondavo_public_headers(brondavo_platform platform HEADERS ${platform_headers})
add_library(brondavo_platform_tools INTERFACE)
brondavo_public_headers(brondavo_platform_tools platform ROOT platform_tools HEADERS ${platform_tools_headers})
target_link_libraries(brondavo_platform_tools INTERFACE brondavo_platform)

# brondavo_layer(folder [PUBLIC deps...] [PRIVATE deps...]): the static
# library brondavo_<folder> from every .cpp below folder/ (EXCLUDE: files
# left out). PUBLIC deps are those the folder's headers include.
function(brondavo_layer folder)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${brondavo_root}/${folder}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${brondavo_root}/${folder}/${excluded})
  endforeach()
  add_library(brondavo_${folder} STATIC ${sources})
  brondavo_public_headers(brondavo_${folder} ${folder})
  target_link_libraries(brondavo_${folder} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

brondavo_layer(fpu)
brondavo_layer(fx)
# assets/lookup_tables_from_native.cpp is the web build's lookup_tables.cpp
# (web/CMakeLists.txt swaps it in).
brondavo_layer(assets EXCLUDE lookup_tables_from_native.cpp
  PUBLIC brondavo_fx PRIVATE brondavo_platform brondavo::lzo2)
brondavo_layer(video PUBLIC brondavo_fx PRIVATE brondavo_platform)
brondavo_layer(music PRIVATE brondavo_video brondavo_platform brondavo::mikmod)
# Of music, scenes/ may use only the volume byte: brondavo_music_volume's
# root holds music_volume.h alone, and it links music's library without
# music's headers.
add_library(brondavo_music_volume INTERFACE)
brondavo_public_headers(brondavo_music_volume music ROOT music_volume HEADERS ${brondavo_root}/music/music_volume.h)
target_link_libraries(brondavo_music_volume INTERFACE $<LINK_ONLY:brondavo_music>)
brondavo_layer(scenes PUBLIC brondavo_fx PRIVATE brondavo_fpu brondavo_assets brondavo_music_volume)
brondavo_layer(core EXCLUDE main.cpp
  PUBLIC brondavo_scenes
  PRIVATE brondavo_assets brondavo_video brondavo_music brondavo_platform)

add_executable(brondavo ${brondavo_root}/core/main.cpp)
target_link_libraries(brondavo PRIVATE brondavo_core brondavo_assets brondavo_video brondavo_music
                      brondavo_platform)
