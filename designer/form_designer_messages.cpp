// The form designer's message processor: every input message of the designer's thread passes
// through it while the designer is active, and it decides whether the message reaches the
// form's controls, becomes a design action or is swallowed (its number set to WM_NULL). Also
// the hit test, the placing of new components, hints, double click and context menu.

#include "designer/component_editors.h"
#include "designer/design_overlay.h"
#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/classes.h"
#include "platform/gui/menus.h"
#include "platform/gui/widgetset.h"

#include <QMenu>
#include "platform/gui/timer.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

namespace {

// Counts both client and non-client mouse messages, from the two contiguous number ranges.
bool IsMouseMessage(UINT Msg) {
  return (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST) ||
         (Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCXBUTTONDBLCLK);
}

// A null or ownerless control yields false. The owner may be any form or frame, not just Form, so
// a control inside a nested frame counts as a component in its own right.
bool BelongsToFormOrFrame(TControl* AControl, TCustomForm* Form) {
  TComponent* owner = AControl ? AControl->Owner() : nullptr;
  return owner && (owner == Form || Is<TCustomForm>(owner) || Is<TCustomFrame>(owner));
}

// The control a click on AControl is meant for: AControl when it belongs to a form or frame,
// else the control it is a part of - the one that made it (a navigator's buttons, a radio
// group's buttons, a labeled edit's label, a grid's in-place editor) or, for a part nobody
// owns, its parent.
TControl* PartOwner(TControl* AControl, TCustomForm* Form) {
  TControl* control = AControl;
  // The maker is preferred to the parent at each step. For a label made by an edit that the form
  // owns, the first step goes to the edit and the loop ends there. The result can be Form itself,
  // or null when the chain runs out, so callers must check for both.
  while (control && control != Form && !BelongsToFormOrFrame(control, Form)) {
    auto* maker = Is<TControl>(control->Owner());
    control = maker ? maker : control->Parent();
  }
  return control;
}

// Only the number changes: the window and the parameters stay readable afterwards, and swallowing
// twice does no harm. ProcessDoubleClick depends on both.
void Swallow(TMsg& Msg) { Msg.message = WM_NULL; }

// Plain moves are left out, so ProcessLocked still lets them through when it swallows clicks and
// keys.
bool IsUserInput(UINT Msg) {
  return (IsMouseMessage(Msg) && Msg != WM_MOUSEMOVE && Msg != WM_NCMOUSEMOVE) ||
         (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST);
}

// The wParam of a mouse message carries the buttons, Shift and Ctrl but not Alt, so Alt is added
// from the current input state.
TShiftState MessageShift(const TMsg& Msg) {
  TShiftState shift = KeysToShiftState(uint32_t(Msg.wParam));
  if (ws::InputShiftState().Contains(ssAlt)) shift.Include(ssAlt);
  return shift;
}

}  // namespace

TPoint TAdvCustomFormDesigner::MessageScreenPoint(const TMsg& Msg) {
  TWinControl* window = FindControl(Msg.hwnd);
  // The lParam is read as a client position only for a mouse message whose window belongs to a
  // control. Everything else falls back to the position stored with the message.
  if (!window || !IsMouseMessage(Msg.message)) return Msg.pt;
  return window->ClientToScreen({PointXOf(Msg.lParam), PointYOf(Msg.lParam)});
}

// ---- Window tests ------------------------------------------------------------------------

bool TAdvCustomFormDesigner::LiesWithinForm(HWND Wnd) const {
  // The form's own window counts as within it. Without an allocated form handle nothing does.
  TCustomForm* form = ParentForm();
  if (!form || !form->HandleAllocated()) return false;
  for (TWinControl* w = FindControl(Wnd); w; w = w->Parent())
    if (w == form) return true;
  return false;
}

bool TAdvCustomFormDesigner::InDesignArea(HWND Wnd) const {
  TWinControl* window = FindControl(Wnd);
  // Without a design control the whole form is the design area. With one, only windows below it
  // count, plus the form's own window.
  if (!FDesignControl) return LiesWithinForm(Wnd);
  for (TControl* p = window ? window->Parent() : nullptr; p; p = p->Parent())
    if (p == FDesignControl) return true;
  return window == ParentForm();
}

bool TAdvCustomFormDesigner::FormIsActive() const {
  TCustomForm* form = ParentForm();
  if (!form || !Screen) return false;
  TCustomForm* active = Screen->ActiveCustomForm();
  if (!active) return false;
  // The designed form may be embedded in another window, so it also counts as active when one of
  // its parents is the active form.
  for (TControl* c = form; c; c = c->Parent())
    if (c == active) return true;
  return false;
}

// The message is posted, not sent, so it is handled only after the current mouse message has been
// dealt with.
void TAdvCustomFormDesigner::PostDesignerClick() {
  TCustomForm* form = ParentForm();
  if (form && form->HandleAllocated()) PostMessage(form->Handle(), WM_DESIGNERCLICK, 0, 0);
}

// Returns AControl itself or its nearest ancestor that accepts controls. The climb stops at the
// topmost parent, which is tested once more, so the result is null when nothing on the way accepts
// controls.
TWinControl* TAdvCustomFormDesigner::ClimbToContainer(TWinControl* AControl) const {
  TWinControl* c = AControl;
  while (c && !c->ControlStyle().Contains(csAcceptsControls) && c->Parent()) c = c->Parent();
  if (c && !c->ControlStyle().Contains(csAcceptsControls)) c = nullptr;
  return c;
}

// ---- Hit test ----------------------------------------------------------------------------

