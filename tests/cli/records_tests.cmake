# Unit tests of the archive's records: name encoding, report lines,
# identification forms, characterisation XML (checked by xmllint against
# docs/characterization.xsd).
file(GLOB PFS_RECORDS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/records/*.cpp)
add_executable(records_tests ${PFS_RECORDS_TEST_SOURCES})
target_link_libraries(records_tests PRIVATE pfsrecords GTest::gtest_main)
target_compile_definitions(records_tests PRIVATE
    PFS_CHARACTERIZATION_XSD="${PROJECT_SOURCE_DIR}/docs/characterization.xsd")
gtest_discover_tests(records_tests DISCOVERY_MODE PRE_TEST)
