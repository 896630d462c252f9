/*
 * Keeps the records of an open dataset in memory and moves a cursor over those that pass the
 * filter and range. FRecords holds the rows in the store's order, FVisible lists the indexes of
 * the rows shown, and FCursor is a position in FVisible, so the current record is reached through
 * both. Field reads go through Current(), which picks the row by state: one being calculated or
 * matched, the edit buffer, or the stored record. Edits change FBuffer and reach FRecords once
 * Post has had InternalPost accept them. Scrolling, inserting and sorting first go through
 * CheckBrowseMode, which settles a pending edit, and end by notifying the data sources.
 */
#include "platform/data/dataset.h"

#include "platform/data/datasource.h"
#include "platform/data/constraints.h"
#include "platform/data/datasetblob.h"
#include "platform/data/datasetdesigner.h"
#include "platform/data/fielddefs.h"
#include "platform/data/fieldlists.h"
#include "platform/data/fields_object.h"
#include "platform/data/filterexpr.h"

#include "platform/classes/lists.h"
#include "platform/classes/strings.h"
#include "platform/rtl/scope_guard.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>

namespace orv {

ORV_IMPLEMENT_EVENT(TDataSetNotifyEvent, "DataSet")
ORV_IMPLEMENT_EVENT(TFilterRecordEvent, "DataSet", "Accept")
ORV_IMPLEMENT_EVENT(TUpdateErrorEvent, "DataSet", "E", "UpdateKind", "UpdateAction")
ORV_IMPLEMENT_EVENT(TUpdateRecordEvent, "DataSet", "UpdateKind", "UpdateAction")
ORV_IMPLEMENT_EVENT(TConnectChangeEvent, "Sender", "Connecting")
ORV_IMPLEMENT_EVENT(TDefUpdateMethod)
ORV_IMPLEMENT_EVENT(TFieldNotifyEvent, "Sender")
ORV_IMPLEMENT_EVENT(TFieldGetTextEvent, "Sender", "Text", "DisplayText")
ORV_IMPLEMENT_EVENT(TFieldSetTextEvent, "Sender", "Text")
ORV_IMPLEMENT_EVENT(TDataChangeEvent, "Sender", "Field")
ORV_IMPLEMENT_EVENT(TDataSetErrorEvent, "DataSet", "E", "Action")

ORV_IMPLEMENT_PUBLISHED(TDataSet, "DB",
  ORV_PROPERTY(Active, Active, SetActive).Default(false),
  ORV_PROPERTY(AutoCalcFields, AutoCalcFields, SetAutoCalcFields).Default(true),
  ORV_PROPERTY(FieldDefs, FieldDefs, SetFieldDefs).StoredBy<&TDataSet::IsFieldDefsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Filter, Filter, SetFilter),
  ORV_PROPERTY(FilterOptions, FilterOptions, SetFilterOptions),
  ORV_PROPERTY(Filtered, Filtered, SetFiltered).Default(false),
  ORV_PROPERTY(BeforeOpen, BeforeOpen, BeforeOpen),
  ORV_PROPERTY(AfterOpen, AfterOpen, AfterOpen),
  ORV_PROPERTY(BeforeClose, BeforeClose, BeforeClose),
  ORV_PROPERTY(AfterClose, AfterClose, AfterClose),
  ORV_PROPERTY(BeforeInsert, BeforeInsert, BeforeInsert),
  ORV_PROPERTY(AfterInsert, AfterInsert, AfterInsert),
  ORV_PROPERTY(BeforeEdit, BeforeEdit, BeforeEdit),
  ORV_PROPERTY(AfterEdit, AfterEdit, AfterEdit),
  ORV_PROPERTY(BeforePost, BeforePost, BeforePost),
  ORV_PROPERTY(AfterPost, AfterPost, AfterPost),
  ORV_PROPERTY(BeforeCancel, BeforeCancel, BeforeCancel),
  ORV_PROPERTY(AfterCancel, AfterCancel, AfterCancel),
  ORV_PROPERTY(BeforeDelete, BeforeDelete, BeforeDelete),
  ORV_PROPERTY(AfterDelete, AfterDelete, AfterDelete),
  ORV_PROPERTY(BeforeScroll, BeforeScroll, BeforeScroll),
  ORV_PROPERTY(AfterScroll, AfterScroll, AfterScroll),
  ORV_PROPERTY(BeforeRefresh, BeforeRefresh, BeforeRefresh),
  ORV_PROPERTY(AfterRefresh, AfterRefresh, AfterRefresh),
  ORV_PROPERTY(OnDeleteError, OnDeleteError, OnDeleteError),
  ORV_PROPERTY(OnEditError, OnEditError, OnEditError),
  ORV_PROPERTY(OnCalcFields, OnCalcFields, OnCalcFields),
  ORV_PROPERTY(OnFilterRecord, OnFilterRecord, OnFilterRecord),
  ORV_PROPERTY(OnPostError, OnPostError, OnPostError),
  ORV_PROPERTY(OnNewRecord, OnNewRecord, OnNewRecord))

namespace {

// Messages must be Latin-1 literals, as fromLatin1 would garble UTF-8 text. Messages that carry a
// field name are built with QStringLiteral and thrown where they arise.
[[noreturn]] void RaiseDatabaseError(const char* message) {
  throw EDatabaseError(QString::fromLatin1(message));
}

// A variant that was never assigned counts as Null, both for the required check in Post and for
// key matching in Matches.
bool IsNullValue(const Variant& v) { return VarIsNull(v) || VarIsClear(v); }

}  // namespace

// A null DataSet is reported in the same way as a name that is not found.
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName) {
  TField* field = DataSet ? DataSet->FindField(FieldName) : nullptr;
  if (!field) DatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName), Control);
  return field;
}

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      FFields(std::make_unique<TFields>(this)),
      FFieldList(std::make_unique<TFieldList>(this)),
      FFieldDefList(std::make_unique<TFieldDefList>(this)),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FConstraints(std::make_unique<TCheckConstraints>(this)) {}

// Detaching a source has to take it out of FDataSources, since the loop runs until that list is
// empty.
TDataSet::~TDataSet() {
  delete FDesigner;
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  // Subclasses close in their own destructors; this only lets go of the fields.
  DestroyDefaultFields();
  // Persistent fields still listed are only unhooked, so that none keeps a pointer to a dataset
  // that is gone.
  for (int i = FFields->Count() - 1; i >= 0; --i) FFields->Fields(i)->FDataSet = nullptr;
}

void TDataSet::CheckInactive() const {
  if (Active()) RaiseDatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckActive() const {
  if (!Active()) RaiseDatabaseError("Cannot perform this operation on a closed dataset");
}

// SetDataSetField asks the field for this notice. Clearing the pointer keeps it from dangling when
// the field is destroyed before the dataset.
void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSetField) FDataSetField = nullptr;
}

