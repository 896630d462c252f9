/*
 * Runs the ADO connection class against live databases and checks what callers see: rows changed,
 * exceptions raised, events reported and whether the connection is open. Fixture tests start from
 * a fresh database per backend, where the first Execute in SetUp opens the connection and two rows
 * are stored. They then act through the shared connection and mostly read the outcome back with
 * Count, which itself runs a statement and so reopens a closed connection. Plain tests work
 * without the fixture, on connection texts, temporary files or unconnected objects. ExpectADOError
 * and EndlessStatement serve the later tests on timeouts, cancelling and refused options.
 */
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/connectionstring.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/textcodec.h"
#include "tests/case_names.h"
#include "tests/data/test_databases.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace orv;

namespace {

// Both handlers write to one log, so a single comparison checks the order and the number of events
// together.
struct TEventRecorder : TObject {
  std::vector<String> Log;
  void Before(TObject*) { Log.push_back("before"); }
  void After(TObject*) { Log.push_back("after"); }
};

// A connection to a fresh database of each backend with a small parts table.
class ADOConnectionTest : public testing::TestWithParam<const char*> {
protected:
  // The check on the database comes first because all the later steps need it. The two rows stored
  // here are what the expected counts of 2 in the tests rest on.
  void SetUp() override {
    ORV_REQUIRE_DATABASE(FDatabase);
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(FDatabase.ConnectionString());
    int affected = 0;
    // No Open comes before this: Execute opens the connection by itself, and
    // ExecuteOpensAndReportsAffectedRows checks the state that leaves. The key column is declared
    // by FDatabase because its wording depends on the backend.
    FConnection->Execute("create table parts (id " + FDatabase.AutoKey() +
                             ", name text, qty bigint)",
                         affected);
    FConnection->Execute("insert into parts (name, qty) values ('bolt', 5), ('nut', 7)",
                         affected);
  }

  // Counts the rows by setting every qty to itself and returning how many rows the update touched,
  // 2 right after SetUp. Since it opens a closed connection, check Connected before calling it,
  // not after.
  int Count() {
    return FConnection->ExecuteWithValues("update parts set qty = qty", {});
  }

