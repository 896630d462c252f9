#include "app/gui/host_start.h"

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "ncops/ops_library.h"
#include "source/vcl/scripter_init.h"

namespace orv {

void InitializeHostScripting() {
  static const bool done = [] {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterOrvantisOpsLibrary();
    InitializeScripterGUI();
    return true;
  }();
  (void)done;
}

}  // namespace orv
