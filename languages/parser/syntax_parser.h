#pragma once
// TatSyntaxParser: checks a source text against a grammar given as text at run time and builds
// the parse tree of the rules that matched (parse_tree.h). There is no tokenizer: the grammar
// describes the language down to single characters, and remarks are passed over while
// characters are read. Interpretation is recursive and backtracking; alternatives are tried in
// written order and the first that matches wins.
//
// How a front end uses it
//
//   Set-up, once (in the script unit's constructor; setting the grammar again replaces the
//   rules and so drops their handlers):
//     FParser.SetGrammarTable(PascalGrammarTable());   // built in; or SetGrammarText(text),
//                                                      // SetGrammar(lines)
//     FParser.SetStringDelimitter(u'\'');
//     FParser.Comments().Clear();
//     FParser.Comments().Add("{", "}");                // TSyntaxComment::SetPriorDelims if needed
//     FParser.SetOnExtractRemark([this](TatSyntaxParser*, int first, int last) { ... });
//     FParser.BindNodeScanningEvents(this, {           // handlers by rule name ...
//         {"expression", &TatPascalScript::ExpressionBefore, &TatPascalScript::ExpressionAfter},
//         {"id", nullptr, &TatPascalScript::IdAfter},
//     });
//     FParser.NoTerminals()[52]->AssignNodeScanningEvents(before, after);   // ... or by index
//     FParser.NoTerminalByName("id")->SetOnAcceptNode([this](TNoTerminalNode* n) { ... });
//
//   Each compile:
//     FParser.SetStrings(sourceLines);                 // input = each line + CR LF
//     TParsingResults r = FParser.CheckLanguage();
//     if (r.Result != srCorrect) {
//       int row, col;
//       SourcePosToRowCol(FParser.Strings(), r.MaxInputPos - 1, row, col);
//       ... compile error "Syntax error" at (row, col) ...
//     }
//     FParser.ScanSyntaxTree();   // before handler, children (last first for "R" rules), after
//
// While the walk runs, ScanningInputPos() is the current node's first position (in a before
// handler) or last position (in an after handler); handlers read the tree around the node they
// get (ParentNode, Nodes, NoTerminalIndex, InputToken, StrToken). A before handler may set
// DisableBranching(true) to skip the node's children; it may call ScanNode itself for them.
//
// Remarks: OnExtractRemark fires once per remark (per position and input buffer) in a check,
// however often backtracking passes over it, unless ExtractRemarksOnce is switched off; passing
// the remark again continues where the handler's first call left the input position and
// ContinueOnRemarks. (A handler that switched to an include buffer is called on every pass.)
//
// Failed attempts that cost much are remembered per position, rule and the rules of the two
// nodes above, and not made again: accept handlers may look at the node, its subtree, its parent
// and its grandparent (as the reserved-word checks do), not further.
//
// Limits: the parse nests at most MaxNestingDepth interpretations (rules and groups) and never
// runs the native stack low; deeper input ends the check with srIncorrect, NestingTooDeep set
// and MaxInputPos at the place where the nesting got too deep. The walk and the tree's
// destruction use no native recursion.
//
// Grammar faults (an unterminated literal or group, an empty group, a reference to no rule)
// raise EParserError when a check first reaches them.

#include "languages/parser/grammar_rules.h"
#include "languages/parser/parse_tree.h"
#include "languages/parser/quick_failures.h"
#include "platform/rtl/text_lines.h"

#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orv {

enum TSyntaxResult {
  srNotDefined,
  srCorrect,     // the syntax matched and the input is used up
  srIncomplete,  // the input ended before the syntax did
  srOverFlow,    // the syntax matched and input is left over
  srIncorrect    // a character did not fit
};

struct TParsingResults {
  TSyntaxResult Result = srNotDefined;
  QChar Suggestion;          // the character expected where the input ended; null when none
  int InputPos = 0;          // where the interpretation stopped
  int SyntaxPos = 0;         // where in the syntax text it stopped
  int NoTerminalIndex = 0;   // rule of the farthest failure
  int MaxInputPos = 0;       // farthest input position at which an interpretation stopped short
  TSyntaxResult LastResult = srNotDefined;  // result at MaxInputPos
  bool NestingTooDeep = false;  // the check ended because the input nests too deeply
};

class TSyntaxComments;

