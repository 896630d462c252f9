# Arbitrary grammar text loaded, compiled and checked against a short input.
orv_fuzzer(grammar_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/grammar_text_fuzz.cpp DEPS orv_languages)
