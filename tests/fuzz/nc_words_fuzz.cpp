// NC lines of any content through the word operations, the expression evaluator and rotation.
// A conversion error (a numeric edit of a value that is no plain number, or of a parameter) and
// an overflow of the evaluator are the only exceptions they may raise. Comments come back as
// they went in.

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
  TNCModalPoint modal;
  Guarded([&] { EvaluateExpression(line); });
  Guarded([&] { GetAddressValue(QStringLiteral("X"), line); });
  Guarded([&] { GetAddressValue(address, line); });
  HasAddress_S(address, line);
  keepsComment(StripSpaces_S(line));
  keepsComment(AddSpaces_S(line));
  if (address != QStringLiteral("(")) keepsComment(Remove_S(address, line));
  keepsComment(ReplaceValue_S(address, value, line));
  for (int format : {0, 1, 5, 204, 402, 905})
    Guarded([&] { keepsComment(ChangeV_S(QStringLiteral("X"), value, -value, format, line)); });
  Guarded([&] { keepsComment(Rotate_S(value, line, modal)); });
  Guarded([&] { keepsComment(Rotate_S(-value, line, modal)); });
  FormatNumber(value * 1e-7);
  FormatGeneralWord(value * 1e15);
  RoundSignificant(value * 1e-9);
  AddRounded(value, 1e-3);
  for (auto edit : {Scale_S, Offset_S})
    Guarded([&] { keepsComment(edit(QStringLiteral("X"), value, line)); });
  return 0;
}
