#pragma once
// A command-line program run to its end by a test, as a user at a terminal would run it.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <locale.h>
#include <sys/resource.h>
#include <unistd.h>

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
// end within ATimeoutMs is killed ("did not finish" in Err). ASetUp runs in the program's
// process before it starts (only what may run between fork and exec).
inline TToolResult RunTool(const QString& AProgram, const QStringList& AArguments,
                           const QProcessEnvironment& AEnvironment =
                               QProcessEnvironment::systemEnvironment(),
                           const QByteArray& AInput = {}, const QString& AFolder = {},
                           int ATimeoutMs = 60000, const std::function<void()>& ASetUp = {}) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  if (!AFolder.isEmpty()) process.setWorkingDirectory(AFolder);
  if (ASetUp) process.setChildProcessModifier(ASetUp);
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

// Where a tool's standard output goes instead of the test's pipe: set up in the tool's process
// before it starts.
enum TOutputPlace {
  opFullDisk,            // /dev/full: every write fails (ENOSPC)
  opFilePastItsLimit,    // a file, under a limit of OutputSizeLimit bytes (`ulimit -f`): EFBIG
  opReaderGone,          // a pipe nobody reads any more, SIGPIPE ignored: EPIPE
  opReaderGoneBySignal,  // the same with SIGPIPE's default action
};
inline constexpr rlim_t OutputSizeLimit = 4096;

// Runs a program to its end as RunTool does, its standard output placed as APlace says
// (opFilePastItsLimit: into AFile).
inline TToolResult RunToolWithOutput(const QString& AProgram, const QStringList& AArguments,
                                     TOutputPlace APlace, const QString& AFile = {},
                                     const QProcessEnvironment& AEnvironment =
                                         QProcessEnvironment::systemEnvironment(),
                                     const QString& AFolder = {}) {
  const QByteArray file = APlace == opFilePastItsLimit ? QFile::encodeName(AFile) : "/dev/full";
  return RunTool(AProgram, AArguments, AEnvironment, {}, AFolder, 60000, [APlace, file] {
    int out = -1;
    if (APlace == opReaderGone || APlace == opReaderGoneBySignal) {
      int ends[2];
      if (::pipe(ends) != 0) _exit(125);
      ::close(ends[0]);
      out = ends[1];
      ::signal(SIGPIPE, APlace == opReaderGone ? SIG_IGN : SIG_DFL);
    } else {
      out = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) _exit(125);
    if (APlace == opFilePastItsLimit) {
      const rlimit size = {OutputSizeLimit, OutputSizeLimit}, noCore = {0, 0};
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0)
        _exit(125);
    }
  });
}

// What a tool says when its standard output fails for AError (the system's reason as a tool
// without the GUI gives it, in the C library's own words).
inline QByteArray OutputFailure(const char* ATool, int AError) {
  static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
  return QByteArray(ATool) + ": cannot write to standard output: " + ::strerror_l(AError, plain) +
         '\n';
}

}  // namespace orv::test
