#include "platform/data/sqltimeout.h"

#include "platform/data/sqlclient.h"

#include <sqlite3.h>

#include <memory>

namespace orv {

const char* const kQueryTimeoutText = "Query timeout expired";

namespace {

// The virtual machine steps between two looks at the clock.
constexpr int kProgressSteps = 1000;

decltype(sqlite3_progress_handler)* SqliteProgressHandler() {
  static auto* const handler = ClientEntry<decltype(sqlite3_progress_handler)>(
      LoadedClientLibrary(ORV_SQLITE_LIBRARY), "sqlite3_progress_handler");
  return handler;
}

// PostgreSQL's code of a statement cancelled, by its timeout among others.
constexpr const char* kQueryCanceled = "57014";

}  // namespace

TStatementTimeout::TStatementTimeout(sql::TSqlConnection& Db, int Seconds, int& AppliedMs)
    : FDb(Db) {
  const int seconds = std::max(Seconds, 0);
  FLimited = seconds > 0;
  if (Db.Dialect() == TSqlDialect::sdPostgreSQL) {
    const int ms = seconds * 1000;
    if (ms == AppliedMs) return;
    const std::unique_ptr<sql::TSqlQuery> query(Db.NewQuery());
    // A session in a failed transaction refuses this too; its statement then fails as well.
    AppliedMs = query->Exec(QStringLiteral("set statement_timeout = %1").arg(ms)) ? ms : -1;
    return;
  }
  if (Db.Dialect() != TSqlDialect::sdSQLite || seconds == 0 || !SqliteProgressHandler()) return;
  QByteArray type;
  void* handle = Db.Handle(type);
  if (type != "sqlite3*" || !handle) return;
  FSqlite = handle;
  FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  SqliteProgressHandler()(static_cast<sqlite3*>(FSqlite), kProgressSteps, &Progress, this);
}

TStatementTimeout::~TStatementTimeout() {
  if (FSqlite) SqliteProgressHandler()(static_cast<sqlite3*>(FSqlite), 0, nullptr, nullptr);
}

int TStatementTimeout::Progress(void* Argument) {
  auto* self = static_cast<TStatementTimeout*>(Argument);
  if (std::chrono::steady_clock::now() < self->FDeadline) return 0;
  self->FInterrupted = true;
  return 1;
}

bool TStatementTimeout::Expired(const sql::TSqlError& Error) const {
  if (FDb.Dialect() == TSqlDialect::sdPostgreSQL)
    return FLimited && Error.NativeCode == QLatin1String(kQueryCanceled);
  return FInterrupted;
}

}  // namespace orv
