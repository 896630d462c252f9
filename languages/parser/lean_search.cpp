// The lean search (TatSyntaxParser::LeanSearch): the search of MatchSyntax, attempt for attempt,
// without what only a failed check reports. Each function here follows its counterpart in
// syntax_parser.cpp step by step; a change to how the full search matches belongs in both.

#include "languages/parser/syntax_parser.h"

#include "languages/parser/compiled_grammar.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

using namespace parser_detail;

namespace {

// Native stack the lean search leaves below itself, at least.
constexpr size_t kLeanStackReserve = 64 * 1024;

bool IsLetterOrUnderscore(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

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
  FLeanStackFloor = nullptr;
  if (FStackLimit) {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const size_t left = here > FStackLimit ? size_t(here - FStackLimit) : 0;
    FLeanStackFloor = FStackLimit + std::max(left / 2, kLeanStackReserve);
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
      answered = LeanSequence(&FNode->FNodes, FCompiled->StartSequence, end, 0) == 2;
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
  FContinueOnRemarks = false;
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

bool TatSyntaxParser::LeanFailsBehindBlanks(const TQuickFailure& AFailure, int APos) {
  int pos = APos;
  char16_t c = FData[pos - 1].unicode();
  if (AFailure.LeadBlanks && c <= 32) {
    pos = BlanksEnd(APos);
    if (pos > FEndPos) return false;
    c = FData[pos - 1].unicode();
  }
  if (c < 128 ? FOpenerStart[c] : FOpenerNonAscii) return false;
  return c < 128 ? !AFailure.First[c] : !AFailure.NonAscii;
}

bool TatSyntaxParser::LeanCharTurn(int ASequence, int& APos) {
  if (!FCharTurnOf || FCharTurnOf[ASequence] < 0 || APos > FEndPos || FContinueOnRemarks)
    return false;
  const char16_t c = FData[APos - 1].unicode();
  if (c >= 128 || FOpenerStart[c]) return false;
  if (!FCharTurns[size_t(FCharTurnOf[ASequence])].Effort[c]) return false;
  ++FBranchCount;
  int pos = APos + 1;
  SkipRemarks(pos);
  APos = pos;
  return true;
}

bool TatSyntaxParser::LeanWord(int ASequence, int& APos) {
  if (FContinueOnRemarks || FLastRemarkFound > APos) return false;
  const TWordShape& shape = FWordShapes[size_t(FWordShapeOf[ASequence])];
  const auto plain = [&](int APosition, char16_t& AChar) {
    if (APosition > FEndPos) return false;
    AChar = FData[APosition - 1].unicode();
    return AChar < 128 && !FOpenerStart[AChar];
  };
  int pos = APos;
  char16_t c = 0;
  for (const TWordStep *step = &FWordSteps[size_t(shape.First)], *last = step + shape.Count;
       step != last; ++step) {
    if (!plain(pos, c)) return false;
    switch (step->Kind) {
      case TWordStep::wsChar:
        if (c <= 32 || !FAlternativeTables[size_t(step->Arg)].CharEffort[c]) return false;
        ++pos;
        break;
      case TWordStep::wsOptional:
        if (FQuick[step->Arg].First[c]) return false;
        break;
      case TWordStep::wsOptionalTurns:
      case TWordStep::wsTurns: {
        const int turn = step->Kind == TWordStep::wsTurns ? step->Arg : step->Turn;
        const TCharTurns& turns = FCharTurns[size_t(FCharTurnIndex[size_t(turn)])];
        if (!turns.Effort[c]) {
          if (step->Kind == TWordStep::wsTurns) return false;
          break;
        }
        do {
          ++pos;
          if (!plain(pos, c)) return false;
        } while (turns.Effort[c]);
        break;
      }
    }
  }
  if (!plain(pos, c)) return false;
  FLastRemarkFound = 0;
  APos = pos;
  return true;
}

bool TatSyntaxParser::LeanEmptyRule(int ARule, int APos) {
  const TQuickFailure& empty = FEmpty[FCompiled->RuleSequence[ARule]];
  if (!empty.Known || FContinueOnRemarks || FLastRemarkFound > APos || APos > FEndPos)
    return false;
  char16_t c = FData[APos - 1].unicode();
  if (empty.LeadBlanks && c <= 32) {
    if (FOpenerStart[c]) return false;
    const int at = BlanksEnd(APos);
    if (at > FEndPos) return false;
    c = FData[at - 1].unicode();
  }
  return !(c < 128 ? FOpenerStart[c] || empty.First[c] : FOpenerNonAscii || empty.NonAscii);
}

void TatSyntaxParser::LeanUndo(TNoTerminalNodes* ANodes, int ACount, int AStartPos) {
  if (FLastRemarkFound > AStartPos) FLastRemarkFound = 0;
  if (ANodes->Count() == ACount) return;
  // Giving up a walked child of the root is left to the full search, which knows what to do.
  if (FStream.Active && ACount < FStream.Scanned && ANodes == &FNode->FNodes) throw TLeanAbort{};
  while (ANodes->Count() > ACount) {
    TNoTerminalNode* node = ANodes->FItems.back();
    ANodes->FItems.pop_back();
    RecycleNode(node);
  }
}

bool TatSyntaxParser::LeanLiteral(int ASequence, int& APos) {
  ++FBranchCount;
  const TSequenceRange& seq = FRanges[ASequence];
  int pos = APos;
  SkipRemarks(pos);
  for (const TSyntaxElement* e = seq.First; e != seq.Last; ++e) {
    if (pos > FEndPos) return false;
    if (FoldAscii(FData[pos - 1].unicode()) != e->Char ||
        (e->Count && FWholeWordLiterals && WordGoesOn(pos + 1)))
      return false;
    ++pos;
    SkipRemarks(pos);
  }
  APos = pos;
  return true;
}

bool TatSyntaxParser::LeanRule(TNoTerminalNodes* ANodes, int ARule, int& APos) {
  const TLeanRule& rule = FLeanRules[size_t(ARule)];
  const int sequence = rule.Sequence;
  const bool mayBeEmpty = rule.MayBeEmpty;
  if (!mayBeEmpty && LeanFails(sequence, APos)) return false;
  const int count = ANodes->Count();
  const int start = APos;
  TNoTerminalNode* node = AcquireNode(ARule);
  node->FOwnerNodes = ANodes;
  ANodes->FItems.push_back(node);
  node->FInputInitialPos = APos;
  node->FInclude = nullptr;
  int pos = APos;
  bool matched = mayBeEmpty && LeanEmptyRule(ARule, APos);
  if (matched) {
    ++FBranchCount;
  } else if (rule.Word && FDepth < FLeanDepthLimit && LeanWord(sequence, pos)) {
    // A name or number in one pass, as LeanSequence would begin.
    ++FBranchCount;
    matched = true;
  } else {
    matched = LeanSequence(&node->FNodes, sequence, pos, ARule) != 0;
  }
  node->FInputFinalPos = pos - 1;
  if (matched && rule.Accept && !(*rule.Accept)(node)) matched = false;
  if (matched) {
    APos = pos;
    if (FStream.Active && ANodes == &FNode->FNodes) StreamRootChildren();
    return true;
  }
  LeanUndo(ANodes, count, start);
  return false;
}

int TatSyntaxParser::LeanSequence(TNoTerminalNodes* ANodes, int ASequence, int& APos,
                                  int ARuleIndex) {
  if (FDepth >= FLeanDepthLimit ||
      (FLeanStackFloor && static_cast<const char*>(__builtin_frame_address(0)) < FLeanStackFloor))
    throw TLeanAbort{};
  ++FDepth;
  auto leave = ScopeExit([this] { --FDepth; });
  ++FBranchCount;
  if (FWordShapeOf && FWordShapeOf[ASequence] >= 0 && LeanWord(ASequence, APos)) return 1;
  const TSequenceRange& seq = FRanges[ASequence];
  bool endSeen = false;
  int pos = APos;
  SkipRemarks(pos);
  for (const TSyntaxElement *next = seq.First, *const last = seq.Last; next != last;) {
    const TSyntaxElement& e = *next++;
    if (e.Kind <= ekAcceptChar) {
      if (endSeen || pos > FEndPos) return 0;
      const int charPos = pos;
      const char16_t ch = FData[pos - 1].unicode();
      ++pos;
      bool ok = true;
      switch (e.Kind) {
        case ekLiteral:
          ok = FoldAscii(ch) == e.Char && !(e.Count && FWholeWordLiterals && WordGoesOn(pos));
          break;
        case ekLetter:
          ok = IsLetterOrUnderscore(ch) || (FAllowUnicodeIds && QChar(ch).isLetter());
          break;
        case ekDigit:
          ok = ch >= u'0' && ch <= u'9';
          break;
        case ekWordEnd:
          if (ch == u'(' || ch == u';') {
            pos = charPos;
            continue;
          }
          ok = ch <= 32;
          break;
        case ekAny:
          break;
        case ekLexeme:
          ok = FCustomLexemes[e.Char].contains(QChar(ch));
          break;
        case ekAcceptChar: {
          const TNoTerminal* rule = ARuleIndex >= 0 && ARuleIndex < FNoTerminals->Count()
                                        ? FNoTerminals->Items(ARuleIndex)
                                        : nullptr;
          ok = rule && rule->OnAcceptCharacter() &&
               rule->OnAcceptCharacter()(ANodes->Node(), charPos);
          break;
        }
        case ekString: {
          if (ch != FStringDelimitter.unicode()) return 0;
          for (;;) {
            if (pos > FEndPos) return 0;
            const char16_t c = FData[pos - 1].unicode();
            ++pos;
            if (c == ch) {
              if (pos <= FEndPos && FData[pos - 1].unicode() == ch) {
                ++pos;
                continue;
              }
              break;
            }
          }
          break;
        }
        default:
          break;
      }
      if (!ok) return 0;
      if (e.Kind != ekString && e.Kind != ekLexeme && e.Kind != ekAcceptChar) SkipRemarks(pos);
      continue;
    }

    switch (e.Kind) {
      case ekBlanks:
        for (;;) {
          if (pos > FEndPos) {
            endSeen = true;
            break;
          }
          if (FData[pos - 1].unicode() > 32) break;
          ++pos;
          SkipRemarks(pos);
        }
        break;

      case ekLineBreak:
      case ekBlanksOneLine: {
        if (endSeen) return 0;
        bool ok = pos > FEndPos || FData[pos - 1].unicode() <= 32;
        bool lineBreak = false;
        while (ok) {
          if (pos > FEndPos) break;
          const char16_t c = FData[pos - 1].unicode();
          if (c > 32) break;
          if (c == u'\r' || c == u'\n') lineBreak = true;
          ++pos;
          SkipRemarks(pos);
        }
        if (ok) ok = e.Kind == ekLineBreak ? lineBreak : !lineBreak;
        if (!ok) return 0;
        break;
      }

      case ekOptional: {
        if (LeanFails(e.Arg, pos)) break;
        const int count = ANodes->Count();
        int at = pos;
        if (LeanSequence(ANodes, e.Arg, at, ARuleIndex)) {
          pos = at;
          FLastRemarkFound = 0;
        } else {
          LeanUndo(ANodes, count, pos);
        }
        break;
      }

      case ekRepetition: {
        if (!LeanCharTurn(e.Arg, pos)) {
          if (LeanFails(e.Arg, pos)) return 0;
          const int count = ANodes->Count();
          int at = pos;
          if (!LeanSequence(ANodes, e.Arg, at, ARuleIndex)) {
            LeanUndo(ANodes, count, pos);
            return 0;
          }
          pos = at;
        }
        FLastRemarkFound = 0;
        for (;;) {
          if (LeanCharTurn(e.Arg, pos)) {
            FLastRemarkFound = 0;
            continue;
          }
          if (LeanFails(e.Arg, pos)) break;
          const int count = ANodes->Count();
          const int before = pos;
          int at = pos;
          if (!LeanSequence(ANodes, e.Arg, at, ARuleIndex)) {
            LeanUndo(ANodes, count, pos);
            break;
          }
          pos = at;
          FLastRemarkFound = 0;
          if (pos == before) break;
        }
        break;
      }

      case ekAlternatives: {
        const int count = ANodes->Count();
        const int start = pos;
        char16_t lead = QuickLead(start);
        const TAlternativeTable* table =
            lead && FAlternativeTableOf && FAlternativeTableOf[e.Arg] >= 0
                ? &FAlternativeTables[size_t(FAlternativeTableOf[e.Arg])]
                : nullptr;
        if (table && table->CharEffort[lead]) {
          ++FBranchCount;
          pos = start + 1;
          SkipRemarks(pos);
          FLastRemarkFound = 0;
          break;
        }
        bool matched = false;
        for (int k = 0; k < e.Count; ++k) {
          if (table && lead) {
            const uint32_t candidates = table->Candidates[lead] >> k;
            if (!candidates) break;
            k += __builtin_ctz(candidates);
          }
          if (lead) {
            const TQuickFailure& quick = FQuick[e.Arg + k];
            if (quick.Known && !quick.First[lead]) continue;
          } else if (LeanFails(e.Arg + k, start)) {
            continue;
          }
          int at = start;
          if (LeanSequence(ANodes, e.Arg + k, at, ARuleIndex)) {
            pos = at;
            FLastRemarkFound = 0;
            matched = true;
            break;
          }
          LeanUndo(ANodes, count, start);
          lead = QuickLead(start);
        }
        if (!matched) return 0;
        break;
      }

      case ekQuoted: {
        int at = pos;
        if (!LeanLiteral(e.Arg, at)) {
          FLastRemarkFound = 0;
          return 0;
        }
        if (FLastRemarkFound > pos) FLastRemarkFound = 0;
        pos = at;
        break;
      }

      case ekRule:
        if (!LeanRule(ANodes, e.Arg, pos)) return 0;
        FLastRemarkFound = 0;
        break;

      case ekFault:
        // Raised by the full search, at the point where it meets the fault.
        throw TLeanAbort{};

      default:
        break;
    }
  }
  if (pos > FEndPos) endSeen = true;
  APos = pos;
  return endSeen ? 2 : 1;
}

}  // namespace orv
