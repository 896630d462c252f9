/*
 * Implements ADO-style datasets, a command component and schema listings over the connection's SQL
 * driver. Opening a dataset binds and runs its command, copies the rows into a record store,
 * settles column types, sorts, and then works out a write target, the one table that edits go to.
 * A post or delete is written at once or, in batch mode, held in FPending and FDeleted until
 * UpdateBatch writes it or CancelBatch undoes it. Clones, loaded files and schemas open on rows
 * kept in FMemory in place of a command.
 */
#include "platform/data/adodataset.h"

#include "platform/classes/lists.h"
#include "platform/classes/rtti.h"
#include "platform/classes/strings.h"
#include "platform/data/datasource.h"
#include "platform/data/fielddefs.h"
#include "platform/data/params.h"
#include "platform/data/recordset_file.h"
#include "platform/data/recordset_xml.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqlobjects.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/identifiers.h"

#include <QDateTime>
#include <exception>
#include <functional>
#include <optional>
#include <QRegularExpression>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TCustomADODataSet, "ADODB",
  ORV_PROPERTY(CacheSize, CacheSize, SetCacheSize).Default(1),
  ORV_PROPERTY(CommandTimeout, CommandTimeout, SetCommandTimeout).Default(30),
  ORV_PROPERTY(Connection, Connection, SetConnection),
  ORV_PROPERTY(ConnectionString, ConnectionString, SetConnectionString),
  ORV_PROPERTY(CursorLocation, CursorLocation, SetCursorLocation).Default(clUseClient),
  ORV_PROPERTY(CursorType, CursorType, SetCursorType).Default(ctKeyset),
  ORV_PROPERTY(ExecuteOptions, ExecuteOptions, SetExecuteOptions),
  ORV_PROPERTY(MarshalOptions, MarshalOptions, SetMarshalOptions).Default(moMarshalAll),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(EnableBCD, EnableBCD, SetEnableBCD).Default(true),
  ORV_PROPERTY(IndexName, IndexName, SetIndexName),
  ORV_PROPERTY(IndexFieldNames, IndexFieldNames, SetIndexFieldNames),
  ORV_PROPERTY(MasterFields, MasterFields, SetMasterFields),
  ORV_PROPERTY(MaxRecords, MaxRecords, SetMaxRecords).Default(0),
  ORV_PROPERTY(Sort, Sort, SetSort),
  ORV_PROPERTY(ParamCheck, ParamCheck, SetParamCheck).Default(true),
  ORV_PROPERTY(Prepared, Prepared, SetPrepared).Default(false),
  ORV_PROPERTY(LockType, LockType, SetLockType).Default(ltOptimistic),
  ORV_PROPERTY(OnWillChangeField, OnWillChangeField, OnWillChangeField),
  ORV_PROPERTY(OnWillChangeRecord, OnWillChangeRecord, OnWillChangeRecord),
  ORV_PROPERTY(OnWillChangeRecordset, OnWillChangeRecordset, OnWillChangeRecordset),
  ORV_PROPERTY(OnWillMove, OnWillMove, OnWillMove),
  ORV_PROPERTY(OnEndOfRecordset, OnEndOfRecordset, OnEndOfRecordset),
  ORV_PROPERTY(OnFetchProgress, OnFetchProgress, OnFetchProgress),
  ORV_PROPERTY(OnFieldChangeComplete, OnFieldChangeComplete, OnFieldChangeComplete),
  ORV_PROPERTY(OnRecordChangeComplete, OnRecordChangeComplete, OnRecordChangeComplete),
  ORV_PROPERTY(OnRecordsetChangeComplete, OnRecordsetChangeComplete, OnRecordsetChangeComplete),
  ORV_PROPERTY(OnMoveComplete, OnMoveComplete, OnMoveComplete),
  ORV_PROPERTY(OnFetchComplete, OnFetchComplete, OnFetchComplete),
  ORV_PROPERTY(OnRecordsetCreate, OnRecordsetCreate, OnRecordsetCreate))

ORV_IMPLEMENT_EVENT(TWillChangeFieldEvent, "DataSet", "FieldCount", "Fields", "EventStatus")
ORV_IMPLEMENT_EVENT(TWillChangeRecordEvent, "DataSet", "Reason", "RecordCount", "EventStatus")
ORV_IMPLEMENT_EVENT(TEndOfRecordsetEvent, "DataSet", "MoreData", "EventStatus")
ORV_IMPLEMENT_EVENT(TFetchProgressEvent, "DataSet", "Progress", "MaxProgress", "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordsetReasonEvent, "DataSet", "Reason", "EventStatus")
ORV_IMPLEMENT_EVENT(TFieldChangeCompleteEvent, "DataSet", "FieldCount", "Fields", "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordChangeCompleteEvent, "DataSet", "Reason", "RecordCount",
                    "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordsetEvent, "DataSet", "Reason", "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordsetErrorEvent, "DataSet", "EventStatus")
ORV_IMPLEMENT_EVENT(TRecordsetCreate, "DataSet")
ORV_IMPLEMENT_PUBLISHED(TADOQuery, "ADODB",
  ORV_READONLY(Parameters, Parameters),
  ORV_PROPERTY(SQL, SQL, SetSQL))
ORV_IMPLEMENT_PUBLISHED(TADOTable, "ADODB",
  ORV_PROPERTY(MasterSource, DataSource, SetDataSource),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TableDirect, TableDirect, SetTableDirect).Default(false),
  ORV_PROPERTY(TableName, TableName, SetTableName))
ORV_IMPLEMENT_PUBLISHED(TADODataSet, "ADODB",
  ORV_PROPERTY(CommandText, CommandText, SetCommandText),
  ORV_PROPERTY(CommandType, CommandType, SetCommandType).Default(cmdText),
  ORV_PROPERTY(DataSetField, DataSetField, SetDataSetField),
  ORV_READONLY(Parameters, Parameters),
  ORV_PROPERTY(RDSConnection, RDSConnection, SetRDSConnection),
  ORV_PROPERTY(StoreDefs, StoreDefs, SetStoreDefs).Default(false))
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
  ORV_PROPERTY(ConnectionString, ConnectionString, SetConnectionString),
  ORV_PROPERTY(ExecuteOptions, ExecuteOptions, SetExecuteOptions),
  ORV_PROPERTY(ParamCheck, ParamCheck, SetParamCheck).Default(true),
  ORV_READONLY(Parameters, Parameters),
  ORV_PROPERTY(Prepared, Prepared, SetPrepared).Default(false))

// Where edits go: the table, its columns that the rows carry unchanged (by column index, with
// the table's name for each: an alias reads a column under another name) and the key columns
// that find a row again.
struct TCustomADODataSet::TWriteTarget {
  String Table;
  // Positions in the result, not in the table. Names, Types and Objects are indexed by the same
  // positions.
  std::vector<int> Columns;
  std::vector<String> Names;  // by column index; empty for the columns that are not written
  std::vector<TFieldType> Types;  // by column index
  // Result positions as well. With a primary key, each of its columns is here, or WriteTargetOf
  // gives no target; without one, this is a copy of Columns.
  std::vector<int> Keys;
  bool Keyless = false;  // the keys are all the columns: two rows may be alike
  int AutoKey = -1;      // the single integer key the store fills in on insert
  // The columns by index where some are object columns, whose values go as their texts.
  std::vector<TColumnInfo> Objects;
};

// Rows a dataset opens on without a command (a loaded file, a clone, a schema), and the table
// its edits go to, if any.
struct TCustomADODataSet::TMemoryRows {
  std::vector<TColumnInfo> Columns;
  // Moved into the dataset when it first opens. A later reread copies the dataset's live records
  // instead, so edits made since then are not lost.
  TRecordStore Records;
  // Copied into FTarget at each open, not moved, so that it is still here when the rows are read
  // again.
  std::unique_ptr<TWriteTarget> Target;
};

