#pragma once
// TatFrontEndScript: the part of a language front end that does not depend on the language's
// grammar. Both script languages derive their unit from it (TatPascalScript, TatBasicScript) and
// keep only their grammar, their parser set-up and the handlers that read their parse tree.
//
// What lives here:
//   - the grammar parser the unit owns, and the compile hooks of TatScript that run it (a parse
//     that nests too deeply is its own compile error, not a syntax error);
//   - the construct counters (loops, ifs, cases, with temporaries, operators) and their reset;
//   - expressions: pending operators with precedence levels and short-circuit and/or;
//   - numeric literals (signed, unsigned 64-bit, real), with out-of-range literals reported as
//     compile errors at their position;
//   - element resolution: what a name with its argument list and indexes is (variable, script
//     routine, member of a with object, host property or method, class, cast, the class of a
//     "new" clause, special word), with the code emitted for it, the by-reference argument
//     pushes and the default indexed property;
//   - argument lists and indexes that save and restore the chain state around nested elements;
//   - with temporaries, routine ends and small emission helpers.
//
// How a front end uses it (the Pascal one, pascal_script.cpp, is the worked example):
//   - in its constructor: SetOperatorLevel for each operator instruction of its table and its
//     argument list, index and expression rules through SetElementRules; in SetUpParser (run
//     when the parser is first needed): the grammar and lexical settings on SyntaxParser() and
//     its handlers through BindRuleHandlers; override Clear to reset its own state after
//     TatFrontEndScript::Clear;
//   - the expression, argument list, index, array literal and element code rules bind the
//     shared handlers (ExpressionBefore ... DataRefCodeBefore); they read the element's shape
//     off the tree (ReadElementShape) and call CompileElement; CompleteElementShape adds what
//     only the language's tree says (IsNewClause, a cast that makes an argument a value); a
//     cast after an element goes to CastToClass;
//   - operators: BinaryOperator (instruction found from the operator's text) and UnaryOperator;
//     literals through EmitIntegerLiteral, EmitRealLiteral, EmitStringLiteral and EmitConstant;
//   - identifiers: push the token with PushIdentifier, take it with PopIdentifier;
//   - SpecialWord answers the words a bare name may stand for (statement words in a call
//     statement, constant names in a value); PropertyNotReadableMessage words that error;
//   - with objects: PushWithObject (stack top, class) and PopWithObjects; routine ends:
//     EndRoutine; label names from LabelName; jumps through EmitJump.
// Names here follow the engine's: the element context is TElementContext of the emitter.

#include "languages/frontend/source_words.h"
#include "source/core/code_emitter.h"
#include "source/core/script.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace orv {

class TatSyntaxParser;
class TNoTerminalNode;
class TatClass;
class TatProperty;
class TatMethod;
class TatVariableInfo;
class TatRoutineInfo;
class TatClasses;

// Scoped: the IDE names its last search mode lsNone too.
enum class TLoopStatement : uint8_t { lsNone, lsFor, lsWhile, lsRepeat };

// An element as the front end sees it in its tree. The resolution fills Context.CurrentClass
// and Context.RepeatChecking itself.
struct TElementShape {
  TElementContext Context;
  // First position of the element's code rule: just after the name, arguments and indexes.
  // Implicitly declared variables are declared there.
  int32_t CodePos = 0;
  // The element is a plain name that forms a whole argument expression by itself; such a
  // variable is pushed by reference, at ArgumentPosition of the enclosing argument list.
  bool WholeArgument = false;
  int ArgumentPosition = 0;
  // First position of each argument expression of the element's own argument list (the
  // by-reference errors point just before them).
  std::vector<int32_t> ArgumentPositions;
};

// The rule numbers of a grammar that an element's shape, argument lists and indexes are read
// with.
struct TElementRules {
  int ArgList;
  int Indexing;
  int Expression;
  // A name, and the rules of the code that ends an element by what the element does (calls,
  // reads, writes); -1 for none.
  int Id = -1;
  int CallCode = -1;
  int DataValCode = -1;
  int DataRefCode = -1;
};

