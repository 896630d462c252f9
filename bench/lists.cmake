# List boxes holding 100,000 items: filling, sorting, choosing and scrolling, offscreen.
if(benchmark_FOUND AND TARGET orv_gui)
  add_executable(lists_bench ${CMAKE_CURRENT_LIST_DIR}/lists_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_bench_main.cpp)
  target_link_libraries(lists_bench PRIVATE orv_gui Qt6::Test benchmark::benchmark)
endif()
