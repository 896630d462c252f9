// Feeds arbitrary text to the parser with the Pascal and the Basic grammar: the check must end
// with a result (never a crash, a hang or a native stack overflow), the error position must
// convert to a row and column inside the text, and a parsed tree must walk.

#include "tests/languages/syntax_parser_setup.h"

#include <cstdint>
#include <cstdlib>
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
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = test::Lines(text);
  Check(*pascal, lines);
  Check(*basic, lines);
  return 0;
}
