#pragma once
// What a server says besides results: PostgreSQL's notices and warnings (RAISE NOTICE, a
// commit outside a transaction), which its client library would print to standard error.

#include "platform/data/sql_support.h"
#include "platform/rtl/types.h"

#include <memory>
#include <vector>

namespace orv {

// Collects the notices of one open connection. The collecting runs inside the client library
// while it reads a result, where the connection can run nothing else, so the notices wait
// there until Take. Drivers without notices (SQLite) give none. The listener goes before the
// connection does.
class TSqlNoticeListener {
public:
  explicit TSqlNoticeListener(const sql::TSqlConnection& Db);
  // Gives the connection back the receiver it had, while the connection is still open.
  ~TSqlNoticeListener();
  TSqlNoticeListener(const TSqlNoticeListener&) = delete;
  TSqlNoticeListener& operator=(const TSqlNoticeListener&) = delete;

  // The notices' texts in the order they came, since the last Take.
  std::vector<String> Take();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace orv
