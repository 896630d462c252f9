// Code insight's questions answered from the unit's grammar parser.

#include "languages/frontend/frontend_refactor.h"

#include "languages/parser/syntax_parser.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <limits>

namespace orv {

ORV_IMPLEMENT_CLASS(TatFrontEndRefactor, "atScript")

namespace {

bool OpensAt(const String& AText, qsizetype AIndex, const TSyntaxComment& AComment) {
  const String& open = AComment.OpenString();
  if (open.isEmpty() || AText.size() - AIndex < open.size()) return false;
  if (QStringView(AText).mid(AIndex, open.size()).compare(open, Qt::CaseInsensitive) != 0)
    return false;
  return AComment.PriorDelims().isEmpty() || AIndex == 0 ||
         AComment.PriorDelims().contains(AText[AIndex - 1]);
}

// The characters a string literal or a remark may open with: a character is looked up in a
// table when it is ASCII, else in the list (which holds every opener).
class TOpeners {
public:
  void Add(char16_t AChar) {
    if (AChar < 128) FAscii[AChar] = true;
    FAll.push_back(AChar);
  }
  bool Has(char16_t AChar) const {
    return AChar < 128 ? FAscii[AChar] : std::find(FAll.begin(), FAll.end(), AChar) != FAll.end();
  }

private:
  bool FAscii[128] = {};
  std::vector<char16_t> FAll;
};

TOpeners OpenersOf(TSyntaxComments& AComments, QChar AQuote) {
  TOpeners openers;
  if (!AQuote.isNull()) openers.Add(AQuote.unicode());
  for (int k = 0; k < AComments.Count(); ++k) {
    const String& open = AComments.Items(k)->OpenString();
    if (open.isEmpty()) continue;
    openers.Add(open[0].toLower().unicode());
    openers.Add(open[0].toUpper().unicode());
  }
  return openers;
}

}  // namespace

TatSyntaxParser* TatFrontEndRefactor::Parser() const {
  return Script() ? Script()->Parser() : nullptr;
}

TNoTerminalNode* TatFrontEndRefactor::WholeTree() const {
  TatSyntaxParser* parser = Parser();
  if (!parser) return nullptr;
  if (parser->TreeTrimmed() && !parser->Parsing()) {
    // A compile that ran freed each routine's tree once emitted; parse again for the tree.
    // The compile handled the remarks: a second pass must not repeat what they did.
    TExtractRemarkEvent remarks = parser->OnExtractRemark();
    parser->SetOnExtractRemark(nullptr);
    auto restore = ScopeExit([&] { parser->SetOnExtractRemark(std::move(remarks)); });
    parser->CheckLanguage();
  }
  return parser->Node();
}

void TatFrontEndRefactor::ReleaseParseTree() {
  if (TatSyntaxParser* parser = Parser(); parser && !parser->Parsing()) parser->Clear();
}

void TatFrontEndRefactor::SetParseTarget(int APos) {
  if (TatSyntaxParser* parser = Parser()) parser->SetTargetPos(APos);
}

bool TatFrontEndRefactor::InStringOrComment(const String& AText, int APos) const {
  TatSyntaxParser* parser = Parser();
  if (!parser) return false;
  TSyntaxComments& comments = parser->Comments();
  const QChar quote = parser->StringDelimitter();
  const qsizetype end = std::min<qsizetype>(APos - 1, AText.size());
  // Most characters open nothing: the openers' first characters are looked at first.
  const TOpeners openers = OpenersOf(comments, quote);
  const QChar* text = AText.constData();
  qsizetype i = 0;
  while (i < end) {
    if (!openers.Has(text[i].unicode())) {
      ++i;
      continue;
    }
    const QChar c = text[i];
    if (c == quote) {
      // A doubled delimiter inside a literal stands for the character itself: reading on
      // toggles twice.
      const qsizetype close = AText.indexOf(quote, i + 1);
      if (close < 0 || close >= end) return true;
      i = close + 1;
      continue;
    }
    const TSyntaxComment* opened = nullptr;
    for (int k = 0; k < comments.Count() && !opened; ++k)
      if (OpensAt(AText, i, *comments.Items(k))) opened = comments.Items(k);
    if (!opened) {
      ++i;
      continue;
    }
    const qsizetype from = i + opened->OpenString().size();
    const qsizetype close = opened->CloseString().isEmpty()
                                ? -1
                                : AText.indexOf(opened->CloseString(), from);
    // The caret right before a line comment's line end is still inside the comment.
    if (close < 0 || close >= end) return true;
    i = close + opened->CloseString().size();
  }
  return false;
}

std::vector<std::pair<int, int>> TatFrontEndRefactor::WithObjectsAt(int APos) const {
  std::vector<std::pair<int, int>> ranges;
  TatSyntaxParser* parser = Parser();
  if (!parser || !WholeTree()) return ranges;
  int withRule = -1;
  int objectRule = -1;
  try {
    withRule = parser->NoTerminalByName(QStringLiteral("with"))->Index();
    objectRule = parser->NoTerminalByName(QStringLiteral("with_obj"))->Index();
  } catch (const Exception&) {
    return ranges;  // a grammar without with statements
  }
  // Down the tree to the position; every with statement passed on the way holds it.
  TNoTerminalNode* node = parser->Node();
  while (node) {
    TNoTerminalNode* inner = nullptr;
    for (TNoTerminalNode* child : node->Nodes())
      if (APos >= child->InputInitialPos() && APos <= child->InputFinalPos()) {
        inner = child;
        break;
      }
    if (inner && inner->NoTerminalIndex() == withRule) {
      std::vector<std::pair<int, int>> objects;
      for (TNoTerminalNode* child : inner->Nodes())
        if (child->NoTerminalIndex() == objectRule && child->InputFinalPos() < APos)
          objects.emplace_back(child->InputInitialPos(), child->InputFinalPos());
      // Within one statement the later object is the inner one.
      ranges.insert(ranges.begin(), objects.rbegin(), objects.rend());
    }
    node = inner;
  }
  return ranges;
}

std::vector<TatScriptRefactor::TStatementRange> TatFrontEndRefactor::RemovableStatements() const {
  std::vector<TStatementRange> statements;
  TatSyntaxParser* parser = Parser();
  if (!parser || !WholeTree()) return statements;
  // Pascal keeps statements in a block, Basic right in the routine or the main part; a grammar
  // without one of these rules has none of them.
  const int blockRule = RuleOf("block");
  const int statementRule = RuleOf("statement");
  const int mainRule = RuleOf("main");
  const int routineRules[] = {RuleOf("subroutine"), RuleOf("function"), mainRule};
  const String& input = parser->Input();
  for (const TNoTerminalNode* routine : parser->Node()->Nodes()) {
    const int rule = routine->NoTerminalIndex();
    if (rule < 0 || std::find(std::begin(routineRules), std::end(routineRules), rule) ==
                        std::end(routineRules))
      continue;
    const TNoTerminalNode* body = routine;
    for (const TNoTerminalNode* child : routine->Nodes())
      if (child->NoTerminalIndex() == blockRule) body = child;
    const int bodyEnd = std::min<int>(body->InputFinalPos(), int(input.size()));
    int ownerLast = std::numeric_limits<int>::max();
    if (rule != mainRule) {
      ownerLast = std::min<int>(routine->InputFinalPos(), int(input.size()));
      while (ownerLast > routine->InputInitialPos() && input[ownerLast - 1].isSpace()) --ownerLast;
    }
    for (const TNoTerminalNode* child : body->Nodes()) {
      if (child->NoTerminalIndex() != blockRule && child->NoTerminalIndex() != statementRule)
        continue;
      // A statement with nothing after it may be the one its routine must have (a Pascal
      // routine or main part without begin), or the one the parse cut short at its target.
      bool followed = false;
      for (int i = child->InputFinalPos() + 1; i <= bodyEnd && !followed; ++i)
        followed = input[i - 1].isLetter();
      if (followed)
        statements.push_back({child->InputInitialPos(), child->InputFinalPos(),
                              routine->InputInitialPos(), ownerLast, rule == mainRule});
    }
  }
  return statements;
}

std::vector<std::pair<int, int>> TatFrontEndRefactor::RoutineRanges() const {
  std::vector<std::pair<int, int>> ranges;
  TatSyntaxParser* parser = Parser();
  if (!parser || !WholeTree()) return ranges;
  // A Pascal function is a subroutine; a Basic one is a rule of its own.
  const int routineRules[] = {RuleOf("subroutine"), RuleOf("function")};
  const String& input = parser->Input();
  for (const TNoTerminalNode* routine : parser->Node()->Nodes()) {
    const int rule = routine->NoTerminalIndex();
    if (rule < 0 || (rule != routineRules[0] && rule != routineRules[1])) continue;
    int last = std::min<int>(routine->InputFinalPos(), int(input.size()));
    while (last > routine->InputInitialPos() && input[last - 1].isSpace()) --last;
    ranges.emplace_back(routine->InputInitialPos(), last);
  }
  return ranges;
}

int TatFrontEndRefactor::RuleOf(const char* AName) const {
  TatSyntaxParser* parser = Parser();
  if (!parser) return -1;
  try {
    return parser->NoTerminalByName(QString::fromLatin1(AName))->Index();
  } catch (const Exception&) {
    return -1;
  }
}

String TatFrontEndRefactor::BlankCode(const String& AText) const {
  TatSyntaxParser* parser = Parser();
  if (!parser) return TatScriptRefactor::BlankCode(AText);
  TSyntaxComments& comments = parser->Comments();
  const QChar quote = parser->StringDelimitter();
  String blank = AText;
  QChar* out = blank.data();
  auto blankOut = [out](qsizetype AFrom, qsizetype ATo) {
    for (qsizetype k = AFrom; k < ATo; ++k)
      if (out[k] != u'\r' && out[k] != u'\n') out[k] = u' ';
  };
  const TOpeners openers = OpenersOf(comments, quote);
  const qsizetype size = AText.size();
  qsizetype i = 0;
  while (i < size) {
    const char16_t u = AText[i].unicode();
    if (!openers.Has(u)) {
      if (u != u'\r' && u != u'\n') out[i] = u' ';
      ++i;
      continue;
    }
    if (AText[i] == quote) {
      const qsizetype close = AText.indexOf(quote, i + 1);
      const qsizetype end = close < 0 ? size : close + 1;
      blankOut(i, end);
      i = end;
      continue;
    }
    const TSyntaxComment* opened = nullptr;
    for (int k = 0; k < comments.Count() && !opened; ++k)
      if (OpensAt(AText, i, *comments.Items(k))) opened = comments.Items(k);
    if (!opened) {
      blankOut(i, i + 1);
      ++i;
      continue;
    }
    const qsizetype from = i + opened->OpenString().size();
    const qsizetype close = opened->CloseString().isEmpty()
                                ? -1
                                : AText.indexOf(opened->CloseString(), from);
    i = close < 0 ? size : close + opened->CloseString().size();
  }
  return blank;
}

}  // namespace orv
