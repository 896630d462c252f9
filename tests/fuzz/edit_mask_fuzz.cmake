# Edit masks: the mask language and what a mask makes of a text. The engine has no widget, so
# it is built into the target from its one source.
orv_fuzzer(edit_mask_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/edit_mask_fuzz.cpp DEPS orv_classes)
target_sources(edit_mask_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/platform/gui/editmask.cpp)
