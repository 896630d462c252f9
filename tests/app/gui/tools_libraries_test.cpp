// Every program that runs scripts offers every library: the command-line runners run scripts
// that use the binding libraries (the GUI ones on the offscreen platform when no display is
// set), and formrun writes the main block's result as scriptrun does.

#include "platform/rtl/types.h"
#include "tools/build_paths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TToolRun {
  int ExitCode = -1;
  String Out;
  String Err;
};

class ToolLibraries : public ::testing::Test {
protected:
  String Write(const char* Name, const QByteArray& Text) {
    const String path = FDir.filePath(QString::fromLatin1(Name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(Text);
    return path;
  }
  // Runs the program as from a terminal without a display.
  static TToolRun RunTool(const char* ProgramPathName, const QStringList& Arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(orv::build::Path(ProgramPathName), Arguments);
    TToolRun run;
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished();
      run.Err = QStringLiteral("did not finish");
      return run;
    }
    run.ExitCode = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }
  String DataScript() {
    const String database = FDir.filePath(QStringLiteral("parts.db"));
    return QStringLiteral(
               "uses Classes, SysUtils, DB, ADODB;\n"
               "var L: TStringList; C: TADOConnection; Q: TADOQuery; N: Integer;\n"
               "begin\n"
               "  L := TStringList.Create; L.Add('b'); L.Add('a'); L.Sort;\n"
               "  C := TADOConnection.Create(nil);\n"
               "  C.ConnectionString := 'Provider=SQLite;Data Source=%1';\n"
               "  C.Connected := True;\n"
               "  C.Execute('create table parts (name text)', N);\n"
               "  C.Execute('insert into parts values (''' + L[0] + ''')', N);\n"
               "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
               "  Q.SQL.Text := 'select name from parts'; Q.Open;\n"
               "  SetIOLine(UpperCase(Q.Fields[0].AsString) + ' ' + IntToStr(L.Count));\n"
               "  Q.Free; C.Free; L.Free;\n"
               "end.\n")
        .arg(database);
  }

  QTemporaryDir FDir;
};

constexpr const char* GraphicsScript =
    "uses Forms, Graphics;\n"
    "var B: TBitmap; F: TForm;\n"
    "begin\n"
    "  B := TBitmap.Create; B.SetSize(8, 8);\n"
    "  B.Canvas.Pixels[3, 3] := clRed;\n"
    "  F := TForm.Create(nil); F.Caption := 'offscreen';\n"
    "  SetIOLine(F.Caption + ' ' + IntToStr(B.Canvas.Pixels[3, 3]));\n"
    "  F.Free; B.Free;\n"
    "end.\n";

TEST_F(ToolLibraries, NcfilterRunsScriptsOfTheDataAndTheGuiLibraries) {
  const String nc = Write("part.nc", "N10\n");
  const TToolRun data = RunTool("ORV_NCFILTER", {Write("data.psc", DataScript().toUtf8()), nc});
  EXPECT_EQ(data.ExitCode, 0) << data.Err.toStdString();
  EXPECT_EQ(data.Out, QStringLiteral("A 2\n"));
  const TToolRun gui = RunTool("ORV_NCFILTER", {Write("gui.psc", GraphicsScript), nc});
  EXPECT_EQ(gui.ExitCode, 0) << gui.Err.toStdString();
  EXPECT_EQ(gui.Out, QStringLiteral("offscreen 255\n"));
}

TEST_F(ToolLibraries, ScriptrunRunsScriptsOfTheDataAndTheGuiLibraries) {
  // scriptrun has no NC text: the scripts print instead.
  String data = DataScript();
  data.replace(QStringLiteral("SetIOLine("), QStringLiteral("PrintLn("));
  const TToolRun first = RunTool("ORV_SCRIPTRUN", {Write("data.psc", data.toUtf8())});
  EXPECT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  EXPECT_EQ(first.Out, QStringLiteral("A 2\n"));
  String graphics = QString::fromLatin1(GraphicsScript);
  graphics.replace(QStringLiteral("SetIOLine("), QStringLiteral("PrintLn("));
  const TToolRun second = RunTool("ORV_SCRIPTRUN", {Write("gui.psc", graphics.toUtf8())});
  EXPECT_EQ(second.ExitCode, 0) << second.Err.toStdString();
  EXPECT_EQ(second.Out, QStringLiteral("offscreen 255\n"));
  // A script that names no binding library needs no GUI and runs as before.
  const TToolRun plain = RunTool("ORV_SCRIPTRUN", {Write("plain.psc", "Result := 6 * 7;")});
  EXPECT_EQ(plain.Out, QStringLiteral("42\n"));
}

TEST_F(ToolLibraries, FormrunWritesTheResultAndTakesTheDllOption) {
  const String script = Write("result.psc", "uses Classes;\nResult := 'done';");
  const TToolRun run = RunTool("ORV_FORMRUN", {QStringLiteral("--allow-dll-calls"), script});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QStringLiteral("done\n"));
  const TToolRun refused = RunTool("ORV_FORMRUN", {QStringLiteral("--bogus"), script});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("--allow-dll-calls")));
}

}  // namespace
}  // namespace orv