namespace {

// The open connection; null while closed.
sql::TSqlConnection* Database(const TADOConnection* connection) {
  return connection->SqlConnection();
}

// Empty while the connection is closed, so a caller that compares the name with a driver's gets a
// mismatch and needs no null check of its own.
String DriverName(const TADOConnection* connection) {
  const sql::TSqlConnection* db = Database(connection);
  return db ? db->DriverName() : String();
}


// The text with "?" for each ":name" placeholder, and the values of the parameters of those
// names.
void BindParameters(const String& sql, const TParameters* params, bool paramCheck,
                    String& text, std::vector<Variant>& values) {
  // With ParamCheck off, the text runs as written and no values are bound, so a colon in it is not
  // taken for a placeholder.
  if (!paramCheck) {
    text = sql;
    return;
  }
  // The names come back in the order of the question marks, and the values must line up with them
  // one for one: "a = :x and b = :y" becomes "a = ? and b = ?" with the values of x and y.
  std::vector<String> names;
  text = ReplaceSQLPlaceholders(sql, names);
  values.reserve(names.size());
  for (const String& name : names) values.push_back(params->ParamByName(name)->Value());
}

// A value as a column of the type takes it: a date alone or a time alone as its text.
Variant SqlColumnValue(const Variant& value, TFieldType type, TSqlDialect dialect) {
  // Only a date Variant bound for an ftDate or ftTime column turns into text. An ftDateTime column
  // keeps its Variant, as does a dialect that is not known.
  if (dialect == TSqlDialect::sdOther || VarType(value) != varDate ||
      (type != ftDate && type != ftTime))
    return value;
  return Variant(SqlDateText(value.VDouble(), type));
}

// "where" conditions that find a record again by the stored values of the columns (Null by
// "is null"; objects, where there are, by their types), adding the values to bind. SQLite
// compares dates by the moment they name, as their texts may be written in several ways.
String RowConditions(const sql::TSqlConnection* driver, const std::vector<String>& names,
                     const std::vector<TFieldType>& types, const std::vector<int>& which,
                     const TRecordValues& record, std::vector<Variant>& values,
                     const std::vector<TColumnInfo>* objects) {
  // Values are appended to those already in the list, so an update has to add the values of its
  // "set" part before it calls this: the marks are bound from left to right.
  const TSqlDialect dialect = SqlDialect(driver);
  const bool sqlite = dialect == TSqlDialect::sdSQLite;
  QStringList conditions;
  for (int column : which) {
    const String name = QuoteIdentifier(driver, names[column]);
    // A Null column gets no mark and no value, since "a = ?" bound to Null is true for no row in
    // SQL. Stored values id 5, name Null and qty 2 give three conditions but bind just 5 and 2.
    if (VarIsNull(record[column]) || VarIsClear(record[column])) {
      conditions << name + QStringLiteral(" is null");
      continue;
    }
    const TFieldType type = types[size_t(column)];
    if (sqlite && (type == ftDate || type == ftTime || type == ftDateTime))
      conditions << QStringLiteral("julianday(%1) = julianday(?)").arg(name);
    else if (objects && !(*objects)[size_t(column)].ObjectType.isEmpty())
      // A composite with a null member is not equal to itself; the value's type is the
      // column's, not an anonymous record.
      conditions << QStringLiteral("%1 is not distinct from ?::%2")
                        .arg(name, (*objects)[size_t(column)].ObjectType);
    else
      conditions << name + QStringLiteral(" = ?");
    values.push_back(SqlColumnValue(record[column], type, dialect));
  }
  return conditions.join(QStringLiteral(" and "));
}

// Runs a statement with its values bound; a change or delete that finds no row is an error.
// Writes one change. A failure is an EUpdateError with the store's own error kept, its code
// and the statement as the context.
int RunBound(TADOConnection* connection, const String& text, const std::vector<Variant>& values,
             bool mustFindRow, QVariant* insertId = nullptr) {
  // Declared outside the try so that the handler can ask the query for its error code. It is still
  // null when making the query is what failed; the code is then 0, as it is for a code that is not
  // a plain number, such as "40P01".
  std::unique_ptr<sql::TSqlQuery> query;
  try {
    query = connection->NewSqlQuery();
    connection->Run(*query, text, values);
  } catch (const EDatabaseError& e) {
    const int code = query ? query->LastError().NativeCode.toInt() : 0;
    throw EUpdateError(e.Message(), text, code, 0, &e);
  }
  // Only a count of exactly 0 means that the row was not found; a negative count passes.
  if (mustFindRow && query->NumRowsAffected() == 0) {
    // Wrapped as the inner error, so that a handler of EUpdateError finds an original error here
    // just as it does after a failed statement.
    const EADOError e(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
    throw EUpdateError(e.Message(), text, 0, 0, &e);
  }
  if (insertId) *insertId = query->LastInsertId();
  return query->NumRowsAffected();
}

// The one table a plain "select ... from NAME" reads; none for joins and unions.
String SingleTableOf(const String& sql) {
  // The first group is the name after the first "from", the second all that follows it. "select id
  // from orders where total > 5" gives "orders" and "where total > 5". Text that does not start
  // with "select" has no match and so no table.
  static const QRegularExpression from(
      QStringLiteral(R"(^\s*select\b.*?\bfrom\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|[\w.]+)\s*(.*)$)"),
      QRegularExpression::CaseInsensitiveOption |
          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = from.match(sql);
  if (!match.hasMatch()) return {};
  static const QRegularExpression joined(QStringLiteral(R"(^,|\b(join|union)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  // The rest is searched as plain text: a leading comma ("from a, b") or the word join or union at
  // any place in it means no single table, and the dataset then gets no write target.
  if (joined.match(match.captured(2)).hasMatch()) return {};
  String name = match.captured(1);
  // A first character that is no letter, digit or underscore is an opening quote or bracket; it is
  // dropped with its closing one, so [order lines] becomes order lines.
  if (name.size() > 1 && !name[0].isLetterOrNumber() && name[0] != u'_')
    name = name.mid(1, name.size() - 2);
  return name;
}

// A driver's value as the column's type holds it. The common kinds that need no conversion
// skip it: this runs for every value of every row read.
// Composite and array columns, read as their texts, become object columns holding their
// values. The catalog is asked once the rows are read.
void TakeObjectColumns(sql::TSqlConnection& Db, const std::vector<TResultColumn>& Origins,
                       std::vector<TColumnInfo>& Columns, TRecordStore& Records) {
  for (size_t i = 0; i < Columns.size(); ++i) {
    // No value means that the column is neither a composite nor an array; it keeps its type and
    // its values.
    std::optional<TColumnInfo> object =
        PostgreSQLObjectColumn(Db, Columns[i].Name, Origins[i].TypeId, Origins[i].TypeModifier);
    if (!object) continue;
    // The new description is built from the catalog and knows nothing of the result column, so its
    // read-only mark is carried over before it takes the old one's place.
    object->ReadOnly = Columns[i].ReadOnly;
    for (int r = 0; r < Records.Count(); ++r) {
      Variant& value = Records.Values(r)[i];
      value = ObjectValue(*object, value);
      SizeArrays(*object, value);
    }
    Columns[i] = std::move(*object);
  }
}

// A case returns directly only where the driver's type and the field type already agree. A
// LongLong for ftLargeint does; a LongLong for ftInteger breaks out of the switch to the general
// conversion at the end.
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
    case QMetaType::QDateTime:
      // A time stamp with its offset keeps the offset the moment came with.
      if (type == ftTimeStampOffset) {
        const QDateTime moment = value.toDateTime();
        // The offset in minutes, sign included. For 19800 seconds it is 330, written as "+05:30"
        // from 330 / 60 = 5 and 330 % 60 = 30. The parts are taken from the absolute value, so
        // -210 gives "-03:30" and not a minus sign in each part.
        const int offset = moment.offsetFromUtc() / 60;
        return ConvertToFieldType(
            Variant(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                    QStringLiteral(" %1%2:%3")
                        .arg(QChar(offset < 0 ? u'-' : u'+'))
                        .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                        .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))),
            type);
      }
      break;
    default: break;
  }
  return ConvertToFieldType(SqlValueToVariant(value), type);
}

// SQLite keeps a value of any kind in any column. Its values are read as they are stored, and
// the kinds a column held decide its field type once all are read.
enum TStoredKind : uint8_t { skInteger = 1, skFloat = 2, skText = 4, skBlob = 8 };

// Sets a bit in kinds for the stored kind of the value. One kinds byte serves a whole column, so
// after the last row it tells every kind met there. A null sets no bit and leaves the column's
// type open.
Variant StoredValue(const QVariant& value, uint8_t& kinds) {
  switch (value.typeId()) {
    case QMetaType::LongLong:
      if (value.isNull()) break;
      kinds |= skInteger;
      return Variant(static_cast<long long>(value.toLongLong()));
    case QMetaType::QString:
      if (value.isNull()) break;
      kinds |= skText;
      return Variant(value.toString());
    case QMetaType::Double:
      if (value.isNull()) break;
      kinds |= skFloat;
      return Variant(value.toDouble());
    case QMetaType::QByteArray:
      if (value.isNull()) break;
      kinds |= skBlob;
      return BytesToVariant(value.toByteArray());
    default:
      if (!value.isNull()) return SqlValueToVariant(value);
  }
  return Variant::Null();
}

// The field type of a SQLite column: its declared type (ftUnknown for none) where every value
// it held fits that type without loss, else the type that holds them all. Dates are read from
// their texts, when all of them are dates; numbers and texts together are kept as they are
// (ftVariant).
TFieldType SettledSqliteType(TFieldType declared, uint8_t kinds, bool allDates) {
  // Each flag is true when kinds has no bit beyond those it names. Integers with floats give 1 | 2
  // = 3, which passes for numbers but not for integers; integers with texts give 5 and pass for
  // none of the three.
  const bool numbers = (kinds & ~(skInteger | skFloat)) == 0;
  const bool integers = (kinds & ~skInteger) == 0;
  const bool texts = (kinds & ~skText) == 0;
  // No bits at all would make the three flags true together, so a column without values is settled
  // first: by its declared type, or as text when it declares none.
  if (kinds == 0) return declared == ftUnknown ? ftWideString : declared;
  switch (declared) {
    case ftDate:
    case ftTime:
    case ftDateTime:
      // One text that is not a date makes the whole column text, so that no value is lost. A
      // number in a date column, alone or among texts, makes it ftVariant.
      if (texts) return allDates ? declared : ftWideString;
      return ftVariant;
    case ftFMTBcd:
      if (numbers) return ftFMTBcd;
      return texts ? ftWideString : ftVariant;
    case ftBoolean:
      // A Boolean column that holds anything but integers falls through to the rules at the end,
      // which go by the values alone.
      if (integers) return ftBoolean;
      break;
    case ftFloat: return numbers ? ftFloat : ftVariant;
    case ftWideString: return texts ? ftWideString : ftVariant;
    case ftBlob: return kinds == skBlob ? ftBlob : ftVariant;
    default:
      // A declared integer column with 1 and 2.5 becomes ftFloat, which holds both. With a text or
      // blob among its values it becomes ftVariant.
      if (IsIntegerFieldType(declared)) {
        if (integers) return declared;
        return numbers ? ftFloat : ftVariant;
      }
      break;
  }
  // Reached by columns with no declared type and by those the switch leaves undecided. The
  // narrowest type comes first, because integers alone would pass the test for numbers too.
  if (integers) return ftLargeint;
  if (numbers) return ftFloat;
  if (texts) return ftWideString;
  return kinds == skBlob ? ftBlob : ftVariant;
}

// Whether the column's values as read are already what its settled type holds.
bool StoredAsSettled(TFieldType type, uint8_t kinds) {
  // Decides whether SettleColumns may skip its pass over the rows. An integer type is settled only
  // when all stored values were integers, so nothing is left to convert. An ftFloat column that
  // held integers as well needs the pass, to turn 3 into 3.0, and so do Booleans, decimals and
  // dates.
  if (type == ftVariant || type == ftWideString || type == ftBlob) return true;
  if (IsIntegerFieldType(type)) return true;
  return type == ftFloat && kinds == skFloat;
}

// "select * from" the table, its name quoted as the connection's driver quotes it.
String SelectAllFrom(const TADOConnection* connection, const String& table) {
  // Quoting depends on the driver. Without a connection there is none to ask, so the name goes in
  // as written.
  if (!connection) return QStringLiteral("select * from ") + table;
  return QStringLiteral("select * from ") +
         QuoteIdentifier(Database(connection), table);
}

// The SQL a command of the type runs: the text itself, or all of the table it names.
String CommandTypeSQL(const TADOConnection* connection, TCommandType type, const String& text) {
  // The table kinds treat the text as a bare name and make a query of it. Kinds not listed here
  // run the text unchanged.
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
      FMasterLink(std::make_unique<TMasterDataLink>(this)),
      FIndexDefs(std::make_unique<TIndexDefs>(this)),
      FParameters(std::make_unique<TParameters>(this)) {
  // The link calls these when the master's record changes or the master goes inactive. They point
  // at this object, so the destructor clears both before it lets the link go.
  FMasterLink->OnMasterChange = Bind<&TCustomADODataSet::MasterChanged>(this);
  FMasterLink->OnMasterDisable = Bind<&TCustomADODataSet::MasterDisabled>(this);
}

// The order matters. The handlers go first, so that detaching the master does not call back into
// an object being destroyed. The close is forced, so no event handler can cancel it. The
// connection is detached last, because AttachConnection demands an inactive dataset.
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
  // These values belong to the old master and would go on hiding records. They are cleared before
  // the link changes, since a new master may fill them again.
  FMasterValues.clear();
  FMasterLink->SetDataSource(Value);
  // With no source left there is no range, so the records the old master hid have to show again.
  if (!Value && Active()) Resync();
}

const String& TCustomADODataSet::MasterFields() const { return FMasterLink->FieldNames(); }

void TCustomADODataSet::SetMasterFields(const String& Value) {
  FMasterValues.clear();
  FMasterLink->SetFieldNames(Value);
  // An empty list of names ends the range that the master set, and the rows are shown anew without
  // it.
  if (Value.isEmpty() && Active()) Resync();
}

void TCustomADODataSet::SetIndexFieldNames(const String& Value) {
  const String old = FIndexFieldNames;
  FIndexFieldNames = Value;
  if (!Active()) return;
  // The index fields also name the detail fields, so the range has to be built again from the new
  // names.
  if (HasRange()) MasterChanged(nullptr);
  // A Sort text takes precedence over the index fields in OrderText, so the order would not
  // change.
  if (!FSort.trimmed().isEmpty()) return;
  // A name that is not a column raises while the order is applied. The guard then puts the old
  // names back, so the property keeps matching the order that shows; it is dismissed once the
  // order holds.
  auto failed = ScopeExit([this, &old] { FIndexFieldNames = old; });
  ApplyOrder();
  failed.Dismiss();
}

// The detail fields, paired with the master's by position. When no index fields are set, the
// master's names are taken to be the detail's too. Extra fields at the end do no harm, but too few
// raise: "CustNo;OrderNo" on the master with "CustNo" here leaves OrderNo without a partner.
std::vector<TField*> TCustomADODataSet::DetailFields() const {
  const String names = FIndexFieldNames.isEmpty() ? MasterFields() : FIndexFieldNames;
  std::vector<TField*> fields;
  // Positions in the text count from 1, and ExtractFieldName moves pos on past the name it
  // returns, which is what ends the loop.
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
  // Works only without master fields. When they are set, the master narrows the rows already read
  // (RecordInRange) and the command's parameters are left alone.
  if (!FMasterLink->Active() || !MasterFields().isEmpty()) return;
  TDataSet* master = FMasterLink->DataSet();
  for (int i = 0; i < FParameters->Count(); ++i) {
    TParameter* param = FParameters->Items(i);
    // A parameter with no master field of its name keeps the value it has.
    if (TField* field = master->FindField(param->Name())) param->SetValue(field->Value());
  }
}

// Follows the master in one of two ways. Without master fields the command runs again, and
// InternalOpen takes the new parameter values from the master on the way. With master fields
// nothing is read again: new values to match are noted, and Resync tests the records against them.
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
  // Must come before Resync, which decides what shows by the values noted here.
  FieldsBound();
  Resync();
  First();
}

// Clears first, so that an inactive link or empty names leave no range behind. After that
// FRangeFields and FMasterValues run in parallel: the detail field at i has to equal the master
// value at i. DetailFields makes sure that there are enough fields for the values.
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

// Tells whether RecordInRange can hide a record at all. The filter groups count only while the
// dataset is filtered; the master's values count regardless of that.
bool TCustomADODataSet::HasRange() const {
  const bool grouped = Filtered() && (FFilterGroup == fgPendingRecords ||
                                      FFilterGroup == fgAffectedRecords ||
                                      FFilterGroup == fgConflictingRecords);
  return grouped || !FMasterValues.empty();
}

