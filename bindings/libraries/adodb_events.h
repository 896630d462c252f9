#pragma once
// The ADO event types that script routines can handle, and the dispatcher whose handlers run
// the bound routines when a connection or an ADO dataset fires them.

#include "bindings/libraries/data_platform.h"
#include "platform/data/adodataset.h"
#include "source/core/event_broker.h"

namespace orv {

class TatADODBDispatcher : public TatEventDispatcher {
  ORV_CLASS(TatADODBDispatcher, TatEventDispatcher)
public:
  using TatEventDispatcher::TatEventDispatcher;

  void __TDisconnectEvent(TADOConnection* Connection, TEventStatus& EventStatus);
  void __TWillConnectEvent(TADOConnection* Connection, String& ConnectionString, String& UserID,
                           String& Password, TConnectOption& ConnectOptions,
                           TEventStatus& EventStatus);
  // Fields is the event's own value: what the routine leaves in it, the event keeps.
  void __TWillChangeFieldEvent(TCustomADODataSet* DataSet, int FieldCount, Variant& Fields,
                               TEventStatus& EventStatus);
  // Reason reaches the routine as a variable; what it assigns there goes nowhere.
  void __TWillChangeRecordEvent(TCustomADODataSet* DataSet, TEventReason Reason,
                                int RecordCount, TEventStatus& EventStatus);
  void __TEndOfRecordsetEvent(TCustomADODataSet* DataSet, bool& MoreData,
                              TEventStatus& EventStatus);
  void __TFetchProgressEvent(TCustomADODataSet* DataSet, int Progress, int MaxProgress,
                             TEventStatus& EventStatus);
  void __TRecordsetReasonEvent(TCustomADODataSet* DataSet, TEventReason Reason,
                               TEventStatus& EventStatus);
  void __TConnectErrorEvent(TADOConnection* Connection, TEventStatus& EventStatus);
  void __TBeginTransCompleteEvent(TADOConnection* Connection, int TransactionLevel,
                                  TEventStatus& EventStatus);
  void __TInfoMessageEvent(TADOConnection* Connection, const String& Message,
                           TEventStatus& EventStatus);
  void __TWillExecuteEvent(TADOConnection* Connection, String& CommandText,
                           TExecuteOptions& ExecuteOptions, TEventStatus& EventStatus,
                           TComponent* Command);
  void __TExecuteCompleteEvent(TADOConnection* Connection, int RecordsAffected,
                               TEventStatus& EventStatus, TComponent* Command);
  void __TLoginEvent(TObject* Sender, const String& Username, const String& Password);
  void __TFieldChangeCompleteEvent(TCustomADODataSet* DataSet, int FieldCount,
                                   const Variant& Fields, TEventStatus& EventStatus);
  void __TRecordChangeCompleteEvent(TCustomADODataSet* DataSet, TEventReason Reason,
                                    int RecordCount, TEventStatus& EventStatus);
  void __TRecordsetEvent(TCustomADODataSet* DataSet, TEventReason Reason,
                         TEventStatus& EventStatus);
  void __TRecordsetErrorEvent(TCustomADODataSet* DataSet, TEventStatus& EventStatus);
  void __TRecordsetCreate(TCustomADODataSet* DataSet);
};

}  // namespace orv
