# Filter expressions of the editor's expression search, typed by users: any pattern against any
# value answers without crashing and in polynomial time.
if(TARGET orv_memo_model)
  orv_fuzzer(memo_filter_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/memo_filter_fuzz.cpp
    DEPS orv_memo_model)
endif()
