// The design surface and its selection frame.

#include "designer/design_surface.h"

#include "designer/design_overlay.h"
#include "designer/form_designer.h"
#include "platform/classes/streams.h"
#include "platform/gui/hints.h"
#include "platform/gui/menus.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/textcodec.h"

#include <QMenu>
#include <QRegion>
#include <QWidget>
#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TControlDesignerFrame, "DesignSurface")
ORV_IMPLEMENT_CLASS(TIDEFormDesignControl, "DesignSurface")

namespace {

// Asks more than CanFocus: the control must sit on a form that is itself visible and enabled.
bool CanTakeFocus(TWinControl* AControl) {
  if (!AControl->CanFocus()) return false;
  TCustomForm* form = GetParentForm(AControl);
  return form && form->Visible() && form->Enabled();
}

// Hit-test codes for the parts of a window's border and caption. HTLEFT to HTBOTTOMRIGHT is an
// unbroken range, 10 to 17, that holds the eight sizing edges and corners, so FormHook can test it
// with two comparisons.
constexpr int HTSYSMENU = 3, HTMENU = 5, HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10,
              HTBOTTOMRIGHT = 17, HTCLOSE = 20;

}  // namespace

// ---- TControlDesignerFrame ---------------------------------------------------------------

TControlDesignerFrame::TControlDesignerFrame(TComponent* AOwner)
    : TCustomControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {
  FBrush->SetColor(TColor(0xC0C0C0));
  FBrush->OnChange = Bind<&TControlDesignerFrame::PenBrushChanged>(this);
  FPen->OnChange = Bind<&TControlDesignerFrame::PenBrushChanged>(this);
  FHintWindow = new THintWindow(this);
  FHintWindow->SetColor(clInfoBk);
  // Hidden until SetControl is given something to frame.
  SetVisible(false);
}

TControlDesignerFrame::~TControlDesignerFrame() {
  // Without this the framed control would later notify a frame that no longer exists.
  if (FControl) FControl->RemoveFreeNotification(this);
  delete FOutline;
}

void TControlDesignerFrame::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The framed form went: never touch it again.
  if (Operation == opRemove && AComponent == FControl) {
    // Clearing the zone as well ends a drag in progress: the mouse messages that follow find
    // mzNone and return.
    FControl = nullptr;
    FDragZone = mzNone;
  }
}

void TControlDesignerFrame::CreateHandle() {
  TCustomControl::CreateHandle();
  // The ring mask can only be set on an existing window, so the placing is repeated once there is
  // one.
  UpdatePosition();
}

// The frame does not own the control; it asks for a free notification so that Notification can
// drop the pointer in time. A null value hides the frame, and UpdatePosition then leaves its
// bounds alone.
void TControlDesignerFrame::SetControl(TControl* Value) {
  if (FControl && FControl != Value) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (Value) Value->FreeNotification(this);
  SetVisible(Value != nullptr);
  UpdatePosition();
  FocusIfWanted();
}

void TControlDesignerFrame::FocusIfWanted() {
  if (FEnableKeys && Showing() && CanTakeFocus(this)) SetFocus();
}

void TControlDesignerFrame::SetEnableKeys(bool Value) {
  FEnableKeys = Value;
  if (Value) FocusIfWanted();
}

void TControlDesignerFrame::SetGrabSize(int Value) {
  if (Value == FGrabSize) return;
  FGrabSize = Value;
  UpdatePosition();
}

void TControlDesignerFrame::SetFrameWidth(int Value) {
  if (Value == FFrameWidth) return;
  FFrameWidth = Value;
  UpdatePosition();
}

void TControlDesignerFrame::SetStyle(TFrameStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  UpdatePosition();
}

void TControlDesignerFrame::SetRemovedZones(TRemovedZones Value) {
  if (Value == FRemovedZones) return;
  FRemovedZones = Value;
  UpdatePosition();
}

void TControlDesignerFrame::SetPen(TPen* Value) { FPen->Assign(Value); }

void TControlDesignerFrame::SetBrush(TBrush* Value) { FBrush->Assign(Value); }

