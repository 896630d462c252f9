# The utilities list: stored "Name,Path,Selection" values taken apart and written back.
if(TARGET orv_app_core)
  orv_fuzzer(utilities_list_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/utilities_list_fuzz.cpp
    DEPS orv_app_core)
endif()
