// Parse speed of the grammar parser on generated Pascal and Basic scripts of 1,250 to 20,000
// lines (the whole check plus a walk of the tree), by the full search and by the lean search
// the front ends use (Lean). Reported per script and as lines per second; benchmark's
// complexity fit should come out as O(N).

#include "tests/languages/syntax_parser_setup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orv;

// A Pascal routine of 16 lines with the usual statements, calls, remarks and literals.
QStringList PascalScript(int ALines) {
  // arg(i) fills in %1, giving Step0, Step1 and so on; the '%d' further down is no place marker to
  // QString and stays as it is.
  const QString routine = QStringLiteral(
      "procedure Step%1(a, b: Integer; var c);\n"
      "var i, s;\n"
      "begin\n"
      "  { a remark }\n"
      "  s := 'line ' + IntToStr(a) + #13#10; // trailing remark\n"
      "  for i := 0 to a do begin\n"
      "    if (i mod 3 = 0) and not Done(i) then c := c + F(i, G(b)) else Show('x''y' + c);\n"
      "    case i of 1: c := 2; 2, 3: begin c := 3 end; else c := 4; end;\n"
      "  end;\n"
      "  while s <> '' do s := Copy(s, 2, Length(s) - 1);\n"
      "  repeat b := b - 1 until b <= 0;\n"
      "  try c := Obj.Items[i].Value * 2.5e1 except c := $FF end;\n"
      "  with Form1 do Caption := Format('%d', [c]);\n"
      "  Inc(c);\n"
      "  Result := c\n"
      "end;\n");
  QStringList lines;
  // Whole routines are added until the size is reached: for 1,250 lines that is 79 routines of 16,
  // or 1,264 lines, and the closing line makes 1,265. SkipEmptyParts drops the empty piece after
  // the last newline.
  for (int i = 0; lines.size() < ALines; ++i) lines += routine.arg(i).split(u'\n', Qt::SkipEmptyParts);
  lines << QStringLiteral("begin Step0(1, 2, x) end.");
  return lines;
}

QStringList BasicScript(int ALines) {
  const QString routine = QStringLiteral(
      "Function Step%1(a, ByRef b As Integer) As Integer\n"
      "  ' a remark\n"
      "  Dim i, s\n"
      "  s = \"line \" & CStr(a) ' trailing remark\n"
      "  For i = 0 To a\n"
      "    If (i Mod 3 = 0) And Not Done(i) Then c = c + F(i, G(b)) Else Show(\"x\"\"y\" & c)\n"
      "  Next\n"
      "  Select Case i\n"
      "    Case 1, 2\n"
      "      c = 3\n"
      "    Case Else\n"
      "      c = 4\n"
      "  End Select\n"
      "  Do While s <> \"\"\n"
      "    s = Mid(s, 2)\n"
      "  Loop\n"
      "  Return c\n"
      "End Function\n");
  QStringList lines;
  // A routine has 18 lines here, so a request for 1,250 gives 70 routines and, with the final
  // call, 1,261 lines.
  for (int i = 0; lines.size() < ALines; ++i) lines += routine.arg(i).split(u'\n', Qt::SkipEmptyParts);
  lines << QStringLiteral("x = Step0(1, 2)");
  return lines;
}

// The parser is set up and given its text once, outside the timed loop; an iteration covers the
// check and the tree walk only.
void Parse(benchmark::State& state, void (*ASetUp)(TatSyntaxParser&),
           QStringList (*AScript)(int), bool ALean) {
  TatSyntaxParser parser;
  ASetUp(parser);
  parser.SetLeanSearch(ALean);
  const QStringList lines = AScript(static_cast<int>(state.range(0)));
  parser.SetStrings(lines);
  for (auto _ : state) {
    const TParsingResults r = parser.CheckLanguage();
    if (r.Result != srCorrect) {
      // SkipWithError marks the run as failed but returns here, so the break is needed to keep the
      // tree walk from following a failed parse.
      state.SkipWithError("the script does not parse");
      break;
    }
    parser.ScanSyntaxTree();
  }
  // The fit uses the real number of lines, such as 1,265, and not the requested 1,250.
  state.SetComplexityN(lines.size());
  // The library multiplies the value by the iterations and divides by the time: 1,265 lines parsed
  // 10 times in 0.05 s give 253,000 lines/s.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["effort/line"] = static_cast<double>(parser.Effort()) / lines.size();
}

// BENCHMARK registers functions that take only the state, so each pairing of language and search
// has its own wrapper.
void PascalParse(benchmark::State& state) {
  Parse(state, &test::SetUpPascalParser, &PascalScript, false);
}
void BasicParse(benchmark::State& state) {
  Parse(state, &test::SetUpBasicParser, &BasicScript, false);
}
void PascalLeanParse(benchmark::State& state) {
  Parse(state, &test::SetUpPascalParser, &PascalScript, true);
}
void BasicLeanParse(benchmark::State& state) {
  Parse(state, &test::SetUpBasicParser, &BasicScript, true);
}

// Between the two ends the library picks powers of the multiplier, not doublings of 1,250: the
// sizes are 1,250, 2,048, 4,096, 8,192, 16,384 and 20,000. Complexity() without an argument
// chooses the best-fitting curve itself.
BENCHMARK(PascalParse)->RangeMultiplier(2)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BasicParse)->RangeMultiplier(2)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(PascalLeanParse)->RangeMultiplier(2)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BasicLeanParse)->RangeMultiplier(2)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
