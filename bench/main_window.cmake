# The main window on a 1,000,000-line NC file: load, show, an offset filter run and save, driven
# through its actions, with peak memory; gawk's time for the same filter beside it; and a loop
# script over 2,000 lines in the window against ncfilter.
if(TARGET orv_app AND TARGET orvantis AND TARGET ncfilter)
  add_executable(main_window_bench ${CMAKE_CURRENT_LIST_DIR}/main_window_bench.cpp)
  target_link_libraries(main_window_bench PRIVATE orv_app)
  orv_path_definitions(main_window_bench
    ORV_BENCH_NCFILTER_DIR="${CMAKE_CURRENT_LIST_DIR}/ncfilter"
    ORV_BENCH_NCFILTER="$<TARGET_FILE:ncfilter>")
  add_dependencies(main_window_bench ncfilter)
endif()