// One kind of remark. With PriorDelims set, the opener counts only at the first position of the
// input or right after one of those characters.
class TSyntaxComment {
public:
  TSyntaxComment(const String& AOpenString, const String& ACloseString)
      : FOpenString(AOpenString), FCloseString(ACloseString) {}
  const String& OpenString() const { return FOpenString; }
  void SetOpenString(const String& AValue);
  const String& CloseString() const { return FCloseString; }
  void SetCloseString(const String& AValue) { FCloseString = AValue; }
  const String& PriorDelims() const { return FPriorDelims; }
  void SetPriorDelims(const String& AValue) { FPriorDelims = AValue; }

private:
  friend class TSyntaxComments;
  String FOpenString;
  String FCloseString;
  String FPriorDelims;
  TSyntaxComments* FOwner = nullptr;  // told when the opener changes
};

class TSyntaxComments {
public:
  TSyntaxComment* Add(const String& AOpenString, const String& ACloseString);
  int Count() const { return static_cast<int>(FItems.size()); }
  TSyntaxComment* Items(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  TSyntaxComment* operator[](int i) const { return Items(i); }
  void Delete(int i);
  void Clear() {
    FItems.clear();
    FMayOpenInWord = 0;
  }
  // Whether a remark may open with an ASCII letter, digit or "_" (or a character past ASCII):
  // when none does, a plain word (IsAsciiWord) holds no remark. Asked for every token read:
  // kept until an opener changes.
  bool MayOpenInWord() const {
    if (FMayOpenInWord < 0) FMayOpenInWord = FindOpenerInWord() ? 1 : 0;
    return FMayOpenInWord != 0;
  }

private:
  friend class TSyntaxComment;
  bool FindOpenerInWord() const;
  std::vector<std::unique_ptr<TSyntaxComment>> FItems;
  mutable int FMayOpenInWord = 0;  // -1 not known
};

// A named secondary input buffer. InfoObject is whatever the include handler set; not owned.
class TInclude {
public:
  const String& Name() const { return FName; }
  void SetName(const String& AValue) { FName = AValue; }
  void* InfoObject() const { return FInfoObject; }
  void SetInfoObject(void* AValue) { FInfoObject = AValue; }
  const String& InputBuffer() const { return FInputBuffer; }
  void SetInputBuffer(const String& AValue) { FInputBuffer = AValue; }

private:
  String FName;
  friend class TIncludes;
  friend class TatSyntaxParser;
  void* FInfoObject = nullptr;
  String FInputBuffer;
  int FSerial = 0;  // tells the buffers apart in the parser's remark memo
};

class TIncludes {
public:
  TInclude* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TInclude* Items(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  // Names are compared without regard to ASCII case.
  int IndexOf(const String& AName) const;
  TInclude* FindByName(const String& AName) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TInclude>> FItems;
  int FNextSerial = 1;
};

using TNodeNotifyEvent = std::function<void(TNoTerminalNode* ANode)>;
using TExtractRemarkEvent =
    std::function<void(TatSyntaxParser* AParser, int AStartPos, int AFinalPos)>;
using TRefuseInputEvent = std::function<void(TInclude* AInclude, int AInputPos)>;
using TIncludeInputEvent = std::function<void(TatSyntaxParser* AParser, const String& AName,
                                              String& AInputBuffer, void*& AInfoObject)>;

// One entry of a front end's handler table; either handler may be nullptr.
template <class T>
struct TRuleHandlers {
  const char* RuleName;
  void (T::*Before)(TNoTerminalNode*);
  void (T::*After)(TNoTerminalNode*);
};

namespace parser_detail {
struct TCompiledGrammar;
struct TSequenceRange;
struct TLeanSteps;
}

class TatSyntaxParser {
public:
  TatSyntaxParser();
  ~TatSyntaxParser();
  TatSyntaxParser(const TatSyntaxParser&) = delete;
  TatSyntaxParser& operator=(const TatSyntaxParser&) = delete;

  // --- Grammar -------------------------------------------------------------------------------
  const QStringList& Grammar() const { return FGrammar; }
  // Copies the lines and reloads the rules.
  void SetGrammar(const QStringList& AValue);
  // The same from one text; lines end with CR LF, LF or CR.
  void SetGrammarText(const String& AText);
  // The same from a grammar built into the program (grammar_table.h).
  void SetGrammarTable(const TGrammarTable& ATable);
  TNoTerminals& NoTerminals() { return *FNoTerminals; }
  const TNoTerminals& NoTerminals() const { return *FNoTerminals; }
  // The compiled syntax of rule 0; empty without rules.
  String Syntax() const;
  // The rule of that name (any case); raises EParserError when the grammar has none.
  TNoTerminal* NoTerminalByName(const String& ARuleName) const;

