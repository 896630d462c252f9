/*
 * Implements the scripter component, which ties together a list of scripts, the classes and
 * default instances those scripts can name, the loaded libraries, the event broker and the
 * watches. Process-wide registrations (machine class, language classes, form factory) are read
 * when a scripter is built or a form is needed. Construction sets up the collections and the first
 * script, then registers the libraries at once or leaves them until something looks into the
 * classes. Calls for running, stepping and arguments go to the current script's machine, and a
 * missing current script raises there. Script-created objects are tracked by handle, and the
 * destructor frees them before the scripts they depend on.
 */
#include "source/core/scripter.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/rtl/filenames.h"
#include "source/core/debugger.h"
#include "source/core/event_broker.h"
#include "source/core/record_wrapper.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_form_provider.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QSet>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TatCustomScripter, "atScript")
ORV_IMPLEMENT_CLASS(TatBaseScripter, "atScript")
ORV_IMPLEMENT_CLASS(TatScripter, "atScript")

// ---------------------------------------------------------------------------------------------
// Globals the scripter reads

namespace {

// Choices shared by the scripters of the process. Each pointer starts null, and the accessors
// below either replace null with a built-in class or pass it on as "none registered".
struct TScripterGlobals {
  TMachineClass MachineClass = nullptr;
  TComponentClass ScriptFormClass = nullptr;
  // Slot 1 belongs to slBasic and slot 0 to any other language; RegisterScriptLanguageClass and
  // ScriptClassOfLanguage must keep using the same mapping.
  TScriptClass LanguageClasses[2] = {nullptr, nullptr};
  QSet<TClass> ScriptBasedFormClasses;
  TScriptFormFactory FormFactory = nullptr;
  TScriptOfFormFunc ScriptOfForm = nullptr;
};

// The function-local static is built on the first call, so a registration that runs during the
// static initialisation of another source file still finds a constructed object.
TScripterGlobals& Globals() {
  static TScripterGlobals globals;
  return globals;
}

// The class library's silent abort.
[[noreturn]] void AbortSilently() { throw EAbort(QStringLiteral("Operation aborted")); }

[[noreturn]] void RaiseNoDefaultScript() {
  RaiseInternalError(QStringLiteral("Default script is not available"));
}

}  // namespace

// TatBaseScripter calls these hooks at the end of its constructor and of Loaded. A scripter
// derived directly from TatCustomScripter does not pass through them.
TScripterHook ScripterCreatedHook;
TScripterHook ScripterLoadedHook;

// Construct reads this once into FMachineClass, so changing the default later affects scripters
// built afterwards and leaves existing ones with the class they took.
TMachineClass DefaultMachineClass() {
  TMachineClass cls = Globals().MachineClass;
  return cls ? cls : TatVirtualMachine::StaticClass();
}
void SetDefaultMachineClass(TMachineClass AClass) { Globals().MachineClass = AClass; }
// Unlike the machine class this has no fallback: null means no form class is known yet, and
// RequireScriptFormClass then asks the form provider for one.
TComponentClass DefaultScriptFormClass() { return Globals().ScriptFormClass; }
void SetDefaultScriptFormClass(TComponentClass AClass) { Globals().ScriptFormClass = AClass; }

void RegisterScriptLanguageClass(TScriptLanguage ALanguage, TScriptClass AClass) {
  Globals().LanguageClasses[ALanguage == slBasic ? 1 : 0] = AClass;
}

// A language whose class was not registered gets plain TatScript, so callers can create an item
// from the result without testing it for null.
TScriptClass ScriptClassOfLanguage(TScriptLanguage ALanguage) {
  TScriptClass cls = Globals().LanguageClasses[ALanguage == slBasic ? 1 : 0];
  return cls ? cls : TatScript::StaticClass();
}

void RegisterScriptBasedFormClass(TComponentClass AClass) {
  Globals().ScriptBasedFormClasses.insert(AClass);
}

// Climbs from AClass to the root and accepts the first registered class it meets, so descendants
// of a registered form class qualify too. A null class ends the loop at once and gives false.
bool ImplementsScriptBasedForm(TComponentClass AClass) {
  for (TClass cls = AClass; cls; cls = cls->ClassParent())
    if (Globals().ScriptBasedFormClasses.contains(cls)) return true;
  return false;
}

// Factory and lookup belong together: the factory builds a form for a machine, and the lookup
// leads from such a form back to its script in ScriptOfScriptForm.
void SetScriptFormFactory(TScriptFormFactory AFactory, TScriptOfFormFunc AScriptOfForm) {
  Globals().FormFactory = AFactory;
  Globals().ScriptOfForm = AScriptOfForm;
}

// Whether scripters made now leave their automatic libraries for later (TDeferLibraries).
bool& DeferringLibraries() {
  // Kept per thread, so a TDeferLibraries scope on one thread leaves scripters built at the same
  // time on another thread loading their libraries as usual.
  thread_local bool deferring = false;
  return deferring;
}

