// The widget-set calls of top-level windows (frames, show state, activation, the form's menu
// bar) and of what Qt keeps for the whole application (the override cursor, the beep, the wheel
// setting).

#include "platform/gui/widgetset.h"

#include "platform/gui/menus.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace orv::ws {

void SetWindowFrame(QWidget* Widget, TFormBorderStyle BorderStyle, TBorderIcons BorderIcons,
                    bool StayOnTop, bool Owned) {
  // The window system keeps a window over its owner only when it is a dialog.
  Qt::WindowFlags flags = Owned ? Qt::Dialog : Qt::Window;
  switch (BorderStyle) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsToolWindow: flags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeToolWin: flags = Qt::Tool; break;
    case bsSingle: flags |= Qt::MSWindowsFixedSizeDialogHint; break;
    default: break;
  }
  if (BorderStyle != bsNone) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (BorderIcons.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint;
    if (BorderIcons.Contains(biMinimize) && BorderStyle != bsDialog)
      flags |= Qt::WindowMinimizeButtonHint;
    if (BorderIcons.Contains(biMaximize) && BorderStyle != bsDialog)
      flags |= Qt::WindowMaximizeButtonHint;
    if (BorderIcons.Contains(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
  }
  if (StayOnTop) flags |= Qt::WindowStaysOnTopHint;
  const bool visible = Widget->isVisible();
  Widget->setWindowFlags(flags);
  if (visible) Widget->show();
}

void MakeToolTipWindow(QWidget* Widget) {
  Widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  Widget->setAttribute(Qt::WA_ShowWithoutActivating);
}

void PrepareFormWidget(QWidget* Widget, bool AcceptDrops) {
  Widget->setAttribute(Qt::WA_NoSystemBackground);
  Widget->setAcceptDrops(AcceptDrops);
}

void KeepOnClose(QWidget* Widget) { Widget->setAttribute(Qt::WA_DeleteOnClose, false); }
void SetWindowTitle(QWidget* Widget, const String& Title) { Widget->setWindowTitle(Title); }
void SetAcceptDrops(QWidget* Widget, bool Accept) { Widget->setAcceptDrops(Accept); }

void SetWindowModal(QWidget* Widget, bool Modal) {
  Widget->setWindowModality(Modal ? Qt::ApplicationModal : Qt::NonModal);
}

void SetWindowModalOver(QWidget* Widget, QWidget* Over) {
  Widget->setWindowModality(Qt::WindowModal);
  Widget->winId();
  if (QWindow* window = Widget->windowHandle())
    window->setTransientParent(Over ? Over->window()->windowHandle() : nullptr);
}

void ShowWindow(QWidget* Widget, TWindowState State) {
  switch (State) {
    case wsMinimized: Widget->showMinimized(); break;
    case wsMaximized: Widget->showMaximized(); break;
    default: Widget->show(); break;
  }
}

void ChangeWindowState(QWidget* Widget, TWindowState State) {
  if (State == wsNormal) Widget->showNormal();
  else ShowWindow(Widget, State);
}

namespace {
// Counts the windows the program itself has brought forward.
int ActivationsAsked = 0;
}  // namespace

void Activate(QWidget* Widget) {
  ++ActivationsAsked;
  Widget->activateWindow();
}

void BringForwardWhenMapped(QWidget* Window) {
  // A raise asked before the window manager has taken the window on is lost, and when that is
  // varies with the window manager and the load: asked again a few times, up to a moment
  // later. The window manager may give such a window the focus and still leave it behind.
  // A window the program brings forward meanwhile (a pause shows its line) stays in front.
  const int asked = ActivationsAsked;
  for (int delay : {0, 150, 500, 1500})
    QTimer::singleShot(delay, Window, [Window, asked] {
      if (!Window->isVisible() || ActivationsAsked != asked) return;
      // A window with an owner is kept just above that owner: the owners come forward first.
      QList<QWidget*> chain;
      for (QWidget* w = Window; w && !chain.contains(w); w = WindowOwner(w)) chain.prepend(w);
      for (QWidget* w : chain) w->raise();
      if (!Window->isActiveWindow()) Window->activateWindow();
    });
}

QWidget* WindowOwner(QWidget* Window) {
  if (QWindow* shown = Window->windowHandle(); shown && shown->transientParent()) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == shown->transientParent()) return top;
  }
  QWidget* parent = Window->parentWidget();
  return parent ? parent->window() : nullptr;
}

