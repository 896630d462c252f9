// A window's own scroll bars and the caret, emulated on Qt once for every control: the platform
// gives each window these, Qt gives neither.

#include "platform/gui/controls_qt.h"
#include "platform/gui/widgetset.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <unordered_map>

namespace orv {

namespace {

// Info holds the truth and Bar just displays it, so a range or position can be set before the bar
// is ever shown. The window's widget owns the Qt bar; the QPointer turns null when that is
// deleted.
struct TBarState {
  TScrollInfo Info;
  bool Shown = false;
  bool Enabled = true;
  int Size = 0;
  bool Flat = false;
  bool HotTrack = false;
  QPointer<QScrollBar> Bar;
};

struct TWindowBars {
  TBarState Bars[2];  // SB_HORZ, SB_VERT
};

// Growing this map does not move its elements, so a TBarState pointer holds until the window's
// entry is erased.
std::unordered_map<HWND, TWindowBars>& WindowBars() {
  static std::unordered_map<HWND, TWindowBars> map;
  return map;
}

int Extent(const TBarState& State) {
  // The style is asked once and its answer kept; a Size above 0 overrides it.
  static const int extent = qApp ? qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  return State.Size > 0 ? State.Size : extent;
}

// Makes the window's entry on first use. Null means an unknown window or a bar other than these
// two, SB_BOTH included, so callers need just this one check.
TBarState* StateOf(HWND handle, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  if (!FindControl(handle)) return nullptr;
  return &WindowBars()[handle].Bars[bar];
}

// Places the window's shown bars along its right and bottom edges.
void Layout(HWND handle) {
  TWinControl* control = FindControl(handle);
  if (!control || !control->WidgetIfAllocated()) return;
  QWidget* w = control->WidgetIfAllocated();
  auto& bars = WindowBars()[handle].Bars;
  const int hExt = Extent(bars[SB_HORZ]), vExt = Extent(bars[SB_VERT]);
  // Each bar stops short of the other, leaving the corner free. In a window of 300 by 200 with
  // both bars 16 wide, the horizontal one is 284 long at y 184 and the vertical one 184 long at x
  // 284.
  const bool h = bars[SB_HORZ].Shown, v = bars[SB_VERT].Shown;
  if (QScrollBar* b = bars[SB_HORZ].Bar) {
    b->setGeometry(0, w->height() - hExt, w->width() - (v ? vExt : 0), hExt);
    b->setVisible(h);
  }
  if (QScrollBar* b = bars[SB_VERT].Bar) {
    b->setGeometry(w->width() - vExt, 0, vExt, w->height() - (h ? hExt : 0));
    b->setVisible(v);
  }
}

void SendScroll(HWND handle, int bar, int code, int pos) {
  TWinControl* control = FindControl(handle);
  if (!control) return;
  // This runs inside a Qt signal, and an exception must not travel through Qt's event loop.
  try {
    // The message has room for 16 bits of the position: 70000 arrives as 4464. During a drag the
    // full value can be read as nTrackPos.
    control->Perform(bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                     MakeLong(uint16_t(code), uint16_t(pos)), 0);
  } catch (...) {
    HandleMessageException(control);
  }
}

// The Qt scroll bar of a window's bar, made when first shown.
QScrollBar* BarWidget(HWND handle, int bar) {
  TBarState* state = StateOf(handle, bar);
  TWinControl* control = FindControl(handle);
  if (!state || !control) return nullptr;
  if (state->Bar) return state->Bar;
  QWidget* w = control->Widget();
  auto* b = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, w);
  // A click on the bar leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  // Captures the handle and not the state, which may be gone by the time the signal comes. With b
  // as context, the connection ends with the bar.
  QObject::connect(b, &QAbstractSlider::actionTriggered, b, [handle, bar, b](int action) {
    int code = -1;
    switch (action) {
      // The horizontal codes have the same values as the vertical ones, so one set serves both
      // bars.
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: break;
    }
    if (code < 0) return;
    // The window decides the position; the slider shows what it sets. A dragged thumb
    // follows the mouse even where the window scrolls only when it is let go.
    const int pos = code == SB_THUMBTRACK ? b->sliderPosition() : 0;
    if (TBarState* s = StateOf(handle, bar)) {
      // Stored before the message goes out, so the window's handler can already ask for it.
      if (code == SB_THUMBTRACK) s->Info.nTrackPos = pos;
      else {
        b->blockSignals(true);
        // Qt signals the action before it adopts the new slider position, so putting nPos back
        // cancels Qt's own step. From 10, a line down moves the bar to 11 only if the window sets
        // 11.
        b->setValue(s->Info.nPos);
        b->blockSignals(false);
      }
    }
    SendScroll(handle, bar, code, pos);
  });
  QObject::connect(b, &QAbstractSlider::sliderReleased, b, [handle, bar, b]() {
    // The final position comes first, then the end of scrolling, the order in which the platform
    // reports a released thumb.
    SendScroll(handle, bar, SB_THUMBPOSITION, b->sliderPosition());
    SendScroll(handle, bar, SB_ENDSCROLL, 0);
  });
  state->Bar = b;
  return b;
}

// A flat bar: a plain track and thumb without bevels.
QString FlatSheet(bool HotTrack) {
  QString sheet = QStringLiteral(
      "QScrollBar { background: palette(window); border: none; }"
      "QScrollBar::handle { background: palette(mid); border: none;"
      " min-width: 8px; min-height: 8px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { background: palette(window); border: none; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
  if (HotTrack)
    sheet += QStringLiteral("QScrollBar::handle:hover { background: palette(highlight); }");
  return sheet;
}

// Copies the stored state to the Qt bar, never back. Without a bar it does nothing, and
// ShowScrollBar calls it again once there is one.
void Sync(HWND handle, int bar) {
  TBarState* s = StateOf(handle, bar);
  if (!s || !s->Bar) return;
  QScrollBar* b = s->Bar;
  const QString sheet = s->Flat ? FlatSheet(s->HotTrack) : QString();
  // A new style sheet makes Qt style the widget afresh, too costly to repeat at each scroll step.
  if (b->styleSheet() != sheet) {
    b->setAttribute(Qt::WA_Hover, s->HotTrack);
    b->setStyleSheet(sheet);
  }
  b->blockSignals(true);
  const int page = int(s->Info.nPage);
  // nMax is the last unit of the content, while Qt's maximum is the last position. From 0 to 99
  // with a page of 10 that is 90, where units 90 to 99 show. A page larger than the range leaves
  // just nMin.
  b->setRange(s->Info.nMin, std::max(s->Info.nMin, s->Info.nMax - std::max(page - 1, 0)));
  b->setPageStep(std::max(page, 1));
  b->setValue(s->Info.nPos);
  b->setEnabled(s->Enabled);
  b->blockSignals(false);
}

// Uses the same limit as Sync, so the stored position and the bar agree: with 0 to 99 and a page
// of 10, a position of 95 becomes 90.
void ClampPos(TScrollInfo& info) {
  const int page = int(info.nPage);
  const int maxPos = std::max(info.nMin, info.nMax - std::max(page - 1, 0));
  info.nPos = std::clamp(info.nPos, info.nMin, maxPos);
}

// Relays the window's new client area after a bar appeared or went.
void ClientChanged(HWND handle) {
  Layout(handle);
  if (TWinControl* control = FindControl(handle)) {
    const TRect r = control->ClientRect();
    // The size travels as the client area's width in the low half and its height in the high half.
    control->Perform(WM_SIZE, SIZE_RESTORED, MakeLong(uint16_t(r.Width()), uint16_t(r.Height())));
  }
}

}  // namespace

int SetScrollInfo(HWND Handle, int Bar, const TScrollInfo& Info, bool) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return 0;
  if (Info.fMask & SIF_RANGE) {
    s->Info.nMin = Info.nMin;
    s->Info.nMax = Info.nMax;
  }
  if (Info.fMask & SIF_PAGE) s->Info.nPage = Info.nPage;
  if (Info.fMask & SIF_POS) s->Info.nPos = Info.nPos;
  // Clamped after the masked fields are in, so one call can change range, page and position
  // together. A smaller range or larger page may move the position even when none was given; the
  // result tells where it ended up.
  ClampPos(s->Info);
  Sync(Handle, Bar);
  return s->Info.nPos;
}

