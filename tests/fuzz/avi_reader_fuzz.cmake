# AVI clips from outside, as the animation control opens them.
if(TARGET orv_gui)
  orv_fuzzer(avi_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/avi_reader_fuzz.cpp DEPS orv_gui)
endif()