// A descendant overrides this to fill in the columns and the records. Raising here sends SetActive
// into its cleanup, so the dataset ends up inactive again.
void TDataSet::InternalOpen(std::vector<TColumnInfo>&, TRecordStore&) {
  RaiseDatabaseError("Abstract error: a plain TDataSet has no records to open");
}

// Opening waits until the whole component has been read, because it depends on the fields, filter
// and handlers that are streamed along with Active.
void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

// The order of opening matters: the descendant supplies columns and records, the columns become
// definitions, the definitions bind the fields, and only then can the filter find its fields by
// name. While the component is being read, the value is just kept for Loaded.
void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csReading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) {
    Fire(BeforeOpen);
    FState = dsOpening;
    std::vector<TColumnInfo> columns;
    // If a step down to FieldsBound throws, the records and default fields made so far are
    // dropped, so the next opening starts afresh. BeforeOpen fires ahead of this, so a handler
    // that throws there leaves the state as it was.
    auto failed = ScopeExit([this] {
      FState = dsInactive;
      FRecords.Reset(0);
      DestroyDefaultFields();
    });
    InternalOpen(columns, FRecords);
    FillFieldDefs(columns);
    BindFields();
    PrepareFilter();
    FieldsBound();
    failed.Dismiss();
    // One Null per column. This row is read when there is no record, serves as the start of a new
    // record in StartInsert, and its size is the column count that field reads are checked
    // against.
    FEmpty.assign(columns.size(), Variant::Null());
    ForgetCalculated();
    FState = dsBrowse;
    Rebuild(-1);
    RecordsRead();
    Notify(deUpdateState);
    Fire(AfterOpen);
  } else {
    DoBeforeClose();
    FState = dsInactive;
    InternalClose();
    FRecords.Reset(0);
    FVisible.clear();
    FBuffer.clear();
    FCursor = -1;
    FBof = FEof = true;
    FModified = false;
    FBlockReadSize = 0;
    ForgetCalculated();
    Notify(deUpdateState);
    // The default fields go after the notice, so that listeners can still reach them while they
    // react to the closing.
    DestroyDefaultFields();
    Fire(AfterClose);
  }
}

void TDataSet::Open() { SetActive(true); }

void TDataSet::Close() { SetActive(false); }

void TDataSet::SetFieldDefs(TFieldDefs* Value) {
  CheckInactive();
  FFieldDefs->Assign(Value);
}

// The definitions of a closed dataset come from opening its command without its rows.
void TDataSet::InitFieldDefs() {
  if (Active()) return;
  std::vector<TColumnInfo> columns;
  // The records go into a local store that is thrown away, which leaves FRecords untouched even if
  // rows are read.
  TRecordStore records;
  {
    // A descendant's InternalOpen can look at this flag to leave out the rows. The guard clears it
    // even when opening throws, so that a later real opening is not mistaken for this one.
    FDefinitionsOnly = true;
    auto done = ScopeExit([this] { FDefinitionsOnly = false; });
    InternalOpen(columns, records);
  }
  InternalClose();
  FillFieldDefs(columns);
}

namespace {

// The child definitions of the members of an object column the store describes.
void AddMemberDefs(TFieldDef* Def, const std::vector<TColumnInfo>& Members) {
  for (const TColumnInfo& member : Members) {
    TFieldDef* child = Def->AddChild();
    child->SetName(member.Name);
    child->SetDataType(member.DataType);
    child->SetSize(member.Size);
    // A precision of 0 counts as not given, and the definition then keeps its own default.
    if (member.Precision > 0) child->SetPrecision(member.Precision);
    child->SetRequired(member.Required);
    if (member.ReadOnly) child->SetAttributes(child->Attributes().Include(faReadonly));
    AddMemberDefs(child, member.Members);
  }
}

}  // namespace

// Columns of one name (a join's two "id"s) get definitions named name_1, name_2...
void TDataSet::FillFieldDefs(const std::vector<TColumnInfo>& Columns) {
  // Object columns keep the members their definitions had.
  TFieldDefs members(nullptr);
  // They are copied before Clear, which would take the child definitions away with their parents.
  for (int i = 0; i < FFieldDefs->Count(); ++i)
    if (FFieldDefs->Items(i)->HasChildDefs()) members.AddFieldDef()->Assign(FFieldDefs->Items(i));
  FFieldDefs->BeginUpdate();
  FFieldDefs->Clear();
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TColumnInfo& column = Columns[i];
    String name = column.Name;
    // The suffix counts up until the name is free. With columns id, id_1 and id, the third tries
    // id and id_1, finds both taken and becomes id_2.
    for (int n = 1; FFieldDefs->IndexOf(name) >= 0; ++n)
      name = column.Name + QStringLiteral("_%1").arg(n);
    // The field number is the column's index plus 1. Readers subtract 1 again and treat a number
    // of 0 or less as a field without a column.
    auto* def = new TFieldDef(FFieldDefs.get(), name, column.DataType, column.Size,
                              column.Required, int(i) + 1);
    if (column.ReadOnly) def->SetAttributes(def->Attributes().Include(faReadonly));
    if (column.Hidden) def->SetAttributes(def->Attributes().Include(faHiddenCol));
    if (column.Precision > 0) def->SetPrecision(column.Precision);
    // The lookup uses the column's own name, without a suffix. Members the store describes win;
    // the kept ones are used only while the type is unchanged, so a column that became another
    // kind of object does not inherit members that do not fit it.
    const int kept = members.IndexOf(column.Name);
    if (!column.Members.empty())
      AddMemberDefs(def, column.Members);
    else if (kept >= 0 && members.Items(kept)->DataType() == column.DataType)
      def->ChildDefs()->Assign(members.Items(kept)->ChildDefs());
  }
  FFieldDefs->EndUpdate();
  FFieldDefs->SetUpdated(true);
}

