# The stand-in PC in the browser: brondavo_platform from every part of the
# stand-in that is the same on every host, and from platform/web/ for the
# parts a host supplies (platform/private/host.h), in place of the native
# host's SDL window, SDL audio, terminal, signals and IRQ thread.
file(GLOB_RECURSE platform_sources CONFIGURE_DEPENDS ${brondavo_source_root}/platform/*.cpp)
list(FILTER platform_sources EXCLUDE REGEX "/platform/web/")
foreach(native_host_part display display_window window_icon window_manager host_clock host_signals
                         sound_card_output terminal terminal_guard sdl_keys)
  list(REMOVE_ITEM platform_sources ${brondavo_source_root}/platform/private/${native_host_part}.cpp)
endforeach()
file(GLOB web_host_sources CONFIGURE_DEPENDS ${brondavo_source_root}/platform/web/*.cpp)
add_library(brondavo_platform STATIC ${platform_sources} ${web_host_sources})
target_include_directories(brondavo_platform PRIVATE ${brondavo_source_root})
