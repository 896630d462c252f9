#include "platform/data/adodataset.h"

#include "platform/classes/lists.h"
#include "platform/classes/rtti.h"
#include "platform/classes/strings.h"
#include "platform/data/datasource.h"
#include "platform/data/fielddefs.h"
#include "platform/data/params.h"
#include "platform/data/recordset_file.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TCustomADODataSet, "ADODB",
  ORV_PROPERTY(Connection, Connection, SetConnection),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(EnableBCD, EnableBCD, SetEnableBCD).Default(true),
  ORV_PROPERTY(IndexName, IndexName, SetIndexName),
  ORV_PROPERTY(IndexFieldNames, IndexFieldNames, SetIndexFieldNames),
  ORV_PROPERTY(MasterFields, MasterFields, SetMasterFields),
  ORV_PROPERTY(MaxRecords, MaxRecords, SetMaxRecords).Default(0),
  ORV_PROPERTY(Sort, Sort, SetSort),
  ORV_PROPERTY(ParamCheck, ParamCheck, SetParamCheck).Default(true),
  ORV_PROPERTY(LockType, LockType, SetLockType).Default(ltOptimistic),
  ORV_PROPERTY(OnWillChangeField, OnWillChangeField, OnWillChangeField),
  ORV_PROPERTY(OnWillChangeRecord, OnWillChangeRecord, OnWillChangeRecord),
  ORV_PROPERTY(OnWillChangeRecordset, OnWillChangeRecordset, OnWillChangeRecordset),
  ORV_PROPERTY(OnWillMove, OnWillMove, OnWillMove),
  ORV_PROPERTY(OnEndOfRecordset, OnEndOfRecordset, OnEndOfRecordset),
  ORV_PROPERTY(OnFetchProgress, OnFetchProgress, OnFetchProgress))

ORV_IMPLEMENT_EVENT(TWillChangeFieldEvent, "DataSet", "FieldCount", "Fields", "EventStatus")
ORV_IMPLEMENT_EVENT(TWillChangeRecordEvent, "DataSet", "Reason", "RecordCount", "EventStatus")
ORV_IMPLEMENT_EVENT(TEndOfRecordsetEvent, "DataSet", "MoreData", "EventStatus")
ORV_IMPLEMENT_EVENT(TFetchProgressEvent, "DataSet", "Progress", "MaxProgress", "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordsetReasonEvent, "DataSet", "Reason", "EventStatus")
ORV_IMPLEMENT_PUBLISHED(TADOQuery, "ADODB",
  ORV_PROPERTY(SQL, SQL, SetSQL))
ORV_IMPLEMENT_PUBLISHED(TADOTable, "ADODB",
  ORV_PROPERTY(MasterSource, DataSource, SetDataSource),
  ORV_PROPERTY(TableName, TableName, SetTableName))
ORV_IMPLEMENT_PUBLISHED(TADODataSet, "ADODB",
  ORV_PROPERTY(CommandText, CommandText, SetCommandText),
  ORV_PROPERTY(CommandType, CommandType, SetCommandType).Default(cmdText))
ORV_IMPLEMENT_PUBLISHED(TADOStoredProc, "ADODB",
  ORV_PROPERTY(ProcedureName, ProcedureName, SetProcedureName),
  ORV_READONLY(Parameters, Parameters))
ORV_IMPLEMENT_CLASS(TADOBlobStream, "ADODB")
ORV_IMPLEMENT_PUBLISHED(TRDSConnection, "ADODB",
  ORV_PROPERTY(ComputerName, ComputerName, ComputerName),
  ORV_PROPERTY(InternetTimeout, InternetTimeout, InternetTimeout).Default(0),
  ORV_PROPERTY(ServerName, ServerName, ServerName))
ORV_IMPLEMENT_PUBLISHED(TADOCommand, "ADODB",
  ORV_PROPERTY(CommandText, CommandText, SetCommandText),
  ORV_PROPERTY(CommandTimeout, CommandTimeout, SetCommandTimeout).Default(30),
  ORV_PROPERTY(CommandType, CommandType, SetCommandType).Default(cmdText),
  ORV_PROPERTY(Connection, Connection, SetConnection),
  ORV_PROPERTY(ExecuteOptions, ExecuteOptions, SetExecuteOptions),
  ORV_PROPERTY(ParamCheck, ParamCheck, SetParamCheck).Default(true),
  ORV_READONLY(Parameters, Parameters),
  ORV_PROPERTY(Prepared, Prepared, SetPrepared).Default(false))

// Where edits go: the table, its columns that the rows carry (by column index) and the key
// columns that find a row again.
struct TCustomADODataSet::TWriteTarget {
  String Table;
  std::vector<int> Columns;
  std::vector<int> Keys;
  int AutoKey = -1;  // the single integer key the store fills in on insert
};

// Rows a dataset opens on without a command (a loaded file, a clone, a schema), and the table
// its edits go to, if any.
struct TCustomADODataSet::TMemoryRows {
  std::vector<TColumnInfo> Columns;
  TRecordStore Records;
  std::unique_ptr<TWriteTarget> Target;
};

namespace {

QSqlDatabase Database(const TADOConnection* connection) {
  return QSqlDatabase::database(connection->SqlConnectionName(), false);
}


TFieldType FieldTypeOf(const QSqlField& field, bool sqlite) {
  switch (field.metaType().id()) {
    // SQLite keeps every integer in 64 bits.
    case QMetaType::Int: return sqlite ? ftLargeint : ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Short:
    case QMetaType::UShort: return ftSmallint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftWideString;
  }
}

// The declared column types of a SQLite table by lower-case column name. Qt knows only a few
// type names and reads the rest (BIGINT, SMALLINT, NUMERIC(10,2)...) as text.
QHash<String, String> SqliteDeclaredTypes(const QSqlDatabase& db, const String& table) {
  QHash<String, String> types;
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("pragma table_info(%1)")
                      .arg(db.driver()->escapeIdentifier(table, QSqlDriver::TableName))))
    return types;
  while (query.next()) types.insert(query.value(1).toString().toLower(), query.value(2).toString());
  return types;
}

// SQLite's own rules for what a declared type holds: any name with "INT" in it is an integer,
// "REAL", "FLOA" or "DOUB" a float; other names keep Qt's reading.
TFieldType SqliteFieldType(const String& declared, const QSqlField& field) {
  const String type = declared.toUpper();
  if (type.contains(QLatin1String("INT"))) return ftLargeint;
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return ftFloat;
  return FieldTypeOf(field, true);
}

struct TTableIndex {
  String Name;
  QStringList Fields;
  bool Unique = false;
};

