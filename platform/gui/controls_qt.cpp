// The Qt side of the controls: the handle table, the one place where Qt events become window
// messages (mouse, keys with virtual-key codes, paint, size and move, focus, the wheel in whole
// notches, timers, enter and leave, posted messages, the application's look changing), and the
// widget calls of widgetset.h. An exception raised while a message is handled stops here and
// goes to the application's handler.

#include "platform/gui/controls_qt.h"

#include "platform/gui/forms.h"
#include "platform/gui/gestures.h"
#include "platform/gui/mouse_moves.h"
#include "platform/gui/visible_part_style_qt.h"
#include "platform/gui/wheel_notches.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/script_code.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QHash>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <unordered_map>

namespace orv {

namespace {

// ---- Handle table ----

struct TWidgetHandleTable {
  std::unordered_map<HWND, TWinControl*> Controls;
  HWND Next = 0;
  HWND Allocate(TWinControl* control) {
    do {
      Next = Next == INT32_MAX ? 1 : Next + 1;
    } while (Controls.count(Next));
    Controls[Next] = control;
    return Next;
  }
};
TWidgetHandleTable& Handles() {
  static TWidgetHandleTable table;
  return table;
}

QHash<const QObject*, TWinControl*>& WidgetControls() {
  static QHash<const QObject*, TWinControl*> map;
  return map;
}

// Parts of a window's pending paint that ValidateRect took back, by widget: the next paint
// leaves them out (an invalidation after the validation puts them back in).
QHash<const QWidget*, QRegion>& Validated() {
  static QHash<const QWidget*, QRegion> map;
  return map;
}

// What InvalidateRect asked to paint since the last paint, by widget: only that can be taken
// back. A validation with nothing pending must not hide what a later expose or resize paints.
QHash<const QWidget*, QRegion>& Invalidated() {
  static QHash<const QWidget*, QRegion> map;
  return map;
}

TMessageHook GMessageHook = nullptr;
TSettingChangeHook GSettingChangeHook = nullptr;
// The system's flag for a change of the fonts of window captions, menus and messages.
constexpr int SpiSetNonClientMetrics = 0x2A;
TShiftState GInputShift;

// ---- Translated events waiting for DefaultHandler ----

// While a Qt event is translated, DefaultHandler of its control marks it for Qt's own handling.
struct TTranslation {
  TWinControl* Control;
  UINT Msg;
  bool WantsDefault = false;
};
std::vector<TTranslation>& Translations() {
  static std::vector<TTranslation> stack;
  return stack;
}

class TTranslationScope {
public:
  TTranslationScope(TWinControl* control, UINT msg) { Translations().push_back({control, msg}); }
  ~TTranslationScope() { Translations().pop_back(); }
  bool WantsDefault() const { return Translations().back().WantsDefault; }
};

// The application's look at an input or posted message (OnMessage), which may change it; false
// when it took the message away.
bool PassesHook(TWinControl* control, TMessage& message) {
  if (!GMessageHook) return true;
  TMsg msg{control->HandleAllocated() ? control->Handle() : 0, message.Msg, message.WParam,
           message.LParam, 0, ws::CursorPos()};
  if (GMessageHook(msg)) return false;
  if (msg.message == WM_NULL) return false;
  message.Msg = msg.message;
  message.WParam = msg.wParam;
  message.LParam = msg.lParam;
  return true;
}

// Sends a translated message: the application's hook first (input and posted messages), then
// the control's window procedure. True when Qt should do its own handling too.
bool Deliver(TWinControl* control, TMessage& message, bool hooked) {
  if (hooked && !PassesHook(control, message)) return false;
  TTranslationScope scope(control, message.Msg);
  control->WindowProc(message);
  return scope.WantsDefault();
}

// ---- Keys ----

struct TKeyMap {
  int Qt;
  uint16_t VK;
};
const TKeyMap KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU}, {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN}, {Qt::Key_Select, VK_SELECT}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Execute, VK_EXECUTE}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP}, {Qt::Key_Meta, VK_LWIN}, {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN}, {Qt::Key_Menu, VK_APPS}, {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5}, {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7}, {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

const TKeyMap KeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

}  // namespace

uint16_t QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint16_t(VK_NUMPAD0 + (key - Qt::Key_0));
    for (const auto& e : KeypadTable)
      if (e.Qt == key) return e.VK;
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return uint16_t(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(VK_F1 + (key - Qt::Key_F1));
  for (const auto& e : KeyTable)
    if (e.Qt == key) return e.VK;
  return 0;
}

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

int32_t MouseKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int32_t k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (buttons & Qt::XButton1) k |= MK_XBUTTON1;
  if (buttons & Qt::XButton2) k |= MK_XBUTTON2;
  if (modifiers & Qt::ShiftModifier) k |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  const int column = type == QEvent::MouseButtonPress     ? 0
                     : type == QEvent::MouseButtonRelease ? 1
                                                          : 2;
  switch (button) {
    case Qt::LeftButton: return UINT(WM_LBUTTONDOWN + column);
    case Qt::RightButton: return UINT(WM_RBUTTONDOWN + column);
    case Qt::MiddleButton: return UINT(WM_MBUTTONDOWN + column);
    case Qt::XButton1:
    case Qt::XButton2: return UINT(WM_XBUTTONDOWN + column);
    default: return WM_NULL;
  }
}

// ---- Posted messages and timers ----

const QEvent::Type PostedMessageEvent = QEvent::Type(QEvent::registerEventType());

class TPostedMessage : public QEvent {
public:
  TPostedMessage(HWND handle, const TMessage& message)
      : QEvent(PostedMessageEvent), Handle(handle), Message(message) {}
  HWND Handle;
  TMessage Message;
};