  // --- Handlers by rule name -----------------------------------------------------------------
  void AssignNodeScanningEvents(const String& ARuleName, TNodeScanProc AOnBeforeNodeScan,
                                TNodeScanProc AOnAfterNodeScan);
  // Binds a front end's member functions as scan handlers, one table entry per rule.
  template <class T>
  void BindNodeScanningEvents(T* AObject, std::initializer_list<TRuleHandlers<T>> ABindings) {
    for (const TRuleHandlers<T>& b : ABindings) {
      TNodeScanProc before, after;
      if (b.Before) before = [AObject, f = b.Before](TNoTerminalNode* n) { (AObject->*f)(n); };
      if (b.After) after = [AObject, f = b.After](TNoTerminalNode* n) { (AObject->*f)(n); };
      AssignNodeScanningEvents(QString::fromLatin1(b.RuleName), std::move(before),
                               std::move(after));
    }
  }

  // --- Lexical settings ----------------------------------------------------------------------
  TSyntaxComments& Comments() { return FComments; }
  QChar StringDelimitter() const { return FStringDelimitter; }
  void SetStringDelimitter(QChar AValue) {
    FStringDelimitter = AValue;
    FQuickFailuresFor.reset();
  }
  const String& CustomLexemes(int i) const { return FCustomLexemes.at(static_cast<size_t>(i)); }
  void SetCustomLexemes(int i, const String& AValue) {
    FCustomLexemes.at(static_cast<size_t>(i)) = AValue;
    FQuickFailuresFor.reset();
  }
  bool AllowUnicodeIds() const { return FAllowUnicodeIds; }
  void SetAllowUnicodeIds(bool AValue) {
    FAllowUnicodeIds = AValue;
    FQuickFailuresFor.reset();
  }
  // Whether a word of the grammar ("else") matches a whole word of the input only, not the
  // start of a longer one ("ElseIf", "Else1"). Off by default: a grammar may run a word into
  // what follows it.
  bool WholeWordLiterals() const { return FWholeWordLiterals; }
  void SetWholeWordLiterals(bool AValue) { FWholeWordLiterals = AValue; }

  // --- Input ---------------------------------------------------------------------------------
  QStringList Strings() const { return FLines.ToStringList(); }
  const TTextLines& Lines() const { return FLines; }
  // Shares the lines; the input becomes their text, each line followed by CR LF.
  void SetStrings(const QStringList& AValue) { SetLines(AValue); }
  void SetLines(const TTextLines& AValue);
  // Sets the input to a text as it stands, no line ends added; Strings stays as it is.
  void SetInputText(const String& AText);
  // Lets go of the input text and what the last check remembered of it, when the check trimmed
  // its tree and the input is the text of Strings: after such a compile they are as large as
  // the source and of no further use. The next check builds the text again from Strings. The
  // trimmed tree goes too (TreeTrimmed stays set).
  void ReleaseInput();
  // The text being parsed (the current include buffer while one is read). While a streamed
  // check runs, the main input is whole only from a little before the root child being parsed.
  const String& Input() const;
  // Only while a remark is being processed.
  void SetInput(const String& AValue);
  // With TargetPos above 0 the parse ends there: constructs that ran out of input there count
  // as matched (code insight parses up to the caret this way).
  int TargetPos() const { return FTargetPos; }
  void SetTargetPos(int AValue) { FTargetPos = AValue; }

