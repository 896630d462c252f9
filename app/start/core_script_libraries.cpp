/*
 * Registers both languages and the routine libraries, once per process.
 */
#include "app/start/core_script_libraries.h"

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "ncops/ops_library.h"

namespace orv {

void RegisterCoreScriptLibraries() {
  // The initialiser completes once, even when several threads call at the same time.
  static const bool done = [] {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterOrvantisOpsLibrary();
    return true;
  }();
  (void)done;
}

}  // namespace orv
