/*
 * Puts host libraries, compiled scripts and DLL routines within reach of scripts. Library classes
 * are kept in one process-wide list and found by name, with an optional provider asked for names
 * the list lacks. A script-based library turns the routines and public globals of its script into
 * methods and properties of a registry class; its script and class settings must be in place
 * before Init. At run time those members all lead to three machine procedures, which first choose
 * the script to act on from the current object. Finalize deletes the members again. Class
 * references lead from a stored member name back to the class of that member's type.
 */
#include "source/core/script_library.h"

#include "platform/rtl/filenames.h"
#include "source/core/linker.h"
#include "source/core/record_wrapper.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TatScripterLibrary, "atScript")
ORV_IMPLEMENT_CLASS(TatScriptBasedLibrary, "atScript")
ORV_IMPLEMENT_CLASS(TatDLL, "atScript")
ORV_IMPLEMENT_CLASS(TatClassRef, "atScript")

String DefaultLibraryName(TClass AClass) {
  // A null class gives an empty name. Just one letter is dropped: TatScriptBasedLibrary becomes
  // atScriptBasedLibrary.
  String name = AClass ? AClass->ClassName() : String();
  if (name.startsWith(QLatin1Char('T')) || name.startsWith(QLatin1Char('t'))) return name.mid(1);
  return name;
}

void TatScripterLibrary::GetLibraryProc(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ObjectToVar(this));
}

// ---------------------------------------------------------------------------------------------
// Global library list

void TatLibraryList::Add(TatScripterLibraryClass ALibraryClass, bool AExplicitLoad) {
  // Duplicates are not checked: a class added twice has two items, of which lookups return the
  // earlier and Remove takes out one per call.
  FItems.push_back({ALibraryClass, AExplicitLoad});
}

namespace {
TatLibraryProvider LibraryProvider = nullptr;
}  // namespace

// There is one provider at a time: a later call replaces the earlier one, and null switches the
// provider off.
void SetLibraryProvider(TatLibraryProvider AProvider) { LibraryProvider = AProvider; }

// The result points into the list's vector, so a later Add or Remove can leave it dangling; use it
// before the list changes.
const TatLibraryListItem* TatLibraryList::FindByLibraryName(const String& ALibName) const {
  // The search may have to run twice, and the second run must start afresh because the provider's
  // registration can move the items in memory.
  const auto find = [&]() -> const TatLibraryListItem* {
    for (const TatLibraryListItem& item : FItems)
      if (SameIdentifier(item.FLibraryClass->LibraryName(), ALibName)) return &item;
    return nullptr;
  };
  // The provider is asked only after this search fails. Its true answer is not taken as proof: the
  // list is searched again, and the result is still nil if the name was not among what it
  // registered.
  if (const TatLibraryListItem* item = find()) return item;
  // Only the process-wide list has a provider behind it.
  if (LibraryProvider && this == &LibraryList() && LibraryProvider(ALibName)) return find();
  return nullptr;
}

void TatLibraryList::Remove(TatScripterLibraryClass ALibraryClass) {
  // Compares the class itself rather than the address of its info record, so a different record
  // for the same class matches too.
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const TatLibraryListItem& item) {
    return item.FLibraryClass->ClassRef == ALibraryClass->ClassRef;
  });
  if (it != FItems.end()) FItems.erase(it);
}

TatLibraryList& LibraryList() {
  // Built on first use, so that libraries may register from any unit's start-up; the engine's
  // own DLL-call library is there from the start and loads only on request.
  static TatLibraryList list = [] {
    // Filled directly, not through RegisterScripterLibrary, which would call LibraryList again
    // while its static list is still being initialised.
    TatLibraryList l;
    l.Add(TatDLL::LibraryClass(), true);
    return l;
  }();
  return list;
}

void RegisterScripterLibrary(TatScripterLibraryClass ALibraryClass, bool AExplicitLoad) {
  LibraryList().Add(ALibraryClass, AExplicitLoad);
}

// ---------------------------------------------------------------------------------------------
// Library files

void TScripterLibraryOptions::Assign(const TScripterLibraryOptions& ASource) { *this = ASource; }

namespace {

// Nine is the length of both markers, so a shorter entry cannot match; callers cut the same nine
// characters off afterwards.
bool StartsWithMarker(const String& AEntry, const char* AMarker) {
  return AEntry.left(9).compare(QLatin1String(AMarker), Qt::CaseInsensitive) == 0;
}

// The name of the file in the folder, tried as written, then without regard to case.
String ExistingFile(const String& AFolder, const String& AName) {
  // The two parts are joined as they are, so the folder must already end with a path delimiter.
  String name = ExpandFileName(AFolder + AName);
  if (FileExists(name)) return name;
  String match = FindFileNoCase(name);
  return !match.isEmpty() && FileExists(match) ? match : String();
}

}  // namespace

