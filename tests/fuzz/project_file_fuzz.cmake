# The project file reader: the format unit is headless, so it is built here on its own.
orv_fuzzer(project_file_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/project_file_fuzz.cpp
  DEPS orv_classes)
target_sources(project_file_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/ide/ide_project_format.cpp)
