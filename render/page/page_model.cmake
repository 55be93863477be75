# The page model shared by every paged output (render/page/): geometry, the
# line breaker, the page rule, the laid-out text. Part of the renderers'
# library, whose paragraph collector it builds on.
target_sources(pfsrender_rich PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/command_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_text_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_breaker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_builder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tab_columns.cpp)
target_link_libraries(pfsrender_rich PUBLIC pfshost)
