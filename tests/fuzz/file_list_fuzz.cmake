# File-list names and filters from scripts, and cell text typed into the spreadsheet.
if(TARGET orv_ncops)
  orv_fuzzer(file_list_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/file_list_fuzz.cpp DEPS orv_ncops)
endif()
