# The script form loader: form text with handler names and saved properties and events.
orv_fuzzer(script_form_loader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/script_form_loader_fuzz.cpp
  DEPS orv_core orv_test_fixtures)
