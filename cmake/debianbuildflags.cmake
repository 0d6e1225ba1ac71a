# Debian's hardening flags for the release and package builds, from dpkg-buildflags itself so that
# they follow the distribution: fortified functions, the stack protector, read-only relocations
# and immediate binding (the compiler builds PIE by default). Added to every target of the tree.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(zendrika_buildflags)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the sources, so that -ffile-prefix-map maps them, and with every hardening
    # feature asked for: bindnow is not among the defaults.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(zendrika_${kind} ${flags})
endforeach()
add_compile_options(${zendrika_CPPFLAGS} ${zendrika_CXXFLAGS})
add_link_options(${zendrika_LDFLAGS})
message(STATUS "Debian build flags: ${zendrika_CPPFLAGS} ${zendrika_CXXFLAGS} ${zendrika_LDFLAGS}")
