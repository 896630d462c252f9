#pragma once
// ADO-style datasets on a TADOConnection: the command's rows are read when the dataset
// opens, and edits, inserts and deletes are written back to the command's table with bound
// values.

#include "platform/data/adodb.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetblob.h"
#include "platform/classes/streams.h"
#include "platform/data/adoparams.h"

#include <atomic>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace orv {

class TIndexDefs;
class TMasterDataLink;
struct TResultColumn;
class TStringList;

ORV_ENUM(TCommandType, cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect)
ORV_ENUM(TAffectRecords, arCurrent, arFiltered, arAll, arAllChapters)
ORV_ENUM(TCursorOption, coHoldRecords, coMovePrevious, coAddNew, coDelete, coUpdate,
         coBookmark, coApproxPosition, coUpdateBatch, coResync, coNotify, coFind, coSeek, coIndex)
using TCursorOptions = TSet<TCursorOption>;
ORV_SET_TYPEINFO(TCursorOptions, TCursorOption)
ORV_ENUM(TADOLockType, ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic,
         ltBatchOptimistic)
ORV_ENUM(TFilterGroup, fgUnassigned, fgNone, fgPendingRecords, fgAffectedRecords,
         fgFetchedRecords, fgPredicate, fgConflictingRecords)
ORV_ENUM(TRecordStatus, rsOK, rsNew, rsModified, rsDeleted, rsUnmodified, rsInvalid,
         rsMultipleChanges, rsPendingChanges, rsCanceled, rsCantRelease, rsConcurrencyViolation,
         rsIntegrityViolation, rsMaxChangesExceeded, rsObjectOpen, rsOutOfMemory,
         rsPermissionDenied, rsSchemaViolation, rsDBDeleted)
using TRecordStatusSet = TSet<TRecordStatus>;
ORV_SET_TYPEINFO(TRecordStatusSet, TRecordStatus)
ORV_ENUM(TPersistFormat, pfADTG, pfXML)
ORV_ENUM(TSeekOption, soFirstEQ, soLastEQ, soAfterEQ, soAfter, soBeforeEQ, soBefore)
ORV_ENUM(TEventReason, erAddNew, erDelete, erUpdate, erUndoUpdate, erUndoAddNew, erUndoDelete,
         erRequery, erResynch, erClose, erMove, erFirstChange, erMoveFirst, erMoveNext,
         erMovePrevious, erMoveLast)

class TCustomADODataSet;
class TRDSConnection;

// The recordset events. A handler that leaves esCancel in EventStatus stops the operation it
// was asked about with EADOError "Operation was cancelled" (a close of a dataset that is
// being freed still happens). Fields of OnWillChangeField is an array of the changing fields'
// names.
ORV_EVENT(TWillChangeFieldEvent, void(TCustomADODataSet* DataSet, int FieldCount,
                                      Variant& Fields, TEventStatus& EventStatus))
ORV_EVENT(TWillChangeRecordEvent, void(TCustomADODataSet* DataSet, TEventReason Reason,
                                       int RecordCount, TEventStatus& EventStatus))
ORV_EVENT(TEndOfRecordsetEvent,
          void(TCustomADODataSet* DataSet, bool& MoreData, TEventStatus& EventStatus))
ORV_EVENT(TFetchProgressEvent, void(TCustomADODataSet* DataSet, int Progress, int MaxProgress,
                                    TEventStatus& EventStatus))
ORV_EVENT(TRecordsetReasonEvent,
          void(TCustomADODataSet* DataSet, TEventReason Reason, TEventStatus& EventStatus))
// What the dataset reports once an operation went through: a field's new value
// (OnFieldChangeComplete, with the changed fields' names), a record posted, deleted or given
// back by CancelBatch (OnRecordChangeComplete), the rows read anew or closed
// (OnRecordsetChangeComplete), a move of the cursor (OnMoveComplete), the last row read
// (OnFetchComplete) and the command's result about to be read (OnRecordsetCreate).
ORV_EVENT(TFieldChangeCompleteEvent, void(TCustomADODataSet* DataSet, int FieldCount,
                                          const Variant& Fields, TEventStatus& EventStatus))
