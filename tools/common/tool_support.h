// What the command-line tools share: their exit codes, output that survives a crash of the
// script, loading and compiling a script file, and the last word on objects a script left alive.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <cstdio>
#include <functional>

namespace orv {
class TatScripter;
}

namespace orv::tools {

enum TExitCode { ecDone = 0, ecUsage = 1, ecCompileError = 2, ecRuntimeError = 3 };

// Writes the text as UTF-8, unbuffered by us (the stream's own buffer still applies). For
// standard error: what goes to standard output goes through the writes below.
void Write(FILE* AStream, const String& AText);

// Standard output carries a tool's results: Print and PrintLn, the main block's Result,
// listings, the texts of message boxes, the result list. Every write to it is checked, and the
// first that fails is remembered with the system's reason. A script is ended at once (by
// EOutputError) and the run ends with a message naming the stream and the exit code of a
// run-time error (CloseOutput), so that a result lost on a full disk is never reported as done.
//
// SIGPIPE keeps its default: a reader that goes away (`| head`) ends the run by the signal,
// quietly, as it ends every other program of a pipeline; where the caller ignores SIGPIPE the
// write fails with EPIPE and is reported as any other failure. SIGXFSZ (a file past
// `ulimit -f`) is caught and does nothing, so that the write fails with EFBIG and is reported
// rather than the signal killing the run with a core dump; one the caller ignores stays
// ignored, and programs a script starts get the default back (a handler goes with exec).
void WatchOutput(const char* ATool);

// An abort: the engine passes it on without words of its own; the failure is reported once,
// when the run ends.
ORV_DECLARE_EXCEPTION(EOutputError, EAbort)

// Writes to standard output without flushing; false once a write to it has failed.
bool WriteOut(const char* AData, size_t ASize);
// A result, written and flushed at once (so that it interleaves with error messages as it
// happened); EOutputError when standard output has failed, now or before.
void WriteResult(const String& AText);
// Flushes standard output; false once a write to it has failed.
bool FlushOutput();
// The final flush and close of standard output: AExitCode, or after a failed write the message
// and the exit code of a run-time error (AExitCode when that is already a failure).
int CloseOutput(int AExitCode);

// An engine message on standard error: CR LF line breaks become LF, a line break ends it.
void WriteError(const String& AText);

// Reads the answers that dialogs take from a file; -1 when loaded, else the exit code.
int LoadAnswers(const String& AFile);

// A value as the runners print it; arrays as "[a, b]".
String ValueText(const Variant& AValue);

// The libraries of a runner without an NC text, once the scripter is made: the general routine
// library wins the names it shares with the NC operations (CloseFile, FormatNumber ...), and
// Print(x) (no line break) and PrintLn(x) write to standard output, flushed at once so that
// they interleave with error messages as it happened.
void PrepareRunnerLibraries(TatScripter& AScripter);

// Units the script names in its uses clause, and its form file, are found beside it first, as
// source or compiled files of its own language; a Basic script makes Basic the default.
void SearchBesideScript(TatScripter& AScripter, const String& AFile);

// Loads a Pascal (.psc) or Basic (.bsc) source or a compiled script (.pcu) into the scripter
// and compiles it unless already compiled. Returns -1 when it is ready to run, else the exit
// code, its message already written.
int LoadScript(TatScripter& AScripter, const String& AFile);

// Objects the script left alive go while their errors can still be reported: a text file left
// open is written out and closed, and a failing last write is a run-time error.
int FreeScriptObjects(TatScripter& AScripter, int AExitCode);

// The runner is a terminal program (the System library's IsConsole), and a run that ends as
// done ends with the exit code the script set (ExitCode).
void MarkConsoleRunner();
int ScriptExitCode(int AExitCode);

// Runs the tool's body; whatever the engine did not expect still ends with a message and the
// run-time exit code, never a crash.
int RunGuarded(const std::function<int()>& ABody);

// Ends the process once the tool is done (standard output closed by CloseOutput): everything
// the script left behind has been freed or written out by then. What an ordinary exit would
// add (the static destructors, and the clean-up routine of every shared library, each first
// read from disk) changes nothing anyone can see, yet costs a run as much as a small script
// takes.
[[noreturn]] void FinishRun(int AExitCode);

// AReport is called by FinishRun with the exit code once the output is out, just before the
// process ends (a resident runner's child tells its launcher so).
void SetRunEndReport(void (*AReport)(int AExitCode));

}  // namespace orv::tools
