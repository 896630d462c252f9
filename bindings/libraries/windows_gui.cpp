// The window, input and clipboard routines of the Windows library on the GUI layer: window
// handles are those of its handle table, message boxes go through its dialog provider.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_errors.h"
#include "bindings/libraries/windows_platform.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"
#include "platform/classes/typinfo.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"
#include "platform/gui/mouse_moves.h"
#include "platform/gui/regions.h"
#include "platform/gui/widgetset.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace orv::win {

namespace {


// The control of a window handle; nullptr (with the last error set) when it names none.
TWinControl* Window(int32_t AHandle) {
  TWinControl* control = FindControl(HWND(AHandle));
  // The error is set here so that callers can return their own failure value at once. Those that
  // need another code set it after this one.
  if (!control) sysutils::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return control;
}

// What a window keeps beside its control's state: GWLP_USERDATA and GWL_ID, per window handle.
struct TWindowLongs {
  // Both fields start at 0, which is also what GetWindowLong answers for a window that has no
  // entry yet.
  int32_t UserData = 0;
  int32_t Id = 0;
};

// The map is built on first use. GetWindowLong looks a handle up without adding it, while
// SetWindowLong creates the entry by indexing.
std::map<int32_t, TWindowLongs>& WindowLongs() {
  static std::map<int32_t, TWindowLongs> values;
  return values;
}

// One flag for the whole process, with no note of who opened the clipboard. OpenClipboard sets it
// and CloseClipboard clears it, so the calls must come in pairs.
bool ClipboardOpen = false;

}  // namespace

// The handle and wParam are cut to unsigned 32 bits, so a wParam of -1 arrives as 0xFFFFFFFF.
// MsgOf casts them back, and bits above the lower 32 do not survive the round trip.
TWinMsg WinMsgOf(const TMsg& AMsg) {
  TWinMsg record;
  record.hwnd = uint32_t(AMsg.hwnd);
  record.message = AMsg.message;
  record.wParam = uint32_t(AMsg.wParam);
  record.lParam = AMsg.lParam;
  record.time = AMsg.time;
  record.pt = AMsg.pt;
  return record;
}

TMsg MsgOf(const TWinMsg& AMsg) {
  TMsg msg;
  msg.hwnd = HWND(AMsg.hwnd);
  msg.message = AMsg.message;
  msg.wParam = WPARAM(AMsg.wParam);
  msg.lParam = AMsg.lParam;
  msg.time = AMsg.time;
  msg.pt = AMsg.pt;
  return msg;
}

// ---- Device contexts ------------------------------------------------------------------------

namespace {

TCanvas* CanvasOf(int32_t AHandle) {
  // The static_cast relies on the class passed to HandleToObject, so the two must name the same
  // type.
  auto* canvas = static_cast<TCanvas*>(HandleToObject(AHandle, TCanvas::StaticClass()));
  if (!canvas) sysutils::SetLastError(ERROR_INVALID_HANDLE);
  return canvas;
}

// Moves one of the canvas's origins; the previous one goes back through APrevious.
bool OffsetOrigin(int32_t ADC, int32_t AX, int32_t AY, TPoint& APrevious,
                  TPoint (TCanvas::*AGet)() const, void (TCanvas::*ASet)(TPoint)) {
  TCanvas* canvas = CanvasOf(ADC);
  if (!canvas) return false;
  // The old origin is read before the setter runs, because the new one is counted from it. With an
  // origin of (10, 5) and offsets 3 and -2 the caller gets (10, 5) back and the canvas gets (13,
  // 3). For a bad handle APrevious stays as it was.
  APrevious = (canvas->*AGet)();
  (canvas->*ASet)(TPoint(APrevious.X + AX, APrevious.Y + AY));
  return true;
}

}  // namespace

// The getter and the setter handed over must belong to the same origin; a mixed pair would shift
// one origin by the position of the other.
bool OffsetViewportOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points) {
  return OffsetOrigin(DC, X, Y, Points, &TCanvas::ViewportOrg, &TCanvas::SetViewportOrg);
}

bool OffsetWindowOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points) {
  return OffsetOrigin(DC, X, Y, Points, &TCanvas::WindowOrg, &TCanvas::SetWindowOrg);
}

// ---- Paths and regions ----------------------------------------------------------------------

