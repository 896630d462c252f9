# Form files read into a form of the GUI layer's controls and shown offscreen.
if(TARGET orv_gui)
  orv_fuzzer(form_show_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_show_fuzz.cpp DEPS orv_gui)
endif()
