# Datasets: walking a million SQLite rows and reading their fields, through a TADOQuery and
# through Qt SQL directly.
if(benchmark_FOUND AND TARGET orv_data)
  add_executable(data_bench ${CMAKE_CURRENT_LIST_DIR}/data_bench.cpp)
  target_link_libraries(data_bench PRIVATE orv_data benchmark::benchmark)
endif()
