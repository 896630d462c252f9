// The Basic front end: expressions, literals and elements (a name with its arguments and
// indexes, possibly after a dot). What an element is and the code emitted for it is decided by
// TatFrontEndScript; this file adds what only the Basic tree says (a new clause).

#include "languages/basic/basic_rules.h"
#include "languages/basic/basic_script.h"

#include "languages/parser/syntax_parser.h"

namespace orv {

using namespace basic_rules;

namespace {

constexpr TOperatorText OperatorTexts[] = {
    {"^", inOperExp},   {"*", inOperMul},    {"/", inOperSlash}, {"AND", inOperAnd},
    {"+", inOperAdd},   {"-", inOperSub},    {"OR", inOperOr},   {"<>", inOperNE},
    {">=", inOperGE},   {"<=", inOperLE},    {"=", inOperEqual}, {">", inOperGreater},
    {"<", inOperLess},  {"&", inOperConcat}, {"DIV", inOperDiv}, {"MOD", inOperMod},
    {"XOR", inOperXor}, {"SHL", inOperShl},  {"SHR", inOperShr}, {"IS", inOperIs},
};

}  // namespace

// ---- Expressions -----------------------------------------------------------------------------

void TatBasicScript::OperatorAfter(TNoTerminalNode* ANode) {
  BinaryOperator(OperatorOfNode(ANode, OperatorTexts));
}

void TatBasicScript::UnaryAfter(TNoTerminalNode* ANode) {
  const String text = TokenText(ANode);
  if (text == QLatin1String("-"))
    UnaryOperator(inOperNeg);
  else if (text == QLatin1String("+"))
    UnaryOperator(inOperAdd);  // a plus sign changes nothing
  else
    UnaryOperator(inOperNot);
}

// ---- Literals --------------------------------------------------------------------------------

void TatBasicScript::RealAfter(TNoTerminalNode* ANode) {
  // A literal out of range is reported at its first column.
  const int32_t pos = ANode->InputInitialPos() - 1;
  QStringView token;
  if (ChildOfRule(ANode, rFrac) || ChildOfRule(ANode, rExp))
    EmitRealLiteral(TokenText(ANode), pos);
  else if (Tokens().Plain(ANode, token))
    EmitIntegerLiteral(token, pos);
  else
    EmitIntegerLiteral(TokenText(ANode), pos);
}

void TatBasicScript::HexAfter(TNoTerminalNode* ANode) {
  EmitHexLiteral(TokenText(ANode), 2, ANode->InputInitialPos() - 1);
}

String TatBasicScript::DecodeStringLiteral(const String& AToken) {
  String text = AToken;
  if (text.startsWith(u'"')) text.remove(0, 1);
  if (text.endsWith(u'"')) text.chop(1);
  return text.replace(QLatin1String("\"\""), QLatin1String("\""));
}

void TatBasicScript::StringAfter(TNoTerminalNode* ANode) {
  QStringView text;
  if (PlainQuotedText(ANode, u'"', text))
    EmitStringLiteral(text.toString());
  else
    EmitStringLiteral(DecodeStringLiteral(TokenText(ANode)));
}

// True, False, Null, Empty and Nothing, when a name read as a value is nothing else.
bool TatBasicScript::SpecialWord(const String& AUpperName, const TElementShape& AShape) {
  if (AShape.Context.Operation != doRead || AShape.Context.IsNewClause) return false;
  static const char* const constants[] = {"TRUE", "FALSE", "NULL", "EMPTY", "NOTHING"};
  for (uint8_t i = 0; i < 5; ++i)
    if (AUpperName == QLatin1String(constants[i])) {
      EmitConstant(i, AShape.Context.ElementName);
      return true;
    }
  return false;
}

// ---- Elements --------------------------------------------------------------------------------

// "Next i" as other Basics end a For loop: the name after Next, on its line, is read as a
// statement of its own, a call of the variable.
String TatBasicScript::VariableCallMessage(const TElementShape& AShape) const {
  const String& name = AShape.Context.ElementName;
  const String& input = SyntaxParser().Input();
  qsizetype at = qsizetype(AShape.CodePos) - 1 - name.size();  // the name's first character
  if (at >= 0 && at <= input.size()) {
    while (at > 0 && (input[at - 1] == u' ' || input[at - 1] == u'\t')) --at;
    const qsizetype next = at - 4;
    if (next >= 0 && QStringView(input).mid(next, 4).compare(QLatin1String("next"),
                                                              Qt::CaseInsensitive) == 0 &&
        (next == 0 || !(input[next - 1].isLetterOrNumber() || input[next - 1] == u'_' ||
                        input[next - 1] == u'.')))
      return QStringLiteral("'%1': Next takes no variable; end the For loop with Next alone")
          .arg(input.mid(next, AShape.CodePos - 1 - next));
  }
  return TatFrontEndScript::VariableCallMessage(AShape);
}

void TatBasicScript::NewCallCodeBefore(TNoTerminalNode* ANode) {
  CompileElementNode(ANode, doRead);
}

void TatBasicScript::CompleteElementShape(const TNoTerminalNode* ACodeNode,
                                          TElementShape& AShape) {
  // "New C(args)" calls the class method Create of the registered class C.
  AShape.Context.IsNewClause = ACodeNode->NoTerminalIndex() == rNewCallCode;
}

}  // namespace orv
