# Arbitrary bytes as RTF for rich edits, read into a document and written back. Only the RTF
# source (Qt GUI, no widgets) is built into the target.
find_package(Qt6 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  orv_fuzzer(rtf_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rtf_reader_fuzz.cpp
    DEPS orv_classes Qt6::Gui)
  target_sources(rtf_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/platform/gui/rtf.cpp)
endif()
