/*
 * Keeps one database connection on top of Qt SQL and gives it ADO's surface: connection strings,
 * events, transactions and catalog lists. Opening goes through DoConnect, which turns the
 * connection string into driver settings, lets OnWillConnect and the login step change them, and
 * stores the driver connection in FSql only once it has opened. Commands pass through Run, which
 * applies the time limit, watches for Cancel, reports the server's notices and then raises errors.
 * FSql decides whether the connection counts as open, FInTransaction tracks the single transaction
 * level, and FNotices listens on FSql and so must be released before it.
 */
#include "platform/data/adodb.h"

#include "platform/classes/strings.h"
#include "platform/data/connectionstring.h"
#include "platform/data/odbc_drivers.h"
#include "platform/data/sqlite_guard.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqlnotices.h"
#include "platform/data/sqltimeout.h"
#include "platform/data/sqlvalues.h"

#include "platform/rtl/native_code.h"
#include "platform/rtl/textcodec.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TADOConnection, "ADODB",
  ORV_PROPERTY(Attributes, Attributes, SetAttributes),
  ORV_PROPERTY(CommandTimeout, CommandTimeout, SetCommandTimeout).Default(30),
  ORV_PROPERTY(ConnectionString, ConnectionString, SetConnectionString),
  ORV_PROPERTY(ConnectionTimeout, ConnectionTimeout, SetConnectionTimeout).Default(15),
  ORV_PROPERTY(ConnectOptions, ConnectOptions, SetConnectOptions).Default(coConnectUnspecified),
  ORV_PROPERTY(CursorLocation, CursorLocation, SetCursorLocation).Default(clUseClient),
  ORV_PROPERTY(DefaultDatabase, DefaultDatabase, SetDefaultDatabase),
  ORV_PROPERTY(IsolationLevel, IsolationLevel, SetIsolationLevel).Default(ilCursorStability),
  ORV_PROPERTY(KeepConnection, KeepConnection, SetKeepConnection).Default(true),
  ORV_PROPERTY(Mode, Mode, SetMode).Default(cmUnknown),
  ORV_PROPERTY(Provider, Provider, SetProvider),
  ORV_PROPERTY(OnBeginTransComplete, OnBeginTransComplete, OnBeginTransComplete),
  ORV_PROPERTY(OnCommitTransComplete, OnCommitTransComplete, OnCommitTransComplete),
  ORV_PROPERTY(OnConnectComplete, OnConnectComplete, OnConnectComplete),
  ORV_PROPERTY(OnDisconnect, OnDisconnect, OnDisconnect),
  ORV_PROPERTY(OnExecuteComplete, OnExecuteComplete, OnExecuteComplete),
  ORV_PROPERTY(OnInfoMessage, OnInfoMessage, OnInfoMessage),
  ORV_PROPERTY(OnLogin, OnLogin, OnLogin),
  ORV_PROPERTY(OnRollbackTransComplete, OnRollbackTransComplete, OnRollbackTransComplete),
  ORV_PROPERTY(OnWillConnect, OnWillConnect, OnWillConnect),
  ORV_PROPERTY(OnWillExecute, OnWillExecute, OnWillExecute))

ORV_IMPLEMENT_EVENT(TWillConnectEvent, "Connection", "ConnectionString", "UserID", "Password",
                    "ConnectOptions", "EventStatus")
ORV_IMPLEMENT_EVENT(TDisconnectEvent, "Connection", "EventStatus")
ORV_IMPLEMENT_EVENT(TConnectErrorEvent, "Connection", "EventStatus")
ORV_IMPLEMENT_EVENT(TBeginTransCompleteEvent, "Connection", "TransactionLevel", "EventStatus")
ORV_IMPLEMENT_EVENT(TInfoMessageEvent, "Connection", "Message", "EventStatus")
ORV_IMPLEMENT_EVENT(TWillExecuteEvent, "Connection", "CommandText", "ExecuteOptions",
                    "EventStatus", "Command")
ORV_IMPLEMENT_EVENT(TExecuteCompleteEvent, "Connection", "RecordsAffected", "EventStatus",
                    "Command")
