/*
 * Gives each window an input context of its own on top of Qt's one application-wide input method.
 * Imm32GetContext finds or makes a record in a table shared by the whole program, and the other
 * routines that take its handle look the record up through Find, which refuses one whose control
 * is gone. Setters store the value in the record first and then pass what Qt can use to the
 * control's widget, if it has one by then. The table has no lock, so calls belong on the thread
 * that runs the widgets.
 */
#include "platform/gui/ime.h"

#include "platform/gui/widgetset.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orv {

namespace {

struct TInputContext {
  HIMC Handle;
  HWND Window;
  // The window's control by object handle: a window handle given again later to another
  // window must not find this record.
  int Control;
  // Taken from InputMethodEnabled when the record is made; afterwards Imm32SetOpenStatus writes
  // it.
  bool Open;
  // Starts native, so Latin input is not preferred until a caller clears that bit.
  uint32_t Conversion = IME_CMODE_NATIVE;
  uint32_t Sentence = 0;
  TImeCompositionFont Font{};
};

// Next starts at 1 because 0 means no context, and it just counts up, so the handle of a dropped
// record is not passed on to a newer one.
struct TInputContexts {
  std::vector<TInputContext> Items;
  HIMC Next = 1;
  String ImeName;
};

TInputContexts& Contexts() {
  static TInputContexts contexts;
  return contexts;
}

// The context of a live window (stale records of freed windows drop out).
TInputContext* Find(HIMC hImc) {
  // The pointer handed out points into this vector: the next insertion or erasure may invalidate
  // it, so callers use it at once and do not keep it.
  auto& items = Contexts().Items;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->Handle != hImc) continue;
    if (!HandleToObject(it->Control, TWinControl::StaticClass())) {
      items.erase(it);
      return nullptr;
    }
    return &*it;
  }
  return nullptr;
}

// Callers pass a context fresh from Find, which has just proved the control alive, so they use the
// result without a null check.
TWinControl* ControlOf(const TInputContext& Context) {
  return static_cast<TWinControl*>(HandleToObject(Context.Control, TWinControl::StaticClass()));
}

// The widget's own setting decides once there is one; before that the answer is derived from
// ImeMode, where disabled and closed both count as off.
bool InputMethodEnabled(TWinControl* Control) {
  QWidget* widget = Control->WidgetIfAllocated();
  return widget ? ws::InputMethodEnabled(widget)
                : Control->ImeMode() != imDisable && Control->ImeMode() != imClose;
}

// Qt keeps the answers of the focused object, so after a change it must be told to ask again.
void UpdateFocusedInputMethod(TWinControl* Control) {
  QWidget* widget = Control->WidgetIfAllocated();
  if (widget && ws::HasFocus(widget))
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

void SetInputMethodEnabled(TWinControl* Control, bool Enable) {
  if (QWidget* widget = Control->WidgetIfAllocated()) {
    ws::SetInputMethodEnabled(widget, Enable);
    UpdateFocusedInputMethod(Control);
  }
}

}  // namespace

void SetImeMode(HWND hWnd, TImeMode Mode) {
  if (TWinControl* control = FindControl(hWnd)) control->SetImeMode(Mode);
}

void SetImeName(const String& Name) { Contexts().ImeName = Name; }
String ImeName() { return Contexts().ImeName; }

bool Win32NLSEnableIME(HWND hWnd, bool Enable) {
  TWinControl* control = FindControl(hWnd);
  if (!control) return false;
  // Creates the widget first: without one SetInputMethodEnabled does nothing and the request would
  // be lost.
  control->HandleNeeded();
  // Read before the change, since the caller gets the former state back.
  const bool was = InputMethodEnabled(control);
  SetInputMethodEnabled(control, Enable);
  return was;
}

HIMC Imm32GetContext(HWND hWnd) {
  TWinControl* control = FindControl(hWnd);
  if (!control) return 0;
  const int object = ObjectToHandle(control);
  auto& items = Contexts().Items;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->Window != hWnd) continue;
    if (it->Control == object) return it->Handle;
    // The erasure invalidates the iterator, so the loop must end here; a fresh record follows
    // below.
    items.erase(it);  // the record of an earlier window with this handle
    break;
  }
  const HIMC handle = Contexts().Next++;
  items.push_back({handle, hWnd, object, InputMethodEnabled(control)});
  return handle;
}

