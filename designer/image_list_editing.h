#pragma once
// The working side of the image list editor: the record kept per image (the source bitmap an
// image was cut or stretched from, its fill colour and placement), cutting a large bitmap into
// tiles, rendering an image from its record, and the export sheet. Pure image arithmetic, so
// the dialog stays a thin view over it.

#include "platform/gui/graphics.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

namespace orv {

ORV_ENUM(TEditingImageOption, eioNone, eioCenter, eioCrop, eioStretch)

// One image's record: the source bitmap (none for images that did not come from a bitmap file
// in this editing session) with its transparent colour, the fill colour and the placement.
struct TEditingImage {
  std::shared_ptr<QImage> Bitmap;
  TColor TransparentColor = clNone;
  TColor FillColor = clWhite;
  TEditingImageOption Option = eioStretch;
};

// The records, one per image of the working list, at the same index.
class TEditingImages {
public:
  // A record for ABitmap (a copy; its transparent colour the bottom-left pixel), appended when
  // AIndex < 0, else inserted at AIndex. A null image gives a record without bitmap.
  TEditingImage& Add(int AIndex, const QImage& ABitmap = QImage());
  void Init(int ACount);
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }
  // Moves the record at AIndex1 to AIndex2; the ones in between shift by one.
  void Move(int AIndex1, int AIndex2);
  int Count() const { return int(FItems.size()); }
  TEditingImage& Items(int AIndex) { return FItems.at(size_t(AIndex)); }
  const TEditingImage& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }

private:
  std::vector<TEditingImage> FItems;
};

// The colour of a bitmap's bottom-left pixel, which the platform takes as transparent.
TColor BottomLeftColor(const QImage& ABitmap);

// How a bitmap larger than the list's images is cut: the tile size (the image size, or the
// bitmap's whole extent on an axis it is no multiple of) and the number of tiles.
struct TTiling {
  QSize Tile;
  int Count = 0;
};
TTiling TilingOf(QSize ABitmap, QSize AImage);
// The tiles, row by row, left to right.
std::vector<QImage> CutTiles(const QImage& ABitmap, QSize ATile);

// The image a record renders to at the list's image size: the fill colour, then the source
// centred, cropped from its top-left corner, or stretched.
QImage RenderEditingImage(const TEditingImage& ARecord, QSize AImage);
// A bitmap stretched to the image size (an image that came whole from a file).
QImage StretchToImage(const QImage& ABitmap, QSize AImage);

// The export sheet: ceil(sqrt(N)) columns, as many rows as needed, filled with $FF00FF where no
// image stands, the images in order left to right, row by row.
QImage ExportSheet(const std::vector<QImage>& AImages, QSize AImage);

}  // namespace orv
