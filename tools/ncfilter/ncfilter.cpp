// ncfilter: runs a script over an NC file as the main window's run commands do, without the
// window: for tests, benchmarks and batch work at a terminal.
//
//   ncfilter [--once | --button] [--line N] [--input ANSWERS] [--out EDITED]
//            [--folder DIR [--select NAME]...] [--calc | --calc-pipe PIPE]
//            [--user-files DIR] [--allow-dll-calls] SCRIPT NCFILE
//
// SCRIPT is a Pascal source (.psc), a Basic source (.bsc) or a compiled script (.pcu). By
// default the script runs once per NC line from the top ("Run Filter On File"); --once runs it
// once on the current line ("Run Script Once"), --button once without touching the NC view
// ("Run On Button"). --line sets the current line (1-based) first. As in the main window,
// Option Explicit is off, the VBScript-style routines need no uses clause and every binding
// library loads when a uses clause names it (on a GUI application made when the first of them
// loads: offscreen when no display is set).
//
// The file list of the scripts (ListFileCount, FirstListFile ...) shows DIR with --folder, or
// nothing until a script calls SetListFolder; --select selects the entry NAME of DIR, as a user
// would in the window (repeat it for a multi-selection). --calc lets the spreadsheet operations
// reach a running LibreOffice Calc on the pipe $ORVANTIS_CALC_PIPE, else "orvantis-calc-" +
// the login name (start it with tools/calc/orvantis-calc), --calc-pipe on PIPE; without either
// a script finds no spreadsheet application. ExecuteFile starts programs and opens documents
// through the desktop. A print list saved under a bare name goes into the user-files folder:
// DIR with --user-files, else the home folder.
//
// Standard output: the result list, one line each. The texts of message boxes and other
// dialogs go to standard error; their answers come from ANSWERS, one per line. --out writes the
// NC text, edited or not, to EDITED in the loaded file's encoding and line endings, once the
// run has ended without an error (after an error EDITED is not written at all).
//
// External routines, LoadLibrary and ODBC drivers named by path load native code only with
// --allow-dll-calls.
//
// Exit codes: 0 done (or the ExitCode the script set), 1 bad usage or a file that cannot be
// read or written, 2 compile error,
// 3 run-time error (the message, with the NC line the script ran on, goes to standard error),
// also when the result list cannot be written to standard output.

#include "languages/libraries/console_machine.h"
#include "languages/libraries/dll_calls.h"
#include "ncops/calc_spreadsheet.h"
#include "ncops/nc_folder_list.h"
#include "ncops/nc_session.h"
#include "platform/rtl/bulk_memory.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"
#include "tools/common/tool_support.h"
#include "tools/runner/runner_tools.h"
#include "tools/runner_support/gui_libraries_on_demand.h"

#include <cstdio>
#include <cstring>

using namespace orv;
using namespace orv::tools;

