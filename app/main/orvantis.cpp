// orvantis: the program a user starts. The script languages, libraries and the engine's GUI
// adapter come first, then the windows in the host's order: the main window (which works out
// the user-files folder), the utilities dialog, the settings dialog, the About box.

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "platform/gui/forms.h"
#include "platform/rtl/modules.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/qt_messages.h"
#include "source/vcl/scripter_init.h"

#include <QApplication>

using namespace orv;

int main(int argc, char** argv) {
  KeepProcessMemoryPrivate();
  NoteProgramModules();
  IgnoreRuntimeFolderNotice();
  QApplication app(argc, argv);
  InitializeHostScripting();
  Application->SetTitle(QStringLiteral("Quandor Orvantis"));
  TMainForm* mainForm = nullptr;
  Application->CreateForm(mainForm);
  Application->Run();
  FinalizeScripterGUI();
  return 0;
}