// The secondary indexes of a table, from the catalogs of the drivers that have one here.
std::vector<TTableIndex> TableIndexes(const QSqlDatabase& db, const String& table) {
  std::vector<TTableIndex> indexes;
  QSqlQuery query(db);
  if (db.driverName() == QLatin1String("QSQLITE")) {
    const String quoted = db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
    if (!query.exec(QStringLiteral("pragma index_list(%1)").arg(quoted))) return indexes;
    while (query.next())
      indexes.push_back({query.value(1).toString(), {}, query.value(2).toInt() != 0});
    for (TTableIndex& index : indexes) {
      const String name = db.driver()->escapeIdentifier(index.Name, QSqlDriver::TableName);
      if (query.exec(QStringLiteral("pragma index_info(%1)").arg(name)))
        while (query.next()) index.Fields << query.value(2).toString();
    }
  } else if (db.driverName() == QLatin1String("QPSQL")) {
    query.prepare(QStringLiteral(
        "select i.relname, x.indisunique, a.attname from pg_class t"
        " join pg_index x on x.indrelid = t.oid join pg_class i on i.oid = x.indexrelid"
        " join lateral unnest(x.indkey) with ordinality k(attnum, n) on true"
        " join pg_attribute a on a.attrelid = t.oid and a.attnum = k.attnum"
        " where t.relname = ? and not x.indisprimary order by i.relname, k.n"));
    query.addBindValue(table);
    if (!query.exec()) return indexes;
    while (query.next()) {
      if (indexes.empty() || indexes.back().Name != query.value(0).toString())
        indexes.push_back({query.value(0).toString(), {}, query.value(1).toBool()});
      indexes.back().Fields << query.value(2).toString();
    }
  }
  return indexes;
}

// The text with "?" for each ":name" placeholder, and the values of the parameters of those
// names.
void BindParameters(const String& sql, const TParameters* params, bool paramCheck,
                    String& text, std::vector<Variant>& values) {
  if (!paramCheck) {
    text = sql;
    return;
  }
  std::vector<String> names;
  text = ReplaceSQLPlaceholders(sql, names);
  values.reserve(names.size());
  for (const String& name : names) values.push_back(params->ParamByName(name)->Value());
}

// "where" conditions that find a record again by its key values (Null keys by "is null"),
// adding the values to bind.
String KeyConditions(QSqlDriver* driver, const std::vector<String>& columnNames,
                     const std::vector<int>& keys, const TRecordValues& record,
                     std::vector<Variant>& values) {
  QStringList conditions;
  for (int column : keys) {
    const String name = driver->escapeIdentifier(columnNames[column], QSqlDriver::FieldName);
    if (VarIsNull(record[column]) || VarIsClear(record[column])) {
      conditions << name + QStringLiteral(" is null");
    } else {
      conditions << name + QStringLiteral(" = ?");
      values.push_back(record[column]);
    }
  }
  return conditions.join(QStringLiteral(" and "));
}