namespace {

// Set when the device context is valid but its path or clip call is refused, which lets a script
// tell this from ERROR_INVALID_HANDLE.
constexpr int ERROR_CAN_NOT_COMPLETE = 1003;

// A call on the canvas of a device context; false for a number that names none.
template <class F>
bool OnCanvas(int32_t ADC, F ACall) {
  // CanvasOf has set the last error when it finds nothing, and && then skips the call. A callback
  // that returns false has to set its own error.
  TCanvas* canvas = CanvasOf(ADC);
  return canvas && ACall(canvas);
}

// A path call, failing as the platform does when the path is not in the state it needs.
bool OnPath(int32_t ADC, bool (TCanvas::*ACall)()) {
  // Fail returns false, so the || changes no result: it sets the error after a refused call and
  // leaves the last error alone after a successful one.
  return OnCanvas(ADC, [ACall](TCanvas* ACanvas) {
    return (ACanvas->*ACall)() || Fail(ERROR_CAN_NOT_COMPLETE);
  });
}

QRegion* RegionOf(int32_t AHandle) {
  // Callers write through this pointer: CombineRgn and GetRandomRgn replace the region behind the
  // handle while the handle itself stays the same.
  QRegion* region = FindRegion(AHandle);
  if (!region) sysutils::SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

}  // namespace

// Beginning and aborting a path take no answer from the canvas, so these two fail for a bad device
// context alone. The other path calls go through OnPath, which passes on a refusal.
bool BeginPath(int32_t hdc) {
  return OnCanvas(hdc, [](TCanvas* ACanvas) {
    ACanvas->BeginPath();
    return true;
  });
}

bool EndPath(int32_t hdc) { return OnPath(hdc, &TCanvas::EndPath); }

bool AbortPath(int32_t hdc) {
  return OnCanvas(hdc, [](TCanvas* ACanvas) {
    ACanvas->AbortPath();
    return true;
  });
}

bool CloseFigure(int32_t hdc) { return OnPath(hdc, &TCanvas::CloseFigure); }
bool StrokePath(int32_t hdc) { return OnPath(hdc, &TCanvas::StrokePath); }
bool FillPath(int32_t hdc) { return OnPath(hdc, &TCanvas::FillPath); }
bool StrokeAndFillPath(int32_t hdc) { return OnPath(hdc, &TCanvas::StrokeAndFillPath); }
bool WidenPath(int32_t hdc) { return OnPath(hdc, &TCanvas::WidenPath); }
bool FlattenPath(int32_t hdc) { return OnPath(hdc, &TCanvas::FlattenPath); }

bool SelectClipPath(int32_t hdc, int32_t iMode) {
  return OnCanvas(hdc, [iMode](TCanvas* ACanvas) {
    // The mode is tested before the path, so a wrong mode reports ERROR_INVALID_PARAMETER even
    // when there is no path to select. The range test needs the RGN_ modes to be consecutive, from
    // RGN_AND to RGN_COPY.
    if (iMode < RGN_AND || iMode > RGN_COPY) return Fail(ERROR_INVALID_PARAMETER);
    return ACanvas->SelectClipPath(iMode) || Fail(ERROR_CAN_NOT_COMPLETE);
  });
}

int32_t PathToRegion(int32_t hdc) {
  TCanvas* canvas = CanvasOf(hdc);
  if (!canvas) return 0;
  QRegion region;
  // The region is built in a local first, so a refused path creates no handle. On success the new
  // handle belongs to the script, which gives it back through DeleteObject.
  if (!canvas->PathToRegion(region)) return Failed(ERROR_CAN_NOT_COMPLETE, 0);
  return NewRegion(region);
}

int32_t CreateRectRgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The corners may come in any order: (10, 20) and (4, 5) are sorted to the rectangle from (4, 5)
  // to (10, 20). Unsorted, they would make a rectangle of negative size.
  return NewRegion(QRegion(
      ToQRect(TRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))));
}

int32_t CombineRgn(int32_t hrgnDst, int32_t hrgnSrc1, int32_t hrgnSrc2, int32_t iMode) {
  // The destination must be an existing region, as its content is replaced and no handle is made.
  // It may also be one of the sources, because the combination is worked out before it is
  // assigned.
  QRegion* target = RegionOf(hrgnDst);
  QRegion* first = RegionOf(hrgnSrc1);
  // RGN_COPY reads no second region.
  QRegion* second = iMode == RGN_COPY ? first : RegionOf(hrgnSrc2);
  if (!target || !first || !second) return RGN_ERROR;
  // The mode is tested after the handles, so a call with both wrong reports the handle.
  if (iMode < RGN_AND || iMode > RGN_COPY) return Failed(ERROR_INVALID_PARAMETER, RGN_ERROR);
  *target = CombineRegions(*first, *second, iMode);
  return RegionKind(*target);
}

int32_t GetRgnBox(int32_t hrgn, TRect& lprc) {
  QRegion* region = RegionOf(hrgn);
  if (!region) return RGN_ERROR;
  lprc = FromQRect(region->boundingRect());
  return RegionKind(*region);
}

bool PtInRegion(int32_t hrgn, int32_t x, int32_t y) {
  QRegion* region = RegionOf(hrgn);
  // False means either a point outside or a bad handle; the last error is set in the second case.
  return region && region->contains(QPoint(x, y));
}

int32_t SelectClipRgn(int32_t hdc, int32_t hrgn) {
  TCanvas* canvas = CanvasOf(hdc);
  if (!canvas) return RGN_ERROR;
  // Handle 0 asks for the clip region to be dropped. It is answered before RegionOf, which would
  // take it for a handle to look up.
  if (hrgn == 0) {
    canvas->SelectClipRegion(nullptr);
    return SIMPLEREGION;
  }
  QRegion* region = RegionOf(hrgn);
  if (!region) return RGN_ERROR;
  canvas->SelectClipRegion(region);
  return RegionKind(*region);
}

bool DeleteObject(int32_t ho) {
  // DeleteRegion alone is asked, so handles of other objects, such as brushes, are not released
  // here.
  return DeleteRegion(ho) || Fail(ERROR_INVALID_HANDLE);
}

int32_t GetRandomRgn(int32_t hdc, int32_t hrgn, int32_t i) {
  // The answer is 1 when the target was filled, 0 when there is no such region and -1 for an
  // error. The target must be a region the caller has already created.
  constexpr int32_t CLIPRGN = 1, METARGN = 2, APIRGN = 3, SYSRGN = 4;
  TCanvas* canvas = CanvasOf(hdc);
  if (!canvas) return -1;
  QRegion* target = RegionOf(hrgn);
  if (!target) return -1;
  switch (i) {
    case CLIPRGN:
    // No meta region is kept, so the API region, which on Windows is the clip region cut by the
    // meta region, equals the clip region here.
    case APIRGN: return canvas->GetClipRegion(*target) ? 1 : 0;
    case METARGN: return 0;
    case SYSRGN: {
      // A window's device is its client area on the screen.
      auto* controlCanvas = Is<TControlCanvas>(canvas);
      if (TControl* control = controlCanvas ? controlCanvas->Control() : nullptr) {
        // The region is in screen coordinates. A client area of 300 by 150 whose corner lies at
        // (100, 200) gives columns 100 to 399 and rows 200 to 349.
        const TPoint origin = control->ClientToScreen(TPoint(0, 0));
        *target = QRegion(origin.X, origin.Y, control->ClientWidth(), control->ClientHeight());
      } else {
        *target = canvas->DeviceRegion();
      }
      return 1;
    }
    default: return Failed(ERROR_INVALID_PARAMETER, -1);
  }
}

int32_t GetWindowDC(int32_t hWnd) {
  TWinControl* control = Window(hWnd);
  if (!control) return 0;
  TCanvas* canvas = nullptr;
  if (TCustomForm* form = Is<TCustomForm>(control)) canvas = form->Canvas();
  else if (TCustomControl* custom = Is<TCustomControl>(control)) canvas = custom->Canvas();
  // A control that is neither a form nor a custom control offers no canvas here, so its window is
  // refused although the handle is valid.
  if (!canvas) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // This is the handle of the control's own canvas, not of a fresh context: a pen, brush or origin
  // changed through it stays changed for the control's own drawing.
  return canvas->Handle();
}