  // --- Checking ------------------------------------------------------------------------------
  // Parses the whole input against rule 0 and builds the tree under Node().
  TParsingResults CheckLanguage();
  // Parses the input against rule 0 without keeping a tree.
  TParsingResults CheckExpression();
  bool Parsing() const { return FParsing; }
  // Rule, group and literal interpretations started by the last check (by the lean search when
  // it answered the check, which starts fewer).
  int Effort() const { return FBranchCount; }
  // With LeanSearch on, a check is first made by a lean run of the same search: the same
  // attempts in the same order and the same tree and remark reports, but no account of failures
  // (farthest stop, failures remembered, effort per attempt). As it remembers no failures, it
  // may try a rule again where the full search would not, and so call accept handlers more
  // often; a handler must give the same answer each time it is asked. It answers checks that
  // succeed; on success MaxInputPos, NoTerminalIndex and LastResult stay at their defaults, as
  // there is no failure to report. A check it cannot finish (a syntax error, nesting near the
  // limit, a reported remark that switched or set the input) is made again by the full search
  // and reports exactly as without it; a streamed walk goes on where the lean search left it.
  // Off while TargetPos, OnNewNode, OnRefuseNode or OnRefuseRemarks is set, or remarks are
  // reported on every pass. A remark handler that switches or sets the input is called again by
  // the full search; one reported in the lean search sees CurrentMaxInputPos 0.
  bool LeanSearch() const { return FLeanSearch; }
  void SetLeanSearch(bool AValue) { FLeanSearch = AValue; }
  int MaxNestingDepth() const { return FMaxNestingDepth; }
  void SetMaxNestingDepth(int AValue) { FMaxNestingDepth = AValue; }
  // Empties the tree, includes and saved inputs; refused while parsing.
  void Clear();
  TNoTerminalNode* Node() const { return FNode.get(); }
  // True when the input holds s at APos (1-based); False when the input ends first.
  bool TestInputString(int APos, const String& s, bool ACaseSensitive) const;

  // --- Remark processing (the setters only from an OnExtractRemark handler) ------------------
  bool ProcessingRemarks() const { return FProcessingRemarks; }
  bool ContinueOnRemarks() const { return FContinueOnRemarks; }
  void SetContinueOnRemarks(bool AValue);
  int CurrentInputPos() const { return FCurrentInputPos; }
  void SetCurrentInputPos(int AValue);
  int CurrentMaxInputPos() const { return FCurrentMaxInputPos; }
  void SetCurrentMaxInputPos(int AValue);
  TInclude* CurrentInclude() const { return FCurrentInclude; }
  TIncludes& Includes() { return FIncludes; }
  // Continues the parse in the named include buffer, then back here at its end.
  void IncludeInput(const String& AName);
  bool ExtractRemarksOnce() const { return FExtractRemarksOnce; }
  void SetExtractRemarksOnce(bool AValue) { FExtractRemarksOnce = AValue; }

  // --- Events --------------------------------------------------------------------------------
  const TExtractRemarkEvent& OnExtractRemark() const { return FOnExtractRemark; }
  void SetOnExtractRemark(TExtractRemarkEvent AValue) { FOnExtractRemark = std::move(AValue); }
  // A node of an abandoned attempt, just before it is freed.
  const TNodeNotifyEvent& OnRefuseNode() const { return FOnRefuseNode; }
  void SetOnRefuseNode(TNodeNotifyEvent AValue) { FOnRefuseNode = std::move(AValue); }
  // The parse went back before a remark that was reported.
  const TRefuseInputEvent& OnRefuseRemarks() const { return FOnRefuseRemarks; }
  void SetOnRefuseRemarks(TRefuseInputEvent AValue) { FOnRefuseRemarks = std::move(AValue); }
  const TIncludeInputEvent& OnIncludeInput() const { return FOnIncludeInput; }
  void SetOnIncludeInput(TIncludeInputEvent AValue) { FOnIncludeInput = std::move(AValue); }
  const TNodeNotifyEvent& OnNewNode() const { return FOnNewNode; }
  void SetOnNewNode(TNodeNotifyEvent AValue) { FOnNewNode = std::move(AValue); }

  // --- Streamed walk -------------------------------------------------------------------------
  // With StreamScanning on, CheckLanguage walks each child of the root as soon as the parse has
  // matched it (the root's before handler first) and then frees the child's subtree, so that a
  // large input never holds its whole tree. ScanSyntaxTree then walks the rest and runs the
  // root's after handler. Fit for grammars whose root gives up a matched child only when the
  // whole check fails. An exception from a handler ends the streamed walk; ScanSyntaxTree raises
  // it again (after a failed check it is dropped, as a failed check is not walked).
  bool StreamScanning() const { return FStreamScanning; }
  void SetStreamScanning(bool AValue) { FStreamScanning = AValue; }
  // The last streamed check gave up a child that had been walked: the handlers saw a node that
  // is not in the final tree, so the walk's results are not to be used.
  bool StreamBroken() const { return FStream.Broken; }
  // The subtrees under the root's children were freed by the last check's streamed walk.
  bool TreeTrimmed() const { return FStream.Trimmed; }

