# The project file reader.
orv_fuzzer(project_file_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/project_file_fuzz.cpp
  DEPS orv_ide_format)