TWinControl* TAdvCustomFormDesigner::FindWinControl(HWND Wnd) const {
  TCustomForm* form = ParentForm();
  if (!form || !Wnd) return nullptr;
  TWinControl* control = FindControl(Wnd);
  // The form itself and windows without a parent are refused; callers test for the form
  // separately.
  if (!control || control == form || !control->Parent()) return nullptr;
  // The walk follows owners, not parents, so a control owned by a frame that the form owns is
  // found as well.
  for (TComponent* owner = control->Owner(); owner; owner = owner->Owner())
    if (owner == form) return control;
  return nullptr;
}

// P is in the client coordinates of AParent, and a null AParent means the form. The first match in
// child order wins. The right and bottom edges lie outside: Left 10 with Width 20 covers 10 to 29.
TControl* TAdvCustomFormDesigner::ControlAtPos(TWinControl* AParent, TPoint P) const {
  if (!AParent) AParent = ParentForm();
  if (!AParent) return nullptr;
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* c = AParent->Controls(i);
    const TRect b = c->BoundsRect();
    if (P.X >= b.Left && P.X < b.Right && P.Y >= b.Top && P.Y < b.Bottom) return c;
  }
  return nullptr;
}

// Turns a window and a client position into the control a design action should act on. It tries
// the grab handles, then the window's own control, then its parents, and for the form's window the
// controls under the point. The form itself is reported as null, so callers take null as "the form
// or nothing".
TControl* TAdvCustomFormDesigner::FindTargetControl(HWND Wnd, LPARAM LParam) {
  TCustomForm* form = ParentForm();
  TWinControl* window = FindControl(Wnd);
  if (!form || !window) return nullptr;
  const TPoint client{PointXOf(LParam), PointYOf(LParam)};
  // Handles come first and are returned as they are, so that the later steps cannot replace a
  // handle with the control it belongs to.
  if (FGrabHandles)
    if (TGrabHandle* handle = FGrabHandles->FindHandleControl(Wnd)) return handle;
  TControl* candidate = FindWinControl(Wnd);
  if (candidate && IsValidControl(candidate)) {
    auto* windowed = static_cast<TWinControl*>(candidate);
    // Children without a window get no messages of their own, so they are found by position inside
    // the window that received the message. Going backwards lets the later child win where two
    // overlap.
    for (int i = windowed->ControlCount() - 1; i >= 0; --i) {
      TControl* child = windowed->Controls(i);
      if (child->IsWindowed()) continue;
      const TRect b = child->BoundsRect();
      if (client.X >= b.Left && client.X < b.Right && client.Y >= b.Top && client.Y < b.Bottom &&
          child->IsVisibleForLayout() && BelongsToFormOrFrame(child, form)) {
        candidate = child;
        break;
      }
    }
  }
  // The window may be an inner part that the form does not own, even indirectly. The nearest
  // parent that passes FindWinControl stands in for it.
  if (!candidate && window != form)
    for (TWinControl* p = window->Parent(); p; p = p->Parent())
      if (p != form && FindWinControl(p->Handle())) {
        candidate = p;
        break;
      }
  if (!candidate && window == form) {
    // A part lying on the form (a labeled edit's label) stands for its control.
    TControl* graphic = PartOwner(form->ControlAtPos(client, true, false), form);
    if (graphic && graphic != form && IsValidControl(graphic) && !IsTransparent(graphic))
      candidate = graphic;
    // A point over a window of the form reaches the form too (an event its window passed on).
    for (int i = form->ComponentCount() - 1; i >= 0 && !candidate; --i) {
      auto* c = dynamic_cast<TControl*>(form->Components(i));
      if (!c || !c->Parent() || !IsValidControl(c) || !c->Visible() || IsTransparent(c) ||
          (FGrabHandles && FGrabHandles->IsGrabHandle(c)) || !BelongsToFormOrFrame(c, form))
        continue;
      // Bounds are relative to the control's parent while the point is relative to the form, so
      // the parent's origin is added. A control at Left 10 in a parent whose client area starts at
      // 100 is tested from 110.
      const TPoint origin = c->Parent() == form ? TPoint{0, 0}
                                                : c->Parent()->ClientToParent({0, 0}, form);
      const TRect b = c->BoundsRect();
      if (client.X >= b.Left + origin.X && client.X < b.Right + origin.X &&
          client.Y >= b.Top + origin.Y && client.Y < b.Bottom + origin.Y)
        candidate = c;
    }
  }
  if (!candidate) return nullptr;
  // A part is exchanged for its control before the transparency test, so that test applies to the
  // whole control. Transparent controls then hand the click to their parent, possibly up to the
  // form.
  candidate = PartOwner(candidate, form);
  while (candidate && candidate != form && IsTransparent(candidate))
    candidate = candidate->Parent();
  return candidate == form ? nullptr : candidate;
}