// Persistent data fields take their columns by name; without any, a default field is made
// from each definition. Lookup and calculated fields stay as they are, after the defaults.
void TDataSet::BindFields() {
  // Members listed flat by an earlier opening are taken out first, else they would be treated
  // below as top-level fields.
  UnlistMembersFlat();
  // One persistent data field is enough to turn default fields off: with one such field and five
  // columns, the other four columns get no field.
  bool persistentData = false;
  for (int i = 0; i < FFields->Count(); ++i)
    if (FFields->Fields(i)->FieldKind() == fkData) persistentData = true;
  if (persistentData) {
    for (int i = 0; i < FFields->Count(); ++i) {
      TField* field = FFields->Fields(i);
      if (field->FieldKind() != fkData) continue;
      // The number is looked up at each opening, since a column may have moved. A field whose
      // column is missing makes the whole opening fail.
      const int def = FFieldDefs->IndexOf(field->FieldName());
      if (def < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
      field->FFieldNo = FFieldDefs->Items(def)->FieldNo();
    }
  } else {
    // The persistent fields are set aside and added again below, because the defaults have to come
    // first in the list.
    std::vector<TField*> others;
    for (int i = 0; i < FFields->Count(); ++i) others.push_back(FFields->Fields(i));
    FFields->Clear();
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
      TFieldDef* def = FFieldDefs->Items(i);
      // A hidden column without a field still uses up its number: with A, hidden B and C, the
      // fields are A with 1 and C with 3, which keeps C on its own column.
      if (def->Attributes().Contains(faHiddenCol) && !FFieldDefs->HiddenFields()) continue;
      TField* field = def->CreateField(nullptr);
      field->FFieldNo = def->FieldNo();
      // Default fields have no owner, so this list is what DestroyDefaultFields deletes them by.
      FDefaultFields.push_back(field);
    }
    for (TField* field : others) FFields->Add(field);
  }
  FCalcFields.clear();
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* field = FFields->Fields(i);
    // The slot is the field's index in FCalcValues, and -1 sends reads to the column instead.
    // Data, calculated, data, calculated gives -1, 0, -1, 1.
    field->FCalcSlot = field->Calculated() ? int(FCalcFields.size()) : -1;
    if (field->Calculated()) FCalcFields.push_back(field);
  }
  if (!FObjectView) ListMembersFlat();
}

// A nested dataset's columns stay in it.
void TDataSet::ListMembersFlat() {
  std::vector<TField*> listed;
  // Each object field is followed by its members, at any depth: id, address (street, city), name
  // becomes id, address, street, city, name. The order is collected first, as FFields cannot be
  // changed while it is walked.
  const std::function<void(TField*)> add = [&](TField* Field) {
    listed.push_back(Field);
    auto* object = Is<TObjectField>(Field);
    if (!object || Is<TDataSetField>(Field)) return;
    for (int i = 0; i < object->FieldCount(); ++i) {
      TField* member = object->Fields()->Fields(i);
      FFlatMembers.push_back(member);
      add(member);
    }
  };
  for (int i = 0; i < FFields->Count(); ++i) add(FFields->Fields(i));
  if (FFlatMembers.empty()) return;
  FFields->Clear();
  for (TField* field : listed) FFields->Add(field);
}

void TDataSet::UnlistMembersFlat() {
  for (TField* member : FFlatMembers) FFields->Remove(member);
  FFlatMembers.clear();
}

// Members are unlisted before their object fields are deleted, since FFields and FFlatMembers
// could otherwise be left holding dead pointers.
void TDataSet::DestroyDefaultFields() {
  UnlistMembersFlat();
  for (TField* field : FDefaultFields) {
    FFields->Remove(field);
    field->FDataSet = nullptr;
    delete field;
  }
  FDefaultFields.clear();
}

// Runs Check as if Record, an index into FRecords, were the current record. FMatchRecord outranks
// the cursor in Current() and CurrentRow(), so calculated fields follow as well, while FCursor
// stays put and nothing is notified. State and match record are put back even when Check throws.
template <class TCheck>
bool TDataSet::AtMatchRecord(int Record, TCheck&& Check) {
  const TDataSetState saved = FState;
  const int savedMatch = FMatchRecord;
  FMatchRecord = Record;
  FState = dsFilter;
  // A row a control or a link shows (SetDisplayRow) is read again afterwards.
  auto done = ScopeExit([this, saved, savedMatch] {
    FMatchRecord = savedMatch;
    FState = saved;
  });
  return Check();
}

bool TDataSet::FilterAccepts(const TDataExpression* Expression,
                             const std::vector<TField*>& Fields) {
  bool accept = true;
  if (Expression) {
    const TFilterSettings settings{FFilterOptions.Contains(foCaseInsensitive),
                                   FFilterOptions.Contains(foNoPartialCompare)};
    // The index is a position in the expression's Names(), so Fields must have been filled in that
    // same order.
    accept = Expression->Accepts([&](int i) { return Fields[size_t(i)]->Value(); }, settings);
  }
  // The handler sees only records the expression let through. Accept is already true, so a handler
  // that does not touch it keeps the record.
  if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  return accept;
}

bool TDataSet::Accepts(int Record) {
  // Filtered on its own hides nothing: it takes an expression or a handler as well. Without these
  // and without a range, the record passes without a change of state.
  const bool filtered = FFiltered && (OnFilterRecord || FFilterExpression);
  if (!filtered && !HasRange()) return true;
  return AtMatchRecord(Record, [&] {
    if (HasRange() && !RecordInRange()) return false;
    return !filtered || FilterAccepts(FFilterExpression.get(), FFilterFields);
  });
}

// Searches by the Filter text and OnFilterRecord even when Filtered is off, which is why it builds
// an expression of its own. With neither of them every record matches, and the search becomes a
// plain step.
bool TDataSet::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  std::unique_ptr<TDataExpression> expression;
  std::vector<TField*> fields;
  if (!FFilter.trimmed().isEmpty()) {
    expression = std::make_unique<TDataExpression>(FFilter);
    for (const String& name : expression->Names()) fields.push_back(FieldByName(name));
  }
  const int count = int(FVisible.size());
  const int step = GoForward ? 1 : -1;
  FFound = false;
  // From cursor 4, a forward search starts at 5 and a backward one at 3; a restart begins at
  // either end. If nothing matches, the cursor and its flags stay as they were.
  for (int position = Restart ? (GoForward ? 0 : count - 1) : FCursor + step;
       position >= 0 && position < count; position += step) {
    if (!AtMatchRecord(FVisible[size_t(position)],
                       [&] { return FilterAccepts(expression.get(), fields); }))
      continue;
    StartScroll(skOther);
    FCursor = position;
    FBof = FEof = false;
    Scrolled();
    FFound = true;
    break;
  }
  return FFound;
}

void TDataSet::PrepareFilter() {
  FFilterExpression.reset();
  FFilterFields.clear();
  if (!FFiltered || FFilter.trimmed().isEmpty()) return;
  // Both parts are built in locals, because an error in the text throws. The expression and its
  // field list go in together, as they must agree index by index.
  auto expression = std::make_unique<TDataExpression>(FFilter);
  std::vector<TField*> fields;
  for (const String& name : expression->Names()) fields.push_back(FieldByName(name));
  FFilterExpression = std::move(expression);
  FFilterFields = std::move(fields);
}

