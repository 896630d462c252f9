# Arbitrary instruction lists run on a machine without a script.
orv_fuzzer(vm_run_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/vm_run_fuzz.cpp DEPS orv_core)
