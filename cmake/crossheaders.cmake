# Header-only libraries from Debian for a cross build. Their headers sit in /usr/include beside the
# Linux C library's, which must never come before MinGW's own: each library's directory is linked
# into a directory of the build's, and an imported target named as its package names it points
# there. The find_package calls for these names are then skipped.
function(zendrika_cross_header_library target)
    string(MAKE_C_IDENTIFIER ${target} name)
    set(directory ${CMAKE_BINARY_DIR}/cross-headers/${name})
    foreach(subdirectory IN LISTS ARGN)
        if(NOT EXISTS /usr/include/${subdirectory})
            message(FATAL_ERROR "/usr/include/${subdirectory} is missing (scripts/install-deps.sh)")
        endif()
        file(MAKE_DIRECTORY ${directory})
        file(CREATE_LINK /usr/include/${subdirectory} ${directory}/${subdirectory} SYMBOLIC)
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${directory})
endfunction()
