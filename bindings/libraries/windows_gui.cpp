// The window, input and clipboard routines of the Windows library on the GUI layer: window
// handles are those of its handle table, message boxes go through its dialog provider.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <map>
#include <sys/syscall.h>
#include <unistd.h>

namespace orv::win {

namespace {

constexpr int ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6, ERROR_INVALID_PARAMETER = 87,
              ERROR_INVALID_WINDOW_HANDLE = 1400, ERROR_CLIPBOARD_NOT_OPEN = 1418;

bool Fail(int ACode) {
  sysutils::SetLastError(ACode);
  return false;
}

// The control of a window handle; nullptr (with the last error set) when it names none.
TWinControl* Window(int32_t AHandle) {
  TWinControl* control = FindControl(HWND(AHandle));
  if (!control) sysutils::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return control;
}

QRect QtRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

// Values of GWLP_USERDATA, per window handle.
std::map<int32_t, int32_t>& UserData() {
  static std::map<int32_t, int32_t> values;
  return values;
}

bool ClipboardOpen = false;

}  // namespace

// ---- Device contexts ------------------------------------------------------------------------

namespace {

TCanvas* CanvasOf(int32_t AHandle) {
  auto* canvas = static_cast<TCanvas*>(HandleToObject(AHandle, TCanvas::StaticClass()));
  if (!canvas) sysutils::SetLastError(ERROR_INVALID_HANDLE);
  return canvas;
}

// Moves one of the canvas's origins; the previous one goes back through APrevious.
bool OffsetOrigin(int32_t ADC, int32_t AX, int32_t AY, TPoint& APrevious,
                  TPoint (TCanvas::*AGet)() const, void (TCanvas::*ASet)(TPoint)) {
  TCanvas* canvas = CanvasOf(ADC);
  if (!canvas) return false;
  APrevious = (canvas->*AGet)();
  (canvas->*ASet)(TPoint(APrevious.X + AX, APrevious.Y + AY));
  return true;
}

}  // namespace

bool OffsetViewportOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points) {
  return OffsetOrigin(DC, X, Y, Points, &TCanvas::ViewportOrg, &TCanvas::SetViewportOrg);
}

bool OffsetWindowOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points) {
  return OffsetOrigin(DC, X, Y, Points, &TCanvas::WindowOrg, &TCanvas::SetWindowOrg);
}

int32_t GetWindowDC(int32_t hWnd) {
  TWinControl* control = Window(hWnd);
  if (!control) return 0;
  TCanvas* canvas = nullptr;
  if (TCustomForm* form = Is<TCustomForm>(control)) canvas = form->Canvas();
  else if (TCustomControl* custom = Is<TCustomControl>(control)) canvas = custom->Canvas();
  if (!canvas) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return canvas->Handle();
}

