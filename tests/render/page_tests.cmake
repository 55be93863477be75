# The page model of the paged outputs (render/page/): unit tests, and the
# lines of documents read by the built module.
file(GLOB PFS_PAGE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/page/*.cpp)
add_executable(page_tests ${PFS_PAGE_TEST_SOURCES})
target_include_directories(page_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page ${CMAKE_CURRENT_LIST_DIR}/rich)
target_link_libraries(page_tests PRIVATE pfsrender pfsdocgen GTest::gtest_main)
target_compile_definitions(page_tests PRIVATE
    PFS_MODULE_PATH="$<TARGET_FILE:pfsfilter>"
    PFS_CORPUS_DIR="${PFS_CORPUS_DIR}")
add_dependencies(page_tests pfsfilter)
gtest_discover_tests(page_tests DISCOVERY_MODE PRE_TEST)
