// The engine-bound object inspector: event rows over the script form's bindings, renames that
// carry the bindings along, handler declaration, and the reports to the engine.

#include "ide/ide_property_grid.h"

#include "designer/form_designer.h"
#include "designer/item_editors.h"
#include "ide/event_bindings.h"
#include "ide/ide_links.h"
#include "ide/ide_menu_editor.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/script_based_form.h"
#include "source/core/script_info.h"

namespace orv {

// Turns event rows into views of the script form's binding lines and reports edits to the linked
// engine. Values pass through GetPropertyValue and SetPropertyValue, which send events to the
// bindings, a component's name to RenameComponent and other properties to the base class.
// CallEditor uses the same path to store a missing handler name, then describes the handler from
// the event's type data and has the engine declare it. FEngine may be null, so code that needs it
// tests it first.
ORV_IMPLEMENT_CLASS(TIDEInspector, "IDEEngine")

namespace {

// The static is made on the first call, so it does not depend on the order in which other files'
// globals are initialised. Returning a reference lets the setter replace the value in place.
TPropertyEditorClass& DockedMenuEditor() {
  static TPropertyEditorClass editor = PropertyEditorClass<TMenuIDEPropertyEditor>();
  return editor;
}

// Accepts null, so the result of GetProperty can be passed straight in.
bool IsEvent(const TProperty* Prop) { return Prop && Prop->TypeKind() == tkMethod; }

// The handler a row's event stands for: its name, its kind and one argument per parameter.
void DescribeHandler(const TProperty* Prop, const String& AName, TatRoutineInfo* ARoutine) {
  // The name goes in before the type data is looked at, so an event without type data still yields
  // a named routine with no parameters.
  ARoutine->SetName(AName);
  const TTypeData* type = Prop->TypeData();
  if (!type) return;
  // Every kind but mkProcedure counts as a function, and the result type stays unset when the type
  // data names none.
  if (type->MethodKind != mkProcedure) {
    ARoutine->SetIsFunction(true);
    if (type->ResultTypeName)
      ARoutine->SetResultTypeDecl(QString::fromLatin1(type->ResultTypeName));
  }
  for (int i = 0; i < type->ParamCount; ++i) {
    const TParamInfo& param = type->Params[i];
    // Only pfVar is carried over; a parameter without it gets no modifier.
    const TatArgumentModifier modifier = param.Flags.Contains(pfVar) ? moVar : moNone;
    TatVariableInfo* argument =
        ARoutine->DeclareVariable(QString::fromLatin1(param.Name), 0, i, modifier);
    if (param.TypeName) argument->SetTypeDecl(QString::fromLatin1(param.TypeName));
  }
  // Parameters were declared as variables of the routine, so the count says how many of them are
  // arguments: two for an event with a sender and a key.
  ARoutine->SetArgCount(type->ParamCount);
}

}  // namespace

TPropertyEditorClass DockedMenuEditorClass() { return DockedMenuEditor(); }

void SetDockedMenuEditorClass(TPropertyEditorClass AClass) { DockedMenuEditor() = AClass; }

TIDEInspector::TIDEInspector(TComponent* AOwner) : TAdvComponentInspector(AOwner) {}

// Unlinking through SetEngine clears both ends, so the engine does not keep a pointer to a
// destroyed inspector.
TIDEInspector::~TIDEInspector() { SetEngine(nullptr); }

void TIDEInspector::SetEngine(TIDEEngine* Value) {
  LinkEngine(this, FEngine, Value, &TIDEEngine::Inspector, &TIDEEngine::SetInspector);
}

void TIDEInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvComponentInspector::Notification(AComponent, Operation);
  // The engine is already going away, so the pointer is just dropped, without calling back into it
  // through SetEngine.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

bool TIDEInspector::IsEventRow(int TheIndex) const { return IsEvent(GetProperty(TheIndex)); }

bool TIDEInspector::EngineWithScripter() const { return FEngine && FEngine->Scripter(); }

void TIDEInspector::Update() {
  TAdvComponentInspector::Update();
  if (FEngine) FEngine->InspectorSelectionChanged();
}

void TIDEInspector::FilterProperty(TProperty* Prop, bool& Result) {
  TAdvComponentInspector::FilterProperty(Prop, Result);
  // This can only narrow the inherited verdict. In events mode a Caption row is refused, and event
  // rows are refused too while there is no scripter.
  Result = Result && (Mode() == imProperties || (IsEvent(Prop) && EngineWithScripter()));
}

String TIDEInspector::GetPropertyValue(TProperty* Prop) {
  if (IsEvent(Prop)) return GetEventBinding(Prop);
  return TAdvComponentInspector::GetPropertyValue(Prop);
}

void TIDEInspector::SetPropertyValue(TProperty* Prop, const String& Value) {
  if (IsEvent(Prop)) {
    SetEventBinding(Prop, Value);
    return;
  }
  // The name is compared without regard to case, and the instance must be a component: the Name of
  // a font, say, is an ordinary value and takes the inherited path.
  if (Prop && Prop->Name().toUpper() == QLatin1String("NAME") &&
      Is<TComponent>(Prop->Instance())) {
    RenameComponent(Prop, Value);
    return;
  }
  TAdvComponentInspector::SetPropertyValue(Prop, Value);
}

// The component takes its new name first: a name it refuses (taken, not an identifier) raises
// before any binding was touched, so the keys never name a component that does not exist.
void TIDEInspector::RenameComponent(TProperty* Prop, const String& Value) {
  // The cast relies on the Is<TComponent> test SetPropertyValue makes before calling.
  auto* component = static_cast<TComponent*>(Prop->Instance());
  IScriptBasedForm* form = FindScriptBasedForm(Prop);
  const String oldName = component->Name();
  // Unnamed, the component could no longer be told apart in the bindings' keys.
  if (form && Value.isEmpty())
    throw EComponentError(QStringLiteral("'' is not a valid component name"));
  // Asked while the old name is still in place; after the rename the text could no longer be
  // compared with it.
  TControl* follower = TextFollowsName(component);
  TAdvComponentInspector::SetPropertyValue(Prop, Value);
  // Read back from the component, so the text and keys carry the name it really holds.
  const String newName = component->Name();
  if (follower) follower->SetText(newName);
  if (!form) return;
  // The dot belongs to the prefix, so renaming Button1 leaves Button10's lines alone. Renamed to
  // OkButton, "Button1.OnClick=Button1Click" becomes "OkButton.OnClick=Button1Click": the handler
  // keeps its name.
  const String prefix = oldName.toUpper() + QLatin1Char('.');
  // Lines keyed "Self." stay as they are, even if the component's old name was Self.
  if (prefix != QLatin1String("SELF.")) {
    TStrings* events = form->GetSaveEvents();
    const int count = events->Count();
    for (int i = 0; i < count; ++i) {
      const String line = events->Strings(i);
      if (line.toUpper().startsWith(prefix))
        events->SetStrings(i, newName + QLatin1Char('.') + line.mid(prefix.size()));
    }
  }
  // Reported only when the form itself was renamed, and after its bindings already carry the new
  // name.
  if (form->GetForm() == component && FEngine) FEngine->FormRenamed(component, oldName);
}

void TIDEInspector::GetValuesList(int TheIndex, TStrings* Strings) {
  TAdvComponentInspector::GetValuesList(TheIndex, Strings);
  if (!Strings || !IsEventRow(TheIndex) || !FEngine || !FEngine->ActiveScript()) return;
  // Compiling first brings the routine list up to date with the edited text. While a script runs
  // this does nothing, and the list comes from the last compile.
  FEngine->SilentCompileActive();
  TatScriptInfo* info = FEngine->ActiveScript()->ScriptInfo();
  Strings->Clear();
  const TatRoutineInfo* main = info->MainRoutine();
  TatRoutinesInfo* routines = info->Routines();
  for (int i = 0; i < routines->Count(); ++i) {
    const TatRoutineInfo* routine = routines->Items(i);
    // The engine's own routines (named "#...") cannot be bound by name.
    if (routine != main && !routine->Internal()) Strings->Add(routine->Name());
  }
  // The loop skipped the main routine by identity; this also removes an entry that merely shares
  // its name.
  const int mainIndex = main ? Strings->IndexOf(main->Name()) : -1;
  if (mainIndex >= 0) Strings->Delete(mainIndex);
}

bool TIDEInspector::GetEnableExternalEditor(int TheIndex) {
  const bool inherited = TAdvComponentInspector::GetEnableExternalEditor(TheIndex);
  if (!GetProperty(TheIndex)) return inherited;
  // Declaring a handler needs the scripter and showing it needs the memo, so an event row gains
  // the button only with both.
  return inherited || (IsEventRow(TheIndex) && FEngine && FEngine->Memo() && FEngine->Scripter());
}

bool TIDEInspector::GetReadOnly(int TheIndex) {
  // A paused script still counts as running, so rows stay locked between debug steps.
  return TAdvComponentInspector::GetReadOnly(TheIndex) ||
         (FEngine && FEngine->Scripter() && FEngine->Scripter()->Running());
}

TPropertyEditorClass TIDEInspector::GetEditorClass(int TheIndex) {
  TPropertyEditorClass editor = TAdvComponentInspector::GetEditorClass(TheIndex);
  // Only an exact match with the plain menu editor is replaced; any other editor class passes
  // through unchanged.
  if (editor == PropertyEditorClass<TMenuPropertyEditor>() && DockedMenuEditor())
    editor = DockedMenuEditor();
  return editor;
}

bool TIDEInspector::CallEditor(int TheIndex) {
  TProperty* prop = GetProperty(TheIndex);
  if (!IsEvent(prop) || !EngineWithScripter()) return TAdvComponentInspector::CallEditor(TheIndex);
  String name = GetValue(TheIndex);
  // An event already bound keeps its handler name, so calling the editor again leads to the same
  // routine. An unbound one gets a generated name, stored as its binding before the routine is
  // declared.
  if (name.isEmpty() && Instance()) {
    name = TatCustomScripter::BuildEventHandlerName(Instance(), prop->Name());
    SetValue(TheIndex, name);
    prop = GetProperty(TheIndex);
  }
  // This local info only holds the description handed to the engine; it is not the active script's
  // own info and ends with this call.
  TatScriptInfo info(nullptr);
  TatRoutineInfo* routine = info.DeclareRoutine(name, nullptr, false);
  DescribeHandler(prop, name, routine);
  const int line = FEngine->DeclareProcedure(routine);
  SetItemIndex(TheIndex);
  Update();
  if (line != 0) FEngine->ShowSourceEditor(2, line);
  return true;
}

void TIDEInspector::Change(int TheIndex) {
  TAdvComponentInspector::Change(TheIndex);
  if (!FEngine) return;
  TProperty* prop = GetProperty(TheIndex);
  // A row without a property still reports the change, under an empty name.
  const String name = prop ? prop->Name() : String();
  FEngine->NotifyInspectorChange(QStringLiteral("%1 Property").arg(name));
}

}  // namespace orv
