#pragma once
// Private to the parser: the steps of the search that are asked at every element, kept inline
// where they are asked. The interpreted search (syntax_parser.cpp) and the code made for a
// built-in grammar (lean_steps.h) take the same steps.

#include "languages/parser/compiled_grammar.h"
#include "languages/parser/quick_failures.h"
#include "languages/parser/syntax_parser.h"

namespace orv {

// Counts the nesting of interpretations and stops the check before the native stack runs out:
// the full search with "nested too deeply", the lean search by leaving the check to the full one
// in time (its limits lie below the full search's, see LeanCheck).
template <class P>
class TatSyntaxParser::TDepthGuard {
public:
  [[gnu::always_inline]] TDepthGuard(TatSyntaxParser& AParser, int AInputPos) : FParser(AParser) {
    if constexpr (P::Lean) {
      // The stack is looked at every eighth level: its floor lies far above the full search's
      // limit, and eight frames take little of it. No floor (null) is below every frame.
      if (FParser.FDepth >= FParser.FLeanDepthLimit ||
          ((FParser.FDepth & 7) == 0 &&
           reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) <
               reinterpret_cast<uintptr_t>(FParser.FLeanStackFloor)))
        throw TLeanAbort{};
      ++FParser.FDepth;
    } else {
      if (++FParser.FDepth > FParser.FMaxNestingDepth ||
          (FParser.FStackLimit &&
           static_cast<const char*>(__builtin_frame_address(0)) < FParser.FStackLimit)) {
        --FParser.FDepth;
        throw TNestingAbort{AInputPos};
      }
    }
  }
  ~TDepthGuard() { --FParser.FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
  TatSyntaxParser& FParser;
};

template <class P>
inline bool TatSyntaxParser::QuickEmptyRule(int ARule, int APos, TMatchOutcome& AOutcome) {
  const int sequence = FCompiled->RuleSequence[ARule];
  const parser_detail::TQuickFailure& empty = FEmpty[sequence];
  if (!empty.Known || (!P::Lean && FDepth + empty.Depth > FMaxNestingDepth) ||
      FContinueOnRemarks || FLastRemarkFound > APos || APos > FEndPos)
    return false;
  // The interpretation would pass no remark before its first group, and the groups fail on the
  // character they meet first (behind the blanks, when they pass blanks first).
  int at = APos;
  char16_t c = FData[APos - 1].unicode();
  if (empty.LeadBlanks && c <= 32) {
    if (FOpenerStart[c]) return false;
    at = BlanksEnd(APos);
    if (at > FEndPos) return false;
    c = FData[at - 1].unicode();
  }
  if (c < 128 ? FOpenerStart[c] || empty.First[c] : FOpenerNonAscii || empty.NonAscii)
    return false;
  // The groups fail in turn where the first one stopped; the rule then matches nothing, and
  // its end lies before that stop.
  if constexpr (P::Lean) {
    ++FBranchCount;
  } else {
    FBranchCount += empty.Effort;
    if (at > FResults->MaxInputPos)
      NoteStop(empty.NoteCaller ? ARule : empty.NoteRule, at, srIncorrect);
  }
  AOutcome = {srOverFlow, APos, P::Lean ? 0 : FRanges[sequence].TextLength + 1, QChar()};
  return true;
}

inline TatSyntaxParser::TMatchOutcome TatSyntaxParser::QuickOutcome(
    const parser_detail::TQuickFailure& AFailure, int APos, int ARuleIndex) {
  FBranchCount += AFailure.Effort;
  if (APos > FResults->MaxInputPos)
    NoteStop(AFailure.NoteCaller ? ARuleIndex : AFailure.NoteRule, APos, srIncorrect);
  return {srIncorrect, APos, AFailure.SyntaxPos, QChar()};
}

inline char16_t TatSyntaxParser::QuickLead(int APos) const {
  if (!FQuick || FContinueOnRemarks || FLastRemarkFound > APos || APos > FEndPos) return 0;
  const char16_t c = FData[APos - 1].unicode();
  return c < 128 && FPlainLead[c] ? c : 0;
}

template <class P>
inline bool TatSyntaxParser::QuickFailure(int ASequence, int APos, int ARuleIndex,
                                          TMatchOutcome& AOutcome) {
  if (!FQuick) return false;
  const parser_detail::TQuickFailure& q = FQuick[ASequence];
  if (!q.Known || FContinueOnRemarks || FLastRemarkFound > APos || APos > FEndPos) return false;
  const char16_t c = FData[APos - 1].unicode();
  if (c < 128 && FPlainLead[c]) {
    if (q.First[c]) return false;
    if constexpr (!P::Lean) {
      if (FDepth + q.Depth > FMaxNestingDepth) return false;
      AOutcome = QuickOutcome(q, APos, ARuleIndex);
    }
    return true;
  }
  return QuickFailureBehindBlanks<P>(q, APos, ARuleIndex, AOutcome);
}

template <class P>
inline void TatSyntaxParser::UndoAttempt(TNoTerminalNodes* ANodes, int ACount, int AStartPos) {
  if constexpr (P::Lean) {
    if (FLastRemarkFound > AStartPos) FLastRemarkFound = 0;
    if (ANodes->Count() == ACount) return;
    // Giving up a walked child of the root is left to the full search, which knows what to do.
    if (FStream.Active && ACount < FStream.Scanned && ANodes == &FNode->FNodes)
      throw TLeanAbort{};
    while (ANodes->Count() > ACount) {
      TNoTerminalNode* node = ANodes->FItems.back();
      ANodes->FItems.pop_back();
      RecycleNode(node);
    }
  } else {
    // Most attempts leave no node and passed no remark: nothing to undo, decided without a call.
    if (FLastRemarkFound > AStartPos || ANodes->Count() != ACount)
      UndoNodesAndRemarks(ANodes, ACount, AStartPos);
  }
}

namespace parser_detail {

[[gnu::always_inline]] inline bool IsAsciiLetterOrUnderscore(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

}  // namespace parser_detail

}  // namespace orv
