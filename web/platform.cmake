# The stand-in PC in the browser: brondavo_platform from its public
# interface and the PC itself (platform/ and platform/private/, the same on
# every host), and from platform/web/ for the parts a host supplies
# (platform/private/host.h), in place of platform/native/'s SDL window, SDL
# audio, terminal, signals and IRQ thread.
file(GLOB platform_sources CONFIGURE_DEPENDS ${brondavo_source_root}/platform/*.cpp
     ${brondavo_source_root}/platform/private/*.cpp)
file(GLOB web_host_sources CONFIGURE_DEPENDS ${brondavo_source_root}/platform/web/*.cpp)
add_library(brondavo_platform STATIC ${platform_sources} ${web_host_sources})
target_include_directories(brondavo_platform PRIVATE ${brondavo_source_root})
