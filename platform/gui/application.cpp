// The application object's help requests, action hooks, program-wide shortcuts, top-most
// handling and pop-up list.

#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "platform/gui/images.h"
#include "platform/rtl/script_code.h"
#include "platform/rtl/shell.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QUrl>
#include <algorithm>

namespace orv {

// Routes program-wide requests to event handlers, forms and the shell, and keeps the lists those
// requests need. An action arriving in WndProc goes to the program's own handler first, then to
// the active form and the main form; a help request asks the help handlers before a document is
// opened. THintAction joins the same path by sending itself as an execute message. The form lists
// hold plain pointers, so ControlDestroyed must hear of a form before it is gone.
// NormalizeTopMosts and RestoreTopMosts nest and are called in pairs.
ORV_IMPLEMENT_EVENT(THelpEvent, "Command", "Data", "CallHelp")
ORV_IMPLEMENT_EVENT(TGetHandleEvent, "Handle")
ORV_IMPLEMENT_EVENT(TSettingChangeEvent, "Sender", "Flag", "Section", "Result")

void TApplication::ControlDestroyed(TControl* Control) {
  if (Control == FMainForm) FMainForm = nullptr;
  if (Control == FHintControl) CancelHint();
  if (auto* form = Is<TCustomForm>(Control)) {
    std::erase(FTopMostForms, form);
    std::erase(FHostWindows, form);
    RemovePopupForm(form);
  }
}

void TApplication::AddHostWindow(TCustomForm* Form) {
  if (!IsHostWindow(Form)) FHostWindows.push_back(Form);
}

// A host window's panels and dialogs (docked into it, or owned by it) are the host's too.
bool TApplication::IsHostWindow(const TCustomForm* Form) const {
  // Climbs through the parent, or the owner where there is no parent, until a host window turns up
  // or the chain ends. A dialog owned by a panel docked in a host goes dialog, panel, host and
  // gives true; a null Form gives false.
  for (const TComponent* part = Form; part;) {
    if (std::find(FHostWindows.begin(), FHostWindows.end(), part) != FHostWindows.end())
      return true;
    const auto* control = Is<TControl>(const_cast<TComponent*>(part));
    part = control && control->Parent() ? control->Parent() : part->Owner();
  }
  return false;
}

bool TApplication::ScriptModalNow() const { return !FHostWindows.empty() && InScriptCode(); }

// Handlers are asked in the order they were added, and the first to set handled ends the search.
// One added during the call is not asked until the next key.
bool TApplication::IsShortCut(TWMKey& Message) {
  // A handler may add or remove handlers: each is asked while it is still there.
  const std::vector<TShortCutEvent> handlers = FShortCutHandlers;
  for (const TShortCutEvent& handler : handlers) {
    if (std::find(FShortCutHandlers.begin(), FShortCutHandlers.end(), handler) ==
        FShortCutHandlers.end())
      continue;
    bool handled = false;
    handler(Message, handled);
    if (handled) return true;
  }
  return false;
}

void TApplication::AddShortCutHandler(const TShortCutEvent& Handler) {
  // A handler is held once however often it is added, so a single removal undoes several adds.
  if (std::find(FShortCutHandlers.begin(), FShortCutHandlers.end(), Handler) ==
      FShortCutHandlers.end())
    FShortCutHandlers.push_back(Handler);
}

void TApplication::RemoveShortCutHandler(const TShortCutEvent& Handler) {
  std::erase(FShortCutHandlers, Handler);
}

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (OnActionExecute) OnActionExecute(Action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnActionUpdate) OnActionUpdate(Action, handled);
  return handled;
}

namespace {

// Controls that are going, or being designed inside the program, take none of its actions.
bool TakesActions(const TControl* Control) {
  return (Control->ComponentState() * TComponentState{csDesigning, csDestroying}).Empty();
}

// The first of Container's visible controls, at any depth, that takes the action.
bool ExecuteOnChildren(TWinControl* Container, TBasicAction* Action) {
  // The search runs depth first in child order: a control is asked before its own children, and a
  // container that is not showing is passed over with everything in it.
  if (!Container->Showing()) return false;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* control = Container->Controls(i);
    // This skips the control's whole subtree, not just the control.
    if (!TakesActions(control)) continue;
    if (control->Visible() && control->ExecuteAction(Action)) return true;
    if (auto* inner = Is<TWinControl>(control); inner && ExecuteOnChildren(inner, Action))
      return true;
  }
  return false;
}

