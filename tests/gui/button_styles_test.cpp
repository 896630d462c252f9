// A push button's other looks: the elevation shield, the command link with its hint, the split
// button whose arrow drops a menu, and a caption that wraps.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"
#include "tests/gui/task_dialog_probes.h"

#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

class ButtonStyles : public FormFixture {
protected:
  ButtonStyles() : FormFixture(360, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    Button = Add<TButton>("Btn", 10, 10, 220, 60);
    Button->SetCaption(QStringLiteral("Run the filter"));
    Other = Add<TButton>("Other", 240, 10, 100, 30);
    Show();
    Other->SetFocus();
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    FormFixture::TearDown();
  }

  // The button as it shows on the form (its own snapshot lacks what shows through it).
  QImage Shot() {
    return Snapshot(Form).copy(Button->Left(), Button->Top(), Button->Width(), Button->Height());
  }

  // The rows of the button's picture that hold dark (text) pixels between the columns.
  std::vector<int> DarkRows(int AFromX, int AToX) {
    const QImage image = Shot();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(0, AFromX); x < std::min(image.width(), AToX); ++x)
        if (qGray(image.pixel(x, y)) < 110) {
          rows.push_back(y);
          break;
        }
    return rows;
  }

  // The mouse comes over the button from the other one, or leaves it for the other one.
  void MouseOver() {
    QTest::mouseMove(Other->Widget(), QPoint(5, 5));
    QTest::mouseMove(Button->Widget(), QPoint(Button->Width() / 2, Button->Height() / 2));
  }
  void MouseAway() {
    QTest::mouseMove(Button->Widget(), QPoint(5, 5));
    QTest::mouseMove(Other->Widget(), QPoint(20, 20));
  }

  // The pixel at the middle of the button's left edge, where its frame is drawn.
  int32_t LeftEdge() { return PixelColor(Shot(), 1, Button->Height() / 2); }

  TButton* Button = nullptr;
  TButton* Other = nullptr;  // keeps the focus and the mouse away from the button
};

// ElevationRequired puts the shield on the button in every style, in place of its picture.
struct TShieldCase {
  const char* Name;
  std::function<void(TButton*)> Set;
};
ORV_CASE_PRINTS_ITS_NAME(TShieldCase)

void GivePicture(TButton* AButton) {
  auto* images = new TCustomImageList(AButton->Owner());
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(&bitmap, nullptr);
  AButton->SetImages(images);
  AButton->SetImageIndex(0);
}

bool ShowsRed(const QImage& AImage) {
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (PixelColor(AImage, x, y) == int32_t(ColorToRGB(clRed))) return true;
  return false;
}

const TShieldCase ShieldCases[] = {
    {"PushButton", [](TButton*) {}},
    {"WithAPicture", GivePicture},
    {"CommandLink", [](TButton* b) { b->SetStyle(bsCommandLink); }},
    {"CommandLinkWithAPicture",
     [](TButton* b) {
       b->SetStyle(bsCommandLink);
       GivePicture(b);
     }},
    {"SplitButton", [](TButton* b) { b->SetStyle(bsSplitButton); }},
    {"PictureAboveAWrappedCaption",
     [](TButton* b) {
       GivePicture(b);
       b->SetImageAlignment(imagealign::iaTop);
       b->SetWordWrap(true);
     }},
};

class ButtonShield : public ButtonStyles, public testing::WithParamInterface<TShieldCase> {};

TEST_P(ButtonShield, ShowsWhileElevationIsRequired) {
  GetParam().Set(Button);
  const bool picture = Button->Images() != nullptr;
  EXPECT_FALSE(ShowsShield(Snapshot(Button)));
  Button->SetElevationRequired(true);
  const QImage shielded = Snapshot(Button);
  EXPECT_TRUE(ShowsShield(shielded));
  EXPECT_FALSE(ShowsRed(shielded)) << "the shield stands in place of the picture";
  Button->SetElevationRequired(false);
  EXPECT_FALSE(ShowsShield(Snapshot(Button)));
  EXPECT_EQ(ShowsRed(Snapshot(Button)), picture);
}

INSTANTIATE_TEST_SUITE_P(Styles, ButtonShield, testing::ValuesIn(ShieldCases), CaseName());

// A command link has no frame until the mouse is over it; a push button always has one.
TEST_F(ButtonStyles, ACommandLinkIsFlatUntilTheMouseIsOverIt) {
  const int32_t form = PixelColor(Snapshot(Form), Button->Left() - 2, Button->Top() + 2);
  MouseAway();
  ASSERT_NE(LeftEdge(), form) << "a push button's frame";
  Button->SetStyle(bsCommandLink);
  EXPECT_EQ(LeftEdge(), form);
  MouseOver();
  EXPECT_NE(LeftEdge(), form);
  MouseAway();
  EXPECT_EQ(LeftEdge(), form);
  Button->SetStyle(bsPushButton);
  EXPECT_NE(LeftEdge(), form);
}