ORV_EVENT(TRecordChangeCompleteEvent, void(TCustomADODataSet* DataSet, TEventReason Reason,
                                           int RecordCount, TEventStatus& EventStatus))
ORV_EVENT(TRecordsetEvent,
          void(TCustomADODataSet* DataSet, TEventReason Reason, TEventStatus& EventStatus))
ORV_EVENT(TRecordsetErrorEvent, void(TCustomADODataSet* DataSet, TEventStatus& EventStatus))
ORV_EVENT(TRecordsetCreate, void(TCustomADODataSet* DataSet))

class TCustomADODataSet : public TDataSet {
  ORV_CLASS(TCustomADODataSet, TDataSet)
public:
  explicit TCustomADODataSet(TComponent* AOwner);
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  // Drops a connection made from ConnectionString.
  void SetConnection(TADOConnection* Value);
  // A dataset may open without a TADOConnection component: setting a connection string makes
  // a connection of its own (and Connection then names it).
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  // Kept for form files: every row is read when the dataset opens, into the client's memory.
  int CacheSize() const { return FCacheSize; }
  void SetCacheSize(int Value) { FCacheSize = std::max(1, Value); }
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  TExecuteOptions ExecuteOptions() const { return FExecuteOptions; }
  void SetExecuteOptions(TExecuteOptions Value) { FExecuteOptions = Value; }
  TMarshalOption MarshalOptions() const { return FMarshalOptions; }
  void SetMarshalOptions(TMarshalOption Value) { FMarshalOptions = Value; }
  TParameters* Parameters() const { return FParameters.get(); }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  // Kept for form files: the database is asked without a time limit of its own.
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int Value) { FCommandTimeout = std::max(0, Value); }
  // Kept for form files: every command is prepared when it runs.
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool Value) { FPrepared = Value; }
  // The rows read at most; 0 for all.
  int MaxRecords() const { return FMaxRecords; }
  void SetMaxRecords(int Value) { FMaxRecords = Value; }
  // Rows that the last command changed.
  int RowsAffected() const { return FRowsAffected; }

  // The master of a detail dataset. With MasterFields, only the records whose
  // IndexFieldNames (MasterFields when empty) equal the master's MasterFields show, and a new
  // record takes the master's values; without them, parameters named like master fields
  // take their values, and the command runs again when the master moves. EDatabaseError
  // "Circular datalinks are not allowed" for a source that leads back to this dataset.
  TDataSource* DataSource() const override;
  void SetDataSource(TDataSource* Value);
  const String& MasterFields() const;
  void SetMasterFields(const String& Value);
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& Value);

  // The index fields: those of IndexFieldNames, or of the index named by IndexName.
  const String& IndexName() const { return FIndexName; }
  void SetIndexName(const String& Value) { FIndexName = Value; }
  int IndexFieldCount() const { return int(IndexFieldList().size()); }
  // EListError "List index out of bounds (%d)".
  TField* IndexFields(int Index) const;
  // Gives that index field the value of Value (a key to seek, in Edit or Insert).
  void SetIndexFields(int Index, TField* Value) { IndexFields(Index)->Assign(Value); }
  void GetIndexNames(TStrings* List);
  // Records come in a fixed order, numbered by RecNo.
  bool IsSequenced() const { return true; }
  // Runs the command again (Options are accepted: nothing runs in the background here).
  void Requery(TExecuteOptions Options = {});
  TObjectStates RecordsetState() const {
    return Active() ? TObjectStates{stOpen} : TObjectStates{stClosed};
  }
  // The order of the records: field names separated by commas, each followed by ASC or DESC
  // (ASC when neither); empty for the command's own order. EDatabaseError for a field the
  // dataset lacks.
  const String& Sort() const { return FSort; }
  void SetSort(const String& Value);
  // Which features the dataset offers (coHoldRecords ... coIndex).
  bool Supports(TCursorOptions CursorOptions) const;
  // Deletes the current record, those that pass the filter, or all.
  void DeleteRecords(TAffectRecords AffectRecords = arAll);
  // The master fields and this dataset's fields they are linked to.
  void GetDetailLinkFields(TList* MasterFields, TList* DetailFields) override;
  // Decimal values always keep their digits here (see fields.h); the flag is kept for forms.
  bool EnableBCD() const { return FEnableBCD; }
  void SetEnableBCD(bool Value) { FEnableBCD = Value; }
  String DesignerData;

  // ltReadOnly refuses edits; ltBatchOptimistic holds posted edits, inserts and deletes in
  // the dataset until UpdateBatch writes them (CancelBatch drops them); the others write each
  // change when it is posted. EDatabaseError on an open dataset.
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value);
  // Writes the held changes of the current record (arCurrent), of the records that show
  // (arFiltered) or of all (arAll, arAllChapters, deletes included) in one transaction (unless
  // the connection is in one). With MaxErrors 0 all are written or none; otherwise a change
  // that fails is passed over until more than MaxErrors have failed (-1: no limit), when none
  // is written. A record that fails stays pending, the first becomes the conflicting one
  // (fgConflictingRecords) and its error is raised.
  void UpdateBatch(TAffectRecords AffectRecords = arAll, int MaxErrors = 0);
  // Gives the held records back their values as read (a new one goes, a deleted one comes back
  // at the end), and cancels an edit in progress.
  void CancelBatch(TAffectRecords AffectRecords = arAll);
  void CancelUpdates();
  // Whether changes are held back for UpdateBatch (a delete included).
  bool UpdatesPending() const { return !FPending.empty() || !FDeleted.empty(); }
  // [rsNew] or [rsModified] for a record whose change is held back (or being inserted),
  // [rsUnmodified] for the others, [] when there is no record.
  TRecordStatusSet RecordStatus() const;
  TUpdateStatus UpdateStatus() const override;
  // While Filtered: fgPendingRecords shows the records with held changes, fgAffectedRecords
  // those the last UpdateBatch or CancelBatch touched, fgConflictingRecords the one the last
  // UpdateBatch failed on; the others show all.
  TFilterGroup FilterGroup() const { return FFilterGroup; }
  void SetFilterGroup(TFilterGroup Value);

  // Opens on a copy of the source's records as they stand (without its held changes), with
  // its connection and table, so that the clone's own edits are written where the source's
  // would be. LockType ltUnspecified keeps the source's.
  void Clone(TCustomADODataSet* Source, TADOLockType LockType = ltUnspecified);
  // Finds a record by the values of the index fields (IndexFieldNames, or the fields of the
  // index IndexName), in the order of those fields: the first or last equal one, the first at
  // or after, after, or the last at or before, before the values. Without such a record the
  // dataset is left at its end (Eof) and the result is False. EADOError without index fields.
  bool Seek(const Variant& KeyValues, TSeekOption SeekOption = soFirstEQ);
  // The columns and records, whole or not at all, in this platform's own binary recordset
  // file (pfADTG) or as XML (pfXML). EDatabaseError on a closed dataset.
  void SaveToFile(const String& FileName, TPersistFormat Format = pfADTG);
  // Opens on the records of such a file, of either format, with no command behind them: edits
  // stay in the dataset. EADOError for a file that is not one.
  void LoadFromFile(const String& FileName);
  // Opens on the given rows (no command runs); edits stay in the dataset.
  void OpenRows(std::vector<TColumnInfo> Columns, TRecordStore Records);

  TWillChangeFieldEvent OnWillChangeField;
  TWillChangeRecordEvent OnWillChangeRecord;
  TRecordsetReasonEvent OnWillChangeRecordset;
  TRecordsetReasonEvent OnWillMove;
  TEndOfRecordsetEvent OnEndOfRecordset;
  TFetchProgressEvent OnFetchProgress;
  TFieldChangeCompleteEvent OnFieldChangeComplete;
  TRecordChangeCompleteEvent OnRecordChangeComplete;
  TRecordsetEvent OnRecordsetChangeComplete;
  TRecordsetEvent OnMoveComplete;
  TRecordsetErrorEvent OnFetchComplete;
  TRecordsetCreate OnRecordsetCreate;

  // The indexes of the table that edits go to, read on IndexDefs()->Update() (a catalog
  // query, so not on every open).
  TIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
  void UpdateIndexDefs() override;