// Reading the parse tree.
// The first child of a rule, nil when none.
TNoTerminalNode* ChildOfRule(const TNoTerminalNode* ANode, int ARule);
int CountChildren(const TNoTerminalNode* ANode, int ARule);
// The node's text without the remarks the parser passed inside it (a node's range takes in the
// remarks after its last character), trimmed. Remark openers inside string literals count as
// text.
String TokenText(const TNoTerminalNode* ANode);
// The same read in place, when no remark has to be taken out of the text: true and the token
// in AToken (valid while the parser's input is), else false.
bool PlainToken(const TNoTerminalNode* ANode, QStringView& AToken);
// Whether AWord, the blanks around it left out, is one of AWords (lower case) in any letter case,
// as AWord.trimmed().toLower() would compare. The identifier rules ask this of every name.
bool IsOneOfWords(QStringView AWord, std::span<const std::string_view> AWords);

// A language's reserved words (lower case, fewer than 32 letters each) with what settles most
// names without comparing them: the lengths the words have, and by length the letters they begin
// and end with.
class TReservedWords {
 public:
  template <size_t N>
  constexpr explicit TReservedWords(const std::string_view (&AWords)[N]) : FWords(AWords) {
    for (const std::string_view word : AWords) {
      FLengths |= 1u << word.size();
      FFirst[word.size()] |= 1u << (word.front() - 'a');
      FLast[word.size()] |= 1u << (word.back() - 'a');
    }
  }
  // IsOneOfWords(AToken, words).
  bool Contains(QStringView AToken) const {
    // A token with blanks around it (not a plain name) takes the full test.
    if (AToken.size() < 32 && !AToken.isEmpty() && PlainEdge(AToken.front()) &&
        PlainEdge(AToken.back())) {
      const size_t size = size_t(AToken.size());
      if (!(FLengths >> size & 1) || RulesOut(AToken.front().unicode(), FFirst[size]) ||
          RulesOut(AToken.back().unicode(), FLast[size]))
        return false;
    }
    return IsOneOfWords(AToken, FWords);
  }

 private:
  static bool PlainEdge(QChar AChar) { return AChar.unicode() > 32 && !AChar.isSpace(); }
  // Whether ASCII character AChar at an edge of a name rules out every word whose letters at
  // that edge are AEdgeLetters. A character beyond ASCII may fold to a letter: never.
  static bool RulesOut(char16_t AChar, uint32_t AEdgeLetters) {
    if (AChar >= 128) return false;
    if (AChar >= u'A' && AChar <= u'Z') AChar = char16_t(AChar + 32);
    return AChar < u'a' || AChar > u'z' || !(AEdgeLetters >> (AChar - u'a') & 1);
  }
  std::span<const std::string_view> FWords;
  uint32_t FLengths = 0;
  uint32_t FFirst[32] = {};
  uint32_t FLast[32] = {};
};

// Reads the tokens of the parse tree in place as PlainToken and the node's StrTokenView read
// them, with the parser's remark openers noted once (Note, before each parse and walk): a token
// where no remark opens, nearly every one, is settled by its characters alone. Until noted, and
// for remarks that open with characters past ASCII, it asks the slow way.
class TTokenReader {
 public:
  void Note(const TatSyntaxParser& AParser);
  // PlainToken(ANode, AToken).
  bool Plain(const TNoTerminalNode* ANode, QStringView& AToken) const;
  // ANode->StrTokenView().
  QStringView Str(const TNoTerminalNode* ANode) const;

 private:
  // Whether AToken must be read the slow way: a remark opens in it, or (APastAscii) it holds a
  // character past ASCII.
  bool SlowToken(QStringView AToken, bool APastAscii) const;
  // Whether a remark opens at AAt of AToken (all ASCII there).
  bool RemarkAt(QStringView AToken, qsizetype AAt) const;
  // Whether ASCII character AChar is one a remark opens with, in either case.
  bool Opens(char16_t AChar) const { return FOpeners[AChar]; }
  bool FKnown = false;
  bool FOpeners[128] = {};
  const TatSyntaxParser* FParser = nullptr;
};

