// NC lines of any content through the word operations, the expression evaluator and rotation.
// A conversion error (a numeric edit of a value that is no plain number, or of a parameter) and
// an overflow of the evaluator are the only exceptions they may raise. Comments come back as
// they went in, and so does the name of a named O-word (o<name>) under edits of other words; a
// word whose value is a sign, blanks and a parameter (X- #2) has no number.

#include "ncops/nc_numbers.h"
#include "ncops/nc_rotation.h"
#include "ncops/nc_words.h"
#include "platform/rtl/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

template <class F> void Guarded(F AOperation) {
  try {
    AOperation();
  } catch (const EOverflow&) {
  } catch (const EConvertError&) {
  }
}

// The text from the line's last ";" that stands outside a parenthesised comment.
String SemicolonComment(const String& ALine) {
  bool inParentheses = false;
  for (qsizetype i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine.at(i);
    if (inParentheses) inParentheses = c != u')';
    else if (c == u'(') inParentheses = true;
    else if (c == u';') return ALine.mid(i);
  }
  return {};
}

bool IsAsciiLetter(QChar C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }

// The first named O-word of a line whose text before it holds nothing that hides words (a
// comment, a bracket, a parameter, another "<"); empty when there is none such.
String NamedOWord(const String& ALine) {
  const qsizetype open = ALine.indexOf(u'<');
  if (open < 1 || (ALine.at(open - 1) != u'o' && ALine.at(open - 1) != u'O')) return {};
  if (open >= 2 && IsAsciiLetter(ALine.at(open - 2))) return {};
  for (qsizetype i = 0; i < open; ++i)
    if (QStringLiteral("(;[#").contains(ALine.at(i))) return {};
  const qsizetype close = ALine.indexOf(u'>', open);
  return close < 0 ? String() : ALine.mid(open - 1, close - open + 2);
}

// X, blanks, a sign, blanks, then "#" or "[": such a word's value is a parameter, never a
// number, when X is the line's first letter and nothing comes before it that hides words.
bool SignedParameterWord(const String& ALine) {
  qsizetype i = 0;
  while (i < ALine.size() && ALine.at(i) == u' ') ++i;
  if (i >= ALine.size() || ALine.at(i) != u'X') return false;
  for (++i; i < ALine.size() && (ALine.at(i) == u' ' || ALine.at(i) == u'\t');) ++i;
  if (i >= ALine.size() || (ALine.at(i) != u'-' && ALine.at(i) != u'+')) return false;
  for (++i; i < ALine.size() && (ALine.at(i) == u' ' || ALine.at(i) == u'\t');) ++i;
  return i < ALine.size() && (ALine.at(i) == u'#' || ALine.at(i) == u'[');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > 4096) return 0;
  const String line = QString::fromLatin1(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const String address = line.left(2).trimmed();
  const double value = ASize ? double(AData[0]) - 100.5 : 0;
  // An edit never reaches into a comment that ends the line (the control's bracketed
  // expressions and named parameters aside, which may hold a ";" of their own).
  const bool plain = !line.contains(u'[') && !line.contains(u'<');
  const String comment = plain ? SemicolonComment(line).trimmed() : String();
  const auto keepsComment = [&](const String& AEdited) {
    if (!comment.isEmpty() && !AEdited.trimmed().endsWith(comment)) std::abort();
  };
  const String name = NamedOWord(line);
  const auto keepsName = [&](const String& AEdited) {
    if (!AEdited.contains(name)) std::abort();
  };
  if (SignedParameterWord(line)) {
    try {
      GetAddressValue(QStringLiteral("X"), line);
      std::abort();
    } catch (const EConvertError&) {
    }
  }
  TNCModalPoint modal;
  Guarded([&] { EvaluateExpression(line); });
  Guarded([&] { GetAddressValue(QStringLiteral("X"), line); });
  Guarded([&] { GetAddressValue(address, line); });
  HasAddress_S(address, line);
  keepsComment(StripSpaces_S(line));
  keepsComment(AddSpaces_S(line));
  if (address != QStringLiteral("(")) keepsComment(Remove_S(address, line));
  keepsComment(ReplaceValue_S(address, value, line));
  keepsName(ReplaceValue_S(QStringLiteral("Z"), value, line));
  for (int format : {0, 1, 5, 204, 402, 905}) {
    Guarded([&] {
      const String edited = ChangeV_S(QStringLiteral("X"), value, -value, format, line);
      keepsComment(edited);
      keepsName(edited);
    });
  }
  for (const double angle : {value, -value}) {
    Guarded([&] {
      const String rotated = Rotate_S(angle, line, modal);
      keepsComment(rotated);
      keepsName(rotated);
    });
  }
  FormatNumber(value * 1e-7);
  FormatGeneralWord(value * 1e15);
  RoundSignificant(value * 1e-9);
  AddRounded(value, 1e-3);
  for (auto edit : {Scale_S, Offset_S}) {
    Guarded([&] {
      const String edited = edit(QStringLiteral("X"), value, line);
      keepsComment(edited);
      keepsName(edited);
    });
  }
  return 0;
}
