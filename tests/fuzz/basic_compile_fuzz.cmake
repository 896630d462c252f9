# Arbitrary text to the Basic compiler.
orv_fuzzer(basic_compile_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/basic_compile_fuzz.cpp DEPS orv_languages)
