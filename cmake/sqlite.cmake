# SQLite for the record, as the target zendrika_sqlite. Debian links the system library, found by
# pkg-config. The Windows cross build has no SQLite of its own: it compiles the amalgamation from
# the shared folder (shared/sqlite beside the main checkout, or ZENDRIKA_SQLITE_CACHE) as a
# static library, after checking the archive's SHA-256 against the one its README states.
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
    add_library(zendrika_sqlite INTERFACE)
    target_link_libraries(zendrika_sqlite INTERFACE PkgConfig::SQLITE3)
    return()
endif()

enable_language(C)
set(zendrika_sqlite_cache "$ENV{ZENDRIKA_SQLITE_CACHE}")
if(NOT zendrika_sqlite_cache)
    # A worktree's main checkout is where the git directory is; the shared folder is its sibling.
    execute_process(COMMAND git rev-parse --path-format=absolute --git-common-dir
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE common
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND common)
        get_filename_component(main_checkout ${common} DIRECTORY)
        get_filename_component(zendrika_sqlite_cache ${main_checkout}/../shared/sqlite ABSOLUTE)
    else()
        get_filename_component(zendrika_sqlite_cache ${PROJECT_SOURCE_DIR}/../shared/sqlite ABSOLUTE)
    endif()
endif()
set(zendrika_sqlite_archive ${zendrika_sqlite_cache}/sqlite-3.40.1-amalgamation.tar.xz)
if(NOT EXISTS ${zendrika_sqlite_archive} OR NOT EXISTS ${zendrika_sqlite_cache}/README.md)
    message(FATAL_ERROR "No SQLite amalgamation at ${zendrika_sqlite_cache} (set ZENDRIKA_SQLITE_CACHE)")
endif()
file(READ ${zendrika_sqlite_cache}/README.md readme)
string(REGEX MATCH "SHA-256 of the archive: `([0-9a-f]+)`" found "${readme}")
set(want "${CMAKE_MATCH_1}")
file(SHA256 ${zendrika_sqlite_archive} have)
if(NOT want OR NOT have STREQUAL want)
    message(FATAL_ERROR "${zendrika_sqlite_archive} has SHA-256 ${have}, its README says '${want}'; not used")
endif()
set(zendrika_sqlite_source ${CMAKE_BINARY_DIR}/sqlite)
if(NOT EXISTS ${zendrika_sqlite_source}/sqlite-3.40.1/sqlite3.c)
    file(ARCHIVE_EXTRACT INPUT ${zendrika_sqlite_archive} DESTINATION ${zendrika_sqlite_source})
endif()
add_library(zendrika_sqlite STATIC ${zendrika_sqlite_source}/sqlite-3.40.1/sqlite3.c)
# Without the extension loader: the record never loads code from a file.
target_compile_definitions(zendrika_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(zendrika_sqlite PRIVATE -O2)
target_include_directories(zendrika_sqlite SYSTEM PUBLIC ${zendrika_sqlite_source}/sqlite-3.40.1)
