// Exhibits of the object inspector and its editors: the inspector on a button with Font open
// and a drop-down list showing, a file link's interface row listing the components that can
// be its source, the string list editor and the collection, menu, tree view and
// list view editors.

#include "tools/gallery/gallery.h"

#include "designer/component_picker.h"
#include "designer/property_grid.h"
#include "designer/item_editors.h"
#include "designer/property_editors.h"
#include "designer/view_item_editors.h"
#include "platform/classes/file_link.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace {

using namespace orv;

// The inspector beside its picker, on a form of its own, inspecting a button.
TAdvComponentInspector* InspectorForm(gallery::TScope& Scope, TForm*& AHost, TButton*& AButton) {
  auto* designed = Scope.Own(new TForm(nullptr, 0));
  designed->SetName(QStringLiteral("Form1"));
  AButton = new TButton(designed);
  AButton->SetName(QStringLiteral("Button1"));
  AButton->SetParent(designed);
  AButton->SetCaption(QStringLiteral("OK"));
  AHost = Scope.Own(new TForm(nullptr, 0));
  AHost->SetCaption(QStringLiteral("Object Inspector"));
  AHost->SetBounds(40, 40, 260, 480);
  auto* picker = new TAdvComponentComboBox(AHost);
  picker->SetParent(AHost);
  picker->SetAlign(alTop);
  auto* inspector = new TAdvComponentInspector(AHost);
  inspector->SetParent(AHost);
  inspector->SetAlign(alClient);
  picker->SetComponentInspector(inspector);
  picker->SetRoot(designed);
  inspector->SetRoot(designed);
  AHost->Show();
  return inspector;
}

// The form with its drop-down window drawn over it where it shows on the screen.
QWidget* WithPopup(TForm* AHost, TAdvCustomInspector* AInspector) {
  QApplication::processEvents();
  QImage picture = AHost->Widget()->grab().toImage();
  if (AInspector->DroppedDown()) {
    TInspectorPopup* popup = AInspector->Popup();
    const QImage list = popup->Widget()->grab().toImage();
    const QPoint origin = AHost->Widget()->mapToGlobal(QPoint(0, 0));
    QPainter painter(&picture);
    painter.drawImage(QPoint(popup->Left(), popup->Top()) - origin, list);
  }
  auto* label = new QLabel;
  label->setPixmap(QPixmap::fromImage(picture));
  label->resize(picture.size());
  return label;
}

}  // namespace

ORV_EXHIBIT(designer_inspector_font_dropdown) {
  TForm* host = nullptr;
  TButton* button = nullptr;
  TAdvComponentInspector* inspector = InspectorForm(Scope, host, button);
  inspector->SetInstance(button);
  inspector->SelectProperty(QStringLiteral("Font"));
  inspector->ToggleExpand();
  inspector->SelectProperty(QStringLiteral("Font.Pitch"));
  inspector->OpenDropDown();
  return WithPopup(host, inspector);
}

// The Source row of a file link lists the memo and the list box, which can stream their lines,
// and not the button, which cannot.
ORV_EXHIBIT(designer_inspector_interface_dropdown) {
  TForm* host = nullptr;
  TButton* button = nullptr;
  TAdvComponentInspector* inspector = InspectorForm(Scope, host, button);
  auto* designed = static_cast<TForm*>(button->Owner());
  auto* memo = new TMemo(designed);
  memo->SetName(QStringLiteral("ProgramMemo"));
  memo->SetParent(designed);
  auto* list = new TListBox(designed);
  list->SetName(QStringLiteral("ToolList"));
  list->SetParent(designed);
  auto* link = new TFileLink(designed);
  link->SetName(QStringLiteral("FileLink1"));
  link->SetFileName(QStringLiteral("part.nc"));
  link->SetSource({memo});
  inspector->SetInstance(link);
  inspector->SelectProperty(QStringLiteral("Source"));
  inspector->OpenDropDown();
  return WithPopup(host, inspector);
}

namespace {
// Font and its Style open, the Visible row selected, in a paint style with check boxes.
QWidget* StyledInspector(gallery::TScope& Scope, TPaintStyle AStyle) {
  TForm* host = nullptr;
  TButton* button = nullptr;
  TAdvComponentInspector* inspector = InspectorForm(Scope, host, button);
  inspector->SetPaintStyle(AStyle);
  inspector->SetCheckBoxes(true);
  inspector->SetInstance(button);
  inspector->SelectProperty(QStringLiteral("Font"));
  inspector->ToggleExpand();
  inspector->SelectProperty(QStringLiteral("Font.Style"));
  inspector->ToggleExpand();
  inspector->SelectProperty(QStringLiteral("Visible"));
  return WithPopup(host, inspector);
}
}  // namespace

ORV_EXHIBIT(designer_inspector_tree_style) { return StyledInspector(Scope, psTree); }

ORV_EXHIBIT(designer_inspector_veskarn_style) { return StyledInspector(Scope, psVeskarn); }

ORV_EXHIBIT(designer_string_list_editor) {
  auto* form = Scope.Own(new TfrmStrings(nullptr));
  form->Strings()->SetText(QStringLiteral("G90 G54\r\nG0 X10 Y20\r\nM30"));
  form->redStringsChange(nullptr);
  return form->Widget();
}

ORV_EXHIBIT(designer_menu_editor) {
  auto* owner = Scope.Own(new TForm(nullptr, 0));
  auto* form = Scope.Own(new TfrmMenuEditor(nullptr));
  form->SetItemsOwner(owner);
  auto* file = new TMenuItem(owner);
  file->SetName(QStringLiteral("File1"));
  file->SetCaption(QStringLiteral("&File"));
  for (const char* caption : {"&Open", "&Save", "E&xit"}) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(QString::fromLatin1(caption));
    file->Add(item);
  }
  form->CopyItems(file, form->Copies());
  form->FillTree();
  form->trvItems()->SetSelected(form->trvItems()->Items()->Item(2));
  form->Show();
  QWidget* widget = form->Widget();
  file->Free();
  return widget;
}

ORV_EXHIBIT(designer_tree_view_editor) {
  auto* form = Scope.Own(new TfrmTreeEditor(nullptr));
  TTreeNodes* nodes = form->trvItems()->Items();
  TTreeNode* program = nodes->Add(nullptr, QStringLiteral("O1000"));
  for (const char* block : {"N10 G90 G54", "N20 T1 M6", "N30 G0 X0 Y0"})
    nodes->AddChild(program, QString::fromLatin1(block));
  nodes->Add(nullptr, QStringLiteral("O2000"));
  program->Expand(false);
  form->trvItems()->SetSelected(program->getFirstChild()->getNextSibling());
  form->Show();
  form->trvItems()->SetFocus();
  return form->Widget();
}

ORV_EXHIBIT(designer_list_view_editor) {
  auto* form = Scope.Own(new TfrmListViewEditor(nullptr));
  TListItems* items = form->lsvItems()->Items();
  for (const char* caption : {"Roughing", "Finishing", "Drilling", "Tapping"}) {
    TListItem* item = items->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SubItems()->Add(QStringLiteral("T%1").arg(items->Count()));
  }
  form->Show();
  form->lsvItems()->SetSelected(items->Item(1));
  form->lsvItems()->SetFocus();
  return form->Widget();
}
