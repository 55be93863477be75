# The paragraph-based renderers: HTML, RTF and JSON, and what they share.
find_package(nlohmann_json 3 REQUIRED)
add_library(pfsrender_rich STATIC
    ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paragraph_collector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tab_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/html_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/html_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rtf_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_renderer.cpp)
target_include_directories(pfsrender_rich PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(pfsrender_rich PUBLIC nlohmann_json::nlohmann_json)
