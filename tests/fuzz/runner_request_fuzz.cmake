# Requests reaching the resident runner of the command-line tools over its socket.
include(${PROJECT_SOURCE_DIR}/tools/launcher/runner_protocol.cmake)
orv_fuzzer(runner_request_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/runner_request_fuzz.cpp
  DEPS orv_runner_protocol)
