# List-view item data as form files carry it.
orv_fuzzer(listview_data_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/listview_data_fuzz.cpp
  DEPS orv_gui)
