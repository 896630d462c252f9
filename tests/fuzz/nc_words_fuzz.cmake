# NC lines through the word operations, the expression evaluator and rotation.
if(TARGET orv_ncops)
  orv_fuzzer(nc_words_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/nc_words_fuzz.cpp DEPS orv_ncops)
endif()