protected:
  TStream* NewBlobStream(TField* Field, TBlobStreamMode Mode) override;
  // The command text with ":name" placeholders.
  virtual String CommandSQL() const = 0;
  // Another command: the field and index definitions no longer tell its columns and indexes.
  void CommandChanged();
  // The table that edits go to; empty when the rows cannot be written back.
  virtual String UpdateTable() const = 0;
  // Runs the command with the parameters bound and returns the affected-row count.
  int ExecuteCommand();
  // The text to run and its values, in placeholder order: the command's ":name" placeholders
  // bound to the parameters of those names.
  virtual void BindCommand(String& Text, std::vector<Variant>& Values) const;

  void InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records) override;
  void InternalClose() override;
  void CloseUnkeptConnection();
  void InternalPost(const TRecordValues* OldValues, TRecordValues& NewValues) override;
  void InternalDelete(const TRecordValues& Values) override;
  void RecordStored(int Row, bool Inserted) override;
  void DoBeforeScroll(TScrollKind Kind) override;
  void DoBeforeClose() override;
  bool DoEndOfRecords() override;
  void WillChangeField(TField* Field, const Variant& Value) override;
  void FieldChanged(TField* Field) override;
  void DoAfterScroll() override;
  void RecordsRead() override;
  bool GetCanModify() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FieldsBound() override;
  bool HasRange() const override;
  bool RecordInRange() override;
  void DoOnNewRecord() override;

