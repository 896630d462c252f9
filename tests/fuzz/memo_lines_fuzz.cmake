# Outside files through the editor's line list loader: saving what was loaded and loading it
# again gives the same lines and bytes, and the offset mapping inverts.
if(TARGET orv_memo_model)
  orv_fuzzer(memo_lines_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/memo_lines_fuzz.cpp
    DEPS orv_memo_model)
endif()
