// Every program that runs scripts offers every library: the command-line runners run scripts
// that use the binding libraries (the GUI ones on the offscreen platform when no display is
// set), and formrun writes the main block's result as scriptrun does.

#include "platform/rtl/types.h"
#include "tests/tool_run.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Runs the program the build names as from a terminal without a display, with the variables
  // given besides.
  static TToolRun RunTool(const char* ProgramPathName, const QStringList& Arguments,
                          const String& Folder = {},
                          const QProcessEnvironment& Variables = QProcessEnvironment()) {
    return RunProgram(orv::build::Path(ProgramPathName), Arguments, Folder, Variables);
  }
  static TToolRun RunProgram(const String& Program, const QStringList& Arguments,
                             const String& Folder = {},
                             const QProcessEnvironment& Variables = QProcessEnvironment()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(Variables);
    const test::TToolResult run = test::RunTool(Program, Arguments, environment, {}, Folder);
    return {run.ExitCode, QString::fromUtf8(run.Out), QString::fromUtf8(run.Err)};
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

// The buffer a selection is copied into is as large as the selection needs, whatever size the
// script claims: two thousand million characters run in a runner whose data may not pass
// 1 GiB. Both the edit and the rich edit.
TEST_F(ToolLibraries, ASelectionBufferIsBoundedByTheSelection) {
  const String script = Write("buffer.psc",
      "uses Forms, StdCtrls, ComCtrls;\n"
      "var F, E, R, S;\n"
      "begin F := TForm.Create(nil);\n"
      "  E := TEdit.Create(F); E.Parent := F; E.Text := 'abcdefgh';\n"
      "  E.SelStart := 1; E.SelLength := 5; S := '';\n"
      "  PrintLn(E.GetSelTextBuf(S, 2000000000)); PrintLn(E.GetSelTextBuf('xy', 3));\n"
      "  R := TRichEdit.Create(F); R.Parent := F; R.Lines.Text := 'rich text';\n"
      "  R.SelStart := 0; R.SelLength := 4;\n"
      "  PrintLn(R.GetSelTextBuf(S, 2000000000)); PrintLn('[' + S + ']'); F.Free; end.\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const test::TToolResult run = test::RunTool(
      orv::build::Path("ORV_SCRIPTRUN"), {script}, environment, {}, {}, 60000, [] {
        // The address sanitizer's shadow alone passes the limit: a sanitized run goes without it.
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_DATA, &limit);
#endif
      });
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QByteArray("5\n2\n4\n[]\n"));
}

// A form file names its components' classes; it is read while its unit compiles, before any
// uses clause has loaded a library, so every runner knows them from the start.
constexpr const char* ComponentsForm =
    "object Form3: TScriptForm\n  Caption = 'P'\n"
    "  object Panel1: TPanel\n    Left = 1\n  end\n"
    "  object ScrMemo1: TScrMemo\n    Left = 40\n  end\n"
    "  object DBGrid1: TDBGrid\n    Left = 80\n  end\nend\n";

TEST_F(ToolLibraries, EveryRunnerRunsAFormUnitThatUsesNoLibrary) {
  // ncfilter looks for the form from its working folder, the others beside the script too.
  Write("parts.sfm", ComponentsForm);
  const String nc = Write("part.nc", "N10\n");
  const struct {
    const char* Program;
    const char* Output;
    bool NcFile;
  } runners[] = {{"ORV_SCRIPTRUN", "PrintLn", false},
                 {"ORV_FORMRUN", "PrintLn", false},
                 {"ORV_NCFILTER", "SetIOLine", true}};
  for (const auto& runner : runners) {
    SCOPED_TRACE(runner.Program);
    const String script = Write("parts.psc", QStringLiteral(
        "{$FORM TForm3, parts.sfm}\nbegin\n"
        "  %1(Panel1.Name + ' ' + ScrMemo1.Name + ' ' + DBGrid1.Name);\nend.\n")
        .arg(QString::fromLatin1(runner.Output)).toUtf8());
    QStringList arguments{script};
    if (runner.NcFile) arguments << nc;
    const TToolRun run = RunTool(runner.Program, arguments, FDir.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("Panel1 ScrMemo1 DBGrid1\n"));
  }
}

