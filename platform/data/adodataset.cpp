#include "platform/data/adodataset.h"

#include "platform/classes/strings.h"
#include "platform/data/sqlvalues.h"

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
  ORV_PROPERTY(MaxRecords, MaxRecords, SetMaxRecords).Default(0),
  ORV_PROPERTY(ParamCheck, ParamCheck, SetParamCheck).Default(true))
ORV_IMPLEMENT_PUBLISHED(TADOQuery, "ADODB",
  ORV_PROPERTY(SQL, SQL, SetSQL))
ORV_IMPLEMENT_PUBLISHED(TADOTable, "ADODB",
  ORV_PROPERTY(TableName, TableName, SetTableName))

// Where edits go: the table, its columns that the rows carry (by column index) and the key
// columns that find a row again.
struct TCustomADODataSet::TWriteTarget {
  String Table;
  std::vector<int> Columns;
  std::vector<int> Keys;
  int AutoKey = -1;  // the single integer key the store fills in on insert
};

namespace {

QSqlDatabase Database(const TADOConnection* connection) {
  return QSqlDatabase::database(connection->SqlConnectionName(), false);
}

[[noreturn]] void RaiseQueryError(const QSqlQuery& query) {
  String text = query.lastError().databaseText();
  if (text.isEmpty()) text = query.lastError().text();
  throw EADOError(text);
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

void BindParameters(QSqlQuery& query, const TParams* params, const std::vector<String>& names) {
  for (int i = 0; i < int(names.size()); ++i)
    query.bindValue(i, VariantToSqlValue(params->ParamByName(names[i])->Value()));
}

}  // namespace

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner), FParameters(std::make_unique<TParams>(this)) {}

TCustomADODataSet::~TCustomADODataSet() {
  Close();
  SetConnection(nullptr);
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
    Close();
    FConnection = nullptr;
  }
}

void TCustomADODataSet::CheckConnection() const {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
}

int TCustomADODataSet::ExecuteCommand() {
  CheckConnection();
  FConnection->Open();
  std::vector<String> names;
  const String text = FParamCheck ? FParameters->ParseSQL(CommandSQL(), false, &names)
                                  : CommandSQL();
  QSqlQuery query(Database(FConnection));
  if (!query.prepare(text)) RaiseQueryError(query);
  BindParameters(query, FParameters.get(), names);
  if (!query.exec()) RaiseQueryError(query);
  FRowsAffected = query.numRowsAffected();
  return FRowsAffected;
}

void TCustomADODataSet::InternalOpen(std::vector<TColumnInfo>& Columns,
                                     std::vector<TRecordValues>& Records) {
  CheckConnection();
  FConnection->Open();
  QSqlDatabase db = Database(FConnection);
  const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
  std::vector<String> names;
  const String text = FParamCheck ? FParameters->ParseSQL(CommandSQL(), false, &names)
                                  : CommandSQL();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(text)) RaiseQueryError(query);
  BindParameters(query, FParameters.get(), names);
  if (!query.exec()) RaiseQueryError(query);
  const QSqlRecord record = query.record();
  // SQLite tells a column's type only from its declaration; the table's record has it.
  const String table = UpdateTable();
  const QSqlRecord tableRecord = table.isEmpty() ? QSqlRecord() : db.record(table);
  FColumnNames.clear();
  for (int i = 0; i < record.count(); ++i) {
    QSqlField field = record.field(i);
    if (tableRecord.contains(field.name()) &&
        field.metaType().id() == QMetaType::UnknownType)
      field = tableRecord.field(field.name());
    TColumnInfo column;
    column.Name = field.name();
    column.DataType = FieldTypeOf(field, sqlite);
    column.Size = column.DataType == ftWideString ? std::max(0, int(field.length())) : 0;
    column.ReadOnly = field.isReadOnly() || field.isAutoValue();
    Columns.push_back(column);
    FColumnNames.push_back(column.Name);
  }
  const int count = record.count();
  while (query.next()) {
    TRecordValues values(count);
    for (int i = 0; i < count; ++i)
      values[i] = ConvertToFieldType(SqlValueToVariant(query.value(i)), Columns[i].DataType);
    Records.push_back(std::move(values));
    if (FMaxRecords > 0 && int(Records.size()) >= FMaxRecords) break;
  }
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

bool TCustomADODataSet::GetCanModify() const { return FTarget != nullptr; }

