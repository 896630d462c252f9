# Calls from scripts into shared-library functions: calls per second of an external routine
# called in a script loop, beside the same loop calling a host method.
if(benchmark_FOUND AND TARGET orv_languages)
  add_executable(dll_call_bench ${CMAKE_CURRENT_LIST_DIR}/dll_call_bench.cpp)
  target_link_libraries(dll_call_bench PRIVATE orv_languages benchmark::benchmark)
endif()
