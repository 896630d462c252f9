// The script unit: life cycle, compile driver, source positions, class and form units, and the
// unit as a library. The emitter's operations are in code_emitter.cpp, the compiled image in
// compiled_file.cpp.

#include "source/core/script.h"

#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/compiled_file.h"
#include "source/core/debugger.h"
#include "source/core/event_broker.h"
#include "source/core/record_wrapper.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_form_loader.h"
#include "source/core/script_form_provider.h"
#include "source/core/script_library.h"
#include "source/core/script_refactor.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QFile>
#include <algorithm>
#include <atomic>

namespace orv {

ORV_IMPLEMENT_CLASS(TatScript, "atScript")
ORV_IMPLEMENT_CLASS(TatScripts, "atScript")
ORV_IMPLEMENT_CLASS(TatUsedUnit, "atScript")
ORV_IMPLEMENT_CLASS(TatUsedUnits, "atScript")

TPrepareExternalRoutineProc PrepareExternalRoutineHook = nullptr;
TScriptFormLoaderProc ScriptFormLoaderHook = nullptr;

namespace {

constexpr int64_t ScriptCopyBufferSize = 1 << 20;

// The parser's conversion of a 0-based character position into a 1-based row and column, the
// lines joined by CR LF. A position on a line's CR or LF reports that line's last column.
void SourcePosToRowCol(const TTextLines& ALines, int APos, int& ARow, int& ACol) {
  const int count = ALines.Count();
  const int64_t length = int64_t(ALines.TextLength()) + 2 * int64_t(count);
  if (APos >= length) {
    ARow = count + 1;
    ACol = 1;
    return;
  }
  ARow = 0;
  ACol = 0;
  int64_t start = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t lineLength = ALines.LineLength(i);
    if (start <= APos && APos <= start + lineLength + 1) {
      ARow = int(i) + 1;
      ACol = int(std::min<int64_t>(APos - start + 1, lineLength));
      return;
    }
    start += lineLength + 2;
  }
}

// Distinct numbers for the units' internal classes ("TatInternalObject" + number).
std::atomic<int64_t> InternalClassCounter{0};

}  // namespace

// ---- TatUsedUnits ----------------------------------------------------------------------------

TatUsedUnit::TatUsedUnit(TCollection* ACollection) : TCollectionItem(ACollection) {}

TatUsedUnits::TatUsedUnits(TatCustomScripter* AScripter)
    : TCollection(TatUsedUnit::StaticClass()), FScripter(AScripter) {}

TatUsedUnit* TatUsedUnits::Add() { return static_cast<TatUsedUnit*>(TCollection::Add()); }

TatUsedUnit* TatUsedUnits::Items(int AIndex) const {
  return static_cast<TatUsedUnit*>(TCollection::Items(AIndex));
}

TatUsedUnit* TatUsedUnits::FindByName(const String& AUnitName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->UnitName, AUnitName)) return Items(i);
  return nullptr;
}

// ---- TatScripts ------------------------------------------------------------------------------

TatScripts::TatScripts(TatCustomScripter* AScripter)
    : TCollection(AScripter && AScripter->ScriptClass() ? AScripter->ScriptClass()
                                                        : TatScript::StaticClass()),
      FScripter(AScripter) {
  if (FScripter && !FScripter->ScriptClass()) FScripter->SetScriptClass(TatScript::StaticClass());
}

TatScript* TatScripts::Add() {
  if (FScripter)
    if (TClass cls = FScripter->GetDefaultScriptClass())
      return static_cast<TatScript*>(cls->CreateItem(this));
  return static_cast<TatScript*>(TCollection::Add());
}

TatScript* TatScripts::Items(int AIndex) const {
  return static_cast<TatScript*>(TCollection::Items(AIndex));
}

TatScript* TatScripts::FindByUnitName(const String& AUnitName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->UnitName(), AUnitName)) return Items(i);
  return nullptr;
}

// ---- Creating and destroying -----------------------------------------------------------------

