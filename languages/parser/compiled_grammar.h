#pragma once
// Private to the parser: the compiled form of a grammar's rules. Each rule's syntax becomes a
// sequence of elements; groups refer to further sequences by index, and the alternatives of one
// group are consecutive sequences.

#include "languages/parser/grammar_rules.h"

#include <memory>
#include <vector>

namespace orv {
class TatSyntaxParser;
}

namespace orv::parser_detail {

// The lean search of a built-in grammar as code (lean_steps.h): true when the check matched the
// whole input, AEnd the position behind the match; false when it did not, or gave up.
using TLeanSearchCode = bool (*)(TatSyntaxParser& AParser, int& AEnd);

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
  int Count = 0;         // alternatives: number of sub-sequences; literal: 1 on the last
                         // letter of a word (two or more letters in a row), which a letter,
                         // digit or "_" may not follow where whole words are asked for

  bool operator==(const TSyntaxElement&) const = default;
};

// A sequence's elements are Elements[First .. First + Count - 1] of its grammar.
struct TSyntaxSequence {
  int First = 0;
  int Count = 0;
  int TextLength = 0;

  bool operator==(const TSyntaxSequence&) const = default;
};

// A sequence's elements as the parser reads them: made when a grammar is loaded, so that an
// interpretation finds its elements without index arithmetic.
struct TSequenceRange {
  const TSyntaxElement* First;
  const TSyntaxElement* Last;
  int TextLength;
};

// The arrays are either held here (a grammar compiled at run time) or tables built into the
// program (the languages' own grammars), which cost neither the compile nor heap pages.
struct TCompiledGrammar {
  TCompiledGrammar() = default;
  // The arrays may point into the grammar's own storage.
  TCompiledGrammar(const TCompiledGrammar&) = delete;
  TCompiledGrammar& operator=(const TCompiledGrammar&) = delete;

  const TSyntaxElement* Elements = nullptr;
  const TSyntaxSequence* Sequences = nullptr;
  const int* RuleSequence = nullptr;  // rule index -> sequence of its syntax
  int ElementCount = 0;
  int SequenceCount = 0;
  int RuleCount = 0;
  int StartSequence = 0;           // rule 0's sequence, or an empty one without rules
  std::vector<String> Faults;      // messages of fault elements
  TLeanSearchCode LeanSearch = nullptr;  // a built-in grammar's, made with its tables

  const TSequenceRange* Ranges = nullptr;  // by sequence

  const TSyntaxElement* begin(const TSyntaxSequence& ASequence) const {
    return Elements + ASequence.First;
  }
  const TSyntaxElement* end(const TSyntaxSequence& ASequence) const {
    return Elements + ASequence.First + ASequence.Count;
  }

  // Storage of a grammar compiled at run time.
  std::vector<TSyntaxElement> OwnElements;
  std::vector<TSyntaxSequence> OwnSequences;
  std::vector<int> OwnRuleSequence;
  std::vector<TSequenceRange> OwnRanges;

  // Makes Ranges from Elements and Sequences.
  void MakeRanges();
};

std::shared_ptr<const TCompiledGrammar> CompileGrammar(const TNoTerminals& ARules);

// ASCII letters to upper case, everything else unchanged.
inline char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

}  // namespace orv::parser_detail
