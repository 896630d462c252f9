// The language-independent half of the script front ends: expressions, literals, element
// resolution and the code emitted for names.

#include "languages/frontend/frontend_script.h"

#include "languages/frontend/element_shape.h"
#include "languages/parser/syntax_parser.h"
#include "platform/rtl/scope_guard.h"
#include "source/core/class_registry.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace orv {

// Turns a parsed script into instructions while the parser walks its syntax tree. ParseSource
// checks the text and, in a normal compile, has routines emitted as they are parsed; EmitCode
// walks the tree afterwards. Rule handlers feed operators, literals, argument lists and names to
// the emitters, and CompileElement resolves each name and generates its access. FCurrentClass and
// FIsClassReference carry the state of a dotted chain from one element to the next, so argument
// and index lists save and restore them. Statement handlers keep their label numbers on a context
// stack and must pop in reverse order of pushing.
ORV_IMPLEMENT_CLASS(TatFrontEndScript, "atFrontEnd")

namespace {

// Pending operators carry their instruction above the operator's number, so that the number
// (the short-circuit label) never runs into the instruction bits.
constexpr int PendingShift = 32;

// The number goes through uint32_t first: a negative one widened directly to 64 bits would set all
// upper bits and overwrite the instruction. Instruction n with number 5 becomes n * 2^32 + 5,
// which PendingInstruction and PendingNumber take apart again.
int64_t PendingValue(TInstruction AInstruction, int32_t ANumber) {
  return (int64_t(AInstruction) << PendingShift) | uint32_t(ANumber);
}
TInstruction PendingInstruction(int64_t AValue) {
  return TInstruction(uint64_t(AValue) >> PendingShift);
}
int32_t PendingNumber(int64_t AValue) { return int32_t(uint32_t(uint64_t(AValue))); }

// The most arguments an instruction's byte operand can count: 255 marks a property assignment.
constexpr int MaxArguments = 254;
// The index count is stored in the one-byte vByte, so a count of 256 would be written as 0.
// CompileElement refuses larger counts before any access is generated.
constexpr int MaxIndexes = 255;

}  // namespace

TatFrontEndScript::TatFrontEndScript(TCollection* ACollection)
    : TatScript(ACollection), FSyntaxParser(std::make_unique<TatSyntaxParser>()) {
  // A level of -1 means the language has given the instruction no precedence; BinaryOperator
  // raises an internal error on meeting one, so levels must be assigned before an expression is
  // compiled.
  FOperatorLevels.fill(-1);
  // Most compiles succeed: they are answered by the lean search, failed ones by the full one.
  FSyntaxParser->SetLeanSearch(true);
}

void TatFrontEndScript::SetUpParserOnce() {
  FParserSetUp = true;  // SetUpParser reaches the parser through SyntaxParser() too
  // A set-up that fails is tried again by the next use, not left half done.
  TScopeGuard failed([this] { FParserSetUp = false; });
  SetUpParser();
  failed.Dismiss();
}

TatFrontEndScript::~TatFrontEndScript() = default;

// Puts the compile state back to its start, both between compiles and when EmitCode has to emit a
// second time. The name table goes too, since its entries cache pointers to variables and
// routines. The spare argument lists stay, as they are empty and can be used again.
void TatFrontEndScript::Clear() {
  TatScript::Clear();
  const int32_t init = CounterInit();
  FForCount = FCurrentFor = FWhileCount = FCurrentWhile = FRepeatCount = FCurrentRepeat = init;
  FIfCount = FCurrentIf = FCaseCount = FCurrentCase = init;
  FCaseBranchLevel = FCaseVarIndex = FWithCount = FCurrentWith = init;
  FOperatorCount = FCurrentOperator = init;
  FHiddenNamesRoutine = nullptr;
  FHiddenNames = 0;
  FCaseSelectors.clear();
  FPendingOperators.clear();
  FNames.Clear();
  FIdentifiers.clear();
  FContexts.clear();
  FCurrentLoop = TLoopStatement::lsNone;
  FCurrentClass = nullptr;
  FIsClassReference = false;
  FLastByRefArgMask = FByRefArgMask = 0;
  // These pointers refer to lists owned by FPushVarListObjects, which is emptied next, so both
  // must be null before anything looks at them again.
  FPushVarList = FLastPushVarList = nullptr;
  FPushVarListObjects.clear();
  FSavedChains.clear();
  FWithVariables.clear();
}

// Default for a language that cannot tell which block was left open: ParseSource then goes on to
// return false with just the error position. An override that returns true must fill in both the
// message and the position of the block.
bool TatFrontEndScript::FindUnclosedBlock(QStringView, TUnclosedBlock&) const { return false; }

// Default without an explanation. An override returning true supplies the text that ParseSource
// reports at the error position, ahead of the check for an open block.
bool TatFrontEndScript::ExplainSyntaxError(QStringView, int32_t, String&) const { return false; }

// Looks the word up by the instruction's distance from inOperNE, so the operator instructions must
// stay contiguous from inOperNE to inOperNot. The table is built on first use and holds two
// spellings, chosen by FCapitalOperatorWords. The returned reference points to static storage and
// stays valid after the call.
const String& TatFrontEndScript::OperatorWord(TInstruction AInstruction) const {
  using TWords = std::array<String, inOperNot - inOperNE + 1>;
  static const std::array<TWords, 2> words = [] {
    static constexpr std::pair<TInstruction, const char*> texts[] = {
        {inOperNE, "<>"},   {inOperGE, ">="},      {inOperLE, "<="},   {inOperEqual, "="},
        {inOperGreater, ">"}, {inOperLess, "<"},   {inOperAdd, "+"},   {inOperConcat, "&"},
        {inOperSub, "-"},   {inOperOr, "or"},      {inOperXor, "xor"}, {inOperMul, "*"},
        {inOperSlash, "/"}, {inOperDiv, "div"},    {inOperMod, "mod"}, {inOperAnd, "and"},
        {inOperShl, "shl"}, {inOperShr, "shr"},    {inOperExp, "^"},   {inOperIs, "is"},
        {inOperNeg, "-"},   {inOperNot, "not"},
    };
    std::array<TWords, 2> w;
    for (const auto& [instruction, text] : texts) {
      String& lower = w[0][instruction - inOperNE];
      lower = QLatin1String(text);
      // Capitalizes the first character alone: "xor" becomes "Xor", while symbols such as "<>"
      // come out the same because they have no upper case.
      w[1][instruction - inOperNE] = lower.left(1).toUpper() + lower.mid(1);
    }
    return w;
  }();
  static const String none;
  // Instructions outside the operator range would index past the array; they get the empty static
  // text instead.
  if (AInstruction < inOperNE || AInstruction > inOperNot) return none;
  return words[FCapitalOperatorWords ? 1 : 0][AInstruction - inOperNE];
}

String TatFrontEndScript::VariableCallMessage(const TElementShape& AShape) const {
  return QStringLiteral("Variable '%1' cannot be called as a function or routine")
      .arg(AShape.Context.ElementName);
}

// Returns the text with its %1 still open, and GeneratePropertyAccess fills in the name.
// VariableCallMessage differs: it returns a finished message. An override has to keep the
// placeholder.
String TatFrontEndScript::PropertyNotReadableMessage() const {
  return QStringLiteral("Property '%1' cannot be read");
}

String TatFrontEndScript::NestingTooDeepMessage() const {
  return QStringLiteral("Statements or expressions are nested too deeply");
}

// ---- Compile hooks -------------------------------------------------------------------------

bool TatFrontEndScript::ParseSource(int32_t& AErrorPos) {
  // Returns true when the tree can be emitted. Otherwise AErrorPos is set and the most specific
  // message is tried first: nesting too deep, then the language's own explanation, then an
  // unclosed block. When none of them applies, the caller is left with false and the position.
  TatSyntaxParser& parser = SyntaxParser();
  parser.SetLines(ParserLines());
  // The token reader has to know the parser's remark kinds before the check starts, because with
  // stream scanning the handlers already read tokens while CheckLanguage is running.
  FTokens.Note(parser);
  // A compile that runs emits each routine as soon as it is parsed and frees its tree, which
  // keeps a large unit's memory small. Silent compiles (code insight) and parses up to a target
  // keep the whole tree: they look at it afterwards and go on after syntax errors.
  parser.SetStreamScanning(!SilentCompilation() && parser.TargetPos() <= 0);
  const TParsingResults results = parser.CheckLanguage();
  // Switched off again at once, so that a later CheckLanguage, such as the one in EmitCode, builds
  // a tree to be walked as a whole.
  parser.SetStreamScanning(false);
  // A parse that ends at a target position (code insight's caret) may stop inside a construct.
  FParsedCorrectly = results.Result == srCorrect ||
                     (parser.TargetPos() > 0 && results.Result == srIncomplete);
  if (FParsedCorrectly) return true;
  AErrorPos = results.MaxInputPos - 1;
  // Input that nests deeper than the parser goes is not wrong syntax; say what it is.
  if (results.NestingTooDeep) CompileError(NestingTooDeepMessage(), AErrorPos);
  String explained;
  if (!SilentCompilation() && ExplainSyntaxError(parser.Input(), AErrorPos, explained))
    CompileError(explained, AErrorPos);
  // A block left open is named, when the parse went wrong no sooner than the line where its end
  // was expected (an earlier error is what the syntax error reports).
  TUnclosedBlock unclosed;
  if (!SilentCompilation() && FindUnclosedBlock(parser.Input(), unclosed) &&
      LineOfPosition(parser.Input(), unclosed.Pos) <= LineOfPosition(parser.Input(), AErrorPos))
    CompileError(unclosed.Message, unclosed.Pos);
  return false;
}

// Emits by scanning the tree, which runs the bound rule handlers. It relies on FParsedCorrectly
// from the preceding ParseSource, so the two must be called in that order.
void TatFrontEndScript::EmitCode() {
  // A silent compile goes on after a syntax error; the tree of a failed check is incomplete.
  if (!FParsedCorrectly) return;
  TatSyntaxParser& parser = SyntaxParser();
  FTokens.Note(parser);
  if (parser.StreamBroken()) {
    // The parse gave up a routine it had emitted: emit again from the whole tree.
    Clear();
    // Clear has to come before this second check: the counters and stacks start again from their
    // initial values, so the new walk numbers its labels from the beginning and does not continue
    // after the abandoned one.
    parser.CheckLanguage();
  }
  parser.ScanSyntaxTree();
  // Linking comes next and needs a table as large as the code: the input goes first.
  if (!SilentCompilation()) parser.ReleaseInput();
}

int32_t TatFrontEndScript::GetScanningInputPos() const {
  return SyntaxParser().ScanningInputPos();
}

// The lines wait in the parser whether or not it is set up yet: setting it up leaves them.
void TatFrontEndScript::ParserSourceChanged() { FSyntaxParser->SetLines(ParserLines()); }

// ---- Handlers --------------------------------------------------------------------------------

void TatFrontEndScript::BindRule(int ARule, std::function<void(TNoTerminalNode*)> ABefore,
                                 std::function<void(TNoTerminalNode*)> AAfter) {
  // ARule is an index into the parser's rule list. Going through SyntaxParser() is possible even
  // from within SetUpParser, since SetUpParserOnce raises its flag before calling it and so is not
  // entered a second time.
  SyntaxParser().NoTerminals()[ARule]->AssignNodeScanningEvents(std::move(ABefore),
                                                                 std::move(AAfter));
}

