# Pictures from image data and from form-file picture data.
orv_fuzzer(picture_loader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/picture_loader_fuzz.cpp
  DEPS orv_gui)