// Rebuilds the list of records that pass the filter and puts the cursor on KeepRecord (an
// index into FRecords) when it passes, else on the first record.
void TDataSet::Rebuild(int KeepRecord) {
  // Calculated values are remembered by index into FRecords, and after an insert, delete or sort
  // that index may mean another record.
  ForgetCalculated();
  FVisible.clear();
  const int count = FRecords.Count();
  // Both branches leave FVisible in ascending order. The binary searches in RecNoOfKey and Resync
  // depend on that.
  if ((!FFiltered || (!OnFilterRecord && !FFilterExpression)) && !HasRange()) {
    FVisible.resize(size_t(count));
    for (int i = 0; i < count; ++i) FVisible[size_t(i)] = i;
  } else {
    for (int i = 0; i < count; ++i)
      if (Accepts(i)) FVisible.push_back(i);
  }
  const auto kept = std::find(FVisible.begin(), FVisible.end(), KeepRecord);
  // With FVisible {2, 5, 9}, keeping record 5 gives cursor 1, keeping record 4 gives 0, and an
  // empty list gives -1.
  FCursor = kept != FVisible.end() ? int(kept - FVisible.begin()) : (FVisible.empty() ? -1 : 0);
  FBof = FCursor <= 0;
  FEof = FVisible.empty();
}

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  if (Active()) CheckBrowseMode();
  FFiltered = Value;
  if (!Active()) return;
  // If the filter text does not parse or names an unknown field, the property goes back to its old
  // value before the exception leaves.
  auto failed = ScopeExit([this, Value] { FFiltered = !Value; });
  PrepareFilter();
  failed.Dismiss();
  // The index is read before Rebuild clears FVisible, so the cursor stays on its record if that
  // still passes.
  Rebuild(FCursor >= 0 ? FVisible[FCursor] : -1);
  Notify(deDataSetChange);
}

void TDataSet::SetFilter(const String& Value) {
  if (Value == FFilter) return;
  // A text set while it is not in use is stored without parsing. An error in it shows up when the
  // dataset is opened or filtered.
  if (!Active() || !FFiltered) {
    FFilter = Value;
    return;
  }
  CheckBrowseMode();
  // A text that fails leaves the filter as it was.
  const String old = FFilter;
  FFilter = Value;
  try {
    PrepareFilter();
  } catch (...) {
    // The failed call had already dropped the old expression, so it has to be built again from the
    // old text.
    FFilter = old;
    PrepareFilter();
    throw;
  }
  Rebuild(FCursor >= 0 ? FVisible[FCursor] : -1);
  Notify(deDataSetChange);
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == FFilterOptions) return;
  if (Active()) CheckBrowseMode();
  FFilterOptions = Value;
  if (Active() && FFiltered) {
    Rebuild(FCursor >= 0 ? FVisible[FCursor] : -1);
    Notify(deDataSetChange);
  }
}

void TDataSet::SetConstraints(TCheckConstraints* Value) { FConstraints->Assign(Value); }

void TDataSet::CheckConstraints() {
  for (int i = 0; i < FConstraints->Count(); ++i) FConstraints->Items(i)->Check(this);
}

void TDataSet::EnableControls() {
  // Calls nest, and one too many is ignored. The last one sends a single change notice in place of
  // those held back.
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0 && Active()) Notify(deDataSetChange);
}

void TDataSet::Scrolled() {
  if (FState == dsBlockRead) return;
  Notify(deDataSetScroll);
  DoAfterScroll();
}

void TDataSet::AddDataSource(TDataSource* Source) {
  if (std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source),
                     FDataSources.end());
}

void TDataSet::Notify(int Event, intptr_t Info) {
  // A row read beside the current one means nothing once the records or their state change.
  if (FDisplayRow >= 0 && (Event == deUpdateState || Event == deDataSetChange ||
                           Event == deDataSetScroll || Event == deLayoutChange))
    FMatchRecord = FDisplayRow = -1;
  // Block reading suppresses everything but state changes, for the designer too. EndBlockRead
  // makes up for it with one change notice.
  if (FState == dsBlockRead && Event != deUpdateState) return;
  // The designer is told before the check for disabled controls, so it hears of events the sources
  // do not.
  if (FDesigner) FDesigner->DataEvent(TDataEvent(Event), Info);
  // While controls are disabled only state changes go out; enabling them tells the rest.
  if (FDataSources.empty() || (ControlsDisabled() && Event != deUpdateState)) return;
  // A source's handler may attach or detach sources, so the loop runs over a copy. Each one is
  // looked up again before its call, as it may have been removed, or even destroyed, in the
  // meantime.
  const std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* source : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
      source->DataEvent(TDataEvent(Event), Info);
}

void TDataSet::First() {
  CheckBrowseMode();
  StartScroll(skFirst);
  FCursor = FVisible.empty() ? -1 : 0;
  FBof = true;
  FEof = FVisible.empty();
  Scrolled();
}

void TDataSet::Last() {
  CheckBrowseMode();
  StartScroll(skLast);
  // An empty list gives -1, the value that stands for no record.
  FCursor = int(FVisible.size()) - 1;
  FEof = true;
  FBof = FVisible.empty();
  Scrolled();
}

int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  FBof = FEof = false;
  if (FVisible.empty()) {
    FBof = FEof = true;
    return 0;
  }
  StartScroll(Distance == 1 ? skNext : (Distance == -1 ? skPrior : skOther));
  // The sum is taken in 64 bits, since a very large Distance added to the cursor could overflow an
  // int.
  const int target = std::clamp<long long>(static_cast<long long>(FCursor) + Distance, 0,
                                           static_cast<long long>(FVisible.size()) - 1);
  const int moved = target - FCursor;
  // The flag means that the move was cut short, not that the cursor is on an end record. With 10
  // records and cursor 7, moving by 2 lands on 9 without Eof; moving by 5 also lands on 9, moves 2
  // and sets Eof.
  if (moved != Distance) (Distance > 0 ? FEof : FBof) = true;
  FCursor = target;
  Scrolled();
  // DoEndOfRecords may bring in more records. The cursor is then put back on the old last one, and
  // the rest of the distance is moved from there: of 5 with 2 done, 3 remain. The recursive call
  // clears Eof again and returns its own part of the total.
  if (Distance > 0 && moved != Distance) {
    const int last = FCursor;
    if (DoEndOfRecords() && last + 1 < int(FVisible.size())) {
      FCursor = last;
      return moved + MoveBy(Distance - moved);
    }
  }
  return moved;
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::RecordCount() const {
  CheckActive();
  return int(FVisible.size());
}

int TDataSet::RecNo() const {
  if (FState == dsInsert || FCursor < 0) return -1;
  return FCursor + 1;
}

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  // A number out of range is ignored. Going through MoveBy gives the usual scroll events: from
  // cursor 1, record number 5 is a move of 3, to index 4.
  if (Value >= 1 && Value <= int(FVisible.size())) MoveBy(Value - 1 - FCursor);
}

