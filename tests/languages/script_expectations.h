#pragma once
// Annotated test scripts: a script carries what running it must show in its own remarks, and
// one runner executes every script of a folder through scriptrun and checks it.
//
//   // args: --runs 2 --no-explicit           options for scriptrun
//   // expect: 3                               the next line of standard output
//   // expect compile error: <message> at <row>,<col>
//   // expect runtime error: <text>            standard error holds the text; exit code 3
//   // expect exit: 1                          the exit code, when no error line says it
//   // input: Ada                              the next answer a dialog gets (scriptrun --input)
//
// A line "// ===" (any text after it) starts another case in the same file: each case is run
// as a script of its own, its rows counted from its first line. In messages, "\n" stands for a
// line break. Each case runs in a fresh folder of its own, which it may fill with files.

#include "platform/rtl/types.h"
#include "tests/case_names.h"

#include <QStringList>
#include <ostream>
#include <vector>

namespace orv::test {

struct TScriptCase {
  String Name;          // file name and the case's first line
  String Source;        // the case's text
  QStringList Args;     // extra scriptrun options
  QStringList Answers;  // answers for the dialogs, one per "input:" remark
  String ExpectedOut;   // standard output, one "expect:" line each
  String ExpectedErr;   // exact standard error of a compile error, else empty
  String ErrContains;   // text standard error must hold (run-time errors)
  int ExpectedExit = 0;
};

ORV_CASE_PRINTS_ITS_NAME(TScriptCase)

// The cases of an annotated script file (comment marker "//" or "'").
std::vector<TScriptCase> ReadScriptCases(const String& AFileName, const String& ARemark);

struct TRunResult {
  int ExitCode = -1;
  String Out;
  String Err;
};

// The scriptrun executable beside the running test executable.
String ScriptRunPath();
// Runs scriptrun with the arguments (in the folder given, when one is); the output with line
// breaks as LF.
TRunResult RunScriptRun(const QStringList& AArguments, const String& AWorkingDir = {},
                        int ATimeoutMs = 60000);

}  // namespace orv::test