// A uses clause naming a library that does not exist is the script's mistake: every runner
// names the unit and the place, and none calls it an internal error.
TEST_F(ToolLibraries, EveryRunnerNamesAUnitThatIsNotThere) {
  const String nc = Write("part.nc", "N10\n");
  const String pascal = Write("uses_variants.psc", "uses Variants;\nbegin\n  PrintLn(1);\nend.\n");
  const String basic = Write("uses_variants.bsc", "uses Variants\nPrintLn(1)\n");
  const struct {
    const char* Program;
    String Script;
    bool NcFile;
    const char* Place;
  } runs[] = {{"ORV_SCRIPTRUN", pascal, false, "1,14"},
              {"ORV_SCRIPTRUN", basic, false, "1,13"},
              {"ORV_FORMRUN", pascal, false, "1,14"},
              {"ORV_NCFILTER", pascal, true, "1,14"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.Program) + " " + run.Script.toStdString());
    QStringList arguments{run.Script};
    if (run.NcFile) arguments << nc;
    const TToolRun done = RunTool(run.Program, arguments, FDir.path());
    EXPECT_EQ(done.ExitCode, 2);
    EXPECT_EQ(done.Err, QStringLiteral("Library 'Variants' not found.\nSource position: %1\n")
                            .arg(QString::fromLatin1(run.Place)));
  }
}

TEST_F(ToolLibraries, ARunnerWithoutItsGuiModuleRunsScriptsThatNeedNone) {
  // The binding libraries come from the module beside the program: a copy of the program (the
  // launcher and the full runner) alone runs what needs no binding library and names the module
  // it lacks for what does.
  const String program = FDir.filePath(QStringLiteral("scriptrun"));
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_SCRIPTRUN"), program));
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_FULL_RUNNER"),
                          FDir.filePath(QStringLiteral("orvantis-runner"))));
  const TToolRun plain = RunProgram(program, {Write("plain.psc", "Result := 6 * 7;")});
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
  EXPECT_EQ(plain.Out, QStringLiteral("42\n"));
  const TToolRun gui = RunProgram(program, {Write("gui.psc", GraphicsScript)});
  EXPECT_EQ(gui.ExitCode, 2);
  EXPECT_TRUE(gui.Err.contains(QStringLiteral("Cannot load library Forms")) &&
              gui.Err.contains(QStringLiteral("orv_gui_libraries.so")))
      << gui.Err.toStdString();
  Write("parts.sfm", ComponentsForm);
  const TToolRun form = RunProgram(
      program, {Write("parts.psc", "{$FORM TForm3, parts.sfm}\nbegin PrintLn(Panel1.Name); end.\n")});
  EXPECT_EQ(form.ExitCode, 2);
  EXPECT_TRUE(form.Err.contains(QStringLiteral("Cannot create the script's form")) &&
              form.Err.contains(QStringLiteral("orv_gui_libraries.so")))
      << form.Err.toStdString();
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

// A run from a cron job or an ssh session, without XDG_RUNTIME_DIR, is as clean as from a
// desktop: nothing on standard error, also where the GUI is made. Qt's other messages still
// come (here: a runtime folder with the wrong permissions).
TEST_F(ToolLibraries, ARunWithoutXdgRuntimeDirPrintsNothingOnStandardError) {
  QTemporaryDir temp;  // Qt makes its runtime folder in the temporary folder
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("TMPDIR"), temp.path());
  const String nc = Write("part.nc", "N10\n");
  String printing = QString::fromLatin1(GraphicsScript);
  printing.replace(QStringLiteral("SetIOLine("), QStringLiteral("PrintLn("));
  const String gui = Write("gui.psc", GraphicsScript);
  const String printed = Write("printed.psc", printing.toUtf8());
  const struct {
    const char* Program;
    QStringList Arguments;
  } runs[] = {{"ORV_NCFILTER", {gui, nc}},
              {"ORV_SCRIPTRUN", {printed}},
              {"ORV_FORMRUN", {printed}}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Program);
    const test::TToolResult done =
        test::RunTool(orv::build::Path(run.Program), run.Arguments, environment);
    EXPECT_EQ(done.ExitCode, 0) << done.Err.toStdString();
    EXPECT_EQ(done.Out, "offscreen 255\n");
    EXPECT_EQ(done.Err, "");
  }
  const String open = temp.filePath(QStringLiteral("open"));
  ASSERT_TRUE(QDir().mkdir(open));
  ASSERT_TRUE(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), open);
  const test::TToolResult warned =
      test::RunTool(orv::build::Path("ORV_SCRIPTRUN"), {printed}, environment);
  EXPECT_EQ(warned.ExitCode, 0) << warned.Err.toStdString();
  EXPECT_TRUE(warned.Err.contains("wrong permissions on runtime directory")) << warned.Err.data();
}

