# Grammar parser: Pascal and Basic scripts of growing length parsed into a tree and walked.
# The time per line should stay flat as the scripts grow.
if(benchmark_FOUND)
  add_executable(syntax_parser_bench ${CMAKE_CURRENT_LIST_DIR}/syntax_parser_bench.cpp)
  target_link_libraries(syntax_parser_bench PRIVATE orv_languages benchmark::benchmark)
endif()