bool GetScrollInfo(HWND Handle, int Bar, TScrollInfo& Info) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return false;
  // Fields not asked for keep the caller's values.
  const uint32_t mask = Info.fMask;
  if (mask & SIF_RANGE) {
    Info.nMin = s->Info.nMin;
    Info.nMax = s->Info.nMax;
  }
  if (mask & SIF_PAGE) Info.nPage = s->Info.nPage;
  if (mask & SIF_POS) Info.nPos = s->Info.nPos;
  if (mask & SIF_TRACKPOS) Info.nTrackPos = s->Info.nTrackPos;
  return true;
}

int SetScrollPos(HWND Handle, int Bar, int Pos, bool Redraw) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return 0;
  // Read before the change, as the caller gets the previous position, unlike with SetScrollInfo.
  const int old = s->Info.nPos;
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = Pos;
  SetScrollInfo(Handle, Bar, info, Redraw);
  return old;
}

int GetScrollPos(HWND Handle, int Bar) {
  TBarState* s = StateOf(Handle, Bar);
  return s ? s->Info.nPos : 0;
}

bool SetScrollRange(HWND Handle, int Bar, int MinPos, int MaxPos, bool Redraw) {
  // Checked here because a 0 from SetScrollInfo can also be a real position.
  if (!StateOf(Handle, Bar)) return false;
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  info.nMin = MinPos;
  info.nMax = MaxPos;
  SetScrollInfo(Handle, Bar, info, Redraw);
  return true;
}

