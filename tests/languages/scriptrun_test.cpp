// scriptrun as a command: its options, exit codes and output. What scripts do is tested by the
// annotated scripts (pascal_scripts_test.cpp), which run through scriptrun as well.

#include "tests/languages/script_expectations.h"
#include "tests/platform/fixtures/qt_printers.h"
#include "tests/tool_run.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace orv::test {
namespace {

class ScriptRun : public ::testing::Test {
 protected:
  String Write(const String& AName, const String& AText) {
    const String path = FDir.filePath(AName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(AText.toUtf8());
    return path;
  }

  QTemporaryDir FDir;
};

// A bad command line ends with 1 and the usage on standard error; asked for, the usage is the
// answer on standard output.
TEST_F(ScriptRun, BadUsageExitsWithOne) {
  for (const QStringList& args :
       {QStringList{}, QStringList{"--bogus", "x.psc"}, QStringList{"--runs", "0", "x.psc"},
        QStringList{"--runs"}, QStringList{"a.psc", "b.psc"}}) {
    const TRunResult run = RunScriptRun(args);
    EXPECT_EQ(run.ExitCode, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains("usage: scriptrun")) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
  }
  for (const char* help : {"--help", "-h"}) {
    const TRunResult asked = RunScriptRun({QString::fromLatin1(help)});
    EXPECT_EQ(asked.ExitCode, 0) << help;
    EXPECT_TRUE(asked.Out.startsWith("usage: scriptrun")) << asked.Out.toStdString();
    EXPECT_TRUE(asked.Err.isEmpty()) << asked.Err.toStdString();
  }
  const TRunResult missing = RunScriptRun({FDir.filePath("missing.psc")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Err.contains("missing.psc"));
}

TEST_F(ScriptRun, MessagesPrintsAndResultsInOrder) {
  const String script =
      Write("order.psc", "Print('a'); ShowMessage('shown'); PrintLn('b'); Result := 7;");
  const TRunResult run = RunScriptRun({"--runs", "2", script});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "ashown\nb\n7\nashown\nb\n7\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(ScriptRun, ErrorsGoToStandardErrorWithTheirExitCode) {
  const TRunResult compile = RunScriptRun({Write("c.psc", "PrintLn(1);\nx := ;")});
  EXPECT_EQ(compile.ExitCode, 2);
  EXPECT_EQ(compile.Out, "");
  EXPECT_EQ(compile.Err, "Syntax error.\nSource position: 2,6\n");

  const TRunResult runtime = RunScriptRun({Write("r.psc", "PrintLn(1);\nPrintLn(1 div 0);")});
  EXPECT_EQ(runtime.ExitCode, 3);
  EXPECT_EQ(runtime.Out, "1\n");
  EXPECT_TRUE(runtime.Err.contains("Division by zero")) << runtime.Err.toStdString();
  EXPECT_TRUE(runtime.Err.contains("Source position: 2,")) << runtime.Err.toStdString();
}

TEST_F(ScriptRun, OptionsTurnTheScripterDefaultsOff) {
  const String implicit = Write("i.psc", "n := 2; PrintLn(n);");
  EXPECT_EQ(RunScriptRun({implicit}).ExitCode, 2);
  EXPECT_EQ(RunScriptRun({"--no-explicit", implicit}).Out, "2\n");

  const String shortEval = Write("s.psc",
                                 "function F; begin PrintLn('evaluated'); Result := 0 end;\n"
                                 "begin PrintLn(False and F) end;");
  EXPECT_EQ(RunScriptRun({shortEval}).Out, "False\n");
  EXPECT_EQ(RunScriptRun({"--no-short-eval", shortEval}).Out, "evaluated\n0\n");
}

TEST_F(ScriptRun, ListingWritesTheInstructionsInsteadOfRunning) {
  const TRunResult run =
      RunScriptRun({"--listing", Write("l.psc", "var n;\nbegin n := 2; PrintLn(n + 1) end;")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_FALSE(run.Out.contains("\n3\n")) << run.Out.toStdString();
  // One numbered line per instruction, in order, naming the variables they use.
  const QStringList lines = run.Out.trimmed().split(u'\n');
  ASSERT_GE(lines.size(), 4);
  for (int i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("%1: ").arg(i))) << lines[i].toStdString();
  EXPECT_TRUE(run.Out.contains("StoreGlobalVar 0 'n'")) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains("'PrintLn'")) << run.Out.toStdString();
  EXPECT_EQ(RunScriptRun({"--listing", Write("bad.psc", "x := ;")}).ExitCode, 2);
}

TEST_F(ScriptRun, CompiledScriptsRunLikeTheirSource) {
  const String source = Write("p.psc",
                              "var runs;\n"
                              "function Twice(x); begin Result := x * 2 end;\n"
                              "begin\n"
                              "  if runs = Null then runs := 0;\n"
                              "  runs := runs + 1;\n"
                              "  PrintLn(Twice(21));\n"
                              "  Result := runs;\n"
                              "end;");
  const String compiled = FDir.filePath("p.pcu");
  const TRunResult compile = RunScriptRun({"--compile-to", compiled, source});
  EXPECT_EQ(compile.ExitCode, 0) << compile.Err.toStdString();
  EXPECT_EQ(compile.Out, "");
  ASSERT_TRUE(QFile::exists(compiled));
  const TRunResult run = RunScriptRun({"--runs", "2", compiled});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "42\n1\n42\n2\n");
}

// A compiled script that cannot be loaded, as the file to run or as a unit it uses, is named and
// said to be damaged (or of another version); a compile that cannot be saved says why. None of
// it is reported as an internal error.
TEST_F(ScriptRun, DamagedCompiledScriptsAndFailedSavesSayWhatIsWrong) {
  const String source = Write("Lib1.psc", "function Two; begin Result := 2; end;");
  const String compiled = FDir.filePath("Lib1.pcu");
  ASSERT_EQ(RunScriptRun({"--compile-to", compiled, source}).ExitCode, 0);
  QFile file(compiled);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray good = file.readAll();
  file.close();
  QFile::remove(source);
  auto writeBytes = [&](const char* AName, const QByteArray& ABytes) {
    QFile out(FDir.filePath(AName));
    out.open(QIODevice::WriteOnly);
    out.write(ABytes);
    return out.fileName();
  };
  QByteArray version3 = good;
  version3[50] = 3;
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Told;  // %1: the file
  } cases[] = {
      {"cut.pcu", good.left(good.size() / 2),
       "The compiled script \"%1\" is damaged: Unable to read stream ("},
      {"text.pcu", "begin end.", "The compiled script \"%1\" is damaged: Unable to read stream ("},
      {"v3.pcu", version3,
       "Cannot load the compiled script \"%1\": 3 not is a valid executable file version, "
       "expected 4\n"},
  };
  for (const auto& c : cases) {
    const String path = writeBytes(c.Name, c.Bytes);
    const TRunResult run = RunScriptRun({path});
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    EXPECT_TRUE(run.Err.startsWith(QString::fromLatin1(c.Told).arg(path))) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains("INTERNAL ERROR")) << run.Err.toStdString();
  }
  // A unit's damaged compiled file is a compile error at the uses clause that names the file.
  writeBytes("Lib1.pcu", good.left(good.size() / 2));
  const TRunResult uses = RunScriptRun({Write("uses.psc", "uses Lib1;\nbegin PrintLn(Two); end.")});
  EXPECT_EQ(uses.ExitCode, 2);
  EXPECT_TRUE(uses.Err.startsWith(
      QStringLiteral("The compiled script \"%1\" is damaged: Unable to read stream (").arg(compiled)))
      << uses.Err.toStdString();
  EXPECT_TRUE(uses.Err.endsWith(QStringLiteral("Source position: 1,10\n"))) << uses.Err.toStdString();

