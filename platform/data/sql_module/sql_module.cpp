// The connections and statements of the data layer on Qt's SQL library (sql_support.h).

#include "platform/data/sql_support.h"
#include "platform/rtl/modules.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

namespace orv::sql {

namespace {

TSqlDialect DialectOf(const QSqlDriver* Driver) {
  // A connection or query may have no driver; it then counts as sdOther, like each database system
  // not named below.
  if (!Driver) return TSqlDialect::sdOther;
  switch (Driver->dbmsType()) {
    case QSqlDriver::SQLite: return TSqlDialect::sdSQLite;
    case QSqlDriver::PostgreSQL: return TSqlDialect::sdPostgreSQL;
    default: return TSqlDialect::sdOther;
  }
}

TSqlError ErrorOf(const QSqlError& Error) {
  // The values fill TSqlError by position, so their order must follow its fields.
  return {Error.databaseText(), Error.driverText(), Error.text(), Error.nativeErrorCode()};
}

std::vector<TSqlField> FieldsOf(const QSqlRecord& Record) {
  std::vector<TSqlField> fields;
  fields.reserve(size_t(Record.count()));
  for (int i = 0; i < Record.count(); ++i) {
    const QSqlField field = Record.field(i);
    // Filled by position too. Qt reports whether a field is required as yes, no or unknown;
    // unknown becomes false here. The length is negative when the driver doesn't know it.
    fields.push_back({field.name(), field.metaType().id(), int(field.length()),
                      field.requiredStatus() == QSqlField::Required, field.isReadOnly(),
                      field.isAutoValue()});
  }
  return fields;
}

// Returns the driver's native handle, or null if the variant holds no pointer. TypeName is set in
// both cases and is what a caller has to check before casting the result.
void* HandleOf(const QVariant& Handle, QByteArray& TypeName) {
  TypeName = QByteArray(Handle.typeName());
  // Qt keeps the driver's handles as pointers in the variant.
  if (!Handle.isValid() || !TypeName.endsWith('*')) return nullptr;
  // constData gives the address of the pointer kept inside the variant, so one dereference yields
  // the handle itself.
  return *static_cast<void* const*>(Handle.constData());
}

// Passes each call on to one QSqlQuery and turns Qt's records and errors into the data layer's own
// structures. Values are bound by position between Prepare and the Exec without text; the other
// Exec runs its text directly. Next must succeed before Value can return anything.
class TQtSqlQuery final : public TSqlQuery {
public:
  explicit TQtSqlQuery(const QSqlDatabase& Db) : FQuery(Db) {}
  TSqlDialect Dialect() const override { return DialectOf(FQuery.driver()); }
  void SetForwardOnly(bool Value) override { FQuery.setForwardOnly(Value); }
  void SetLowPrecisionDoubles(bool Value) override {
    // With high precision Qt's drivers may deliver numerics as strings to keep all digits; low
    // precision asks for doubles.
    FQuery.setNumericalPrecisionPolicy(Value ? QSql::LowPrecisionDouble : QSql::HighPrecision);
  }
  bool Exec(const QString& Text) override { return FQuery.exec(Text); }
  bool Prepare(const QString& Text) override { return FQuery.prepare(Text); }
  void BindValue(int Index, const QVariant& Value) override { FQuery.bindValue(Index, Value); }
  bool Exec() override { return FQuery.exec(); }
  bool Next() override { return FQuery.next(); }
  QVariant Value(int Index) const override { return FQuery.value(Index); }
  // Qt gives -1 when the size is unknown, for instance when the driver can't report it.
  int Size() const override { return FQuery.size(); }
  int NumRowsAffected() const override { return FQuery.numRowsAffected(); }
  QVariant LastInsertId() const override { return FQuery.lastInsertId(); }
  TSqlError LastError() const override { return ErrorOf(FQuery.lastError()); }
  std::vector<TSqlField> Record() const override { return FieldsOf(FQuery.record()); }
  // Frees the result but keeps the prepared statement, which can be executed again.
  void Finish() override { FQuery.finish(); }
  void* ResultHandle(QByteArray& TypeName) const override {
    // Without a result TypeName is left untouched.
    if (!FQuery.result()) return nullptr;
    return HandleOf(FQuery.result()->handle(), TypeName);
  }

private:
  QSqlQuery FQuery;
};

// Owns one named entry in Qt's connection list, from constructor to destructor. Names must be
// unique, because adding a name a second time replaces the earlier connection. Settings such as
// host and password take effect at the next Open.
class TQtSqlConnection final : public TSqlConnection {
public:
  TQtSqlConnection(const QString& DriverName, const QString& Name)
      : FName(Name), FDb(QSqlDatabase::addDatabase(DriverName, Name)) {}
  ~TQtSqlConnection() override {
    // Qt drops a name only once no copy of its connection is left.
    FDb.close();
    // Releases this object's own copy, which would otherwise still be in use during the removal.
    // Queries made by NewQuery should be gone before this point, since they run on the same
    // driver.
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }
  QString Name() const override { return FName; }
  QString DriverName() const override { return FDb.driverName(); }
  TSqlDialect Dialect() const override { return DialectOf(FDb.driver()); }
  void SetDatabaseName(const QString& Value) override { FDb.setDatabaseName(Value); }
  void SetHostName(const QString& Value) override { FDb.setHostName(Value); }
  void SetPort(int Value) override { FDb.setPort(Value); }
  void SetUserName(const QString& Value) override { FDb.setUserName(Value); }
  void SetPassword(const QString& Value) override { FDb.setPassword(Value); }
  void SetConnectOptions(const QString& Value) override { FDb.setConnectOptions(Value); }
  bool Open() override { return FDb.open(); }
  void Close() override { FDb.close(); }
  bool IsOpen() const override { return FDb.isOpen(); }
  QString DatabaseName() const override { return FDb.databaseName(); }
  bool Transaction() override { return FDb.transaction(); }
  bool Commit() override { return FDb.commit(); }
  bool Rollback() override { return FDb.rollback(); }
  TSqlError LastError() const override { return ErrorOf(FDb.lastError()); }
  QString EscapeTableName(const QString& Name) const override {
    return FDb.driver() ? FDb.driver()->escapeIdentifier(Name, QSqlDriver::TableName) : Name;
  }
  QStringList Tables(TTableKind Kind) const override {
    switch (Kind) {
      case TTableKind::Views: return FDb.tables(QSql::Views);
      case TTableKind::SystemTables: return FDb.tables(QSql::SystemTables);
      default: return FDb.tables(QSql::Tables);
    }
  }
  std::vector<TSqlField> Record(const QString& Table) const override {
    return FieldsOf(FDb.record(Table));
  }
  TSqlIndex PrimaryIndex(const QString& Table) const override {
    const QSqlIndex primary = FDb.primaryIndex(Table);
    // A table without a primary key gives an index with no fields; otherwise the names keep the
    // key's column order.
    TSqlIndex index{primary.name(), {}};
    for (int k = 0; k < primary.count(); ++k) index.Fields << primary.fieldName(k);
    return index;
  }
  void* Handle(QByteArray& TypeName) const override {
    if (!FDb.driver()) return nullptr;
    return HandleOf(FDb.driver()->handle(), TypeName);
  }
  // No reference to the new query is kept here, so deleting it is up to the caller.
  TSqlQuery* NewQuery() override { return new TQtSqlQuery(FDb); }

private:
  // Held apart from FDb because the destructor needs the name after FDb has been emptied.
  QString FName;
  QSqlDatabase FDb;
};

class TQtSqlSupport final : public TSqlSupport {
public:
  QStringList Drivers() override { return QSqlDatabase::drivers(); }
  bool IsDriverAvailable(const QString& DriverName) override {
    return QSqlDatabase::isDriverAvailable(DriverName);
  }
  TSqlConnection* NewConnection(const QString& DriverName, const QString& Name) override {
    return new TQtSqlConnection(DriverName, Name);
  }
};

}  // namespace

}  // namespace orv::sql

// The module's entry point. C linkage keeps the symbol's name unmangled and the visibility
// attribute exports it even if the build hides symbols, so it can be looked up by name.
extern "C" __attribute__((visibility("default"))) orv::sql::TSqlSupport* OrvSqlSupport(
    std::uint64_t AProgramInterface, std::uint64_t* AModuleInterface) {
  return orv::ServeInterfaceModule<orv::sql::TQtSqlSupport>(AProgramInterface, AModuleInterface,
                                                   orv::sql::SqlSupportInterface);
}