int32_t FrameRect(int32_t hDC, const TRect& lprc, int32_t hbr) {
  TCanvas* canvas = CanvasOf(hDC);
  auto* brush = static_cast<TBrush*>(HandleToObject(hbr, TBrush::StaticClass()));
  if (!canvas) return 0;
  if (!brush) {
    sysutils::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The canvas's own brush is lent the given one for the frame and gets its own back.
  TBrush saved;
  saved.Assign(canvas->Brush());
  canvas->Brush()->Assign(brush);
  canvas->FrameRect(lprc);
  canvas->Brush()->Assign(&saved);
  return 1;
}

bool FlashWindow(int32_t hWnd, bool bInvert) {
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  QWidget* window = control->Widget()->window();
  const bool wasActive = window->isActiveWindow();
  if (bInvert) QApplication::alert(window);
  return wasActive;
}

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
      if (form) form->SetWindowState(wsMinimized);
      break;
    case 3:                                             // SW_SHOWMAXIMIZED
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

bool SetWindowDisplayAffinity(int32_t hWnd, uint32_t dwAffinity) {
  if (!Window(hWnd)) return false;
  return dwAffinity == 0 ? true : NotImplemented(false);
}

bool EndDialog(int32_t hDlg, int32_t nResult) {
  TWinControl* control = Window(hDlg);
  if (!control) return false;
  TCustomForm* form = Is<TCustomForm>(control);
  if (!form || !form->FormState().Contains(fsModal)) return Fail(ERROR_INVALID_PARAMETER);
  form->SetModalResult(TModalResult(nResult));
  return true;
}

bool InvalidateRect(int32_t hWnd, const TRect& lpRect, bool bErase) {
  (void)bErase;  // the widget paints its background itself
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  control->Widget()->update(QtRect(lpRect));
  return true;
}

bool ValidateRect(int32_t hWnd, const TRect& lpRect) {
  (void)lpRect;
  if (!Window(hWnd)) return false;
  return NotImplemented(false);  // a pending paint cannot be taken back
}

bool RedrawWindow(int32_t hWnd, const TRect& lprcUpdate, int32_t hrgnUpdate, uint32_t flags) {
  (void)hrgnUpdate;
  constexpr uint32_t RDW_INVALIDATE = 1, RDW_UPDATENOW = 0x100;
  TWinControl* control = Window(hWnd);
  if (!control) return false;
  QWidget* widget = control->Widget();
  if (flags & RDW_UPDATENOW) widget->repaint(QtRect(lprcUpdate));
  else if (flags & RDW_INVALIDATE) widget->update(QtRect(lprcUpdate));
  return true;
}

int32_t FindWindow(const String& lpClassName, const String& lpWindowName) {
  if (!Screen) return 0;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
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
  (void)excludeRect;
  constexpr uint32_t TPM_CENTERALIGN = 4, TPM_RIGHTALIGN = 8, TPM_VCENTERALIGN = 0x10,
                     TPM_BOTTOMALIGN = 0x20;
  QScreen* screen = QGuiApplication::screenAt(QPoint(anchorPoint.X, anchorPoint.Y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return NotImplemented(false);
  const QRect area = screen->availableGeometry();
  int x = anchorPoint.X, y = anchorPoint.Y;
  if (flags & TPM_RIGHTALIGN) x -= windowSize.cx;
  else if (flags & TPM_CENTERALIGN) x -= windowSize.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= windowSize.cy;
  else if (flags & TPM_VCENTERALIGN) y -= windowSize.cy / 2;
  // Kept on the screen: moved back from the right and bottom edges, then from the left and top.
  x = std::max(std::min(x, area.right() + 1 - windowSize.cx), area.left());
  y = std::max(std::min(y, area.bottom() + 1 - windowSize.cy), area.top());
  popupWindowPosition = TRect(x, y, x + windowSize.cx, y + windowSize.cy);
  return true;
}

int32_t GetWindowLong(int32_t hWnd, int32_t nIndex) {
  constexpr int32_t GWL_STYLE = -16, GWLP_USERDATA = -21;
  TWinControl* control = Window(hWnd);
  if (!control) return 0;
  if (nIndex == GWLP_USERDATA) {
    const auto it = UserData().find(hWnd);
    return it == UserData().end() ? 0 : it->second;
  }
  if (nIndex == GWL_STYLE) {
    uint32_t style = 0;
    if (control->Visible()) style |= 0x10000000u;   // WS_VISIBLE
    if (!control->Enabled()) style |= 0x08000000u;  // WS_DISABLED
    if (control->Parent()) style |= 0x40000000u;    // WS_CHILD
    return int32_t(style);
  }
  return NotImplemented(0);
}

int32_t SetWindowLong(int32_t hWnd, int32_t nIndex, int32_t dwNewLong) {
  constexpr int32_t GWLP_USERDATA = -21;
  if (!Window(hWnd)) return 0;
  if (nIndex != GWLP_USERDATA) return NotImplemented(0);
  int32_t& value = UserData()[hWnd];
  const int32_t old = value;
  value = dwNewLong;
  sysutils::SetLastError(0);  // so that a previous value of 0 reads as success
  return old;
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
  return control ? int32_t(control->Handle()) : 0;
}

bool OpenClipboard(int32_t hWndNewOwner) {
  (void)hWndNewOwner;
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
  const String name = format <= 0xFFFF ? orv::GetClipboardFormatName(uint16_t(format)) : String();
  if (name.isEmpty() || cchMaxCount <= 0) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpszFormatName = name.left(cchMaxCount - 1);  // room for the terminator, as the buffer has
  return int32_t(lpszFormatName.size());
}

int32_t MessageBox(int32_t hWnd, const String& lpText, const String& lpCaption, uint32_t uType) {
  (void)hWnd;
  return orv::MessageBox(lpText, lpCaption, uType);
}

bool MessageBeep(uint32_t uType) {
  orv::MessageBeep(uType);
  return true;
}

bool SystemParametersInfo(uint32_t uiAction, uint32_t uiParam, int32_t& pvParam,
                          uint32_t fWinIni) {
  (void)uiParam;
  (void)fWinIni;
  constexpr uint32_t SPI_GETWHEELSCROLLLINES = 0x68, SPI_GETCARETWIDTH = 0x2006;
  switch (uiAction) {
    case SPI_GETWHEELSCROLLLINES: pvParam = QApplication::wheelScrollLines(); return true;
    case SPI_GETCARETWIDTH: pvParam = 1; return true;
    default: return NotImplemented(false);
  }
}

bool RegisterTouchWindow(int32_t hwnd, bool ARegister) {
  TWinControl* control = Window(hwnd);
  if (!control) return false;
  control->Widget()->setAttribute(Qt::WA_AcceptTouchEvents, ARegister);
  return true;
}

}  // namespace orv::win
