// What drop-down lists and pop-up windows need of the widgets: they leave the focus in the
// control that opened them.

#include "platform/gui/dropdown.h"

#include "platform/gui/controls.h"

#include <QWidget>
#include <QWindow>

namespace orv {

void KeepFocusAway(TWinControl* Control) {
  Control->HandleNeeded();
  QWidget* widget = Control->Widget();
  if (!widget) return;
  widget->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

void ShowPopupWindow(TWinControl* Window, TWinControl* Opener, const TRect& Bounds) {
  Window->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  KeepFocusAway(Window);
  QWidget* widget = Window->Widget();
  if (!widget) return;
  // A tool-tip window: no frame, above the others, not activated when shown, and left alone
  // by the window manager, which would place a window of its own liking.
  if (widget->windowType() != Qt::ToolTip) {
    widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  // It belongs to the opener's window: a modal form would block its clicks otherwise.
  widget->winId();
  if (Opener && Opener->HandleAllocated() && widget->windowHandle())
    if (QWindow* owner = Opener->Widget()->window()->windowHandle())
      widget->windowHandle()->setTransientParent(owner);
  widget->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  Window->SetVisible(true);
  widget->show();
  widget->raise();
}

void HidePopupWindow(TWinControl* Window) {
  Window->SetVisible(false);
  if (Window->HandleAllocated())
    if (QWidget* widget = Window->Widget()) widget->hide();
}

}  // namespace orv
