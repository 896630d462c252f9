// The engine-bound component picker.

#include "ide/ide_component_combo.h"

#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "ide/ide_links.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEComponentComboBox, "IDEEngine")

TIDEComponentComboBox::TIDEComponentComboBox(TComponent* AOwner)
    : TAdvComponentComboBox(AOwner) {}

// Undoes the link from both ends, so the engine is not left with a pointer to a destroyed picker.
TIDEComponentComboBox::~TIDEComponentComboBox() { SetEngine(nullptr); }

void TIDEComponentComboBox::SetEngine(TIDEEngine* Value) {
  LinkEngine(this, FEngine, Value, &TIDEEngine::ComponentCombo, &TIDEEngine::SetComponentCombo);
}

void TIDEComponentComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvComponentComboBox::Notification(AComponent, Operation);
  // The engine is already being destroyed, so only the pointer is cleared; SetEngine would call
  // back into it.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

// An icon container stands for the component it carries, so that component is what the picker
// works with.
TComponent* TIDEComponentComboBox::GetComponent(TComponent* AComponent) {
  if (auto* container = dynamic_cast<TComponentContainer*>(AComponent))
    return container->Component();
  return TAdvComponentComboBox::GetComponent(AComponent);
}

// The base class's own exclusions still hold; the two casts only add to them. Containers are
// refused here although GetComponent can resolve them.
bool TIDEComponentComboBox::FilterComponent(TComponent* AComponent) {
  return TAdvComponentComboBox::FilterComponent(AComponent) &&
         !dynamic_cast<TComponentContainer*>(AComponent) &&
         !dynamic_cast<TAdvCustomFormDesigner*>(AComponent);
}

void TIDEComponentComboBox::Change() {
  TAdvComponentComboBox::Change();
  // A selection the engine itself makes is not reported back to it.
  if (FEngine && !SynchroLocked()) FEngine->ComponentComboChanged();
}

}  // namespace orv
