/*
 * Limits how long a statement runs and lets another thread stop it, by the means each database
 * offers. On PostgreSQL the limit is a session setting that the server enforces; on SQLite it is a
 * deadline checked by a progress handler inside the running statement. Stopping works on a handle
 * taken when the outermost run begins and dropped when it ends, both under the mutex that Stop
 * holds too.
 */
#include "platform/data/sqltimeout.h"

#include "platform/data/sqlclient.h"

#include <libpq-fe.h>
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

decltype(sqlite3_interrupt)* SqliteInterrupt() {
  static auto* const entry = ClientEntry<decltype(sqlite3_interrupt)>(
      LoadedClientLibrary(ORV_SQLITE_LIBRARY), "sqlite3_interrupt");
  return entry;
}

// libpq's cancel requests, looked up together.
struct TPgCancelEntries {
  decltype(PQgetCancel)* Get = nullptr;
  decltype(PQcancel)* Cancel = nullptr;
  decltype(PQfreeCancel)* Free = nullptr;
  bool Complete() const { return Get && Cancel && Free; }
};

const TPgCancelEntries& PgCancelEntries() {
  static const TPgCancelEntries entries = [] {
    void* library = LoadedClientLibrary(ORV_PQ_LIBRARY);
    return TPgCancelEntries{ClientEntry<decltype(PQgetCancel)>(library, "PQgetCancel"),
                            ClientEntry<decltype(PQcancel)>(library, "PQcancel"),
                            ClientEntry<decltype(PQfreeCancel)>(library, "PQfreeCancel")};
  }();
  return entries;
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
    // The value -1 matches no limit, so an unknown setting is always sent. Zero is sent as well
    // when a limit was in force, since it turns statement_timeout off.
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
  // The steady clock does not jump when the system time is changed.
  FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // SQLite keeps the pointer to this object until the destructor clears the handler.
  SqliteProgressHandler()(static_cast<sqlite3*>(FSqlite), kProgressSteps, &Progress, this);
}

TStatementTimeout::~TStatementTimeout() {
  if (FSqlite) SqliteProgressHandler()(static_cast<sqlite3*>(FSqlite), 0, nullptr, nullptr);
}

int TStatementTimeout::Progress(void* Argument) {
  auto* self = static_cast<TStatementTimeout*>(Argument);
  if (std::chrono::steady_clock::now() < self->FDeadline) return 0;
  // A non-zero result makes SQLite interrupt the statement. The flag lets Expired tell this from
  // an interrupt by Stop, which ends in the same SQLite error.
  self->FInterrupted = true;
  return 1;
}

bool TStatementTimeout::Expired(const sql::TSqlError& Error) const {
  // Without a limit of its own, a cancelled statement is not put down to time.
  if (FDb.Dialect() == TSqlDialect::sdPostgreSQL)
    return FLimited && Error.NativeCode == QLatin1String(kQueryCanceled);
  return FInterrupted;
}

TStatementStop::~TStatementStop() { Release(); }

void TStatementStop::Release() {
  // The cancel object is owned here and must be freed; the SQLite handle belongs to the
  // connection.
  if (FPgCancel) PgCancelEntries().Free(static_cast<PGcancel*>(FPgCancel));
  FPgCancel = nullptr;
  FSqlite = nullptr;
}

void TStatementStop::Stop() {
  // The lock is held through the cancel call, so the run cannot end and free the cancel object
  // meanwhile.
  const std::lock_guard lock(FLock);
  if (FDepth == 0) return;
  FStopped = true;
  if (FSqlite) SqliteInterrupt()(static_cast<sqlite3*>(FSqlite));
  if (FPgCancel) {
    char error[256];
    PgCancelEntries().Cancel(static_cast<PGcancel*>(FPgCancel), error, int(sizeof error));
  }
}

TStatementStop::TRun::TRun(TStatementStop& Stop, sql::TSqlConnection& Db) : FStop(Stop) {
  const std::lock_guard lock(Stop.FLock);
  // Only the outermost run takes a handle and clears the flag; a nested run doing so would wipe
  // out a stop already asked for. The depth is raised before any return, to match the destructor.
  if (Stop.FDepth++ > 0) return;
  Stop.FStopped = false;
  QByteArray type;
  void* handle = Db.Handle(type);
  if (!handle) return;
  if (type == "sqlite3*" && SqliteInterrupt()) {
    Stop.FSqlite = handle;
  } else if (type == "pg_conn*" && PgCancelEntries().Complete()) {
    Stop.FPgCancel = PgCancelEntries().Get(static_cast<PGconn*>(handle));
  }
}

TStatementStop::TRun::~TRun() {
  const std::lock_guard lock(FStop.FLock);
  if (--FStop.FDepth == 0) FStop.Release();
}

}  // namespace orv
