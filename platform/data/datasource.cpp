/*
 * Passes a dataset's events down a chain: a source tells its links first and then its own
 * handlers, and a link turns the event into a virtual call. Both cache the state they last saw,
 * and their UpdateState methods compare it with the present one, so callbacks run on a real
 * change. State events get through even while inactive; other events stop at an inactive source or
 * link. Links also keep a window of display rows, which UpdateRange moves before the change,
 * scroll and layout calls. Master links use those calls to find their fields again and signal a
 * detail dataset.
 */
#include "platform/data/datasource.h"

#include "platform/classes/lists.h"
#include "platform/rtl/scope_guard.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TDataLink, "DB")
ORV_IMPLEMENT_PUBLISHED(TDataSource, "DB",
  ORV_PROPERTY(AutoEdit, AutoEdit, SetAutoEdit).Default(true),
  ORV_PROPERTY(DataSet, DataSet, SetDataSet),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(OnStateChange, OnStateChange, OnStateChange),
  ORV_PROPERTY(OnDataChange, OnDataChange, OnDataChange),
  ORV_PROPERTY(OnUpdateData, OnUpdateData, OnUpdateData))

// ---- TDataLink -------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // SetDataSource throws for a fixed link, which a destructor must not do, so the flag goes first.
  FDataSourceFixed = false;
  SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSourceFixed) throw EDatabaseError(QStringLiteral("Operation not allowed in a DBCtrlGrid"));
  if (FDataSource) {
    auto& links = FDataSource->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  FDataSource = Value;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  // Runs once both sides agree on the attachment, because the callbacks may ask for DataSource or
  // DataSet.
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateState();
}

int TDataLink::RecordCount() const {
  if (!FActive) return 0;
  // With 20 display rows, a window of 5 starting at row 8 gives 12, clamped to 5; with 3 rows and
  // a start of 0 it gives 3.
  return std::clamp(DataSet()->DisplayRowCount() - FFirstRecord, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const {
  if (!FActive) return 0;
  return std::max(DataSet()->DisplayRow() - FFirstRecord, 0);
}

void TDataLink::SetActiveRecord(int Value) {
  if (!FActive) return;
  if (Value < 0 || Value >= RecordCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Value));
  // Window places become display rows by adding the start: place 2 in a window starting at 8 is
  // row 10.
  DataSet()->SetActiveRow(FFirstRecord + Value);
}

void TDataLink::SetBufferCount(int Value) {
  // At least one row is kept, since UpdateRange clamps to FBufferCount - 1 and needs that not to
  // be negative.
  FBufferCount = Value > 0 ? Value : 1;
  if (FActive) UpdateRange();
}

int TDataLink::UpdateRange(const TResyncInfo* Resync) {
  const TDataSet* dataSet = DataSet();
  const int first = FFirstRecord;
  const int current = dataSet->DisplayCurrentRow();
  // After a Resync the start is set from the record's former place. With 100 rows, a window of 5
  // at 10, FormerRow 13 and a current row of 30, the place is 3 and the start becomes 27; with
  // Center it is 30 - 2 = 28.
  if (Resync && current >= 0) {
    const int place = std::clamp(Resync->FormerRow - FFirstRecord, 0, FBufferCount - 1);
    FFirstRecord = std::max(current - (Resync->Center ? (FBufferCount - 1) / 2 : place), 0);
  }
  // Shifts no further than needed: a window of 5 at 10 with current row 17 moves to 13, and the
  // result is 3. A negative current row puts the start at 0.
  if (current < FFirstRecord) FFirstRecord = std::max(current, 0);
  else if (current >= FFirstRecord + FBufferCount) FFirstRecord = current - FBufferCount + 1;
  // Records that left the end are made up for from above.
  FFirstRecord =
      std::min(FFirstRecord, std::max(dataSet->DisplayRowCount() - FBufferCount, 0));
  return FFirstRecord - first;
}

bool TDataLink::Bof() const { return FActive ? DataSet()->Bof() : true; }

bool TDataLink::Eof() const { return FActive ? DataSet()->Eof() : true; }

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // FEditing changes in UpdateState alone, so this tells whether the edit really reached the link,
  // not whether it was asked for.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While set, field and record changes do not reach RecordChanged, so a link storing its data is
  // not told to reload halfway. The scope guard clears it even if UpdateData throws.
  FUpdating = true;
  auto done = ScopeExit([this] { FUpdating = false; });
  UpdateData();
}