  const String missing = FDir.filePath("missing/out.pcu");
  const TRunResult save = RunScriptRun({"--compile-to", missing, Write("p.psc", "PrintLn(1);")});
  EXPECT_EQ(save.ExitCode, 1);
  EXPECT_EQ(save.Err, QStringLiteral("Unable to save file %1 (Cannot create file \"%1\". No such "
                                     "file or directory)\n")
                          .arg(missing));
}

// Compiling into a device writes into it and reports its failure; the device stays a device.
TEST_F(ScriptRun, CompilingIntoADeviceNeverReplacesIt) {
  const String source = Write("d.psc", "PrintLn(1);");
  if (QFile::exists("/dev/full")) {
    const TRunResult full = RunScriptRun({"--compile-to", "/dev/full", source});
    EXPECT_EQ(full.ExitCode, 1);
    EXPECT_TRUE(full.Err.contains("Unable to save file /dev/full")) << full.Err.toStdString();
    EXPECT_FALSE(QFileInfo("/dev/full").isFile());
  }
  const TRunResult null = RunScriptRun({"--compile-to", "/dev/null", source});
  EXPECT_EQ(null.ExitCode, 0) << null.Err.toStdString();
  EXPECT_FALSE(QFileInfo("/dev/null").isFile());
}

// A text file the script leaves open is written out and closed when the script is done: every
// line reaches the file, a failing last write is a run-time error, and a file variable used on
// every run keeps one file, not one open file per run.
TEST_F(ScriptRun, FilesLeftOpenAreWrittenOutAtTheEnd) {
  const String many = Write("many.psc",
                            "var F, i;\n"
                            "begin\n"
                            "  AssignFile(F, 'many.txt');\n"
                            "  Rewrite(F);\n"
                            "  for i := 1 to 200000 do WriteLn(F, i);\n"
                            "end.");
  const TRunResult run = RunScriptRun({many}, FDir.path());
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  QFile out(FDir.filePath("many.txt"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray text = out.readAll();
  EXPECT_EQ(text.count('\n'), 200000);
  EXPECT_TRUE(text.endsWith("\r\n199999\r\n200000\r\n"));

  if (QFile::exists("/dev/full")) {
    const TRunResult full = RunScriptRun({Write("full.psc",
                                                "var F;\n"
                                                "begin\n"
                                                "  AssignFile(F, '/dev/full');\n"
                                                "  Rewrite(F);\n"
                                                "  WriteLn(F, 'lost');\n"
                                                "end.")});
    EXPECT_EQ(full.ExitCode, 3);
    EXPECT_TRUE(full.Err.contains("Disk full")) << full.Err.toStdString();
  }

  // With few file handles to spare, a hundred runs must not keep a hundred files open.
  const String again = Write("again.psc",
                             "var F;\n"
                             "begin\n"
                             "  AssignFile(F, 'again.txt');\n"
                             "  Rewrite(F);\n"
                             "  WriteLn(F, 'hello');\n"
                             "end.");
  QProcess limited;
  limited.setWorkingDirectory(FDir.path());
  limited.start("sh", {"-c", "ulimit -n 32 && exec \"$0\" --runs 100 \"$1\"", ScriptRunPath(),
                       again});
  ASSERT_TRUE(limited.waitForFinished(60000));
  EXPECT_EQ(limited.exitCode(), 0) << limited.readAllStandardError().toStdString();
  QFile againOut(FDir.filePath("again.txt"));
  ASSERT_TRUE(againOut.open(QIODevice::ReadOnly));
  EXPECT_EQ(againOut.readAll(), QByteArray("hello\r\n"));
}

TEST_F(ScriptRun, InputDialogsTakeTheirAnswersFromAFile) {
  const String answers = Write("answers.txt", "Ada\n");
  const String script = Write("q.psc",
                              "var name;\n"
                              "begin\n"
                              "  name := 'nobody';\n"
                              "  if InputQuery('Who', 'Name:', name) then PrintLn(name);\n"
                              "  if not InputQuery('Who', 'Name:', name) then PrintLn('no more');\n"
                              "end;");
  const TRunResult run = RunScriptRun({"--input", answers, script});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "Ada\nno more\n");
  EXPECT_EQ(RunScriptRun({"--input", FDir.filePath("none.txt"), script}).ExitCode, 1);
}

TEST_F(ScriptRun, UnitsBesideTheScriptAreFound) {
  Write("HelperUnit.psc", "function Greeting(AName); begin Result := 'Hello ' + AName end;");
  Write("BasicHelper.bsc", "FUNCTION Triple(X)\n  Triple = X * 3\nEND FUNCTION\n");
  const String pascal = Write("main.psc", "uses HelperUnit;\nbegin PrintLn(Greeting('unit')) end;");
  const String basic = Write("main.bsc", "IMPORTS BasicHelper\nPrintLn(Triple(14))\n");
  // Run from elsewhere: the script's own folder is what counts.
  const TRunResult run = RunScriptRun({pascal});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "Hello unit\n");
  const TRunResult basicRun = RunScriptRun({basic});
  EXPECT_EQ(basicRun.ExitCode, 0) << basicRun.Err.toStdString();
  EXPECT_EQ(basicRun.Out, "42\n");

  const TRunResult missing = RunScriptRun({Write("lost.psc", "uses NoSuchUnit;\nbegin end;")});
  EXPECT_NE(missing.ExitCode, 0);
  EXPECT_TRUE(missing.Err.contains("NoSuchUnit")) << missing.Err.toStdString();
}

