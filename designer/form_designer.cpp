// The form designer as a whole: settings, activation, the message delivery through the
// application's message hook, the designed form's window procedure, the idle step and the
// removal notification.

#include "designer/form_designer.h"

#include "designer/component_editors.h"
#include "designer/design_overlay.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/strings.h"
#include "platform/gui/hints.h"
#include "platform/gui/images.h"
#include "platform/gui/menus.h"

#include <QMenu>
#include "platform/gui/timer.h"
#include "platform/rtl/scope_guard.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

namespace orv {

// Switches a form designer on and off, feeds it application messages and keeps its references
// valid as components go. SetActive enters the designer in a process-wide list and takes over the
// application's message and idle handlers, saving the previous ones until the last designer
// leaves. Messages arrive through the hook or OnMessage, while the form's own window messages pass
// through DesignWindowProc, which forwards most of them to the saved procedure. DesignIdle brings
// later additions into the design state between messages. Notification clears pointers and
// selection entries when a component is removed, and ends the designer's work when its form goes.
ORV_IMPLEMENT_CLASS(TAdvCustomFormDesigner, "FormDesigner")
ORV_IMPLEMENT_CLASS(TBaseAdvFormDesigner, "FormDesigner")
ORV_IMPLEMENT_EVENT(TControlNotifyEvent, "Sender", "TheControl")
ORV_IMPLEMENT_EVENT(TComponentNotifyEvent, "Sender", "TheComponent")
ORV_IMPLEMENT_EVENT(TDesignerMessageEvent, "Sender", "Msg")
ORV_IMPLEMENT_EVENT(TMoveLimitEvent, "Sender", "TheControl", "LimitRect")
ORV_IMPLEMENT_EVENT(TSizeLimitEvent, "Sender", "TheControl", "MinSize", "MaxSize")
ORV_IMPLEMENT_EVENT(TCustomizeGrabsEvent, "Sender", "VisibleGrabs", "EnabledGrabs")
ORV_IMPLEMENT_EVENT(TComponentTextEvent, "Sender", "TheComponent", "Text")
ORV_IMPLEMENT_EVENT(TComponentBitmapEvent, "Sender", "TheComponent", "Bitmap", "AHandled")
ORV_IMPLEMENT_EVENT(TComponentEditableEvent, "Sender", "TheComponent", "Editable")
ORV_IMPLEMENT_EVENT(TComponentPopupEvent, "Sender", "Handled")
ORV_IMPLEMENT_EVENT(TComponentBehaviourEvent, "Sender", "TheComponent", "Behaviour")
ORV_IMPLEMENT_EVENT(TRectEvent, "Sender", "R")
ORV_IMPLEMENT_EVENT(TFormEvent, "Sender", "Form")
ORV_IMPLEMENT_EVENT(TCreateComponentClassEvent, "Sender", "AComponentClass", "AComponent")

// ---- Unit-wide state ---------------------------------------------------------------------

namespace {

// State shared by the active designers, with List in activation order. The two Saved flags are
// needed besides the handlers because the application's handler may have been empty when it was
// saved.
struct TDesignerGlobals {
  std::vector<TAdvCustomFormDesigner*> List;
  TMessageEvent SavedOnMessage;
  TIdleEvent SavedOnIdle;
  bool OnMessageSaved = false;
  bool OnIdleSaved = false;
  bool HookInstalled = false;
};

// Built on first use, so it does not depend on the order in which static objects are constructed.
TDesignerGlobals& Globals() {
  static TDesignerGlobals globals;
  return globals;
}

// Left and right releases count, in the client area or outside it; a middle button release does
// not.
bool IsButtonUp(UINT Msg) {
  return Msg == WM_NCLBUTTONUP || Msg == WM_NCRBUTTONUP || Msg == WM_LBUTTONUP ||
         Msg == WM_RBUTTONUP;
}

// Hook mode: the designers see the message before the application's own look at it, in
// activation order, working on the record itself.
bool DesignMessageHook(TMsg& Msg) {
  // A copy: a designer may leave the list while the message runs.
  const std::vector<TAdvCustomFormDesigner*> designers = Globals().List;
  for (TAdvCustomFormDesigner* designer : designers) {
    const auto& list = Globals().List;
    // The check compares addresses and comes before any call, so a designer that left the list,
    // and may be destroyed, is not touched.
    if (std::find(list.begin(), list.end(), designer) == list.end()) continue;
    bool handled = false;
    designer->DesignAppMessage(Msg, handled);
  }
  // A record left as WM_NULL counts as consumed: true is returned and the application's DoMessage
  // does not see it. The handled flag plays no part in this mode.
  if (Msg.message == WM_NULL) return true;
  return Application && Application->DoMessage(Msg);
}

// Takes the place of DesignMessageHook once the last designer has left, so messages still reach
// the application's DoMessage.
bool ApplicationLookHook(TMsg& Msg) { return Application && Application->DoMessage(Msg); }

}  // namespace

const std::vector<TAdvCustomFormDesigner*>& DesignerList() { return Globals().List; }

// Gives the multiple of Step nearest to Value. With Step 8, 13 becomes 16 (1.625 rounds to 2),
// while the halves 12 and 20 both become 16, since 1.5 and 2.5 round to the even 2. A Step of zero
// or less leaves Value as it is.
int SnapToStep(int Value, int Step) {
  if (Step <= 0) return Value;
  // Round half to even, as the platform's Round does.
  const double q = double(Value) / Step;
  return int(std::nearbyint(q)) * Step;
}

// ---- Construction ------------------------------------------------------------------------

TAdvCustomFormDesigner::TAdvCustomFormDesigner(TComponent* AOwner) : TComponent(AOwner) {
  // What is put on the designed form marks the design modified and gets its icon.
  HearInsertions();
  FLockedControls = new TStringList;
  FLockedControls->OnChange = Bind<&TAdvCustomFormDesigner::ListsChanged>(this);
  FProtectedControls = new TStringList;
  FProtectedControls->OnChange = Bind<&TAdvCustomFormDesigner::ListsChanged>(this);
  FTransparentControls = new TStringList;
  FChangedNames = new TStringList;
  // The hint window and the timer are given this designer as owner, which frees them; the string
  // lists and bitmaps have no owner and are released by the destructor or their smart pointers.
  FHintWindow = new THintWindow(this);
  FHintWindow->SetColor(clInfoBk);
  FHintTimer = new TTimer(this);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetOnTimer(Bind<&TAdvCustomFormDesigner::HintTimerTick>(this));
  FBkgBitmap = new TBitmap;
  FNormalGrabGlyph = std::make_unique<TBitmap>();
  FMultiGrabGlyph = std::make_unique<TBitmap>();
  FLockedGrabGlyph = std::make_unique<TBitmap>();
  UpdateGrabs();
  RegisterBuiltInComponentEditors();
}

// csDestroying is set before SetActive(false), which then leaves out the palette, the selection
// change and OnDeactivate, so no handler is called with a half-destroyed designer.
TAdvCustomFormDesigner::~TAdvCustomFormDesigner() {
  IncludeState(csDestroying);
  SetActive(false);
  if (FForm) FForm->RemoveFreeNotification(this);
  for (TControl* control : FControls) control->RemoveFreeNotification(this);
  FControls.clear();
  delete FBkgBitmap;
  delete FLockedControls;
  delete FProtectedControls;
  delete FTransparentControls;
  delete FChangedNames;
  // Runs over a copy because Notification takes a removed item out of FPopupItems, which would
  // invalidate the iterators of a loop over the member itself.
  for (TMenuItem* item : std::vector(FPopupItems)) item->Free();
}

// ---- Simple properties -------------------------------------------------------------------

void TAdvCustomFormDesigner::Unlock() {
  // The count stops at zero, so a surplus Unlock does not cancel a later Lock. Mouse capture is
  // given up only when the designed form holds it.
  if (FLockCounter > 0) --FLockCounter;
  if (TCustomForm* form = ParentForm())
    if (GetCaptureControl() == form) SetCaptureControl(nullptr);
}

// The run lock is a single Lock held until the value returns to False. The early return for an
// unchanged value keeps the Lock and Unlock calls paired.
void TAdvCustomFormDesigner::SetRunLocked(bool Value) {
  if (Value == FRunLocked) return;
  FRunLocked = Value;
  if (Value) {
    // A placement or drag in progress is ended before the lock is taken, as its closing messages
    // would otherwise meet a locked designer.
    CancelPlacing();
    LeaveMouseAction();
    Lock();
  } else {
    Unlock();
  }
}

void TAdvCustomFormDesigner::SynchroUnlock() {
  if (FSynchroLockCounter > 0) --FSynchroLockCounter;
}

// A form set explicitly wins over the owner. The result is null when neither is a form, so callers
// have to test it.
TCustomForm* TAdvCustomFormDesigner::ParentForm() const {
  if (FForm) return FForm;
  return dynamic_cast<TCustomForm*>(Owner());
}

void TAdvCustomFormDesigner::SetParentForm(TCustomForm* Value) {
  if (Value == FForm) return;
  if (!ComponentState().Contains(csDesigning)) LeaveMouseAction();
  // The old form is looked up and gets its window procedure back before FForm changes, because
  // ParentForm depends on FForm.
  TCustomForm* old = ParentForm();
  if (old && FDefaultProc) old->WindowProc = FDefaultProc;
  if (FForm) {
    FForm->RemoveFreeNotification(this);
    FForm->Invalidate();
  }
  FForm = Value;
  if (FForm) {
    FForm->Invalidate();
    FForm->FreeNotification(this);
  }
  // FWinProc is set only while the designer is active, so an inactive one leaves the new form's
  // procedure alone. Asking ParentForm rather than Value matters when Value is null: the owner
  // form is then the one taken over.
  if (FWinProc && ParentForm()) {
    FDefaultProc = ParentForm()->WindowProc;
    ParentForm()->WindowProc = FWinProc;
  }
}

// The processor is fixed while active because SetActive chooses between the hook and OnMessage at
// activation, and a switch in between would leave the designer on the old path.
void TAdvCustomFormDesigner::SetMessageProcessor(TMessageProcessor Value) {
  if (FActive)
    throw EFormDesigner(
        QStringLiteral("Cannot change message processor when TAdvFormDesigner is active"));
  FMessageProcessor = Value;
}

void TAdvCustomFormDesigner::SetDesignControl(TWinControl* Value) {
  if (Value == FDesignControl) return;
  // The free notification moves from the old control to the new one, so Notification can clear the
  // pointer when the control goes. The popup menu and the ancestor are handled the same way.
  if (FDesignControl) FDesignControl->RemoveFreeNotification(this);
  FDesignControl = Value;
  if (Value) {
    Value->FreeNotification(this);
    if (FActive) LeaveMouseAction();
  }
}

void TAdvCustomFormDesigner::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomFormDesigner::SetAncestor(TComponent* Value) {
  if (Value == FAncestor) return;
  if (FAncestor) FAncestor->RemoveFreeNotification(this);
  FAncestor = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomFormDesigner::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  // A change of mode drops the selection, so several selected controls do not outlive the mode
  // that allowed them.
  SetControl(nullptr);
}

void TAdvCustomFormDesigner::SetGrabSize(int Value) {
  // Sizes outside 3 to 32 are brought to the nearer end: 1 becomes 3 and 50 becomes 32.
  FGrabSize = std::clamp(Value, 3, 32);
  UpdateGrabs();
}

void TAdvCustomFormDesigner::SetGrabMode(TGrabMode Value) {
  FGrabMode = Value;
  // The grab handles exist only between activation and deactivation; a mode set earlier is just
  // stored.
  if (FGrabHandles) FGrabHandles->Update(false);
}

void TAdvCustomFormDesigner::SetShowMoveSizeHint(bool Value) {
  FShowMoveSizeHint = Value;
  if (!Value) HideDesignerHint();
}

void TAdvCustomFormDesigner::SetShowComponentHint(bool Value) {
  FShowComponentHint = Value;
  if (!Value) HideDesignerHint();
}

// ---- Activation --------------------------------------------------------------------------

void TAdvCustomFormDesigner::SetActive(bool Value) {
  if (Value == FActive) return;
  TDesignerGlobals& g = Globals();
  TCustomForm* form = ParentForm();
  if (Value) {
    FGrabHandles = new TGrabHandles(this);
    FControls.clear();
    UpdateGrabs();
    if (form) form->SetActiveControl(nullptr);
    if (std::find(g.List.begin(), g.List.end(), this) == g.List.end()) g.List.push_back(this);
    if (Application) {
      // One hook serves all designers in hook mode, since it walks the list itself; later
      // activations find it installed.
      if (FMessageProcessor == mpHook) {
        if (!g.HookInstalled) SetApplicationMessageHook(&DesignMessageHook);
        g.HookInstalled = true;
      } else if (g.List.size() == 1) {
        if (!g.OnMessageSaved) {
          g.SavedOnMessage = Application->OnMessage;
          g.OnMessageSaved = true;
        }
        Application->OnMessage = Bind<&TAdvCustomFormDesigner::DesignAppMessage>(this);
      }
      // OnIdle goes to the first designer in either message mode, because DesignIdle serves the
      // whole list.
      if (g.List.size() == 1) {
        if (!g.OnIdleSaved) {
          g.SavedOnIdle = Application->OnIdle;
          g.OnIdleSaved = true;
        }
        Application->OnIdle = Bind<&TAdvCustomFormDesigner::DesignIdle>(this);
      }
    }
    if (form) {
      // Mouse tracking is set on a window, so the form's window has to exist first.
      form->HandleNeeded();
      SetWindowMouseTracking(form);
      FOverlay = new TDesignOverlay(form);
      form->Invalidate();
    }
    // FActive is still False here, so this call does not put controls into the design state. The
    // UpdateDesignState further down, after the flag is set, does that.
    Update();
    FActive = true;
    CreateContainers();
    if (FAlignmentPalette.Contains(apAutoShow)) ShowAlignmentPalette();
    UpdateDesignState();
    if (form) {
      // The form's procedure is kept before it is replaced: DesignWindowProc forwards to it and
      // deactivation puts it back.
      FDefaultProc = form->WindowProc;
      FWinProc = Bind<&TAdvCustomFormDesigner::DesignWindowProc>(this);
      form->WindowProc = FWinProc;
    }
    // Cleared after the containers and the palette are set up, so that activation itself does not
    // count as a change to the design.
    FModified = false;
    if (form) ClearChildFocus(form);
    if (Screen) Screen->SetCursor(crDefault);
    if (form) form->Invalidate();
    if (OnActivate) OnActivate(this);
    return;
  }
  // Leaving the list first makes its front, used below, another designer that can take over.
  g.List.erase(std::remove(g.List.begin(), g.List.end(), this), g.List.end());
  if (Application && g.OnIdleSaved) {
    // The saved handler is put back first and replaced again only if designers remain. The saved
    // flag falls with the last one, so the next activation saves the handler afresh.
    Application->OnIdle = g.SavedOnIdle;
    if (g.List.empty()) g.OnIdleSaved = false;
    else Application->OnIdle = Bind<&TAdvCustomFormDesigner::DesignIdle>(g.List.front());
  }
  if (g.List.empty()) {
    if (g.HookInstalled) SetApplicationMessageHook(Application ? &ApplicationLookHook : nullptr);
    g.HookInstalled = false;
    if (Application && g.OnMessageSaved) Application->OnMessage = g.SavedOnMessage;
    g.OnMessageSaved = false;
    g.SavedOnMessage = {};
  } else if (Application && g.OnMessageSaved &&
             Application->OnMessage.Data == static_cast<TObject*>(this)) {
    // Another designer carries the delivery on.
    Application->OnMessage = Bind<&TAdvCustomFormDesigner::DesignAppMessage>(g.List.front());
  }
  if (!ComponentState().Contains(csDestroying)) {
    HideAlignmentPalette();
    LeaveMouseAction();
    SetControl(nullptr);
  }
  FControls.clear();
  if (FGrabHandles) {
    // The member is cleared before the handles are freed, so code that runs during the Free, such
    // as Notification, finds no handles to use.
    TGrabHandles* handles = FGrabHandles;
    FGrabHandles = nullptr;
    handles->Free();
  }
  DestroyContainers();
  HideDesignerHint();
  delete FOverlay;
  FOverlay = nullptr;
  // The flag has to fall before UpdateDesignState, which then takes controls out of the design
  // state and gives their windows back their own visibility and enabling.
  FActive = false;
  UpdateDesignState();
  // An empty FDefaultProc means there is nothing to restore; Notification empties it first when
  // the form itself is going.
  if (form && FDefaultProc) form->WindowProc = FDefaultProc;
  FDefaultProc = {};
  FWinProc = {};
  if (Screen) Screen->SetCursor(crDefault);
  if (form && !form->ComponentState().Contains(csDestroying)) form->Invalidate();
  if (OnDeactivate && !ComponentState().Contains(csDestroying)) OnDeactivate(this);
}

void TAdvCustomFormDesigner::Update() {
  UpdateDesignState();
  UpdateGrabs();
  UpdateContainers();
  DrawMultiGrabs();
}

void TAdvCustomFormDesigner::UpdateDesignState() {
  TCustomForm* form = ParentForm();
  if (!form || form->ComponentState().Contains(csDestroying)) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(form->Components(i));
    // Protected controls are left as they are in both directions, so they go on working as at run
    // time.
    if (!control || IsProtected(control)) continue;
    const TEditBehaviour behaviour = GetEditBehaviour(control);
    // Behaviours are compared by their order in the enumeration: those up to and including
    // ebProtected are designed, later ones are not.
    if (FActive && behaviour <= ebProtected &&
        !control->ComponentState().Contains(csDesigning)) {
      control->SetDesigning(true, true);
      if (control->Parent()) control->Parent()->Realign();
    } else if (!FActive && control->ComponentState().Contains(csDesigning) &&
               !dynamic_cast<TComponentContainer*>(control)) {
      control->SetDesigning(false, true);
      if (control->Parent()) control->Parent()->Realign();
    }
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (!windowed || !windowed->HandleAllocated()) continue;
    // Hidden and disabled controls are designable: their windows show and take input.
    if (FActive) {
      // The designer follows the mouse over every control (cursors, component hints).
      SetWindowMouseTracking(windowed);
      SetWindowEnabled(windowed, true);
      if (control->ComponentState().Contains(csDesigning))
        SetWindowVisible(windowed, windowed->IsVisibleForLayout());
    } else {
      // Design mode changed only the windows, not the properties, so Visible and Enabled still
      // hold the values to return to.
      SetWindowVisible(windowed, control->Visible());
      SetWindowEnabled(windowed, control->Enabled());
    }
  }
}

