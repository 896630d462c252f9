# Variant operators: ns per operation of arithmetic, comparison and concatenation.
if(benchmark_FOUND)
  add_executable(variant_bench ${CMAKE_CURRENT_LIST_DIR}/variant_bench.cpp)
  target_link_libraries(variant_bench PRIVATE orv_rtl benchmark::benchmark)
endif()
