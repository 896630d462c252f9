// A canvas's viewport and window origins move what is drawn through it, on its own painter and
// on one lent to it by a paint, and leave a lent painter as it came.
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(CanvasOrigin, DrawingLandsWhereTheOriginsSay) {
  TBitmap bitmap;
  bitmap.SetSize(12, 12);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, 12, 12));
  canvas->SetViewportOrg(TPoint(5, 4));
  canvas->SetWindowOrg(TPoint(1, 0));
  canvas->SetPixels(0, 0, clRed);             // device (4, 4)
  EXPECT_EQ(canvas->Pixels(0, 0), clRed);     // read back in the same logical place
  canvas->SetViewportOrg(TPoint(0, 0));
  canvas->SetWindowOrg(TPoint(0, 0));
  EXPECT_EQ(canvas->Pixels(4, 4), clRed);
  EXPECT_EQ(canvas->Pixels(0, 0), clWhite);
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 12, 12));
}

TEST(CanvasOrigin, ALentPainterGetsTheOriginAndGoesBackAsItCame) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.SetViewportOrg(TPoint(3, 3));  // set before the paint: holds for it
  canvas.AttachPainter(&painter);
  canvas.SetPixels(0, 0, clBlue);
  canvas.SetViewportOrg(TPoint(0, 0));  // changed during the paint
  canvas.SetPixels(0, 0, clRed);
  canvas.DetachPainter();
  EXPECT_TRUE(painter.transform().isIdentity());
  painter.end();
  EXPECT_EQ(image.pixel(3, 3), QColor(Qt::blue).rgb());
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb());
}

}  // namespace