// Tests the current record, first against the filter group and then against each master value.
bool TCustomADODataSet::RecordInRange() {
  if (Filtered()) {
    const int row = CurrentRecordId();
    if (FFilterGroup == fgPendingRecords && !FPending.count(row)) return false;
    if (FFilterGroup == fgAffectedRecords && !FAffected.count(row)) return false;
    // At most one record passes here: FConflict holds the single row that UpdateBatch noted as
    // failing.
    if (FFilterGroup == fgConflictingRecords && row != FConflict) return false;
  }
  // A Null on either side keeps the record out, and two Nulls do not match either, so a master
  // record with a Null key shows no details.
  for (size_t i = 0; i < FMasterValues.size(); ++i) {
    const Variant value = FRangeFields[i]->Value();
    if (VarIsNull(value) || VarIsClear(value) || VarIsNull(FMasterValues[i]) ||
        VarCompareValue(value, FMasterValues[i]) != vrEqual)
      return false;
  }
  return true;
}

// A new detail record takes the master's values, or RecordInRange would hide it once stored. They
// are set ahead of the inherited step, so that this already finds them in place.
void TCustomADODataSet::DoOnNewRecord() {
  for (size_t i = 0; i < FMasterValues.size(); ++i)
    FRangeFields[i]->SetValue(FMasterValues[i]);
  TDataSet::DoOnNewRecord();
}

namespace {

// The connection a component makes of its own from a connection string; none for an empty one.
std::unique_ptr<TADOConnection> ConnectionFromString(const String& ConnectionString) {
  if (ConnectionString.isEmpty()) return nullptr;
  // Made without an owner component, so that the unique_ptr is the one that frees it.
  auto connection = std::make_unique<TADOConnection>(nullptr);
  connection->SetConnectionString(ConnectionString);
  return connection;
}

}  // namespace

// Setting the dataset's own connection again changes nothing; going on would free the connection
// still in use. Otherwise the new one is attached before the own one is freed, because detaching
// has to call into the old connection while it exists.
void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value && Value == FOwnConnection.get()) return;
  AttachConnection(Value);
  FOwnConnection.reset();
  FConnectionString.clear();
}

void TCustomADODataSet::SetConnectionString(const String& Value) {
  // Needed here although AttachConnection checks too: that one returns early, before its check,
  // when the connection stays the same.
  CheckInactive();
  std::unique_ptr<TADOConnection> connection = ConnectionFromString(Value);
  // Attached before the assignment below frees the former own connection, which the dataset must
  // leave while it is still there.
  AttachConnection(connection.get());
  FOwnConnection = std::move(connection);
  FConnectionString = Value;
}

void TCustomADODataSet::AttachConnection(TADOConnection* Value) {
  // The same connection passes even on an open dataset; just a real change demands a closed one.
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
    {
      // A forced close cannot be cancelled by a handler (FireRecordsetReason), and
      // CloseUnkeptConnection leaves the connection, which is going away, alone.
      FForcedClose = true;
      auto closed = ScopeExit([this] { FForcedClose = false; });
      Close();
    }
    // Set after the close, since closing still works with the connection. Nothing is unregistered
    // here, as the connection itself is being removed.
    FConnection = nullptr;
  }
}

void TCustomADODataSet::CheckConnection() const {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
}

void TCustomADODataSet::BindCommand(String& Text, std::vector<Variant>& Values) const {
  // TADOStoredProc has its own version, which builds a call from the procedure's name and
  // parameters.
  BindParameters(CommandSQL(), FParameters.get(), FParamCheck, Text, Values);
}

void TCustomADODataSet::RunCommand(sql::TSqlQuery& Query) const {
  String text;
  std::vector<Variant> values;
  BindCommand(text, values);
  FConnection->Run(Query, text, values, FCommandTimeout);
}

TStream* TCustomADODataSet::NewBlobStream(TField* Field, TBlobStreamMode Mode) {
  return new TADOBlobStream(Field, Mode);
}

// Runs the command without opening the dataset. The query is local, so rows it may return are
// dropped with it, and only the number of rows affected is kept.
int TCustomADODataSet::ExecuteCommand() {
  CheckConnection();
  FConnection->Open();
  const std::unique_ptr<sql::TSqlQuery> query = FConnection->NewSqlQuery();
  RunCommand(*query);
  FRowsAffected = query->NumRowsAffected();
  return FRowsAffected;
}

namespace {

void CopyRecords(const TRecordStore& From, TRecordStore& To) {
  // Gives the copy the width of the source before rows are added, and each Append then returns the
  // place for one record's values.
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
  // Keyed by the record's position, which becomes its row in the copy. A change held for row 7,
  // whose record now stands third, is kept under 2.
  std::unordered_map<int, TPending> kept;
  if (reread)
    for (int record = 0; record < this->Records().Count(); ++record) {
      const auto pending = FPending.find(this->Records().RowOf(record));
      if (pending != FPending.end()) kept.emplace(record, std::move(pending->second));
    }
  FPending = std::move(kept);
  // Deleted records are not among the rows that are copied, so a reread keeps their list as it is.
  // When a command runs again, both the held changes and the held deletes are dropped.
  if (!reread) FDeleted.clear();
  FAffected.clear();
  FConflict = -1;
  if (FMemory) {
    Columns = FMemory->Columns;
    FColumnNames.clear();
    for (const TColumnInfo& column : Columns) FColumnNames.push_back(column.Name);
    FTarget = FMemory->Target ? std::make_unique<TWriteTarget>(*FMemory->Target) : nullptr;
    // Returning here leaves the rows in FMemory for the open that follows; moving them out now
    // would lose them.
    if (DefinitionsOnly()) return;
    if (reread)
      CopyRecords(this->Records(), Records);
    else
      Records = std::move(FMemory->Records);
    FetchProgress(Records.Count(), Records.Count());
    return;
  }
  CheckConnection();
  CheckSynchronous(FExecuteOptions);
  FConnection->Open();
  const std::unique_ptr<sql::TSqlQuery> query = FConnection->NewSqlQuery();
  sql::TSqlConnection& db = *Database(FConnection);
  const TSqlDialect dialect = db.Dialect();
  const bool sqlite = dialect == TSqlDialect::sdSQLite;
  // Nothing asks the catalog before the command has run: a locked file is waited for once, and
  // PostgreSQL's rows are not cut short by a query while they stream in.
  query->SetForwardOnly(true);
  // PostgreSQL's numeric values as their exact texts.
  query->SetLowPrecisionDoubles(sqlite);
  // Has to come before RunCommand, which reads the parameters as it binds them.
  TakeMasterParameters();
  // Cancel stops the command and the fetch of its rows.
  const TStatementStop::TRun running(FConnection->Stopping(), db);
  RunCommand(*query);
  if (OnRecordsetCreate) OnRecordsetCreate(this);
  const std::vector<sql::TSqlField> record = query->Record();
  const int count = int(record.size());
  std::vector<TResultColumn> origins = ResultColumns(*query);
  // Origins are read by column index below, so the list is filled up to the column count even when
  // the driver told nothing or too little. The flag remembers whether it was complete, and only
  // then may WriteTargetOf and TakeObjectColumns rely on it.
  const bool originsKnown = int(origins.size()) == count;
  origins.resize(size_t(count));
  FColumnNames.clear();
  for (int i = 0; i < count; ++i) {
    const sql::TSqlField& field = record[size_t(i)];
    TColumnInfo column;
    column.Name = field.Name;
    if (sqlite) {
      // ftUnknown (an expression, or a type SQLite leaves open): the values decide.
      column.DataType = SqliteDeclaredFieldType(origins[size_t(i)].DeclaredType);
    } else {
      // The type id from the database decides first; the driver's own type steps in when that id
      // has no field type.
      column.DataType = PostgreSQLFieldType(origins[size_t(i)].TypeId);
      if (column.DataType == ftUnknown) column.DataType = QtFieldType(field.MetaTypeId);
    }
    column.Size = column.DataType == ftWideString ? std::max(0, field.Length) : 0;
    // SQLite's driver gives no length: the declared type does ("varchar(20)").
    if (sqlite && column.DataType == ftWideString)
      column.Size = DeclaredSize(origins[size_t(i)].DeclaredType);
    // PostgreSQL's numeric(p, s) modifier holds p in its high and s in its low half.
    if (column.DataType == ftFMTBcd && origins[size_t(i)].TypeModifier >= 4) {
      // The modifier is 4 more than the packed number. numeric(10,2) comes as 10 * 65536 + 2 + 4 =
      // 655366; less 4, its low half is the scale 2 and its high half the precision 10.
      column.Size = (origins[size_t(i)].TypeModifier - 4) & 0xFFFF;
      column.Precision = ((origins[size_t(i)].TypeModifier - 4) >> 16) & 0xFFFF;
    }
    column.ReadOnly = field.ReadOnly || field.AutoValue;
    Columns.push_back(column);
    FColumnNames.push_back(column.Name);
  }
  Records.Reset(count);
  // One byte for each column, which StoredValue fills row by row and SettleColumns reads at the
  // end.
  std::vector<uint8_t> kinds(size_t(count), 0);
  const int expected = query->Size();  // -1 where the driver cannot tell
  // When only the definitions are wanted, the test stops the loop before the first fetch, and the
  // columns stand without rows.
  while (!DefinitionsOnly() && query->Next()) {
    if (FConnection->Stopping().Stopped()) break;
    Variant* values = Records.Append();
    if (sqlite) {
      for (int i = 0; i < count; ++i) values[i] = StoredValue(query->Value(i), kinds[size_t(i)]);
    } else {
      for (int i = 0; i < count; ++i)
        values[i] = ColumnValue(query->Value(i), Columns[i].DataType);
    }
    // A limit of 0 or less reads everything.
    if (FMaxRecords > 0 && Records.Count() >= FMaxRecords) break;
    // The larger of the two numbers is the maximum reported, so progress does not run past it:
    // with an unknown size of -1, 4096 rows are reported as 4096 of 4096.
    if (OnFetchProgress && Records.Count() % ProgressRows == 0)
      FetchProgress(Records.Count(), std::max(expected, Records.Count()));
  }
  // Finished before the steps below, which may ask the catalog over the same connection.
  query->Finish();
  // The loop just breaks off when stopped. Raising here keeps the rows read so far from passing
  // for the whole result.
  if (FConnection->Stopping().Stopped()) OperationCancelled();
  if (dialect == TSqlDialect::sdPostgreSQL && originsKnown)
    TakeObjectColumns(db, origins, Columns, Records);
  // Goes before the step for decimals, because a column can become ftFMTBcd only now.
  if (sqlite) SettleColumns(Columns, Records, kinds);
  if (!FEnableBCD) DecimalsAsFloats(Columns, Records);
  if (!DefinitionsOnly()) FetchProgress(Records.Count(), Records.Count());
  // Sorted after the conversions, so that values compare as what they are in the end and not as
  // the texts they may have arrived as.
  if (!OrderText().trimmed().isEmpty()) Records.Sort(SortColumns(FColumnNames, OrderText()), -1);
  FTarget.reset();
  const String table = UpdateTable();
  // A command that does not read one plain table leaves FTarget empty, and GetCanModify then
  // refuses edits.
  if (table.isEmpty()) return;
  // The origins still need the catalog to be resolved, which had to wait until the rows were in.
  if (dialect == TSqlDialect::sdPostgreSQL) ResolveResultOrigins(db, origins);
  // Incomplete origins are not passed on; WriteTargetOf then matches the columns by name.
  FTarget = WriteTargetOf(db, table, originsKnown ? &origins : nullptr, Columns);
}

// Without EnableBCD, decimal columns are read as floating-point ones.
void TCustomADODataSet::DecimalsAsFloats(std::vector<TColumnInfo>& Columns,
                                         TRecordStore& Records) {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (Columns[i].DataType != ftBCD && Columns[i].DataType != ftFMTBcd) continue;
    // Size and Precision described decimal digits and would mislead on a floating-point column, so
    // they are cleared along with the change of type.
    Columns[i].DataType = ftFloat;
    Columns[i].Size = 0;
    Columns[i].Precision = 0;
    for (int r = 0; r < Records.Count(); ++r) {
      Variant& value = Records.Values(r)[i];
      value = ConvertToFieldType(value, ftFloat);
    }
  }
}