// An operator's text (upper case, at most three characters) in a front end's table, with its
// characters as one number, from the low byte.
struct TOperatorText {
  constexpr TOperatorText(const char* AText, TInstruction AInstruction)
      : Text(AText), Instruction(AInstruction), Key(KeyOf(AText)) {}
  static constexpr uint32_t KeyOf(const char* AText) {
    uint32_t key = 0;
    for (int i = 0; i < 3 && AText[i]; ++i) key |= uint32_t(uint8_t(AText[i])) << (8 * i);
    return key;
  }
  const char* Text;
  TInstruction Instruction;
  uint32_t Key;
};

// By-reference pushes of one argument list: instructions that pushed a plain variable by
// reference, each with its argument position in vInteger2.
struct TPushVarList {
  std::vector<TSimplifiedCode*> Items;
};

class TatFrontEndScript : public TatScript {
  ORV_CLASS(TatFrontEndScript, TatScript)
 public:
  explicit TatFrontEndScript(TCollection* ACollection);
  ~TatFrontEndScript() override;

  void Clear() override;

  // The names read off the tree and not yet taken, the last read on top. Every name passes
  // through here: a stack of texts, not of values.
  String PopIdentifier() {
    if (FIdentifiers.empty()) RaiseEmptyStack(stIdentifierList);
    String name = std::move(FIdentifiers.back());
    FIdentifiers.pop_back();
    return name;
  }
  bool IdentifiersEmpty() const { return FIdentifiers.empty(); }

  // The unit's grammar parser (also reachable as Parser()). It is set up on first request: a
  // unit that is never compiled (most of those a program makes at start) never loads its
  // grammar.
  TatSyntaxParser& SyntaxParser() {
    if (!FParserSetUp) SetUpParserOnce();
    return *FSyntaxParser;
  }
  const TatSyntaxParser& SyntaxParser() const {
    return const_cast<TatFrontEndScript*>(this)->SyntaxParser();
  }
  TatSyntaxParser* Parser() const override {
    return &const_cast<TatFrontEndScript*>(this)->SyntaxParser();
  }

 protected:
  // ---- Compile hooks of TatScript ----
  bool ParseSource(int32_t& AErrorPos) override;
  void EmitCode() override;
  int32_t GetScanningInputPos() const override;
  void ParserSourceChanged() override;

  // ---- Language hooks ----
  // The language's grammar, handlers and lexical settings on SyntaxParser(); runs once, when
  // the parser is first asked for. State the front end reads without parsing (operator levels,
  // element rules) belongs in the constructor.
  virtual void SetUpParser() = 0;
  // Words a bare name may stand for when it resolves to nothing else (EXIT, TRUE ...). The name
  // is upper-cased; True when the word was compiled.
  virtual bool SpecialWord(const String& AUpperName, const TElementShape& AShape) = 0;
  // "Property '%1' cannot be read" in Pascal (Basic words it its own way).
  virtual String PropertyNotReadableMessage() const;
  // The message for a compile that stopped because the source nests too deeply.
  virtual String NestingTooDeepMessage() const;
  // The message for a variable used as a call statement.
  virtual String VariableCallMessage(const TElementShape& AShape) const;
  // An operator as the language writes it ("or", "Or" with capital operator words), which its
  // instruction carries for the messages of run-time errors.
  const String& OperatorWord(TInstruction AInstruction) const;
  void SetCapitalOperatorWords(bool AValue) { FCapitalOperatorWords = AValue; }
  // For a text that does not parse: the block it opens and never closes, when it has one.
  virtual bool FindUnclosedBlock(QStringView AText, TUnclosedBlock& ABlock) const;
  // For a text that does not parse at APos (0-based): a syntax error message that says what to
  // write instead, when the text breaks one of the language's rules that users often miss.
  virtual bool ExplainSyntaxError(QStringView AText, int32_t APos, String& AMessage) const;

