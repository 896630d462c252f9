#pragma once
// The words of a script's text as a reader of its block structure sees them: names and keywords
// with their positions, line breaks and the few marks that separate statements, while string
// literals, remarks, numbers and other characters are passed over. A compile that failed reads
// them to tell which block the text opens and never closes (a missing "End If").

#include "platform/rtl/types.h"

#include <span>
#include <string_view>
#include <vector>

namespace orv {

enum TSourceTokenKind : uint8_t {
  stWord,
  stLineBreak,
  stColon,
  stOpenParen,
  stCloseParen,
  stEnd,  // the last token: just after the last character that is neither a blank nor a remark
};

struct TSourceToken {
  TSourceTokenKind Kind;
  int32_t Pos;     // 0-based index of the first character in the text
  int32_t Length;
  bool Member;     // a word right after a dot (obj.End): a name, never a keyword
};

struct TRemarkKind {
  std::u16string_view Open;   // matched without regard to ASCII case
  std::u16string_view Close;  // empty: to the end of the line
  bool StatementStartOnly;    // opens only at the text's start or after a blank, colon or line end
};

struct TSourceLexicon {
  char16_t StringDelimiter;
  std::vector<TRemarkKind> Remarks;
};

std::vector<TSourceToken> SourceTokens(QStringView AText, const TSourceLexicon& ALexicon);

// Whether a word token reads AWord (lower case) in any letter case.
bool TokenIs(QStringView AText, const TSourceToken& AToken, std::string_view AWord);

// The line (1-based) of a position (0-based) of the text.
int LineOfPosition(QStringView AText, int32_t APos);

// A block the text opens and never closes, as a language's reader of the tokens finds it: the
// message naming it, and the position (0-based) where its end was expected.
struct TUnclosedBlock {
  String Message;
  int32_t Pos = 0;
};

// How messages name a kind of block and what ends it ("If", "End If").
struct TBlockWords {
  const char* Opening;
  const char* End;
};

// The blocks a reader of the tokens found open, innermost last. The one whose end is missing is
// reported as "<end> expected for the <opening> on line <n>".
class TOpenBlocks {
public:
  // AWords is indexed by the kinds the reader opens blocks of.
  TOpenBlocks(QStringView AText, std::span<const TBlockWords> AWords)
      : FText(AText), FWords(AWords) {}

  void Open(int AKind, int32_t APos) { FOpen.push_back({AKind, APos}); }

  enum TClosing { clClosed, clMissing, clStray };
  // An end at APos closes the innermost block when it ends as blocks of AKind do. An end of a
  // block further out means the innermost lacks its own (clMissing, ABlock telling which); an
  // end of no open block (clStray) is not a missing end.
  TClosing Close(int AKind, int32_t APos, TUnclosedBlock& ABlock) {
    return Reach(AKind, APos, ABlock, true);
  }
  // The same for a word that stands inside a block of AKind (Else, Finally) without closing it.
  TClosing Within(int AKind, int32_t APos, TUnclosedBlock& ABlock) {
    return Reach(AKind, APos, ABlock, false);
  }
  // At the end of the text (AEnd, the stEnd token): the innermost block still open, if any.
  bool Unclosed(const TSourceToken& AEnd, TUnclosedBlock& ABlock) const;

private:
  struct TOpen {
    int Kind;
    int32_t Pos;  // of the opening word
  };
  TClosing Reach(int AKind, int32_t APos, TUnclosedBlock& ABlock, bool AClose);
  void Report(const TOpen& AOpen, int32_t APos, TUnclosedBlock& ABlock) const;

  QStringView FText;
  std::span<const TBlockWords> FWords;
  std::vector<TOpen> FOpen;
};

}  // namespace orv
