#pragma once
// Connections and statements on Qt's SQL library, which lives in a module of its own
// (orv_sql_support.so beside the program) that the data layer loads when a program first opens
// a connection or asks for the drivers: Qt's SQL library binds all it imports when it is loaded,
// which no start should pay for. The module uses Qt alone; this header is all the data layer and
// the module share.

#include "platform/rtl/modules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace orv {

// The kind of database a driver talks to, where its SQL differs.
enum class TSqlDialect : uint8_t { sdSQLite, sdPostgreSQL, sdOther };

}  // namespace orv

namespace orv::sql {

// A failed call's error: the database's text, the driver's, both together, the native code.
struct TSqlError {
  QString DatabaseText, DriverText, Text, NativeCode;
};

// A column of a table or of a result, as the driver describes it.
struct TSqlField {
  QString Name;
  int MetaTypeId = 0;  // the QMetaType of the values the driver reads
  int Length = -1;     // -1 when unknown
  bool Required = false, ReadOnly = false, AutoValue = false;
};

struct TSqlIndex {
  QString Name;
  QStringList Fields;
};

enum class TTableKind : uint8_t { Tables, Views, SystemTables };

// A statement on a connection, as Qt's QSqlQuery.
class TSqlQuery {
public:
  virtual ~TSqlQuery() = default;
  virtual TSqlDialect Dialect() const = 0;
  virtual void SetForwardOnly(bool Value) = 0;
  // Decimals read as doubles (false: as their text, every digit kept).
  virtual void SetLowPrecisionDoubles(bool Value) = 0;
  virtual bool Exec(const QString& Text) = 0;
  virtual bool Prepare(const QString& Text) = 0;
  virtual void BindValue(int Index, const QVariant& Value) = 0;
  virtual bool Exec() = 0;
  virtual bool Next() = 0;
  virtual QVariant Value(int Index) const = 0;
  virtual int Size() const = 0;  // rows of the result; -1 when the driver cannot tell
  virtual int NumRowsAffected() const = 0;
  virtual QVariant LastInsertId() const = 0;
  virtual TSqlError LastError() const = 0;
  virtual std::vector<TSqlField> Record() const = 0;
  virtual void Finish() = 0;
  // The driver's own handle of the result and the name Qt gives its type; null for none.
  virtual void* ResultHandle(QByteArray& TypeName) const = 0;
};

// One connection, as Qt's QSqlDatabase of its own name; deleting it closes it and drops the
// name.
class TSqlConnection {
public:
  virtual ~TSqlConnection() = default;
  virtual QString Name() const = 0;
  virtual QString DriverName() const = 0;
  virtual TSqlDialect Dialect() const = 0;
  virtual void SetDatabaseName(const QString& Value) = 0;
  virtual void SetHostName(const QString& Value) = 0;
  virtual void SetPort(int Value) = 0;
  virtual void SetUserName(const QString& Value) = 0;
  virtual void SetPassword(const QString& Value) = 0;
  virtual void SetConnectOptions(const QString& Value) = 0;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual QString DatabaseName() const = 0;
  virtual bool Transaction() = 0;
  virtual bool Commit() = 0;
  virtual bool Rollback() = 0;
  virtual TSqlError LastError() const = 0;
  // The name quoted as the driver quotes a table name.
  virtual QString EscapeTableName(const QString& Name) const = 0;
  virtual QStringList Tables(TTableKind Kind) const = 0;
  virtual std::vector<TSqlField> Record(const QString& Table) const = 0;
  virtual TSqlIndex PrimaryIndex(const QString& Table) const = 0;
  // The driver's own handle of the connection and the name Qt gives its type; null for none.
  virtual void* Handle(QByteArray& TypeName) const = 0;
  // A new statement on this connection, the caller's to delete before the connection.
  virtual TSqlQuery* NewQuery() = 0;
};

class TSqlSupport {
public:
  virtual QStringList Drivers() = 0;
  virtual bool IsDriverAvailable(const QString& DriverName) = 0;
  // A new connection of the driver under a name no other connection has; the caller's to
  // delete.
  virtual TSqlConnection* NewConnection(const QString& DriverName, const QString& Name) = 0;

protected:
  ~TSqlSupport() = default;
};

// The interface the program and the module were built with: raise SqlSupportVersion with any
// change to the classes above.
inline constexpr std::uint64_t SqlSupportVersion = 1;
inline constexpr std::uint64_t SqlSupportInterface =
    InterfaceNumber(SqlSupportVersion, sizeof(TSqlError), sizeof(TSqlField));

// The module's file and its one entry.
inline constexpr const char* SqlSupportModule = "orv_sql_support.so";
inline constexpr const char* SqlSupportEntry = "OrvSqlSupport";
using TSqlSupportEntry = TInterfaceEntry<TSqlSupport>;

// The module beside the program, loaded on the first call. EDatabaseError when it cannot be
// loaded; a failed load is tried again on the next call.
TSqlSupport& SqlSupport();
// Loads the module at APath (it stays for the process).
TSqlSupport& LoadSqlSupport(const QString& APath);

}  // namespace orv::sql