// Gives nullptr both for a null form and while no lookup function has been set, so it can be asked
// before form support is installed.
TatScript* ScriptOfScriptForm(TObject* AForm) {
  return Globals().ScriptOfForm && AForm ? Globals().ScriptOfForm(AForm) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TatCustomScripter::TatCustomScripter(TComponent* AOwner)
    : TatCustomScripter(AOwner, TConstructionDefaults{}) {}

TatCustomScripter::TatCustomScripter(TComponent* AOwner, const TConstructionDefaults& ADefaults)
    : TComponent(AOwner) {
  // These options are set ahead of Construct because Construct already creates the first script,
  // which should find its scripter's options in place.
  FOptionExplicit = ADefaults.OptionExplicit;
  FShortBooleanEval = ADefaults.ShortBooleanEval;
  Construct(ADefaults);
}

// The order matters. The class list must exist before the first script is added and before the
// default instances, which are built on it; the broker must exist before event support is switched
// on; and library registration comes last because it uses the classes, the default instances and
// the internal object.
void TatCustomScripter::Construct(const TConstructionDefaults& ADefaults) {
  FScriptFormClass = DefaultScriptFormClass();
  FScriptBaseObjectClass = TScriptBaseObject::StaticClass();
  FLastRunning = false;
  FMachineClass = DefaultMachineClass();
  FScriptClass = ADefaults.ScriptClass;

  FLibOptions = std::make_unique<TScripterLibraryOptions>();
  FLibOptions->SearchPath() << QStringLiteral("$(CURDIR)") << QStringLiteral("$(APPDIR)");
  // With script files off, LoadLibrary skips its file search, so the search path above has no
  // effect on libraries until the host turns the option on.
  FLibOptions->SetUseScriptFiles(false);

  FScripts = std::make_unique<TatScripts>(this);
  FSaveCompiledCode = false;
  FPCode = std::make_unique<TMemoryStream>();
  FDeferObjectResolution = false;
  // tkMethod is left out on purpose: SetEventSupport(true) further down adds it together with the
  // translators that method properties need.
  FTypeInfoFilter = {tkInteger, tkChar,    tkEnumeration, tkFloat,   tkString,
                     tkSet,     tkClass,   tkWChar,       tkLString, tkWString,
                     tkVariant, tkArray,   tkInt64,       tkUString};

  FClasses = std::make_unique<TatClasses>(this);
  // The first script is of the class the most derived scripter chose; during construction the
  // virtual GetDefaultScriptClass cannot reach that scripter yet.
  FConstructionScriptClass = ADefaults.FirstScriptClass;
  FCurrentScript = FScripts->Add();
  FConstructionScriptClass = nullptr;
  FDefaultInstances = std::make_unique<TatObjects>(FClasses.get());

  FEventBroker = new TatScripterEventBroker(this);
  // SetEventSupport returns early when the value does not change, so FEventSupport must still be
  // false here for the filter and the translators to be set up.
  SetEventSupport(true);
  FEventSetMode = esReplaceEvent;
  FEventUnsetMode = euReplaceNil;

  FWatches = std::make_unique<TatScripterWatches>(this);

  // The constructors and the scripter-level names are registered with the libraries, in the
  // same order: a deferring scripter defines no class before it is first looked into. The form
  // class is the one of construction, as when they were registered here.
  FConstructorFormClass = FScriptFormClass;
  // Both ways start from the deferred state. LoadLibrariesNow clears the flag itself, so immediate
  // and postponed loading run through the same code.
  FLibrariesDeferred = true;
  if (!DeferringLibraries()) LoadLibrariesNow();
}

// Remembers the previous state instead of assuming false, so scopes can nest. The outer scope
// saves false and sets true, the inner one saves true; when the inner one ends deferring stays
// true, and the end of the outer one brings back false.
TatCustomScripter::TDeferLibraries::TDeferLibraries() : FWas(DeferringLibraries()) {
  DeferringLibraries() = true;
}

TatCustomScripter::TDeferLibraries::~TDeferLibraries() { DeferringLibraries() = FWas; }

void TatCustomScripter::LoadLibrariesNow() {
  // Cleared before anything is registered: InternalClass and AddLibraryInstance, both reached from
  // here, ask for the deferred libraries first, and a flag still set would send them back into
  // this method.
  FLibrariesDeferred = false;
  // A scripter that goes before it needed them never registers them.
  if (ComponentState().Contains(csDestroying)) return;
  RegisterConstructors();
  FInternalObject = std::make_unique<TatInternalObject>();
  // The internal instance has to exist before the default libraries are added, because adding a
  // library defines a method on InternalClass, which is null without this instance.
  FInternalInstance = FDefaultInstances->Add(FInternalObject.get());
  AddDefaultLibraries();
  InternalClass()->AddConstant(QStringLiteral("True"), Variant(true));
  InternalClass()->AddConstant(QStringLiteral("False"), Variant(false));
  DoLibrariesLoaded();
}

// When libraries load during construction the host has not yet been able to assign
// OnLibrariesLoaded; a handler is reached when loading was deferred until after it was assigned.
void TatCustomScripter::DoLibrariesLoaded() {
  if (OnLibrariesLoaded) OnLibrariesLoaded(this);
}

TatCustomScripter::~TatCustomScripter() {
  // Nothing registers the deferred libraries on the way out.
  FLibrariesDeferred = false;
  // Objects of script classes and forms still look at their scripts, so they go first. A
  // destructor cannot raise: a failure (the last write of a file left open) goes to the log.
  try {
    FreeScriptObjects();
  } catch (const Exception& e) {
    qCritical("%s", qPrintable(e.Message()));
  }
  // FLoadedScripts and FCurrentScript merely point at scripts that FScripts owns, so they are
  // emptied around its release. The broker goes after the scripts, then the libraries, the default
  // instances with the internal instance among them, the internal object that instance refers to,
  // and last the classes on which the default instances were built.
  FWatches.reset();
  FLibOptions.reset();
  FLoadedScripts.clear();
  FScripts.reset();
  FCurrentScript = nullptr;
  delete FEventBroker;
  FEventBroker = nullptr;
  FPCode.reset();
  FreeLibraryInstances();
  FDefaultInstances.reset();
  FInternalInstance = nullptr;
  FInternalObject.reset();
  FClasses.reset();
}

// Records an object a script created so that the scripter can free it later. The list holds
// handles, not pointers, so an object the script frees itself needs no removal here: its handle
// just stops resolving. A null object is passed through unrecorded.
TObject* TatCustomScripter::AdoptScriptObject(TObject* AObject) {
  if (!AObject) return nullptr;
  // Scripts that create and free objects in a loop leave retired handles behind: dropping them
  // once the list has doubled keeps it proportional to the objects alive.
  if (FScriptObjects.size() >= FScriptObjectsCompactAt) {
    std::erase_if(FScriptObjects, [](int AHandle) { return !HandleToObject(AHandle); });
    // The next sweep waits until the list has doubled, but not below 64 entries. If 50 of 64
    // handles are still live the new limit is 100; if 10 are, it stays at 64. This spreads the
    // cost of a sweep over many adoptions.
    FScriptObjectsCompactAt = std::max<size_t>(64, 2 * FScriptObjects.size());
  }
  FScriptObjects.push_back(ObjectToHandle(AObject));
  return AObject;
}

// Frees the remaining script-created objects from the newest to the oldest. Objects that have an
// owner or sit in a collection are left to them. A failing object does not stop the loop; the
// first error is kept and raised after the list is empty, and later errors are dropped.
void TatCustomScripter::FreeScriptObjects() {
  std::unique_ptr<Exception> firstError;
  while (!FScriptObjects.empty()) {
    TObject* object = HandleToObject(FScriptObjects.back());
    // The handle is taken off before the object is freed, so code run by its clean-up sees a list
    // without it. Since the loop tests for an empty list each time, objects adopted during that
    // clean-up are handled too.
    FScriptObjects.pop_back();
    // Gone already, or the owner's to free.
    if (!object) continue;
    if (auto* component = Is<TComponent>(object); component && component->Owner()) continue;
    if (auto* item = Is<TCollectionItem>(object); item && item->Collection()) continue;
    try {
      object->Free();
    } catch (const Exception& e) {
      // The caught exception ends with this handler, so a clone is kept for raising after the
      // loop.
      if (!firstError) firstError.reset(e.Clone());
      // Its clean-up failed, not its destruction: the object still goes.
      delete object;
    }
  }
  FScriptObjectsCompactAt = 64;
  if (firstError) firstError->Raise();
}

// Common exit of the constructor procedures: the new object is handed to the machine's scripter
// for later freeing and then returned to the script as a handle. Without a machine, or with one
// that has no scripter, the object is converted but nobody here takes charge of it.
Variant ScriptObjectToVar(TatVirtualMachine* AMachine, TObject* AObject) {
  TatCustomScripter* scripter = AMachine ? AMachine->Scripter() : nullptr;
  if (scripter) scripter->AdoptScriptObject(AObject);
  return ObjectToVar(AObject);
}

void TatCustomScripter::FreeLibraryInstances() {
  while (!FLibInstances.empty()) {
    TatScripterLibrary* library = FLibInstances.back();
    // Taken out of the list before Free, so anything the library's destructor looks up no longer
    // finds the half-destroyed library.
    FLibInstances.pop_back();
    library->Free();
  }
}

// Gives scripts a class method Create on the three kinds of object they can build. The form
// constructor is registered only if a form class was already known when the scripter was
// constructed.
void TatCustomScripter::RegisterConstructors() {
  FClasses->DefineClass(TComponent::StaticClass())
      ->DefineMethod(QStringLiteral("Create"), 1, tkClass, TComponent::StaticClass(),
                     MachineProc<&TatCustomScripter::ComponentCreateProc>(this), true, 0,
                     QStringLiteral("AOwner:TComponent"));
  FClasses->DefineClass(TScriptBaseObject::StaticClass())
      ->DefineMethod(QStringLiteral("Create"), 0, tkClass, TScriptBaseObject::StaticClass(),
                     MachineProc<&TatCustomScripter::ScriptObjectCreateProc>(this), true, 0);
  if (FConstructorFormClass)
    FClasses->DefineClass(FConstructorFormClass)
        ->DefineMethod(QStringLiteral("Create"), 1, tkClass, FConstructorFormClass,
                       MachineProc<&TatCustomScripter::ScriptFormCreateProc>(this), true, 0,
                       QStringLiteral("AOwner:TComponent"));
}

// Creates an object of the class the script named, not of TComponent, because the class comes from
// the machine's current class. The owner argument also decides the lifetime: an object with an
// owner is left to it by FreeScriptObjects, while one without is freed by the scripter.
void TatCustomScripter::ComponentCreateProc(TatVirtualMachine* AMachine) {
  TatClass* cls = AMachine->CurrentClass();
  TClass classRef = cls ? cls->ClassRef() : nullptr;
  auto* owner = As<TComponent>(VarToObject(AMachine->GetInputArg(0)));
  // Covers both a call without a host class behind it and a class that has no way to create a
  // component; the message then names the script class, or nothing when there is none.
  if (!classRef || !classRef->CanCreateComponent())
    AMachine->RuntimeError(QStringLiteral("Cannot create an object of class '%1'")
                               .arg(cls ? cls->Name() : String()));
  AMachine->ReturnOutputArg(ScriptObjectToVar(AMachine, classRef->CreateComponent(owner)));
}

// The method is registered on TScriptBaseObject, but the object is of FScriptBaseObjectClass as it
// stands at the time of the call, so a class set by the host later on still takes effect.
void TatCustomScripter::ScriptObjectCreateProc(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ScriptObjectToVar(
      AMachine, TScriptBaseObject::CreateFromScript(FScriptBaseObjectClass, AMachine)));
}