void TControlDesignerFrame::PenBrushChanged(TObject*) { UpdatePosition(); }

void TControlDesignerFrame::SetGrabColor(TColor Value) {
  if (Value == FGrabColor) return;
  FGrabColor = Value;
  Invalidate();
}

void TControlDesignerFrame::SetGrabBorderColor(TColor Value) {
  if (Value == FGrabBorderColor) return;
  FGrabBorderColor = Value;
  Invalidate();
}

// Lays the frame around the control, wider by Border() on each side. With a border of 5, a control
// at 5,5 of 300 by 200 gives a frame at 0,0 of 310 by 210, and the hole in its mask is 300 by 200
// at 5,5. Whatever changes the control's bounds or the border must lead here, or the ring and the
// control drift apart.
void TControlDesignerFrame::UpdatePosition() {
  if (ComponentState().Contains(csDesigning) || !FControl) return;
  const int b = Border();
  const TRect r = FControl->BoundsRect();
  // BoundsRect is relative to the control's parent, so the frame needs the same parent for the
  // numbers to fit.
  if (FControl->Parent() && Parent() != FControl->Parent()) SetParent(FControl->Parent());
  SetBounds(r.Left - b, r.Top - b, r.Width() + 2 * b, r.Height() + 2 * b);
  BringToFront();
  // A ring: the framed control shows through the hole and gets its own clicks.
  if (QWidget* widget = WidgetIfAllocated()) {
    const QRegion outer(0, 0, Width(), Height());
    const QRegion inner(b, b, Width() - 2 * b, Height() - 2 * b);
    widget->setMask(outer.subtracted(inner));
    widget->update();
  }
}

// Maps a point in frame coordinates to the zone a drag would pull. On each side the corners are
// tested first, then the centre handle, then the thin strip of FFrameWidth next to the control;
// the rest of the ring gives mzNone. In a frame 110 wide with a border of 10, the top centre
// handle takes X from 50 to 60.
TMouseZone TControlDesignerFrame::HitZone(int X, int Y) const {
  const int b = Border(), w = Width(), h = Height(), fw = FFrameWidth;
  TMouseZone zone = mzNone;
  if (Y <= b) {
    if (X <= b) zone = mzLeftTop;
    else if (X >= w - b) zone = mzRightTop;
    else if ((w - b) / 2 <= X && X <= (w + b) / 2) zone = mzCenterTop;
    else if (Y >= b - fw) zone = mzTopFrame;
  } else if (Y >= h - b) {
    if (X <= b) zone = mzLeftBottom;
    else if (X >= w - b) zone = mzRightBottom;
    else if ((w - b) / 2 <= X && X <= (w + b) / 2) zone = mzCenterBottom;
    else if (Y <= h - b + fw) zone = mzBottomFrame;
  } else if (X <= b) {
    if ((h - b) / 2 <= Y && Y <= (h + b) / 2) zone = mzLeftCenter;
    else if (X >= b - fw) zone = mzLeftFrame;
  } else if (X >= w - b) {
    if ((h - b) / 2 <= Y && Y <= (h + b) / 2) zone = mzRightCenter;
    else if (X <= w - b + fw) zone = mzRightFrame;
  }
  // A removed zone is dead, not passed on to a neighbour: a point on a removed corner does not
  // count as the edge beside it.
  return FRemovedZones.Contains(zone) ? mzNone : zone;
}

