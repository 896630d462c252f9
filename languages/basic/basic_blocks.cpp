// The Basic front end: what a text that does not parse lacks. Which block it opens and never
// closes: the words that begin statements are read; a block opens with its keyword (a block If
// with a Then that ends its line) and closes with its end; an end that belongs to a block
// further out means the blocks inside it lack theirs. And a call written without the
// parentheses around its arguments, as other Basics allow ("Note "x"").

#include "languages/basic/basic_script.h"

#include "languages/frontend/source_words.h"

namespace orv {

namespace {

enum TBasicBlock { bbIf, bbFor, bbDo, bbWhile, bbSelect, bbSub, bbFunction, bbWith, bbTry };

constexpr TBlockWords BasicBlockWords[] = {
    {"If", "End If"},         {"For", "Next"},         {"Do", "Loop"},
    {"While", "End While"},   {"Select Case", "End Select"}, {"Sub", "End Sub"},
    {"Function", "End Function"}, {"With", "End With"}, {"Try", "End Try"},
};

const TSourceLexicon& BasicLexicon() {
  static const TSourceLexicon lexicon{
      u'"', {{u"'", u"", false}, {u"REM ", u"", true}, {u"#", u"", true}}};
  return lexicon;
}

class TBasicBlockReader {
public:
  explicit TBasicBlockReader(QStringView AText)
      : FText(AText), FTokens(SourceTokens(AText, BasicLexicon())), FOpen(AText, BasicBlockWords) {}

  bool Find(TUnclosedBlock& ABlock) {
    size_t i = 0;
    bool statementStart = true;
    while (i < FTokens.size()) {
      const TSourceToken& t = FTokens[i];
      if (t.Kind == stLineBreak || t.Kind == stColon) {
        statementStart = true;
        ++i;
        continue;
      }
      if (!statementStart || t.Kind != stWord || t.Member) {
        ++i;
        continue;
      }
      statementStart = false;
      int closes = -1;  // the kind of block the word ends
      int within = -1;  // the kind of block the word stands in (Else, Case)
      if (Is(i, "public") || Is(i, "private")) {
        if (!Is(i + 1, "sub") && !Is(i + 1, "function")) continue;
        ++i;
      }
      if (Is(i, "if")) {
        i = ReadIf(i);
        continue;
      }
      if (Is(i, "sub") || Is(i, "function")) {
        i = ReadRoutineHeader(i, statementStart);
        continue;
      }
      if (Is(i, "for")) Open(bbFor, i);
      else if (Is(i, "next")) closes = bbFor;
      else if (Is(i, "do")) {
        Open(bbDo, i);
        // Statements may follow "Do" on its line unless a While or Until test does.
        statementStart = !Is(i + 1, "while") && !Is(i + 1, "until");
      } else if (Is(i, "loop")) closes = bbDo;
      else if (Is(i, "while")) Open(bbWhile, i);
      else if (Is(i, "select")) Open(bbSelect, i);
      else if (Is(i, "with")) Open(bbWith, i);
      else if (Is(i, "try")) {
        Open(bbTry, i);
        statementStart = true;
      } else if (Is(i, "else") || Is(i, "finally") || Is(i, "except") || Is(i, "catch")) {
        within = Is(i, "else") ? bbIf : bbTry;
        statementStart = true;
      } else if (Is(i, "elseif")) {
        within = bbIf;
      } else if (Is(i, "case")) {
        within = bbSelect;
      } else if (Is(i, "end")) {
        static constexpr std::pair<const char*, TBasicBlock> ends[] = {
            {"if", bbIf},         {"while", bbWhile}, {"select", bbSelect}, {"sub", bbSub},
            {"function", bbFunction}, {"with", bbWith}, {"try", bbTry}};
        if (!WordAt(i + 1)) closes = bbTry;  // End alone ends a Try
        for (const auto& [word, block] : ends)
          if (Is(i + 1, word)) closes = block;
        if (closes >= 0 && WordAt(i + 1)) ++i;
      }
      if (closes >= 0 || within >= 0) {
        const TOpenBlocks::TClosing closing = closes >= 0 ? FOpen.Close(closes, t.Pos, ABlock)
                                                          : FOpen.Within(within, t.Pos, ABlock);
        if (closing == TOpenBlocks::clMissing) return true;
        if (closing == TOpenBlocks::clStray) return false;
      }
      ++i;
    }
    return FOpen.Unclosed(FTokens.back(), ABlock);
  }

private:
  bool WordAt(size_t AIndex) const {
    return AIndex < FTokens.size() && FTokens[AIndex].Kind == stWord;
  }
  bool Is(size_t AIndex, std::string_view AWord) const {
    return AIndex < FTokens.size() && !FTokens[AIndex].Member &&
           TokenIs(FText, FTokens[AIndex], AWord);
  }
  size_t SkipToLineEnd(size_t AIndex) const {
    while (AIndex < FTokens.size() && FTokens[AIndex].Kind != stLineBreak) ++AIndex;
    return AIndex;
  }

  void Open(TBasicBlock AKind, size_t AIndex) { FOpen.Open(AKind, FTokens[AIndex].Pos); }

