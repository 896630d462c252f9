/*
 * Fills a combo box with a root component and the components it owns, and keeps its selection in
 * step with an inspector in both directions. A choice in the box goes to the inspector through
 * PassToInspector; the inspector's update message comes back, refills the list and sets the
 * selection. The synchro lock breaks that circle while code, not the user, changes the list. Free
 * notifications keep the root, the inspector and the rows from pointing at freed components.
 */
#include "designer/component_picker.h"

#include "designer/property_grid.h"
#include "platform/classes/strings.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_EVENT(TFilterComponentEvent, "Sender", "AComponent", "EnableAdd")
ORV_IMPLEMENT_EVENT(TGetComponentTextEvent, "Sender", "AComponent", "Text")
ORV_IMPLEMENT_CLASS(TAdvCustomComponentComboBox, "ComponentPicker")
ORV_IMPLEMENT_PUBLISHED(TAdvComponentComboBox, "ComponentPicker",
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(DropDownCount, DropDownCount, SetDropDownCount).Default(8),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnFilter, OnFilter, OnFilter),
  ORV_PROPERTY(OnGetComponentText, OnGetComponentText, OnGetComponentText))

ORV_MESSAGE_MAP(TAdvCustomComponentComboBox, TCustomCombo,
                ORV_MESSAGE(WM_INSPECTORUPDATED, WMInspectorUpdated))

TAdvCustomComponentComboBox::TAdvCustomComponentComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner) {
  SetStyle(csDropDownList);
}

void TAdvCustomComponentComboBox::SetRoot(TComponent* Value) {
  if (FRoot && FRoot != Value) FRoot->RemoveFreeNotification(this);
  FRoot = Value;
  RefreshList();
  Invalidate();
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomComponentComboBox::SetComponentInspector(TAdvCustomComponentInspector* Value) {
  if (FComponentInspector == Value) return;
  // Two separate ties are undone here: the inspector's update messages and the notice of its being
  // freed. Both go before the new inspector is stored.
  if (FComponentInspector) {
    FComponentInspector->DeleteNotification(this);
    FComponentInspector->RemoveFreeNotification(this);
  }
  FComponentInspector = Value;
  if (Value) {
    Value->AddNotification(this);
    Value->FreeNotification(this);
  }
}

TComponent* TAdvCustomComponentComboBox::Instance() const {
  if (!Parent() && !ParentWindow()) return nullptr;
  const int index = ItemIndex();
  if (index < 0 || index >= Items()->Count()) return nullptr;
  return Is<TComponent>(Items()->Objects(index));
}

void TAdvCustomComponentComboBox::SetInstance(TComponent* Value) {
  if (Value) Value->FreeNotification(this);
  if (!Parent() && !ParentWindow()) return;
  int index = Items()->IndexOfObject(Value);
  // A component missing from the list, such as one added since the last fill, gets one refill. The
  // lock keeps selection changes during the refill from reaching the inspector. If the filter
  // leaves the component out, the index stays -1 and nothing is selected.
  if (index < 0 && Value) {
    {
      SynchroLock();
      auto unlock = ScopeExit([this] { SynchroUnlock(); });
      RefreshList();
    }
    index = Items()->IndexOfObject(Value);
  }
  // Null deselects, even if some row carries a null object.
  SetItemIndex(Value ? index : -1);
}

bool TAdvCustomComponentComboBox::FilterComponent(TComponent* AComponent) {
  bool result = true;
  if (OnFilter) OnFilter(this, AComponent, result);
  return result;
}

void TAdvCustomComponentComboBox::GetComponentText(TComponent* AComponent, String& Text) {
  // The default text is like "Button1: TButton", or "(noname): TButton" for an unnamed component.
  // The handler runs last and may replace it.
  Text = AComponent ? QStringLiteral("%1: %2")
                          .arg(AComponent->Name().isEmpty() ? QStringLiteral("(noname)")
                                                            : AComponent->Name(),
                               AComponent->ClassName())
                    : String();
  if (OnGetComponentText) OnGetComponentText(this, AComponent, Text);
}

void TAdvCustomComponentComboBox::RefreshList() {
  TStrings* items = Items();
  UpdateBlock(*items, [&] {
    items->Clear();
    if (FRoot) {
      auto add = [&](TComponent* AObject) {
        String text;
        GetComponentText(AObject, text);
        items->AddObject(text, AObject);
      };
      // The root is mapped by GetComponent before it is filtered, while an owned component is
      // filtered as it is and mapped when added.
      if (TComponent* object = GetComponent(FRoot); FilterComponent(object)) add(object);
      for (int i = 0; i < FRoot->ComponentCount(); ++i) {
        TComponent* component = FRoot->Components(i);
        if (FilterComponent(component)) add(GetComponent(component));
      }
    }
  });
}

void TAdvCustomComponentComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // The rows are built again for the new window, so they are there even if the root was set before
  // it.
  RefreshList();
}

void TAdvCustomComponentComboBox::PassToInspector() {
  if (SynchroLocked() || !FComponentInspector) return;
  TComponent* instance = Instance();
  // Choosing the component already inspected leaves the inspector alone.
  if (FComponentInspector->Instance() != instance) FComponentInspector->SetInstance(instance);
}

void TAdvCustomComponentComboBox::Change() {
  TCustomComboBox::Change();
  PassToInspector();
}

// With its own OnSelect the combo box does not call Change for a chosen entry.
void TAdvCustomComponentComboBox::Select() {
  TCustomComboBox::Select();
  if (OnSelect) PassToInspector();
}

void TAdvCustomComponentComboBox::WMInspectorUpdated(TMessage& Message) {
  RefreshList();
  if (FComponentInspector) {
    SynchroLock();
    // With several components inspected, or none, no row is selected. The lock stops this change
    // from being passed straight back.
    SetItemIndex(FComponentInspector->InstanceCount() == 1
                     ? Items()->IndexOfObject(FComponentInspector->Instance())
                     : -1);
    SynchroUnlock();
  }
  Invalidate();
  Message.Result = 0;
}

// A freed root or listed component leaves no reference behind.
void TAdvCustomComponentComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FComponentInspector) {
    // An inspector being freed may have freed its notification list already.
    if (!FComponentInspector->ComponentState().Contains(csDestroying))
      FComponentInspector->DeleteNotification(this);
    FComponentInspector = nullptr;
  }
  if (AComponent == FRoot) {
    FRoot = nullptr;
    // With no root the refill just empties the list, so no single row needs deleting below.
    RefreshList();
    return;
  }
  const int index = Items()->IndexOfObject(AComponent);
  if (index >= 0) Items()->Delete(index);
}

}  // namespace orv