// ---- Message delivery --------------------------------------------------------------------

bool TAdvCustomFormDesigner::IsFormWindow(HWND Wnd) const {
  TCustomForm* form = ParentForm();
  if (!form || !Wnd) return false;
  if (form->HandleAllocated() && form->Handle() == Wnd) return true;
  // A child window counts when its control is owned by the form directly. A control owned by
  // something else on the form, such as a frame, does not.
  TWinControl* control = FindControl(Wnd);
  return control && control->Owner() == form;
}

void TAdvCustomFormDesigner::DesignAppMessage(TMsg& Msg, bool& Handled) {
  // A message handler may lock the designer and leave by an exception; the locks it took are
  // given back however it ends.
  const auto processUnlocking = [](TAdvCustomFormDesigner* ADesigner, TMsg& AMsg) {
    // Only a count above the starting one is cut back. If it was 1 and the handler raised it to 3
    // before throwing, it returns to 1; if the handler lowered it to 0, it stays 0.
    const int locks = ADesigner->FLockCounter;
    auto unlock = ScopeExit([ADesigner, locks] {
      if (ADesigner->FLockCounter > locks) ADesigner->FLockCounter = locks;
    });
    ADesigner->ProcessDesignMessage(AMsg);
  };
  if (Application && Application->OnMessage.Data == static_cast<TObject*>(this)) {
    // The designer that holds the application's OnMessage runs every active designer.
    const std::vector<TAdvCustomFormDesigner*> designers = Globals().List;
    for (TAdvCustomFormDesigner* designer : designers) {
      const auto& list = Globals().List;
      if (std::find(list.begin(), list.end(), designer) == list.end()) continue;
      // Each designer works on a copy that is written back afterwards, so the next one sees its
      // changes, while an exception leaves Msg as it was.
      TMsg local = Msg;
      processUnlocking(designer, local);
      // A button release on the form gives back one lock and runs the message again. The run lock
      // is not given up this way: with FRunLocked set, a count of 1 stays, while 2 drops to 1. The
      // tests read Msg because processing may have altered the copy.
      if (designer->FLockCounter > int(designer->FRunLocked) &&
          designer->IsFormWindow(Msg.hwnd) && IsButtonUp(Msg.message)) {
        designer->Unlock();
        processUnlocking(designer, local);
      }
      Msg = local;
    }
    // The application's earlier handler comes last and sees the message as the designers left it.
    if (Globals().SavedOnMessage) Globals().SavedOnMessage(Msg, Handled);
    return;
  }
  // Hook mode: this designer alone, on the record itself.
  processUnlocking(this, Msg);
  // The record is tested after processing, so a release that was turned into another message gives
  // no lock back.
  if (FLockCounter > int(FRunLocked) && IsButtonUp(Msg.message)) {
    Unlock();
    ProcessDesignMessage(Msg);
  }
  (void)Handled;
}

