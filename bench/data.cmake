# Datasets: walking a million SQLite rows and reading their fields, through Qt SQL directly,
# through a TADOQuery, and from a script through the DB and ADODB libraries.
if(benchmark_FOUND AND TARGET orv_data)
  add_executable(data_bench ${CMAKE_CURRENT_LIST_DIR}/data_bench.cpp)
  # Qt SQL directly too, for the comparison with it.
  target_link_libraries(data_bench PRIVATE orv_data Qt6::Sql benchmark::benchmark)
  if(TARGET orv_bindings)
    target_link_libraries(data_bench PRIVATE orv_bindings)
    target_compile_definitions(data_bench PRIVATE ORV_BENCH_SCRIPTS)
  endif()
endif()
