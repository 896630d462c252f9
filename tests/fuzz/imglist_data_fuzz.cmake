# Image-list data as form files carry it.
orv_fuzzer(imglist_data_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/imglist_data_fuzz.cpp
  DEPS orv_gui)