void TAdvCustomFormDesigner::DesignWindowProc(TMessage& Message) {
  TCustomForm* form = ParentForm();
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
      // The form handles its move or resize first, so the grabs are placed by the new bounds.
      if (FDefaultProc) FDefaultProc(Message);
      UpdateGrabs();
      FModified = true;
      return;
    case WM_ERASEBKGND:
      if (FDefaultProc) FDefaultProc(Message);
      if (form && FActive && FDisplayGrid) {
        // The painter travels in WParam. The grid is tiled over the background the form has just
        // painted, so the order of the two cannot be swapped.
        if (auto* painter = TMessageData::Find<QPainter>(Message.WParam)) {
          GridTile();
          const QImage& tile = FBkgBitmap->Pixels();
          if (!tile.isNull()) {
            const TRect client = form->ClientRect();
            painter->drawTiledPixmap(0, 0, client.Width(), client.Height(),
                                     QPixmap::fromImage(tile));
          }
        }
        Message.Result = 0;
      }
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = Message.LParamLo() == HTCAPTION ? 3 : 1;
      return;
    case WM_ACTIVATE:
      Message.Result = 1;
      return;
    case CM_SYSCOLORCHANGE:
      // Form or grid colours may be system colours, so the tile is drawn anew at its next use. The
      // message still goes on to the form.
      UpdateGrid();
      break;
    default:
      break;
  }
  if (FDefaultProc) FDefaultProc(Message);
}

