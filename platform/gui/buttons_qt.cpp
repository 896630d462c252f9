// The push button behind a bitmap button shows the glyph (the up image of its strip) or the
// style's icon for the button's kind, on the side its layout says.

#include "platform/gui/buttons.h"

#include "platform/gui/button_widget_qt.h"
#include "platform/gui/images.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace orv {

namespace {
QStyle::StandardPixmap KindIcon(TBitBtnKind Kind) {
  switch (Kind) {
    case bkOK: return QStyle::SP_DialogOkButton;
    case bkCancel: return QStyle::SP_DialogCancelButton;
    case bkHelp: return QStyle::SP_DialogHelpButton;
    case bkYes: return QStyle::SP_DialogYesButton;
    case bkNo: return QStyle::SP_DialogNoButton;
    case bkClose: return QStyle::SP_DialogCloseButton;
    case bkAbort: return QStyle::SP_DialogAbortButton;
    case bkRetry: return QStyle::SP_DialogRetryButton;
    case bkIgnore: return QStyle::SP_DialogIgnoreButton;
    case bkAll: return QStyle::SP_DialogYesToAllButton;
    default: return QStyle::SP_CustomBase;
  }
}
}  // namespace

void TBitBtn::InitializeWidget() {
  TCustomButton::InitializeWidget();
  PushGlyph();
}

void TBitBtn::PushCaption() {
  TCustomButton::PushCaption();
  PushGlyph();
}

void TBitBtn::PushLook() {
  TCustomButton::PushLook();
  PushGlyph();
}

namespace {
// One image of a glyph strip, the strip's transparent colour (its bottom-left pixel's unless
// fixed) see-through in every image; null where the strip has no such image.
QPixmap StripPart(TBitmap* Glyph, int NumGlyphs, int Index) {
  const int count = std::clamp(NumGlyphs, 1, 4);
  if (Glyph->Empty() || Index >= count) return {};
  const int width = Glyph->Width() / count;
  QImage image = Glyph->Image().copy(Index * width, 0, width, Glyph->Height());
  const QRgb key = ColorToQColor(Glyph->TransparentColor()).rgb();
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  return QPixmap::fromImage(image);
}
}  // namespace

void TBitBtn::PushGlyph() {
  auto* w = dynamic_cast<TButtonWidget*>(FWidget);
  if (!w) return;
  TButtonLook look = w->Look();
  static constexpr TButtonLook::TPlace places[] = {TButtonLook::Left, TButtonLook::Right,
                                                   TButtonLook::Top, TButtonLook::Bottom};
  look.Place = places[size_t(FLayout)];
  look.Margin = FMargin;
  look.Spacing = FSpacing;
  QIcon icon;
  if (!FGlyph->Empty()) {
    look.Normal = StripPart(FGlyph, FNumGlyphs, 0);
    look.Disabled = StripPart(FGlyph, FNumGlyphs, 1);
    look.Pressed = StripPart(FGlyph, FNumGlyphs, 2);
    look.Hot = look.Selected = look.StylusHot = QPixmap();
    icon = QIcon(look.Normal);
    w->setIconSize(look.Normal.size());
  } else if (FKind != bkCustom) {
    icon = w->style()->standardIcon(KindIcon(FKind), nullptr, w);
    look.Normal = icon.pixmap(QSize(16, 16));
    w->setIconSize(QSize(16, 16));
  }
  look.Face = nullptr;
  // The old style: a frame with cut corners round a thick bevel, drawn as DrawButtonFace does.
  if (FStyle == bsWin31)
    look.Face = [](QPainter& APainter, const QRect& ARect, bool ADown, bool AFocused) {
      TCanvas canvas;
      canvas.AttachPainter(&APainter);
      TScopeGuard detach([&canvas] { canvas.DetachPainter(); });
      DrawButtonFace(&canvas, FromQRect(ARect), 2, bsWin31, true, ADown, AFocused);
    };
  w->setIcon(icon);
  w->SetLook(look);
}

}  // namespace orv