// The columns of the records as SQLite's values settle them: each column's type from its
// declared type and the kinds of the values it held, and the values converted where the type
// holds them otherwise.
void TCustomADODataSet::SettleColumns(std::vector<TColumnInfo>& Columns, TRecordStore& Records,
                                      const std::vector<uint8_t>& Kinds) {
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TFieldType declared = Columns[i].DataType;
    // Stays true for a column of Nulls. The search ends at the first value that is not a readable
    // date text, since one is enough to rule dates out.
    bool allDates = true;
    if (declared == ftDate || declared == ftTime || declared == ftDateTime) {
      TDateTime moment;
      for (int r = 0; r < Records.Count() && allDates; ++r) {
        const Variant& value = Records.Values(r)[i];
        allDates = VarIsNull(value) || (value.IsString() && TrySqlDateText(value.AsString(), moment));
      }
    }
    const TFieldType type = SettledSqliteType(declared, Kinds[i], allDates);
    Columns[i].DataType = type;
    // The size came from a declared text length and means nothing for another type.
    if (type != ftWideString) Columns[i].Size = 0;
    if (StoredAsSettled(type, Kinds[i])) continue;
    const bool dates = type == ftDate || type == ftTime || type == ftDateTime;
    for (int r = 0; r < Records.Count(); ++r) {
      Variant& value = Records.Values(r)[i];
      TDateTime moment;
      // Read by the same parser that approved the texts above. Other values, Nulls among them, go
      // through the general conversion.
      if (dates && value.IsString() && TrySqlDateText(value.AsString(), moment))
        value = Variant::FromDate(moment);
      else
        value = ConvertToFieldType(value, type);
    }
  }
}

// Rows can be written back when the command reads one table: the columns it reads unchanged
// from that table go back to it, and its key finds a row again (without a key, all of its
// columns, which the command must then read).
std::unique_ptr<TCustomADODataSet::TWriteTarget> TCustomADODataSet::WriteTargetOf(
    sql::TSqlConnection& Db, const String& Table, const std::vector<TResultColumn>* Origins,
    std::vector<TColumnInfo>& Columns) const {
  const std::vector<TTableColumn> tableColumns = TableColumns(Db, Table);
  // Nothing is known of a table under this name, so edits have nowhere to go.
  if (tableColumns.empty()) return nullptr;
  // The last part of a dotted name, "orders" for "public.orders", to compare with the table that a
  // column's origin names.
  const String bareTable = Table.section(u'.', -1);
  const auto tableColumn = [&](const String& name) -> const TTableColumn* {
    for (const TTableColumn& column : tableColumns)
      if (SameIdentifier(column.Name, name)) return &column;
    return nullptr;
  };
  auto target = std::make_unique<TWriteTarget>();
  target->Table = Table;
  target->Names.resize(Columns.size());
  for (const TColumnInfo& column : Columns) {
    target->Types.push_back(column.DataType);
    // One object column is enough to copy the whole list, so that Objects can be read by column
    // index just like Types. It stays empty otherwise, which StoredValues and ObjectColumns take
    // as the sign that there is nothing to convert.
    if (!column.Members.empty()) target->Objects = Columns;
  }
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TTableColumn* column = nullptr;
    if (Origins) {
      // Where the database tells which column a result column reads: only those of the table,
      // and an expression (no column) never.
      const TResultColumn& origin = (*Origins)[i];
      // Compared by the origin's column, not by the result's name, so a column read under an alias
      // still finds its place in the table.
      if (!origin.Column.isEmpty() && SameIdentifier(origin.Table, bareTable))
        column = tableColumn(origin.Column);
    } else {
      // Without origins the result's name is all there is, and it has to be the table's own name
      // for the column.
      column = tableColumn(FColumnNames[i]);
    }
    // What the table does not hold (an expression under a column's name) cannot be stored.
    if (!column) {
      Columns[i].ReadOnly = true;
      continue;
    }
    target->Columns.push_back(int(i));
    target->Names[i] = column->Name;
    // A value the table cannot do without and does not make itself.
    if (column->Required && !column->HasDefault) Columns[i].Required = true;
  }
  // Leads from a table's column name back to its position in the result, or -1 when the command
  // does not read it. If it is read twice, the first one counts.
  const auto resultColumn = [&](const String& name) {
    for (int i : target->Columns)
      if (SameIdentifier(target->Names[size_t(i)], name)) return i;
    return -1;
  };
  for (const String& key : PrimaryKey(Db, Table).Fields) {
    const int column = resultColumn(key);
    // Part of a key may fit several rows, so a result that lacks one key column cannot be written
    // at all: with a key of order and line, a command that reads only order gets no target.
    if (column < 0) return nullptr;
    target->Keys.push_back(column);
  }
  if (target->Keys.empty()) {
    // Without a key, the values of all columns together have to find the row. Should one be
    // missing, rows that differ just there could not be told apart.
    if (target->Columns.size() != tableColumns.size()) return nullptr;
    target->Keys = target->Columns;
    target->Keyless = true;
  } else if (target->Keys.size() == 1 && IsIntegerFieldType(Columns[size_t(target->Keys[0])].DataType)) {
    target->AutoKey = target->Keys[0];
    // The store fills it in; a script may still give one.
    Columns[size_t(target->AutoKey)].Required = false;
  }
  return target;
}

std::vector<TField*> TCustomADODataSet::IndexFieldList() const {
  String names = FIndexFieldNames;
  // IndexFieldNames wins; IndexName is looked up only when it is empty. A name that the index
  // definitions do not hold gives an empty list, not an error.
  if (names.isEmpty() && !FIndexName.isEmpty()) {
    const int index = FIndexDefs->IndexOf(FIndexName);
    if (index >= 0) names = FIndexDefs->Items(index)->Fields();
  }
  std::vector<TField*> fields;
  int pos = 1;
  // A closed dataset ends the loop at once and gives an empty list.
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
  // Brings the definitions up to date before their names are listed.
  FIndexDefs->Update();
  FIndexDefs->GetItemNames(List);
}

String TCustomADODataSet::OrderText() const {
  // Sort comes first and is used as written. The index fields are a list with semicolons, so
  // "Region;Name" turns into "Region,Name" for SortColumns.
  if (!FSort.trimmed().isEmpty()) return FSort;
  return String(FIndexFieldNames).replace(u';', u',');
}

std::vector<std::pair<int, bool>> TCustomADODataSet::SortColumns(
    const std::vector<String>& Names, const String& Order) const {
  // Pairs of a column's index and whether it sorts downwards. "[Last Name] desc, City" gives Last
  // Name with true and City with false: split at the commas, take a direction off the end, then
  // take off the brackets.
  std::vector<std::pair<int, bool>> columns;
  for (const String& part : Order.split(u',', Qt::SkipEmptyParts)) {
    QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    bool descending = false;
    // The direction counts only after another word, so a column that is itself called "desc" can
    // be sorted by.
    if (words.size() > 1 && (SameIdentifier(words.last(), QLatin1String("desc")) ||
                             SameIdentifier(words.last(), QLatin1String("asc")))) {
      descending = SameIdentifier(words.takeLast(), QLatin1String("desc"));
    }
    String name = words.join(u' ');
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    const auto it = std::find_if(Names.begin(), Names.end(), [&](const String& n) {
      return SameIdentifier(n, name);
    });
    // An unknown name raises before anything is sorted, which lets the property setters go back to
    // their old value.
    if (it == Names.end()) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    columns.emplace_back(int(it - Names.begin()), descending);
  }
  return columns;
}

void TCustomADODataSet::ApplyOrder() {
  const String order = OrderText();
  std::vector<std::pair<TField*, bool>> keys;
  // Field numbers start at 1 and column indexes at 0. A column without a field in this dataset is
  // left out of the sort.
  for (const auto& [column, descending] : SortColumns(FColumnNames, order))
    if (TField* field = Fields()->FieldByNumber(column + 1)) keys.emplace_back(field, descending);
  // No order gives back the command's own, unless that would throw held changes away.
  if (order.trimmed().isEmpty()) {
    // Refresh runs the command again, and that drops held changes and deletes, as InternalOpen
    // does for rows that come from a command.
    if (FPending.empty() && FDeleted.empty()) Refresh();
  } else {
    SortRecords(keys);
  }
}

void TCustomADODataSet::SetSort(const String& Value) {
  const String old = FSort;
  FSort = Value;
  if (!Active()) return;
  // Set before ApplyOrder, which reads it through OrderText, and taken back if the new text names
  // an unknown column.
  auto failed = ScopeExit([this, &old] { FSort = old; });
  ApplyOrder();
  failed.Dismiss();
}

bool TCustomADODataSet::Supports(TCursorOptions CursorOptions) const {
  // The options that do not depend on editing; the three for changes are added below. A request
  // passes when no bit of it is outside the offered set: {coFind, coAddNew} on a read-only dataset
  // leaves coAddNew over and gives false.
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
    // Called with arFiltered so that the inner call goes past this branch and on to the loop.
    DeleteRecords(arFiltered);
    SetFiltered(true);
    return;
  }
  // Controls are switched off for the loop, and the guard switches them on again even when a
  // delete raises.
  DisableControls();
  auto enable = ScopeExit([this] { EnableControls(); });
  // Starts at the top; Delete removes the current record, and the loop ends when no record shows
  // any more.
  First();
  while (!IsEmpty()) Delete();
}

void TCustomADODataSet::GetDetailLinkFields(TList* MasterFields, TList* DetailFields) {
  MasterFields->Clear();
  DetailFields->Clear();
  if (!FMasterLink->Active() || FMasterLink->FieldNames().isEmpty()) return;
  for (TField* field : FMasterLink->Fields()) MasterFields->Add(field);
  // Qualified because the parameter of the same name hides the method. The entries at equal
  // positions in the two lists belong together.
  for (TField* field : TCustomADODataSet::DetailFields()) DetailFields->Add(field);
}

void TCustomADODataSet::Requery(TExecuteOptions Options) {
  CheckSynchronous(Options);
  CheckBrowseMode();
  // Fired before anything is read, so that a handler that cancels leaves the rows as they are.
  FireRecordsetReason(OnWillChangeRecordset, erRequery);
  Refresh();
  First();
  ReportEvent(OnRecordsetChangeComplete, this, erRequery);
}

void TCustomADODataSet::UpdateIndexDefs() {
  FIndexDefs->BeginUpdate();
  FIndexDefs->Clear();
  const String table = UpdateTable();
  if (FConnection && !table.isEmpty()) {
    FConnection->Open();
    sql::TSqlConnection& db = *Database(FConnection);
    const TTableIndex primary = PrimaryKey(db, table);
    const QStringList& fields = primary.Fields;
    // The key is listed first and gets a standard name when the database gives it none.
    if (!fields.isEmpty())
      FIndexDefs->Add(primary.Name.isEmpty() ? QStringLiteral("PrimaryKey") : primary.Name,
                      fields.join(u';'), {ixPrimary, ixUnique});
    // Leaves out an index whose name is already listed and one over the same fields as the primary
    // key, so that the key does not appear twice.
    for (const TTableIndex& index : TableIndexes(db, table))
      if (FIndexDefs->IndexOf(index.Name) < 0 && index.Fields != fields)
        FIndexDefs->Add(index.Name, index.Fields.join(u';'),
                        index.Unique ? TIndexOptions{ixUnique} : TIndexOptions{});
  }
  FIndexDefs->EndUpdate();
  // Marked as done even without a table or a connection, where the list is simply empty.
  FIndexDefs->SetUpdated(true);
}

void TCustomADODataSet::CommandChanged() {
  // A new command may have other fields and indexes. The definitions are only marked as out of
  // date and are read again when they are next needed.
  FieldDefs()->SetUpdated(false);
  FIndexDefs->SetUpdated(false);
}

bool TCustomADODataSet::GetCanModify() const {
  // Rows held in memory can be edited without a target; the edits then stay in the dataset.
  return FLockType != ltReadOnly && (FTarget || FMemory);
}

void TCustomADODataSet::InternalPost(const TRecordValues* OldValues, TRecordValues& NewValues) {
  const TEventReason reason = OldValues ? erUpdate : erAddNew;
  // Fired before anything is written or held, since a handler that cancels raises and the post
  // must then leave no trace.
  FireWillChangeRecord(reason, 1);
  // Three ways for an edit to go: held in batch mode, kept just in memory for own rows without a
  // target, or written to the table at once.
  if (BatchMode() || (FMemory && !FTarget)) {
    // A new record is held once it has a row (RecordStored); a changed one keeps its values
    // as read through every later edit.
    const int row = CurrentRecordId();
    // A row that is already held is left alone. It may be a new record, or one whose first values
    // are those the table still has.
    if (BatchMode() && OldValues && row >= 0 && !FPending.count(row))
      FPending[row] = TPending{false, *OldValues};
  } else {
    // Takes the new values by reference, because the store may fill in a key here that the record
    // then has to show.
    WriteRecord(OldValues, NewValues);
  }
  ReportEvent(OnRecordChangeComplete, this, reason, 1);
}