struct TTimerKey {
  HWND Handle;
  UINT ID;
  bool operator==(const TTimerKey&) const = default;
};
struct TTimerKeyHash {
  size_t operator()(const TTimerKey& k) const {
    return std::hash<int64_t>()((int64_t(k.Handle) << 32) | k.ID);
  }
};
std::unordered_map<TTimerKey, int, TTimerKeyHash>& TimerIds() {
  static std::unordered_map<TTimerKey, int, TTimerKeyHash> map;
  return map;
}
std::unordered_map<int, TTimerKey>& QtTimers() {
  static std::unordered_map<int, TTimerKey> map;
  return map;
}

void ForgetTimers(HWND handle) {
  auto& ids = TimerIds();
  for (auto it = ids.begin(); it != ids.end();) {
    if (it->first.Handle == handle) {
      QtTimers().erase(it->second);
      it = ids.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- The event filter ----

class TMessageFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Receives posted messages for windows of any state.
  bool event(QEvent* event) override;
  bool Translate(TWinControl* control, QWidget* widget, QEvent* event);
};

TMessageFilter& Filter() {
  static TMessageFilter* filter = new TMessageFilter;
  return *filter;
}

QPointer<QStyle>& LastApplicationStyle() {
  static QPointer<QStyle> style;
  return style;
}

void BroadcastStyleChanged();
bool SendDesignedPartMouse(QObject* watched, QEvent* event);
bool OfferForeignWindowKey(QObject* watched, QKeyEvent* event);

// An application filter sees every event of every object; this one looks for the palette
// changes that reach the application object alone, for the mouse of the parts of designed
// controls, which have no filter of their own, and for the keys of windows that are none of
// the program's controls.
class TApplicationFilter : public QObject {
public:
  explicit TApplicationFilter(QObject* Application) : QObject(Application) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ApplicationPaletteChange:
        if (watched == QCoreApplication::instance()) {
          BroadcastStyleChanged();
          if (GSettingChangeHook) GSettingChangeHook(0, QStringLiteral("ImmersiveColorSet"));
        }
        return false;
      case QEvent::ApplicationFontChange:
        if (watched == QCoreApplication::instance() && GSettingChangeHook)
          GSettingChangeHook(SpiSetNonClientMetrics, QStringLiteral("WindowMetrics"));
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return SendDesignedPartMouse(watched, event);
      case QEvent::KeyPress:
        return OfferForeignWindowKey(watched, static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }
};

// The application's look changed (its palette or its style): every window hears of it, in
// the order the windows were made, as the class library's style-changed notification.
void BroadcastStyleChanged() {
  LastApplicationStyle() = QApplication::style();
  std::vector<HWND> handles;
  for (const auto& entry : Handles().Controls) handles.push_back(entry.first);
  std::sort(handles.begin(), handles.end());
  for (HWND handle : handles) {
    auto it = Handles().Controls.find(handle);
    // A handler may have freed windows that came later.
    if (it == Handles().Controls.end()) continue;
    TWinControl* control = it->second;
    try {
      TMessage m{CM_STYLECHANGED, 0, 0, 0};
      Deliver(control, m, false);
    } catch (...) {
      HandleMessageException(control);
    }
  }
}

// The mouse inside a scroll area (list box, memo) reaches its viewport, never the area the
// control owns: the viewport's mouse events become the control's mouse messages, in the
// control's coordinates, before the view itself acts on them.
class TViewportFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

TViewportFilter& ViewportFilter() {
  static TViewportFilter* filter = new TViewportFilter;
  return *filter;
}

// A key event whose characters an OnKeyPress handler replaced, on its way to the widget.
QKeyEvent* GReplacedKey = nullptr;

// The key data of a key message: repeat count, scan code, Alt, the key's state before and
// whether it goes up.
int32_t KeyDataOf(const QKeyEvent* e) {
  const bool press = e->type() == QEvent::KeyPress;
  int32_t keyData = std::max(e->count(), 1) & 0xFFFF;
  keyData |= int32_t((e->nativeScanCode() & 0xFF) << 16);
  if (e->modifiers() & Qt::AltModifier) keyData |= AltMask;
  if (e->isAutoRepeat() || !press) keyData |= 0x40000000;
  if (!press) keyData |= int32_t(0x80000000u);
  return keyData;
}

// A window that is none of the program's controls (a message box, an input box) has no form
// whose shortcuts come first: its keys are offered to the program's shortcut handlers before
// the window sees them. The keys of the program's own windows reach the handlers through
// their controls, once the form has had its look. The key is looked at as it reaches the
// window, once, not again as it passes each widget inside.
bool OfferForeignWindowKey(QObject* watched, QKeyEvent* e) {
  if (!Application || !watched->isWindowType()) return false;
  const auto* window = static_cast<QWindow*>(watched);
  const QWidgetList tops = QApplication::topLevelWidgets();
  const auto top = std::find_if(tops.begin(), tops.end(),
                                [window](QWidget* w) { return w->windowHandle() == window; });
  if (top == tops.end() || ControlOfWidget(*top)) return false;
  TWMKey key;
  key.CharCode = QtKeyToVirtualKey(e->key(), e->modifiers());
  if (key.CharCode == 0) return false;
  const bool alt = e->modifiers() & Qt::AltModifier;
  key.Msg = alt && !(e->modifiers() & Qt::ControlModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  key.KeyData = KeyDataOf(e);
  GInputShift = ShiftOf(e->modifiers(), QGuiApplication::mouseButtons());
  try {
    if (!Application->IsShortCut(key)) return false;
  } catch (...) {
    Application->HandleException(Application);
  }
  e->accept();
  return true;
}

// takenAway: a handler changed a character; replaced holds the characters that stand instead
// (a character changed to #0 is dropped).
bool SendKey(TWinControl* control, QKeyEvent* e, bool& takenAway, String& replaced) {
  const bool press = e->type() == QEvent::KeyPress;
  const Qt::KeyboardModifiers mods = e->modifiers();
  GInputShift = ShiftOf(mods, QGuiApplication::mouseButtons());
  const bool alt = mods & Qt::AltModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const uint16_t vk = QtKeyToVirtualKey(e->key(), mods);
  const int32_t keyData = KeyDataOf(e);
  const bool sys = alt && !ctrl;
  bool wantsDefault = true;
  if (vk != 0) {
    TMessage m{press ? UINT(sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : UINT(sys ? WM_SYSKEYUP : WM_KEYUP),
               vk, keyData, 0};
    wantsDefault = Deliver(control, m, true);
    // A shortcut took the key: its character is not typed.
    if (press && m.Result != 0) return false;
  }
  if (!press) return wantsDefault;
  String text = e->text();
  // Control with a letter types the control character, as the platform's keyboard does.
  if (ctrl && !alt && vk >= 'A' && vk <= 'Z') text = QChar(char16_t(vk - 'A' + 1));
  if (text.isEmpty()) return wantsDefault;
  bool charDefault = true;
  for (QChar ch : text) {
    if (ch.unicode() == 0x7F && vk == VK_DELETE) continue;
    TMessage m{UINT(sys ? WM_SYSCHAR : WM_CHAR), ch.unicode(), keyData, 0};
    charDefault = Deliver(control, m, true) && charDefault;
    if (m.WParam != ch.unicode()) takenAway = true;
    if (m.WParam != 0) replaced += QChar(char16_t(m.WParam));
  }
  return wantsDefault && charDefault;
}

// at: the event's position in the control's widget (a scroll area's viewport lies inside it).
bool SendMouse(TWinControl* control, QMouseEvent* e, QPoint at) {
  GInputShift = ShiftOf(e->modifiers(), e->buttons());
  UINT msg = e->type() == QEvent::MouseMove ? UINT(WM_MOUSEMOVE) : MouseMessage(e->type(), e->button());
  if (msg == WM_NULL) return true;
  if (msg == WM_MOUSEMOVE) {
    const QPoint screen = e->globalPosition().toPoint();
    RecordMouseMove({screen.x(), screen.y()});
  }
  const TPoint offset = control->ClientOffset();
  const QPoint p = at - QPoint(offset.X, offset.Y);
  TMessage m{msg, MouseKeys(e->modifiers(), e->buttons()), PointToLParam(p.x(), p.y()), 0};
  return Deliver(control, m, true);
}

// Each window's wheel steps added up, per axis (wheel_notches.h).
struct TWheelState {
  TWheelNotches Horizontal, Vertical;
};
QHash<const TWinControl*, TWheelState>& WheelStates() {
  static QHash<const TWinControl*, TWheelState> states;
  return states;
}

// The messages carry whole notches only. A step that completes none sends nothing and leaves
// the event to the widget (a native list scrolls by it as Qt scrolls it).
bool SendWheel(TWinControl* control, QWheelEvent* e) {
  GInputShift = ShiftOf(e->modifiers(), e->buttons());
  TWheelState& state = WheelStates()[control];
  if (e->phase() == Qt::ScrollBegin) {
    state.Horizontal.Reset();
    state.Vertical.Reset();
  }
  const bool pixels = e->angleDelta().isNull();
  const QPoint delta = pixels ? e->pixelDelta() : e->angleDelta();
  const uint64_t time = e->timestamp();
  const int vertical = state.Vertical.Add(delta.y(), time, pixels);
  const int horizontal = state.Horizontal.Add(delta.x(), time, pixels);
  const QPoint g = e->globalPosition().toPoint();
  bool wantsDefault = true;
  auto send = [&](UINT msg, int notches) {
    // The message's 16 bits hold up to 273 notches.
    const int limit = 32767 / WHEEL_DELTA * WHEEL_DELTA;
    notches = std::clamp(notches, -limit, limit);
    TMessage m{msg,
               MakeLong(uint16_t(MouseKeys(e->modifiers(), e->buttons())),
                        uint16_t(int16_t(notches))),
               PointToLParam(g.x(), g.y()), 0};
    wantsDefault = Deliver(control, m, true) && wantsDefault;
  };
  if (vertical != 0) send(WM_MOUSEWHEEL, vertical);
  if (horizontal != 0) send(WM_MOUSEHWHEEL, horizontal);
  return wantsDefault;
}

}  // namespace

void DispatchPaint(TWinControl* control, QWidget* widget, const QRegion& region, bool erase) {
  const QRegion validated = Validated().take(widget);
  Invalidated().remove(widget);
  const QRegion invalid = region.subtracted(validated);
  if (invalid.isEmpty()) return;
  QPainter painter(widget);
  painter.setClipRegion(invalid);
  const TPoint offset = control->ClientOffset();
  if (offset.X || offset.Y) {
    painter.translate(offset.X, offset.Y);
    painter.setClipRect(QRect(0, 0, widget->width() - offset.X, widget->height() - offset.Y),
                        Qt::IntersectClip);
  }
  TMessageData dc(&painter);
  if (erase) {
    TMessage m{WM_ERASEBKGND, dc.Param(), 0, 0};
    Deliver(control, m, false);
  }
  TMessage m{WM_PAINT, dc.Param(), 0, 0};
  Deliver(control, m, false);
  ws::PaintCaret(control, &painter);
}

TWinControl* ControlOfWidget(const QObject* widget) { return WidgetControls().value(widget); }

namespace {

// A widget inside a control's window that is no control of its own (the edit of a combo box or
// a date picker, a list view's header, an edit's buttons): while the control is designed, its
// mouse is the control's, in the control's coordinates, as the clicks of a child window reach
// the form designer on the platform - a click on any part of a control selects the control.
// Scroll bars keep their mouse (the platform's non-client area, which designers let work), and
// so do the drop-down windows; a scroll area's viewport has a filter of its own.
bool SendDesignedPartMouse(QObject* watched, QEvent* event) {
  auto* part = qobject_cast<QWidget*>(watched);
  if (!part || part->isWindow() || WidgetControls().contains(part)) return false;
  QWidget* inner = part;
  for (QWidget* w = part->parentWidget(); w; inner = w, w = w->parentWidget()) {
    if (qobject_cast<QScrollBar*>(inner)) return false;
    if (TWinControl* control = WidgetControls().value(w)) {
      auto* area = qobject_cast<QAbstractScrollArea*>(w);
      if ((area && area->viewport() == part) ||
          !control->ComponentState().Contains(csDesigning) ||
          control->ComponentState().Contains(csDestroying))
        return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      try {
        const QPoint at = part->mapTo(w, mouse->position().toPoint());
        const bool handled = !SendMouse(control, mouse, at);
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
          ws::CaptureMouse(nullptr);
        return handled;
      } catch (...) {
        HandleMessageException(control);
        return true;
      }
    }
    if (w->isWindow()) return false;
  }
  return false;
}

}  // namespace

bool TViewportFilter::eventFilter(QObject* watched, QEvent* event) {
  const TScriptCodeScope userInput(false);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      break;
    default:
      return false;
  }
  auto* viewport = static_cast<QWidget*>(watched);
  QWidget* area = viewport->parentWidget();
  TWinControl* control = WidgetControls().value(area);
  if (!control) return false;
  try {
    if (event->type() == QEvent::Wheel)
      return !SendWheel(control, static_cast<QWheelEvent*>(event));
    auto* e = static_cast<QMouseEvent*>(event);
    return !SendMouse(control, e, viewport->mapTo(area, e->position().toPoint()));
  } catch (...) {
    HandleMessageException(control);
    return true;
  }
}

namespace {
const char* const CompositionFontProperty = "orvCompositionFont";

// The widget answers every query but the font, which is the composition font set for it.
bool AnswerCompositionFont(QWidget* Widget, QEvent* Event) {
  auto* query = static_cast<QInputMethodQueryEvent*>(Event);
  const QVariant font = Widget->property(CompositionFontProperty);
  if (!font.isValid() || !(query->queries() & Qt::ImFont)) return false;
  for (uint32_t bit = 1; bit; bit <<= 1) {
    if (!(query->queries() & bit)) continue;
    const auto one = Qt::InputMethodQuery(bit);
    if (one == Qt::ImFont) query->setValue(one, font);
    else if (one == Qt::ImEnabled)
      query->setValue(one, Widget->testAttribute(Qt::WA_InputMethodEnabled));
    else query->setValue(one, Widget->inputMethodQuery(one));
  }
  query->accept();
  return true;
}
}  // namespace

void ws::SetCompositionFont(QWidget* Widget, const QFont& Font) {
  Widget->setProperty(CompositionFontProperty, Font);
  if (Widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImFont);
}

bool TMessageFilter::eventFilter(QObject* watched, QEvent* event) {
  TWinControl* control = WidgetControls().value(watched);
  if (!control || event == GReplacedKey) return false;
  if (event->type() == QEvent::InputMethodQuery)
    return AnswerCompositionFont(static_cast<QWidget*>(watched), event);
  // What the user does is the program's work until it reaches a script's handler.
  const TScriptCodeScope userInput(false);
  return Translate(control, static_cast<QWidget*>(watched), event);
}

bool TMessageFilter::event(QEvent* event) {
  if (event->type() != PostedMessageEvent) return QObject::event(event);
  auto* posted = static_cast<TPostedMessage*>(event);
  TWinControl* control = FindControl(posted->Handle);
  if (!control) return true;
  try {
    TMessage m = posted->Message;
    Deliver(control, m, true);
  } catch (...) {
    HandleMessageException(control);
  }
  return true;
}

bool TMessageFilter::Translate(TWinControl* control, QWidget* widget, QEvent* event) {
  // While a form is freed its widgets go one by one and Qt moves the focus among the rest:
  // a control being destroyed takes no messages, so no handler runs on a half-destroyed form.
  if (control->ComponentState().Contains(csDestroying)) return false;
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool handled = !SendMouse(control, mouse, mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
          ws::CaptureMouse(nullptr);
        return handled;
      }
      case QEvent::Wheel:
        return !SendWheel(control, static_cast<QWheelEvent*>(event));
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        bool takenAway = false;
        String replaced;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool wantsDefault = SendKey(control, key, takenAway, replaced);
        // The widget types what the handlers left, as the platform's edit controls do.
        if (wantsDefault && takenAway && !replaced.isEmpty()) {
          QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, key->modifiers(), replaced);
          GReplacedKey = &typed;
          QCoreApplication::sendEvent(widget, &typed);
          GReplacedKey = nullptr;
        }
        if (!wantsDefault || takenAway) return true;
        // Keys belong to the focused control alone, as on the platform. Qt would offer a key
        // the widget ignores to every parent widget in turn, and a parent control would take it
        // as its own key (the form's OnKeyDown firing twice with KeyPreview on): let the widget
        // do its own work here and end the key's journey.
        static_cast<QObject*>(widget)->event(event);
        event->accept();
        return true;
      }
      case QEvent::FocusIn: {
        TMessage m{WM_SETFOCUS, 0, 0, 0};
        return !Deliver(control, m, false);
      }
      case QEvent::FocusOut: {
        TMessage m{WM_KILLFOCUS, 0, 0, 0};
        return !Deliver(control, m, false);
      }
      case QEvent::Enter:
        SetMouseControl(control);
        return false;
      case QEvent::Leave: {
        TControl* over = GetMouseControl();
        if (over == control || (over && over->Parent() == control)) SetMouseControl(nullptr);
        return false;
      }
      case QEvent::Resize:
        if (control->HandleAllocated()) ws::LayoutScrollBars(control->Handle());
        control->WidgetGeometryChanged(ws::Geometry(widget));
        return false;
      case QEvent::Move:
        control->WidgetGeometryChanged(ws::Geometry(widget));
        return false;
      case QEvent::Gesture:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
        return ws::TranslateGestureInput(control, widget, event);
      case QEvent::Close: {
        TMessage m{WM_CLOSE, 0, 0, 0};
        Deliver(control, m, false);
        event->ignore();
        return true;
      }
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate: {
        if (widget->parentWidget()) return false;
        TMessage m{WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                   0, 0};
        return !Deliver(control, m, false);
      }
      case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // The menu key reaches the control as a key, which asks for the menu itself.
        if (e->reason() == QContextMenuEvent::Keyboard) return true;
        TMessage m{WM_CONTEXTMENU, control->HandleAllocated() ? control->Handle() : 0,
                   PointToLParam(e->globalPos().x(), e->globalPos().y()), 0};
        return !Deliver(control, m, true);
      }
      case QEvent::Timer: {
        auto* e = static_cast<QTimerEvent*>(event);
        auto it = QtTimers().find(e->timerId());
        if (it == QtTimers().end()) return false;
        TMessage m{WM_TIMER, int32_t(it->second.ID), 0, 0};
        Deliver(control, m, true);
        return true;
      }
      case QEvent::StyleChange:
        // Qt restyles a widget for a desktop theme change too; only a new application style
        // is the application's look changing.
        if (QApplication::style() != LastApplicationStyle()) BroadcastStyleChanged();
        return false;
      case QEvent::ThemeChange: {
        // The desktop's look changed: windows hear of it as on the platform.
        TMessage m{WM_THEMECHANGED, 0, 0, 0};
        Deliver(control, m, false);
        return false;
      }
      case QEvent::QueryWhatsThis:
        event->accept();
        return true;
      case QEvent::WhatsThis: {
        // The caption's help button, then a click on the control.
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const TPoint offset = control->ClientOffset();
        TControl* target =
            control->ControlAtPos({at.x() - offset.X, at.y() - offset.Y}, false);
        ShowControlHelp(target ? target : control);
        event->accept();
        return true;
      }
      case QEvent::ToolTip:
        // Hints are the application's: a control shows one through its hint window.
        if (!Application) return false;
        if (Application->HintPauseRunning()) {
          event->accept();
          return true;
        }
        return Application->ShowHintFor(
            control, {static_cast<QHelpEvent*>(event)->globalPos().x(),
                      static_cast<QHelpEvent*>(event)->globalPos().y()});
      default:
        return false;
    }
  } catch (...) {
    HandleMessageException(control);
    return true;
  }
}

