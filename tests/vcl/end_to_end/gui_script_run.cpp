/*
 * Runs a script given as text through the form runner and hands back what it wrote, and also plays
 * a mouse drag on a control. The source and the answers go into a temporary folder, both output
 * streams are captured, and the main block runs before the caller's function works on the open
 * forms. The forms are then closed and the run finished, even after a failed load. The streams are
 * read back only once the runner is destroyed, so what it writes while going down still counts.
 */
#include "tests/vcl/end_to_end/gui_script_run.h"

#include "tools/formrun/form_runner.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace orv::test {

namespace {

// The file closes when this returns, which flushes the text before the runner opens it by path.
String WriteFile(const QTemporaryDir& ADir, const char* AName, const char* AText) {
  const String path = ADir.filePath(QString::fromLatin1(AName));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
  return path;
}

}  // namespace

TGuiScriptRun RunGuiScript(const char* ASource, const char* AAnswers,
                           const std::function<void(TFormRunner&)>& ADrive,
                           const char* AFileName) {
  QTemporaryDir dir;
  TFormRunOptions options;
  options.File = WriteFile(dir, AFileName, ASource);
  if (AAnswers && *AAnswers) options.Input = WriteFile(dir, "answers.txt", AAnswers);
  TGuiScriptRun run;
  // Failures of the driving code are held and reported once the output is no longer captured:
  // reported at once they would land among the script's output, not in the test's report.
  testing::TestPartResultArray driveFailures;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    TFormRunner runner(options);
    int code = runner.Load();
    // A negative code means carry on; zero or more ends the run early and becomes the exit code,
    // so a load giving 2 skips the main block and ADrive and yields 2 whatever Finish returns.
    if (code < 0) code = runner.RunMainBlock();
    if (code < 0 && ADrive) {
      const testing::ScopedFakeTestPartResultReporter hold(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
          &driveFailures);
      ADrive(runner);
    }
    runner.CloseForms();
    runner.WaitWhileFormsOpen();
    const int finished = runner.Finish();
    run.ExitCode = code >= 0 ? code : finished;
  }
  run.Output = QString::fromStdString(testing::internal::GetCapturedStdout());
  for (int i = 0; i < driveFailures.size(); ++i) {
    const testing::TestPartResult& failure = driveFailures.GetTestPartResult(i);
    if (failure.failed())
      ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : "?", failure.line_number())
          << failure.message();
  }
  // The offscreen platform's notes on window raising are not the script's.
  const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr())
                                .split(u'\n', Qt::SkipEmptyParts);
  for (const String& line : lines)
    if (!line.startsWith(QLatin1String("This plugin does not support"))) run.Error += line + u'\n';
  return run;
}

void DragWithin(TWinControl* AControl, QPoint AFrom, QPoint ATo) {
  QWidget* w = AControl->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, AFrom);
  // Two moves, the midpoint first: from (0,0) to (10,20) the widget sees (5,10), then (10,20).
  for (const QPoint p : {(AFrom + ATo) / 2, ATo}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, ATo);
}

}  // namespace orv::test