void TatFrontEndScript::ExpressionBefore(TNoTerminalNode*) { BeginExpression(); }

void TatFrontEndScript::ExpressionAfter(TNoTerminalNode*) { EndExpression(); }

// The same child count decides here and in ArgListAfter whether the list has arguments. The two
// answers must agree, because BeginArgList saves the chain state just for a non-empty list and
// EndArgList restores it on the same condition.
void TatFrontEndScript::ArgListBefore(TNoTerminalNode* ANode) {
  BeginArgList(CountChildren(ANode, FElementRules.Expression) > 0);
}

void TatFrontEndScript::ArgListAfter(TNoTerminalNode* ANode) {
  EndArgList(CountChildren(ANode, FElementRules.Expression) > 0);
}

void TatFrontEndScript::IndexingBefore(TNoTerminalNode* ANode) {
  BeginIndexing(CountChildren(ANode, FElementRules.Expression) > 0);
}

void TatFrontEndScript::IndexingAfter(TNoTerminalNode* ANode) {
  EndIndexing(CountChildren(ANode, FElementRules.Expression) > 0);
}

// Runs when the element expressions have put their values on the stack, so the instruction needs
// no more than their number: [a, b + 1, c] gives inArrayOf with 3.
void TatFrontEndScript::VectorAfter(TNoTerminalNode* ANode) {
  Emit(inArrayOf)->vInteger = CountChildren(ANode, FElementRules.Expression);
}

// The grammar ends an element with one of three code rules, and the rule tells what is done with
// the element: called as a statement here, read or written in the two handlers that follow.
void TatFrontEndScript::CallCodeBefore(TNoTerminalNode* ANode) {
  CompileElementNode(ANode, doExec);
}

void TatFrontEndScript::DataValCodeBefore(TNoTerminalNode* ANode) {
  CompileElementNode(ANode, doRead);
}

void TatFrontEndScript::DataRefCodeBefore(TNoTerminalNode* ANode) {
  CompileElementNode(ANode, doWrite);
}

// The code rule stands after the element's name, arguments and indexes, whose code has been
// emitted; the element's node is its parent.
void TatFrontEndScript::CompileElementNode(TNoTerminalNode* ACodeNode, TDataOperation AOperation) {
  TElementShape shape;
  // The name was pushed when the identifier child was scanned. Exactly one is taken off for each
  // element, which keeps the names of enclosing elements in place below it. ElementBefore pushes
  // none and therefore pops none.
  shape.Context.ElementName = PopIdentifier();
  shape.Context.Operation = AOperation;
  ReadElementShape(ACodeNode, FElementRules, shape);
  CompleteElementShape(ACodeNode, shape);
  CompileElement(shape);
}

// Hook for a language to add to a shape that has been read. Both CompileElementNode and
// ElementBefore call it just before CompileElement, so an override works for elements with and
// without arguments.
void TatFrontEndScript::CompleteElementShape(const TNoTerminalNode*, TElementShape&) {}

// Shortcut for a bare name, such as x in y := x + 1. When identifier, argument list and indexing
// are all empty, the element is compiled from its own node and its four children are not scanned.
// If anything differs, it returns having changed nothing, and the children are handled one by one
// up to CompileElementNode. Both ways have to lead to the same code.
void TatFrontEndScript::ElementBefore(TNoTerminalNode* ANode) {
  if (ANode->Count() != 4) return;
  TNoTerminalNode* id = ANode->GetItem(0);
  TNoTerminalNode* args = ANode->GetItem(1);
  TNoTerminalNode* indexing = ANode->GetItem(2);
  TNoTerminalNode* code = ANode->GetItem(3);
  if (id->NoTerminalIndex() != FElementRules.Id || id->Count() != 0 ||
      args->NoTerminalIndex() != FElementRules.ArgList || args->Count() != 0 ||
      indexing->NoTerminalIndex() != FElementRules.Indexing || indexing->Count() != 0 ||
      code->Count() != 0)
    return;
  const int codeRule = code->NoTerminalIndex();
  TDataOperation operation;
  if (codeRule == FElementRules.DataValCode)
    operation = doRead;
  else if (codeRule == FElementRules.DataRefCode)
    operation = doWrite;
  else if (codeRule == FElementRules.CallCode)
    operation = doExec;
  else
    return;
  // What the empty argument list leaves behind: no list of its own.
  EndArgList(false);
  // Emit and the error messages take their source position from the scan. The code child will not
  // be scanned, so the position it would have given is set by hand.
  SyntaxParser().SetScanningInputPos(code->InputInitialPos());
  TElementShape shape;
  shape.Context.ElementName = NameText(id);
  shape.Context.Operation = operation;
  ReadPlainElementShape(code, args, FElementRules, shape);
  CompleteElementShape(code, shape);
  CompileElement(shape);
  // Keeps the scan out of the children. Otherwise the identifier would be pushed and the code rule
  // would compile the same element a second time.
  SyntaxParser().SetDisableBranching(true);
}

// ---- Statements ------------------------------------------------------------------------------

void TatFrontEndScript::IfBefore(TNoTerminalNode*) {
  // Saves the enclosing number, then takes a fresh one. The counter never goes back, so labels
  // stay unique: an if that follows a nested one gets the third number, although FCurrentIf has
  // returned to the first in between.
  PushContext(FCurrentIf);
  FCurrentIf = ++FIfCount;
}

void TatFrontEndScript::IfAfter(TNoTerminalNode*) {
  DefineLabel(LabelName("@EndIf", FCurrentIf));
  FCurrentIf = PopContext();
}

void TatFrontEndScript::ElseBefore(TNoTerminalNode*) {
  DefineLabel(LabelName("@Else", FCurrentIf));
}

// Saves the loop number first and the loop kind second. Whatever closes the loop has to pop the
// kind before the number, as WhileAfter does for its own loop.
void TatFrontEndScript::ForBefore(TNoTerminalNode*) {
  PushContext(FCurrentFor);
  PushContext(int32_t(FCurrentLoop));
  FCurrentFor = ++FForCount;
  FCurrentLoop = TLoopStatement::lsFor;
}

// Takes the counter's value before raising it, unlike the for and repeat loops, which raise it
// first. With a counter at 0 the first while is number 0 and the first for is number 1; the label
// prefixes differ, so the numbers cannot clash.
void TatFrontEndScript::WhileBefore(TNoTerminalNode*) {
  PushContext(FCurrentWhile);
  PushContext(int32_t(FCurrentLoop));
  FCurrentWhile = FWhileCount++;
  FCurrentLoop = TLoopStatement::lsWhile;
}

// The label stands ahead of the condition's code, so the jump emitted by WhileAfter evaluates the
// condition anew on each round.
void TatFrontEndScript::WhileTestBefore(TNoTerminalNode*) {
  DefineLabel(LabelName("@WhileLoop", FCurrentWhile));
}

// The labels are made from FCurrentWhile and must be emitted before the context is popped, since
// after that the field holds the enclosing loop's number again.
void TatFrontEndScript::WhileAfter(TNoTerminalNode*) {
  EmitJump(inJump, LabelName("@WhileLoop", FCurrentWhile));
  DefineLabel(LabelName("@EndWhile", FCurrentWhile));
  FCurrentLoop = TLoopStatement(PopContext());
  FCurrentWhile = PopContext();
}

// The loop label comes right at the start of the body, so the body runs once before any test. Kind
// and number are saved in the same order as for the other loops.
void TatFrontEndScript::RepeatBefore(TNoTerminalNode*) {
  PushContext(FCurrentRepeat);
  PushContext(int32_t(FCurrentLoop));
  FCurrentRepeat = ++FRepeatCount;
  FCurrentLoop = TLoopStatement::lsRepeat;
  DefineLabel(LabelName("@RepeatLoop", FCurrentRepeat));
}

// Placed between the body and the condition: a jump here skips the rest of the body but still
// tests whether the loop ends.
void TatFrontEndScript::RepeatTestBefore(TNoTerminalNode*) {
  DefineLabel(LabelName("@RepeatTest", FCurrentRepeat));
}

namespace {

TLabelKey CaseLabel(int32_t ACase, TLabelWord AKind, int32_t ABranch) {
  return {"@Case", ACase, AKind, ABranch};
}

}  // namespace

// Saves the enclosing case's number and selector variable, and opens an empty selector slot that
// CaseAfter removes. The branch level is not saved because each branch lowers it again on leaving.
void TatFrontEndScript::CaseBefore(TNoTerminalNode*) {
  PushContext(FCurrentCase);
  PushContext(FCaseVarIndex);
  FCurrentCase = ++FCaseCount;
  FCaseSelectors.emplace_back();
}

// The level rises on entry and falls on exit, so it is the nesting depth of branches. A branch at
// level 1 sends its failed test to "Branch" 2, the label defined when the branch opened inside it
// raises the level.
void TatFrontEndScript::CaseBranchBefore(TNoTerminalNode*) {
  ++FCaseBranchLevel;
  DefineLabel(CaseLabel(FCurrentCase, "Branch", FCaseBranchLevel));
}

void TatFrontEndScript::CaseBranchAfter(TNoTerminalNode*) { --FCaseBranchLevel; }

// Emits one comparison of a branch. For a branch "1, 2, 5:" the tests for 1 and 2 jump to the
// "Match" label when they succeed, while the last one, 5, jumps to the next branch when it fails
// and otherwise falls through into "Match". This works because CaseMatchBefore defines that label
// after the tests. Without a selector name of its own the case uses "#Case" and its number.
void TatFrontEndScript::CaseTest(bool ALastOfBranch) {
  const String selector = FCaseSelectors.empty() || FCaseSelectors.back().isEmpty()
                             ? LabelName("#Case", FCurrentCase).ToString()
                             : FCaseSelectors.back();
  if (ALastOfBranch)
    GenerateVarTest(FCaseVarIndex, selector, 0,
                    CaseLabel(FCurrentCase, "Branch", FCaseBranchLevel + 1));
  else
    GenerateVarTest(FCaseVarIndex, selector, 1, CaseLabel(FCurrentCase, "Match", FCaseBranchLevel));
}

void TatFrontEndScript::CaseMatchBefore(TNoTerminalNode*) {
  DefineLabel(CaseLabel(FCurrentCase, "Match", FCaseBranchLevel));
}

// The end label needs the current number, so it is defined before the pops. The variable index was
// pushed last and comes off first.
void TatFrontEndScript::CaseAfter(TNoTerminalNode*) {
  DefineLabel(LabelName("@EndCase", FCurrentCase));
  FCaseVarIndex = PopContext();
  FCurrentCase = PopContext();
  if (!FCaseSelectors.empty()) FCaseSelectors.pop_back();
}

// ---- Emission helpers ------------------------------------------------------------------------

void TatFrontEndScript::ElementError(const char* AFormat) {
  CompileError(QString::fromLatin1(AFormat), ScanningInputPos());
}

void TatFrontEndScript::ElementError(const char* AFormat, const String& AName) {
  CompileError(QString::fromLatin1(AFormat).arg(AName), ScanningInputPos());
}

void TatFrontEndScript::ElementError(const char* AFormat, const String& AName, int ACount) {
  CompileError(QString::fromLatin1(AFormat).arg(AName).arg(ACount), ScanningInputPos());
}