void TControlDesignerFrame::Paint() {
  TCanvas* canvas = Canvas();
  const int b = Border(), w = Width(), h = Height(), g = FGrabSize, fw = FFrameWidth;
  struct TZoneRect {
    TMouseZone Zone;
    TRect Rect;
  };
  if (FStyle == fsClassicIde) {
    canvas->Brush()->Assign(FBrush.get());
    canvas->Pen()->Assign(FPen.get());
    canvas->Rectangle(TRect{b - fw, b - fw, w - (b - fw), h - (b - fw)});
    // The second rectangle's line lies on the last pixels before the hole: with a border of 5 it
    // starts at 4,4.
    canvas->Rectangle(TRect{b - 1, b - 1, w - b + 1, h - b + 1});
  } else {
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(TRect{0, 0, w, h});
    canvas->Brush()->Assign(FBrush.get());
    canvas->Pen()->Assign(FPen.get());
    canvas->DrawFocusRect(TRect{b - 2, b - 2, w - b + 2, h - b + 2});
  }
  // The rounded style sets its handles one pixel in from the frame's outer edge.
  const int o = FStyle == fsClassicIde ? 0 : 1;
  // Centre handles keep the full grab size when the halves round down: width 110 and grab size 7
  // give 51 to 58.
  const TZoneRect handles[] = {
      {mzLeftTop, {o, o, g + o, g + o}},
      {mzCenterTop, {(w - g) / 2, o, (w + g) / 2, g + o}},
      {mzRightTop, {w - g - o, o, w - o, g + o}},
      {mzLeftCenter, {o, (h - g) / 2, g + o, (h + g) / 2}},
      {mzRightCenter, {w - g - o, (h - g) / 2, w - o, (h + g) / 2}},
      {mzLeftBottom, {o, h - g - o, g + o, h - o}},
      {mzCenterBottom, {(w - g) / 2, h - g - o, (w + g) / 2, h - o}},
      {mzRightBottom, {w - g - o, h - g - o, w - o, h - o}},
  };
  canvas->Brush()->SetColor(FGrabColor);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Pen()->SetColor(FGrabBorderColor);
  canvas->Pen()->SetStyle(psSolid);
  for (const TZoneRect& handle : handles) {
    // HitZone leaves out the same zones, so a handle that is not drawn cannot be grabbed either.
    if (FRemovedZones.Contains(handle.Zone)) continue;
    if (FStyle == fsClassicIde) canvas->Rectangle(handle.Rect);
    else canvas->RoundRect(handle.Rect.Left, handle.Rect.Top, handle.Rect.Right,
                           handle.Rect.Bottom, 2, 2);
  }
}

// Shows or hides the drag outline by toggling it in the overlay, which finds the old one by its
// rectangle. FDragRect must therefore still hold the value it was drawn with when the outline is
// to go; FOutlineShown keeps track of which of the two a call does.
void TControlDesignerFrame::DrawOutline() {
  TWinControl* parent = Parent();
  if (!parent) return;
  if (!FOutline) FOutline = new TDesignOverlay(parent);
  FOutline->ToggleFrame(FDragRect);
  FOutlineShown = !FOutlineShown;
}

void TControlDesignerFrame::ShowSizeHint(TPoint Screen) {
  if (!FShowMoveSizeHint) return;
  const String text = QStringLiteral("%1 x %2").arg(FDragRect.Width()).arg(FDragRect.Height());
  TRect r = FHintWindow->CalcHintRect(255, text);
  // The hint sits 12 pixels below the point given, clear of the pointer's tip.
  FHintWindow->ActivateHint(Bounds(Screen.X, Screen.Y + 12, r.Width(), r.Height()), text);
}

