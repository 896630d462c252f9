// The lean search (TatSyntaxParser::LeanSearch): when it runs, and how the full search takes a
// check over from it. The search itself is the full search's (syntax_parser.cpp), run without
// the account of failures.

#include "languages/parser/syntax_parser.h"

#include "languages/parser/compiled_grammar.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

using namespace parser_detail;

namespace {

// Native stack the lean search leaves below itself, at least.
constexpr size_t kLeanStackReserve = 64 * 1024;

// Nesting MatchWord may reach below its sequence (kWordDepth in syntax_parser.cpp), at least.
constexpr int kLeanWordDepth = 8;

}  // namespace

bool TatSyntaxParser::LeanCheck(TParsingResults& AResults) {
  if (!FLeanSearch || FTargetPos > 0 || FOnNewNode || FOnRefuseNode || FOnRefuseRemarks ||
      (FOnExtractRemark && !FExtractRemarksOnce))
    return false;
  // The quick answers of the full search are given without nesting while the limit allows
  // their depth; the lean search stops where they might not be.
  int quickDepth = kLeanWordDepth + 1;
  if (FQuick) {
    for (const TQuickFailure& q : FQuickFailures) quickDepth = std::max(quickDepth, q.Depth);
    for (const TQuickFailure& q : FEmptyMatches) quickDepth = std::max(quickDepth, q.Depth);
    for (const TCharTurns& t : FCharTurns) quickDepth = std::max(quickDepth, t.Depth);
    for (const TAlternativeTable& t : FAlternativeTables)
      quickDepth = std::max(quickDepth, std::max(t.Depth, 1));
  }
  FLeanDepthLimit = FMaxNestingDepth - quickDepth - 1;
  if (FLeanDepthLimit < 1) return false;
  FLeanRules.resize(size_t(FCompiled->RuleCount));
  for (int r = 0; r < FCompiled->RuleCount; ++r) {
    TLeanRule& rule = FLeanRules[size_t(r)];
    rule.Sequence = FCompiled->RuleSequence[r];
    rule.MayBeEmpty = FEmpty && FEmpty[rule.Sequence].Known;
    rule.Word = FWordShapeOf && FWordShapeOf[rule.Sequence] >= 0;
    rule.Accept = r < FNoTerminals->Count() && FNoTerminals->Items(r)->OnAcceptNode()
                      ? &FNoTerminals->Items(r)->OnAcceptNode()
                      : nullptr;
  }

  // The full search starts over from depth 0 and its frames are larger: the lean search takes
  // no more than half of the stack left, so that it gives up before the full search would run
  // out at the same nesting.
  // The grammar's lean search as code nests in much smaller frames (a frame may hold several
  // levels, and the optimizer decides how many): it takes no more than a sixteenth.
  FLeanStackFloor = nullptr;
  if (FStackLimit) {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const size_t left = here > FStackLimit ? size_t(here - FStackLimit) : 0;
    const size_t share = FCompiled->LeanSearch ? left / 16 : left / 2;
    FLeanStackFloor = FStackLimit + std::max(left - share, kLeanStackReserve);
  }

  TParsingResults scratch;
  FResults = &scratch;
  FParsing = true;
  FLeanRunning = true;
  FDepth = 0;
  int end = 1;
  bool answered = false;
  {
    auto finished = ScopeExit([this] {
      FLeanRunning = false;
      FParsing = false;
      FResults = nullptr;
      FDepth = 0;
      FSavedInputs.clear();
      FCurrentInclude = nullptr;
      SetCurrentBuffer(FMainInput);
    });
    try {
      if (FCompiled->LeanSearch) {
        answered = FCompiled->LeanSearch(*this, end);
      } else {
        const TMatchOutcome r =
            MatchSyntax<TLeanSearch>(&FNode->FNodes, FCompiled->StartSequence, 1, 0);
        answered = r.State == srCorrect;
        end = r.InputPos;
      }
    } catch (const TLeanAbort&) {
      answered = false;
    } catch (...) {
      // A handler's exception ends the check as it ends the full search's, input pages the
      // streamed walk freed written back.
      FLeanReplaced = {};
      RestoreDroppedInput();
      throw;
    }
  }
  if (answered) {
    FLeanReplaced = {};
    AResults.Result = srCorrect;
    AResults.InputPos = end;
    AResults.SyntaxPos = FRanges[FCompiled->StartSequence].TextLength + 1;
    return true;
  }
  // The full search starts over and makes the same root children again: the walk goes on
  // behind those the lean search walked.
  std::vector<TNoTerminalNode*> children;
  children.swap(FNode->FNodes.FItems);
  for (TNoTerminalNode* node : children) RecycleNode(node);
  FStream.Replayed = FStream.Scanned;
  FStream.Scanned = 0;
  FBranchCount = 0;
  FLastRemarkFound = 0;
  PutContinueOnRemarks(false);
  FSavedInputs.clear();
  FCurrentInclude = nullptr;
  // Includes stay: the full search finds them by name, so their handler is not asked twice.
  // A remark handler that set the input set it for the full search's check too: the full
  // search starts from the text as it was.
  if (FLeanReplaced.Saved) {
    FMainInput = std::move(FLeanReplaced.Input);
    FInputFromStrings = FLeanReplaced.FromStrings;
    FDroppedTo = FLeanReplaced.DroppedTo;
    FLeanReplaced = {};
  }
  RestoreDroppedInput();
  FEndPos = static_cast<int>(FMainInput.size());
  SetCurrentBuffer(FMainInput);
  return false;
}

}  // namespace orv
