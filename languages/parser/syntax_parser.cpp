#include "languages/parser/syntax_parser.h"

#include "languages/parser/compiled_grammar.h"
#include "languages/parser/grammar_table.h"
#include "languages/parser/search_steps.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/native_stack.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace orv {

using namespace parser_detail;

namespace {

// Input read from lines has each line followed by this.
constexpr QStringView InputLineBreak = u"\r\n";

// A failed rule attempt that cost at least this many interpretations is remembered, so that
// another alternative passing over the same text does not redo it. Cheaper failures (most of
// them fail at their first character) are simply redone: remembering them costs more.
constexpr int kFailureMemoEffort = 64;

// The parse stops nesting when less than this much native stack is left.
constexpr size_t kStackReserve = 256 * 1024;

bool IsMatch(TSyntaxResult AState, bool ATarget) {
  return AState == srCorrect || AState == srOverFlow || (AState == srIncomplete && ATarget);
}

// Lowest usable address of the calling thread's stack, or nullptr when it cannot be told.
const char* StackLimit() {
  size_t size = 0;
  const char* low = ThreadStackLow(size);
  if (!low) return nullptr;
  const size_t reserve = size > 4 * kStackReserve ? kStackReserve : size / 4;
  return low + reserve;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collections

void TSyntaxComment::SetOpenString(const String& AValue) {
  FOpenString = AValue;
  if (FOwner) FOwner->FMayOpenInWord = -1;
}

TSyntaxComment* TSyntaxComments::Add(const String& AOpenString, const String& ACloseString) {
  FItems.push_back(std::make_unique<TSyntaxComment>(AOpenString, ACloseString));
  FItems.back()->FOwner = this;
  FMayOpenInWord = -1;
  return FItems.back().get();
}

void TSyntaxComments::Delete(int i) {
  if (i >= 0 && i < Count()) FItems.erase(FItems.begin() + i);
  FMayOpenInWord = -1;
}

bool TSyntaxComments::FindOpenerInWord() const {
  for (const auto& comment : FItems) {
    const String& open = comment->OpenString();
    if (!open.isEmpty() && (open[0].unicode() >= 128 || IsAsciiWordCharacter(open[0].unicode())))
      return true;
  }
  return false;
}

TInclude* TIncludes::Add() {
  FItems.push_back(std::make_unique<TInclude>());
  FItems.back()->FSerial = FNextSerial++;
  return FItems.back().get();
}

int TIncludes::IndexOf(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[static_cast<size_t>(i)]->Name(), AName)) return i;
  return -1;
}

TInclude* TIncludes::FindByName(const String& AName) const {
  const int i = IndexOf(AName);
  return i < 0 ? nullptr : Items(i);
}

// ---------------------------------------------------------------------------------------------
// Set-up

TatSyntaxParser::TatSyntaxParser()
    : FNoTerminals(std::make_unique<TNoTerminals>()),
      FNode(std::make_unique<TNoTerminalNode>(this, 0)) {
  FComments.Add(QStringLiteral("{"), QStringLiteral("}"));
  SetCurrentBuffer(FMainInput);
}

TatSyntaxParser::~TatSyntaxParser() {
  // The nodes look at the parser while they go.
  FNode.reset();
  for (TNoTerminalNode* node : FSpareNodes) delete node;
}

void TatSyntaxParser::SetGrammar(const QStringList& AValue) {
  if (FParsing) throw Exception(QStringLiteral("Cannot change the grammar when parsing"));
  FGrammar = AValue;
  ReloadGrammar();
}

void TatSyntaxParser::SetGrammarText(const String& AText) {
  String text = AText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  SetGrammar(text.isEmpty() && AText.isEmpty() ? QStringList() : text.split(u'\n'));
}

void TatSyntaxParser::SetGrammarTable(const TGrammarTable& ATable) {
  if (FParsing) throw Exception(QStringLiteral("Cannot change the grammar when parsing"));
  QStringList lines;
  lines.reserve(ATable.RuleCount);
  for (int r = 0; r < ATable.RuleCount; ++r) {
    const TGrammarTableRule& rule = ATable.Rules[r];
    lines.append(String::fromRawData(reinterpret_cast<const QChar*>(ATable.Text + rule.Line),
                                     rule.LineLength));
  }
  FGrammar = std::move(lines);
  FNoTerminals->LoadFromTable(ATable);
}

void TatSyntaxParser::ReloadGrammar() { FNoTerminals->LoadFromStrings(FGrammar); }

String TatSyntaxParser::Syntax() const {
  return FNoTerminals->Count() > 0 ? FNoTerminals->Items(0)->Syntax() : String();
}

TNoTerminal* TatSyntaxParser::NoTerminalByName(const String& ARuleName) const {
  const int i = FNoTerminals->IndexOf(ARuleName);
  if (i < 0)
    throw EParserError(QStringLiteral("The grammar has no rule <%1>").arg(ARuleName));
  return FNoTerminals->Items(i);
}

void TatSyntaxParser::AssignNodeScanningEvents(const String& ARuleName,
                                               TNodeScanProc AOnBeforeNodeScan,
                                               TNodeScanProc AOnAfterNodeScan) {
  NoTerminalByName(ARuleName)->AssignNodeScanningEvents(std::move(AOnBeforeNodeScan),
                                                        std::move(AOnAfterNodeScan));
}

void TatSyntaxParser::SetLines(const TTextLines& AValue) {
  FLines = AValue;
  FDroppedTo = 0;
  FMainInput = AValue.Join(InputLineBreak, true);
  FInputFromStrings = true;
  FInputReleased = false;
  if (!FParsing) SetCurrentBuffer(FMainInput);
}

void TatSyntaxParser::SetInputText(const String& AText) {
  if (FParsing) throw Exception(QStringLiteral("Cannot change the input when parsing"));
  FDroppedTo = 0;
  FMainInput = AText;
  FInputFromStrings = false;
  FInputReleased = false;
  SetCurrentBuffer(FMainInput);
}

void TatSyntaxParser::ReleaseInput() {
  if (FParsing || !FInputFromStrings || !FStream.Trimmed) return;
  FInputReleased = true;
  FDroppedTo = 0;
  FMainInput = String();
  SetCurrentBuffer(FMainInput);
  std::vector<bool>().swap(FFailureMemoAt);
  FFailureMemo = {};
  FRemarkMemo = {};
  // What the walk left of the tree is a shell per root child, of no use without the input and
  // megabytes for a large unit; TreeTrimmed stays set, so that whoever wants the tree parses
  // again.
  FNode = std::make_unique<TNoTerminalNode>(this, 0);
  // Spare nodes lie all over the node pool's blocks, which it frees only when none is in use.
  for (TNoTerminalNode* node : FSpareNodes) delete node;
  std::vector<TNoTerminalNode*>().swap(FSpareNodes);
  // Every parser keeps a root, so the pool never empties: its free blocks go back now.
  TNoTerminalNode::TrimPool();
}

const String& TatSyntaxParser::Input() const {
  if (FDroppedTo > 0 && !FParsing) const_cast<TatSyntaxParser*>(this)->RestoreDroppedInput();
  return FInput;
}

