# Component streaming: the binary and text form readers, and reading into fixture components.
file(GLOB form_reader_fixtures CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/platform/fixtures/*.cpp)
orv_fuzzer(form_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_reader_fuzz.cpp
  DEPS orv_classes)
target_sources(form_reader_fuzz PRIVATE ${form_reader_fixtures})