  // ---- Handlers ----
  // A rule's handlers, before and after its node is scanned (nil for none).
  template <class TScript>
  struct TRuleHandlers {
    int Rule;
    void (TScript::*Before)(TNoTerminalNode*);
    void (TScript::*After)(TNoTerminalNode*);
  };
  // Binds each rule's handlers on the unit's parser.
  template <class TScript, size_t N>
  void BindRuleHandlers(const TRuleHandlers<TScript> (&AHandlers)[N]) {
    auto* self = static_cast<TScript*>(this);
    for (const TRuleHandlers<TScript>& h : AHandlers) {
      std::function<void(TNoTerminalNode*)> before, after;
      if (h.Before) before = [self, f = h.Before](TNoTerminalNode* n) { (self->*f)(n); };
      if (h.After) after = [self, f = h.After](TNoTerminalNode* n) { (self->*f)(n); };
      BindRule(h.Rule, std::move(before), std::move(after));
    }
  }
  void BindRule(int ARule, std::function<void(TNoTerminalNode*)> ABefore,
                std::function<void(TNoTerminalNode*)> AAfter);

  // Handlers both grammars bind alike. They read the tree with the rules of SetElementRules.
  void SetElementRules(const TElementRules& ARules) { FElementRules = ARules; }
  void ExpressionBefore(TNoTerminalNode* ANode);
  void ExpressionAfter(TNoTerminalNode* ANode);
  void ArgListBefore(TNoTerminalNode* ANode);
  void ArgListAfter(TNoTerminalNode* ANode);
  void IndexingBefore(TNoTerminalNode* ANode);
  void IndexingAfter(TNoTerminalNode* ANode);
  // An array literal of the expressions of ANode.
  void VectorAfter(TNoTerminalNode* ANode);
  // The empty code rule after an element, by the operation the rule stands for.
  void CallCodeBefore(TNoTerminalNode* ANode);
  void DataValCodeBefore(TNoTerminalNode* ANode);
  void DataRefCodeBefore(TNoTerminalNode* ANode);
  // Pops the element's name, reads its shape off the tree and compiles it.
  void CompileElementNode(TNoTerminalNode* ACodeNode, TDataOperation AOperation);
  // Before an element's node: a plain name (no arguments, indexes, member or cast), as most
  // are, is compiled at once, as its name, argument list, index list and code rule would
  // compile it one by one, and its children are not walked.
  void ElementBefore(TNoTerminalNode* ANode);
  // What a language reads into an element's shape beyond the shared rules (a cast after it, a
  // new clause).
  virtual void CompleteElementShape(const TNoTerminalNode* ACodeNode, TElementShape& AShape);
  // Statements both languages compile alike. A construct keeps the counters of the enclosing one
  // on the context stack; its labels are a prefix and its number ("@EndIf3").
  void IfBefore(TNoTerminalNode* ANode);
  void IfAfter(TNoTerminalNode* ANode);
  void ElseBefore(TNoTerminalNode* ANode);
  void ForBefore(TNoTerminalNode* ANode);
  void WhileBefore(TNoTerminalNode* ANode);
  void WhileTestBefore(TNoTerminalNode* ANode);
  void WhileAfter(TNoTerminalNode* ANode);
  void RepeatBefore(TNoTerminalNode* ANode);
  void RepeatTestBefore(TNoTerminalNode* ANode);
  void CaseBefore(TNoTerminalNode* ANode);
  void CaseBranchBefore(TNoTerminalNode* ANode);
  void CaseBranchAfter(TNoTerminalNode* ANode);
  void CaseMatchBefore(TNoTerminalNode* ANode);
  void CaseAfter(TNoTerminalNode* ANode);
  // A test of a case branch against the selector: every test but the last of its branch jumps
  // to the branch's statements when it matches; the last jumps to the next branch when not.
  void CaseTest(bool ALastOfBranch);

