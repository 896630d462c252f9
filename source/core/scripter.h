#pragma once
// The scripter: the one object a host creates to run scripts. It owns the script units, the
// host class registry, the library instances, the named default instances and the event broker,
// and it is the facade through which the host defines host classes, compiles, runs and stops
// scripts and learns of their errors. Most calls address the current script.
//
//   TatScripter scripter(nullptr);
//   scripter.DefineMethod("Twice", 1, tkInteger, nullptr, MachineProc<&Host::Twice>(&host));
//   scripter.SourceCode()->SetText("...");
//   Variant result = scripter.Execute();

#include "platform/classes/collections.h"  // TComponent
#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/class_registry.h"
#include "source/core/code_emitter.h"  // TElementContext
#include "source/core/rtti_classes.h"
#include "source/core/script_library.h"
#include "source/core/script_values.h"  // TVarRec

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace orv {

class TStrings;
class TMemoryStream;
class TStream;
class TFiler;
class TStringList;
class TatScript;
class TatScripts;
class TatScriptInfo;
class TatVirtualMachine;
class TatScriptBreakPoints;
class TatScripterWatches;
class TatScripterEventBroker;
struct TSimplifiedCode;

enum TScriptLanguage : uint8_t { slPascal, slBasic };

// Script units and machines are collection items made through their class reference.
using TScriptClass = TClass;
using TMachineClass = TClass;
using TComponentClass = TClass;
using TScriptBaseObjectClass = TClass;

enum TEventSetMode : uint8_t { esReplaceEvent, esAddEventOnTop, esAddEventOnBottom };
enum TEventUnsetMode : uint8_t { euReplaceNil, euOriginalEvent, euClearEvent, euPreviousEvent };

using TScriptErrorEvent = TEvent<void(TObject* Sender, String& msg, int row, int col,
                                  bool& ShowException)>;
using TBeforeExecuteEvent = TEvent<void(TatVirtualMachine* AMachine, const String& ALabel)>;
using TUnknownElementEvent = TEvent<void(TObject* Sender, TElementContext& Context)>;
using TLoadLibraryEvent = TEvent<void(TObject* Sender, const String& ALibraryName, bool ADefault,
                                  TatScripterLibrary*& ALibrary, bool& Handled)>;
using TTranslateMethodGetterProc = TEvent<void(TatVirtualMachine* AMachine, TObject* AInstance,
                                           PPropInfo APropInfo, Variant& AValue)>;
using TTranslateMethodSetterProc = TEvent<void(TatVirtualMachine* AMachine, TObject* AInstance,
                                           PPropInfo APropInfo, const Variant& AValue)>;

// The classes a scripter creates when nothing else is said: the machine class (installed by the
// GUI adapter or a console host) and the script form class.
TMachineClass DefaultMachineClass();
void SetDefaultMachineClass(TMachineClass AClass);
TComponentClass DefaultScriptFormClass();
void SetDefaultScriptFormClass(TComponentClass AClass);

// Script unit classes of the languages (the front ends register theirs); a language without
// one gives the plain unit class.
void RegisterScriptLanguageClass(TScriptLanguage ALanguage, TScriptClass AClass);
TScriptClass ScriptClassOfLanguage(TScriptLanguage ALanguage);

// Form classes that implement the script-based form interface (registered by the GUI adapter).
void RegisterScriptBasedFormClass(TComponentClass AClass);
bool ImplementsScriptBasedForm(TComponentClass AClass);

// Script forms: the GUI adapter makes a form of the scripter's form class for a script's
// "Create" and tells which script runs a given form.
using TScriptFormFactory = TComponent* (*)(TComponent* AOwner, TatVirtualMachine* AMachine);
using TScriptOfFormFunc = TatScript* (*)(TObject* AForm);
void SetScriptFormFactory(TScriptFormFactory AFactory, TScriptOfFormFunc AScriptOfForm);
// The script that runs a script form; nil when the object is none or no adapter is installed.
TatScript* ScriptOfScriptForm(TObject* AForm);

// Hooks run when a scripter has been created and when it has been loaded from a stream.
using TScripterHook = TEvent<void(TatCustomScripter* AScripter)>;
extern TScripterHook ScripterCreatedHook;
extern TScripterHook ScripterLoadedHook;

class TatCustomScripter : public TComponent {
  ORV_CLASS(TatCustomScripter, TComponent)
public:
  explicit TatCustomScripter(TComponent* AOwner);
  ~TatCustomScripter() override;

  // ---- Virtual operations ----
  virtual void DoCompileError(String& msg, int row, int col, bool& ShowException,
                              TatScript* AScript);
  virtual void SetupScriptClass() {}
  // Called by every compile before the script is cleared.
  virtual void BeforeCompile() {}
  // Called when compiled code is loaded from a stream.
  virtual void BeforeLoadCode() {}
  virtual void DoRunningChanged(TObject* Sender);
  virtual bool DoDebugHook();
  virtual void DoSingleDebugHook();
  // The source text of a script (not a debug script) changed.
  virtual void DoSourceChanged(TatScript*) {}
  // The automatically loaded libraries a deferred construction left out are registered now:
  // fires OnLibrariesLoaded.
  virtual void DoLibrariesLoaded();
  // The class of new scripts, or nil (the collection's item class then).
  virtual TScriptClass GetDefaultScriptClass();
  virtual void DoBreakpointStop();
  virtual void Clear();
  virtual void Compile();
  virtual Variant Execute(const Variant& Input);
  virtual Variant Execute();

  void Loaded() override;

  // ---- Scripts ----
  TatScripts* Scripts() const { return FScripts.get(); }
  TatScript* CurrentScript() const { return FCurrentScript; }
  void SetCurrentScript(TatScript* AScript) { FCurrentScript = AScript; }
  // The script the current script was derived from, else the current script.
  TatScript* CurrentDebugScript() const;

  // ---- Compile and run (current script) ----
  void SilentCompile();
  Variant ExecuteAsVariant() { return Execute(); }
  Variant ExecuteSubroutine(const String& ALabel, const Variant& AInput);
  Variant ExecuteSubroutine(const String& ALabel);
  // An argument list of mixed kinds; a by-reference parameter of the routine writes back into
  // a Variant element.
  Variant ExecuteSubroutine(const String& ALabel, std::span<const TVarRec> AInput);
  Variant ExecuteSubroutine(const String& ALabel, std::initializer_list<TVarRec> AInput) {
    return ExecuteSubroutine(ALabel, std::span<const TVarRec>(AInput.begin(), AInput.size()));
  }
  Variant ExecuteSubroutineAsVariant(const String& ALabel, std::span<const TVarRec> AInput) {
    return ExecuteSubroutine(ALabel, AInput);
  }
  Variant ExecuteSubroutineAsVariant(const String& ALabel) { return ExecuteSubroutine(ALabel); }
  // Splits "[handle]Routine": RName becomes the routine name and AMachine the machine of the
  // script with that handle (nil when no live script of this scripter has it).
  void GetInfoFromRoutineName(String& RName, TatVirtualMachine*& AMachine) const;
  // The decimal handle that names a script in "[handle]Routine" (0 for nil).
  static String ScriptHandleText(TatScript* AScript);
  void Halt();
  // Halt, and every level of the run stops, also those that called into a machine from host
  // code (a handler run inside a modal form's loop): what a Reset or Stop command does.
  void HaltWholeRun();
  // Whether a machine of one of the scripts runs: the machines keep the count, as this is asked
  // several times on every run entry.
  bool Running() const { return FRunningMachines > 0 && FScripts; }
  void SetRunning(bool AValue);
  // Called by each machine when its running state changes.
  void CheckRunningChanged(TatVirtualMachine* AMachine);
  // Called by each machine of a script of this scripter as it starts or stops running.
  void CountRunningMachine(bool ARunning) { FRunningMachines += ARunning ? 1 : -1; }
  void DoBeforeExecute(TatVirtualMachine* AMachine, const String& ALabel);

  // ---- Objects scripts create ----
  // Takes charge of an object a script just created: when the script never frees it (nor does
  // an owner component or collection), FreeScriptObjects frees it, and this scripter's
  // destruction at the latest. Returns the object.
  TObject* AdoptScriptObject(TObject* AObject);
  // Frees the objects scripts created and left alive, newest first, so that a text file left
  // open is written out and closed. All are freed; the first failure is raised afterwards.
  void FreeScriptObjects();

  // ---- Called by the script unit ----
  // A cleared script loses its event bindings; a recompiled one keeps those whose routine
  // still exists.
  void UnbindScriptEvents(TatScript* AScript);
  void RebindScriptEvents(TatScript* AScript);
  // Removes and frees the DLL-call libraries of the script.
  void UnloadScriptDLLs(TatScript* AScript);
  // Empties the compiled code held for component streaming.
  void ClearCompiledCode();
  bool DoUnknownElement(TElementContext& AContext);

  // ---- Forwards to the current script ----
  void CheckDefaultScript() const;
  bool Compiled() const;
  void SetCompiled(bool AValue);
  bool SilentCompiled() const;
  void SetSilentCompiled(bool AValue);
  bool ExpandedDebugInfo() const;
  TSimplifiedCode* FirstInstruction() const;
  TatScriptInfo* ScriptInfo() const;
  TStrings* SourceCode() const;
  void SetSourceCode(const TStrings* ALines);
  void GetRowColFromSource(int APos, int& row, int& col) const;
  void ExpandDebugInfo(bool RequiresCompilation);
  void LoadCodeFromStream(TStream* AStream);
  void SaveCodeToStream(TStream* AStream);
  void LoadCodeFromFile(const String& AFileName);
  void SaveCodeToFile(const String& AFileName);

  // ---- Forwards to the current script's machine ----
  TatVirtualMachine* CurrentMachine() const;
  TObject* CurrentObject() const;
  TatClass* CurrentClass() const;
  bool Halted() const;
  String LastExceptionMessage() const;
  int LastExceptionLine() const;
  int LastExceptionCol() const;
  int LastExceptionHelpContext() const;
  String LastExceptionClassName() const;
  bool Paused() const;
  void SetPaused(bool AValue);
  void SolveAbsoluteAddressing();
  int InputArgCount() const;
  Variant GetInputArg(int AIndex) const;
  String GetInputArgAsString(int AIndex) const;
  int32_t GetInputArgAsInteger(int AIndex) const;
  int64_t GetInputArgAsInt64(int AIndex) const;
  bool GetInputArgAsBoolean(int AIndex) const;
  double GetInputArgAsFloat(int AIndex) const;
  Variant GetArrayIndex(int ADim) const;
  void ReturnOutputArg(const Variant& AValue);
  void SetInputArg(int AIndex, const Variant& AValue);
  void SetInputArgIfByRef(int AIndex, const Variant& AValue);

  // ---- Host definitions: classes to the registry, the rest to the internal class ----
  TatClass* DefineClass(TClass AClass, const String& AClassName = {});
  TatClass* AddNativeClass(TClass AClass) { return DefineClass(AClass); }
  TatClass* ClassByName(const String& AName) const;
  TatClass* SystemLibrary() const;
  TatMethod* DefineMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                          TClass AResultClass, TMachineProc AProc, bool AIsClassMethod = false,
                          int ADefArgCount = 0, const String& AParameterHints = {});
  TatProperty* DefineProp(const String& AName, TatTypeKind ADataType, TMachineProc AGetter,
                          TMachineProc ASetter = {}, TClass APropertyClass = nullptr,
                          bool AIsClassProp = false, int AIndexCount = 0);
  void AddConstant(const String& AName, const Variant& AValue);
  void AddEnumeration(PTypeInfo ATypeInfo);
  void AddObject(const String& AName, TObject* AObject);
  // A host variable (Variant, double, float, String, int32_t or bool) read and written live.
  template <class T> void AddVariable(const String& AName, T& AVar) {
    InternalClass()->AddVariable(AName, AVar);
  }
  void RemoveProperty(const String& AName);
  bool PropertyExists(const String& AName) const;
  TatClass* UsesObject(TObject* AObject, const String& AName = {},
                       const String& AClassName = {});
  void AddComponent(TComponent* AComp);
  void AddComponents(TComponent* AComp);
  TatClass* DefineFormClass(TComponent* AForm, const String& AFormClassName = {});
  void AddForm(TComponent* AForm, const String& AFormClassName = {});
  void AddDataModule(TComponent* ADataModule, const String& ADataModuleClassName = {});
  [[noreturn]] void AddFunction(const String& AName, void* AAddress);

  // Host classes and records from type information.
  TatClass* DefineClassByRTTI(TClass AClass, const String& AClassName = {},
                              TMemberVisibilitySet AVisibilityFilter = {mvPublic, mvPublished},
                              bool ARecursive = false, TRedefineOption ARedefine = roNone);
  TatClass* DefineClassByRTTI(TClass AClass, TRedefineOption ARedefine, bool ARecursive,
                              const String& AClassName = {},
                              TMemberVisibilitySet AVisibilityFilter = {mvPublic, mvPublished});
  TatClass* DefineRecord(PTypeInfo ATypeInfo, const String& ARecordName = {});
  TatClass* DefineRecordByRTTI(PTypeInfo ATypeInfo);
  TatTypeKind ScrTypeKind(PTypeInfo AType) const { return orv::ScrTypeKind(AType); }

  // ---- Libraries ----
  // A scripter made while one of these lives registers its automatically loaded libraries (and
  // the True and False constants that follow them) when it is first looked into or defined on
  // (a compile, a definition, a look-up of a class or library), or at LoadDeferredLibraries,
  // instead of at construction: a window can show before the libraries are registered.
  class TDeferLibraries {
  public:
    TDeferLibraries();
    ~TDeferLibraries();
    TDeferLibraries(const TDeferLibraries&) = delete;
    TDeferLibraries& operator=(const TDeferLibraries&) = delete;

  private:
    bool FWas;
  };
  bool LibrariesDeferred() const { return FLibrariesDeferred; }
  void LoadDeferredLibraries() const {
    if (FLibrariesDeferred) const_cast<TatCustomScripter*>(this)->LoadLibrariesNow();
  }
  void AddDefaultLibraries();
  TatScripterLibrary* FindLibraryByClass(TatScripterLibraryClass ALibraryClass) const;
  TatScripterLibrary* AddLibrary(TatScripterLibraryClass ALibraryClass, bool ADefault);
  template <class L> L* AddLibrary(bool ADefault) {
    return static_cast<L*>(AddLibrary(LibraryClassOf<L>(), ADefault));
  }
  void AddLibraryInstance(TatScripterLibrary* ALibrary, const String& AName, bool ADefault,
                          bool AddMethod, const String& LibName);
  // Finalizes the instance and takes it out of this scripter; it is not freed.
  void RemoveLibraryInstance(TatScripterLibrary* ALibrary, const String& AName);
  TatScripterLibrary* LoadLibrary(const String& ALibraryName, bool ADefault, bool ASilent);
  void LoadLibrary2(const String& ALibraryName, bool ADefault) {
    LoadLibrary(ALibraryName, ADefault, false);
  }
  const std::vector<TatScripterLibrary*>& LibInstances() const {
    LoadDeferredLibraries();
    return FLibInstances;
  }
  const String& LibraryNameUnderRegistration() const { return FLibraryNameUnderRegistration; }
  TScripterLibraryOptions* LibOptions() const { return FLibOptions.get(); }
  void SetLibOptions(const TScripterLibraryOptions& AOptions);
  // Takes over every class of another registry with its methods and properties. Entries of the
  // same name are completed rather than replaced, so this scripter's own internal class and the
  // pointers the scripter and its scripts hold into the registry stay valid.
  void SetClasses(const TatClasses& ASource);
  String FindScriptLibraryFile(const String& AName) const;
  String FindFormFile(const String& AName) const;
  const std::vector<TatScript*>& LoadedScripts() const { return FLoadedScripts; }

  // ---- Errors (called by the script unit) ----
  // Prefixes "Unit <name>: ", fires the compile-error event and raises EatCompileError with the
  // position, or aborts silently when a handler turned ShowException off.
  [[noreturn]] void CompileError(const String& AMsg, int ARow, int ACol, TatScript* AScript);
  // Prefixes "File library <name>: ", fires the run-time error event at the row and column of
  // the script's current instruction and raises EatScripterRuntime, or aborts silently.
  [[noreturn]] void RuntimeError(const String& AMsg, TatScript* AScript);

  // ---- Debugging (the current script's machine; see debugger.h) ----
  TatScriptBreakPoints* BreakPoints() const;
  TSimplifiedCode* InstructionByLine(int ARow) const;
  TSimplifiedCode* EntryPoint(const String& ALabel) const;
  void DebugTraceInto();
  void DebugStepOver();
  void DebugTraceIntoLine();
  void DebugStepOverLine();
  void DebugRunUntilReturn();
  void DebugRunToPoint(TSimplifiedCode* AInstruction);
  void DebugRunToLine(int ALine);
  bool DebugToggleBreakPoint(TSimplifiedCode* AInstruction);
  TSimplifiedCode* DebugToggleBreakLine(int ALine);
  int DebugExecutionLine() const;
  bool CallExecHookEvent() const;
  void SetCallExecHookEvent(bool AValue);
  // The scripter's watch list (the IDE's).
  TatScripterWatches* Watches() const { return FWatches.get(); }
  // Runs script text in the frame of the routine in progress; False without a machine.
  bool InProcessExecute(const String& AScriptStub);
  // The value of an expression in the routine in progress; Null when nothing runs or it fails.
  Variant EvaluateExpression(const String& AExpression);

  // ---- Other operations ----
  // "Button1" + "OnClick" gives "Button1Click".
  static String BuildEventHandlerName(TComponent* Instance, const String& PropName);
  int DeclareEventHandler(const String& AProcName);
  static String ProductVersion();

  // ---- Properties ----
  TatClasses* Classes() const {
    LoadDeferredLibraries();
    return FClasses.get();
  }
  // The registry as it stands, deferred libraries or not: for keeping, not for looking into.
  TatClasses* ClassRegistry() const { return FClasses.get(); }
  TatObjects* DefaultInstances() const {
    LoadDeferredLibraries();
    return FDefaultInstances.get();
  }
  TatObject* InternalInstance() const {
    LoadDeferredLibraries();
    return FInternalInstance;
  }
  // The registry class that carries the scripter-level names.
  TatClass* InternalClass() const;
  TatScripterEventBroker* EventBroker() const { return FEventBroker; }
  bool DeferObjectResolution() const { return FDeferObjectResolution; }
  void SetDeferObjectResolution(bool AValue) { FDeferObjectResolution = AValue; }
  TScriptClass ScriptClass() const { return FScriptClass; }
  void SetScriptClass(TScriptClass AClass) { FScriptClass = AClass; }
  TMachineClass MachineClass() const { return FMachineClass; }
  void SetMachineClass(TMachineClass AClass) { FMachineClass = AClass; }
  TTypeKinds TypeInfoFilter() const { return FTypeInfoFilter; }
  void SetTypeInfoFilter(TTypeKinds AFilter) { FTypeInfoFilter = AFilter; }
  bool OptionExplicit() const { return FOptionExplicit; }
  void SetOptionExplicit(bool AValue) { FOptionExplicit = AValue; }
  bool ShortBooleanEval() const { return FShortBooleanEval; }
  void SetShortBooleanEval(bool AValue) { FShortBooleanEval = AValue; }
  bool SaveCompiledCode() const { return FSaveCompiledCode; }
  void SetSaveCompiledCode(bool AValue) { FSaveCompiledCode = AValue; }
  bool AllowDLLCalls() const { return FAllowDLLCalls; }
  void SetAllowDLLCalls(bool AValue) { FAllowDLLCalls = AValue; }
  bool EventSupport() const { return FEventSupport; }
  void SetEventSupport(bool AValue);
  TEventSetMode EventSetMode() const { return FEventSetMode; }
  void SetEventSetMode(TEventSetMode AValue) { FEventSetMode = AValue; }
  TEventUnsetMode EventUnsetMode() const { return FEventUnsetMode; }
  void SetEventUnsetMode(TEventUnsetMode AValue) { FEventUnsetMode = AValue; }
  TComponentClass ScriptFormClass() const { return FScriptFormClass; }
  void SetScriptFormClass(TComponentClass AClass);
  TScriptBaseObjectClass ScriptBaseObjectClass() const { return FScriptBaseObjectClass; }
  void SetScriptBaseObjectClass(TScriptBaseObjectClass AClass);
  bool LoadFormEvents() const { return FLoadFormEvents; }
  void SetLoadFormEvents(bool AValue) { FLoadFormEvents = AValue; }
  bool PreventStackInitialization() const { return FPreventStackInitialization; }
  void SetPreventStackInitialization(bool AValue) { FPreventStackInitialization = AValue; }
  // Many short runs one after another (a filter run once per NC line): while a series lasts
  // the machines leave what a run put on the stack above its globals, since every slot is
  // written before it is read; the end of the series lets those values go. Series nest.
  void BeginRunSeries() { ++FRunSeries; }
  void EndRunSeries();
  bool InRunSeries() const { return FRunSeries > 0; }
  bool AutoLoadClassUsingRTTI() const { return FAutoLoadClassUsingRTTI; }
  void SetAutoLoadClassUsingRTTI(bool AValue) { FAutoLoadClassUsingRTTI = AValue; }
  TMemoryStream* PCode() const { return FPCode.get(); }
  [[noreturn]] void RaiseNoScriptFormClass() const;

  // ---- Events ----
  TScriptErrorEvent OnCompileError;
  TScriptErrorEvent OnRuntimeError;
  TBeforeExecuteEvent OnBeforeExecute;
  TTranslateMethodGetterProc OnTranslateMethodGetter;
  TTranslateMethodSetterProc OnTranslateMethodSetter;
  TUnknownElementEvent OnUnknownElement;
  TNotifyEvent OnRunningChanged;
  TNotifyEvent OnDebugHook;
  TNotifyEvent OnSingleDebugHook;
  TNotifyEvent OnBreakpointStop;
  TLoadLibraryEvent OnLoadLibrary;
  // The deferred libraries are registered (see TDeferLibraries).
  TNotifyEvent OnLibrariesLoaded;

  // Event properties read and written for scripts (through the event broker).
  void TranslateMethodGetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             Variant& AValue);
  void TranslateMethodSetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             const Variant& AValue);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Streams the current script's compiled code as the binary property "PCode" when
  // SaveCompiledCode is on.
  void DefineProperties(TFiler* AFiler) override;

  // Values a derived scripter needs in place while the base constructor runs (C++ does not
  // dispatch virtual calls to a derived class during construction).
  struct TConstructionDefaults {
    bool OptionExplicit = false;
    bool ShortBooleanEval = false;
    TScriptClass ScriptClass = nullptr;       // what SetupScriptClass sets
    TScriptClass FirstScriptClass = nullptr;  // class of the first script
  };
  TatCustomScripter(TComponent* AOwner, const TConstructionDefaults& ADefaults);

