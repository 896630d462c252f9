#include "bindings/libraries/adodb_events.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatADODBDispatcher, "ADODB")

void TatADODBDispatcher::__TDisconnectEvent(TADOConnection* Connection,
                                            TEventStatus& EventStatus) {
  Fire<TDisconnectEvent>(Connection, EventStatus);
}

void TatADODBDispatcher::__TWillConnectEvent(TADOConnection* Connection, String& ConnectionString,
                                             String& UserID, String& Password,
                                             TConnectOption& ConnectOptions,
                                             TEventStatus& EventStatus) {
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
  Fire<TWillChangeRecordEvent>(DataSet, Reason, RecordCount, EventStatus);
}

void TatADODBDispatcher::__TEndOfRecordsetEvent(TCustomADODataSet* DataSet, bool& MoreData,
                                                TEventStatus& EventStatus) {
  Fire<TEndOfRecordsetEvent>(DataSet, MoreData, EventStatus);
}

void TatADODBDispatcher::__TFetchProgressEvent(TCustomADODataSet* DataSet, int Progress,
                                               int MaxProgress, TEventStatus& EventStatus) {
  Fire<TFetchProgressEvent>(DataSet, Progress, MaxProgress, EventStatus);
}

void TatADODBDispatcher::__TRecordsetReasonEvent(TCustomADODataSet* DataSet,
                                                 TEventReason Reason,
                                                 TEventStatus& EventStatus) {
  Fire<TRecordsetReasonEvent>(DataSet, Reason, EventStatus);
}

}  // namespace orv