namespace {
TScriptFormProvider ScriptFormProvider = nullptr;
}  // namespace

void SetScriptFormProvider(TScriptFormProvider AProvider) { ScriptFormProvider = AProvider; }

// Runs the provider while no factory is set, expecting it to install one through
// SetScriptFormFactory, and then reports whether a factory is really there. Once one is set the
// provider is not called again.
bool ProvideScriptForms() {
  if (!Globals().FormFactory && ScriptFormProvider) ScriptFormProvider();
  return Globals().FormFactory != nullptr;
}

// A form class already set on the scripter wins. Otherwise form support is brought in and the
// default class is stored in the scripter, going through the check in SetScriptFormClass. If the
// class is still null after that, the error is raised, so the caller never gets null.
TClass RequireScriptFormClass(TatCustomScripter& AScripter) {
  if (!AScripter.ScriptFormClass() && ProvideScriptForms())
    AScripter.SetScriptFormClass(DefaultScriptFormClass());
  if (!AScripter.ScriptFormClass()) RaiseNoScriptFormClass();
  return AScripter.ScriptFormClass();
}

// The factory receives only the owner and the machine, not a class, so choosing what form to build
// is the factory's business. The test comes first so that a missing factory is not called.
void TatCustomScripter::ScriptFormCreateProc(TatVirtualMachine* AMachine) {
  if (!ProvideScriptForms()) RaiseNoScriptFormClass();
  auto* owner = As<TComponent>(VarToObject(AMachine->GetInputArg(0)));
  AMachine->ReturnOutputArg(ScriptObjectToVar(AMachine, Globals().FormFactory(owner, AMachine)));
}

// The orv:: prefix picks the free function; without it the name would resolve to this member,
// which would call itself without end.
void TatCustomScripter::RaiseNoScriptFormClass() const { orv::RaiseNoScriptFormClass(); }

// ---------------------------------------------------------------------------------------------
// Virtual operations and component overrides

void TatCustomScripter::DoCompileError(String& msg, int row, int col, bool& ShowException,
                                       TatScript*) {
  // The handler gets the message and ShowException by reference. CompileError reads both
  // afterwards, so a handler can reword the error or turn it into a silent abort.
  if (OnCompileError) OnCompileError(this, msg, row, col, ShowException);
}

void TatCustomScripter::DoRunningChanged(TObject* Sender) {
  if (OnRunningChanged) OnRunningChanged(Sender);
}

// The result tells whether a handler was there to be called, not what the handler decided.
bool TatCustomScripter::DoDebugHook() {
  if (!OnDebugHook) return false;
  OnDebugHook(this);
  return true;
}

void TatCustomScripter::DoSingleDebugHook() {
  if (OnSingleDebugHook) OnSingleDebugHook(this);
}

// Non-null only while Construct adds the first script. At that point the override of a derived
// class cannot be reached, and this version answers with the class passed through the construction
// defaults.
TScriptClass TatCustomScripter::GetDefaultScriptClass() { return FConstructionScriptClass; }

void TatCustomScripter::DoBreakpointStop() {
  if (OnBreakpointStop) OnBreakpointStop(this);
}

void TatCustomScripter::Clear() {
  ClearCompiledCode();
  for (int i = 0; i < FScripts->Count(); ++i) FScripts->Items(i)->Clear();
}

void TatCustomScripter::Compile() {
  // Compiling without a current script does nothing, whereas Execute raises in the same situation.
  if (FCurrentScript) FCurrentScript->Compile();
}

void TatCustomScripter::SilentCompile() {
  if (FCurrentScript) FCurrentScript->SilentCompile();
}

Variant TatCustomScripter::Execute(const Variant& Input) {
  // Raises without a current script and has that script check its machine, so it must come before
  // VirtualMachine() is used on the next line.
  CheckDefaultScript();
  return FCurrentScript->VirtualMachine()->Execute(Input);
}

Variant TatCustomScripter::Execute() { return Execute(Null()); }

// When another scripter is removed, the scripts here drop their registration as libraries in it,
// so none keeps referring to a scripter that is gone. FScripts is tested because the destructor
// releases it before the broker and the libraries, whose removal may still send notifications.
void TatCustomScripter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == this) return;
  if (auto* other = Is<TatCustomScripter>(AComponent))
    if (FScripts)
      for (int i = 0; i < FScripts->Count(); ++i)
        FScripts->Items(i)->SelfUnregisterAsLibrary(other, String());
}

void TatCustomScripter::Loaded() { TComponent::Loaded(); }

void TatCustomScripter::DefineProperties(TFiler* AFiler) {
  TComponent::DefineProperties(AFiler);
  bool hasData = FSaveCompiledCode && FCurrentScript && FCurrentScript->Compiled();
  if (hasData)
    if (auto* ancestor = Is<TatCustomScripter>(AFiler->Ancestor()); ancestor && ancestor->FPCode->Size() != 0)
      hasData = ancestor->FPCode->Size() != FPCode->Size();
  AFiler->DefineBinaryProperty(
      QStringLiteral("PCode"),
      [this](TStream& AStream) {
        // The stored form is a 32-bit length followed by that many bytes of compiled code, as the
        // writer below produces it.
        int32_t count = AStream.ReadInt32();
        int64_t start = AStream.Position();
        CheckedScript()->LoadCodeFromStream(&AStream);
        // The code is read twice: once to load the script, then again from the same start to keep
        // the raw image. With the length at offset 0 and 100 bytes of code, start is 4, and the
        // copy leaves the stream at 104 however far the loader had read.
        AStream.SetPosition(start);
        FPCode->SetSize(0);
        if (count > 0) FPCode->CopyFrom(AStream, count);
      },
      [this](TStream& AStream) {
        // The held image is rebuilt on every save rather than appended to.
        FPCode->SetSize(0);
        CheckedScript()->SaveCodeToStream(FPCode.get());
        // The length is known only after the script has written its code into FPCode, which is why
        // the image is built in memory before anything goes to AStream.
        AStream.WriteInt32(int32_t(FPCode->Size()));
        // Saving left the position at the end of the image; without going back to 0 the copy would
        // have nothing to read.
        FPCode->SetPosition(0);
        AStream.CopyFrom(*FPCode, FPCode->Size());
      },
      hasData);
}

// ---------------------------------------------------------------------------------------------
// Scripts and runs

TatScript* TatCustomScripter::CurrentDebugScript() const {
  // If the current script refers to an original script, the original is the one the debugger
  // should show; otherwise the current script stands for itself.
  if (FCurrentScript && FCurrentScript->OriginalScript()) return FCurrentScript->OriginalScript();
  return FCurrentScript;
}

void TatCustomScripter::CheckDefaultScript() const {
  if (!FCurrentScript) RaiseNoDefaultScript();
  FCurrentScript->CheckMachine();
}

// For calls that need the script but not its machine; CheckedMachine adds the machine check for
// the others.
TatScript* TatCustomScripter::CheckedScript() const {
  if (!FCurrentScript) RaiseNoDefaultScript();
  return FCurrentScript;
}

TatVirtualMachine* TatCustomScripter::CheckedMachine() const {
  CheckDefaultScript();
  return FCurrentScript->VirtualMachine();
}

