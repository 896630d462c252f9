// The component editor registry and the built-in editors.

#include "designer/component_editors.h"

#include "designer/form_designer.h"

#include <memory>
#include <vector>

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEComponentEditor, "ComponentEditors")

namespace {

struct TIDECompEditorItem {
  String CompClassName;
  TClass EditorClass = nullptr;
  TIDEComponentEditor* Editor = nullptr;
};

// Lives for the program; the editors it made go with it.
struct TIDECompEditorList {
  std::vector<TIDECompEditorItem> Items;
  ~TIDECompEditorList() {
    for (TIDECompEditorItem& item : Items) delete item.Editor;
  }
};

TIDECompEditorList& ComponentEditorList() {
  static TIDECompEditorList list;
  return list;
}

}  // namespace

void TIDEComponentEditor::Bind(TComponent* AComponent, TAdvCustomFormDesigner* ADesigner) {
  if (FComponent && FComponent != AComponent) FComponent->RemoveFreeNotification(this);
  if (FDesigner && FDesigner != ADesigner) FDesigner->RemoveFreeNotification(this);
  FComponent = AComponent;
  FDesigner = ADesigner;
  if (AComponent) AComponent->FreeNotification(this);
  if (ADesigner) ADesigner->FreeNotification(this);
}

void TIDEComponentEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FComponent) FComponent = nullptr;
  if (AComponent == FDesigner) FDesigner = nullptr;
}

void RegisterComponentEditor(const String& CompClassName, TClass EditorClass) {
  for (TIDECompEditorItem& item : ComponentEditorList().Items)
    if (item.CompClassName.compare(CompClassName, Qt::CaseInsensitive) == 0) {
      item.EditorClass = EditorClass;
      return;
    }
  ComponentEditorList().Items.push_back({CompClassName, EditorClass, nullptr});
}

void RegisterComponentEditor(TClass CompClass, TClass EditorClass) {
  if (CompClass) RegisterComponentEditor(CompClass->ClassName(), EditorClass);
}

TIDEComponentEditor* FindComponentEditor(TComponent* Component,
                                         TAdvCustomFormDesigner* Designer) {
  if (!Component) return nullptr;
  for (TClass cls = Component->ClassType(); cls; cls = cls->ClassParent()) {
    TIDEComponentEditor* candidate = nullptr;
    for (TIDECompEditorItem& item : ComponentEditorList().Items) {
      if (!cls->ClassNameIs(item.CompClassName) || !item.EditorClass) continue;
      if (!item.Editor) {
        item.Editor = dynamic_cast<TIDEComponentEditor*>(item.EditorClass->CreateComponent(nullptr));
        if (!item.Editor) continue;
      }
      candidate = item.Editor;
    }
    if (candidate) {
      candidate->Bind(Component, Designer);
      return candidate;
    }
  }
  return nullptr;
}

TIDEComponentEditor* TAdvCustomFormDesigner::FindComponentEditor(TComponent* Component) {
  return orv::FindComponentEditor(Component, this);
}

void RegisterBuiltInComponentEditors() {}

}  // namespace orv
