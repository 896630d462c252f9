#include "app/gui/utilities_form.h"

#include "app/gui/host_form_helpers.h"
#include "app/gui/host_message_box.h"
#include "app/utilities_list.h"
#include "platform/gui/buttons.h"
#include "platform/gui/grids.h"
#include "platform/gui/stdctrls.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TUtilitiesForm, "Utilities")

TUtilitiesForm::TUtilitiesForm(TComponent* AOwner, TUtilitiesModel* Model)
    : TForm(AOwner, 0), FModel(Model) {
  SetName(QStringLiteral("UtilitiesForm"));
  SetCaption(QStringLiteral("DNC Utilities"));
  SetPosition(poMainFormCenter);

  StringGrid1 = PlaceControl<TStringGrid>(this, this, "StringGrid1", 8, 8, 600, 250);
  StringGrid1->SetColCount(4);
  StringGrid1->SetRowCount(UtilityCount + 1);
  TGridOptions options = StringGrid1->Options();
  options.Include(goEditing);
  options.Include(goColSizing);
  // Tab goes on to the next cell: a row is typed in one go, and Enter then takes the cell
  // rather than Save.
  options.Include(goTabs);
  StringGrid1->SetOptions(options);
  for (int col = 0; col < 4; ++col)
    StringGrid1->SetCells(col, 0, QString::fromLatin1(UtilityColumnHeaders[col]));
  for (int col = 0; col < 3; ++col) StringGrid1->SetColWidths(col, UtilityColumnWidths[col]);
  for (int row = 1; row <= UtilityCount; ++row)
    StringGrid1->SetCells(0, row, QStringLiteral("Utility%1").arg(row));

  // The grid just holds its cells; the form follows it.
  const TRect last = StringGrid1->CellRect(3, UtilityCount);
  constexpr int Frame = 2;  // the grid's single border on each side
  StringGrid1->SetWidth(last.Right + 1 + 2 * Frame);
  StringGrid1->SetHeight(last.Bottom + 1 + 2 * Frame);
  const int gridRight = StringGrid1->Left() + StringGrid1->Width();
  SetClientWidth(std::max(gridRight + 8, 500));
  SetClientHeight(StringGrid1->Top() + StringGrid1->Height() + 52);
  // Wider at will, never narrower than 500 pixels; the height stays.
  Constraints()->SetMinWidth(500);
  Constraints()->SetMinHeight(Height());
  Constraints()->SetMaxHeight(Height());
  StringGrid1->SetAnchors({akLeft, akTop, akRight});

  const int buttonTop = StringGrid1->Top() + StringGrid1->Height() + 12;
  const int right = ClientWidth() - 8;
  BrowseButton = PlaceControl<TButton>(this, this, "BrowseButton", 8, buttonTop, 90, 28);
  BrowseButton->SetCaption(QStringLiteral("Browse"));
  BrowseButton->OnClick = Bind<&TUtilitiesForm::BrowseButtonClick>(this);
  BitBtn1 = PlaceControl<TBitBtn>(this, this, "BitBtn1", right - 188, buttonTop, 90, 28);
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetCaption(QStringLiteral("Save"));
  BitBtn1->SetAnchors({akRight, akTop});
  BitBtn1->OnClick = Bind<&TUtilitiesForm::BitBtn1Click>(this);
  BitBtn2 = PlaceControl<TBitBtn>(this, this, "BitBtn2", right - 90, buttonTop, 90, 28);
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetAnchors({akRight, akTop});

  StringGrid1->SetTabOrder(0);
  BrowseButton->SetTabOrder(1);
  BitBtn1->SetTabOrder(2);
  BitBtn2->SetTabOrder(3);
  ShowModelRows();
}

String TUtilitiesForm::BrowseCompiledScript() {
  String fileName;
  SelectOpenFileName(QStringLiteral("Compiled"), QStringLiteral("pcu"), String(), fileName);
  return fileName;
}

void TUtilitiesForm::WarnInMessageBox(const String& Message) {
  ShowMessageBox(QStringLiteral("DNC Utilities"), Message, 0);
}

void TUtilitiesForm::ShowModelRows() {
  for (int row = 1; row <= UtilityCount; ++row) {
    const TUtilityEntry& entry = FModel->Rows[row - 1];
    StringGrid1->SetCells(1, row, entry.Name);
    StringGrid1->SetCells(2, row, entry.Path);
    StringGrid1->SetCells(3, row, entry.Selection);
  }
}

void TUtilitiesForm::TakeGridRows() {
  // A cell still being edited counts with what it shows.
  if (StringGrid1->EditorMode()) StringGrid1->SetEditorMode(false);
  for (int row = 1; row <= UtilityCount; ++row) {
    TUtilityEntry& entry = FModel->Rows[row - 1];
    entry.Name = StringGrid1->Cells(1, row);
    entry.Path = StringGrid1->Cells(2, row);
    entry.Selection = StringGrid1->Cells(3, row);
  }
  FModel->SelectedRow = StringGrid1->Row();
}

TModalResult TUtilitiesForm::Execute() { return ShowModal(); }

void TUtilitiesForm::BitBtn1Click(TObject* /*Sender*/) {
  const TUtilityRows saved = FModel->Rows;
  TakeGridRows();
  // Rows the file cannot hold keep the dialog open after the warning, the model unchanged.
  if (!FModel->BitBtn1Click()) {
    FModel->Rows = saved;
    SetModalResult(mrNone);
  }
}

void TUtilitiesForm::BrowseButtonClick(TObject* /*Sender*/) {
  // Browse fills the grid only; the model's rows change on Save.
  const TUtilityRows saved = FModel->Rows;
  TakeGridRows();
  FModel->BrowseButtonClick();
  ShowModelRows();
  FModel->Rows = saved;
}

}  // namespace orv
