# Texts that fields take from outside: typed values and aggregate expressions.
if(TARGET orv_data)
  orv_fuzzer(field_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/field_text_fuzz.cpp DEPS orv_data)
endif()
