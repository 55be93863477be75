# Included by fuzz/CMakeLists.txt for the target odt_bridge (${t}): it needs
# the OpenDocument renderer and the tests' package reader (libzip, libxml2).
if(NOT TARGET pfsrender_odf)
    message(FATAL_ERROR "odt_bridge needs the OpenDocument renderer (librevenge, libodfgen)")
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(PFS_FUZZ_LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
if(NOT TARGET pfsfuzz_odt_bridge_deps)
    add_library(pfsfuzz_odt_bridge_deps STATIC
                ${PROJECT_SOURCE_DIR}/tests/render/odf/odt_reader.cpp)
    target_include_directories(pfsfuzz_odt_bridge_deps PUBLIC
                               ${PROJECT_SOURCE_DIR}/tests/render/odf)
    target_link_libraries(pfsfuzz_odt_bridge_deps PUBLIC pfsrender_odf PkgConfig::PFS_FUZZ_LIBXML2)
endif()
target_link_libraries(fuzz_replay_${t} PRIVATE pfsfuzz_odt_bridge_deps)
# The libFuzzer program is made after this file is read: link it at the end
# of the folder.
if(PFS_BUILD_FUZZERS)
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL target_link_libraries fuzz_${t} PRIVATE pfsfuzz_odt_bridge_deps)")
endif()