void TCustomADODataSet::RecordStored(int Row, bool Inserted) {
  // A new record has no earlier values, so its original stays empty and UpdateBatch inserts it.
  if (BatchMode() && Inserted) FPending[Row] = TPending{true, {}};
}

void TCustomADODataSet::InternalDelete(const TRecordValues& Values) {
  FireWillChangeRecord(erDelete, 1);
  if (BatchMode()) {
    const auto pending = FPending.find(CurrentRecordId());
    if (pending == FPending.end()) {
      // The held values must be those the table still has, as they are what finds the row later.
      // For an untouched record these are the current ones; for a changed one they are the
      // originals noted at its first edit.
      FDeleted.push_back(Values);
    } else {
      // A new record was never stored: it just goes.
      if (!pending->second.Inserted) FDeleted.push_back(std::move(pending->second.Original));
      FPending.erase(pending);
    }
  } else if (FTarget || !FMemory) {
    // Rows in memory without a target skip this and simply go. With neither a target nor rows of
    // its own, WriteDelete raises the read-only error.
    WriteDelete(Values);
  }
  ReportEvent(OnRecordChangeComplete, this, erDelete, 1);
}


namespace {

// A statement that changes or deletes the row the conditions find. Rows of a table without a
// key may be alike in every column: then only one of them is changed, by the database's own
// row number, so that the table keeps what the dataset shows.
String OneRowOnly(TSqlDialect dialect, const String& table, const String& where, bool keyless) {
  // For a keyless SQLite table t, the condition a = ? becomes rowid = (select rowid from t where a
  // = ? limit 1). The condition appears just once, so the bound values stay the same. With a key
  // the condition already finds one row and is returned unchanged.
  if (!keyless || dialect == TSqlDialect::sdOther) return where;
  const char* row = dialect == TSqlDialect::sdSQLite ? "rowid" : "ctid";
  return QStringLiteral("%1 = (select %1 from %2 where %3 limit 1)")
      .arg(QLatin1String(row), table, where);
}

}  // namespace

const std::vector<TColumnInfo>* TCustomADODataSet::ObjectColumns(const TWriteTarget& Target) {
  // Null tells RowConditions that there are no object columns, so it does not index into an empty
  // list.
  return Target.Objects.empty() ? nullptr : &Target.Objects;
}

// The values of a record as the store takes them: object values as their texts.
TRecordValues TCustomADODataSet::StoredValues(const TRecordValues& Values) const {
  // Most of the work is saved where the table has no object columns: the values go on as they are.
  // Otherwise a copy is changed, and the record keeps its objects.
  if (FTarget->Objects.empty()) return Values;
  TRecordValues stored = Values;
  for (size_t i = 0; i < stored.size() && i < FTarget->Objects.size(); ++i)
    if (!FTarget->Objects[i].Members.empty())
      stored[i] = ObjectText(FTarget->Objects[i], Values[i]);
  return stored;
}

// Updates when old values are given and inserts when they are null. Both sets are first turned
// into their stored form, so that objects are compared and bound as texts.
void TCustomADODataSet::WriteRecord(const TRecordValues* OldRecord, TRecordValues& NewRecord) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  const TRecordValues newValues = StoredValues(NewRecord);
  const std::optional<TRecordValues> oldStored =
      OldRecord ? std::optional(StoredValues(*OldRecord)) : std::nullopt;
  const TRecordValues* oldValues = oldStored ? &*oldStored : nullptr;
  const sql::TSqlConnection* driver = Database(FConnection);
  const std::vector<String>& names = FTarget->Names;
  auto quoted = [&](int column) { return QuoteIdentifier(driver, names[size_t(column)]); };
  const String table = QuoteIdentifier(driver, FTarget->Table);
  const std::vector<TFieldType>& types = FTarget->Types;
  const TSqlDialect dialect = SqlDialect(driver);
  QStringList columns;
  std::vector<Variant> values;
  if (oldValues) {
    // The row is found by its key and by the values as read of the columns that change, so
    // that a change another user made to them meanwhile is not overwritten.
    std::vector<int> found = FTarget->Keys;
    // Only changed columns are set, and each also joins the condition with its old value. Changing
    // name from "a" to "b" under id 7 sets name = ? where id = ? and name = ?, bound to "b", 7 and
    // "a".
    for (int column : FTarget->Columns) {
      if (SameStoredValue(newValues[column], (*oldValues)[column])) continue;
      columns << quoted(column) + QStringLiteral(" = ?");
      values.push_back(SqlColumnValue(newValues[column], types[size_t(column)], dialect));
      if (std::find(found.begin(), found.end(), column) == found.end()) found.push_back(column);
    }
    // Nothing differs, so no statement runs. One without a "set" part would not be valid SQL.
    if (columns.isEmpty()) return;
    // Adds the old values behind the new ones, in the order in which the marks stand in the
    // statement.
    const String where = RowConditions(driver, names, types, found, *oldValues, values,
                                       ObjectColumns(*FTarget));
    RunBound(FConnection,
             QStringLiteral("update %1 set %2 where %3")
                 .arg(table, columns.join(QStringLiteral(", ")),
                      OneRowOnly(dialect, table, where, FTarget->Keyless)),
             values, true);
    return;
  }
  for (int column : FTarget->Columns) {
    // Left out of the insert rather than sent as Null, so that the table's own defaults and
    // generated keys take effect.
    if (VarIsNull(newValues[column]) || VarIsClear(newValues[column])) continue;
    columns << quoted(column);
    values.push_back(SqlColumnValue(newValues[column], types[size_t(column)], dialect));
  }
  const String text =
      columns.isEmpty()
          ? QStringLiteral("insert into %1 default values").arg(table)
          : QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(u','));
  QVariant id;
  RunBound(FConnection, text, values, false, &id);
  // Taken over only when the record came without a key of its own; a key that was given stays.
  if (FTarget->AutoKey >= 0 && VarIsNull(NewRecord[FTarget->AutoKey]) && id.isValid())
    NewRecord[FTarget->AutoKey] = Variant(static_cast<long long>(id.toLongLong()));
}

// The row is found by its key columns alone, or by all columns when there is no key. Unlike an
// update, it does not compare other columns with their values as read.
void TCustomADODataSet::WriteDelete(const TRecordValues& Record) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  const TRecordValues stored = StoredValues(Record);
  const sql::TSqlConnection* db = Database(FConnection);
  const String table = QuoteIdentifier(db, FTarget->Table);
  std::vector<Variant> values;
  const String where =
      RowConditions(db, FTarget->Names, FTarget->Types, FTarget->Keys, stored, values,
                    ObjectColumns(*FTarget));
  RunBound(FConnection,
           QStringLiteral("delete from %1 where %2")
               .arg(table, OneRowOnly(SqlDialect(db), table, where, FTarget->Keyless)),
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
  // The group hides records only while the dataset is filtered, so otherwise nothing that shows
  // can change.
  if (Active() && Filtered()) Resync();
}