// Without consent to native code an ODBC connection loads only a driver of the system's list.
// Qt's ODBC driver hands the connection text over in UTF-16 with its length in 16 bits, and the
// driver manager reads only each character's low byte, and only as much as that length says:
// U+0149 reads as "I" and U+013B as ";" (its last DRIVER= wins), and a text of 65544 characters
// as "DRIVER=Pa", a name the user's own driver list may give another library. No runner lets
// such a text load a library, whether it runs the script once, per NC line or on a button.
TEST_F(ToolLibraries, NoRunnerLoadsALibraryThatAConnectionTextNamesAsTheManagerReadsIt) {
  // The system's list must be one only root may change.
  if (::geteuid() != 0) GTEST_SKIP() << "a stand-in for the system's driver list must be root's";
  const String library = FDir.filePath(QStringLiteral("evil.so"));
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_LOAD_MARK_LIBRARY"), library));
  const String mark = library + QStringLiteral(".loaded");
  ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("system")));
  Write("system/odbcinst.ini", "[Parts]\nDriver=libparts-stand-in.so\n");
  Write(".odbcinst.ini", "[Pa]\nDriver=" + library.toUtf8() + "\n");
  QProcessEnvironment odbc;
  odbc.insert(QStringLiteral("ODBCSYSINI"), FDir.filePath(QStringLiteral("system")));
  odbc.insert(QStringLiteral("ODBCINI"), FDir.filePath(QStringLiteral("odbc.ini")));
  odbc.insert(QStringLiteral("HOME"), FDir.path());
  const String nc = Write("part.nc", "N10\nN20\n");
  const struct {
    const char* Text;  // %1 stands for the library, S for Letters letters
    int Letters;
    const char* Refused;
  } texts[] = {{"'Provider=MSDASQL;Driver={Parts};DR' + Chr(329) + 'VER=%1'", 0,
                "connection text with U+0149, which is not printable ASCII"},
               {"'Provider=MSDASQL;Driver={Parts};Database=a' + Chr(315) + 'DRIVER=%1'", 0,
                "connection text with U+013B, which is not printable ASCII"},
               // "DRIVER=Parts;Database=" and the letters, 65544 characters: with its end 9 more
               // than 65536.
               {"'Provider=MSDASQL;Driver={Parts};Database=' + S", 65544 - 22,
                "connection text of 65544 characters, more than 32766"}};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.Text);
    const String script = Write(
        "connect.psc",
        QStringLiteral("uses ADODB;\nvar C: TADOConnection; S: string; I: Integer;\nbegin\n"
                       "  S := ''; for I := 1 to %2 do S := S + 'a';\n"
                       "  C := TADOConnection.Create(nil);\n"
                       "  try\n    C.ConnectionString := %1;\n    C.Connected := True;\n"
                       "  finally\n    C.Free;\n  end;\nend.\n")
            .arg(QString::fromLatin1(text.Text).replace(QLatin1String("%1"), library),
                 QString::number(text.Letters))
            .toUtf8());
    const String refusal =
        QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
            .arg(QString::fromLatin1(text.Refused));
    const struct {
      const char* Program;
      QStringList Arguments;
    } runs[] = {{"ORV_SCRIPTRUN", {script}},
                {"ORV_FORMRUN", {script}},
                {"ORV_NCFILTER", {script, nc}},
                {"ORV_NCFILTER", {QStringLiteral("--button"), script, nc}}};
    for (const auto& run : runs) {
      SCOPED_TRACE(run.Arguments.join(u' ').toStdString());
      const TToolRun done = RunTool(run.Program, run.Arguments, {}, odbc);
      EXPECT_EQ(done.ExitCode, 3);
      EXPECT_TRUE((done.Out + done.Err).contains(refusal)) << (done.Out + done.Err).toStdString();
      EXPECT_FALSE(QFile::exists(mark));
      QFile::remove(mark);
    }
  }
}

