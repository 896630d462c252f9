# Components pasted from clipboard text into a form that holds components of the same names.
orv_fuzzer(form_paste_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_paste_fuzz.cpp
  DEPS orv_designer orv_test_fixtures)