bool ExecuteOnForm(TCustomForm* Form, TBasicAction* Action) {
  if (!Form || !Form->Showing() || !TakesActions(Form)) return false;
  TWinControl* focused = Form->ActiveControl();
  // The focused control comes first, then the form, then the form's children; the first to take
  // the action stops the chain.
  return (focused && TakesActions(focused) && focused->ExecuteAction(Action)) ||
         Form->ExecuteAction(Action) || ExecuteOnChildren(Form, Action);
}

}  // namespace

void TApplication::WndProc(TMessage& Message) {
  Message.Result = 0;
  switch (Message.Msg) {
    case WM_SETTINGCHANGE: Message.Result = SettingChange(Message.WParam, String()); break;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: {
      auto* action = static_cast<TBasicAction*>(
          HandleToObject(Message.LParam, TBasicAction::StaticClass()));
      // With no object behind the handle, Result stays 0, which the sender reads as not handled.
      if (!action) break;
      bool handled = Message.Msg == CM_ACTIONEXECUTE ? ExecuteAction(action) : UpdateAction(action);
      // Only an execute goes on to the forms; an update that OnActionUpdate leaves alone ends here
      // with 0.
      if (!handled && Message.Msg == CM_ACTIONEXECUTE) {
        TCustomForm* active = Screen ? Screen->ActiveCustomForm() : nullptr;
        handled = ExecuteOnForm(active, action) ||
                  (FMainForm != active && ExecuteOnForm(FMainForm, action));
      }
      Message.Result = handled ? 1 : 0;
      break;
    }
    case CM_INVOKEHELP: Message.Result = HelpCommand(Message.WParam, Message.LParam) ? 1 : 0; break;
    default: break;
  }
}

// ---- help ----

String TApplication::CurrentHelpFile() const {
  TCustomForm* active = Screen ? Screen->ActiveCustomForm() : nullptr;
  if (active && !active->HelpFile().isEmpty()) return active->HelpFile();
  return FHelpFile;
}

bool TApplication::DoOnHelp(uint16_t Command, THelpEventData Data, bool& CallHelp) {
  TCustomForm* active = Screen ? Screen->ActiveCustomForm() : nullptr;
  // The active form's handler replaces the application's even when it returns false. Leaving
  // CallHelp true lets the caller go on to open the help file.
  if (active && active->OnHelp) return active->OnHelp(Command, Data, CallHelp);
  if (OnHelp) return OnHelp(Command, Data, CallHelp);
  return false;
}

bool TApplication::OpenHelp(const String& Place) {
  const String file = CurrentHelpFile();
  // Help opens documents, as a help viewer would: a help file that is a program is refused,
  // never started.
  if (file.isEmpty() || RunsAProgram(file, String())) return false;
  TShellRequest request;
  request.DocumentOnly = true;
  // The place becomes the fragment of the file's address, encoded so that spaces and signs
  // survive: "a b" is appended as #a%20b.
  request.FileName = Place.isEmpty() ? file
                                     : file + u'#' + QString::fromLatin1(
                                                         QUrl::toPercentEncoding(Place));
  ShellExecuteOpen(request);
  return true;
}

bool TApplication::HelpCommand(int Command, THelpEventData Data) {
  bool callHelp = true;
  const bool handled = DoOnHelp(uint16_t(Command), Data, callHelp);
  if (!callHelp) return handled;
  switch (Command) {
    // OpenHelp stands before handled so that the document opens even when a handler reports
    // success; only a handler that clears callHelp keeps it shut.
    case HELP_CONTEXT: return OpenHelp(QString::number(Data)) || handled;
    case HELP_CONTENTS:
    case HELP_FINDER: return OpenHelp({}) || handled;
    case HELP_QUIT: return true;
    default: return handled;
  }
}

