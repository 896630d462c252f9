#pragma once
// The platform's edit-mask language, without any widget: what a masked edit accepts at each
// position, its edit text (literals in place, blanks where nothing was typed) and its text.
//
// A mask is up to three fields separated by ';': the mask itself, '0' when literals are not
// part of the text (anything else or nothing: they are), and the blank character (default '_').
// In the mask: L letter, l optional letter, A letter or digit, a optional letter or digit,
// C any character, c optional any character, 0 digit, 9 optional digit, # optional digit or
// sign; > upper case from here, < lower case, <> no case change; \ makes the next character a
// literal; : and / are the time and date separators; _ stands for a space; ! keeps optional
// blanks at the start of the text (recorded here; blanks stay where they were typed). Every other
// character is a literal. Any string is a mask: parsing never fails.

#include "platform/rtl/types.h"

#include <vector>

namespace orv {

class TEditMask {
public:
  enum TKind : uint8_t { mkLiteral, mkLetter, mkAlphaNumeric, mkAny, mkDigit, mkDigitOrSign };
  enum TCase : uint8_t { mcNone, mcUpper, mcLower };
  struct TPosition {
    TKind Kind = mkLiteral;
    bool Required = false;
    TCase Case = mcNone;
    QChar Literal;
  };

  TEditMask() = default;
  explicit TEditMask(const String& Mask);

  // Whether the mask has positions at all (an empty mask edits freely).
  bool IsMasked() const { return !FPositions.empty(); }
  int Length() const { return int(FPositions.size()); }
  const TPosition& Position(int Index) const { return FPositions[size_t(Index)]; }
  bool SaveLiterals() const { return FSaveLiterals; }
  QChar BlankChar() const { return FBlank; }
  bool LeadingBlanks() const { return FLeadingBlanks; }

  // Ch as it would stand at Index (case applied), or a null character when it may not.
  QChar Accept(int Index, QChar Ch) const;
  // The edit text of nothing typed: literals and blanks.
  String EmptyEditText() const;
  // The edit text a text is shown as: the text fills the input positions in turn, a literal
  // that stands in the text at a literal position being taken as it. A character a position
  // does not accept leaves it blank.
  String EditTextFor(const String& Text) const;
  // An edit text cut or padded to the mask, each character checked against its position.
  String NormalizeEditText(const String& EditText) const;
  // The text of an edit text: input positions (a blank as a space) and, when saved, literals.
  String TextFor(const String& EditText) const { return Characters(EditText, FSaveLiterals); }
  // The input positions of an edit text, with or without the literals between them.
  String Characters(const String& EditText, bool Literals) const;
  // The first required position that is blank in the edit text; -1 when none is.
  int FirstMissing(const String& EditText) const;
  // The same mask in Qt's input-mask language, for a line edit.
  String QtInputMask() const;

private:
  std::vector<TPosition> FPositions;
  bool FSaveLiterals = true;
  bool FLeadingBlanks = false;
  QChar FBlank = QLatin1Char('_');
};

}  // namespace orv
