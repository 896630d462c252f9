// ide: the stand-alone script IDE, for developers and tests.
//
//   ide [--allow-dll-calls] [PROJECT_OR_SCRIPT]
//
// Opens the IDE window on a project (.ssproj), on a script (.psc, .bsc; its form file .sfm
// beside it) in a new project, or on a new project with a main unit and a form. The program
// ends when the window is closed. The window opens where it was last closed (kept in
// Orvantis/ide.ini of the user's configuration folder), the first time over most of the screen.
// Scripts run from it load native code (external routines, LoadLibrary, ODBC drivers named by
// path) only with --allow-dll-calls. Exit codes: 0 done, 1 bad usage or a file that cannot be
// opened.

#include "ide/ide_scripter.h"
#include "languages/libraries/dll_calls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/modules.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/qt_messages.h"
#include "tools/common/tool_support.h"
#include "tools/ide/ide_program.h"
#include "ide/ide_dialog.h"

#include <QApplication>
#include <cstdio>

using namespace orv;

int main(int argc, char** argv) {
  KeepProcessMemoryPrivate();
  NoteProgramModules();
  IgnoreRuntimeFolderNotice();
  QApplication app(argc, argv);
  const bool allowDLLCalls = TakeAllowDLLCallsOption(argc, argv);
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fputs("usage: ide [--allow-dll-calls] [PROJECT_OR_SCRIPT]\n", stderr);
    return tools::ecUsage;
  }
  UseQtDialogs();
  Application->SetTitle(QStringLiteral("Orvantis IDE"));
  TIDEProgram program;
  program.Scripter()->SetAllowDLLCalls(allowDLLCalls);
  program.ShowErrors();
  try {
    program.Open(argc == 2 ? QString::fromLocal8Bit(argv[1]) : String());
  } catch (const Exception&) {
    Application->HandleException(nullptr);
    return tools::ecUsage;
  }
  program.Dialog()->SetIDECloseAction(icaCloseAll);
  program.Dialog()->SetShowInTaskBar(true);
  program.KeepWindowPlace(IDESettingsFileName());
  program.Dialog()->Execute();
  return 0;
}
