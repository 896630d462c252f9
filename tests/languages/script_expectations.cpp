/*
 * Turns annotated script files into test cases and starts scriptrun for them. A file is cut at its
 * marker lines, and the remarks of each piece fill one case with options, dialog answers and
 * expected results. Running is a separate step that takes nothing from the parser: it starts the
 * executable and brings its output to LF line breaks, the form in which the expectations are
 * built.
 */
#include "tests/languages/script_expectations.h"

#include "tests/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace orv::test {

namespace {

// Only a backslash followed by n is translated; any other backslash stays as written.
String Unescape(const String& AText) {
  String text = AText;
  text.replace(QLatin1String("\\n"), QLatin1String("\n"));
  return text;
}

String Normalized(const QByteArray& ABytes) {
  String text = QString::fromUtf8(ABytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

}  // namespace

std::vector<TScriptCase> ReadScriptCases(const String& AFileName, const String& ARemark) {
  QFile file(AFileName);
  // A file that cannot be opened gives no cases, just as a blank file does, so the caller cannot
  // tell the two apart.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  const String fileName = QFileInfo(AFileName).fileName();
  const String marker = ARemark + QStringLiteral(" ===");
  // The first group is greedy, so the position is taken from the last " at ": "look at me at 3,7"
  // gives "look at me" with row 3, column 7.
  static const QRegularExpression compileError(QStringLiteral("^(.*) at (\\d+),(\\d+)$"));

  std::vector<TScriptCase> cases;
  QStringList caseLines;
  int firstLine = 1;
  auto finish = [&](int ALineNumber) {
    if (!caseLines.join(QString()).trimmed().isEmpty()) {
      TScriptCase c;
      c.Name = QStringLiteral("%1:%2").arg(fileName).arg(firstLine);
      c.Source = caseLines.join(QLatin1Char('\n'));
      QStringList out;
      bool exitGiven = false;
      for (const String& line : caseLines) {
        const int at = line.indexOf(ARemark);
        if (at < 0) continue;
        const String note = line.mid(at + ARemark.size()).trimmed();
        auto value = [&](const char* AKey) -> String {
          return note.mid(int(qstrlen(AKey))).trimmed();
        };
        if (note.startsWith(QLatin1String("args:"))) {
          c.Args += value("args:").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (note.startsWith(QLatin1String("input:"))) {
          c.Answers << value("input:");
        } else if (note.startsWith(QLatin1String("expect:"))) {
          out << value("expect:");
        } else if (note.startsWith(QLatin1String("expect compile error:"))) {
          const auto m = compileError.match(value("expect compile error:"));
          // "Syntax error at 2,6" becomes "Syntax error.\nSource position: 2,6\n". A remark
          // without a position leaves a placeholder, because an empty string would mean that no
          // compile error is expected.
          c.ExpectedErr = m.hasMatch()
                              ? QStringLiteral("%1.\nSource position: %2,%3\n")
                                    .arg(Unescape(m.captured(1)), m.captured(2), m.captured(3))
                              : QStringLiteral("<unreadable expectation>");
          // An "expect exit:" remark wins wherever it stands: if earlier, exitGiven keeps its
          // code, and if later, it overwrites this one.
          if (!exitGiven) c.ExpectedExit = 2;
        } else if (note.startsWith(QLatin1String("expect runtime error:"))) {
          c.ErrContains = Unescape(value("expect runtime error:"));
          if (!exitGiven) c.ExpectedExit = 3;
        } else if (note.startsWith(QLatin1String("expect exit:"))) {
          c.ExpectedExit = value("expect exit:").toInt();
          exitGiven = true;
        }
      }
      if (!out.isEmpty()) c.ExpectedOut = out.join(QLatin1Char('\n')) + QLatin1Char('\n');
      cases.push_back(std::move(c));
    }
    caseLines.clear();
    firstLine = ALineNumber + 1;
  };
  for (int i = 0; i < lines.size(); ++i) {
    String line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(marker)) {
      finish(i + 1);
      continue;
    }
    caseLines << line;
  }
  // No marker follows the last case, so it is closed here.
  finish(int(lines.size()));
  return cases;
}

String ScriptRunPath() {
  // If the link cannot be read, the path is empty and the result is the bare relative name
  // "scriptrun".
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return QString::fromStdString((self.parent_path() / "scriptrun").string());
}

// The environment is read at each call, so a variable the test sets just before reaches scriptrun.
TRunResult RunScriptRun(const QStringList& AArguments, const String& AWorkingDir, int ATimeoutMs) {
  const TToolResult run = RunTool(ScriptRunPath(), AArguments,
                                  QProcessEnvironment::systemEnvironment(), {}, AWorkingDir,
                                  ATimeoutMs);
  return {run.NormalExitCode(), Normalized(run.Out), Normalized(run.Err)};
}

}  // namespace orv::test
