# The stand-in PC in the browser (cmake/platform.cmake): its public interface
# and the PC itself, the same on every host, and the browser's host,
# platform/web/ (canvas, page keys, Web Audio, IRQ 0 in the page's turns), in
# place of the native one; and the headless host, which the reference run's
# worker runs on.
include(${brondavo_source_root}/cmake/platform.cmake)
brondavo_platform_part(pc SOURCES *.cpp pc/*.cpp SEES pc host)
brondavo_platform_part(screen SOURCES screen/*.cpp SEES pc screen)
# The viewer's controls in the page, where the stand-in has the viewer's
# host half (platform/viewer.h): the page offers them only then.
set(web_sources web/*.cpp)
if(EXISTS ${brondavo_source_root}/platform/viewer.h)
  list(APPEND web_sources web/viewer/*.cpp)
  set(brondavo_web_viewer ON)
endif()
brondavo_platform_part(web SOURCES ${web_sources} SEES pc host screen web)
brondavo_platform_part(headless SOURCES headless/*.cpp SEES pc host headless)
