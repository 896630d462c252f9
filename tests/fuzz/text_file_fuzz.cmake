# Text files of any content through the system library's line reader, against a model of the
# 128-byte text-file record.
orv_fuzzer(text_file_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_file_fuzz.cpp
  DEPS orv_languages)