// Runs a statement with its values bound; a change or delete that finds no row is an error.
// Writes one change. A failure is an EUpdateError with the store's own error kept, its code
// and the statement as the context.
int RunBound(const QSqlDatabase& db, const String& text, const std::vector<Variant>& values,
             bool mustFindRow, QVariant* insertId = nullptr) {
  QSqlQuery query(db);
  try {
    ExecuteBound(query, text, values);
  } catch (const EDatabaseError& e) {
    const int code = query.lastError().nativeErrorCode().toInt();
    throw EUpdateError(e.Message(), text, code, 0, &e);
  }
  if (mustFindRow && query.numRowsAffected() == 0) {
    const EADOError e(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
    throw EUpdateError(e.Message(), text, 0, 0, &e);
  }
  if (insertId) *insertId = query.lastInsertId();
  return query.numRowsAffected();
}

// The one table a plain "select ... from NAME" reads; none for joins and unions.
String SingleTableOf(const String& sql) {
  static const QRegularExpression from(
      QStringLiteral(R"(^\s*select\b.*?\bfrom\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|[\w.]+)\s*(.*)$)"),
      QRegularExpression::CaseInsensitiveOption |
          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = from.match(sql);
  if (!match.hasMatch()) return {};
  static const QRegularExpression joined(QStringLiteral(R"(^,|\b(join|union)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (joined.match(match.captured(2)).hasMatch()) return {};
  String name = match.captured(1);
  if (name.size() > 1 && !name[0].isLetterOrNumber() && name[0] != u'_')
    name = name.mid(1, name.size() - 2);
  return name;
}

// A driver's value as the column's type holds it. The common kinds that need no conversion
// skip it: this runs for every value of every row read.
Variant ColumnValue(const QVariant& value, TFieldType type) {
  if (value.isNull()) return Variant::Null();
  switch (value.typeId()) {
    case QMetaType::LongLong:
      if (type == ftLargeint) return Variant(static_cast<long long>(value.toLongLong()));
      break;
    case QMetaType::QString:
      if (type == ftWideString || type == ftString || type == ftMemo || type == ftWideMemo)
        return Variant(value.toString());
      break;
    case QMetaType::Double:
      if (type == ftFloat) return Variant(value.toDouble());
      break;
    default: break;
  }
  return ConvertToFieldType(SqlValueToVariant(value), type);
}

// "select * from" the table, its name quoted as the connection's driver quotes it.
String SelectAllFrom(const TADOConnection* connection, const String& table) {
  if (!connection) return QStringLiteral("select * from ") + table;
  return QStringLiteral("select * from ") +
         Database(connection).driver()->escapeIdentifier(table, QSqlDriver::TableName);
}

// The SQL a command of the type runs: the text itself, or all of the table it names.
String CommandTypeSQL(const TADOConnection* connection, TCommandType type, const String& text) {
  switch (type) {
    case cmdTable:
    case cmdTableDirect:
      return SelectAllFrom(connection, text);
    case cmdStoredProc:
      throw EADOError(QStringLiteral("Stored procedures are not available here"));
    default:
      return text;
  }
}

}  // namespace

namespace {
// How often a long read reports its progress.
constexpr int ProgressRows = 4096;
}  // namespace

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner),
      FParameters(std::make_unique<TParameters>(this)),
      FMasterLink(std::make_unique<TMasterDataLink>(this)),
      FIndexDefs(std::make_unique<TIndexDefs>(this)) {
  FMasterLink->OnMasterChange = Bind<&TCustomADODataSet::MasterChanged>(this);
  FMasterLink->OnMasterDisable = Bind<&TCustomADODataSet::MasterDisabled>(this);
}

TCustomADODataSet::~TCustomADODataSet() {
  FMasterLink->OnMasterChange = {};
  FMasterLink->OnMasterDisable = {};
  FMasterLink->SetDataSource(nullptr);
  FForcedClose = true;
  Close();
  SetConnection(nullptr);
}

TDataSource* TCustomADODataSet::DataSource() const { return FMasterLink->DataSource(); }

void TCustomADODataSet::SetDataSource(TDataSource* Value) {
  if (IsLinkedTo(Value))
    throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
  FMasterValues.clear();
  FMasterLink->SetDataSource(Value);
  if (!Value && Active()) Resync();
}

const String& TCustomADODataSet::MasterFields() const { return FMasterLink->FieldNames(); }

void TCustomADODataSet::SetMasterFields(const String& Value) {
  FMasterValues.clear();
  FMasterLink->SetFieldNames(Value);
  if (Value.isEmpty() && Active()) Resync();
}

void TCustomADODataSet::SetIndexFieldNames(const String& Value) {
  FIndexFieldNames = Value;
  if (Active() && HasRange()) MasterChanged(nullptr);
}

std::vector<TField*> TCustomADODataSet::DetailFields() const {
  const String names = FIndexFieldNames.isEmpty() ? MasterFields() : FIndexFieldNames;
  std::vector<TField*> fields;
  int pos = 1;
  while (pos <= names.size()) {
    const String name = ExtractFieldName(names, pos);
    if (!name.isEmpty()) fields.push_back(FieldByName(name));
  }
  if (fields.size() < FMasterLink->Fields().size())
    throw EDatabaseError(QStringLiteral("Master and detail fields do not match"));
  return fields;
}

// Parameters named like a master field take its value (the master's current record).
void TCustomADODataSet::TakeMasterParameters() {
  if (!FMasterLink->Active() || !MasterFields().isEmpty()) return;
  TDataSet* master = FMasterLink->DataSet();
  for (int i = 0; i < FParameters->Count(); ++i) {
    TParameter* param = FParameters->Items(i);
    if (TField* field = master->FindField(param->Name())) param->SetValue(field->Value());
  }
}

void TCustomADODataSet::MasterChanged(TObject*) {
  if (!Active()) return;
  if (MasterFields().isEmpty()) {
    // Parameters from the master: run the command again with the master's values.
    if (FParameters->Count() == 0) return;
    CheckBrowseMode();
    Refresh();
    First();
    return;
  }
  CheckBrowseMode();
  FieldsBound();
  Resync();
  First();
}

void TCustomADODataSet::FieldsBound() {
  FMasterValues.clear();
  if (!FMasterLink->Active() || MasterFields().isEmpty()) return;
  FRangeFields = DetailFields();
  for (TField* field : FMasterLink->Fields()) FMasterValues.push_back(field->Value());
}

void TCustomADODataSet::MasterDisabled(TObject*) {
  FMasterValues.clear();
  if (Active()) Resync();
}

bool TCustomADODataSet::HasRange() const {
  const bool grouped = Filtered() && (FFilterGroup == fgPendingRecords ||
                                      FFilterGroup == fgAffectedRecords ||
                                      FFilterGroup == fgConflictingRecords);
  return grouped || !FMasterValues.empty();
}

bool TCustomADODataSet::RecordInRange() {
  if (Filtered()) {
    const int row = CurrentRecordId();
    if (FFilterGroup == fgPendingRecords && !FPending.count(row)) return false;
    if (FFilterGroup == fgAffectedRecords && !FAffected.count(row)) return false;
    if (FFilterGroup == fgConflictingRecords && row != FConflict) return false;
  }
  for (size_t i = 0; i < FMasterValues.size(); ++i) {
    const Variant value = FRangeFields[i]->Value();
    if (VarIsNull(value) || VarIsClear(value) || VarIsNull(FMasterValues[i]) ||
        VarCompareValue(value, FMasterValues[i]) != vrEqual)
      return false;
  }
  return true;
}

void TCustomADODataSet::DoOnNewRecord() {
  for (size_t i = 0; i < FMasterValues.size(); ++i)
    FRangeFields[i]->SetValue(FMasterValues[i]);
  TDataSet::DoOnNewRecord();
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  CheckInactive();
  if (FConnection) {
    FConnection->UnregisterDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (Value) {
    Value->RegisterDataSet(this);
    Value->FreeNotification(this);
  }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    FForcedClose = true;
    try {
      Close();
    } catch (...) {
      FForcedClose = false;
      throw;
    }
    FForcedClose = false;
    FConnection = nullptr;
  }
}

void TCustomADODataSet::CheckConnection() const {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
}

void TCustomADODataSet::BindCommand(String& Text, std::vector<Variant>& Values) const {
  BindParameters(CommandSQL(), FParameters.get(), FParamCheck, Text, Values);
}

void TCustomADODataSet::RunCommand(QSqlQuery& Query) const {
  String text;
  std::vector<Variant> values;
  BindCommand(text, values);
  ExecuteBound(Query, text, values);
}

TStream* TCustomADODataSet::NewBlobStream(TField* Field, TBlobStreamMode Mode) {
  return new TADOBlobStream(Field, Mode);
}

int TCustomADODataSet::ExecuteCommand() {
  CheckConnection();
  FConnection->Open();
  QSqlQuery query(Database(FConnection));
  RunCommand(query);
  FRowsAffected = query.numRowsAffected();
  return FRowsAffected;
}

namespace {

void CopyRecords(const TRecordStore& From, TRecordStore& To) {
  To.Reset(From.Columns());
  for (int record = 0; record < From.Count(); ++record) {
    const Variant* values = From.Values(record);
    std::copy(values, values + From.Columns(), To.Append());
  }
}

}  // namespace

void TCustomADODataSet::InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records) {
  // Rows of the dataset's own read again keep their held changes, which move with them to
  // their new rows (a record's row in a fresh copy is its position).
  const bool reread = FMemory && State() != dsOpening && !DefinitionsOnly();
  std::unordered_map<int, TPending> kept;
  if (reread)
    for (int record = 0; record < this->Records().Count(); ++record) {
      const auto pending = FPending.find(this->Records().RowOf(record));
      if (pending != FPending.end()) kept.emplace(record, std::move(pending->second));
    }
  FPending = std::move(kept);
  if (!reread) FDeleted.clear();
  FAffected.clear();
  FConflict = -1;
  if (FMemory) {
    Columns = FMemory->Columns;
    FColumnNames.clear();
    for (const TColumnInfo& column : Columns) FColumnNames.push_back(column.Name);
    FTarget = FMemory->Target ? std::make_unique<TWriteTarget>(*FMemory->Target) : nullptr;
    if (DefinitionsOnly()) return;
    if (reread)
      CopyRecords(this->Records(), Records);
    else
      Records = std::move(FMemory->Records);
    FetchProgress(Records.Count(), Records.Count());
    return;
  }
  CheckConnection();
  FConnection->Open();
  QSqlDatabase db = Database(FConnection);
  const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
  // SQLite tells a column's type only from its declaration; the table's record has it. It is
  // read first: a catalog query while rows stream in would cut PostgreSQL's result short.
  const String table = UpdateTable();
  const QSqlRecord tableRecord = table.isEmpty() ? QSqlRecord() : db.record(table);
  const QHash<String, String> declared =
      sqlite && !tableRecord.isEmpty() ? SqliteDeclaredTypes(db, table) : QHash<String, String>();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  TakeMasterParameters();
  RunCommand(query);
  const QSqlRecord record = query.record();
  FColumnNames.clear();
  for (int i = 0; i < record.count(); ++i) {
    QSqlField field = record.field(i);
    const bool fromTable = tableRecord.contains(field.name()) &&
                           field.metaType().id() == QMetaType::UnknownType;
    if (fromTable) field = tableRecord.field(field.name());
    TColumnInfo column;
    column.Name = field.name();
    // Qt read the declared type as text when it did not know its name.
    const auto type = declared.constFind(field.name().toLower());
    const bool declaredHere = type != declared.constEnd() &&
                              (fromTable || field.metaType().id() == QMetaType::QString);
    column.DataType = declaredHere ? SqliteFieldType(*type, field) : FieldTypeOf(field, sqlite);
    column.Size = column.DataType == ftWideString ? std::max(0, int(field.length())) : 0;
    column.ReadOnly = field.isReadOnly() || field.isAutoValue();
    Columns.push_back(column);
    FColumnNames.push_back(column.Name);
  }
  const int count = record.count();
  Records.Reset(count);
  const int expected = query.size();  // -1 where the driver cannot tell
  while (!DefinitionsOnly() && query.next()) {
    Variant* values = Records.Append();
    for (int i = 0; i < count; ++i) values[i] = ColumnValue(query.value(i), Columns[i].DataType);
    if (FMaxRecords > 0 && Records.Count() >= FMaxRecords) break;
    if (OnFetchProgress && Records.Count() % ProgressRows == 0)
      FetchProgress(Records.Count(), std::max(expected, Records.Count()));
  }
  if (!DefinitionsOnly()) FetchProgress(Records.Count(), Records.Count());
  if (!FSort.trimmed().isEmpty()) Records.Sort(SortColumns(FColumnNames), -1);
  // Rows can be written back when the command reads one table whose key it carries (or,
  // without a key, all of whose columns it carries).
  FTarget.reset();
  if (table.isEmpty() || tableRecord.isEmpty()) return;
  auto target = std::make_unique<TWriteTarget>();
  target->Table = table;
  for (int i = 0; i < count; ++i)
    if (tableRecord.contains(FColumnNames[i])) target->Columns.push_back(i);
  const QSqlIndex primary = db.primaryIndex(table);
  for (int k = 0; k < primary.count(); ++k) {
    const auto it = std::find_if(FColumnNames.begin(), FColumnNames.end(), [&](const String& n) {
      return n.compare(primary.fieldName(k), Qt::CaseInsensitive) == 0;
    });
    if (it == FColumnNames.end()) return;
    target->Keys.push_back(int(it - FColumnNames.begin()));
  }
  if (target->Keys.empty()) {
    if (int(target->Columns.size()) != tableRecord.count()) return;
    target->Keys = target->Columns;
  } else if (target->Keys.size() == 1 &&
             (Columns[target->Keys[0]].DataType == ftLargeint ||
              Columns[target->Keys[0]].DataType == ftInteger)) {
    target->AutoKey = target->Keys[0];
    // The store fills it in; a script may still give one.
    Columns[target->AutoKey].Required = false;
  }
  FTarget = std::move(target);
}

std::vector<TField*> TCustomADODataSet::IndexFieldList() const {
  String names = FIndexFieldNames;
  if (names.isEmpty() && !FIndexName.isEmpty()) {
    const int index = FIndexDefs->IndexOf(FIndexName);
    if (index >= 0) names = FIndexDefs->Items(index)->Fields();
  }
  std::vector<TField*> fields;
  int pos = 1;
  while (Active() && pos <= names.size()) {
    const String name = ExtractFieldName(names, pos);
    if (!name.isEmpty()) fields.push_back(FieldByName(name));
  }
  return fields;
}

TField* TCustomADODataSet::IndexFields(int Index) const {
  const std::vector<TField*> fields = IndexFieldList();
  if (Index < 0 || Index >= int(fields.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return fields[size_t(Index)];
}

void TCustomADODataSet::GetIndexNames(TStrings* List) {
  FIndexDefs->Update();
  FIndexDefs->GetItemNames(List);
}

std::vector<std::pair<int, bool>> TCustomADODataSet::SortColumns(
    const std::vector<String>& Names) const {
  std::vector<std::pair<int, bool>> columns;
  for (const String& part : FSort.split(u',', Qt::SkipEmptyParts)) {
    QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    bool descending = false;
    if (words.size() > 1 && (words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ||
                             words.last().compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)) {
      descending = words.takeLast().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    }
    String name = words.join(u' ');
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    const auto it = std::find_if(Names.begin(), Names.end(), [&](const String& n) {
      return n.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == Names.end()) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    columns.emplace_back(int(it - Names.begin()), descending);
  }
  return columns;
}

void TCustomADODataSet::SetSort(const String& Value) {
  const String old = FSort;
  FSort = Value;
  if (!Active()) return;
  try {
    std::vector<std::pair<TField*, bool>> keys;
    for (const auto& [column, descending] : SortColumns(FColumnNames))
      if (TField* field = Fields()->FieldByNumber(column + 1)) keys.emplace_back(field, descending);
    // An empty sort gives back the command's order, unless that would throw held changes away.
    if (Value.trimmed().isEmpty()) {
      if (FPending.empty() && FDeleted.empty()) Refresh();
    } else {
      SortRecords(keys);
    }
  } catch (...) {
    FSort = old;
    throw;
  }
}

bool TCustomADODataSet::Supports(TCursorOptions CursorOptions) const {
  TCursorOptions offered{coHoldRecords, coMovePrevious, coBookmark, coApproxPosition,
                         coResync, coNotify, coFind, coIndex};
  if (CanModify()) offered.Include(coAddNew).Include(coDelete).Include(coUpdate);
  return (CursorOptions.Bits() & ~offered.Bits()) == 0;
}

void TCustomADODataSet::DeleteRecords(TAffectRecords AffectRecords) {
  CheckActive();
  if (AffectRecords == arCurrent) {
    Delete();
    return;
  }
  if (AffectRecords != arFiltered && Filtered()) {
    // Every record, not only those the filter shows.
    SetFiltered(false);
    DeleteRecords(arFiltered);
    SetFiltered(true);
    return;
  }
  DisableControls();
  try {
    First();
    while (!IsEmpty()) Delete();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TCustomADODataSet::GetDetailLinkFields(TList* MasterFields, TList* DetailFields) {
  MasterFields->Clear();
  DetailFields->Clear();
  if (!FMasterLink->Active() || FMasterLink->FieldNames().isEmpty()) return;
  for (TField* field : FMasterLink->Fields()) MasterFields->Add(field);
  for (TField* field : TCustomADODataSet::DetailFields()) DetailFields->Add(field);
}

void TCustomADODataSet::Requery(TExecuteOptions) {
  CheckBrowseMode();
  FireRecordsetReason(OnWillChangeRecordset, erRequery);
  Refresh();
  First();
}

void TCustomADODataSet::UpdateIndexDefs() {
  FIndexDefs->BeginUpdate();
  FIndexDefs->Clear();
  const String table = UpdateTable();
  if (FConnection && !table.isEmpty()) {
    FConnection->Open();
    QSqlDatabase db = Database(FConnection);
    const QSqlIndex primary = db.primaryIndex(table);
    QStringList fields;
    for (int k = 0; k < primary.count(); ++k) fields << primary.fieldName(k);
    if (!fields.isEmpty())
      FIndexDefs->Add(primary.name().isEmpty() ? QStringLiteral("PrimaryKey") : primary.name(),
                      fields.join(u';'), {ixPrimary, ixUnique});
    for (const TTableIndex& index : TableIndexes(db, table))
      if (FIndexDefs->IndexOf(index.Name) < 0 && index.Fields != fields)
        FIndexDefs->Add(index.Name, index.Fields.join(u';'),
                        index.Unique ? TIndexOptions{ixUnique} : TIndexOptions{});
  }
  FIndexDefs->EndUpdate();
  FIndexDefs->SetUpdated(true);
}

bool TCustomADODataSet::GetCanModify() const {
  return FLockType != ltReadOnly && (FTarget || FMemory);
}

void TCustomADODataSet::InternalPost(const TRecordValues* OldValues, TRecordValues& NewValues) {
  FireWillChangeRecord(OldValues ? erUpdate : erAddNew, 1);
  if (BatchMode() || (FMemory && !FTarget)) {
    // A new record is held once it has a row (RecordStored); a changed one keeps its values
    // as read through every later edit.
    const int row = CurrentRecordId();
    if (BatchMode() && OldValues && row >= 0 && !FPending.count(row))
      FPending[row] = TPending{false, *OldValues};
    return;
  }
  WriteRecord(OldValues, NewValues);
}

void TCustomADODataSet::RecordStored(int Row, bool Inserted) {
  if (BatchMode() && Inserted) FPending[Row] = TPending{true, {}};
}

void TCustomADODataSet::InternalDelete(const TRecordValues& Values) {
  FireWillChangeRecord(erDelete, 1);
  if (BatchMode()) {
    const auto pending = FPending.find(CurrentRecordId());
    if (pending == FPending.end()) {
      FDeleted.push_back(Values);
    } else {
      // A new record was never stored: it just goes.
      if (!pending->second.Inserted) FDeleted.push_back(std::move(pending->second.Original));
      FPending.erase(pending);
    }
    return;
  }
  if (FMemory && !FTarget) return;
  WriteDelete(Values);
}


void TCustomADODataSet::WriteRecord(const TRecordValues* OldValues, TRecordValues& NewValues) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  QSqlDatabase db = Database(FConnection);
  QSqlDriver* driver = db.driver();
  auto quoted = [&](int column) {
    return driver->escapeIdentifier(FColumnNames[column], QSqlDriver::FieldName);
  };
  const String table = driver->escapeIdentifier(FTarget->Table, QSqlDriver::TableName);
  QStringList columns;
  std::vector<Variant> values;
  if (OldValues) {
    for (int column : FTarget->Columns) {
      if (SameStoredValue(NewValues[column], (*OldValues)[column])) continue;
      columns << quoted(column) + QStringLiteral(" = ?");
      values.push_back(NewValues[column]);
    }
    if (columns.isEmpty()) return;
    const String where = KeyConditions(driver, FColumnNames, FTarget->Keys, *OldValues, values);
    RunBound(db,
             QStringLiteral("update %1 set %2 where %3")
                 .arg(table, columns.join(QStringLiteral(", ")), where),
             values, true);
    return;
  }
  for (int column : FTarget->Columns) {
    if (VarIsNull(NewValues[column]) || VarIsClear(NewValues[column])) continue;
    columns << quoted(column);
    values.push_back(NewValues[column]);
  }
  const String text =
      columns.isEmpty()
          ? QStringLiteral("insert into %1 default values").arg(table)
          : QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(u','));
  QVariant id;
  RunBound(db, text, values, false, &id);
  if (FTarget->AutoKey >= 0 && VarIsNull(NewValues[FTarget->AutoKey]) && id.isValid())
    NewValues[FTarget->AutoKey] = Variant(static_cast<long long>(id.toLongLong()));
}

void TCustomADODataSet::WriteDelete(const TRecordValues& Values) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  QSqlDatabase db = Database(FConnection);
  std::vector<Variant> values;
  const String where = KeyConditions(db.driver(), FColumnNames, FTarget->Keys, Values, values);
  RunBound(db,
           QStringLiteral("delete from %1 where %2")
               .arg(db.driver()->escapeIdentifier(FTarget->Table, QSqlDriver::TableName), where),
           values, true);
}


void TCustomADODataSet::SetLockType(TADOLockType Value) {
  CheckInactive();
  FLockType = Value;
}

void TCustomADODataSet::SetFilterGroup(TFilterGroup Value) {
  if (Value == FFilterGroup) return;
  if (Active()) CheckBrowseMode();
  FFilterGroup = Value;
  if (Active() && Filtered()) Resync();
}

std::vector<int> TCustomADODataSet::PendingRows(TAffectRecords AffectRecords) {
  std::vector<int> rows;
  if (AffectRecords == arCurrent) {
    const int row = CurrentRecordId();
    if (FPending.count(row)) rows.push_back(row);
  } else if (AffectRecords == arFiltered) {
    for (int display = 0; display < DisplayRowCount(); ++display) {
      TDisplayRowScope scope(this, display);
      const int row = CurrentRecordId();
      if (FPending.count(row)) rows.push_back(row);
    }
  } else {
    // In the records' order, so that new records are written in the order they show.
    for (int record = 0; record < Records().Count(); ++record)
      if (FPending.count(Records().RowOf(record))) rows.push_back(Records().RowOf(record));
  }
  return rows;
}

void TCustomADODataSet::UpdateBatch(TAffectRecords AffectRecords) {
  CheckBrowseMode();
  const bool all = AffectRecords == arAll || AffectRecords == arAllChapters;
  const std::vector<int> rows = PendingRows(AffectRecords);
  if (rows.empty() && (!all || FDeleted.empty())) return;
  if (!FTarget) throw EADOError(QStringLiteral("The held changes have no table to go to"));
  FConflict = -1;
  FAffected.clear();
  const bool ownTransaction = !FConnection->InTransaction();
  if (ownTransaction) FConnection->BeginTrans();
  std::vector<std::pair<int, Variant>> keys;  // keys the store gave new records, by row
  int writing = -1;
  try {
    if (all)
      for (const TRecordValues& values : FDeleted) WriteDelete(values);
    for (int row : rows) {
      writing = row;
      TRecordValues values = Records().Copy(Records().RecordOfRow(row));
      const TPending& pending = FPending[row];
      WriteRecord(pending.Inserted ? nullptr : &pending.Original, values);
      if (pending.Inserted && FTarget->AutoKey >= 0)
        keys.emplace_back(row, values[size_t(FTarget->AutoKey)]);
    }
    writing = -1;
    if (ownTransaction) FConnection->CommitTrans();
  } catch (...) {
    FConflict = writing;
    // The write's own error is the one to report; a failed rollback ends the transaction all
    // the same (RollbackTrans), and the changes stay held.
    if (ownTransaction && FConnection->InTransaction()) {
      try {
        FConnection->RollbackTrans();
      } catch (const EDatabaseError&) {
      }
    }
    throw;
  }
  for (const auto& [row, key] : keys)
    Records().Values(Records().RecordOfRow(row))[FTarget->AutoKey] = key;
  for (int row : rows) {
    FPending.erase(row);
    FAffected.insert(row);
  }
  if (all) FDeleted.clear();
  RecordsChanged(CurrentRecordId());
}

void TCustomADODataSet::CancelBatch(TAffectRecords AffectRecords) {
  CheckActive();
  Cancel();
  const bool all = AffectRecords == arAll || AffectRecords == arAllChapters;
  const std::vector<int> rows = PendingRows(AffectRecords);
  if (rows.empty() && (!all || FDeleted.empty())) return;
  FireWillChangeRecord(erUndoUpdate, int(rows.size() + (all ? FDeleted.size() : 0)));
  const int current = CurrentRecordId();
  FAffected.clear();
  for (int row : rows) {
    TPending& pending = FPending[row];
    const int record = Records().RecordOfRow(row);
    if (pending.Inserted) {
      Records().Erase(record);
    } else {
      Records().Assign(record, std::move(pending.Original));
      FAffected.insert(row);
    }
    FPending.erase(row);
  }
  if (all) {
    for (TRecordValues& values : FDeleted) {
      Records().Insert(Records().Count(), std::move(values));
      FAffected.insert(Records().RowOf(Records().Count() - 1));
    }
    FDeleted.clear();
  }
  RecordsChanged(current);
}

void TCustomADODataSet::CancelUpdates() {
  if (!Active()) return;
  CancelBatch(arAll);
}

TRecordStatusSet TCustomADODataSet::RecordStatus() const {
  if (!Active()) return {};
  if (State() == dsInsert) return {rsNew};
  const int row = CurrentRecordId();
  if (row < 0) return {};
  const auto pending = FPending.find(row);
  if (pending == FPending.end()) return {rsUnmodified};
  return pending->second.Inserted ? TRecordStatusSet{rsNew} : TRecordStatusSet{rsModified};
}

TUpdateStatus TCustomADODataSet::UpdateStatus() const {
  if (State() != dsBrowse) return TDataSet::UpdateStatus();
  const auto pending = FPending.find(CurrentRecordId());
  if (pending == FPending.end()) return usUnmodified;
  return pending->second.Inserted ? usInserted : usModified;
}

namespace {

// The columns of a dataset as its definitions tell them.
std::vector<TColumnInfo> ColumnsOf(const TFieldDefs* Defs) {
  std::vector<TColumnInfo> columns;
  for (int i = 0; i < Defs->Count(); ++i) {
    const TFieldDef* def = Defs->Items(i);
    TColumnInfo column;
    column.Name = def->Name();
    column.DataType = def->DataType();
    column.Size = def->Size();
    column.Required = def->Required();
    column.ReadOnly = def->Attributes().Contains(faReadonly);
    columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace

void TCustomADODataSet::OpenRows(std::vector<TColumnInfo> Columns, TRecordStore Records) {
  Close();
  FMemory = std::make_unique<TMemoryRows>();
  FMemory->Columns = std::move(Columns);
  FMemory->Records = std::move(Records);
  if (FMemory->Records.Columns() != int(FMemory->Columns.size()))
    FMemory->Records.Reset(int(FMemory->Columns.size()));
  try {
    Open();
  } catch (...) {
    FMemory.reset();
    throw;
  }
}

void TCustomADODataSet::Clone(TCustomADODataSet* Source, TADOLockType LockType) {
  if (!Source) throw EADOError(QStringLiteral("No dataset to clone"));
  if (Source == this) return;
  if (!Source->Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  Source->CheckBrowseMode();
  TRecordStore records;
  CopyRecords(Source->Records(), records);
  std::vector<TColumnInfo> columns = ColumnsOf(Source->FieldDefs());
  Close();
  SetConnection(Source->FConnection);
  FLockType = LockType == ltUnspecified ? Source->FLockType : LockType;
  auto memory = std::make_unique<TMemoryRows>();
  memory->Columns = std::move(columns);
  memory->Records = std::move(records);
  if (Source->FTarget) memory->Target = std::make_unique<TWriteTarget>(*Source->FTarget);
  FMemory = std::move(memory);
  try {
    Open();
  } catch (...) {
    FMemory.reset();
    throw;
  }
}

namespace {

// -1, 0 or 1 as the record's key values stand to the keys sought (as many as given; Null
// lowest, as the records sort).
int CompareKeys(const std::vector<Variant>& Values, const std::vector<Variant>& Keys) {
  for (size_t i = 0; i < Keys.size() && i < Values.size(); ++i) {
    const bool aNull = VarIsNull(Values[i]) || VarIsClear(Values[i]);
    const bool bNull = VarIsNull(Keys[i]) || VarIsClear(Keys[i]);
    if (aNull || bNull) {
      if (aNull != bNull) return aNull ? -1 : 1;
      continue;
    }
    const TVariantRelationship relation = VarCompareValue(Values[i], Keys[i]);
    if (relation == vrLessThan) return -1;
    if (relation == vrGreaterThan) return 1;
  }
  return 0;
}

}  // namespace

bool TCustomADODataSet::Seek(const Variant& KeyValues, TSeekOption SeekOption) {
  CheckBrowseMode();
  const std::vector<TField*> fields = IndexFieldList();
  if (fields.empty())
    throw EADOError(QStringLiteral("Seek needs an index: set IndexName or IndexFieldNames"));
  std::vector<Variant> keys;
  if (VarIsArray(KeyValues)) {
    for (int i = VarArrayLowBound(KeyValues, 1); i <= VarArrayHighBound(KeyValues, 1); ++i)
      keys.push_back(KeyValues.GetElement({i}));
  } else {
    keys.push_back(KeyValues);
  }
  // The records that show, in the order of the index.
  struct TEntry {
    int Position;
    std::vector<Variant> Values;
  };
  std::vector<TEntry> entries;
  for (int position = 0; position < DisplayRowCount(); ++position) {
    TDisplayRowScope scope(this, position);
    TEntry entry{position, {}};
    for (TField* field : fields) entry.Values.push_back(field->Value());
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
    return CompareKeys(a.Values, b.Values) < 0;
  });
  const auto orderOf = [&](const TEntry& e) { return CompareKeys(e.Values, keys); };
  const TEntry* found = nullptr;
  switch (SeekOption) {
    case soFirstEQ:
    case soAfterEQ:
    case soAfter:
      for (const TEntry& e : entries) {
        const int order = orderOf(e);
        if ((SeekOption == soFirstEQ && order == 0) || (SeekOption == soAfterEQ && order >= 0) ||
            (SeekOption == soAfter && order > 0)) {
          found = &e;
          break;
        }
      }
      break;
    default:
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const int order = orderOf(*it);
        if ((SeekOption == soLastEQ && order == 0) || (SeekOption == soBeforeEQ && order <= 0) ||
            (SeekOption == soBefore && order < 0)) {
          found = &*it;
          break;
        }
      }
      break;
  }
  if (!found) {
    Last();
    Next();
    return false;
  }
  SetRecNo(found->Position + 1);
  return true;
}

void TCustomADODataSet::SaveToFile(const String& FileName, TPersistFormat Format) {
  (void)Format;  // one format of this platform's own stands for both
  CheckBrowseMode();
  WriteFileAtomic(FileName, WriteRecordset(ColumnsOf(FieldDefs()), Records()));
}

void TCustomADODataSet::LoadFromFile(const String& FileName) {
  TRecordsetContents contents = ReadRecordset(ReadFileBytes(FileName));
  Close();
  SetConnection(nullptr);
  OpenRows(std::move(contents.Columns), std::move(contents.Records));
}

void TADODataSet::CreateDataSet() {
  std::vector<TColumnInfo> columns = ColumnsOf(FieldDefs());
  if (columns.empty()) {
    for (int i = 0; i < Fields()->Count(); ++i) {
      const TField* field = Fields()->Fields(i);
      if (field->FieldKind() != fkData) continue;
      TColumnInfo column;
      column.Name = field->FieldName();
      column.DataType = field->DataType();
      column.Size = field->Size();
      column.Required = field->Required();
      columns.push_back(std::move(column));
    }
  }
  if (columns.empty())
    throw EDatabaseError(QStringLiteral("No fields defined. Cannot create dataset"));
  TRecordStore records;
  records.Reset(int(columns.size()));
  OpenRows(std::move(columns), std::move(records));
}

void TCustomADODataSet::InternalClose() {
  // A dataset on rows of its own loses them when it closes; a refresh keeps them.
  if (State() == dsInactive && !DefinitionsOnly()) FMemory.reset();
  if (State() == dsInactive) {
    FPending.clear();
    FDeleted.clear();
    FAffected.clear();
    FConflict = -1;
  }
}

void TCustomADODataSet::FireWillChangeRecord(TEventReason Reason, int RecordCount) {
  if (!OnWillChangeRecord) return;
  TEventStatus status = esOK;
  OnWillChangeRecord(this, Reason, RecordCount, status);
  if (status == esCancel) OperationCancelled();
}

void TCustomADODataSet::FireRecordsetReason(const TRecordsetReasonEvent& Event,
                                            TEventReason Reason) {
  if (!Event) return;
  TEventStatus status = esOK;
  Event(this, Reason, status);
  if (status == esCancel && !FForcedClose) OperationCancelled();
}

void TCustomADODataSet::FetchProgress(int Progress, int MaxProgress) {
  if (!OnFetchProgress) return;
  TEventStatus status = esOK;
  OnFetchProgress(this, Progress, MaxProgress, status);
}

void TCustomADODataSet::DoBeforeScroll(TScrollKind Kind) {
  static constexpr TEventReason Reasons[] = {erMoveFirst, erMoveLast, erMoveNext,
                                             erMovePrevious, erMove};
  FireRecordsetReason(OnWillMove, Reasons[Kind]);
  TDataSet::DoBeforeScroll(Kind);
}

void TCustomADODataSet::DoBeforeClose() {
  FireRecordsetReason(OnWillChangeRecordset, erClose);
  TDataSet::DoBeforeClose();
}

void TCustomADODataSet::DoEndOfRecords() {
  if (!OnEndOfRecordset) return;
  bool moreData = false;
  TEventStatus status = esOK;
  OnEndOfRecordset(this, moreData, status);
}

void TCustomADODataSet::WillChangeField(TField* Field, const Variant& Value) {
  (void)Value;
  if (!OnWillChangeField) return;
  const Variant names[] = {Variant(Field->FieldName())};
  Variant fields = VarArrayOf(std::span<const Variant>(names));
  TEventStatus status = esOK;
  OnWillChangeField(this, 1, fields, status);
  if (status == esCancel) OperationCancelled();
}


namespace {

// One schema's rows: the column names (all text but those given a type) and the rows.
struct TSchemaRows {
  std::vector<TColumnInfo> Columns;
  std::vector<TRecordValues> Rows;

  explicit TSchemaRows(std::initializer_list<std::pair<const char*, TFieldType>> ANames) {
    for (const auto& [name, type] : ANames) {
      TColumnInfo column;
      column.Name = QString::fromLatin1(name);
      column.DataType = type;
      Columns.push_back(std::move(column));
    }
  }
  void Add(TRecordValues AValues) { Rows.push_back(std::move(AValues)); }
};

Variant Text(const String& AValue) { return AValue.isEmpty() ? Variant::Null() : Variant(AValue); }
Variant Number(int AValue) { return Variant(static_cast<long long>(AValue)); }

}  // namespace

void TADOConnection::OpenSchema(TSchemaInfo Schema, const Variant& Restrictions,
                                const Variant& SchemaID, TADODataSet* DataSet) {
  (void)SchemaID;  // no provider-specific schemas here
  if (!DataSet) throw EADOError(QStringLiteral("No dataset to open the schema in"));
  Open();
  QSqlDatabase db = Database(this);
  const String catalog = db.databaseName();
  const String schemaName =
      db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("public") : String();
  const QStringList tables = db.tables(QSql::Tables);
  constexpr TFieldType text = ftWideString;
  std::unique_ptr<TSchemaRows> rows;
  switch (Schema) {
    case siTables:
    case siViews: {
      rows.reset(Schema == siTables
                     ? new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                        {"TABLE_NAME", text}, {"TABLE_TYPE", text}})
                     : new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                        {"TABLE_NAME", text}}));
      const auto add = [&](QSql::TableType type, const char* kind) {
        for (const String& name : db.tables(type)) {
          TRecordValues values{Text(catalog), Text(schemaName), Variant(name)};
          if (Schema == siTables) values.push_back(Variant(QString::fromLatin1(kind)));
          rows->Add(std::move(values));
        }
      };
      if (Schema == siTables) add(QSql::Tables, "TABLE");
      add(QSql::Views, "VIEW");
      if (Schema == siTables) add(QSql::SystemTables, "SYSTEM TABLE");
      break;
    }
    case siColumns:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"COLUMN_NAME", text},
                                  {"ORDINAL_POSITION", ftInteger}, {"IS_NULLABLE", ftBoolean},
                                  {"DATA_TYPE", ftInteger},
                                  {"CHARACTER_MAXIMUM_LENGTH", ftInteger}}));
      for (const String& table : tables) {
        const QSqlRecord record = db.record(table);
        for (int i = 0; i < record.count(); ++i) {
          const QSqlField field = record.field(i);
          const TFieldType type = FieldTypeOf(field, db.driverName() == QLatin1String("QSQLITE"));
          rows->Add({Text(catalog), Text(schemaName), Variant(table), Variant(field.name()),
                     Number(i + 1), Variant(field.requiredStatus() != QSqlField::Required),
                     Number(int(type)),
                     field.length() > 0 && type == ftWideString ? Number(int(field.length()))
                                                                : Variant::Null()});
        }
      }
      break;
    case siPrimaryKeys:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"COLUMN_NAME", text},
                                  {"ORDINAL", ftInteger}, {"PK_NAME", text}}));
      for (const String& table : tables) {
        const QSqlIndex primary = db.primaryIndex(table);
        for (int k = 0; k < primary.count(); ++k)
          rows->Add({Text(catalog), Text(schemaName), Variant(table),
                     Variant(primary.fieldName(k)), Number(k + 1), Text(primary.name())});
      }
      break;
    case siIndexes:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"INDEX_NAME", text},
                                  {"PRIMARY_KEY", ftBoolean}, {"UNIQUE", ftBoolean},
                                  {"ORDINAL_POSITION", ftInteger}, {"COLUMN_NAME", text}}));
      for (const String& table : tables) {
        const QSqlIndex primary = db.primaryIndex(table);
        for (int k = 0; k < primary.count(); ++k)
          rows->Add({Text(catalog), Text(schemaName), Variant(table),
                     Text(primary.name().isEmpty() ? QStringLiteral("PrimaryKey") : primary.name()),
                     Variant(true), Variant(true), Number(k + 1), Variant(primary.fieldName(k))});
        for (const TTableIndex& index : TableIndexes(db, table))
          for (int k = 0; k < index.Fields.size(); ++k)
            rows->Add({Text(catalog), Text(schemaName), Variant(table), Variant(index.Name),
                       Variant(false), Variant(index.Unique), Number(k + 1),
                       Variant(index.Fields[k])});
      }
      break;
    case siProcedures: {
      rows.reset(new TSchemaRows(
          {{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text}, {"PROCEDURE_NAME", text}}));
      TStringList names;
      GetProcedureNames(&names);
      for (int i = 0; i < names.Count(); ++i)
        rows->Add({Text(catalog), Text(schemaName), Variant(names.Strings(i))});
      break;
    }
    default:
      throw EADOError(QStringLiteral("Schema %1 is not supported here")
                          .arg(GetEnumName(TypeInfo<TSchemaInfo>(), int(Schema))));
  }
  // Restrictions keep the rows whose leading columns hold the texts given.
  std::vector<String> restrictions;
  if (VarIsArray(Restrictions)) {
    for (int i = VarArrayLowBound(Restrictions, 1); i <= VarArrayHighBound(Restrictions, 1); ++i) {
      const Variant element = Restrictions.GetElement({i});
      restrictions.push_back(VarIsNull(element) || VarIsClear(element) ? String()
                                                                     : VarToStr(element));
    }
  }
  TRecordStore records;
  records.Reset(int(rows->Columns.size()));
  for (TRecordValues& values : rows->Rows) {
    bool keep = true;
    for (size_t i = 0; i < restrictions.size() && i < values.size(); ++i)
      if (!restrictions[i].isEmpty() &&
          VarToStr(values[i]).compare(restrictions[i], Qt::CaseInsensitive) != 0)
        keep = false;
    if (keep) std::move(values.begin(), values.end(), records.Append());
  }
  DataSet->Close();
  DataSet->SetConnection(nullptr);
  DataSet->OpenRows(std::move(rows->Columns), std::move(records));
}

