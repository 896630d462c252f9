#pragma once
// The component picker: the drop-down list above the object inspector naming the root (the
// designed form) and every component it owns. Choosing an entry makes that component the
// inspector's instance; after every update of the inspector (message 3024) the list is filled
// again and shows the single inspected component, or nothing.

#include "platform/gui/stdctrls_lists.h"

namespace orv {

class TAdvCustomComponentInspector;

ORV_EVENT(TFilterComponentEvent, void(TObject* Sender, TComponent* AComponent,
                                      bool& EnableAdd))
ORV_EVENT(TGetComponentTextEvent, void(TObject* Sender, TComponent* AComponent, String& Text))

class TAdvCustomComponentComboBox : public TCustomComboBox {
  ORV_CLASS(TAdvCustomComponentComboBox, TCustomComboBox)
  ORV_MESSAGES
public:
  explicit TAdvCustomComponentComboBox(TComponent* AOwner);

  TComponent* Root() const { return FRoot; }
  // Stores the root (also when unchanged) and fills the list again.
  void SetRoot(TComponent* Value);
  // The selected entry's object; nil without a parent window or a selection.
  TComponent* Instance() const;
  void SetInstance(TComponent* Value);
  TAdvCustomComponentInspector* ComponentInspector() const { return FComponentInspector; }
  void SetComponentInspector(TAdvCustomComponentInspector* Value);
  void SynchroLock() { ++FSynchroLockCount; }
  void SynchroUnlock() { if (FSynchroLockCount > 0) --FSynchroLockCount; }
  bool SynchroLocked() const { return FSynchroLockCount > 0; }
  void RefreshList();

  TFilterComponentEvent OnFilter;
  TGetComponentTextEvent OnGetComponentText;

  virtual TComponent* GetComponent(TComponent* AComponent) { return AComponent; }
  virtual bool FilterComponent(TComponent* AComponent);
  virtual void GetComponentText(TComponent* AComponent, String& Text);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Change() override;
  void Select() override;
  void WMInspectorUpdated(TMessage& Message);

private:
  void PassToInspector();
  TComponent* FRoot = nullptr;
  TAdvCustomComponentInspector* FComponentInspector = nullptr;
  int FSynchroLockCount = 0;
};

class TAdvComponentComboBox : public TAdvCustomComponentComboBox {
  ORV_CLASS(TAdvComponentComboBox, TAdvCustomComponentComboBox)
public:
  using TAdvCustomComponentComboBox::TAdvCustomComponentComboBox;
};

}  // namespace orv