TatScript::TatScript(TCollection* ACollection) : TCollectionItem(ACollection) {
  if (auto* scripts = dynamic_cast<TatScripts*>(ACollection)) FScripter = scripts->Scripter();
  FCodeStream = std::make_unique<TMemoryStream>();
  FScriptInfo = std::make_unique<TatScriptInfo>(nullptr);
  FScriptInfo->SetScript(this);
  FSourceCode = std::make_unique<TStringList>();
  FSourceCode->OnChange = Bind<&TatScript::SourceChangedEvent>(this);
  FRefactor = new TatScriptRefactor(this);
  FBreaks = new TatScriptBreaks(this);
  if (FScripter && FScripter->MachineClass()) {
    FVirtualMachines = std::make_unique<TatVirtualMachines>(this, FScripter->MachineClass());
    FVirtualMachine = FVirtualMachines->Add();
  }
  FUsedUnits = std::make_unique<TatUsedUnits>(FScripter);
  if (FScripter) {
    // Made before a deferred scripter registers its libraries, as the first script is.
    FDefInstances = std::make_unique<TatObjects>(FScripter->ClassRegistry());
    // Every unit gets a registered class of its own, an alias of TatInternalObject, on which
    // AddObject publishes names.
    FIntObject = new TatInternalObject;
    FIntInstance = FDefInstances->Add(
        FIntObject, {},
        QStringLiteral("TatInternalObject%1").arg(++InternalClassCounter));
  }
}

TatScript::~TatScript() {
  delete FBreaks;
  FBreaks = nullptr;
  SetOriginalScript(nullptr);
  for (TatScript* derived : std::vector<TatScript*>(FDerivedScripts))
    derived->SetOriginalScript(nullptr);
  FDerivedScripts.clear();
  FCodeStream.reset();
  if (OnDestroy) OnDestroy(this);
  if (FVirtualMachine) {
    try {
      Clear();
    } catch (const Exception&) {
      // Only a running machine refuses; a unit freed under its own run is a host error that a
      // destructor cannot report. What the clear would have freed is freed below regardless.
    }
  }
  ClearEmitter();
  for (TatScripterLibrary* library : std::vector<TatScripterLibrary*>(FLibraries))
    SelfUnregisterAsLibrary(library->Scripter(), {});
  FUsedUnits.reset();
  FVirtualMachine = nullptr;
  FVirtualMachines.reset();
  FSourceCode.reset();
  FScriptInfo.reset();
  // The unit's own registry class goes with it: units come and go (watches make one for every
  // evaluation), and the registry must not fill up with classes nobody can reach.
  TatClass* ownClass = FIntInstance ? FIntInstance->atClass() : nullptr;
  FDefInstances.reset();
  if (ownClass && ownClass->Name().startsWith(QLatin1String("TatInternalObject")) &&
      ownClass->Name().size() > 17)
    delete ownClass;
  delete FIntObject;
  FIntObject = nullptr;
  delete FScriptForm;
  FScriptForm = nullptr;
  // The object a class unit runs for goes with the unit, unless it is the one going.
  if (auto* object = Is<TScriptBaseObject>(FOriginalObject); object && !object->Destroying()) {
    FOriginalObject = nullptr;
    object->DetachRunScript();
    object->Free();
  }
  delete FRefactor;
  FRefactor = nullptr;
}

void TatScript::SetRefactor(TatScriptRefactor* ARefactor) {
  if (ARefactor == FRefactor) return;
  delete FRefactor;
  FRefactor = ARefactor;
}

// ---- Virtual operations ----------------------------------------------------------------------

String TatScript::BuildWatchScript(const String&, const String&) { return {}; }

int TatScript::DeclareRoutine(const String& AProcName) {
  return FRefactor ? FRefactor->DeclareRoutine(AProcName) : 0;
}

