# List-view item data as form files carry it. The list view lives in the GUI layer, whose sources
# the fuzz build otherwise leaves out, so they are built into the target.
find_package(Qt6 QUIET COMPONENTS Gui Widgets PrintSupport)
if(Qt6Widgets_FOUND AND Qt6PrintSupport_FOUND)
  file(GLOB listview_data_gui_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/*.cpp)
  orv_fuzzer(listview_data_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/listview_data_fuzz.cpp
    DEPS orv_classes Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_sources(listview_data_fuzz PRIVATE ${listview_data_gui_sources})
endif()