namespace {

enum TRunCommand { rcFilter, rcOnce, rcButton };

// To standard error after a problem; to standard output, as the answer, when asked for.
int Usage(const char* AProblem, FILE* AStream = stderr) {
  if (AProblem) std::fprintf(stderr, "ncfilter: %s\n", AProblem);
  std::fputs("usage: ncfilter [--once | --button] [--line N] [--input ANSWERS] [--out EDITED]\n"
             "                [--folder DIR [--select NAME]...] [--calc | --calc-pipe PIPE]\n"
             "                [--user-files DIR] [--allow-dll-calls] SCRIPT NCFILE\n",
             AStream);
  return AStream == stdout ? ecDone : ecUsage;
}

struct TOptions {
  TRunCommand Command = rcFilter;
  int Line = 0;
  String Input;
  String Out;
  String Folder;
  QStringList Selected;
  bool Calc = false;
  String CalcPipe;
  String UserFiles;
  String Script;
  String NCFile;
  bool AllowDLLCalls = false;
};

int ParseArguments(int argc, char** argv, TOptions& AOptions) {
  AOptions.AllowDLLCalls = TakeAllowDLLCallsOption(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (std::strcmp(arg, "--once") == 0) {
      AOptions.Command = rcOnce;
    } else if (std::strcmp(arg, "--button") == 0) {
      AOptions.Command = rcButton;
    } else if (std::strcmp(arg, "--line") == 0) {
      const char* text = value();
      bool ok = false;
      AOptions.Line = text ? QString::fromUtf8(text).toInt(&ok) : 0;
      if (!ok || AOptions.Line < 1) return Usage("--line takes a line number of 1 or more");
    } else if (std::strcmp(arg, "--input") == 0 || std::strcmp(arg, "--out") == 0) {
      const char* text = value();
      if (!text) return Usage("--input and --out take a file name");
      (arg[2] == 'i' ? AOptions.Input : AOptions.Out) = QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--folder") == 0 || std::strcmp(arg, "--select") == 0) {
      const char* text = value();
      if (!text) return Usage("--folder and --select take a name");
      if (arg[2] == 'f')
        AOptions.Folder = QString::fromUtf8(text);
      else
        AOptions.Selected << QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--user-files") == 0) {
      const char* text = value();
      if (!text) return Usage("--user-files takes a folder");
      AOptions.UserFiles = QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--calc") == 0) {
      AOptions.Calc = true;
    } else if (std::strcmp(arg, "--calc-pipe") == 0) {
      const char* text = value();
      if (!text) return Usage("--calc-pipe takes a pipe name");
      AOptions.Calc = true;
      AOptions.CalcPipe = QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      return Usage(nullptr, stdout);
    } else if (arg[0] == '-' && arg[1] != 0) {
      return Usage((QByteArray("unknown option ") + arg).constData());
    } else if (AOptions.Script.isEmpty()) {
      AOptions.Script = QString::fromUtf8(arg);
    } else if (AOptions.NCFile.isEmpty()) {
      AOptions.NCFile = QString::fromUtf8(arg);
    } else {
      return Usage("one script and one NC file");
    }
  }
  if (AOptions.NCFile.isEmpty()) return Usage(nullptr);
  if (!AOptions.Selected.isEmpty() && AOptions.Folder.isEmpty())
    return Usage("--select needs --folder");
  return -1;
}

int Run(const TOptions& AOptions) {
  SetDefaultMachineClass(TConsoleMachine::StaticClass());
  MarkConsoleRunner();
  SetConsoleMessagesToStandardError(true);
  if (!AOptions.Input.isEmpty()) {
    if (const int failed = LoadAnswers(AOptions.Input); failed >= 0) return failed;
  }

  // Never freed: the process ends right after the run, and what the scripter holds is plain
  // memory, which the system takes back faster than the scripter's destructor. The session and
  // the other objects made below are still destroyed when the run ends.
  TatScripter& scripter = *new TatScripter(nullptr);
  scripter.SetOptionExplicit(false);
  scripter.SetAllowDLLCalls(AOptions.AllowDLLCalls);
  TNCRunSession session(&scripter);
  TScrMemoCore& view = *session.NCView();
  if (!AOptions.UserFiles.isEmpty())
    session.SetUserFilesFolder(IncludeTrailingPathDelimiter(AOptions.UserFiles));
  try {
    view.Lines()->LoadFromFile(AOptions.NCFile);
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecUsage;
  }
  if (AOptions.Line > 0 && view.Lines()->Count() > 0) view.SetCurY(AOptions.Line - 1);

  TNCFolderList fileList;
  session.FileListProvider = &fileList;
  if (!AOptions.Folder.isEmpty()) {
    if (!fileList.SetFolder(AOptions.Folder)) {
      WriteError(QStringLiteral("Not a folder: ") + AOptions.Folder);
      return ecUsage;
    }
    for (const String& name : AOptions.Selected) {
      int index = 0;
      while (index < fileList.Count() && fileList.Entry(index).Name != name) ++index;
      if (index == fileList.Count()) {
        WriteError(QStringLiteral("Not in the file list: ") + name);
        return ecUsage;
      }
      fileList.SetItemSelected(index, true);
    }
  }
  std::unique_ptr<TCalcSpreadsheet> calc;
  if (AOptions.Calc) {
    calc = AOptions.CalcPipe.isEmpty() ? std::make_unique<TCalcSpreadsheet>()
                                       : std::make_unique<TCalcSpreadsheet>(AOptions.CalcPipe);
    session.SpreadsheetProvider = calc.get();
  }

  if (const int failed = LoadScript(scripter, AOptions.Script); failed >= 0) return failed;

  int code = ecDone;
  try {
    switch (AOptions.Command) {
      case rcFilter: session.RunFilterOnFile(); break;
      case rcOnce: session.RunScriptOnce(); break;
      case rcButton: session.RunOnButton(); break;
    }
  } catch (const EAbort&) {
    // The script stopped itself without an error.
  } catch (const Exception& e) {
    WriteError(e.Message());
    code = ecRuntimeError;
  }

  code = FreeScriptObjects(scripter, code);

  // Written in blocks straight from the list's pools: no string per result line. A result list
  // that did not reach standard output fails the run (reported at its end), and leaves no
  // edited file either.
  session.Results().WriteUtf8Lines(
      [](const char* AData, size_t ASize) { WriteOut(AData, ASize); });
  if (!FlushOutput()) return code == ecDone ? ecRuntimeError : code;

  // A run that failed leaves no edited file: half an edit is no program to give a machine.
  if (!AOptions.Out.isEmpty() && code == ecDone) {
    try {
      view.Lines()->SaveToFile(AOptions.Out);
    } catch (const Exception& e) {
      WriteError(e.Message());
      return code == ecDone ? ecUsage : code;
    }
  }
  return ScriptExitCode(code);
}

}  // namespace

void orv::tools::NCFilterMain(int argc, char** argv) {
  WatchOutput("ncfilter");
  // The NC text, the result list and the run's values are built once and kept to the end.
  UseHugePageHeap();
  TOptions options;
  const int problem = ParseArguments(argc, argv, options);
  if (problem >= 0) FinishRun(problem);
  RegisterLibrariesWithGuiOnDemand(argc, argv);
  FinishRun(RunGuarded([&] { return Run(options); }));
}
