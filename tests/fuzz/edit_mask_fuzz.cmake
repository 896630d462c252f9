# Edit masks: the mask language and what a mask makes of a text.
orv_fuzzer(edit_mask_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/edit_mask_fuzz.cpp DEPS orv_gui)