// Appends the instruction and ties it to the source position being scanned. The returned record is
// already part of the code; callers just fill in its operands.
TSimplifiedCode* TatFrontEndScript::Emit(TInstruction AOpCode) {
  TSimplifiedCode* code = AppendInstruction(AOpCode);
  code->SetVDebugInfo(ScanningInputPos());
  return code;
}

// The label need not be defined yet. BinaryOperator, for instance, jumps to an "@Oper" label that
// EmitPendingOperator defines after the right operand.
TSimplifiedCode* TatFrontEndScript::EmitJump(TInstruction AOpCode, QStringView ALabel) {
  TSimplifiedCode* code = Emit(AOpCode);
  code->vInteger = UseLabel(ALabel);
  return code;
}

TSimplifiedCode* TatFrontEndScript::EmitJump(TInstruction AOpCode, const TLabelKey& ALabel) {
  TSimplifiedCode* code = Emit(AOpCode);
  code->vInteger = UseLabel(ALabel);
  return code;
}

// Numbers start again in each routine. If an outer routine declared #With1 and a nested one was
// compiled since, the count is back at 0 on return to the outer one: number 1 is tried, found
// declared, and #With2 is returned. The search relies on the caller declaring the name in the
// current routine.
String TatFrontEndScript::HiddenVariableName(const char* APrefix) {
  // Numbered across the unit, every routine would add texts of its own to the unit's.
  const TatRoutineInfo* routine = CurrentRoutine();
  if (routine != FHiddenNamesRoutine) {
    FHiddenNamesRoutine = routine;
    FHiddenNames = 0;
  }
  // A routine walked again after another (a nested one) may hold the next numbers already.
  String name;
  do name = TLabelText(APrefix, ++FHiddenNames).ToString();
  while (routine && routine->VariableByName(name));
  return name;
}

const String& TatFrontEndScript::SharedText(const String& AText) const {
  TCodeStrings& texts = Instructions().Strings();
  return texts.At(texts.Intern(AText));
}

bool TatFrontEndScript::ShortBooleanEval() const {
  return Scripter() && Scripter()->ShortBooleanEval();
}

// Without a scripter the strict rule holds and an undeclared variable is an error, whereas short
// evaluation and deferred resolution count as off.
bool TatFrontEndScript::OptionExplicit() const {
  return !Scripter() || Scripter()->OptionExplicit();
}

bool TatFrontEndScript::DeferObjectResolution() const {
  return Scripter() && Scripter()->DeferObjectResolution();
}

TatClasses* TatFrontEndScript::RegisteredClasses() const {
  return Scripter() ? Scripter()->Classes() : nullptr;
}

// ---- Names -----------------------------------------------------------------------------------