  // Declared before the connection so that it is destroyed after it: members go in reverse order,
  // and the database has to outlast the connection that uses it.
  test::TTestDatabase FDatabase{GetParam()};
  std::unique_ptr<TADOConnection> FConnection;
};

// Every TEST_P of this fixture runs once for each entry of kBackends, including those further down
// in the second unnamed namespace. A test that suits one backend only has to branch on FDatabase.
INSTANTIATE_TEST_SUITE_P(Backends, ADOConnectionTest, testing::ValuesIn(test::kBackends),
                         test::CaseName());

TEST_P(ADOConnectionTest, ExecuteOpensAndReportsAffectedRows) {
  EXPECT_TRUE(FConnection->Connected());
  EXPECT_EQ(FConnection->State(), TObjectStates{stOpen});
  // No statement reports -5, so the expectation below also proves that Execute wrote to the
  // variable.
  int affected = -5;
  FConnection->Execute("update parts set qty = qty + 1 where qty > 0", affected);
  EXPECT_EQ(affected, 2);
  FConnection->Execute("delete from parts where name = 'nut'", affected);
  EXPECT_EQ(affected, 1);
  EXPECT_TRUE(FConnection->Version().startsWith(FDatabase.IsPostgreSQL() ? "PostgreSQL "
                                                                          : "SQLite 3"))
      << FConnection->Version().toStdString();
}

TEST_P(ADOConnectionTest, ValuesAreBoundNotSpliced) {
  // Pasted into the statement, this text would end the literal and drop the table. Bound, it is
  // just a name. The number beside it is 2^32 + 5, more than a 32-bit parameter could carry.
  const String hostile = "x'); drop table parts; --";
  EXPECT_EQ(FConnection->ExecuteWithValues("insert into parts (name, qty) values (?, ?)",
                                           {Variant(hostile), Variant(4294967301LL)}),
            1);
  // Two rows from SetUp and the one inserted make 3, which also shows that the table still exists.
  EXPECT_EQ(Count(), 3);
}

TEST_P(ADOConnectionTest, FailuresCarryTheDriverMessage) {
  int affected = 0;
  try {
    FConnection->Execute("insert into nowhere values (1)", affected);
    // FAIL records the failure and returns from the test; by default it throws nothing, so the
    // handler below cannot swallow it.
    FAIL();
  } catch (const EADOError& e) {
    EXPECT_TRUE(e.Message().contains("nowhere")) << e.Message().toStdString();
  }
  // The connection is still open after the failed insert, and an open connection refuses a new
  // text. A closed one accepts even a text that names no database, as
  // DefaultDatabaseIsOpenedWhenTheTextNamesNone shows.
  EXPECT_THROW(FConnection->SetConnectionString("Provider=SQLite"), EDatabaseError);
}

TEST_P(ADOConnectionTest, RolledBackWorkIsGoneAndCommittedWorkStays) {
  // BeginTrans returns the nesting level, 1 for the outermost transaction. Transactions do not
  // nest here, so the second call throws and leaves the first one running, as the rollback below
  // needs.
  EXPECT_EQ(FConnection->BeginTrans(), 1);
  EXPECT_TRUE(FConnection->InTransaction());
  EXPECT_THROW(FConnection->BeginTrans(), EADOError);
  int affected = 0;
  FConnection->Execute("delete from parts", affected);
  EXPECT_EQ(affected, 2);
  FConnection->RollbackTrans();
  EXPECT_FALSE(FConnection->InTransaction());
  EXPECT_EQ(Count(), 2);
  FConnection->BeginTrans();
  FConnection->Execute("delete from parts where id = 1", affected);
  FConnection->CommitTrans();
  EXPECT_EQ(Count(), 1);
  // The commit above ended the transaction, so both calls find none to end and must throw instead
  // of passing silently.
  EXPECT_THROW(FConnection->CommitTrans(), EADOError);
  EXPECT_THROW(FConnection->RollbackTrans(), EADOError);
}

TEST_P(ADOConnectionTest, CloseDropsAnOpenTransactionAndReopens) {
  FConnection->BeginTrans();
  int affected = 0;
  FConnection->Execute("delete from parts", affected);
  // Close is called with the delete uncommitted. Count then reopens the connection and finds both
  // rows, so the pending work was dropped and not committed on the way out.
  FConnection->Close();
  EXPECT_FALSE(FConnection->Connected());
  EXPECT_FALSE(FConnection->InTransaction());
  EXPECT_EQ(Count(), 2);
}

TEST_P(ADOConnectionTest, ListsTablesAndFields) {
  TStringList names;
  FConnection->GetTableNames(&names);
  // Text ends each line with a line break, hence the trimming. Exact equality also proves that the
  // store's own system tables stay out of the list.
  EXPECT_EQ(names.Text().trimmed(), "parts");
  FConnection->GetFieldNames("parts", &names);
  // The same list is passed again still holding the table name. A count of 3 shows that the call
  // replaces the contents; appending would give 4. Index 1 is the second column, after id.
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names.Strings(1), "name");
  EXPECT_THROW(FConnection->GetFieldNames("nowhere", &names), EADOError);
}

TEST_P(ADOConnectionTest, ConnectEventsRunAroundOpenAndClose) {
  // SetUp left the connection open, and Open on an open connection does nothing, so it has to be
  // closed before the events can be seen.
  FConnection->Close();
  TEventRecorder recorder;
  FConnection->FBeforeConnect = Bind<&TEventRecorder::Before>(&recorder);
  FConnection->FAfterConnect = Bind<&TEventRecorder::After>(&recorder);
  FConnection->Open();
  // The second Open finds the connection open and fires no event; otherwise the log would hold
  // four entries instead of two.
  FConnection->Open();
  EXPECT_EQ(recorder.Log, (std::vector<String>{"before", "after"}));
}