// The lenient counterpart of CheckedMachine: it gives nullptr instead of raising, and its callers
// turn that into an empty result or false.
TatVirtualMachine* TatCustomScripter::CurrentMachine() const {
  return FCurrentScript ? FCurrentScript->VirtualMachine() : nullptr;
}

// Gives the bare decimal handle. In a routine name it stands between square brackets, where
// GetInfoFromRoutineName reads it back.
String TatCustomScripter::ScriptHandleText(TatScript* AScript) {
  return String::number(ObjectToHandle(AScript));
}

// Splits a routine name of the form "[handle]name". For "[42]Run" the closing bracket is at index
// 3, the two characters from index 1 give 42, and RName becomes "Run". Without a leading or a
// closing bracket RName stays as it was and AMachine is null.
void TatCustomScripter::GetInfoFromRoutineName(String& RName, TatVirtualMachine*& AMachine) const {
  AMachine = nullptr;
  int close = RName.indexOf(QLatin1Char(']'));
  if (!RName.startsWith(QLatin1Char('[')) || close < 0) return;
  bool ok = false;
  qlonglong handle = RName.mid(1, close - 1).toLongLong(&ok);
  RName = RName.mid(close + 1);
  // The range is tested on the 64-bit value before the cast to int, since a larger number would
  // otherwise be cut down to some other handle. The prefix has already been removed from RName by
  // then, so the caller gets the plain name even for a bad handle.
  if (!ok || handle <= 0 || handle > INT32_MAX) return;
  // Only a live script of this scripter answers to its handle.
  auto* script =
      static_cast<TatScript*>(HandleToObject(int(handle), TatScript::StaticClass()));
  // A live script that belongs to another scripter is refused as well, so a bracketed name cannot
  // run code outside this one.
  if (script && script->Scripter() == this) AMachine = script->VirtualMachine();
}

// A label with a bracketed handle runs in the script it names; any other label runs in the current
// script. If the handle leads nowhere there is no fallback to the current script: the result is an
// unassigned Variant and no error is raised.
Variant TatCustomScripter::ExecuteSubroutine(const String& ALabel, const Variant& AInput) {
  TatVirtualMachine* machine = nullptr;
  String label = ALabel;
  if (label.startsWith(QLatin1Char('[')))
    GetInfoFromRoutineName(label, machine);
  else
    machine = CurrentMachine();
  return machine ? machine->ExecuteSubroutine(label, AInput) : Variant();
}

// Routes the label in the same way but calls the machine's overload without an input, which
// differs from Execute(), where Null is passed as the input.
Variant TatCustomScripter::ExecuteSubroutine(const String& ALabel) {
  TatVirtualMachine* machine = nullptr;
  String label = ALabel;
  if (label.startsWith(QLatin1Char('[')))
    GetInfoFromRoutineName(label, machine);
  else
    machine = CurrentMachine();
  return machine ? machine->ExecuteSubroutine(label) : Variant();
}

// The arguments travel as a view of the caller's array, so that array must stay alive until the
// routine returns.
Variant TatCustomScripter::ExecuteSubroutine(const String& ALabel,
                                             std::span<const TVarRec> AArgs) {
  TatVirtualMachine* machine = nullptr;
  String label = ALabel;
  if (label.startsWith(QLatin1Char('[')))
    GetInfoFromRoutineName(label, machine);
  else
    machine = CurrentMachine();
  return machine ? machine->ExecuteSubroutine(label, AArgs) : Variant();
}

// Construct adds the first script before it creates the broker, so a null broker is possible here
// and simply means there are no events to undo.
void TatCustomScripter::UnbindScriptEvents(TatScript* AScript) {
  if (FEventBroker) FEventBroker->UnsetScriptEvents(AScript);
}

void TatCustomScripter::RebindScriptEvents(TatScript* AScript) {
  if (FEventBroker) FEventBroker->RebindScriptEvents(AScript);
}

// Detaches and frees the DLL libraries that belong to AScript; those of other scripts stay.
// RemoveLibraryInstance only unregisters a library, so Free has to follow it.
void TatCustomScripter::UnloadScriptDLLs(TatScript* AScript) {
  LoadDeferredLibraries();
  for (int i = int(FLibInstances.size()) - 1; i >= 0; --i) {
    // Freeing one library may take others out of the list. If three were held and handling index 2
    // leaves just one, index 1 is past the end and is skipped, and the walk goes on at 0.
    if (i >= int(FLibInstances.size())) continue;
    auto* library = Is<TatDLL>(FLibInstances[size_t(i)]);
    if (!library || library->Script() != AScript) continue;
    RemoveLibraryInstance(library, library->GetLibraryName());
    library->Free();
  }
}

void TatCustomScripter::ClearCompiledCode() { FPCode->SetSize(0); }

// Stops the current script's machine first, then the others. The loop passes over the current
// script so that it is not halted twice, and over scripts that have no machine. Without a current
// script the first call raises and nothing is halted.
void TatCustomScripter::Halt() {
  CheckedMachine()->Halt();
  for (int i = 0; i < FScripts->Count(); ++i) {
    TatScript* script = FScripts->Items(i);
    if (script != FCurrentScript && script->VirtualMachine()) script->VirtualMachine()->Halt();
  }
}

void TatCustomScripter::HaltWholeRun() {
  CheckedMachine()->HaltWholeRun();
  for (int i = 0; i < FScripts->Count(); ++i) {
    TatScript* script = FScripts->Items(i);
    if (script != FCurrentScript && script->VirtualMachine())
      script->VirtualMachine()->HaltWholeRun();
  }
}

void TatCustomScripter::EndRunSeries() {
  // Run series nest, and only the end of the outermost one releases stack values: going from 2 to
  // 1 returns here, going from 1 to 0 carries on. Every call must therefore match one earlier
  // count upwards.
  if (--FRunSeries > 0 || !FScripts) return;
  for (int i = 0; i < FScripts->Count(); ++i)
    if (TatVirtualMachine* machine = FScripts->Items(i)->VirtualMachine())
      machine->ReleaseStackValues();
}

void TatCustomScripter::SetRunning(bool AValue) { CheckedMachine()->SetRunning(AValue); }

// Reports a change in the running state of the scripter as a whole, so a machine that starts or
// stops without altering Running() causes no event. The machine that led to the change is passed
// on as the sender.
void TatCustomScripter::CheckRunningChanged(TatVirtualMachine* AMachine) {
  bool running = Running();
  if (running == FLastRunning) return;
  // Stored before the event is fired, so a handler that leads back here with the same state does
  // not report it a second time.
  FLastRunning = running;
  DoRunningChanged(AMachine);
}

void TatCustomScripter::DoBeforeExecute(TatVirtualMachine* AMachine, const String& ALabel) {
  if (OnBeforeExecute) OnBeforeExecute(AMachine, ALabel);
}

