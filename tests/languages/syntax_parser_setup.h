#pragma once
// The lexical set-up of the Pascal and Basic front ends, without their code: what the parser
// tests, the fuzz target and the benchmark need to parse real scripts.

#include "languages/basic/basic_grammar.inc"
#include "languages/basic/basic_grammar_table.inc"
#include "languages/parser/syntax_parser.h"
#include "languages/pascal/pascal_grammar.inc"
#include "languages/pascal/pascal_grammar_table.inc"

#include <QSet>

namespace orv::test {

// Identifiers refuse reserved words, except as a member name after a dot, where the
// identifier's parent and grandparent are of the same rule.
inline TAcceptNodeProc ReservedWordCheck(QSet<QString> AWords) {
  return [words = std::move(AWords)](TNoTerminalNode* node) {
    if (!words.contains(node->InputToken().toLower())) return true;
    const TNoTerminalNode* parent = node->ParentNode();
    const TNoTerminalNode* grandParent = parent ? parent->ParentNode() : nullptr;
    return parent && grandParent && parent->NoTerminalIndex() == grandParent->NoTerminalIndex();
  };
}

// Where the grammar comes from: compiled from its text (searched by the interpreter alone), or
// the tables built into the program, whose lean search is code.
enum class TGrammarFrom { Text, Table };

inline void SetUpPascal(TatSyntaxParser& p, TGrammarFrom AFrom) {
  if (AFrom == TGrammarFrom::Table)
    p.SetGrammarTable(PascalGrammarTable());
  else
    p.SetGrammarText(QString::fromLatin1(PascalGrammarText));
  p.SetStringDelimitter(u'\'');
  p.Comments().Clear();
  p.Comments().Add(QStringLiteral("{"), QStringLiteral("}"));
  p.Comments().Add(QStringLiteral("(*"), QStringLiteral("*)"));
  p.Comments().Add(QStringLiteral("//"), QStringLiteral("\r"));
  p.NoTerminals()[52]->SetOnAcceptNode(ReservedWordCheck(
      {"begin", "end",  "var",     "try",   "except",    "finally",  "do",      "if",
       "then",  "while", "for",    "repeat", "until",    "case",     "with",    "not",
       "and",   "or",    "xor",    "div",   "mod",       "shl",      "shr",     "is",
       "as",    "procedure", "function", "program", "to", "step",   "const",   "forward"}));
}

inline void SetUpBasic(TatSyntaxParser& p, TGrammarFrom AFrom) {
  if (AFrom == TGrammarFrom::Table)
    p.SetGrammarTable(BasicGrammarTable());
  else
    p.SetGrammarText(QString::fromLatin1(BasicGrammarText));
  p.SetStringDelimitter(u'"');
  p.Comments().Clear();
  p.Comments().Add(QStringLiteral("'"), QStringLiteral("\r"));
  p.Comments().Add(QStringLiteral("REM "), QStringLiteral("\r"))->SetPriorDelims(QStringLiteral(" :\r\n"));
  p.Comments().Add(QStringLiteral("#"), QStringLiteral("\r"))->SetPriorDelims(QStringLiteral(" :\r\n"));
  p.NoTerminals()[56]->SetOnAcceptNode(ReservedWordCheck(
      {"sub",   "uses",  "imports", "function", "end",    "if",    "then",  "else",
       "elseif", "do",   "loop",    "until",    "for",    "to",    "while", "step",
       "next",  "select", "case",   "with",     "dim",    "const", "public", "private",
       "not",   "and",   "or",      "xor",      "div",    "mod",   "shl",   "shr",
       "exit",  "try",   "except",  "catch",    "finally", "return", "as",  "forward"}));
}

inline void SetUpPascalParser(TatSyntaxParser& p) { SetUpPascal(p, TGrammarFrom::Text); }
inline void SetUpBasicParser(TatSyntaxParser& p) { SetUpBasic(p, TGrammarFrom::Text); }
inline void SetUpPascalTableParser(TatSyntaxParser& p) { SetUpPascal(p, TGrammarFrom::Table); }
inline void SetUpBasicTableParser(TatSyntaxParser& p) { SetUpBasic(p, TGrammarFrom::Table); }

// Source lines of a text written with "\n" line ends; a final line end ends the last line.
inline QStringList Lines(const QString& AText) {
  QStringList lines = AText.split(u'\n');
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace orv::test
