// The component editor registry and the built-in editors.

#include "designer/component_editors.h"

#include "designer/dataset_fields_editor.h"
#include "designer/dbgrid_editor.h"
#include "designer/form_designer.h"
#include "designer/image_list_editor.h"
#include "platform/data/dataset.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/imglist.h"
#include "platform/gui/controls.h"
#include "platform/rtl/identifiers.h"

#include <memory>
#include <vector>

namespace orv {

// Pairs component class names with editor classes in one program-wide list and finds the editor
// for a component by walking from its class up through its ancestors. An editor object is made at
// the first lookup that needs it and then reused: each successful lookup rebinds it, so its
// component and designer hold until the next one. Registration must precede the lookups it is to
// affect. The page verbs change the form first and report to the designer afterwards.
ORV_IMPLEMENT_CLASS(TIDEComponentEditor, "ComponentEditors")
ORV_IMPLEMENT_CLASS(TPageControlIDEEditor, "ComponentEditors")
ORV_IMPLEMENT_CLASS(TTabSheetIDEEditor, "ComponentEditors")
ORV_IMPLEMENT_CLASS(TImageListIDEEditor, "ComponentEditors")

namespace {

struct TIDECompEditorItem {
  String CompClassName;
  TClass EditorClass = nullptr;
  // Null until a lookup first needs this entry. It is made without an owner, so the list has to
  // delete it.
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
  // A local static is built at the first call, so classes can be registered from static
  // initializers of other units, whatever order those run in.
  static TIDECompEditorList list;
  return list;
}

}  // namespace

void TIDEComponentEditor::Bind(TComponent* AComponent, TAdvCustomFormDesigner* ADesigner) {
  // The old target is let go before the new one is stored; otherwise the shared editor would stay
  // on the notification list of each component it once served.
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
    if (SameIdentifier(item.CompClassName, CompClassName)) {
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
        TComponent* made = item.EditorClass->CreateComponent(nullptr);
        item.Editor = dynamic_cast<TIDEComponentEditor*>(made);
        // A class that makes something other than an editor counts as no entry: the object is
        // freed and the search goes on, if need be to the ancestors.
        if (!item.Editor && made) made->Free();
        if (!item.Editor) continue;
      }
      // There is no break, so the last usable entry matching this class would win;
      // RegisterComponentEditor keeps one entry per name.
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
  // The orv:: prefix is needed: the plain name would find this method, which takes one argument,
  // and not compile.
  return orv::FindComponentEditor(Component, this);
}

// ---- Page control and sheet --------------------------------------------------------------

namespace {

// Frees a windowed control's children first, depth first, then the control.
void FreeWithChildren(TControl* AControl) {
  // Freeing a child takes it out of the parent's list, so child 0 is a new one each round; a
  // counting loop would skip children.
  if (auto* windowed = dynamic_cast<TWinControl*>(AControl))
    while (windowed->ControlCount() > 0) FreeWithChildren(windowed->Controls(0));
  AControl->Free();
}

}  // namespace

String TPageControlIDEEditor::GetVerb(int) { return QStringLiteral("New Page"); }

void TPageControlIDEEditor::ExecuteVerb(int) { NewPage(Component()); }

TTabSheet* TPageControlIDEEditor::NewPage(TComponent* APageControl) {
  auto* pageControl = dynamic_cast<TPageControl*>(APageControl);
  if (!pageControl) return nullptr;
  TComponent* owner = pageControl->Owner();
  auto* sheet = new TTabSheet(owner);
  sheet->SetPageControl(pageControl);
  String name;
  // Takes the first free number: with TabSheet1 and TabSheet3 in the owner, the loop stops at
  // TabSheet2. Without an owner, TabSheet1 is taken at once.
  for (int n = 1;; ++n) {
    name = QStringLiteral("TabSheet%1").arg(n);
    if (!owner || !owner->FindComponent(name)) break;
  }
  sheet->SetName(name);
  sheet->SetCaption(name);
  pageControl->SetActivePage(sheet);
  sheet->HandleNeeded();
  if (Designer()) {
    Designer()->SetComponent(sheet);
    Designer()->NotifyChange(QStringLiteral("New Page"));
  }
  return sheet;
}

String TTabSheetIDEEditor::GetVerb(int Index) {
  return Index == 1 ? QStringLiteral("Delete Page") : QStringLiteral("New Page");
}

void TTabSheetIDEEditor::ExecuteVerb(int Index) {
  auto* sheet = dynamic_cast<TTabSheet*>(Component());
  if (!sheet) return;
  if (Index == 0) {
    NewPage(sheet->PageControl());
    return;
  }
  if (Index != 1) return;
  TAdvCustomFormDesigner* designer = Designer();
  // The selection moves to the page control while the sheet still exists, so the designer is not
  // left holding a freed sheet.
  if (designer) designer->SetComponent(sheet->PageControl());
  FreeWithChildren(sheet);
  // The inspector shows the page control as the sheet left it, and Undo brings the sheet back.
  if (designer) designer->NotifyChange(QStringLiteral("Delete Page"));
}

void TImageListIDEEditor::Edit() {
  if (auto* list = dynamic_cast<TImageList*>(Component())) ShowImageListEditor(list);
}

void RegisterBuiltInComponentEditors() {
  RegisterComponentEditor(TImageList::StaticClass(), TImageListIDEEditor::StaticClass());
  RegisterComponentEditor(TPageControl::StaticClass(), TPageControlIDEEditor::StaticClass());
  RegisterComponentEditor(TTabSheet::StaticClass(), TTabSheetIDEEditor::StaticClass());
  // Lookup climbs the ancestors, so this entry also serves descendants of TDataSet that have no
  // editor of their own.
  RegisterComponentEditor(TDataSet::StaticClass(), TDatasetFieldsIDEEditor::StaticClass());
  RegisterComponentEditor(TDBGrid::StaticClass(), TDBGridIDEEditor::StaticClass());
}

}  // namespace orv