// The order of the tests matters. Calculate changes the state to dsCalcFields and filtering
// changes it to dsFilter, so the row they read must be found before the state is asked whether the
// buffer applies. With no record the Nulls of FEmpty are read. The pointer holds only until the
// records or the buffer change.
const Variant* TDataSet::Current() const {
  if (FCalcSource) return FCalcSource;
  if (FMatchRecord >= 0) return FRecords.Values(FMatchRecord);
  if (FState == dsEdit || FState == dsInsert) return FBuffer.data();
  if (FCursor >= 0 && FCursor < int(FVisible.size())) return FRecords.Values(FVisible[FCursor]);
  return FEmpty.data();
}

int TDataSet::DisplayRowCount() const {
  return int(FVisible.size()) + (FState == dsInsert ? 1 : 0);
}

int TDataSet::DisplayCurrentRow() const { return FState == dsInsert ? FInsertAt : FCursor; }

// Lets a control read another row without moving the cursor or sending events. Asking for the
// current row, or for one that does not exist, goes back to reading the current record.
void TDataSet::SetDisplayRow(int Row) {
  if (Row < 0 || Row == DisplayCurrentRow() || Row >= DisplayRowCount()) {
    FMatchRecord = FDisplayRow = -1;
    return;
  }
  // Rows after an inserted record are the visible records one further on.
  const int index = FState == dsInsert && Row > FInsertAt ? Row - 1 : Row;
  // With three visible records and an insert at 1, row 1 is the new record, and rows 0, 2 and 3
  // are visible records 0, 1 and 2.
  FMatchRecord = FVisible[size_t(index)];
  FDisplayRow = Row;
}

int TDataSet::DisplayRow() const {
  return FMatchRecord >= 0 && FDisplayRow >= 0 ? FDisplayRow : DisplayCurrentRow();
}

void TDataSet::SetActiveRow(int Row) {
  CheckActive();
  if (Row < 0 || Row >= DisplayRowCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Row));
  // During an edit the cursor must stay, since Post writes the buffer back to the record it points
  // at. The row is then only read beside it.
  if (FState == dsEdit || FState == dsInsert) {
    SetDisplayRow(Row);
    return;
  }
  SetDisplayRow(-1);
  FCursor = Row;
}

// The key is the store's row number rather than the position shown, which changes with filtering
// and sorting. RecNo counts from 1.
int TDataSet::RecordKey(int RecNo) const {
  if (RecNo < 1 || RecNo > int(FVisible.size())) return -1;
  return FRecords.RowOf(FVisible[size_t(RecNo - 1)]);
}

int TDataSet::RecNoOfKey(int Key) const {
  const int position = Key >= 0 ? FRecords.RecordOfRow(Key) : -1;
  if (position < 0) return -1;
  // The visible records are in the store's order.
  const auto at = std::lower_bound(FVisible.begin(), FVisible.end(), position);
  // The search finds the first entry not below position, which is another record when the wanted
  // one is hidden. With {2, 5, 9}, position 5 gives record number 2, while position 4 lands on 5
  // and gives -1.
  return at == FVisible.end() || *at != position ? -1 : int(at - FVisible.begin()) + 1;
}

// Names the row that Current() reads, with BufferRow and EmptyRow for those outside the store. The
// two must choose alike, or calculated values would be kept for the wrong row.
int TDataSet::CurrentRow() const {
  if (FMatchRecord >= 0) return FMatchRecord;
  if (FState == dsEdit || FState == dsInsert) return BufferRow;
  if (FCursor >= 0 && FCursor < int(FVisible.size())) return FVisible[FCursor];
  return EmptyRow;
}

// Calculated values are worked out on first read and kept for one row, named by FCalcRow. A change
// to that row's data needs ForgetCalculated, since the row number alone does not show it.
const TRecordValues& TDataSet::CalcValues() const {
  // Inside OnCalcFields the values being calculated are the ones read.
  if (!FCalcSource && CurrentRow() != FCalcRow)
    const_cast<TDataSet*>(this)->Calculate(CurrentRow());
  return FCalcValues;
}

void TDataSet::Calculate(int Row) {
  FCalcValues.assign(FCalcFields.size(), Variant::Null());
  FCalcRow = Row;
  if (!OnCalcFields || Row == EmptyRow) return;
  const TDataSetState saved = FState;
  // The row is fixed before the state changes, because Current() finds the edit buffer by the
  // state.
  FCalcSource = Current();
  FState = dsCalcFields;
  // If the handler throws, the half-filled values belong to no row, and the next read calculates
  // them again.
  auto failed = ScopeExit([this] { FCalcRow = NoCalcRow; });
  auto done = ScopeExit([this, saved] {
    FCalcSource = nullptr;
    FState = saved;
  });
  OnCalcFields(this);
  failed.Dismiss();
}

Variant TDataSet::GetFieldValue(const TField* Field) const {
  CheckActive();
  if (Field->FCalcSlot >= 0) return CalcValues()[size_t(Field->FCalcSlot)];
  const int column = Field->FieldNo() - 1;
  // A field without a column, or one numbered beyond the columns opened, reads as Null.
  if (column < 0 || column >= int(FEmpty.size())) return Variant::Null();
  return Current()[column];
}

Variant TDataSet::GetOldFieldValue(const TField* Field) const {
  CheckActive();
  // A new record has no old values. During an edit they come from the stored record, which stays
  // unchanged until Post, while FBuffer holds the new ones.
  if (FState == dsInsert) return Variant::Null();
  if (FState != dsEdit || Field->FCalcSlot >= 0 || FCursor < 0) return GetFieldValue(Field);
  const int column = Field->FieldNo() - 1;
  if (column < 0 || column >= int(FEmpty.size())) return Variant::Null();
  return FRecords.Values(FVisible[FCursor])[column];
}

TFieldList* TDataSet::FieldList() const {
  FFieldList->Update();
  return FFieldList.get();
}

TFieldDefList* TDataSet::FieldDefList() const {
  FFieldDefList->Update();
  return FFieldDefList.get();
}

void TDataSet::UpdateRecord() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    RaiseDatabaseError("Dataset not in edit or insert mode");
  Notify(deUpdateRecord);
}

// Without a master link there are no field pairs, so both lists come back empty.
void TDataSet::GetDetailLinkFields(TList* MasterFields, TList* DetailFields) {
  MasterFields->Clear();
  DetailFields->Clear();
}

void TDataSet::CheckEditing(const TField* Field) const {
  if (FState != dsEdit && FState != dsInsert)
    RaiseDatabaseError("Dataset not in edit or insert mode");
  if (Field->ReadOnly() || Field->FieldNo() <= 0)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Field->FieldName()));
}