  // --- Scan walk and tree operations (parse_tree.cpp) ----------------------------------------
  // Walks the tree from the root, or what a streamed check left of the walk; always True.
  bool ScanSyntaxTree();
  void ScanNode(TNoTerminalNode* ANode);
  int ScanningInputPos() const { return FScanningInputPos; }
  // A handler that compiles nodes below its own in their stead sets their positions.
  void SetScanningInputPos(int APos) { FScanningInputPos = APos; }
  bool DisableBranching() const { return FDisableBranching; }
  void SetDisableBranching(bool AValue) { FDisableBranching = AValue; }
  // Lets every rule's OnNodeStringChange rewrite its nodes' text; returns the new input.
  String RebuildFromNodes();
  // The innermost node whose range holds p; raises when the root's range does not.
  TNoTerminalNode* FindNodeByPosition(int p) const;

private:
  friend class TNoTerminalNode;
  friend class TNoTerminalNodes;
  friend struct parser_detail::TLeanSteps;
  struct TMatchOutcome {
    TSyntaxResult State;
    int InputPos;
    int SyntaxPos;
    QChar Suggestion;
  };
  struct TSavedInput {
    TInclude* SavedInclude;
    int SavedInputPosition;
    int SavedMaxInputPosition;
    String SavedInputBuffer;
    int SavedEndPos;
  };
  // What passing a remark did the first time: where the parse went on, and ContinueOnRemarks.
  struct TRemarkMemo {
    int ContinuePos;
    bool ContinueOnRemarks;
  };
  // A rule that failed at a position in a given context, and how.
  struct TFailureMemo {
    TSyntaxResult State;
    int InputPos;
    QChar Suggestion;
  };
  struct TFailureKey {
    int Pos, Rule, Parent, GrandParent;
    bool operator==(const TFailureKey&) const = default;
  };
  struct TFailureKeyHash {
    size_t operator()(const TFailureKey& k) const noexcept {
      uint64_t h = static_cast<uint32_t>(k.Pos);
      h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.Rule);
      h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.Parent);
      h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.GrandParent);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  struct TNestingAbort {
    int InputPos;
  };
  // The search runs in one of two ways, a policy type each. The full search keeps account of
  // failures (the farthest stop, the effort of each attempt, failures remembered) and handles
  // everything: includes, a target, remarks that change the input. The lean search
  // (LeanSearch) makes the same attempts without that account: it answers checks that succeed
  // and gives up (TLeanAbort) on anything it does not handle, leaving the check to the full
  // search.
  struct TFullSearch {
    static constexpr bool Lean = false;
  };
  struct TLeanSearch {
    static constexpr bool Lean = true;
  };
  struct TLeanAbort {};
  template <class P>
  class TDepthGuard;

