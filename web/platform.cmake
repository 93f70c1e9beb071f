# The stand-in PC in the browser (cmake/platform.cmake): its public interface
# and the PC itself, the same on every host, and the browser's host,
# platform/web/ (canvas, page keys, Web Audio, IRQ 0 in the page's turns), in
# place of the native one; and the headless host, which the reference run's
# worker runs on.
include(${brondavo_source_root}/cmake/platform.cmake)
brondavo_platform_part(pc SOURCES *.cpp pc/*.cpp SEES pc host)
brondavo_platform_part(screen SOURCES screen/*.cpp SEES pc screen)
# The viewer's controls in the page (platform/web/viewer/) with the rest of
# the browser's host.
brondavo_platform_part(web SOURCES web/*.cpp web/viewer/*.cpp SEES pc host screen web)
brondavo_platform_part(headless SOURCES headless/*.cpp SEES pc host headless)
