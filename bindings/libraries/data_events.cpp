/*
 * Runs script routines for database events. Each dispatcher method passes its arguments to Fire
 * under the matching event type, and those taken by non-const reference, such as an action or a
 * field's text, can carry the routine's answer back to the host. A platform error is first turned
 * into a script exception object, which a per-thread list owns. The two handlers that pass an
 * error open a scope beforehand, and its end trims the list again.
 */
#include "bindings/libraries/data_events.h"

#include "platform/data/adodb.h"
#include "platform/rtl/scope_guard.h"

#include <memory>
#include <vector>

namespace orv {

ORV_IMPLEMENT_CLASS(TatDBDispatcher, "DB")

namespace {

// The script objects made for the errors of the error events running on this thread.
std::vector<std::unique_ptr<TObject>>& ErrorObjects() {
  thread_local std::vector<std::unique_ptr<TObject>> objects;
  return objects;
}

// Frees the error objects an event made when it ends; events may nest.
auto ErrorObjectsScope() {
  // The mark is the list's length on entry. If an event holding one object triggers a second error
  // event, the inner mark is 1, the list grows to 2, and the inner exit cuts it back to 1, leaving
  // the outer object alive.
  return ScopeExit([mark = ErrorObjects().size()] { ErrorObjects().resize(mark); });
}

}  // namespace

Variant TatEventValue<EDatabaseError*>::ToVariant(EDatabaseError* AValue) {
  if (!AValue) return ObjectToVar(nullptr);
  // The list owns the object, so this conversion belongs inside an ErrorObjectsScope; otherwise
  // the object would outlast its event.
  ErrorObjects().push_back(sysobj::ScriptErrorOf(*AValue));
  return ObjectToVar(ErrorObjects().back().get());
}

void TatDBDispatcher::__TUpdateErrorEvent(TDataSet* DataSet, EDatabaseError* E,
                                          TUpdateKind UpdateKind, TUpdateAction& UpdateAction) {
  // The scope must be a named local declared before Fire: the error object is made during Fire and
  // has to survive until the routine returns.
  auto scope = ErrorObjectsScope();
  Fire<TUpdateErrorEvent>(DataSet, E, UpdateKind, UpdateAction);
}

void TatDBDispatcher::__TUpdateRecordEvent(TDataSet* DataSet, TUpdateKind UpdateKind,
                                           TUpdateAction& UpdateAction) {
  Fire<TUpdateRecordEvent>(DataSet, UpdateKind, UpdateAction);
}

void TatDBDispatcher::__TConnectChangeEvent(TObject* Sender, bool Connecting) {
  Fire<TConnectChangeEvent>(Sender, Connecting);
}

void TatDBDispatcher::__TDefUpdateMethod() { Fire<TDefUpdateMethod>(); }

void TatDBDispatcher::__TFieldNotifyEvent(TField* Sender) { Fire<TFieldNotifyEvent>(Sender); }

void TatDBDispatcher::__TFieldGetTextEvent(TField* Sender, String& Text, bool DisplayText) {
  Fire<TFieldGetTextEvent>(Sender, Text, DisplayText);
}

void TatDBDispatcher::__TFieldSetTextEvent(TField* Sender, const String& Text) {
  Fire<TFieldSetTextEvent>(Sender, Text);
}

void TatDBDispatcher::__TDataChangeEvent(TObject* Sender, TField* Field) {
  Fire<TDataChangeEvent>(Sender, Field);
}

void TatDBDispatcher::__TDataSetNotifyEvent(TDataSet* DataSet) {
  Fire<TDataSetNotifyEvent>(DataSet);
}

void TatDBDispatcher::__TDataSetErrorEvent(TDataSet* DataSet, EDatabaseError* E,
                                           TDataAction& Action) {
  auto scope = ErrorObjectsScope();
  Fire<TDataSetErrorEvent>(DataSet, E, Action);
}

void TatDBDispatcher::__TFilterRecordEvent(TDataSet* DataSet, bool& Accept) {
  Fire<TFilterRecordEvent>(DataSet, Accept);
}

}  // namespace orv
