# Arbitrary bytes as RTF for rich edits, read into a document and written back.
orv_fuzzer(rtf_reader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rtf_reader_fuzz.cpp DEPS orv_gui)