// An owner frees what it owns last first: a connection made after its table goes first, and the
// open table closes and forgets it then, so that it touches no freed connection when it goes.
TEST_P(ADOConnectionTest, AnOwnerFreesAConnectionBeforeItsOpenTable) {
  auto* owner = new TComponent(nullptr);
  auto* table = new TADOTable(owner);
  auto* connection = new TADOConnection(owner);
  connection->SetConnectionString(FDatabase.ConnectionString());
  table->SetConnection(connection);
  table->SetTableName("parts");
  table->Open();
  ASSERT_EQ(table->RecordCount(), 2);
  // No expectation follows: the test passes when Free gets through both components without
  // failing.
  owner->Free();
}

TEST(ADOConnection, ReadOnlyModeCreatesNoFile) {
  QTemporaryDir folder;
  const String file = folder.filePath("missing.db");
  // Declared after the folder, so it is destroyed first and is gone before the folder and the
  // database file in it are removed.
  TADOConnection connection(nullptr);
  connection.SetConnectionString("Provider=SQLite;Mode=Read;Data Source=" + file);
  EXPECT_THROW(connection.Open(), EADOError);
  EXPECT_FALSE(connection.Connected());
  EXPECT_FALSE(QFile::exists(file));
  // The new text has no Mode key, so the mode is set through the property. With writing allowed,
  // the same missing file is created on Open.
  connection.SetMode(cmReadWrite);
  connection.SetConnectionString("Provider=SQLite;Data Source=" + file);
  connection.Open();
  EXPECT_TRUE(QFile::exists(file));
}

TEST(ADOConnection, ProviderKeyIsReadAndWritten) {
  TADOConnection connection(nullptr);
  connection.SetConnectionString("Data Source=x.db");
  connection.SetProvider("SQLite");
  // The text had no Provider key, so the setter added one, placing it in front of the existing
  // keys.
  EXPECT_EQ(connection.ConnectionString(), "Provider=SQLite;Data Source=x.db");
  EXPECT_EQ(connection.Provider(), "SQLite");
  connection.SetConnectionString("Provider=SQLNCLI11;Data Source=srv");
  // An unknown provider is accepted as text and refused only when the connection opens.
  EXPECT_THROW(connection.Open(), EDatabaseError);
}

// What the connection's reports say, in order; OnWillExecute changes one command and cancels
// another.
struct TConnectionLog : TObject {
  std::vector<String> Log;
  void Login(TObject*, const String&, const String&) { Log.push_back("login"); }
  void Connected(TADOConnection*, TEventStatus&) { Log.push_back("connected"); }
  // Text and Status are references, so what the handler leaves in them decides what runs. The
  // Command pointer is null when the connection's own Execute runs the statement and set when a
  // TADOCommand does; the log writes this as 0 or 1.
  void WillExecute(TADOConnection*, String& Text, TExecuteOptions&, TEventStatus& Status,
                   TComponent* Command) {
    Log.push_back("will " + QString::number(Command ? 1 : 0));
    // The replacement updates bolt, so the one row reported as affected is that of the changed
    // command. The new text no longer contains the word searched for.
    if (Text.contains("nut")) Text = "update parts set qty = 9 where name = 'bolt'";
    // A cancelled statement raises EADOError in the caller and gets no "done" entry, which is why
    // the expected log has two "will 0" in a row before the command's "will 1".
    if (Text.contains("drop")) Status = esCancel;
  }
  // Writes the affected rows and then whether a command object ran the statement: "done 2 1" is
  // two rows, run by a command.
  void Executed(TADOConnection*, int Affected, TEventStatus&, TComponent* Command) {
    Log.push_back(QStringLiteral("done %1 %2").arg(Affected).arg(Command ? 1 : 0));
  }
  void Began(TADOConnection*, int Level, TEventStatus&) {
    Log.push_back("begin " + QString::number(Level));
  }
  void Committed(TADOConnection*, TEventStatus&) { Log.push_back("commit"); }
  void RolledBack(TADOConnection*, TEventStatus&) { Log.push_back("rollback"); }
};