// A unit that uses itself, named by the script run or by a unit it uses, is a compile error
// whose message ends with a single full stop before the source position.
TEST_F(ScriptRun, AUnitThatUsesItselfIsACompileErrorWithOneFullStop) {
  Write("Loop.psc", "uses Loop;\nfunction Two; begin Result := 2; end;");
  const struct {
    const char* Name;
    const char* Source;
    const char* Err;
  } cases[] = {
      {"main.psc", "uses Loop;\nbegin PrintLn(Two); end.",
       "Unit Loop: Circular reference for unit Loop.\nSource position: 1,10\n"},
      {"Self.psc", "uses Self;\nbegin end.",
       "Unit Self: Circular reference for unit Self.\nSource position: 1,10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRunResult run = RunScriptRun({Write(c.Name, c.Source)});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err.toStdString(), c.Err);
  }
}

// The foreign-call library is loaded when a script first calls a shared library, not with every
// script; calls work all the same.
TEST_F(ScriptRun, TheForeignCallLibraryIsLoadedOnlyForACall) {
  const QByteArray saved = qgetenv("LD_DEBUG");
  qputenv("LD_DEBUG", "files");
  const TRunResult plain = RunScriptRun({Write("plain.psc", "begin PrintLn(1) end;")});
  const TRunResult calling = RunScriptRun(
      {"--allow-dll-calls",
       Write("calling.psc", "function labs(x: Integer): Integer; cdecl; external 'libc.so.6';\n"
                            "begin PrintLn(labs(-5)) end;")});
  if (saved.isNull())
    qunsetenv("LD_DEBUG");
  else
    qputenv("LD_DEBUG", saved);
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_EQ(plain.Out, "1\n");
  // Other libraries of the machine (p11-kit, gobject) may need libffi themselves; what counts is
  // that the tool never opens it on its own unless a script calls out.
  const QRegularExpression openedByUs(
      R"((opening file=\S*libffi)|(file=libffi\S* \[\d+\];\s+dynamically loaded by))");
  EXPECT_TRUE(plain.Err.contains("libQt6Core")) << "no loader trace";
  EXPECT_FALSE(plain.Err.contains(openedByUs));
  EXPECT_EQ(calling.ExitCode, 0);
  EXPECT_EQ(calling.Out, "5\n");
  EXPECT_TRUE(calling.Err.contains(openedByUs));
}

// Standard output carries the results: a write to it that fails (a full disk, a file past
// `ulimit -f`, a reader gone with SIGPIPE ignored) ends the script at once and the run with the
// reason and the run-time error's exit code, never a quiet success with the output cut short.
// With SIGPIPE's default a reader that goes away ends the run by the signal, quietly, as it
// ends every program of a pipeline. The resident runner's report is checked as well.
TEST_F(ScriptRun, AFailedWriteToStandardOutputEndsTheRunWithItsReason) {
  // After its output fails the script goes no further: after.txt is never made.
  const String printing = Write("print.psc",
                                "var i, F;\n"
                                "begin\n"
                                "  for i := 1 to 3000 do PrintLn('line ' + IntToStr(i));\n"
                                "  AssignFile(F, 'after.txt'); Rewrite(F); CloseFile(F);\n"
                                "end.");
  const String result = Write("result.psc", "Result := 42;");
  const String message = Write("message.psc", "ShowMessage('shown');");
  const struct {
    const char* Name;
    QStringList Arguments;
    TOutputPlace Place;
    int Error;  // 0: ended by SIGPIPE
  } cases[] = {
      {"Print on a full disk", {printing}, opFullDisk, ENOSPC},
      {"Print past the file size limit", {printing}, opFilePastItsLimit, EFBIG},
      {"Print to a reader gone", {printing}, opReaderGone, EPIPE},
      {"Print to a reader gone, by the signal", {printing}, opReaderGoneBySignal, 0},
      {"the main block's result", {result}, opFullDisk, ENOSPC},
      {"a message", {message}, opFullDisk, ENOSPC},
      {"a listing", {"--listing", result}, opFullDisk, ENOSPC},
      {"the resident runner's report", {"--resident-status"}, opFullDisk, ENOSPC},
  };
  const String out = FDir.filePath("out.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(FDir.filePath("after.txt"));
    const TToolResult run =
        RunToolWithOutput(ScriptRunPath(), c.Arguments, c.Place, out,
                          QProcessEnvironment::systemEnvironment(), FDir.path());
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("after.txt")));
    if (c.Error == 0) {
      EXPECT_TRUE(run.Crashed);
      EXPECT_EQ(run.ExitCode, SIGPIPE);
      EXPECT_EQ(run.Err, "");
      continue;
    }
    EXPECT_FALSE(run.Crashed) << "ended by signal " << run.ExitCode;
    // The report's own exit code says whether a runner answered; any failure will do.
    if (c.Arguments[0] == QLatin1String("--resident-status")) {
      EXPECT_NE(run.ExitCode, 0);
    } else {
      EXPECT_EQ(run.ExitCode, 3);
    }
    EXPECT_TRUE(run.Err.endsWith(OutputFailure("scriptrun", c.Error))) << run.Err.toStdString();
    if (c.Place == opFilePastItsLimit) {
      EXPECT_EQ(QFileInfo(out).size(), qint64(OutputSizeLimit));
    }
  }
}

}  // namespace
}  // namespace orv::test
