// Event bindings of script forms, the component-events list of copied components, and the
// custom form properties whose values wait in the form's saved properties.

#include "ide/event_bindings.h"

#include "ide/ide_engine.h"
#include "designer/form_designer.h"
#include "designer/property_model.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/rtl/sysutils.h"
#include "source/core/script_based_form.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <memory>
#include <optional>

namespace orv {

// Published, so the lines in Events can be streamed with the component; writing the property goes
// through SetEvents, which copies them.
ORV_IMPLEMENT_PUBLISHED(TCompEvents, "IDEEngine",
  ORV_PROPERTY(Events, Events, SetEvents))

// ---- Bindings ------------------------------------------------------------------------------

static TComponent* PropertyComponent(const TProperty* AProperty) {
  return AProperty ? Is<TComponent>(AProperty->Instance()) : nullptr;
}

// Climbs one level of ownership at most. A component whose owner is not itself a script form
// yields null, and the routines below then read an empty binding or write nothing.
IScriptBasedForm* FindScriptBasedForm(const TProperty* AProperty) {
  TComponent* component = PropertyComponent(AProperty);
  if (!component) return nullptr;
  if (IScriptBasedForm* form = AsScriptBasedForm(component)) return form;
  return AsScriptBasedForm(component->Owner());
}

String EventBindingKey(const TProperty* AProperty) {
  TComponent* component = PropertyComponent(AProperty);
  if (!component) return {};
  IScriptBasedForm* form = FindScriptBasedForm(AProperty);
  // The form goes under "Self" rather than its name, so renaming the form leaves its own lines
  // valid. Other components are keyed by name, so their lines hold only while that name lasts.
  const String owner = form && form->GetForm() == component ? QStringLiteral("Self")
                                                            : component->Name();
  return owner + QLatin1Char('.') + AProperty->Name();
}

String GetEventBinding(const TProperty* AProperty) {
  IScriptBasedForm* form = FindScriptBasedForm(AProperty);
  if (!form) return {};
  return form->GetSaveEvents()->Values(EventBindingKey(AProperty));
}

void SetEventBinding(const TProperty* AProperty, const String& AValue) {
  IScriptBasedForm* form = FindScriptBasedForm(AProperty);
  if (!form) return;
  form->GetSaveEvents()->SetValues(EventBindingKey(AProperty), AValue);
}

void PurgeStaleEvents(IScriptBasedForm* AForm) {
  if (!AForm) return;
  TStrings* events = AForm->GetSaveEvents();
  TComponent* form = AForm->GetForm();
  int i = 0;
  // The index moves on only when a line is kept: Delete shifts the next line into position i, and
  // stepping past it would leave it unchecked.
  while (i < events->Count()) {
    const String name = events->Names(i);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const String owner = name.left(dot);
    // "Button1.OnClick" gives dot 7 and owner "Button1", which must still be found in the form. A
    // name without a dot gives -1 and one starting with a dot gives 0; both are kept, because they
    // name no component to look up. With a null form, dotted lines other than "Self" go.
    if (dot >= 1 && !SameIdentifier(owner, QLatin1String("Self")) &&
        !(form && form->FindComponent(owner)))
      events->Delete(i);
    else
      ++i;
  }
}

void TIDEEngine::PurgeStaleEvents() {
  if (FActiveFile && FActiveFile->Form())
    orv::PurgeStaleEvents(AsScriptBasedForm(FActiveFile->Form()));
}

// ---- Component events ----------------------------------------------------------------------

TCompEvents::TCompEvents(TComponent* AOwner) : TComponent(AOwner), FEvents(new TStringList) {}

// The string list is not a component, so no owner frees it; this object must.
TCompEvents::~TCompEvents() { delete FEvents; }

TStrings* TCompEvents::Events() const { return FEvents; }

// Copies the lines into the list held here, so the pointer that Events() returns stays valid and
// the caller keeps Value.
void TCompEvents::SetEvents(TStrings* Value) { FEvents->Assign(Value); }

// Walks the property list for method properties and records the handler of each. The list is
// passed in so one object serves the whole tree; SetInstance points it at the next component.
void TCompEvents::CollectEvents(TPropertyList* AList, TComponent* AComponent, bool AQualified) {
  AList->SetInstance(AComponent);
  for (int i = 0; i < AList->Count(); ++i) {
    TProperty* p = AList->Properties(i);
    if (p->TypeKind() != tkMethod) continue;
    const String name = AQualified ? AComponent->Name() + QLatin1Char('.') + p->Name()
                                   : p->Name();
    // An unbound event arrives here as empty text, which by the TStrings convention removes the
    // name instead of storing an empty line.
    FEvents->SetValues(name, GetEventBinding(p));
  }
}

void TCompEvents::FillEvents(TComponent* Comp) {
  if (!Comp) return;
  TPropertyList list;
  CollectEvents(&list, Comp, false);
  // A std::function, because the lambda has to call itself by name to go down the tree. Names are
  // not paths: a Button1 inside Panel2 inside Comp is still written as "Button1.OnClick", as
  // LoadEvents finds it through the owner, whatever its depth.
  std::function<void(TComponent*)> children = [&](TComponent* AParent) {
    AParent->GetChildren(
        [&](TComponent* Child) {
          CollectEvents(&list, Child, true);
          children(Child);
        },
        Comp->Owner());
  };
  children(Comp);
}

// With ChangedNames holding "Button1=Button2", the line "Button1.OnClick=DoIt" splits into Button1
// and OnClick, resolves to Button2 and is bound under "Button2.OnClick". Lines are bound one by
// one, so an exception leaves those before it in place.
void TCompEvents::LoadEvents(TComponent* Comp, TStrings* ChangedNames) {
  if (!Comp) return;
  TPropertyList list;
  for (int i = 0; i < FEvents->Count(); ++i) {
    String name = FEvents->Names(i);
    String componentName;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
      componentName = name.left(dot);
      name = name.mid(dot + 1);
    }
    TComponent* target = Comp;
    if (dot >= 0) {
      // The lookup comes first because Values gives empty text for a name that is not listed,
      // which would wipe out the name of a component that was not renamed.
      if (ChangedNames && ChangedNames->IndexOfName(componentName) >= 0)
        componentName = ChangedNames->Values(componentName);
      target = Comp->Owner() ? Comp->Owner()->FindComponent(componentName) : nullptr;
      if (!target)
        throw EIDEException(
            QStringLiteral("Cannot load the events of component %1: there is no such component")
                .arg(componentName));
    }
    list.SetInstance(target);
    // A line whose property the target lacks, or whose property is not an event, is passed over
    // silently; only an unknown component stops the load.
    if (TProperty* p = list.FindProperty(name); p && p->TypeKind() == tkMethod)
      SetEventBinding(p, FEvents->ValueFromIndex(i));
  }
}

