#pragma once
// TIDEComponentComboBox: the component picker bound to an IDE engine. It leaves out the
// designer's own helpers (icon containers and designers), lists a non-visual component for
// its icon, and passes a choice to the engine, which selects it everywhere.

#include "designer/component_picker.h"

namespace orv {

class TIDEEngine;

class TIDEComponentComboBox : public TAdvComponentComboBox {
  ORV_CLASS(TIDEComponentComboBox, TAdvComponentComboBox)
public:
  explicit TIDEComponentComboBox(TComponent* AOwner);
  ~TIDEComponentComboBox() override;

  TIDEEngine* Engine() const { return FEngine; }
  // A two-way link with the engine's ComponentCombo.
  void SetEngine(TIDEEngine* Value);

  TComponent* GetComponent(TComponent* AComponent) override;
  bool FilterComponent(TComponent* AComponent) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change() override;

private:
  TIDEEngine* FEngine = nullptr;
};

}  // namespace orv