private:
  struct TWriteTarget;
  struct TMemoryRows;
  // A change held back by batch updates: a new record, or one changed from its values as read.
  struct TPending {
    bool Inserted = false;
    TRecordValues Original;
  };
  bool BatchMode() const { return FLockType == ltBatchOptimistic; }
  // The rows the batch operation covers: the current one, those that show, or all.
  std::vector<int> PendingRows(TAffectRecords AffectRecords);
  // Writes a changed (OldValues given) or new record to the table; a key the store gave goes
  // into NewValues.
  void WriteRecord(const TRecordValues* OldRecord, TRecordValues& NewRecord);
  void WriteDelete(const TRecordValues& Record);
  TRecordValues StoredValues(const TRecordValues& Values) const;
  static const std::vector<TColumnInfo>* ObjectColumns(const TWriteTarget& Target);
  void FireWillChangeRecord(TEventReason Reason, int RecordCount);
  void FireRecordsetReason(const TRecordsetReasonEvent& Event, TEventReason Reason);
  void FetchProgress(int Progress, int MaxProgress);
  void CheckConnection() const;
  void MasterChanged(TObject* Sender);
  void MasterDisabled(TObject* Sender);
  // The detail fields that match the master fields, in order.
  std::vector<TField*> DetailFields() const;
  std::vector<TField*> IndexFieldList() const;
  // The order of the records: Sort, else the fields of IndexFieldNames.
  String OrderText() const;
  // An order text (as Sort takes it) as column indexes and descending flags, by the column names.
  std::vector<std::pair<int, bool>> SortColumns(const std::vector<String>& Names,
                                                const String& Order) const;
  // Puts the records in OrderText's order (the command's own when it is empty and no changes
  // are held back).
  void ApplyOrder();
  static void DecimalsAsFloats(std::vector<TColumnInfo>& Columns, TRecordStore& Records);
  static void SettleColumns(std::vector<TColumnInfo>& Columns, TRecordStore& Records,
                            const std::vector<uint8_t>& Kinds);
  void AttachConnection(TADOConnection* Value);
  std::unique_ptr<TWriteTarget> WriteTargetOf(sql::TSqlConnection& Db, const String& Table,
                                              const std::vector<TResultColumn>* Origins,
                                              std::vector<TColumnInfo>& Columns) const;
  void TakeMasterParameters();
  void RunCommand(sql::TSqlQuery& Query) const;
  std::unique_ptr<TMasterDataLink> FMasterLink;
  std::unique_ptr<TIndexDefs> FIndexDefs;
  std::vector<Variant> FMasterValues;  // the master's values the range shows, when set
  std::vector<TField*> FRangeFields;
  String FIndexFieldNames;
  String FIndexName;
  String FSort;
  bool FEnableBCD = true;
  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TADOConnection> FOwnConnection;
  String FConnectionString;
  int FCacheSize = 1;
  int FCommandTimeout = 30;
  bool FPrepared = false;
  TEventReason FMoveReason = erMove;  // what the move under way is, for OnMoveComplete
  TCursorLocation FCursorLocation = clUseClient;
  TCursorType FCursorType = ctKeyset;
  TExecuteOptions FExecuteOptions;
  TMarshalOption FMarshalOptions = moMarshalAll;
  std::unique_ptr<TParameters> FParameters;
  std::unique_ptr<TWriteTarget> FTarget;
  std::vector<String> FColumnNames;
  int FMaxRecords = 0;
  int FRowsAffected = 0;
  bool FParamCheck = true;
  TADOLockType FLockType = ltOptimistic;
  TFilterGroup FFilterGroup = fgNone;
  std::unique_ptr<TMemoryRows> FMemory;
  std::unordered_map<int, TPending> FPending;  // by record row
  std::vector<TRecordValues> FDeleted;          // deleted records as read, held back
  std::unordered_set<int> FAffected;            // rows the last batch operation touched
  int FConflict = -1;                           // the row the last UpdateBatch failed on
  bool FForcedClose = false;                    // a close that no handler may refuse
};

