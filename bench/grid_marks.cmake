# A multi-select data grid over 100,000 records with 10,000 of them marked: posting, cancelling
# and deleting a record, each of which checks every mark against the records.
if(benchmark_FOUND AND TARGET orv_dbctrls)
  add_executable(grid_marks_bench ${CMAKE_CURRENT_LIST_DIR}/grid_marks_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_bench_main.cpp)
  target_link_libraries(grid_marks_bench PRIVATE orv_dbctrls Qt6::Test benchmark::benchmark)
endif()
