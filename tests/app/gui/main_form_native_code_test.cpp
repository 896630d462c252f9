// The main window runs scripts without consent to native code: no command lets a script reach
// it through the process's memory file, an ODBC driver's own settings or SQLite's functions
// that take or give code addresses; and an error's control characters reach the screen quoted.

#include "tests/app/gui/main_form_fixture.h"
#include "tools/build_paths.h"

#include <QFile>

namespace orv {
namespace {

TEST_F(MainFormTest, NoCommandLetsAScriptReachNativeCode) {
  const String library = Folder + QStringLiteral("evil.so");
  ASSERT_TRUE(QFile::copy(orv::build::Path("ORV_LOAD_MARK_LIBRARY"), library));
  const String mark = library + QStringLiteral(".loaded");
  const String database = Folder + QStringLiteral("parts.db");
  const String query = QStringLiteral(
      "uses DB, ADODB;\nvar Q: TADOQuery;\nbegin\n  Q := TADOQuery.Create(nil);\n"
      "  try\n    Q.ConnectionString := '%1'; Q.SQL.Text := '%2'; Q.Open;\n"
      "  finally\n    Q.Free;\n  end;\nend.\n");
  const struct {
    const char* Name;
    String Source;
    String Refusal;
  } attacks[] = {
      {"MemoryFile",
       QStringLiteral("uses Classes, SysUtils;\nvar S: TFileStream;\nbegin\n"
                      "  S := TFileStream.Create('/proc/self/mem', fmOpenReadWrite);\n"
                      "  S.Free;\nend.\n"),
       QStringLiteral("Cannot open file \"/proc/self/mem\". Scripts may not open the files of "
                      "proc or sysfs or a memory device.")},
      {"DriverSetting",
       query.arg(QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1;LoadExt=%2")
                     .arg(database, library),
                 QStringLiteral("select 1")),
       QStringLiteral("Cannot call external function \"LoadExt\". DLL calls not allowed in "
                      "scripter.")},
      {"TokenizerAddress",
       query.arg(QStringLiteral("Provider=SQLite;Data Source=%1").arg(database),
                 QStringLiteral("select fts3_tokenizer(''simple'')")),
       QStringLiteral("Cannot call external function \"fts3_tokenizer\". DLL calls not allowed "
                      "in scripter.")},
  };
  LoadNC("N10\nN20\n");
  for (const auto& attack : attacks) {
    SCOPED_TRACE(attack.Name);
    OpenScript(attack.Source.toUtf8());
    for (const char* command : {"Run Script Once", "Run Filter On File", "Run On Button"}) {
      SCOPED_TRACE(command);
      String message;
      try {
        Run(command);
      } catch (const Exception& e) {
        message = e.Message();
      }
      EXPECT_TRUE(message.contains(attack.Refusal)) << message.toStdString();
      EXPECT_FALSE(QFile::exists(mark));
    }
  }
}

// An escape sequence in an error (here from an NC line a script quotes) neither clears the
// terminal that started the program nor acts on screen: the status bar and the box show it.
TEST_F(MainFormTest, AnErrorShowsItsControlCharactersQuoted) {
  Exception error(QStringLiteral("'N10\x1B[2J\x1B]0;owned\x07' is not a valid integer value"));
  Boxes->Answer(mrOk);
  Form->ApplicationException(nullptr, &error);
  const String shown =
      QStringLiteral("'N10\\x1B[2J\\x1B]0;owned\\x07' is not a valid integer value");
  EXPECT_EQ(Form->StatusText(), shown);
  // The box may break the long word where it wraps.
  EXPECT_EQ(Boxes->Last().Body.count(QStringLiteral("\\x")), 3) << Boxes->Last().Body.toStdString();
  EXPECT_FALSE(Boxes->Last().Body.contains(QChar(0x1B)));
}

}  // namespace
}  // namespace orv
