// A push button's picture from an image list: which image shows in which state the user puts
// the button in, where it sits by the caption, the margins around it, and what follows the
// list and the indexes.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"

#include <QMenu>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>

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
    for (TColor color : {clRed, clBlue, clLime, clYellow, clFuchsia}) {
      TBitmap bitmap;
      bitmap.SetSize(16, 16);
      bitmap.Canvas()->Brush()->SetColor(color);
      bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&bitmap, nullptr);
    }
    Button = Add<TButton>("Btn", 10, 10, 140, 40);
    Button->SetCaption(QStringLiteral("Run"));
    Other = Add<TButton>("Other", 160, 10, 100, 40);
    Show();
  }

  // The colours of the pictures, by index.
  static TColor ColorOf(int AIndex) {
    return std::array{clRed, clBlue, clLime, clYellow, clFuchsia}[size_t(AIndex)];
  }

  // The middle of the picture's block in the button's snapshot; -1, -1 when it does not show.
  QPoint MiddleOf(TColor AColor) {
    const QImage image = Snapshot(Button);
    QRect found;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (PixelColor(image, x, y) == int32_t(ColorToRGB(AColor))) found |= QRect(x, y, 1, 1);
    return found.isNull() ? QPoint(-1, -1) : found.center();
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
  TButton* Other = nullptr;  // holds the focus and the mouse when the button should not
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

// The state the user puts the button in picks its picture; an index left at -1 gives ImageIndex.
struct TPictureStateCase {
  const char* Name;
  std::function<void(TButton*)> Set;
  // Puts the button in the state, as the user does.
  std::function<void(TButton* AButton, TButton* AOther)> Act;
  int Shown;  // the index whose picture shows
};
ORV_CASE_PRINTS_ITS_NAME(TPictureStateCase)

void Hover(TButton* AButton, TButton* AOther) {
  AOther->SetFocus();
  QTest::mouseMove(AButton->Widget(), QPoint(20, 20));
}

// The mouse comes over the button and holds it down.
void HoldDown(TButton* AButton, TButton* AOther) {
  Hover(AButton, AOther);
  QTest::mousePress(AButton->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
}

// The mouse crosses the button to the other one (a form shown under the mouse leaves it over
// the button).
void MouseAway(TButton* AButton, TButton* AOther) {
  QTest::mouseMove(AButton->Widget(), QPoint(5, 5));
  QTest::mouseMove(AOther->Widget(), QPoint(20, 20));
}

void FocusAway(TButton* AButton, TButton* AOther) {
  MouseAway(AButton, AOther);
  AButton->SetFocus();
}

// A pen comes over the button: the enter event comes from a stylus.
void PenOver(TButton* AButton, TButton* AOther) {
  AOther->SetFocus();
  MouseAway(AButton, AOther);
  static const QPointingDevice pen(QStringLiteral("pen"), 7001, QInputDevice::DeviceType::Stylus,
                                   QPointingDevice::PointerType::Pen,
                                   QInputDevice::Capability::Position |
                                       QInputDevice::Capability::Hover,
                                   1, 1);
  QWidget* widget = AButton->Widget();
  const QPointF at(20, 20);
  QEnterEvent enter(at, at, widget->mapToGlobal(at), &pen);
  QCoreApplication::sendEvent(widget, &enter);
}

const TPictureStateCase PictureStateCases[] = {
    {"HotUnderTheMouse", [](TButton* b) { b->SetHotImageIndex(2); }, Hover, 2},
    {"NotHotForTheFocus", [](TButton* b) { b->SetHotImageIndex(2); }, FocusAway, 0},
    {"HotFallsBackToImageIndex", [](TButton*) {}, Hover, 0},
    {"PressedWhileHeldDown", [](TButton* b) { b->SetPressedImageIndex(1); },
     HoldDown, 1},
    {"PressedWinsOverHot",
     [](TButton* b) {
       b->SetPressedImageIndex(1);
       b->SetHotImageIndex(2);
     },
     HoldDown, 1},
    {"SelectedOnTheFocusedButton", [](TButton* b) { b->SetSelectedImageIndex(3); }, FocusAway,
     3},
    {"SelectedOnTheDefaultButton",
     [](TButton* b) {
       b->SetSelectedImageIndex(3);
       b->SetDefault(true);
     },
     [](TButton* b, TButton* o) {
       MouseAway(b, o);
       o->SetFocus();
     },
     3},
    {"HotWinsOverSelected",
     [](TButton* b) {
       b->SetSelectedImageIndex(3);
       b->SetHotImageIndex(2);
     },
     [](TButton* b, TButton* o) {
       Hover(b, o);
       b->SetFocus();
     },
     2},
    {"StylusHotUnderAPen",
     [](TButton* b) {
       b->SetStylusHotImageIndex(4);
       b->SetHotImageIndex(2);
     },
     PenOver, 4},
    {"HotNotTheStylusHotUnderTheMouse",
     [](TButton* b) {
       b->SetStylusHotImageIndex(4);
       b->SetHotImageIndex(2);
     },
     Hover, 2},
};

class ButtonPictureStates : public ButtonImages,
                            public testing::WithParamInterface<TPictureStateCase> {};

TEST_P(ButtonPictureStates, PickThePicture) {
  const TPictureStateCase& c = GetParam();
  Button->SetImages(Images);
  Button->SetImageIndex(0);
  c.Set(Button);
  c.Act(Button, Other);
  for (int index = 0; index < 5; ++index)
    EXPECT_EQ(MiddleOf(ColorOf(index)).x() >= 0, index == c.Shown) << "picture " << index;
  QTest::mouseRelease(Button->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
}

INSTANTIATE_TEST_SUITE_P(States, ButtonPictureStates, testing::ValuesIn(PictureStateCases),
                         test::CaseName());

// The picture stands by the caption where ImageAlignment says, the two centred as one.
struct TAlignmentCase {
  const char* Name;
  TImageAlignment Alignment;
  const char* Caption;
  std::function<void(QPoint APicture, QSize AButton)> Check;
};
ORV_CASE_PRINTS_ITS_NAME(TAlignmentCase)

const TAlignmentCase AlignmentCases[] = {
    {"Left", imagealign::iaLeft, "Run",
     [](QPoint p, QSize b) { EXPECT_LT(p.x(), b.width() / 2 - 8); }},
    {"Right", imagealign::iaRight, "Run",
     [](QPoint p, QSize b) { EXPECT_GT(p.x(), b.width() / 2 + 8); }},
    {"Top", imagealign::iaTop, "Run",
     [](QPoint p, QSize b) {
       EXPECT_LT(p.y(), b.height() / 2 - 6);
       EXPECT_LE(std::abs(p.x() - b.width() / 2), 2);
     }},
    {"Bottom", imagealign::iaBottom, "Run",
     [](QPoint p, QSize b) {
       EXPECT_GT(p.y(), b.height() / 2 + 6);
       EXPECT_LE(std::abs(p.x() - b.width() / 2), 2);
     }},
    {"Center", imagealign::iaCenter, "Run",
     [](QPoint p, QSize b) {
       EXPECT_LE(std::abs(p.x() - b.width() / 2), 2);
       EXPECT_LE(std::abs(p.y() - b.height() / 2), 2);
     }},
    {"TopWithoutACaption", imagealign::iaTop, "",
     [](QPoint p, QSize b) {
       EXPECT_LE(std::abs(p.x() - b.width() / 2), 2);
       EXPECT_LE(std::abs(p.y() - b.height() / 2), 2);
     }},
};

class ButtonImageAlignment : public ButtonImages,
                             public testing::WithParamInterface<TAlignmentCase> {};

TEST_P(ButtonImageAlignment, PlacesThePicture) {
  const TAlignmentCase& c = GetParam();
  Button->SetBounds(10, 10, 140, 64);
  Button->SetCaption(QString::fromLatin1(c.Caption));
  Button->SetImages(Images);
  Button->SetImageIndex(0);
  Button->SetImageAlignment(c.Alignment);
  const QPoint picture = MiddleOf(clRed);
  ASSERT_GE(picture.x(), 0);
  c.Check(picture, QSize(Button->Width(), Button->Height()));
}

INSTANTIATE_TEST_SUITE_P(Places, ButtonImageAlignment, testing::ValuesIn(AlignmentCases),
                         test::CaseName());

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