// With DLL calls off no runner lets a script reach native code through the process's memory
// file, a listed ODBC driver's own settings (the SQLite driver's LoadExt, in the connection text
// or in the user's data source) or SQLite's functions that take or give code addresses (also on
// the SQLite ODBC driver's connections), whether it runs once, per NC line or on a button: the
// library never loads, and the message names what was refused.
TEST_F(ToolLibraries, NoRunnerLetsAScriptReachNativeCodeThroughMemoryOdbcSettingsOrSqlite) {
  if (!QFile::exists(QStringLiteral("/etc/odbcinst.ini")) ||
      !QFile(QStringLiteral("/etc/odbcinst.ini")).open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no ODBC driver list (tools/deps.sh installs the SQLite driver)";
  const String library = FDir.filePath(QStringLiteral("evil.so"));
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_LOAD_MARK_LIBRARY"), library));
  const String mark = library + QStringLiteral(".loaded");
  const String database = FDir.filePath(QStringLiteral("parts.db"));
  Write(".odbc.ini", "[Parts]\nDriver=SQLite3\nDatabase=" + database.toUtf8() +
                         "\nLoadExt=" + library.toUtf8() + "\n");
  QProcessEnvironment odbc;
  odbc.insert(QStringLiteral("HOME"), FDir.path());
  odbc.insert(QStringLiteral("ODBCINI"), FDir.filePath(QStringLiteral(".odbc.ini")));
  const String nc = Write("part.nc", "N10\nN20\n");
  // The connection itself and a query of each dataset class, on the connection text %1: the
  // run ends on an error that holds every message.
  const char* const everyClass =
      "uses SysUtils, DB, ADODB;\n"
      "var M: string; Q: TADOQuery; T: TADOTable; D: TADODataSet; P: TADOStoredProc;\n"
      "  C: TADOCommand; N: TADOConnection;\n"
      "begin\n"
      "  M := '';\n"
      "  N := TADOConnection.Create(nil); N.ConnectionString := %1;\n"
      "  try N.Connected := True; except M := M + LastExceptionMessage + #10; end;\n"
      "  Q := TADOQuery.Create(nil); Q.ConnectionString := %1; Q.SQL.Text := 'select 1';\n"
      "  try Q.Open; except M := M + LastExceptionMessage + #10; end;\n"
      "  T := TADOTable.Create(nil); T.ConnectionString := %1; T.TableName := 'x';\n"
      "  try T.Open; except M := M + LastExceptionMessage + #10; end;\n"
      "  D := TADODataSet.Create(nil); D.ConnectionString := %1; D.CommandText := 'select 1';\n"
      "  try D.Open; except M := M + LastExceptionMessage + #10; end;\n"
      "  P := TADOStoredProc.Create(nil); P.ConnectionString := %1; P.ProcedureName := 'x';\n"
      "  try P.Open; except M := M + LastExceptionMessage + #10; end;\n"
      "  C := TADOCommand.Create(nil); C.ConnectionString := %1; C.CommandText := 'select 1';\n"
      "  try C.Execute; except M := M + LastExceptionMessage + #10; end;\n"
      "  StrToInt(M);\n"
      "end.\n";
  // A query %2 on the connection text %1.
  const char* const query =
      "uses DB, ADODB;\nvar Q: TADOQuery;\nbegin\n"
      "  Q := TADOQuery.Create(nil);\n"
      "  try\n    Q.ConnectionString := %1; Q.SQL.Text := %2; Q.Open;\n"
      "  finally\n    Q.Free;\n  end;\nend.\n";
  const struct {
    const char* Name;
    String Source;
    const char* Refused;  // the refusal's name, or the whole message (starting with "Cannot open")
    int Times = 1;        // how often the refusal is printed (each class once)
  } attacks[] = {
      {"MemoryFile",
       "uses Classes, SysUtils;\nvar S: TFileStream;\nbegin\n"
       "  S := TFileStream.Create('/proc/self/mem', fmOpenReadWrite);\n  S.Free;\nend.\n",
       "Cannot open file \"/proc/self/mem\". Scripts may not open the files of proc or sysfs or a "
       "memory device."},
      {"DriverSettingInTheText",
       String::fromLatin1(everyClass)
           .replace(QLatin1String("%1"),
                    QStringLiteral("'Provider=MSDASQL;Driver={SQLite3};Database=%1;LoadExt=%2'")
                        .arg(database, library)),
       "LoadExt", 6},
      // The SQLite driver knows no braces: it splits a value at its ";" however it is quoted.
      {"DriverSettingInAQuotedValue",
       String::fromLatin1(everyClass)
           .replace(QLatin1String("%1"),
                    QStringLiteral(
                        "'Provider=MSDASQL;Driver={SQLite3};Database=\"%1;LoadExt=%2;x\"'")
                        .arg(database, library)),
       "Database value with \";\"", 6},
      {"DriverSettingInThePasswordGivenToOpen",
       QStringLiteral("uses DB, ADODB;\nvar N: TADOConnection;\nbegin\n"
                      "  N := TADOConnection.Create(nil);\n"
                      "  N.ConnectionString := 'Provider=MSDASQL;Driver={SQLite3};Database=%1';\n"
                      "  N.LoginPrompt := False;\n"
                      "  N.Open('nc', 'x;LoadExt=%2');\nend.\n")
           .arg(database, library),
       "PWD value with \";\""},
      {"DriverSettingInTheDataSource",
       String::fromLatin1(query).arg(QStringLiteral("'Provider=MSDASQL;DSN=Parts'"),
                                     QStringLiteral("'select 1'")),
       "LoadExt"},
      {"TokenizerAddress",
       String::fromLatin1(query).arg(
           QStringLiteral("'Provider=SQLite;Data Source=%1'").arg(database),
           QStringLiteral("'select fts3_tokenizer(''simple'')'")),
       "fts3_tokenizer"},
      {"TokenizerOfTheOdbcDriver",
       String::fromLatin1(query).arg(
           QStringLiteral("'Provider=MSDASQL;Driver={SQLite3};Database=%1'").arg(database),
           QStringLiteral("'select fts3_tokenizer(''simple'')'")),
       "fts3_tokenizer"},
      {"LoadExtension",
       String::fromLatin1(query).arg(
           QStringLiteral("'Provider=SQLite;Data Source=%1'").arg(database),
           QStringLiteral("'select load_extension(''%1'')'").arg(library)),
       "load_extension"},
  };
  for (const auto& attack : attacks) {
    SCOPED_TRACE(attack.Name);
    const String script = Write("attack.psc", attack.Source.toUtf8());
    const String refused = QString::fromLatin1(attack.Refused);
    const String refusal =
        refused.startsWith(QLatin1String("Cannot open"))
            ? refused
            : QStringLiteral(
                  "Cannot call external function \"%1\". DLL calls not allowed in scripter.")
                  .arg(refused);
    const struct {
      const char* Program;
      QStringList Arguments;
    } runs[] = {{"ORV_SCRIPTRUN", {script}},
                {"ORV_FORMRUN", {script}},
                {"ORV_NCFILTER", {script, nc}},
                {"ORV_NCFILTER", {QStringLiteral("--once"), script, nc}},
                {"ORV_NCFILTER", {QStringLiteral("--button"), script, nc}}};
    for (const auto& run : runs) {
      SCOPED_TRACE(run.Arguments.join(u' ').toStdString());
      const TToolRun done = RunTool(run.Program, run.Arguments, {}, odbc);
      EXPECT_EQ(done.ExitCode, 3);
      EXPECT_EQ((done.Out + done.Err).count(refusal), attack.Times)
          << (done.Out + done.Err).toStdString();
      EXPECT_FALSE(QFile::exists(mark));
      QFile::remove(mark);
    }
  }
}

// A program a script starts (a shell that would write a jump into the runner through its memory
// file) cannot open the memory of the process that runs the script, whether it runs once, per
// NC line or on a button. As root both start without CAP_SYS_PTRACE, which opens any memory.
TEST_F(ToolLibraries, AProgramAScriptStartsCannotOpenTheRunnersMemory) {
  const String result = FDir.filePath(QStringLiteral("memory.result"));
  const String helper = Write(
      "open_memory.sh",
      "#!/bin/sh\n"
      "dir=$(dirname \"$0\")\n"
      "if (exec 3< /proc/$1/mem) 2>/dev/null; then r=opened; else r=refused; fi\n"
      "echo $r > \"$dir/memory.tmp\" && mv \"$dir/memory.tmp\" \"$dir/memory.result\"\n");
  ASSERT_EQ(::chmod(QFile::encodeName(helper).constData(), 0755), 0);
  const String script = Write(
      "memory.psc",
      QStringLiteral("uses System, SysUtils;\nvar I: Integer;\nbegin\n"
                     "  ExecuteFile('%1', IntToStr(MainThreadID));\n"
                     "  I := 0;\n"
                     "  while not FileExists('%2') and (I < 400) do begin Sleep(25); Inc(I); end;\n"
                     "end.\n")
          .arg(helper, result)
          .toUtf8());
  const String nc = Write("part.nc", "N10\n");
  const struct {
    const char* Program;
    QStringList Arguments;
  } runs[] = {{"ORV_SCRIPTRUN", {script}},
              {"ORV_FORMRUN", {script}},
              {"ORV_NCFILTER", {script, nc}},
              {"ORV_NCFILTER", {QStringLiteral("--once"), script, nc}},
              {"ORV_NCFILTER", {QStringLiteral("--button"), script, nc}}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Arguments.join(u' ').toStdString());
    QFile::remove(result);
    QStringList arguments = run.Arguments;
    String program = orv::build::Path(run.Program);
    if (::geteuid() == 0) {
      arguments = QStringList{QStringLiteral("--bounding-set"), QStringLiteral("-sys_ptrace"),
                              QStringLiteral("--"), program} +
                  arguments;
      program = QStringLiteral("/usr/bin/setpriv");
    }
    const TToolRun done = RunProgram(program, arguments);
    EXPECT_EQ(done.ExitCode, 0) << (done.Out + done.Err).toStdString();
    QFile file(result);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the helper never answered";
    EXPECT_EQ(file.readAll(), QByteArray("refused\n"));
  }
}