bool TatScript::ParseSource(int32_t&) { return true; }
void TatScript::EmitCode() {}
int32_t TatScript::GetScanningInputPos() const { return 0; }
void TatScript::ParserSourceChanged() {}
void TatScript::SourceTextChanged() {
  if (FRefactor) FRefactor->SetDirtySource();
}

void TatScript::CheckMachine() const {
  if (!FVirtualMachine)
    RaiseNoMachineClass();
}

bool TatScript::MachineRunning() const { return FVirtualMachine && FVirtualMachine->Running(); }

// ---- Clearing --------------------------------------------------------------------------------

void TatScript::ClearEmitter() {
  FreeLabels();
  ClearStacks();
  FInstructions.Clear();
  FCodeLine = -1;
  FLastLabelLine = INT32_MIN;
  FCurrentRoutine = nullptr;
}

void TatScript::Clear() {
  CheckMachine();
  if (FClearingScript) return;
  if (MachineRunning())
    RaiseFatalError(QStringLiteral("Cannot clear script while script is running."));
  // The image of the code being cleared stays what it was; a recompile makes a new one.
  if (FCodeImagePending && !FCompiling && FCodeStream) CodeStream();
  FCodeImagePending = false;
  FClearingScript = true;
  auto cleared = ScopeExit([this] { FClearingScript = false; });

  if (FScripter && !FCompiling && FRefactoring == 0 && FScripter->EventBroker())
    FScripter->EventBroker()->UnsetScriptEvents(this);
  if (FLoadedDLL && FScripter) {
    UnloadDLLs();
    FLoadedDLL = false;
  }
  for (TatScripterLibrary* library : std::vector<TatScripterLibrary*>(FLibraries))
    SelfUnregisterAsLibrary(library->Scripter(), {});
  UnregisterBehavior();
  if (!FIsDebugScript) FScriptInfo->Clear();

  while (FVirtualMachines->Count() > 1) delete FVirtualMachines->Items(FVirtualMachines->Count() - 1);
  FVirtualMachine = FVirtualMachines->Items(0);
  FVirtualMachine->Clear();

  ClearEmitter();
  FCompiled = false;
  FSilentCompiled = false;
  FSolvedAddressing = false;
  FExpandedDebugInfo = false;
  FUsedUnits->Clear();
  FFileName.clear();
}

// ---- Compiling -------------------------------------------------------------------------------

void TatScript::Compile() { DoCompile(false); }

void TatScript::SilentCompile() { DoCompile(true); }

void TatScript::SetCompiled(bool AValue) {
  if (AValue == FCompiled) return;
  if (AValue)
    Compile();
  else
    Clear();
}

void TatScript::DoCompile(bool ASilent) {
  CheckMachine();
  auto silent = ScopedValue(FSilentCompilation, ASilent);
  auto compiling = ScopedValue(FCompiling, true);

  if (MachineRunning())
    RaiseFatalError(QStringLiteral("Cannot compile script while script is running."));
  if (FScripter) FScripter->BeforeCompile();
  Clear();

  int32_t errorPos = 0;
  if (!ParseSource(errorPos)) {
    int row = 0;
    int col = 0;
    GetRowColFromSource(errorPos, row, col);
    // Input that ended while a statement still needed more is wrong at the end of its last
    // text, not on a line after the source.
    if (row > FParserLines.Count()) {
      int last = FParserLines.Count() - 1;
      while (last > 0 && FParserLines.Line(last).trimmed().isEmpty()) --last;
      if (last >= 0) {
        row = last + 1;
        col = int(FParserLines.LineLength(last)) + 1;
      }
    }
    CompileErrorAt(QStringLiteral("Syntax error"), row, col);
  }
  EmitCode();
  CheckUnresolvedLabels();
  // Every reference is resolved now; a large unit's label names are much memory to keep.
  if (!ASilent) {
    FreeLabels();
    FInstructions.Strings().ReleaseIndex();
  }

  FCompiled = !ASilent;
  FSilentCompiled = true;
  FScriptInfo->SetCodeSize(FCodeLine + 1);
  FScriptInfo->SetUnitName(FUnitName);
  if (!ASilent) {
    // The image waits until something asks for it (saving, script-based objects): most compiles
    // only run. Positions are expanded now, as writing the image did.
    ExpandDebugInfo(false);
    FCodeStream->SetSize(0);
    FCodeImagePending = true;
    // Events whose library the uses clause loaded after the form directive.
    if (FScriptForm && ScriptFormLoaderHook) BindScriptFormEvents(this, FScriptForm);
    // Bindings survive a recompile when their routine still exists.
    if (FScripter && FScripter->EventBroker()) FScripter->EventBroker()->RebindScriptEvents(this);
  }
}