// True means that a handler was called, not that it recognised the element; what it found has to
// be read from AContext.
bool TatCustomScripter::DoUnknownElement(TElementContext& AContext) {
  if (!OnUnknownElement) return false;
  OnUnknownElement(this, AContext);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Forwards

bool TatCustomScripter::Compiled() const { return CheckedScript()->Compiled(); }

// Refused while the machine runs, because a running machine is executing the very code that would
// be replaced or dropped. An unchanged value is not passed on to the script.
void TatCustomScripter::SetCompiled(bool AValue) {
  CheckDefaultScript();
  if (FCurrentScript->VirtualMachine()->Running())
    RaiseFatalError(QStringLiteral("Cannot change compiled property while script is running."));
  if (FCurrentScript->Compiled() != AValue) FCurrentScript->SetCompiled(AValue);
}

bool TatCustomScripter::SilentCompiled() const { return CheckedScript()->SilentCompiled(); }

void TatCustomScripter::SetSilentCompiled(bool AValue) {
  CheckDefaultScript();
  if (FCurrentScript->VirtualMachine()->Running())
    RaiseFatalError(QStringLiteral("Cannot change compiled property while script is running."));
  // Handed on without comparing it to the present state, unlike SetCompiled, so the script itself
  // decides what setting the same value again means.
  FCurrentScript->SetSilentCompiled(AValue);
}

// The members from here to SaveCodeToFile act on the current script and raise when there is none;
// they keep no state of their own in the scripter.
bool TatCustomScripter::ExpandedDebugInfo() const { return CheckedScript()->ExpandedDebugInfo(); }
TSimplifiedCode* TatCustomScripter::FirstInstruction() const {
  return CheckedScript()->FirstInstruction();
}
TatScriptInfo* TatCustomScripter::ScriptInfo() const { return CheckedScript()->ScriptInfo(); }
TStrings* TatCustomScripter::SourceCode() const { return CheckedScript()->SourceCode(); }
void TatCustomScripter::SetSourceCode(const TStrings* ALines) {
  CheckedScript()->SetSourceCode(ALines);
}
void TatCustomScripter::GetRowColFromSource(int APos, int& row, int& col) const {
  CheckedScript()->GetRowColFromSource(APos, row, col);
}
void TatCustomScripter::ExpandDebugInfo(bool RequiresCompilation) {
  CheckedScript()->ExpandDebugInfo(RequiresCompilation);
}
void TatCustomScripter::LoadCodeFromStream(TStream* AStream) {
  CheckedScript()->LoadCodeFromStream(AStream);
}
void TatCustomScripter::SaveCodeToStream(TStream* AStream) {
  CheckedScript()->SaveCodeToStream(AStream);
}
void TatCustomScripter::LoadCodeFromFile(const String& AFileName) {
  CheckedScript()->LoadCodeFromFile(AFileName);
}
void TatCustomScripter::SaveCodeToFile(const String& AFileName) {
  CheckedScript()->SaveCodeToFile(AFileName);
}

// From here on the forwards go to the current script's machine. They go through CheckedMachine, so
// a missing script raises instead of giving a default value.
TObject* TatCustomScripter::CurrentObject() const { return CheckedMachine()->CurrentObject(); }
TatClass* TatCustomScripter::CurrentClass() const { return CheckedMachine()->CurrentClass(); }
bool TatCustomScripter::Halted() const { return CheckedMachine()->Halted(); }
String TatCustomScripter::LastExceptionMessage() const {
  return CheckedMachine()->LastExceptionMessage();
}
int TatCustomScripter::LastExceptionLine() const { return CheckedMachine()->LastExceptionLine(); }
int TatCustomScripter::LastExceptionCol() const { return CheckedMachine()->LastExceptionCol(); }
int TatCustomScripter::LastExceptionHelpContext() const {
  return CheckedMachine()->LastExceptionHelpContext();
}
String TatCustomScripter::LastExceptionClassName() const {
  return CheckedMachine()->LastExceptionClassName();
}
bool TatCustomScripter::Paused() const { return CheckedMachine()->Paused(); }

void TatCustomScripter::SetPaused(bool AValue) {
  // Each machine tells its scripter when its pause changes; the other machines follow once.
  if (FSettingPaused) return;
  FSettingPaused = true;
  // Clears the flag on every way out, including an exception from one of the machines; a flag left
  // set would make later pause changes have no effect.
  auto settled = ScopeExit([this] { FSettingPaused = false; });
  for (int i = 0; i < FScripts->Count(); ++i)
    if (TatVirtualMachine* machine = FScripts->Items(i)->VirtualMachine())
      machine->SetPaused(AValue);
  // Called after the machines have been told, so the handler sees them in their new state, and
  // once per change instead of once per machine.
  if (Running()) DoSingleDebugHook();
}

void TatCustomScripter::SolveAbsoluteAddressing() { CheckedMachine()->SolveAbsoluteAddressing(); }
int TatCustomScripter::InputArgCount() const { return CheckedMachine()->InputArgCount(); }
Variant TatCustomScripter::GetInputArg(int AIndex) const {
  return CheckedMachine()->GetInputArg(AIndex);
}
String TatCustomScripter::GetInputArgAsString(int AIndex) const {
  return CheckedMachine()->GetInputArgAsString(AIndex);
}
int32_t TatCustomScripter::GetInputArgAsInteger(int AIndex) const {
  return CheckedMachine()->GetInputArgAsInteger(AIndex);
}
int64_t TatCustomScripter::GetInputArgAsInt64(int AIndex) const {
  return CheckedMachine()->GetInputArgAsInt64(AIndex);
}
bool TatCustomScripter::GetInputArgAsBoolean(int AIndex) const {
  return CheckedMachine()->GetInputArgAsBoolean(AIndex);
}
double TatCustomScripter::GetInputArgAsFloat(int AIndex) const {
  return CheckedMachine()->GetInputArgAsFloat(AIndex);
}
Variant TatCustomScripter::GetArrayIndex(int ADim) const {
  return CheckedMachine()->GetArrayIndex(ADim);
}
void TatCustomScripter::ReturnOutputArg(const Variant& AValue) {
  CheckedMachine()->ReturnOutputArg(AValue);
}
void TatCustomScripter::SetInputArg(int AIndex, const Variant& AValue) {
  CheckedMachine()->SetInputArg(AIndex, AValue);
}
void TatCustomScripter::SetInputArgIfByRef(int AIndex, const Variant& AValue) {
  CheckedMachine()->SetInputArgIfByRef(AIndex, AValue);
}

// ---------------------------------------------------------------------------------------------
// Host definitions

TatClass* TatCustomScripter::InternalClass() const {
  // Looking at the internal class is one of the events that bring in deferred libraries. The
  // result is still null when loading was refused because the scripter is being destroyed.
  LoadDeferredLibraries();
  return FInternalInstance ? FInternalInstance->atClass() : nullptr;
}

TatClass* TatCustomScripter::DefineClass(TClass AClass, const String& AClassName) {
  return Classes()->DefineClass(AClass, AClassName);
}

TatClass* TatCustomScripter::ClassByName(const String& AName) const {
  return Classes()->ClassByName(AName);
}

// Found by its script class name among the defined classes, not in the list of library instances.
TatClass* TatCustomScripter::SystemLibrary() const {
  return ClassByName(QStringLiteral("TatSystemLibrary"));
}

TatMethod* TatCustomScripter::DefineMethod(const String& AName, int AArgCount,
                                           TatTypeKind AResultDataType, TClass AResultClass,
                                           TMachineProc AProc, bool AIsClassMethod,
                                           int ADefArgCount, const String& AParameterHints) {
  // Host definitions made on the scripter itself land on the internal class, the same one that
  // carries the constants True and False.
  return InternalClass()->DefineMethod(AName, AArgCount, AResultDataType, AResultClass, AProc,
                                       AIsClassMethod, ADefArgCount, AParameterHints);
}

TatProperty* TatCustomScripter::DefineProp(const String& AName, TatTypeKind ADataType,
                                           TMachineProc AGetter, TMachineProc ASetter,
                                           TClass APropertyClass, bool AIsClassProp,
                                           int AIndexCount) {
  return InternalClass()->DefineProp(AName, ADataType, AGetter, ASetter, APropertyClass,
                                     AIsClassProp, AIndexCount);
}

void TatCustomScripter::AddConstant(const String& AName, const Variant& AValue) {
  InternalClass()->AddConstant(AName, AValue);
}
void TatCustomScripter::AddEnumeration(PTypeInfo ATypeInfo) {
  InternalClass()->AddEnumeration(ATypeInfo);
}
void TatCustomScripter::AddObject(const String& AName, TObject* AObject) {
  InternalClass()->AddObject(AName, AObject);
}
void TatCustomScripter::RemoveProperty(const String& AName) {
  InternalClass()->RemoveProperty(AName);
}
bool TatCustomScripter::PropertyExists(const String& AName) const {
  return InternalClass()->PropertyByName(AName) != nullptr;
}

// Makes AObject a default instance and returns the script class it was given, so the caller can go
// on adding members to that class.
TatClass* TatCustomScripter::UsesObject(TObject* AObject, const String& AName,
                                        const String& AClassName) {
  return DefaultInstances()->Add(AObject, AName, AClassName)->atClass();
}

// The component is registered under the name it has at this moment, so it should be named before
// it is added. A null component is ignored.
void TatCustomScripter::AddComponent(TComponent* AComp) {
  if (AComp) InternalClass()->AddObject(AComp->Name(), AComp);
}

// Covers the components AComp owns directly; what those own in turn is not added, and neither is
// AComp itself.
void TatCustomScripter::AddComponents(TComponent* AComp) {
  if (!AComp) return;
  for (int i = 0; i < AComp->ComponentCount(); ++i) AddComponent(AComp->Components(i));
}

// Getter behind the properties that DefineFormClass makes. It searches the object being accessed
// by property name on each read, so one definition serves several forms of the class, and a
// component that no longer exists reads as nil.
void TatCustomScripter::FormComponentGetter(TatVirtualMachine* AMachine) {
  auto* owner = Is<TComponent>(AMachine->CurrentObject());
  TComponent* found = owner ? owner->FindComponent(AMachine->CurrentPropertyName()) : nullptr;
  AMachine->ReturnOutputArg(ObjectToVar(found));
}

// Publishes the named components of a form as properties of its class, typed by their own class
// and without a setter. The set is fixed by the components present at the time of the call.
TatClass* TatCustomScripter::DefineFormClass(TComponent* AForm, const String& AFormClassName) {
  TatClass* cls = DefineClass(AForm->ClassType(), AFormClassName);
  for (int i = 0; i < AForm->ComponentCount(); ++i) {
    TComponent* comp = AForm->Components(i);
    // The getter finds a component by its name, so one without a name could not be reached through
    // a property.
    if (comp->Name().isEmpty()) continue;
    cls->DefineProp(comp->Name(), tkClass,
                    MachineProc<&TatCustomScripter::FormComponentGetter>(this), {},
                    comp->ClassType(), false, 0);
  }
  return cls;
}

void TatCustomScripter::AddForm(TComponent* AForm, const String& AFormClassName) {
  // The name is demanded up front because it becomes the identifier under which scripts reach the
  // form; raising here leaves nothing half registered.
  if (!AForm || AForm->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add form without a name"));
  AddComponent(AForm);
  DefineFormClass(AForm, AFormClassName);
}

void TatCustomScripter::AddDataModule(TComponent* ADataModule, const String& ADataModuleClassName) {
  if (!ADataModule || ADataModule->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add data module without a name"));
  AddComponent(ADataModule);
  DefineFormClass(ADataModule, ADataModuleClassName);
}

void TatCustomScripter::AddFunction(const String&, void*) {
  RaiseDefinitionError(QStringLiteral("Use SetProc instead"));
}

// ---------------------------------------------------------------------------------------------
// Libraries

void TatCustomScripter::AddDefaultLibraries() {
  // Libraries marked for explicit loading are passed over here and come in when LoadLibrary is
  // asked for them by name. The others are added as default libraries.
  const TatLibraryList& list = LibraryList();
  for (int i = 0; i < list.Count(); ++i)
    if (!list.Items(i).FExplicitLoad) AddLibrary(list.Items(i).FLibraryClass, true);
}

TatScripterLibrary* TatCustomScripter::FindLibraryByClass(
    TatScripterLibraryClass ALibraryClass) const {
  for (TatScripterLibrary* library : LibInstances())
    if (library->ClassType() == ALibraryClass->ClassRef) return library;
  return nullptr;
}

// Keeps one instance per library class: a second request returns the existing one. The library is
// created with this scripter and then registered, which runs its Init.
TatScripterLibrary* TatCustomScripter::AddLibrary(TatScripterLibraryClass ALibraryClass,
                                                  bool ADefault) {
  if (TatScripterLibrary* existing = FindLibraryByClass(ALibraryClass)) {
    // A library another one loaded without its names gets them when a uses clause names it.
    const String name = existing->DefaultInstanceName();
    if (ADefault) UsesObject(existing, name, name);
    return existing;
  }
  if (!ALibraryClass->Create)
    RaiseInternalError(QStringLiteral("Library class %1 cannot be created")
                           .arg(ALibraryClass->ClassRef->ClassName()));
  TatScripterLibrary* library = ALibraryClass->Create(this);
  AddLibraryInstance(library, ALibraryClass->LibraryName(), ADefault, true, String());
  return library;
}

void TatCustomScripter::AddLibraryInstance(TatScripterLibrary* ALibrary, const String& AName,
                                           bool ADefault, bool AddMethod, const String& LibName) {
  LoadDeferredLibraries();
  // Entered in the list before Init runs, so if Init leads to a request for this same library,
  // FindLibraryByClass finds it and no second instance is created.
  FLibInstances.push_back(ALibrary);
  if (AddMethod) {
    // Puts a method named after the library on the internal class, through which a script can get
    // hold of the library object.
    TatMethod* method = InternalClass()->DefineMethod(
        AName, 0, tkClass, ALibrary->ClassType(),
        MachineProc<&TatScripterLibrary::GetLibraryProc>(ALibrary), false, 0);
    method->FResultClassName = LibName;
  }
  {
    // A library whose Init loads another goes on defining under its own name afterwards: the
    // compiled-file writer finds a referenced class's library by that name.
    auto registering = ScopedValue(FLibraryNameUnderRegistration, AName);
    ALibrary->Init();
  }
  ALibrary->FDefaultInstanceName = LibName;
  if (ADefault) UsesObject(ALibrary, LibName, LibName);
}

// Undoes AddLibraryInstance without freeing the library, which stays the caller's task. Finalize
// runs first, while the names are still registered. For a script-based library the other scripts
// are cleared as well, since their code may refer to it; the library's own script is kept.
void TatCustomScripter::RemoveLibraryInstance(TatScripterLibrary* ALibrary, const String& AName) {
  LoadDeferredLibraries();
  ALibrary->Finalize();
  FLibInstances.erase(std::remove(FLibInstances.begin(), FLibInstances.end(), ALibrary),
                      FLibInstances.end());
  if (TatClass* internal = InternalClass())
    if (TatMethod* method = internal->MethodByName(AName)) delete method;
  if (FDefaultInstances) {
    // A negative index means no default instance goes by that name, as happens for a library that
    // was added without its names.
    if (int i = FDefaultInstances->IndexOf(ALibrary->FDefaultInstanceName); i >= 0)
      delete FDefaultInstances->Items(i);
    // A default instance of the library under another name must not outlive it either.
    for (int i = FDefaultInstances->Count() - 1; i >= 0; --i)
      if (FDefaultInstances->Items(i)->Instance() == ALibrary) delete FDefaultInstances->Items(i);
  }
  // While the scripter is destroyed its scripts go anyway.
  if (auto* scriptLibrary = Is<TatScriptBasedLibrary>(ALibrary); scriptLibrary && FScripts)
    for (int i = 0; i < FScripts->Count(); ++i)
      if (FScripts->Items(i) != scriptLibrary->InternalScript()) FScripts->Items(i)->Clear();
}

// Finds the library that wraps AScript; nullptr means that script has not been registered as a
// library here.
static TatScripterLibrary* ScriptLibraryOf(const std::vector<TatScripterLibrary*>& AInstances,
                                           TatScript* AScript) {
  for (TatScripterLibrary* library : AInstances)
    if (auto* scriptLibrary = Is<TatScriptBasedLibrary>(library))
      if (scriptLibrary->InternalScript() == AScript) return library;
  return nullptr;
}

// Looks for a library in a fixed order: registered library classes, units among this scripter's
// own scripts, script files on the search path, and finally the host's OnLoadLibrary. The first
// match wins, so a registered class hides a unit of the same name. If nothing is found it raises,
// or returns nullptr when ASilent is set.
TatScripterLibrary* TatCustomScripter::LoadLibrary(const String& ALibraryName, bool ADefault,
                                                   bool ASilent) {
  LoadDeferredLibraries();
  if (const TatLibraryListItem* item = LibraryList().FindByLibraryName(ALibraryName))
    return AddLibrary(item->FLibraryClass, ADefault);

  if (!ALibraryName.isEmpty()) {
    for (int i = 0; i < FScripts->Count(); ++i) {
      TatScript* script = FScripts->Items(i);
      // A unit can be known by the name set on the script or by the one in its script info; either
      // one matches.
      if (!SameIdentifier(script->UnitName(), ALibraryName) &&
          !SameIdentifier(script->ScriptInfo()->UnitName(), ALibraryName))
        continue;
      // A unit asked for while it is still compiling closes a circle: if A uses B and B uses A,
      // compiling A loads B, whose compilation asks for A again. Raising here ends what would
      // otherwise be endless recursion.
      if (script->Compiling()) RaiseCircularReference(ALibraryName);
      if (TatScripterLibrary* library = ScriptLibraryOf(FLibInstances, script)) return library;
      return script->SelfRegisterAsLibrary(this, ALibraryName);
    }
  }

  if (FLibOptions->UseScriptFiles()) {
    String path = FindScriptLibraryFile(ALibraryName);
    if (!path.isEmpty()) {
      // A file loaded earlier is recognised by its path, so using the same library from several
      // scripts does not load the file again.
      for (TatScript* loaded : FLoadedScripts)
        if (SameIdentifier(loaded->FileName(), path)) return ScriptLibraryOf(FLibInstances, loaded);
      TatScript* script = FScripts->Add();
      // The extension decides how the file is read: the compiled extension means stored code,
      // anything else is taken as source text.
      if (ExtractFileExt(path) != FLibOptions->CompiledFileExt())
        script->SourceCode()->LoadFromFile(path);
      else
        script->LoadCodeFromFile(path);
      TatScripterLibrary* library = script->SelfRegisterAsLibrary(this, ALibraryName);
      script->SetFileName(path);
      FLoadedScripts.push_back(script);
      return library;
    }
  }

  if (OnLoadLibrary) {
    TatScripterLibrary* library = nullptr;
    bool handled = false;
    OnLoadLibrary(this, ALibraryName, ADefault, library, handled);
    // The handled flag decides, not the pointer: a handler that sets it and leaves the library
    // null makes nullptr the answer, without the "not found" error.
    if (handled) return library;
  }
  if (!ASilent) RaiseInternalError(QStringLiteral("Library '%1' not found").arg(ALibraryName));
  return nullptr;
}

void TatCustomScripter::SetLibOptions(const TScripterLibraryOptions& AOptions) {
  FLibOptions->Assign(AOptions);
}

// Merges the definitions of another class list into this one. Members with the same name are
// overwritten, missing ones are added, and what exists only here stays. Passing the scripter's own
// list changes nothing.
void TatCustomScripter::SetClasses(const TatClasses& ASource) {
  LoadDeferredLibraries();
  if (&ASource == FClasses.get()) return;
  // Asking the source scripter for its internal class also loads its deferred libraries, so the
  // loop below sees the complete list.
  const TatClass* sourceInternal =
      ASource.Scripter() ? ASource.Scripter()->InternalClass() : nullptr;
  for (int i = 0; i < ASource.Count(); ++i) {
    const TatClass* source = ASource.Items(i);
    // A script unit's own internal class belongs to that unit, which stays with its scripter.
    if (source != sourceInternal && source->ClassRef() &&
        source->ClassRef()->InheritsFrom(TatInternalObject::StaticClass()))
      continue;
    TatClass* target;
    // A class is matched by its host class, a record by its record type, and only a class with
    // neither by its name, which is then created if it is not there yet.
    if (source->ClassRef())
      target = FClasses->DefineClass(source->ClassRef(), source->Name());
    else if (source->RecordRef())
      target = FClasses->DefineRecord(source->RecordRef(), source->Name());
    else if (!(target = FClasses->ClassByName(source->Name()))) {
      target = FClasses->Add();
      target->SetName(source->Name());
    }
    for (int m = 0; m < source->Methods()->Count(); ++m) {
      const TatMethod* method = source->Methods()->Items(m);
      TatMethod* copy = target->Methods()->MethodByName(method->Name());
      if (!copy) copy = target->Methods()->Add();
      copy->Assign(*method);
    }
    for (int p = 0; p < source->Properties()->Count(); ++p) {
      const TatProperty* property = source->Properties()->Items(p);
      TatProperty* copy = target->Properties()->PropertyByName(property->Name());
      if (!copy) copy = target->Properties()->Add();
      copy->Assign(*property);
    }
    // Must follow the copying of the properties. The source's default property belongs to the
    // source class, so the matching one is looked up by name in the target.
    if (source->DefaultProperty())
      target->SetDefaultProperty(
          target->Properties()->PropertyByName(source->DefaultProperty()->Name()));
  }
}

String TatCustomScripter::FindScriptLibraryFile(const String& AName) const {
  // Hands over the compiled file name first and the source name second. The result is empty when
  // neither is found, which LoadLibrary takes as "go on to the event".
  return FindFileInSearchPath(FLibOptions->SearchPath(),
                              ChangeFileExt(AName, FLibOptions->CompiledFileExt()),
                              ChangeFileExt(AName, FLibOptions->SourceFileExt()));
}

String TatCustomScripter::FindFormFile(const String& AName) const {
  // Offers the name as given before the one with the form extension, so a caller may pass a
  // complete file name.
  return FindFileInSearchPath(FLibOptions->SearchPath(), AName,
                              ChangeFileExt(AName, FLibOptions->FormFileExt()));
}

// ---------------------------------------------------------------------------------------------
// Errors

void TatCustomScripter::CompileError(const String& AMsg, int ARow, int ACol, TatScript* AScript) {
  // Reports a compile error and does not return: it ends in EAbort or EatCompileError. The unit
  // prefix is added before the handler runs, so the handler sees the full text.
  String msg = AMsg;
  if (AScript && !AScript->UnitName().isEmpty())
    msg = QStringLiteral("Unit ") + AScript->UnitName() + QStringLiteral(": ") + msg;
  // Errors in debug scripts, such as those made for evaluating expressions, skip the host's
  // handler and go straight to the exception.
  bool showException = true;
  if (!AScript || !AScript->IsDebugScript())
    DoCompileError(msg, ARow, ACol, showException, AScript);
  if (!showException) AbortSilently();
  // The position is appended after the handler has had its turn, so a reworded message still
  // carries it. For unit Main, row 3 and column 7 the text ends in "Source position: 3,7".
  throw EatCompileError(msg + QStringLiteral(".\r\nSource position: ") + String::number(ARow) +
                        QLatin1Char(',') + String::number(ACol));
}

void TatCustomScripter::RuntimeError(const String& AMsg, TatScript* AScript) {
  // Row and column stay 0 when there is no script, no machine or no current instruction, that is,
  // when the error cannot be tied to a place in the source.
  int row = 0, col = 0;
  TatVirtualMachine* machine = AScript ? AScript->VirtualMachine() : nullptr;
  if (machine && machine->CurrentInstruction())
    AScript->InstructionRowCol(nullptr, machine->CurrentInstruction(), row, col);
  String msg = AMsg;
  String name;
  if (AScript) {
    // The name set on the script goes first and the one from its script info second; if both are
    // empty the message gets no prefix.
    name = AScript->UnitName();
    if (name.isEmpty()) name = AScript->ScriptInfo()->UnitName();
  }
  if (!name.isEmpty()) msg = QStringLiteral("File library ") + name + QStringLiteral(": ") + msg;
  bool showException = true;
  if ((!AScript || !AScript->IsDebugScript()) && OnRuntimeError)
    OnRuntimeError(this, msg, row, col, showException);
  if (!showException) AbortSilently();
  // Here the position travels as fields of the exception next to the script and is not written
  // into the text, unlike in CompileError.
  throw EatScripterRuntime(AScript, row, col, msg);
}

// ---------------------------------------------------------------------------------------------
// Other operations

Variant TatCustomScripter::EvaluateExpression(const String& AExpression) {
  TatVirtualMachine* machine = CurrentMachine();
  // Needs a run in progress, since the expression is evaluated in the state of the running
  // machine. Null is returned otherwise and also when evaluation fails, so Null alone does not
  // tell an error from a Null value.
  if (!machine || !machine->Running()) return Null();
  // A temporary watch does the work; the unique_ptr deletes it on every way out, so it does not
  // stay among the machine's watches.
  std::unique_ptr<TatDebugWatch> watch(machine->DebugWatches()->Add());
  watch->SetExpression(AExpression);
  watch->CompileAndEvaluate();
  return watch->WatchStatus() == wsEvaluated ? watch->LastResult() : Null();
}

// The result only says that there was a machine to run the stub on, not how the stub fared.
bool TatCustomScripter::InProcessExecute(const String& AScriptStub) {
  TatVirtualMachine* machine = CurrentMachine();
  if (!machine) return false;
  machine->InProcessExecute(AScriptStub);
  return true;
}

TatScriptBreakPoints* TatCustomScripter::BreakPoints() const {
  return CheckedMachine()->BreakPoints();
}
TSimplifiedCode* TatCustomScripter::InstructionByLine(int ARow) const {
  return CheckedMachine()->InstructionByLine(ARow);
}
TSimplifiedCode* TatCustomScripter::EntryPoint(const String& ALabel) const {
  return CheckedMachine()->EntryPoint(ALabel);
}
// Stepping and breakpoints act on the machine of the current script; other scripts of the scripter
// are not addressed from here.
void TatCustomScripter::DebugTraceInto() { CheckedMachine()->DebugTraceInto(); }
void TatCustomScripter::DebugStepOver() { CheckedMachine()->DebugStepOver(); }
void TatCustomScripter::DebugTraceIntoLine() { CheckedMachine()->DebugTraceIntoLine(); }
void TatCustomScripter::DebugStepOverLine() { CheckedMachine()->DebugStepOverLine(); }
void TatCustomScripter::DebugRunUntilReturn() { CheckedMachine()->DebugRunUntilReturn(); }
void TatCustomScripter::DebugRunToPoint(TSimplifiedCode* AInstruction) {
  CheckedMachine()->DebugRunToPoint(AInstruction);
}
void TatCustomScripter::DebugRunToLine(int ALine) { CheckedMachine()->DebugRunToLine(ALine); }
bool TatCustomScripter::DebugToggleBreakPoint(TSimplifiedCode* AInstruction) {
  return CheckedMachine()->DebugToggleBreakPoint(AInstruction);
}
TSimplifiedCode* TatCustomScripter::DebugToggleBreakLine(int ALine) {
  return CheckedMachine()->DebugToggleBreakLine(ALine);
}
int TatCustomScripter::DebugExecutionLine() const { return CheckedMachine()->DebugExecutionLine(); }
bool TatCustomScripter::CallExecHookEvent() const { return CheckedMachine()->CallExecHookEvent(); }
void TatCustomScripter::SetCallExecHookEvent(bool AValue) {
  CheckedMachine()->SetCallExecHookEvent(AValue);
}

// Drops a leading "On" in any case and joins the rest to the component name: Button1 with
// "OnClick" gives "Button1Click", and with "Validate" it gives "Button1Validate". Without an
// instance only the property part remains.
String TatCustomScripter::BuildEventHandlerName(TComponent* Instance, const String& PropName) {
  String name = Instance ? Instance->Name() : String();
  if (PropName.left(2).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
    return name + PropName.mid(2);
  return name + PropName;
}

int TatCustomScripter::DeclareEventHandler(const String& AProcName) {
  return FCurrentScript ? FCurrentScript->DeclareRoutine(AProcName) : 0;
}

String TatCustomScripter::ProductVersion() { return QStringLiteral("Orvantis Scripter 1.0"); }

// The type filter and the two translators change together: tkMethod lets method properties
// through, and the translators connect them with the event broker. Setting the present value again
// does nothing, so translators the host has replaced are kept in that case.
void TatCustomScripter::SetEventSupport(bool AValue) {
  if (AValue == FEventSupport) return;
  FEventSupport = AValue;
  if (AValue) {
    FTypeInfoFilter.Include(tkMethod);
    OnTranslateMethodGetter =
        Bind<&TatCustomScripter::TranslateMethodGetter>(this);
    OnTranslateMethodSetter =
        Bind<&TatCustomScripter::TranslateMethodSetter>(this);
  } else {
    FTypeInfoFilter.Exclude(tkMethod);
    OnTranslateMethodGetter = {};
    OnTranslateMethodSetter = {};
  }
}

// Uses the broker without a test, which relies on Construct creating it before event support binds
// this method.
void TatCustomScripter::TranslateMethodGetter(TatVirtualMachine* AMachine, TObject* AInstance,
                                              PPropInfo APropInfo, Variant& AValue) {
  FEventBroker->TranslateMethodGetter(AMachine, AInstance, APropInfo, AValue);
}

void TatCustomScripter::TranslateMethodSetter(TatVirtualMachine* AMachine, TObject* AInstance,
                                              PPropInfo APropInfo, const Variant& AValue) {
  FEventBroker->TranslateMethodSetter(AMachine, AInstance, APropInfo, AValue);
}

void TatCustomScripter::SetScriptFormClass(TComponentClass AClass) {
  // Checked before anything is stored, so a refused class leaves the former one in place. Null
  // passes and takes the form class away.
  if (AClass && !ImplementsScriptBasedForm(AClass))
    RaiseDefinitionError(QStringLiteral("Invalid value for property ScriptFormClass. Class %1 "
                                        "does not implement interface IScriptBasedForm")
                             .arg(AClass->ClassName()));
  FScriptFormClass = AClass;
  // Registers the class with the class library unless its name already leads to exactly this
  // class, so setting it repeatedly does not register it again.
  if (AClass && GetClass(AClass->ClassName()) != AClass) RegisterClass(AClass);
}

void TatCustomScripter::SetScriptBaseObjectClass(TScriptBaseObjectClass AClass) {
  if (AClass == FScriptBaseObjectClass) return;
  FScriptBaseObjectClass = AClass;
  if (AClass && GetClass(AClass->ClassName()) != AClass) RegisterClass(AClass);
}

// ---------------------------------------------------------------------------------------------
// TatBaseScripter

TatBaseScripter::TatBaseScripter(TComponent* AOwner, TScriptLanguage AFirstLanguage)
    : TatCustomScripter(AOwner, TConstructionDefaults{true, true, TatScript::StaticClass(),
                                                      ScriptClassOfLanguage(AFirstLanguage)}) {
  // The libraries have been registered by now unless a TDeferLibraries scope is active.
  // Constructors of classes derived from this one have not run yet, so a hook should rely on
  // nothing they set up.
  if (ScripterCreatedHook) ScripterCreatedHook(this);
}

void TatBaseScripter::SetupScriptClass() { SetScriptClass(TatScript::StaticClass()); }

// Takes effect after construction, when scripts are added without a class of their own; the first
// script got its class from AFirstLanguage instead.
TScriptClass TatBaseScripter::GetDefaultScriptClass() {
  return ScriptClassOfLanguage(FDefaultLanguage);
}

void TatBaseScripter::Loaded() {
  TatCustomScripter::Loaded();
  if (ScripterLoadedHook) ScripterLoadedHook(this);
}

// Creates the script straight from the class of the given language, so the result does not depend
// on FDefaultLanguage. Creating it inside Scripts() makes it an item of that list.
TatScript* TatBaseScripter::AddScript(TScriptLanguage ALanguage) {
  TScriptClass cls = ScriptClassOfLanguage(ALanguage);
  return static_cast<TatScript*>(cls->CreateItem(Scripts()));
}

}  // namespace orv