void TControlDesignerFrame::HideSizeHint() {
  // Only the window is released; the hint object stays and is activated again at the next step.
  if (FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

// Runs a drag as a small state machine on FDragZone: the press sets the zone, moves work out a new
// rectangle, and the release applies it and returns to mzNone. Cases that return keep the message
// from the inherited handling; those that break pass it on.
void TControlDesignerFrame::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      if (FDesignControl) FDesignControl->FocusSurface();
      const TMouseZone zone = HitZone(PointXOf(Message.LParam), PointYOf(Message.LParam));
      FDragZone = FControl ? zone : mzNone;
      if (FDragZone == mzNone) return;
      FDragRect = FControl->BoundsRect();
      // The point is kept in screen coordinates, which stay valid if the frame's own window moves
      // or grows during the drag.
      FDragPoint = ClientToScreen({PointXOf(Message.LParam), PointYOf(Message.LParam)});
      if (!FDirectDrag) DrawOutline();
      // With the capture, moves and the release arrive here even when the pointer leaves the
      // narrow ring.
      SetCaptureControl(this);
      return;
    }
    case WM_MOUSEMOVE: {
      if (FDragZone == mzNone || !FControl) return;
      const TPoint screen = ClientToScreen({PointXOf(Message.LParam), PointYOf(Message.LParam)});
      const int dx = screen.X - FDragPoint.X, dy = screen.Y - FDragPoint.Y;
      TRect r = FDragRect;
      const TMouseZone z = FDragZone;
      // A corner zone counts for two edges, so mzRightBottom moves Right by dx and Bottom by dy in
      // the same step.
      const bool left =
          z == mzLeftFrame || z == mzLeftCenter || z == mzLeftTop || z == mzLeftBottom;
      const bool right =
          z == mzRightFrame || z == mzRightCenter || z == mzRightTop || z == mzRightBottom;
      const bool top = z == mzTopFrame || z == mzCenterTop || z == mzLeftTop || z == mzRightTop;
      const bool bottom =
          z == mzBottomFrame || z == mzCenterBottom || z == mzLeftBottom || z == mzRightBottom;
      if (left) r.Left += dx;
      if (right) r.Right += dx;
      if (top) r.Top += dy;
      if (bottom) r.Bottom += dy;
      // The dragged edge gives way, the opposite one stays put. If FMinSize were 10, Right 200 and
      // Left pulled to 195, Left would become 190.
      if (r.Width() < FMinSize) {
        if (left) r.Left = r.Right - FMinSize;
        if (right) r.Right = r.Left + FMinSize;
      }
      if (r.Height() < FMinSize) {
        if (top) r.Top = r.Bottom - FMinSize;
        if (bottom) r.Bottom = r.Top + FMinSize;
      }
      // FDragPoint is left alone here too. Once a side has reached the minimum size, further
      // travel does not count until the pointer has come back to where the minimum was reached.
      if (r == FDragRect) return;
      HideSizeHint();
      // The old outline must go before FDragRect changes, since the overlay finds it by that
      // rectangle.
      if (!FDirectDrag && FOutlineShown) DrawOutline();
      FDragRect = r;
      FDragPoint = screen;
      if (FDirectDrag) FControl->SetBoundsRect(r);
      else DrawOutline();
      ShowSizeHint(screen);
      return;
    }
    case WM_LBUTTONUP: {
      if (FDragZone == mzNone) return;
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      HideSizeHint();
      if (!FDirectDrag) {
        // The outline goes first, while FDragRect still matches it; then the control takes its
        // final bounds in a single step. With direct dragging it has them already.
        if (FOutlineShown) DrawOutline();
        if (FControl) FControl->SetBoundsRect(FDragRect);
      }
      FDragZone = mzNone;
      UpdatePosition();
      SetVisible(FControl != nullptr);
      Changed();
      return;
    }
    // The breaks inside leave only the inner switch, so the inherited handling still runs after a
    // cursor is set. Over a removed zone or the empty part of the ring no cursor is chosen here.
    case WM_SETCURSOR: {
      const TPoint p = ScreenToClient(TAdvCustomFormDesigner::MessageScreenPoint({}));
      switch (HitZone(p.X, p.Y)) {
        case mzLeftFrame: case mzRightFrame: case mzLeftCenter: case mzRightCenter:
          SetCursor(crSizeWE); break;
        case mzTopFrame: case mzBottomFrame: case mzCenterTop: case mzCenterBottom:
          SetCursor(crSizeNS); break;
        case mzLeftTop: case mzRightBottom: SetCursor(crSizeNWSE); break;
        case mzRightTop: case mzLeftBottom: SetCursor(crSizeNESW); break;
        default: break;
      }
      break;
    }
    case WM_KEYDOWN: {
      if (!FEnableKeys) break;
      if (!FControl) return;
      const uint16_t key = uint16_t(Message.WParam);
      if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) break;
      const TShiftState shift = ws::InputShiftState() + KeyDataToShiftState(Message.LParam);
      const int step = shift.Contains(ssCtrl) ? 8 : 1;
      if (shift.Contains(ssShift)) {
        // Shift with an arrow sizes from the right and bottom edges; Left and Top stay. Ctrl makes
        // the step 8, and shrinking stops at the minimum: if FMinSize were 10, a width of 12 would
        // go to 10, not 4.
        int w = FControl->Width(), h = FControl->Height();
        if (key == VK_LEFT) w = std::max(FMinSize, w - step);
        if (key == VK_UP) h = std::max(FMinSize, h - step);
        if (key == VK_RIGHT) w += step;
        if (key == VK_DOWN) h += step;
        if (w != FControl->Width() || h != FControl->Height())
          FControl->SetBounds(FControl->Left(), FControl->Top(), w, h);
      }
      UpdatePosition();
      Message.Result = 1;
      Changed();
      return;
    }
    case WM_LBUTTONDBLCLK:
      // A double click only tells whoever listens; it moves and sizes nothing.
      if (OnDblClick) OnDblClick(this);
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TControlDesignerFrame::Changed() {
  // The surface passes this on to the engine, if it has one.
  if (FDesignControl) FDesignControl->ReportChange();
}

