# The stand-in PC, brondavo_platform, from its parts. Each part is compiled
# against an include root of its own that holds the public interface (the
# headers directly in platform/) and only the folders of platform/ the part
# may see, so that an include of a program folder, or of a part it may not
# see, fails to compile:
#   pc/        the PC itself, the same on every host: it sees the host's
#              contract (host/), never a host;
#   screen/    the hosts' shared drawing of the PC's screen;
#   native/, headless/, web/   the hosts; only native/ sees SDL.
# host/ is the contract, headers only. The native build (the top
# CMakeLists.txt) and the web build (web/platform.cmake) each name the parts
# they build. Public headers and folders are found beside this file's own.
get_filename_component(brondavo_platform_dir ${CMAKE_CURRENT_LIST_DIR}/../platform ABSOLUTE)
add_library(brondavo_platform STATIC)

# brondavo_platform_part(part SOURCES globs... SEES folders... [LINK libraries...]):
# the object library brondavo_platform_<part>, from the sources matching the
# globs (relative to platform/), its objects part of brondavo_platform.
function(brondavo_platform_part part)
  cmake_parse_arguments(arg "" "" "SOURCES;SEES;LINK" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/platform-${part})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/platform)
  file(GLOB public_headers CONFIGURE_DEPENDS ${brondavo_platform_dir}/*.h)
  foreach(header IN LISTS public_headers)
    get_filename_component(header_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/platform/${header_name} SYMBOLIC)
  endforeach()
  foreach(folder IN LISTS arg_SEES)
    file(CREATE_LINK ${brondavo_platform_dir}/${folder} ${root}/platform/${folder} SYMBOLIC)
  endforeach()
  list(TRANSFORM arg_SOURCES PREPEND ${brondavo_platform_dir}/)
  file(GLOB sources CONFIGURE_DEPENDS ${arg_SOURCES})
  add_library(brondavo_platform_${part} OBJECT ${sources})
  target_include_directories(brondavo_platform_${part} PRIVATE ${root})
  target_link_libraries(brondavo_platform_${part} PRIVATE ${arg_LINK})
  target_sources(brondavo_platform PRIVATE $<TARGET_OBJECTS:brondavo_platform_${part}>)
  target_link_libraries(brondavo_platform PRIVATE ${arg_LINK})
endfunction()
