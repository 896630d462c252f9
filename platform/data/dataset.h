#pragma once
// TDataSet: records held in memory behind a cursor, with fields, navigation, editing,
// filtering, searching and the Before and After events. Subclasses load the records
// (InternalOpen) and store changes (InternalPost, InternalDelete).

#include "platform/classes/component.h"
#include "platform/data/db.h"
#include "platform/data/fields.h"
#include "platform/data/record_store.h"

#include <memory>
#include <vector>

namespace orv {

class TCheckConstraints;
class TDataSetDesigner;
class TDataSource;
class TFieldDefs;
class TDataExpression;
class TFieldDefList;
class TFieldList;
class TList;
class TStream;
class TStrings;

ORV_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields,
         dsFilter, dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening)
ORV_ENUM(TLocateOption, loCaseInsensitive, loPartialKey)
using TLocateOptions = TSet<TLocateOption>;
ORV_SET_TYPEINFO(TLocateOptions, TLocateOption)
ORV_ENUM(TResyncModeItem, rmExact, rmCenter)
using TResyncMode = TSet<TResyncModeItem>;
ORV_SET_TYPEINFO(TResyncMode, TResyncModeItem)
ORV_ENUM(TUpdateStatus, usUnmodified, usModified, usInserted, usDeleted)
ORV_ENUM(TBlobStreamMode, bmRead, bmWrite, bmReadWrite)
ORV_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare)
using TFilterOptions = TSet<TFilterOption>;
ORV_SET_TYPEINFO(TFilterOptions, TFilterOption)

ORV_EVENT(TDataSetNotifyEvent, void(TDataSet* DataSet))
ORV_EVENT(TFilterRecordEvent, void(TDataSet* DataSet, bool& Accept))

// What a subclass tells about one column when it opens.
struct TColumnInfo {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int Precision = 0;  // a decimal column's digits, where the store tells them
  bool Required = false;
  bool ReadOnly = false;
  bool Hidden = false;  // a definition marked faHiddenCol: no default field unless asked for
  // An object column's members (an array's one: its element).
  std::vector<TColumnInfo> Members{};
  String ObjectType{};  // the store's name of an object column's type, as SQL reads it
};

class TDataSet : public TComponent {
  ORV_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  void Open();
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  TDataSetState State() const { return FState; }

  // The definitions of the columns: filled when the dataset opens, or by InitFieldDefs
  // (FieldDefs()->Update()) while it is closed. Setting them copies them.
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  void SetFieldDefs(TFieldDefs* Value);
  // Whether a form file keeps the definitions (an ADO dataset's StoreDefs decides).
  virtual bool IsFieldDefsStored() const { return true; }
  void InitFieldDefs();
  // Reads the index definitions again, for datasets that have them.
  virtual void UpdateIndexDefs() {}

