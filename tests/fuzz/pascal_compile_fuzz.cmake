# Arbitrary text to the Pascal compiler: parse, scan walk and code emission.
orv_fuzzer(pascal_compile_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pascal_compile_fuzz.cpp
  DEPS orv_languages)
