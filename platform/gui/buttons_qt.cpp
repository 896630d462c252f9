// The push button behind a bitmap button shows the glyph (the up image of its strip) or the
// style's icon for the button's kind, on the side its layout says.

#include "platform/gui/buttons.h"

#include "platform/gui/images.h"

#include <QApplication>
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

void TBitBtn::PushGlyph() {
  auto* w = qobject_cast<QPushButton*>(FWidget);
  if (!w) return;
  QIcon icon;
  if (!FGlyph->Empty()) {
    const int width = FGlyph->Width() / std::clamp(FNumGlyphs, 1, 4);
    QImage image = FGlyph->Image().copy(0, 0, width, FGlyph->Height());
    // The bottom-left pixel's colour is transparent, as the platform draws glyphs.
    const QRgb key = image.pixel(0, image.height() - 1);
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    icon = QIcon(QPixmap::fromImage(image));
    w->setIconSize(image.size());
  } else if (FKind != bkCustom) {
    icon = w->style()->standardIcon(KindIcon(FKind), nullptr, w);
    w->setIconSize(QSize(16, 16));
  }
  w->setIcon(icon);
  w->setLayoutDirection(FLayout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace orv