int32_t FrameRect(int32_t hDC, const TRect& lprc, int32_t hbr) {
  TCanvas* canvas = CanvasOf(hDC);
  auto* brush = static_cast<TBrush*>(HandleToObject(hbr, TBrush::StaticClass()));
  if (!canvas) return 0;
  // Unlike CanvasOf, the plain handle lookup leaves the last error alone, so a bad brush has to be
  // reported here.
  if (!brush) {
    sysutils::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The canvas's own brush is lent the given one for the frame and gets its own back.
  TBrush saved;
  // Assign copies the settings into a separate brush; keeping just the pointer would lose them as
  // soon as the given brush is assigned to the canvas's own.
  saved.Assign(canvas->Brush());
  canvas->Brush()->Assign(brush);
  canvas->FrameRect(lprc);
  canvas->Brush()->Assign(&saved);
  return 1;
}

bool FlashWindow(int32_t hWnd, bool bInvert) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  // The top-level widget is used, so the handle of a child control flashes the form around it.
  QWidget* window = control->Widget()->window();
  // The result is the earlier active state, not success: false can mean an inactive window or a
  // bad handle. It is read before the alert so that the alert cannot influence it.
  const bool wasActive = window->isActiveWindow();
  if (bInvert) QApplication::alert(window);
  return wasActive;
}

// As on Windows, the name misleads: the window is minimized, and neither closed nor destroyed.
bool CloseWindow(int32_t hWnd) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  TCustomForm* form = Is<TCustomForm>(control);
  if (!form) return Fail(ERROR_INVALID_PARAMETER);  // only top-level windows minimize
  form->SetWindowState(wsMinimized);
  return true;
}

bool GetWindowPlacement(int32_t hWnd, TWindowPlacement& lpwndpl) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  TWindowPlacement placement;
  placement.length = 44;  // the size of the platform's record
  placement.showCmd = 1;  // SW_SHOWNORMAL
  // Window states belong to forms, so any other control keeps showCmd 1. The codes 2 and 3 are
  // SW_SHOWMINIMIZED and SW_SHOWMAXIMIZED, which SetWindowPlacement understands in turn.
  if (TCustomForm* form = Is<TCustomForm>(control)) {
    if (form->WindowState() == wsMinimized) placement.showCmd = 2;
    if (form->WindowState() == wsMaximized) placement.showCmd = 3;
  }
  placement.rcNormalPosition = control->BoundsRect();
  lpwndpl = placement;
  return true;
}

bool SetWindowPlacement(int32_t hWnd, const TWindowPlacement& lpwndpl) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  TCustomForm* form = Is<TCustomForm>(control);
  switch (lpwndpl.showCmd) {
    case 0: control->Hide(); break;                     // SW_HIDE
    case 2: case 6: case 7:                             // the minimized forms
      // A control that is no form has nothing to minimize: it is left as it is and the call still
      // succeeds.
      if (form) form->SetWindowState(wsMinimized);
      break;
    case 3:                                             // SW_SHOWMAXIMIZED
      // The state is set before Show, so that a hidden form comes up maximized and does not appear
      // in its normal size first.
      if (form) form->SetWindowState(wsMaximized);
      control->Show();
      break;
    default:
      if (form) form->SetWindowState(wsNormal);
      control->Show();
  }
  return true;
}

bool GetWindowDisplayAffinity(int32_t hWnd, int32_t& pdwAffinity) {
  if (!Window(hWnd)) return false;
  pdwAffinity = 0;  // WDA_NONE: this platform shields no window from capture
  return true;
}

// Neither X11 nor Wayland (nor Qt above them) lets a program keep a window out of screen
// captures: only WDA_NONE can be had.
bool SetWindowDisplayAffinity(int32_t hWnd, uint32_t dwAffinity) {
  if (!Window(hWnd)) return false;
  return dwAffinity == 0 ? true : NotImplemented(false);
}

bool EndDialog(int32_t hDlg, int32_t nResult) {
  TWinControl* control = Window(hDlg);
  if (!control) return false;
  // A common dialog's window closes as its OK button or its Cancel would.
  if (TDialogWindow* dialog = Is<TDialogWindow>(control)) {
    // IDOK alone accepts the dialog; any other result, 0 included, counts as Cancel.
    dialog->EndDialog(nResult == IDOK);
    return true;
  }
  TCustomForm* form = Is<TCustomForm>(control);
  // A form that is not being shown modally has no dialog to end, so it is refused and its modal
  // result stays untouched.
  if (!form || !form->FormState().Contains(fsModal)) return Fail(ERROR_INVALID_PARAMETER);
  form->SetModalResult(TModalResult(nResult));
  return true;
}

bool InvalidateRect(int32_t hWnd, const TRect& lpRect, bool bErase) {
  (void)bErase;  // the widget paints its background itself
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  ws::Invalidate(control->Widget(), &lpRect);
  return true;
}

bool ValidateRect(int32_t hWnd, const TRect& lpRect) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  ws::Validate(control->Widget(), &lpRect);
  return true;
}