bool GetScrollRange(HWND Handle, int Bar, int& MinPos, int& MaxPos) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return false;
  MinPos = s->Info.nMin;
  MaxPos = s->Info.nMax;
  return true;
}

bool ShowScrollBar(HWND Handle, int Bar, bool Show) {
  if (Bar == SB_BOTH) {
    // Two separate calls, so the second bar is handled even if the first fails.
    bool a = ShowScrollBar(Handle, SB_HORZ, Show);
    bool b = ShowScrollBar(Handle, SB_VERT, Show);
    return a && b;
  }
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return false;
  // Shown is set before the window hears of its new size, so a size handler that asks for the same
  // again ends here instead of recursing.
  if (s->Shown == Show) return true;
  s->Shown = Show;
  if (Show) {
    BarWidget(Handle, Bar);
    // A new bar knows nothing yet of the range and position stored while it was hidden.
    Sync(Handle, Bar);
  }
  ClientChanged(Handle);
  return true;
}

bool EnableScrollBar(HWND Handle, int Bar, bool Enable) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return false;
  s->Enabled = Enable;
  Sync(Handle, Bar);
  return true;
}

namespace ws {

int ScrollBarExtent(const TWinControl* Control, int Bar) {
  if (!Control->HandleAllocated()) return 0;
  // Searches without adding an entry, so asking about a window that has no bars leaves the map
  // alone. Bar indexes the array directly and must be SB_HORZ or SB_VERT.
  auto it = WindowBars().find(const_cast<TWinControl*>(Control)->Handle());
  if (it == WindowBars().end()) return 0;
  return it->second.Bars[Bar].Shown ? Extent(it->second.Bars[Bar]) : 0;
}

void SetScrollBarLook(HWND Handle, int Bar, int Size, bool Flat, bool HotTrack) {
  TBarState* s = StateOf(Handle, Bar);
  if (!s) return;
  // A negative size counts as 0, the style's own. Colours alone need no new layout, so the window
  // is told just when a shown bar's size setting changes.
  const bool resized = std::max(Size, 0) != s->Size;
  s->Size = std::max(Size, 0);
  s->Flat = Flat;
  s->HotTrack = Flat && HotTrack;
  Sync(Handle, Bar);
  if (resized && s->Shown) ClientChanged(Handle);
}

// Drops the state but not the Qt bar, which goes with its parent widget.
void ForgetScrollBars(HWND Handle) { WindowBars().erase(Handle); }

void LayoutScrollBars(HWND Handle) {
  // Layout would add an entry for a window without one.
  if (WindowBars().count(Handle)) Layout(Handle);
}

}  // namespace ws

// ---- The caret -----------------------------------------------------------------------------