// The connection reports each operation once it went through, in order, and a handler of
// OnWillExecute can change the command or cancel it; retaining attributes start the next
// transaction at once.
TEST_P(ADOConnectionTest, EventsReportWhatTheConnectionDid) {
  TConnectionLog recorder;
  std::vector<String>& log = recorder.Log;
  // OnLogin and OnConnectComplete can be seen only on a fresh open, so the connection SetUp opened
  // is closed before the handlers are set.
  FConnection->Close();
  FConnection->SetLoginPrompt(true);
  FConnection->OnLogin = Bind<&TConnectionLog::Login>(&recorder);
  FConnection->OnConnectComplete = Bind<&TConnectionLog::Connected>(&recorder);
  FConnection->OnWillExecute = Bind<&TConnectionLog::WillExecute>(&recorder);
  FConnection->OnExecuteComplete = Bind<&TConnectionLog::Executed>(&recorder);
  FConnection->OnBeginTransComplete = Bind<&TConnectionLog::Began>(&recorder);
  FConnection->OnCommitTransComplete = Bind<&TConnectionLog::Committed>(&recorder);
  FConnection->OnRollbackTransComplete = Bind<&TConnectionLog::RolledBack>(&recorder);
  FConnection->Open();
  int affected = 0;
  FConnection->Execute("update parts set qty = 1 where name = 'nut'", affected);
  EXPECT_THROW(FConnection->Execute("drop table parts", affected), EADOError);
  TADOCommand command(nullptr);
  command.SetConnection(FConnection.get());
  command.SetCommandText("update parts set qty = 2");
  command.Execute();
  // With xaCommitRetaining, CommitTrans commits and at once begins another transaction, so the log
  // gets "commit" and "begin 1" and InTransaction stays true. The attribute covers commits only:
  // the rollback after it ends the transaction for good.
  FConnection->SetAttributes(TXactAttributes{xaCommitRetaining});
  FConnection->BeginTrans();
  FConnection->CommitTrans();
  EXPECT_TRUE(FConnection->InTransaction());
  FConnection->RollbackTrans();
  EXPECT_FALSE(FConnection->InTransaction());
  const std::vector<String> expected = {
      "login", "connected", "will 0", "done 1 0", "will 0", "will 1", "done 2 1",
      "begin 1", "commit",    "begin 1", "rollback"};
  EXPECT_EQ(log, expected);
  // The log was compared before this query opens, so nothing the query may report gets into it.
  // The value 2 comes from the command's update of every row, which ran outside the transaction
  // and so survives the rollback.
  TADOQuery bolt(nullptr);
  bolt.SetConnection(FConnection.get());
  bolt.SQL()->SetText("select qty from parts where name = 'bolt'");
  bolt.Open();
  EXPECT_EQ(bolt.Fields()->Fields(0)->AsInteger(), 2);
}

}  // namespace

// The quoted password stands for a;b"c: the semicolon inside the quotes does not end the value,
// and a doubled quote means one. Changing another key must carry this quoting over unchanged.
TEST(ADOConnectionKeys, RewrittenKeysKeepQuotedValues) {
  TADOConnection connection(nullptr);
  connection.SetConnectionString(
      "Provider=PostgreSQL;Password=\"a;b\"\"c\";Data Source=127.0.0.1");
  connection.SetProvider("SQLite");
  EXPECT_EQ(connection.ConnectionString(),
            "Provider=SQLite;Password=\"a;b\"\"c\";Data Source=127.0.0.1");
  // An empty value removes the key, and the key is found whatever its case: "password" removes
  // "Password".
  EXPECT_EQ(WithConnectionKey(connection.ConnectionString(), "password", ""),
            "Provider=SQLite;Data Source=127.0.0.1");
  // The value begins with a blank, so it is written in quotes; unquoted, the blank could be lost
  // when the text is read.
  EXPECT_EQ(WithConnectionKey("Provider=SQLite", "User ID", " x"),
            "Provider=SQLite;User ID=\" x\"");
}

TEST(ADOConnectionKeys, RemoteDataServicesAreRefused) {
  TRDSConnection connection(nullptr);
  // With a server name given, the refusal cannot be put down to a missing one.
  connection.ServerName = "RDSServer.DataFactory";
  EXPECT_THROW(connection.Open(), EADOError);
  EXPECT_FALSE(connection.Connected());
  EXPECT_TRUE(VarIsClear(connection.AppServer()));
}