// Finds the control for Tab or Shift+Tab. It cycles through the components of the selected
// control's owner in component order, not by position or tab order.
TControl* TAdvCustomFormDesigner::FindNextControl(bool GoForward) const {
  TCustomForm* form = ParentForm();
  if (!form) return nullptr;
  TControl* selected = Control();
  // With nothing selected, the direction is ignored and the form's first child that is not a grab
  // handle is taken.
  if (!selected) {
    for (int i = 0; i < form->ControlCount(); ++i) {
      TControl* c = form->Controls(i);
      if (!(FGrabHandles && FGrabHandles->IsGrabHandle(c))) return c;
    }
    return nullptr;
  }
  TComponent* owner = selected->Owner();
  if (!owner) return nullptr;
  const int count = owner->ComponentCount();
  const int index = selected->ComponentIndex();
  auto eligible = [&](TComponent* component) -> TControl* {
    auto* c = dynamic_cast<TControl*>(component);
    if (!c || c == selected || (FGrabHandles && FGrabHandles->IsGrabHandle(c))) return nullptr;
    // A control on a hidden parent cannot be seen either, so every parent up to the form must be
    // visible.
    for (TControl* p = c; p && p != form; p = p->Parent())
      if (!p->IsVisibleForLayout()) return nullptr;
    if (IsTransparent(c) || IsProtected(c)) return nullptr;
    return c;
  };
  for (int step = 1; step <= count; ++step) {
    // Adding count keeps the remainder from going negative. With 5 components, stepping back from
    // 0 gives (0 - 1 + 5) % 5 = 4, and stepping forward from 4 gives 0. The last step returns to
    // the selected control, which eligible refuses, so the result is null when there is no other
    // choice. A negative index starts from the matching end of the list.
    int i = index < 0 ? (GoForward ? step - 1 : count - step)
                      : (index + (GoForward ? step : -step) + count) % count;
    if (TControl* c = eligible(owner->Components(i))) return c;
  }
  return nullptr;
}

// ---- The processor -----------------------------------------------------------------------

