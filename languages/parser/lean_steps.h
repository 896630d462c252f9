#pragma once
// Private to the parser: the lean search as code made for a built-in grammar takes it
// (tools/grammar_table writes one function per sequence of the grammar). Each step is what the
// interpreted lean search (MatchSyntax in syntax_parser.cpp) does for one kind of element, with
// the element's kind, character and groups known where the code is made: the same attempts in
// the same order, the same nodes, remarks and handler calls, the same effort and nesting, and
// the same ways of giving up (TLeanAbort). Keep the two in step.
//
// A sequence's function is
//   bool S<n>(TatSyntaxParser& p, TNoTerminalNodes* n, int& pos, int rule)
// matching from pos on and leaving pos at the end of the match; false is the lean search's
// failure (pos then means nothing, nodes the attempt added are left to the caller to undo).

#include "languages/parser/search_steps.h"

namespace orv::parser_detail {

struct TLeanSteps {
  using P = TatSyntaxParser;
  using Lean = TatSyntaxParser::TLeanSearch;
  using TOutcome = TatSyntaxParser::TMatchOutcome;
  using TSequence = bool (*)(P&, TNoTerminalNodes*, int&, int);
  // One alternative of a group by its number: ACase < the group's count.
  using TAlternative = bool (*)(P&, TNoTerminalNodes*, int, int&, int);

  // The nesting a sequence's interpretation takes, as the interpreter counts it.
  class TDepth {
  public:
    [[gnu::always_inline]] explicit TDepth(P& AParser, int APos) : FGuard(AParser, APos) {}

  private:
    P::TDepthGuard<Lean> FGuard;
  };

  // The start of a sequence's interpretation: its effort, and a name or number read in one
  // pass where the sequence has a word's shape (APos is then its end).
  [[gnu::always_inline]] static bool Begin(P& p, int ASequence, int& APos, int ARule,
                                           bool AMayBeWord) {
    ++p.FBranchCount;
    if (AMayBeWord && p.FWordShapeOf && p.FWordShapeOf[ASequence] >= 0) {
      TOutcome word;
      if (p.MatchWord<Lean>(ASequence, APos, ARule, word)) {
        APos = word.InputPos;
        return true;
      }
    }
    return false;
  }
  [[gnu::always_inline]] static void SkipRemarks(P& p, int& APos) { p.SkipRemarks(APos); }

  // The character of a single-character element: false at the end of the input.
  [[gnu::always_inline]] static bool Read(P& p, int& APos, bool& AEndSeen, int& ACharPos,
                                          char16_t& AChar) {
    if (AEndSeen) return false;
    if (APos > p.FEndPos) {
      AEndSeen = true;
      return false;
    }
    ACharPos = APos;
    AChar = p.FData[APos - 1].unicode();
    ++APos;
    return true;
  }

  // A single character that ATest takes (APos is then past it), and the remarks after it.
  template <class TTest>
  [[gnu::always_inline]] static bool Single(P& p, int& APos, bool& AEndSeen, TTest ATest) {
    int at;
    char16_t c;
    if (!Read(p, APos, AEndSeen, at, c) || !ATest(c)) return false;
    p.SkipRemarks(APos);
    return true;
  }

  [[gnu::always_inline]] static bool Literal(P& p, int& APos, bool& AEndSeen, char16_t AChar,
                                             bool AWordEnds) {
    return Single(p, APos, AEndSeen, [&](char16_t c) {
      return FoldAscii(c) == AChar && !(AWordEnds && p.FWholeWordLiterals && p.WordGoesOn(APos));
    });
  }

  [[gnu::always_inline]] static bool Letter(P& p, int& APos, bool& AEndSeen) {
    return Single(p, APos, AEndSeen, [&](char16_t c) {
      return IsAsciiLetterOrUnderscore(c) || (p.FAllowUnicodeIds && QChar(c).isLetter());
    });
  }

  [[gnu::always_inline]] static bool Digit(P& p, int& APos, bool& AEndSeen) {
    return Single(p, APos, AEndSeen, [](char16_t c) { return c >= u'0' && c <= u'9'; });
  }

  static bool WordEnd(P& p, int& APos, bool& AEndSeen) {
    int at;
    char16_t c;
    if (!Read(p, APos, AEndSeen, at, c)) return false;
    // "(" and ";" end a word too, but belong to what follows.
    if (c == u'(' || c == u';') {
      APos = at;
      return true;
    }
    if (c > 32) return false;
    p.SkipRemarks(APos);
    return true;
  }

  static bool Any(P& p, int& APos, bool& AEndSeen) {
    return Single(p, APos, AEndSeen, [](char16_t) { return true; });
  }

