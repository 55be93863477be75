# Unit tests of the HTML, RTF and JSON renderers, fed with event scripts.
file(GLOB PFS_RICH_RENDER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/rich/*.cpp)
add_executable(rich_render_tests ${PFS_RICH_RENDER_TEST_SOURCES})
target_include_directories(rich_render_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rich)
target_link_libraries(rich_render_tests PRIVATE pfsrender_rich GTest::gtest_main)
gtest_discover_tests(rich_render_tests DISCOVERY_MODE PRE_TEST)
