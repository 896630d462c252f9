/*
 * Sets down the signatures of the Classes events and a dispatcher method for each, named after the
 * event with two leading underscores. The parameter lists of the two must agree, because the
 * method passes its arguments straight on under that event type. Adding an event therefore takes a
 * signature and a method here, and a name list and a method body in classes_events.cpp.
 */
#pragma once
// The event types of the Classes library that script routines can handle, and the dispatcher
// whose handlers run the bound routines when a host object fires one of them.

#include "bindings/libraries/classes_platform.h"
#include "source/core/event_broker.h"

namespace orv {

// Apart from TNotifyEvent (platform/classes/object.h) these stand in their own namespace: the
// filer keeps plain callables under some of the same names.
namespace classesevt {
// The signature sets which arguments can carry an answer back: values and const references are
// input, while a plain reference such as Handled is the caller's own variable.
ORV_EVENT(TGetStrProc, void(const String& S))
ORV_EVENT(TGetModuleProc, void(const String& FileName, const String& UnitName,
                               const String& FormName, const String& DesignClass,
                               TStrings* CoClasses))
ORV_EVENT(TReaderProc, void(classesobj::TReader* Reader))
ORV_EVENT(TWriterProc, void(classesobj::TWriter* Writer))
ORV_EVENT(TStreamProc, void(TStream* Stream))
ORV_EVENT(TSetNameEvent, void(classesobj::TReader* Reader, TComponent* Component, String& Name))
ORV_EVENT(TReferenceNameEvent, void(classesobj::TReader* Reader, String& Name))
ORV_EVENT(TReadComponentsProc, void(TComponent* Component))
ORV_EVENT(TReaderError, void(classesobj::TReader* Reader, const String& Message, bool& Handled))
ORV_EVENT(TFindAncestorEvent, void(classesobj::TWriter* Writer, TComponent* Component,
                                   const String& Name, TComponent*& Ancestor,
                                   TComponent*& RootAncestor))
ORV_EVENT(TGetLookupInfoEvent, void(TPersistent*& Ancestor, TComponent*& Root,
                                    TComponent*& LookupRoot, TComponent*& RootAncestor))
ORV_EVENT(TParserErrorEvent, void(TObject* Sender, const String& Message, bool& Handled))
ORV_EVENT(TThreadMethod, void())
ORV_EVENT(TGetChildProc, void(TComponent* Child))
}  // namespace classesevt

// Declares no fields and takes over the base constructors, so it adds only the typed entry points
// to what TatEventDispatcher does.
class TatClassesDispatcher : public TatEventDispatcher {
  ORV_CLASS(TatClassesDispatcher, TatEventDispatcher)
public:
  using TatEventDispatcher::TatEventDispatcher;

  void __TNotifyEvent(TObject* Sender);
  void __TGetStrProc(const String& S);
  void __TGetModuleProc(const String& FileName, const String& UnitName, const String& FormName,
                        const String& DesignClass, TStrings* CoClasses);
  void __TReaderProc(classesobj::TReader* Reader);
  void __TWriterProc(classesobj::TWriter* Writer);
  void __TStreamProc(TStream* Stream);
  void __TSetNameEvent(classesobj::TReader* Reader, TComponent* Component, String& Name);
  void __TReferenceNameEvent(classesobj::TReader* Reader, String& Name);
  void __TReadComponentsProc(TComponent* Component);
  // Handled is the one argument the caller can read an answer from: Message is const and Reader is
  // a copy of the pointer.
  void __TReaderError(classesobj::TReader* Reader, const String& Message, bool& Handled);
  void __TFindAncestorEvent(classesobj::TWriter* Writer, TComponent* Component,
                            const String& Name, TComponent*& Ancestor,
                            TComponent*& RootAncestor);
  // A non-const reference to a pointer binds only to a variable of that exact pointer type, so the
  // caller must hold Ancestor as TPersistent* and the other three as TComponent*.
  void __TGetLookupInfoEvent(TPersistent*& Ancestor, TComponent*& Root,
                             TComponent*& LookupRoot, TComponent*& RootAncestor);
  void __TParserErrorEvent(TObject* Sender, const String& Message, bool& Handled);
  void __TThreadMethod();
  void __TGetChildProc(TComponent* Child);
};

}  // namespace orv
