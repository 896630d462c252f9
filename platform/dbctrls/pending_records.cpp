#include "platform/dbctrls/pending_records.h"

#include "platform/data/dataset.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"

namespace orv {

namespace {

// An open grid cell holds typed text its record may not have yet (the dataset still browsing).
void KeepTypedCells(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* component = AOwner->Components(i);
    if (auto* grid = Is<TCustomDBGrid>(component)) grid->UpdateData();
    KeepTypedCells(component);
  }
}

bool SettlePendingRecord(TDataSet* ADataSet) {
  const TDataSetState state = ADataSet->State();
  if (state != dsEdit && state != dsInsert) return true;
  // An edit control still holds what was typed: the record takes it first.
  ADataSet->UpdateRecord();
  if (!ADataSet->Modified()) return true;
  switch (MessageDlg(QStringLiteral("Save the changes to the record?"), mtConfirmation,
                     mbYesNoCancel, 0)) {
    case mrYes: ADataSet->Post(); return true;
    case mrNo: ADataSet->Cancel(); return true;
    default: return false;
  }
}

bool SettleOwnedRecords(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* component = AOwner->Components(i);
    if (auto* dataSet = Is<TDataSet>(component); dataSet && !SettlePendingRecord(dataSet))
      return false;
    if (!SettleOwnedRecords(component)) return false;
  }
  return true;
}

}  // namespace

bool SettlePendingRecords(TComponent* AOwner) {
  KeepTypedCells(AOwner);
  return SettleOwnedRecords(AOwner);
}

bool HoldsPendingRecords(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* component = AOwner->Components(i);
    if (auto* dataSet = Is<TDataSet>(component);
        dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))
      return true;
    if (HoldsPendingRecords(component)) return true;
  }
  return false;
}

void AskAboutPendingRecordsOnClose() {
  static const bool added = [] {
    TCustomForm::AddCloseCheck([](TCustomForm* AForm) { return SettlePendingRecords(AForm); });
    return true;
  }();
  (void)added;
}

}  // namespace orv