class TADOQuery : public TCustomADODataSet {
  ORV_CLASS(TADOQuery, TCustomADODataSet)
public:
  explicit TADOQuery(TComponent* AOwner);
  ~TADOQuery() override;

  // Changing the text reads its parameters (keeping the values of those still named).
  TStringList* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value);
  // Runs a command that returns no rows; returns and keeps the affected-row count.
  int ExecSQL();

protected:
  String CommandSQL() const override;
  String UpdateTable() const override;

private:
  void SQLChanged(TObject* Sender);
  std::unique_ptr<TStringList> FSQL;
};

class TADOTable : public TCustomADODataSet {
  ORV_CLASS(TADOTable, TCustomADODataSet)
public:
  explicit TADOTable(TComponent* AOwner);

  const String& TableName() const { return FTableName; }
  void SetTableName(const String& Value);
  // A read-only table refuses edits, as a read-only lock type does.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Kept for form files: the table is always read by its name.
  bool TableDirect() const { return FTableDirect; }
  void SetTableDirect(bool Value) { FTableDirect = Value; }

protected:
  String CommandSQL() const override;
  String UpdateTable() const override { return FTableName; }
  bool GetCanModify() const override;

private:
  String FTableName;
  bool FReadOnly = false;
  bool FTableDirect = false;
};

// A dataset on a command text, or on a table named by it (cmdTable, cmdTableDirect).
// EADOError "Stored procedures are not available here" for cmdStoredProc.
class TADODataSet : public TCustomADODataSet {
  ORV_CLASS(TADODataSet, TCustomADODataSet)
public:
  explicit TADODataSet(TComponent* AOwner);

  const String& CommandText() const { return FCommandText; }
  // Closes the dataset and reads the text's parameters (keeping the values of those still
  // named).
  void SetCommandText(const String& Value);
  TCommandType CommandType() const { return FCommandType; }
  void SetCommandType(TCommandType Value);

  // Opens an empty dataset of the field definitions (or, without any, of the data fields),
  // with no command behind it. EDatabaseError "No fields defined. Cannot create dataset".
  void CreateDataSet();
  // Whether a form file keeps the field definitions (a dataset made from them in a form).
  bool StoreDefs() const { return FStoreDefs; }
  void SetStoreDefs(bool Value) { FStoreDefs = Value; }
  bool IsFieldDefsStored() const override { return FStoreDefs; }
  // Kept for form files: no remote data service exists here (see TRDSConnection).
  TRDSConnection* RDSConnection() const { return FRDSConnection; }
  void SetRDSConnection(TRDSConnection* Value);

protected:
  String CommandSQL() const override;
  String UpdateTable() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  String FCommandText;
  TCommandType FCommandType = cmdText;
  TRDSConnection* FRDSConnection = nullptr;
  bool FStoreDefs = false;
};

