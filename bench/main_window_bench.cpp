// Figures of the main window on a generated NC program of 1,000,000 lines (the generator of
// bench/run_ncfilter.sh: G0/G1/G2 moves, a comment every 50 lines, CR LF): Load NC, the first
// paint, "Run Filter On File" with the offset script (X moved by 10 on every line) and Save NC
// As, each through the window's actions with scripted file dialogs; then the same filter by
// gawk, and the process's peak memory. First a loop script over 2,000 lines, run in the window
// (its messages processed while it runs) and in ncfilter.
//
//   main_window_bench [LINES]

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "ncops/nc_host.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "source/vcl/scripter_init.h"
#include "tools/build_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

using namespace orv;

namespace {

double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

QByteArray GenerateNcText(int Lines) {
  QByteArray text;
  text.reserve(qsizetype(Lines) * 34);
  std::mt19937 rng(1);
  const auto r = [&](double Scale) { return (rng() % 1000000) / 1000000.0 * Scale; };
  char buf[128];
  for (int i = 1; i <= Lines; ++i) {
    int n;
    if (i % 50 == 0)
      n = std::snprintf(buf, sizeof buf, "(COMMENT %d)\r\n", i);
    else if (i % 3 == 0)
      n = std::snprintf(buf, sizeof buf, "G0 X%.3f Y%.3f Z%.1f\r\n", r(500), r(300), r(50));
    else if (i % 3 == 1)
      n = std::snprintf(buf, sizeof buf, "G1 X%.3f Y%.3f F%d\r\n", r(500), r(300), 100 + i % 900);
    else
      n = std::snprintf(buf, sizeof buf, "G2 X%.3f Y%.3f I%.3f J%.3f\r\n", r(500), r(300),
                        r(10), r(10));
    text.append(buf, n);
  }
  return text;
}

// Processor seconds (user and system) of this process or of its waited-for children: unlike
// the wall clock, not lengthened by other work on a busy machine.
double CpuSeconds(int Who) {
  rusage usage{};
  getrusage(Who, &usage);
  const auto seconds = [](const timeval& T) { return double(T.tv_sec) + T.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Report(const char* What, double Value, const char* Unit, const char* Goal) {
  std::printf("%-36s %10.3f %-4s (goal %s)\n", What, Value, Unit, Goal);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  InitializeHostScripting();
  auto dialogs = std::make_unique<TScriptedDialogs>();
  TScriptedDialogs* answers = dialogs.get();
  SetDialogProvider(std::move(dialogs));

  QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("big.nc"));
  {
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(GenerateNcText(lines));
  }
  const QString script = orv::build::Path("ORV_BENCH_NCFILTER_DIR") + QStringLiteral("/offset.psc");
  std::printf("%d lines, %.1f MB\n", lines, QFile(input).size() / 1048576.0);
  // The loop script over the first LoopLines lines, in the window and in ncfilter.
  constexpr int LoopLines = 2000;
  const QString loopScript =
      orv::build::Path("ORV_BENCH_NCFILTER_DIR") + QStringLiteral("/loop.psc");
  const QString loopInput = dir.filePath(QStringLiteral("loop.nc"));
  {
    QFile file(loopInput);
    file.open(QIODevice::WriteOnly);
    file.write(GenerateNcText(LoopLines));
  }

  auto* form = new TMainForm(nullptr, dir.path() + u'/');
  form->Show();
  QApplication::processEvents();
  const auto run = [&](const char* Caption) {
    form->Action(QString::fromLatin1(Caption))->Execute();
  };
  QElapsedTimer clock;

  answers->AnswerFile({loopScript});
  run("Open Script");
  answers->AnswerFile({loopInput});
  run("Load NC");
  const int pumpsBeforeLoop = form->MessagePumps();
  double cpuBefore = CpuSeconds(RUSAGE_SELF);
  clock.start();
  run("Run Filter On File");
  const double loopInWindow = clock.elapsed() / 1000.0;
  const double loopCpuInWindow = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  const int loopPumps = form->MessagePumps() - pumpsBeforeLoop;
  // How soon Stop ends the same filter, pressed while it runs.
  QElapsedTimer sinceStop;
  QTimer::singleShot(300, [&] {
    sinceStop.start();
    run("Stop Script");
  });
  run("Run Filter On File");
  const double stopAfter = sinceStop.isValid() ? sinceStop.elapsed() / 1000.0 : -1;
  double loopInNcfilter = 0;
  double loopCpuInNcfilter = 0;
  {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    clock.start();
    process.start(orv::build::Path("ORV_BENCH_NCFILTER"), {loopScript, loopInput});
    process.waitForFinished(-1);
    loopInNcfilter = clock.elapsed() / 1000.0;
    loopCpuInNcfilter = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
  }

  answers->AnswerFile({script});
  run("Open Script");
  answers->AnswerFile({input});
  clock.start();
  run("Load NC");
  const double load = clock.elapsed() / 1000.0;
  clock.start();
  form->Repaint();
  QApplication::processEvents();
  const double paint = clock.elapsed() / 1000.0;
  clock.start();
  run("Run Filter On File");
  const double filter = clock.elapsed() / 1000.0;
  const QString edited = dir.filePath(QStringLiteral("edited.nc"));
  answers->AnswerFile({edited});
  clock.start();
  run("Save NC As");
  const double save = clock.elapsed() / 1000.0;
  const double peak = PeakMegabytes();
  const int results = form->ResultLines().size();

  double gawk = 0;
  if (!QStandardPaths::findExecutable(QStringLiteral("gawk")).isEmpty()) {
    QProcess process;
    process.setStandardOutputFile(dir.filePath(QStringLiteral("awk.out")));
    clock.start();
    process.start(
        QStringLiteral("gawk"),
        {QStringLiteral("-v"), QStringLiteral("edited=") + dir.filePath("awk.nc"),
         QStringLiteral("-f"),
         orv::build::Path("ORV_BENCH_NCFILTER_DIR") + QStringLiteral("/offset.awk"), input});
    process.waitForFinished(-1);
    gawk = clock.elapsed() / 1000.0;
  }

  Report("Load NC", load, "s", "<= 1 s");
  Report("first paint", paint, "s", "-");
  Report("Run Filter On File (offset)", filter, "s", "<= 2x gawk");
  if (gawk > 0) Report("gawk, the same filter", gawk, "s", "-");
  if (gawk > 0) Report("ratio", filter / gawk, "x", "<= 2");
  Report("Save NC As", save, "s", "<= 1 s");
  Report("loop script, 2,000 lines, window", loopInWindow, "s", "-");
  Report("the same in ncfilter", loopInNcfilter, "s", "-");
  if (loopInNcfilter > 0) Report("ratio", loopInWindow / loopInNcfilter, "x", "<= 1.3");
  Report("processor time, window", loopCpuInWindow, "s", "-");
  Report("processor time, ncfilter", loopCpuInNcfilter, "s", "-");
  if (loopCpuInNcfilter > 0)
    Report("ratio of processor times", loopCpuInWindow / loopCpuInNcfilter, "x", "<= 1.3");
  Report("Stop pressed during the loop run", stopAfter, "s", "<= 0.25 s");
  std::printf("pumps during the loop run: %d\n", loopPumps);
  Report("peak memory", peak, "MB", "<= 400 MB");
  std::printf("result lines: %d, pumps during the run: %d\n", results, form->MessagePumps());
  delete form;
  FinalizeScripterGUI();
  return 0;
}
