// The overlay widget of the form designer.

#include "designer/design_overlay.h"

#include "platform/gui/controls.h"
#include "platform/gui/images.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace orv {

// Paints its owner's items and marks, reading them afresh at each paint. It is a child of the
// host's widget, so Qt deletes it together with the host; the owner therefore holds it through a
// QPointer.
class TOverlayWidget : public QWidget {
public:
  TOverlayWidget(QWidget* Parent, TDesignOverlay* Owner) : QWidget(Parent), FOwner(Owner) {
    // Clicks and moves pass through to the designed controls below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Parent->installEventFilter(this);
  }
  TDesignOverlay* FOwner;

protected:
  // Cover is queued because ChildAdded can arrive before the new child is fully built; a queued
  // call is dropped if this widget goes first. Returning false lets the host handle the event as
  // usual.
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
    // Items and marks are in client coordinates, the painter in those of the host's whole widget.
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
          // For Left 10 and Right 50 the lines centre on x 11 and 50; two pixels wide, they cover
          // 10 to 12 and 49 to 51.
          p.drawRect(QRectF(r.Left + 1, r.Top + 1, r.Width() - 1, r.Height() - 1));
          break;
        }
        case osRubberBand: {
          QPen pen(Qt::black, 1, Qt::DotLine);
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          // The far line falls at x plus width: Left 10 and Right 50 give lines at 11 and 49,
          // inside the rectangle.
          p.drawRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
          break;
        }
        case osLine:
          p.setPen(QPen(ColorToQColor(item.Color), 1));
          p.drawLine(r.Left, r.Top, r.Right, r.Bottom);
          break;
      }
    }
    const int g = FOwner->FMarkSize;
    if (!FOwner->FMark) return;
    for (const TRect& r : FOwner->FMarks) {
      // With a mark size of 5, a rectangle from 10 to 50 gets its marks at x 10 and 45.
      for (TPoint c : {TPoint{r.Left, r.Top}, TPoint{r.Left, r.Bottom - g},
                       TPoint{r.Right - g, r.Top}, TPoint{r.Right - g, r.Bottom - g}})
        p.drawImage(c.X, c.Y, *FOwner->FMark);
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
  // A child added to a window already on screen stays hidden until it is shown.
  widget->show();
}

TDesignOverlay::~TDesignOverlay() {
  // Gone already when the host's window went first.
  if (auto* widget = static_cast<TOverlayWidget*>(FWidget.data())) delete widget;
}

// Items match on shape, rectangle and colour together, so taking one away needs exactly the values
// that showed it. An item is therefore never listed twice.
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

void TDesignOverlay::SetMarks(const std::vector<TRect>& Rects, int Size, const TBitmap* Mark,
                              TColor Transparent) {
  QImage mark = TransparentImage(Mark, Transparent);
  // The image is compared by its pixels, so setting the same selection again causes no repaint.
  if (Rects == FMarks && Size == FMarkSize && FMark && *FMark == mark) return;
  FMarks = Rects;
  FMarkSize = Size;
  FMark = std::make_unique<QImage>(std::move(mark));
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
  // Before the control has a window nothing happens and nothing is remembered, so the call has to
  // come after the window is made.
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setVisible(Value);
}

void SetWindowEnabled(TWinControl* Control, bool Value) {
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setEnabled(Value);
}

void SetWindowMouseTracking(TWinControl* Control) {
  if (QWidget* widget = Control->WidgetIfAllocated()) widget->setMouseTracking(true);
}

QImage TransparentImage(const TBitmap* Glyph, TColor Transparent) {
  if (!Glyph || Glyph->Empty()) return {};
  QImage image = Glyph->Image().convertToFormat(QImage::Format_ARGB32);
  // Alpha is left out of the comparison: a clear colour of 0xFF00FF matches the pixel 0xFFFF00FF.
  // A match becomes 0, fully transparent.
  const QRgb clear = ColorToQColor(Transparent).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == clear) row[x] = 0;
  }
  return image;
}

void SetWindowShape(TWinControl* Control, const TBitmap* Glyph, TColor Transparent) {
  QWidget* widget = Control->WidgetIfAllocated();
  if (!widget) return;
  if (!Glyph || Glyph->Empty()) {
    widget->clearMask();
    return;
  }
  const QImage image = TransparentImage(Glyph, Transparent);
  QRegion shape;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Each run of visible pixels in a row becomes one rectangle: pixels 2, 3 and 4 give x 2, width
    // 3, height 1.
    for (int x = 0; x < image.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.width() && qAlpha(row[x]) != 0) ++x;
      shape += QRect(start, y, x - start, 1);
    }
  }
  // An unchanged shape is not set again, which spares the window a needless update.
  if (widget->mask() != shape) widget->setMask(shape);
}

void ClearChildFocus(TWinControl* Form) {
  QWidget* host = Form->WidgetIfAllocated();
  QWidget* focus = QApplication::focusWidget();
  // Focus on the form's own window stays; only a widget inside it loses focus.
  if (host && focus && focus != host && host->isAncestorOf(focus)) focus->clearFocus();
}

}  // namespace orv
