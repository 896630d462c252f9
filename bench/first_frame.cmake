# The main window's first frame beside a plain Qt main window with as many widgets
# (bench/first_frame.sh runs both).
if(TARGET orv_app)
  add_executable(first_frame_orvantis ${CMAKE_CURRENT_LIST_DIR}/first_frame_orvantis.cpp)
  target_link_libraries(first_frame_orvantis PRIVATE orv_app)
  orv_packed_relocations(first_frame_orvantis)
  orv_startup_order(first_frame_orvantis)
  add_executable(first_frame_plain ${CMAKE_CURRENT_LIST_DIR}/first_frame_plain.cpp)
  target_link_libraries(first_frame_plain PRIVATE Qt6::Widgets)
  target_include_directories(first_frame_plain PRIVATE ${PROJECT_SOURCE_DIR})
endif()