  TFields* Fields() const { return FFields.get(); }
  // The fields and definitions by name, as they stand when asked for.
  TFieldList* FieldList() const;
  TFieldDefList* FieldDefList() const;
  int FieldCount() const { return FFields->Count(); }
  TField* FindField(const String& FieldName) const { return FFields->FindField(FieldName); }
  TField* FieldByName(const String& FieldName) const { return FFields->FieldByName(FieldName); }
  void GetFieldNames(TStrings* List) const;

  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return FVisible.empty() && FState != dsInsert; }
  // Records that pass the filter.
  int RecordCount() const;
  // 1-based position of the current record; -1 while inserting or when empty.
  int RecNo() const;
  void SetRecNo(int Value);

  void Edit();
  void Insert();
  void Append();
  // Stores the edited or inserted record through the subclass. EDatabaseError
  // "Field '%s' must have a value" for an empty required field.
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  // Reads which records show again (after their range or filter changed), keeping the
  // current one when it still shows, else taking the next one that does (the last at the end).
  // The data links' windows keep the current record at its place in them, or with rmCenter put
  // it in their middle. With rmExact a current record that no longer shows raises
  // EDatabaseError "Record not found" (the links show the records that do).
  void Resync(TResyncMode Mode = {});
  void ClearFields();
  void Refresh();
  bool Modified() const { return FModified; }
  bool CanModify() const { return Active() && GetCanModify(); }
  // Has the controls hand over what was typed into the record being edited or inserted.
  // EDatabaseError "Dataset not in edit or insert mode" otherwise.
  void UpdateRecord();
  // Whether the fields were made from the definitions when the dataset opened.
  bool DefaultFields() const { return !FDefaultFields.empty(); }
  // Records here can always be visited in both directions.
  bool IsUniDirectional() const { return false; }
  // The master fields and this dataset's fields they are linked to; none here.
  virtual void GetDetailLinkFields(TList* MasterFields, TList* DetailFields);
  // Whether the current record is new or changed (and not yet stored, where a dataset holds
  // changes back).
  virtual TUpdateStatus UpdateStatus() const;

  // Several names separated by semicolons read and write a Variant array.
  Variant FieldValues(const String& FieldNames) const;
  void SetFieldValues(const String& FieldNames, const Variant& Value);
  // Moves to the first record (of those that pass the filter) whose key fields match.
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // Move to the first, last, next or prior record that the filter (the Filter text and
  // OnFilterRecord) accepts, whether Filtered is on or not; Found tells whether one was.
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Found() const { return FFound; }
  // The result fields of the first matching record, Null when none; the cursor stays.
  Variant Lookup(const String& KeyFields, const Variant& KeyValues,
                 const String& ResultFields);

  // For controls that show many rows: the rows in order (an inserted record among them), the
  // current one's index, and SetDisplayRow, which lets the fields read another row (-1: the
  // current one) without moving the cursor.
  int DisplayRowCount() const;
  int DisplayCurrentRow() const;
  // A key for the record of that number that stays its own while records come and go or are
  // sorted (-1: no such record), and the number of the record a key names now (-1: gone or
  // filtered out).
  int RecordKey(int RecNo) const;
  int RecNoOfKey(int Key) const;
  void SetDisplayRow(int Row);
  // The row the fields read: the one SetDisplayRow chose, else the current one (-1: none).
  int DisplayRow() const;
  // A data link's ActiveRecord: the fields read Row from now on, and no one is told. While
  // browsing Row becomes the current record, so that moving goes on from there; while a record
  // is edited or inserted that one stays current (SetDisplayRow). EListError for a row that is
  // not there.
  void SetActiveRow(int Row);
  // SetDisplayRow for the scope's life: the current record comes back at its end.
  class TDisplayRowScope {
  public:
    TDisplayRowScope(TDataSet* DataSet, int Row) : FDataSet(DataSet) {
      FDataSet->SetDisplayRow(Row);
    }
    ~TDisplayRowScope() { FDataSet->SetDisplayRow(-1); }
    TDisplayRowScope(const TDisplayRowScope&) = delete;
    TDisplayRowScope& operator=(const TDisplayRowScope&) = delete;

  private:
    TDataSet* FDataSet;
  };

  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  // While Filtered, a record shows when the Filter text (see filterexpr.h) is true for it
  // and OnFilterRecord accepts it. EDatabaseError for a text that is no expression or names
  // a field the dataset lacks, when the filter is applied.
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);

  // Record constraints, checked when a record is posted: EDatabaseError with the
  // constraint's ErrorMessage (or "Record or field constraint failed.") when one is false.
  TCheckConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TCheckConstraints* Value);

  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert,
      AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel,
      BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh,
      OnNewRecord;
  TFilterRecordEvent OnFilterRecord;
  // Calculated fields (fkCalculated, fkInternalCalc) get their values from OnCalcFields, run
  // in state dsCalcFields when a record's calculated value is first read. With
  // AutoCalcFields a change to a data field while editing calculates them again.
  TDataSetNotifyEvent OnCalcFields;
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }
  // A database error in Edit, Post or Delete: daFail raises it, daAbort ends the operation
  // silently (EAbort), daRetry runs the operation again.
  TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

  // A stream over a field's value of the current record; the caller frees it. Writing needs
  // edit or insert mode and reaches the field when the stream is freed. EDatabaseError
  // "Field '%s' is not of this dataset" for another dataset's field.
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  // The records live in memory behind the cursor, so the two always agree: CursorPosChanged
  // only makes the calculated values be read again, UpdateCursorPos checks the dataset is
  // open and keeps the cursor within the records.
  void CursorPosChanged();
  void UpdateCursorPos();
  // Adds the datasets whose master source shows this dataset (through a TDetailDataLink).
  void GetDetailDataSets(TList* List) const;
  // Adds the named fields (";"-separated) to List. EDatabaseError "Field '%s' not found".
  void GetFieldList(TList* List, const String& FieldNames) const;
  // Gives the fields here the values of Source's fields of the same names in its current
  // record (data fields that can be written; others are left); the number of fields given.
  // EDatabaseError "Dataset not in edit or insert mode" unless editing.
  int CopyFields(TDataSet* Source);
  // Text between the ANSI and the OEM code page. On this platform both are the system's
  // 8-bit code page (UTF-8), so Src is copied to Dest unchanged (unless they are one buffer);
  // the result is the length of Src. Dest holds at least that many bytes and a zero.
  virtual int Translate(const char* Src, char* Dest, bool ToOem);

  // The aggregate fields (fkAggregate) among the fields, as they stand when asked for.
  TFields* AggFields() const;
  // The field of a master dataset whose value this (nested) dataset shows. EDatabaseError
  // "Field '%s' is not a dataset field" for a field of another type, "Circular datalinks are
  // not allowed" for a field of this dataset; only while closed.
  TField* DataSetField() const { return FDataSetField; }
  void SetDataSetField(TField* Value);
  // The designer following this dataset's data events, if one is made (TDataSetDesigner).
  TDataSetDesigner* Designer() const { return FDesigner; }
  // Above 0, the dataset is read in blocks (state dsBlockRead): moving tells no data source
  // and fires no scroll events, so a loop over the records runs without refreshing controls.
  // 0 ends it and the sources show the current record. An edit in progress is posted first.
  int BlockReadSize() const { return FBlockReadSize; }
  void SetBlockReadSize(int Value);
  // Whether object fields keep their child fields under them (Fields lists only the top level,
  // the members are in their object field's Fields); without it Fields lists each object or
  // array field's members after it. Only while closed.
  bool ObjectView() const { return FObjectView; }
  void SetObjectView(bool Value);
  // Whether array fields go without a field per element (their elements are read and written
  // through FieldValues); only while closed.
  bool SparseArrays() const { return FSparseArrays; }
  void SetSparseArrays(bool Value);
  // The bytes of one record's data fields in a fixed layout (FieldDataSize), at most 65535.
  uint16_t RecordSize() const;

  // The master's source of a detail dataset; none here.
  virtual TDataSource* DataSource() const { return nullptr; }
  // Whether the source shows this dataset, or a dataset whose chain of masters leads here.
  bool IsLinkedTo(TDataSource* Source) const;

  // The data sources that follow this dataset (TDataSource attaches itself).
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);
  int DataSourceCount() const { return int(FDataSources.size()); }

  // The fields Root owns, as the children written inside the dataset in form files.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // For fields: the current record's value of a field, and its change; the value as stored.
  Variant GetFieldValue(const TField* Field) const;
  Variant GetOldFieldValue(const TField* Field) const;
  void SetFieldValue(TField* Field, const Variant& Value);