void SetWindowOwner(QWidget* Window, QWidget* Owner) {
  QWidget* owner = Owner ? Owner->window() : nullptr;
  // A parent is what Qt keeps the owned window over (and destroys with it), but a new one
  // hides the window first, and a dialog that hides ends its modal loop: a dialog on the
  // screen gets its owner at the window system's level only.
  auto* dialog = qobject_cast<QDialog*>(Window);
  if (dialog && dialog->isVisible()) {
    if (owner) owner->winId();
    Window->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    return;
  }
  const bool visible = Window->isVisible();
  Window->setParent(owner, Window->windowFlags());
  if (visible) Window->show();
}

void LeavePlacement(QWidget* Window) { Window->setAttribute(Qt::WA_Moved, false); }

namespace {
std::function<TRect(QWidget*)>& FrameMarginsProbe() {
  static std::function<TRect(QWidget*)> probe;
  return probe;
}
}  // namespace

void SetFrameMarginsProbe(std::function<TRect(QWidget*)> Probe) {
  FrameMarginsProbe() = std::move(Probe);
}

TRect FrameMargins(QWidget* Window) {
  if (!Window || !Window->isVisible()) return {};
  if (FrameMarginsProbe()) return FrameMarginsProbe()(Window);
  const QRect frame = Window->frameGeometry(), client = Window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(),
          frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void PlaceFrameAt(QWidget* Window, TPoint At) {
  Window->move(At.X, At.Y);
  // The frame is known only once the window manager has taken the window on, which takes a
  // while: looked for a few times, and the window moved in by it once.
  auto placed = std::make_shared<bool>(false);
  for (int delay : {0, 50, 150, 500, 1500})
    QTimer::singleShot(delay, Window, [Window, At, placed] {
      if (*placed || !Window->isVisible()) return;
      const TRect frame = FrameMargins(Window);
      if (frame.Left == 0 && frame.Top == 0) return;
      *placed = true;
      Window->setGeometry(QRect(QPoint(At.X + frame.Left, At.Y + frame.Top), Window->size()));
    });
}

void SetPopupOwner(QWidget* Window, QWidget* Owner) {
  QWidget* top = Window->window();
  top->winId();
  QWindow* owner = nullptr;
  if (Owner) {
    Owner->window()->winId();
    owner = Owner->window()->windowHandle();
  }
  if (top->windowHandle()->transientParent() != owner)
    top->windowHandle()->setTransientParent(owner);
}

int UpdateMenuBar(QPointer<QMenuBar>& Bar, TMainMenu* Menu, QWidget* Window, int Width) {
  if (Bar && (!Menu || !Window)) {
    delete Bar;
    Bar = nullptr;
  }
  if (Menu && Window && !Bar) Bar = Menu->CreateMenuBar(Window);
  const int height = Bar ? Bar->sizeHint().height() : 0;
  if (Bar) {
    Bar->setGeometry(0, 0, Width, height);
    Bar->show();
  }
  return height;
}

void ResizeMenuBar(const QPointer<QMenuBar>& Bar, int Width, int Height) {
  if (Bar) Bar->setGeometry(0, 0, Width, Height);
}

namespace {
// The shape of a cursor number is chosen where widgets get theirs.
QCursor CursorOf(TCursor Cursor) {
  QWidget probe;
  SetCursor(&probe, Cursor);
  return probe.cursor();
}
}  // namespace

void SetOverrideCursor(TCursor Cursor) { QApplication::setOverrideCursor(CursorOf(Cursor)); }
void ChangeOverrideCursor(TCursor Cursor) {
  QApplication::changeOverrideCursor(CursorOf(Cursor));
}
void RestoreOverrideCursor() { QApplication::restoreOverrideCursor(); }

void Beep() { QApplication::beep(); }
int WheelScrollLines() { return QApplication::wheelScrollLines(); }
int KeyboardSearchPause() { return QApplication::keyboardInputInterval(); }

}  // namespace orv::ws
