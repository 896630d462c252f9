# Compiling: instructions per second through the emitter (labels, stores, declarations), and,
# once the Pascal front end is built, lines per second of a large generated script.
if(benchmark_FOUND AND TARGET orv_core)
  add_executable(compile_bench ${CMAKE_CURRENT_LIST_DIR}/compile_bench.cpp)
  if(TARGET orv_languages)
    target_link_libraries(compile_bench PRIVATE orv_languages benchmark::benchmark)
  else()
    target_link_libraries(compile_bench PRIVATE orv_core benchmark::benchmark)
  endif()
endif()
