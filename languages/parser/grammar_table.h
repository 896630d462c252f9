#pragma once
// A grammar built into the program: its rules and their compiled form as read-only tables,
// made from the grammar text when the program is built (tools/grammar_table). Loading one
// gives the parser what loading and compiling the text gives, without the work and without
// heap for the texts and elements. Positions in the tables are offsets, not pointers, so the
// tables need no relocation when the program starts.

#include "languages/parser/compiled_grammar.h"

namespace orv {

struct TGrammarTableRule {
  // Offsets and lengths in the table's text, in char16_t units.
  int Line, LineLength;              // the rule's grammar line
  int Name, NameLength;              // IdS
  int SyntaxText, SyntaxTextLength;  // the syntax as written
  int Syntax, SyntaxLength;          // with rule references as indexes
  bool ReverseScanning;
};

struct TGrammarTable {
  const char16_t* Text;
  const TGrammarTableRule* Rules;
  int RuleCount;
  const parser_detail::TSyntaxElement* Elements;
  int ElementCount;
  const parser_detail::TSyntaxSequence* Sequences;
  int SequenceCount;
  const int* RuleSequence;
  int StartSequence;
  parser_detail::TLeanSearchCode LeanSearch = nullptr;
};

}  // namespace orv