// A stored procedure (a PostgreSQL function) called with its input parameters in order; the
// rows it returns are the dataset's. ExecProc hands a returned row's values to the output
// parameters of the same names (a pdReturnValue parameter takes the first value).
// EADOError "Stored procedures are not available here" on a database without them (SQLite).
class TADOStoredProc : public TCustomADODataSet {
  ORV_CLASS(TADOStoredProc, TCustomADODataSet)
public:
  explicit TADOStoredProc(TComponent* AOwner);
  const String& ProcedureName() const { return FProcedureName; }
  void SetProcedureName(const String& Value);
  void ExecProc();
  // Fills the parameters with the procedure's arguments; False where they cannot be read.
  bool RefreshParameters();

protected:
  String CommandSQL() const override { return FProcedureName; }
  String UpdateTable() const override { return {}; }
  void BindCommand(String& Text, std::vector<Variant>& Values) const override;

private:
  String FProcedureName;
};

// The blob stream of ADO datasets (see TDataSetBlobStream).
class TADOBlobStream : public TDataSetBlobStream {
  ORV_CLASS(TADOBlobStream, TDataSetBlobStream)
public:
  using TDataSetBlobStream::TDataSetBlobStream;
};

// A connection through a remote data service server. No such service exists here: opening
// it fails with EADOError, and it has no application server.
class TRDSConnection : public TCustomConnection {
  ORV_CLASS(TRDSConnection, TCustomConnection)
public:
  explicit TRDSConnection(TComponent* AOwner) : TCustomConnection(AOwner) {}
  String ComputerName, ServerName;
  int InternetTimeout = 0;
  Variant AppServer() const { return Variant(); }

protected:
  void DoConnect() override;
};

// A command that returns no rows, run on a connection with its parameters bound.
class TADOCommand : public TComponent {
  ORV_CLASS(TADOCommand, TComponent)
public:
  explicit TADOCommand(TComponent* AOwner);
  ~TADOCommand() override;

  TADOConnection* Connection() const { return FConnection; }
  // Drops a connection made from ConnectionString.
  void SetConnection(TADOConnection* Value);
  // A command may run without a TADOConnection component: setting a connection string makes
  // a connection of its own.
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  const String& CommandText() const { return FCommandText; }
  // Reads the text's parameters when ParamCheck is on (keeping the values of those still
  // named).
  void SetCommandText(const String& Value);
  TCommandType CommandType() const { return FCommandType; }
  void SetCommandType(TCommandType Value) { FCommandType = Value; }
  // Seconds a statement may run, 0 without a limit; a negative value is taken as 0, as the
  // datasets take it, not as the connection's own timeout.
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int Value) { FCommandTimeout = std::max(0, Value); }
  TExecuteOptions ExecuteOptions() const { return FExecuteOptions; }
  void SetExecuteOptions(TExecuteOptions Value) { FExecuteOptions = Value; }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool Value) { FPrepared = Value; }
  TParameters* Parameters() const { return FParameters.get(); }
  // stExecuting while a command runs, else stClosed: commands run to their end here.
  TObjectStates States() const;

  // Runs the command; returns the affected-row count (rows it returns are not read).
  // EDatabaseError "Missing Connection or ConnectionString" without a connection.
  int Execute();
  void Execute(int& RecordsAffected) { RecordsAffected = Execute(); }
  // Stops the command while it runs (see TADOConnection::Cancel); nothing otherwise.
  void Cancel();
  void Assign(TPersistent* Source) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void AttachConnection(TADOConnection* Value);
  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TADOConnection> FOwnConnection;
  String FConnectionString;
  std::unique_ptr<TParameters> FParameters;
  String FCommandText;
  TCommandType FCommandType = cmdText;
  int FCommandTimeout = 30;
  TExecuteOptions FExecuteOptions;
  bool FParamCheck = true;
  bool FPrepared = false;
  std::atomic<bool> FExecuting{false};  // Cancel may ask from another thread
};

}  // namespace orv
