# String lists read from a large text: searching, joining and writing back their lines.
if(benchmark_FOUND AND TARGET orv_classes)
  add_executable(text_lists_bench ${CMAKE_CURRENT_LIST_DIR}/text_lists_bench.cpp)
  target_link_libraries(text_lists_bench PRIVATE orv_classes benchmark::benchmark)
endif()
