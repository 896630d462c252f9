#include "bindings/libraries/classes_events.h"

namespace orv {

namespace classesevt {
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

using namespace classesevt;

void TatClassesDispatcher::__TNotifyEvent(TObject* Sender) { Fire<TNotifyEvent>(Sender); }

void TatClassesDispatcher::__TGetStrProc(const String& S) { Fire<TGetStrProc>(S); }

void TatClassesDispatcher::__TGetModuleProc(const String& FileName, const String& UnitName,
                                            const String& FormName, const String& DesignClass,
                                            TStrings* CoClasses) {
  Fire<TGetModuleProc>(FileName, UnitName, FormName, DesignClass, CoClasses);
}

void TatClassesDispatcher::__TReaderProc(classesobj::TReader* Reader) {
  Fire<TReaderProc>(Reader);
}

void TatClassesDispatcher::__TWriterProc(classesobj::TWriter* Writer) {
  Fire<TWriterProc>(Writer);
}

void TatClassesDispatcher::__TStreamProc(TStream* Stream) { Fire<TStreamProc>(Stream); }

void TatClassesDispatcher::__TSetNameEvent(classesobj::TReader* Reader, TComponent* Component,
                                           String& Name) {
  Fire<TSetNameEvent>(Reader, Component, Name);
}

void TatClassesDispatcher::__TReferenceNameEvent(classesobj::TReader* Reader, String& Name) {
  Fire<TReferenceNameEvent>(Reader, Name);
}

void TatClassesDispatcher::__TReadComponentsProc(TComponent* Component) {
  Fire<TReadComponentsProc>(Component);
}

void TatClassesDispatcher::__TReaderError(classesobj::TReader* Reader, const String& Message,
                                          bool& Handled) {
  Fire<TReaderError>(Reader, Message, Handled);
}

void TatClassesDispatcher::__TFindAncestorEvent(classesobj::TWriter* Writer,
                                                TComponent* Component, const String& Name,
                                                TComponent*& Ancestor,
                                                TComponent*& RootAncestor) {
  Fire<TFindAncestorEvent>(Writer, Component, Name, Ancestor, RootAncestor);
}

void TatClassesDispatcher::__TGetLookupInfoEvent(TPersistent*& Ancestor, TComponent*& Root,
                                                 TComponent*& LookupRoot,
                                                 TComponent*& RootAncestor) {
  Fire<TGetLookupInfoEvent>(Ancestor, Root, LookupRoot, RootAncestor);
}

void TatClassesDispatcher::__TParserErrorEvent(TObject* Sender, const String& Message,
                                               bool& Handled) {
  Fire<TParserErrorEvent>(Sender, Message, Handled);
}

void TatClassesDispatcher::__TThreadMethod() { Fire<TThreadMethod>(); }

void TatClassesDispatcher::__TGetChildProc(TComponent* Child) { Fire<TGetChildProc>(Child); }

}  // namespace orv
