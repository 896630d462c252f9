#pragma once
// Component editors: design-time commands for a class of components, a default editing action
// that a double click starts and named verbs that head the designer's context menu. One
// registry for the program maps component classes to editor classes; an editor class has one
// shared instance, whose Component and Designer are set at each lookup.

#include "platform/classes/component.h"

namespace orv {

class TAdvCustomFormDesigner;

class TIDEComponentEditor : public TComponent {
  ORV_CLASS(TIDEComponentEditor, TComponent)
public:
  explicit TIDEComponentEditor(TComponent* AOwner) : TComponent(AOwner) {}
  TComponent* Component() const { return FComponent; }
  TAdvCustomFormDesigner* Designer() const { return FDesigner; }
  virtual void Edit() {}
  virtual void ExecuteVerb(int Index) { (void)Index; }
  virtual String GetVerb(int Index) { (void)Index; return {}; }
  virtual int GetVerbCount() { return 0; }
  virtual bool HasEditor() { return false; }

  // Internal: set by the lookup.
  void Bind(TComponent* AComponent, TAdvCustomFormDesigner* ADesigner);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FComponent = nullptr;
  TAdvCustomFormDesigner* FDesigner = nullptr;
};

// The editor class of components of CompClass (and, failing their own, of its descendants).
// Registering a class again replaces its editor class. EditorClass must descend from
// TIDEComponentEditor.
void RegisterComponentEditor(TClass CompClass, TClass EditorClass);
// The same for a component class known by name, so that an editor can be registered for a class
// of a layer the designer does not link against (a dataset, a data grid).
void RegisterComponentEditor(const String& CompClassName, TClass EditorClass);
// The editor for the component's class or its nearest registered ancestor, bound to the
// component and the designer; nullptr when none is registered.
TIDEComponentEditor* FindComponentEditor(TComponent* Component, TAdvCustomFormDesigner* Designer);
// The editors every designer registers.
void RegisterBuiltInComponentEditors();

}  // namespace orv
