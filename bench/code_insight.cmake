# Code insight: milliseconds per completion list and per parameter hint on a 20,000-line unit
# with the caret at its end, with and without the context's last good compile.
if(benchmark_FOUND AND TARGET orv_languages)
  add_executable(code_insight_bench ${CMAKE_CURRENT_LIST_DIR}/code_insight_bench.cpp)
  target_link_libraries(code_insight_bench PRIVATE orv_languages benchmark::benchmark)
endif()
