# Mini-HTML and RTF fragments a host hands the editor's RTF writer, and the header tables read
# back from them: any text answers without crashing, and the writer's document keeps its
# header and its closing paragraph.
if(TARGET orv_memo_model)
  orv_fuzzer(rtf_import_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rtf_import_fuzz.cpp
    DEPS orv_memo_model)
endif()