// ---- Custom form properties ----------------------------------------------------------------

namespace {

// Reads or writes the published property under a custom one; nothing when the form class
// publishes none of that name (the custom procedures would be called again).
template <class F>
bool WithPublished(TProperty* Prop, F&& Body) {
  Prop->SetEmulatedOff();
  if (!Prop->PropInfo()) return false;
  // The guard turns the custom procedures back on even when Body throws; otherwise later reads and
  // writes would bypass the saved properties.
  auto emulated = ScopeExit([Prop] { Prop->SetEmulatedOn(); });
  Body();
  return true;
}

// The saved text must be one the running form can apply: a stored value that the form
// rejects when it runs would be a failure reported as success now.
void CheckFormPropertyText(TComponent* AForm, TProperty* Prop, const String& Value) {
  PTypeInfo type = Prop->PropType();
  if (!type) return;
  switch (type->Kind) {
    case tkInteger:
      // Called only for the exception it throws on text that is not a number; the result is
      // dropped.
      StrToInt(Value);
      return;
    case tkEnumeration: {
      const int value = GetEnumValue(type, Value);
      // A result outside the type's own range, such as -1 for an enumeration that starts at 0, is
      // refused here before anything is saved.
      if (value < type->Data.MinValue || value > type->Data.MaxValue)
        throw EConvertError(QStringLiteral("'%1' is not a value of %2")
                                .arg(Value, TypeInfoName(type)));
      return;
    }
    case tkClass:
      // Empty text clears the reference and passes. Other text must name a component of this form
      // whose class the property accepts.
      if (!Value.isEmpty() && !Prop->IsCompatibleObject(AForm->FindComponent(Value)))
        throw EConvertError(QStringLiteral("Component '%1' not found").arg(Value));
      return;
    default:
      return;
  }
}

// A form the designer shows stands at the corner of its surface; its place is the one it was
// designed at, which its file keeps.
std::optional<TPoint> DesignedPlaceOf(TComponent* Form) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* designer = Is<TAdvCustomFormDesigner>(Form->Components(i)))
      if (designer->Active()) return designer->DesignedPlace();
  return std::nullopt;
}