// ---- TIDEFormDesignControl ---------------------------------------------------------------

TIDEFormDesignControl::TIDEFormDesignControl(TComponent* AOwner, TClass ADesignerClass)
    : TScrollingWinControl(AOwner) {
  SetAutoScroll(true);
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  SetControlStyle(style);
  SetParentColor(false);
  SetColor(clWindow);
  FFrame = new TControlDesignerFrame(this);
  FFrame->SetDesignControl(this);
  // The form is not sized while the mouse moves; an outline follows the drag and the bounds are
  // set at the release.
  FFrame->SetDirectDrag(false);
  // What remains are the right and bottom edges, their centre handles and the corner between them,
  // so dragging changes the form's width and height but never its Left or Top.
  FFrame->SetRemovedZones(TRemovedZones{mzLeftFrame, mzTopFrame, mzLeftTop, mzCenterTop,
                                        mzRightTop, mzLeftCenter, mzLeftBottom});
  TComponent* designer = ADesignerClass ? ADesignerClass->CreateComponent(nullptr) : nullptr;
  // A class that makes some other kind of component is not accepted: the object is freed and the
  // base designer takes its place. FDesigner is therefore set from here on, and the other methods
  // use it without a test.
  FDesigner = dynamic_cast<TAdvCustomFormDesigner*>(designer);
  if (!FDesigner) {
    if (designer) designer->Free();
    FDesigner = new TBaseAdvFormDesigner(nullptr);
  }
  FDesigner->SetAvoidFormMoving(true);
  FDesigner->SetDisplayGrid(true);
  FDesigner->SetSnapToGrid(true);
  FDesigner->SetDesignControl(this);
}

TIDEFormDesignControl::~TIDEFormDesignControl() {
  // The form is let go whole: its parent, place, visibility and window procedure come back,
  // so nothing of the form reaches this surface after it is gone.
  SetEditForm(nullptr);
  // Comes after the form is let go, because detaching still uses the designer and takes it out of
  // the form's ownership.
  FDesigner->Free();
}

TPopupMenu* TIDEFormDesignControl::PopupMenu() const { return FDesigner->PopupMenu(); }

void TIDEFormDesignControl::SetPopupMenu(TPopupMenu* Value) { FDesigner->SetPopupMenu(Value); }

// The old form is detached before the new one is attached: there is one designer, one frame and
// one set of FOld fields, and attaching overwrites them all.
void TIDEFormDesignControl::SetEditForm(TForm* Value) {
  if (Value == FEditForm) return;
  if (FEditForm) DetachForm(FEditForm);
  FEditForm = Value;
  if (Value) AttachForm(Value);
}