  void ReloadGrammar();
  void SetCurrentBuffer(const String& AText);
  void PrepareCheck();
  void FinishCheck();
  int RunCheck(TNoTerminalNodes* ANodes, int ARuleIndex, TParsingResults& AResults);
  // LeanCheck answers the check into AResults by the lean search and returns true, or leaves
  // the tree empty and returns false.
  bool LeanCheck(TParsingResults& AResults);
  // Interprets one syntax text (a rule's or a group's) from AInputPos, adding the nodes of the
  // rules that match to ANodes. The lean search's outcome is srCorrect or srOverFlow with the
  // end of the match, or srIncorrect and nothing else.
  template <class P>
  TMatchOutcome MatchSyntax(TNoTerminalNodes* ANodes, int ASequence, int AInputPos,
                            int ARuleIndex);
  template <class P>
  TMatchOutcome MatchLiteral(int ASequence, int AInputPos, int ARuleIndex);
  template <class P>
  bool MatchRule(TNoTerminalNodes* ANodes, int ARule, int& APos, TMatchOutcome& AFailure);
  // Answers an attempt of the sequence at APos without making it, when the attempt would fail
  // on its first character; false when it has to be made. Nothing is left to undo after it.
  template <class P>
  [[gnu::always_inline]] bool QuickFailure(int ASequence, int APos, int ARuleIndex,
                                           TMatchOutcome& AOutcome);
  // The same where the character at APos does not decide alone: blanks or a remark opener at
  // APos, or a character past ASCII.
  template <class P>
  bool QuickFailureBehindBlanks(const parser_detail::TQuickFailure& AFailure, int APos,
                                int ARuleIndex, TMatchOutcome& AOutcome);
  // A rule that matches empty at APos because each of its optional groups fails on the first
  // character (FEmpty): the outcome of its interpretation, without making it.
  template <class P>
  [[gnu::always_inline]] bool QuickEmptyRule(int ARule, int APos, TMatchOutcome& AOutcome);
  // The outcome of an attempt at APos that fails on its first character, with the effort and
  // farthest stop it would have had.
  TMatchOutcome QuickOutcome(const parser_detail::TQuickFailure& AFailure, int APos,
                             int ARuleIndex);
  // The character at APos when it alone decides which attempts from there fail at once (no
  // blank or remark opener, no remark being passed), else 0.
  char16_t QuickLead(int APos) const;
  void PrepareQuickFailures();
  void MakeWordShapes();
  // Takes a turn of a repetition whose body reads one character of a set (TCharTurns) in one
  // step, with the very effort and farthest stop the turn would have: false when the turn has
  // to be made (the character is not in the set, or remarks, includes or a target are about).
  template <class P>
  bool CharTurn(int ASequence, int& APos, int ARuleIndex);
  // A name or number read by a sequence of characters of sets ("{@|_}[({@|#|_})]",
  // "[{-|+}](#)[<frac>][<exp>]"), at APos, in one pass with the very effort and farthest stops
  // of the step-by-step interpretation: false, with nothing changed, when the text or what
  // follows it needs the interpretation (remark openers, characters past ASCII, the end of the
  // buffer, an optional group that is there, nesting near its limit). The sequence's own
  // interpretation has begun.
  template <class P>
  bool MatchWord(int ASequence, int APos, int ARuleIndex, TMatchOutcome& AOutcome);
  // Takes back what a failed attempt added from AStartPos on: its nodes and its remarks.
  template <class P>
  [[gnu::always_inline]] void UndoAttempt(TNoTerminalNodes* ANodes, int ACount, int AStartPos);
  // Where the lean search reads no include, the end of the buffer is the end of the input.
  template <class P>
  [[gnu::always_inline]] bool AtEnd(int& APos) {
    if constexpr (P::Lean)
      return APos > FEndPos;
    else
      return AtEndOfInput(APos, true);
  }
  // The first position from APos on that holds no blank (or a blank that opens a remark).
  int BlanksEnd(int APos);
  // Inside the buffer is the common case, decided here without a call.
  [[gnu::always_inline]] bool AtEndOfInput(int& APos, bool AMayResume) {
    return APos > FEndPos && PastEndOfInput(APos, AMayResume);
  }
  bool PastEndOfInput(int& APos, bool AMayResume);
  // Whether the character at APos (1-based) would continue a word.
  bool WordGoesOn(int APos) const;
  // Most characters open no remark: that is decided here without a call.
  [[gnu::always_inline]] void SkipRemarks(int& APos) {
    if (APos > FEndPos) return;
    const char16_t c = FData[APos - 1].unicode();
    if (FRemarkTest[c < 128 ? c : 128]) PassRemarks(APos);
  }
  // Sets ContinueOnRemarks and the remark test that follows it.
  // The remark test follows the setting; PrepareCheck fills it when the openers change.
  void PutContinueOnRemarks(bool AValue) {
    if (AValue == FContinueOnRemarks) return;
    FContinueOnRemarks = AValue;
    FillRemarkTest();
  }
  void FillRemarkTest();
  void PassRemarks(int& APos);
  // A node for a rule match: a spare one when there is one.
  // Asked for every node the search makes: kept inline in the search's loop.
  [[gnu::always_inline]] TNoTerminalNode* AcquireNode(int ANoTerminalIndex) {
    if (FSpareNodes.empty()) [[unlikely]]
      return NewNode(ANoTerminalIndex);
    TNoTerminalNode* node = FSpareNodes.back();
    FSpareNodes.pop_back();
    node->FNoTerminalIndex = ANoTerminalIndex;
    return node;
  }
  TNoTerminalNode* NewNode(int ANoTerminalIndex);
  void RecycleNode(TNoTerminalNode* ANode);
  int RemarkKindAt(int APos) const;
  // Asked for every remark opener and closer at every position a remark may open at.
  [[gnu::always_inline]] bool TextAt(int APos, const String& AText) const {
    const int n = static_cast<int>(AText.size());
    if (APos < 1 || APos + n - 1 > FEndPos) return n == 0;
    const QChar* text = AText.constData();
    for (int i = 0; i < n; ++i)
      if (parser_detail::FoldAscii(FData[APos - 1 + i].unicode()) !=
          parser_detail::FoldAscii(text[i].unicode()))
        return false;
    return true;
  }
  void UndoNodesAndRemarks(TNoTerminalNodes* ANodes, int ACount, int AStartPos);
  void StreamRootChildren();
  // A streamed check gives the pages of the main input before APos back to the system, when
  // the input is the text of Strings and read by the parser alone: no walked part is read
  // again unless the check fails or gives up a walked child, and then RestoreDroppedInput
  // writes the text there again from Strings.
  void DropWalkedInput(int APos);
  void RestoreDroppedInput();
  // The handlers of a node, each with its scanning position set; Enter tells whether the walk
  // goes into the node's children.
  bool EnterNode(TNoTerminalNode* ANode);
  void LeaveNode(TNoTerminalNode* ANode);
  // The same with the node's rule already found.
  bool EnterNode(TNoTerminalNode* ANode, const TNoTerminal* ARule);
  void LeaveNode(TNoTerminalNode* ANode, const TNoTerminal* ARule);
  void NoteStop(int ARuleIndex, int APos, TSyntaxResult AState) {
    FResults->NoTerminalIndex = ARuleIndex;
    FResults->MaxInputPos = APos;
    FResults->LastResult = AState;
  }
  [[noreturn]] void RaiseOutsideRemarks(const char* AWhat) const;

