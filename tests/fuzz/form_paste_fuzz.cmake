# Components pasted from clipboard text into a form that holds components of the same names.
# The paste unit is headless, so it is built here on its own with the fixture classes.
file(GLOB form_paste_fixtures CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/platform/fixtures/*.cpp)
orv_fuzzer(form_paste_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_paste_fuzz.cpp
  DEPS orv_classes)
target_sources(form_paste_fuzz PRIVATE ${form_paste_fixtures}
  ${PROJECT_SOURCE_DIR}/designer/form_clipboard.cpp)