ORV_IMPLEMENT_EVENT(TLoginEvent, "Sender", "Username", "Password")

namespace {

// The noreturn mark lets callers use this as a final step without a return after it.
[[noreturn]] void AsynchronousRefused(const String& Option) {
  throw EADOError(QStringLiteral("Asynchronous execution (%1) is not supported").arg(Option));
}

}  // namespace

// The first refused option in the order listed here names the error, so a set holding both fetch
// options reports eoAsyncFetch. eoExecuteNoRecords isn't in the list and passes.
void CheckSynchronous(TExecuteOptions Options) {
  for (const TExecuteOption option : {eoAsyncExecute, eoAsyncFetch, eoAsyncFetchNonBlocking})
    if (Options.Contains(option))
      AsynchronousRefused(GetEnumName(TypeInfo<TExecuteOption>(), option));
}

void OperationCancelled() { throw EADOError(QStringLiteral("Operation was cancelled")); }

namespace {

// Qt SQL keeps connections in a process-wide registry by name.
String NewConnectionName() {
  // The counter is atomic so that connections created on different threads still get distinct
  // names. It is incremented before use, so the first name is "orv-ado-1".
  static std::atomic<int> counter{0};
  return QStringLiteral("orv-ado-%1").arg(++counter);
}

}  // namespace

// The list follows the installed Qt drivers, not a fixed set: with only QSQLITE present it holds
// just "SQLite". The ODBC driver adds two entries because both names are offered for it.
void GetProviderNames(TStrings* Names) {
  const QStringList drivers = sql::SqlSupport().Drivers();
  Names->BeginUpdate();
  Names->Clear();
  if (drivers.contains(QLatin1String("QSQLITE"))) Names->Add(QStringLiteral("SQLite"));
  if (drivers.contains(QLatin1String("QPSQL"))) Names->Add(QStringLiteral("PostgreSQL"));
  if (drivers.contains(QLatin1String("QODBC"))) {
    Names->Add(QStringLiteral("MSDASQL"));
    Names->Add(QStringLiteral("ODBC"));
  }
  Names->EndUpdate();
}

String DataLinkDir() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("Data Links"));
}

