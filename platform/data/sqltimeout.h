#pragma once
// How long one statement may run (a command's CommandTimeout): PostgreSQL's statement_timeout,
// SQLite's statement interrupted from its progress handler once the time is up.

#include "platform/data/sql_support.h"
#include "platform/rtl/types.h"

#include <chrono>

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

}  // namespace orv