// ---- TControlWidget ------------------------------------------------------------------------

TControlWidget::TControlWidget(TWinControl* Control, QWidget* Parent)
    : QWidget(Parent), FControl(Control) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TControlWidget::paintEvent(QPaintEvent* Event) {
  try {
    DispatchPaint(FControl, this, Event->region(), true);
  } catch (...) {
    HandleMessageException(FControl);
  }
}

// Input a window does not handle stays with it; Qt would hand it to the parent widget.
void TControlWidget::mousePressEvent(QMouseEvent* Event) { Event->accept(); }
void TControlWidget::mouseReleaseEvent(QMouseEvent* Event) { Event->accept(); }
void TControlWidget::mouseDoubleClickEvent(QMouseEvent* Event) { Event->accept(); }
void TControlWidget::mouseMoveEvent(QMouseEvent* Event) { Event->accept(); }
void TControlWidget::wheelEvent(QWheelEvent* Event) { Event->accept(); }
void TControlWidget::keyPressEvent(QKeyEvent* Event) { Event->accept(); }
void TControlWidget::keyReleaseEvent(QKeyEvent* Event) { Event->accept(); }

// ---- TControlCanvas ------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TControlCanvas, "Controls")

namespace {
// What a canvas drew outside a paint: the image of the control's visible part, and where that
// part lies in the control.
struct TBacking {
  QImage Image;
  QPoint Origin;
  bool Shown = true;  // false: nothing of the control showed, what was drawn is lost
};

std::unordered_map<const TControlCanvas*, TBacking>& Backings() {
  static std::unordered_map<const TControlCanvas*, TBacking> map;
  return map;
}

// The part of the control its parents (and so the screen) can show, in its own coordinates. A
// control far larger than its window needs no image of what is never seen.
TRect VisiblePart(TControl* Control) {
  TRect visible = Rect(0, 0, Control->Width(), Control->Height());
  // The control's origin in the client coordinates of the parent reached. Positions and sizes
  // are held within the widget size limit, so these sums stay far from overflow.
  int left = 0, top = 0;
  for (TControl* c = Control; TWinControl* parent = c->Parent(); c = parent) {
    left += c->Left();
    top += c->Top();
    TRect client = parent->ClientRect();
    client.Offset(-left, -top);
    if (!IntersectRect(visible, visible, client)) return {};
    left += parent->ClientOffset().X;
    top += parent->ClientOffset().Y;
  }
  // The outermost control is a window at most as large as one can be.
  const TPoint limit = ws::MaxWindowSize();
  const TRect window = Rect(-left, -top, limit.X - left, limit.Y - top);
  return IntersectRect(visible, visible, window) ? visible : TRect{};
}
}  // namespace