TADOQuery::TADOQuery(TComponent* AOwner)
    : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = Bind<&TADOQuery::SQLChanged>(this);
}

TADOQuery::~TADOQuery() { FSQL->OnChange = {}; }

void TADOQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

void TADOQuery::SQLChanged(TObject*) {
  Close();
  if (ParamCheck()) Parameters()->ParseSQL(CommandSQL(), true);
}

String TADOQuery::CommandSQL() const { return FSQL->Text(); }

String TADOQuery::UpdateTable() const { return SingleTableOf(CommandSQL()); }

int TADOQuery::ExecSQL() { return ExecuteCommand(); }

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOTable::SetTableName(const String& Value) {
  CheckInactive();
  FTableName = Value;
}

String TADOTable::CommandSQL() const { return SelectAllFrom(Connection(), FTableName); }

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADODataSet::SetCommandText(const String& Value) {
  Close();
  FCommandText = Value;
  if (ParamCheck() && FCommandType == cmdText) Parameters()->ParseSQL(FCommandText, true);
}

void TADODataSet::SetCommandType(TCommandType Value) {
  CheckInactive();
  FCommandType = Value;
}

String TADODataSet::CommandSQL() const {
  return CommandTypeSQL(Connection(), FCommandType, FCommandText);
}

String TADODataSet::UpdateTable() const {
  if (FCommandType == cmdTable || FCommandType == cmdTableDirect) return FCommandText;
  return FCommandType == cmdStoredProc ? String() : SingleTableOf(FCommandText);
}

