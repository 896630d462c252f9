# Pictures from image data and from form-file picture data. Only the graphics sources (Qt GUI,
# no widgets) are built into the target, as the fuzz build leaves the GUI layers out.
find_package(Qt6 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  orv_fuzzer(picture_loader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/picture_loader_fuzz.cpp
    DEPS orv_classes Qt6::Gui)
  target_sources(picture_loader_fuzz PRIVATE
    ${PROJECT_SOURCE_DIR}/platform/gui/images.cpp ${PROJECT_SOURCE_DIR}/platform/gui/graphics.cpp
    ${PROJECT_SOURCE_DIR}/platform/gui/canvas.cpp ${PROJECT_SOURCE_DIR}/platform/gui/colors.cpp
    ${PROJECT_SOURCE_DIR}/platform/gui/metafile_records.cpp)
endif()
