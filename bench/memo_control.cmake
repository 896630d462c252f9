# The editor control showing a 1,000,000-line NC text in plain mode, offscreen: opening and the
# first paint, PageDown to the end, dragging the scroll bar, typing deep in the text, and a
# filter's line replacements while the text shows.
if(TARGET orv_memo)
  add_executable(memo_control_bench ${CMAKE_CURRENT_LIST_DIR}/memo_control_bench.cpp)
  target_link_libraries(memo_control_bench PRIVATE orv_memo Qt6::Test)
endif()
