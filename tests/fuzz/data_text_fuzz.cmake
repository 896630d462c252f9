# BCD and SQL time-stamp text readers, and ADO-style connection strings.
if(TARGET orv_data)
  orv_fuzzer(data_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/data_text_fuzz.cpp DEPS orv_data)
endif()