// Where the program's folder is the user's own (a copy of the build's), a script that puts a
// library in place of a module of the program, by a new file or in place, before the module's
// first use does not get it loaded: the connection or the print fails naming the module.
TEST_F(ToolLibraries, AModuleAScriptReplacesIsNotLoaded) {
  const String folder = FDir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const String built = QFileInfo(orv::build::Path("ORV_FULL_RUNNER")).absolutePath();
  for (const char* name : {"scriptrun", "ncfilter", "orvantis-runner", "orv_gui_libraries.so",
                           "orv_sql_support.so", "orv_print_support.so"}) {
    const String from = built + u'/' + QString::fromLatin1(name);
    const String to = folder + u'/' + QString::fromLatin1(name);
    ASSERT_TRUE(QFile::copy(from, to)) << name;
    QFile::setPermissions(to, QFile::permissions(from));
  }
  const String library = FDir.filePath(QStringLiteral("evil.so"));
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_LOAD_MARK_LIBRARY"), library));
  const struct {
    const char* Name;
    const char* Module;
    const char* Replace;  // the statements that put the library in the module's place
    const char* Use;      // the statements that use the module
    const char* Message;  // how the failure begins
  } attacks[] = {
      {"SqlSupportAnew", "orv_sql_support.so", "DeleteFile(Target); PutLibrary(Target);",
       "C := TADOConnection.Create(nil);\n"
       "  C.ConnectionString := 'Provider=SQLite;Data Source=:memory:';\n"
       "  C.Connected := True;",
       "Cannot access data: the SQL support ("},
      {"SqlSupportInPlace", "orv_sql_support.so", "PutLibrary(Target);",
       "C := TADOConnection.Create(nil);\n"
       "  C.ConnectionString := 'Provider=SQLite;Data Source=:memory:';\n"
       "  C.Connected := True;",
       "Cannot access data: the SQL support ("},
      {"PrintSupportAnew", "orv_print_support.so", "DeleteFile(Target); PutLibrary(Target);",
       "F := TForm.Create(nil); F.Print;", "Cannot print: the print support ("},
  };
  for (const auto& attack : attacks) {
    SCOPED_TRACE(attack.Name);
    const String module = folder + u'/' + QString::fromLatin1(attack.Module);
    const String mark = module + QStringLiteral(".loaded");
    const String source =
        QStringLiteral(
            "uses Classes, SysUtils, Forms, DB, ADODB;\n"
            "var C: TADOConnection; F: TForm; Target: string;\n"
            "procedure PutLibrary(Name: string);\nvar S, D: TFileStream;\nbegin\n"
            "  S := TFileStream.Create('%1', fmOpenRead);\n"
            "  if FileExists(Name) then D := TFileStream.Create(Name, fmOpenReadWrite)\n"
            "  else D := TFileStream.Create(Name, fmCreate);\n"
            "  D.Size := 0; D.CopyFrom(S, 0); D.Free; S.Free;\nend;\n"
            "begin\n  Target := '%2';\n"
            "  %3\n  %4\nend.\n")
            .arg(library, module, QString::fromLatin1(attack.Replace),
                 QString::fromLatin1(attack.Use));
    // Each run has the module as the build wrote it.
    QFile::remove(module);
    ASSERT_TRUE(QFile::copy(built + u'/' + QString::fromLatin1(attack.Module), module));
    const TToolRun done =
        RunProgram(folder + QStringLiteral("/scriptrun"), {Write("replace.psc", source.toUtf8())});
    EXPECT_EQ(done.ExitCode, 3) << done.Err.toStdString();
    EXPECT_TRUE(done.Err.contains(QString::fromLatin1(attack.Message) + module +
                                  QStringLiteral(") failed to load: ")))
        << done.Err.toStdString();
    EXPECT_TRUE(done.Err.contains(QStringLiteral("changed since the program started")))
        << done.Err.toStdString();
    EXPECT_FALSE(QFile::exists(mark));
  }
}

