#include "platform/gui/visible_part_style_qt.h"

#include "platform/rtl/scope_guard.h"

#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace orv::ws {

namespace {

// Sizes up to this paint as they are: as large as a window may be, far below the sizes that hurt.
// A widget no larger can show whole, and one that shows whole is painted as it is anyway.
constexpr int LargeExtent = 4096;
// Beyond what shows, so that the frame drawn at the edge of the part stays out of sight.
constexpr int Margin = 32;

// The part of the widget its parents leave in sight, in its own coordinates.
QRect VisibleBounds(const QWidget* AWidget) {
  QRect bounds = AWidget->rect();
  QPoint origin;
  for (const QWidget* w = AWidget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    origin += w->pos();
    bounds &= w->parentWidget()->rect().translated(-origin);
  }
  return bounds;
}

// While it lives, an option that covers the whole of a huge widget covers its visible part only.
// The options are the caller's own, made for this paint, so they are narrowed in place whatever
// their kind, and given back as they were.
class TNarrowedOption {
public:
  TNarrowedOption(const QStyleOption* AOption, const QWidget* AWidget)
      : FOption(const_cast<QStyleOption*>(AOption)), FRect(AOption ? AOption->rect : QRect()) {
    if (!AWidget || !AOption ||
        (FRect.width() <= LargeExtent && FRect.height() <= LargeExtent) ||
        FRect != AWidget->rect()) {
      FOption = nullptr;
      return;
    }
    FOption->rect = FRect & VisibleBounds(AWidget).adjusted(-Margin, -Margin, Margin, Margin);
  }
  TNarrowedOption(const TNarrowedOption&) = delete;
  TNarrowedOption& operator=(const TNarrowedOption&) = delete;
  ~TNarrowedOption() {
    if (FOption) FOption->rect = FRect;
  }

private:
  QStyleOption* FOption;
  QRect FRect;
};

class TVisiblePartStyle : public QProxyStyle {
public:
  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override {
    const TNarrowedOption narrowed(AOption, AWidget);
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
  }
  void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                   const QWidget* AWidget) const override {
    const TNarrowedOption narrowed(AOption, AWidget);
    QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
  }
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption,
                          QPainter* APainter, const QWidget* AWidget) const override {
    if (AControl == CC_Slider && AOption && (AOption->subControls & SC_SliderGroove)) {
      // Only the groove is alike all along: the handle and the tick marks are placed by the
      // whole length, so they are drawn over the narrowed groove at their own places.
      auto* option = const_cast<QStyleOptionComplex*>(AOption);
      const SubControls parts = option->subControls;
      const auto restore = ScopeExit([option, parts] { option->subControls = parts; });
      option->subControls = SC_SliderGroove;
      {
        const TNarrowedOption narrowed(AOption, AWidget);
        QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
      }
      option->subControls = parts & ~SC_SliderGroove;
      QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
      return;
    }
    const TNarrowedOption narrowed(AOption, AWidget);
    QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
  }
};

}  // namespace

QStyle* VisiblePartStyle() {
  static QPointer<QStyle> style;
  if (!style) style = new TVisiblePartStyle;
  return style;
}

void FitStyleToSize(QWidget* AWidget) {
  if (AWidget->width() <= LargeExtent && AWidget->height() <= LargeExtent) return;
  if (AWidget->testAttribute(Qt::WA_SetStyle)) return;
  AWidget->setStyle(VisiblePartStyle());
}

}  // namespace orv::ws
