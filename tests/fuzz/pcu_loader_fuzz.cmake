# Compiled-script files: loading (header, records, symbol information, instruction checks) and
# linking whatever loads.
orv_fuzzer(pcu_loader_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pcu_loader_fuzz.cpp DEPS orv_languages)