namespace {

// Scripts pass these bits in the flags of RedrawWindow, so the values have to match those of
// Windows.
constexpr uint32_t RDW_INVALIDATE = 1, RDW_VALIDATE = 8, RDW_NOCHILDREN = 0x40,
                   RDW_ALLCHILDREN = 0x80, RDW_UPDATENOW = 0x100, RDW_ERASENOW = 0x200;

// Invalidates or validates Area of the window (in its widget's coordinates) and, with
// RDW_ALLCHILDREN, of its child windows; RDW_NOCHILDREN keeps the paint off the children.
void RedrawArea(TWinControl* AControl, QRegion AArea, uint32_t AFlags) {
  QWidget* widget = AControl->Widget();
  // The children's bounds are kept in the parent widget's coordinates, since they serve twice: to
  // cut the children out of the area and to pass each its share.
  std::vector<std::pair<TWinControl*, QRect>> children;
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TWinControl* child = Is<TWinControl>(AControl->Controls(i));
    QWidget* childWidget = child ? child->WidgetIfAllocated() : nullptr;
    // A child without a widget or with a hidden one covers nothing, so it neither takes away from
    // the area nor gets a part of it.
    if (!childWidget || !childWidget->isVisible()) continue;
    children.emplace_back(child, QRect(childWidget->mapTo(widget, QPoint(0, 0)),
                                       childWidget->size()));
  }
  if (AFlags & RDW_NOCHILDREN)
    for (const auto& [child, bounds] : children) AArea -= bounds;
  for (const QRect& part : AArea) {
    // The right and bottom of a QRect lie inside it, those of a TRect just outside. A part that
    // starts at 0 and is 10 wide has right() 9 and becomes a TRect with right edge 10.
    const TRect rect(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
    // Invalidating wins when both flags are given.
    if (AFlags & RDW_INVALIDATE) ws::Invalidate(widget, &rect);
    else if (AFlags & RDW_VALIDATE) ws::Validate(widget, &rect);
  }
  if (!(AFlags & RDW_ALLCHILDREN)) return;
  for (const auto& [child, bounds] : children) {
    // The child's share is moved into its own coordinates. For an area of 40 by 40 at (0, 0) and a
    // child of 50 by 50 at (20, 30), the overlap is 20 by 10 at (20, 30) and becomes 20 by 10 at
    // (0, 0). If RDW_NOCHILDREN has cut the children out, the overlap is empty and the recursion
    // stops here.
    const QRegion inChild = AArea.intersected(bounds).translated(-bounds.topLeft());
    if (!inChild.isEmpty()) RedrawArea(child, inChild, AFlags);
  }
}

}  // namespace

// The window's background is erased with every paint here, so RDW_ERASE always holds.
bool RedrawWindow(int32_t hWnd, const TRect& lprcUpdate, int32_t hrgnUpdate, uint32_t flags) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  // A region given names the part to paint; the rectangle then is left out.
  QRegion area(ToQRect(lprcUpdate));
  // Handle 0 means that no region was given, so the rectangle counts. Any other number must name a
  // region, or the call fails before anything is marked.
  if (hrgnUpdate) {
    const QRegion* region = RegionOf(hrgnUpdate);
    if (!region) return false;
    area = *region;
  }
  RedrawArea(control, area, flags);
  // Marked parts would otherwise wait for the event loop; repaint paints before it returns. It
  // comes after RedrawArea so that the marks are in place by then.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) control->Widget()->repaint(area);
  return true;
}

int32_t FindWindow(const String& lpClassName, const String& lpWindowName) {
  if (!Screen) return 0;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    // Class name and caption must both match exactly, including case, and the first form in the
    // screen's list wins. Windows other than those forms are not found, and a miss sets no last
    // error.
    if (form->ClassName() == lpClassName && form->Caption() == lpWindowName)
      return int32_t(form->Handle());
  }
  return 0;
}

int32_t GetWindowThreadProcessId(int32_t hWnd, int32_t& lpdwProcessId) {
  if (!Window(hWnd)) return 0;
  lpdwProcessId = int32_t(getpid());
  return int32_t(syscall(SYS_gettid));  // windows live on the GUI thread, which runs scripts
}