namespace {

// The one caret of the process; Owner 0 means there is none. Hides add up: after two, two shows
// are needed before it is seen again.
struct TCaret {
  HWND Owner = 0;
  int Width = 0;
  int Height = 0;
  TPoint Pos;
  int HideCount = 1;  // a new caret starts hidden
  bool Phase = true;
  unsigned BlinkTime = 530;
  QTimer* Timer = nullptr;
};

TCaret& Caret() {
  static TCaret caret;
  return caret;
}

// Works from the current owner and position, so it must run before either changes in order to
// erase the old caret.
void InvalidateCaret() {
  TCaret& c = Caret();
  TWinControl* control = FindControl(c.Owner);
  if (!control || !control->WidgetIfAllocated()) return;
  const TRect r = Bounds(c.Pos.X, c.Pos.Y, std::max(c.Width, 1), c.Height);
  ws::Invalidate(control->WidgetIfAllocated(), &r);
}

void EnsureTimer() {
  TCaret& c = Caret();
  // Without an application there is no timer yet; the next Restart tries again.
  if (c.Timer || !qApp) return;
  c.Timer = new QTimer(qApp);
  QObject::connect(c.Timer, &QTimer::timeout, [] {
    Caret().Phase = !Caret().Phase;
    InvalidateCaret();
  });
}

// Starts the blink with the caret visible, so it stays in sight while it is being moved. With a
// blink time of 0 the timer stops in that phase and the caret stands still.
void Restart() {
  TCaret& c = Caret();
  c.Phase = true;
  EnsureTimer();
  if (!c.Timer) return;
  if (c.Owner && c.HideCount == 0 && c.BlinkTime > 0) c.Timer->start(int(c.BlinkTime));
  else c.Timer->stop();
}

}  // namespace

bool CreateCaret(HWND Handle, int Width, int Height) {
  if (!FindControl(Handle)) return false;
  // Erases a caret in another window before the owner changes.
  DestroyCaret();
  TCaret& c = Caret();
  c.Owner = Handle;
  c.Width = Width > 0 ? Width : 1;
  c.Height = Height;
  c.Pos = {};
  c.HideCount = 1;
  Restart();
  return true;
}

bool DestroyCaret() {
  TCaret& c = Caret();
  if (!c.Owner) return false;
  // Has to come before the owner is cleared, as the window to repaint is found through it.
  InvalidateCaret();
  c.Owner = 0;
  Restart();
  return true;
}

bool ShowCaret(HWND Handle) {
  TCaret& c = Caret();
  // A handle of 0 means whichever window owns the caret. Refusing at 0 keeps the count from going
  // negative.
  if (!c.Owner || (Handle && Handle != c.Owner) || c.HideCount == 0) return false;
  if (--c.HideCount == 0) {
    Restart();
    InvalidateCaret();
  }
  return true;
}

bool HideCaret(HWND Handle) {
  TCaret& c = Caret();
  if (!c.Owner || (Handle && Handle != c.Owner)) return false;
  // Just the first hide changes what is seen; later ones only count.
  if (c.HideCount++ == 0) InvalidateCaret();
  Restart();
  return true;
}

bool SetCaretPos(int X, int Y) {
  TCaret& c = Caret();
  if (!c.Owner) return false;
  // Repaints the old place, and below, after the move, the new one.
  InvalidateCaret();
  c.Pos = {X, Y};
  Restart();
  InvalidateCaret();
  return true;
}

bool GetCaretPos(TPoint& Point) {
  Point = Caret().Pos;
  return Caret().Owner != 0;
}

bool SetCaretBlinkTime(unsigned Milliseconds) {
  Caret().BlinkTime = Milliseconds;
  Restart();
  return true;
}

unsigned GetCaretBlinkTime() { return Caret().BlinkTime; }

bool CaretVisibleNow() {
  const TCaret& c = Caret();
  return c.Owner && c.HideCount == 0 && c.Phase;
}

namespace ws {

void PaintCaret(TWinControl* Control, QPainter* Painter) {
  const TCaret& c = Caret();
  if (!CaretVisibleNow() || !Control->HandleAllocated() || Control->Handle() != c.Owner) return;
  Painter->save();
  // XOR with white inverts what lies under the caret: black turns white and white turns black, so
  // it shows on either. Save and restore keep this mode from the drawing that follows.
  Painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  Painter->fillRect(c.Pos.X, c.Pos.Y, c.Width, c.Height, Qt::white);
  Painter->restore();
}

void ForgetCaret(HWND Handle) {
  // Clears the owner without a repaint, unlike DestroyCaret; a caret in another window is left
  // alone.
  if (Caret().Owner == Handle) {
    Caret().Owner = 0;
    Restart();
  }
}

}  // namespace ws

}  // namespace orv
