/*
 * Turns a script's text into the few tokens that show its block structure, and matches openings
 * with ends to name a block left unclosed. SourceTokens makes one forward pass and stores
 * positions, not copies, so a token can only be read against the text it came from. TOpenBlocks
 * keeps a stack of what the caller opened, and both of its failure paths build their message in
 * Report.
 */
#include "languages/frontend/source_words.h"

#include <cstring>

namespace orv {

namespace {

bool IsWordStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsWordChar(char16_t c) { return IsWordStart(c) || (c >= u'0' && c <= u'9'); }

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The length check comes first, so the loop cannot index past the end of the text.
bool StartsWithFolded(QStringView AText, qsizetype APos, std::u16string_view AWord) {
  if (APos + qsizetype(AWord.size()) > AText.size()) return false;
  for (size_t i = 0; i < AWord.size(); ++i)
    if (FoldAscii(AText[APos + qsizetype(i)].unicode()) != FoldAscii(AWord[i])) return false;
  return true;
}

// The remark opening at APos, nil when none.
const TRemarkKind* RemarkAt(QStringView AText, qsizetype APos, const TSourceLexicon& ALexicon) {
  // The first remark that fits wins, so an opening that begins with another's opening belongs
  // before it in the list.
  for (const TRemarkKind& remark : ALexicon.Remarks) {
    if (!StartsWithFolded(AText, APos, remark.Open)) continue;
    if (remark.StatementStartOnly && APos > 0) {
      const char16_t before = AText[APos - 1].unicode();
      if (before != u' ' && before != u':' && before != u'\r' && before != u'\n') continue;
    }
    return &remark;
  }
  return nullptr;
}

}  // namespace

std::vector<TSourceToken> SourceTokens(QStringView AText, const TSourceLexicon& ALexicon) {
  std::vector<TSourceToken> tokens;
  const qsizetype n = AText.size();
  qsizetype i = 0;
  qsizetype codeEnd = 0;  // just after the last character of code read so far
  while (i < n) {
    const char16_t c = AText[i].unicode();
    if (const TRemarkKind* remark = RemarkAt(AText, i, ALexicon)) {
      i += qsizetype(remark->Open.size());
      if (remark->Close.empty()) {
        while (i < n && AText[i] != u'\r' && AText[i] != u'\n') ++i;
      } else {
        while (i < n && !StartsWithFolded(AText, i, remark->Close)) ++i;
        // An unclosed remark leaves i at n; the minimum keeps it from stepping past the text.
        i = std::min(n, i + qsizetype(remark->Close.size()));
      }
      // codeEnd stays put, so a trailing remark does not move the stEnd token. The break after a
      // remark without Close is left for the next rounds and still gives its token.
      continue;
    }
    if (c == ALexicon.StringDelimiter) {
      // A doubled delimiter stands for one; a literal ends at its line's end at the latest.
      ++i;
      while (i < n && AText[i] != u'\r' && AText[i] != u'\n') {
        if (AText[i] == ALexicon.StringDelimiter) {
          // With a double quote as delimiter, "a""b" starting at 0 meets the pair at 2, goes on
          // from 4 and ends at 6 as one literal.
          if (i + 1 < n && AText[i + 1] == ALexicon.StringDelimiter) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      codeEnd = i;
      continue;
    }
    if (IsWordStart(c)) {
      const qsizetype start = i;
      while (i < n && IsWordChar(AText[i].unicode())) ++i;
      tokens.push_back({stWord, int32_t(start), int32_t(i - start),
                        start > 0 && AText[start - 1] == u'.'});
      codeEnd = i;
      continue;
    }
    // Letters are read along with the digits so that the tail of 1e5 does not become a word.
    if (c >= u'0' && c <= u'9') {
      // A number, with its fraction, exponent or hexadecimal digits.
      while (i < n && (IsWordChar(AText[i].unicode()) || AText[i] == u'.')) ++i;
      codeEnd = i;
      continue;
    }
    // A carriage return gives no token, so CR LF counts as one break, as it does in
    // LineOfPosition.
    if (c == u'\n') tokens.push_back({stLineBreak, int32_t(i), 1, false});
    if (c == u':') tokens.push_back({stColon, int32_t(i), 1, false});
    if (c == u'(') tokens.push_back({stOpenParen, int32_t(i), 1, false});
    if (c == u')') tokens.push_back({stCloseParen, int32_t(i), 1, false});
    ++i;
    if (c > 32) codeEnd = i;
  }
  tokens.push_back({stEnd, int32_t(codeEnd), 0, false});
  return tokens;
}

// Only the text is folded, so an AWord with capitals would not match. Member is not consulted: the
// End of obj.End matches "end", and the caller has to test the flag.
bool TokenIs(QStringView AText, const TSourceToken& AToken, std::string_view AWord) {
  if (AToken.Kind != stWord || AToken.Length != qsizetype(AWord.size())) return false;
  for (size_t i = 0; i < AWord.size(); ++i)
    if (FoldAscii(AText[AToken.Pos + qsizetype(i)].unicode()) != char16_t(AWord[i]))
      return false;
  return true;
}

int LineOfPosition(QStringView AText, int32_t APos) {
  int line = 1;
  const qsizetype end = std::min<qsizetype>(APos, AText.size());
  for (qsizetype i = 0; i < end; ++i)
    if (AText[i] == u'\n') ++line;
  return line;
}

// Only a closing match with the innermost block changes the stack. If an If is open inside a
// While, the While's end gives clMissing, names the If and leaves both open.
TOpenBlocks::TClosing TOpenBlocks::Reach(int AKind, int32_t APos, TUnclosedBlock& ABlock,
                                          bool AClose) {
  // Kinds that end alike close each other ("end" of a begin or of a case); a word inside a
  // block belongs to its kind alone.
  const auto endsAs = [&](const TOpen& AOpen) {
    if (!AClose) return AOpen.Kind == AKind;
    return std::strcmp(FWords[size_t(AOpen.Kind)].End, FWords[size_t(AKind)].End) == 0;
  };
  if (!FOpen.empty() && endsAs(FOpen.back())) {
    if (AClose) FOpen.pop_back();
    return clClosed;
  }
  for (const TOpen& open : FOpen)
    if (endsAs(open)) {
      Report(FOpen.back(), APos, ABlock);
      return clMissing;
    }
  return clStray;
}

bool TOpenBlocks::Unclosed(const TSourceToken& AEnd, TUnclosedBlock& ABlock) const {
  if (FOpen.empty()) return false;
  Report(FOpen.back(), AEnd.Pos, ABlock);
  return true;
}

// The line in the message is where the block opened, while Pos is where its end was found lacking.
void TOpenBlocks::Report(const TOpen& AOpen, int32_t APos, TUnclosedBlock& ABlock) const {
  const int line = LineOfPosition(FText, AOpen.Pos);
  const TBlockWords& words = FWords[size_t(AOpen.Kind)];
  ABlock.Message = QStringLiteral("%1 expected for the %2 on line %3")
                       .arg(QLatin1String(words.End), QLatin1String(words.Opening))
                       .arg(line);
  ABlock.Pos = APos;
}

}  // namespace orv
