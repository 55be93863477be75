# Unit tests of the batch side of pfsconv.
file(GLOB PFS_BATCH_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/batch/*.cpp)
add_executable(batch_tests ${PFS_BATCH_TEST_SOURCES})
target_link_libraries(batch_tests PRIVATE pfscli GTest::gtest_main)
gtest_discover_tests(batch_tests DISCOVERY_MODE PRE_TEST)

# The batch mode's end-to-end tests are part of cli_tests; they parse JSON.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(cli_tests PRIVATE nlohmann_json::nlohmann_json)

# A few hundred generated documents (the examples, cut, changed and mixed
# with other files) converted in one parallel batch and checked against
# single conversions of the same files.
if(EXISTS ${PROJECT_SOURCE_DIR}/examples)
    add_test(NAME rich.batch
             COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/rich/batch_check.py
                     $<TARGET_FILE:pfsconv> ${PROJECT_SOURCE_DIR}/examples 300 json 4)
    set_tests_properties(rich.batch PROPERTIES TIMEOUT 600)
endif()
