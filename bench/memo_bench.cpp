// Figures of the editor's document model on a generated NC program of 1,000,000 lines (about
// 32 MB), and of its language services on a 100,000-line Pascal text. Prints each figure with
// its goal:
//   load from file <= 1 s and <= 250 MB resident; save <= 1 s; reading and replacing every
//   line >= 2 million lines per second; a keystroke at line 900,000 <= 1 ms; offset <-> line
//   <= 2 us.
// Usage: memo_bench [LINES]

#include "bench/generated_nc.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_export.h"
#include "source/memo/memo_rtf.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_style_cache.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_undo.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

using namespace orv;

namespace {

using Clock = std::chrono::steady_clock;

// Figures are process CPU time, so that a machine busy with other work does not inflate them;
// the wall time of the load and save is printed beside it.
double CpuNow() {
  // Nanoseconds are scaled to a fraction of a second, so 2 s and 500,000,000 ns come out as 2.5.
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Constructing one starts both clocks through the member initializers, and assigning a fresh
// TTimer() to a running one restarts it.
struct TTimer {
  double Cpu = CpuNow();
  Clock::time_point Wall = Clock::now();
};

// Reading does not stop the timer, so processor and wall time can both be taken from one start.
double Seconds(const TTimer& From) { return CpuNow() - From.Cpu; }
double WallSeconds(const TTimer& From) {
  return std::chrono::duration<double>(Clock::now() - From.Wall).count();
}

// Peak resident set size in MB.
double PeakResidentMB() {
  // The kernel's line holds a label and a count of kB: for "VmHWM: 204800 kB" substr(6) drops the
  // label, stod skips the blanks and stops at the unit, and the result is 200. Without such a line
  // the answer is 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The goal is only printed beside the value; nothing compares the two, and a missed goal leaves
// the exit status alone.
void Report(const char* What, double Value, const char* Unit, const char* Goal) {
  std::printf("%-44s %12.3f %-8s (goal %s)\n", What, Value, Unit, Goal);
}

}  // namespace

// The measurements build on each other: the replacing passes, keystrokes and undo all work on one
// document, so moving a section changes the text that later ones see.
int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  QTemporaryDir dir;
  const QString input = dir.filePath("big.nc");
  {
    // The block ends the lives of both the text and the file. QFile's destructor flushes and
    // closes, so the load below finds the complete program on disk.
    const QByteArray text = GenerateNcText(lines);
    QFile f(input);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    std::printf("generated %d lines, %.1f MB\n", lines, text.size() / 1048576.0);
  }

  // With "load" as the second argument only a bare line list is loaded, with no TScrMemoSource
  // around it, and the program ends there.
  if (argc > 2 && std::string(argv[2]) == "load") {
    TScrMemoStrings only;
    TTimer t;
    only.LoadFromFile(input);
    Report("load from file (CPU)", Seconds(t), "s", "<= 1 s");
    return 0;
  }

  TScrMemoSource doc;
  TScrMemoStrings* list = doc.Lines();
  TTimer t;
  list->LoadFromFile(input);
  Report("load from file (CPU)", Seconds(t), "s", "<= 1 s");
  Report("load from file (wall)", WallSeconds(t), "s", "");
  // This is a high-water mark that never falls, so it also covers the generated text, although
  // that was freed before the load.
  Report("peak resident after load", PeakResidentMB(), "MB", "<= 250 MB");

  t = TTimer();
  list->SaveToFile(dir.filePath("copy.nc"));
  Report("save to file (CPU)", Seconds(t), "s", "<= 1 s");
  Report("save to file (wall)", WallSeconds(t), "s", "");

  // The model alone: each line read and written back unchanged.
  t = TTimer();
  // No BeginUpdate surrounds this pass, unlike the filter run that follows.
  for (int i = 0; i < list->Count(); ++i) list->SetStrings(i, list->Strings(i));
  Report("read and write back every line", list->Count() / Seconds(t) / 1e6, "M lines/s", "");

  // A filter run: each line read, changed and written back, in turn.
  t = TTimer();
  list->BeginUpdate();
  for (int i = 0; i < list->Count(); ++i) {
    String s = list->Strings(i);
    s.replace(QLatin1String("G01"), QLatin1String("G1"));
    list->SetStrings(i, s);
  }
  list->EndUpdate();
  const double filter = Seconds(t);
  Report("read and replace every line", list->Count() / filter / 1e6, "M lines/s", ">= 2");

  // The same with an editor attached (change events, caret upkeep).
  TScrMemoCore editor;
  // The editor shares doc with list, so edits made through list reach a document that has an
  // editor. It is declared after doc and therefore destroyed before it.
  editor.SetMemoSource(&doc);
  t = TTimer();
  for (int i = 0; i < list->Count(); ++i) {
    String s = list->Strings(i);
    // The blank in the pattern keeps longer codes out: without it G17 would become G017. This pass
    // turns back what the previous one shortened, so it again has text to change.
    s.replace(QLatin1String("G1 "), QLatin1String("G01 "));
    list->SetStrings(i, s);
  }
  Report("  ... with an editor attached", list->Count() / Seconds(t) / 1e6, "M lines/s", ">= 2");

  // Keystrokes deep in the text: caret placement, typing, Enter, Backspace, undo.
  const int deep = std::min(900000, list->Count() - 1);
  const int strokes = 2000;
  double worst = 0;
  t = TTimer();
  for (int k = 0; k < strokes; ++k) {
    const TTimer one;
    // With 1,000,000 lines the row index runs from 900,000 to 900,006 and starts over, so
    // successive keys land on different lines. Caret placement is part of each stroke's time.
    editor.SetCurY(deep + (k % 7));
    editor.SetCurX(5);
    editor.KeyPress(QChar(u'a' + k % 26));
    worst = std::max(worst, Seconds(one));
  }
  Report("keystroke at line 900,000 (mean)", Seconds(t) / strokes * 1e3, "ms", "<= 1 ms");
  Report("keystroke at line 900,000 (worst)", worst * 1e3, "ms", "<= 1 ms");
  t = TTimer();
  for (int k = 0; k < 200; ++k) {
    editor.SetCurY(deep);
    editor.SetCurX(3);
    editor.KeyPress(u'\r');
    editor.KeyPress(u'\b');
  }
  // Each of the 200 rounds presses two keys, hence the division by 400.
  Report("Enter and Backspace at line 900,000 (mean)", Seconds(t) / 400 * 1e3, "ms",
         "<= 1 ms");
  t = TTimer();
  int undone = 0;
  while (editor.CanUndo() && undone < 100) {
    editor.Undo();
    ++undone;
  }
  // The loop may end before 100 steps when nothing is left to undo; the max avoids dividing by
  // zero if no step was undone at all.
  Report("undo of one step (mean)", Seconds(t) / std::max(undone, 1) * 1e3, "ms", "<= 1 ms");

  // Offset <-> line over random places.
  std::mt19937 rng(11);
  // The length is taken after all the edits above, so the remainder below stays within 0 to total
  // - 1. The fixed seed probes the same places in each run on the same text.
  const int64_t total = list->TextLength();
  const int probes = 200000;
  // Results are summed here and used in the return value, which keeps the compiler from dropping
  // the measured calls.
  int64_t sink = 0;
  t = TTimer();
  for (int k = 0; k < probes; ++k) {
    int x, y;
    list->PosFromText(int64_t(rng() % uint64_t(total)), x, y);
    sink += x + y;
  }
  Report("offset -> line and column", Seconds(t) / probes * 1e6, "us", "<= 2 us");
  t = TTimer();
  for (int k = 0; k < probes; ++k)
    sink += list->TextFromPos(3, int(rng() % uint32_t(list->Count())));
  Report("line and column -> offset", Seconds(t) / probes * 1e6, "us", "<= 2 us");
  t = TTimer();
  for (int k = 0; k < probes; ++k) sink += list->MaxLength();
  Report("widest line", Seconds(t) / probes * 1e6, "us", "");
  // Find-all and replace-all of a word that occurs 100,000 times in 1,000,000 lines.
  {
    QByteArray text;
    // The longest line, such as "N999990 G01 TOOL X1" with its CR LF, takes 21 bytes, so 30 a line
    // spares the buffer from growing.
    text.reserve(30 * 1000000);
    for (int i = 0; i < 1000000; ++i)
      text += i % 10 == 0 ? QByteArray("N") + QByteArray::number(i) + " G01 TOOL X1\r\n"
                          : QByteArray("N") + QByteArray::number(i) + " G01 X1 Y2\r\n";
    TScrMemoSource doc2;
    doc2.Lines()->LoadFromBytes(text);
    TScrMemoCore ed;
    ed.SetMemoSource(&doc2);
    t = TTimer();
    const int found = ed.FindTextCount(QStringLiteral("TOOL"), TFindOptions{frDown});
    Report("find all 100,000 in 1,000,000 lines", Seconds(t), "s", "linear");
    // The caret returns to the top so that the downward search has the whole text ahead of it.
    ed.SetCursor(0, 0);
    t = TTimer();
    const int replaced = ed.FindAndReplace(QStringLiteral("TOOL"), QStringLiteral("T2"),
                                           TFindOptions{frDown});
    Report("replace all 100,000 in 1,000,000 lines", Seconds(t), "s", "linear, 1 undo step");
    std::printf("  (found %d, replaced %d, undo steps %d)\n", found, replaced,
                ed.UndoList()->Count());
    t = TTimer();
    // The undo also prepares the wrapping below: with TOOL back, line N999990 has 19 columns,
    // while with T2 it would have 17 and fit a margin of 18.
    ed.Undo();
    Report("undo of the replace-all", Seconds(t), "s", "");
    // The expression search walks every token of every line through the filter matcher.
    struct TCounter : TObject {
      int Hits = 0;
      void Hit(TObject*, int, int) { ++Hits; }
    } counter;
    // Matches are counted through the event; the return value of the expression search is not
    // used.
    ed.OnTextFound = Bind<&TCounter::Hit>(&counter);
    ed.SetCursor(0, 0);
    t = TTimer();
    ed.FindTextCount(QStringLiteral("N99999?"), TFindOptionsEx{freDown | freExpression});
    Report("expression count over 1,000,000 lines", Seconds(t), "s", "linear");
    std::printf("  (%d lines matched)\n", counter.Hits);
    // The handler points at counter, which is declared after ed and so is destroyed first;
    // clearing it ends that tie.
    ed.OnTextFound = {};
    // Every tenth line is longer than 18 columns: wrap at 18, then rewrap at 12.
    ed.RightMargin = 18;
    t = TTimer();
    ed.SetWordWrap(wwRightMargin);
    Report("wrap 1,000,000 lines at a margin", Seconds(t), "s", "");
    ed.RightMargin = 12;
    t = TTimer();
    ed.SetWordWrap(wwRightMargin);
    Report("rewrap 1,000,000 lines after a width change", Seconds(t), "s", "");
    std::printf("  (%d display lines)\n", doc2.Lines()->Count());
  }

  // Tokenizing and style-caching a 100,000-line Pascal file.
  {
    TScrMemoStrings pascal;
    const char* const body[] = {"procedure P%d(const A: Integer);",
                                "begin",
                                "  x := $1F + 12.5e3; // note %d",
                                "  s := 'it''s a string';",
                                "  { a comment",
                                "    that goes on }",
                                "  if x > 0 then Foo(x) else Bar(x, 'y');",
                                "end;"};
    char buf[128];
    // The count is tested only between whole bodies of 8 lines; 12,500 of them give exactly
    // 100,000.
    for (int i = 0; pascal.Count() < 100000; ++i)
      for (const char* line : body) {
        // Each line serves as the format itself, so a literal percent sign in the body would have
        // to be doubled. Lines without %d ignore the extra argument.
        std::snprintf(buf, sizeof buf, line, i);
        pascal.Add(QString::fromLatin1(buf));
      }
    TScrPascalMemoStyler styler;
    TScrMemoTokenizer tokenizer(&styler);
    std::vector<TLineRun> runs;
    // One state is handed to the lines in order from the first, as the body has a comment that
    // opens on one line and closes on the next.
    TStyle state = InitialStyle();
    size_t runCount = 0;
    t = TTimer();
    for (int i = 0; i < pascal.Count(); ++i) {
      tokenizer.TokenizeLine(pascal.Strings(i), state, runs);
      runCount += runs.size();
    }
    const double all = Seconds(t);
    Report("tokenize 100,000 Pascal lines", all * 1e3, "ms", "");
    Report("  per line", all / pascal.Count() * 1e6, "us", "");
    TScrMemoStyleCache cache;
    cache.SetTokenizer(&styler);
    t = TTimer();
    sink += cache.GetLineStartStyle(pascal, pascal.Count() - 1).isComment;
    Report("style cache: first state of the last line", Seconds(t) * 1e3, "ms", "");
    pascal.SetStrings(50000, "{");
    // The cache receives the list only with each query, so the edit is reported to it by hand.
    cache.Invalidate(50000);
    t = TTimer();
    sink += cache.GetLineStartStyle(pascal, 50100).isComment;
    Report("style cache: 100 lines after an edit", Seconds(t) * 1e3, "ms", "");
    sink += int64_t(runCount);

    QStringList pascalLines;
    for (int i = 0; i < pascal.Count(); ++i) pascalLines << pascal.Strings(i);
    TMemoExporter exporter(&styler, TMemoExportStyle());
    t = TTimer();
    const QStringList html = exporter.BuildHtml(pascalLines, false, false);
    Report("HTML export of 100,000 Pascal lines", Seconds(t) * 1e3, "ms", "");
    t = TTimer();
    // Joining the lines with CR LF is part of this figure.
    const QByteArray block = HtmlClipboardPage(html.join(u"\r\n"));
    Report("  ... as an HTML clipboard block", Seconds(t) * 1e3, "ms", "");
    TRTFEngine engine;
    t = TTimer();
    exporter.BuildRtf(engine, pascalLines);
    // The text is fetched before the timer is read, so GetText counts towards the export.
    const qsizetype rtfSize = engine.GetText().size();
    Report("RTF export of 100,000 Pascal lines", Seconds(t) * 1e3, "ms", "");
    sink += block.size() + rtfSize;
  }
  Report("peak resident at the end", PeakResidentMB(), "MB", "");
  return sink == 42 ? 1 : 0;
}
