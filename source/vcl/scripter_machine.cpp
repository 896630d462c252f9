/*
 * Routes a script's dialogs and beep to the class library and keeps the application responsive
 * while a run is paused. WaitWhilePaused puts TrapException in place of the application's
 * exception handler, handles messages until the run may go on, then raises what was trapped, the
 * old handler returning as the scope is left. FExceptionRaised carries the exception from the
 * message handler to the waiting loop.
 */
#include "source/vcl/scripter_machine.h"

#include "platform/gui/dialogs.h"
#include "platform/rtl/scope_guard.h"

#include <QCoreApplication>
#include <QThread>

namespace orv {

ORV_IMPLEMENT_CLASS(TScripterMachine, "Vcl.ScripterMachine")

TScripterMachine::TScripterMachine(TCollection* ACollection) : TatVirtualMachine(ACollection) {}

TScripterMachine::~TScripterMachine() = default;

void TScripterMachine::ShowMessage(const String& AMsg) { orv::ShowMessage(AMsg); }

bool TScripterMachine::InputQuery(const String& ACaption, const String& APrompt,
                                  String& AValue) {
  return orv::InputQuery(ACaption, APrompt, AValue);
}

int TScripterMachine::MessageBox(const String& AText, int AFlags, const String& ACaption) {
  const String caption = ACaption.isEmpty() && Application ? Application->Title() : ACaption;
  return orv::MessageBox(AText, caption, AFlags == -1 ? MB_OK : uint32_t(AFlags));
}

void TScripterMachine::Beep() { MessageBeep(0); }

void TScripterMachine::TrapException(TObject*, Exception* E) {
  // The first exception wins; later ones in the same pause are dropped. It is cloned so as to
  // outlive this call.
  if (!FExceptionRaised) FExceptionRaised.reset(E->Clone());
}

void TScripterMachine::WaitWhilePaused() {
  // Nested pauses (a paused run inside a host call inside a paused run) share the one handler
  // saved by the outermost.
  if (++FHooking == 1 && Application) {
    FOldOnException = Application->OnException;
    Application->OnException = Bind<&TScripterMachine::TrapException>(this);
  }
  auto unhook = ScopeExit([this] {
    if (--FHooking == 0 && Application) Application->OnException = FOldOnException;
    FExceptionRaised.reset();
  });

  CallSingleDebugHook();
  const bool mainThread =
      QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  do {
    // Messages are handled only on the main thread, and only when the debug hook answers false.
    if (!CallDebugHook() && mainThread && Application) Application->HandleMessage();
  } while (Paused() && NextInstruction() && NextInstruction() != StopInstruction() &&
           !FExceptionRaised);
  if (FExceptionRaised) {
    const std::unique_ptr<Exception> raised = std::move(FExceptionRaised);
    raised->Raise();
  }
}

}  // namespace orv
