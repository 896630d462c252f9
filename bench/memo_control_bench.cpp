// The editor control as the host's NC view: a generated NC text of 1,000,000 lines shown in
// plain mode (no styler, the active line at the caret), offscreen. Each figure is wall time to
// the next painted frame (the control paints synchronously here); goals:
//   a keystroke at line 900,000 to its painted frame < 16 ms; PageDown and a scroll-bar drag
//   step < 16 ms a frame; 100,000 line replacements while shown cause no paint per change.
// Usage: memo_control_bench [LINES]

#include "bench/generated_nc.h"
#include "platform/gui/forms.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace orv;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point From) {
  return std::chrono::duration<double, std::milli>(Clock::now() - From).count();
}

struct TStats {
  std::vector<double> Samples;
  void Add(double Ms) { Samples.push_back(Ms); }
  double Mean() const {
    double sum = 0;
    for (double s : Samples) sum += s;
    return Samples.empty() ? 0 : sum / double(Samples.size());
  }
  double Max() const {
    return Samples.empty() ? 0 : *std::max_element(Samples.begin(), Samples.end());
  }
  double Percentile(double P) const {
    if (Samples.empty()) return 0;
    std::vector<double> s = Samples;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, size_t(P * double(s.size())))];
  }
};

void Report(const char* What, double Value, const char* Unit, const char* Goal) {
  std::printf("%-52s %10.3f %-6s (goal %s)\n", What, Value, Unit, Goal);
}

void ReportFrames(const char* What, const TStats& S) {
  std::printf("%-52s mean %7.3f ms, p95 %7.3f ms, max %7.3f ms (goal < 16 ms)\n", What, S.Mean(),
              S.Percentile(0.95), S.Max());
}

// Runs the posted work (scroll-bar updates and the coalesced paint request); paints now when
// nothing was painted by then, so that every figure ends with one painted frame.
void Frame(TScrMemo* Memo) {
  const int paints = Memo->PaintCount();
  QCoreApplication::processEvents();
  if (Memo->PaintCount() == paints) Memo->Widget()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const QByteArray text = GenerateNcText(lines);
  std::printf("memo_control_bench: %d lines, %.1f MB\n", lines, double(text.size()) / 1e6);

  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 1000, 800);
  auto* memo = new TScrMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetUseStyler(false);
  memo->SetActiveLineAtCursor(true);
  memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  form->Show();
  if (!QTest::qWaitForWindowExposed(form->Widget())) std::printf("the window never showed\n");
  memo->SetFocus();
  Frame(memo);

  // Opening and the first frame.
  auto t = Clock::now();
  memo->Lines()->LoadFromBytes(text);
  memo->SetCursor(0, 0);
  Frame(memo);
  Report("open the text and paint the first frame", MsSince(t), "ms", "< 1000 ms");

  // PageDown to the end, a frame per key.
  TStats pageDown;
  const int rows = memo->VisibleRowCount();
  const int presses = std::min(2000, lines / std::max(1, rows));
  for (int i = 0; i < presses; ++i) {
    t = Clock::now();
    QTest::keyClick(memo->Widget(), Qt::Key_PageDown);
    Frame(memo);
    pageDown.Add(MsSince(t));
  }
  ReportFrames("PageDown, key to painted frame", pageDown);
  t = Clock::now();
  QTest::keyClick(memo->Widget(), Qt::Key_End, Qt::ControlModifier);
  Frame(memo);
  Report("Ctrl+End to the last line, key to painted frame", MsSince(t), "ms", "< 16 ms");
  std::printf("  caret at line %d of %d, top line %d\n", memo->CurY() + 1, lines,
              memo->TopLine() + 1);

  // Dragging the scroll bar's thumb from the top to the end in 200 steps.
  memo->SetCursor(0, 0);
  Frame(memo);
  TStats drag;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  GetScrollInfo(memo->Handle(), SB_VERT, info);
  const int steps = 200;
  QScrollBar* bar = nullptr;
  for (QObject* child : memo->Widget()->children())
    if (auto* b = qobject_cast<QScrollBar*>(child); b && b->orientation() == Qt::Vertical)
      bar = b;
  if (bar) bar->setSliderDown(true);
  for (int i = 1; i <= steps; ++i) {
    t = Clock::now();
    const int pos = int(int64_t(info.nMax - int(info.nPage) + 1) * i / steps);
    if (bar) {
      // What the slider reports while its thumb is dragged.
      bar->setSliderPosition(pos);
    } else {
      TScrollInfo track;
      track.fMask = SIF_POS;
      track.nPos = pos;
      SetScrollInfo(memo->Handle(), SB_VERT, track, true);
      memo->Perform(WM_VSCROLL, SB_THUMBPOSITION, 0);
    }
    Frame(memo);
    drag.Add(MsSince(t));
  }
  if (bar) bar->setSliderDown(false);
  Frame(memo);
  ReportFrames("scroll-bar thumb dragged to the end, step to frame", drag);
  std::printf("  top line after the drag %d of %d\n", memo->TopLine() + 1, lines);

  // Typing at line 900,000: key to the painted frame.
  const int deep = std::min(lines - 1, 899999);
  memo->SetCursor(5, deep);
  Frame(memo);
  TStats typing, handling;
  int paintsPerKey = 0;
  for (int i = 0; i < 200; ++i) {
    t = Clock::now();
    QTest::keyClick(memo->Widget(), Qt::Key_A);
    handling.Add(MsSince(t));
    const int before = memo->PaintCount();
    Frame(memo);
    typing.Add(MsSince(t));
    paintsPerKey += memo->PaintCount() - before;
  }
  ReportFrames("typing deep in the text (line 900,000), key to frame", typing);
  ReportFrames("  of which the key's handling", handling);
  std::printf("  paints per key: %.2f\n", paintsPerKey / 200.0);

  // A filter replacing 100,000 lines while the text shows: repaints coalesce.
  Frame(memo);
  const int paintsBefore = memo->PaintCount();
  t = Clock::now();
  TScrMemoStrings* list = memo->Lines();
  for (int i = 0; i < 100000; ++i) {
    const int line = int((int64_t(i) * 9 + 12345) % lines);
    list->SetStrings(line, list->Strings(line) + QStringLiteral(" M08"));
  }
  const double replaceMs = MsSince(t);
  const int paintsDuring = memo->PaintCount() - paintsBefore;
  t = Clock::now();
  Frame(memo);
  const double frameMs = MsSince(t);
  Report("100,000 line replacements while shown", replaceMs, "ms", "no paint per change");
  std::printf("  paints during the replacements: %d; the frame after them: %.3f ms (%d paint)\n",
              paintsDuring, frameMs, memo->PaintCount() - paintsBefore - paintsDuring);
  delete form;
  return 0;
}