bool CalculatePopupWindowPosition(const TPoint& anchorPoint, const TSize& windowSize,
                                  uint32_t flags, const TRect& excludeRect,
                                  TRect& popupWindowPosition) {
  constexpr uint32_t TPM_CENTERALIGN = 4, TPM_RIGHTALIGN = 8, TPM_VCENTERALIGN = 0x10,
                     TPM_BOTTOMALIGN = 0x20, TPM_VERTICAL = 0x40, TPM_WORKAREA = 0x10000;
  // screenAt gives null for a point that lies on no screen, for instance in a gap between
  // monitors; the primary screen then sets the limits.
  QScreen* screen = QGuiApplication::screenAt(QPoint(anchorPoint.X, anchorPoint.Y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return NotImplemented(false);
  const QRect area = flags & TPM_WORKAREA ? screen->availableGeometry() : screen->geometry();
  const int cx = windowSize.cx, cy = windowSize.cy;
  int x = anchorPoint.X, y = anchorPoint.Y;
  // With an anchor at x = 500 and a width of 200, right alignment starts the window at 300,
  // centring at 400 and no flag at 500. Right wins if both flags are set; the vertical flags work
  // the same way.
  if (flags & TPM_RIGHTALIGN) x -= cx;
  else if (flags & TPM_CENTERALIGN) x -= cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= cy;
  else if (flags & TPM_VCENTERALIGN) y -= cy / 2;
  // Kept on the screen: moved back from the right and bottom edges, then from the left and top.
  x = std::max(std::min(x, area.right() + 1 - cx), area.left());
  // The lower limit is applied last, so a window larger than the area keeps its top edge visible.
  // With an area of 1080 rows from 0 and a height of 1200, min gives at most -120 and max brings
  // it back to 0.
  y = std::max(std::min(y, area.bottom() + 1 - cy), area.top());
  const QRect excluded = ToQRect(excludeRect);
  // An excluded rectangle of zero width and height intersects nothing, so passing one leaves the
  // position as aligned.
  if (excluded.intersects(QRect(x, y, cx, cy))) {
    // Off the excluded rectangle: beside it (above or below it with TPM_VERTICAL), on the side
    // the alignment points to first, on the other where that leaves the screen.
    const bool vertical = flags & TPM_VERTICAL;
    const bool backwards = flags & (vertical ? TPM_BOTTOMALIGN : TPM_RIGHTALIGN);
    // low puts the window directly before the excluded rectangle, high directly after it. With
    // columns 300 to 399 excluded and a width of 150, low is 150 and high is 400.
    const int low = vertical ? excluded.top() - cy : excluded.left() - cx;
    const int high = vertical ? excluded.bottom() + 1 : excluded.right() + 1;
    const int first = vertical ? area.top() : area.left();
    // The size is already taken off, so fits tests the whole window and not just its near edge. On
    // a screen 500 wide a window of 150 may start at 350 at most; a high of 400 fails and a low of
    // 150 is taken.
    const int last = vertical ? area.bottom() + 1 - cy : area.right() + 1 - cx;
    const auto fits = [&](int AAt) { return AAt >= first && AAt <= last; };
    // The reference lets one piece of code move either axis. If neither side fits, the position
    // stays as it was and the window overlaps the excluded rectangle.
    int& at = vertical ? y : x;
    if (fits(backwards ? low : high)) at = backwards ? low : high;
    else if (fits(backwards ? high : low)) at = backwards ? high : low;
  }
  popupWindowPosition = TRect(x, y, x + cx, y + cy);
  return true;
}

namespace {

constexpr int32_t GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, GWL_ID = -12,
                  GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21;
// WS_MAXIMIZEBOX and WS_TABSTOP are the same bit. Its meaning depends on the window: StyleOf and
// ApplyStyle use it as the maximize box for top-level forms and as the tab stop for everything
// else, and these branches must stay apart.
constexpr uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_MINIMIZE = 0x20000000u,
                   WS_VISIBLE = 0x10000000u, WS_DISABLED = 0x08000000u,
                   WS_CLIPSIBLINGS = 0x04000000u, WS_CLIPCHILDREN = 0x02000000u,
                   WS_MAXIMIZE = 0x01000000u, WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u,
                   WS_DLGFRAME = 0x00400000u, WS_SYSMENU = 0x00080000u,
                   WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
                   WS_MAXIMIZEBOX = 0x00010000u, WS_TABSTOP = 0x00010000u;
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x1, WS_EX_TOPMOST = 0x8, WS_EX_TOOLWINDOW = 0x80,
                   WS_EX_CLIENTEDGE = 0x200, WS_EX_CONTROLPARENT = 0x10000;

// The single border a control other than a form has (its published BorderStyle).
bool HasSingleBorder(TWinControl* AControl) {
  // The border is looked up as a published property because the control classes that have one need
  // not share a base class. A control without the property has no single border, and the kind is
  // checked before the value is read as an ordinal.
  PPropInfo info = GetPropInfo(AControl, QStringLiteral("BorderStyle"));
  return info && PropKind(info) == tkEnumeration && GetOrdProp(AControl, info) == bsSingle;
}

uint32_t FormStyleBits(TCustomForm* AForm) {
  uint32_t style = 0;
  // A bsSizeable form with all three border icons in its normal state yields 0x00CF0000: caption
  // 0x00C00000, system menu 0x00080000, thick frame 0x00040000 and the two boxes 0x00020000 and
  // 0x00010000.
  switch (AForm->BorderStyle()) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: style |= WS_CAPTION; break;
    case bsSizeable: case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: style |= WS_POPUP | WS_CAPTION; break;
  }
  const TBorderIcons icons = AForm->BorderIcons();
  if (icons.Contains(biSystemMenu)) style |= WS_SYSMENU;
  if (icons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
  if (icons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
  if (AForm->WindowState() == wsMinimized) style |= WS_MINIMIZE;
  if (AForm->WindowState() == wsMaximized) style |= WS_MAXIMIZE;
  return style;
}

// The window's style from the control's state.
uint32_t StyleOf(TWinControl* AControl) {
  uint32_t style = WS_CLIPCHILDREN;
  if (AControl->Visible()) style |= WS_VISIBLE;
  if (!AControl->Enabled()) style |= WS_DISABLED;
  // A form placed inside another control counts as a child window, so it gets no caption or box
  // bits.
  if (TCustomForm* form = Is<TCustomForm>(AControl); form && !form->Parent()) {
    style |= FormStyleBits(form);
  } else {
    // A visible, enabled child with a tab stop thus reads as 0x56010000.
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (AControl->TabStop()) style |= WS_TABSTOP;
  }
  return style;
}

uint32_t ExStyleOf(TWinControl* AControl) {
  uint32_t style = 0;
  if (AControl->ControlStyle().Contains(csAcceptsControls)) style |= WS_EX_CONTROLPARENT;
  if (TCustomForm* form = Is<TCustomForm>(AControl)) {
    if (form->FormStyle() == fsStayOnTop) style |= WS_EX_TOPMOST;
    if (form->BorderStyle() == bsDialog) style |= WS_EX_DLGMODALFRAME;
    if (form->BorderStyle() == bsToolWindow || form->BorderStyle() == bsSizeToolWin)
      style |= WS_EX_TOOLWINDOW;
  } else if (HasSingleBorder(AControl)) {
    style |= WS_EX_CLIENTEDGE;
  }
  return style;
}

// A new style reaches the control's state where the state has a place for it; the other bits
// are the platform's and stay as the state makes them.
void ApplyStyle(TWinControl* AControl, uint32_t AStyle) {
  // The style is taken as a whole: a bit left out switches its feature off, so a value without
  // WS_VISIBLE hides the control. A script that wants to change one bit has to start from what
  // GetWindowLong returned.
  AControl->SetEnabled(!(AStyle & WS_DISABLED));
  if (TCustomForm* form = Is<TCustomForm>(AControl); form && !form->Parent()) {
    TBorderIcons icons = form->BorderIcons();
    // The helper changes a local copy of the icons, so the form is given the finished set once and
    // not after each icon.
    auto set = [&](TBorderIcon AIcon, uint32_t ABit) {
      if (AStyle & ABit) icons.Include(AIcon);
      else icons.Exclude(AIcon);
    };
    set(biSystemMenu, WS_SYSMENU);
    set(biMinimize, WS_MINIMIZEBOX);
    set(biMaximize, WS_MAXIMIZEBOX);
    form->SetBorderIcons(icons);
  } else {
    AControl->SetTabStop(AStyle & WS_TABSTOP);
  }
  // Visibility comes last, so that a window being shown already has its new icons and enabled
  // state.
  AControl->SetVisible(AStyle & WS_VISIBLE);
}

// A child window's parent; a top-level window's owner (embedded through ParentWindow, the
// window it lives in).
int32_t ParentOrOwner(TWinControl* AControl) {
  if (TWinControl* parent = AControl->Parent()) return int32_t(parent->Handle());
  QWidget* widget = AControl->Widget();
  if (widget->isWindow())
    if (TWinControl* owner = ControlOfWidget(ws::WindowOwner(widget)))
      return int32_t(owner->Handle());
  // This is also reached by a top-level window whose owner is missing or belongs to no control.
  return int32_t(AControl->ParentWindow());
}

// Only a top-level window has an owner, and owners make no circle. The owner named may be a
// child window: its top-level window owns. False (with the last error set) when refused.
bool SetOwner(TWinControl* AControl, int32_t AOwner, int32_t& AOld) {
  QWidget* window = AControl->Widget();
  if (AControl->Parent() || !window->isWindow()) return Failed(ERROR_INVALID_PARAMETER, false);
  QWidget* owner = nullptr;
  // Owner 0 leaves the widget pointer null, which takes the present owner away.
  if (AOwner) {
    TWinControl* control = Window(AOwner);
    if (!control) return false;
    owner = control->Widget()->window();
    // The walk climbs from the new owner through its owners. If A is owned by B and B is now to be
    // owned by A, it starts at A, reaches B and refuses. As it begins with the owner itself, a
    // window cannot own itself either.
    for (QWidget* above = owner; above; above = ws::WindowOwner(above))
      if (above == window) return Failed(ERROR_INVALID_PARAMETER, false);
  }
  // The old value has to be read before the change, because it is derived from the live owner and
  // stored nowhere else.
  AOld = ParentOrOwner(AControl);
  ws::SetWindowOwner(window, owner);
  return true;
}

void ApplyExStyle(TWinControl* AControl, uint32_t AStyle) {
  TCustomForm* form = Is<TCustomForm>(AControl);
  if (!form) return;
  // Of the extended bits only WS_EX_TOPMOST has an effect. Clearing it resets a form that was on
  // top and leaves forms of any other style as they are.
  if (AStyle & WS_EX_TOPMOST) form->SetFormStyle(fsStayOnTop);
  else if (form->FormStyle() == fsStayOnTop) form->SetFormStyle(fsNormal);
}

}  // namespace

int32_t GetWindowLong(int32_t hWnd, int32_t nIndex) {
  TWinControl* control = Window(hWnd);
  if (!control) return 0;
  // find is used because indexing would add an entry for each window that is merely read.
  const auto longs = WindowLongs().find(hWnd);
  const TWindowLongs stored = longs == WindowLongs().end() ? TWindowLongs() : longs->second;
  switch (nIndex) {
    case GWLP_USERDATA: return stored.UserData;
    case GWL_ID: return stored.Id;
    // Styles are worked out from the control's state on each call, so they also reflect changes
    // made without SetWindowLong.
    case GWL_STYLE: return int32_t(StyleOf(control));
    case GWL_EXSTYLE: return int32_t(ExStyleOf(control));
    case GWLP_HWNDPARENT: return ParentOrOwner(control);
    // Window procedures are no addresses a script could hold, and a program instance has no
    // handle here.
    case GWLP_WNDPROC: case GWLP_HINSTANCE: return NotImplemented(0);
    default: return Failed(ERROR_INVALID_PARAMETER, 0);
  }
}

int32_t SetWindowLong(int32_t hWnd, int32_t nIndex, int32_t dwNewLong) {
  TWinControl* control = Window(hWnd);
  if (!control) return 0;
  int32_t old = 0;
  switch (nIndex) {
    // exchange stores the new value and hands back the old one. Indexing creates a zeroed entry
    // when there is none, so the first call for a window returns 0.
    case GWLP_USERDATA: old = std::exchange(WindowLongs()[hWnd].UserData, dwNewLong); break;
    case GWL_ID: old = std::exchange(WindowLongs()[hWnd].Id, dwNewLong); break;
    case GWL_STYLE:
      // The old style must be taken before ApplyStyle changes the state it is computed from.
      old = int32_t(StyleOf(control));
      ApplyStyle(control, uint32_t(dwNewLong));
      break;
    case GWL_EXSTYLE:
      old = int32_t(ExStyleOf(control));
      ApplyExStyle(control, uint32_t(dwNewLong));
      break;
    case GWLP_HWNDPARENT:
      // SetOwner has set the last error when it refuses, so this returns before the error is
      // cleared below.
      if (!SetOwner(control, dwNewLong, old)) return 0;
      break;
    case GWLP_WNDPROC: case GWLP_HINSTANCE: return NotImplemented(0);
    default: return Failed(ERROR_INVALID_PARAMETER, 0);
  }
  sysutils::SetLastError(0);  // so that a previous value of 0 reads as success
  return old;
}

int32_t GetMouseMovePointsEx(uint32_t cbSize, const TMouseMovePoint& lppt,
                             TMouseMovePoint& lpptBuf, int32_t nBufPoints, uint32_t resolution) {
  constexpr int ERROR_POINT_NOT_FOUND = 1171;
  (void)resolution;
  // The size must match the record exactly, which catches callers that use a different layout. A
  // count of 0 is allowed and asks merely whether the point is known.
  if (cbSize != sizeof(TMouseMovePoint) || nBufPoints < 0 || nBufPoints > MouseMoveHistorySize) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (const TMouseMove& move : MouseMoveHistory()) {
    // A time of 0 matches a move at any time; otherwise position and time must both agree.
    if (move.Pos.X != lppt.x || move.Pos.Y != lppt.y || (lppt.time && move.Time != lppt.time))
      continue;
    // The buffer holds one point: the move asked for, the newest one there.
    if (nBufPoints == 0) return 0;
    lpptBuf = {move.Pos.X, move.Pos.Y, move.Time, 0};
    return 1;
  }
  sysutils::SetLastError(ERROR_POINT_NOT_FOUND);
  return -1;
}

bool SetPhysicalCursorPos(int32_t X, int32_t Y) {
  QCursor::setPos(X, Y);
  return true;
}

bool GetPhysicalCursorPos(TPoint& lpPoint) {
  const QPoint p = QCursor::pos();
  lpPoint = TPoint(p.x(), p.y());
  return true;
}

// The orv:: prefix is needed: without it the name would find this function itself and recurse. The
// clipboard name and message box routines below use it for the same reason.
bool GetCaretPos(TPoint& lpPoint) { return orv::GetCaretPos(lpPoint); }

bool ClientToScreen(int32_t hWnd, TPoint& lpPoint) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  lpPoint = control->ClientToScreen(lpPoint);
  return true;
}

bool ScreenToClient(int32_t hWnd, TPoint& lpPoint) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  lpPoint = control->ScreenToClient(lpPoint);
  return true;
}

namespace {
bool ScalePoint(int32_t hWnd, TPoint& APoint, bool AToPhysical) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  const double ratio = control->Widget()->devicePixelRatioF();
  const double factor = AToPhysical ? ratio : 1.0 / ratio;
  // Results are rounded to the nearest whole pixel. At a ratio of 1.5 the point (10, 7) becomes
  // (15, 11), as 10.5 rounds up, and the way back gives (10, 7) again.
  APoint = TPoint(int(std::lround(APoint.X * factor)), int(std::lround(APoint.Y * factor)));
  return true;
}
}  // namespace

