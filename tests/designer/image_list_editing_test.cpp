// The image list editor's records, tiling, rendering and export sheet.

#include "designer/image_list_editing.h"
#include "tests/case_names.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace orv {
namespace {

// A bitmap of W x H whose 16-pixel columns are coloured 1, 2, 3 ... in the red channel.
QImage Striped(int W, int H) {
  QImage image(W, H, QImage::Format_RGB32);
  // Blue counts the 16-pixel rows from 0, so a pixel tells which tile it came from: (17, 20) has
  // red 17 / 16 + 1 = 2 and blue 20 / 16 = 1.
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) image.setPixelColor(x, y, QColor(x / 16 + 1, 0, y / 16));
  return image;
}

// Tile is the expected size of one piece and Count the number of pieces, for a list whose images
// are 16 x 16.
struct TTilingCase {
  const char* Name;
  QSize Bitmap;
  QSize Tile;
  int Count;
};
ORV_CASE_PRINTS_ITS_NAME(TTilingCase)

class Tiling : public testing::TestWithParam<TTilingCase> {};

TEST_P(Tiling, CutsByTheImageSize) {
  const TTiling tiling = TilingOf(GetParam().Bitmap, QSize(16, 16));
  EXPECT_EQ(tiling.Tile, GetParam().Tile);
  EXPECT_EQ(tiling.Count, GetParam().Count);
}

// The cases fit one rule for each side: a multiple of 16 is cut, anything else stays whole. So 32
// x 32 gives 2 * 2 = 4 pieces, and 64 x 20 gives four that keep the full height of 20.
INSTANTIATE_TEST_SUITE_P(
    , Tiling,
    testing::Values(TTilingCase{"FourInARow", {64, 16}, {16, 16}, 4},
                    // 40 is no multiple of 16: one image of the whole bitmap, no question.
                    TTilingCase{"NoMultipleIsOne", {40, 16}, {40, 16}, 1},
                    TTilingCase{"TwoRows", {32, 32}, {16, 16}, 4},
                    TTilingCase{"WideButOddHeight", {64, 20}, {16, 20}, 4}),
    test::CaseName());

TEST(ImageListEditing, TilesComeLeftToRightRowByRow) {
  const std::vector<QImage> tiles = CutTiles(Striped(32, 32), QSize(16, 16));
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[0].pixelColor(0, 0), QColor(1, 0, 0));
  EXPECT_EQ(tiles[1].pixelColor(0, 0), QColor(2, 0, 0));
  EXPECT_EQ(tiles[2].pixelColor(0, 0), QColor(1, 0, 1));
  EXPECT_EQ(tiles[3].pixelColor(0, 0), QColor(2, 0, 1));
}

TEST(ImageListEditing, ARecordKeepsItsSourceAndTakesTheBottomLeftColour) {
  TEditingImages images;
  QImage source(8, 8, QImage::Format_RGB32);
  source.fill(Qt::white);
  // The bottom left pixel of the 8 x 8 source.
  source.setPixelColor(0, 7, QColor(0x10, 0x20, 0x30));
  TEditingImage& record = images.Add(-1, source);
  // TColor holds blue in the high byte and red in the low one, so red 0x10, green 0x20, blue 0x30
  // becomes 0x302010.
  EXPECT_EQ(record.TransparentColor, TColor(0x302010));
  EXPECT_EQ(record.FillColor, clWhite);
  EXPECT_EQ(record.Option, eioStretch);
  // Index 0 inserts in front and pushes the first record to 1, while -1 appends. Without a source
  // the record has no bitmap.
  images.Add(0);
  EXPECT_EQ(images.Count(), 2);
  EXPECT_FALSE(images.Items(0).Bitmap);
  EXPECT_TRUE(images.Items(1).Bitmap);
}

TEST(ImageListEditing, MovingImageZeroOntoTwoShiftsTheOthers) {
  TEditingImages images;
  // The fill colour serves as a tag that shows where each record ends up.
  for (int i = 0; i < 4; ++i) images.Add(-1).FillColor = TColor(i);
  images.Move(0, 2);
  std::vector<TColor> order;
  for (int i = 0; i < 4; ++i) order.push_back(images.Items(i).FillColor);
  EXPECT_EQ(order, (std::vector<TColor>{TColor(1), TColor(2), TColor(0), TColor(3)}));
}

// The two colours are those expected at (0, 0) and (15, 15) of the rendered image.
struct TRenderCase {
  const char* Name;
  TEditingImageOption Option;
  QColor TopLeft, BottomRight;
};
ORV_CASE_PRINTS_ITS_NAME(TRenderCase)

class Rendering : public testing::TestWithParam<TRenderCase> {};

TEST_P(Rendering, PlacesTheSource) {
  TEditingImage record;
  record.Bitmap = std::make_shared<QImage>(Striped(48, 16));  // columns 1, 2, 3
  record.FillColor = clLime;
  record.Option = GetParam().Option;
  const QImage image = RenderEditingImage(record, QSize(16, 16));
  EXPECT_EQ(image.pixelColor(0, 0), GetParam().TopLeft);
  EXPECT_EQ(image.pixelColor(15, 15), GetParam().BottomRight);
}

// The source is 48 wide for a 16 wide image. Centre starts at (48 - 16) / 2 = 16, all in column 2;
// crop keeps column 1; stretch squeezes all three in, from 1 to 3. None draws no source, so the
// lime fill shows.
INSTANTIATE_TEST_SUITE_P(
    , Rendering,
    testing::Values(TRenderCase{"Centre", eioCenter, QColor(2, 0, 0), QColor(2, 0, 0)},
                    TRenderCase{"Crop", eioCrop, QColor(1, 0, 0), QColor(1, 0, 0)},
                    TRenderCase{"Stretch", eioStretch, QColor(1, 0, 0), QColor(3, 0, 0)},
                    TRenderCase{"None", eioNone, QColor(0, 255, 0), QColor(0, 255, 0)}),
    test::CaseName());

TEST(ImageListEditing, FiveImagesExportAsThreeByTwoWithAMagentaCell) {
  std::vector<QImage> images;
  for (int i = 0; i < 5; ++i) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(i * 40, 10, 10));
    images.push_back(image);
  }
  const QImage sheet = ExportSheet(images, QSize(16, 16));
  EXPECT_EQ(sheet.size(), QSize(48, 32));
  EXPECT_EQ(sheet.pixelColor(16, 0), QColor(40, 10, 10));
  EXPECT_EQ(sheet.pixelColor(0, 16), QColor(120, 10, 10));
  // Pixel (40, 24) lies in column 2, row 1, the sixth cell, for which there is no image.
  EXPECT_EQ(sheet.pixelColor(40, 24), QColor(255, 0, 255));
}

}  // namespace
}  // namespace orv