void TCustomADODataSet::InternalPost(const TRecordValues* OldValues, TRecordValues& NewValues) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  QSqlDatabase db = Database(FConnection);
  QSqlDriver* driver = db.driver();
  auto quoted = [&](int column) {
    return driver->escapeIdentifier(FColumnNames[column], QSqlDriver::FieldName);
  };
  const String table = driver->escapeIdentifier(FTarget->Table, QSqlDriver::TableName);
  QStringList assignments;
  std::vector<Variant> values;
  String text;
  if (OldValues) {
    for (int column : FTarget->Columns) {
      if (VarCompareValue(NewValues[column], (*OldValues)[column]) == vrEqual &&
          VarType(NewValues[column]) == VarType((*OldValues)[column]))
        continue;
      assignments << quoted(column) + QStringLiteral(" = ?");
      values.push_back(NewValues[column]);
    }
    if (assignments.isEmpty()) return;
    QStringList conditions;
    for (int column : FTarget->Keys) {
      const Variant& old = (*OldValues)[column];
      if (VarIsNull(old) || VarIsClear(old)) {
        conditions << quoted(column) + QStringLiteral(" is null");
      } else {
        conditions << quoted(column) + QStringLiteral(" = ?");
        values.push_back(old);
      }
    }
    text = QStringLiteral("update %1 set %2 where %3")
               .arg(table, assignments.join(QStringLiteral(", ")),
                    conditions.join(QStringLiteral(" and ")));
  } else {
    QStringList columns;
    for (int column : FTarget->Columns) {
      if (VarIsNull(NewValues[column]) || VarIsClear(NewValues[column])) continue;
      columns << quoted(column);
      values.push_back(NewValues[column]);
    }
    text = columns.isEmpty()
               ? QStringLiteral("insert into %1 default values").arg(table)
               : QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")),
                          QStringList(columns.size(), QStringLiteral("?")).join(u','));
  }
  QSqlQuery query(db);
  if (!query.prepare(text)) RaiseQueryError(query);
  for (int i = 0; i < int(values.size()); ++i) query.bindValue(i, VariantToSqlValue(values[i]));
  if (!query.exec()) RaiseQueryError(query);
  if (OldValues && query.numRowsAffected() == 0)
    throw EADOError(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
  if (!OldValues && FTarget->AutoKey >= 0 && VarIsNull(NewValues[FTarget->AutoKey])) {
    const QVariant id = query.lastInsertId();
    if (id.isValid()) NewValues[FTarget->AutoKey] = Variant(static_cast<long long>(id.toLongLong()));
  }
}

void TCustomADODataSet::InternalDelete(const TRecordValues& Values) {
  if (!FTarget) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  QSqlDatabase db = Database(FConnection);
  QSqlDriver* driver = db.driver();
  QStringList conditions;
  std::vector<Variant> values;
  for (int column : FTarget->Keys) {
    const String name = driver->escapeIdentifier(FColumnNames[column], QSqlDriver::FieldName);
    if (VarIsNull(Values[column]) || VarIsClear(Values[column])) {
      conditions << name + QStringLiteral(" is null");
    } else {
      conditions << name + QStringLiteral(" = ?");
      values.push_back(Values[column]);
    }
  }
  const String text =
      QStringLiteral("delete from %1 where %2")
          .arg(driver->escapeIdentifier(FTarget->Table, QSqlDriver::TableName),
               conditions.join(QStringLiteral(" and ")));
  QSqlQuery query(db);
  if (!query.prepare(text)) RaiseQueryError(query);
  for (int i = 0; i < int(values.size()); ++i) query.bindValue(i, VariantToSqlValue(values[i]));
  if (!query.exec()) RaiseQueryError(query);
  if (query.numRowsAffected() == 0)
    throw EADOError(QStringLiteral(
        "Row cannot be located for updating. Some values may have been changed since it was "
        "last read."));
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

// The one table a plain "select ... from NAME" reads; none for joins and unions.
String TADOQuery::UpdateTable() const {
  static const QRegularExpression from(
      QStringLiteral(R"(^\s*select\b.*?\bfrom\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|[\w.]+)\s*(.*)$)"),
      QRegularExpression::CaseInsensitiveOption |
          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = from.match(CommandSQL());
  if (!match.hasMatch()) return {};
  static const QRegularExpression joined(QStringLiteral(R"(^,|\b(join|union)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (joined.match(match.captured(2)).hasMatch()) return {};
  String name = match.captured(1);
  if (name.size() > 1 && !name[0].isLetterOrNumber() && name[0] != u'_')
    name = name.mid(1, name.size() - 2);
  return name;
}

int TADOQuery::ExecSQL() { return ExecuteCommand(); }

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOTable::SetTableName(const String& Value) {
  CheckInactive();
  FTableName = Value;
}

String TADOTable::CommandSQL() const {
  if (!Connection()) return QStringLiteral("select * from ") + FTableName;
  return QStringLiteral("select * from ") +
         Database(Connection()).driver()->escapeIdentifier(FTableName, QSqlDriver::TableName);
}

}  // namespace orv
