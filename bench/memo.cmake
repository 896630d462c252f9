# The editor's document model on a generated 1,000,000-line NC text: load, save, a filter run
# that reads and replaces every line, a keystroke deep in the text, and offset <-> line mapping.
if(TARGET orv_memo_model)
  add_executable(memo_bench ${CMAKE_CURRENT_LIST_DIR}/memo_bench.cpp)
  target_link_libraries(memo_bench PRIVATE orv_memo_model)
endif()