  static bool Lexeme(P& p, int& APos, bool& AEndSeen, int ALexeme) {
    int at;
    char16_t c;
    if (!Read(p, APos, AEndSeen, at, c)) return false;
    return p.FCustomLexemes[size_t(ALexeme)].contains(QChar(c));
  }

  static bool AcceptChar(P& p, TNoTerminalNodes* ANodes, int& APos, bool& AEndSeen, int ARule) {
    int at;
    char16_t c;
    if (!Read(p, APos, AEndSeen, at, c)) return false;
    const TNoTerminal* rule = ARule >= 0 && ARule < p.FNoTerminals->Count()
                                  ? p.FNoTerminals->Items(ARule)
                                  : nullptr;
    return rule && rule->OnAcceptCharacter() && rule->OnAcceptCharacter()(ANodes->Node(), at);
  }

  static bool QuotedString(P& p, int& APos, bool& AEndSeen) {
    int at;
    char16_t c;
    if (!Read(p, APos, AEndSeen, at, c)) return false;
    if (c != p.FStringDelimitter.unicode()) return false;
    for (;;) {
      if (APos > p.FEndPos) return false;
      const char16_t d = p.FData[APos - 1].unicode();
      ++APos;
      if (d == c) {
        if (APos <= p.FEndPos && p.FData[APos - 1].unicode() == c) {
          ++APos;
          continue;
        }
        return true;
      }
    }
  }

  // " ": blanks and remarks, any number.
  [[gnu::always_inline]] static void Blanks(P& p, int& APos, bool& AEndSeen) {
    for (;;) {
      if (APos > p.FEndPos) {
        AEndSeen = true;
        return;
      }
      if (p.FData[APos - 1].unicode() > 32) return;
      ++APos;
      p.SkipRemarks(APos);
    }
  }

  // " \" (ALineBreak) and " ^": blanks with or without a line's end among them.
  static bool LineBlanks(P& p, int& APos, bool AEndSeen, bool ALineBreak) {
    if (AEndSeen) return false;
    // Past the end of the text counts as a blank that breaks no line.
    if (APos <= p.FEndPos && p.FData[APos - 1].unicode() > 32) return false;
    bool lineBreak = false;
    for (;;) {
      if (APos > p.FEndPos) break;
      const char16_t c = p.FData[APos - 1].unicode();
      if (c > 32) break;
      if (c == u'\r' || c == u'\n') lineBreak = true;
      ++APos;
      p.SkipRemarks(APos);
    }
    return ALineBreak ? lineBreak : !lineBreak;
  }

  // [ ]: the group or nothing.
  template <TSequence Body>
  [[gnu::always_inline]] static void Optional(P& p, TNoTerminalNodes* ANodes, int& APos,
                                              int ARule, int ABody) {
    TOutcome r;
    if (p.QuickFailure<Lean>(ABody, APos, ARule, r)) return;
    const int count = ANodes->Count();
    int end = APos;
    if (Body(p, ANodes, end, ARule)) {
      APos = end;
      p.FLastRemarkFound = 0;
    } else {
      p.UndoAttempt<Lean>(ANodes, count, APos);
    }
  }

  // One turn of a repetition: false when it fails (nothing of it is left).
  template <TSequence Body>
  [[gnu::always_inline]] static bool Turn(P& p, TNoTerminalNodes* ANodes, int& APos, int ARule,
                                          int ABody) {
    TOutcome r;
    if (p.QuickFailure<Lean>(ABody, APos, ARule, r)) return false;
    const int count = ANodes->Count();
    int end = APos;
    if (!Body(p, ANodes, end, ARule)) {
      p.UndoAttempt<Lean>(ANodes, count, APos);
      return false;
    }
    APos = end;
    return true;
  }

  // ( ): the group once or more.
  template <TSequence Body>
  static bool Repetition(P& p, TNoTerminalNodes* ANodes, int& APos, int ARule, int ABody) {
    if (!p.CharTurn<Lean>(ABody, APos, ARule) && !Turn<Body>(p, ANodes, APos, ARule, ABody))
      return false;
    p.FLastRemarkFound = 0;
    for (;;) {
      if (p.CharTurn<Lean>(ABody, APos, ARule)) {
        p.FLastRemarkFound = 0;
        continue;
      }
      const int before = APos;
      if (!Turn<Body>(p, ANodes, APos, ARule, ABody)) break;
      p.FLastRemarkFound = 0;
      // A body that matches without reading anything would repeat for ever.
      if (APos == before) break;
    }
    return true;
  }

