# Resource entry headers read from outside streams (form resources, resource files).
orv_fuzzer(resource_header_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resource_header_fuzz.cpp
  DEPS orv_classes)
