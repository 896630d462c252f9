# Tree views and list views holding 100,000 items: filling, sorting and scrolling, offscreen.
if(benchmark_FOUND AND TARGET orv_gui)
  add_executable(views_bench ${CMAKE_CURRENT_LIST_DIR}/views_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_bench_main.cpp)
  target_link_libraries(views_bench PRIVATE orv_gui Qt6::Test benchmark::benchmark)
endif()