TControlCanvas::TControlCanvas() = default;

TControlCanvas::~TControlCanvas() {
  DestroyHandle();
  Backings().erase(this);
}

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::FreeHandle() { SetHandle(0); }

void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  const int flags = TextFlags() & ~EtoRtlReading;
  SetTextFlags(FControl->UseRightToLeftReading() ? flags | EtoRtlReading : flags);
}

void TControlCanvas::CreateHandle() {
  if (QPainter* painter = ws::OpenBacking(this, FControl))
    SetOwnPainter(std::unique_ptr<QPainter>(painter));
}

void TControlCanvas::DestroyHandle() { TCanvas::DestroyHandle(); }

namespace ws {

QPainter* OpenBacking(TControlCanvas* Canvas, TControl* Control) {
  if (!Control || Control->Width() <= 0 || Control->Height() <= 0) return nullptr;
  TRect visible = VisiblePart(Control);
  const bool shown = !visible.IsEmpty();
  // A control out of sight still gets a painter, to measure text with; what it draws is lost,
  // as it would be on the screen.
  if (!shown) visible = Rect(0, 0, 1, 1);
  // Asked for before the image exists, so the invalidation does not drop it.
  Control->Invalidate();
  TBacking& backing = Backings()[Canvas];
  const QPoint origin(visible.Left, visible.Top);
  if (backing.Image.size() != QSize(visible.Width(), visible.Height()) ||
      backing.Origin != origin || backing.Shown != shown) {
    backing.Image =
        QImage(visible.Width(), visible.Height(), QImage::Format_ARGB32_Premultiplied);
    backing.Image.fill(Qt::transparent);
    backing.Origin = origin;
    backing.Shown = shown;
  }
  auto* painter = new QPainter(&backing.Image);
  painter->translate(-origin);
  return painter;
}

TPoint MaxWindowSize() {
  // Never below 4096, so that a window may stand a little over a small screen (and over the
  // offscreen platform's notional one).
  QSize size(4096, 4096);
  for (QScreen* screen : QGuiApplication::screens())
    size = size.expandedTo(screen->virtualGeometry().size());
  return {size.width(), size.height()};
}

void DropBacking(TControlCanvas* Canvas) {
  auto it = Backings().find(Canvas);
  if (it == Backings().end()) return;
  Canvas->FreeHandle();
  Backings().erase(it);
}

// What was drawn outside a paint stays, as it would on the screen, until the control is
// invalidated and paints itself anew.
void FlushBacking(TControlCanvas* Canvas, QPainter* Painter) {
  auto it = Backings().find(Canvas);
  if (it == Backings().end()) return;
  Canvas->FreeHandle();
  if (it->second.Shown) Painter->drawImage(it->second.Origin, it->second.Image);
}

void PaintThroughCanvas(TControlCanvas* Canvas, HDC DC, const std::function<void()>& Paint) {
  auto* painter = TMessageData::Find<QPainter>(DC);
  if (!painter) return;
  Canvas->Lock();
  Canvas->AttachPainter(painter);
  auto release = ScopeExit([Canvas] {
    Canvas->DetachPainter();
    Canvas->Unlock();
  });
  Paint();
  FlushBacking(Canvas, painter);
}

}  // namespace ws