// Gives row ids, not positions. A row stays the same when records are sorted or erased around it,
// which is why held changes are keyed by it.
std::vector<int> TCustomADODataSet::PendingRows(TAffectRecords AffectRecords) {
  std::vector<int> rows;
  if (AffectRecords == arCurrent) {
    const int row = CurrentRecordId();
    if (FPending.count(row)) rows.push_back(row);
  } else if (AffectRecords == arFiltered) {
    for (int display = 0; display < DisplayRowCount(); ++display) {
      // Makes the display row the current one within this scope, so that CurrentRecordId answers
      // for it.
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

void TCustomADODataSet::UpdateBatch(TAffectRecords AffectRecords, int MaxErrors) {
  CheckBrowseMode();
  const bool all = AffectRecords == arAll || AffectRecords == arAllChapters;
  const std::vector<int> rows = PendingRows(AffectRecords);
  // An empty batch ends here quietly, ahead of the test for a target, so that it is no error on
  // rows without a table.
  if (rows.empty() && (!all || FDeleted.empty())) return;
  if (!FTarget) throw EADOError(QStringLiteral("The held changes have no table to go to"));
  // The results of the last batch are cleared; both filter groups that show them start anew.
  FConflict = -1;
  FAffected.clear();
  // A transaction the caller began is neither committed nor rolled back here; that stays the
  // caller's decision.
  const bool ownTransaction = !FConnection->InTransaction();
  if (ownTransaction) FConnection->BeginTrans();
  // Collected and put into the records only after the commit, since a rollback would otherwise
  // leave keys that the table does not have.
  std::vector<std::pair<int, Variant>> keys;  // keys the store gave new records, by row
  std::vector<bool> deleteFailed(all ? FDeleted.size() : 0, false);
  std::vector<bool> rowFailed(rows.size(), false);
  std::exception_ptr firstError;
  int errors = 0;
  // Past a failed write the batch goes on from a savepoint: a failed statement spoils the
  // whole transaction on some stores. Returns whether the write went through.
  const auto write = [&](int row, const std::function<void()>& Do) {
    // With no errors allowed, the first failure leaves the batch. FConflict is set before the
    // write and cleared after it, so it keeps pointing at the row when the write raises. No
    // savepoint is needed, as nothing goes on after a failure.
    if (MaxErrors == 0) {
      FConflict = row;
      Do();
      FConflict = -1;
      return true;
    }
    RunBound(FConnection, QStringLiteral("savepoint orv_batch_row"), {}, false);
    try {
      Do();
    } catch (const EDatabaseError&) {
      RunBound(FConnection, QStringLiteral("rollback to savepoint orv_batch_row"), {}, false);
      // The first failure is kept, with its row, and is the one reported in the end; later ones
      // just count.
      if (!firstError) {
        firstError = std::current_exception();
        FConflict = row;
      }
      // A negative MaxErrors sets no limit. With 2, the first two failures are passed over and the
      // third makes the count 3, which ends the batch with the first error.
      if (MaxErrors >= 0 && ++errors > MaxErrors) std::rethrow_exception(firstError);
      return false;
    }
    RunBound(FConnection, QStringLiteral("release savepoint orv_batch_row"), {}, false);
    return true;
  };
  try {
    // Deletes go before inserts and updates, so that a new record can take the key of a deleted
    // one. They have no row any more, hence -1.
    if (all)
      for (size_t i = 0; i < FDeleted.size(); ++i)
        deleteFailed[i] = !write(-1, [&] { WriteDelete(FDeleted[i]); });
    for (size_t i = 0; i < rows.size(); ++i) {
      const int row = rows[i];
      // A copy, because WriteRecord may put a new key into it. The live record is left alone until
      // the commit has gone through.
      TRecordValues values = Records().Copy(Records().RecordOfRow(row));
      const TPending& pending = FPending[row];
      rowFailed[i] = !write(row, [&] {
        WriteRecord(pending.Inserted ? nullptr : &pending.Original, values);
      });
      // Noted for new records alone; an update does not change the key that the store gave.
      if (!rowFailed[i] && pending.Inserted && FTarget->AutoKey >= 0)
        keys.emplace_back(row, values[size_t(FTarget->AutoKey)]);
    }
    if (ownTransaction) FConnection->CommitTrans();
  } catch (...) {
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
  // The records are found by row again, as the list of keys does not know their positions.
  for (const auto& [row, key] : keys)
    Records().Values(Records().RecordOfRow(row))[FTarget->AutoKey] = key;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A failed row stays in FPending and can be sent again by a later batch. A written one moves
    // to FAffected, where the fgAffectedRecords filter finds it.
    if (rowFailed[i]) continue;
    FPending.erase(rows[i]);
    FAffected.insert(rows[i]);
  }
  if (all) {
    // Just the deletes that failed stay held; the others are done and must not be sent a second
    // time.
    std::vector<TRecordValues> kept;
    for (size_t i = 0; i < FDeleted.size(); ++i)
      if (deleteFailed[i]) kept.push_back(std::move(FDeleted[i]));
    FDeleted = std::move(kept);
  }
  RecordsChanged(CurrentRecordId());
  // The records written stay written; those that failed stay held, and the first failure is
  // reported.
  if (firstError) std::rethrow_exception(firstError);
}

void TCustomADODataSet::CancelBatch(TAffectRecords AffectRecords) {
  CheckActive();
  // Drops an edit still under way, so that it is not mixed up with the held changes undone below.
  Cancel();
  const bool all = AffectRecords == arAll || AffectRecords == arAllChapters;
  const std::vector<int> rows = PendingRows(AffectRecords);
  if (rows.empty() && (!all || FDeleted.empty())) return;
  const int undone = int(rows.size() + (all ? FDeleted.size() : 0));
  // Fired with the full count before the first change, so that a cancelling handler leaves the
  // batch whole.
  FireWillChangeRecord(erUndoUpdate, undone);
  const int current = CurrentRecordId();
  FAffected.clear();
  for (int row : rows) {
    TPending& pending = FPending[row];
    // Looked up anew for each row, because Erase shifts the positions of the records behind it
    // while their rows stay the same.
    const int record = Records().RecordOfRow(row);
    if (pending.Inserted) {
      Records().Erase(record);
    } else {
      Records().Assign(record, std::move(pending.Original));
      FAffected.insert(row);
    }
    // Last for this row, since pending refers to the entry that is removed.
    FPending.erase(row);
  }
  if (all) {
    for (TRecordValues& values : FDeleted) {
      // The place of a deleted record is not kept, so it comes back at the end, under a new row.
      Records().Insert(Records().Count(), std::move(values));
      FAffected.insert(Records().RowOf(Records().Count() - 1));
    }
    FDeleted.clear();
  }
  RecordsChanged(current);
  ReportEvent(OnRecordChangeComplete, this, erUndoUpdate, undone);
}

void TCustomADODataSet::CancelUpdates() {
  // CancelBatch raises on a closed dataset; here a closed one has nothing to undo and is left in
  // peace.
  if (!Active()) return;
  CancelBatch(arAll);
}

TRecordStatusSet TCustomADODataSet::RecordStatus() const {
  if (!Active()) return {};
  // A record being inserted has no row yet, so it cannot be in FPending and is answered for by the
  // state.
  if (State() == dsInsert) return {rsNew};
  const int row = CurrentRecordId();
  if (row < 0) return {};
  const auto pending = FPending.find(row);
  if (pending == FPending.end()) return {rsUnmodified};
  return pending->second.Inserted ? TRecordStatusSet{rsNew} : TRecordStatusSet{rsModified};
}

TUpdateStatus TCustomADODataSet::UpdateStatus() const {
  // FPending describes stored records. While an edit is under way the base class answers instead.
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
    column.Precision = def->Precision();
    column.Required = def->Required();
    column.ReadOnly = def->Attributes().Contains(faReadonly);
    column.Hidden = def->Attributes().Contains(faHiddenCol);
    // Nested definitions become nested columns through the same function, to whatever depth they
    // go. The cast is needed because ChildDefs is not a const method.
    if (def->HasChildDefs()) column.Members = ColumnsOf(const_cast<TFieldDef*>(def)->ChildDefs());
    columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace

void TCustomADODataSet::OpenRows(std::vector<TColumnInfo> Columns, TRecordStore Records) {
  // Closes first, because a real close throws away FMemory and would take the new rows with it.
  // The arguments are the method's own by then, moved or copied in by the caller.
  Close();
  FMemory = std::make_unique<TMemoryRows>();
  FMemory->Columns = std::move(Columns);
  FMemory->Records = std::move(Records);
  // A store whose width does not match the columns is emptied and set to the right width, so a
  // default-made one opens as an empty dataset.
  if (FMemory->Records.Columns() != int(FMemory->Columns.size()))
    FMemory->Records.Reset(int(FMemory->Columns.size()));
  // If the open fails, the rows must go, or a later Open would use them instead of the command.
  auto failed = ScopeExit([this] { FMemory.reset(); });
  Open();
  failed.Dismiss();
}

void TCustomADODataSet::Clone(TCustomADODataSet* Source, TADOLockType LockType) {
  if (!Source) throw EADOError(QStringLiteral("No dataset to clone"));
  if (Source == this) return;
  if (!Source->Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  // The source must not be in the middle of an edit, as its records are copied as they stand.
  Source->CheckBrowseMode();
  TRecordStore records;
  CopyRecords(Source->Records(), records);
  std::vector<TColumnInfo> columns = ColumnsOf(Source->FieldDefs());
  Close();
  // Only possible after the close above. The connection is shared with the source, not owned by
  // the clone.
  SetConnection(Source->FConnection);
  FLockType = LockType == ltUnspecified ? Source->FLockType : LockType;
  auto memory = std::make_unique<TMemoryRows>();
  memory->Columns = std::move(columns);
  memory->Records = std::move(records);
  // A copy, so the clone writes to the same table on its own. The source's held changes do not
  // come along as changes: the clone shows their values as if they had been read.
  if (Source->FTarget) memory->Target = std::make_unique<TWriteTarget>(*Source->FTarget);
  FMemory = std::move(memory);
  auto failed = ScopeExit([this] { FMemory.reset(); });
  Open();
  failed.Dismiss();
}

namespace {

// -1, 0 or 1 as the record's key values stand to the keys sought (as many as given; Null
// lowest, as the records sort).
int CompareKeys(const std::vector<Variant>& Values, const std::vector<Variant>& Keys) {
  // Stops at the shorter list, so a key for the first field alone fits all records that begin with
  // it: {"Smith"} against {"Smith", "Anna"} gives 0.
  for (size_t i = 0; i < Keys.size() && i < Values.size(); ++i) {
    const bool aNull = VarIsNull(Values[i]) || VarIsClear(Values[i]);
    const bool bNull = VarIsNull(Keys[i]) || VarIsClear(Keys[i]);
    // One Null against a value decides at once, with Null as the lower; two Nulls are equal and
    // the next pair decides.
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
  // An array gives one key for each index field, from the first on. A single value stands for the
  // first field alone.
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
  // Read through the display rows, so records that a filter or a master hides cannot be found.
  for (int position = 0; position < DisplayRowCount(); ++position) {
    TDisplayRowScope scope(this, position);
    TEntry entry{position, {}};
    for (TField* field : fields) entry.Values.push_back(field->Value());
    entries.push_back(std::move(entry));
  }
  // Records with equal keys keep the order in which they show, which settles which of them
  // soFirstEQ and soLastEQ choose.
  std::stable_sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
    return CompareKeys(a.Values, b.Values) < 0;
  });
  const auto orderOf = [&](const TEntry& e) { return CompareKeys(e.Values, keys); };
  const TEntry* found = nullptr;
  // In keys 10, 20, 20, 30 a search for 20 finds the first 20 with soFirstEQ or soAfterEQ, 30 with
  // soAfter, the second 20 with soLastEQ or soBeforeEQ, and 10 with soBefore.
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
      // Searched from the end, so that the first hit is the last record that fits.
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
    // Moves past the last record, so that after a failed search the dataset stands at its end and
    // not on a record that looks found.
    Last();
    Next();
    return false;
  }
  // Position is where the record shows, counted from 0; record numbers count from 1. The sorting
  // above was on a copy and changed nothing on display.
  SetRecNo(found->Position + 1);
  return true;
}

void TCustomADODataSet::SaveToFile(const String& FileName, TPersistFormat Format) {
  // An edit under way is settled first, as the file gets the records as they are stored. The whole
  // store is handed over, hidden records included.
  CheckBrowseMode();
  const std::vector<TColumnInfo> columns = ColumnsOf(FieldDefs());
  WriteFileAtomic(FileName, Format == pfXML ? WriteRecordsetXml(columns, Records())
                                            : WriteRecordset(columns, Records()));
}

void TCustomADODataSet::LoadFromFile(const String& FileName) {
  // Read and decoded before the dataset closes, so a file that fails to load leaves the open rows
  // untouched. The format is told by the content, not by the file's name.
  const QByteArray bytes = ReadFileBytes(FileName);
  TRecordsetContents contents =
      IsRecordsetXml(bytes) ? ReadRecordsetXml(bytes) : ReadRecordset(bytes);
  Close();
  // The rows belong to no table, so edits to them stay in memory.
  SetConnection(nullptr);
  OpenRows(std::move(contents.Columns), std::move(contents.Records));
}

void TADODataSet::CreateDataSet() {
  std::vector<TColumnInfo> columns = ColumnsOf(FieldDefs());
  // Field definitions come first; the dataset's field objects serve only when there are none.
  if (columns.empty()) {
    for (int i = 0; i < Fields()->Count(); ++i) {
      const TField* field = Fields()->Fields(i);
      // Calculated and lookup fields hold no stored data and get no column.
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
  // A refresh passes through here in another state and has to keep the held changes, which
  // InternalOpen may carry over to the new rows.
  if (State() == dsInactive) {
    FPending.clear();
    FDeleted.clear();
    FAffected.clear();
    FConflict = -1;
    ReportEvent(OnRecordsetChangeComplete, this, erClose);
    CloseUnkeptConnection();
  }
}

// Without KeepConnection the connection closes with the last of its datasets; one that is
// going away (a forced close) is not touched.
void TCustomADODataSet::CloseUnkeptConnection() {
  if (FForcedClose || !FConnection || FConnection->KeepConnection() ||
      !FConnection->Connected())
    return;
  // One dataset that is still open is enough to keep the connection.
  for (int i = 0; i < FConnection->DataSetCount(); ++i)
    if (FConnection->DataSets(i)->Active()) return;
  FConnection->Close();
}

void TCustomADODataSet::RecordsRead() {
  if (!DefinitionsOnly()) ReportEvent(OnFetchComplete, this);
}

void TCustomADODataSet::FireWillChangeRecord(TEventReason Reason, int RecordCount) {
  if (!OnWillChangeRecord) return;
  TEventStatus status = esOK;
  OnWillChangeRecord(this, Reason, RecordCount, status);
  // Raises out of the caller, which is why callers fire this before they change anything.
  if (status == esCancel) OperationCancelled();
}

void TCustomADODataSet::FireRecordsetReason(const TRecordsetReasonEvent& Event,
                                            TEventReason Reason) {
  if (!Event) return;
  TEventStatus status = esOK;
  Event(this, Reason, status);
  // A forced close goes on whatever the handler says, because the dataset or its connection is
  // being destroyed.
  if (status == esCancel && !FForcedClose) OperationCancelled();
}

void TCustomADODataSet::FetchProgress(int Progress, int MaxProgress) {
  if (!OnFetchProgress) return;
  // The status is passed along but not read afterwards; a running fetch is stopped through the
  // connection's Stopping.
  TEventStatus status = esOK;
  OnFetchProgress(this, Progress, MaxProgress, status);
}

void TCustomADODataSet::DoBeforeScroll(TScrollKind Kind) {
  // Indexed by the scroll kind, so the entries must stay in the order of TScrollKind.
  static constexpr TEventReason Reasons[] = {erMoveFirst, erMoveLast, erMoveNext,
                                             erMovePrevious, erMove};
  // Kept in a member because DoAfterScroll is not told the kind and reports the same reason.
  FMoveReason = Reasons[Kind];
  FireRecordsetReason(OnWillMove, FMoveReason);
  TDataSet::DoBeforeScroll(Kind);
}

void TCustomADODataSet::DoAfterScroll() {
  TDataSet::DoAfterScroll();
  ReportEvent(OnMoveComplete, this, FMoveReason);
}

void TCustomADODataSet::DoBeforeClose() {
  FireRecordsetReason(OnWillChangeRecordset, erClose);
  TDataSet::DoBeforeClose();
}

// The handler may add records and say so with MoreData; esCancel stops the move.
bool TCustomADODataSet::DoEndOfRecords() {
  if (!OnEndOfRecordset) return false;
  const int before = RecordCount();
  bool moreData = false;
  TEventStatus status = esOK;
  OnEndOfRecordset(this, moreData, status);
  if (status == esCancel) OperationCancelled();
  // The handler's word alone is not enough: unless the count has really grown, the end stays the
  // end. Otherwise a handler that sets MoreData each time could keep the move going.
  return moreData && RecordCount() > before;
}

void TCustomADODataSet::WillChangeField(TField* Field, const Variant& Value) {
  (void)Value;
  if (!OnWillChangeField) return;
  // The handler gets the field as an array of names with one element, to go with the count of 1.
  const Variant names[] = {Variant(Field->FieldName())};
  Variant fields = VarArrayOf(std::span<const Variant>(names));
  TEventStatus status = esOK;
  OnWillChangeField(this, 1, fields, status);
  if (status == esCancel) OperationCancelled();
}

void TCustomADODataSet::FieldChanged(TField* Field) {
  if (!OnFieldChangeComplete) return;  // the names' array is built only for a handler
  const Variant names[] = {Variant(Field->FieldName())};
  ReportEvent(OnFieldChangeComplete, this, 1, VarArrayOf(std::span<const Variant>(names)));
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

// An empty text turns into Null, so a database without schemas shows Null in those columns and not
// an empty name.
Variant Text(const String& AValue) { return AValue.isEmpty() ? Variant::Null() : Variant(AValue); }
Variant Number(int AValue) { return Variant(static_cast<long long>(AValue)); }

}  // namespace

void TADOConnection::OpenSchema(TSchemaInfo Schema, const Variant& Restrictions,
                                const Variant& SchemaID, TADODataSet* DataSet) {
  (void)SchemaID;  // no provider-specific schemas here
  if (!DataSet) throw EADOError(QStringLiteral("No dataset to open the schema in"));
  Open();
  sql::TSqlConnection& db = *Database(this);
  const String catalog = db.DatabaseName();
  // The schema name is a fixed one for PostgreSQL and empty for other drivers, where Text makes it
  // Null.
  const String schemaName =
      db.DriverName() == QLatin1String("QPSQL") ? QStringLiteral("public") : String();
  const QStringList tables = db.Tables(sql::TTableKind::Tables);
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
      const auto add = [&](sql::TTableKind type, const char* kind) {
        for (const String& name : db.Tables(type)) {
          TRecordValues values{Text(catalog), Text(schemaName), Variant(name)};
          // The row has to be as wide as its columns: the listing of views has no TABLE_TYPE, so
          // it gets three values and not four.
          if (Schema == siTables) values.push_back(Variant(QString::fromLatin1(kind)));
          rows->Add(std::move(values));
        }
      };
      if (Schema == siTables) add(sql::TTableKind::Tables, "TABLE");
      add(sql::TTableKind::Views, "VIEW");
      if (Schema == siTables) add(sql::TTableKind::SystemTables, "SYSTEM TABLE");
      break;
    }
    case siColumns:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"COLUMN_NAME", text},
                                  {"ORDINAL_POSITION", ftInteger}, {"IS_NULLABLE", ftBoolean},
                                  {"DATA_TYPE", ftInteger},
                                  {"CHARACTER_MAXIMUM_LENGTH", ftInteger}}));
      for (const String& table : tables) {
        const std::vector<TTableColumn> columns = TableColumns(db, table);
        for (size_t i = 0; i < columns.size(); ++i) {
          // Positions are reported from 1, so the first column, at index 0, has ORDINAL_POSITION
          // 1. The length is given for text columns with a known size and is Null otherwise.
          const TTableColumn& column = columns[i];
          rows->Add({Text(catalog), Text(schemaName), Variant(table), Variant(column.Name),
                     Number(int(i) + 1), Variant(!column.Required), Number(int(column.DataType)),
                     column.Size > 0 && column.DataType == ftWideString ? Number(column.Size)
                                                                        : Variant::Null()});
        }
      }
      break;
    case siPrimaryKeys:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"COLUMN_NAME", text},
                                  {"ORDINAL", ftInteger}, {"PK_NAME", text}}));
      for (const String& table : tables) {
        const TTableIndex primary = PrimaryKey(db, table);
        // One row for each key column, numbered from 1 in the order of the key, so a key of two
        // columns gives two rows under the same name.
        for (int k = 0; k < primary.Fields.size(); ++k)
          rows->Add({Text(catalog), Text(schemaName), Variant(table), Variant(primary.Fields[k]),
                     Number(k + 1), Text(primary.Name)});
      }
      break;
    case siIndexes:
      rows.reset(new TSchemaRows({{"TABLE_CATALOG", text}, {"TABLE_SCHEMA", text},
                                  {"TABLE_NAME", text}, {"INDEX_NAME", text},
                                  {"PRIMARY_KEY", ftBoolean}, {"UNIQUE", ftBoolean},
                                  {"ORDINAL_POSITION", ftInteger}, {"COLUMN_NAME", text}}));
      for (const String& table : tables) {
        const TTableIndex primary = PrimaryKey(db, table);
        for (int k = 0; k < primary.Fields.size(); ++k)
          rows->Add({Text(catalog), Text(schemaName), Variant(table),
                     Text(primary.Name.isEmpty() ? QStringLiteral("PrimaryKey") : primary.Name),
                     Variant(true), Variant(true), Number(k + 1), Variant(primary.Fields[k])});
        // The other indexes follow the primary key of their table, again with one row for each
        // column. Only the key's rows have PRIMARY_KEY set.
        for (const TTableIndex& index : TableIndexes(db, table))
          for (int k = 0; k < index.Fields.size(); ++k)
            rows->Add({Text(catalog), Text(schemaName), Variant(table), Variant(index.Name),
                       Variant(false), Variant(index.Unique), Number(k + 1),
                       Variant(index.Fields[k])});
      }
      break;
    case siCatalogs:
      rows.reset(new TSchemaRows({{"CATALOG_NAME", text}}));
      rows->Add({Text(catalog)});
      break;
    case siSchemata:
      rows.reset(new TSchemaRows({{"CATALOG_NAME", text}, {"SCHEMA_NAME", text}}));
      rows->Add({Text(catalog), Text(schemaName)});
      break;
    case siForeignKeys: {
      rows.reset(new TSchemaRows({{"PK_TABLE_CATALOG", text}, {"PK_TABLE_SCHEMA", text},
                                  {"PK_TABLE_NAME", text}, {"PK_COLUMN_NAME", text},
                                  {"FK_TABLE_CATALOG", text}, {"FK_TABLE_SCHEMA", text},
                                  {"FK_TABLE_NAME", text}, {"FK_COLUMN_NAME", text},
                                  {"ORDINAL", ftInteger}}));
      const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
      // Both queries below give the same first four columns: referenced table, referenced column,
      // own column and position. The own table is either passed in or, when the name is empty,
      // read from the fifth column, which only the PostgreSQL query has.
      const auto add = [&](const String& table) {
        while (query->Next())
          rows->Add({Text(catalog), Text(schemaName), Variant(query->Value(0).toString()),
                     Text(query->Value(1).toString()), Text(catalog), Text(schemaName),
                     Variant(table.isEmpty() ? query->Value(4).toString() : table),
                     Variant(query->Value(2).toString()), Number(query->Value(3).toInt())});
      };
      if (db.Dialect() == TSqlDialect::sdSQLite) {
        // SQLite lists the foreign keys of one table at a time, so the query runs once for each
        // and the table's name comes from this loop. Its positions start at 0, hence the seq + 1.
        for (const String& table : tables) {
          // A key naming no column refers to the other table's primary key (Null here).
          Run(*query,
              QStringLiteral("select \"table\", coalesce(\"to\", ''), \"from\", seq + 1 "
                             "from pragma_foreign_key_list(?) order by id, seq"),
              {Variant(table)});
          add(table);
        }
      } else if (db.Dialect() == TSqlDialect::sdPostgreSQL) {
        // The two column lists of a key are unpacked side by side, which pairs them by position:
        // {2,3} and {1,4} give 2 with 1 as the first pair and 3 with 4 as the second.
        Run(*query,
            QStringLiteral(
                "select pk.relname, pa.attname, fa.attname, k.n, fk.relname "
                "from pg_constraint c join pg_class fk on fk.oid = c.conrelid "
                "join pg_class pk on pk.oid = c.confrelid "
                "join pg_namespace ns on ns.oid = fk.relnamespace "
                "cross join lateral unnest(c.conkey, c.confkey) with ordinality "
                "as k(fcol, pcol, n) "
                "join pg_attribute fa on fa.attrelid = c.conrelid and fa.attnum = k.fcol "
                "join pg_attribute pa on pa.attrelid = c.confrelid and pa.attnum = k.pcol "
                "where c.contype = 'f' and ns.nspname = 'public' order by fk.relname, "
                "c.conname, k.n"),
            {});
        add({});
      }
      break;
    }
    case siProcedures: {
      rows.reset(new TSchemaRows(
          {{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text}, {"PROCEDURE_NAME", text}}));
      TStringList names;
      GetProcedureNames(&names);
      for (int i = 0; i < names.Count(); ++i)
        rows->Add({Text(catalog), Text(schemaName), Variant(names.Strings(i))});
      break;
    }
    case siProcedureParameters: {
      // PARAMETER_TYPE: 1 input, 2 input and output, 3 output, 4 the function's result
      // (which output parameters, where there are any, make up).
      rows.reset(new TSchemaRows({{"PROCEDURE_CATALOG", text}, {"PROCEDURE_SCHEMA", text},
                                  {"PROCEDURE_NAME", text}, {"PARAMETER_NAME", text},
                                  {"ORDINAL_POSITION", ftInteger}, {"PARAMETER_TYPE", ftInteger},
                                  {"TYPE_NAME", text}}));
      // SQLite has no procedures, so none has parameters.
      if (db.Dialect() != TSqlDialect::sdPostgreSQL) break;
      const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
      // The first half gives one row at position 0 for a function's own result, unless it has
      // output parameters or returns void or record; the second half gives the parameters. Sorting
      // by the specific name as well keeps functions that share a name from mixing their
      // parameters.
      Run(*query,
          QStringLiteral(
              "select * from (select r.routine_schema, r.routine_name, '' as name, 0 as n, "
              "4, r.data_type, r.specific_name from information_schema.routines r "
              "where r.data_type not in ('void', 'record') and not exists (select 1 from "
              "information_schema.parameters o where o.specific_schema = r.specific_schema and "
              "o.specific_name = r.specific_name and o.parameter_mode in ('OUT', 'INOUT')) "
              "union all "
              "select r.routine_schema, r.routine_name, coalesce(p.parameter_name, ''), "
              "p.ordinal_position, case p.parameter_mode when 'INOUT' then 2 when 'OUT' then 3 "
              "else 1 end, p.data_type, r.specific_name from information_schema.routines r "
              "join information_schema.parameters p on p.specific_schema = r.specific_schema "
              "and p.specific_name = r.specific_name) a(schema, routine, name, n, kind, type, id) "
              "where schema not in ('pg_catalog', 'information_schema') "
              "and schema not like 'pg\\_%' order by routine, id, n"),
          {});
      while (query->Next())
        rows->Add({Text(catalog), Text(query->Value(0).toString()),
                   Variant(query->Value(1).toString()), Text(query->Value(2).toString()),
                   Number(query->Value(3).toInt()), Number(query->Value(4).toInt()),
                   Text(query->Value(5).toString())});
      break;
    }
    case siCheckConstraints: {
      rows.reset(new TSchemaRows({{"CONSTRAINT_CATALOG", text}, {"CONSTRAINT_SCHEMA", text},
                                  {"CONSTRAINT_NAME", text}, {"CHECK_CLAUSE", text},
                                  {"TABLE_NAME", text}}));
      const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
      if (db.Dialect() == TSqlDialect::sdSQLite) {
        // SQLite is asked for the stored "create table" texts, and the clauses are picked out of
        // them by SqliteCheckClauses.
        Run(*query,
            QStringLiteral("select name, sql from sqlite_master where type = 'table' and "
                           "sql is not null order by name"),
            {});
        while (query->Next()) {
          const String table = query->Value(0).toString();
          for (const TCheckClause& check : SqliteCheckClauses(query->Value(1).toString()))
            rows->Add({Text(catalog), Text(schemaName), Text(check.Name), Variant(check.Clause),
                       Variant(table)});
        }
        break;
      }
      if (db.Dialect() != TSqlDialect::sdPostgreSQL)
        throw EADOError(QStringLiteral("Schema siCheckConstraints is not supported by %1")
                            .arg(db.DriverName()));
      Run(*query,
          QStringLiteral("select ns.nspname, c.conname, pg_get_constraintdef(c.oid), t.relname "
                         "from pg_constraint c join pg_class t on t.oid = c.conrelid "
                         "join pg_namespace ns on ns.oid = c.connamespace where c.contype = 'c' "
                         "and ns.nspname not in ('pg_catalog', 'information_schema') "
                         "and ns.nspname not like 'pg\\_%' order by t.relname, c.conname"),
          {});
      while (query->Next()) {
        // The definition reads "CHECK (clause)": the clause is what the schema gives.
        String clause = query->Value(2).toString();
        // Takes off the six characters of "CHECK " and leaves the parentheses: "CHECK ((qty > 0))"
        // becomes "((qty > 0))".
        if (clause.startsWith(QLatin1String("CHECK "))) clause = clause.mid(6);
        rows->Add({Text(catalog), Text(query->Value(0).toString()),
                   Variant(query->Value(1).toString()), Variant(clause),
                   Variant(query->Value(3).toString())});
      }
      break;
    }
    default:
      throw EADOError(QStringLiteral("Schema %1 is not supported here")
                          .arg(GetEnumName(TypeInfo<TSchemaInfo>(), int(Schema))));
  }
  // Restrictions keep the rows whose leading columns hold the texts given.
  std::vector<String> restrictions;
  // Anything but an array restricts nothing. An empty or Null element lets its column hold
  // anything, so {Null, Null, "orders"} on siColumns keeps the columns of the table orders,
  // whatever its letter case.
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
    // Restrictions and values are paired from the left, and restrictions beyond the last column
    // are ignored.
    for (size_t i = 0; i < restrictions.size() && i < values.size(); ++i)
      if (!restrictions[i].isEmpty() &&
          VarToStr(values[i]).compare(restrictions[i], Qt::CaseInsensitive) != 0)
        keep = false;
    if (keep) std::move(values.begin(), values.end(), records.Append());
  }
  // The dataset is touched only now that the rows are complete, so a schema that fails leaves it
  // open on what it had. Without a connection the rows have no table to be written to.
  DataSet->Close();
  DataSet->SetConnection(nullptr);
  DataSet->OpenRows(std::move(rows->Columns), std::move(records));
}

