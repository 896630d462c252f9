/*
 * Registration saves main's arguments and sets the library loading hook. When the hook fires, it
 * builds the application from them and installs the console dialogs. Later calls find the
 * application and return.
 */
#include "tools/gui_support/gui_on_demand.h"

#include "bindings/frame/library_loading.h"
#include "bindings/libraries/binding_libraries.h"
#include "platform/rtl/qt_messages.h"
#include "tools/gui_support/console_dialogs.h"

#include <QApplication>

namespace orv::tools {

namespace {

int* ArgumentCount = nullptr;
char** Arguments = nullptr;

}  // namespace

void ChooseGuiPlatform() {
  // Even an empty value counts as the user's choice here, while an empty display variable counts
  // as no display.
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void MakeGuiApplication() {
  if (QCoreApplication::instance()) return;
  ChooseGuiPlatform();
  IgnoreRuntimeFolderNotice();
  // Static because QApplication keeps references to both; used when nothing was registered.
  static int noArguments = 0;
  static char* noArgument[] = {nullptr};
  // Lives until the process ends: the runners end with the script.
  new QApplication(ArgumentCount ? *ArgumentCount : noArguments,
                   Arguments ? Arguments : noArgument);
  SetDialogProvider(std::make_unique<TConsoleDialogs>());
}

void RegisterGuiLibrariesOnDemand(int& argc, char** argv) {
  ArgumentCount = &argc;
  Arguments = argv;
  RegisterBindingLibraries();
  RegisterComponentClasses();
  binding::SetLibraryLoadingHook(&MakeGuiApplication);
}

}  // namespace orv::tools