  // "If c Then" at its line's end opens a block; with a statement after Then the If is one line.
  size_t ReadIf(size_t AIndex) {
    size_t i = AIndex + 1;
    while (i < FTokens.size() && FTokens[i].Kind != stLineBreak && !Is(i, "then")) ++i;
    if (!Is(i, "then")) return i;
    const TSourceTokenKind after = FTokens[i + 1].Kind;  // the stEnd token comes last
    if (after != stLineBreak && after != stEnd) return SkipToLineEnd(i);
    Open(bbIf, AIndex);
    return i + 1;
  }

  // A Sub or Function opens a block unless it is an external routine or a forward
  // declaration; statements may follow its header on the same line.
  size_t ReadRoutineHeader(size_t AIndex, bool& AStatementStart) {
    const size_t end = SkipToLineEnd(AIndex);
    for (size_t k = AIndex + 1; k < end; ++k)
      if (Is(k, "lib") || Is(k, "forward")) return end;
    const TBasicBlock kind = Is(AIndex, "sub") ? bbSub : bbFunction;
    Open(kind, AIndex);
    size_t i = AIndex + 2;  // past the name
    if (i < end && FTokens[i].Kind == stOpenParen) {
      while (i < end && FTokens[i].Kind != stCloseParen) ++i;
      ++i;
    }
    if (Is(i, "as")) i += 2;
    AStatementStart = true;
    return i;
  }

  QStringView FText;
  std::vector<TSourceToken> FTokens;
  TOpenBlocks FOpen;
};

}  // namespace

bool TatBasicScript::FindUnclosedBlock(QStringView AText, TUnclosedBlock& ABlock) const {
  return TBasicBlockReader(AText).Find(ABlock);
}

namespace {

// Where the statement at APos ends: its line's end, a colon or a remark outside strings.
qsizetype StatementEnd(QStringView AText, qsizetype APos) {
  bool inString = false;
  for (qsizetype i = APos; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == u'"') inString = !inString;
    else if (inString) continue;
    else if (c == u'\r' || c == u'\n' || c == u':' || c == u'\'') return i;
  }
  return AText.size();
}

bool BeginsAnArgument(QChar AChar) {
  return AChar == u'"' || AChar == u'-' || AChar == u'_' || AChar.isLetterOrNumber();
}

}  // namespace

// A statement that is a name, or a dotted name, then a blank and what cannot follow a name
// there: the arguments of a call the language wants in parentheses.
bool TatBasicScript::ExplainSyntaxError(QStringView AText, int32_t APos, String& AMessage) const {
  if (APos <= 0 || APos >= AText.size() || !BeginsAnArgument(AText[APos])) return false;
  const std::vector<TSourceToken> tokens = SourceTokens(AText, BasicLexicon());
  // The first token of the statement the position is in.
  size_t first = 0;
  for (size_t i = 0; i < tokens.size() && tokens[i].Pos < APos; ++i) {
    const TSourceToken& t = tokens[i];
    const bool word = t.Kind == stWord && !t.Member;
    if (t.Kind == stLineBreak || t.Kind == stColon ||
        (word && (TokenIs(AText, t, "then") || TokenIs(AText, t, "else"))))
      first = i + 1;
  }
  // Its words up to the position: one name, with members after dots.
  size_t last = first;
  while (last + 1 < tokens.size() && tokens[last + 1].Pos < APos) ++last;
  if (first >= tokens.size() || tokens[first].Pos >= APos) return false;
  for (size_t i = first; i <= last; ++i) {
    const TSourceToken& t = tokens[i];
    if (t.Kind != stWord || (i == first) == t.Member) return false;
    if (i > first && AText.sliced(tokens[i - 1].Pos + tokens[i - 1].Length,
                                  t.Pos - tokens[i - 1].Pos - tokens[i - 1].Length) != u".")
      return false;
  }
  const TSourceToken& name = tokens[first];
  if (IsReservedWord(AText.sliced(name.Pos, name.Length))) return false;
  // Blanks alone between the name and the position; the argument is no operator word.
  const qsizetype nameEnd = tokens[last].Pos + tokens[last].Length;
  if (nameEnd >= APos) return false;
  for (qsizetype i = nameEnd; i < APos; ++i)
    if (AText[i] != u' ' && AText[i] != u'\t') return false;
  if (last + 1 < tokens.size() && tokens[last + 1].Pos == APos &&
      tokens[last + 1].Kind == stWord &&
      IsReservedWord(AText.sliced(APos, tokens[last + 1].Length)))
    return false;
  const QStringView arguments = AText.sliced(APos, StatementEnd(AText, APos) - APos).trimmed();
  // A long argument text is left out of the example.
  constexpr qsizetype LongestShown = 60;
  const String shown = arguments.size() > LongestShown ? QStringLiteral("...") : arguments.toString();
  AMessage = QStringLiteral("Syntax error: a call's arguments go in parentheses, as in %1(%2)")
                 .arg(AText.sliced(name.Pos, nameEnd - name.Pos), shown);
  return true;
}

}  // namespace orv