void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
  CheckActive();
  if (Field->FCalcSlot >= 0) {
    // Inside OnCalcFields a value goes straight into its slot: the dataset need not be in edit
    // mode, and nothing is notified.
    if (FCalcSource) {
      FCalcValues[size_t(Field->FCalcSlot)] = Value;
      return;
    }
    if (FState != dsEdit && FState != dsInsert)
      RaiseDatabaseError("Dataset not in edit or insert mode");
    // Makes sure the slots hold the current row before one is overwritten. Otherwise the next read
    // would recalculate them and lose the value.
    CalcValues();
    FCalcValues[size_t(Field->FCalcSlot)] = Value;
    Notify(deFieldChange, reinterpret_cast<intptr_t>(Field));
    return;
  }
  CheckEditing(Field);
  // This comes before the buffer is touched, so an exception here leaves the old value in place.
  WillChangeField(Field, Value);
  FBuffer[Field->FieldNo() - 1] = Value;
  FModified = true;
  if (FAutoCalcFields) ForgetCalculated();
  FieldChanged(Field);
  Notify(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

// Repeats Operation as long as the handler answers daRetry, so it must be fit to run more than
// once. The action starts as daFail, which passes the original error on; daAbort replaces it with
// EAbort. Exceptions other than EDatabaseError do not reach the handler.
template <class TOperation>
void TDataSet::Attempt(const TDataSetErrorEvent& Event, TOperation&& Operation) {
  for (;;) {
    try {
      Operation();
      return;
    } catch (EDatabaseError& E) {
      if (!Event) throw;
      TDataAction action = daFail;
      Event(this, &E, action);
      if (action == daAbort) throw EAbort(QStringLiteral("Operation aborted"));
      if (action != daRetry) throw;
    }
  }
}

void TDataSet::Edit() {
  CheckActive();
  EndBlockRead();
  if (FState == dsEdit || FState == dsInsert) return;
  if (FVisible.empty()) {
    Insert();
    return;
  }
  if (!CanModify()) RaiseDatabaseError("Cannot modify a read-only dataset");
  Fire(BeforeEdit);
  // The edit works on a copy, so Cancel merely has to drop it. The state changes afterwards, and a
  // failure here leaves the dataset browsing.
  Attempt(OnEditError, [this] { FBuffer = FRecords.Copy(FVisible[FCursor]); });
  FState = dsEdit;
  // Values left from an earlier edit would be filed under the same BufferRow and taken for those
  // of this record.
  ForgetCalculated();
  FModified = false;
  Notify(deUpdateState);
  Fire(AfterEdit);
}

void TDataSet::Insert() { StartInsert(false); }

void TDataSet::Append() { StartInsert(true); }

// A new record goes before the current one, or after the last when appended.
void TDataSet::StartInsert(bool AtEnd) {
  CheckBrowseMode();
  EndBlockRead();
  if (!CanModify()) RaiseDatabaseError("Cannot modify a read-only dataset");
  Fire(BeforeInsert);
  // This is a position in FVisible. With five records and cursor 2, Insert gives 2 and Append
  // gives 5; an empty list, with cursor -1, gives 0.
  FInsertAt = AtEnd ? int(FVisible.size()) : std::max(FCursor, 0);
  FBuffer = FEmpty;
  FState = dsInsert;
  ForgetCalculated();
  FModified = false;
  FBof = FEof = false;
  Notify(deUpdateState);
  // The state is already dsInsert here, since assigning a field in the handler would be refused
  // otherwise.
  DoOnNewRecord();
  // The controls show the new record (with what OnNewRecord put in), not the one before it.
  Notify(deDataSetChange);
  Fire(AfterInsert);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    RaiseDatabaseError("Dataset not in edit or insert mode");
  // Controls hand over what was typed before BeforePost and the checks look at the buffer.
  Notify(deUpdateRecord);
  Fire(BeforePost);
  const bool editing = FState == dsEdit;
  const int edited = editing ? FVisible[FCursor] : -1;
  // The checks are part of the attempt, so an OnPostError handler can fill in a missing value and
  // retry. An empty auto-increment field is let through, as its value comes from the store. If the
  // attempt fails, the buffer and the editing state are kept.
  Attempt(OnPostError, [&] {
    for (int i = 0; i < FFields->Count(); ++i) {
      TField* field = FFields->Fields(i);
      if (field->Required() && field->FieldNo() > 0 && field->FieldKind() == fkData &&
          IsNullValue(FBuffer[field->FieldNo() - 1]) && field->DataType() != ftAutoInc) {
        // The user is taken to where the value is missing.
        field->FocusControl();
        throw EDatabaseError(
            QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
      }
    }
    CheckConstraints();
    if (editing) {
      // The old values let the descendant find the record it has to change; a null pointer marks a
      // new one.
      const TRecordValues old = FRecords.Copy(edited);
      InternalPost(&old, FBuffer);
    } else {
      InternalPost(nullptr, FBuffer);
    }
  });
  // An index into FRecords, not into FVisible. With FVisible {0, 3, 7}, inserting at position 1
  // stores the record at index 3, ahead of the old record 3; appending gives position 3 and stores
  // it at the end.
  int stored;
  if (editing) {
    stored = edited;
    FRecords.Assign(edited, std::move(FBuffer));
  } else {
    // The record goes before the one the cursor was on, or last when appended.
    stored = FInsertAt < int(FVisible.size()) ? FVisible[FInsertAt] : FRecords.Count();
    FRecords.Insert(stored, std::move(FBuffer));
  }
  // The buffer has been moved into the store, so the state must leave editing before anything
  // reads the current record.
  FState = dsBrowse;
  RecordStored(FRecords.RowOf(stored), !editing);
  // If the posted record no longer passes the filter, the cursor goes to the first visible one.
  Rebuild(stored);
  FBuffer.clear();
  FModified = false;
  Notify(deUpdateState);
  Notify(deDataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  Fire(BeforeCancel);
  FState = dsBrowse;
  ForgetCalculated();
  FBuffer.clear();
  FModified = false;
  // StartInsert cleared both flags. The cursor itself did not move during the insert, so it is
  // back on the record it was on before.
  FBof = FCursor <= 0;
  FEof = FVisible.empty();
  Notify(deUpdateState);
  Notify(deDataSetChange);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FVisible.empty()) RaiseDatabaseError("Cannot perform this operation on an empty dataset");
  if (!CanModify()) RaiseDatabaseError("Cannot modify a read-only dataset");
  EndBlockRead();
  Fire(BeforeDelete);
  // A record being edited is deleted as it was stored: from here on the buffer is no longer read.
  FState = dsBrowse;
  const int record = FVisible[FCursor];
  // The store deletes first. If it refuses, the record stays in memory too.
  Attempt(OnDeleteError, [&] { InternalDelete(FRecords.Copy(record)); });
  FRecords.Erase(record);
  // The cursor stays at the same position: the next record, or the new last one.
  const int position = FCursor;
  Rebuild(-1);
  if (!FVisible.empty()) FCursor = std::min(position, int(FVisible.size()) - 1);
  FBof = FCursor <= 0;
  FEof = FVisible.empty();
  Notify(deDataSetChange);
  Fire(AfterDelete);
}

// Called before the current record is left. A changed record is posted and an untouched one
// cancelled, so a new record nobody filled in disappears. If posting throws, the caller stops
// before it moves.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  Notify(deCheckBrowseMode);
  if (FState == dsEdit || FState == dsInsert) {
    // Controls hand over what was typed first, else a scroll would throw it away.
    Notify(deUpdateRecord);
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::SortRecords(const std::vector<std::pair<TField*, bool>>& Keys) {
  CheckBrowseMode();
  std::vector<std::pair<int, bool>> columns;
  for (const auto& [field, descending] : Keys)
    if (field->FieldNo() > 0) columns.emplace_back(field->FieldNo() - 1, descending);
  // Sort takes the current record's index and returns the one it has afterwards, so the cursor
  // follows the record. Fields without a column are left out of the keys above.
  const int current = FCursor >= 0 && FCursor < int(FVisible.size()) ? FVisible[FCursor] : -1;
  Rebuild(FRecords.Sort(columns, current));
  Notify(deDataSetChange);
}

// Walks up from source to dataset to that dataset's own source. The limit of 64 ends the walk when
// the chain loops without passing through this dataset.
bool TDataSet::IsLinkedTo(TDataSource* Source) const {
  for (int depth = 0; Source && depth < 64; ++depth) {
    TDataSet* dataSet = Source->DataSet();
    if (!dataSet) break;
    if (dataSet == this) return true;
    Source = dataSet->DataSource();
  }
  return false;
}

void TDataSet::Resync(TResyncMode Mode) {
  CheckBrowseMode();
  const int record = FCursor >= 0 && FCursor < int(FVisible.size()) ? FVisible[FCursor] : -1;
  // The info holds the cursor from before the rebuild. It lives on the stack, so receivers may use
  // it only during the notification.
  const TResyncInfo info{FCursor, Mode.Contains(rmCenter)};
  Rebuild(record);
  const bool lost = record >= 0 && (FCursor < 0 || FVisible[size_t(FCursor)] != record);
  if (lost && !FVisible.empty()) {
    // The shown records keep the store's order.
    const auto next = std::lower_bound(FVisible.begin(), FVisible.end(), record);
    // A record that is no longer shown gives way to the next one shown: with {1, 6}, losing record
    // 4 moves to 6, and losing 8 moves to the last.
    FCursor = next != FVisible.end() ? int(next - FVisible.begin()) : int(FVisible.size()) - 1;
    FBof = FCursor <= 0;
  }
  Notify(deDataSetChange, reinterpret_cast<intptr_t>(&info));
  // Raised last, so that the cursor and the controls already agree when the caller gets the error.
  if (lost && Mode.Contains(rmExact)) RaiseDatabaseError("Record not found");
}

void TDataSet::ClearFields() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    RaiseDatabaseError("Dataset not in edit or insert mode");
  for (int i = 0; i < FFields->Count(); ++i) {
    const TField* field = FFields->Fields(i);
    if (field->FieldNo() > 0 && !field->ReadOnly()) FBuffer[field->FieldNo() - 1] = Variant::Null();
  }
  FModified = true;
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh);
  const int position = FCursor;
  std::vector<TColumnInfo> columns;
  // The rows are read into a separate store, so FRecords keeps the old ones if reopening throws.
  // The fields keep their bindings.
  TRecordStore records;
  InternalClose();
  InternalOpen(columns, records);
  FRecords = std::move(records);
  Rebuild(-1);
  // The cursor returns to its position, not to the same record: from position 7, with five records
  // left, it goes to 4.
  if (!FVisible.empty()) FCursor = std::clamp(position, 0, int(FVisible.size()) - 1);
  RecordsRead();
  Notify(deDataSetChange);
  Fire(AfterRefresh);
}

// KeepRow is a row number of the store. It is turned into an index only now, since the change may
// have shifted the records.
void TDataSet::RecordsChanged(int KeepRow) {
  Rebuild(KeepRow >= 0 ? FRecords.RecordOfRow(KeepRow) : -1);
  Notify(deDataSetChange);
}

int TDataSet::CurrentRecordId() const {
  if (FMatchRecord >= 0) return FRecords.RowOf(FMatchRecord);
  if (FState == dsInsert || FCursor < 0 || FCursor >= int(FVisible.size())) return -1;
  return FRecords.RowOf(FVisible[FCursor]);
}

TUpdateStatus TDataSet::UpdateStatus() const {
  return FState == dsInsert ? usInserted : (FModified ? usModified : usUnmodified);
}

void TDataSet::GetFieldNames(TStrings* List) const { FFields->GetFieldNames(List); }

// Names are split at semicolons and trimmed, and empty parts are dropped, so "id; name;" gives two
// fields.
std::vector<TField*> TDataSet::FieldList(const String& FieldNames) const {
  std::vector<TField*> fields;
  for (const String& name : FieldNames.split(u';', Qt::SkipEmptyParts))
    fields.push_back(FieldByName(name.trimmed()));
  return fields;
}

Variant TDataSet::FieldValues(const String& FieldNames) const {
  const std::vector<TField*> fields = FieldList(FieldNames);
  // One field gives its bare value and several give an array. SetFieldValues and Matches read
  // their values by the same convention.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (TField* field : fields) values.push_back(field->Value());
  return VarArrayOf(std::span<const Variant>(values));
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value) {
  const std::vector<TField*> fields = FieldList(FieldNames);
  if (fields.size() == 1) {
    fields[0]->SetValue(Value);
    return;
  }
  // Elements are counted from the array's own lower bound: in an array from 1 to 2, the first
  // field takes element 1.
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i]->SetValue(Value.GetElement({VarArrayLowBound(Value, 1) + int(i)}));
}