private:
  void Construct(const TConstructionDefaults& ADefaults);
  void LoadLibrariesNow();
  void RegisterConstructors();
  void FreeLibraryInstances();
  TatVirtualMachine* CheckedMachine() const;
  TatScript* CheckedScript() const;
  // Machine procedures of the constructors every scripter registers.
  void ComponentCreateProc(TatVirtualMachine* AMachine);
  void ScriptObjectCreateProc(TatVirtualMachine* AMachine);
  void ScriptFormCreateProc(TatVirtualMachine* AMachine);
  void FormComponentGetter(TatVirtualMachine* AMachine);
  // The generic procedures of members defined from type information (rtti_classes.cpp).
  friend class TatClasses;
  void RttiFieldGetter(TatVirtualMachine* AMachine);
  void RttiFieldSetter(TatVirtualMachine* AMachine);
  void RttiPropertyGetter(TatVirtualMachine* AMachine);
  void RttiPropertySetter(TatVirtualMachine* AMachine);
  void RttiIndexedPropertyGetter(TatVirtualMachine* AMachine);
  void RttiIndexedPropertySetter(TatVirtualMachine* AMachine);
  void RttiMethodCaller(TatVirtualMachine* AMachine);
  void RttiRecordFieldGetter(TatVirtualMachine* AMachine);
  void RttiRecordFieldSetter(TatVirtualMachine* AMachine);
  void RttiRecordMethodCaller(TatVirtualMachine* AMachine);
  void RttiRecordCreate(TatVirtualMachine* AMachine);
  void RttiRecordFree(TatVirtualMachine* AMachine);
  void DefineRttiMemberType(PTypeInfo AType, TDefineClassOptions* AOptions);

  bool FDeferObjectResolution = false;
  bool FLibrariesDeferred = false;
  TScriptClass FScriptClass = nullptr;
  TScriptClass FConstructionScriptClass = nullptr;
  TMachineClass FMachineClass = nullptr;
  TTypeKinds FTypeInfoFilter;
  std::unique_ptr<TatScripts> FScripts;
  TatScript* FCurrentScript = nullptr;
  std::unique_ptr<TatObjects> FDefaultInstances;
  std::unique_ptr<TatClasses> FClasses;
  std::vector<TatScripterLibrary*> FLibInstances;
  TatObject* FInternalInstance = nullptr;
  std::unique_ptr<TatInternalObject> FInternalObject;
  std::unique_ptr<TMemoryStream> FPCode;
  bool FOptionExplicit = false;
  bool FEventSupport = false;
  TEventSetMode FEventSetMode = esReplaceEvent;
  TEventUnsetMode FEventUnsetMode = euReplaceNil;
  TatScripterEventBroker* FEventBroker = nullptr;
  std::vector<TatScript*> FLoadedScripts;
  bool FShortBooleanEval = false;
  bool FSaveCompiledCode = false;
  std::unique_ptr<TScripterLibraryOptions> FLibOptions;
  bool FAllowDLLCalls = false;
  bool FLastRunning = false;
  int FRunningMachines = 0;
  TComponentClass FScriptFormClass = nullptr;
  TComponentClass FConstructorFormClass = nullptr;
  bool FLoadFormEvents = false;
  TScriptBaseObjectClass FScriptBaseObjectClass = nullptr;
  String FLibraryNameUnderRegistration;
  bool FPreventStackInitialization = false;
  int FRunSeries = 0;
  bool FAutoLoadClassUsingRTTI = false;
  bool FSettingPaused = false;
  std::unique_ptr<TatScripterWatches> FWatches;
  // Handles of the objects scripts created; freed ones drop out when the list is compacted.
  std::vector<int> FScriptObjects;
  size_t FScriptObjectsCompactAt = 64;
};

