# Form files read into a form of the GUI layer's controls and shown offscreen. The controls live
# in the GUI layer, whose sources the fuzz build otherwise leaves out, so they are built into the
# target.
find_package(Qt6 QUIET COMPONENTS Gui Widgets PrintSupport)
if(Qt6Widgets_FOUND AND Qt6PrintSupport_FOUND)
  file(GLOB form_show_gui_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/*.cpp)
  orv_fuzzer(form_show_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/form_show_fuzz.cpp
    DEPS orv_classes Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_sources(form_show_fuzz PRIVATE ${form_show_gui_sources})
endif()
