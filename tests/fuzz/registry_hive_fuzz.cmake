# Registry hive files: the INI text of typed values read, written and read again.
orv_fuzzer(registry_hive_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/registry_hive_fuzz.cpp
  DEPS orv_classes)