// ---- Handles, sending and posting ----------------------------------------------------------

TWinControl* FindControl(HWND Handle) {
  if (Handle == 0) return nullptr;
  auto& table = Handles().Controls;
  auto it = table.find(Handle);
  return it == table.end() ? nullptr : it->second;
}

bool IsVCLControl(HWND Handle) { return FindControl(Handle) != nullptr; }

HWND GetFocus() {
  // A control built of several widgets (an edit's inner line) has the focus on an inner one.
  for (const QObject* w = QApplication::focusWidget(); w; w = w->parent())
    if (TWinControl* control = ControlOfWidget(w))
      return control->HandleAllocated() ? control->Handle() : 0;
  return 0;
}

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* control = FindControl(Handle);
  return control ? control->Perform(Msg, WParam, LParam) : 0;
}

bool PostMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FindControl(Handle)) return false;
  QCoreApplication::postEvent(&Filter(), new TPostedMessage(Handle, {Msg, WParam, LParam, 0}));
  return true;
}

UINT SetTimer(HWND Handle, UINT IDEvent, UINT Elapse) {
  TWinControl* control = FindControl(Handle);
  if (!control) return 0;
  KillTimer(Handle, IDEvent);
  const int id = control->Widget()->startTimer(int(std::max<UINT>(Elapse, 1)));
  if (id == 0) return 0;
  TimerIds()[{Handle, IDEvent}] = id;
  QtTimers()[id] = {Handle, IDEvent};
  return IDEvent;
}