namespace {

// The name table compares names exactly: a plain hash of the characters, spread over the low bits.
size_t NameHash(QStringView AText) {
  uint64_t h = uint64_t(AText.size());
  for (const QChar c : AText) h = (h ^ c.unicode()) * 0x100000001b3ull;
  // A table of 256 slots looks at the low 8 bits alone, and the low bits of a product depend on
  // nothing but the low bits of its factors. Folding the upper half down lets whole characters
  // influence the slot.
  h ^= h >> 29;
  return size_t(h);
}

// Names are short: compared in place rather than through a call.
bool SameText(QStringView AHeld, QStringView AText) {
  if (AHeld.size() != AText.size()) return false;
  const char16_t* a = AHeld.utf16();
  const char16_t* b = AText.utf16();
  for (qsizetype i = 0; i < AText.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// Open addressing with linear probing: a slot holds a name's position plus one, and 0 means free.
// The search ends at the first free slot, which exists because Text keeps the table at most half
// full. Do not hold the result across a call of Text, which may add names or drop them all.
TatFrontEndScript::TNameTable::TName* TatFrontEndScript::TNameTable::Find(QStringView AText) {
  if (FSlots.empty()) return nullptr;
  const size_t mask = FSlots.size() - 1;
  for (size_t slot = NameHash(AText) & mask; FSlots[slot]; slot = (slot + 1) & mask)
    if (SameText(FNames[FSlots[slot] - 1].Text, AText)) return &FNames[FSlots[slot] - 1];
  return nullptr;
}

TatFrontEndScript::TNameTable::TName* TatFrontEndScript::TNameTable::FindShared(
    const String& AText) {
  // The table holds its texts unchanged, so a text that shares a held one's storage and size
  // is that text.
  // Newest first: mostly the name just read.
  if (!AText.isEmpty())
    for (unsigned i = 1; i <= RecentCount; ++i) {
      // FRecent is a ring whose next slot to write is FRecentNext. With four entries and
      // FRecentNext at 1, the order visited is 0, 3, 2, 1. Adding RecentCount before subtracting
      // keeps the unsigned value from wrapping below zero.
      const uint32_t id = FRecent[(FRecentNext + RecentCount - i) % RecentCount];
      if (id && FNames[id - 1].Text.constData() == AText.constData() &&
          FNames[id - 1].Text.size() == AText.size())
        return &FNames[id - 1];
    }
  return Find(AText);
}

// Returns the one held copy of a token's text, adding it if it is new. Because strings share
// storage when copied, names read this way can later be recognized by FindShared from their
// address.
const String& TatFrontEndScript::TNameTable::Text(QStringView AToken) {
  if (FSlots.empty()) FSlots.assign(256, 0);
  const size_t hash = NameHash(AToken);
  size_t mask = FSlots.size() - 1;
  size_t slot = hash & mask;
  for (uint32_t id; (id = FSlots[slot]) != 0; slot = (slot + 1) & mask)
    if (SameText(FNames[id - 1].Text, AToken)) {
      NoteRecent(id);
      return FNames[id - 1].Text;
    }
  // At the limit everything is dropped and filled anew, cached variables included. That costs
  // further searches but no correctness, as a name without an entry is looked up by FindVariable.
  if (FNames.size() >= MaxNames) {
    Clear();
    FSlots.assign(256, 0);
    slot = hash & (FSlots.size() - 1);
  } else if ((FNames.size() + 1) * 2 > FSlots.size()) {
    // The table doubles when it would pass half full: with 256 slots the 129th name makes it 512.
    // Held names are all different, so they are placed without comparing any text.
    std::vector<uint32_t> grown(FSlots.size() * 2, 0);
    mask = grown.size() - 1;
    for (uint32_t id = 1; id <= FNames.size(); ++id) {
      size_t at = NameHash(FNames[id - 1].Text) & mask;
      while (grown[at]) at = (at + 1) & mask;
      grown[at] = id;
    }
    FSlots.swap(grown);
    // The slot found earlier was computed with the old mask; the token's place has to be searched
    // for again in the larger table.
    for (slot = hash & mask; FSlots[slot]; slot = (slot + 1) & mask) {}
  }
  FNames.push_back({AToken.toString()});
  // Taken after the push, the size is the new name's position plus one, which keeps 0 for a free
  // slot.
  FSlots[slot] = uint32_t(FNames.size());
  NoteRecent(uint32_t(FNames.size()));
  return FNames.back().Text;
}

void TatFrontEndScript::TNameTable::Clear() {
  FNames.clear();
  FSlots.clear();
  // Recent ids index FNames directly, so one left over would point past the emptied list. Zero ids
  // are skipped by FindShared.
  for (uint32_t& id : FRecent) id = 0;
}

// A token that needs no remark taken out goes through the name table, so repeated names share a
// single string. Others are rebuilt by TokenText and do not enter the table. The result is a value
// and outlives a clearing of the table.
String TatFrontEndScript::NameText(const TNoTerminalNode* ANode) {
  QStringView token;
  return FTokens.Plain(ANode, token) ? FNames.Text(token) : TokenText(ANode);
}

bool TatFrontEndScript::PlainQuotedText(const TNoTerminalNode* ANode, QChar ADelimiter,
                                        QStringView& AText) const {
  // Gives the inside of a literal without copying: 'abc' yields abc and '' yields an empty text. A
  // doubled delimiter, as in 'it''s', returns false because one of the two must be removed, which
  // a view cannot do. The size test stops a lone delimiter from serving as both ends. AText is
  // left alone on false.
  QStringView token;
  if (!FTokens.Plain(ANode, token) || token.size() < 2 || token.front() != ADelimiter ||
      token.back() != ADelimiter)
    return false;
  const QStringView inner = token.mid(1, token.size() - 2);
  if (inner.contains(ADelimiter)) return false;
  AText = inner;
  return true;
}

TInstruction TatFrontEndScript::OperatorOfNode(const TNoTerminalNode* ANode,
                                               std::span<const TOperatorText> AOperators) const {
  // Operators are short ASCII words: read in place, upper-cased and compared as one number each.
  // Anything else takes the general way (a remark inside, letters past ASCII that upper-case to
  // ASCII ones).
  QStringView token;
  // Zero-filled with room for three characters and a closing zero, so all four bytes take part in
  // the comparison and "or" differs from "xor" or a longer word. Tokens of four or more characters
  // take the general way below.
  char upper[4] = {};
  bool plain = FTokens.Plain(ANode, token) && token.size() < qsizetype(sizeof upper);
  for (qsizetype i = 0; plain && i < token.size(); ++i) {
    const char16_t c = token[i].unicode();
    // A zero character inside the token has to be excluded, since it would look like the padding
    // and could make a longer token equal to a shorter operator.
    plain = c > 0 && c < 128;
    upper[i] = (c >= u'a' && c <= u'z') ? char(c - 32) : char(c);
  }
  if (plain) {
    const uint32_t key = TOperatorText::KeyOf(upper);
    for (const TOperatorText& op : AOperators)
      if (key == op.Key) return op.Instruction;
    return TInstruction(0);
  }
  const String text = TokenText(ANode).toUpper();
  for (const TOperatorText& op : AOperators)
    if (text == QLatin1String(op.Text)) return op.Instruction;
  return TInstruction(0);
}

void TatFrontEndScript::RaiseEmptyStack(TStackType AStack) {
  // Worded as the emitter's stacks word it: the names and counters were two of them.
  RuntimeError(QStringLiteral("Empty stack when trying to pop element ") + StackTypeName(AStack));
}

// ---- Expressions -----------------------------------------------------------------------------

void TatFrontEndScript::BeginExpression() { FPendingOperators.push_back(ExpressionMark); }

// Emits what is still pending, latest first, down to this expression's mark, and then removes the
// mark. For 1 + 2 * 3 the values are emitted first, then "*", then "+". The mark keeps an argument
// or nested expression from flushing operators of the one around it.
void TatFrontEndScript::EndExpression() {
  while (!FPendingOperators.empty() && FPendingOperators.back() != ExpressionMark) {
    const int64_t pending = FPendingOperators.back();
    FPendingOperators.pop_back();
    EmitPendingOperator(pending);
  }
  if (!FPendingOperators.empty()) FPendingOperators.pop_back();
}

// Called when the left operand's code is out and the right one's is still to come. In a - b - c
// the second "-" finds the first on the stack at the same level and emits it, giving (a - b) - c.
// The flushing must precede the short-circuit test, which needs the finished left value on the
// stack.
void TatFrontEndScript::BinaryOperator(TInstruction AInstruction) {
  const int32_t number = ++FOperatorCount;
  FCurrentOperator = number;
  const int level = OperatorLevel(AInstruction);
  if (level < 0)
    RaiseInternalError(
        QStringLiteral("No operator level for instruction %1").arg(int(AInstruction)));
  // Left associativity: everything pending that binds at least as tightly goes first.
  while (!FPendingOperators.empty() && FPendingOperators.back() != ExpressionMark) {
    const int64_t pending = FPendingOperators.back();
    // Lower levels bind tighter. A pending "+" has a higher level than a new "*", so it stays and
    // is emitted after the product.
    if (OperatorLevel(PendingInstruction(pending)) > level) break;
    FPendingOperators.pop_back();
    EmitPendingOperator(pending);
  }
  if (ShortBooleanEval()) {
    // The left value decides only where it decides the operator's result as the operator
    // converts it: "or" gives -1 whatever the right operand when the left one is -1 (True),
    // "and" gives 0 when it is 0 (False). A left 1 must not skip "1 or 4", which is 5. The
    // test for -1 is "left xor -1 is 0", converted exactly as "or" converts.
    if (AInstruction == inOperOr) {
      // The test uses up a copy, and the original stays as operand or result. A left value of -1
      // gives -1 xor -1 = 0 and jumps. With 0 the outcome is -1 and with 1 it is -2, so in both
      // cases the right operand is evaluated.
      Emit(inDuplicate);
      Emit(inPushInteger)->valueInt64 = -1;
      // An error of this test is one of the "or" the script wrote.
      Emit(inOperXor)->SetVString(OperatorWord(inOperOr));
      EmitJump(inJumpIfFalse, LabelName("@Oper", number));
    }
    // No copy is made here: the instruction has to leave the left value on the stack, because it
    // is the result when the jump is taken and the operator's left operand when it is not.
    if (AInstruction == inOperAnd) EmitJump(inTestIfFalse, LabelName("@Oper", number));
  }
  FPendingOperators.push_back(PendingValue(AInstruction, number));
}

// Nothing pending is flushed, since the operand has not been emitted yet. In a * -b the negation
// lands above "*" and so comes out first: a, b, negate, multiply. Other instructions, such as a
// unary plus, leave nothing pending.
void TatFrontEndScript::UnaryOperator(TInstruction AInstruction) {
  const int32_t number = ++FOperatorCount;
  FCurrentOperator = number;
  if (AInstruction == inOperNeg || AInstruction == inOperNot)
    FPendingOperators.push_back(PendingValue(AInstruction, number));
}

// The label is defined after the operator so that the jump passes over it as well.
// ShortBooleanEval is asked again here and must answer as it did in BinaryOperator, or a jump
// would be left without its label.
void TatFrontEndScript::EmitPendingOperator(int64_t APending) {
  const TInstruction instruction = PendingInstruction(APending);
  Emit(instruction)->SetVString(OperatorWord(instruction));
  // The short-circuit test jumps here, over the right operand and the operator, leaving the
  // left value as the result.
  if (ShortBooleanEval() && (instruction == inOperOr || instruction == inOperAnd))
    DefineLabel(LabelName("@Oper", PendingNumber(APending)));
}

// ---- Literals --------------------------------------------------------------------------------

namespace {

// Digits with an optional sign, as an unsigned magnitude; False on overflow or a stray character.
bool ParseDigits(QStringView AText, bool& ANegative, uint64_t& AMagnitude) {
  int i = 0;
  ANegative = false;
  if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) {
    ANegative = AText[i] == u'-';
    ++i;
  }
  if (i >= AText.size()) return false;
  AMagnitude = 0;
  for (; i < AText.size(); ++i) {
    const char16_t c = AText[i].unicode();
    if (c < u'0' || c > u'9') return false;
    // Checks before multiplying, so the magnitude never wraps. 18446744073709551615 passes,
    // because its leading digits 1844674407370955161 equal (max - 5) / 10; with a final 6 the
    // limit is one lower and the number is refused.
    if (AMagnitude > (std::numeric_limits<uint64_t>::max() - (c - u'0')) / 10) return false;
    AMagnitude = AMagnitude * 10 + (c - u'0');
  }
  return true;
}

}  // namespace

void TatFrontEndScript::EmitIntegerLiteral(QStringView AText, int32_t APos) {
  constexpr uint64_t maxSigned = uint64_t(std::numeric_limits<int64_t>::max());
  bool negative = false;
  uint64_t magnitude = 0;
  // Negative numbers reach one further than positive signed ones: -9223372036854775808 is accepted
  // and -9223372036854775809 is not. After the error nothing is emitted, since in a silent compile
  // CompileError may come back.
  if (!ParseDigits(AText, negative, magnitude) || (negative && magnitude > maxSigned + 1)) {
    CompileError(QStringLiteral("Invalid number \"%1\"").arg(AText), APos);
    return;
  }
  TSimplifiedCode* code = Emit(inPushInteger);
  if (negative) {
    code->valueUInt64 = ~magnitude + 1;  // two's complement, min Int64 included
  } else {
    // Positive numbers are kept up to 18446744073709551615. 9223372036854775807 is still an
    // ordinary signed value, while 9223372036854775808 has the same bits as the smallest signed
    // number and needs the mark in vByte to be told apart.
    code->valueUInt64 = magnitude;
    // Beyond the signed range the literal is an unsigned 64-bit number.
    if (magnitude > maxSigned) code->vByte = 1;
  }
}

bool TatFrontEndScript::ParseRealLiteral(const String& AText, double& AValue) {
  const std::string text = AText.toStdString();
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // The whole text has to be consumed, so 1.5x is refused. Empty text passes this test but is
  // caught by the error check further down.
  if (end != last) return false;
  if (error == std::errc::result_out_of_range) {
    // Too small is zero; too large is no number.
    long double wide = 0;
    // A wider type can tell the two kinds of range error apart: 1e-400 may fit it and then becomes
    // 0 as a double, while 1e400 lies above the largest double. Where this type fails as well, the
    // sign of the exponent decides.
    auto [wideEnd, wideError] = std::from_chars(first, last, wide);
    if (wideError == std::errc()) {
      if (std::fabs(wide) > std::numeric_limits<double>::max()) return false;
      value = double(wide);
    } else {
      const auto e = text.find_first_of("eE");
      if (e == std::string::npos || e + 1 >= text.size() || text[e + 1] != '-') return false;
      value = 0;
    }
  } else if (error != std::errc()) {
    return false;
  }
  // from_chars also accepts words such as "inf" and "nan"; they are not numbers a script may write
  // this way. AValue is assigned after this test, so a failure leaves it unchanged.
  if (!std::isfinite(value)) return false;
  AValue = value;
  return true;
}

void TatFrontEndScript::EmitRealLiteral(const String& AText, int32_t APos) {
  double value = 0;
  if (!ParseRealLiteral(AText, value)) {
    CompileError(QStringLiteral("Invalid number \"%1\"").arg(AText), APos);
    return;
  }
  Emit(inPushDouble)->vDouble = value;
}

// Reads digits after the prefix up to the first character that is not hexadecimal. Two counts are
// kept: significant digits decide whether the value fits in 64 bits, and digits written decide
// whether it is taken as a 32-bit or a 64-bit pattern.
void TatFrontEndScript::EmitHexLiteral(const String& AToken, int APrefixLength, int32_t APos) {
  uint64_t value = 0;
  int digits = 0;
  int written = 0;
  for (int i = APrefixLength; i < AToken.size(); ++i) {
    const char16_t c = AToken[i].unicode();
    uint64_t digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    // Leading zeros do not count as significant. Twenty zeros followed by a 1 have one significant
    // digit and 21 written ones, so the number is accepted and treated as 64-bit.
    if (value || digit) ++digits;
    ++written;
    value = (value << 4) | digit;
  }
  if (digits > 16) {
    CompileError(QStringLiteral("Invalid number \"%1\"").arg(AToken), APos);
    return;
  }
  // Up to eight digits written are the bits of a 32-bit integer ($FFFFFFFF is -1), as scripts
  // write masks; more, leading zeros included, are the bits of a 64-bit one
  // ($00000000FFFFFFFF is 4294967295).
  Emit(inPushInteger)->valueInt64 =
      written <= 8 ? int64_t(int32_t(uint32_t(value))) : int64_t(value);
}

void TatFrontEndScript::EmitStringLiteral(const String& AValue) {
  Emit(inPushString)->SetVString(AValue);
}

void TatFrontEndScript::EmitConstant(uint8_t AIndex, const String& AName) {
  TSimplifiedCode* code = Emit(inPushConst);
  code->vByte = AIndex;
  code->SetVString(AName);
}

// ---- Argument lists and indexes --------------------------------------------------------------

// Every name with arguments or indexes opens a list: freed lists are kept for the next ones.
TPushVarList* TatFrontEndScript::NewPushVarList() {
  // FPushVarListObjects owns the lists and callers get plain pointers. These stay valid when the
  // vector grows or a list moves between the two vectors, because the owning pointer moves and the
  // list itself does not.
  if (FSparePushVarLists.empty()) {
    FPushVarListObjects.push_back(std::make_unique<TPushVarList>());
  } else {
    FPushVarListObjects.push_back(std::move(FSparePushVarLists.back()));
    FSparePushVarLists.pop_back();
  }
  return FPushVarListObjects.back().get();
}

// Hands the list of the element just compiled back for reuse. CompileElement does this on each of
// its ways out, so lists do not pile up over a compile. The instructions noted in a list are not
// owned by it and live on in the code.
void TatFrontEndScript::FreeLastPushVarList() {
  if (!FLastPushVarList) return;
  // Mostly the list opened last: the search from the back finds it first.
  for (auto it = FPushVarListObjects.rbegin(); it != FPushVarListObjects.rend(); ++it)
    if (it->get() == FLastPushVarList) {
      (*it)->Items.clear();
      FSparePushVarLists.push_back(std::move(*it));
      // A reverse iterator's base() points one element further on; the step by std::next makes it
      // name the very entry that was moved from.
      FPushVarListObjects.erase(std::next(it).base());
      break;
    }
  FLastPushVarList = nullptr;
}

// Elements inside the arguments overwrite the chain state. In o.F(p.Y) the class found for o is
// saved here and p.Y sets its own; EndArgList brings o's class back, so that F is looked up in it.
void TatFrontEndScript::BeginArgList(bool AHasArguments) {
  // Every name has a list, mostly an empty one: no element inside it can push by reference,
  // so it keeps no list and no chain state.
  if (!AHasArguments) return;
  FSavedChains.push_back({FPushVarList, FCurrentClass, FIsClassReference, FByRefArgMask});
  FPushVarList = NewPushVarList();
  FByRefArgMask = 0;
}

// Closes the list and leaves it in FLastPushVarList for the element that owns it. An empty list
// must still null that pointer, or the element would adjust the pushes of an earlier call. The old
// mask may remain, as it is not consulted for zero arguments.
void TatFrontEndScript::EndArgList(bool AHasArguments) {
  if (!AHasArguments) {
    FLastPushVarList = nullptr;
    return;
  }
  if (FSavedChains.empty()) RaiseInternalError(QStringLiteral("Argument list closed twice"));
  const TSavedChain saved = FSavedChains.back();
  FSavedChains.pop_back();
  // The finished list's mask has to be passed on before the enclosing list's mask is put back into
  // the same field.
  FLastByRefArgMask = FByRefArgMask;
  FByRefArgMask = saved.ByRefArgMask;
  FIsClassReference = saved.IsClassReference;
  FCurrentClass = saved.CurrentClass;
  FLastPushVarList = FPushVarList;
  FPushVarList = saved.PushVarList;
}

// Names within an index close argument lists of their own and would replace FLastPushVarList,
// which still belongs to the indexed element. The saved record therefore holds that pointer, not
// FPushVarList as in BeginArgList, and EndIndexing puts it back. The mask in the record is not
// used.
void TatFrontEndScript::BeginIndexing(bool AHasIndexes) {
  if (AHasIndexes) FSavedChains.push_back({FLastPushVarList, FCurrentClass, FIsClassReference, 0});
}

void TatFrontEndScript::EndIndexing(bool AHasIndexes) {
  if (!AHasIndexes) return;
  if (FSavedChains.empty()) RaiseInternalError(QStringLiteral("Index list closed twice"));
  const TSavedChain saved = FSavedChains.back();
  FSavedChains.pop_back();
  FCurrentClass = saved.CurrentClass;
  FIsClassReference = saved.IsClassReference;
  FLastPushVarList = saved.PushVarList;
}

// ---- Element resolution ----------------------------------------------------------------------

bool TatFrontEndScript::ResolveWithMember(TElementShape& AShape, TResolution& AResult,
                                          bool AMethod) {
  // Goes through the open with objects from the innermost outwards and takes the first whose class
  // has the member. AMethod selects whether methods or properties are looked at; the caller asks
  // for properties first. An object without a declared class is passed over.
  const String& name = AShape.Context.ElementName;
  for (auto it = FWithVariables.rbegin(); it != FWithVariables.rend(); ++it) {
    TatVariableInfo* local = *it;
    TatClass* cls = local->DeclaredClass();
    if (!cls) continue;
    if (cls == UndefinedClass()) {
      ElementError("\"With\" clause is not supporting variables yet");
      continue;
    }
    TatProperty* property = AMethod ? nullptr : cls->PropertyByName(name);
    TatMethod* method = AMethod ? cls->MethodForArgs(name, AShape.Context.ArgCount) : nullptr;
    if (!property && !method) continue;
    // The binding is emitted while the name is still being resolved, so the access that uses it
    // has to be the next one generated. Instance -1 says that no default instance is involved.
    TSimplifiedCode* code = Emit(inWithObject);
    code->vInteger = local->VarIndex();
    code->SetVString(local->VarName());
    FCurrentClass = cls;
    AResult.Kind = AMethod ? ekMethod : ekProperty;
    AResult.Property = property;
    AResult.Method = method;
    AResult.Class = cls;
    AResult.Instance = -1;
    return true;
  }
  return false;
}

TatVariableInfo* TatFrontEndScript::FindVariable(const String& AName) const {
  TatVariableInfo* variable = CurrentRoutine() ? CurrentRoutine()->VariableByName(AName) : nullptr;
  return variable ? variable : ScriptInfo()->Globals()->FindByName(AName);
}

TatVariableInfo* TatFrontEndScript::DeclareVariable(const String& AName, int32_t AArgIndex,
                                                    int32_t ASourcePos, bool AGlobal,
                                                    TatArgumentModifier AModifier) {
  TatVariableInfo* variable =
      TatScript::DeclareVariable(AName, AArgIndex, ASourcePos, AGlobal, AModifier);
  // A routine's variable is what its name finds there from now on: FindVariable looks in the
  // routine first and takes the last of a name. A silent compile goes on past a second
  // declaration of a name in another letter case, whose uses keep searching.
  const TatRoutineInfo* routine = CurrentRoutine();
  if (variable && routine && !variable->Global() && !SilentCompilation())
    if (TNameTable::TName* name = FNames.FindShared(AName)) {
      name->Variable = variable;
      name->Routine = routine;
      // Counted after the declaration, the numbers already include the new variable and so match
      // those of the next lookup.
      name->RoutineVariables = routine->Variables()->Count();
      name->GlobalVariables = ScriptInfo()->Globals()->Count();
    }
  return variable;
}

// Looks in the name's cache entry before searching by text. A null result is cached too: if x was
// not found while the routine had 3 variables, it stays not found until one of the counts changes,
// for instance to 4. A name that is not in the table is searched for each time.
TatVariableInfo* TatFrontEndScript::FindVariableOfName(const String& AName) {
  TNameTable::TName* name = FNames.FindShared(AName);
  if (!name) return FindVariable(AName);
  // Variables are only ever added while compiling: a routine's variable stays what its name
  // is found to be in that routine; anything else holds while the counts are the same.
  const TatRoutineInfo* routine = CurrentRoutine();
  if (name->Routine == routine && name->Variable && !name->Variable->Global() && routine)
    return name->Variable;
  // Outside a routine the count is -1, a value no variable list can have.
  const int routineVariables = routine ? routine->Variables()->Count() : -1;
  const int globalVariables = ScriptInfo()->Globals()->Count();
  if (name->Routine != routine || name->RoutineVariables != routineVariables ||
      name->GlobalVariables != globalVariables) {
    name->Variable = FindVariable(AName);
    name->Routine = routine;
    name->RoutineVariables = routineVariables;
    name->GlobalVariables = globalVariables;
  }
  return name->Variable;
}

// The first match wins, in this order: variables, script routines, members of with objects,
// properties and methods of the chain's class or a default instance, class names and casts, then
// words of the language. A local variable thus hides a routine of the same name. Beside filling
// AResult it may set FCurrentClass, emit a with binding, or, for a new clause, change the
// element's name.
bool TatFrontEndScript::Resolve(TElementShape& AShape, TResolution& AResult) {
  TElementContext& context = AShape.Context;
  const String& name = context.ElementName;
  const bool member = context.HasUpnode;
  // The class of a Basic "new" clause is a class whose Create is called, nothing else.
  const bool newClause = context.IsNewClause;
  // A bare name being assigned. It skips the script routines, so a property of the same name can
  // still be the target.
  const bool bareWrite = context.Operation == doWrite && !context.HasArgList && !context.HasSubNode;
  AResult = TResolution();

  // Variables and parameters of the routine, then globals.
  if (!context.HasArgList && !member && !newClause) {
    if (TatVariableInfo* variable = FindVariableOfName(name)) {
      AResult.Kind = ekVariable;
      AResult.Variable = variable;
      return true;
    }
  }
  // Script routines.
  if (!member && !bareWrite && !newClause) {
    if (TatRoutineInfo* routine = ScriptInfo()->RoutineByName(name)) {
      AResult.Kind = ekRoutine;
      AResult.Routine = routine;
      return true;
    }
  }
  // Members of the with objects, innermost first.
  if (!FCurrentClass && !member && !newClause) {
    if (!context.HasArgList && ResolveWithMember(AShape, AResult, false)) return true;
    if (ResolveWithMember(AShape, AResult, true)) return true;
  }
  if (newClause) {
    TatClasses* classes = RegisteredClasses();
    TatClass* cls = classes && !member ? classes->ClassByName(name) : nullptr;
    TatMethod* create = cls ? cls->ClassMethodByName(QStringLiteral("Create")) : nullptr;
    if (!create) return false;
    // The class becomes the chain's class, as if Class.Create had been written, and the call is
    // generated as a class call. The element takes the method's name, which is what later messages
    // and the emitted instruction carry.
    FCurrentClass = cls;
    FIsClassReference = true;
    context.ElementName = create->Name();
    AResult.Kind = ekMethod;
    AResult.Method = create;
    AResult.Class = cls;
    return true;
  }

  // Properties, then methods: of the chain's class, else of the default instances.
  for (const bool method : {false, true}) {
    // With an argument list a name is looked up as a method straight away. Properties take their
    // indexes through the indexing part.
    if (!method && context.HasArgList) continue;
    if (FCurrentClass) {
      AResult.Class = FCurrentClass;
      // Nothing is known about the members, so the name is accepted without a property or method
      // and bound late. Without an argument list the first pass makes it a property; with one,
      // that pass is skipped and it becomes a method.
      if (FCurrentClass == UndefinedClass()) {
        AResult.Kind = method ? ekMethod : ekProperty;
        return true;
      }
      if (method) {
        AResult.Method = FIsClassReference
                             ? FCurrentClass->ClassMethodByName(name)
                             : FCurrentClass->MethodForArgs(name, context.ArgCount);
      } else {
        AResult.Property = FIsClassReference ? FCurrentClass->ClassPropertyByName(name)
                                             : FCurrentClass->PropertyByName(name);
      }
      if (AResult.Method || AResult.Property) {
        AResult.Kind = method ? ekMethod : ekProperty;
        return true;
      }
      // A member missing in the chain's class is not looked for in the default instances: it would
      // be found on an object other than the one written before the dot.
      continue;
    }
    if (member) continue;
    // The unit's own default instances count from -2 down, the scripter's from 0 up.
    const TatObjects* lists[2] = {DefInstances(),
                                  Scripter() ? Scripter()->DefaultInstances() : nullptr};
    for (int l = 0; l < 2; ++l) {
      if (!lists[l]) continue;
      const int position = method ? lists[l]->FindInstanceByMethodName(name, AResult.Method)
                                  : lists[l]->FindInstanceByPropertyName(name, AResult.Property);
      if (position < 0) continue;
      AResult.Kind = method ? ekMethod : ekProperty;
      // Position 0 in the unit's list becomes -2 and position 1 becomes -3, while the scripter's
      // positions stay as they are. -1 remains free to mean that there is no default instance.
      AResult.Instance = l == 0 ? -(position + 2) : position;
      AResult.Class = lists[l]->Items(position)->atClass();
      return true;
    }
  }
  // Class names and casts.
  if (!member) {
    TatClasses* classes = RegisteredClasses();
    TatClass* cls = classes ? classes->ClassByName(name) : nullptr;
    // A class name stands on its own as a value or ahead of a member. With an argument list it is
    // a cast instead, and then exactly one argument is required.
    if (cls && !context.HasArgList && (context.Operation == doRead || context.HasSubNode)) {
      AResult.Kind = ekClass;
      AResult.Class = cls;
      return true;
    }
    if (cls && context.HasArgList && context.ArgCount == 1) {
      AResult.Kind = ekCast;
      AResult.Class = cls;
      return true;
    }
  }
  // Words of the language.
  if (!context.HasArgList && !context.HasSubNode && context.Operation != doWrite && !member &&
      context.IdxCount == 0 && SpecialWord(name.toUpper(), AShape)) {
    // CompileElement generates nothing for this kind, so SpecialWord must have emitted the word's
    // code itself before returning true. Coming last, these words give way to any declared name.
    AResult.Kind = ekSpecial;
    return true;
  }
  return false;
}

// Chooses the message from the shape of the failed element, most specific case first. For a
// member, a null FCurrentClass means that what stands before the dot gave no object, which is a
// different mistake from an unknown member.
void TatFrontEndScript::ReportUnresolved(TElementShape& AShape) {
  const TElementContext& context = AShape.Context;
  const String& name = context.ElementName;
  String message;
  if (context.HasUpnode && context.HasArgList) {
    message = FCurrentClass ? QStringLiteral("Unknown member method: '%1'")
                            : QStringLiteral("Object required to access member method: '%1'");
  } else if (context.HasUpnode) {
    message = FCurrentClass ? QStringLiteral("Unknown member identifier: '%1'")
                            : QStringLiteral("Object required to access member: '%1'");
  } else if (context.IsNewClause) {
    message = QStringLiteral("Unknown class or create method not found in class: '%1'");
  } else if (context.HasArgList && FindVariable(name)) {
    // A variable read or assigned with an argument list: an array indexed as if called.
    message = context.Operation == doExec
                  ? QStringLiteral("Variable '%1' cannot be called as a function or routine")
                  : QStringLiteral("Variable '%1' is indexed with ( ): an array is indexed "
                                   "with [ ], as in %1[...]");
  } else if (context.HasArgList && context.Operation == doWrite && !context.HasSubNode) {
    message = QStringLiteral(
        "'%1' is not declared as an array: declare it and index it with [ ], as in %1[...]");
  } else if (context.HasArgList) {
    message = QStringLiteral("Unknown method or routine: '%1'");
  } else {
    message = QStringLiteral("Unknown identifier or variable is not declared: '%1'");
  }
  // Qt's arg replaces each occurrence of %1, so the messages that show the name twice, as in
  // %1[...], need a single call.
  CompileError(message.arg(name), ScanningInputPos());
}

// Compiles one element whose arguments and indexes are already emitted: resolve the name, let the
// host help if that fails, generate the access, and then apply a default property to the indexes.
// On return FCurrentClass describes the value for the next member of the chain, so the elements of
// a chain have to be compiled from left to right.
void TatFrontEndScript::CompileElement(TElementShape& AShape) {
  TElementContext& context = AShape.Context;
  // An element with nothing before it starts a new chain. A member keeps the class that the
  // previous element left behind.
  if (!context.HasUpnode) {
    FCurrentClass = nullptr;
    FIsClassReference = false;
  }
  if (context.ArgCount > MaxArguments || context.IdxCount > MaxIndexes) {
    ElementError("Too many arguments or indexes for '%1'", context.ElementName);
    FreeLastPushVarList();
    return;
  }

  TResolution resolution;
  bool resolved = Resolve(AShape, resolution);
  if (!resolved) {
    // The host may supply the element and ask for one more try.
    context.CurrentClass = FCurrentClass;
    context.RepeatChecking = false;
    DoUnknownElement(context);
    if (context.RepeatChecking) resolved = Resolve(AShape, resolution);
  }
  if (!resolved) {
    const bool bareWrite = context.Operation == doWrite && !context.HasArgList &&
                           !context.HasUpnode && !context.HasSubNode;
    // An undeclared variable comes into being by being assigned inside a routine, and then just
    // when declarations are optional or the compile is silent. Reading an undeclared name stays an
    // error.
    if (bareWrite && CurrentRoutine() && (!OptionExplicit() || SilentCompilation())) {
      resolution.Kind = ekVariable;
      resolution.Variable =
          CurrentRoutine()->DeclareVariable(context.ElementName, AShape.CodePos, -1, moNone);
    } else {
      ReportUnresolved(AShape);
      FreeLastPushVarList();
      return;
    }
  }

  TatProperty* defaultProperty = nullptr;
  if (context.IdxCount > 0 && (resolution.Kind == ekVariable || resolution.Kind == ekProperty ||
                               resolution.Kind == ekMethod))
    defaultProperty = CheckDefaultProperty(AShape, resolution);
  // With a default property the element itself is merely read as an object, even in an assignment:
  // in list[3] := x, list is read and the default property is written.
  const bool sub = context.HasSubNode || defaultProperty;

  switch (resolution.Kind) {
    case ekVariable:
      GenerateVariableAccess(AShape, resolution.Variable, sub);
      break;
    case ekProperty:
      GeneratePropertyAccess(AShape, resolution.Property, resolution.Class, resolution.Instance,
                             context.IdxCount, sub);
      break;
    case ekMethod:
      GenerateMethodCall(AShape, resolution.Method, resolution.Instance, sub,
                         defaultProperty != nullptr);
      break;
    case ekRoutine:
      GenerateRoutineCall(AShape, resolution.Routine, sub);
      break;
    case ekClass:
      GenerateClassReference(AShape, resolution.Class);
      break;
    case ekCast:
      // The value stays as its argument compiled it, but as a value: a cast is no place to
      // hand out a reference to the variable.
      FixByRefArgs(nullptr, nullptr);
      FCurrentClass = resolution.Class;
      FIsClassReference = false;
      break;
    case ekSpecial:
    case ekNone:
      break;
  }
  FreeLastPushVarList();

  if (defaultProperty) {
    // Puts back the index values that CheckDefaultProperty set aside, now above the object on the
    // stack. The count has to equal the one saved there.
    TSimplifiedCode* load = Emit(inLoadStackValue);
    load->vInteger = defaultProperty->IndexCount();
    TElementShape shape = AShape;
    shape.Context.ElementName = defaultProperty->Name();
    shape.Context.HasSubNode = context.HasSubNode;
    FIsClassReference = false;
    // The index count is passed explicitly because context.IdxCount has been lowered to what the
    // element itself uses.
    GeneratePropertyAccess(shape, defaultProperty, defaultProperty->atClass(), -1,
                           defaultProperty->IndexCount(), context.HasSubNode);
  }
}

// Decides whether indexes belong to the default property of the element's object. If so, it emits
// the saving of their values and takes them off IdxCount, so it must run before the element's
// access is generated. Null means that all indexes belong to the element, or that too few were
// given and an error was reported.
TatProperty* TatFrontEndScript::CheckDefaultProperty(TElementShape& AShape,
                                                     const TResolution& AResult) {
  TElementContext& context = AShape.Context;
  TatClass* cls = nullptr;
  // UpdateObjectInfo stores a class in its argument. A local one is used because the element has
  // not been generated yet and FCurrentClass must not change until it is.
  TatClass* scratch = nullptr;
  switch (AResult.Kind) {
    case ekVariable:
      cls = AResult.Variable->DeclaredClass();
      break;
    case ekProperty:
      if (AResult.Property && AResult.Property->DataType() == tkClass &&
          AResult.Property->IndexCount() < context.IdxCount)
        cls = AResult.Property->UpdateObjectInfo(scratch);
      break;
    case ekMethod:
      if (AResult.Method && AResult.Method->ResultDataType() == tkClass)
        cls = AResult.Method->UpdateObjectInfo(scratch);
      break;
    default:
      break;
  }
  if (!cls || cls == UndefinedClass() || !cls->DefaultProperty()) return nullptr;
  TatProperty* property = cls->DefaultProperty();
  if (property->IndexCount() > context.IdxCount) {
    ElementError("Invalid array indexing for property '%1'. Expected %2 dimensions",
                 property->Name(), property->IndexCount());
    return nullptr;
  }
  // The with binding must stay right before the access it binds.
  TSimplifiedCode* withObject = nullptr;
  if (LastInstruction() && LastInstruction()->OpCode == inWithObject && CodeLine() > 0)
    withObject = ExtractLastInstruction();
  Emit(inSaveStackValue)->vInteger = property->IndexCount();
  if (withObject) AppendInstructionRecord(withObject);
  // The element keeps the remaining indexes. A property with one index of its own, given two in
  // all, leaves one for its default property and one for itself.
  context.IdxCount -= property->IndexCount();
  return property;
}

// A variable that is read, has its address taken or is followed by a member is pushed; otherwise
// it is the target of an assignment, since a call is refused. Indexed and global variables have
// instructions of their own.
void TatFrontEndScript::GenerateVariableAccess(TElementShape& AShape, TatVariableInfo* AVariable,
                                               bool ASub) {
  const TElementContext& context = AShape.Context;
  const bool global = AVariable->Global();
  if (ASub || context.Operation == doRead || context.Operation == doAddr) {
    TSimplifiedCode* code;
    if (AShape.WholeArgument && !ASub && context.Operation == doRead && context.IdxCount == 0 &&
        FPushVarList) {
      // The callee is not known until its own element is compiled, so a variable that makes up a
      // whole argument is first pushed by reference and noted in the list. FixByRefArgs later
      // turns it into a plain push where the parameter takes a value. vInteger2 holds the
      // argument's position until then.
      code = Emit(global ? inPushGlobalVarByRef : inPushVarByRef);
      code->vInteger2 = AShape.ArgumentPosition;
      FPushVarList->Items.push_back(code);
      // Marks the argument as a variable for CheckByRefArgs: the one at position 2 sets the bit of
      // value 4.
      FByRefArgMask |= int32_t(1u << (AShape.ArgumentPosition % 32));
    } else if (context.IdxCount == 0) {
      code = Emit(global ? inPushGlobalVar : inPushVar);
    } else {
      code = Emit(global ? inPushGlobalIdxVar : inPushIdxVar);
      code->vByte = uint8_t(context.IdxCount);
    }
    code->vInteger = AVariable->VarIndex();
    code->SetVString(AVariable->VarName());
    // Sets the class for a member that follows. If it is unknown, or resolution is deferred,
    // UndefinedClass lets the members be bound late, where a null class would make Resolve reject
    // them.
    FCurrentClass = AVariable->DeclaredClass();
    if (!FCurrentClass || DeferObjectResolution()) FCurrentClass = UndefinedClass();
    return;
  }
  if (context.Operation == doExec) {
    CompileError(VariableCallMessage(AShape), ScanningInputPos());
    return;
  }
  if (context.IdxCount == 0) {
    GenerateStoreVar(AVariable, false);
    return;
  }
  // An element of a var parameter is stored through the reference and needs a different
  // instruction from one of an ordinary local array.
  TSimplifiedCode* code =
      Emit(global ? inStoreGlobalIdxVar
                  : (AVariable->Modifier() == moVar ? inStoreIdxVarRef : inStoreIdxVar));
  code->vByte = uint8_t(context.IdxCount);
  code->vInteger = AVariable->VarIndex();
  code->SetVString(AVariable->VarName());
}

// Generates a read or a write of a property; a null AProperty is a late-bound name, for which
// accessors and indexes cannot be checked here. AIdxCount is separate from the shape's count
// because a default property is given its own.
void TatFrontEndScript::GeneratePropertyAccess(TElementShape& AShape, TatProperty* AProperty,
                                               TatClass* AClass, int AInstance, int AIdxCount,
                                               bool ASub) {
  const TElementContext& context = AShape.Context;
  const String& name = context.ElementName;
  // In a.B.C := 1 the write concerns C, so B, which has a member after it, is read.
  const bool readSide = ASub || context.Operation != doWrite;
  auto checkIndexes = [&]() {
    if (AIdxCount == AProperty->IndexCount()) return true;
    ElementError("Invalid array indexing for property '%1'. Expected %2 dimensions", name,
                 AProperty->IndexCount());
    return false;
  };
  if (readSide) {
    if (context.Operation == doExec && !ASub && AClass != UndefinedClass()) {
      ElementError("Property '%1' cannot be called as a method", name);
      return;
    }
    TSimplifiedCode* code;
    if (AProperty) {
      if (!AProperty->Getter().Assigned()) {
        CompileError(PropertyNotReadableMessage().arg(name), ScanningInputPos());
        return;
      }
      if (!checkIndexes()) return;
      if (FIsClassReference) {
        code = Emit(inCallClassProc);
        code->vInteger = AProperty->atClass() ? AProperty->atClass()->Index() : -1;
      } else {
        code = Emit(inCallProc);
        code->vInteger = AInstance;
      }
      BindGetter(AProperty, code);
      code->SetVInteger1(AIdxCount);
      // Records the class of the property's value for the next member. A late-bound property has
      // no such step: FCurrentClass stays UndefinedClass and the rest of the chain is bound late
      // as well.
      AProperty->UpdateObjectInfo(FCurrentClass);
    } else {
      code = Emit(inCallProc);
      code->vInteger = AInstance;
      BindGetter(nullptr, code);
      // A late-bound name used as a statement may turn out to be a method.
      if (context.Operation == doExec && !ASub)
        code->SetVSmallInt(1);
      else
        code->SetVInteger1(AIdxCount);
    }
    code->SetVString(name);
  } else {
    TSimplifiedCode* code;
    if (!AProperty) {
      code = Emit(inCallProc);
      code->vInteger = AInstance;
      code->vByte = 255;
      BindSetter(nullptr, code);
    } else {
      if (!AProperty->Setter().Assigned()) {
        ElementError("Property '%1' cannot be written", name);
        return;
      }
      if (!checkIndexes()) return;
      if (FIsClassReference) {
        code = Emit(inCallClassProc);
        code->vInteger = AProperty->atClass() ? AProperty->atClass()->Index() : -1;
        code->vByte = 1;
      } else {
        code = Emit(inCallProc);
        code->vInteger = AInstance;
        code->vByte = 255;
      }
      BindSetter(AProperty, code);
    }
    code->SetVString(name);
    code->SetVInteger1(AIdxCount);
  }
  // The result is pushed just when something uses it, such as an expression or a following member.
  // For a statement it would stay behind on the stack.
  if (context.Operation == doRead || context.Operation == doAddr || ASub) Emit(inPushOutput);
  FIsClassReference = false;
}

// Checks that each argument for a reference parameter was pushed as a variable. If the second
// parameter is a reference, F(x, y + 1) fails: the callee's mask has bit 1, but the sum set none
// in FLastByRefArgMask. It has to run before FixByRefArgs and stops at the first mismatch.
bool TatFrontEndScript::CheckByRefArgs(TElementShape& AShape, int32_t ACalleeMask,
                                       const char* AMessage, const String& AName) {
  const int count = AShape.Context.ArgCount;
  for (int i = 0; i < count; ++i) {
    const uint32_t bit = 1u << (i % 32);
    if (!(uint32_t(ACalleeMask) & bit) || (uint32_t(FLastByRefArgMask) & bit)) continue;
    // Argument positions are one higher than error positions, hence the subtraction below. The 1
    // added to the scan position cancels out against it.
    const int32_t position = i < int(AShape.ArgumentPositions.size())
                                 ? AShape.ArgumentPositions[size_t(i)]
                                 : ScanningInputPos() + 1;
    CompileError(QLatin1String(AMessage).arg(AName), position - 1);
    return false;
  }
  return true;
}

// Pushes by reference stay so only for parameters that take a reference; with neither a method
// nor a routine (a cast) every push becomes a plain one.
void TatFrontEndScript::FixByRefArgs(TatMethod* AMethod, TatRoutineInfo* ARoutine) {
  // For F(a, b) where just the first parameter is a reference, a keeps inPushVarByRef and b
  // becomes inPushVar. A routine's parameters come first in its variable list, so an argument's
  // position is also its index there.
  if (!FLastPushVarList) return;
  for (TSimplifiedCode* code : FLastPushVarList->Items) {
    const int position = code->vInteger2;
    bool byRef = false;
    if (AMethod)
      byRef = AMethod->IsByRefArg(position);
    else if (ARoutine)
      byRef = position < ARoutine->Variables()->Count() &&
              ARoutine->Variables()->Items(position)->Modifier() == moVar;
    if (!byRef) {
      if (code->OpCode == inPushVarByRef) code->OpCode = inPushVar;
      if (code->OpCode == inPushGlobalVarByRef) code->OpCode = inPushGlobalVar;
    }
    // The position was a note for this step alone, so the operand is cleared before the code is
    // used.
    code->vInteger2 = 0;
  }
}

// Makes the checks first, then corrects the argument pushes, then emits the call, so a refused
// call leaves no call instruction. A null AMethod is a late-bound name, where neither the number
// nor the kind of arguments can be verified.
void TatFrontEndScript::GenerateMethodCall(TElementShape& AShape, TatMethod* AMethod, int AInstance,
                                           bool ASub, bool ADefaultProperty) {
  const TElementContext& context = AShape.Context;
  const String& name = context.ElementName;
  const bool bareWrite = context.Operation == doWrite && !ASub && !ADefaultProperty;
  TSimplifiedCode* code;
  if (AMethod) {
    const TatTypeKind resultKind = AMethod->ResultDataType();
    if (resultKind == tkNone && (context.Operation == doRead || ASub)) {
      ElementError("Method '%1' not result any value", name);
      return;
    }
    if (ASub && resultKind != tkClass && resultKind != tkVariant) {
      ElementError("Method '%1' not result an object", name);
      return;
    }
    if (!AMethod->Proc().Assigned()) {
      ElementError("Method '%1' was not defined", name);
      return;
    }
    if (bareWrite) {
      ElementError("Assign to method '%1' is not allowed", name);
      return;
    }
    const int argCount = AMethod->ArgCount();
    // Parameters with defaults may be left out: with 4 parameters, 1 of them with a default, 3 or
    // 4 arguments are accepted and 2 are refused.
    const int minimum = argCount - AMethod->DefArgCount();
    if (context.ArgCount < minimum) {
      const String message =
          AMethod->DefArgCount() > 0
              ? QStringLiteral(
                    "Not enough actual parameters for method '%1'. Expected %2 to %3 parameters")
                    .arg(name)
                    .arg(minimum)
                    .arg(argCount)
              : QStringLiteral(
                    "Not enough actual parameters for method '%1'. Expected %2 parameters")
                    .arg(name)
                    .arg(argCount);
      CompileError(message, ScanningInputPos());
      return;
    }
    if (context.ArgCount > argCount) {
      ElementError("Too many parameters for method '%1'. Expected %2 parameters", name, argCount);
      return;
    }
    if (!CheckByRefArgs(AShape, AMethod->ByRefArgMask(), "Method '%1' expects variable reference",
                        name))
      return;
    FixByRefArgs(AMethod, nullptr);
    if (FIsClassReference) {
      code = Emit(inCallClassProc);
      code->vInteger = AMethod->atClass() ? AMethod->atClass()->Index() : -1;
    } else {
      code = Emit(inCallProc);
      code->vInteger = AInstance;
    }
    code->vByte = uint8_t(context.ArgCount);
    code->SetVSmallInt(1);
    BindMethod(AMethod, code);
    code->SetVString(name);
    AMethod->UpdateObjectInfo(FCurrentClass);
  } else {
    if (bareWrite) {
      ElementError("Assign to method '%1' is not allowed", name);
      return;
    }
    // FixByRefArgs is not called for a late-bound method, so variables passed whole stay pushed by
    // reference and keep their position in vInteger2.
    code = Emit(inCallProc);
    code->vInteger = AInstance;
    code->vByte = uint8_t(context.ArgCount);
    code->SetVSmallInt(1);
    BindMethod(nullptr, code);
    code->SetVString(name);
  }
  if (context.IdxCount > 0) {
    ElementError("Method indexation as an array is not supported");
    return;
  }
  // A default property needs the returned object on the stack as well, even when the element as a
  // whole is being assigned.
  if (context.Operation == doRead || context.Operation == doAddr || ASub || ADefaultProperty)
    Emit(inPushOutput);
  FIsClassReference = false;
}

// Script routines have no default arguments, so the count must match exactly. As with methods, the
// reference check comes before the pushes are changed.
void TatFrontEndScript::GenerateRoutineCall(TElementShape& AShape, TatRoutineInfo* ARoutine,
                                            bool ASub) {
  const TElementContext& context = AShape.Context;
  const String& name = context.ElementName;
  if (context.Operation == doWrite && !ASub) {
    ElementError("Assign to routine '%1' is not allowed", name);
    return;
  }
  if (context.ArgCount < ARoutine->ArgCount()) {
    ElementError("Not enough actual parameters for subroutine '%1'. Expected %2 parameters", name,
                 ARoutine->ArgCount());
    return;
  }
  if (context.ArgCount > ARoutine->ArgCount()) {
    ElementError("Too many parameters for subroutine '%1'. Expected %2 parameters", name,
                 ARoutine->ArgCount());
    return;
  }
  if (!CheckByRefArgs(AShape, ARoutine->ByRefArgMask(),
                      "Subroutine '%1' expects variable reference", name))
    return;
  FixByRefArgs(nullptr, ARoutine);
  TSimplifiedCode* code = Emit(inCall);
  // The call goes to a label named after the routine, which makes a call possible before the
  // routine's body has been compiled.
  code->vInteger = UseLabel(ARoutine->Name());
  code->vByte = uint8_t(context.ArgCount);
  code->valueInt64 = 0;
  code->SetVString(name);
  if (context.IdxCount > 0) {
    ElementError("Call indexation as an array is not supported");
    return;
  }
  if (context.Operation == doRead || context.Operation == doAddr || ASub) Emit(inPushOutput);
}

// Ahead of a member nothing is emitted: the class merely becomes the chain's class, and
// FIsClassReference limits the next lookup to class members. Alone in an expression, the class
// itself is pushed.
void TatFrontEndScript::GenerateClassReference(TElementShape& AShape, TatClass* AClass) {
  const TElementContext& context = AShape.Context;
  if (context.HasSubNode) {
    FCurrentClass = AClass;
    FIsClassReference = true;
  } else if (context.Operation == doRead) {
    TSimplifiedCode* code = Emit(inPushClass);
    code->vInteger = AClass->Index();
    code->SetVString(context.ElementName);
  } else {
    ElementError("Invalid use of class reference '%1'", context.ElementName);
  }
}

// Works on the object that the preceding element left, which is why a null FCurrentClass is an
// error. A class name that is not registered is not refused: its index is -1, the name goes along
// in the instruction, and later members are bound late.
void TatFrontEndScript::CastToClass(const String& AClassName) {
  if (!FCurrentClass) {
    ElementError("Object required to cast to '%1'", AClassName);
    return;
  }
  TatClasses* classes = RegisteredClasses();
  TatClass* cls = classes ? classes->ClassByName(AClassName) : nullptr;
  TSimplifiedCode* code = Emit(inCastClass);
  code->vInteger = cls ? cls->Index() : -1;
  code->SetVString(AClassName);
  FCurrentClass = cls ? cls : UndefinedClass();
  FIsClassReference = false;
}

// ---- With ------------------------------------------------------------------------------------

void TatFrontEndScript::PushWithObject(TatClass* AClass) {
  // Expects the object's value on the stack and stores it in a hidden local, so that the object is
  // evaluated once however many members are used. Outside a routine there is no place for such a
  // local and nothing happens.
  if (!CurrentRoutine()) return;
  ++FCurrentWith;
  ++FWithCount;
  TatVariableInfo* local = DeclareVariable(HiddenVariableName("#With"), -1, -1, false, moNone);
  local->SetDeclaredClass(AClass);
  GenerateStoreVar(local, false);
  FWithVariables.push_back(local);
}

// Closes the innermost objects. The test for an empty list is needed because PushWithObject may
// have added none. The hidden variables themselves stay declared in the routine.
void TatFrontEndScript::PopWithObjects(int ACount) {
  for (int i = 0; i < ACount && !FWithVariables.empty(); ++i) FWithVariables.pop_back();
}

// ---- Routines --------------------------------------------------------------------------------

void TatFrontEndScript::EndRoutine(TatRoutineInfo* ARoutine) {
  // Ends a routine's code: the exit label, the push of a function's result, and the return. The
  // label comes first, so a jump to it still passes through the result.
  if (!ARoutine || !ARoutine->DeclarationInstruction()) return;
  DefineLabel(LabelName("@EndSub", ARoutine->Index()));
  // Parameters precede locals in the variable list. With 2 parameters and ResultIndex 0, the
  // result's name is at index 2 of the list, while the instruction takes the slot 0 itself.
  if (ARoutine->IsFunction()) {
    // The result variable's slot counts from the first local; its name is the language's.
    const int result = ARoutine->ResultIndex() + ARoutine->ArgCount();
    TatVariablesInfo* variables = ARoutine->Variables();
    TSimplifiedCode* code = Emit(inPushVar);
    code->vInteger = ARoutine->ResultIndex();
    code->SetVString(result >= 0 && result < variables->Count()
                         ? variables->Items(result)->VarName()
                         : QStringLiteral("Result"));
  }
  // Filled in afterwards, because the number of locals is not known until the body has been
  // compiled: hidden variables and implicit declarations add to it on the way.
  ARoutine->DeclarationInstruction()->vInteger = ARoutine->LocalVarCount();
  Emit(inRet);
  ReleaseStatementLabels();
}

}  // namespace orv

namespace orv {

// ---- Reading the parse tree ------------------------------------------------------------------

TNoTerminalNode* ChildOfRule(const TNoTerminalNode* ANode, int ARule) {
  // Finds a direct child and returns null both for a null node and for a rule that does not occur,
  // so callers may chain lookups without testing each one.
  if (!ANode) return nullptr;
  const int index = ANode->Nodes().IndexOf(ARule);
  return index >= 0 ? ANode->GetItem(index) : nullptr;
}

// Counts direct children alone, so expressions nested in an argument are left out: F(G(a, b), c)
// has 2 arguments, not 4.
int CountChildren(const TNoTerminalNode* ANode, int ARule) {
  int count = 0;
  if (ANode)
    for (const TNoTerminalNode* child : ANode->Nodes())
      if (child->NoTerminalIndex() == ARule) ++count;
  return count;
}

namespace {

// The grammar counts every character of code 32 or less as a blank (a word end may take one
// into the token), so trimming must drop control characters as well as white space.
QStringView TrimmedToken(QStringView AText) {
  auto blank = [](QChar c) { return c.unicode() <= 32 || c.isSpace(); };
  qsizetype first = 0;
  qsizetype last = AText.size();
  while (first < last && blank(AText[first])) ++first;
  while (last > first && blank(AText[last - 1])) --last;
  return AText.mid(first, last - first);
}

}  // namespace

// Compares without regard to case by lowering AWord. The entries of AWords are taken as they are
// and must therefore be in lower case.
bool IsOneOfWords(QStringView AWord, std::span<const std::string_view> AWords) {
  const QStringView word = AWord.trimmed();
  char folded[16];
  // The buffer sets a limit for the lists: an entry longer than 16 characters can never be
  // matched.
  if (word.size() > qsizetype(sizeof folded)) return false;
  for (qsizetype i = 0; i < word.size(); ++i) {
    const char16_t c = word[i].unicode();
    // Beyond ASCII, lower case is Unicode's to decide (the Kelvin sign is a "k").
    if (c >= 128) {
      const String lower = word.toString().toLower();
      for (const std::string_view w : AWords)
        if (lower == QLatin1StringView(w.data(), qsizetype(w.size()))) return true;
      return false;
    }
    folded[i] = (c >= u'A' && c <= u'Z') ? char(c + 32) : char(c);
  }
  // Asked for every name the parser reads: the length and first letter settle most words
  // without a call.
  const size_t size = size_t(word.size());
  // Handled apart because the loop below compares first letters, which an empty word does not
  // have.
  if (size == 0) return std::find(AWords.begin(), AWords.end(), std::string_view()) != AWords.end();
  for (const std::string_view w : AWords)
    if (w.size() == size && w[0] == folded[0] && std::memcmp(w.data(), folded, size) == 0)
      return true;
  return false;
}

// Gives the token's text as a view when no remark can be inside it. The test is coarse: with "//"
// as a remark, a/b returns false merely for holding a slash. False means that the caller has to
// take remarks out, and AToken is then not set.
bool PlainToken(const TNoTerminalNode* ANode, QStringView& AToken) {
  const QStringView token = ANode->InputTokenView();
  TatSyntaxParser* parser = ANode->atSyntaxParser();
  if (!parser || parser->Comments().Count() == 0) {
    AToken = TrimmedToken(token);
    return true;
  }
  if (IsAsciiWord(token) && !parser->Comments().MayOpenInWord()) {
    AToken = token;
    return true;
  }
  TSyntaxComments& comments = parser->Comments();
  // Most tokens hold no character a remark opens with: nothing to take out.
  bool mayHoldRemark = false;
  for (int k = 0; k < comments.Count() && !mayHoldRemark; ++k) {
    const String& open = comments.Items(k)->OpenString();
    if (open.isEmpty()) continue;
    const char16_t first = open[0].unicode();
    const char16_t opener = first < 128 ? ((first >= u'A' && first <= u'Z') ? char16_t(first + 32) : first)
                                        : QChar::toCaseFolded(first);
    for (const QChar c : token) {
      const char16_t u = c.unicode();
      // ASCII folds here; the rest as a case-insensitive search folds it.
      const char16_t folded = u < 128 ? ((u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u)
                                      : QChar::toCaseFolded(u);
      if (folded == opener) {
        mayHoldRemark = true;
        break;
      }
    }
  }
  if (!mayHoldRemark) {
    AToken = TrimmedToken(token);
    return true;
  }
  return false;
}

// Copies the token without its remarks when PlainToken cannot rule them out. Text between string
// delimiters is copied whole, so a remark's opening characters inside a literal survive. A removed
// remark leaves no blank: x{note}y becomes xy.
String TokenText(const TNoTerminalNode* ANode) {
  // Read in place: only the text that is kept becomes a string.
  QStringView plain;
  if (PlainToken(ANode, plain)) return plain.toString();
  const QStringView token = ANode->InputTokenView();
  // Cannot be null here, since PlainToken answers true for a node without a parser.
  TatSyntaxParser* parser = ANode->atSyntaxParser();
  const QChar delimiter = parser->StringDelimitter();
  TSyntaxComments& comments = parser->Comments();
  String text;
  text.reserve(token.size());
  bool quoted = false;
  int i = 0;
  while (i < token.size()) {
    const QChar c = token[i];
    if (c == delimiter) {
      // The delimiter is also copied below. A doubled one toggles twice, so the text after it
      // still counts as quoted.
      quoted = !quoted;
    } else if (!quoted) {
      int closeAt = -1;
      for (int k = 0; k < comments.Count() && closeAt < 0; ++k) {
        const TSyntaxComment* comment = comments.Items(k);
        const String& open = comment->OpenString();
        if (open.isEmpty() ||
            QStringView(token).mid(i, open.size()).compare(open, Qt::CaseInsensitive) != 0)
          continue;
        const String& prior = comment->PriorDelims();
        if (!prior.isEmpty() && i > 0 && !prior.contains(token[i - 1])) continue;
        const int close = int(
            token.indexOf(comment->CloseString(), i + int(open.size()), Qt::CaseInsensitive));
        closeAt = close < 0 ? int(token.size()) : close + int(comment->CloseString().size());
      }
      if (closeAt >= 0) {
        i = closeAt;
        continue;
      }
    }
    text += c;
    ++i;
  }
  return TrimmedToken(text).toString();
}

// ---- TTokenReader ----------------------------------------------------------------------------

void TTokenReader::Note(const TatSyntaxParser& AParser) {
  // Collects the first characters of all remark openers in both letter cases, for a quick test per
  // character. If the parser's remark kinds change, this must be called again. FKnown turns false
  // when an opener holds a character past ASCII, and each token then takes the general way.
  FParser = &AParser;
  std::fill(std::begin(FOpeners), std::end(FOpeners), false);
  FKnown = true;
  TSyntaxComments& comments = const_cast<TatSyntaxParser&>(AParser).Comments();
  for (int k = 0; k < comments.Count(); ++k) {
    const String& open = comments.Items(k)->OpenString();
    for (const QChar c : open)
      if (c.unicode() >= 128) FKnown = false;
    // Skipping once FKnown is false also keeps characters of 128 and above from being used as an
    // index into FOpeners.
    if (open.isEmpty() || !FKnown) continue;
    const char16_t first = open[0].unicode();
    const char16_t lower = (first >= u'A' && first <= u'Z') ? char16_t(first + 32) : first;
    const char16_t upper = (first >= u'a' && first <= u'z') ? char16_t(first - 32) : first;
    FOpeners[lower] = FOpeners[upper] = true;
  }
}

// Confirms that a whole opener stands at AAt, where SlowToken has seen just its first character.
// Where an opener needs a certain character before it, the start of the token is accepted too.
bool TTokenReader::RemarkAt(QStringView AToken, qsizetype AAt) const {
  auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
  TSyntaxComments& comments = const_cast<TatSyntaxParser*>(FParser)->Comments();
  for (int k = 0; k < comments.Count(); ++k) {
    const TSyntaxComment* comment = comments.Items(k);
    const String& open = comment->OpenString();
    if (open.isEmpty() || AAt + open.size() > AToken.size()) continue;
    bool opens = true;
    for (qsizetype j = 0; j < open.size() && opens; ++j)
      opens = fold(AToken[AAt + j].unicode()) == fold(open[j].unicode());
    if (!opens) continue;
    const String& prior = comment->PriorDelims();
    if (prior.isEmpty() || AAt == 0 || prior.contains(AToken[AAt - 1])) return true;
  }
  return false;
}

// Tells whether the quick way would be wrong for a token. APastAscii says whether a character past
// ASCII is enough for that: Plain passes true because it trims, and Unicode has blanks of its own,
// while Str returns the token as it is.
bool TTokenReader::SlowToken(QStringView AToken, bool APastAscii) const {
  const char16_t* text = AToken.utf16();
  const qsizetype size = AToken.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i];
    if (c >= 128) {
      if (APastAscii) return true;
    } else if (Opens(c) && RemarkAt(AToken, i)) {
      return true;
    }
  }
  return false;
}

// Answers as PlainToken does but rejects fewer tokens: with "//" as a remark, a/b is plain here
// because the second slash is checked as well. Tokens from another parser than the noted one go to
// PlainToken, since FOpeners does not describe their remarks.
bool TTokenReader::Plain(const TNoTerminalNode* ANode, QStringView& AToken) const {
  if (!FKnown || ANode->atSyntaxParser() != FParser) return PlainToken(ANode, AToken);
  const QStringView token = ANode->InputTokenView();
  // Past ASCII, case-insensitive matching is Unicode's: the general way.
  if (SlowToken(token, true)) return PlainToken(ANode, AToken);
  const char16_t* text = token.utf16();
  const qsizetype size = token.size();
  // Trimmed as TrimmedToken trims: all ASCII, every character of code 32 or less is a blank.
  qsizetype first = 0;
  qsizetype last = size;
  while (first < last && text[first] <= 32) ++first;
  while (last > first && text[last - 1] <= 32) --last;
  AToken = token.mid(first, last - first);
  return true;
}

// Returns the token untrimmed when no remark can start in it, and leaves all other cases to the
// node's own StrTokenView.
QStringView TTokenReader::Str(const TNoTerminalNode* ANode) const {
  if (!FKnown || ANode->atSyntaxParser() != FParser) return ANode->StrTokenView();
  const QStringView token = ANode->InputTokenView();
  return SlowToken(token, false) ? ANode->StrTokenView() : token;
}

}  // namespace orv
