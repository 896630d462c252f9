#pragma once
// TIDEInspector: the object inspector bound to an IDE engine. Its events mode shows the event
// bindings of the designed form (Component.Event=Handler lines of the script form) instead of
// event properties; the "..." button or a double click on an event declares or finds the handler
// in the active unit and shows it in the editor. A rename rewrites the bindings of the renamed
// component. Every applied change reaches the engine as one undo step ("Caption Property"), and
// every update brings the designer and the picker to the inspected component. While a script
// runs every row is read-only.

#include "designer/property_grid.h"

namespace orv {

class TIDEEngine;

class TIDEInspector : public TAdvComponentInspector {
  ORV_CLASS(TIDEInspector, TAdvComponentInspector)
public:
  explicit TIDEInspector(TComponent* AOwner);
  ~TIDEInspector() override;

  TIDEEngine* Engine() const { return FEngine; }
  // A two-way link with the engine's Inspector.
  void SetEngine(TIDEEngine* Value);

  void Update() override;
  bool GetEnableExternalEditor(int TheIndex) override;
  bool GetReadOnly(int TheIndex) override;
  // An event row offers the active unit's routines, its main block left out.
  void GetValuesList(int TheIndex, TStrings* Strings) override;
  bool CallEditor(int TheIndex) override;
  TPropertyEditorClass GetEditorClass(int TheIndex) override;
  void FilterProperty(TProperty* Prop, bool& Result) override;
  void Change(int TheIndex) override;
  String GetPropertyValue(TProperty* Prop) override;
  void SetPropertyValue(TProperty* Prop, const String& Value) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool IsEventRow(int TheIndex) const;
  bool EngineWithScripter() const;
  void RenameComponent(TProperty* Prop, const String& Value);

  TIDEEngine* FEngine = nullptr;
};

// The editor the engine-bound inspector opens in place of the plain menu item editor: the
// docked menu editor unless a host sets another; nil keeps the plain one.
TPropertyEditorClass DockedMenuEditorClass();
void SetDockedMenuEditorClass(TPropertyEditorClass AClass);

}  // namespace orv
