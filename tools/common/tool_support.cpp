/*
 * Carries a script runner's text to standard output with every failure noticed, loads and compiles
 * the script, and ends the process. Results pass through WriteResult into WriteOut and
 * FlushOutput, which share OutputError: once it is set, further writes are refused and CloseOutput
 * turns success into a run-time error. WatchOutput belongs before the first output, so that
 * messages bear the tool's name and console text takes the same path. SearchBesideScript goes
 * before LoadScript, which compiles. The loading functions return -1 to go on, otherwise the exit
 * code to stop with.
 */
#include "tools/common/tool_support.h"

#include "languages/libraries/console_machine.h"
#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_library.h"
#include "platform/classes/strings.h"
#include "platform/rtl/control_characters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/process_vars.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <unistd.h>

namespace orv::tools {

namespace {

void PrintProc(void*, TatVirtualMachine* AMachine) {
  WriteResult(ValueText(AMachine->GetInputArg(0)));
}

void PrintLnProc(void*, TatVirtualMachine* AMachine) {
  WriteResult(ValueText(AMachine->GetInputArg(0)) + u'\n');
}

const char* ToolName = "orvantis-runner";
int OutputError = 0;  // the reason standard output failed first, 0 while it works

// Reads errno, so it must directly follow the call it judges, with errno cleared before that call.
// The first reason stays: ENOSPC followed by EBADF is still reported as ENOSPC. A failure that
// left errno at 0 counts as EIO, because 0 means that output works.
bool OutputFails(bool AFailed) {
  if (AFailed && OutputError == 0) OutputError = errno != 0 ? errno : EIO;
  return OutputError != 0;
}

// The runners' Print and PrintLn as a library of their own, added after the libraries every
// scripter gets, so that they win over the NC operations' Print.
class TatRunnerOutputLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatRunnerOutputLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("RunnerOutput"); }
  void Init() override {
    TatClass* library = DefineLibraryClass(this);
    library->DefineMethod(QStringLiteral("Print"), 1, tkNone, nullptr,
                          TMachineProc(PrintProc, nullptr));
    library->DefineMethod(QStringLiteral("PrintLn"), 1, tkNone, nullptr,
                          TMachineProc(PrintLnProc, nullptr));
  }
};
ORV_IMPLEMENT_CLASS(TatRunnerOutputLibrary, "Tools")

}  // namespace

void Write(FILE* AStream, const String& AText) {
  // The byte count is passed on, so a zero character inside the text does not cut it short.
  const QByteArray bytes = AText.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), AStream);
}

void WatchOutput(const char* ATool) {
  // Only the pointer is kept, so the name must live until CloseOutput has run; a string literal
  // does.
  ToolName = ATool;
  struct sigaction current = {};
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction quiet = {};
    quiet.sa_handler = [](int) {};
    quiet.sa_flags = SA_RESTART;
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGXFSZ, &quiet, nullptr);
  }
  SetConsoleOutput(&WriteResult);
}

bool WriteOut(const char* AData, size_t ASize) {
  if (OutputError != 0) return false;
  // A successful call need not reset errno, so an old value could otherwise be taken for the
  // reason of a short write.
  errno = 0;
  return !OutputFails(std::fwrite(AData, 1, ASize, stdout) != ASize);
}

void WriteResult(const String& AText) {
  const QByteArray bytes = AText.toUtf8();
  // WriteOut may succeed by merely filling the stream's buffer; a full disk then shows only in the
  // flush.
  if (!WriteOut(bytes.constData(), size_t(bytes.size())) || !FlushOutput()) throw EOutputError();
}

bool FlushOutput() {
  if (OutputError != 0) return false;
  errno = 0;
  // The stream's error flag also reveals a failed write that did not go through WriteOut, even
  // when nothing is left to flush.
  return !OutputFails(std::fflush(stdout) != 0 || std::ferror(stdout));
}

int CloseOutput(int AExitCode) {
  FlushOutput();
  // A standard output closed from the start is no failure while nothing was written to it.
  errno = 0;
  // Some file systems report a failed write only on close, so this result counts as well.
  if (close(STDOUT_FILENO) != 0 && errno != EBADF) OutputFails(true);
  // Whatever still writes there (the GUI's last words) goes nowhere rather than to a file that
  // takes the number.
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // open takes the lowest free number, usually the one just closed, and then the work is done. If
  // standard input was closed too, it gives 0, which is copied to 1 and released.
  if (nowhere >= 0 && nowhere != STDOUT_FILENO) {
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
  }
  if (OutputError == 0) return AExitCode;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", ToolName,
               std::strerror(OutputError));
  std::fflush(stderr);
  // An earlier failure keeps its code: 2 stays 2, while 0 becomes 3.
  return AExitCode == ecDone ? ecRuntimeError : AExitCode;
}

void WriteError(const String& AText) {
  String text = QuoteControlCharacters(AText);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  Write(stderr, text + u'\n');
  std::fflush(stderr);
}

String ValueText(const Variant& AValue) {
  // References are resolved at every level of the recursion, so a reference to an array prints as
  // an array. An array of 1 and an inner array of 2 and 3 gives "[1, [2, 3]]", an empty one "[]".
  const Variant& value = AValue.Deref();
  if (!value.IsArray()) return VarToString(value);
  String text = QStringLiteral("[");
  const std::span<const Variant> items = value.ArrayElements();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += QLatin1String(", ");
    text += ValueText(items[i]);
  }
  return text + u']';
}