void TAdvCustomFormDesigner::DesignIdle(TObject* Sender, bool& Done) {
  // Runs over a copy, as the calls below can lead to handlers that change the list.
  for (TAdvCustomFormDesigner* designer : std::vector(Globals().List)) {
    TCustomForm* form = designer->ParentForm();
    // Nothing is brought into the design state during a mouse action, nor before the form has a
    // window or once it is being destroyed.
    if (form && !form->ComponentState().Contains(csDestroying) &&
        designer->FMouseAction == maNone && form->HandleAllocated()) {
      for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        if (!control || designer->IsProtected(control) || dynamic_cast<TCustomForm*>(control))
          continue;
        // Controls that came onto the form after activation are caught here; those already in the
        // design state cost only the test.
        if (designer->GetEditBehaviour(control) <= ebProtected &&
            !control->ComponentState().Contains(csDesigning)) {
          control->SetDesigning(true, true);
          control->Invalidate();
          form->Invalidate();
        }
      }
      designer->DrawMultiGrabs();
    }
    if (form && form->ActiveControl() && !designer->IsProtected(form->ActiveControl()))
      form->SetActiveControl(nullptr);
    // A designed control with the keyboard focus would show a caret; a protected one keeps it.
    TWinControl* focused = Screen ? Screen->ActiveControl() : nullptr;
    if (form && !(focused && designer->IsProtected(focused))) ClearChildFocus(form);
  }
  // Done is set before the saved handler runs, so that handler can still ask for more idle calls.
  Done = true;
  if (Globals().SavedOnIdle) Globals().SavedOnIdle(Sender, Done);
}