// ---- Source ----------------------------------------------------------------------------------

TStrings* TatScript::SourceCode() const { return FSourceCode.get(); }

void TatScript::SetSourceCode(const TStrings* ALines) {
  FSourceCode->Assign(const_cast<TStrings*>(ALines));
}

const String& TatScript::ParserText() const {
  if (!FParserTextValid) {
    FParserText = FParserLines.Join(u"\r\n", true);
    FParserTextValid = true;
  }
  return FParserText;
}

void TatScript::SetParserLines(const TTextLines& ALines) {
  FParserLines = ALines;
  FParserTextValid = false;
  ParserSourceChanged();
}

void TatScript::SourceChangedEvent(TObject*) { SourceChanged(); }

void TatScript::SourceChanged() {
  if (FRollbackSourceCode) return;
  if (MachineRunning()) {
    {
      FRollbackSourceCode = true;
      auto rolledBack = ScopeExit([this] { FRollbackSourceCode = false; });
      FSourceCode->BeginUpdate();
      FSourceCode->Clear();
      FSourceCode->AddLines(FParserLines);
      FSourceCode->EndUpdate();
    }
    RaiseFatalError(
        QStringLiteral("Cannot change script source code while script is running."));
  }
  FParserLines = FSourceCode->Lines();
  FParserTextValid = false;
  ParserSourceChanged();
  SourceTextChanged();
  if (FScripter) FScripter->PCode()->Clear();
  Clear();
  if (!FIsDebugScript && FScripter) FScripter->DoSourceChanged(this);
}

// ---- Positions -------------------------------------------------------------------------------

std::vector<int64_t> SourceLineStarts(const TTextLines& ALines) {
  std::vector<int64_t> starts;
  const int count = ALines.Count();
  starts.reserve(size_t(count));
  int64_t start = 1;
  for (int i = 0; i < count; ++i) {
    starts.push_back(start);
    start += ALines.LineLength(i) + 2;
  }
  return starts;
}

void TatScript::GetRowColFromSource(int APos, int& ARow, int& ACol) const {
  SourcePosToRowCol(FParserLines, APos, ARow, ACol);
}

void TatScript::ExpandDebugInfo(bool ARequiresCompilation) {
  if (!FExpandedDebugInfo) {
    CheckMachine();
    if (ARequiresCompilation) {
      if (!FCompiled) Compile();
      if (!FSolvedAddressing) FVirtualMachine->SolveAbsoluteAddressing();
    }
    if (!FExpandedDebugInfo) {
      // The 1-based position of each line's first character; a position is then found by a
      // binary search, however the instructions' positions go back and forth. Most follow
      // the one before on its line or the next: those are looked at first.
      const std::vector<int64_t> starts = SourceLineStarts(FParserLines);
      const auto lineHolds = [&](size_t ALine, int64_t APos) {
        return ALine < starts.size() && starts[ALine] <= APos &&
               (ALine + 1 == starts.size() || APos < starts[ALine + 1]);
      };
      size_t line = 0;  // 0-based line of the last position
      for (TSimplifiedCode* code : FInstructions) {
        const int64_t pos = code->vDebugInfo();
        int64_t row = 1;
        int64_t col = pos;
        if (!starts.empty() && pos >= 1) {
          if (!lineHolds(line, pos)) {
            if (lineHolds(line + 1, pos))
              ++line;
            else
              line = size_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
          }
          row = int64_t(line) + 1;
          col = pos - starts[line] + 1;
        }
        code->SetVDebugInfo(PackSourcePosition(int(row), int(std::max<int64_t>(col, 0))));
      }
      FExpandedDebugInfo = true;
    }
  }
  ApplyBreaks();
}

