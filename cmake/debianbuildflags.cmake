# Debian's hardening flags for the release and package builds, from dpkg-buildflags itself so that
# they follow the distribution: fortified functions, the stack protector, read-only relocations
# and immediate binding (the compiler builds PIE by default), with stack-clash and control-flow
# protection added. Added to every target of the tree.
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
# Debian 12's dpkg-buildflags knows no stack-clash or control-flow protection even with +all
# (dpkg 1.22 adds them), so they are asked for here as a later dpkg would.
list(APPEND zendrika_CXXFLAGS -fstack-clash-protection -fcf-protection=full)
# The linker marks a program as built for indirect-branch tracking and shadow stacks only when
# every object in it is, and Debian 12's glibc start files (Scrt1.o, crti.o, crtn.o) carry no
# marks, so the marks are set explicitly: every function of ours and of GCC's start files is built
# for both. The loader turns the protections on only when every loaded library is marked too, and
# no Debian 12 C library or Qt is, so the unmarked start files never run under them.
list(APPEND zendrika_LDFLAGS -Wl,-z,ibt -Wl,-z,shstk)
add_compile_options(${zendrika_CPPFLAGS} ${zendrika_CXXFLAGS})
add_link_options(${zendrika_LDFLAGS})
message(STATUS "Debian build flags: ${zendrika_CPPFLAGS} ${zendrika_CXXFLAGS} ${zendrika_LDFLAGS}")
