// Tree nodes and list items lay the overlay their OverlayIndex names over their picture, in
// every view that shows pictures.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/imglist.h"

#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Checks by counting pixels that an overlay is drawn over an item's picture in a tree and in four
// list view styles. The fixture builds an image list whose overlay is the only pure red in the
// picture, so the red count tells whether it was drawn and how much of it. One parameterized test
// builds the control for its case, then counts with no overlay, with a known one and with one that
// has no image.
struct TOverlayCase {
  const char* Name;
  bool Tree;
  TViewStyle Style;
};
ORV_CASE_PRINTS_ITS_NAME(TOverlayCase)

class Overlays : public FormFixture, public testing::WithParamInterface<TOverlayCase> {
protected:
  Overlays() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    // Image 0 a navy square, image 1 a red corner alone, made overlay 2.
    images = new TImageList(Form);
    TBitmap strip(32, 16);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(Rect(0, 0, 32, 16));
    strip.Canvas()->Brush()->SetColor(clNavy);
    strip.Canvas()->FillRect(Rect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clRed);
    // The strip holds two 16 by 16 images side by side. Right and bottom edges are exclusive, so
    // this fills 6 by 6 = 36 pixels at the lower left of the second image; the fuchsia around them
    // is the mask colour and stays transparent.
    strip.Canvas()->FillRect(Rect(16, 10, 22, 16));
    images->AddMasked(&strip, clFuchsia);
    images->Overlay(1, 2);
  }
  // Red pixels of the control: the overlay's corner.
  int Red(TWinControl* Control) {
    const QImage shot = Snapshot(Control);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += PixelColor(shot, x, y) == ColorToRGB(clRed);
    return n;
  }
  TImageList* images = nullptr;
};

TEST_P(Overlays, TheOverlayIsLaidOverThePicture) {
  const TOverlayCase& c = GetParam();
  TWinControl* control = nullptr;
  // Tree nodes and list items are set through this one function, so the checks below are the same
  // for both.
  std::function<void(int)> setOverlay;
  if (c.Tree) {
    auto* tree = Add<TTreeView>("Tree", 8, 8, 200, 150);
    tree->SetImages(images);
    TTreeNode* node = tree->Items()->Add(nullptr, QStringLiteral("O1000"));
    control = tree;
    setOverlay = [node](int Value) { node->SetOverlayIndex(Value); };
  } else {
    auto* list = Add<TListView>("List", 8, 8, 200, 150);
    list->SetViewStyle(c.Style);
    list->SetLargeImages(images);
    list->SetSmallImages(images);
    TListItem* item = list->Items()->Add();
    item->SetCaption(QStringLiteral("O1000"));
    // Only the report lays its items out in columns, so only that case needs one.
    if (c.Style == vsReport) list->Columns()->Add()->SetWidth(120);
    control = list;
    setOverlay = [item](int Value) { item->SetOverlayIndex(Value); };
  }
  Show();
  EXPECT_EQ(Red(control), 0);
  setOverlay(2);
  control->Repaint();
  EXPECT_EQ(Red(control), 36) << "the whole corner, once";
  // An overlay with no image set leaves the picture alone.
  setOverlay(3);
  control->Repaint();
  EXPECT_EQ(Red(control), 0);
}

// The tree case never reads its style, so vsIcon there has no effect.
INSTANTIATE_TEST_SUITE_P(Views, Overlays,
                         testing::Values(TOverlayCase{"Tree", true, vsIcon},
                                         TOverlayCase{"Icons", false, vsIcon},
                                         TOverlayCase{"SmallIcons", false, vsSmallIcon},
                                         TOverlayCase{"List", false, vsList},
                                         TOverlayCase{"Report", false, vsReport}),
                         test::CaseName());

}  // namespace
