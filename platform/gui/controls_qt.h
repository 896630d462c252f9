#pragma once
// For the Qt backends of control kinds only: how a kind built on its own Qt widget class keeps
// the message protocol. Engine code and headers that engine code includes never include this.

#include "platform/gui/controls.h"

#include <QWidget>

namespace orv {

// Sends the paint messages (WM_ERASEBKGND unless Erase is false, then WM_PAINT) of a paint
// event to the control: a kind on a Qt widget calls it from its paintEvent after the widget's
// own painting, so that its non-windowed children and its OnPaint show.
void DispatchPaint(TWinControl* Control, QWidget* Widget, const QRegion& Region, bool Erase);

// The control a widget belongs to (nullptr for widgets of no control).
TWinControl* ControlOfWidget(const QObject* Widget);

// The plain widget of windowed controls: it paints through the control's messages and keeps
// input events to itself, as a window does.
class TControlWidget : public QWidget {
public:
  TControlWidget(TWinControl* Control, QWidget* Parent);
  TWinControl* Control() const { return FControl; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;

private:
  TWinControl* FControl;
};

}  // namespace orv