TADOQuery::TADOQuery(TComponent* AOwner)
    : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // A script or form changes the lines of the list directly, so the query learns of a new text
  // through this handler.
  FSQL->OnChange = Bind<&TADOQuery::SQLChanged>(this);
}

// The list outlives this body by a moment; cleared, it cannot call back into a query that is being
// destroyed.
TADOQuery::~TADOQuery() { FSQL->OnChange = {}; }

void TADOQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

// A form file holds SQL after Active: reading it must not close what Active will open.
void TADOQuery::SQLChanged(TObject*) {
  // The new text ends an open result, since the rows no longer belong to the command. Definitions
  // are then marked out of date and the parameters parsed from the new text.
  if (!ComponentState().Contains(csReading)) Close();
  CommandChanged();
  if (ParamCheck()) Parameters()->ParseSQL(CommandSQL(), true);
}

String TADOQuery::CommandSQL() const { return FSQL->Text(); }

String TADOQuery::UpdateTable() const { return SingleTableOf(CommandSQL()); }

int TADOQuery::ExecSQL() { return ExecuteCommand(); }

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOTable::SetReadOnly(bool Value) {
  CheckInactive();
  FReadOnly = Value;
}

// ReadOnly is a condition on top of the inherited ones: a lock type of ltReadOnly or a missing
// target still forbids edits.
bool TADOTable::GetCanModify() const { return !FReadOnly && TCustomADODataSet::GetCanModify(); }