  // ---- Emission helpers ----
  // Appends an instruction that records the current scanning position.
  TSimplifiedCode* Emit(TInstruction AOpCode);
  // Appends a jump (or test) to a label.
  TSimplifiedCode* EmitJump(TInstruction AOpCode, QStringView ALabel);
  TSimplifiedCode* EmitJump(TInstruction AOpCode, const TLabelKey& ALabel);
  // A compile error at the scanning position; "%1" in the format stands for the name, "%2"
  // for the count.
  void ElementError(const char* AFormat);
  void ElementError(const char* AFormat, const String& AName);
  void ElementError(const char* AFormat, const String& AName, int ACount);
  // A statement label: prefix and number ("@EndIf" 3, named "@EndIf3" in messages).
  static TLabelKey LabelName(TLabelWord APrefix, int32_t ANumber) { return {APrefix, ANumber}; }
  // The name of a new hidden local of the current routine (a for loop's final value, a case
  // selector, a with object): the prefix numbered within the routine, so that routines alike
  // share their texts in the unit.
  String HiddenVariableName(const char* APrefix);
  // The current case statement's selector, as declared by the front end's CaseExprAfter.
  void SetCaseSelector(const String& AName) {
    if (!FCaseSelectors.empty()) FCaseSelectors.back() = AName;
  }
  // The unit's one copy of a text that many declarations hold (type names): a large unit
  // would otherwise keep one per declaration.
  const String& SharedText(const String& AText) const;

  // ---- Expressions ----
  // Operator precedence by instruction: a lower level binds tighter; -1 means "not an operator".
  void SetOperatorLevel(TInstruction AInstruction, int8_t ALevel) {
    FOperatorLevels[AInstruction] = ALevel;
  }
  int OperatorLevel(TInstruction AInstruction) const { return FOperatorLevels[AInstruction]; }
  // An expression begins (a mark on the pending operators) and ends (everything down to the mark
  // is emitted).
  void BeginExpression();
  void EndExpression();
  // A binary operator met between operands; instruction 0 for a text no table knows.
  void BinaryOperator(TInstruction AInstruction);
  // A unary operator waits for its operand without releasing anything (inOperNeg, inOperNot, or
  // nothing for a plus sign).
  void UnaryOperator(TInstruction AInstruction);
  // Emits one pending operator (its instruction above its number).
  void EmitPendingOperator(int64_t APending);

  // ---- Literals ----
  // An integer literal: signed 64-bit, else unsigned 64-bit (vByte 1); a text that fits neither
  // is a compile error at APos. The text may carry a sign.
  void EmitIntegerLiteral(QStringView AText, int32_t APos);
  // A real literal with "." as decimal point; out-of-range or malformed texts are compile
  // errors at APos.
  void EmitRealLiteral(const String& AText, int32_t APos);
  // Parses a real literal; False when it is malformed or out of range.
  static bool ParseRealLiteral(const String& AText, double& AValue);
  // The hexadecimal digits after a literal's prefix ("$", "0x"); more than 16 significant
  // digits are a compile error at APos. The grammars let only hexadecimal digits follow.
  void EmitHexLiteral(const String& AToken, int APrefixLength, int32_t APos);
  void EmitStringLiteral(const String& AValue);
  void EmitConstant(uint8_t AIndex, const String& AName);

  // ---- Elements ----
  void CompileElement(TElementShape& AShape);
  // Argument lists and index lists: they save the chain state so that elements nested in the
  // arguments use the same fields.
  void BeginArgList(bool AHasArguments);
  void EndArgList(bool AHasArguments);
  void BeginIndexing(bool AHasIndexes);
  void EndIndexing(bool AHasIndexes);
  // "as" cast after an element's code.
  void CastToClass(const String& AClassName);
  // The chain's class after the element just compiled (nil when none).
  TatClass* CurrentClass() const { return FCurrentClass; }

  // ---- With ----
  // Stores the stack top (the with object) in a new hidden local whose declared class is AClass
  // and makes its members visible to names inside the with body, innermost first.
  void PushWithObject(TatClass* AClass);
  void PopWithObjects(int ACount);

  // ---- Routines ----
  // The end of a routine's code: its end label, its result pushed, its local count, inRet.
  void EndRoutine(TatRoutineInfo* ARoutine);