// Reads the stored row directly, so the current record and the state do not matter. A key field
// without a column counts as Null.
bool TDataSet::Matches(int Record, const std::vector<TField*>& Keys, const Variant& KeyValues,
                       TLocateOptions Options) const {
  const Variant* values = FRecords.Values(Record);
  for (size_t i = 0; i < Keys.size(); ++i) {
    const Variant key = Keys.size() == 1 && !VarIsArray(KeyValues)
                            ? KeyValues
                            : KeyValues.GetElement({VarArrayLowBound(KeyValues, 1) + int(i)});
    const int column = Keys[i]->FieldNo() - 1;
    const Variant value = column >= 0 ? values[column] : Variant::Null();
    // Null matches only Null, and is settled here before the comparisons below.
    if (IsNullValue(key) || IsNullValue(value)) {
      if (IsNullValue(key) != IsNullValue(value)) return false;
      continue;
    }
    // If either side is text, both are compared as text, so the key "5" finds the number 5. With
    // loPartialKey the key need only begin the value: "Sm" finds "Smith".
    if (VarIsStr(key) || VarIsStr(value)) {
      const String a = VarToStr(value);
      const String b = VarToStr(key);
      const Qt::CaseSensitivity cs = Options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive
                                                                         : Qt::CaseSensitive;
      if (Options.Contains(loPartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
        return false;
      continue;
    }
    if (VarCompareValue(value, key) != vrEqual) return false;
  }
  return true;
}

// Tries the visible records in order and stops at the first match. Without one the cursor stays,
// although a pending edit has been settled by then.
bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues,
                      TLocateOptions Options) {
  CheckBrowseMode();
  const std::vector<TField*> keys = FieldList(KeyFields);
  for (int position = 0; position < int(FVisible.size()); ++position) {
    if (!Matches(FVisible[position], keys, KeyValues, Options)) continue;
    StartScroll(skOther);
    FCursor = position;
    FBof = FEof = false;
    Scrolled();
    return true;
  }
  return false;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues,
                         const String& ResultFields) {
  CheckActive();
  const std::vector<TField*> keys = FieldList(KeyFields);
  for (int record : FVisible) {
    if (!Matches(record, keys, KeyValues, {})) continue;
    // The result fields are read through FMatchRecord, so the cursor, a pending edit and the
    // controls are left alone.
    const int saved = FMatchRecord;
    FMatchRecord = record;
    auto done = ScopeExit([this, saved] { FMatchRecord = saved; });
    return FieldValues(ResultFields);
  }
  return Variant::Null();
}

// Only fields owned by Root are passed on. Default fields are created without an owner and so are
// left out.
void TDataSet::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* field = FFields->Fields(i);
    if (field->Owner() == Root) Proc(field);
  }
}

