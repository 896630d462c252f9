# The floors of a start on this machine, for bench/start_up.sh: a program that loads nothing but
# the C library, and one that loads QtCore with its libraries (as every runner must), in the
# order the runners name them.
add_executable(start_up_floor_c ${CMAKE_CURRENT_LIST_DIR}/start_up_floor.cpp)
target_link_options(start_up_floor_c PRIVATE LINKER:--as-needed)
add_executable(start_up_floor_qtcore ${CMAKE_CURRENT_LIST_DIR}/start_up_floor.cpp)
target_compile_definitions(start_up_floor_qtcore PRIVATE ORV_FLOOR_QTCORE=1)
target_link_libraries(start_up_floor_qtcore PRIVATE Qt6::Core)
orv_quick_start(start_up_floor_qtcore)