void TatScript::ApplyBreaks() {
  // Without breaks of its own or of a script it derives from there is nothing to place (the
  // common case of a script run once per NC line).
  if (FBreaks && (FBreaks->Count() > 0 || FOriginalScript)) FBreaks->RebuildAll();
}

void TatScript::InstructionRowCol(const TTextLines* ALines, const TSimplifiedCode* AInstruction,
                                  int& ARow, int& ACol) const {
  ARow = 0;
  ACol = 0;
  if (!AInstruction) return;
  if (FExpandedDebugInfo) {
    ARow = AInstruction->Row();
    ACol = AInstruction->Col();
  } else {
    SourcePosToRowCol(ALines ? *ALines : FParserLines, AInstruction->vDebugInfo(), ARow, ACol);
  }
}

String TatScript::SourcePositionText(int32_t APos) const {
  int row = 0;
  int col = 0;
  if (FExpandedDebugInfo) {
    row = APos & 0xFFFFF;
    col = int(uint32_t(APos) >> 20);
  } else {
    SourcePosToRowCol(FParserLines, APos, row, col);
  }
  return QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col);
}

void TatScript::RuntimeError(const String& AMsg) {
  if (FScripter) FScripter->RuntimeError(AMsg, this);
  throw EatScripterRuntime(this, 0, 0, AMsg);
}

void TatScript::DoBreakpointStop() {
  if (FScripter) FScripter->DoBreakpointStop();
}

void TatScript::SetOriginalScript(TatScript* AScript) {
  if (FOriginalScript) {
    auto& list = FOriginalScript->FDerivedScripts;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FOriginalScript = AScript;
  if (FOriginalScript) {
    FOriginalScript->FDerivedScripts.push_back(this);
    FOriginalScript->ApplyBreaks();
  }
}

// ---- Compiled code ---------------------------------------------------------------------------

void TatScript::LoadCodeFromStream(TStream* AStream) {
  TatCompiledFile::Read(*this, *AStream, true);
}

void TatScript::SaveCodeToStream(TStream* AStream) {
  // An uncompiled unit compiles itself, whichever script is the scripter's current one.
  if (!FCompiled) Compile();
  AStream->SetPosition(0);
  AStream->SetSize(0);
  TMemoryStream* image = CodeStream();
  image->SetPosition(0);
  if (image->Size() > 0) AStream->CopyFrom(*image, image->Size(), ScriptCopyBufferSize);
}

TMemoryStream* TatScript::CodeStream() const {
  if (FCodeImagePending) {
    FCodeImagePending = false;
    TatCompiledFile::Write(*const_cast<TatScript*>(this), *FCodeStream);
  }
  return FCodeStream.get();
}

void TatScript::LoadCodeFromFile(const String& AFileName) {
  TFileStream file(AFileName, fmOpenRead | fmShareDenyWrite);
  try {
    LoadCodeFromStream(&file);
  } catch (EatDamagedCode& e) {
    e.SetFileName(AFileName);
    throw;
  }
}

void TatScript::SaveCodeToFile(const String& AFileName) {
  // Written whole or not at all: the image is built in memory first. The error says why.
  try {
    TMemoryStream image;
    SaveCodeToStream(&image);
    image.SaveToFile(AFileName);
  } catch (const Exception& e) {
    RaiseInternalError(QStringLiteral("Unable to save file %1 (%2)").arg(AFileName, e.Message()));
  }
}

void TatScript::PrepareExternalRoutines() {
  if (!PrepareExternalRoutineHook) return;
  TatRoutinesInfo* routines = FScriptInfo->Routines();
  for (int i = 0; i < routines->Count(); ++i)
    if (!routines->Items(i)->ExternalDll().isEmpty()) PrepareExternalRoutineHook(routines->Items(i));
}

// The DLL-call instances of the scripter that belong to this unit go, from the last.
void TatScript::UnloadDLLs() {
  const std::vector<TatScripterLibrary*> libraries = FScripter->LibInstances();
  for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) {
    auto* dll = dynamic_cast<TatDLL*>(*it);
    if (!dll || dll->Script() != this) continue;
    FScripter->RemoveLibraryInstance(dll, dll->GetLibraryName());
    delete dll;
  }
}