// Frees nothing: the record stays, and the next Imm32GetContext for the window returns the same
// handle with its state intact.
bool Imm32ReleaseContext(HWND hWnd, HIMC hImc) {
  const TInputContext* context = Find(hImc);
  return context && context->Window == hWnd;
}

// Both outputs keep their old values when the call fails.
bool Imm32GetConversionStatus(HIMC hImc, uint32_t& Conversion, uint32_t& Sentence) {
  const TInputContext* context = Find(hImc);
  if (!context) return false;
  Conversion = context->Conversion;
  Sentence = context->Sentence;
  return true;
}

bool Imm32SetConversionStatus(HIMC hImc, uint32_t Conversion, uint32_t Sentence) {
  TInputContext* context = Find(hImc);
  if (!context) return false;
  context->Conversion = Conversion;
  context->Sentence = Sentence;
  TWinControl* control = ControlOf(*context);
  if (QWidget* widget = control->WidgetIfAllocated()) {
    // The native bit alone reaches the widget: 0x0009 (native and full shape) leaves Latin
    // unpreferred, 0x0008 prefers it. The other bits and the sentence mode are merely stored for
    // reading back.
    ws::SetPreferLatin(widget, !(Conversion & IME_CMODE_NATIVE));
    UpdateFocusedInputMethod(control);
  }
  return true;
}

bool Imm32GetOpenStatus(HIMC hImc) {
  const TInputContext* context = Find(hImc);
  return context && context->Open;
}

bool Imm32SetOpenStatus(HIMC hImc, bool Open) {
  TInputContext* context = Find(hImc);
  if (!context) return false;
  context->Open = Open;
  SetInputMethodEnabled(ControlOf(*context), Open);
  return true;
}

bool Imm32GetCompositionFont(HIMC hImc, TImeCompositionFont& Font) {
  const TInputContext* context = Find(hImc);
  if (!context) return false;
  Font = context->Font;
  return true;
}

bool Imm32SetCompositionFont(HIMC hImc, const TImeCompositionFont& Font) {
  TInputContext* context = Find(hImc);
  if (!context) return false;
  context->Font = Font;
  if (QWidget* widget = ControlOf(*context)->WidgetIfAllocated()) {
    // Fields left empty or zero keep Qt's defaults. Heights of -16 and 16 both give 16 pixels, and
    // a positive weight is held within 1 to 1000, the range QFont accepts.
    QFont font;
    if (!Font.FaceName.isEmpty()) font.setFamily(Font.FaceName);
    if (Font.Height != 0) font.setPixelSize(std::abs(Font.Height));
    if (Font.Weight > 0) font.setWeight(QFont::Weight(std::clamp(int(Font.Weight), 1, 1000)));
    font.setItalic(Font.Italic);
    font.setUnderline(Font.Underline);
    font.setStrikeOut(Font.StrikeOut);
    ws::SetCompositionFont(widget, font);
  }
  return true;
}

bool Imm32IsIME(HKL) {
  const String platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") return false;
  const QByteArray module = qgetenv("QT_IM_MODULE");
  return !module.isEmpty() && module != "none" && module != "compose";
}

bool Imm32NotifyIME(HIMC hImc, uint32_t dwAction, uint32_t dwIndex, uint32_t) {
  const TInputContext* context = Find(hImc);
  if (!context) return false;
  QWidget* widget = ControlOf(*context)->WidgetIfAllocated();
  // Qt's input method serves the focused object, so acting for another window would disturb
  // someone else's composition.
  if (!widget || !ws::HasFocus(widget)) return false;
  QInputMethod* method = QGuiApplication::inputMethod();
  switch (dwAction) {
    case NI_COMPOSITIONSTR:
      // commit keeps the text composed so far, reset throws it away.
      if (dwIndex == CPS_COMPLETE) method->commit();
      else if (dwIndex == CPS_CANCEL) method->reset();
      else return false;
      return true;
    case NI_OPENCANDIDATE: method->show(); return true;
    case NI_CLOSECANDIDATE: method->hide(); return true;
    default: return false;
  }
}

}  // namespace orv
