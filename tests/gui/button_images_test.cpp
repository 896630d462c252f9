// A push button's picture from an image list: which image shows in which state, where it sits
// beside the caption, the margins around it, and what follows the list and the indexes.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"

#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

class ButtonImages : public FormFixture {
protected:
  ButtonImages() : FormFixture(300, 120) {}
  void SetUp() override {
    FormFixture::SetUp();
    Images = new TCustomImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    for (TColor color : {clRed, clBlue, clLime}) {
      TBitmap bitmap;
      bitmap.SetSize(16, 16);
      bitmap.Canvas()->Brush()->SetColor(color);
      bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&bitmap, nullptr);
    }
    Button = Add<TButton>("Btn", 10, 10, 140, 40);
    Button->SetCaption(QStringLiteral("Run"));
    Show();
  }

  // The columns of the button's snapshot in which the colour shows.
  std::pair<int, int> ColumnsOf(TColor AColor) {
    const QImage image = Snapshot(Button);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (PixelColor(image, x, y) == int32_t(ColorToRGB(AColor))) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }

  TCustomImageList* Images = nullptr;
  TButton* Button = nullptr;
};

TEST_F(ButtonImages, TheImageOfImageIndexShowsBesideTheCaption) {
  EXPECT_EQ(ColumnsOf(clRed).first, -1) << "no picture without Images";
  Button->SetImages(Images);
  EXPECT_EQ(ColumnsOf(clRed).first, -1) << "no picture with ImageIndex -1";
  Button->SetImageIndex(0);
  const auto [left, right] = ColumnsOf(clRed);
  EXPECT_GE(right - left, 14);
  EXPECT_LT(left, Button->Width() / 2) << "left of the caption";
  Button->SetImageIndex(1);
  EXPECT_EQ(ColumnsOf(clRed).first, -1);
  EXPECT_GE(ColumnsOf(clBlue).first, 0);
}

TEST_F(ButtonImages, RightAlignmentAndMarginsMoveThePicture) {
  Button->SetImages(Images);
  Button->SetImageIndex(0);
  const int left = ColumnsOf(clRed).first;
  Button->SetImageAlignment(imagealign::iaRight);
  EXPECT_GT(ColumnsOf(clRed).first, Button->Width() / 2) << "right of the caption";
  Button->SetImageAlignment(imagealign::iaLeft);
  EXPECT_EQ(ColumnsOf(clRed).first, left);
  // The picture and caption stay centred together: a left margin of 6 moves the picture 3 on.
  Button->ImageMargins()->SetLeft(6);
  EXPECT_EQ(static_cast<QPushButton*>(Button->Widget())->iconSize(), QSize(22, 16));
  EXPECT_EQ(ColumnsOf(clRed).first, left + 3);
}

// A disabled button shows DisabledImageIndex; a freed list takes the picture with it.
TEST_F(ButtonImages, DisabledIndexAndAFreedList) {
  Button->SetImages(Images);
  Button->SetImageIndex(0);
  Button->SetDisabledImageIndex(2);
  Button->SetEnabled(false);
  EXPECT_GE(ColumnsOf(clLime).first, 0);
  EXPECT_EQ(ColumnsOf(clRed).first, -1);
  Button->SetEnabled(true);
  EXPECT_GE(ColumnsOf(clRed).first, 0);
  Images->Free();
  Images = nullptr;
  EXPECT_EQ(Button->Images(), nullptr);
  EXPECT_EQ(ColumnsOf(clRed).first, -1);
}

TEST_F(ButtonImages, MarginsAssignAndTheDropDownMenuIsForgottenWhenFreed) {
  TImageMargins margins;
  margins.SetTop(3);
  margins.SetBottom(4);
  Button->SetImageMargins(&margins);
  EXPECT_EQ(Button->ImageMargins()->Top(), 3);
  EXPECT_EQ(Button->ImageMargins()->Bottom(), 4);
  auto* menu = new TPopupMenu(Form);
  Button->SetDropDownMenu(menu);
  EXPECT_EQ(Button->DropDownMenu(), menu);
  menu->Free();
  EXPECT_EQ(Button->DropDownMenu(), nullptr);
}

}  // namespace
