#pragma once
// A script unit (TatScript): source lines, compile driver, instruction list with the code
// emitter, symbol information, virtual machines, used units, the objects and classes it makes
// visible to itself, and the compiled-code image. The language front ends derive from it and
// supply the grammar and the code-emitting handlers through the hooks below; the engine core
// never sees the grammar parser itself.

#include "platform/rtl/identifiers.h"
#include "platform/rtl/types.h"
#include "platform/classes/collections.h"
#include "platform/rtl/text_lines.h"
#include "source/core/code_emitter.h"
#include "source/core/script_info.h"

#include <QHash>
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orv {

class TStream;
class TMemoryStream;
class TStrings;
class TStringList;
class TComponent;
class TObject;
class TatCustomScripter;
class TatVirtualMachine;
class TatVirtualMachines;
class TatClass;
class TatClasses;
class TatObject;
class TatObjects;
class TatProperty;
class TatMethod;
class TatScripterLibrary;
class TatScriptBreaks;
class TatSyntaxParser;
class TatScriptRefactor;
class TScriptBaseObject;
class TatScript;

// One unit named in a uses or imports clause.
class TatUsedUnit : public TCollectionItem {
  ORV_CLASS(TatUsedUnit, TCollectionItem)
public:
  explicit TatUsedUnit(TCollection* ACollection);
  bool IsDefault = false;
  String UnitName;
  bool IsScript = false;
  int32_t DeclSourcePos = 0;
};

class TatUsedUnits : public TCollection {
  ORV_CLASS(TatUsedUnits, TCollection)
public:
  explicit TatUsedUnits(TatCustomScripter* AScripter);
  TatUsedUnit* Add();
  TatUsedUnit* Items(int AIndex) const;
  // The first unit of the name, without regard to case; nil when none.
  TatUsedUnit* FindByName(const String& AUnitName) const;
  TatCustomScripter* Scripter() const { return FScripter; }

private:
  TatCustomScripter* FScripter;
};

// The scripter's units. New units are of the scripter's default script class when it has one,
// else of the collection's item class.
class TatScripts : public TCollection {
  ORV_CLASS(TatScripts, TCollection)
public:
  explicit TatScripts(TatCustomScripter* AScripter);
  TatScript* Add();
  TatScript* Items(int AIndex) const;
  // The first unit whose UnitName matches without regard to case; nil when none.
  TatScript* FindByUnitName(const String& AUnitName) const;
  TatCustomScripter* Scripter() const { return FScripter; }

private:
  TatCustomScripter* FScripter;
};

// The 1-based position of each line's first character in the lines joined by CR LF.
std::vector<int64_t> SourceLineStarts(const TTextLines& ALines);

// Hooks of parts built on the unit from outside the engine core: making a routine declared as
// external (a DLL function) callable, and loading a form unit's form text into its form.
using TPrepareExternalRoutineProc = void (*)(TatRoutineInfo* ARoutine);
extern TPrepareExternalRoutineProc PrepareExternalRoutineHook;
using TScriptFormLoaderProc = void (*)(TatScript* AScript, TComponent* AForm);
extern TScriptFormLoaderProc ScriptFormLoaderHook;

class TatScript : public TCollectionItem {
  ORV_CLASS(TatScript, TCollectionItem)
public:
  explicit TatScript(TCollection* ACollection);
  ~TatScript() override;

  // ---- Virtual operations (in the order of the original slots) ----

  // The source of a debug script that stores AExpression into the variable AVarName; each
  // language writes it in its own syntax. Empty here: a plain unit has no language.
  virtual String BuildWatchScript(const String& AVarName, const String& AExpression);
  // Declares an event handler routine in the source through the refactoring object.
  virtual int DeclareRoutine(const String& AProcName);
  // Front ends override to reset their counters, calling this one first.
  virtual void Clear();
  virtual void Compile();
  virtual void LoadCodeFromStream(TStream* AStream);
  virtual void SaveCodeToStream(TStream* AStream);

  // ---- Life cycle and state ----
  void SilentCompile();
  bool Compiled() const { return FCompiled; }
  void SetCompiled(bool AValue);
  bool SilentCompiled() const { return FSilentCompiled; }
  void SetSilentCompiled(bool AValue) { FSilentCompiled = AValue; }
  bool SolvedAddressing() const { return FSolvedAddressing; }
  void SetSolvedAddressing(bool AValue) { FSolvedAddressing = AValue; }
  bool ExpandedDebugInfo() const { return FExpandedDebugInfo; }
  bool Compiling() const { return FCompiling; }
  bool SilentCompilation() const { return FSilentCompilation; }
  bool IsDebugScript() const { return FIsDebugScript; }
  void SetIsDebugScript(bool AValue) { FIsDebugScript = AValue; }
  int32_t CounterInit() const { return FCounterInit; }
  void SetCounterInit(int32_t AValue) { FCounterInit = AValue; }

  // Packs every instruction's source position into column * 2^20 + row (once), then applies
  // the line breakpoints again. With ARequiresCompilation the unit is compiled and linked first.
  void ExpandDebugInfo(bool ARequiresCompilation);
  // Row and column (1-based) of a 0-based position in the source lines joined by CR LF.
  void GetRowColFromSource(int APos, int& ARow, int& ACol) const;

  void LoadCodeFromFile(const String& AFileName);
  void SaveCodeToFile(const String& AFileName);

  // ---- The unit as a library ----
  bool IsRegisteredAsLibrary(TatCustomScripter* AScripter) const;
  TatScripterLibrary* SelfRegisterAsLibrary(TatCustomScripter* AScripter, const String& AName);
  TatScripterLibrary* SelfRegisterAsLibrary(const String& AName);
  void SelfUnregisterAsLibrary(TatCustomScripter* AScripter, const String& AName);
  void SelfUnregisterAsLibrary(const String& AName);
  TatScripterLibrary* LoadLibrary(const String& ALibraryName, bool ADefault);

  // ---- Objects and classes made visible to this unit ----
  TatClass* UsesObject(TObject* AObject, const String& AName, const String& AClassName);
  void UnuseObject(const String& AClassName);
  void AddObject(const String& AName, TObject* AObject);
  void RemoveObject(const String& AName);

  // Hands an engine error outside compilation proper to the scripter's run-time error
  // handling; does not return.
  [[noreturn]] void RuntimeError(const String& AMsg);

  // Raises the missing-machine error when the unit has no machine.
  void CheckMachine() const;
  bool MachineRunning() const;

  // ---- Operations for the front ends and the engine ----
  void DeclareScriptClass(const String& AClassName);
  void DeclareScriptForm(const String& AClassName, const String& AFormFileName);
  // ".\r\nSource position: row,col" for an instruction position (packed or not).
  String SourcePositionText(int32_t APos) const;
  // Row and column of an instruction, against ALines (the unit's own lines when nil).
  void InstructionRowCol(const TTextLines* ALines, const TSimplifiedCode* AInstruction,
                         int& ARow, int& ACol) const;
  void DoBreakpointStop();
  void SetOriginalScript(TatScript* AScript);
  TatScript* OriginalScript() const { return FOriginalScript; }
  const std::vector<TatScript*>& DerivedScripts() const { return FDerivedScripts; }

  // ---- Properties ----
  TatCustomScripter* Scripter() const { return FScripter; }
  TatVirtualMachine* VirtualMachine() const { return FVirtualMachine; }
  void SetVirtualMachine(TatVirtualMachine* AMachine) { FVirtualMachine = AMachine; }
  TatVirtualMachines* VirtualMachines() const { return FVirtualMachines.get(); }
  TatUsedUnits* UsedUnits() const { return FUsedUnits.get(); }
  TStrings* SourceCode() const;
  void SetSourceCode(const TStrings* ALines);
  // The lines the unit was last told to compile (the parser's copy of the source).
  const TTextLines& ParserLines() const { return FParserLines; }
  // Those lines as one text, each line followed by CR LF on every platform.
  const String& ParserText() const;
  // Hands lines to the parser without touching the source lines: code insight compiles the
  // editor's text in a private copy of a unit this way.
  void SetParserLines(const TTextLines& ALines);
  // A private copy neither registers nor unregisters the class or form it declares, and reads
  // no form file: the unit it copies owns those.
  bool RegistersBehavior() const { return FRegistersBehavior; }
  void SetRegistersBehavior(bool AValue) { FRegistersBehavior = AValue; }
  TatScriptInfo* ScriptInfo() const { return FScriptInfo.get(); }
  // The grammar parser of a language's unit (set up when first asked for); none in the base
  // unit.
  virtual TatSyntaxParser* Parser() const { return nullptr; }
  TatObjects* DefInstances() const { return FDefInstances.get(); }
  TatObject* IntInstance() const { return FIntInstance; }
  TatScriptRefactor* Refactor() const { return FRefactor; }
  // The form a designer edits: a silent compile registers it as the unit's form; a compile
  // for running makes its own (ScriptForm) from the form text.
  TComponent* DesignScriptForm() const { return FDesignScriptForm; }
  void SetDesignScriptForm(TComponent* AForm) { FDesignScriptForm = AForm; }
  const String& DesignFormResource() const { return FDesignFormResource; }
  void SetDesignFormResource(const String& AText) { FDesignFormResource = AText; }
  const String& UnitName() const { return FUnitName; }
  void SetUnitName(const String& AName) { FUnitName = AName; }
  TatScriptBreaks* Breaks() const { return FBreaks; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& AName) { FFileName = AName; }
  TComponent* ScriptForm() const { return FScriptForm; }
  TComponent* OriginalForm() const { return FOriginalForm; }
  void SetOriginalForm(TComponent* AForm) { FOriginalForm = AForm; }
  TObject* OriginalObject() const { return FOriginalObject; }
  void SetOriginalObject(TObject* AObject) { FOriginalObject = AObject; }
  // The compiled-code image. A compile only notes that it is due; it is made from the unit as
  // compiled when first asked for.
  TMemoryStream* CodeStream() const;
  bool LoadedDLL() const { return FLoadedDLL; }
  void SetLoadedDLL(bool AValue) { FLoadedDLL = AValue; }
  int Refactoring() const { return FRefactoring; }
  void BeginRefactoring() { ++FRefactoring; }
  void EndRefactoring() { --FRefactoring; }
  std::function<void(TatScript*)> OnDestroy;

  // ======== Code emitter (code_emitter.cpp) ========

  // -- Instruction list --
  TSimplifiedCode* FirstInstruction() const { return FInstructions.First(); }
  TSimplifiedCode* LastInstruction() const { return FInstructions.Last(); }
  const TSimplifiedCodeList& Instructions() const { return FInstructions; }
  // Index of the last instruction emitted; -1 when the list is empty.
  int32_t CodeLine() const { return FCodeLine; }
  // A new zero-filled instruction linked at the end; sets no source position.
  TSimplifiedCode* AppendInstruction(TInstruction AOpCode);
  // Takes the last instruction out and returns a copy of it (at least two must exist); its
  // pending label uses go with the copy.
  TSimplifiedCode* ExtractLastInstruction();
  // Appends a copy returned by ExtractLastInstruction at the end again, with its pending label
  // uses; returns the appended instruction.
  TSimplifiedCode* AppendInstructionRecord(TSimplifiedCode* ACode);

  // -- Labels --
  // Labels go by name (routines, labels of the source) or, for the labels of statements, by
  // key. The label stands after the last emitted instruction; pending uses are patched.
  void DefineLabel(QStringView AName);
  void DefineLabel(const TLabelKey& AKey);
  // Makes the last emitted instruction refer to the label; returns the jump target, or 0
  // while the label is not defined (the instruction is patched when it is). A routine emitted
  // already is its own label.
  int32_t UseLabel(QStringView AName);
  int32_t UseLabel(const TLabelKey& AKey);
  void CheckUnresolvedLabels();
  TLabelSpec* NewLabel(QStringView AName);
  TLabelSpec* FindLabel(QStringView AName) const;
  TLabelSpec* FindLabel(const TLabelKey& AKey) const;
  void ResolveLabelRefs(TLabelSpec* ALabel);
  // Pending label uses of AFrom become uses of ATo.
  void MoveLabelRefs(const TSimplifiedCode* AFrom, TSimplifiedCode* ATo);
  void FreeLabels();
  // Drops the labels made since the last call that are defined, whose uses are all resolved
  // and that nothing refers to by name again: statement labels (keys and '@' names, numbered
  // per statement) and the labels of routines emitted, which their routine records stand for.
  // A front end calls it at the end of each routine, so that a long unit keeps about one
  // routine's labels.
  void ReleaseStatementLabels();
  TLabelSpec* FirstLabel() const { return FFirstLabelSpec; }

  // -- Compile-time stacks --
  void PushStack(TStackType AStack, const Variant& AValue);
  void PushStackNull(TStackType AStack);
  Variant PopStack(TStackType AStack);
  String PopStackAsString(TStackType AStack);
  double PopStackAsFloat(TStackType AStack);
  int32_t PopStackAsInteger(TStackType AStack);
  bool PopStackAsBoolean(TStackType AStack);
  Variant PeekStack(TStackType AStack);
  int32_t PeekStackAsInteger(TStackType AStack);
  bool PeekStackIsNull(TStackType AStack);
  TStackElement* PeekStackElement(TStackType AStack) const { return FStack[AStack]; }
  bool StackEmpty(TStackType AStack) const { return FStack[AStack] == nullptr; }
  void ClearStacks();

  // -- Variables --
  // ASourcePos -1 means the current scanning position.
  TatVariableInfo* DeclareVariable(const String& AName, int32_t AArgIndex, int32_t ASourcePos,
                                   bool AGlobal, TatArgumentModifier AModifier);
  TatVariableInfo* ResolveVariable(const String& AName);
  // Stores the machine stack's top into the variable, merging a preceding push into one
  // store instruction where it can.
  void GenerateStoreVar(TatVariableInfo* AVariable, bool AAllowConst);
  void GenerateVarTest(int32_t AVarIndex, const String& AVarName, uint8_t ATestKind,
                       const TLabelKey& ALabel);
  TatRoutineInfo* CurrentRoutine() const { return FCurrentRoutine; }
  void SetCurrentRoutine(TatRoutineInfo* ARoutine) { FCurrentRoutine = ARoutine; }
  TatRoutineInfo* DebugScriptMainRoutine() const { return FDebugScriptMainRoutine; }
  void SetDebugScriptMainRoutine(TatRoutineInfo* ARoutine) { FDebugScriptMainRoutine = ARoutine; }

  // -- Host members --
  // Fill the 8-byte value slot of a call instruction with the bound member operand; a nil
  // member binds late, by name.
  void BindGetter(TatProperty* AProperty, TSimplifiedCode* ACode);
  void BindSetter(TatProperty* AProperty, TSimplifiedCode* ACode);
  void BindMethod(TatMethod* AMethod, TSimplifiedCode* ACode);
  void DoUnknownElement(TElementContext& AContext);

  // -- Errors --
  // Compile error at a source position (as the parser counts); nothing in a silent compile.
  void CompileError(const String& AMsg, int32_t APos);
  void CompileErrorAt(const String& AMsg, int ARow, int ACol);

  // The parser's position of the node being scanned.
  int32_t ScanningInputPos() const { return GetScanningInputPos(); }

protected:
  // ---- Hooks for the language front ends ----

  // Checks the parser's lines against the grammar. Returns False on a syntax error with
  // AErrorPos = the 0-based source position to report. The base unit has no grammar and
  // accepts anything.
  virtual bool ParseSource(int32_t& AErrorPos);
  // Walks the parse tree, emitting code through the emitter. Nothing in the base unit.
  virtual void EmitCode();
  // The position of the node being scanned; 0 in the base unit.
  virtual int32_t GetScanningInputPos() const;
  // The source lines changed: hand ParserLines() to the grammar parser.
  virtual void ParserSourceChanged();
  // The source text changed (the refactoring object's cue to re-read it).
  virtual void SourceTextChanged();
  // The unit owns its refactoring object; a language replaces the base one with its own.
  void SetRefactor(TatScriptRefactor* ARefactor);

private:
  TLabelSpec* NewLabel(QStringView AName, size_t AHash);
  TLabelSpec* NewLabel(const TLabelKey& AKey, size_t AHash);
  TLabelSpec* SpareOrNewLabel();
  TLabelSpec* AddLabel(TLabelSpec* ALabel);
  void DefineLabelAt(TLabelSpec* ALabel);
  int32_t UseLabelAt(TLabelSpec* ALabel);
  // Whether ALabel is the label of a routine emitted here, which its record now stands for.
  bool RoutineLabelDone(const TLabelSpec* ALabel) const;
  // The entry position of the routine named AName emitted here; -1 when there is none.
  int32_t RoutineTarget(QStringView AName) const;
  TAddress* NewAddress();

  friend class TatCompiledFile;

  void DoCompile(bool ASilent);
  void SourceChangedEvent(TObject* ASender);
  void SourceChanged();
  // Registers the class of a class or form unit (after declaring it or loading code) and
  // removes that registration again.
  void RegisterBehavior();
  void UnregisterBehavior();
  void PrepareExternalRoutines();
  void UnloadDLLs();
  // "Self" of a class unit: the object that runs it.
  void SelfGetter(TatVirtualMachine* AMachine);
  void ApplyBreaks();
  void ClearEmitter();

  TatCustomScripter* FScripter = nullptr;
  std::unique_ptr<TatVirtualMachines> FVirtualMachines;
  TatVirtualMachine* FVirtualMachine = nullptr;
  // Emitter state.
  TStackElement* FStack[StackTypeCount] = {};
  TStackElement* FSpareStackElements = nullptr;  // popped, kept for the next push
  int32_t FCodeLine = -1;
  TLabelSpec* FFirstLabelSpec = nullptr;
  TLabelSpec* FLastLabelSpec = nullptr;
  TLabelSpec* FLabelMark = nullptr;  // last label kept by ReleaseStatementLabels
  int32_t FLastLabelLine = INT32_MIN;  // FCodeLine when a label was last defined
  // Labels by name, so that emitting stays linear however many labels there are.
  TLabelIndex FLabelIndex;
  // Released labels and resolved references, kept for the next ones.
  TLabelSpec* FSpareLabels = nullptr;
  TAddress* FSpareAddresses = nullptr;
  TatRoutineInfo* FCurrentRoutine = nullptr;
  bool FIsDebugScript = false;
  TatRoutineInfo* FDebugScriptMainRoutine = nullptr;
  std::unique_ptr<TStringList> FSourceCode;
  TTextLines FParserLines;
  mutable String FParserText;
  mutable bool FParserTextValid = false;
  TSimplifiedCodeList FInstructions;
  std::unique_ptr<TatScriptInfo> FScriptInfo;
  bool FCompiled = false;
  bool FSilentCompiled = false;
  bool FSolvedAddressing = false;
  bool FExpandedDebugInfo = false;
  std::unique_ptr<TatUsedUnits> FUsedUnits;
  int32_t FCounterInit = 0;
  bool FRollbackSourceCode = false;
  std::vector<TatScripterLibrary*> FLibraries;
  bool FSilentCompilation = false;
  String FFileName;
  String FUnitName;
  bool FLoadedDLL = false;
  std::unique_ptr<TatObjects> FDefInstances;
  TatObject* FIntInstance = nullptr;
  TObject* FIntObject = nullptr;
  TComponent* FScriptForm = nullptr;
  TComponent* FDesignScriptForm = nullptr;
  TComponent* FOriginalForm = nullptr;
  TatScriptRefactor* FRefactor = nullptr;
  String FDesignFormResource;
  std::unique_ptr<TMemoryStream> FCodeStream;
  // A compile finished whose image is not made yet.
  mutable bool FCodeImagePending = false;
  TatScriptBreaks* FBreaks = nullptr;
  TatScript* FOriginalScript = nullptr;
  std::vector<TatScript*> FDerivedScripts;
  bool FCompiling = false;
  TObject* FOriginalObject = nullptr;
  bool FClearingScript = false;
  int FRefactoring = 0;
  bool FRegistersBehavior = true;
};

}  // namespace orv