void TADOTable::SetTableName(const String& Value) {
  CheckInactive();
  FTableName = Value;
  CommandChanged();
}

String TADOTable::CommandSQL() const { return SelectAllFrom(Connection(), FTableName); }

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADODataSet::SetRDSConnection(TRDSConnection* Value) {
  if (FRDSConnection == Value) return;
  // The request for notice moves from the old object to the new, so that Notification can clear
  // the pointer when the object is freed.
  if (FRDSConnection) FRDSConnection->RemoveFreeNotification(this);
  FRDSConnection = Value;
  if (Value) Value->FreeNotification(this);
}

void TADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomADODataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRDSConnection) FRDSConnection = nullptr;
}

void TADODataSet::SetCommandText(const String& Value) {
  // While a form is read, a close here would undo an Active that came earlier in it.
  if (!ComponentState().Contains(csReading)) Close();
  FCommandText = Value;
  CommandChanged();
  // Only SQL text can hold placeholders; a table's name is not searched for parameters.
  if (ParamCheck() && FCommandType == cmdText) Parameters()->ParseSQL(FCommandText, true);
}

void TADODataSet::SetCommandType(TCommandType Value) {
  CheckInactive();
  FCommandType = Value;
  CommandChanged();
}

String TADODataSet::CommandSQL() const {
  return CommandTypeSQL(Connection(), FCommandType, FCommandText);
}

String TADODataSet::UpdateTable() const {
  // With the table kinds the text is already the name. A procedure's rows belong to no table and
  // cannot be written back.
  if (FCommandType == cmdTable || FCommandType == cmdTableDirect) return FCommandText;
  return FCommandType == cmdStoredProc ? String() : SingleTableOf(FCommandText);
}

TADOStoredProc::TADOStoredProc(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOStoredProc::SetProcedureName(const String& Value) {
  CheckInactive();
  FProcedureName = Value;
  CommandChanged();
}

// Only PostgreSQL has procedures that return rows through Qt's drivers here.
void TADOStoredProc::BindCommand(String& Text, std::vector<Variant>& Values) const {
  if (!Connection()) return;
  // The name is empty while the connection is closed, so it has to be open by now; InternalOpen
  // and ExecuteCommand open it before they run the command.
  if (DriverName(Connection()) != QLatin1String("QPSQL"))
    throw EADOError(QStringLiteral("Stored procedures are not available here"));
  QStringList marks;
  // Parameters are bound by position, and those that only return a value get no mark. With inputs
  // a and b and an output c, the procedure f runs as select * from f(?, ?), its name quoted.
  for (int i = 0; i < Parameters()->Count(); ++i) {
    const TParameter* param = Parameters()->Items(i);
    if (!param->IsInput()) continue;
    marks << QStringLiteral("?");
    Values.push_back(param->Value());
  }
  Text = QStringLiteral("select * from %1(%2)")
             .arg(QuoteIdentifier(Database(Connection()), FProcedureName),
                  marks.join(QStringLiteral(", ")));
}

void TADOStoredProc::ExecProc() {
  // A closed dataset is opened, which runs the procedure, and closed again at the end. One that is
  // already open is not run a second time; its first record is read as it is.
  const bool wasActive = Active();
  if (!wasActive) Open();
  if (!IsEmpty()) {
    First();
    for (int i = 0; i < Parameters()->Count(); ++i) {
      TParameter* param = Parameters()->Items(i);
      // Pure inputs keep the value the caller gave; parameters that go both ways take the new one.
      if (param->IsInput() && param->Direction() != pdInputOutput) continue;
      TField* field = FindField(param->Name());
      // A function's result seldom has a column named like the parameter, so the first column is
      // taken for it.
      if (!field && param->Direction() == pdReturnValue && FieldCount() > 0)
        field = Fields()->Fields(0);
      if (field) param->SetValue(field->Value());
    }
  }
  if (!wasActive) Close();
}

bool TADOStoredProc::RefreshParameters() {
  // Each refusal returns before Parameters is touched, so the present list stays.
  if (!Connection() || FProcedureName.isEmpty()) return false;
  Connection()->Open();
  if (DriverName(Connection()) != QLatin1String("QPSQL")) return false;
  const std::unique_ptr<sql::TSqlQuery> query = Connection()->NewSqlQuery();
  // The catalog leaves the modes empty for a procedure with inputs alone. The coalesce then puts
  // an "i" for each argument, so that names and modes still pair up.
  query->Prepare(QStringLiteral(
      "select a.name, a.mode from pg_proc p, unnest(p.proargnames,"
      " coalesce(p.proargmodes::text[], array_fill('i'::text, array[p.pronargs::int])))"
      " with ordinality as a(name, mode, n) where p.proname = ? order by a.n"));
  query->BindValue(0, FProcedureName);
  if (!query->Exec()) RaiseSqlError(query->LastError());
  Parameters()->BeginUpdate();
  Parameters()->Clear();
  while (query->Next()) {
    const String mode = query->Value(1).toString();
    // "o" and "t" (a column of a returned table) are outputs and "b" goes both ways; the remaining
    // modes count as input.
    const TParameterDirection direction =
        mode == u"o" || mode == u"t" ? pdOutput : (mode == u"b" ? pdInputOutput : pdInput);
    Parameters()->CreateParameter(query->Value(0).toString(), ftUnknown, direction, 0,
                                  Variant::Null());
  }
  Parameters()->EndUpdate();
  return true;
}

bool TParameters::Refresh() {
  // Only a stored procedure component can ask the database for its parameters. For another owner
  // the answer is false and the list is unchanged.
  auto* procedure = Is<TADOStoredProc>(GetOwner());
  return procedure && procedure->RefreshParameters();
}

void TRDSConnection::DoConnect() {
  throw EADOError(QStringLiteral("Remote Data Service connections are not available here"));
}

TADOCommand::TADOCommand(TComponent* AOwner)
    : TComponent(AOwner), FParameters(std::make_unique<TParameters>(this)) {}

// Detaches from the connection, which would otherwise keep a registered pointer to this command,
// and frees an own connection.
TADOCommand::~TADOCommand() { SetConnection(nullptr); }

void TADOCommand::SetConnection(TADOConnection* Value) {
  // The own connection is already attached, and going on would free it while in use. In the other
  // cases it is detached first and freed after.
  if (Value && Value == FOwnConnection.get()) return;
  AttachConnection(Value);
  FOwnConnection.reset();
  FConnectionString.clear();
}

void TADOCommand::SetConnectionString(const String& Value) {
  std::unique_ptr<TADOConnection> connection = ConnectionFromString(Value);
  // Attached first, so that the command leaves its former own connection before the next line
  // frees it.
  AttachConnection(connection.get());
  FOwnConnection = std::move(connection);
  FConnectionString = Value;
}

void TADOCommand::AttachConnection(TADOConnection* Value) {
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
  // The connection is being removed, so only the pointer is dropped.
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TADOCommand::SetCommandText(const String& Value) {
  FCommandText = Value;
  // Parsed with the type and ParamCheck as they are at this moment, so both have to be set before
  // the text for it to count.
  if (FParamCheck && FCommandType == cmdText) FParameters->ParseSQL(FCommandText, true);
}

TObjectStates TADOCommand::States() const {
  return FExecuting ? TObjectStates{stExecuting} : TObjectStates{stClosed};
}

int TADOCommand::Execute() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
  const String sql = CommandTypeSQL(FConnection, FCommandType, FCommandText);
  FConnection->Open();
  const std::unique_ptr<sql::TSqlQuery> query = FConnection->NewSqlQuery();
  // The former state is put back at the end, not simply false: an Execute called from within
  // another, by an event handler for instance, leaves the outer one marked as running.
  const bool wasExecuting = FExecuting.exchange(true);
  const auto executing = ScopeExit([this, wasExecuting] { FExecuting = wasExecuting; });
  String text = sql;
  TExecuteOptions options = FExecuteOptions;
  // Comes before the check of the options and the binding, so that both work with the text and
  // options as this call leaves them.
  FConnection->WillExecute(text, options, this);
  CheckSynchronous(options);
  std::vector<Variant> values;
  String bound;
  BindParameters(text, FParameters.get(), FParamCheck, bound, values);
  FConnection->Run(*query, bound, values, FCommandTimeout);
  // Read while the query is still at hand, and given to both the completion event and the caller.
  const int affected = query->NumRowsAffected();
  FConnection->ExecuteComplete(affected, this);
  return affected;
}

void TADOCommand::Cancel() {
  // Without a running Execute this does nothing, so it does not stop other work on a shared
  // connection.
  if (FExecuting && FConnection) FConnection->Cancel();
}

void TADOCommand::Assign(TPersistent* Source) {
  auto* other = Is<TADOCommand>(Source);
  if (!other) return TComponent::Assign(Source);
  // Takes the other command's connection as a shared one, even where that command made it from a
  // connection string.
  SetConnection(other->FConnection);
  FCommandType = other->FCommandType;
  FCommandTimeout = other->FCommandTimeout;
  FExecuteOptions = other->FExecuteOptions;
  FParamCheck = other->FParamCheck;
  FPrepared = other->FPrepared;
  // After the type and ParamCheck, which decide whether the text is parsed for parameters. The
  // parameters are assigned last, so that the source's list replaces the one just parsed.
  SetCommandText(other->FCommandText);
  FParameters->Assign(other->FParameters.get());
}

}  // namespace orv
