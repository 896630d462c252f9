#pragma once
// How long one statement may run (a command's CommandTimeout): PostgreSQL's statement_timeout,
// SQLite's statement interrupted from its progress handler once the time is up. And the
// statement stopped at once (a connection's Cancel).

#include "platform/data/sql_support.h"
#include "platform/rtl/types.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace orv {

// The message of a statement stopped by its time limit.
extern const char* const kQueryTimeoutText;

// The limit of the statements a connection runs while the scope lives; Seconds 0 for none.
// PostgreSQL's session keeps the limit last given (AppliedMs, kept by the connection, -1 when
// unknown), which is set again only when it changes.
class TStatementTimeout {
public:
  TStatementTimeout(sql::TSqlConnection& Db, int Seconds, int& AppliedMs);
  ~TStatementTimeout();
  TStatementTimeout(const TStatementTimeout&) = delete;
  TStatementTimeout& operator=(const TStatementTimeout&) = delete;

  // Whether the statement's failure is this limit's doing.
  bool Expired(const sql::TSqlError& Error) const;

private:
  static int Progress(void* Argument);
  sql::TSqlConnection& FDb;
  void* FSqlite = nullptr;  // the SQLite handle whose progress handler is set
  std::chrono::steady_clock::time_point FDeadline;
  bool FLimited = false;
  bool FInterrupted = false;
};

// Stops what a connection runs, from any thread or from a handler the run calls: SQLite's
// statement is interrupted, PostgreSQL's server asked to cancel it. Runs nest (a dataset's
// open holds one over its statement and its fetch); Stop while none runs does nothing.
class TStatementStop {
public:
  ~TStatementStop();
  // Whether Stop came during the outermost run now going (or the last one).
  bool Stopped() const { return FStopped.load(); }
  // Any thread.
  void Stop();

  // One run while the scope lives.
  class TRun {
  public:
    TRun(TStatementStop& Stop, sql::TSqlConnection& Db);
    ~TRun();
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;

  private:
    TStatementStop& FStop;
  };

private:
  void Release();
  std::mutex FLock;
  int FDepth = 0;
  void* FSqlite = nullptr;    // the SQLite handle to interrupt
  void* FPgCancel = nullptr;  // PostgreSQL's cancel request for the session
  std::atomic<bool> FStopped{false};
};

}  // namespace orv