void TAdvCustomFormDesigner::ProcessDesignMessage(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  // If another procedure has been installed on the form since, it is kept as the default one and
  // the designer's is put back in front. This runs before the lock test, so it also happens while
  // the designer is locked.
  if (!FDesignControl && form && FWinProc && form->WindowProc != FWinProc) {
    FDefaultProc = form->WindowProc;
    form->WindowProc = FWinProc;
  }
  // While locked, the designer selects and drags nothing. ProcessLocked only handles a pending
  // placement or a run lock.
  if (Locked()) {
    ProcessLocked(Msg);
    return;
  }
  if (!form || !FormIsActive()) return;
  Lock();
  switch (Msg.message) {
    case WM_MOVE:
    case WM_SIZE:
      // Moves and sizes of other windows are ignored; only the form's own window refreshes the
      // grabs.
      if (form->HandleAllocated() && Msg.hwnd == form->Handle()) UpdateGrabs();
      break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      if (LiesWithinForm(Msg.hwnd)) ProcessMouseMove(Msg);
      break;
    case WM_LBUTTONDOWN: ProcessLeftDown(Msg); break;
    case WM_LBUTTONUP: ProcessLeftUp(Msg); break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK: ProcessDoubleClick(Msg); break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: ProcessRightDown(Msg); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: ProcessRightUp(Msg); break;
    case WM_KEYDOWN: ProcessKeyDown(Msg); break;
    case WM_KEYUP: {
      const uint16_t key = uint16_t(Msg.wParam);
      // These are keys ProcessKeyDown treats as design commands, so their release is kept from the
      // controls too. Other releases go to OnKeyUp, and the key it leaves is written back into the
      // message.
      if (key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
          key == VK_DOWN || key == VK_DELETE) {
        Swallow(Msg);
      } else if (OnKeyUp) {
        uint16_t k = key;
        OnKeyUp(this, k, KeyDataToShiftState(Msg.lParam));
        Msg.wParam = k;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case CN_HSCROLL:
    case CN_VSCROLL:
      // Scrolling shifts the controls under the handles, so the handles have to be updated.
      if (FGrabHandles) FGrabHandles->Update(false);
      break;
    case CM_ACTIVATE: LeaveMouseAction(); break;
    case CM_SYSCOLORCHANGE: UpdateGrid(); break;
    default: break;
  }
}

// Serves two states. With FWaiting set, a component class waits to be placed and the left button
// draws its rectangle; otherwise the lock is a plain one and messages are at most reported and
// swallowed.
void TAdvCustomFormDesigner::ProcessLocked(TMsg& Msg) {
  if (Screen) Screen->SetCursor(crDefault);
  TCustomForm* form = ParentForm();
  if (!FWaiting) {
    // The event comes before the swallowing, so its handler still sees the real message number.
    if (OnMessage && LiesWithinForm(Msg.hwnd)) OnMessage(this, Msg);
    if (FRunLocked && LiesWithinForm(Msg.hwnd) && IsUserInput(Msg.message)) Swallow(Msg);
    return;
  }
  const TPoint screen = MessageScreenPoint(Msg);
  switch (Msg.message) {
    case WM_MOUSEMOVE:
      if (FMouseAction == maPlacing) {
        // The frame is toggled, so the old one must be erased with its old corners before the new
        // corner is stored, and then drawn again.
        if (FPlacingRectShown) DrawPlacingRect();
        const TPoint p = FPlacingParent ? FPlacingParent->ScreenToClient(screen) : screen;
        FPlacingRect.Right = p.X;
        FPlacingRect.Bottom = p.Y;
        DrawPlacingRect();
      }
      break;
    case WM_LBUTTONDOWN: {
      if (!LiesWithinForm(Msg.hwnd) || !InDesignArea(Msg.hwnd)) break;
      FMouseAction = maPlacing;
      Swallow(Msg);
      TWinControl* window = FindControl(Msg.hwnd);
      // The form is taken without asking whether it accepts controls. Any other window is replaced
      // by its nearest accepting container, which may be null.
      FPlacingParent = window == form ? form : ClimbToContainer(window);
      if (FPlacingParent) FPlacingParent->FreeNotification(this);
      if (FPlacingParent && FPlacedComponentClass) {
        const TPoint p = FPlacingParent->ScreenToClient(screen);
        // Starts as an empty rectangle at the press, in the coordinates of the placing parent.
        // Moves change only Right and Bottom, so the pressed corner stays fixed.
        FPlacingRect = TRect{p.X, p.Y, p.X, p.Y};
        DrawPlacingRect();
      }
      break;
    }
    case WM_LBUTTONUP:
      if (FMouseAction == maPlacing) {
        FMouseAction = maNone;
        if (FPlacingRectShown) DrawPlacingRect();
        Swallow(Msg);
        TWinControl* target = FPlacingParent;
        // If the press found no container, the window under the release gets a second try.
        if (!target) {
          TWinControl* window = FindControl(Msg.hwnd);
          target = window == form ? form : ClimbToContainer(window);
        }
        // The waiting state is taken down before the component is made, so that the placing runs
        // without it. The class is kept in a local because clearing the state would lose it.
        const TClass placed = FPlacedComponentClass;
        FPlacedComponentClass = nullptr;
        FWaiting = false;
        FPlacingParent = nullptr;
        // Balances the Lock taken in PlaceComponentClass.
        Unlock();
        if (target && placed) {
          TRect r = FPlacingRect;
          // A drag up or to the left leaves the corners reversed: press at 50, release at 20
          // becomes Left 20, Right 50.
          if (r.Left > r.Right) std::swap(r.Left, r.Right);
          if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
          // PlaceNewComponent reads the class from this field, so it is set again for that call
          // only. The scope guard clears it even if the placing throws.
          FPlacedComponentClass = placed;
          auto placedDone = ScopeExit([this] { FPlacedComponentClass = nullptr; });
          PlaceNewComponent(target, r);
        }
      }
      break;
    default: break;
  }
}

void TAdvCustomFormDesigner::ProcessMouseMove(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  const TShiftState shift = MessageShift(Msg);
  // With nothing valid selected, the form gives up the mouse capture once the pointer is over
  // another window or outside its client area.
  if (!IsValidControl(Control()) && GetCaptureControl() == form &&
      (Msg.message == WM_NCMOUSEMOVE || Msg.hwnd != form->Handle()))
    SetCaptureControl(nullptr);
  TControl* target = nullptr;
  // Looking up the target and handling hints happen only with the left button up. With it down,
  // target stays null until the cursor code below needs it.
  if (!shift.Contains(ssLeft)) {
    target = FindTargetControl(Msg.hwnd, Msg.lParam);
    if (target && IsProtected(target) && Screen) Screen->SetCursor(crDefault);
    // A move without the left button means an action still marked as running has missed its
    // release, so it is ended here.
    LeaveMouseAction();
    if (!FShowComponentHint || !target || IsProtected(target) || GetCaptureControl()) {
      FHintControl = nullptr;
      FHintTimer->SetEnabled(false);
      HideDesignerHint();
    } else if (target != FHintControl) {
      FHintControl = target;
      FHintControl->FreeNotification(this);
      const int pause = Application ? Application->HintPause() : 500;
      const int hidePause = Application ? Application->HintHidePause() : 2500;
      // If the timer is still running from the previous control, the new hint appears at once and
      // the timer is set to the hide pause. Otherwise the show pause must pass first. Without an
      // application object the pauses are 500 and 2500.
      if (FHintTimer->Enabled()) {
        ShowDesignerHint(GetComponentHint(target), 0, MessageScreenPoint(Msg));
        FHintTimer->SetEnabled(false);
        FHintTimer->SetInterval(unsigned(hidePause));
      } else {
        FHintTimer->SetInterval(unsigned(pause));
      }
      FHintTimer->SetEnabled(true);
    } else if (!FHintTimer->Enabled()) {
      FHintTimer->SetInterval(unsigned(Application ? Application->HintHidePause() : 2500));
      FHintTimer->SetEnabled(true);
    }
  }
  switch (FMouseAction) {
    case maDragging:
      // The first move after a press is dropped, so that a plain click does not shift the control.
      // ProcessLeftDown sets the flag.
      if (FIgnoreMouseMove) {
        FIgnoreMouseMove = false;
        break;
      }
      FHintTimer->SetEnabled(false);
      if (shift.Contains(ssLeft) && IsValidControl(Control()))
        DragStep(MessageScreenPoint(Msg), shift);
      else if (!shift.Contains(ssLeft))
        LeaveMouseAction();
      break;
    case maSelecting:
      if (shift.Contains(ssLeft)) RubberBandStep(MessageScreenPoint(Msg));
      else LeaveMouseAction();
      break;
    default: {
      // While a control holds the mouse capture, the cursor is left alone.
      if (GetCaptureControl()) break;
      if (!target) target = FindTargetControl(Msg.hwnd, Msg.lParam);
      if (!Screen) break;
      const bool onHandle = FGrabHandles && FGrabHandles->FindHandle(Msg.hwnd) != gpNone;
      if (!IsValidControl(target)) Screen->SetCursor(crDefault);
      else if (onHandle) Screen->SetCursor(crDefault);
      else if (FGrabHandles)
        Screen->SetCursor(IsProtected(target) || IsTransparent(target) ? crDefault : crArrow);
      else if (IsLocked(target)) Screen->SetCursor(crArrow);
      break;
    }
  }
}

// Decides in a fixed order whether a press belongs to the control itself, starts a rubber band,
// changes the selection or begins a drag. Returning without Swallow lets the control receive the
// press as it would at run time.
void TAdvCustomFormDesigner::ProcessLeftDown(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  FIgnoreMouseMove = true;
  if (GetCaptureControl() == form) SetCaptureControl(nullptr);
  const TPoint screen = MessageScreenPoint(Msg);
  // ProcessDoubleClick compares this with its own position.
  FClickPos = screen;
  HideDesignerHint();
  const bool onHandle = FGrabHandles && FGrabHandles->FindHandle(Msg.hwnd) != gpNone;
  if (!InDesignArea(Msg.hwnd) && !onHandle) return;
  if (!(form->HandleAllocated() && Msg.hwnd == form->Handle()) && !FindWinControl(Msg.hwnd) &&
      !onHandle && !LiesWithinForm(Msg.hwnd))
    return;
  TControl* target = FindTargetControl(Msg.hwnd, Msg.lParam);
  if (target && !onHandle) {
    // Asks the control whether it wants the press at design time. A nonzero answer leaves the
    // message unswallowed so that it still arrives. Grab handles are not asked.
    TMessage hit{CM_DESIGNHITTEST, Msg.wParam, Msg.lParam, 0};
    target->WindowProc(hit);
    // The control takes the click (a tab shows its page), and is the one selected.
    if (hit.Result != 0) {
      if (IsValidControl(target) && !IsProtected(target) && Control() != target)
        SetControl(target);
      return;
    }
  }
  const TShiftState shift = MessageShift(Msg);
  const bool onForm = form->HandleAllocated() && Msg.hwnd == form->Handle();
  // Comes before any change to the selection. With multiple selection on, a band starts on the
  // design control, with Ctrl held over anything, or on an empty spot of the form.
  if (FMultiSelect && ((FDesignControl && target == FDesignControl) || shift.Contains(ssCtrl) ||
                       (onForm && !IsValidControl(target)))) {
    RubberBandStart(Msg.hwnd, screen);
    Swallow(Msg);
    return;
  }
  FDragPoint = screen;
  if (FGrabHandles) {
    FDragHandle = FGrabHandles->FindHandle(Msg.hwnd);
    // The handles are off while the button is down. The branches below that end without a drag
    // must turn them on again where a selection remains; ProcessLeftUp does it for a press that
    // left them off.
    FGrabHandles->SetEnabled(false);
  } else {
    FDragHandle = gpNone;
  }
  // A press on a handle resizes what is already selected, so target is cleared to keep the
  // selection code below from running.
  if (FDragHandle != gpNone) target = nullptr;
  if (IsValidControl(target)) {
    // A protected control keeps its normal behaviour: the press is not swallowed. In pmUnselect
    // mode the selection is also dropped and the control gets the focus if it can take it.
    if (IsProtected(target)) {
      if (FProtectMode == pmUnselect && target != Control()) {
        SetControl(nullptr);
        if (auto* windowed = dynamic_cast<TWinControl*>(target))
          if (windowed->Showing() && windowed->CanFocus()) windowed->SetFocus();
      }
      if (target == FDesignControl) SetControl(nullptr);
      return;
    }
    form->SetActiveControl(nullptr);
    // Shift toggles membership. With two controls selected, pressing one removes it and leaves the
    // other, but the last one cannot be removed this way. No drag follows.
    if (shift.Contains(ssShift) && FMultiSelect) {
      if (ControlIndex(target) < 0) {
        AddControl(target);
      } else if (FControls.size() > 1) {
        DeleteControl(target);
        target->Invalidate();
        if (FControls.size() == 1) FControls.front()->Invalidate();
      }
      if (FGrabHandles) {
        FGrabHandles->SetEnabled(true);
        FGrabHandles->SetControl(Control());
      }
      DrawMultiGrabs();
      PostDesignerClick();
      Swallow(Msg);
      return;
    }
    // A press on an unselected control, or on the only selected one, ends with that control as the
    // whole selection. A press on a member of a larger selection keeps the group, so that it can
    // be dragged together.
    if (ControlIndex(target) < 0 || FControls.size() < 2) {
      if (FControls.size() > 1) DropSelectionSilently();
      if (target != Control()) {
        if (TControl* old = Control()) {
          ControlDeleted(old);
          old->RemoveFreeNotification(this);
        }
        FControls.clear();
        AddControl(target);
      }
      // A locked control can be selected but not dragged, so the press ends here.
      if (IsLocked(target)) {
        if (FGrabHandles) {
          FGrabHandles->SetEnabled(true);
          FGrabHandles->SetControl(Control());
        }
        PostDesignerClick();
        Swallow(Msg);
        return;
      }
    } else {
      AddControl(target);
      // The pressed control leads the drag of the others.
      FControls.erase(std::find(FControls.begin(), FControls.end(), target));
      FControls.insert(FControls.begin(), target);
      if (PruneSelection(target, true)) Swallow(Msg);
    }
  } else if (LiesWithinForm(Msg.hwnd) && FDragHandle == gpNone) {
    SetControl(nullptr);
    form->SetActiveControl(nullptr);
  }
  // Nothing to drag: a press beside the controls, or on a locked one, without a handle.
  if ((!IsValidControl(target) || IsLocked(target)) &&
      (!IsValidControl(Control()) || IsLocked(Control()) || FDragHandle == gpNone)) {
    if (FGrabHandles) FGrabHandles->SetEnabled(IsValidControl(Control()));
    if (FGrabHandles) FGrabHandles->SetControl(Control());
    PostDesignerClick();
    Swallow(Msg);
    return;
  }
  if (Screen) Screen->SetCursor(GrabCursor(FDragHandle));
  TControl* primary = Control();
  if (IsValidControl(primary)) {
    // Keeps the bounds the primary control had at the press, before any drag step changes them.
    FDragRect = primary->BoundsRect();
    if (FGrabHandles) FGrabHandles->SetControl(primary);
    if (primary->Parent()) DragStart();
  }
  PostDesignerClick();
  Swallow(Msg);
  FMouseAction = maDragging;
  if (IsValidControl(primary)) {
    // A resize shows the size, such as 75 x 25; a move shows the position, such as 16, 40.
    if (FDragHandle != gpNone)
      ShowDesignerHint(QStringLiteral("%1 x %2").arg(primary->Width()).arg(primary->Height()), 2,
                       screen);
    else
      ShowDesignerHint(QStringLiteral("%1, %2").arg(primary->Left()).arg(primary->Top()), 1,
                       screen);
  }
}

void TAdvCustomFormDesigner::ProcessLeftUp(TMsg& Msg) {
  HideDesignerHint();
  // The release that ends a drag or a rubber band is swallowed. Any other release goes on to the
  // control, matching presses that were let through.
  if (FMouseAction == maDragging) {
    DragEnd(Msg.hwnd);
    Swallow(Msg);
    return;
  }
  if (FMouseAction == maSelecting) {
    RubberBandEnd();
    Swallow(Msg);
    return;
  }
  if (!IsProtected(Control()) && FGrabHandles) {
    if (FGrabHandles->FindHandle(Msg.hwnd) == gpNone && Screen) Screen->SetCursor(crArrow);
    // Turns the handles back on after a press that disabled them without becoming a drag.
    if (!FGrabHandles->Enabled() && IsValidControl(Control())) {
      FGrabHandles->SetEnabled(true);
      FGrabHandles->SetControl(Control());
    }
  }
}

void TAdvCustomFormDesigner::ProcessDoubleClick(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  const TPoint screen = MessageScreenPoint(Msg);
  TControl* target = FindTargetControl(Msg.hwnd, Msg.lParam);
  const bool leftDouble = Msg.message == WM_LBUTTONDBLCLK || Msg.message == WM_NCLBUTTONDBLCLK;
  const bool onForm = form->HandleAllocated() && Msg.hwnd == form->Handle();
  // The pointer must be exactly where the last left press was. If it moved between the clicks,
  // this is no design double click, and it is only kept from the control under it.
  if (screen != FClickPos) {
    if (target) Swallow(Msg);
    return;
  }
  // Copied before the handler runs, since the tests after it still need the window.
  const HWND wnd = Msg.hwnd;
  if (IsValidControl(target) && !IsProtected(target)) {
    if (leftDouble) {
      // The handler may free the control: writing a default event saves the form for undo,
      // which rebuilds the icons of non-visual components.
      const int handle = ObjectToHandle(target);
      ControlDblClick(target);
      // The handle is looked up again after the call. Null means the control is gone, and clearing
      // target keeps the tests below from touching it.
      if (!HandleToObject(handle)) target = nullptr;
    }
    Swallow(Msg);
  } else if (leftDouble && onForm) {
    ControlDblClick(form);
  }
  TWinControl* window = FindControl(wnd);
  // Windows inside a protected control keep their double clicks. Those elsewhere on the form lose
  // them, while the form's own window is let through unless a later test applies.
  bool insideProtected = false;
  for (TWinControl* w = window; w && w != form; w = w->Parent())
    if (IsProtected(w)) insideProtected = true;
  if (!onForm && !insideProtected && LiesWithinForm(wnd)) Swallow(Msg);
  if (!IsValidControl(target) && !onForm && LiesWithinForm(wnd)) Swallow(Msg);
  if (target && target == Control() && IsValidControl(target)) Swallow(Msg);
}

// Remembers in FMenuControl what the press was on; the menu itself opens on the release, in
// ProcessRightUp. A protected control gets no menu and its press passes through.
void TAdvCustomFormDesigner::ProcessRightDown(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  TControl* target = FindTargetControl(Msg.hwnd, Msg.lParam);
  if (IsValidControl(target)) {
    if (IsProtected(target)) {
      FMenuControl = nullptr;
    } else {
      FMenuControl = target;
      FMenuControl->FreeNotification(this);
      // A right press on a selected control leaves a multiple selection intact; on any other it
      // selects that control alone.
      if (ControlIndex(target) < 0) SetControl(target);
      Swallow(Msg);
    }
  } else {
    FMenuControl = nullptr;
  }
  // An empty spot on the form's own window makes the form the subject of the menu.
  if (form->HandleAllocated() && Msg.hwnd == form->Handle() && !FMenuControl)
    FMenuControl = form;
}

void TAdvCustomFormDesigner::ProcessRightUp(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, handled);
  TControl* target = FindTargetControl(Msg.hwnd, Msg.lParam);
  // The release must be over the control that was pressed, unless the menu is for the form. The
  // event handler can prevent the menu by setting handled.
  if (!handled && IsValidControl(FMenuControl) &&
      (target == FMenuControl || FMenuControl == form)) {
    if (FPopupMenu) {
      const TPoint screen = MessageScreenPoint(Msg);
      // Messages that arrive during the popup go to ProcessLocked, so they cannot start a
      // selection or a drag. The guard releases the lock on every way out.
      Lock();
      auto unlock = ScopeExit([this] { Unlock(); });
      for (TMenuItem* item : FPopupItems) item->Free();
      FPopupItems.clear();
      TComponent* component = FMenuControl;
      // The icon of a non-visual component is only a container, so the verbs are taken from the
      // component it shows.
      if (auto* container = dynamic_cast<TComponentContainer*>(FMenuControl))
        component = container->Component();
      AddEditorVerbs(component, FPopupMenu);
      FPopupMenu->Popup(screen.X, screen.Y);
    }
    Swallow(Msg);
    return;
  }
  // Without a menu, the release is still kept from a control that is being designed.
  if (target && !IsProtected(target)) Swallow(Msg);
}

void TAdvCustomFormDesigner::ProcessKeyDown(TMsg& Msg) {
  TCustomForm* form = ParentForm();
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  // Here handled means that the designer takes the key. It turns false only for a protected active
  // control, and for one that belongs to the form only in pmLockKeyboard mode; that control then
  // gets its keys untouched.
  bool handled = true;
  if (active) {
    const bool ours = active == form || active->Owner() == form || active == form->Parent();
    if (!(ours && FProtectMode != pmLockKeyboard))
      handled = !(IsValidControl(active) && IsProtected(active) && active != form);
  }
  if (!handled) return;
  const TShiftState shift = KeyDataToShiftState(Msg.lParam) + ws::InputShiftState();
  const bool shiftDown = shift.Contains(ssShift), ctrlDown = shift.Contains(ssCtrl);
  // The modifiers become a code passed to KeyMoveSize: 0 for none, 3 for Shift, 2 for Shift+Ctrl,
  // and for Ctrl alone 2 with FSnapToGridKey or 1 without.
  int state = 0;
  if (shiftDown && ctrlDown) state = 2;
  else if (shiftDown) state = 3;
  else if (ctrlDown) state = FSnapToGridKey ? 2 : 1;
  // Keys without modifiers depend on FKeySelect and the others on FKeyMove. The test covers the
  // whole switch, so it also decides whether OnKeyDown is called.
  if (state == 0 ? !FKeySelect : !FKeyMove) return;
  uint16_t key = uint16_t(Msg.wParam);
  switch (key) {
    case VK_TAB:
      SetControl(FindNextControl(!shiftDown));
      if (IsValidControl(Control())) Swallow(Msg);
      break;
    case VK_ESCAPE:
      // The first Escape ends a running mouse action. Only without one does it move the selection
      // to an editable ancestor.
      if (FMouseAction != maNone) LeaveMouseAction();
      else SetControl(EditableAncestor(Control()));
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
      KeyMoveSize(key, state);
      // Delete is swallowed regardless, because after a deletion there may be no selected control
      // left to test.
      if (IsValidControl(Control()) || key == VK_DELETE) Swallow(Msg);
      break;
    default:
      if (OnKeyDown) {
        // The handler may change the key, so the result is written back for whoever receives the
        // message next.
        OnKeyDown(this, key, shift);
        Msg.wParam = key;
      }
      break;
  }
}

// ---- Placing -----------------------------------------------------------------------------

void TAdvCustomFormDesigner::DrawPlacingRect() {
  TCustomForm* form = ParentForm();
  if (!FOverlay || !form) return;
  TRect r = FPlacingRect;
  // Only the drawn copy is snapped; FPlacingRect keeps the raw positions. The extra 1 makes the
  // frame include the far grid line: edges snapped to 16 and 40 are drawn from 16 to 41.
  if (FSnapToGrid) {
    r.Left = SnapToStep(r.Left, FGridStep);
    r.Top = SnapToStep(r.Top, FGridStep);
    r.Right = SnapToStep(r.Right, FGridStep) + 1;
    r.Bottom = SnapToStep(r.Bottom, FGridStep) + 1;
  }
  if (FPlacingParent && FPlacingParent != form) {
    // The rectangle is relative to the placing parent, while the frame is drawn in the form's
    // coordinates.
    const TPoint origin = FPlacingParent->ClientToParent({0, 0}, form);
    r = TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
  }
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  FOverlay->ToggleFrame(r);
  FPlacingRectShown = !FPlacingRectShown;
}

void TAdvCustomFormDesigner::PlaceComponentClass(TClass AComponentClass) {
  // An earlier placement is ended first, so that only one Lock is held for a waiting class. A null
  // class therefore just cancels.
  CancelPlacing();
  if (!AComponentClass || FRunLocked) return;
  // The lock is what sends the following mouse messages to ProcessLocked, and FWaiting makes it
  // treat them as placing. It stays held until the release of the button or CancelPlacing.
  Lock();
  FWaiting = true;
  FPlacedComponentClass = AComponentClass;
}

void TAdvCustomFormDesigner::PlaceComponentClassName(const String& AClassName) {
  // An unknown name does nothing, and a placement already waiting stays in force.
  if (TClass cls = GetClass(AClassName)) PlaceComponentClass(cls);
}

void TAdvCustomFormDesigner::CancelPlacing() {
  // The test keeps Unlock paired with the Lock of PlaceComponentClass, so a second call has no
  // effect.
  if (!FWaiting) return;
  FPlacedComponentClass = nullptr;
  FWaiting = false;
  Unlock();
}

void TAdvCustomFormDesigner::AutoPlaceComponent() {
  if (!FWaiting) return;
  TCustomForm* form = ParentForm();
  TWinControl* target = nullptr;
  // Starts with the selected control and takes the nearest one that accepts controls, falling back
  // to the form.
  for (TControl* c = Control(); c; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->ControlStyle().Contains(csAcceptsControls)) {
        target = w;
        break;
      }
  if (!target) target = form;
  // The placement must be cancelled after PlaceNewComponent, which still reads the waiting class.
  // The guard does so even when the placing throws.
  auto cancel = ScopeExit([this] { CancelPlacing(); });
  // Left and Right of -1 tell PlaceNewComponent to centre the component instead of using a drawn
  // position.
  if (target && form) PlaceNewComponent(target, TRect{-1, -1, -1, -1});
}

TComponent* TAdvCustomFormDesigner::CreateComponentClass(TClass AComponentClass) {
  TComponent* component = nullptr;
  // The event may supply the component. Only if it leaves null is one created here, with the form
  // as its owner.
  if (OnCreateComponentClass) OnCreateComponentClass(this, AComponentClass, component);
  if (!component && AComponentClass) component = AComponentClass->CreateComponent(ParentForm());
  return component;
}

TComponent* TAdvCustomFormDesigner::CreateComponentClassName(const String& AClassName) {
  TClass cls = GetClass(AClassName);
  return cls ? CreateComponentClass(cls) : nullptr;
}

// Returns the control if its text still equals its name, else null. It has to be asked before a
// rename, since afterwards the two differ.
TControl* TextFollowsName(TComponent* AComponent) {
  auto* control = dynamic_cast<TControl*>(AComponent);
  const bool follows = control && control->ControlStyle().Contains(csSetCaption) &&
                       control->Text() == AComponent->Name();
  return follows ? control : nullptr;
}

bool TAdvCustomFormDesigner::MakeUniqueName(TComponent* AComponent) {
  TCustomForm* form = ParentForm();
  if (!form) return false;
  // A component that already has a name must be the one the form finds under it. One from another
  // owner, or one whose name is taken, is refused.
  if (!AComponent->Name().isEmpty() && form->FindComponent(AComponent->Name()) != AComponent)
    return false;
  // Drops the first letter of the class name: TButton gives Button, and with Button1 and Button2
  // in use the new name is Button3. A component that had a name gets a new one as well.
  const String base = AComponent->ClassName().mid(1);
  for (int n = 1; n <= 32768; ++n) {
    const String name = base + String::number(n);
    if (!form->FindComponent(name)) {
      TControl* follower = TextFollowsName(AComponent);
      AComponent->SetName(name);
      if (follower) follower->SetText(name);
      return true;
    }
  }
  return false;
}

// Creates the waiting class and puts it on Target. Failure to create or name it ends quietly,
// without a change notice. R is in Target's client coordinates and must already have its corners
// in order.
void TAdvCustomFormDesigner::PlaceNewComponent(TWinControl* Target, TRect R) {
  TCustomForm* form = ParentForm();
  TComponent* component = CreateComponentClass(FPlacedComponentClass);
  if (!component) return;
  // Only a component this designer made (or one nobody owns) is freed when placing fails; a
  // component the creation event supplied from elsewhere stays with its owner.
  const bool ours = component->Owner() == form || !component->Owner();
  bool named = false;
  try {
    // An exception while naming counts as a failed name, so the component is still cleaned up
    // below.
    named = MakeUniqueName(component);
  } catch (...) {
    named = false;
  }
  if (!named) {
    if (ours) component->Free();
    return;
  }
  if (OnEndPlacing) OnEndPlacing(this, R);
  const bool automatic = R.Left == -1 && R.Right == -1;
  if (auto* control = dynamic_cast<TControl*>(component)) {
    if (automatic) {
      // With integer division, a control 75 wide in a target 300 wide lands at 150 - 37 = 113.
      control->SetBounds(Target->Width() / 2 - control->Width() / 2,
                         Target->Height() / 2 - control->Height() / 2, control->Width(),
                         control->Height());
    } else if (std::abs(R.Right - R.Left) < 10 && std::abs(R.Bottom - R.Top) < 10) {
      control->SetBounds(R.Left, R.Top, control->Width(), control->Height());
    } else {
      control->SetBoundsRect(R);
    }
    control->SetParent(Target);
    // The design state is set before the window handle is requested below.
    if (FActive && !IsProtected(control)) control->SetDesigning(true, true);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->HandleNeeded();
    if (FSnapToGrid) AlignToGrid(control);
  } else {
    // A non-visual component has no bounds of its own, so its icon container is created and
    // positioned. Only the corner of R is used, as the icon keeps its size.
    CreateContainers();
    if (TComponentContainer* container = FindComponentContainer(component)) {
      if (automatic)
        container->SetBounds(form->ClientWidth() / 2 - container->Width() / 2,
                             form->ClientHeight() / 2 - container->Height() / 2,
                             container->Width(), container->Height());
      else
        container->SetBounds(R.Left, R.Top, container->Width(), container->Height());
      container->SetVisible(true);
      container->UpdateContainer();
      if (FSnapToGrid) AlignToGrid(container);
    }
  }
  if (FGrabHandles) FGrabHandles->SetEnabled(true);
  ComponentCreated(component);
  // The selection has to be set first, because PlaceComponent below is given the selected
  // component.
  SetComponent(component);
  form->Invalidate();
  PlaceComponent(Component());
  NotifyChange(QStringLiteral("Insert"));
}

// ---- Component editor verbs --------------------------------------------------------------

void TAdvCustomFormDesigner::AddEditorVerbs(TComponent* AComponent, TPopupMenu* AMenu) {
  if (!AComponent || !AMenu) return;
  TIDEComponentEditor* editor = FindComponentEditor(AComponent);
  if (!editor) return;
  for (int i = 0; i < editor->GetVerbCount(); ++i) {
    // The editor owns the item, and VerbItemClick gets back to the editor through that owner.
    auto* item = new TMenuItem(editor);
    item->SetCaption(editor->GetVerb(i));
    item->OnClick = Bind<&TAdvCustomFormDesigner::VerbItemClick>(this);
    // The items outlive the popup and are freed when the next menu is built. The free notification
    // asks for word if one goes earlier, since the list holds plain pointers.
    FPopupItems.push_back(item);
    item->FreeNotification(this);
    // Inserting at i puts the verbs ahead of the menu's other items and makes each item's position
    // equal to its verb number.
    AMenu->Items()->Insert(i, item);
  }
}

// The item's menu position is used as the verb number, so nothing may be inserted above the verbs
// that AddEditorVerbs put at the top.
void TAdvCustomFormDesigner::VerbItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  if (auto* editor = dynamic_cast<TIDEComponentEditor*>(item->Owner()))
    editor->ExecuteVerb(item->MenuIndex());
}

}  // namespace orv
