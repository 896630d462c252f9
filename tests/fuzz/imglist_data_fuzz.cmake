# Image-list data as form files carry it. Image lists reach into the control layer (drag images
# follow controls), so the GUI layer's sources, which the fuzz build otherwise leaves out, are
# built into the target.
find_package(Qt6 QUIET COMPONENTS Gui Widgets PrintSupport)
if(Qt6Widgets_FOUND AND Qt6PrintSupport_FOUND)
  file(GLOB imglist_data_gui_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/*.cpp)
  orv_fuzzer(imglist_data_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/imglist_data_fuzz.cpp
    DEPS orv_classes Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_sources(imglist_data_fuzz PRIVATE ${imglist_data_gui_sources})
endif()
