#pragma once
// Private to the parser: the compiled form of a grammar's rules. Each rule's syntax becomes a
// sequence of elements; groups refer to further sequences by index, and the alternatives of one
// group are consecutive sequences.

#include "languages/parser/grammar_rules.h"

#include <vector>

namespace orv::parser_detail {

enum TElementKind : uint8_t {
  ekLiteral,        // one character, ASCII letters folded
  ekLetter,         // @
  ekDigit,          // #
  ekString,         // $
  ekWordEnd,        // ~
  ekAny,            // %
  ekLexeme,         // &d
  ekAcceptChar,     // &
  ekBlanks,         // " "
  ekLineBreak,      // " \"
  ekBlanksOneLine,  // " ^"
  ekOptional,       // [ ]
  ekRepetition,     // ( )
  ekAlternatives,   // { | }
  ekQuoted,         // " "
  ekRule,           // < >
  ekFault           // a grammar fault, raised when reached
};

struct TSyntaxElement {
  TElementKind Kind;
  char16_t Char = 0;     // literal: the character, ASCII letters upper-cased; lexeme: the digit
  char16_t Written = 0;  // literal: the character as written (offered as the suggestion)
  int SyntaxPos = 0;     // 1-based position in the owning syntax text
  int Arg = 0;           // rule index, first sub-sequence, or fault message index
  int Count = 0;         // number of sub-sequences (alternatives)
};

struct TSyntaxSequence {
  std::vector<TSyntaxElement> Elements;
  int TextLength = 0;
};

struct TCompiledGrammar {
  std::vector<TSyntaxSequence> Sequences;
  std::vector<int> RuleSequence;  // rule index -> sequence of its syntax
  std::vector<String> Faults;     // messages of fault elements
  int StartSequence = 0;          // rule 0's sequence, or an empty one without rules
};

TCompiledGrammar CompileGrammar(const TNoTerminals& ARules);

// ASCII letters to upper case, everything else unchanged.
inline char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

}  // namespace orv::parser_detail
