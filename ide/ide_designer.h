#pragma once
// TIDEFormDesigner: the form designer bound to an IDE engine. It adds no user interface; it
// reports its changes, selections, double clicks and placed components to the engine (its own,
// or that of the design surface it sits in), carries the event bindings of copied components in
// the clipboard text, and asks the engine for the icons of non-visual components.

#include "designer/form_designer.h"

namespace orv {

class TIDEEngine;

class TIDEFormDesigner : public TBaseAdvFormDesigner {
  ORV_CLASS(TIDEFormDesigner, TBaseAdvFormDesigner)
public:
  explicit TIDEFormDesigner(TComponent* AOwner);
  ~TIDEFormDesigner() override;

  TIDEEngine* Engine() const { return FEngine; }
  // A two-way link with the engine's FormDesigner.
  void SetEngine(TIDEEngine* Value);
  // The engine linked directly, else that of the design surface holding this designer.
  TIDEEngine* CurrentEngine() const;

  // Writes an "Events__" object with the component's event bindings after it.
  void WriteComponentExtras(TWriter& Writer, TComponent* Component) override;
  // Reads that object back and binds its handlers to the pasted components; EReadError
  // "Invalid clipboard format. Events not found." when it is missing.
  void ReadComponentExtras(TParser& Text, TComponent* Component,
                           TStrings* ChangedNames) override;
  void GetComponentBitmap(TComponent* Component, TBitmap* Bitmap, bool& Handled) override;
  void NotifyChange(const String& OperationName) override;
  void SelectionChange() override;
  // Without a component editor of its own, the component's default event handler is opened.
  void ControlDblClick(TControl* Control) override;
  void ComponentCreated(TComponent* Component) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TIDEEngine* FEngine = nullptr;
};

// A designer's form from and to a string of form text or binary form.
void LoadDesignerFromString(TAdvCustomFormDesigner* Designer, const String& Text,
                            TDFMFormat Format);
void SaveDesignerToString(TAdvCustomFormDesigner* Designer, TDFMFormat Format, String& Text);

}  // namespace orv