namespace {
// A streamed check drops the walked input in steps of at least this many characters, and keeps
// this many before the child it parses (handlers look a little back from their node).
constexpr qsizetype kDropStep = qsizetype(1) << 20;
constexpr qsizetype kKeepBehind = qsizetype(1) << 16;
}  // namespace

void TatSyntaxParser::DropWalkedInput(int APos) {
  const qsizetype upTo = qsizetype(APos) - kKeepBehind;
  if (upTo - FDroppedTo < kDropStep || !FInputFromStrings || FCurrentInclude ||
      !FSavedInputs.empty() || FInput.constData() != FMainInput.constData() ||
      upTo > FMainInput.size())
    return;
  // FInput and FMainInput share the text; anyone else holding it would see the pages go.
  const auto* header = FMainInput.data_ptr().d_ptr();
  if (!header || header->ref_.loadRelaxed() > 2) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(FMainInput.constData() + FDroppedTo) + page - 1) & ~(page - 1);
  const uintptr_t to = uintptr_t(FMainInput.constData() + upTo) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  FDroppedTo = upTo;
}

void TatSyntaxParser::RestoreDroppedInput() {
  if (FDroppedTo == 0) return;
  // The dropped pages read as zeros; the text there is the lines', each followed by CR LF.
  auto* text = const_cast<QChar*>(FMainInput.constData());
  FLines.WriteJoined(text, text + FDroppedTo, InputLineBreak);
  FDroppedTo = 0;
}

void TatSyntaxParser::SetCurrentBuffer(const String& AText) {
  FInput = AText;
  FData = FInput.constData();
  FBlanks = {};
  FNoRemark = {};
}

void TatSyntaxParser::RaiseOutsideRemarks(const char* AWhat) const {
  throw Exception(
      QStringLiteral("%1 should only be called when processing input remarks").arg(QLatin1String(AWhat)));
}

void TatSyntaxParser::SetInput(const String& AValue) {
  if (!FProcessingRemarks) RaiseOutsideRemarks("SetInput");
  SetCurrentBuffer(AValue);
  if (FCurrentInclude) {
    FCurrentInclude->SetInputBuffer(AValue);
    FEndPos = static_cast<int>(FInput.size());
  } else {
    if (FLeanRunning && !FLeanReplaced.Saved)
      FLeanReplaced = {true, FMainInput, FInputFromStrings, FDroppedTo};
    FDroppedTo = 0;
    FMainInput = AValue;
    FInputFromStrings = false;
    FEndPos = FTargetPos > 0 ? std::min(FTargetPos, static_cast<int>(FInput.size()))
                             : static_cast<int>(FInput.size());
  }
  FInputChangedDuringRemark = true;
}

void TatSyntaxParser::SetContinueOnRemarks(bool AValue) {
  if (!FProcessingRemarks) RaiseOutsideRemarks("SetContinueOnRemarks");
  PutContinueOnRemarks(AValue);
}

void TatSyntaxParser::FillRemarkTest() {
  if (FContinueOnRemarks) {
    FRemarkTest.fill(true);
    return;
  }
  std::copy(FOpenerStart.begin(), FOpenerStart.end(), FRemarkTest.begin());
  FRemarkTest[128] = FOpenerNonAscii;
}

void TatSyntaxParser::SetCurrentInputPos(int AValue) {
  if (!FProcessingRemarks) RaiseOutsideRemarks("SetCurrentInputPos");
  FCurrentInputPos = AValue;
}

void TatSyntaxParser::SetCurrentMaxInputPos(int AValue) {
  if (!FProcessingRemarks) RaiseOutsideRemarks("SetCurrentMaxInputPos");
  FCurrentMaxInputPos = AValue;
}

void TatSyntaxParser::IncludeInput(const String& AName) {
  if (!FProcessingRemarks) RaiseOutsideRemarks("IncludeInput");
  FSavedInputs.push_back({FCurrentInclude, FCurrentInputPos, FCurrentMaxInputPos, FInput, FEndPos});
  FCurrentInputPos = 1;
  FCurrentMaxInputPos = 0;
  TInclude* include = FIncludes.FindByName(AName);
  if (!include) {
    String buffer;
    void* info = nullptr;
    if (FOnIncludeInput) FOnIncludeInput(this, AName, buffer, info);
    include = FIncludes.Add();
    include->SetName(AName);
    include->SetInfoObject(info);
    include->SetInputBuffer(buffer);
  }
  FCurrentInclude = include;
  SetCurrentBuffer(include->InputBuffer());
  FEndPos = static_cast<int>(FInput.size());
  FIncludedDuringRemark = true;
}

void TatSyntaxParser::Clear() {
  if (FParsing) throw Exception(QStringLiteral("Cannot clear parser when parsing"));
  FNode = std::make_unique<TNoTerminalNode>(this, 0);
  FStream = {};
  FScanningInputPos = 0;
  FSavedInputs.clear();
  FIncludes.Clear();
  FCurrentInclude = nullptr;
  PutContinueOnRemarks(false);
  SetCurrentBuffer(FMainInput);
}