bool LogicalToPhysicalPoint(int32_t hWnd, TPoint& lpPoint) {
  return ScalePoint(hWnd, lpPoint, true);
}

bool PhysicalToLogicalPoint(int32_t hWnd, TPoint& lpPoint) {
  return ScalePoint(hWnd, lpPoint, false);
}

int32_t WindowFromPhysicalPoint(const TPoint& Point) {
  QWidget* widget = QApplication::widgetAt(QPoint(Point.X, Point.Y));
  TWinControl* control = widget ? ControlOfWidget(widget) : nullptr;
  // A point over no window, or over a widget that belongs to no control, gives 0 without setting
  // the last error.
  return control ? int32_t(control->Handle()) : 0;
}

bool OpenClipboard(int32_t hWndNewOwner) {
  (void)hWndNewOwner;
  // A second open fails even for the caller that holds the clipboard, because the flag records no
  // owner.
  if (ClipboardOpen) return Fail(ERROR_ACCESS_DENIED);
  ClipboardOpen = true;
  return true;
}

bool CloseClipboard() {
  if (!ClipboardOpen) return Fail(ERROR_CLIPBOARD_NOT_OPEN);
  ClipboardOpen = false;
  return true;
}

int32_t GetClipboardFormatName(uint32_t format, String& lpszFormatName, int32_t cchMaxCount) {
  // The range is tested before the cast, which would drop the upper bits: 0x1C001 would otherwise
  // be looked up as 0xC001. An oversized number gets an empty name and so fails below.
  const String name = format <= 0xFFFF ? orv::GetClipboardFormatName(uint16_t(format)) : String();
  if (name.isEmpty() || cchMaxCount <= 0) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpszFormatName = name.left(cchMaxCount - 1);  // room for the terminator, as the buffer has
  // The length is that of the shortened name, without the terminator: "Bitmap" with a count of 5
  // is cut to "Bitm" and returns 4. A count of 1 leaves an empty name and returns 0 with no error
  // set.
  return int32_t(lpszFormatName.size());
}

