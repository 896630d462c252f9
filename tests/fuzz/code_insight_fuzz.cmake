# Arbitrary editor text and caret to code insight in both languages.
orv_fuzzer(code_insight_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/code_insight_fuzz.cpp
  DEPS orv_languages)