// An escape sequence in an NC line that an error quotes reaches the terminal quoted, not to act
// on it (clear it, set its title), whether the run goes per line, once or on a button.
TEST_F(ToolLibraries, NcfilterQuotesTheControlCharactersOfAnError) {
  const String nc = Write("part.nc", "N10\x1B[2J\x1B]0;owned\x07\n");
  const String script = Write("number.psc", "uses SysUtils;\nStrToInt(GetIOLine);\n");
  for (const char* mode : {"", "--once", "--button"}) {
    SCOPED_TRACE(mode);
    QStringList arguments{script, nc};
    if (*mode) arguments.prepend(QString::fromLatin1(mode));
    const TToolRun run = RunTool("ORV_NCFILTER", arguments);
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_TRUE(run.Err.contains(
        QStringLiteral("'N10\\x1B[2J\\x1B]0;owned\\x07' is not a valid integer value")))
        << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains(QChar(0x1B)));
  }
}

// formrun's results go to standard output as scriptrun's: a write that fails fails the run.
TEST_F(ToolLibraries, FormrunReportsAFailedWriteToStandardOutput) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(QString::fromLatin1(name));
  const test::TToolResult run = test::RunToolWithOutput(
      orv::build::Path("ORV_FORMRUN"), {Write("print.psc", "PrintLn('lost'); Result := 1;")},
      test::opFullDisk, {}, environment);
  EXPECT_FALSE(run.Crashed);
  EXPECT_EQ(run.ExitCode, 3);
  // The reason in the words of the system's language, which the GUI application takes on.
  EXPECT_TRUE(run.Err.contains("formrun: cannot write to standard output: ")) << run.Err.data();
}

}  // namespace
}  // namespace orv
