// Exhibits of controls following actions and of the grid's list editor: a tool bar and speed
// buttons down for their checked actions, a check box and a button showing their action's
// state, and a grid with its pick list dropped down under a cell and an ellipsis column.

#include "tools/gallery/gallery.h"

#include "platform/gui/buttons.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/images.h"
#include "platform/gui/grids.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls_lists.h"

namespace {

using namespace orv;

// The two exhibits build a form in code, fill it with controls and return its widget to the
// gallery. In the first, the controls take caption, checked state and picture from the action they
// are given, so the actions exist before the controls. In the second, the grid asks a shared
// handler object through two events for a cell's editor style and for its pick list items, so both
// events are bound before the editor is opened.
TAction* NewAction(TActionList* List, const char* Caption, bool Checked, int ImageIndex) {
  auto* action = new TAction(List->Owner());
  action->SetActionList(List);
  action->SetCaption(QString::fromLatin1(Caption));
  action->SetChecked(Checked);
  action->SetImageIndex(ImageIndex);
  return action;
}

// Column 1 picks the operation, column 3 opens a tool dialog.
struct TOperationSteps : TObject {
  // Other columns leave EditStyle as the grid passed it in, so they keep the plain editor.
  void Style(TObject*, int ACol, int, TEditStyle& EditStyle) {
    if (ACol == 1) EditStyle = esPickList;
    if (ACol == 3) EditStyle = esEllipsis;
  }
  void Items(int, int, TStrings* Items) {
    for (const char* step : {"Face", "Drill", "Mill", "Tap", "Chamfer", "Bore"})
      Items->Add(QString::fromLatin1(step));
  }
};

}  // namespace

ORV_EXHIBIT(action_links) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Controls following actions"));
  form->SetBounds(0, 0, 360, 150);
  auto* images = new TCustomImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  for (TColor color : {clRed, clGreen, clBlue}) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->Ellipse(2, 2, 14, 14);
    images->Add(&bitmap, nullptr);
  }
  auto* list = new TActionList(form);
  TAction* bold = NewAction(list, "Bold", true, 0);
  TAction* italic = NewAction(list, "Italic", false, 1);
  TAction* under = NewAction(list, "Underline", true, 2);
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetImages(images);
  int left = 0;
  for (TAction* action : {bold, italic, under}) {
    auto* button = new TToolButton(form);
    button->SetStyle(tbsCheck);
    // Left is raised before use, giving 30, 60 and 90, so the buttons stand in the order of the
    // actions.
    button->SetLeft(left += 30);
    button->SetParent(bar);
    button->SetAction(action);
  }
  auto* speed = new TSpeedButton(form);
  speed->SetParent(form);
  speed->SetBounds(8, 40, 90, 26);
  // A speed button stays down only with a non-zero group index, so the action gets one before it
  // is linked.
  italic->SetGroupIndex(1);
  speed->SetAction(italic);
  // Checked after linking, so the state reaches the tool button and the speed button through their
  // links.
  italic->SetChecked(true);
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(110, 42, 110, 22);
  box->SetAction(under);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(8, 80, 120, 32);
  button->SetImages(images);
  button->SetAction(bold);
  return form->Widget();
}

ORV_EXHIBIT(grid_picklist) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  // Static, because the grid's events keep pointing at it after this function returns.
  static TOperationSteps steps;
  form->SetCaption(QStringLiteral("Grid pick list"));
  form->SetBounds(0, 0, 420, 260);
  auto* grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 8, 400, 130);
  grid->SetColCount(4);
  grid->SetDefaultRowHeight(20);
  grid->SetColWidths(1, 110);
  grid->SetColWidths(3, 140);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->Rows(0)->SetCommaText(QStringLiteral("N,Operation,Tool,Program"));
  const char* rows[] = {"10,Face,T1,face.nc", "20,Drill,T2,holes.nc", "30,Mill,T4,pocket.nc",
                        "40,Tap,T3,threads.nc"};
  // Row 0 holds the headings, so record r goes to row r + 1.
  for (int r = 0; r < 4; ++r) grid->Rows(r + 1)->SetCommaText(QString::fromLatin1(rows[r]));
  grid->OnGetEditStyle = Bind<&TOperationSteps::Style>(&steps);
  grid->OnGetPickListItems = Bind<&TOperationSteps::Items>(&steps);
  grid->SetCol(1);
  grid->SetRow(2);
  grid->SetEditorMode(true);
  if (auto* editor = Is<TInplaceEditList>(grid->InplaceEditor())) {
    editor->DropDown();
    // Item 2 is "Mill", while the cell in row 2 holds "Drill".
    editor->PickList()->SetItemIndex(2);
  }
  return form->Widget();
}
