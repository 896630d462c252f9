/*
 * Swaps the notice receiver of an open PostgreSQL connection for one that appends each notice's
 * text to a vector, and puts the earlier receiver back when the listener is destroyed. libpq holds
 * a raw pointer to that vector, which sits in the heap-allocated state, so its address stays fixed
 * while the listener lives. With another driver, or without the needed libpq functions, nothing is
 * installed and Take gives an empty list.
 */
#include "platform/data/sqlnotices.h"

#include "platform/data/sqlclient.h"


#include <libpq-fe.h>

#include <utility>

namespace orv {

struct TSqlNoticeListener::TState {
  const sql::TSqlConnection* Db = nullptr;
  PGconn* Connection = nullptr;
  // libpq's own receiver, which prints; it reads no argument (Qt's driver sets none).
  PQnoticeReceiver PreviousReceiver = nullptr;
  std::vector<String> Notices;
};

namespace {

PGconn* PostgreSQLConnection(const sql::TSqlConnection& Db) {
  if (!Db.IsOpen()) return nullptr;
  QByteArray type;
  void* handle = Db.Handle(type);
  if (type != "pg_conn*") return nullptr;  // Qt names it by its struct
  return static_cast<PGconn*>(handle);
}

// libpq's functions, from the copy Qt's driver loaded.
struct TPQ {
  decltype(PQsetNoticeReceiver)* SetNoticeReceiver;
  decltype(PQresultErrorField)* ErrorField;
  decltype(PQresultErrorMessage)* ErrorMessage;
};

const TPQ* PQ() {
  // The lookup runs once and its outcome is kept, a failed one too, so it must not happen before
  // the driver has loaded the library.
  static const TPQ functions = [] {
    void* library = LoadedClientLibrary(ORV_PQ_LIBRARY);
    return TPQ{ClientEntry<decltype(PQsetNoticeReceiver)>(library, "PQsetNoticeReceiver"),
               ClientEntry<decltype(PQresultErrorField)>(library, "PQresultErrorField"),
               ClientEntry<decltype(PQresultErrorMessage)>(library, "PQresultErrorMessage")};
  }();
  const bool complete =
      functions.SetNoticeReceiver && functions.ErrorField && functions.ErrorMessage;
  return complete ? &functions : nullptr;
}

void ReceiveNotice(void* Argument, const PGresult* Result) {
  auto* notices = static_cast<std::vector<String>*>(Argument);
  const char* primary = PQ()->ErrorField(Result, PG_DIAG_MESSAGE_PRIMARY);
  const String text = primary ? String::fromUtf8(primary)
                              : String::fromUtf8(PQ()->ErrorMessage(Result)).trimmed();
  notices->push_back(text);
}

}  // namespace

TSqlNoticeListener::TSqlNoticeListener(const sql::TSqlConnection& Db)
    : FState(std::make_unique<TState>()) {
  FState->Db = &Db;
  // Asked only of a PostgreSQL connection: its driver has loaded libpq by then.
  PGconn* connection = PostgreSQLConnection(Db);
  if (!connection || !PQ()) return;
  FState->Connection = connection;
  FState->PreviousReceiver =
      PQ()->SetNoticeReceiver(FState->Connection, &ReceiveNotice, &FState->Notices);
}

TSqlNoticeListener::~TSqlNoticeListener() {
  if (!FState->Connection) return;
  // The handle is asked for again: if the connection was closed or reopened meanwhile, the old
  // PGconn may be gone and must not be touched.
  if (PostgreSQLConnection(*FState->Db) == FState->Connection)
    PQ()->SetNoticeReceiver(FState->Connection, FState->PreviousReceiver, nullptr);
}

// The exchange empties the vector but leaves the object in place, so libpq's pointer to it stays
// valid.
std::vector<String> TSqlNoticeListener::Take() { return std::exchange(FState->Notices, {}); }

}  // namespace orv