  // Settings and the grammar.
  std::unique_ptr<TNoTerminals> FNoTerminals;
  QStringList FGrammar;
  TTextLines FLines;
  TSyntaxComments FComments;
  TIncludes FIncludes;
  std::array<String, 10> FCustomLexemes;
  QChar FStringDelimitter = u'\'';
  bool FAllowUnicodeIds = false;
  bool FWholeWordLiterals = false;
  bool FExtractRemarksOnce = true;
  bool FLeanSearch = false;
  bool FLeanRunning = false;
  // By rule, what the lean search asks of it at every reference.
  struct TLeanRule {
    int Sequence = 0;
    bool MayBeEmpty = false;  // FEmpty knows it
    bool Word = false;        // a sequence MatchWord reads
    const TAcceptNodeProc* Accept = nullptr;
  };
  std::vector<TLeanRule> FLeanRules;
  // The main input as it was before a remark handler set it during the lean search.
  struct TLeanReplaced {
    bool Saved = false;
    String Input;
    bool FromStrings = false;
    qsizetype DroppedTo = 0;
  };
  TLeanReplaced FLeanReplaced;
  const char* FLeanStackFloor = nullptr;  // the lean search gives up below this frame
  int FLeanDepthLimit = 0;  // nesting the lean search goes to: the full search's limit, less
                            // what its quick answers may reach below an attempt
  int FTargetPos = 0;
  int FMaxNestingDepth = 20000;

  // Events.
  TExtractRemarkEvent FOnExtractRemark;
  TNodeNotifyEvent FOnRefuseNode;
  TRefuseInputEvent FOnRefuseRemarks;
  TIncludeInputEvent FOnIncludeInput;
  TNodeNotifyEvent FOnNewNode;

  // The tree and the walk.
  std::unique_ptr<TNoTerminalNode> FNode;
  int FScanningInputPos = 0;
  bool FDisableBranching = false;
  std::vector<TNoTerminalNode*>* FTempNodes = nullptr;

