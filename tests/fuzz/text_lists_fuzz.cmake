# String lists and INI files: line splitting, delimited text and the INI parser.
orv_fuzzer(text_lists_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_lists_fuzz.cpp
  DEPS orv_classes)
