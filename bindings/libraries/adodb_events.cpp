/*
 * Passes ADO connection and dataset events on to script routines. Each handler takes the arguments
 * of one event and hands them, in the same order, to the inherited Fire, naming the event type as
 * the template argument. The handlers keep no state and make no decisions, so the parameter types
 * settle what can come back: a non-const reference is passed to Fire as the caller's own variable,
 * while a value is only this call's copy.
 */
#include "bindings/libraries/adodb_events.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatADODBDispatcher, "ADODB")

void TatADODBDispatcher::__TDisconnectEvent(TADOConnection* Connection,
                                            TEventStatus& EventStatus) {
  // TConnectErrorEvent takes the same two parameters, so only the template argument tells the two
  // events apart here.
  Fire<TDisconnectEvent>(Connection, EventStatus);
}

void TatADODBDispatcher::__TWillConnectEvent(TADOConnection* Connection, String& ConnectionString,
                                             String& UserID, String& Password,
                                             TConnectOption& ConnectOptions,
                                             TEventStatus& EventStatus) {
  // ConnectionString, UserID, Password and ConnectOptions are non-const references: the handler
  // makes no copy, and an assignment made through them reaches the variables of whoever fired the
  // event.
  Fire<TWillConnectEvent>(Connection, ConnectionString, UserID, Password, ConnectOptions,
                          EventStatus);
}

void TatADODBDispatcher::__TWillChangeFieldEvent(TCustomADODataSet* DataSet, int FieldCount,
                                                 Variant& Fields, TEventStatus& EventStatus) {
  Fire<TWillChangeFieldEvent>(DataSet, FieldCount, Fields, EventStatus);
}

void TatADODBDispatcher::__TWillChangeRecordEvent(TCustomADODataSet* DataSet,
                                                  TEventReason Reason, int RecordCount,
                                                  TEventStatus& EventStatus) {
  // The type named here is the only difference from the body of __TRecordChangeCompleteEvent, so
  // code copied between the two must change it.
  Fire<TWillChangeRecordEvent>(DataSet, Reason, RecordCount, EventStatus);
}

void TatADODBDispatcher::__TEndOfRecordsetEvent(TCustomADODataSet* DataSet, bool& MoreData,
                                                TEventStatus& EventStatus) {
  // MoreData goes by reference next to the status, which gives the caller two variables that can
  // bring back an answer.
  Fire<TEndOfRecordsetEvent>(DataSet, MoreData, EventStatus);
}

void TatADODBDispatcher::__TFetchProgressEvent(TCustomADODataSet* DataSet, int Progress,
                                               int MaxProgress, TEventStatus& EventStatus) {
  Fire<TFetchProgressEvent>(DataSet, Progress, MaxProgress, EventStatus);
}

void TatADODBDispatcher::__TRecordsetReasonEvent(TCustomADODataSet* DataSet,
                                                 TEventReason Reason,
                                                 TEventStatus& EventStatus) {
  // TRecordsetEvent takes the same arguments in the same order; the parameter lists would not show
  // it if the two types were swapped.
  Fire<TRecordsetReasonEvent>(DataSet, Reason, EventStatus);
}

void TatADODBDispatcher::__TConnectErrorEvent(TADOConnection* Connection,
                                              TEventStatus& EventStatus) {
  Fire<TConnectErrorEvent>(Connection, EventStatus);
}

void TatADODBDispatcher::__TBeginTransCompleteEvent(TADOConnection* Connection,
                                                    int TransactionLevel,
                                                    TEventStatus& EventStatus) {
  Fire<TBeginTransCompleteEvent>(Connection, TransactionLevel, EventStatus);
}

void TatADODBDispatcher::__TInfoMessageEvent(TADOConnection* Connection, const String& Message,
                                             TEventStatus& EventStatus) {
  Fire<TInfoMessageEvent>(Connection, Message, EventStatus);
}

void TatADODBDispatcher::__TWillExecuteEvent(TADOConnection* Connection, String& CommandText,
                                             TExecuteOptions& ExecuteOptions,
                                             TEventStatus& EventStatus, TComponent* Command) {
  // Command follows EventStatus here and in __TExecuteCompleteEvent; in the other handlers that
  // carry a status, the status comes last.
  Fire<TWillExecuteEvent>(Connection, CommandText, ExecuteOptions, EventStatus, Command);
}

void TatADODBDispatcher::__TExecuteCompleteEvent(TADOConnection* Connection,
                                                 int RecordsAffected, TEventStatus& EventStatus,
                                                 TComponent* Command) {
  Fire<TExecuteCompleteEvent>(Connection, RecordsAffected, EventStatus, Command);
}

void TatADODBDispatcher::__TLoginEvent(TObject* Sender, const String& Username,
                                       const String& Password) {
  // There is no EventStatus, and both texts are const, so this event takes no answer back through
  // its parameters.
  Fire<TLoginEvent>(Sender, Username, Password);
}

void TatADODBDispatcher::__TFieldChangeCompleteEvent(TCustomADODataSet* DataSet, int FieldCount,
                                                     const Variant& Fields,
                                                     TEventStatus& EventStatus) {
  // Fields is const here, whereas __TWillChangeFieldEvent takes it as a changeable Variant.
  Fire<TFieldChangeCompleteEvent>(DataSet, FieldCount, Fields, EventStatus);
}

void TatADODBDispatcher::__TRecordChangeCompleteEvent(TCustomADODataSet* DataSet,
                                                      TEventReason Reason, int RecordCount,
                                                      TEventStatus& EventStatus) {
  Fire<TRecordChangeCompleteEvent>(DataSet, Reason, RecordCount, EventStatus);
}

void TatADODBDispatcher::__TRecordsetEvent(TCustomADODataSet* DataSet, TEventReason Reason,
                                           TEventStatus& EventStatus) {
  Fire<TRecordsetEvent>(DataSet, Reason, EventStatus);
}

void TatADODBDispatcher::__TRecordsetErrorEvent(TCustomADODataSet* DataSet,
                                                TEventStatus& EventStatus) {
  Fire<TRecordsetErrorEvent>(DataSet, EventStatus);
}

void TatADODBDispatcher::__TRecordsetCreate(TCustomADODataSet* DataSet) {
  // The dataset is the sole argument: like the login event, this one has no status to set.
  Fire<TRecordsetCreate>(DataSet);
}

}  // namespace orv
