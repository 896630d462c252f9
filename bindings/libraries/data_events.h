#pragma once
// The event types of the DB library that script routines can handle, and the dispatcher whose
// handlers run the bound routines when a dataset, field or other host object fires them.

#include "bindings/libraries/data_platform.h"
#include "platform/data/dataset.h"
#include "source/core/event_broker.h"

namespace orv {

// A database error reaches an event routine as a script exception object of its class
// (EUpdateError, EADOError or EDatabaseError) with its message (and what an update error
// keeps); the object lives while the event runs.
template <>
struct TatEventValue<EDatabaseError*> {
  static Variant ToVariant(EDatabaseError* AValue);
  // The host's error object is not replaced by what a routine assigns.
  static void FromVariant(const Variant&, EDatabaseError*&) {}
};

class TatDBDispatcher : public TatEventDispatcher {
  ORV_CLASS(TatDBDispatcher, TatEventDispatcher)
public:
  using TatEventDispatcher::TatEventDispatcher;

  void __TUpdateErrorEvent(TDataSet* DataSet, EDatabaseError* E, TUpdateKind UpdateKind,
                           TUpdateAction& UpdateAction);
  void __TUpdateRecordEvent(TDataSet* DataSet, TUpdateKind UpdateKind,
                            TUpdateAction& UpdateAction);
  void __TConnectChangeEvent(TObject* Sender, bool Connecting);
  void __TDefUpdateMethod();
  void __TFieldNotifyEvent(TField* Sender);
  void __TFieldGetTextEvent(TField* Sender, String& Text, bool DisplayText);
  void __TFieldSetTextEvent(TField* Sender, const String& Text);
  void __TDataChangeEvent(TObject* Sender, TField* Field);
  void __TDataSetNotifyEvent(TDataSet* DataSet);
  void __TDataSetErrorEvent(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action);
  void __TFilterRecordEvent(TDataSet* DataSet, bool& Accept);
};

}  // namespace orv
