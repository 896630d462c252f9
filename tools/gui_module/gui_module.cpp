// The GUI module of the command-line runners: the binding libraries with the GUI, data and
// editor layers under them, and Qt's GUI libraries, loaded only when a script names one of the
// binding libraries. The rest of the system comes from the runner that loads it.

#include "source/vcl/scripter_init.h"
#include "tools/gui_support/gui_on_demand.h"

extern "C" __attribute__((visibility("default"))) void OrvRegisterGuiLibraries(int* argc,
                                                                                char** argv) {
  orv::tools::RegisterGuiLibrariesOnDemand(*argc, argv);
}

// The GUI application, made before a script's first component; with the script forms for a
// form unit run before any binding library loaded.
extern "C" __attribute__((visibility("default"))) void OrvStartGui(int AScriptForms) {
  orv::tools::MakeGuiApplication();
  if (AScriptForms) orv::InitializeScripterGUI();
}
