# Texts typed into the object inspector: the property model with the GUI layer's identifier
# tables (colours, cursors, character sets, shortcuts), which the fuzz build otherwise leaves
# out.
find_package(Qt6 QUIET COMPONENTS Gui Widgets PrintSupport)
if(Qt6Widgets_FOUND AND Qt6PrintSupport_FOUND)
  file(GLOB property_text_gui_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/*.cpp)
  orv_fuzzer(property_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/property_text_fuzz.cpp
    DEPS orv_classes Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_sources(property_text_fuzz PRIVATE ${property_text_gui_sources}
    ${PROJECT_SOURCE_DIR}/designer/property_model.cpp ${PROJECT_SOURCE_DIR}/designer/property_text.cpp
    ${PROJECT_SOURCE_DIR}/tests/ide/property_fixtures.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/fixtures/fixture_classes.cpp)
endif()