// Saves the form's place, visibility, parent and window procedure for DetachForm, then makes the
// form a child of this surface. The form's own place is handed to the designer, because Left and
// Top now only say where it is shown.
void TIDEFormDesignControl::AttachForm(TForm* F) {
  F->SetActiveControl(nullptr);
  FOldLeft = F->Left();
  FOldTop = F->Top();
  FOldVisible = F->Visible();
  FOldParent = F->Parent();
  if (FOldParent) FOldParent->FreeNotification(this);
  F->SetParent(this);
  F->SetBounds(5, 5, F->Width(), F->Height());
  FDesigner->SetDesignedPlace(TPoint{FOldLeft, FOldTop});
  // Stored in the same terms as FormContentPlace, scroll position included, so that FormHook can
  // tell a real move from scrolling.
  FShownContentPlace = TPoint{5 + HorzScrollBar()->Position(), 5 + VertScrollBar()->Position()};
  F->SetVisible(true);
  FOldWndProc = F->WindowProc;
  // Hooked only after the bounds are set, so the surface's own placing at 5,5 is not taken for a
  // move by the user.
  F->WindowProc = Bind<&TIDEFormDesignControl::FormHook>(this);
  FFrame->SetControl(F);
  // A component has one owner at a time, so the designer leaves its old one before the form takes
  // it in.
  if (FDesigner->Owner()) FDesigner->Owner()->RemoveComponent(FDesigner);
  F->FreeNotification(this);
  F->InsertComponent(FDesigner);
  FDesigner->SetActive(true);
  FDesigner->SelectionChange();
  FDesigner->UpdateGrid();
  F->UpdateControlState();
  // Draws the caption as active, which a form living as a child window would not get by itself.
  F->Perform(WM_NCACTIVATE, 1, 0);
}

void TIDEFormDesignControl::DetachForm(TForm* F) {
  if (F->ComponentState().Contains(csDestroying) || ComponentState().Contains(csDestroying)) {
    // Only the claims go: nothing of a form being destroyed is touched.
    FDesigner->SetDesignedPlace(std::nullopt);
    // Here it is the surface that is going while the form lives on, so the form gets back its
    // window procedure, parent and visibility.
    if (!F->ComponentState().Contains(csDestroying)) {
      FDesigner->SetActive(false);
      F->WindowProc = FOldWndProc;
      if (FDesigner->Owner() == F) F->RemoveComponent(FDesigner);
      F->SetParent(FOldParent);
      F->SetVisible(FOldVisible);
      F->RemoveFreeNotification(this);
    }
    FFrame->SetControl(nullptr);
    return;
  }
  FDesigner->SetActive(false);
  FDesigner->SelectionChange();
  FFrame->SetControl(nullptr);
  F->SetVisible(FOldVisible);
  // The designed place may have changed since attaching; the saved one serves only when the
  // designer holds none. Width and height are kept as designed.
  const TPoint designed = FDesigner->DesignedPlace().value_or(TPoint{FOldLeft, FOldTop});
  F->SetBounds(designed.X, designed.Y, F->Width(), F->Height());
  // Must follow SetBounds: the hook is still in place there and a WM_MOVE can record a designed
  // place again.
  FDesigner->SetDesignedPlace(std::nullopt);
  F->WindowProc = FOldWndProc;
  F->SetParent(FOldParent);
  // Left in the form's ownership, the shared designer would be freed along with the form.
  if (FDesigner->Owner() == F) F->RemoveComponent(FDesigner);
  F->RemoveFreeNotification(this);
  if (FOldParent) FOldParent->RemoveFreeNotification(this);
  FOldParent = nullptr;
}

void TIDEFormDesignControl::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // DetachForm then gives the form no parent in place of one that is gone.
  if (AComponent == FOldParent) FOldParent = nullptr;
  if (AComponent == FEditForm) {
    // The edited form is going: drop it and its claim on the designer without detaching.
    FDesigner->SetActive(false);
    if (FDesigner->Owner() == FEditForm) FEditForm->RemoveComponent(FDesigner);
    FFrame->SetControl(nullptr);
    FEditForm = nullptr;
  }
}

