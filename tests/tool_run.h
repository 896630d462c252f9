#pragma once
// A command-line program run to its end by a test, as a user at a terminal would run it.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orv::test {

struct TToolResult {
  int ExitCode = -1;
  bool Crashed = false;  // ended by a signal (ExitCode is the signal then)
  QByteArray Out;
  QByteArray Err;
  // The exit code, -1 for a program ended by a signal.
  int NormalExitCode() const { return Crashed ? -1 : ExitCode; }
};

// Runs a program to its end with the environment, input and folder given; one that does not
// end within ATimeoutMs is killed ("did not finish" in Err).
inline TToolResult RunTool(const QString& AProgram, const QStringList& AArguments,
                           const QProcessEnvironment& AEnvironment =
                               QProcessEnvironment::systemEnvironment(),
                           const QByteArray& AInput = {}, const QString& AFolder = {},
                           int ATimeoutMs = 60000) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  if (!AFolder.isEmpty()) process.setWorkingDirectory(AFolder);
  process.start(AProgram, AArguments);
  TToolResult result;
  if (!process.waitForStarted(30000)) {
    result.Err = "cannot start " + AProgram.toUtf8();
    return result;
  }
  process.write(AInput);
  process.closeWriteChannel();
  if (!process.waitForFinished(ATimeoutMs)) {
    process.kill();
    process.waitForFinished();
    result.Err = "did not finish";
    return result;
  }
  result.Crashed = process.exitStatus() == QProcess::CrashExit;
  result.ExitCode = process.exitCode();
  result.Out = process.readAllStandardOutput();
  result.Err = process.readAllStandardError();
  return result;
}

}  // namespace orv::test
