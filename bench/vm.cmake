# The virtual machine: instructions per second of loops, arithmetic, calls, string building,
# array access and host method calls.
if(benchmark_FOUND AND TARGET orv_core)
  add_executable(vm_bench ${CMAKE_CURRENT_LIST_DIR}/vm_bench.cpp
                          ${PROJECT_SOURCE_DIR}/tests/core/test_assembler.cpp)
  target_link_libraries(vm_bench PRIVATE orv_core benchmark::benchmark)
endif()
