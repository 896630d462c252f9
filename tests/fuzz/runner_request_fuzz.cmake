# Requests reaching the resident runner of the command-line tools over its socket.
orv_fuzzer(runner_request_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/runner_request_fuzz.cpp)
target_sources(runner_request_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tools/launcher/runner_protocol.cpp)
target_include_directories(runner_request_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