  // ---- Stack helpers ----
  // The counters of the enclosing constructs, kept while a construct is compiled.
  void PushContext(int32_t AValue) { FContexts.push_back(AValue); }
  int32_t PopContext() {
    if (FContexts.empty()) RaiseEmptyStack(stContext);
    const int32_t value = FContexts.back();
    FContexts.pop_back();
    return value;
  }
  // Pushes an identifier token's text on the names read (PushIdentifierText: a text of the
  // front end's own).
  void PushIdentifier(const TNoTerminalNode* ANode) { FIdentifiers.push_back(NameText(ANode)); }
  void PushIdentifierText(const String& AName) { FIdentifiers.push_back(AName); }
  // TokenText of a name (a declared name, a type name): one String for each distinct text.
  String NameText(const TNoTerminalNode* ANode);
  // The tokens of the tree, read in place.
  const TTokenReader& Tokens() const { return FTokens; }
  // A string literal that is one quoted text with no delimiter inside, as nearly all are: true
  // and its characters between the delimiters in AText, read in place.
  bool PlainQuotedText(const TNoTerminalNode* ANode, QChar ADelimiter, QStringView& AText) const;
  // The operator of a node by its text, in any letter case (AOperators in upper case); 0 for a
  // text none has.
  TInstruction OperatorOfNode(const TNoTerminalNode* ANode,
                              std::span<const TOperatorText> AOperators) const;

  // Construct counters; the front ends number their constructs with them.
  int32_t FForCount = 0;
  int32_t FCurrentFor = 0;
  int32_t FWhileCount = 0;
  int32_t FCurrentWhile = 0;
  int32_t FRepeatCount = 0;
  int32_t FCurrentRepeat = 0;
  int32_t FIfCount = 0;
  int32_t FCurrentIf = 0;
  int32_t FCaseCount = 0;
  int32_t FCurrentCase = 0;
  int32_t FWithCount = 0;
  int32_t FCurrentWith = 0;
  int32_t FOperatorCount = 0;
  int32_t FCurrentOperator = 0;
  // Operators waiting for their right operand, each its instruction and number; an expression
  // opens with ExpressionMark.
  static constexpr int64_t ExpressionMark = -1;
  std::vector<int64_t> FPendingOperators;
  int32_t FCaseVarIndex = 0;
  int32_t FCaseBranchLevel = 0;
  // Hidden locals declared in FHiddenNamesRoutine so far.
  const TatRoutineInfo* FHiddenNamesRoutine = nullptr;
  int32_t FHiddenNames = 0;
  std::vector<String> FCaseSelectors;  // of the case statements open, innermost last
  TLoopStatement FCurrentLoop = TLoopStatement::lsNone;

  // Element chain state.
  TatClass* FCurrentClass = nullptr;
  bool FIsClassReference = false;
  int32_t FLastByRefArgMask = 0;
  int32_t FByRefArgMask = 0;
  TPushVarList* FPushVarList = nullptr;
  TPushVarList* FLastPushVarList = nullptr;

  // Whether the walk should run (the last parse succeeded).
  bool FParsedCorrectly = false;
  TElementRules FElementRules{-1, -1, -1};

 private:
  // The names met in the source, each distinct text once: every use of a name shares its
  // String instead of making one. Emptied when it grows large, so that a long unit of many
  // names does not keep them all.
  class TNameTable {
  public:
    // A name with the variable it was last found to be, in the routine it was read in and
    // with the routine's and the globals' variable counts of then.
    struct TName {
      String Text;
      TatVariableInfo* Variable = nullptr;
      const TatRoutineInfo* Routine = nullptr;
      int RoutineVariables = -1;
      int GlobalVariables = -1;
    };
    const String& Text(QStringView AToken);
    TName* Find(QStringView AText);
    // Find for a text that may be one Text handed out lately: those are told by their
    // storage, without hashing the text again.
    TName* FindShared(const String& AText);
    void Clear();