void PrepareRunnerLibraries(TatScripter& AScripter) {
  // The library added last wins a name: the general routines go after the NC operations.
  const TatScripterLibraryClass general = LibraryClassOf<TatSystemLibrary>();
  // An instance already present holds an earlier place, so it is taken out and freed before the
  // class is added again at the end.
  if (TatScripterLibrary* library = AScripter.FindLibraryByClass(general)) {
    AScripter.RemoveLibraryInstance(library, general->LibraryName());
    library->Free();
  }
  AScripter.AddLibrary(general, true);
  AScripter.AddLibrary(TatRunnerOutputLibrary::LibraryClass(), true);
}

void SearchBesideScript(TatScripter& AScripter, const String& AFile) {
  const QFileInfo info(AFile);
  const bool basic = info.suffix().toLower() == QLatin1String("bsc");
  TScripterLibraryOptions* libraries = AScripter.LibOptions();
  // The absolute path keeps the lookup independent of later changes of the current folder:
  // "jobs/a.psc" started in /work gives "/work/jobs/".
  libraries->SearchPath().prepend(info.absolutePath() + u'/');
  libraries->SetUseScriptFiles(true);
  // Whatever is not .bsc, a compiled .pcu included, looks for Pascal sources.
  libraries->SetSourceFileExt(basic ? QStringLiteral(".bsc") : QStringLiteral(".psc"));
  libraries->SetCompiledFileExt(QStringLiteral(".pcu"));
  libraries->SetFormFileExt(QStringLiteral(".sfm"));
  if (basic) AScripter.SetDefaultLanguage(slBasic);
}

int LoadAnswers(const String& AFile) {
  try {
    LoadConsoleAnswers(AFile);
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecUsage;
  }
  // No exit code is negative, so -1 cannot be mistaken for ecDone.
  return -1;
}

int LoadScript(TatScripter& AScripter, const String& AFile) {
  const QFileInfo info(AFile);
  if (!info.isFile() || !info.isReadable()) {
    WriteError(QStringLiteral("Cannot read \"%1\"").arg(AFile));
    return ecUsage;
  }
  const String extension = info.suffix().toLower();
  try {
    if (extension == QLatin1String("pcu")) {
      try {
        AScripter.LoadCodeFromFile(AFile);
      } catch (const EatInternalError& e) {
        // The file's fault, not the engine's: said without the "INTERNAL ERROR" heading.
        WriteError(CompiledScriptLoadErrorText(AFile, e));
        return ecUsage;
      }
    } else {
      if (extension == QLatin1String("bsc")) {
        // Getting the base class back means that no class for Basic is available.
        if (ScriptClassOfLanguage(slBasic) == TatScript::StaticClass()) {
          WriteError(QStringLiteral("Basic scripts are not available in this build"));
          return ecUsage;
        }
        // SetSourceCode below fills the current script, so a newly added Basic script has to
        // become the current one first.
        if (AScripter.CurrentScript()->ClassType() != ScriptClassOfLanguage(slBasic))
          AScripter.SetCurrentScript(AScripter.AddScript(slBasic));
      }
      TStringList lines;
      lines.LoadFromFile(AFile);
      AScripter.SetSourceCode(&lines);
    }
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecUsage;
  }
  // A compiled file normally arrives here ready and skips the compiler.
  if (AScripter.Compiled()) return -1;
  try {
    AScripter.Compile();
  } catch (const EAbort&) {
    return ecCompileError;
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecCompileError;
  }
  return -1;
}

int FreeScriptObjects(TatScripter& AScripter, int AExitCode) {
  try {
    AScripter.FreeScriptObjects();
  } catch (const Exception& e) {
    WriteError(e.Message());
    // A failure while freeing changes only a run that was done so far; an earlier error code is
    // kept.
    return AExitCode == ecDone ? ecRuntimeError : AExitCode;
  }
  return AExitCode;
}

void MarkConsoleRunner() { ProcessVars().IsConsole = true; }

// Apply this after FreeScriptObjects. If the script set 5 and freeing fails, that order gives 3;
// the reverse would return 5 and hide the error.
int ScriptExitCode(int AExitCode) {
  return AExitCode == ecDone ? ProcessVars().ExitCode : AExitCode;
}

// Pass the result on to CloseOutput or FinishRun: lost output becomes only a code here and gets
// its message there.
int RunGuarded(const std::function<int()>& ABody) {
  try {
    return ABody();
  } catch (const EOutputError&) {
    return ecRuntimeError;  // said when the output is closed
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return ecRuntimeError;
  }
}

namespace {
void (*RunEndReport)(int) = nullptr;
}  // namespace

void SetRunEndReport(void (*AReport)(int AExitCode)) { RunEndReport = AReport; }

void FinishRun(int AExitCode) {
  // Closing comes first because it can still change the code, and the report must carry the final
  // one.
  AExitCode = CloseOutput(AExitCode);
  // _Exit need not flush stdio buffers, so the other open streams are written out here.
  std::fflush(nullptr);
  if (RunEndReport) RunEndReport(AExitCode);
  std::_Exit(AExitCode);
}

}  // namespace orv::tools
