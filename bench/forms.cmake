# Forms: creating, showing and painting a form of 1,000 controls, offscreen.
if(benchmark_FOUND AND TARGET orv_gui)
  add_executable(forms_bench ${CMAKE_CURRENT_LIST_DIR}/forms_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_bench_main.cpp)
  target_link_libraries(forms_bench PRIVATE orv_gui Qt6::Test benchmark::benchmark)
endif()
