// scriptrun: runs a script without the GUI, for tests, benchmarks and anyone at a terminal.
//
//   scriptrun [--no-explicit] [--no-short-eval] [--runs N] [--compile-to OUT.pcu]
//             [--input FILE] [--allow-dll-calls] [--listing] FILE
//
// FILE is a Pascal source (.psc), a Basic source (.bsc) or a compiled script (.pcu). Units it
// uses are looked up in its own folder first (NAME.pcu, then NAME.psc or NAME.bsc), then in the
// current folder and the program's. The scripter has its defaults (Option Explicit and short
// Boolean evaluation on; the flags turn them off) and every library the program offers (the
// binding libraries when a uses clause names them, on a GUI application made when the first of
// them loads: offscreen when no display is set); scripts call functions of shared libraries only
// with --allow-dll-calls. The main block runs N times
// (default 1). --listing writes the compiled instructions of the script instead of running it,
// one per line, for looking at what the compiler made of a program.
//
// Standard output: each text shown by ShowMessage and written by Print(x) (no line break) and
// PrintLn(x), in order; after each run the main block's Result as text on a line of its own,
// unless it is Null or Empty. Dialogs that ask (InputQuery, message boxes with a choice) take
// their answers from --input FILE, one per line.
//
// Exit codes: 0 done (or the ExitCode the script set), 1 bad usage or a file that cannot be
// read or written, 2 compile error,
// 3 run-time error (the message goes to standard error), also when a file the script left open
// cannot be written out at the end, and when standard output cannot be written (the script
// ends at the failed write).

#include "app/start/core_script_libraries.h"
#include "languages/libraries/dll_calls.h"
#include "languages/libraries/console_machine.h"
#include "platform/classes/strings.h"
#include "platform/rtl/bulk_memory.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/simplified_code.h"
#include "source/core/virtual_machine.h"
#include "tools/common/tool_support.h"
#include "tools/runner/runner_tools.h"
#include "tools/runner_support/gui_libraries_on_demand.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace orv;
using namespace orv::tools;