String ExpandSearchPathEntry(const String& AEntry) {
  // The rest keeps its own delimiter: "$(CURDIR)/lib" becomes "./lib".
  if (StartsWithMarker(AEntry, "$(CURDIR)")) return QStringLiteral(".") + AEntry.mid(9);
  if (StartsWithMarker(AEntry, "$(APPDIR)")) return ProgramFolder() + AEntry.mid(9);
  return AEntry;
}

String FindFileInSearchPath(const QStringList& ASearchPath, const String& AFirst,
                            const String& ASecond) {
  QStringList parts;
  for (const String& line : ASearchPath)
    if (!line.trimmed().isEmpty()) parts << ExpandSearchPathEntry(line);
  // One line may hold several folders, so the lines are joined and split again: "a;b" and "c" give
  // a, b, c in that order, without empty parts.
  const QStringList folders = parts.join(QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const String& entry : folders) {
    String folder = IncludeTrailingPathDelimiter(NormalizePathDelimiters(entry));
    if (String found = ExistingFile(folder, NormalizePathDelimiters(AFirst)); !found.isEmpty())
      return found;
    if (String found = ExistingFile(folder, NormalizePathDelimiters(ASecond)); !found.isEmpty())
      return found;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Script-based libraries

TatScriptBasedLibrary::TatScriptBasedLibrary(TatCustomScripter* AScripter)
    : TatScripterLibrary(AScripter) {}

// Frees none of the methods and properties that Init defined: the lists hold plain pointers, and
// Finalize deletes what they point to.
TatScriptBasedLibrary::~TatScriptBasedLibrary() = default;

void TatScriptBasedLibrary::Init() {
  // Without a class set beforehand, the library registers under its own class, and the name then
  // follows from whichever class is in use.
  if (!FRegClass) FRegClass = ClassType();
  if (FRegClassName.isEmpty()) FRegClassName = FRegClass->ClassName();
  FNewClass = Scripter()->DefineClass(FRegClass, FRegClassName);
  FNewClass->SetBaseScript(FInternalScript);
  // Without a script the class is still defined, but gets no members from here.
  if (!FInternalScript) return;

  TatScriptInfo* info = FInternalScript->ScriptInfo();
  for (int r = 0; r < info->Routines()->Count(); ++r) {
    TatRoutineInfo* routine = info->Routines()->Items(r);
    // The main routine and private routines get no method, so other scripts cannot call them
    // through the class.
    if (SameIdentifier(routine->Name(), QLatin1String("___MAIN___")) ||
        routine->Visibility() == rvPrivate)
      continue;
    TatClass* resultClass = routine->ResultClass();
    // Each routine gets the same machine procedure, which finds the routine by the method's name
    // when called. A result without a known class is declared as a variant.
    TatMethod* method = FNewClass->DefineNewMethod(
        routine->Name(), routine->ArgCount(), resultClass ? tkClass : tkVariant,
        resultClass ? resultClass->ClassRef() : nullptr,
        MachineProc<&TatScriptBasedLibrary::ScriptCallProc>(this), false, 0);
    if (resultClass) method->FResultVirtualClass = resultClass;
    // Remembered so that Finalize can delete exactly the methods added here.
    FMethodList.push_back(method);
    TatVariablesInfo* vars = routine->Variables();
    // All by-reference arguments in one call: each call starts the mask afresh.
    std::vector<int> byRef;
    // A routine's arguments are the first ArgCount of its variables; the locals after them are
    // left out. For a routine with arguments A and var B, byRef becomes {1}.
    for (int j = 0; j < vars->Count() && j < routine->ArgCount(); ++j)
      if (vars->Items(j)->Modifier() == moVar && routine->ByRefArgMask() != 0) byRef.push_back(j);
    if (!byRef.empty()) method->SetVarArgs(byRef);
    for (int j = 0; j < vars->Count(); ++j) {
      TatVariableInfo* var = vars->Items(j);
      // The index must be valid in both lists, since the method's argument definitions are a
      // separate list from the routine's variables.
      if (j < routine->ArgCount() && j < method->ArgDefs().Count()) {
        TatDataDef& def = method->ArgDefs().Items(j);
        def.FName = var->VarName();
        def.FDataTypeName = var->TypeDecl();
      }
    }
  }
  TatVariablesInfo* globals = info->Globals();
  for (int g = 0; g < globals->Count(); ++g) {
    TatVariableInfo* var = globals->Items(g);
    if (var->Visibility() != vvPublic) continue;
    TatClass* declared = var->DeclaredClass();
    // As with methods, one getter and one setter serve all the globals and tell them apart by the
    // current property name.
    TatProperty* prop = FNewClass->DefineNewProp(
        var->VarName(), declared ? tkClass : tkVariant,
        MachineProc<&TatScriptBasedLibrary::GlobalGetterProc>(this),
        MachineProc<&TatScriptBasedLibrary::GlobalSetterProc>(this),
        declared ? declared->ClassRef() : nullptr, false, 0);
    if (declared) prop->FVirtualClass = declared;
    FPropList.push_back(prop);
  }
}

void TatScriptBasedLibrary::Finalize() {
  // The lists are emptied after the deletions, so a second call finds nothing to delete twice.
  for (TatMethod* method : FMethodList) delete method;
  for (TatProperty* prop : FPropList) delete prop;
  FMethodList.clear();
  FPropList.clear();
}

// Chooses the script whose variables and routines a call works on. A library object or script
// object brings its own script, and a script form is asked for its script. With none of these, a
// plain unit falls back to the one internal script, while a class or form unit raises an error
// because its members need an instance.
TatScript* TatScriptBasedLibrary::TargetScript(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  if (auto* library = Is<TatScriptBasedLibrary>(object)) return library->InternalScript();
  if (auto* scriptObject = Is<TScriptBaseObject>(object)) return scriptObject->RunScript();
  // May be null when no form class is set, in which case the form test is skipped.
  TClass formClass = Scripter()->ScriptFormClass();
  if (formClass && object && object->InheritsFrom(formClass)) {
    TatScript* formScript = ScriptOfScriptForm(object);
    if (!formScript)
      FInternalScript->RuntimeError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
    return formScript;
  }
  TatScriptInfo* info = FInternalScript->ScriptInfo();
  if (info->Behavior() == sbClass || info->Behavior() == sbForm)
    throw EAccessViolation(QStringLiteral("Access Violation: Object reference in null"));
  return FInternalScript;
}

void TatScriptBasedLibrary::GlobalGetterProc(TatVirtualMachine* AMachine) {
  TatScript* script = TargetScript(AMachine);
  TatVariableInfo* var = script->ScriptInfo()->Globals()->FindByName(AMachine->CurrentPropertyName());
  // A name not found among the target script's globals reads as Null; the setter ignores such a
  // name.
  AMachine->ReturnOutputArg(var ? var->Value() : Null());
}

void TatScriptBasedLibrary::GlobalSetterProc(TatVirtualMachine* AMachine) {
  TatScript* script = TargetScript(AMachine);
  if (TatVariableInfo* var =
          script->ScriptInfo()->Globals()->FindByName(AMachine->CurrentPropertyName()))
    var->SetValue(AMachine->GetInputArg(0));
}

void TatScriptBasedLibrary::ScriptCallProc(TatVirtualMachine* AMachine) {
  TatScript* script = TargetScript(AMachine);
  // A count of 255 is handled as a single argument, both when reading the arguments and when
  // writing them back.
  const int count = AMachine->InputArgCount() == 255 ? 1 : AMachine->InputArgCount();
  std::vector<Variant> args;
  args.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) args.push_back(AMachine->GetInputArg(i));
  String routine = AMachine->CurrentMethodName();
  // A routine can also be reached through a property; the method name is then empty and the
  // property's name selects the routine.
  if (routine.isEmpty()) routine = AMachine->CurrentPropertyName();
  if (routine.isEmpty())
    AMachine->RuntimeError(
        QStringLiteral("Could not execute script-based method. Property/method not specified."));
  // Built only once args is complete, from its elements and not from copies: growing args later
  // would move them, and the write-back below reads the routine's changes from args.
  std::vector<TVarRec> input;
  input.reserve(args.size());
  for (Variant& arg : args) input.emplace_back(arg);
  Variant result = script->VirtualMachine()->ExecuteSubroutine(routine, std::span<const TVarRec>(input));
  AMachine->ReturnOutputArg(result);
  // By-reference arguments go back to the caller only if the machine was not halted during the
  // call.
  if (!AMachine->Halted())
    for (int i = 0; i < count; ++i) AMachine->SetInputArgIfByRef(i, args[static_cast<size_t>(i)]);
}

// ---------------------------------------------------------------------------------------------
// DLL routines

void TatDLL::Init() { FatClass = Scripter()->DefineClass(ClassType()); }

void TatDLL::Finalize() {
  // Nothing is removed when no script was set or Init never ran.
  if (FScript && FatClass) {
    TatRoutinesInfo* routines = FScript->ScriptInfo()->Routines();
    for (int i = routines->Count() - 1; i >= 0; --i) {
      TatRoutineInfo* routine = routines->Items(i);
      // A script may declare routines from several DLLs; this instance removes only the methods
      // that belong to its own file.
      if (routine->ExternalDll().compare(FFileName, Qt::CaseInsensitive) != 0) continue;
      // The routine's name has one leading character that the method's name lacks. If no method is
      // found, deleting null does nothing.
      delete FatClass->MethodByName(routine->Name().mid(1));
    }
  }
  TatScripterLibrary::Finalize();
}

// ---------------------------------------------------------------------------------------------
// Implicit class references

TatClassRef::TatClassRef(TatClassRefs* AOwner) : FClassRefs(AOwner) {}

// Stores the member's names along with its indexes, because CheckLoaded looks members up by both.
// The new reference keeps a pointer to this list, through which it reaches the script.
TatClassRef* TatClassRefs::Add(uint32_t AClassIndex, uint32_t AElementIndex,
                               const String& AElementClassName, const String& AElementName,
                               const String& AClassName, bool AElementIsMethod,
                               uint32_t AElementClassIndex) {
  auto* ref = new TatClassRef(this);
  InsertItem(ref);
  ref->FClassIndex = AClassIndex;
  ref->FElementIndex = AElementIndex;
  ref->FElementClassName = AElementClassName;
  ref->FElementName = AElementName;
  ref->FClassName = AClassName;
  ref->FElementIsMethod = AElementIsMethod;
  ref->FElementClassIndex = AElementClassIndex;
  return ref;
}

// Goes from the element class to its method or property, then has the class of that member's type
// loaded. The class comes from the member as now registered; the stored FClassName and FClassIndex
// are not consulted.
void TatClassRef::CheckLoaded() {
  TatScript* script = FClassRefs ? FClassRefs->Script() : nullptr;
  // The missing-script check is inside the block too, so that each failure reported as an
  // Exception gets the same leading text.
  try {
    if (!script) RaiseInternalError(QStringLiteral("No script to load the class reference into"));
    TatCustomScripter* scripter = script->Scripter();
    TatClasses* classes = scripter->Classes();
    TatClass* elementClass = nullptr;
    String upper = FElementClassName.toUpper();
    // The prefix has 17 characters, so the bare name still goes to the registry, while a name with
    // anything after it means the class of the script's own internal instance.
    if (upper.startsWith(QLatin1String("TATINTERNALOBJECT")) && upper.size() > 17)
      elementClass = script->IntInstance() ? script->IntInstance()->atClass() : nullptr;
    else
      elementClass =
          FindClassByHint(classes, static_cast<int>(FElementClassIndex), FElementClassName);
    // Also reached when the script has no internal instance.
    if (!elementClass)
      RaiseInternalError(QStringLiteral("Class \"%1\" not registered").arg(FElementClassName));
    TClass classRef = nullptr;
    String className;
    if (FElementIsMethod) {
      TatMethod* method =
          FindMethodByHint(elementClass, static_cast<int>(FElementIndex), FElementName);
      if (!method)
        RaiseInternalError(QStringLiteral("Method \"%1.%2\" not registered")
                               .arg(FElementClassName, FElementName));
      classRef = method->ResultClass();
      className = method->ResultClassName();
    } else {
      TatProperty* prop =
          FindPropertyByHint(elementClass, static_cast<int>(FElementIndex), FElementName);
      if (!prop)
        RaiseInternalError(QStringLiteral("Property \"%1.%2\" not registered")
                               .arg(FElementClassName, FElementName));
      classRef = prop->PropertyClass();
      className = prop->PropertyClassName();
    }
    // Filled by the call but not used afterwards; the call is made for its effect on the registry.
    TatClass* defined = nullptr;
    classes->TestCheckLoaded(classRef, defined, className);
  } catch (const Exception& e) {
    RaiseInternalError(QStringLiteral("Error loading implicit class reference.\r\n") + e.Message());
  }
}

}  // namespace orv