// Stands in front of the form's own window procedure while it is edited. Presses on its border and
// caption are taken out before the old procedure sees them; the other reactions come after it has
// run.
void TIDEFormDesignControl::FormHook(TMessage& Message) {
  if (Message.Msg == WM_NCLBUTTONDOWN || Message.Msg == WM_NCLBUTTONDBLCLK) {
    const int hit = Message.WParam;
    if (hit == HTCAPTION || hit == HTSYSMENU || hit == HTMENU || hit == HTMINBUTTON ||
        hit == HTMAXBUTTON || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) || hit == HTCLOSE) {
      // As WM_NULL the press reaches the old procedure without effect, so the form cannot be
      // dragged, sized or closed by its own caption and borders.
      Message.Msg = WM_NULL;
      FocusSurface();
      FDesigner->SetComponent(nullptr);
    }
  }
  // Read after the rewrite above and before the old procedure gets the message, so a swallowed
  // press matches no case below and a changed Message does not mislead the switch.
  const UINT msg = Message.Msg;
  if (FOldWndProc) FOldWndProc(Message);
  // The old procedure can run code that lets go of the form, so the pointer is tested again.
  if (!FEditForm) return;
  switch (msg) {
    case WM_MOVE: {
      // The user placed the form (its Left or Top set): that is where its file puts it.
      if (FDesigner->MovingFormForStream()) break;
      const TPoint content = FormContentPlace();
      // Scrolling moves the form but not its place in the content: scrolled by 40, Left goes from
      // 5 to -35 and the sum stays 5. Setting Left to 120 without scrolling changes the sum, and
      // the new place is recorded.
      if (content == FShownContentPlace) break;
      FShownContentPlace = content;
      FDesigner->SetDesignedPlace(TPoint{FEditForm->Left(), FEditForm->Top()});
      break;
    }
    case WM_SIZE:
      FEditForm->DisableAutoRange();
      FEditForm->EnableAutoRange();
      break;
    case WM_NCHITTEST:
      // The form's sizing borders answer as caption, so they offer no sizing of their own; that is
      // the frame's work.
      if (Message.Result >= HTLEFT && Message.Result <= HTBOTTOMRIGHT) Message.Result = HTCAPTION;
      break;
    case WM_DESIGNERCLICK: FocusSurface(); break;
    case CM_COLORCHANGED: FDesigner->UpdateGrid(); break;
    default: break;
  }
}

TPoint TIDEFormDesignControl::FormContentPlace() const {
  return TPoint{FEditForm->Left() + HorzScrollBar()->Position(),
                FEditForm->Top() + VertScrollBar()->Position()};
}

void TIDEFormDesignControl::FocusSurface() {
  if (!Focused() && CanTakeFocus(this)) SetFocus();
}

void TIDEFormDesignControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Arrow keys arrive as key messages instead of moving the focus between controls.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_LBUTTONDOWN:
      TScrollingWinControl::WndProc(Message);
      FocusSurface();
      return;
    case CM_ENTER:
    case CM_EXIT:
      TScrollingWinControl::WndProc(Message);
      // The form's caption looks active while the focus is within this surface and inactive once
      // it leaves.
      if (FEditForm) FEditForm->Perform(WM_NCACTIVATE, Message.Msg == CM_ENTER ? 1 : 0, 0);
      return;
    default: TScrollingWinControl::WndProc(Message);
  }
}

void TIDEFormDesignControl::UpdateFrame() { FFrame->UpdatePosition(); }

void TIDEFormDesignControl::ReportChange() {
  if (FEngine) FEngine->NotifyDesignerChange(QStringLiteral("Form Move/Resize"));
}

void TIDEFormDesignControl::LoadFromStream(TStream& Stream, TDFMFormat Format) {
  if (!FEditForm) return;
  FDesigner->LoadFromStream(Stream, Format);
  // Loading can change the form's size, so the frame is laid around it again.
  FFrame->UpdatePosition();
  if (FEngine) FEngine->DesignerModified();
}

void TIDEFormDesignControl::LoadFromDFM(const String& FileName, TDFMFormat Format) {
  if (!FEditForm) return;
  // Other programs may read the file meanwhile but not write it; it closes when the method returns
  // or throws.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file, Format);
}

void TIDEFormDesignControl::SaveToStream(TStream& Stream, TDFMFormat Format) {
  // With no form being edited nothing is written, and the caller is not told.
  if (FEditForm) FDesigner->SaveToStream(Stream, Format);
}

void TIDEFormDesignControl::SaveToDFM(const String& FileName, TDFMFormat Format) {
  if (FEditForm) FDesigner->SaveToDFM(FileName, Format);
}

}  // namespace orv
