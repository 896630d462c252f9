// The user's grab glyphs in place of the drawn squares, and the alignment lines shown while
// controls are dragged.

#include "form_designer_fixture.h"

#include "designer/design_overlay.h"
#include "platform/classes/strings.h"
#include "platform/gui/images.h"

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace orv::test {

using GrabGlyphs = DesignerFixture;
using AlignmentLines = DesignerFixture;

namespace {

// A 5 by 5 plus of the colour on black (the designer's default transparent colour).
std::unique_ptr<TBitmap> Plus(TColor AColor) {
  auto glyph = std::make_unique<TBitmap>(5, 5);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect{0, 0, 5, 5});
  c->Brush()->SetColor(AColor);
  c->FillRect(TRect{2, 0, 3, 5});
  c->FillRect(TRect{0, 2, 5, 3});
  return glyph;
}

QRgb PixelAt(TWinControl* AControl, QPoint APos) {
  return AControl->Widget()->grab().toImage().pixel(APos);
}

}  // namespace

TEST_F(GrabGlyphs, TheHandlesTakeTheGlyphsShapeAndPixels) {
  auto normal = Plus(clBlue);
  Designer->SetNormalGrabGlyph(normal.get());
  normal->SetSize(1, 1);  // the designer holds a copy
  Designer->SetUseGrabGlyphs(true);
  Click(Button1, {5, 5});
  TGrabHandle* handle = Designer->GrabHandles()->Item(gpLeftTop);
  ASSERT_TRUE(handle->Visible());
  const QRegion shape = handle->Widget()->mask();
  EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 5, 5));
  EXPECT_TRUE(shape.contains(QPoint(2, 0)));
  EXPECT_TRUE(shape.contains(QPoint(0, 2)));
  EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "black is transparent";
  EXPECT_EQ(QColor(PixelAt(handle, QPoint(2, 2))), QColor(Qt::blue));
  // A locked control shows the locked glyph: none given, so a black square, shaped as a square.
  Designer->LockedControls()->Add(QStringLiteral("Button2"));
  Click(Button2, {5, 5});
  ASSERT_TRUE(handle->IsLocked());
  EXPECT_TRUE(handle->Widget()->mask().isEmpty());
  EXPECT_EQ(QColor(PixelAt(handle, QPoint(0, 0))), QColor(Qt::black));
  // Without glyphs the drawn squares come back.
  Designer->SetUseGrabGlyphs(false);
  Click(Button1, {5, 5});
  EXPECT_TRUE(handle->Widget()->mask().isEmpty());
  EXPECT_EQ(QColor(PixelAt(handle, QPoint(2, 2))),
            QColor(ColorToQColor(Designer->NormalGrabFill())));
}

TEST_F(GrabGlyphs, AnotherTransparentColourKeepsBlackAndDropsItself) {
  auto normal = Plus(clBlue);
  Designer->SetNormalGrabGlyph(normal.get());
  Designer->SetGrabsTransparentColor(clBlue);
  Designer->SetUseGrabGlyphs(true);
  Click(Button1, {5, 5});
  const QRegion shape = Designer->GrabHandles()->Item(gpLeftTop)->Widget()->mask();
  EXPECT_TRUE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(2, 2)));
}

TEST_F(GrabGlyphs, AMultipleSelectionIsMarkedWithTheMultiGlyph) {
  auto multi = Plus(clRed);
  Designer->SetMultiGrabGlyph(multi.get());
  Designer->SetUseGrabGlyphs(true);
  Click(Button1, {5, 5});
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  ASSERT_EQ(Designer->Overlay()->Marks().size(), 2u);
  // Button2's top left mark: the plus's centre red, its corner the button showing through.
  QApplication::processEvents();
  QWidget* window = Button2->Widget()->window();
  const QImage form = window->grab().toImage();
  const QPoint origin = Button2->Widget()->mapTo(window, QPoint(0, 0));
  EXPECT_EQ(QColor(form.pixel(origin + QPoint(2, 2))), QColor(Qt::red));
  EXPECT_NE(QColor(form.pixel(origin + QPoint(0, 0))), QColor(Qt::red));
}

// Button2 dragged to (10, 40): its left edge lines up with Button1, Panel1 and Label1 (all at
// x 10) and its right edge with Button1's (85).
TEST_F(AlignmentLines, ShowWhileDraggingInTheirSidesColoursAndGoAtTheRelease) {
  Designer->SetAlignmentLines({lpLeft, lpRight, lpBottom});
  Designer->SetAlignmentColorLeft(clRed);
  Designer->SetAlignmentColorRight(clLime);
  Click(Button2, {5, 5});
  MousePress(Button2, {5, 5});
  MouseMove(Button2, {-40, 20}, {}, Qt::LeftButton);
  MouseMove(Button2, {5 - 90, 5 + 30}, {}, Qt::LeftButton);
  std::vector<TOverlayItem> lines;
  for (const TOverlayItem& item : Designer->Overlay()->Items())
    if (item.Shape == osLine) lines.push_back(item);
  ASSERT_EQ(lines.size(), 2u);
  // Left: x 10 - 2, from Button1's top (10) to Label1's bottom (265) - 1.
  EXPECT_EQ(lines[0].Rect, (TRect{8, 10, 8, 264}));
  EXPECT_EQ(lines[0].Color, clRed);
  // Right: x 85 + 1, Button1's top to the dragged button's bottom (65) - 1.
  EXPECT_EQ(lines[1].Rect, (TRect{86, 10, 86, 64}));
  EXPECT_EQ(lines[1].Color, clLime);
  MouseRelease(Button2, {5 - 90, 5 + 30});
  EXPECT_EQ(Button2->BoundsRect(), Bounds(10, 40, 75, 25));
  for (const TOverlayItem& item : Designer->Overlay()->Items())
    EXPECT_NE(item.Shape, osLine) << "a line is left after the drag";
}

TEST_F(AlignmentLines, AHandleShowsOnlyTheLinesOfTheEdgesItMoves) {
  Designer->SetAlignmentLines({lpLeft, lpTop, lpRight, lpBottom});
  Designer->SetAlignmentEntireForm(true);
  Click(Button3, {5, 5});
  // Button3 on the panel, at form position (20, 70, 75 x 25): its right-bottom handle widens it
  // to end at Button2's right edge (form x 175). Its left edge lines up with Edit1's, but the
  // handle does not move that edge: no left line.
  TGrabHandle* handle = Designer->GrabHandles()->Item(gpRightBottom);
  ASSERT_TRUE(handle->Visible());
  MousePress(handle, {2, 2});
  MouseMove(handle, {2 + 40, 2}, {}, Qt::LeftButton);
  MouseMove(handle, {2 + 80, 2}, {}, Qt::LeftButton);
  std::vector<TOverlayItem> lines;
  for (const TOverlayItem& item : Designer->Overlay()->Items())
    if (item.Shape == osLine) lines.push_back(item);
  ASSERT_EQ(lines.size(), 2u);
  // Right: x 175 + 1 in the form, from Button2's top to Button3's bottom (95) - 1.
  EXPECT_EQ(lines[0].Rect, (TRect{176, 10, 176, 94}));
  // Bottom: the bottom the control keeps (its own, where it stands now), y 95 + 1.
  EXPECT_EQ(lines[1].Rect, (TRect{20, 96, 174, 96}));
  MouseRelease(handle, {2 + 80, 2});
}

}  // namespace orv::test
