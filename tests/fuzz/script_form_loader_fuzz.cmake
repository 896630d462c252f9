# The script form loader: form text with handler names and saved properties and events.
file(GLOB script_form_loader_fixtures CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/platform/fixtures/*.cpp)
orv_fuzzer(script_form_loader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/script_form_loader_fuzz.cpp
  DEPS orv_core)
target_sources(script_form_loader_fuzz PRIVATE ${script_form_loader_fixtures})
