orv_fuzzer(rtl_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rtl_text_fuzz.cpp DEPS orv_rtl)
