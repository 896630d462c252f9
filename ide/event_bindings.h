#pragma once
// Which script routine handles which event of a designed form. A script form keeps its event
// bindings as lines Component.Event=Handler ("Self" for the form's own events) and its
// design-time form properties as Name=Value lines (IScriptBasedForm); the inspector reads and
// writes both through the routines here, and copied components carry their bindings in a
// TCompEvents object ("Events__" in the designer's clipboard text).

#include "platform/classes/component.h"

namespace orv {

class IScriptBasedForm;
class TProperty;
class TPropertyList;
class TStrings;
class TStringList;

// The script form of the property's object: the object itself when it is one, else its owner.
IScriptBasedForm* FindScriptBasedForm(const TProperty* AProperty);
// "Button1.OnClick", "Self.OnCreate"; empty when the object is not a component.
String EventBindingKey(const TProperty* AProperty);
// The handler bound to the event property; empty when none or outside a script form.
String GetEventBinding(const TProperty* AProperty);
// An empty handler removes the binding.
void SetEventBinding(const TProperty* AProperty, const String& AValue);
// Removes the bindings of components the form no longer owns ("Self" lines stay).
void PurgeStaleEvents(IScriptBasedForm* AForm);

// The form properties that must not act on a form while it is designed (Left, Top,
// WindowState, Position, Align, AutoSize, Enabled, FormStyle, KeyPreview, Visible, BorderStyle,
// ActiveControl): registered as custom properties of AFormClass and its descendants, their
// values kept in the form's saved properties. BorderStyle also reaches the designed form, a
// dialog border shown as a single one.
void RegisterCustomFormProperties(TClass AFormClass);

// The event bindings of one component and the components below it, as Name=Handler lines: the
// bare event name for the component itself, Child.Event for the others.
class TCompEvents : public TComponent {
  ORV_CLASS(TCompEvents, TComponent)
public:
  explicit TCompEvents(TComponent* AOwner = nullptr);
  ~TCompEvents() override;

  TStrings* Events() const;
  void SetEvents(TStrings* Value);

  void FillEvents(TComponent* Comp);
  // Binds the lines to Comp and its fellow components; ChangedNames (Old=New lines) maps the
  // names of components that were renamed on pasting. EIDEException when a line names a
  // component the owner does not have.
  void LoadEvents(TComponent* Comp, TStrings* ChangedNames);

private:
  void CollectEvents(TPropertyList* AList, TComponent* AComponent, bool AQualified);

  TStringList* FEvents;
};

}  // namespace orv