int32_t MessageBox(int32_t hWnd, const String& lpText, const String& lpCaption, uint32_t uType) {
  // Handle 0 means a box without an owner. A nonzero handle that names no window returns 0 before
  // any box is shown.
  if (hWnd && !Window(hWnd)) return 0;
  return orv::MessageBox(lpText, lpCaption, uType, HWND(hWnd));
}

bool MessageBeep(uint32_t uType) {
  orv::MessageBeep(uType);
  return true;
}

namespace {

// The system's settings of this kind, by action: read, and written where Qt takes them.
enum : uint32_t {
  SPI_GETBEEP = 0x01, SPI_GETBORDER = 0x05, SPI_GETKEYBOARDSPEED = 0x0A,
  SPI_ICONHORIZONTALSPACING = 0x0D, SPI_ICONVERTICALSPACING = 0x18, SPI_GETICONTITLEWRAP = 0x19,
  SPI_GETMENUDROPALIGNMENT = 0x1B, SPI_SETDOUBLECLICKTIME = 0x20, SPI_GETICONTITLELOGFONT = 0x1F,
  SPI_GETDRAGFULLWINDOWS = 0x26, SPI_GETWORKAREA = 0x30, SPI_GETSHOWSOUNDS = 0x38,
  SPI_GETFONTSMOOTHING = 0x4A, SPI_GETMOUSETRAILS = 0x5E, SPI_GETSNAPTODEFBUTTON = 0x5F,
  SPI_GETMOUSEHOVERWIDTH = 0x62, SPI_GETMOUSEHOVERHEIGHT = 0x64, SPI_GETMOUSEHOVERTIME = 0x66,
  SPI_GETWHEELSCROLLLINES = 0x68, SPI_SETWHEELSCROLLLINES = 0x69, SPI_GETMENUSHOWDELAY = 0x6A,
  SPI_GETWHEELSCROLLCHARS = 0x6C, SPI_GETMOUSESPEED = 0x70, SPI_GETMENUANIMATION = 0x1002,
  SPI_SETMENUANIMATION = 0x1003, SPI_GETCOMBOBOXANIMATION = 0x1004,
  SPI_SETCOMBOBOXANIMATION = 0x1005, SPI_GETKEYBOARDCUES = 0x100A, SPI_GETMENUFADE = 0x1012,
  SPI_GETTOOLTIPANIMATION = 0x1016, SPI_GETTOOLTIPFADE = 0x1018, SPI_GETUIEFFECTS = 0x103E,
  SPI_GETCARETWIDTH = 0x2006, SPI_GETFOCUSBORDERWIDTH = 0x200E, SPI_GETFOCUSBORDERHEIGHT = 0x2010,
};

// Actions the platform knows but this one has no value for (screen savers, power, sound
// schemes, accessibility aids, wallpaper and the like).
bool IsKnownAction(uint32_t AAction) {
  // The test merely picks the error code: an unhandled action inside these ranges reports
  // ERROR_NOT_SUPPORTED, one outside, such as 0x3000, ERROR_INVALID_PARAMETER.
  return AAction < 0x0080 || (AAction >= 0x1000 && AAction < 0x1060) ||
         (AAction >= 0x2000 && AAction < 0x2020);
}

int32_t StyleHint(QStyle::StyleHint AHint) { return QApplication::style()->styleHint(AHint); }

}  // namespace