// ---- Objects made visible to the unit --------------------------------------------------------

TatClass* TatScript::UsesObject(TObject* AObject, const String& AName, const String& AClassName) {
  return FDefInstances->Add(AObject, AName, AClassName)->atClass();
}

void TatScript::UnuseObject(const String& AClassName) {
  if (TatObject* instance = FDefInstances->FindInstanceByClassName(AClassName)) delete instance;
}

void TatScript::AddObject(const String& AName, TObject* AObject) {
  if (FIntInstance && FIntInstance->atClass()) FIntInstance->atClass()->AddObject(AName, AObject);
}

void TatScript::RemoveObject(const String& AName) {
  if (FIntInstance && FIntInstance->atClass()) FIntInstance->atClass()->RemoveProperty(AName);
}

TatScripterLibrary* TatScript::LoadLibrary(const String& ALibraryName, bool ADefault) {
  if (!FScripter) return nullptr;
  return FScripter->LoadLibrary(ALibraryName, ADefault, FSilentCompilation);
}

// ---- Class and form units --------------------------------------------------------------------

void TatScript::DeclareScriptClass(const String& AClassName) {
  FScriptInfo->SetScriptClassName(AClassName);
  FScriptInfo->SetBehavior(sbClass);
  RegisterBehavior();
}

void TatScript::DeclareScriptForm(const String& AClassName, const String& AFormFileName) {
  FScriptInfo->SetScriptClassName(AClassName);
  if (!FRegistersBehavior) {
    FScriptInfo->SetFormResource(FDesignFormResource);
  } else if (!FDesignFormResource.isEmpty()) {
    FScriptInfo->SetFormResource(FDesignFormResource);
  } else {
    const String fileName = FScripter ? FScripter->FindFormFile(AFormFileName) : AFormFileName;
    if (fileName.isEmpty() || !QFile::exists(fileName))
      RuntimeError(QStringLiteral("Cannot find form file \"%1\".").arg(AFormFileName));
    TStringList text;
    text.LoadFromFile(fileName);
    FScriptInfo->SetFormResource(text.Text());
  }
  FScriptInfo->SetBehavior(sbForm);
  RegisterBehavior();
}

void TatScript::SelfGetter(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ObjectToVar(FOriginalObject));
}

void TatScript::RegisterBehavior() {
  if (!FScripter || !FRegistersBehavior) return;
  const String& className = FScriptInfo->ScriptClassName();
  switch (FScriptInfo->Behavior()) {
    case sbNormal:
      return;
    case sbClass: {
      UnregisterBehavior();
      TatClass* cls = FScripter->DefineClass(FScripter->ScriptBaseObjectClass(), className);
      cls->SetBaseScript(this);
      if (TatClass* own = FIntInstance ? FIntInstance->atClass() : nullptr)
        own->DefineProp(QStringLiteral("Self"), tkVariant, MachineProc<&TatScript::SelfGetter>(this));
      return;
    }
    case sbForm: {
      UnregisterBehavior();
      RequireScriptFormClass(*FScripter);
      // The designer's form gives a silent compile its names; a run gets a form of its own, so
      // that running never moves or changes the form being designed.
      TComponent* form = FSilentCompilation ? FDesignScriptForm : nullptr;
      if (!form) {
        delete FScriptForm;
        FScriptForm = nullptr;
        TComponentClass formClass = FScripter->ScriptFormClass();
        if (!ImplementsScriptBasedForm(formClass))
          RaiseInternalError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
        FScriptForm = formClass->CreateComponent(nullptr);
        if (ScriptFormLoaderHook) ScriptFormLoaderHook(this, FScriptForm);
        form = FScriptForm;
      }
      TatClass* cls = FScripter->DefineFormClass(form, className);
      cls->SetBaseScript(this);
      UsesObject(form, {}, className);
      AddObject(QStringLiteral("Self"), form);
      return;
    }
  }
}