TEST(ADOConnectionKeys, DataLinkFilesAndProviders) {
  QTemporaryDir dir;
  const String file = QDir(dir.path()).filePath("parts.udl");
  CreateUDLFile(file, "SQLite", "parts.db");
  const TDecodedText text = ReadTextFile(file);
  EXPECT_EQ(text.Encoding, teUTF16LE);
  // Only the end is compared, since the file holds header lines before the connection text.
  EXPECT_TRUE(text.Text.endsWith("Provider=SQLite;Data Source=parts.db\r\n"));
  TStringList names;
  EXPECT_EQ(GetDataLinkFiles(&names, dir.path()), 1);
  EXPECT_EQ(names.Strings(0), "parts.udl");
  GetProviderNames(&names);
  // IndexOf gives -1 for a missing name. Other providers may stand in the list, so neither its
  // length nor its order is checked.
  EXPECT_GE(names.IndexOf("SQLite"), 0);
}

namespace {

// Run raises EADOError with exactly Message.
void ExpectADOError(const std::function<void()>& Run, const String& Message) {
  try {
    Run();
    // ADD_FAILURE records the failure and goes on, so a loop over cases still reaches the later
    // ones. An exception of another type is not caught here and leaves through the caller.
    ADD_FAILURE() << "no error";
  } catch (const EADOError& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

// A statement that runs until it is stopped.
String EndlessStatement(const test::TTestDatabase& Database) {
  // PostgreSQL sleeps for 600 seconds, far beyond the limits of 1 and 20 seconds used below. In
  // SQLite the recursion has no end condition, so the count never finishes.
  return Database.IsPostgreSQL()
             ? String("select pg_sleep(600)")
             : String("with recursive c(x) as (select 1 union all select x + 1 from c) "
                      "select count(*) from c");
}

// Each of connection, command and dataset stops a statement running past its CommandTimeout;
// the connection goes on working.
TEST_P(ADOConnectionTest, CommandTimeoutStopsALongStatement) {
  const String endless = EndlessStatement(FDatabase);
  // Each case sets the limit on the object that runs the statement, because connection, command
  // and dataset have a CommandTimeout of their own.
  const struct {
    const char* Runner;
    std::function<void()> Run;
  } cases[] = {
      {"connection",
       [&] {
         FConnection->SetCommandTimeout(1);
         int affected = 0;
         FConnection->Execute(endless, affected);
       }},
      {"command",
       [&] {
         TADOCommand command(nullptr);
         command.SetConnection(FConnection.get());
         command.SetCommandTimeout(1);
         command.SetCommandText(endless);
         command.Execute();
       }},
      {"query",
       [&] {
         TADOQuery query(nullptr);
         query.SetConnection(FConnection.get());
         query.SetCommandTimeout(1);
         query.SQL()->SetText(endless);
         query.Open();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Runner);
    ExpectADOError(c.Run, QStringLiteral("Query timeout expired"));
    // The first case left the connection at one second. Going back to 30 keeps Count from running
    // under that tight limit.
    FConnection->SetCommandTimeout(30);
    EXPECT_EQ(Count(), 2);
  }
  // Without a limit a statement's own errors stay its own.
  FConnection->SetCommandTimeout(0);
  int affected = 0;
  EXPECT_THROW(FConnection->Execute("select * from nowhere", affected), EADOError);
  EXPECT_EQ(Count(), 2);
}

// A negative timeout is no limit for a command as for the datasets: it reads 0, never the
// connection's own timeout in disguise.
TEST(ADOCommandTimeout, NegativeValuesReadAsNoLimit) {
  TADOCommand command(nullptr);
  TADOQuery query(nullptr);
  TADOTable table(nullptr);
  const struct {
    const char* Owner;
    std::function<void(int)> Set;
    std::function<int()> Get;
  } cases[] = {
      {"command", [&](int v) { command.SetCommandTimeout(v); },
       [&] { return command.CommandTimeout(); }},
      {"query", [&](int v) { query.SetCommandTimeout(v); },
       [&] { return query.CommandTimeout(); }},
      {"table", [&](int v) { table.SetCommandTimeout(v); },
       [&] { return table.CommandTimeout(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Owner);
    EXPECT_EQ(c.Get(), 30);
    // From the default of 30, setting -5 reads back as 0, and a later 7 reads as 7, so a negative
    // value leaves no lasting mark.
    c.Set(-5);
    EXPECT_EQ(c.Get(), 0);
    c.Set(7);
    EXPECT_EQ(c.Get(), 7);
  }
}

// Cancel from another thread stops the statement of the connection, of a command and of a
// dataset's open; the connection goes on working, and a Cancel with nothing running does
// nothing.
TEST_P(ADOConnectionTest, CancelStopsARunningStatement) {
  const String endless = EndlessStatement(FDatabase);
  // A Cancel that stops nothing shows as the timeout instead.
  FConnection->SetCommandTimeout(20);
  TADOCommand command(nullptr);
  command.SetConnection(FConnection.get());
  command.SetCommandTimeout(20);
  command.SetCommandText(endless);
  TADOQuery query(nullptr);
  query.SetConnection(FConnection.get());
  query.SetCommandTimeout(20);
  query.SQL()->SetText(endless);
  const struct {
    const char* Runner;
    std::function<void()> Run, Cancel;
  } cases[] = {
      {"connection",
       [&] {
         int affected = 0;
         FConnection->Execute(endless, affected);
       },
       [&] { FConnection->Cancel(); }},
      {"command", [&] { command.Execute(); }, [&] { command.Cancel(); }},
      {"query", [&] { query.Open(); }, [&] { FConnection->Cancel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Runner);
    // Written by the test's thread and read by the cancelling one, hence atomic.
    std::atomic<bool> done{false};
    std::thread canceller([&] {
      // One Cancel could come before the statement has started and would then do nothing, so it is
      // repeated every 20 milliseconds until the case is over.
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.Cancel();
      }
    });
    // Runs however the block is left, even by an exception ExpectADOError does not catch:
    // destroying a thread that was not joined ends the program. The flag must be set before the
    // join, or the loop would never stop.
    const auto stop = ScopeExit([&] {
      done = true;
      canceller.join();
    });
    ExpectADOError(c.Run, QStringLiteral("Operation was cancelled"));
  }
  EXPECT_FALSE(query.Active());
  // Nothing runs now. If these calls left a request behind, the statements after them would fail
  // instead of reporting 2 rows.
  FConnection->Cancel();
  command.Cancel();
  EXPECT_EQ(Count(), 2);
  command.SetCommandText("update parts set qty = qty");
  EXPECT_EQ(command.Execute(), 2);
}

// A handler the fetch calls may cancel it: the dataset does not open.
TEST_P(ADOConnectionTest, CancelFromFetchProgressStopsTheFetch) {
  struct TCanceller : TObject {
    TADOConnection* Connection = nullptr;
    int Calls = 0;
    void Progress(TCustomADODataSet*, int, int, TEventStatus&) {
      ++Calls;
      // Called from inside the fetch on the same thread, unlike the test above, which cancels from
      // a second thread.
      Connection->Cancel();
    }
  } canceller;
  canceller.Connection = FConnection.get();
  TADOQuery query(nullptr);
  query.SetConnection(FConnection.get());
  // Counts from 1 to 10000, enough rows for the fetch to report progress, and gives a known
  // RecordCount for the full run at the end.
  query.SQL()->SetText("with recursive c(x) as (select 1 union all select x + 1 from c "
                       "where x < 10000) select x from c");
  query.OnFetchProgress = Bind<&TCanceller::Progress>(&canceller);
  ExpectADOError([&] { query.Open(); }, QStringLiteral("Operation was cancelled"));
  EXPECT_FALSE(query.Active());
  // One call shows that the fetch stopped at the first report and did not run on to the next.
  EXPECT_EQ(canceller.Calls, 1);
  query.OnFetchProgress = {};
  query.Open();
  EXPECT_EQ(query.RecordCount(), 10000);
}

// Each transaction takes the connection's IsolationLevel, as the store reads it back.
TEST_P(ADOConnectionTest, IsolationLevelSetsEachTransactionsLevel) {
  // PostgreSQL names the level in force. SQLite is asked only whether uncommitted rows are read,
  // so its last three levels all answer 0 and cannot be told apart here.
  const struct {
    TIsolationLevel Level;
    const char* PostgreSQL;
    const char* SQLite;  // whether uncommitted rows are read
  } cases[] = {
      {ilReadUncommitted, "read uncommitted", "1"},
      {ilReadCommitted, "read committed", "0"},
      {ilRepeatableRead, "repeatable read", "0"},
      {ilSerializable, "serializable", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Level));
    // A transaction takes its level when it begins, so this comes before BeginTrans; the rollback
    // at the end of the round makes room for the next one.
    FConnection->SetIsolationLevel(c.Level);
    FConnection->BeginTrans();
    TADOQuery query(nullptr);
    query.SetConnection(FConnection.get());
    query.SQL()->SetText(FDatabase.IsPostgreSQL() ? "show transaction_isolation"
                                                  : "pragma read_uncommitted");
    query.Open();
    EXPECT_EQ(query.Fields()->Fields(0)->AsString(),
              QString::fromLatin1(FDatabase.IsPostgreSQL() ? c.PostgreSQL : c.SQLite));
    query.Close();
    FConnection->RollbackTrans();
  }
}

// A connection text that names no database opens DefaultDatabase.
TEST_P(ADOConnectionTest, DefaultDatabaseIsOpenedWhenTheTextNamesNone) {
  const auto pairs = ReadConnectionString(FDatabase.ConnectionString());
  const char* key = FDatabase.IsPostgreSQL() ? "Initial Catalog" : "Data Source";
  const String database = ConnectionStringValue(pairs, key);
  TADOConnection connection(nullptr);
  // The empty value removes the key that names the database, which differs by backend, so the name
  // can come only from DefaultDatabase. The 2 rows below prove that the fixture's database was
  // reached.
  connection.SetConnectionString(WithConnectionKey(FDatabase.ConnectionString(), key, {}));
  connection.SetDefaultDatabase(database);
  EXPECT_EQ(connection.ExecuteWithValues("update parts set qty = qty", {}), 2);
}

// Without KeepConnection the connection closes as the last of its open datasets closes.
TEST_P(ADOConnectionTest, KeepConnectionFalseClosesWithTheLastDataSet) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    FConnection->SetKeepConnection(keep);
    TADOQuery first(nullptr), second(nullptr);
    for (TADOQuery* query : {&first, &second}) {
      query->SetConnection(FConnection.get());
      query->SQL()->SetText("select * from parts");
      query->Open();
    }
    first.Close();
    EXPECT_TRUE(FConnection->Connected());
    second.Close();
    EXPECT_EQ(FConnection->Connected(), keep);
    // After the round with keep false the connection is closed; this leaves it open again
    // whichever way the round went.
    FConnection->Open();
  }
}

// Share modes the store can give hold the database; the others are refused by name.
TEST_P(ADOConnectionTest, ShareModesActOrAreRefusedByName) {
  FConnection->Close();
  const struct {
    TConnectMode Mode;
    const char* Refusal;  // nullptr where the store gives the mode
  } cases[] = {
      {cmShareDenyNone, nullptr},
      {cmShareDenyRead, "Mode cmShareDenyRead is not supported by "},
      {cmShareDenyWrite, "Mode cmShareDenyWrite is not supported by "},
      {cmShareExclusive,
       FDatabase.IsPostgreSQL() ? "Mode cmShareExclusive is not supported by " : nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    FConnection->SetMode(c.Mode);
    if (c.Refusal) {
      // The expected message is the prefix from the table followed by the backend's name.
      ExpectADOError([&] { FConnection->Open(); },
                     c.Refusal + String(FDatabase.IsPostgreSQL() ? "PostgreSQL" : "SQLite"));
      EXPECT_FALSE(FConnection->Connected());
      continue;
    }
    FConnection->Open();
    EXPECT_EQ(Count(), 2);
    // Another connection reaches the database only where the mode shares it.
    TADOConnection other(nullptr);
    // Keeps the wait to about a second where the first connection holds the database for itself.
    other.SetConnectionTimeout(1);
    other.SetConnectionString(FDatabase.ConnectionString());
    if (c.Mode == cmShareExclusive)
      EXPECT_THROW(other.ExecuteWithValues("select count(*) from parts", {}), EADOError);
    else
      EXPECT_NO_THROW(other.ExecuteWithValues("select count(*) from parts", {}));
    FConnection->Close();
  }
}

// PostgreSQL's own functions are its stored procedures; SQLite has none.
TEST_P(ADOConnectionTest, ProcedureNamesListTheStoresFunctions) {
  if (FDatabase.IsPostgreSQL()) {
    int affected = 0;
    FConnection->Execute("create function twice(x integer) returns integer "
                         "language sql as 'select 2 * x'",
                         affected);
  }
  TStringList names;
  FConnection->GetProcedureNames(&names);
  // The exact text shows that functions PostgreSQL brings along are left out, and that SQLite
  // gives an empty list instead of an error.
  EXPECT_EQ(names.CommaText(), FDatabase.IsPostgreSQL() ? String("twice") : String());
}

// Without EnableBCD a decimal column opens as a floating-point field.
TEST_P(ADOConnectionTest, EnableBCDFalseOpensDecimalsAsFloats) {
  int affected = 0;
  FConnection->Execute("create table amounts (amount numeric(10, 2))", affected);
  // 12.25 has an exact binary form, so the comparison with == holds both for the decimal field and
  // for the floating-point one.
  FConnection->Execute("insert into amounts values (12.25)", affected);
  for (const bool bcd : {true, false}) {
    SCOPED_TRACE(bcd);
    TADOQuery query(nullptr);
    query.SetConnection(FConnection.get());
    query.SetEnableBCD(bcd);
    query.SQL()->SetText("select amount from amounts");
    query.Open();
    TField* amount = query.Fields()->Fields(0);
    EXPECT_EQ(amount->DataType() == ftFloat, !bcd);
    EXPECT_EQ(amount->AsFloat(), 12.25);
  }
}

// Nothing runs in the background: asking for it is refused by name, and nothing runs.
TEST_P(ADOConnectionTest, AsynchronousExecutionIsRefusedByName) {
  // The statements that would change data delete every row, so the count of 2 after each case
  // proves that nothing ran.
  const struct {
    const char* Option;
    std::function<void()> Run;
  } cases[] = {
      {"eoAsyncExecute",
       [&] {
         int affected = 0;
         FConnection->Execute("delete from parts", affected, {eoAsyncExecute});
       }},
      {"eoAsyncExecute",
       [&] {
         TADOCommand command(nullptr);
         command.SetConnection(FConnection.get());
         command.SetCommandText("delete from parts");
         command.SetExecuteOptions({eoAsyncExecute});
         command.Execute();
       }},
      {"eoAsyncFetch",
       [&] {
         TADOQuery query(nullptr);
         query.SetConnection(FConnection.get());
         query.SQL()->SetText("select * from parts");
         query.SetExecuteOptions({eoAsyncFetch});
         query.Open();
       }},
      {"eoAsyncFetchNonBlocking",
       [&] {
         TADOQuery query(nullptr);
         query.SetConnection(FConnection.get());
         query.SQL()->SetText("select * from parts");
         // Opened normally first, so the refusal comes from the options given to Requery and not
         // from Open.
         query.Open();
         query.Requery({eoAsyncFetchNonBlocking});
       }},
      {"coAsyncConnect",
       [&] {
         TADOConnection connection(nullptr);
         connection.SetConnectionString(FDatabase.ConnectionString());
         connection.SetConnectOptions(coAsyncConnect);
         connection.Open();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Option);
    ExpectADOError(c.Run, QStringLiteral("Asynchronous execution (%1) is not supported")
                              .arg(QString::fromLatin1(c.Option)));
    EXPECT_EQ(Count(), 2);
  }
}

}  // namespace