bool TApplication::HelpContext(THelpContext Context) { return HelpCommand(HELP_CONTEXT, Context); }

bool TApplication::HelpJump(const String& JumpID) {
  bool callHelp = true;
  const bool handled = DoOnHelp(HELP_COMMAND, 0, callHelp);
  return callHelp ? OpenHelp(JumpID) || handled : handled;
}

bool TApplication::HelpKeyword(const String& Keyword) {
  bool callHelp = true;
  const bool handled = DoOnHelp(HELP_KEY, 0, callHelp);
  return callHelp ? OpenHelp(Keyword) || handled : handled;
}

bool TApplication::HelpShowTableOfContents() { return HelpCommand(HELP_FINDER, 0); }

// ---- top-most forms ----

void TApplication::NormalizeTopMosts() {
  // Only the outermost call gathers forms; nested ones just count. The level rises even without a
  // Screen, so the matching RestoreTopMosts still balances.
  if (FTopMostLevel++ > 0 || !Screen) return;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form->FormStyle() == fsStayOnTop && form->Visible()) {
      form->SetTopMostNormalized(true);
      FTopMostForms.push_back(form);
    }
  }
}

void TApplication::RestoreTopMosts() {
  // A call with nothing to undo is ignored. After two NormalizeTopMosts calls, the first restore
  // takes the level from 2 to 1 and stops, and the second gives the forms their place back.
  if (FTopMostLevel == 0 || --FTopMostLevel > 0) return;
  for (TCustomForm* form : FTopMostForms) form->SetTopMostNormalized(false);
  FTopMostForms.clear();
}

// ---- pop-up forms ----

int TApplication::AddPopupForm(TCustomForm* APopupForm) {
  // A form already listed keeps its index; a new one takes the first empty slot before the list
  // grows. With three slots and the middle one empty, it gets index 1.
  if (auto it = std::find(FPopupForms.begin(), FPopupForms.end(), APopupForm);
      it != FPopupForms.end())
    return int(it - FPopupForms.begin());
  auto slot = std::find(FPopupForms.begin(), FPopupForms.end(), nullptr);
  if (slot != FPopupForms.end()) {
    *slot = APopupForm;
    return int(slot - FPopupForms.begin());
  }
  FPopupForms.push_back(APopupForm);
  return int(FPopupForms.size()) - 1;
}

void TApplication::RemovePopupForm(TCustomForm* APopupForm) {
  if (!APopupForm) return;
  // The slot is emptied, not erased, because erasing would shift the indices AddPopupForm gave for
  // the forms behind it.
  std::replace(FPopupForms.begin(), FPopupForms.end(), APopupForm,
               static_cast<TCustomForm*>(nullptr));
}

int TApplication::PopupFormCount() const {
  return int(std::count_if(FPopupForms.begin(), FPopupForms.end(),
                           [](TCustomForm* f) { return f != nullptr; }));
}

// ---- settings ----

void TApplication::SetIcon(TIcon* Value) {
  // A null Value is replaced by an empty icon, which clears both FIcon and the window icon.
  TIcon none;
  FIcon->Assign(Value ? Value : &none);
  if (qApp) {
    QGuiApplication::setWindowIcon(FIcon->Empty() ? QIcon()
                                                  : QIcon(QPixmap::fromImage(FIcon->Image())));
  }
}

int32_t TApplication::SettingChange(int Flag, const String& Section) {
  int32_t result = 0;
  if (OnSettingChange) OnSettingChange(this, Flag, Section, result);
  return result;
}

// ---- the hint action ----

THintAction::THintAction(TComponent* AOwner) : TCustomAction(AOwner) {
  // Without a handler of its own the action still has work to do, since Execute passes it to the
  // application, so it must not be disabled for lack of one.
  SetDisableIfNoHandler(false);
}

bool THintAction::Execute() {
  if (TCustomAction::Execute()) return true;
  if (!Application) return false;
  TMessage message{CM_ACTIONEXECUTE, 0, ObjectToHandle(this), 0};
  // WndProc is called directly rather than through a queue, so Result holds the answer on return.
  Application->WndProc(message);
  return message.Result != 0;
}

}  // namespace orv