// Looks in three places in turn: the saved text, the designed place for Left and Top, then the
// live published value. The text stays empty if the form publishes no such property.
String GetFormProperty(TPersistent* AInstance, TProperty* Prop) {
  IScriptBasedForm* form = AsScriptBasedForm(AInstance);
  if (!form) return {};
  TStrings* saved = form->GetSaveProps();
  const String key = Prop->FullName();
  if (saved->IndexOfName(key) >= 0) return saved->Values(key);
  const bool left = SameIdentifier(key, QLatin1String("Left"));
  if (left || SameIdentifier(key, QLatin1String("Top"))) {
    // A form designed at 120, 80 but drawn at 0, 0 on its surface reads Left as "120", not "0".
    if (const std::optional<TPoint> place = DesignedPlaceOf(form->GetForm()))
      return String::number(left ? place->X : place->Y);
  }
  String text;
  WithPublished(Prop, [&] { text = Prop->GetStringValue(); });
  return text;
}

void SetFormProperty(TPersistent* AInstance, TProperty* Prop, const String& Value) {
  IScriptBasedForm* form = AsScriptBasedForm(AInstance);
  if (!form) return;
  // Checked before storing, so a rejected text throws and the earlier saved value survives.
  CheckFormPropertyText(form->GetForm(), Prop, Value);
  form->GetSaveProps()->SetValues(Prop->FullName(), Value);
  if (!SameIdentifier(Prop->Name(), QLatin1String("BorderStyle"))) return;
  // A dialog border would take the designed form's system menu and sizing away.
  const String shown = SameIdentifier(Value, QLatin1String("bsdialog"))
                           ? QStringLiteral("bsSingle")
                           : Value;
  // Only the live form gets the substitute; the saved text written above keeps the value as
  // entered.
  WithPublished(Prop, [&] { Prop->SetStringValue(shown); });
  // The border belongs to the window's creation style, so the handle has to be rebuilt to show it.
  if (auto* control = Is<TWinControl>(form->GetForm())) control->Perform(CM_RECREATEWND, 0, 0);
}

}  // namespace

void RegisterCustomFormProperties(TClass AFormClass) {
  if (!AFormClass) return;
  // The type listed here picks the check in CheckFormPropertyText: Left goes through StrToInt,
  // WindowState through the enumeration range, ActiveControl through the component lookup.
  const struct {
    const char* Name;
    PTypeInfo Type;
  } properties[] = {
      {"Left", &typeinfo::Integer},
      {"Top", &typeinfo::Integer},
      {"WindowState", TypeInfo<TWindowState>()},
      {"Position", TypeInfo<TPosition>()},
      {"Align", TypeInfo<TAlign>()},
      {"AutoSize", &typeinfo::Boolean},
      {"Enabled", &typeinfo::Boolean},
      {"FormStyle", TypeInfo<TFormStyle>()},
      {"KeyPreview", &typeinfo::Boolean},
      {"Visible", &typeinfo::Boolean},
      {"BorderStyle", TypeInfo<TFormBorderStyle>()},
      {"ActiveControl", TWinControl::StaticClass()->ClassInfo()},
  };
  for (const auto& p : properties)
    RegisterCustomProperty(AFormClass, QString::fromLatin1(p.Name), p.Type, true,
                           &GetFormProperty, &SetFormProperty);
}

}  // namespace orv
