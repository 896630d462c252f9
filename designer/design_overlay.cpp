// The overlay widget of the form designer.

#include "designer/design_overlay.h"

#include "platform/gui/controls.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace orv {

class TOverlayWidget : public QWidget {
public:
  TOverlayWidget(QWidget* Parent, TDesignOverlay* Owner) : QWidget(Parent), FOwner(Owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Parent->installEventFilter(this);
  }
  TDesignOverlay* FOwner;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The host grew or got a new child window: stay over all of it.
    if (Watched == parent() && (Event->type() == QEvent::Resize ||
                                Event->type() == QEvent::ChildAdded))
      QMetaObject::invokeMethod(this, [this] { Cover(); }, Qt::QueuedConnection);
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    if (!FOwner) return;
    QPainter p(this);
    const TPoint origin = FOwner->FHost->ClientOffset();
    p.translate(origin.X, origin.Y);
    for (const TOverlayItem& item : FOwner->FItems) {
      const TRect& r = item.Rect;
      switch (item.Shape) {
        case osFrame: {
          // The platform's 2-pixel frame drawn as (Left + 1, Top + 1, Right, Bottom).
          QPen pen(ColorToQColor(item.Color), 2);
          pen.setJoinStyle(Qt::MiterJoin);
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          p.drawRect(QRectF(r.Left + 1, r.Top + 1, r.Width() - 1, r.Height() - 1));
          break;
        }
        case osRubberBand: {
          QPen pen(Qt::black, 1, Qt::DotLine);
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          p.drawRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
          break;
        }
        case osLine:
          p.setPen(QPen(ColorToQColor(item.Color), 1));
          p.drawLine(r.Left, r.Top, r.Right, r.Bottom);
          break;
      }
    }
    const QColor mark = ColorToQColor(FOwner->FMarkColor);
    const int g = FOwner->FMarkSize;
    for (const TRect& r : FOwner->FMarks) {
      for (TPoint c : {TPoint{r.Left, r.Top}, TPoint{r.Left, r.Bottom - g},
                       TPoint{r.Right - g, r.Top}, TPoint{r.Right - g, r.Bottom - g}})
        p.fillRect(c.X, c.Y, g, g, mark);
    }
  }

public:
  void Cover() {
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    raise();
  }
};

TDesignOverlay::TDesignOverlay(TWinControl* Host) : FHost(Host) {
  auto* widget = new TOverlayWidget(Host->Widget(), this);
  FWidget = widget;
  widget->Cover();
  widget->show();
}

TDesignOverlay::~TDesignOverlay() {
  // Gone already when the host's window went first.
  if (auto* widget = static_cast<TOverlayWidget*>(FWidget.data())) delete widget;
}

void TDesignOverlay::Toggle(const TOverlayItem& Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  else FItems.push_back(Item);
  Changed();
}

QWidget* TDesignOverlay::Widget() const { return static_cast<QWidget*>(FWidget.data()); }

void TDesignOverlay::Clear() {
  if (FItems.empty() && FMarks.empty()) return;
  FItems.clear();
  FMarks.clear();
  Changed();
}

void TDesignOverlay::SetMarks(const std::vector<TRect>& Rects, int Size, TColor Color) {
  if (Rects == FMarks && Size == FMarkSize && Color == FMarkColor) return;
  FMarks = Rects;
  FMarkSize = Size;
  FMarkColor = Color;
  Changed();
}

void TDesignOverlay::Raise() {
  if (FWidget) static_cast<TOverlayWidget*>(FWidget.data())->Cover();
}

void TDesignOverlay::Changed() {
  Raise();
  if (FWidget) Widget()->update();
}

void SetWindowVisible(TWinControl* Control, bool Value) {
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setVisible(Value);
}

void SetWindowEnabled(TWinControl* Control, bool Value) {
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setEnabled(Value);
}

void SetWindowMouseTracking(TWinControl* Control) {
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setMouseTracking(true);
}

void ClearChildFocus(TWinControl* Form) {
  QWidget* host = Form->WidgetIfAllocated();
  QWidget* focus = QApplication::focusWidget();
  if (host && focus && focus != host && host->isAncestorOf(focus)) focus->clearFocus();
}

}  // namespace orv