  // { | }: the first alternative that matches; AFirst is the first alternative's sequence.
  template <TAlternative Case>
  static bool Alternatives(P& p, TNoTerminalNodes* ANodes, int& APos, int ARule, int AFirst,
                           int ACount) {
    const int count = ANodes->Count();
    const int start = APos;
    char16_t lead = p.QuickLead(start);
    const TAlternativeTable* table =
        lead && p.FAlternativeTableOf && p.FAlternativeTableOf[AFirst] >= 0
            ? &p.FAlternativeTables[size_t(p.FAlternativeTableOf[AFirst])]
            : nullptr;
    if (table && table->CharEffort[lead]) {
      // One alternative reads the character: the ones before it fail on it.
      ++p.FBranchCount;
      APos = start + 1;
      p.SkipRemarks(APos);
      p.FLastRemarkFound = 0;
      return true;
    }
    for (int k = 0; k < ACount; ++k) {
      if (table && lead) {
        const uint32_t candidates = table->Candidates[lead] >> k;
        if (!candidates) break;
        k += __builtin_ctz(candidates);
      }
      if (lead) {
        const TQuickFailure& quick = p.FQuick[AFirst + k];
        if (quick.Known && !quick.First[lead]) continue;
      } else {
        TOutcome r;
        if (p.QuickFailure<Lean>(AFirst + k, start, ARule, r)) continue;
      }
      int end = start;
      if (Case(p, ANodes, k, end, ARule)) {
        APos = end;
        p.FLastRemarkFound = 0;
        return true;
      }
      p.UndoAttempt<Lean>(ANodes, count, start);
      lead = p.QuickLead(start);
    }
    return false;
  }

  // " ": the characters of a quoted literal, [AFirst, ALast) of the grammar's elements.
  [[gnu::always_inline]] static bool Quoted(P& p, int& APos, const TSyntaxElement* AFirst,
                                            const TSyntaxElement* ALast) {
    ++p.FBranchCount;
    int pos = APos;
    p.SkipRemarks(pos);
    for (const TSyntaxElement* e = AFirst; e != ALast; ++e) {
      if (pos > p.FEndPos || FoldAscii(p.FData[pos - 1].unicode()) != e->Char ||
          (e->Count && p.FWholeWordLiterals && p.WordGoesOn(pos + 1))) {
        p.FLastRemarkFound = 0;
        return false;
      }
      ++pos;
      p.SkipRemarks(pos);
    }
    if (p.FLastRemarkFound > APos) p.FLastRemarkFound = 0;
    APos = pos;
    return true;
  }

  // < >: a node for the rule, matched by its sequence Body (ABody) and offered to the rule's
  // accept handler.
  template <TSequence Body>
  static bool Rule(P& p, TNoTerminalNodes* ANodes, int& APos, int ARule, int ABody) {
    const P::TLeanRule& lean = p.FLeanRules[size_t(ARule)];
    const int count = ANodes->Count();
    const int start = APos;
    TOutcome r;
    if (!lean.MayBeEmpty && p.QuickFailure<Lean>(ABody, APos, ARule, r)) return false;
    TNoTerminalNode* node = p.AcquireNode(ARule);
    node->FOwnerNodes = ANodes;
    ANodes->FItems.push_back(node);
    node->FInputInitialPos = APos;
    node->FInclude = nullptr;
    int end = APos;
    bool matched;
    if (lean.MayBeEmpty && p.QuickEmptyRule<Lean>(ARule, APos, r)) {
      matched = true;
      end = r.InputPos;
    } else if (lean.Word && p.FDepth < p.FLeanDepthLimit &&
               p.MatchWord<Lean>(ABody, APos, ARule, r)) {
      // A name or number in one pass, as the sequence's interpretation would begin.
      ++p.FBranchCount;
      matched = true;
      end = r.InputPos;
    } else {
      matched = Body(p, &node->FNodes, end, ARule);
    }
    node->FInputFinalPos = matched ? end - 1 : -1;
    if (matched && lean.Accept && !(*lean.Accept)(node)) matched = false;
    if (matched) {
      APos = end;
      if (p.FStream.Active && ANodes == &p.FNode->FNodes) p.StreamRootChildren();
      return true;
    }
    p.UndoAttempt<Lean>(ANodes, count, start);
    return false;
  }

  [[noreturn]] static void Fault() { throw P::TLeanAbort{}; }

  // The check from the start sequence Start: true when it matched the whole input, AEnd the
  // position behind the match.
  template <TSequence Start>
  static bool Check(P& p, int& AEnd) {
    AEnd = 1;
    return Start(p, &p.FNode->FNodes, AEnd, 0) && AEnd > p.FEndPos;
  }
};

}  // namespace orv::parser_detail
