// The selection forms, built in code on the standard controls.

#include "ide/ide_select_forms.h"

#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TfmSelectItem, "IDESelectForms")
ORV_IMPLEMENT_CLASS(TfmSelectLanguage, "IDESelectForms")
ORV_IMPLEMENT_CLASS(TfmSelectUnit, "IDESelectForms")

namespace {

// Both buttons share the top edge and the size, so the caller gives just the left edge. The modal
// result is what closes the dialog with that value.
TButton* PlaceButton(TfmSelectItem* AForm, const char* AName, const char* ACaption, int ALeft,
                     TModalResult AResult) {
  auto* button = PlaceControl<TButton>(AForm, AName, ALeft, 64, 75, 25);
  button->SetCaption(QString::fromLatin1(ACaption));
  button->SetModalResult(AResult);
  return button;
}

}  // namespace

TfmSelectItem::TfmSelectItem(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(250);
  SetClientHeight(97);
  FLabel = PlaceControl<TLabel>(this, "lbSelect", 8, 8, 234, 15);
  FItems = PlaceControl<TComboBox>(this, "cbItems", 8, 28, 234, 23);
  // With this style the user can pick an entry but not type one, so ItemIndex() fully describes
  // the answer.
  FItems->SetStyle(csDropDownList);
  FOk = PlaceButton(this, "btOk", "Ok", 86, mrOk);
  FOk->SetDefault(true);
  // The row is aligned to the right: 167 + 75 = 242 leaves the same margin of 8 in the width of
  // 250 that the list has, and "Ok" ends at 86 + 75 = 161, a gap of 6.
  FCancel = PlaceButton(this, "btCancel", "Cancel", 167, mrCancel);
  FCancel->SetCancel(true);
  SetActiveControl(FItems);
}

QStringList TfmSelectItem::Items() const {
  QStringList items;
  for (int i = 0; i < FItems->Items()->Count(); ++i) items << FItems->Items()->Strings(i);
  return items;
}

void TfmSelectItem::SetItems(const QStringList& AItems) {
  FItems->Items()->Clear();
  FItems->Items()->AddStrings(AItems);
}

int TfmSelectItem::ItemIndex() const { return FItems->ItemIndex(); }

void TfmSelectItem::SetItemIndex(int Value) { FItems->SetItemIndex(Value); }

TfmSelectLanguage::TfmSelectLanguage(TComponent* AOwner) : TfmSelectItem(AOwner) {
  SetCaption(QStringLiteral("Select language"));
  SetItemName(String());
  // The order is part of the contract: ItemIndex() gives 0 for Pascal and 1 for Basic.
  cbItems()->Items()->Add(QStringLiteral("Pascal"));
  cbItems()->Items()->Add(QStringLiteral("Basic"));
}

void TfmSelectLanguage::SetItemName(const String& AItemName) {
  lbSelect()->SetCaption(QStringLiteral("Select the script language for %1:").arg(AItemName));
}

void TfmSelectLanguage::DoShow() {
  // Runs on each showing, so an index set beforehand or left from an earlier showing is replaced.
  SetItemIndex(0);
  TfmSelectItem::DoShow();
}

TfmSelectUnit::TfmSelectUnit(TComponent* AOwner) : TfmSelectItem(AOwner) {
  SetCaption(QStringLiteral("Select unit"));
  lbSelect()->SetCaption(QStringLiteral("Select unit"));
}

}  // namespace orv
