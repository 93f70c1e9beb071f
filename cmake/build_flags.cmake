# Debian's build flags, as its own packages are built with them: fortified
# C library calls, a stack protector, and a read-only relocation table
# bound at start-up. `dpkg-buildflags` says what they are (and honours
# DEB_BUILD_MAINT_OPTIONS, DEB_CXXFLAGS_APPEND and the like; hardening=+all
# when nothing is asked). None of them touches floating point, so the
# picture stays exact. Sanitizer builds go without: the fortified calls
# would hide the very accesses the sanitizers watch.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT BRONDAVO_SANITIZE)
  set(debian_flags_default ON)
else()
  set(debian_flags_default OFF)
endif()
option(BRONDAVO_DEBIAN_FLAGS "build with dpkg-buildflags' compiler and linker flags (never with a sanitizer)"
       ${debian_flags_default})

if(BRONDAVO_DEBIAN_FLAGS AND NOT BRONDAVO_SANITIZE)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "BRONDAVO_DEBIAN_FLAGS needs dpkg-buildflags (Debian's dpkg-dev)")
  endif()
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(maint_options "hardening=+all")
  endif()
  # Run from the source tree, its -ffile-prefix-map writes paths relative
  # to it, as in a Debian source package.
  foreach(kind IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(debian_${kind} UNIX_COMMAND "${value}")
  endforeach()
  add_compile_options(${debian_CPPFLAGS} "$<$<COMPILE_LANGUAGE:C>:${debian_CFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${debian_CXXFLAGS}>")
  add_link_options(${debian_LDFLAGS})
endif()