// The hint stands under the caption, to the right of the link's arrow; it shows only in a
// command link, and a new one shows at once.
TEST_F(ButtonStyles, ACommandLinkShowsItsHintUnderTheCaption) {
  MouseAway();
  auto lowestText = [&] {
    const std::vector<int> rows = DarkRows(30, Button->Width() - 4);
    return rows.empty() ? -1 : rows.back();
  };
  Button->SetCommandLinkHint(QStringLiteral("Over O1001.nc"));
  const int pushText = lowestText();
  Button->SetStyle(bsCommandLink);
  const int captionOnly = [&] {
    Button->SetCommandLinkHint(String());
    return lowestText();
  }();
  ASSERT_GT(captionOnly, 0);
  EXPECT_LT(captionOnly, Button->Height() / 2) << "the caption stands at the top";
  Button->SetCommandLinkHint(QStringLiteral("Over O1001.nc"));
  const int withHint = lowestText();
  EXPECT_GT(withHint, captionOnly + 6) << "a line under the caption";
  EXPECT_LT(pushText, withHint) << "a push button shows no hint";
  Button->SetCommandLinkHint(QStringLiteral("Over every program of the folder, one by one"));
  EXPECT_GT(lowestText(), withHint) << "a long hint wraps";
}

// The split button's arrow drops DropDownMenu under the button, after OnDropDownClick; the rest
// of the button clicks it.
struct TSplitCase {
  const char* Name;
  bool OnArrow;
  bool WithMenu;
  const char* Log;
  bool MenuShows;
};
ORV_CASE_PRINTS_ITS_NAME(TSplitCase)

const TSplitCase SplitCases[] = {
    {"ArrowDropsTheMenu", true, true, "drop down;", true},
    {"ArrowWithoutAMenu", true, false, "drop down;", false},
    {"TheRestClicks", false, true, "click;", false},
};

struct TSplitLog : TObject {
  String Log;
  void Click(TObject*) { Log += QStringLiteral("click;"); }
  void DropDown(TObject*) { Log += QStringLiteral("drop down;"); }
};

class SplitButton : public ButtonStyles, public testing::WithParamInterface<TSplitCase> {};

TEST_P(SplitButton, ArrowAndButton) {
  const TSplitCase& c = GetParam();
  Button->SetStyle(bsSplitButton);
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(QStringLiteral("Save as..."));
  menu->Items()->Add(item);
  if (c.WithMenu) Button->SetDropDownMenu(menu);
  TSplitLog log;
  Button->OnClick = Bind<&TSplitLog::Click>(&log);
  Button->OnDropDownClick = Bind<&TSplitLog::DropDown>(&log);
  const QPoint at(c.OnArrow ? Button->Width() - 8 : Button->Width() / 2, Button->Height() / 2);
  QTest::mouseClick(Button->Widget(), Qt::LeftButton, {}, at);
  EXPECT_EQ(log.Log, QString::fromLatin1(c.Log));
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_EQ(shown != nullptr, c.MenuShows);
  if (!shown) return;
  EXPECT_EQ(shown->actions().value(0) ? shown->actions()[0]->text() : QString(),
            QStringLiteral("&Save as..."))
      << "a shown menu gives its items hot keys";
  const QPoint below = Button->Widget()->mapToGlobal(QPoint(0, Button->Height()));
  EXPECT_LE((shown->pos() - below).manhattanLength(), 2);
  EXPECT_EQ(menu->PopupComponent(), Button);
}

INSTANTIATE_TEST_SUITE_P(Parts, SplitButton, testing::ValuesIn(SplitCases), CaseName());

// Once the dropped menu is gone, the next click on another button is that button's.
TEST_F(ButtonStyles, AClickAfterTheDroppedMenuClicks) {
  Button->SetStyle(bsSplitButton);
  auto* menu = new TPopupMenu(Form);
  menu->Items()->Add(new TMenuItem(menu));
  Button->SetDropDownMenu(menu);
  TSplitLog log;
  Other->OnClick = Bind<&TSplitLog::Click>(&log);
  QTest::mouseClick(Button->Widget(), Qt::LeftButton, {},
                    QPoint(Button->Width() - 8, Button->Height() / 2));
  QWidget* shown = QApplication::activePopupWidget();
  ASSERT_NE(shown, nullptr);
  QTest::keyClick(shown, Qt::Key_Escape);
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::mouseClick(Other->Widget(), Qt::LeftButton, {}, QPoint(20, 15));
  EXPECT_EQ(log.Log, QStringLiteral("click;"));
}

// The split button draws its arrow part; the push button has none.
TEST_F(ButtonStyles, ASplitButtonDrawsItsArrowPart) {
  Button->SetCaption(String());
  MouseAway();
  auto arrowRows = [&] { return DarkRows(Button->Width() - 20, Button->Width() - 4).size(); };
  EXPECT_EQ(arrowRows(), 0u);
  Button->SetStyle(bsSplitButton);
  EXPECT_GT(arrowRows(), 2u);
}

// With WordWrap a caption wider than the button breaks into lines; without, it stays on one.
TEST_F(ButtonStyles, WordWrapBreaksTheCaptionIntoLines) {
  Button->SetBounds(10, 10, 110, 70);
  Button->SetCaption(QStringLiteral("Rewrite the feed rates of the program"));
  MouseAway();
  auto height = [&] {
    const std::vector<int> rows = DarkRows(6, Button->Width() - 6);
    return rows.empty() ? 0 : rows.back() - rows.front() + 1;
  };
  const int oneLine = height();
  ASSERT_GT(oneLine, 0);
  Button->SetWordWrap(true);
  EXPECT_GT(height(), oneLine * 2) << "three lines";
  Button->SetWordWrap(false);
  EXPECT_EQ(height(), oneLine);
}

}  // namespace
