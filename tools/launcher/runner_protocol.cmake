# orv_runner_protocol: what the launchers and the resident runner say to each other, on the C
# library alone. A run's request is read in an object of its own, which a static launcher never
# links (it only writes requests).
if(NOT TARGET orv_runner_protocol)
  add_library(orv_runner_protocol STATIC ${CMAKE_CURRENT_LIST_DIR}/runner_protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_payload.cpp)
  target_include_directories(orv_runner_protocol PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(orv_runner_protocol PROPERTIES ORV_UNITY OFF)
endif()
