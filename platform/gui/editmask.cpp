/*
 * Turns a mask string into a list of positions, each an input slot or a literal with its case
 * rule, and answers a masked edit's questions from that list. The constructor does the parsing;
 * the const methods then walk the positions without changing them. An edit text made here has one
 * character per position, so one index serves both the mask and the text. Accept is the single
 * test of a typed character, and both ways of building an edit text go through it.
 */
#include "platform/gui/editmask.h"

#include "platform/rtl/sysutils.h"

namespace orv {

// Both lambdas hold mode by reference, so a position records the case in force when it is added.
// ">LL<l;0;*" gives two required upper-case letters and an optional lower-case one, then turns
// literal saving off and makes '*' the blank.
TEditMask::TEditMask(const String& Mask) {
  TCase mode = mcNone;
  qsizetype i = 0;
  const qsizetype n = Mask.size();
  auto literal = [this, &mode](QChar Ch) {
    TPosition p;
    p.Literal = Ch;
    p.Case = mode;
    FPositions.push_back(p);
  };
  auto input = [this, &mode](TKind Kind, bool Required) {
    TPosition p;
    p.Kind = Kind;
    p.Required = Required;
    p.Case = mode;
    FPositions.push_back(p);
  };
  for (; i < n; ++i) {
    const QChar ch = Mask[i];
    // An escaped ';' never gets here, because the backslash case steps over the character it
    // takes.
    if (ch == u';') break;
    switch (ch.unicode()) {
      case u'\\':
        if (i + 1 < n) literal(Mask[++i]);
        break;
      case u'!': FLeadingBlanks = true; break;
      case u'>': mode = mcUpper; break;
      case u'<':
        if (i + 1 < n && Mask[i + 1] == u'>') {
          mode = mcNone;
          ++i;
        } else {
          mode = mcLower;
        }
        break;
      case u'L': input(mkLetter, true); break;
      case u'l': input(mkLetter, false); break;
      case u'A': input(mkAlphaNumeric, true); break;
      case u'a': input(mkAlphaNumeric, false); break;
      case u'C': input(mkAny, true); break;
      case u'c': input(mkAny, false); break;
      case u'0': input(mkDigit, true); break;
      case u'9': input(mkDigit, false); break;
      case u'#': input(mkDigitOrSign, false); break;
      // The separators are read while parsing; a later change of FormatSettings does not reach a
      // mask already built.
      case u':': literal(FormatSettings.TimeSeparator); break;
      case u'/': literal(FormatSettings.DateSeparator); break;
      case u'_': literal(QLatin1Char(' ')); break;
      default: literal(ch);
    }
  }
  // The fields after the mask: whether literals are saved, then the blank character.
  if (i < n) {
    const String rest = Mask.mid(i + 1);
    const qsizetype sep = rest.indexOf(u';');
    const String save = sep < 0 ? rest : rest.left(sep);
    FSaveLiterals = !(save.size() == 1 && save[0] == u'0');
    // An empty third field keeps the default blank.
    if (sep >= 0 && sep + 1 < rest.size()) FBlank = rest[sep + 1];
  }
}

// The case is applied before the test, so the character returned is the one to store. Digit slots
// take only 0 to 9, while letter slots take the letters of other scripts too.
QChar TEditMask::Accept(int Index, QChar Ch) const {
  if (Index < 0 || Index >= Length()) return {};
  const TPosition& p = FPositions[size_t(Index)];
  if (p.Case == mcUpper) Ch = Ch.toUpper();
  else if (p.Case == mcLower) Ch = Ch.toLower();
  bool ok = false;
  switch (p.Kind) {
    case mkLiteral: ok = Ch == p.Literal; break;
    case mkLetter: ok = Ch.isLetter(); break;
    case mkAlphaNumeric: ok = Ch.isLetterOrNumber(); break;
    case mkAny: ok = !Ch.isNull() && Ch.unicode() >= 0x20; break;
    case mkDigit: ok = Ch >= u'0' && Ch <= u'9'; break;
    case mkDigitOrSign: ok = (Ch >= u'0' && Ch <= u'9') || Ch == u'+' || Ch == u'-'; break;
  }
  return ok ? Ch : QChar();
}

String TEditMask::EmptyEditText() const {
  String text;
  text.reserve(Length());
  for (const TPosition& p : FPositions) text += p.Kind == mkLiteral ? p.Literal : FBlank;
  return text;
}

// With the mask 00/00 and '/' as date separator, "1234" and "12/34" both give "12/34". A rejected
// character is still used up: "1x34" gives "1_/34".
String TEditMask::EditTextFor(const String& Text) const {
  String edit = EmptyEditText();
  qsizetype t = 0;
  for (int i = 0; i < Length() && t < Text.size(); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    if (p.Kind == mkLiteral) {
      // A literal that stands in the text at its place is taken as it.
      if (Text[t] == p.Literal) ++t;
      continue;
    }
    const QChar ch = Accept(i, Text[t++]);
    if (!ch.isNull()) edit[i] = ch;
  }
  return edit;
}

// Unlike EditTextFor this goes strictly by index: the character at i is judged for position i and
// nothing shifts.
String TEditMask::NormalizeEditText(const String& EditText) const {
  String edit = EmptyEditText();
  for (int i = 0; i < Length() && i < EditText.size(); ++i) {
    // A blank stays blank, even where the blank character itself could be typed.
    if (FPositions[size_t(i)].Kind == mkLiteral || EditText[i] == FBlank) continue;
    const QChar ch = Accept(i, EditText[i]);
    if (!ch.isNull()) edit[i] = ch;
  }
  return edit;
}

String TEditMask::Characters(const String& EditText, bool Literals) const {
  String text;
  text.reserve(Length());
  for (int i = 0; i < Length(); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    if (p.Kind == mkLiteral) {
      if (Literals) text += p.Literal;
      continue;
    }
    const QChar ch = i < EditText.size() ? EditText[i] : FBlank;
    text += ch == FBlank ? QChar(u' ') : ch;
  }
  return text;
}

// A space counts as missing as well, even where the position would accept one.
int TEditMask::FirstMissing(const String& EditText) const {
  for (int i = 0; i < Length(); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    if (p.Kind == mkLiteral || !p.Required) continue;
    if (i >= EditText.size() || EditText[i] == FBlank || EditText[i] == u' ') return i;
  }
  return -1;
}

// Qt's digits are the other way round: 9 is required and 0 optional. Literals are all escaped, as
// a letter or digit among them could be read as a slot: 00/00 becomes 99\/99;_ here.
String TEditMask::QtInputMask() const {
  if (!IsMasked()) return {};
  String mask;
  TCase mode = mcNone;
  for (const TPosition& p : FPositions) {
    if (p.Case != mode) {
      mask += p.Case == mcUpper ? u'>' : p.Case == mcLower ? u'<' : u'!';
      mode = p.Case;
    }
    switch (p.Kind) {
      case mkLiteral: mask += u'\\'; mask += p.Literal; break;
      case mkLetter: mask += p.Required ? u'A' : u'a'; break;
      case mkAlphaNumeric: mask += p.Required ? u'N' : u'n'; break;
      case mkAny: mask += p.Required ? u'X' : u'x'; break;
      case mkDigit: mask += p.Required ? u'9' : u'0'; break;
      case mkDigitOrSign: mask += u'#'; break;
    }
  }
  mask += u';';
  mask += FBlank;
  return mask;
}

}  // namespace orv
