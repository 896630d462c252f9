// The window, input and clipboard routines of the Windows library on the GUI layer: window
// handles are those of its handle table, message boxes go through its dialog provider.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_errors.h"
#include "bindings/libraries/windows_platform.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"
#include "platform/gui/mouse_moves.h"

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

namespace orv::win {

namespace {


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

// The canvases keep no path brackets (no routine of the library begins one) and no region
// objects: EndPath finds no path open and GetRandomRgn no region to copy into.
bool EndPath(int32_t hdc) {
  constexpr int ERROR_CAN_NOT_COMPLETE = 1003;
  if (!CanvasOf(hdc)) return false;
  return Fail(ERROR_CAN_NOT_COMPLETE);
}

int32_t GetRandomRgn(int32_t hdc, int32_t hrgn, int32_t i) {
  (void)hrgn;
  (void)i;
  if (CanvasOf(hdc)) sysutils::SetLastError(ERROR_INVALID_HANDLE);
  return -1;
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
  // A common dialog's window closes as its OK button or its Cancel would.
  if (TDialogWindow* dialog = Is<TDialogWindow>(control)) {
    dialog->EndDialog(nResult == IDOK);
    return true;
  }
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

int32_t GetMouseMovePointsEx(uint32_t cbSize, const TMouseMovePoint& lppt,
                             TMouseMovePoint& lpptBuf, int32_t nBufPoints, uint32_t resolution) {
  constexpr int ERROR_POINT_NOT_FOUND = 1171;
  (void)resolution;
  if (cbSize != sizeof(TMouseMovePoint) || nBufPoints < 0 || nBufPoints > MouseMoveHistorySize) {
    sysutils::SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (const TMouseMove& move : MouseMoveHistory()) {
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
  return AAction < 0x0080 || (AAction >= 0x1000 && AAction < 0x1060) ||
         (AAction >= 0x2000 && AAction < 0x2020);
}

int32_t StyleHint(QStyle::StyleHint AHint) { return QApplication::style()->styleHint(AHint); }

}  // namespace

bool SystemParametersInfo(TatCustomScripter* AScripter, uint32_t uiAction, uint32_t uiParam,
                          int32_t& pvParam, uint32_t fWinIni) {
  (void)fWinIni;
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
      pvParam = std::clamp(int32_t(std::lround((rate - 2.5) * 31 / 27.5)), 0, 31);
      return true;
    }
    case SPI_ICONHORIZONTALSPACING: case SPI_ICONVERTICALSPACING:
      pvParam = QApplication::style()->pixelMetric(QStyle::PM_IconViewIconSize) + 43;
      return true;
    case SPI_SETDOUBLECLICKTIME:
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
      pvParam = binding::RecordWrapperResult(AScripter, new TRectWrapper(Screen->WorkAreaRect()))
                    .AsInteger();
      return true;
    }
    case SPI_GETICONTITLELOGFONT: {
      const QFont font = QApplication::font();
      TLogFontW log;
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
  control->Widget()->setAttribute(Qt::WA_AcceptTouchEvents, ARegister);
  return true;
}

}  // namespace orv::win
