#include "app/start/script_libraries.h"

#include "bindings/libraries/binding_libraries.h"
#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "ncops/ops_library.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/controls.h"
#include "source/memo/control/memo_control.h"

namespace orv {

void RegisterScriptLibraries() {
  static const bool done = [] {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterBindingLibraries();
    RegisterOrvantisOpsLibrary();
    // A form file names its components' classes; it is read while its unit compiles, before
    // the unit's uses clause has loaded any library, so every class it may name is known first.
    RegisterControlClasses();
    RegisterDBControls();
    RegisterMemoControls();
    return true;
  }();
  (void)done;
}

}  // namespace orv
