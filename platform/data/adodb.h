#pragma once
// ADO-style connections on Qt SQL: the connection string picks the driver (see
// connectionstring.h), Execute runs commands, and transactions nest one level as in ADO.

#include "platform/classes/typinfo.h"
#include "platform/data/db.h"
#include "platform/data/sqltimeout.h"
#include "platform/rtl/variant.h"

#include <memory>
#include <utility>
#include <vector>

namespace orv {

namespace sql {
class TSqlConnection;
class TSqlQuery;
}  // namespace sql

class TADOCommand;
class TADOConnection;
class TADODataSet;
class TSqlNoticeListener;
class TStrings;

ORV_DECLARE_EXCEPTION(EADOError, EDatabaseError)

ORV_ENUM(TConnectMode, cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead,
         cmShareDenyWrite, cmShareExclusive, cmShareDenyNone)
ORV_ENUM(TIsolationLevel, ilUnspecified, ilChaos, ilReadUncommitted, ilBrowse,
         ilCursorStability, ilReadCommitted, ilRepeatableRead, ilSerializable, ilIsolated)
ORV_ENUM(TExecuteOption, eoAsyncExecute, eoAsyncFetch, eoAsyncFetchNonBlocking,
         eoExecuteNoRecords)
using TExecuteOptions = TSet<TExecuteOption>;
ORV_SET_TYPEINFO(TExecuteOptions, TExecuteOption)
ORV_ENUM(TObjectState, stClosed, stOpen, stConnecting, stExecuting, stFetching)
using TObjectStates = TSet<TObjectState>;
ORV_SET_TYPEINFO(TObjectStates, TObjectState)

ORV_ENUM(TSchemaInfo, siAsserts, siCatalogs, siCharacterSets, siCollations, siColumns,
         siCheckConstraints, siConstraintColumnUsage, siConstraintTableUsage, siKeyColumnUsage,
         siReferentialConstraints, siTableConstraints, siColumnsDomainUsage, siIndexes,
         siColumnPrivileges, siTablePrivileges, siUsagePrivileges, siProcedures, siSchemata,
         siSQLLanguages, siStatistics, siTables, siTranslations, siProviderTypes, siViews,
         siViewColumnUsage, siViewTableUsage, siProcedureParameters, siForeignKeys,
         siPrimaryKeys, siProcedureColumns, siDBInfoKeywords, siDBInfoLiterals, siCubes,
         siDimensions, siHierarchies, siLevels, siMeasures, siProperties, siMembers,
         siProviderSpecific)
ORV_ENUM(TEventStatus, esOK, esErrorsOccured, esCantDeny, esCancel, esUnwantedEvent)
ORV_ENUM(TConnectOption, coConnectUnspecified, coAsyncConnect)
ORV_ENUM(TCursorLocation, clUseServer, clUseClient)
ORV_ENUM(TCursorType, ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic)
ORV_ENUM(TMarshalOption, moMarshalAll, moMarshalModifiedOnly)
ORV_ENUM(TXactAttribute, xaCommitRetaining, xaAbortRetaining)
using TXactAttributes = TSet<TXactAttribute>;
ORV_SET_TYPEINFO(TXactAttributes, TXactAttribute)

// The connection's own events. OnWillConnect runs before a connection opens and may change
// what it opens with; esCancel stops the open with EADOError "Operation was cancelled".
// OnDisconnect runs after it closed.
ORV_EVENT(TWillConnectEvent,
          void(TADOConnection* Connection, String& ConnectionString, String& UserID,
               String& Password, TConnectOption& ConnectOptions, TEventStatus& EventStatus))
ORV_EVENT(TDisconnectEvent, void(TADOConnection* Connection, TEventStatus& EventStatus))
// What the connection reports once an operation went through: the open (OnConnectComplete),
// the end of a transaction (OnCommitTransComplete, OnRollbackTransComplete), the start of one
// with its level, a command with the rows it changed (Command: the TADOCommand that ran it, or
// nil for the connection's own Execute). OnWillExecute comes first and may change the text;
// esCancel there stops the command with EADOError "Operation was cancelled". OnInfoMessage
// carries each notice of the server (PostgreSQL's RAISE NOTICE and warnings) once the
// statement that brought it is over, before an error of that statement is raised.
ORV_EVENT(TConnectErrorEvent, void(TADOConnection* Connection, TEventStatus& EventStatus))
ORV_EVENT(TBeginTransCompleteEvent,
          void(TADOConnection* Connection, int TransactionLevel, TEventStatus& EventStatus))
ORV_EVENT(TInfoMessageEvent,
          void(TADOConnection* Connection, const String& Message, TEventStatus& EventStatus))
ORV_EVENT(TWillExecuteEvent,
          void(TADOConnection* Connection, String& CommandText, TExecuteOptions& ExecuteOptions,
               TEventStatus& EventStatus, TComponent* Command))
ORV_EVENT(TExecuteCompleteEvent, void(TADOConnection* Connection, int RecordsAffected,
                                      TEventStatus& EventStatus, TComponent* Command))
// With LoginPrompt, the user and password the connection is about to open with; a handler
// that sets the connection's ConnectionString has the connection open with that text.
ORV_EVENT(TLoginEvent, void(TObject* Sender, const String& Username, const String& Password))

// Asks the user for the user name and password a connection to Database opens with (both
// come filled in); False when the user cancels. The GUI layers install it; without one a
// LoginPrompt connection without OnLogin opens with what its text holds.
using TLoginDialogProc = bool (*)(const String& Database, String& UserName, String& Password);
extern TLoginDialogProc LoginDialogProc;

// Statements run and connections open while the caller waits: EADOError "Asynchronous
// execution (%s) is not supported" for options that ask otherwise.
void CheckSynchronous(TExecuteOptions Options);

// What an event handler's esCancel does to the operation it was asked about.
[[noreturn]] void OperationCancelled();

// Runs the handler of a report that comes once the operation went through: there is nothing
// left to cancel, so the EventStatus it is given (last, esOK) is not read back.
template <class TEvent, class... TArgs>
void ReportEvent(const TEvent& Event, TArgs&&... Args) {
  if (!Event) return;
  TEventStatus status = esOK;
  Event(std::forward<TArgs>(Args)..., status);
}

// The providers a connection string can name here (those whose Qt SQL driver is installed).
void GetProviderNames(TStrings* Names);
// The folder of the user's data-link (.udl) files: "Data Links" in the documents folder.
String DataLinkDir();
// Writes a data-link file naming the provider and data source, in the platform's layout
// (UTF-16 with its byte-order mark), whole or not at all.
void CreateUDLFile(const String& FileName, const String& ProviderName,
                   const String& DataSourceName);
// The .udl files of the folder (DataLinkDir when empty), sorted; returns their count.
int GetDataLinkFiles(TStrings* FileNames, const String& Directory = {});

class TADOConnection : public TCustomConnection {
  ORV_CLASS(TADOConnection, TCustomConnection)
public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;

