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
};

}  // namespace orv
