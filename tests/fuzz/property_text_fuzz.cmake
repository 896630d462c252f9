# Texts typed into the object inspector: the property model with the GUI layer's identifier
# tables (colours, cursors, character sets, shortcuts).
orv_fuzzer(property_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/property_text_fuzz.cpp
  DEPS orv_designer orv_test_fixtures)
target_sources(property_text_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/designer/fixtures/property_fixtures.cpp)
