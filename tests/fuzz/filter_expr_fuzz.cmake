# Dataset filter and constraint expressions.
if(TARGET orv_data)
  orv_fuzzer(filter_expr_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/filter_expr_fuzz.cpp DEPS orv_data)
endif()