  // State of a check.
  String FMainInput;             // the text of Strings (or as a remark handler set it)
  String FInput;                 // the buffer being read
  const QChar* FData = nullptr;  // FInput's characters
  int FEndPos = 0;               // last position of the buffer being read
  bool FParsing = false;
  int FBranchCount = 0;
  int FDepth = 0;
  const char* FStackLimit = nullptr;
  TParsingResults* FResults = nullptr;
  std::shared_ptr<const parser_detail::TCompiledGrammar> FCompiled;
  const parser_detail::TSequenceRange* FRanges = nullptr;  // FCompiled's
  std::vector<TSavedInput> FSavedInputs;
  TInclude* FCurrentInclude = nullptr;
  bool FProcessingRemarks = false;
  bool FContinueOnRemarks = false;
  int FCurrentInputPos = 0;
  int FCurrentMaxInputPos = 0;
  int FLastRemarkFound = 0;
  bool FIncludedDuringRemark = false;
  bool FInputChangedDuringRemark = false;
  // Remark openers: which ASCII characters may start one, and whether any opener is not ASCII.
  std::array<bool, 128> FOpenerStart{};
  bool FOpenerNonAscii = false;
  // Whether a remark may be passed at a character: the opener starts, the last entry standing
  // for every character past ASCII, all set while ContinueOnRemarks is; one look-up a position.
  std::array<bool, 129> FRemarkTest{};
  // The characters that alone decide a quick failure: above blank, ASCII, opening no remark.
  std::array<bool, 128> FPlainLead{};
  std::unordered_map<int64_t, TRemarkMemo> FRemarkMemo;
  std::unordered_map<TFailureKey, TFailureMemo, TFailureKeyHash> FFailureMemo;
  // By position: some failure is remembered there. A bit each: it spans the whole input.
  std::vector<bool> FFailureMemoAt;
  bool FFailureMemoOff = false;
  bool FInputFromStrings = false;  // the main input is the text of FLines
  bool FInputReleased = false;     // ReleaseInput let go of it
  qsizetype FDroppedTo = 0;        // characters of the main input that DropWalkedInput dropped
  // The streamed walk of the current check.
  struct TStreamState {
    bool Active = false;        // this check walks as it parses
    bool RootEntered = false;   // the root's before handler ran
    bool RootClosed = false;    // the root's children are not walked (branching disabled)
    bool Halted = false;        // a handler raised: the rest is only freed
    bool Broken = false;
    bool Trimmed = false;
    int Scanned = 0;            // root children walked (or freed) so far
    // Root children the lean search walked before the full search took over: the full search
    // matches them again and frees them without walking them again.
    int Replayed = 0;
    std::exception_ptr Fault;
  };
  bool FStreamScanning = false;
  TStreamState FStream;
  // Attempts answered by their first character (quick_failures.h), by sequence; made for the
  // grammar in FQuickFailuresFor and the lexical settings, dropped when those change.
  std::vector<parser_detail::TQuickFailure> FQuickFailures;
  std::shared_ptr<const parser_detail::TCompiledGrammar> FQuickFailuresFor;
  const parser_detail::TQuickFailure* FQuick = nullptr;  // this check's, nullptr when off
  // Turns taken in one step, made with FQuickFailures; on while FQuick is.
  std::vector<int> FCharTurnIndex;
  std::vector<parser_detail::TCharTurns> FCharTurns;
  const int* FCharTurnOf = nullptr;
  // Groups of alternatives picked by their first character, and rules that match empty at a
  // character none of their optional groups starts with; made and on with FQuickFailures.
  std::vector<int> FAlternativeTableIndex;
  std::vector<parser_detail::TAlternativeTable> FAlternativeTables;
  std::vector<parser_detail::TQuickFailure> FEmptyMatches;
  const int* FAlternativeTableOf = nullptr;
  const parser_detail::TQuickFailure* FEmpty = nullptr;
  // Sequences MatchWord reads: their steps, one per element (a character of a set, a
  // repetition of such characters, an optional group of them, or an optional group that fails
  // on its first character). Made and on with FQuickFailures.
  struct TWordStep {
    enum : uint8_t { wsChar, wsTurns, wsOptional, wsOptionalTurns } Kind;
    int Arg;   // the alternatives' table, the repeated sequence, or the optional group's body
    int Turn;  // wsOptionalTurns: the repeated sequence in the group
  };
  struct TWordShape {
    int First;
    int Count;
  };
  std::vector<TWordStep> FWordSteps;
  std::vector<int> FWordShapeIndex;
  std::vector<TWordShape> FWordShapes;
  const int* FWordShapeOf = nullptr;
  // The last run of blanks BlanksEnd read, in the buffer it read it in.
  struct TBlankRun {
    int From = 0;
    int To = 0;
    const QChar* Data = nullptr;
    int EndPos = 0;
  };
  TBlankRun FBlanks;
  // The last position RemarkKindAt found no remark at, in the buffer it looked in: the
  // alternatives of a construct pass the same "(" or "/" again and again.
  struct TNoRemark {
    int Pos = 0;
    const QChar* Data = nullptr;
    int EndPos = 0;
  };
  mutable TNoRemark FNoRemark;
  // Nodes of abandoned attempts, kept for the next attempts.
  std::vector<TNoTerminalNode*> FSpareNodes;
  std::vector<TNoTerminalNode*> FRecycling;
};

}  // namespace orv