bool KillTimer(HWND Handle, UINT IDEvent) {
  auto it = TimerIds().find({Handle, IDEvent});
  if (it == TimerIds().end()) return false;
  if (TWinControl* control = FindControl(Handle))
    if (QWidget* w = control->WidgetIfAllocated()) w->killTimer(it->second);
  QtTimers().erase(it->second);
  TimerIds().erase(it);
  return true;
}

void SetApplicationMessageHook(TMessageHook Hook) { GMessageHook = Hook; }
void SetSettingChangeHook(TSettingChangeHook Hook) { GSettingChangeHook = Hook; }

namespace {

// The widget under a screen point that takes input. A window that only shows something (the
// drag image under the mouse) is looked through, to the window below: the active one where
// several are there.
QWidget* InputWidgetAt(QPoint Pos) {
  QWidget* w = QApplication::widgetAt(Pos);
  if (!w || !w->window()->windowFlags().testFlag(Qt::WindowTransparentForInput)) return w;
  QWidget* below = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top->windowFlags().testFlag(Qt::WindowTransparentForInput) ||
        !top->geometry().contains(Pos))
      continue;
    if (!below || top == QApplication::activeWindow() || top == QApplication::activeModalWidget())
      below = top;
  }
  if (!below) return nullptr;
  QWidget* child = below->childAt(below->mapFromGlobal(Pos));
  return child ? child : below;
}

}  // namespace

TWinControl* FindVCLWindow(TPoint Pos) {
  for (QWidget* w = InputWidgetAt(QPoint(Pos.X, Pos.Y)); w; w = w->parentWidget())
    if (TWinControl* control = ControlOfWidget(w)) return control;
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* window = FindVCLWindow(Pos);
  if (!window) return nullptr;
  if (TControl* inner = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled))
    return inner;
  return window;
}

// ---- The control under the mouse -----------------------------------------------------------

namespace {
QPointer<QObject> GMouseControlGuard;
TControl* GMouseControl = nullptr;
int GMouseControlHandle = 0;
}  // namespace

TControl* GetMouseControl() {
  if (GMouseControl && HandleToObject(GMouseControlHandle) != GMouseControl) GMouseControl = nullptr;
  return GMouseControl;
}