// ---- Removal -----------------------------------------------------------------------------

void TAdvCustomFormDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  TCustomForm* form = ParentForm();
  // Containers are the designer's own icons for components, so their coming and going does not
  // mark the design modified.
  const bool ownedByForm = form && AComponent->Owner() == form &&
                           !dynamic_cast<TComponentContainer*>(AComponent);
  if (FActive && ComponentState().Bits() == 0 && ownedByForm) FModified = true;
  if (Operation == opInsert) {
    // The component is still being constructed: its icon is made once it is whole.
    if (FActive && ownedByForm && AComponent != this && !FCreatingContainers &&
        !form->ComponentState().Contains(csLoading)) {
      // The delayed call keeps a handle instead of a pointer and looks the designer up again,
      // since it may be destroyed or inactive by then.
      const int self = ObjectToHandle(this);
      QTimer::singleShot(0, [self] {
        if (auto* designer = dynamic_cast<TAdvCustomFormDesigner*>(HandleToObject(self)))
          if (designer->Active()) designer->CreateContainers();
      });
    }
    return;
  }
  // Whatever the designer's own state, it never keeps a reference to a component that goes.
  FPopupItems.erase(std::remove(FPopupItems.begin(), FPopupItems.end(), AComponent),
                    FPopupItems.end());
  // During the designer's own destruction the references are simply dropped, without events,
  // selection changes or grab updates.
  if (ComponentState().Contains(csDestroying)) {
    FControls.erase(std::remove_if(FControls.begin(), FControls.end(),
                                   [AComponent](TControl* c) {
                                     return static_cast<TComponent*>(c) == AComponent;
                                   }),
                    FControls.end());
    if (AComponent == FForm) FForm = nullptr;
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (AComponent == FDesignControl) FDesignControl = nullptr;
    if (AComponent == FAncestor) FAncestor = nullptr;
    if (AComponent == FAPForm) FAPForm = nullptr;
    if (AComponent == FHintControl) FHintControl = nullptr;
    if (AComponent == FMenuControl) FMenuControl = nullptr;
    return;
  }
  if (FHintTimer) FHintTimer->SetEnabled(false);
  if (AComponent == FHintControl) FHintControl = nullptr;
  if (AComponent == FMenuControl) FMenuControl = nullptr;
  if (AComponent == FSelectControl) FSelectControl = nullptr;
  if (AComponent == FPlacingParent) FPlacingParent = nullptr;
  // By identity: the notification may come from the component's base destructor, where its
  // own class is gone already.
  auto selected = std::find_if(FControls.begin(), FControls.end(), [AComponent](TControl* c) {
    return static_cast<TComponent*>(c) == AComponent;
  });
  if (selected != FControls.end()) {
    TControl* control = *selected;
    FControls.erase(selected);
    // The entry is erased first, so Control() answers from the remaining selection and the handles
    // do not return to the control that is going.
    if (FGrabHandles && FGrabHandles->Control() == control) FGrabHandles->SetControl(Control());
    ControlDeleted(control);
    SelectionChange();
    DrawMultiGrabs();
  }
  if (FActive && form && AComponent->Owner() == form) {
    // A component without a visual form of its own is selected through its container, so the
    // container leaves the selection too and then lets go of the component.
    if (TComponentContainer* container = FindComponentContainer(AComponent)) {
      auto it = std::find(FControls.begin(), FControls.end(), container);
      if (it != FControls.end()) {
        FControls.erase(it);
        container->RemoveFreeNotification(this);
        SelectionChange();
      }
      if (FGrabHandles) FGrabHandles->SetControl(Control());
      container->HideContainer();
      container->ForgetComponent();
    }
  }
  if (FGrabHandles && FGrabHandles->Control() == AComponent) FGrabHandles->SetControl(Control());
  // The only selected control goes down with its parent, so it is deselected before its own
  // removal.
  if (FControls.size() == 1 && FControls[0]->Parent() == AComponent) {
    SetControl(nullptr);
    LeaveMouseAction();
  }
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FDesignControl) FDesignControl = nullptr;
  if (AComponent == FAncestor) FAncestor = nullptr;
  if (AComponent == FAPForm) FAPForm = nullptr;
  if (AComponent == ParentForm()) {
    // The designed form goes: forget it without touching it again.
    LeaveMouseAction();
    FControls.clear();
    if (FActive) {
      delete FOverlay;
      FOverlay = nullptr;
      // Emptied before SetActive(false), which would otherwise write the saved procedure back into
      // a form that is being destroyed.
      FDefaultProc = {};
      FWinProc = {};
      SetActive(false);
    }
    FForm = nullptr;
  }
}

