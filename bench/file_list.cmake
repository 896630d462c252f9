# The scripts' file list over a folder of 20,000 NC files: reading and ordering it, filtering it,
# and walking every file as a script does.
if(benchmark_FOUND AND TARGET orv_ncops)
  add_executable(file_list_bench ${CMAKE_CURRENT_LIST_DIR}/file_list_bench.cpp)
  target_link_libraries(file_list_bench PRIVATE orv_ncops benchmark::benchmark)
endif()
