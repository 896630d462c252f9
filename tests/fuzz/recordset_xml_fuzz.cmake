# The XML recordset files that LoadFromFile reads.
if(TARGET orv_data)
  orv_fuzzer(recordset_xml_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/recordset_xml_fuzz.cpp
             DEPS orv_data)
endif()