protected:
  enum TScrollKind { skFirst, skLast, skNext, skPrior, skOther };
  // Before the cursor moves: fires BeforeScroll. A subclass may refuse the move by raising.
  virtual void DoBeforeScroll(TScrollKind Kind) {
    (void)Kind;
    Fire(BeforeScroll);
  }
  // Before the dataset closes: fires BeforeClose.
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  // A forward move ran past the last record; True when records were added after it, which
  // the move then goes on into.
  virtual bool DoEndOfRecords() { return false; }
  // Before a data field of the record being edited takes a value; raising keeps the old one.
  virtual void WillChangeField(TField* Field, const Variant& Value) {
    (void)Field;
    (void)Value;
  }
  // After a data field of the record being edited took its value.
  virtual void FieldChanged(TField* Field) { (void)Field; }
  // The records just read (on open or refresh) are the dataset's and show.
  virtual void RecordsRead() {}
  // After the cursor moved: fires AfterScroll.
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  // A record was posted into the records (Row names it: see TRecordStore::RowOf).
  virtual void RecordStored(int Row, bool Inserted) {
    (void)Row;
    (void)Inserted;
  }
  // The records themselves, for subclasses that keep changes back or fill records later;
  // RecordsChanged shows them again, keeping the record of KeepRow current when it shows.
  TRecordStore& Records() { return FRecords; }
  const TRecordStore& Records() const { return FRecords; }
  void RecordsChanged(int KeepRow);
  // The row of the record the fields read (the current one, or the one a filter or lookup
  // looks at); -1 while inserting or when there is none.
  int CurrentRecordId() const;
  // The blob stream CreateBlobStream makes, for a field of this dataset.
  virtual TStream* NewBlobStream(TField* Field, TBlobStreamMode Mode);
  // Fills the columns, then the records (Reset to the column count first). A plain TDataSet
  // has no records to open: EDatabaseError.
  virtual void InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records);
  virtual void InternalClose() {}
  // Stores a changed (OldValues given) or new (OldValues null) record; may fill NewValues
  // (keys the store gave).
  virtual void InternalPost(const TRecordValues* OldValues, TRecordValues& NewValues) {
    (void)OldValues;
    (void)NewValues;
  }
  virtual void InternalDelete(const TRecordValues& Values) { (void)Values; }
  virtual bool GetCanModify() const { return true; }
  // A condition on records besides the filter (a detail's master range): RecordInRange reads
  // the record through the fields and is asked only while HasRange.
  virtual bool HasRange() const { return false; }
  virtual bool RecordInRange() { return true; }
  // Orders the records by the fields (each descending when its flag says so), keeping the
  // current record current.
  void SortRecords(const std::vector<std::pair<TField*, bool>>& Keys);
  // The fields are bound and the filter read; the records are read next.
  virtual void FieldsBound() {}
  // Fires OnNewRecord; subclasses fill in values first.
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }
  // True while InternalOpen runs only to tell the columns (InitFieldDefs): no rows are needed.
  bool DefinitionsOnly() const { return FDefinitionsOnly; }
  // EDatabaseError "Cannot perform this operation on an open dataset" when open.
  void CheckInactive() const;
  // EDatabaseError "Cannot perform this operation on a closed dataset" when closed.
  void CheckActive() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A stored Active opens the dataset once the whole form is read, its connection and master
  // among it.
  void Loaded() override;