void TDataLink::UpdateState() {
  const bool active = FDataSource && FDataSource->State() != dsInactive;
  if (active != FActive) {
    // The flag and the window are settled before ActiveChanged, so overrides can already read
    // ActiveRecord and RecordCount.
    FActive = active;
    FFirstRecord = 0;
    if (active) UpdateRange();
    ActiveChanged();
  }
  const bool editing = active && !FReadOnly &&
                       (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  // Handled ahead of the FActive test, since this event is what makes an inactive link active.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange: {
      const auto* resync = reinterpret_cast<const TResyncInfo*>(Info);
      UpdateRange(resync);
      // Centering holds just for this DataSetChanged call; the rollback restores it on an
      // exception too.
      const QScopedValueRollback<bool> centering(FCentering, resync && resync->Center);
      DataSetChanged();
      break;
    }
    case deDataSetScroll:
      DataSetScrolled(UpdateRange());
      break;
    case deLayoutChange:
      UpdateRange();
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField*>(Info));
      break;
    default:
      break;
  }
}

// ---- TMasterDataLink ------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TDetailDataLink, "DB")
ORV_IMPLEMENT_CLASS(TMasterDataLink, "DB")

TMasterDataLink::TMasterDataLink(TDataSet* ADataSet)
    : FDataSet(ADataSet), FFieldList(std::make_unique<TList>()) {}

TMasterDataLink::~TMasterDataLink() = default;

TList* TMasterDataLink::FieldList() const {
  // The same list is refilled on each call, so an earlier caller sees its contents replaced. The
  // link owns it.
  FFieldList->Clear();
  for (TField* field : FFields) FFieldList->Add(field);
  return FFieldList.get();
}

void TMasterDataLink::SetFieldNames(const String& Value) {
  if (FFieldNames == Value) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  // The old pointers go first, so a closed master leaves no fields behind.
  FFields.clear();
  if (Active()) {
    int pos = 1;
    while (pos <= FFieldNames.size()) {
      const String name = ExtractFieldName(FFieldNames, pos);
      // Empty names are skipped: "A;;B" gives A and B.
      if (!name.isEmpty()) FFields.push_back(DataSet()->FieldByName(name));
    }
    if (OnMasterChange) OnMasterChange(this);
  } else if (OnMasterDisable) {
    OnMasterDisable(this);
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (FDataSet && FDataSet->Active()) FDataSet->CheckBrowseMode();
}

// Looks the fields up again by name, and so fires OnMasterChange as well.
void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field) {
  // A null Field means the whole record, as after a scroll, and passes the field test below. While
  // the master inserts, the detail is not told.
  if (!OnMasterChange || !DataSource() || DataSource()->State() == dsInsert) return;
  if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  OnMasterChange(this);
}

// ---- TDataSource -----------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // Letting go of the dataset first makes the links inactive while they are still attached.
  SetDataSet(nullptr);
  // The links stay behind, attached to nothing.
  while (!FLinks.empty()) {
    TDataLink* link = FLinks.back();
    // SetDataSource takes the link out of FLinks, which is what ends the loop; a link still fixed
    // would throw instead.
    link->FDataSourceFixed = false;
    link->SetDataSource(nullptr);
  }
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    FDataSet->FreeNotification(this);
    FDataSet->AddDataSource(this);
  }
  // Comes last, so links react with the new dataset in place. If both datasets are in the same
  // state, nothing is sent.
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  // FState is dsBrowse only with a dataset set and the source enabled, so FDataSet needs no test
  // of its own.
  if (FAutoEdit && FState == dsBrowse) FDataSet->Edit();
}

// A source is linked to its own dataset, and to every dataset whose chain of masters leads
// to it.
bool TDataSource::IsLinkedTo(TDataSet* DataSet) const {
  if (DataSet && DataSet == FDataSet) return true;
  // The limit of 64 steps ends the walk when masters form a circle.
  for (int depth = 0; DataSet && depth < 64; ++depth) {
    TDataSource* master = DataSet->DataSource();
    if (!master) break;
    if (master == this) return true;
    DataSet = master->DataSet();
  }
  return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    // The dataset is going away, so the pointer is just dropped, without the calls SetDataSet
    // makes on the old dataset.
    FDataSet = nullptr;
    UpdateState();
  }
}

void TDataSource::NotifyLinks(TDataEvent Event, intptr_t Info) {
  // A link may leave the source while it is told.
  const std::vector<TDataLink*> links = FLinks;
  // Links are looked up in the live list before each call, so one that an earlier link detached is
  // skipped. One attached meanwhile is not in the copy and misses this event.
  for (TDataLink* link : links)
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->DataEvent(Event, Info);
}

void TDataSource::UpdateState() {
  const TDataSetState state = FDataSet && FEnabled ? FDataSet->State() : dsInactive;
  if (state == FState) return;
  // Stored before anyone is told, because links read State in their own UpdateState.
  FState = state;
  NotifyLinks(deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  NotifyLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      // Info is read as a field for deFieldChange alone; with deDataSetChange it points to a
      // TResyncInfo, so handlers get null there.
      if (OnDataChange)
        OnDataChange(this, Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
      break;
    case deUpdateRecord:
      // Runs after the links have given their data, so the handler has the last word on the
      // record.
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

}  // namespace orv
