// Exhibits of captions edited in place: a tree view and a report list view, one with the edit
// box open over an item's text (one box at a time: starting one ends the other).

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/forms.h"

namespace {

using namespace orv;

QWidget* EditingViews(gallery::TScope& Scope, bool InTree) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Editing captions"));
  form->SetBounds(0, 0, 440, 200);
  auto* tree = new TTreeView(form);
  tree->SetParent(form);
  tree->SetBounds(8, 8, 180, 150);
  TTreeNodes* n = tree->Items();
  TTreeNode* program = n->Add(nullptr, QStringLiteral("Program"));
  n->AddChild(program, QStringLiteral("Tools"));
  TTreeNode* offsets = n->AddChild(program, QStringLiteral("Offsets"));
  n->AddChild(program, QStringLiteral("Feeds"));
  program->Expand(false);
  tree->SetSelected(offsets);
  auto* report = new TListView(form);
  report->SetParent(form);
  report->SetBounds(196, 8, 230, 150);
  report->SetViewStyle(vsReport);
  for (auto [caption, width] : {std::pair{"Word", 110}, {"Value", 90}}) {
    TListColumn* c = report->Columns()->Add();
    c->SetCaption(QString::fromLatin1(caption));
    c->SetWidth(width);
  }
  for (auto [w, v] : {std::pair{"Feed", "250"}, {"Speed", "1200"}, {"Tool", "7"}}) {
    TListItem* item = report->Items()->Add();
    item->SetCaption(QString::fromLatin1(w));
    item->SubItems()->Add(QString::fromLatin1(v));
  }
  form->Show();
  report->Items()->Item(1)->SetSelected(true);
  if (InTree) offsets->EditText();
  else report->Items()->Item(1)->EditCaption();
  return form->Widget();
}

}  // namespace

ORV_EXHIBIT(comctrls_inplace_edit_tree) { return EditingViews(Scope, true); }
ORV_EXHIBIT(comctrls_inplace_edit_list) { return EditingViews(Scope, false); }
