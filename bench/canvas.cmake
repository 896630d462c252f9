# The canvas on a bitmap: text lines as an editor paints them, measuring, shapes and pixels.
if(TARGET orv_gui AND benchmark_FOUND)
  add_executable(canvas_bench ${CMAKE_CURRENT_LIST_DIR}/canvas_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_bench_main.cpp)
  target_link_libraries(canvas_bench PRIVATE orv_gui benchmark::benchmark)
endif()