bool SystemParametersInfo(TatCustomScripter* AScripter, uint32_t uiAction, uint32_t uiParam,
                          int32_t& pvParam, uint32_t fWinIni) {
  (void)fWinIni;
  // pvParam works in both directions. Queries write their answer to it, and the two animation
  // setters read the new value from it, while the double-click and wheel setters take theirs from
  // uiParam.
  switch (uiAction) {
    case SPI_GETBEEP: case SPI_GETICONTITLEWRAP: case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
      pvParam = 1;
      return true;
    case SPI_GETMENUDROPALIGNMENT: case SPI_GETSHOWSOUNDS: case SPI_GETMOUSETRAILS:
    case SPI_GETSNAPTODEFBUTTON:
      pvParam = 0;
      return true;
    case SPI_GETBORDER: case SPI_GETFOCUSBORDERWIDTH: case SPI_GETFOCUSBORDERHEIGHT:
      pvParam = 1;
      return true;
    case SPI_GETKEYBOARDSPEED: {
      // 0 (2.5 repeats a second) to 31 (30 a second).
      const qreal rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
      // The 27.5 repeats between the two ends are spread over 31 steps: a rate of 2.5 gives 0,
      // 16.25 gives 15.5 and so 16, and 30 gives 31. Rates beyond either end are held at 0 or 31.
      pvParam = std::clamp(int32_t(std::lround((rate - 2.5) * 31 / 27.5)), 0, 31);
      return true;
    }
    case SPI_ICONHORIZONTALSPACING: case SPI_ICONVERTICALSPACING:
      pvParam = QApplication::style()->pixelMetric(QStyle::PM_IconViewIconSize) + 43;
      return true;
    case SPI_SETDOUBLECLICKTIME:
      // An interval of 0 stands for the default of 500 milliseconds, as it does on Windows.
      QGuiApplication::styleHints()->setMouseDoubleClickInterval(uiParam ? int(uiParam) : 500);
      return true;
    case SPI_GETMOUSEHOVERWIDTH: case SPI_GETMOUSEHOVERHEIGHT:
      pvParam = QGuiApplication::styleHints()->startDragDistance();
      return true;
    case SPI_GETMOUSEHOVERTIME:
      pvParam = QGuiApplication::styleHints()->mousePressAndHoldInterval();
      return true;
    case SPI_GETWHEELSCROLLLINES: pvParam = QApplication::wheelScrollLines(); return true;
    case SPI_SETWHEELSCROLLLINES:
      QApplication::setWheelScrollLines(int(uiParam));
      return true;
    case SPI_GETWHEELSCROLLCHARS: pvParam = QApplication::wheelScrollLines(); return true;
    case SPI_GETMENUSHOWDELAY:
      pvParam = StyleHint(QStyle::SH_Menu_SubMenuPopupDelay);
      return true;
    case SPI_GETMOUSESPEED: pvParam = 10; return true;
    case SPI_GETKEYBOARDCUES: pvParam = StyleHint(QStyle::SH_UnderlineShortcut); return true;
    case SPI_GETCARETWIDTH:
      pvParam = QApplication::style()->pixelMetric(QStyle::PM_TextCursorWidth);
      return true;
    case SPI_GETMENUANIMATION:
      pvParam = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
      return true;
    case SPI_SETMENUANIMATION:
      QApplication::setEffectEnabled(Qt::UI_AnimateMenu, pvParam != 0);
      return true;
    case SPI_GETCOMBOBOXANIMATION:
      pvParam = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
      return true;
    case SPI_SETCOMBOBOXANIMATION:
      QApplication::setEffectEnabled(Qt::UI_AnimateCombo, pvParam != 0);
      return true;
    case SPI_GETMENUFADE: pvParam = QApplication::isEffectEnabled(Qt::UI_FadeMenu); return true;
    case SPI_GETTOOLTIPANIMATION:
      pvParam = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
      return true;
    case SPI_GETTOOLTIPFADE:
      pvParam = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
      return true;
    case SPI_GETUIEFFECTS: pvParam = QApplication::isEffectEnabled(Qt::UI_General); return true;
    case SPI_GETWORKAREA: {
      if (!Screen) return Fail(ERROR_NOT_SUPPORTED);
      // pvParam has room for one integer and not for a record, so the rectangle goes into a
      // wrapper object and the integer form of that result is stored. The font query below does
      // the same.
      pvParam = binding::RecordWrapperResult(AScripter, new TRectWrapper(Screen->WorkAreaRect()))
                    .AsInteger();
      return true;
    }
    case SPI_GETICONTITLELOGFONT: {
      const QFont font = QApplication::font();
      TLogFontW log;
      // A negative height means the height of the characters and not of the whole cell, so a font
      // of 13 pixels gives -13. QFontInfo supplies pixels even when the font was set in points.
      log.lfHeight = -QFontInfo(font).pixelSize();
      log.lfWeight = font.bold() ? 700 : 400;
      log.lfItalic = font.italic();
      log.lfUnderline = font.underline();
      log.lfStrikeOut = font.strikeOut();
      log.lfCharSet = 1;  // DEFAULT_CHARSET
      pvParam = binding::RecordWrapperResult(AScripter, new tagLOGFONTWWrapper(log)).AsInteger();
      return true;
    }
    default:
      return Fail(IsKnownAction(uiAction) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
  }
}

bool RegisterTouchWindow(int32_t hwnd, bool ARegister) {
  TWinControl* control = Window(hwnd);
  if (!control) return false;
  // One routine serves registering and unregistering: ARegister sets or clears the attribute, and
  // repeating a call changes nothing.
  control->Widget()->setAttribute(Qt::WA_AcceptTouchEvents, ARegister);
  return true;
}

}  // namespace orv::win
