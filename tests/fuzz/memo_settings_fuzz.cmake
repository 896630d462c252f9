# The editor settings file, which users edit and copy between machines: any text loads or is
# refused with a conversion error, and what loaded saves and loads back to the same settings.
if(TARGET orv_memo_model)
  orv_fuzzer(memo_settings_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/memo_settings_fuzz.cpp
    DEPS orv_memo_model)
endif()