void SetMouseControl(TControl* Control) {
  TControl* old = GetMouseControl();
  if (old == Control) return;
  GMouseControl = Control;
  GMouseControlHandle = ObjectToHandle(Control);
  if (old) old->Perform(CM_MOUSELEAVE);
  if (Control && GetMouseControl() == Control) Control->Perform(CM_MOUSEENTER);
  if (Application && GetMouseControl() == Control) Application->MouseControlChanged(Control);
}

// ---- widgetset.h ---------------------------------------------------------------------------

namespace ws {

namespace {

// What the widget set keeps for a window beside its widget, once the widget goes.
void ForgetWindow(TWinControl* Control, const QWidget* Widget, HWND Handle) {
  Validated().remove(Widget);
  Invalidated().remove(Widget);
  Handles().Controls.erase(Handle);
  ForgetTimers(Handle);
  ForgetScrollBars(Handle);
  ForgetCaret(Handle);
  WheelStates().remove(Control);
}

}  // namespace

QWidget* CreateControlWidget(TWinControl* Control, QWidget* ParentWidget) {
  return new TControlWidget(Control, ParentWidget);
}

HWND AttachWidget(TWinControl* Control, QWidget* Widget) {
  const HWND handle = Handles().Allocate(Control);
  WidgetControls().insert(Widget, Control);
  Widget->installEventFilter(&Filter());
  static QPointer<QCoreApplication> watched;
  if (watched != QCoreApplication::instance()) {
    watched = QCoreApplication::instance();
    watched->installEventFilter(new TApplicationFilter(watched));
    LastApplicationStyle() = QApplication::style();
  }
  // Windows get WM_MOUSEMOVE whether or not a button is down; Qt sends button-less moves only
  // to widgets that track the mouse.
  Widget->setMouseTracking(true);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) {
    area->viewport()->installEventFilter(&ViewportFilter());
    area->viewport()->setMouseTracking(true);
  }
  QObject::connect(Widget, &QObject::destroyed, &Filter(), [Widget, Control, handle]() {
    // Qt deleted the widget with a parent window before the control let it go.
    if (WidgetControls().value(Widget) == Control) {
      WidgetControls().remove(Widget);
      ForgetWindow(Control, Widget, handle);
      Control->WidgetDestroyed();
    }
  });
  return handle;
}

void DetachWidget(TWinControl* Control, QWidget* Widget, HWND Handle) {
  if (WidgetControls().value(Widget) == Control) WidgetControls().remove(Widget);
  ForgetWindow(Control, Widget, Handle);
  Widget->removeEventFilter(&Filter());
}

void DestroyWidget(TWinControl* Control, QWidget* Widget, HWND Handle) {
  DetachWidget(Control, Widget, Handle);
  Widget->hide();
  delete Widget;
}

void SetParentWidget(QWidget* Widget, QWidget* ParentWidget) {
  const bool visible = !Widget->isHidden();
  Widget->setParent(ParentWidget);
  if (visible) Widget->show();
}

void SetGeometry(QWidget* Widget, const TRect& Bounds) {
  const QSize size(std::max(Bounds.Width(), 0), std::max(Bounds.Height(), 0));
  // A window whose place stays is only resized: placing it again would put its client area
  // where its frame stood, and the window would shift by the frame's width.
  if (Widget->isWindow() && Widget->pos() == QPoint(Bounds.Left, Bounds.Top)) {
    Widget->setAttribute(Qt::WA_Moved);
    Widget->resize(size);
  } else {
    Widget->setGeometry(QRect(QPoint(Bounds.Left, Bounds.Top), size));
  }
  FitStyleToSize(Widget);
}

TRect Geometry(QWidget* Widget) {
  const QRect g = Widget->geometry();
  return Bounds(g.x(), g.y(), g.width(), g.height());
}

void SetVisible(QWidget* Widget, bool Visible) { Widget->setVisible(Visible); }
bool IsVisible(QWidget* Widget) { return Widget->isVisible(); }
void SetEnabled(QWidget* Widget, bool Enabled) { Widget->setEnabled(Enabled); }
void SetMouseTransparent(QWidget* Widget, bool Transparent) {
  Widget->setAttribute(Qt::WA_TransparentForMouseEvents, Transparent);
}
void SetFont(QWidget* Widget, TFont* Font) { Widget->setFont(Font->QtFont()); }

void SetCursor(QWidget* Widget, TCursor Cursor) {
  Qt::CursorShape shape;
  switch (Cursor) {
    case crDefault: Widget->unsetCursor(); return;
    case crCross: shape = Qt::CrossCursor; break;
    case crIBeam: shape = Qt::IBeamCursor; break;
    case crSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case crSizeNS: shape = Qt::SizeVerCursor; break;
    case crSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case crSizeWE: shape = Qt::SizeHorCursor; break;
    case crUpArrow: shape = Qt::UpArrowCursor; break;
    case crHourGlass: case crSQLWait: shape = Qt::WaitCursor; break;
    case crDrag: case crMultiDrag: shape = Qt::DragCopyCursor; break;
    case crNoDrop: case crNo: shape = Qt::ForbiddenCursor; break;
    case crHSplit: shape = Qt::SplitHCursor; break;
    case crVSplit: shape = Qt::SplitVCursor; break;
    case crAppStart: shape = Qt::BusyCursor; break;
    case crHelp: shape = Qt::WhatsThisCursor; break;
    case crHandPoint: shape = Qt::PointingHandCursor; break;
    case crSizeAll: shape = Qt::SizeAllCursor; break;
    default: shape = Qt::ArrowCursor; break;
  }
  Widget->setCursor(shape);
}

void SetToolTip(QWidget* Widget, const String& Text) { Widget->setToolTip(Text); }

void SetImeMode(QWidget* Widget, TImeMode Mode) {
  Widget->setAttribute(Qt::WA_InputMethodEnabled, Mode != imDisable && Mode != imClose);
  Qt::InputMethodHints hints = Widget->inputMethodHints() & ~Qt::ImhPreferLatin;
  if (Mode == imAlpha || Mode == imSAlpha) hints |= Qt::ImhPreferLatin;
  Widget->setInputMethodHints(hints);
}

