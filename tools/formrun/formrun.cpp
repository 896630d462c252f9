// formrun: runs a script on the GUI machine, for tests and anyone trying a form script.
//
//   formrun [--input ANSWERS] [--quit-after MS] [--allow-dll-calls] SCRIPT
//
// SCRIPT is a Pascal source (.psc), a Basic source (.bsc) or a compiled script (.pcu); a form
// unit's form file (.sfm) is found beside it. The main block runs; the program then handles
// the GUI's messages until no form of the script is open, or, with --quit-after, stops a script
// still running (a main block or an event handler that loops for ever) and closes every form
// after MS milliseconds. Without a display it runs on the offscreen platform. Print and PrintLn
// output, the main block's Result (as scriptrun writes it, unless it is Null or Empty) and the
// texts of message boxes go to standard output; message, input and common dialogs take their
// answers from ANSWERS, one a line, as scriptrun's --input does. Native code (external
// routines, LoadLibrary, ODBC drivers named by path) needs --allow-dll-calls. Exit codes as
// scriptrun's: 0 done, 1 bad usage or a file that cannot be read, 2 compile error, 3 run-time
// error (also one raised by an event handler; the message goes to standard error), also when
// standard output cannot be written (the forms close then).

#include "languages/libraries/dll_calls.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/modules.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/qt_messages.h"
#include "tools/formrun/form_runner.h"
#include "tools/common/tool_support.h"
#include "tools/gui_support/gui_on_demand.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

using namespace orv;
using namespace orv::tools;

namespace {

// To standard error after a problem; to standard output, as the answer, when asked for.
int Usage(const char* AProblem, FILE* AStream = stderr) {
  if (AProblem) std::fprintf(stderr, "formrun: %s\n", AProblem);
  std::fputs("usage: formrun [--input ANSWERS] [--quit-after MS] [--allow-dll-calls] SCRIPT\n",
             AStream);
  return AStream == stdout ? ecDone : ecUsage;
}

// Returns an exit code when the arguments are not usable, else -1.
int ParseArguments(int argc, char** argv, TFormRunOptions& AOptions) {
  AOptions.AllowDLLCalls = TakeAllowDLLCallsOption(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (std::strcmp(arg, "--input") == 0) {
      const char* text = value();
      if (!text) return Usage("--input takes a file name");
      AOptions.Input = QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--quit-after") == 0) {
      const char* text = value();
      bool ok = false;
      AOptions.QuitAfter = text ? QString::fromUtf8(text).toInt(&ok) : -1;
      if (!ok || AOptions.QuitAfter < 0) return Usage("--quit-after takes milliseconds");
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      return Usage(nullptr, stdout);
    } else if (arg[0] == '-' && arg[1] != 0) {
      return Usage((QByteArray("unknown option ") + arg).constData());
    } else if (AOptions.File.isEmpty()) {
      AOptions.File = QString::fromUtf8(arg);
    } else {
      return Usage("one script at a time");
    }
  }
  if (AOptions.File.isEmpty()) return Usage(nullptr);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  KeepProcessMemoryPrivate();
  NoteProgramModules();
  WatchOutput("formrun");
  TFormRunOptions options;
  const int problem = ParseArguments(argc, argv, options);
  if (problem >= 0) return CloseOutput(problem);
  ChooseGuiPlatform();
  IgnoreRuntimeFolderNotice();
  QApplication app(argc, argv);
  return CloseOutput(RunGuarded([&] {
    TFormRunner runner(options);
    return runner.Run();
  }));
}
