# Unit tests of the archive's records: name encoding, report lines,
# identification forms, characterisation XML (checked by xmllint against
# docs/characterization.xsd).
file(GLOB PFS_RECORDS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/records/*.cpp)
add_executable(records_tests ${PFS_RECORDS_TEST_SOURCES})
target_link_libraries(records_tests PRIVATE pfsrecords GTest::gtest_main)
target_compile_definitions(records_tests PRIVATE
    PFS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PFS_CHARACTERIZATION_XSD="${PROJECT_SOURCE_DIR}/docs/characterization.xsd")
gtest_discover_tests(records_tests DISCOVERY_MODE PRE_TEST)

# pfsconv's archive forms run end to end (tests/cli/archive_*_test.cpp, part
# of cli_tests) check digests with the records library and validate the
# characterisation with xmllint; the shared corpus's real document is one
# of their inputs.
target_link_libraries(cli_tests PRIVATE pfsrecords)
target_compile_definitions(cli_tests PRIVATE
    PFS_CORPUS_DIR="${PFS_CORPUS_DIR}"
    PFS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PFS_CHARACTERIZATION_XSD="${PROJECT_SOURCE_DIR}/docs/characterization.xsd")