bool InputMethodEnabled(QWidget* Widget) {
  return Widget->testAttribute(Qt::WA_InputMethodEnabled);
}

void SetInputMethodEnabled(QWidget* Widget, bool Enabled) {
  Widget->setAttribute(Qt::WA_InputMethodEnabled, Enabled);
}

void SetPreferLatin(QWidget* Widget, bool Latin) {
  Qt::InputMethodHints hints = Widget->inputMethodHints() & ~Qt::ImhPreferLatin;
  if (Latin) hints |= Qt::ImhPreferLatin;
  Widget->setInputMethodHints(hints);
}

void SetFocusPolicy(QWidget* Widget, bool TabStop) {
  // A window takes the focus from the keyboard when it is a tab stop, and from a click only
  // when its own handler asks for it (SetFocus).
  if (dynamic_cast<TControlWidget*>(Widget))
    Widget->setFocusPolicy(TabStop ? Qt::StrongFocus : Qt::NoFocus);
  else if (!TabStop)
    Widget->setFocusPolicy(Qt::ClickFocus);
}

void SetFocus(QWidget* Widget) {
  if (!Widget) return;
  Widget->setFocus(Qt::OtherFocusReason);
}

bool HasFocus(QWidget* Widget) { return Widget->hasFocus(); }
bool IsUnderMouse(QWidget* Widget) { return Widget->underMouse(); }

void SetTabOrder(const std::vector<QWidget*>& Chain) {
  for (size_t i = 1; i < Chain.size(); ++i) QWidget::setTabOrder(Chain[i - 1], Chain[i]);
}

void Raise(QWidget* Widget) { Widget->raise(); }
void Lower(QWidget* Widget) { Widget->lower(); }
void StackUnder(QWidget* Widget, QWidget* Above) { Widget->stackUnder(Above); }

TPoint MapToGlobal(QWidget* Widget, TPoint Point) {
  const QPoint p = Widget->mapToGlobal(QPoint(Point.X, Point.Y));
  return {p.x(), p.y()};
}

TPoint CursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

// Taken only while a button is held, and given back at the release that ends the gesture
// (TMessageFilter): a capture nobody gives back never holds the mouse beyond one press.
QPointer<QWidget>& CapturingWidget() {
  static QPointer<QWidget> widget;
  return widget;
}

void CaptureMouse(QWidget* Widget) {
  QPointer<QWidget>& current = CapturingWidget();
  if (current == Widget) return;
  if (current) current->releaseMouse();
  current = nullptr;
  if (!Widget || !Widget->isVisible() || QGuiApplication::mouseButtons() == Qt::NoButton ||
      QApplication::activePopupWidget())
    return;
  Widget->grabMouse();
  current = Widget;
}

namespace {

// The part of the widget a paint call names (nullptr: all of it).
QRect PaintArea(const QWidget* Widget, const TRect* Rect) {
  if (!Rect) return Widget->rect();
  // Rectangles are the control's client coordinates; a form's menu bar lies above them.
  const TWinControl* control = WidgetControls().value(Widget);
  const TPoint offset = control ? control->ClientOffset() : TPoint{};
  return ToQRect(*Rect).translated(offset.X, offset.Y);
}

}  // namespace

void Invalidate(QWidget* Widget, const TRect* Rect) {
  const QRect area = PaintArea(Widget, Rect);
  auto it = Validated().find(Widget);
  if (it != Validated().end()) it.value() -= area;
  Invalidated()[Widget] += area;
  Widget->update(area);
}

bool SendInputMessage(TWinControl* Control, TMessage& Message) {
  if (!PassesHook(Control, Message)) return false;
  Control->WindowProc(Message);
  return true;
}

void Validate(QWidget* Widget, const TRect* Rect) {
  const QRect area = PaintArea(Widget, Rect);
  const QRegion pending = Invalidated().value(Widget).intersected(area);
  if (!pending.isEmpty()) Validated()[Widget] += pending;
}

void UpdateNow(QWidget* Widget) {
  if (Widget->isVisible()) Widget->repaint();
}

void FillRect(QPainter* Painter, const TRect& Rect, TColor Color) {
  Painter->fillRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), ColorToQColor(Color));
}

void BeginChildPaint(QPainter* Painter, const TRect& Bounds) {
  Painter->save();
  Painter->setClipRect(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height(),
                       Qt::IntersectClip);
  Painter->translate(Bounds.Left, Bounds.Top);
}

void EndChildPaint(QPainter* Painter) { Painter->restore(); }

bool NeedsPaint(QPainter* Painter, const TRect& Bounds) {
  if (!Painter->hasClipping()) return true;
  return Painter->clipBoundingRect().intersects(
      QRectF(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height()));
}

QImage Grab(QWidget* Widget) {
  QImage image(Widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  Widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

void RenderTo(QWidget* Widget, QPainter* Painter, TPoint Offset) {
  Widget->render(Painter, QPoint(Offset.X, Offset.Y), QRegion(), QWidget::DrawChildren);
}

namespace {
int GBackgroundRenders = 0;
}

void RenderBackground(QWidget* Widget, QPainter* Painter, const TRect& Source, TPoint Offset) {
  if (Source.IsEmpty()) return;
  ++GBackgroundRenders;
  auto done = ScopeExit([] { --GBackgroundRenders; });
  Widget->render(Painter, QPoint(Offset.X, Offset.Y),
                 QRegion(Source.Left, Source.Top, Source.Width(), Source.Height()),
                 QWidget::DrawWindowBackground);
}

bool RenderingBackground() { return GBackgroundRenders > 0; }

void DefaultWindowProc(TWinControl* Control, TMessage& Message) {
  auto& stack = Translations();
  if (!stack.empty() && stack.back().Control == Control && stack.back().Msg == Message.Msg)
    stack.back().WantsDefault = true;
}

TShiftState InputShiftState() { return GInputShift; }

}  // namespace ws

}  // namespace orv
