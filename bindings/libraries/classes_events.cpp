/*
 * Gives the Classes event types their parameter names and forwards each fired event to the
 * inherited Fire. The macros at the top attach names to the signatures declared in the header; the
 * handlers below name the matching event type and pass their own arguments on unchanged. Apart
 * from TNotifyEvent, an event thus appears twice here, as a name list and as a handler, and both
 * must agree with its ORV_EVENT line.
 */
#include "bindings/libraries/classes_events.h"

namespace orv {

namespace classesevt {
// Names stand in parameter order, one for each parameter: TReaderError lists Reader, Message and
// Handled for its three, and TThreadMethod, which takes none, lists none.
ORV_IMPLEMENT_EVENT(TGetStrProc, "S")
ORV_IMPLEMENT_EVENT(TGetModuleProc, "FileName", "UnitName", "FormName", "DesignClass",
                    "CoClasses")
ORV_IMPLEMENT_EVENT(TReaderProc, "Reader")
ORV_IMPLEMENT_EVENT(TWriterProc, "Writer")
ORV_IMPLEMENT_EVENT(TStreamProc, "Stream")
ORV_IMPLEMENT_EVENT(TSetNameEvent, "Reader", "Component", "Name")
ORV_IMPLEMENT_EVENT(TReferenceNameEvent, "Reader", "Name")
ORV_IMPLEMENT_EVENT(TReadComponentsProc, "Component")
ORV_IMPLEMENT_EVENT(TReaderError, "Reader", "Message", "Handled")
ORV_IMPLEMENT_EVENT(TFindAncestorEvent, "Writer", "Component", "Name", "Ancestor",
                    "RootAncestor")
ORV_IMPLEMENT_EVENT(TGetLookupInfoEvent, "Ancestor", "Root", "LookupRoot", "RootAncestor")
ORV_IMPLEMENT_EVENT(TParserErrorEvent, "Sender", "Message", "Handled")
ORV_IMPLEMENT_EVENT(TThreadMethod)
ORV_IMPLEMENT_EVENT(TGetChildProc, "Child")
}  // namespace classesevt

ORV_IMPLEMENT_CLASS(TatClassesDispatcher, "Classes")

void TatClassesDispatcher::__TNotifyEvent(TObject* Sender) { Fire<TNotifyEvent>(Sender); }

void TatClassesDispatcher::__TGetStrProc(const String& S) { Fire<classesevt::TGetStrProc>(S); }

void TatClassesDispatcher::__TGetModuleProc(const String& FileName, const String& UnitName,
                                            const String& FormName, const String& DesignClass,
                                            TStrings* CoClasses) {
  Fire<classesevt::TGetModuleProc>(FileName, UnitName, FormName, DesignClass, CoClasses);
}

void TatClassesDispatcher::__TReaderProc(classesobj::TReader* Reader) {
  Fire<classesevt::TReaderProc>(Reader);
}

void TatClassesDispatcher::__TWriterProc(classesobj::TWriter* Writer) {
  Fire<classesevt::TWriterProc>(Writer);
}

void TatClassesDispatcher::__TStreamProc(TStream* Stream) { Fire<classesevt::TStreamProc>(Stream); }

void TatClassesDispatcher::__TSetNameEvent(classesobj::TReader* Reader, TComponent* Component,
                                           String& Name) {
  // Name goes to Fire as the caller's own variable, whereas __TFindAncestorEvent takes its Name as
  // const.
  Fire<classesevt::TSetNameEvent>(Reader, Component, Name);
}

void TatClassesDispatcher::__TReferenceNameEvent(classesobj::TReader* Reader, String& Name) {
  Fire<classesevt::TReferenceNameEvent>(Reader, Name);
}

void TatClassesDispatcher::__TReadComponentsProc(TComponent* Component) {
  Fire<classesevt::TReadComponentsProc>(Component);
}

void TatClassesDispatcher::__TReaderError(classesobj::TReader* Reader, const String& Message,
                                          bool& Handled) {
  Fire<classesevt::TReaderError>(Reader, Message, Handled);
}

void TatClassesDispatcher::__TFindAncestorEvent(classesobj::TWriter* Writer,
                                                TComponent* Component, const String& Name,
                                                TComponent*& Ancestor,
                                                TComponent*& RootAncestor) {
  // Ancestor and RootAncestor are references to pointers, so the caller can be given a different
  // component, not just a change within the one it passed.
  Fire<classesevt::TFindAncestorEvent>(Writer, Component, Name, Ancestor, RootAncestor);
}

void TatClassesDispatcher::__TGetLookupInfoEvent(TPersistent*& Ancestor, TComponent*& Root,
                                                 TComponent*& LookupRoot,
                                                 TComponent*& RootAncestor) {
  // All four arguments are references to the caller's pointers. Root, LookupRoot and RootAncestor
  // share one type, so the compiler would not notice if their order were mixed up.
  Fire<classesevt::TGetLookupInfoEvent>(Ancestor, Root, LookupRoot, RootAncestor);
}

void TatClassesDispatcher::__TParserErrorEvent(TObject* Sender, const String& Message,
                                               bool& Handled) {
  Fire<classesevt::TParserErrorEvent>(Sender, Message, Handled);
}

// With no arguments to pass, the event type is all that Fire is given.
void TatClassesDispatcher::__TThreadMethod() { Fire<classesevt::TThreadMethod>(); }

void TatClassesDispatcher::__TGetChildProc(TComponent* Child) { Fire<classesevt::TGetChildProc>(Child); }

}  // namespace orv