private:
  friend class TField;
  friend class TDataSetDesigner;
  void FillFieldDefs(const std::vector<TColumnInfo>& Columns);
  // Parses the filter text and finds its fields (no expression for an empty text).
  void PrepareFilter();
  void CheckConstraints();
  void BindFields();
  // The calculated values of the record the fields read, calculated when not yet.
  const TRecordValues& CalcValues() const;
  void Calculate(int Row);
  int CurrentRow() const;
  void ForgetCalculated() { FCalcRow = NoCalcRow; }
  void StartInsert(bool AtEnd);
  void DestroyDefaultFields();
  // Lists the members of object fields in Fields after their parents, or takes them out.
  void ListMembersFlat();
  void UnlistMembersFlat();
  void Rebuild(int KeepRecord);
  bool Accepts(int Record);
  // Runs the check with the fields reading the record (in state dsFilter).
  template <class TCheck>
  bool AtMatchRecord(int Record, TCheck&& Check);
  // Whether the filter text (parsed as Expression over Fields) and OnFilterRecord accept the
  // record the fields read.
  bool FilterAccepts(const TDataExpression* Expression, const std::vector<TField*>& Fields);
  bool FindRecord(bool Restart, bool GoForward);
  void Scrolled();
  // DoBeforeScroll, except while reading in blocks.
  void StartScroll(TScrollKind Kind);
  // Leaves block reading (state dsBlockRead) for browsing.
  void EndBlockRead();
  // Tells the data sources of a change (a TDataEvent; Info a field or a distance).
  void Notify(int Event, intptr_t Info = 0);
  void Fire(const TDataSetNotifyEvent& Event) { if (Event) Event(this); }
  // Runs the operation, handing a database error it raises to the error event.
  template <class TOperation>
  void Attempt(const TDataSetErrorEvent& Event, TOperation&& Operation);
  void CheckEditing(const TField* Field) const;
  // The values of the record fields read (Columns() of them).
  const Variant* Current() const;
  std::vector<TField*> FieldList(const String& FieldNames) const;
  bool Matches(int Record, const std::vector<TField*>& Keys, const Variant& KeyValues,
               TLocateOptions Options) const;

  static constexpr int NoCalcRow = -1, BufferRow = -2, EmptyRow = -3;
  std::unique_ptr<TFields> FFields;
  std::unique_ptr<TFieldList> FFieldList;
  std::unique_ptr<TFieldDefList> FFieldDefList;
  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::unique_ptr<TCheckConstraints> FConstraints;
  std::unique_ptr<TDataExpression> FFilterExpression;
  std::vector<TField*> FFilterFields;
  TFilterOptions FFilterOptions;
  std::vector<TField*> FCalcFields;
  TRecordValues FCalcValues;
  int FCalcRow = NoCalcRow;       // whose values FCalcValues holds: a record or a row above
  const Variant* FCalcSource = nullptr;  // the record OnCalcFields calculates
  bool FAutoCalcFields = true;
  bool FDefinitionsOnly = false;
  std::vector<TDataSource*> FDataSources;
  std::vector<TField*> FDefaultFields;
  TRecordStore FRecords;
  std::vector<int> FVisible;  // positions in FRecords, in order
  int FCursor = -1;           // index into FVisible
  TRecordValues FBuffer;      // the record being edited or inserted
  TRecordValues FEmpty;
  int FInsertAt = -1;         // index into FVisible where an inserted record goes
  TDataSetState FState = dsInactive;
  bool FStreamedActive = false;
  String FFilter;
  int FDisableCount = 0;
  int FMatchRecord = -1;      // the record OnFilterRecord and lookups look at, when not -1
  int FDisplayRow = -1;       // the row SetDisplayRow chose, while FMatchRecord is its record
  bool FBof = true;
  bool FEof = true;
  bool FModified = false;
  bool FFiltered = false;
  bool FFound = false;
  bool FObjectView = false;
  bool FSparseArrays = false;
  // The members of object fields that Fields lists beside them (ObjectView False).
  std::vector<TField*> FFlatMembers;
  int FBlockReadSize = 0;
  TField* FDataSetField = nullptr;
  TDataSetDesigner* FDesigner = nullptr;
  mutable std::unique_ptr<TFields> FAggFields;
};

}  // namespace orv