namespace {

// To standard error after a problem; to standard output, as the answer, when asked for.
int Usage(const char* AProblem, FILE* AStream = stderr) {
  if (AProblem) std::fprintf(stderr, "scriptrun: %s\n", AProblem);
  std::fputs(
      "usage: scriptrun [--no-explicit] [--no-short-eval] [--runs N] [--compile-to OUT.pcu]\n"
      "                 [--input FILE] [--allow-dll-calls] [--listing] FILE\n",
      AStream);
  return AStream == stdout ? ecDone : ecUsage;
}

struct TOptions {
  bool OptionExplicit = true;
  bool ShortBooleanEval = true;
  bool AllowDLLCalls = false;
  bool Listing = false;
  int Runs = 1;
  String CompileTo;
  String Input;
  String File;
};

// Returns an exit code when the arguments are not usable, else -1.
int ParseArguments(int argc, char** argv, TOptions& AOptions) {
  AOptions.AllowDLLCalls = TakeAllowDLLCallsOption(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (std::strcmp(arg, "--no-explicit") == 0) {
      AOptions.OptionExplicit = false;
    } else if (std::strcmp(arg, "--no-short-eval") == 0) {
      AOptions.ShortBooleanEval = false;
    } else if (std::strcmp(arg, "--listing") == 0) {
      AOptions.Listing = true;
    } else if (std::strcmp(arg, "--runs") == 0) {
      const char* text = value();
      bool ok = false;
      AOptions.Runs = text ? QString::fromUtf8(text).toInt(&ok) : 0;
      if (!ok || AOptions.Runs < 1) return Usage("--runs takes a count of 1 or more");
    } else if (std::strcmp(arg, "--compile-to") == 0) {
      const char* text = value();
      if (!text) return Usage("--compile-to takes a file name");
      AOptions.CompileTo = QString::fromUtf8(text);
    } else if (std::strcmp(arg, "--input") == 0) {
      const char* text = value();
      if (!text) return Usage("--input takes a file name");
      AOptions.Input = QString::fromUtf8(text);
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

int RunScript(TatScripter& AScripter, int ARuns) {
  for (int run = 0; run < ARuns; ++run) {
    try {
      const Variant result = AScripter.Execute();
      if (!result.IsNull() && !result.IsEmpty()) WriteResult(ValueText(result) + u'\n');
    } catch (const EAbort&) {
      // The script stopped itself without an error (or its output failed, which the run's end
      // reports).
      return ecDone;
    } catch (const Exception& e) {
      WriteError(e.Message());
      return ecRuntimeError;
    }
  }
  return ecDone;
}

int Run(const TOptions& AOptions) {
  SetDefaultMachineClass(TConsoleMachine::StaticClass());
  MarkConsoleRunner();
  if (!AOptions.Input.isEmpty()) {
    if (const int failed = LoadAnswers(AOptions.Input); failed >= 0) return failed;
  }

  // A Basic script's scripter starts with a Basic unit, not with a Pascal one it never uses.
  const bool basic = QFileInfo(AOptions.File).suffix().compare(QLatin1String("bsc"),
                                                               Qt::CaseInsensitive) == 0 &&
                     ScriptClassOfLanguage(slBasic) != TatScript::StaticClass();
  auto owned = std::make_unique<TatScripter>(nullptr, basic ? slBasic : slPascal);
  TatScripter& scripter = *owned;
  scripter.SetOptionExplicit(AOptions.OptionExplicit);
  scripter.SetShortBooleanEval(AOptions.ShortBooleanEval);
  scripter.SetAllowDLLCalls(AOptions.AllowDLLCalls);
  PrepareRunnerLibraries(scripter);
  SearchBesideScript(scripter, AOptions.File);
  if (const int failed = LoadScript(scripter, AOptions.File); failed >= 0) return failed;
  if (AOptions.Listing) {
    WriteResult(ListingText(scripter.CurrentScript()->Instructions()) + u'\n');
    return ecDone;
  }
  if (!AOptions.CompileTo.isEmpty()) {
    try {
      scripter.SaveCodeToFile(AOptions.CompileTo);
    } catch (const EatInternalError& e) {
      // Why the file could not be written is the user's to mend, not an engine fault.
      WriteError(InternalErrorText(e));
      return ecUsage;
    } catch (const Exception& e) {
      WriteError(e.Message());
      return ecUsage;
    }
    return ecDone;
  }

  const int exitCode =
      ScriptExitCode(FreeScriptObjects(scripter, RunScript(scripter, AOptions.Runs)));
  // The process ends right after: what the scripter still holds is plain memory, which the
  // system takes back faster than the scripter's destructor.
  (void)owned.release();
  return exitCode;
}

}  // namespace

void orv::tools::PrepareResidentRuns() {
  RegisterCoreScriptLibraries();
  SetDefaultMachineClass(TConsoleMachine::StaticClass());
  // The scripter goes again, and with it everything of the script: a run starts as fresh.
  TatScripter scripter(nullptr, slPascal);
  PrepareRunnerLibraries(scripter);
  TStringList lines;
  lines.Add(QStringLiteral("begin end."));
  try {
    scripter.SetSourceCode(&lines);
    scripter.Compile();
    scripter.Execute();
    scripter.FreeScriptObjects();
  } catch (const Exception&) {
    // Only the head start is lost: each run compiles and reports on its own.
  }
}

void orv::tools::ScriptRunMain(int argc, char** argv) {
  WatchOutput("scriptrun");
  ReturnFreedBulkMemory();
  TOptions options;
  const int problem = ParseArguments(argc, argv, options);
  if (problem >= 0) FinishRun(problem);
  RegisterLibrariesWithGuiOnDemand(argc, argv);
  FinishRun(RunGuarded([&] { return Run(options); }));
}
