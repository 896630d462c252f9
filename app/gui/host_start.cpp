/*
 * Registers the script libraries, then initializes the scripter's GUI, once, through a static
 * local's initializer.
 */
#include "app/gui/host_start.h"

#include "app/start/script_libraries.h"
#include "source/vcl/scripter_init.h"

namespace orv {

void InitializeHostScripting() {
  static const bool done = [] {
    RegisterScriptLibraries();
    InitializeScripterGUI();
    return true;
  }();
  (void)done;
}

}  // namespace orv