void TatScript::UnregisterBehavior() {
  if (!FScripter || !FRegistersBehavior || FScriptInfo->Behavior() == sbNormal) return;
  const String& className = FScriptInfo->ScriptClassName();
  if (FIntInstance && FIntInstance->atClass())
    FIntInstance->atClass()->RemoveProperty(QStringLiteral("Self"));
  UnuseObject(className);
  if (TatClass* cls = FScripter->ClassByName(className))
    if (cls->BaseScript() == this) delete cls;
}

// ---- The unit as a library -------------------------------------------------------------------

bool TatScript::IsRegisteredAsLibrary(TatCustomScripter* AScripter) const {
  return std::any_of(FLibraries.begin(), FLibraries.end(),
                     [AScripter](TatScripterLibrary* L) { return L->Scripter() == AScripter; });
}

TatScripterLibrary* TatScript::SelfRegisterAsLibrary(const String& AName) {
  return SelfRegisterAsLibrary(FScripter, AName);
}

TatScripterLibrary* TatScript::SelfRegisterAsLibrary(TatCustomScripter* AScripter,
                                                      const String& AName) {
  FUnitName = AName;
  if (!FCompiled) Compile();
  TClass regClass = nullptr;
  String regName;
  bool isDefault = false;
  switch (FScriptInfo->Behavior()) {
    case sbNormal:
      regClass = TatScriptBasedLibrary::StaticClass();
      regName = QStringLiteral("TatScriptBasedLibrary") + AName;
      isDefault = true;
      break;
    case sbClass:
      regClass = AScripter->ScriptBaseObjectClass();
      regName = FScriptInfo->ScriptClassName();
      break;
    case sbForm:
      regClass = RequireScriptFormClass(*AScripter);
      regName = FScriptInfo->ScriptClassName();
      break;
  }
  for (TatScripterLibrary* earlier : FLibraries)
    if (earlier->Scripter() == AScripter) {
      SelfUnregisterAsLibrary(AScripter, static_cast<TatScriptBasedLibrary*>(earlier)->Name());
      break;
    }
  auto* library = new TatScriptBasedLibrary(AScripter);
  library->SetInternalScript(this);
  library->SetName(AName);
  library->SetRegClass(regClass);
  library->SetRegClassName(regName);
  FLibraries.push_back(library);
  std::unique_ptr<TatScriptBasedLibrary> owned(library);
  auto unlist = ScopeExit([this] { FLibraries.pop_back(); });
  AScripter->AddLibraryInstance(library, AName, isDefault, isDefault, regName);
  unlist.Dismiss();
  owned.release();
  if (FScripter && AScripter != FScripter) AScripter->FreeNotification(FScripter);
  return library;
}

void TatScript::SelfUnregisterAsLibrary(const String& AName) {
  SelfUnregisterAsLibrary(FScripter, AName);
}

void TatScript::SelfUnregisterAsLibrary(TatCustomScripter* AScripter, const String& AName) {
  for (auto it = FLibraries.begin(); it != FLibraries.end(); ++it) {
    auto* library = static_cast<TatScriptBasedLibrary*>(*it);
    if (library->Scripter() != AScripter || (!AName.isEmpty() && library->Name() != AName))
      continue;
    FLibraries.erase(it);
    AScripter->RemoveLibraryInstance(library, library->Name());
    delete library;
    return;
  }
}

}  // namespace orv
