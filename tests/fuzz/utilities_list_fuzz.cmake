# The utilities list: stored "Name,Path,Selection" values taken apart and written back.
if(TARGET orv_app)
  orv_fuzzer(utilities_list_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/utilities_list_fuzz.cpp
    DEPS orv_app)
endif()