// The script value of an object a script just created through AMachine; the machine's scripter
// frees it if the script never does.
Variant ScriptObjectToVar(TatVirtualMachine* AMachine, TObject* AObject);

class TatBaseScripter : public TatCustomScripter {
  ORV_CLASS(TatBaseScripter, TatCustomScripter)
public:
  // The first script is of AFirstLanguage (a host that knows its script's language saves the
  // unit it would not use).
  explicit TatBaseScripter(TComponent* AOwner, TScriptLanguage AFirstLanguage = slPascal);

  void SetupScriptClass() override;
  TScriptClass GetDefaultScriptClass() override;
  void Loaded() override;

  TScriptLanguage DefaultLanguage() const { return FDefaultLanguage; }
  void SetDefaultLanguage(TScriptLanguage ALanguage) { FDefaultLanguage = ALanguage; }
  // A new script of the language's class; the current script stays as it is.
  TatScript* AddScript(TScriptLanguage ALanguage);

private:
  TScriptLanguage FDefaultLanguage = slPascal;
};

// The scripter hosts place.
class TatScripter : public TatBaseScripter {
  ORV_CLASS(TatScripter, TatBaseScripter)
public:
  explicit TatScripter(TComponent* AOwner, TScriptLanguage AFirstLanguage = slPascal)
      : TatBaseScripter(AOwner, AFirstLanguage) {}
};

}  // namespace orv
