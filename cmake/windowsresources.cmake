# Windows resources for a program: the icon (drawn from the one SVG at build time, as on Linux)
# and the version information Explorer's properties and the installer's uninstall entry show.
#   zendrika_windows_resources(<target> <description>)
find_program(ZENDRIKA_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ZENDRIKA_IM_CONVERT convert REQUIRED)

set(zendrika_ico ${CMAKE_BINARY_DIR}/windows/zendrika.ico)
set(zendrika_svg ${PROJECT_SOURCE_DIR}/data/icons/org.zendrika.Zendrika.svg)
set(zendrika_ico_pngs)
foreach(size 16 24 32 48 64 256)
    list(APPEND zendrika_ico_pngs ${CMAKE_BINARY_DIR}/windows/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${zendrika_ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 16 -h 16 -o ${CMAKE_BINARY_DIR}/windows/icon-16.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 24 -h 24 -o ${CMAKE_BINARY_DIR}/windows/icon-24.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 32 -h 32 -o ${CMAKE_BINARY_DIR}/windows/icon-32.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 48 -h 48 -o ${CMAKE_BINARY_DIR}/windows/icon-48.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 64 -h 64 -o ${CMAKE_BINARY_DIR}/windows/icon-64.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_RSVG_CONVERT} -w 256 -h 256 -o ${CMAKE_BINARY_DIR}/windows/icon-256.png ${zendrika_svg}
    COMMAND ${ZENDRIKA_IM_CONVERT} ${zendrika_ico_pngs} ${zendrika_ico}
    DEPENDS ${zendrika_svg} VERBATIM)
add_custom_target(zendrika_windows_icon DEPENDS ${zendrika_ico})

function(zendrika_windows_resources target description)
    get_target_property(ZENDRIKA_RC_FILE_NAME ${target} OUTPUT_NAME)
    if(NOT ZENDRIKA_RC_FILE_NAME)
        set(ZENDRIKA_RC_FILE_NAME ${target})
    endif()
    set(ZENDRIKA_RC_FILE_NAME "${ZENDRIKA_RC_FILE_NAME}.exe")
    set(ZENDRIKA_RC_DESCRIPTION "${description}")
    set(ZENDRIKA_RC_ICON "${zendrika_ico}")
    set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windowsresources.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${zendrika_ico})
    add_dependencies(${target} zendrika_windows_icon)
endfunction()
