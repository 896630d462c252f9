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

class TTabSheet;

// "New Page" on a page control: a sheet named TabSheet1, TabSheet2 ... (the first free number)
// becomes its active page and the designer's selection; the designer reports the change.
class TPageControlIDEEditor : public TIDEComponentEditor {
  ORV_CLASS(TPageControlIDEEditor, TIDEComponentEditor)
public:
  explicit TPageControlIDEEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  void ExecuteVerb(int Index) override;
  String GetVerb(int Index) override;
  int GetVerbCount() override { return 1; }
  // Adds a sheet to APageControl (a TPageControl) and selects it.
  TTabSheet* NewPage(TComponent* APageControl);
};

// "New Page" and "Delete Page" on a sheet: deleting selects the page control and frees the
// sheet with every control on it, then reports the change.
class TTabSheetIDEEditor : public TPageControlIDEEditor {
  ORV_CLASS(TTabSheetIDEEditor, TPageControlIDEEditor)
public:
  explicit TTabSheetIDEEditor(TComponent* AOwner) : TPageControlIDEEditor(AOwner) {}
  void ExecuteVerb(int Index) override;
  String GetVerb(int Index) override;
  int GetVerbCount() override { return 2; }
};

// Double-clicking an image list opens the image list editor.
class TImageListIDEEditor : public TIDEComponentEditor {
  ORV_CLASS(TImageListIDEEditor, TIDEComponentEditor)
public:
  explicit TImageListIDEEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  bool HasEditor() override { return true; }
  void Edit() override;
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