// ---- Grid --------------------------------------------------------------------------------

void TAdvCustomFormDesigner::UpdateGrid() { FGridStale = true; }

// The tile is drawn when it is asked for, so several changes of colour or step between two paints
// cost one drawing.
const TBitmap* TAdvCustomFormDesigner::GridTile() {
  if (FGridStale && FBkgBitmap) {
    FGridStale = false;
    DrawGridTile();
  }
  return FBkgBitmap;
}

void TAdvCustomFormDesigner::DrawGridTile() {
  TCustomForm* form = ParentForm();
  const int step = FGridStep;
  const int screenWidth = Screen ? std::max(Screen->DesktopWidth(), 640) : 1024;
  const int screenHeight = Screen ? std::max(Screen->DesktopHeight(), 480) : 768;
  // The tile's sides are whole multiples of the step, so the dots stay evenly spaced where tiles
  // meet. With step 8 and a desktop 1366 wide, the tile is 1360 wide and the next one starts on a
  // grid position.
  const int width = std::max(step, screenWidth / step * step);
  const int height = std::max(step, screenHeight / step * step);
  TColor background = FDesignerColor;
  // clNone stands for the form's own colour, and for the dots the form's font colour, with fixed
  // colours when there is no form.
  if (background == clNone) background = form ? form->Color() : clBtnFace;
  TColor dots = FGridColor;
  if (dots == clNone) dots = form ? form->Font()->Color() : clBlack;
  QImage tile(width, height, QImage::Format_RGB32);
  tile.fill(ColorToQColor(background));
  const QRgb dot = ColorToQColor(dots).rgb();
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step) tile.setPixel(x, y, dot);
  FBkgBitmap->SetImage(tile);
}

