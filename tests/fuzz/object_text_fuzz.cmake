# The text forms of composite and array values a database server sends.
if(TARGET orv_data)
  orv_fuzzer(object_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/object_text_fuzz.cpp DEPS orv_data)
endif()