TADOStoredProc::TADOStoredProc(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOStoredProc::SetProcedureName(const String& Value) {
  CheckInactive();
  FProcedureName = Value;
}

// Only PostgreSQL has procedures that return rows through Qt's drivers here.
void TADOStoredProc::BindCommand(String& Text, std::vector<Variant>& Values) const {
  if (!Connection()) return;
  QSqlDatabase db = Database(Connection());
  if (db.driverName() != QLatin1String("QPSQL"))
    throw EADOError(QStringLiteral("Stored procedures are not available here"));
  QStringList marks;
  for (int i = 0; i < Parameters()->Count(); ++i) {
    const TParameter* param = Parameters()->Items(i);
    if (!param->IsInput()) continue;
    marks << QStringLiteral("?");
    Values.push_back(param->Value());
  }
  Text = QStringLiteral("select * from %1(%2)")
             .arg(db.driver()->escapeIdentifier(FProcedureName, QSqlDriver::TableName),
                  marks.join(QStringLiteral(", ")));
}

void TADOStoredProc::ExecProc() {
  const bool wasActive = Active();
  if (!wasActive) Open();
  if (!IsEmpty()) {
    First();
    for (int i = 0; i < Parameters()->Count(); ++i) {
      TParameter* param = Parameters()->Items(i);
      if (param->IsInput() && param->Direction() != pdInputOutput) continue;
      TField* field = FindField(param->Name());
      if (!field && param->Direction() == pdReturnValue && FieldCount() > 0)
        field = Fields()->Fields(0);
      if (field) param->SetValue(field->Value());
    }
  }
  if (!wasActive) Close();
}

bool TADOStoredProc::RefreshParameters() {
  if (!Connection() || FProcedureName.isEmpty()) return false;
  Connection()->Open();
  QSqlDatabase db = Database(Connection());
  if (db.driverName() != QLatin1String("QPSQL")) return false;
  QSqlQuery query(db);
  query.prepare(QStringLiteral(
      "select a.name, a.mode from pg_proc p, unnest(p.proargnames,"
      " coalesce(p.proargmodes::text[], array_fill('i'::text, array[p.pronargs::int])))"
      " with ordinality as a(name, mode, n) where p.proname = ? order by a.n"));
  query.addBindValue(FProcedureName);
  if (!query.exec()) RaiseSqlError(query.lastError());
  Parameters()->BeginUpdate();
  Parameters()->Clear();
  while (query.next()) {
    const String mode = query.value(1).toString();
    const TParameterDirection direction =
        mode == u"o" || mode == u"t" ? pdOutput : (mode == u"b" ? pdInputOutput : pdInput);
    Parameters()->CreateParameter(query.value(0).toString(), ftUnknown, direction, 0,
                                  Variant::Null());
  }
  Parameters()->EndUpdate();
  return true;
}

bool TParameters::Refresh() {
  auto* procedure = Is<TADOStoredProc>(GetOwner());
  return procedure && procedure->RefreshParameters();
}

void TRDSConnection::DoConnect() {
  throw EADOError(QStringLiteral("Remote Data Service connections are not available here"));
}

TADOCommand::TADOCommand(TComponent* AOwner)
    : TComponent(AOwner), FParameters(std::make_unique<TParameters>(this)) {}

TADOCommand::~TADOCommand() { SetConnection(nullptr); }

void TADOCommand::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) {
    FConnection->UnregisterCommand(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (FConnection) {
    FConnection->RegisterCommand(this);
    FConnection->FreeNotification(this);
  }
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TADOCommand::SetCommandText(const String& Value) {
  FCommandText = Value;
  if (FParamCheck && FCommandType == cmdText) FParameters->ParseSQL(FCommandText, true);
}

TObjectStates TADOCommand::States() const {
  return FExecuting ? TObjectStates{stExecuting} : TObjectStates{stClosed};
}

int TADOCommand::Execute() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
  const String sql = CommandTypeSQL(FConnection, FCommandType, FCommandText);
  FConnection->Open();
  QSqlQuery query(Database(FConnection));
  FExecuting = true;
  try {
    String text;
    std::vector<Variant> values;
    BindParameters(sql, FParameters.get(), FParamCheck, text, values);
    ExecuteBound(query, text, values);
  } catch (...) {
    FExecuting = false;
    throw;
  }
  FExecuting = false;
  return query.numRowsAffected();
}

void TADOCommand::Assign(TPersistent* Source) {
  auto* other = Is<TADOCommand>(Source);
  if (!other) return TComponent::Assign(Source);
  SetConnection(other->FConnection);
  FCommandType = other->FCommandType;
  FCommandTimeout = other->FCommandTimeout;
  FExecuteOptions = other->FExecuteOptions;
  FParamCheck = other->FParamCheck;
  FPrepared = other->FPrepared;
  SetCommandText(other->FCommandText);
  FParameters->Assign(other->FParameters.get());
}

}  // namespace orv