void TAdvCustomFormDesigner::SetGridStep(int Value) {
  // The lower limit also keeps DrawGridTile from dividing by zero or looping without advancing.
  Value = std::clamp(Value, 2, 128);
  if (Value == FGridStep) return;
  FGridStep = Value;
  UpdateGrid();
  if (FDisplayGrid)
    if (TCustomForm* form = ParentForm()) form->Invalidate();
}

void TAdvCustomFormDesigner::SetDisplayGrid(bool Value) {
  FDisplayGrid = Value;
  if (TCustomForm* form = ParentForm()) form->Invalidate();
}

void TAdvCustomFormDesigner::SetDesignerColor(TColor Value) {
  FDesignerColor = Value;
  UpdateGrid();
  if (TCustomForm* form = ParentForm()) form->Invalidate();
}

void TAdvCustomFormDesigner::SetGridColor(TColor Value) {
  FGridColor = Value;
  UpdateGrid();
  if (TCustomForm* form = ParentForm()) form->Invalidate();
}

// ---- Hints -------------------------------------------------------------------------------

void TAdvCustomFormDesigner::ShowDesignerHint(const String& Text, int Kind, TPoint Where) {
  // Kind 0 is the component hint and obeys its own setting; other kinds obey the move and size
  // setting. A hint that is not wanted, or is empty, also removes the one on show.
  const bool wanted = Kind == 0 ? FShowComponentHint : FShowMoveSizeHint;
  if (!FHintWindow || !wanted || Text.isEmpty()) {
    HideDesignerHint();
    return;
  }
  HideDesignerHint();
  TRect r = FHintWindow->CalcHintRect(255, Text);
  // The hint stands below the given point by an amount that depends on Kind: for Y 100 its top is
  // at 124 for kind 0, 118 for kind 1 and 108 for the rest.
  const int offset = Kind == 0 ? 24 : Kind == 1 ? 18 : 8;
  r = Bounds(Where.X, Where.Y + offset, r.Width(), r.Height());
  FHintWindow->ActivateHint(r, Text);
}