void TDataSet::StartScroll(TScrollKind Kind) {
  if (FState != dsBlockRead) DoBeforeScroll(Kind);
}

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (!Field || Field->DataSet() != this)
    throw EDatabaseError(QStringLiteral("Field '%1' is not of this dataset")
                             .arg(Field ? Field->FieldName() : String()));
  return NewBlobStream(Field, Mode);
}

// The stream is newly allocated and kept nowhere here, so the caller has to delete it.
TStream* TDataSet::NewBlobStream(TField* Field, TBlobStreamMode Mode) {
  return new TDataSetBlobStream(Field, Mode);
}

void TDataSet::CursorPosChanged() { ForgetCalculated(); }

void TDataSet::UpdateCursorPos() {
  CheckActive();
  if (FVisible.empty()) {
    FCursor = -1;
    FBof = FEof = true;
  } else {
    FCursor = std::clamp(FCursor, 0, int(FVisible.size()) - 1);
  }
}

// Goes from the sources through their links to the detail datasets. One that is reached by several
// links is listed once.
void TDataSet::GetDetailDataSets(TList* List) const {
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks())
      if (auto* detail = Is<TDetailDataLink>(link); detail && detail->DetailDataSet())
        if (List->IndexOf(detail->DetailDataSet()) < 0) List->Add(detail->DetailDataSet());
}

void TDataSet::GetFieldList(TList* List, const String& FieldNames) const {
  for (TField* field : FieldList(FieldNames)) List->Add(field);
}

// Pairs fields by name and returns how many were set. Fields that are read-only, have no column or
// have no namesake in Source are passed over.
int TDataSet::CopyFields(TDataSet* Source) {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    RaiseDatabaseError("Dataset not in edit or insert mode");
  int copied = 0;
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* field = FFields->Fields(i);
    if (field->FieldKind() != fkData || field->FieldNo() <= 0 || field->ReadOnly()) continue;
    TField* from = Source->FindField(field->FieldName());
    if (!from) continue;
    field->SetValue(from->Value());
    ++copied;
  }
  return copied;
}

// The text is copied unchanged. Dest needs room for the length plus the closing zero and may
// overlap Src; with a null Dest only the length is returned.
int TDataSet::Translate(const char* Src, char* Dest, bool ToOem) {
  (void)ToOem;
  if (!Src) return 0;
  const size_t length = std::strlen(Src);
  if (Dest && Dest != Src) std::memmove(Dest, Src, length + 1);
  return int(length);
}

// The same list object is refilled on each call, so what an earlier caller holds changes with it.
TFields* TDataSet::AggFields() const {
  if (!FAggFields) FAggFields = std::make_unique<TFields>(const_cast<TDataSet*>(this));
  FAggFields->Clear();
  for (int i = 0; i < FFields->Count(); ++i)
    if (FFields->Fields(i)->FieldKind() == fkAggregate) FAggFields->Add(FFields->Fields(i));
  return FAggFields.get();
}

void TDataSet::SetDataSetField(TField* Value) {
  if (Value == FDataSetField) return;
  CheckInactive();
  if (Value && Value->DataType() != ftDataSet)
    throw EDatabaseError(
        QStringLiteral("Field '%1' is not a dataset field").arg(Value->FieldName()));
  if (Value && Value->DataSet() == this) RaiseDatabaseError("Circular datalinks are not allowed");
  // The request for a notice moves with the pointer, so that Notification clears FDataSetField if
  // the new field is destroyed.
  if (FDataSetField) FDataSetField->RemoveFreeNotification(this);
  FDataSetField = Value;
  if (FDataSetField) FDataSetField->FreeNotification(this);
}

void TDataSet::SetBlockReadSize(int Value) {
  if (Value > 0) {
    CheckBrowseMode();
    FBlockReadSize = Value;
    // When block reading is already under way, only the size changes and no state notice is sent.
    if (FState == dsBrowse) {
      FState = dsBlockRead;
      Notify(deUpdateState);
    }
    return;
  }
  EndBlockRead();
}

// Controls saw no scrolling during block reading, so a full change notice follows the change of
// state.
void TDataSet::EndBlockRead() {
  FBlockReadSize = 0;
  if (FState != dsBlockRead) return;
  FState = dsBrowse;
  ForgetCalculated();
  Notify(deUpdateState);
  Notify(deDataSetChange);
}

void TDataSet::SetObjectView(bool Value) {
  if (Value == FObjectView) return;
  // The view takes effect when BindFields builds the field list, so it can change only while the
  // dataset is closed.
  CheckInactive();
  FObjectView = Value;
}

void TDataSet::SetSparseArrays(bool Value) {
  if (Value == FSparseArrays) return;
  CheckInactive();
  FSparseArrays = Value;
}

uint16_t TDataSet::RecordSize() const {
  int size = 0;
  for (int i = 0; i < FFields->Count(); ++i) {
    const TField* field = FFields->Fields(i);
    if (field->FieldKind() == fkData && field->FieldNo() > 0)
      size += FieldDataSize(field->DataType(), field->Size());
  }
  // The sum is capped before the cast, which would otherwise wrap: 70000 bytes would come out as
  // 4464 instead of 65535.
  return uint16_t(std::min(size, 65535));
}

}  // namespace orv
