// Feeds arbitrary text to the parser with the Pascal and the Basic grammar: the check must end
// with a result (never a crash, a hang or a native stack overflow), the error position must
// convert to a row and column inside the text, and a parsed tree must walk. The lean search
// must answer as the full search: the same tree on success, the same outcome otherwise; the
// lean search made as code for the built-in grammars as the interpreted one, effort included.

#include "tests/languages/syntax_parser_setup.h"

#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using namespace orv;

// Every rule's handlers note the walk into AWalk: the rule's index going in, its complement
// coming out.
void RecordWalk(TatSyntaxParser& p, std::vector<int>& AWalk) {
  for (int i = 0; i < p.NoTerminals().Count(); ++i)
    p.NoTerminals()[i]->AssignNodeScanningEvents([&AWalk, i](TNoTerminalNode*) { AWalk.push_back(i); },
                                                 [&AWalk, i](TNoTerminalNode*) { AWalk.push_back(~i); });
}

// The nodes in pre-order: rule, first and last position.
std::vector<std::tuple<int, int, int>> ShapeOf(const TNoTerminalNode* ARoot) {
  std::vector<std::tuple<int, int, int>> shape;
  std::vector<const TNoTerminalNode*> pending{ARoot};
  while (!pending.empty()) {
    const TNoTerminalNode* n = pending.back();
    pending.pop_back();
    shape.emplace_back(n->NoTerminalIndex(), n->InputInitialPos(), n->InputFinalPos());
    for (int i = n->Count() - 1; i >= 0; --i) pending.push_back(n->GetItem(i));
  }
  return shape;
}

// AReference and AOther give the same results and tree for the text. On a correct text the
// lean search's furthest position, last rule and effort may differ from the full search's, so
// ALeanOther leaves them out there.
void Compare(TatSyntaxParser& AReference, TatSyntaxParser& AOther, const QStringList& lines,
             bool ALeanOther) {
  AReference.SetStrings(lines);
  AOther.SetStrings(lines);
  const TParsingResults r = AReference.CheckLanguage();
  const TParsingResults o = AOther.CheckLanguage();
  if (r.Result != o.Result || r.InputPos != o.InputPos || r.SyntaxPos != o.SyntaxPos ||
      r.Suggestion != o.Suggestion || r.NestingTooDeep != o.NestingTooDeep)
    abort();
  if ((!ALeanOther || r.Result != srCorrect) &&
      (r.MaxInputPos != o.MaxInputPos || r.NoTerminalIndex != o.NoTerminalIndex ||
       r.LastResult != o.LastResult || AReference.Effort() != AOther.Effort()))
    abort();
  if (ShapeOf(AReference.Node()) != ShapeOf(AOther.Node())) abort();
}

void Check(TatSyntaxParser& p, const QStringList& lines) {
  p.SetStrings(lines);
  const TParsingResults r = p.CheckLanguage();
  int row = 0, col = 0;
  SourcePosToRowCol(lines, r.MaxInputPos - 1, row, col);
  if (row < 1 || row > lines.size() + 1 || col < 1) abort();
  if (r.Result != srCorrect) return;
  std::vector<int> whole;
  RecordWalk(p, whole);
  p.ScanSyntaxTree();
  if (whole.empty() || whole.front() != 0 || whole.back() != ~0) abort();
  // Walked while parsing, the tree is walked in the same order.
  std::vector<int> streamed;
  RecordWalk(p, streamed);
  p.SetStreamScanning(true);
  const TParsingResults again = p.CheckLanguage();
  p.SetStreamScanning(false);
  if (again.Result != srCorrect) abort();
  if (p.StreamBroken()) return;
  p.ScanSyntaxTree();
  if (streamed != whole) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TatSyntaxParser* pascal = [] {
    auto* p = new TatSyntaxParser;
    test::SetUpPascalParser(*p);
    // Directives are read out of remarks while parsing; a handler must not upset the parse.
    p->SetOnExtractRemark([](TatSyntaxParser* parser, int first, int last) {
      if (last < first || first < 1 || last > parser->Input().size()) abort();
    });
    return p;
  }();
  static TatSyntaxParser* basic = [] {
    auto* p = new TatSyntaxParser;
    test::SetUpBasicParser(*p);
    return p;
  }();
  // The other parsers search leanly, by the interpreter or by the generated code, with the
  // same remark handler as the full search they are compared with.
  const auto lean = [](void (*ASetUp)(TatSyntaxParser&), const TatSyntaxParser& AFull) {
    auto* p = new TatSyntaxParser;
    ASetUp(*p);
    if (AFull.OnExtractRemark()) p->SetOnExtractRemark(AFull.OnExtractRemark());
    p->SetLeanSearch(true);
    return p;
  };
  static TatSyntaxParser* leanPascal = lean(&test::SetUpPascalParser, *pascal);
  static TatSyntaxParser* leanBasic = lean(&test::SetUpBasicParser, *basic);
  static TatSyntaxParser* codePascal = lean(&test::SetUpPascalTableParser, *pascal);
  static TatSyntaxParser* codeBasic = lean(&test::SetUpBasicTableParser, *basic);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = test::Lines(text);
  Check(*pascal, lines);
  Check(*basic, lines);
  Compare(*pascal, *leanPascal, lines, true);
  Compare(*basic, *leanBasic, lines, true);
  Compare(*leanPascal, *codePascal, lines, false);
  Compare(*leanBasic, *codeBasic, lines, false);
  return 0;
}
