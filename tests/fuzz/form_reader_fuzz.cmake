# Component streaming: the binary and text form readers, and reading into fixture components.
orv_fuzzer(form_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_reader_fuzz.cpp
  DEPS orv_test_fixtures)
