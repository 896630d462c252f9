# Arbitrary text against the Pascal and Basic grammars.
orv_fuzzer(syntax_parser_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/syntax_parser_fuzz.cpp DEPS orv_languages)
