# Compiling: instructions per second through the emitter (labels, stores, declarations), and,
# once the Pascal front end is built, lines per second of a large generated script.
if(benchmark_FOUND AND TARGET orv_core)
  add_executable(compile_bench ${CMAKE_CURRENT_LIST_DIR}/compile_bench.cpp)
  if(EXISTS ${PROJECT_SOURCE_DIR}/languages/pascal/pascal_script.h AND TARGET orv_languages)
    target_compile_definitions(compile_bench PRIVATE ORV_HAVE_PASCAL=1)
    target_link_libraries(compile_bench PRIVATE orv_languages benchmark::benchmark)
  else()
    target_link_libraries(compile_bench PRIVATE orv_core benchmark::benchmark)
  endif()
endif()
