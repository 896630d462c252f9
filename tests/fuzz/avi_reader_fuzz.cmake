# AVI clips from outside, as the animation control opens them. Only the reader (Qt GUI for the
# images, no widgets) is built into the target, as the fuzz build leaves the GUI layers out.
find_package(Qt6 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  orv_fuzzer(avi_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/avi_reader_fuzz.cpp
    DEPS orv_classes Qt6::Gui)
  target_sources(avi_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/platform/gui/avi_reader.cpp)
endif()