bool TatSyntaxParser::TestInputString(int APos, const String& s, bool ACaseSensitive) const {
  for (int i = 0; i < s.size(); ++i) {
    const int at = APos + i;
    if (at < 1 || at > FInput.size()) return false;
    const QChar a = FInput[at - 1];
    const QChar b = s[i];
    if (ACaseSensitive ? a != b
                       : QString::compare(QString(a), QString(b), Qt::CaseInsensitive) != 0)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Checking

void TatSyntaxParser::PrepareCheck() {
  Clear();
  FCompiled = FNoTerminals->Compiled();
  FRanges = FCompiled->Ranges;
  FBranchCount = 0;
  FDepth = 0;
  FStackLimit = StackLimit();
  const int length = static_cast<int>(FInput.size());
  FEndPos = FTargetPos > 0 ? std::min(FTargetPos, length) : length;
  FLastRemarkFound = 0;
  FBlanks = {};
  FNoRemark = {};
  FOpenerStart.fill(false);
  FOpenerNonAscii = false;
  for (int k = 0; k < FComments.Count(); ++k) {
    const String& open = FComments.Items(k)->OpenString();
    if (open.isEmpty()) continue;
    const char16_t c = open[0].unicode();
    if (c >= 128) {
      FOpenerNonAscii = true;
    } else {
      FOpenerStart[c] = true;
      if (c >= u'a' && c <= u'z') FOpenerStart[c - 32] = true;
      if (c >= u'A' && c <= u'Z') FOpenerStart[c + 32] = true;
    }
  }
  for (int c = 0; c < 128; ++c) FPlainLead[size_t(c)] = c > 32 && !FOpenerStart[size_t(c)];
  FillRemarkTest();
  FRemarkMemo.clear();
  FFailureMemo.clear();
  // Made by the full search: the lean search remembers no failures, and a large input's
  // positions take megabytes.
  std::vector<bool>().swap(FFailureMemoAt);
  // A handler that runs on every pass may keep state of its own; skipping text it would see
  // again could change what it does.
  FFailureMemoOff = FOnExtractRemark && !FExtractRemarksOnce;
  PrepareQuickFailures();
}

// Making the tables takes longer than a text this short takes to parse without them (an empty
// script, a one-line filter); once made, every text of the grammar uses them.
static constexpr int QuickFailuresFrom = 256;

void TatSyntaxParser::PrepareQuickFailures() {
  if (FQuickFailuresFor != FCompiled && FEndPos >= QuickFailuresFrom) {
    FQuickFailures = MakeQuickFailures(
        *FCompiled, {FStringDelimitter.unicode(), &FCustomLexemes, FAllowUnicodeIds});
    MakeCharTurns(*FCompiled, FCharTurnIndex, FCharTurns);
    MakeAlternativeTables(*FCompiled, FQuickFailures, FAlternativeTableIndex, FAlternativeTables);
    FEmptyMatches = MakeEmptyMatches(*FCompiled, FQuickFailures);
    MakeWordShapes();
    FQuickFailuresFor = FCompiled;
  }
  // Handlers that watch nodes come and go must see every attempt.
  FQuick = FQuickFailuresFor != FCompiled || FOnNewNode || FOnRefuseNode ||
                   FQuickFailures.empty()
               ? nullptr
               : FQuickFailures.data();
  FCharTurnOf = FQuick ? FCharTurnIndex.data() : nullptr;
  FAlternativeTableOf = FQuick ? FAlternativeTableIndex.data() : nullptr;
  FEmpty = FQuick ? FEmptyMatches.data() : nullptr;
  FWordShapeOf = FQuick ? FWordShapeIndex.data() : nullptr;
}

namespace {
// Nesting a word's interpretation may reach below its sequence, at most; deeper tables leave
// the sequence to the interpretation.
constexpr int kWordDepth = 8;
// Native stack a word's interpretation needs at most below the caller's frame.
constexpr size_t kWordStack = 16 * 1024;
}  // namespace

void TatSyntaxParser::MakeWordShapes() {
  FWordShapeIndex.assign(size_t(FCompiled->SequenceCount), -1);
  FWordShapes.clear();
  FWordSteps.clear();
  const auto valid = [&](int ASequence) {
    return ASequence >= 0 && ASequence < FCompiled->SequenceCount;
  };
  // A repeated sequence whose turns take exactly the characters its first-character test
  // lets through.
  const auto turnsOf = [&](int ATurn) -> bool {
    if (!valid(ATurn) || FCharTurnIndex[size_t(ATurn)] < 0) return false;
    const TQuickFailure& each = FQuickFailures[size_t(ATurn)];
    const TCharTurns& turns = FCharTurns[size_t(FCharTurnIndex[size_t(ATurn)])];
    if (!each.Known || each.LeadBlanks || each.Depth + 1 > kWordDepth ||
        turns.Depth + 1 > kWordDepth)
      return false;
    for (int c = 0; c < 128; ++c)
      if ((turns.Effort[size_t(c)] != 0) != each.First[size_t(c)]) return false;
    return true;
  };
  for (int s = 0; s < FCompiled->SequenceCount; ++s) {
    const TSequenceRange& range = FRanges[s];
    const size_t first = FWordSteps.size();
    bool fits = range.First != range.Last;
    bool reads = false;
    for (const TSyntaxElement* e = range.First; fits && e != range.Last; ++e) {
      TWordStep step{};
      if (e->Kind == ekAlternatives) {
        const int table = valid(e->Arg) ? FAlternativeTableIndex[size_t(e->Arg)] : -1;
        fits = table >= 0 && FAlternativeTables[size_t(table)].CharSet &&
               FAlternativeTables[size_t(table)].Depth <= kWordDepth;
        step = {TWordStep::wsChar, table, 0};
        reads = true;
      } else if (e->Kind == ekRepetition) {
        fits = turnsOf(e->Arg);
        step = {TWordStep::wsTurns, e->Arg, 0};
        reads = true;
      } else if (e->Kind == ekOptional && valid(e->Arg)) {
        const TQuickFailure& body = FQuickFailures[size_t(e->Arg)];
        fits = body.Known && !body.LeadBlanks && body.Depth <= kWordDepth;
        const TSequenceRange& inner = FRanges[e->Arg];
        if (fits && inner.Last - inner.First == 1 && inner.First->Kind == ekRepetition &&
            turnsOf(inner.First->Arg)) {
          // The turns' characters are those the group may start with.
          const TQuickFailure& each = FQuickFailures[size_t(inner.First->Arg)];
          fits = body.First == each.First;
          step = {TWordStep::wsOptionalTurns, e->Arg, inner.First->Arg};
        } else {
          step = {TWordStep::wsOptional, e->Arg, 0};
        }
      } else {
        fits = false;
      }
      FWordSteps.push_back(step);
    }
    if (!fits || !reads) {
      FWordSteps.resize(first);
      continue;
    }
    FWordShapeIndex[size_t(s)] = int(FWordShapes.size());
    FWordShapes.push_back({int(first), int(FWordSteps.size() - first)});
  }
}

template <class P>
bool TatSyntaxParser::MatchWord(int ASequence, int APos, int ARuleIndex,
                                TMatchOutcome& AOutcome) {
  // The interpretation goes step by step where anything but plain characters is about.
  if (FContinueOnRemarks || FLastRemarkFound > APos) return false;
  if constexpr (!P::Lean) {
    if (!FSavedInputs.empty() || FTargetPos > 0 || FDepth + 1 + kWordDepth > FMaxNestingDepth ||
        (FStackLimit &&
         static_cast<const char*>(__builtin_frame_address(0)) < FStackLimit + kWordStack))
      return false;
  }
  const TWordShape& shape = FWordShapes[size_t(FWordShapeOf[ASequence])];
  // Each step reads plain characters inside the buffer, or fails on one (an optional group
  // that is not there); anything else is left to the interpretation. Nothing is changed before
  // the whole sequence is read.
  const auto plain = [&](int APosition, char16_t& AChar) {
    if (APosition > FEndPos) return false;
    AChar = FData[APosition - 1].unicode();
    return AChar < 128 && !FOpenerStart[AChar];
  };
  int effort = 0;
  int pos = APos;
  char16_t c = 0;
  for (const TWordStep* step = &FWordSteps[size_t(shape.First)],
                      *last = step + shape.Count;
       step != last; ++step) {
    if (!plain(pos, c)) return false;
    switch (step->Kind) {
      case TWordStep::wsChar: {
        const uint8_t read = FAlternativeTables[size_t(step->Arg)].CharEffort[c];
        if (c <= 32 || !read) return false;
        effort += read;
        ++pos;
        break;
      }
      case TWordStep::wsOptional: {
        const TQuickFailure& body = FQuick[step->Arg];
        if (body.First[c]) return false;
        effort += body.Effort;
        break;
      }
      case TWordStep::wsOptionalTurns:
      case TWordStep::wsTurns: {
        const int turn = step->Kind == TWordStep::wsTurns ? step->Arg : step->Turn;
        const TCharTurns& turns = FCharTurns[size_t(FCharTurnIndex[size_t(turn)])];
        if (!turns.Effort[c]) {
          // A repetition must turn once; an optional one fails on the character.
          if (step->Kind == TWordStep::wsTurns) return false;
          if constexpr (!P::Lean) effort += FQuick[step->Arg].Effort;
          break;
        }
        // The optional group's body is an interpretation too; the turn after the last fails
        // on the character behind.
        if constexpr (!P::Lean)
          effort += (step->Kind == TWordStep::wsTurns ? 0 : 1) + FQuick[turn].Effort;
        do {
          effort += turns.Effort[c];
          ++pos;
          if (!plain(pos, c)) return false;
        } while (turns.Effort[c]);
        break;
      }
    }
  }
  // The character behind opens no remark.
  if (!plain(pos, c)) return false;
  if constexpr (!P::Lean) {
    FBranchCount += effort;
    // The stops come at rising positions; the first at the end is that of the last character
    // read: the others stop short of it or at it.
    if (pos > FResults->MaxInputPos) NoteStop(ARuleIndex, pos, srOverFlow);
  }
  FLastRemarkFound = 0;
  AOutcome = {srOverFlow, pos, P::Lean ? 0 : FRanges[ASequence].TextLength + 1, QChar()};
  return true;
}

template <class P>
bool TatSyntaxParser::CharTurn(int ASequence, int& APos, int ARuleIndex) {
  if (!FCharTurnOf || FCharTurnOf[ASequence] < 0 || APos > FEndPos || FContinueOnRemarks)
    return false;
  if constexpr (!P::Lean) {
    if (FTargetPos > 0 || !FSavedInputs.empty()) return false;
  }
  const char16_t c = FData[APos - 1].unicode();
  if (c >= 128 || FOpenerStart[c]) return false;
  const TCharTurns& turns = FCharTurns[size_t(FCharTurnOf[ASequence])];
  if (!turns.Effort[c] || (!P::Lean && FDepth + turns.Depth > FMaxNestingDepth)) return false;
  // The turn reads the character and the remarks behind it; the alternatives that failed on
  // the character before one read it stopped short of where it ends.
  FBranchCount += P::Lean ? 1 : turns.Effort[c];
  int pos = APos + 1;
  SkipRemarks(pos);
  if constexpr (!P::Lean) {
    if (pos <= FEndPos && pos > FResults->MaxInputPos) NoteStop(ARuleIndex, pos, srOverFlow);
  }
  APos = pos;
  return true;
}

template <class P>
bool TatSyntaxParser::QuickFailureBehindBlanks(const TQuickFailure& AFailure, int APos,
                                               int ARuleIndex, TMatchOutcome& AOutcome) {
  // Remarks, the end of the buffer and what lies behind a fitting character are left to the
  // attempt itself.
  int pos = APos;
  char16_t c = FData[pos - 1].unicode();
  if (AFailure.LeadBlanks && c <= 32) {
    pos = BlanksEnd(APos);
    if (pos > FEndPos) return false;
    c = FData[pos - 1].unicode();
  }
  if (c < 128 ? FOpenerStart[c] : FOpenerNonAscii) return false;
  if (c < 128 ? AFailure.First[c] : AFailure.NonAscii) return false;
  if constexpr (!P::Lean) {
    if (FDepth + AFailure.Depth > FMaxNestingDepth) return false;
    AOutcome = QuickOutcome(AFailure, pos, ARuleIndex);
  }
  return true;
}

int TatSyntaxParser::BlanksEnd(int APos) {
  // The alternatives of a construct are tried one after another from one position: the
  // indentation before them is read once.
  if (APos != FBlanks.From || FData != FBlanks.Data || FEndPos != FBlanks.EndPos) {
    int pos = APos;
    while (pos <= FEndPos) {
      const char16_t c = FData[pos - 1].unicode();
      if (c > 32 || FOpenerStart[c]) break;
      ++pos;
    }
    FBlanks = {APos, pos, FData, FEndPos};
  }
  return FBlanks.To;
}

void TatSyntaxParser::FinishCheck() {
  // A check that did not succeed is reported from its input (a block left open, the place of
  // the error): the text comes back whole.
  if (FDroppedTo > 0 && FResults->Result != srCorrect) RestoreDroppedInput();
  FParsing = false;
  FResults = nullptr;
  FSavedInputs.clear();
  FCurrentInclude = nullptr;
  SetCurrentBuffer(FMainInput);
}

// Interprets the start syntax into ANodes; returns the position where the interpretation
// stopped. Parsing is over afterwards, also when an exception passes.
int TatSyntaxParser::RunCheck(TNoTerminalNodes* ANodes, int ARuleIndex, TParsingResults& AResults) {
  FResults = &AResults;
  FParsing = true;
  auto finished = ScopeExit([this] { FinishCheck(); });
  FFailureMemoAt.assign(static_cast<size_t>(FInput.size()) + 2, false);
  try {
    const TMatchOutcome r =
        MatchSyntax<TFullSearch>(ANodes, FCompiled->StartSequence, 1, ARuleIndex);
    AResults.Result = r.State;
    AResults.InputPos = r.InputPos;
    AResults.SyntaxPos = r.SyntaxPos;
    AResults.Suggestion = r.Suggestion;
  } catch (const TNestingAbort& abort) {
    AResults.Result = srIncorrect;
    AResults.InputPos = abort.InputPos;
    AResults.MaxInputPos = abort.InputPos;
    AResults.LastResult = srIncorrect;
    AResults.NestingTooDeep = true;
  }
  return AResults.InputPos;
}

TParsingResults TatSyntaxParser::CheckLanguage() {
  TParsingResults results;
  if (FInputReleased) {
    FMainInput = FLines.Join(InputLineBreak, true);
    SetCurrentBuffer(FMainInput);
    FInputReleased = false;
  }
  PrepareCheck();
  FNode->FatSyntaxParser = this;
  FNode->FNoTerminalIndex = 0;
  FNode->SetInputInitialPos(1);
  // A root walked last child first could not be walked while it is parsed.
  FStream.Active =
      FStreamScanning && FNoTerminals->Count() > 0 && !FNoTerminals->Items(0)->ReverseScanning();
  auto failed = ScopeExit([&] { FNode->FInputFinalPos = results.InputPos - 1; });
  FNode->FInputFinalPos =
      (LeanCheck(results) ? results.InputPos : RunCheck(&FNode->Nodes(), 0, results)) - 1;
  failed.Dismiss();
  return results;
}

TParsingResults TatSyntaxParser::CheckExpression() {
  if (FParsing) throw Exception(QStringLiteral("Cannot check an expression when parsing"));
  // Like CheckLanguage, but the tree of the last check stays: the nodes go to a scratch root.
  TParsingResults results;
  std::unique_ptr<TNoTerminalNode> keep = std::move(FNode);
  FNode = std::make_unique<TNoTerminalNode>(this, -1);
  {
    auto restore = ScopeExit([&] { FNode = std::move(keep); });
    PrepareCheck();
    TNoTerminalNode scratch(this, -1);
    RunCheck(&scratch.Nodes(), -1, results);
  }
  return results;
}

bool TatSyntaxParser::PastEndOfInput(int& APos, bool AMayResume) {
  while (APos > FEndPos) {
    if (!AMayResume || FSavedInputs.empty()) return true;
    // The end of an include buffer: the text that included it goes on.
    TSavedInput saved = std::move(FSavedInputs.back());
    FSavedInputs.pop_back();
    FCurrentInclude = saved.SavedInclude;
    APos = saved.SavedInputPosition;
    FResults->MaxInputPos = saved.SavedMaxInputPosition;
    SetCurrentBuffer(saved.SavedInputBuffer);
    FEndPos = saved.SavedEndPos;
    SkipRemarks(APos);
  }
  return false;
}

int TatSyntaxParser::RemarkKindAt(int APos) const {
  const char16_t c = FData[APos - 1].unicode();
  if (c < 128 ? !FOpenerStart[c] : !FOpenerNonAscii) return -1;
  if (APos == FNoRemark.Pos && FData == FNoRemark.Data && FEndPos == FNoRemark.EndPos) return -1;
  for (int k = 0; k < FComments.Count(); ++k) {
    const TSyntaxComment* comment = FComments.Items(k);
    if (comment->OpenString().isEmpty() || !TextAt(APos, comment->OpenString())) continue;
    const String& prior = comment->PriorDelims();
    if (!prior.isEmpty() && APos > 1 && !prior.contains(FData[APos - 2])) continue;
    return k;
  }
  FNoRemark = {APos, FData, FEndPos};
  return -1;
}

// Passes over the remarks at APos, and with ContinueOnRemarks set over everything up to the
// next remark. Each remark is reported to OnExtractRemark once per check; passing it again
// repeats what the first pass did.
void TatSyntaxParser::PassRemarks(int& APos) {
  while (APos <= FEndPos) {
    const int kind = RemarkKindAt(APos);
    if (kind < 0) {
      if (!FContinueOnRemarks) return;
      ++APos;
      continue;
    }
    const int64_t key =
        (static_cast<int64_t>(FCurrentInclude ? FCurrentInclude->FSerial : 0) << 32) | APos;
    if (FExtractRemarksOnce || !FOnExtractRemark) {
      const auto known = FRemarkMemo.find(key);
      if (known != FRemarkMemo.end()) {
        APos = known->second.ContinuePos;
        PutContinueOnRemarks(known->second.ContinueOnRemarks);
        // Reported in a search given up (the lean one): its remembered failures still go.
        if (FContinueOnRemarks && !FFailureMemoOff) {
          FFailureMemoOff = true;
          FFailureMemo.clear();
        }
        continue;
      }
    }
    const TSyntaxComment* comment = FComments.Items(kind);
    int behind = APos + static_cast<int>(comment->OpenString().size());
    for (;;) {
      if (behind > FEndPos) break;
      if (TextAt(behind, comment->CloseString())) {
        behind += static_cast<int>(comment->CloseString().size());
        break;
      }
      ++behind;
    }
    behind = std::min(behind, FEndPos + 1);
    if (!FOnExtractRemark) {
      FRemarkMemo.emplace(key, TRemarkMemo{behind, FContinueOnRemarks});
      APos = behind;
      continue;
    }
    const int first = APos;
    FProcessingRemarks = true;
    FCurrentInputPos = behind;
    FCurrentMaxInputPos = FResults->MaxInputPos;
    FLastRemarkFound = behind - 1;
    FIncludedDuringRemark = false;
    FInputChangedDuringRemark = false;
    {
      auto processed = ScopeExit([this] { FProcessingRemarks = false; });
      FOnExtractRemark(this, first, behind - 1);
    }
    // The lean search reads one buffer of one text; the full search takes such a check over.
    if (FLeanRunning && (FInputChangedDuringRemark || FIncludedDuringRemark)) throw TLeanAbort{};
    APos = FCurrentInputPos;
    FResults->MaxInputPos = FCurrentMaxInputPos;
    if (FInputChangedDuringRemark) {
      FRemarkMemo.clear();
      FFailureMemoAt.assign(static_cast<size_t>(FMainInput.size()) + 2, false);
    } else if (FExtractRemarksOnce && !FIncludedDuringRemark) {
      FRemarkMemo.emplace(key, TRemarkMemo{APos, FContinueOnRemarks});
    }
    if (FInputChangedDuringRemark || FIncludedDuringRemark || FContinueOnRemarks) {
      FFailureMemoOff = true;
      FFailureMemo.clear();
    }
  }
}

void TatSyntaxParser::UndoNodesAndRemarks(TNoTerminalNodes* ANodes, int ACount,
                                          int AStartPos) {
  if (FLastRemarkFound > AStartPos) {
    if (FOnRefuseRemarks) FOnRefuseRemarks(FCurrentInclude, AStartPos);
    FLastRemarkFound = 0;
  }
  if (FStream.Active && ACount < FStream.Scanned && ANodes == &FNode->FNodes) {
    RestoreDroppedInput();
    FStream.Broken = true;
    FStream.Scanned = ACount;
    // Routines matched in place of those given up are new to the walk.
    FStream.Replayed = std::min(FStream.Replayed, ACount);
  }
  while (ANodes->Count() > ACount) {
    TNoTerminalNode* node = ANodes->FItems.back();
    if (FOnRefuseNode) FOnRefuseNode(node);
    ANodes->FItems.pop_back();
    RecycleNode(node);
  }
}

TNoTerminalNode* TatSyntaxParser::NewNode(int ANoTerminalIndex) {
  return new TNoTerminalNode(this, ANoTerminalIndex);
}

namespace {
// Spare nodes kept at most; more are freed.
constexpr size_t kSpareNodes = 4096;
}

// Takes a node (and its subtree) that is in no tree any more.
void TatSyntaxParser::RecycleNode(TNoTerminalNode* ANode) {
  if (FTempNodes || FSpareNodes.size() >= kSpareNodes) {
    // A rewrite of the tree holds on to nodes it has listed: they go for good; so do the nodes
    // of a large subtree (a given-up search) once the spare ones are enough.
    std::vector<TNoTerminalNode*>& pending = FRecycling;
    pending.push_back(ANode);
    while (!pending.empty()) {
      TNoTerminalNode* node = pending.back();
      pending.pop_back();
      pending.insert(pending.end(), node->FNodes.FItems.begin(), node->FNodes.FItems.end());
      node->FNodes.FItems.clear();
      delete node;
    }
    return;
  }
  // The subtree's nodes join the spare ones, each node's children behind it as the scan
  // reaches it: the spare list is the work list. Most nodes have a child or two.
  const size_t first = FSpareNodes.size();
  FSpareNodes.push_back(ANode);
  for (size_t i = first; i < FSpareNodes.size(); ++i) {
    TNoTerminalNode* node = FSpareNodes[i];
    std::vector<TNoTerminalNode*>& children = node->FNodes.FItems;
    for (TNoTerminalNode* child : children) FSpareNodes.push_back(child);
    children.clear();
    node->FInputInitialPos = -1;
    node->FInputFinalPos = -1;
    node->FInclude = nullptr;
    node->FOwnerNodes = nullptr;
  }
  // Beyond the spare nodes kept, they are freed.
  while (FSpareNodes.size() > kSpareNodes) {
    delete FSpareNodes.back();
    FSpareNodes.pop_back();
  }
}

// One rule reference: a child node for the rule, matched against the rule's syntax and offered
// to the rule's OnAcceptNode. On failure AFailure tells how the rule failed (the full search).
template <class P>
bool TatSyntaxParser::MatchRule(TNoTerminalNodes* ANodes, int ARule, int& APos,
                                TMatchOutcome& AFailure) {
  // A failure is remembered with the rules of the two nodes above: accept handlers (the
  // reserved-word checks) look that far up, so the same attempt elsewhere may end differently.
  const bool memo = !P::Lean && !FFailureMemoOff;
  // Taken before the attempt: the attempt does not change the nodes above.
  const TNoTerminalNode* const owner = ANodes->Node();
  const auto keyAt = [&](int APosition) {
    const TNoTerminalNode* above = owner->ParentNode();
    return TFailureKey{APosition, ARule, owner->NoTerminalIndex(),
                       above ? above->NoTerminalIndex() : -1};
  };
  if constexpr (!P::Lean) {
    if (memo && static_cast<size_t>(APos) < FFailureMemoAt.size() &&
        FFailureMemoAt[static_cast<size_t>(APos)]) {
      const auto known = FFailureMemo.find(keyAt(APos));
      if (known != FFailureMemo.end()) {
        AFailure = {known->second.State, known->second.InputPos, 0, known->second.Suggestion};
        return false;
      }
    }
  }
  const int effortBefore = FBranchCount;
  const int count = ANodes->Count();
  const int start = APos;
  // A failure that took enough effort is remembered for the next attempt of the same kind.
  const auto remember = [&](const TMatchOutcome& AOutcome) {
    if constexpr (!P::Lean) {
      if (memo && !FFailureMemoOff && FBranchCount - effortBefore >= kFailureMemoEffort &&
          static_cast<size_t>(start) < FFailureMemoAt.size()) {
        FFailureMemo.emplace(keyAt(start), TFailureMemo{AOutcome.State, AOutcome.InputPos,
                                                        AOutcome.Suggestion});
        FFailureMemoAt[static_cast<size_t>(start)] = true;
      }
    }
  };
  // The lean search has what it asks of the rule at hand (LeanCheck).
  const TLeanRule* const lean = P::Lean ? &FLeanRules[size_t(ARule)] : nullptr;
  const int sequence = P::Lean ? lean->Sequence : FCompiled->RuleSequence[ARule];
  // A rule that may match empty never fails on its first character; whether it matches empty
  // here is told below.
  const bool mayBeEmpty = P::Lean ? lean->MayBeEmpty : FEmpty && FEmpty[sequence].Known;
  if (!mayBeEmpty && QuickFailure<P>(sequence, APos, ARule, AFailure)) {
    remember(AFailure);
    return false;
  }
  // The parser's own node lists: the node comes straight from the spare ones.
  TNoTerminalNode* node = AcquireNode(ARule);
  node->FOwnerNodes = ANodes;
  ANodes->FItems.push_back(node);
  node->FInputInitialPos = APos;
  node->FInclude = P::Lean ? nullptr : FCurrentInclude;
  if constexpr (!P::Lean) {
    if (FOnNewNode) FOnNewNode(node);
  }
  TMatchOutcome r;
  if (mayBeEmpty && QuickEmptyRule<P>(ARule, APos, r)) {
  } else if (P::Lean && lean->Word && FDepth < FLeanDepthLimit &&
             MatchWord<P>(sequence, APos, ARule, r)) {
    // A name or number in one pass, as the sequence's interpretation would begin.
    ++FBranchCount;
  } else {
    r = MatchSyntax<P>(&node->Nodes(), sequence, APos, ARule);
  }
  if (P::Lean || node->FInclude == FCurrentInclude)
    node->FInputFinalPos = r.InputPos - 1;
  else
    node->SetInputFinalPos(r.InputPos - 1);  // raises: a node must end where it began
  bool matched = IsMatch(r.State, !P::Lean && FTargetPos > 0);
  if (matched) {
    if constexpr (P::Lean) {
      if (lean->Accept && !(*lean->Accept)(node)) matched = false;
    } else {
      const TAcceptNodeProc& accept = FNoTerminals->Items(ARule)->OnAcceptNode();
      if (accept && !accept(node)) {
        matched = false;
        r.State = srIncorrect;
      }
    }
  }
  if (matched) {
    APos = r.InputPos;
    if (FStream.Active && ANodes == &FNode->FNodes) StreamRootChildren();
    return true;
  }
  UndoAttempt<P>(ANodes, count, start);
  if constexpr (!P::Lean) {
    AFailure = r;
    remember(r);
  }
  return false;
}

bool TatSyntaxParser::WordGoesOn(int APos) const {
  if (APos > FEndPos) return false;
  const char16_t c = FData[APos - 1].unicode();
  return IsAsciiLetterOrUnderscore(c) || (c >= u'0' && c <= u'9') ||
         (FAllowUnicodeIds && c > 127 && QChar(c).isLetterOrNumber());
}

// A quoted literal: its characters in order, ASCII letters in either case, remarks passed after
// each one.
template <class P>
TatSyntaxParser::TMatchOutcome TatSyntaxParser::MatchLiteral(int ASequence, int AInputPos,
                                                             int ARuleIndex) {
  ++FBranchCount;
  const TSequenceRange& seq = FRanges[ASequence];
  const TSyntaxElement* const first = seq.First;
  const TSyntaxElement* const last = seq.Last;
  TSyntaxResult state = srNotDefined;
  int syntaxPos = 1;
  QChar suggestion;
  int pos = AInputPos;
  SkipRemarks(pos);
  for (const TSyntaxElement* it = first; it != last; ++it) {
    const TSyntaxElement& e = *it;
    if (AtEnd<P>(pos)) {
      if constexpr (P::Lean) return {srIncorrect, pos, 0, QChar()};
      suggestion = QChar(e.Written);
      state = srIncomplete;
      syntaxPos = e.SyntaxPos;
      break;
    }
    if (FoldAscii(FData[pos - 1].unicode()) != e.Char ||
        (e.Count && FWholeWordLiterals && WordGoesOn(pos + 1))) {
      if constexpr (P::Lean) return {srIncorrect, pos, 0, QChar()};
      state = srIncorrect;
      syntaxPos = e.SyntaxPos;
      break;
    }
    ++pos;
    SkipRemarks(pos);
  }
  if constexpr (P::Lean) return {srOverFlow, pos, 0, QChar()};
  if (state == srNotDefined) {
    state = AtEndOfInput(pos, true) ? srCorrect : srOverFlow;
    syntaxPos = seq.TextLength + 1;
  }
  if (state != srCorrect && pos > FResults->MaxInputPos) NoteStop(ARuleIndex, pos, state);
  return {state, pos, syntaxPos, suggestion};
}

template <class P>
TatSyntaxParser::TMatchOutcome TatSyntaxParser::MatchSyntax(TNoTerminalNodes* ANodes,
                                                            int ASequence, int AInputPos,
                                                            int ARuleIndex) {
  TDepthGuard<P> depth(*this, AInputPos);
  ++FBranchCount;
  if (FWordShapeOf && FWordShapeOf[ASequence] >= 0) {
    TMatchOutcome word;
    if (MatchWord<P>(ASequence, AInputPos, ARuleIndex, word)) return word;
  }
  // The lean search's failure: nothing else of it is read.
  constexpr TMatchOutcome failed{srIncorrect, 0, 0, QChar()};
  const TSequenceRange& seq = FRanges[ASequence];
  const bool target = !P::Lean && FTargetPos > 0;
  TSyntaxResult state = srNotDefined;
  int syntaxPos = 1;
  QChar suggestion;
  bool suggest = true;
  bool endSeen = false;
  int pos = AInputPos;
  int ruleIndex = ARuleIndex;
  SkipRemarks(pos);

  const TSyntaxElement* next = seq.First;
  const TSyntaxElement* const last = seq.Last;
  // The lean search leaves the loop only at the end of the sequence.
  while (P::Lean || state == srNotDefined) {
    if (next == last) {
      if (AtEnd<P>(pos)) endSeen = true;
      state = endSeen ? srCorrect : srOverFlow;
      if constexpr (!P::Lean) syntaxPos = seq.TextLength + 1;
      break;
    }
    const TSyntaxElement& e = *next++;

    if (e.Kind <= ekAcceptChar) {
      // Single-character elements read one character. Remarks behind a character that fits
      // are passed, except behind string literals and "&" characters. (Not behind one that
      // does not fit: the parse goes back before it anyway.)
      int charPos = pos;
      char16_t ch = 0;
      if (!endSeen) {
        if (AtEnd<P>(pos)) {
          endSeen = true;
        } else {
          charPos = pos;
          ch = FData[pos - 1].unicode();
          ++pos;
        }
      }
      if (endSeen) {
        if constexpr (P::Lean) return failed;
        if (e.Kind == ekLiteral && suggest) suggestion = QChar(e.Written);
        state = srIncomplete;
        syntaxPos = e.SyntaxPos;
        break;
      }
      bool ok = true;
      switch (e.Kind) {
        case ekLiteral:
          ok = FoldAscii(ch) == e.Char && !(e.Count && FWholeWordLiterals && WordGoesOn(pos));
          break;
        case ekLetter:
          ok = IsAsciiLetterOrUnderscore(ch) || (FAllowUnicodeIds && QChar(ch).isLetter());
          break;
        case ekDigit:
          ok = ch >= u'0' && ch <= u'9';
          break;
        case ekWordEnd:
          // "(" and ";" end a word too, but belong to what follows.
          if (ch == u'(' || ch == u';') {
            pos = charPos;
            suggest = true;
            continue;
          }
          ok = ch <= 32;
          break;
        case ekAny:
          suggest = false;
          break;
        case ekLexeme:
          ok = FCustomLexemes[e.Char].contains(QChar(ch));
          break;
        case ekAcceptChar: {
          const TNoTerminal* rule = ruleIndex >= 0 && ruleIndex < FNoTerminals->Count()
                                        ? FNoTerminals->Items(ruleIndex)
                                        : nullptr;
          ok = rule && rule->OnAcceptCharacter() && rule->OnAcceptCharacter()(ANodes->Node(), charPos);
          break;
        }
        case ekString: {
          if (ch != FStringDelimitter.unicode()) {
            ok = false;
            break;
          }
          const char16_t delimiter = ch;
          for (;;) {
            if (pos > FEndPos) {
              if constexpr (P::Lean) return failed;
              state = srIncomplete;
              suggestion = QChar();
              syntaxPos = e.SyntaxPos;
              break;
            }
            const char16_t c = FData[pos - 1].unicode();
            ++pos;
            if (c == delimiter) {
              if (pos <= FEndPos && FData[pos - 1].unicode() == delimiter) {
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
      if (!ok) {
        if constexpr (P::Lean) return failed;
        state = srIncorrect;
        pos = charPos;
        syntaxPos = e.SyntaxPos;
      } else if (P::Lean || state == srNotDefined) {
        if (e.Kind != ekAny) suggest = true;
        if (e.Kind != ekString && e.Kind != ekLexeme && e.Kind != ekAcceptChar) SkipRemarks(pos);
      }
      continue;
    }

    switch (e.Kind) {
      case ekBlanks:
        suggest = false;
        for (;;) {
          if (AtEnd<P>(pos)) {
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
        if (endSeen) {
          if constexpr (P::Lean) return failed;
          state = srIncomplete;
          syntaxPos = e.SyntaxPos;
          break;
        }
        const int start = pos;
        // Past the end of the text counts as a blank that breaks no line.
        bool ok = pos > FEndPos || FData[pos - 1].unicode() <= 32;
        bool lineBreak = false;
        while (ok) {
          if (AtEnd<P>(pos)) break;
          const char16_t c = FData[pos - 1].unicode();
          if (c > 32) break;
          if (c == u'\r' || c == u'\n') lineBreak = true;
          ++pos;
          // Also after the first blank: a remark there may hold the line's end.
          SkipRemarks(pos);
        }
        if (ok) ok = e.Kind == ekLineBreak ? lineBreak : !lineBreak;
        if (!ok) {
          if constexpr (P::Lean) return failed;
          state = srIncorrect;
          pos = start - 1;
          syntaxPos = e.SyntaxPos;
        }
        break;
      }

      case ekOptional: {
        TMatchOutcome r;
        // Failed on its first character: nothing to undo.
        if (QuickFailure<P>(e.Arg, pos, ruleIndex, r)) {
          suggest = false;
          break;
        }
        const int count = ANodes->Count();
        r = MatchSyntax<P>(ANodes, e.Arg, pos, ruleIndex);
        if (IsMatch(r.State, target)) {
          pos = r.InputPos;
          suggest = true;
          FLastRemarkFound = 0;
        } else {
          UndoAttempt<P>(ANodes, count, pos);
          suggest = false;
        }
        break;
      }

      case ekRepetition: {
        if (!CharTurn<P>(e.Arg, pos, ruleIndex)) {
          TMatchOutcome r;
          bool failedTurn = QuickFailure<P>(e.Arg, pos, ruleIndex, r);
          if (!failedTurn) {
            const int count = ANodes->Count();
            r = MatchSyntax<P>(ANodes, e.Arg, pos, ruleIndex);
            failedTurn = !IsMatch(r.State, target);
            if (failedTurn) UndoAttempt<P>(ANodes, count, pos);
          }
          if (failedTurn) {
            if constexpr (P::Lean) return failed;
            state = r.State;
            pos = r.InputPos;
            if (suggest) suggestion = r.Suggestion;
            syntaxPos = e.SyntaxPos + r.SyntaxPos;
            break;
          }
          pos = r.InputPos;
        }
        FLastRemarkFound = 0;
        suggest = false;
        for (;;) {
          if (target) {
            int at = pos;
            if (AtEndOfInput(at, false)) break;
          }
          if (CharTurn<P>(e.Arg, pos, ruleIndex)) {
            FLastRemarkFound = 0;
            continue;
          }
          TMatchOutcome r;
          if (QuickFailure<P>(e.Arg, pos, ruleIndex, r)) break;
          const int count = ANodes->Count();
          const int before = pos;
          r = MatchSyntax<P>(ANodes, e.Arg, pos, ruleIndex);
          if (!IsMatch(r.State, target)) {
            UndoAttempt<P>(ANodes, count, pos);
            break;
          }
          pos = r.InputPos;
          FLastRemarkFound = 0;
          // A body that matches without reading anything would repeat for ever.
          if (pos == before) break;
        }
        break;
      }

      case ekAlternatives: {
        const int count = ANodes->Count();
        const int start = pos;
        bool matched = false;
        TMatchOutcome kept{srNotDefined, start, 0, QChar()};
        const auto keep = [&](const TMatchOutcome& r, int k) {
          if constexpr (!P::Lean) {
            if (k == 0) {
              kept = r;
            } else if (r.State != kept.State || r.State == srIncorrect) {
              kept.State = srIncorrect;
              kept.Suggestion = QChar();
              kept.SyntaxPos = 0;
              if (r.InputPos != kept.InputPos) kept.InputPos = start;
            } else if (r.Suggestion != kept.Suggestion) {
              kept.Suggestion = QChar();
            }
          }
        };
        // Most alternatives fail on the first character: while it is plain, those are answered
        // here, each in a few steps, and a run of them at once by the group's table.
        char16_t lead = QuickLead(start);
        const TAlternativeTable* table =
            lead && FAlternativeTableOf && FAlternativeTableOf[e.Arg] >= 0
                ? &FAlternativeTables[size_t(FAlternativeTableOf[e.Arg])]
                : nullptr;
        if (table && table->CharEffort[lead] &&
            (P::Lean || (FSavedInputs.empty() && !target &&
                         FDepth + std::max(table->Depth, 1) <= FMaxNestingDepth))) {
          // One alternative reads the character: the ones before it fail on it, and it
          // matches with the remarks behind the character.
          if constexpr (P::Lean) {
            ++FBranchCount;
          } else {
            if (table->CharEffort[lead] > 1 && start > FResults->MaxInputPos)
              NoteStop(ruleIndex, start, srIncorrect);
            FBranchCount += table->CharEffort[lead];
          }
          pos = start + 1;
          SkipRemarks(pos);
          if constexpr (!P::Lean) {
            if (!AtEndOfInput(pos, true) && pos > FResults->MaxInputPos)
              NoteStop(ruleIndex, pos, srOverFlow);
          }
          suggest = true;
          FLastRemarkFound = 0;
          break;
        }
        for (int k = 0; k < e.Count; ++k) {
          if (table && lead && (P::Lean || FDepth + table->Depth <= FMaxNestingDepth)) {
            const uint32_t candidates = table->Candidates[lead] >> k;
            if constexpr (P::Lean) {
              if (!candidates) break;
              k += __builtin_ctz(candidates);
            } else {
              const int next = candidates ? k + __builtin_ctz(candidates) : e.Count;
              if (next > k) {
                // Alternatives k .. next - 1 fail on the character, each as QuickOutcome
                // answers.
                FBranchCount += table->EffortBefore[size_t(next)] - table->EffortBefore[size_t(k)];
                const TQuickFailure& first = FQuick[e.Arg + k];
                if (start > FResults->MaxInputPos)
                  NoteStop(first.NoteCaller ? ruleIndex : first.NoteRule, start, srIncorrect);
                keep({srIncorrect, start, first.SyntaxPos, QChar()}, k);
                if (next - k > 1)
                  keep({srIncorrect, start, FQuick[e.Arg + k + 1].SyntaxPos, QChar()}, k + 1);
                k = next;
                if (k == e.Count) break;
              }
            }
          }
          TMatchOutcome r;
          const TQuickFailure* const quick = lead ? &FQuick[e.Arg + k] : nullptr;
          if (quick && quick->Known && !quick->First[lead] &&
              (P::Lean || FDepth + quick->Depth <= FMaxNestingDepth)) {
            if constexpr (P::Lean) continue;
            r = QuickOutcome(*quick, start, ruleIndex);
          } else if (!lead && QuickFailure<P>(e.Arg + k, start, ruleIndex, r)) {
            // Failed on its first character: nothing to undo.
            if constexpr (P::Lean) continue;
          } else {
            r = MatchSyntax<P>(ANodes, e.Arg + k, start, ruleIndex);
            if (IsMatch(r.State, target)) {
              pos = r.InputPos;
              suggest = true;
              FLastRemarkFound = 0;
              matched = true;
              break;
            }
            UndoAttempt<P>(ANodes, count, start);
            lead = QuickLead(start);
          }
          keep(r, k);
        }
        if (!matched) {
          if constexpr (P::Lean) return failed;
          state = kept.State;
          pos = kept.InputPos;
          syntaxPos = e.SyntaxPos + kept.SyntaxPos;
          if (suggest) suggestion = kept.Suggestion;
        }
        break;
      }

      case ekQuoted: {
        const TMatchOutcome r = MatchLiteral<P>(e.Arg, pos, ruleIndex);
        if (P::Lean ? r.State != srIncorrect : r.State == srCorrect || r.State == srOverFlow) {
          if (FLastRemarkFound > pos) {
            if constexpr (!P::Lean) {
              if (FOnRefuseRemarks) FOnRefuseRemarks(FCurrentInclude, pos);
            }
            FLastRemarkFound = 0;
          }
          pos = r.InputPos;
          suggest = true;
        } else {
          FLastRemarkFound = 0;
          if constexpr (P::Lean) return failed;
          state = r.State;
          pos = r.InputPos;
          if (suggest) suggestion = r.Suggestion;
          syntaxPos = e.SyntaxPos + r.SyntaxPos;
        }
        break;
      }

      case ekRule: {
        TMatchOutcome failure;
        if constexpr (!P::Lean) failure = {};
        if (MatchRule<P>(ANodes, e.Arg, pos, failure)) {
          suggest = true;
          FLastRemarkFound = 0;
        } else {
          if constexpr (P::Lean) return failed;
          state = failure.State;
          pos = failure.InputPos;
          syntaxPos = e.SyntaxPos;
          if (suggest) suggestion = failure.Suggestion;
          // The failure is reported in the deeper rule.
          ruleIndex = e.Arg;
        }
        break;
      }

      case ekFault:
        // The lean search leaves it to the full search, which raises it where it meets it.
        if constexpr (P::Lean) throw TLeanAbort{};
        throw EParserError(FCompiled->Faults[static_cast<size_t>(e.Arg)]);

      default:
        break;
    }
  }

  if constexpr (P::Lean) {
    return {state, pos, 0, QChar()};
  } else {
    if (state != srCorrect && pos > FResults->MaxInputPos) NoteStop(ruleIndex, pos, state);
    return {state, pos, syntaxPos, suggestion};
  }
}

// LeanCheck (lean_search.cpp) runs the lean search.
template TatSyntaxParser::TMatchOutcome TatSyntaxParser::MatchSyntax<TatSyntaxParser::TLeanSearch>(
    TNoTerminalNodes*, int, int, int);
// The lean search made as code for a built-in grammar (lean_steps.h) takes these steps too.
template bool TatSyntaxParser::MatchWord<TatSyntaxParser::TLeanSearch>(int, int, int,
                                                                      TMatchOutcome&);
template bool TatSyntaxParser::CharTurn<TatSyntaxParser::TLeanSearch>(int, int&, int);
template bool TatSyntaxParser::QuickFailureBehindBlanks<TatSyntaxParser::TLeanSearch>(
    const TQuickFailure&, int, int, TMatchOutcome&);

}  // namespace orv