  // EDatabaseError "Cannot perform this operation on an open connection" while connected.
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  // The provider named in the connection string; setting it rewrites that key.
  String Provider() const;
  void SetProvider(const String& Value);
  TConnectMode Mode() const { return FMode; }
  void SetMode(TConnectMode Value);
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int Value) { FCommandTimeout = Value; }
  int ConnectionTimeout() const { return FConnectionTimeout; }
  void SetConnectionTimeout(int Value) { FConnectionTimeout = Value; }
  String DefaultDatabase() const { return FDefaultDatabase; }
  void SetDefaultDatabase(const String& Value) { FDefaultDatabase = Value; }
  TIsolationLevel IsolationLevel() const { return FIsolationLevel; }
  void SetIsolationLevel(TIsolationLevel Value) { FIsolationLevel = Value; }
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool Value) { FKeepConnection = Value; }
  // Whether a commit or a rollback starts the next transaction at once.
  TXactAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TXactAttributes Value) { FAttributes = Value; }
  // Connections open in the foreground (coAsyncConnect is refused as they open); cursors are
  // the client's.
  TConnectOption ConnectOptions() const { return FConnectOptions; }
  void SetConnectOptions(TConnectOption Value) { FConnectOptions = Value; }
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }

  // Runs a command that returns no rows; RecordsAffected gets the driver's count of changed
  // rows (-1 when it cannot tell). Opens the connection when closed. EADOError with the
  // driver's message when the command fails.
  void Execute(const String& CommandText, int& RecordsAffected,
               TExecuteOptions ExecuteOptions = {eoExecuteNoRecords});
  // Executes with bound values for the "?" or ":name" placeholders; values are never
  // spliced into the text.
  int ExecuteWithValues(const String& CommandText, const std::vector<Variant>& Values);

  // Starts a transaction and returns its level (1). EADOError
  // "Connection is already in a transaction" when one is open.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }

  // Opens with this user and password in the connection string.
  using TCustomConnection::Open;
  void Open(const String& UserID, const String& Password);
  // Stops the statement this connection runs, and the fetch of its rows, from another thread
  // or from a handler the run calls (OnFetchProgress): the run fails with EADOError
  // "Operation was cancelled". Nothing runs in the background, so with no run going it does
  // nothing.
  void Cancel() { FStop.Stop(); }

  TObjectStates State() const;
  // The driver's name and the server version when known.
  String Version() const;

  void GetTableNames(TStrings* List, bool SystemTables = false);
  // EADOError "Table '%s' not found" for a table that does not exist.
  void GetFieldNames(const String& TableName, TStrings* List);
  void GetProcedureNames(TStrings* List);
  // Opens DataSet on the catalog rows of the schema: siTables (TABLE_CATALOG, TABLE_SCHEMA,
  // TABLE_NAME, TABLE_TYPE), siViews, siColumns (... COLUMN_NAME, ORDINAL_POSITION,
  // IS_NULLABLE, DATA_TYPE as the field type, CHARACTER_MAXIMUM_LENGTH), siPrimaryKeys
  // (... COLUMN_NAME, ORDINAL, PK_NAME), siIndexes (... INDEX_NAME, PRIMARY_KEY, UNIQUE,
  // ORDINAL_POSITION, COLUMN_NAME), siProcedures (PROCEDURE_CATALOG, PROCEDURE_SCHEMA,
  // PROCEDURE_NAME), siCatalogs (CATALOG_NAME), siSchemata (CATALOG_NAME, SCHEMA_NAME) and
  // siForeignKeys (PK_TABLE_CATALOG, PK_TABLE_SCHEMA, PK_TABLE_NAME, PK_COLUMN_NAME, the same
  // four of the FK_ table, ORDINAL). Restrictions is Empty or an array whose elements, in column order, keep
  // only the rows whose column holds that text (Empty or Null elements keep all). SchemaID
  // names provider-specific schemas, of which there are none here. EADOError "Schema %s is
  // not supported here" for the others.
  void OpenSchema(TSchemaInfo Schema, const Variant& Restrictions, const Variant& SchemaID,
                  TADODataSet* DataSet);

  // The name the open connection has in Qt SQL's registry of connections.
  const String& SqlConnectionName() const { return FSqlConnectionName; }
  // The open connection; null while closed.
  sql::TSqlConnection* SqlConnection() const { return FSql.get(); }
  // A new statement on the open connection; EADOError "Driver not loaded" while closed.
  std::unique_ptr<sql::TSqlQuery> NewSqlQuery() const;

  // The commands (TADOCommand components) that run on this connection.
  int CommandCount() const { return int(FCommands.size()); }
  // EListError "List index out of bounds (%d)".
  TADOCommand* Commands(int Index) const;
  void RegisterCommand(TADOCommand* Command);
  void UnregisterCommand(TADOCommand* Command);
  // Runs a statement (as ExecuteBound) on this connection, then reports the server's notices.
  // A statement that runs longer than TimeoutSeconds (0: no limit; -1: the connection's
  // CommandTimeout) is stopped: EADOError "Query timeout expired".
  void Run(sql::TSqlQuery& Query, const String& Text, const std::vector<Variant>& Values,
           int TimeoutSeconds = -1);
  // What Cancel stops: a run of the connection's datasets and commands holds a TRun of it
  // while it goes, and fails once it is Stopped.
  TStatementStop& Stopping() { return FStop; }
  // Hands the notices the server sent since the last report to OnInfoMessage.
  void ReportNotices();
  // Around a command of this connection: OnWillExecute (which may change the text) and
  // OnExecuteComplete.
  void WillExecute(String& CommandText, TExecuteOptions& ExecuteOptions, TComponent* Command);
  void ExecuteComplete(int RecordsAffected, TComponent* Command);

  TWillConnectEvent OnWillConnect;
  TDisconnectEvent OnDisconnect;
  TConnectErrorEvent OnConnectComplete, OnCommitTransComplete, OnRollbackTransComplete;
  TBeginTransCompleteEvent OnBeginTransComplete;
  TInfoMessageEvent OnInfoMessage;
  TWillExecuteEvent OnWillExecute;
  TExecuteCompleteEvent OnExecuteComplete;
  TLoginEvent OnLogin;