  private:
    static constexpr size_t MaxNames = 4096;
    std::vector<TName> FNames;
    std::vector<uint32_t> FSlots;  // number in FNames + 1; 0 is free
    // The last few names Text handed out (number in FNames + 1; 0 none), the newest at
    // FRecentNext - 1.
    static constexpr unsigned RecentCount = 8;
    uint32_t FRecent[RecentCount] = {};
    unsigned FRecentNext = 0;
    void NoteRecent(uint32_t AId) {
      FRecent[FRecentNext] = AId;
      FRecentNext = (FRecentNext + 1) % RecentCount;
    }
  };
  TNameTable FNames;
  // FindVariable, answered from the name table where what it found there still holds.
  TatVariableInfo* FindVariableOfName(const String& AName);

 protected:
  // TatScript::DeclareVariable, noting a routine's new variable in the name table: the
  // routine's first use of the name then needs no search.
  TatVariableInfo* DeclareVariable(const String& AName, int32_t AArgIndex, int32_t ASourcePos,
                                   bool AGlobal, TatArgumentModifier AModifier);

 private:

  enum TElementKind : uint8_t {
    ekNone,
    ekVariable,
    ekRoutine,
    ekProperty,
    ekMethod,
    ekClass,
    ekCast,
    ekSpecial
  };
  struct TResolution {
    TElementKind Kind = ekNone;
    TatVariableInfo* Variable = nullptr;
    TatRoutineInfo* Routine = nullptr;
    TatProperty* Property = nullptr;  // nil for a late-bound property
    TatMethod* Method = nullptr;      // nil for a late-bound method
    TatClass* Class = nullptr;
    int Instance = -1;
  };
  // Chain state saved by an argument list (its enclosing open list) or an index list (the
  // argument list just closed).
  struct TSavedChain {
    TPushVarList* PushVarList;
    TatClass* CurrentClass;
    bool IsClassReference;
    int32_t ByRefArgMask;
  };

  bool Resolve(TElementShape& AShape, TResolution& AResult);
  // A variable of the current routine, else a global, of that name; nil when none.
  TatVariableInfo* FindVariable(const String& AName) const;
  bool ResolveWithMember(TElementShape& AShape, TResolution& AResult, bool AMethod);
  void ReportUnresolved(TElementShape& AShape);
  TatProperty* CheckDefaultProperty(TElementShape& AShape, const TResolution& AResult);
  void GenerateVariableAccess(TElementShape& AShape, TatVariableInfo* AVariable, bool ASub);
  void GeneratePropertyAccess(TElementShape& AShape, TatProperty* AProperty, TatClass* AClass,
                              int AInstance, int AIdxCount, bool ASub);
  void GenerateMethodCall(TElementShape& AShape, TatMethod* AMethod, int AInstance, bool ASub,
                          bool ADefaultProperty);
  void GenerateRoutineCall(TElementShape& AShape, TatRoutineInfo* ARoutine, bool ASub);
  void GenerateClassReference(TElementShape& AShape, TatClass* AClass);
  // Checks by-reference parameters against the arguments; True when they fit.
  bool CheckByRefArgs(TElementShape& AShape, int32_t ACalleeMask, const char* AMessage,
                      const String& AName);
  void FixByRefArgs(TatMethod* AMethod, TatRoutineInfo* ARoutine);
  TPushVarList* NewPushVarList();
  void FreeLastPushVarList();
  bool ShortBooleanEval() const;
  bool OptionExplicit() const;
  bool DeferObjectResolution() const;
  TatClasses* RegisteredClasses() const;

  [[noreturn]] void RaiseEmptyStack(TStackType AStack);
  void SetUpParserOnce();

  std::unique_ptr<TatSyntaxParser> FSyntaxParser;
  bool FParserSetUp = false;
  TTokenReader FTokens;
  std::vector<String> FIdentifiers;
  std::vector<int32_t> FContexts;
  std::array<int8_t, 256> FOperatorLevels;
  bool FCapitalOperatorWords = false;
  std::vector<std::unique_ptr<TPushVarList>> FPushVarListObjects;
  std::vector<std::unique_ptr<TPushVarList>> FSparePushVarLists;
  std::vector<TSavedChain> FSavedChains;
  // With temporaries, innermost last.
  std::vector<TatVariableInfo*> FWithVariables;
};

}  // namespace orv
