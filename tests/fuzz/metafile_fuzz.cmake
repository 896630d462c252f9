# Enhanced and Windows metafiles from outside.
orv_fuzzer(metafile_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/metafile_fuzz.cpp DEPS orv_gui)