protected:
  bool GetConnected() const override;
  void DoConnect() override;
  void DoDisconnect() override;

private:
  void CheckInactive();
  void CheckTransaction(bool Needed);
  // With LoginPrompt: OnLogin, or the login dialog, which may give another user and
  // password (EADOError "Operation was cancelled" when the user cancels it).
  void Login(String& ConnectionString);
  // The transaction just begun takes IsolationLevel.
  void ApplyIsolationLevel();
  // EADOError "Mode %s is not supported by %s" for a share mode the store cannot give.
  void CheckShareMode(const String& DriverName) const;
  void HoldExclusively();
  String FConnectionString;
  String FDefaultDatabase;
  String FSqlConnectionName;
  TConnectMode FMode = cmUnknown;
  TIsolationLevel FIsolationLevel = ilCursorStability;
  int FCommandTimeout = 30;
  int FAppliedTimeoutMs = -1;  // the statement limit the server's session holds; -1 unknown
  int FConnectionTimeout = 15;
  bool FKeepConnection = true;
  bool FInTransaction = false;
  TXactAttributes FAttributes;
  TConnectOption FConnectOptions = coConnectUnspecified;
  TCursorLocation FCursorLocation = clUseClient;
  std::vector<TADOCommand*> FCommands;
  TStatementStop FStop;
  // The listener goes first.
  std::unique_ptr<sql::TSqlConnection> FSql;
  std::unique_ptr<TSqlNoticeListener> FNotices;
};

}  // namespace orv