void TAdvCustomFormDesigner::HideDesignerHint() {
  // Releasing the window handle takes the hint off the screen; the window object stays for the
  // next ActivateHint.
  if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

void TAdvCustomFormDesigner::HintTimerTick(TObject*) {
  const int pause = Application ? Application->HintPause() : 500;
  // The timer's interval also tells the phase. At the pause length, 500 without an Application,
  // the tick shows the hint and sets the hide length, 2500; the next tick then fails this test,
  // stops the timer and hides the hint.
  if (FShowComponentHint && FHintControl && int(FHintTimer->Interval()) == pause) {
    ShowDesignerHint(GetComponentHint(FHintControl), 0, FHintControl->ClientToScreen({0, 0}));
    FHintTimer->SetInterval(Application ? Application->HintHidePause() : 2500);
    return;
  }
  FHintTimer->SetEnabled(false);
  HideDesignerHint();
}

// Gives text such as "Button1: TButton", which OnComponentHint may change. Grab handles, and
// containers without a component, give an empty text, and ShowDesignerHint then shows nothing.
String TAdvCustomFormDesigner::GetComponentHint(TComponent* AComponent) {
  if (!AComponent) return {};
  if (FGrabHandles && FGrabHandles->IsGrabHandle(dynamic_cast<TControl*>(AComponent))) return {};
  if (auto* container = dynamic_cast<TComponentContainer*>(AComponent))
    AComponent = container->Component();
  if (!AComponent) return {};
  String text = AComponent->Name() + QStringLiteral(": ") + AComponent->ClassName();
  if (OnComponentHint) OnComponentHint(this, AComponent, text);
  return text;
}

String TAdvCustomFormDesigner::GetComponentCaption(TComponent* AComponent) {
  String text;
  if (!AComponent) text = QStringLiteral("[none]");
  else text = AComponent->Name().isEmpty() ? AComponent->ClassName() : AComponent->Name();
  // The handler is called for "[none]" too, so it must accept a null component.
  if (OnComponentCaption) OnComponentCaption(this, AComponent, text);
  return text;
}

// ---- Notifications -----------------------------------------------------------------------

void TAdvCustomFormDesigner::MoveSizeControls() {
  if (!OnMoveSizeControl) return;
  // A copy, because a handler may change the selection while the loop runs.
  for (TControl* control : std::vector(FControls)) OnMoveSizeControl(this, control);
}

void TAdvCustomFormDesigner::Change() {
  // The design is marked modified even while synchro locked; only the event is held back, and it
  // is not raised later from here.
  FModified = true;
  if (OnChange && !SynchroLocked()) OnChange(this);
}

void TAdvCustomFormDesigner::NotifyChange(const String&) { Change(); }

void TAdvCustomFormDesigner::SelectControl(TControl* AControl) {
  if (!OnSelectControl) return;
  // Handlers receive the component itself, not the container that shows its icon.
  if (auto* container = dynamic_cast<TComponentContainer*>(AControl))
    OnSelectControl(this, container->Component());
  else
    OnSelectControl(this, AControl);
}

void TAdvCustomFormDesigner::SelectionChange() {
  if (FUpdatingSelection > 0 || SynchroLocked()) return;
  if (OnSelectionChange) OnSelectionChange(this);
}

void TAdvCustomFormDesigner::ControlAdded(TControl* AControl) {
  if (OnAddControl) OnAddControl(this, AControl);
}

// Notification calls this for a control already out of the selection and perhaps inside its base
// destructor, so a handler can rely on the pointer only as an identity.
void TAdvCustomFormDesigner::ControlDeleted(TControl* AControl) {
  if (OnDeleteControl) OnDeleteControl(this, AControl);
}

// The component's editor runs first and the event follows. The editor works on the component
// behind a container, while the event receives the control that was clicked.
void TAdvCustomFormDesigner::ControlDblClick(TControl* Control) {
  TComponent* component = Control;
  if (auto* container = dynamic_cast<TComponentContainer*>(Control))
    component = container->Component();
  if (component)
    if (TIDEComponentEditor* editor = FindComponentEditor(component))
      if (editor->HasEditor()) editor->Edit();
  if (OnControlDblClick) OnControlDblClick(this, Control);
}

void TAdvCustomFormDesigner::ComponentCreated(TComponent*) {}

void TAdvCustomFormDesigner::PlaceComponent(TComponent* Component) {
  if (OnPlaceComponent) OnPlaceComponent(this, Component);
}

void TAdvCustomFormDesigner::WriteComponentExtras(TWriter&, TComponent*) {}

void TAdvCustomFormDesigner::ReadComponentExtras(TParser&, TComponent*, TStrings*) {}

}  // namespace orv