void CreateUDLFile(const String& FileName, const String& ProviderName,
                   const String& DataSourceName) {
  // Both values go in through one arg call, which fills the two markers in a single pass. A "%2"
  // inside ProviderName is therefore kept as text and not replaced by the data source.
  const String text = QStringLiteral(
                          "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                          "Provider=%1;Data Source=%2\r\n")
                          .arg(ProviderName, DataSourceName);
  WriteTextFile(FileName, text, teUTF16LE, true);
}

int GetDataLinkFiles(TStrings* FileNames, const String& Directory) {
  const QDir dir(Directory.isEmpty() ? DataLinkDir() : Directory);
  // entryList gives bare file names without the folder, so a caller who wants to open one has to
  // join it with the directory again. Sorting ignores case.
  const QStringList files =
      dir.entryList({QStringLiteral("*.udl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  FileNames->BeginUpdate();
  FileNames->Clear();
  for (const String& file : files) FileNames->Add(file);
  FileNames->EndUpdate();
  return int(files.size());
}

// The registry name is fixed here for the object's whole life and reused by each open, which is
// why DoConnect drops the old connection before it makes a new one.
TADOConnection::TADOConnection(TComponent* AOwner)
    : TCustomConnection(AOwner), FSqlConnectionName(NewConnectionName()) {}

TADOConnection::~TADOConnection() {
  // The commands keep no pointer to a connection that is gone (free notification).
  FCommands.clear();
  // The handler is removed before DoDisconnect runs, so no user code is called with a connection
  // that is already being destroyed. An open transaction is still rolled back there.
  OnDisconnect = {};
  if (GetConnected()) DoDisconnect();
  FNotices.reset();
  FSql.reset();
}

void TADOConnection::CheckInactive() {
  if (GetConnected())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open connection"));
}

void TADOConnection::SetConnectionString(const String& Value) {
  CheckInactive();
  FConnectionString = Value;
}

String TADOConnection::Provider() const {
  // The provider has no field of its own; it is read out of the connection string on each call, so
  // the two can't disagree.
  return ConnectionStringValue(ReadConnectionString(FConnectionString), QStringLiteral("Provider"));
}

void TADOConnection::SetProvider(const String& Value) {
  CheckInactive();
  FConnectionString = WithConnectionKey(FConnectionString, QStringLiteral("Provider"), Value,
                                        true);
}

void TADOConnection::Open(const String& UserID, const String& Password) {
  // On an open connection the call returns here and the given user and password are ignored.
  // Otherwise they are written into FConnectionString first, because DoConnect reads its text from
  // there, and they stay in the property for later opens.
  if (Connected()) return;
  String text = WithConnectionKey(FConnectionString, QStringLiteral("User ID"), UserID);
  FConnectionString = WithConnectionKey(text, QStringLiteral("Password"), Password);
  TCustomConnection::Open();
}

void TADOConnection::SetMode(TConnectMode Value) {
  CheckInactive();
  FMode = Value;
}

bool TADOConnection::GetConnected() const {
  // The driver connection itself is asked, so there is no separate flag to keep in step. A null
  // FSql means closed.
  return FSql && FSql->IsOpen();
}

std::unique_ptr<sql::TSqlQuery> TADOConnection::NewSqlQuery() const {
  // What Qt says of a statement on a connection that is not there.
  if (!FSql) throw EADOError(QStringLiteral("Driver not loaded"));
  return std::unique_ptr<sql::TSqlQuery>(FSql->NewQuery());
}

TADOCommand* TADOConnection::Commands(int Index) const {
  // The negative check has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  if (Index < 0 || Index >= int(FCommands.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FCommands[size_t(Index)];
}

void TADOConnection::RegisterCommand(TADOCommand* Command) {
  // Registering the same command twice keeps one entry, so a single UnregisterCommand is enough
  // and CommandCount isn't inflated.
  if (std::find(FCommands.begin(), FCommands.end(), Command) == FCommands.end())
    FCommands.push_back(Command);
}

void TADOConnection::UnregisterCommand(TADOCommand* Command) {
  FCommands.erase(std::remove(FCommands.begin(), FCommands.end(), Command), FCommands.end());
}

TLoginDialogProc LoginDialogProc = nullptr;

// Works on the caller's copy of the text. When OnLogin is set it takes the place of the dialog,
// which then isn't shown.
void TADOConnection::Login(String& ConnectionString) {
  const auto pairs = ReadConnectionString(ConnectionString);
  String userID = ConnectionStringValue(pairs, QStringLiteral("User ID"));
  String password = ConnectionStringValue(pairs, QStringLiteral("Password"));
  if (OnLogin) {
    // The handler receives user and password as const references, so it can only answer by setting
    // the ConnectionString property. Comparing the text before and after detects that. A changed
    // property replaces the working text as a whole, including what OnWillConnect put there.
    const String before = FConnectionString;
    OnLogin(this, userID, password);
    if (FConnectionString != before) ConnectionString = FConnectionString;
    return;
  }
  if (!LoginDialogProc) return;
  // The database name is worked out only to show it in the dialog; the text itself isn't given one
  // here.
  String database = MapConnectionString(ConnectionString).DatabaseName;
  if (database.isEmpty()) database = FDefaultDatabase;
  if (!LoginDialogProc(database, userID, password)) OperationCancelled();
  ConnectionString = WithConnectionKey(ConnectionString, QStringLiteral("User ID"), userID);
  ConnectionString = WithConnectionKey(ConnectionString, QStringLiteral("Password"), password);
}

void TADOConnection::DoConnect() {
  if (FConnectOptions == coAsyncConnect) AsynchronousRefused(QStringLiteral("coAsyncConnect"));
  // From here on a local copy is used, so what OnWillConnect and the login step change applies to
  // this open without being written back to the property.
  String connectionString = FConnectionString;
  if (OnWillConnect) {
    const auto pairs = ReadConnectionString(connectionString);
    String userID = ConnectionStringValue(pairs, QStringLiteral("User ID"));
    String password = ConnectionStringValue(pairs, QStringLiteral("Password"));
    TConnectOption options = coConnectUnspecified;
    TEventStatus status = esOK;
    OnWillConnect(this, connectionString, userID, password, options, status);
    if (status == esCancel) OperationCancelled();
    // The handler gets its own options variable, so the check made at the top on FConnectOptions
    // has to be repeated for what the handler chose.
    if (options == coAsyncConnect) AsynchronousRefused(QStringLiteral("coAsyncConnect"));
    // What the handler left is what this open uses; the property keeps its text.
    connectionString = WithConnectionKey(connectionString, QStringLiteral("User ID"), userID);
    connectionString = WithConnectionKey(connectionString, QStringLiteral("Password"), password);
  }
  if (LoginPrompt()) Login(connectionString);
  // Mapping comes after the event and the login, since either may have changed the driver, host or
  // database. For SQLite a relative default database is resolved against the current directory:
  // "app.db" under /srv becomes "/srv/app.db", while an absolute path stays as it is.
  TSqlConnectionSettings settings = MapConnectionString(connectionString);
  // A text that names no database opens the default one.
  if (settings.DatabaseName.isEmpty() && !FDefaultDatabase.isEmpty())
    settings.DatabaseName = settings.DriverName == QLatin1String("QSQLITE")
                                ? QDir::current().absoluteFilePath(FDefaultDatabase)
                                : FDefaultDatabase;
  // The mode is checked once the driver is known but before any connection is created, so a
  // refused mode leaves nothing to undo.
  CheckShareMode(settings.DriverName);
  if (settings.DriverName == QLatin1String("QODBC") && !NativeCodeAllowed()) {
    // Only a driver of the system's list, pinned in the text the driver manager gets.
    settings.DatabaseName = SystemDriverConnectionText(
        settings.OdbcAttributes, settings.UserName, settings.Password, TOdbcFiles::OfEnvironment());
    // User and password were already handed to SystemDriverConnectionText above, so the separate
    // SetUserName and SetPassword calls below get empty strings.
    settings.UserName.clear();
    settings.Password.clear();
  }
  sql::TSqlSupport& support = sql::SqlSupport();
  if (!support.IsDriverAvailable(settings.DriverName))
    throw EDatabaseError(
        QStringLiteral("Provider '%1' needs the Qt SQL driver %2, which is not installed")
            .arg(settings.Provider, settings.DriverName));
  // The listener is bound to the connection in FSql and must go first. The old connection then
  // goes before a new one is registered under the same name.
  FNotices.reset();
  FSql.reset();
  std::unique_ptr<sql::TSqlConnection> db(
      support.NewConnection(settings.DriverName, FSqlConnectionName));
  // Qt's SQLite driver has loaded the library now; an ODBC driver may load it when it connects.
  GuardSqliteConnections(settings.DriverName == QLatin1String("QODBC") && !NativeCodeAllowed());
  db->SetDatabaseName(settings.DatabaseName);
  if (!settings.HostName.isEmpty()) db->SetHostName(settings.HostName);
  // Only a positive port is passed on; otherwise the driver keeps its own default.
  if (settings.Port > 0) db->SetPort(settings.Port);
  db->SetUserName(settings.UserName);
  db->SetPassword(settings.Password);
  QStringList options;
  const bool readOnly = settings.ReadOnly || FMode == cmRead;
  if (settings.DriverName == QLatin1String("QSQLITE")) {
    if (readOnly) options << QStringLiteral("QSQLITE_OPEN_READONLY");
    // Qt's SQLite option counts milliseconds, so the default of 15 seconds becomes
    // QSQLITE_BUSY_TIMEOUT=15000. With zero the option is left out. For a read-only open the
    // joined text is "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000".
    if (FConnectionTimeout > 0)
      options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FConnectionTimeout * 1000);
  } else if (settings.DriverName == QLatin1String("QPSQL") && FConnectionTimeout > 0) {
    // connect_timeout is in seconds, so the value goes through unscaled.
    options << QStringLiteral("connect_timeout=%1").arg(FConnectionTimeout);
  }
  db->SetConnectOptions(options.join(u';'));
  if (!db->Open()) {
    // The error is copied out first because the connection that holds it is destroyed on the next
    // line. FSql is still null at this point, so a failed open leaves the object closed.
    const sql::TSqlError error = db->LastError();
    db.reset();
    RaiseSqlError(error);
  }
  // FSql has to be set before HoldExclusively, which reaches it through NewSqlQuery and Run.
  FSql = std::move(db);
  // A new session has none of the limits set on the previous one, so the remembered value is reset
  // to unknown before the first statement runs.
  FAppliedTimeoutMs = -1;
  if (FMode == cmShareExclusive) HoldExclusively();
  FNotices = std::make_unique<TSqlNoticeListener>(*FSql);
  FInTransaction = false;
  ReportEvent(OnConnectComplete, this);
}

void TADOConnection::DoDisconnect() {
  if (FSql) {
    // An open transaction is lost with the connection, as in ADO.
    if (FInTransaction) FSql->Rollback();
    FNotices.reset();
    FSql->Close();
  }
  // All state is cleared before OnDisconnect is called, so a handler that asks sees a closed
  // connection with no transaction. The status it sets isn't read.
  FInTransaction = false;
  FNotices.reset();
  FSql.reset();
  if (OnDisconnect) {
    TEventStatus status = esOK;
    OnDisconnect(this, status);
  }
}

void TADOConnection::Execute(const String& CommandText, int& RecordsAffected,
                             TExecuteOptions ExecuteOptions) {
  String text = CommandText;
  // The handler may change both the text and the options, so the check for asynchronous options
  // comes after it and judges what will really be used. No command component is involved, hence
  // the null.
  WillExecute(text, ExecuteOptions, nullptr);
  CheckSynchronous(ExecuteOptions);
  RecordsAffected = ExecuteWithValues(text, {});
  ExecuteComplete(RecordsAffected, nullptr);
}

void TADOConnection::WillExecute(String& CommandText, TExecuteOptions& ExecuteOptions,
                                 TComponent* Command) {
  if (!OnWillExecute) return;
  TEventStatus status = esOK;
  // Text and options are passed by reference, so the handler's changes reach the caller directly.
  // esCancel leaves by exception, before anything has been sent to the database.
  OnWillExecute(this, CommandText, ExecuteOptions, status, Command);
  if (status == esCancel) OperationCancelled();
}

void TADOConnection::ExecuteComplete(int RecordsAffected, TComponent* Command) {
  if (!OnExecuteComplete) return;
  TEventStatus status = esOK;
  OnExecuteComplete(this, RecordsAffected, status, Command);
}

int TADOConnection::ExecuteWithValues(const String& CommandText,
                                      const std::vector<Variant>& Values) {
  // Opening comes first because NewSqlQuery throws while FSql is null. The statement lives only
  // for this call, so its row count is read before it is destroyed.
  Open();
  const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
  Run(*query, CommandText, Values);
  return query->NumRowsAffected();
}

void TADOConnection::Run(sql::TSqlQuery& Query, const String& Text,
                         const std::vector<Variant>& Values, int TimeoutSeconds) {
  // Both guards last until the function is left, by return or by exception. They dereference FSql,
  // so callers must have an open connection.
  const TStatementStop::TRun running(FStop, *FSql);
  // A negative TimeoutSeconds takes FCommandTimeout, 30 unless changed, while 0 is passed on
  // unchanged. FAppliedTimeoutMs carries the session's current limit from one run to the next.
  const TStatementTimeout limit(*FSql, TimeoutSeconds < 0 ? FCommandTimeout : TimeoutSeconds,
                                FAppliedTimeoutMs);
  const bool done = TryExecuteBound(Query, Text, Values);
  // Notices are reported on success and failure alike, before any error is thrown, so that a
  // handler sees messages leading up to a failed statement.
  ReportNotices();
  if (done) return;
  // A cancelled or timed-out statement also comes back from the driver as an ordinary failure.
  // These two causes are therefore tested first, cancellation before timeout, and the driver's own
  // error is raised only when neither applies.
  if (FStop.Stopped()) OperationCancelled();
  if (limit.Expired(Query.LastError())) throw EADOError(QString::fromLatin1(kQueryTimeoutText));
  RaiseSqlError(Query.LastError());
}

void TADOConnection::ReportNotices() {
  // There is no listener while HoldExclusively runs during an open, nor after a disconnect, and
  // both cases are simply quiet.
  if (!FNotices) return;
  for (const String& notice : FNotices->Take()) ReportEvent(OnInfoMessage, this, notice);
}

// Needed says which state the caller requires: true for commit and rollback, false for begin.
void TADOConnection::CheckTransaction(bool Needed) {
  if (Needed && !FInTransaction)
    throw EADOError(QStringLiteral("No transaction is active"));
  if (!Needed && FInTransaction)
    throw EADOError(QStringLiteral("Connection is already in a transaction"));
}

namespace {

// PostgreSQL's name of the level; empty for the server's own default.
const char* PostgreSQLIsolation(TIsolationLevel Level) {
  // ilUnspecified and ilChaos fall through to the empty name, for which ApplyIsolationLevel sends
  // no statement.
  switch (Level) {
    case ilReadUncommitted:
    case ilBrowse: return "read uncommitted";
    case ilCursorStability:
    case ilReadCommitted: return "read committed";
    case ilRepeatableRead: return "repeatable read";
    case ilSerializable:
    case ilIsolated: return "serializable";
    default: return "";
  }
}

}  // namespace

// SQLite's transactions are serializable; reading uncommitted rows is its one other level.
void TADOConnection::ApplyIsolationLevel() {
  const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
  if (FSql->Dialect() == TSqlDialect::sdPostgreSQL) {
    const String level = QString::fromLatin1(PostgreSQLIsolation(FIsolationLevel));
    if (!level.isEmpty())
      Run(*query, QStringLiteral("set transaction isolation level ") + level, {});
  } else if (FSql->Dialect() == TSqlDialect::sdSQLite) {
    const bool dirty = FIsolationLevel == ilReadUncommitted || FIsolationLevel == ilBrowse;
    Run(*query, QStringLiteral("pragma read_uncommitted = %1").arg(dirty ? 1 : 0), {});
  }
}

void TADOConnection::CheckShareMode(const String& DriverName) const {
  // cmShareDenyRead and cmShareDenyWrite are refused for every driver, and cmShareExclusive passes
  // for SQLite alone. With QPSQL the latter gives "Mode cmShareExclusive is not supported by
  // PostgreSQL".
  const bool sqlite = DriverName == QLatin1String("QSQLITE");
  const bool supported = FMode == cmUnknown || FMode == cmRead || FMode == cmWrite ||
                         FMode == cmReadWrite || FMode == cmShareDenyNone ||
                         (sqlite && FMode == cmShareExclusive);
  if (supported) return;
  throw EADOError(QStringLiteral("Mode %1 is not supported by %2")
                      .arg(GetEnumName(TypeInfo<TConnectMode>(), FMode), sqlite ? QStringLiteral("SQLite")
                                                   : DriverName == QLatin1String("QPSQL")
                                                         ? QStringLiteral("PostgreSQL")
                                                         : QStringLiteral("ODBC")));
}

// SQLite holds the file's lock from the first statement on until the connection closes.
void TADOConnection::HoldExclusively() {
  const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
  Run(*query, QStringLiteral("pragma locking_mode = exclusive"), {});
  Run(*query, QStringLiteral("begin exclusive"), {});
  Run(*query, QStringLiteral("commit"), {});
}

int TADOConnection::BeginTrans() {
  Open();
  CheckTransaction(false);
  const bool begun = FSql->Transaction();
  ReportNotices();
  if (!begun) RaiseSqlError(FSql->LastError());
  // The flag is set before the isolation level is applied, as the server's transaction already
  // exists by then. OnBeginTransComplete comes last, so its handler runs with the level in place.
  // The level is always 1 because a nested begin is refused above.
  FInTransaction = true;
  ApplyIsolationLevel();
  ReportEvent(OnBeginTransComplete, this, 1);
  return 1;
}

void TADOConnection::CommitTrans() {
  CheckTransaction(true);
  // A transaction is open only on an open connection.
  const bool committed = FSql->Commit();
  ReportNotices();
  if (!committed) RaiseSqlError(FSql->LastError());
  // A failed commit throws before this line, so the transaction still counts as open and
  // RollbackTrans can be called.
  FInTransaction = false;
  ReportEvent(OnCommitTransComplete, this);
  // The next transaction starts after the commit event, so handlers see OnCommitTransComplete
  // first and then OnBeginTransComplete.
  if (FAttributes.Contains(xaCommitRetaining)) BeginTrans();
}

void TADOConnection::RollbackTrans() {
  CheckTransaction(true);
  // The transaction is over even when the driver reports a failure.
  FInTransaction = false;
  const bool rolledBack = FSql->Rollback();
  ReportNotices();
  if (!rolledBack) RaiseSqlError(FSql->LastError());
  ReportEvent(OnRollbackTransComplete, this);
  // Reached only after a rollback that succeeded; a reported failure throws first and no new
  // transaction is started.
  if (FAttributes.Contains(xaAbortRetaining)) BeginTrans();
}

TObjectStates TADOConnection::State() const {
  // Only stOpen and stClosed are ever reported; a running statement doesn't show up here.
  return GetConnected() ? TObjectStates{stOpen} : TObjectStates{stClosed};
}

String TADOConnection::Version() const {
  // While closed, the driver's name is taken from the connection string, so asking for the version
  // doesn't open the connection.
  if (!GetConnected()) return MapConnectionString(FConnectionString).DriverName;
  const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
  const String driver = FSql->DriverName();
  // The query is executed directly and not through Run, so this const method applies no command
  // timeout and reports no notices. If it fails or gives no row, the plain driver name is returned
  // at the end.
  if (driver == QLatin1String("QSQLITE") && query->Exec(QStringLiteral("select sqlite_version()")) &&
      query->Next())
    return QStringLiteral("SQLite ") + query->Value(0).toString();
  if (driver == QLatin1String("QPSQL") && query->Exec(QStringLiteral("show server_version")) &&
      query->Next())
    return QStringLiteral("PostgreSQL ") + query->Value(0).toString();
  return driver;
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables) {
  Open();
  List->BeginUpdate();
  List->Clear();
  for (const String& name : FSql->Tables(sql::TTableKind::Tables)) List->Add(name);
  // System tables are added behind the ordinary ones, so the list isn't sorted as a whole.
  if (SystemTables)
    for (const String& name : FSql->Tables(sql::TTableKind::SystemTables)) List->Add(name);
  List->EndUpdate();
}

void TADOConnection::GetFieldNames(const String& TableName, TStrings* List) {
  Open();
  // Columns are fetched before List is touched, so an unknown table leaves the caller's list as it
  // was. A result with no columns counts as a missing table.
  const std::vector<TTableColumn> columns = TableColumns(*FSql, TableName);
  if (columns.empty()) throw EADOError(QStringLiteral("Table '%1' not found").arg(TableName));
  List->BeginUpdate();
  List->Clear();
  for (const TTableColumn& column : columns) List->Add(column.Name);
  List->EndUpdate();
}

void TADOConnection::GetProcedureNames(TStrings* List) {
  Open();
  List->BeginUpdate();
  List->Clear();
  // PostgreSQL's functions outside its own catalogs are the stored procedures; SQLite has none.
  if (FSql->Dialect() == TSqlDialect::sdPostgreSQL) {
    const std::unique_ptr<sql::TSqlQuery> query = NewSqlQuery();
    // The rows are read once from first to last, so Qt needn't cache them for moving back.
    query->SetForwardOnly(true);
    // Overloaded functions share one name, which distinct reduces to a single entry. The escaped
    // underscore in the pattern is literal: schema "pg_toast" is left out, while "pgtools" is
    // kept.
    Run(*query,
        QStringLiteral("select distinct p.proname from pg_proc p join pg_namespace n on "
                       "n.oid = p.pronamespace where n.nspname not in ('pg_catalog', "
                       "'information_schema') and n.nspname not like 'pg\\_%' order by 1"),
        {});
    while (query->Next()) List->Add(query->Value(0).toString());
  }
  List->EndUpdate();
}

}  // namespace orv
