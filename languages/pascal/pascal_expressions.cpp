// Pascal expressions and names: operators, literals, argument lists and indexes, and the
// elements (a name with its arguments and indexes, possibly a member after a dot) whose
// resolution TatFrontEndScript does once the front end has read their shape off the tree.

#include "languages/pascal/pascal_rules.h"
#include "languages/pascal/pascal_script.h"

#include "languages/parser/parse_tree.h"

namespace orv {

using namespace pascal_rules;

// ---- Operators -------------------------------------------------------------------------------

void TatPascalScript::OperatorAfter(TNoTerminalNode* ANode) {
  static constexpr TOperatorText operators[] = {
      {"<>", inOperNE},     {">=", inOperGE},   {"<=", inOperLE},   {"=", inOperEqual},
      {">", inOperGreater}, {"<", inOperLess},  {"+", inOperAdd},   {"-", inOperSub},
      {"OR", inOperOr},     {"XOR", inOperXor}, {"*", inOperMul},   {"/", inOperSlash},
      {"DIV", inOperDiv},   {"MOD", inOperMod}, {"AND", inOperAnd}, {"SHL", inOperShl},
      {"SHR", inOperShr},   {"^", inOperExp},   {"IS", inOperIs}};
  BinaryOperator(OperatorOfNode(ANode, operators));
}

// Only minus and plus are recognised by their text. Whatever other unary operator the node holds
// becomes inOperNot, so a further one needs its own branch ahead of the last else. Plus still goes
// through UnaryOperator, with instruction value 0.
void TatPascalScript::UnaryAfter(TNoTerminalNode* ANode) {
  const String text = TokenText(ANode);
  if (text == QLatin1String("-"))
    UnaryOperator(inOperNeg);
  else if (text == QLatin1String("+"))
    UnaryOperator(TInstruction(0));
  else
    UnaryOperator(inOperNot);
}

// ---- Literals --------------------------------------------------------------------------------

void TatPascalScript::RealAfter(TNoTerminalNode* ANode) {
  // Errors point at the literal's first character.
  QStringView token;
  // A node without children is an integer literal and one with children is a real. The integer
  // case tries the plain token view first and falls back to TokenText when Plain refuses.
  if (ANode->Count() == 0 && Tokens().Plain(ANode, token))
    EmitIntegerLiteral(token, ANode->InputInitialPos() - 1);
  else if (ANode->Count() == 0)
    EmitIntegerLiteral(TokenText(ANode), ANode->InputInitialPos() - 1);
  else
    EmitRealLiteral(TokenText(ANode), ANode->InputInitialPos() - 1);
}

void TatPascalScript::HexAfter(TNoTerminalNode* ANode) {
  EmitHexLiteral(TokenText(ANode), 1, ANode->InputInitialPos() - 1);
}

// Scans the literal once, switching between quoted text, copied as it is, and character codes,
// gathered in pending until something ends them. For example, #13#$41'x' gives character 13, then
// A, then x.
String TatPascalScript::DecodeStringLiteral(const String& AToken, QChar ADelimiter) {
  String result;
  String pending;
  bool hex = false;
  // Turns the gathered digits into one character in the current base. Empty pending adds nothing,
  // which lets adjacent markers such as #$ flush harmlessly; text that is no number, such as 1x in
  // decimal, becomes a dot.
  auto flush = [&]() {
    if (pending.isEmpty()) return;
    bool ok = false;
    const uint code = pending.toUInt(&ok, hex ? 16 : 10);
    result += ok ? QChar(char16_t(code & 0xFFFF)) : QChar(u'.');
    pending.clear();
  };
  bool quoted = false;
  for (int i = 0; i < AToken.size(); ++i) {
    const QChar c = AToken[i];
    if (quoted) {
      if (c != ADelimiter) {
        result += c;
      } else if (i + 1 < AToken.size() && AToken[i + 1] == ADelimiter) {
        // A doubled delimiter inside quotes stands for one, and the extra step skips its twin so
        // that it does not close the string: 'it''s' gives it's.
        result += c;
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == u'#' || c == u'$' || c == ADelimiter) {
      // The flush must come before hex changes, since the digits gathered so far belong to the
      // previous base.
      flush();
      if (c == u'$') hex = true;
      if (c == u'#') hex = false;
      if (c == ADelimiter) quoted = true;
    } else {
      pending += c;
    }
  }
  // A literal may end in a code, as in 'a'#10, with no later marker to flush it.
  flush();
  return result;
}

void TatPascalScript::StringAfter(TNoTerminalNode* ANode) {
  QStringView text;
  // The decoder runs only when PlainQuotedText cannot supply the contents directly.
  if (PlainQuotedText(ANode, u'\'', text))
    EmitStringLiteral(text.toString());
  else
    EmitStringLiteral(DecodeStringLiteral(TokenText(ANode)));
}

// ---- Elements --------------------------------------------------------------------------------

void TatPascalScript::CompleteElementShape(const TNoTerminalNode* ACodeNode,
                                           TElementShape& AShape) {
  // A cast after the name makes the argument a value.
  if (ChildOfRule(ACodeNode, prAsClass)) AShape.WholeArgument = false;
}

void TatPascalScript::AsClassAfter(TNoTerminalNode* ANode) { CastToClass(TokenText(ANode)); }

}  // namespace orv
