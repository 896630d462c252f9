// Image arithmetic of the image list editor.

#include "designer/image_list_editing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orv {

// Keeps one record per image, at the image's index, and fits bitmaps to the size of the list's
// images. A large bitmap goes through TilingOf, which settles the tile size, then CutTiles, which
// copies the pieces out. Records hold the source pixels, so RenderEditingImage can redraw after a
// change of option or colour without loss from earlier stretching. Colours are packed with red in
// the low byte: red 0x12, green 0x34, blue 0x56 give 0x563412.
TColor BottomLeftColor(const QImage& ABitmap) {
  if (ABitmap.isNull()) return clNone;
  const QColor c = ABitmap.pixelColor(0, ABitmap.height() - 1);
  return TColor(c.red() | c.green() << 8 | c.blue() << 16);
}

// An index at or past the end appends as well. The returned reference points into the vector, so a
// later Add, Delete, Move or Init may leave it dangling.
TEditingImage& TEditingImages::Add(int AIndex, const QImage& ABitmap) {
  TEditingImage record;
  if (!ABitmap.isNull()) {
    record.Bitmap = std::make_shared<QImage>(ABitmap.copy());
    record.TransparentColor = BottomLeftColor(ABitmap);
  }
  if (AIndex < 0 || AIndex >= Count()) {
    FItems.push_back(std::move(record));
    return FItems.back();
  }
  return *FItems.insert(FItems.begin() + AIndex, std::move(record));
}

void TEditingImages::Init(int ACount) {
  FItems.assign(size_t(std::max(ACount, 0)), TEditingImage{});
}

void TEditingImages::Delete(int AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FItems.erase(FItems.begin() + AIndex);
}

// AIndex2 counts positions after the removal. With A, B, C, D, Move(0, 2) first leaves B, C, D,
// then inserts at 2, giving B, C, A, D.
void TEditingImages::Move(int AIndex1, int AIndex2) {
  if (AIndex1 == AIndex2 || AIndex1 < 0 || AIndex2 < 0 || AIndex1 >= Count() ||
      AIndex2 >= Count())
    return;
  TEditingImage record = std::move(FItems[size_t(AIndex1)]);
  FItems.erase(FItems.begin() + AIndex1);
  FItems.insert(FItems.begin() + AIndex2, std::move(record));
}

TTiling TilingOf(QSize ABitmap, QSize AImage) {
  TTiling tiling;
  if (ABitmap.isEmpty() || AImage.isEmpty()) return tiling;
  // Each axis is settled alone. For 16 by 16 images a 40 by 32 bitmap gets 40 by 16 tiles, as 40
  // is no multiple of 16, and the count is 1 * 2 = 2.
  const int w = ABitmap.width() % AImage.width() == 0 ? AImage.width() : ABitmap.width();
  const int h = ABitmap.height() % AImage.height() == 0 ? AImage.height() : ABitmap.height();
  tiling.Tile = QSize(w, h);
  tiling.Count = (ABitmap.width() / w) * (ABitmap.height() / h);
  return tiling;
}

std::vector<QImage> CutTiles(const QImage& ABitmap, QSize ATile) {
  std::vector<QImage> tiles;
  if (ABitmap.isNull() || ATile.isEmpty()) return tiles;
  for (int y = 0; y + ATile.height() <= ABitmap.height(); y += ATile.height())
    for (int x = 0; x + ATile.width() <= ABitmap.width(); x += ATile.width())
      tiles.push_back(ABitmap.copy(x, y, ATile.width(), ATile.height()));
  return tiles;
}

QImage StretchToImage(const QImage& ABitmap, QSize AImage) {
  QImage image(AImage, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(QRect(QPoint(0, 0), AImage), ABitmap);
  return image;
}

QImage RenderEditingImage(const TEditingImage& ARecord, QSize AImage) {
  QImage image(AImage, QImage::Format_RGB32);
  image.fill(ColorToQColor(ARecord.FillColor));
  if (!ARecord.Bitmap) return image;
  const QImage& source = *ARecord.Bitmap;
  QPainter painter(&image);
  switch (ARecord.Option) {
    case eioCenter: {
      // The rectangle may start outside the source. For a 16 wide image, a 32 wide source starts
      // at 16 - 8 = 8; an 8 wide one starts at 4 - 8 = -4, so it lands 4 pixels in with fill
      // colour on both sides.
      const QRect from(source.width() / 2 - AImage.width() / 2,
                       source.height() / 2 - AImage.height() / 2, AImage.width(),
                       AImage.height());
      painter.drawImage(QRect(QPoint(0, 0), AImage), source, from);
      break;
    }
    case eioCrop:
      painter.drawImage(QRect(QPoint(0, 0), AImage), source, QRect(QPoint(0, 0), AImage));
      break;
    case eioStretch: painter.drawImage(QRect(QPoint(0, 0), AImage), source); break;
    case eioNone: break;
  }
  return image;
}

QImage ExportSheet(const std::vector<QImage>& AImages, QSize AImage) {
  const int n = int(AImages.size());
  if (n == 0 || AImage.isEmpty()) return QImage();
  // Five images give 3 columns and (5 + 2) / 3 = 2 rows, with one cell left in the background
  // colour.
  const int columns = int(std::ceil(std::sqrt(double(n))));
  const int rows = (n + columns - 1) / columns;
  QImage sheet(columns * AImage.width(), rows * AImage.height(), QImage::Format_RGB32);
  sheet.fill(QColor(0xFF, 0x00, 0xFF));
  QPainter painter(&sheet);
  for (int i = 0; i < n; ++i)
    painter.drawImage(QRect(QPoint(i % columns * AImage.width(), i / columns * AImage.height()),
                            AImage),
                      AImages[size_t(i)]);
  return sheet;
}

}  // namespace orv
