# `cpack -G DEB` in the build directory makes the Debian package from the
# install rules. The picture's bytes rely on the x87's 80-bit long double,
# so the package can honestly be built only for amd64 and i386.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brondavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The brondavo developers <developers@brondavo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running 1990s PC demo with its own music")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A faithful port of a DOS demo of the 1990s: about 138 seconds of
software-rendered effects (plasma fields, a banded reveal, a strip
scroller with sparkles, a ray-cast tunnel and a ray-cast floor and
ceiling, grey-plasma closing scenes) on one demo clock, with an XM module
of its own. Every frame is computed exactly as on the PC of its day.

Also included: a headless renderer, a video capture tool, and the tools
that draw the show's pictures and compose its music.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brondavo.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# cpack installs the one component the install rules are in, so that it
# writes install_manifest_Unspecified.txt and leaves install_manifest.txt,
# the record of the user's own `cmake --install`, as it was.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
