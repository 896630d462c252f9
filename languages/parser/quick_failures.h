#pragma once
// Private to the parser: for each sequence of a compiled grammar, the characters a match may
// start with, and what an attempt that meets any other character returns. Most attempts of a
// backtracking parse fail on their first character (a statement tried as "if", "for", "while"
// before it turns out an assignment; each operator tried in turn); with this table the parser
// answers those attempts without making them, with the very outcome, effort and farthest stop
// the attempt would have had.

#include "languages/parser/compiled_grammar.h"

#include <array>
#include <bitset>
#include <vector>

namespace orv::parser_detail {

struct TQuickFailure {
  // Whether the sequence fails this way at all: it cannot match empty, and how it fails on a
  // character outside First depends on nothing but that character.
  bool Known = false;
  // Blanks are passed before the deciding character (the outcome's position is behind them).
  bool LeadBlanks = false;
  // A character past ASCII may start a match.
  bool NonAscii = false;
  // The farthest stop goes to the rule the attempt is made for, or else to NoteRule.
  bool NoteCaller = true;
  int NoteRule = 0;
  int SyntaxPos = 0;
  int Effort = 0;  // interpretations the attempt would start
  int Depth = 0;   // nesting the attempt would reach
  std::bitset<128> First;  // ASCII characters a match may start with
};

// What the table depends on beside the grammar.
struct TLexicalSettings {
  char16_t StringDelimitter;
  const std::array<String, 10>* CustomLexemes;
  bool AllowUnicodeIds;
};

std::vector<TQuickFailure> MakeQuickFailures(const TCompiledGrammar& AGrammar,
                                             const TLexicalSettings& ASettings);

// A sequence that reads one character of a set and nothing else: a single letter, digit or
// character, or alternatives of those ("{@|#|_}", "#"). A repetition of it (the letters of a
// name, the digits of a number) turns once per character, each turn an interpretation of the
// sequence and of the alternatives it tries; the parser takes such a turn in one step. Per ASCII
// character: the interpretations a turn on it starts, 0 when the character is not in the set.
struct TCharTurns {
  std::array<uint8_t, 128> Effort{};
  int Depth = 0;  // nesting the turn reaches
};

// The turns of every such sequence, and by sequence the index of its turns (-1 for others).
void MakeCharTurns(const TCompiledGrammar& AGrammar, std::vector<int>& AIndex,
                   std::vector<TCharTurns>& ATurns);

// The alternatives of one group ("{a|b|c}") as the parser picks among them by a plain first
// character: the alternatives that may match it, and what the attempts of the others, each
// answered by its first character, add up to. A group of at most 32 alternatives has one.
struct TAlternativeTable {
  std::array<uint32_t, 128> Candidates{};  // by ASCII character: bit k, alternative k may match
  std::vector<int> EffortBefore;  // effort of the quick failures of alternatives 0 .. k - 1
  int Depth = 0;                  // nesting the deepest of those failures reaches
  // When every alternative reads one character and nothing else ("{@|_}"): by ASCII character,
  // the interpretations up to and with the alternative that reads it, 0 when none does.
  bool CharSet = false;
  std::array<uint8_t, 128> CharEffort{};
};

// The tables of every group of at most 32 alternatives, and by a group's first sequence the
// index of its table (-1 for others).
void MakeAlternativeTables(const TCompiledGrammar& AGrammar,
                           const std::vector<TQuickFailure>& AQuick, std::vector<int>& AIndex,
                           std::vector<TAlternativeTable>& ATables);

// By sequence: for a sequence of nothing but optional groups that all fail on their first
// character, blanks before it alike ("[ "(" ...]", the argument list that is not there), how
// they fail together: First is every character one of them may start with, Effort and Depth
// those of the whole sequence, NoteCaller and NoteRule the first group's. Known is False for
// other sequences.
std::vector<TQuickFailure> MakeEmptyMatches(const TCompiledGrammar& AGrammar,
                                            const std::vector<TQuickFailure>& AQuick);

}  // namespace orv::parser_detail
