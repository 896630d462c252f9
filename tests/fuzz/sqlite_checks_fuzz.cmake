# The table texts of a SQLite file, read for their check constraints.
if(TARGET orv_data)
  orv_fuzzer(sqlite_checks_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sqlite_checks_fuzz.cpp
             DEPS orv_data)
endif()
