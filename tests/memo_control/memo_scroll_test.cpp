// Scrolling: the vertical bar over more lines than its 16-bit messages carry, the wheel, the
// bars hidden for a short text, and the caret kept on screen.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/hints.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

using namespace orv;
using namespace orv::test;

namespace {

class MemoScroll : public MemoFixture {
protected:
  void Numbered(int Count) {
    QStringList lines;
    lines.reserve(Count);
    for (int i = 0; i < Count; ++i) lines << QStringLiteral("N%1 G01").arg(i);
    Memo->Lines()->SetText(lines.join(QStringLiteral("\r\n")));
    Memo->SetCursor(0, 0);
    QCoreApplication::processEvents();
  }
  QScrollBar* Bar(Qt::Orientation O) {
    for (QObject* child : Memo->Widget()->children())
      if (auto* b = qobject_cast<QScrollBar*>(child); b && b->orientation() == O) return b;
    return nullptr;
  }
};

TEST_F(MemoScroll, DraggingTheThumbReachesLinesPast32767) {
  Numbered(100000);
  QScrollBar* bar = Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  bar->setSliderDown(true);
  bar->setSliderPosition(70000);
  EXPECT_EQ(Memo->TopLine(), 70000);
  bar->setSliderPosition(99999);  // past the last page: the last page shows
  EXPECT_EQ(Memo->TopLine(), 100000 - Memo->VisibleRowCount());
  bar->setSliderDown(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->TopLine(), 100000 - Memo->VisibleRowCount());
  // The frame shows the lines of the new top.
  const QImage image = Shot();
  EXPECT_FALSE(image.isNull());
}

TEST_F(MemoScroll, KeysMoveTheBarAndTheWheelScrollsFourLines) {
  Numbered(1000);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  QCoreApplication::processEvents();
  EXPECT_EQ(Bar(Qt::Vertical)->value(), Memo->TopLine());
  Form->SetFocusedControl(Memo);  // the form hands the wheel to its focused control
  const int top = Memo->TopLine();
  const QPoint p = CellPoint(2, Memo->CurY());
  QWheelEvent wheel(p, Memo->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Memo->Widget(), &wheel);
  EXPECT_EQ(Memo->TopLine(), top + 4);
}

// A touchpad turns the wheel in small steps (a third of a notch here) or in pixels: the
// editor scrolls four lines for every whole notch they make together.
TEST_F(MemoScroll, ATouchpadsSmallStepsScrollByTheNotchesTheyMake) {
  Numbered(1000);
  const QPoint p = CellPoint(2, 0);
  auto step = [&](QPoint Angle, QPoint Pixels, uint64_t Time) {
    QWheelEvent wheel(p, Memo->Widget()->mapToGlobal(p), Pixels, Angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(Time);
    QCoreApplication::sendEvent(Memo->Widget(), &wheel);
  };
  step({0, -40}, {}, 0);
  step({0, -40}, {}, 10);
  EXPECT_EQ(Memo->TopLine(), 0);
  step({0, -40}, {}, 20);
  EXPECT_EQ(Memo->TopLine(), 4);
  for (int i = 0; i < 9; ++i) step({0, -40}, {}, 30 + uint64_t(i) * 10);
  EXPECT_EQ(Memo->TopLine(), 16);
  // Pixels only: 48 of them a notch.
  step({}, {0, 24}, 200);
  step({}, {0, 24}, 210);
  EXPECT_EQ(Memo->TopLine(), 12);
}

TEST_F(MemoScroll, AShortTextHidesTheBarsAndResetsTheTopLine) {
  Numbered(1000);
  Memo->SetTopLine(500);
  QCoreApplication::processEvents();
  Numbered(3);
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_FALSE(Bar(Qt::Vertical)->isVisible());
}

TEST_F(MemoScroll, TheCaretStaysOnScreenAndALongLineScrollsSideways) {
  Numbered(200);
  Memo->SetCursor(0, 150);
  EXPECT_LE(Memo->TopLine(), 150);
  EXPECT_GT(Memo->TopLine() + Memo->VisibleRowCount(), 150);
  Memo->Lines()->SetStrings(150, QString(300, u'x'));
  Key(Qt::Key_End);
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->CurX(), 300);
  EXPECT_GT(Memo->LeftCol(), 0);
  EXPECT_LE(Memo->LeftCol(), 300);
  EXPECT_GE(Memo->LeftCol() + Memo->VisibleColCount(), 300);
  ASSERT_NE(Bar(Qt::Horizontal), nullptr);
  EXPECT_TRUE(Bar(Qt::Horizontal)->isVisible());
  Key(Qt::Key_Home);
  EXPECT_EQ(Memo->LeftCol(), 0);
}

}  // namespace

namespace {

struct TScrollHintLog : orv::TObject {
  QStringList Rows;
  void Hint(orv::TObject*, int Row, orv::String& Text) {
    Rows << Text;
    if (Row == 300) Text = QStringLiteral("Block 300");
  }
};

TEST_F(MemoScroll, TheRowHintFollowsTheThumbWhileItIsDragged) {
  Numbered(1000);
  Memo->ScrollHint = true;
  TScrollHintLog log;
  Memo->OnScrollHint = Bind<&TScrollHintLog::Hint>(&log);
  QScrollBar* bar = Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(199);
  ASSERT_FALSE(log.Rows.isEmpty());
  EXPECT_EQ(log.Rows.back(), QStringLiteral("Row: 200"));
  bar->setSliderPosition(299);
  orv::THintWindow* hint = nullptr;
  for (int i = 0; i < Memo->ComponentCount(); ++i)
    if (auto* h = dynamic_cast<orv::THintWindow*>(Memo->Components(i))) hint = h;
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->Active());
  EXPECT_EQ(hint->Caption(), QStringLiteral("Block 300"));
  bar->setSliderDown(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(hint->Active());
}

TEST_F(MemoScroll, StrictModeKeepsTheCaretOnScreenWithoutBars) {
  Numbered(200);
  Memo->SetScrollMode(orv::smStrict);
  Memo->SetScrollBars(orv::ssNone);
  const int rows = Memo->VisibleRowCount();
  for (int i = 0; i < rows + 5; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_EQ(Memo->CurY(), rows - 1);
  Memo->SetScrollMode(orv::smAuto);
  Key(Qt::Key_Down);
  EXPECT_EQ(Memo->CurY(), rows);
  EXPECT_EQ(Memo->TopLine(), 1);
}

TEST_F(MemoScroll, AHorizontalBarAloneShowsForALongLineAndLetsStrictModeFollowTheCaret) {
  Memo->Lines()->SetText(QString(500, u'X'));
  Memo->SetScrollBars(orv::scrollstyle::ssHorizontal);
  Memo->SetScrollMode(orv::smStrict);
  Memo->SetCursor(0, 0);
  QCoreApplication::processEvents();
  QScrollBar* bar = Bar(Qt::Horizontal);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // The bar can show the rest of the line, so the caret goes to its end and the view follows.
  Key(Qt::Key_End);
  EXPECT_EQ(Memo->CurX(), 500);
  EXPECT_GT(Memo->LeftCol(), 0);
}

TEST_F(MemoScroll, RefreshMemoRewrapsAtTheNewMarginAndBringsTheBarsUpToDate) {
  QStringList words;
  for (int i = 0; i < 60; ++i) words << QStringLiteral("X%1").arg(i * 10);
  Memo->Lines()->SetText(words.join(u' '));
  Memo->Core()->RightMargin = 80;
  Memo->Core()->SetWordWrap(wwRightMargin);
  Memo->SetCursor(0, 0);
  QCoreApplication::processEvents();
  auto barShows = [&] {
    QScrollBar* bar = Bar(Qt::Vertical);
    return bar && bar->isVisible();
  };
  const int rows = Memo->Lines()->Count();
  EXPECT_GT(rows, 1);
  ASSERT_LT(rows, Memo->VisibleRowCount());
  EXPECT_FALSE(barShows());
  // A margin changed straight on the core shows only after the refresh.
  Memo->Core()->RightMargin = 8;
  EXPECT_EQ(Memo->Lines()->Count(), rows);
  Memo->RefreshMemo();
  QCoreApplication::processEvents();
  EXPECT_GT(Memo->Lines()->Count(), Memo->VisibleRowCount());
  EXPECT_TRUE(barShows());
}

TEST_F(MemoScroll, FindTextInMemoSelectsTheMatchAndBringsItIntoView) {
  Numbered(300);
  Memo->Lines()->SetStrings(250, QStringLiteral("N250 M06 T7"));
  const int top = Memo->TopLine();
  // Down from the caret, with the first option set.
  const int offset = Memo->FindTextInMemo(QStringLiteral("m06"), TFindOptions{frDown});
  EXPECT_EQ(offset, Memo->Core()->TextFromPos(5, 250));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("M06"));
  EXPECT_EQ(Memo->CurY(), 250);
  EXPECT_NE(Memo->TopLine(), top);
  EXPECT_LE(Memo->TopLine(), 250);
  EXPECT_GT(Memo->TopLine() + Memo->VisibleRowCount(), 250);
  // Up from there, case counting, with the second set: "N25 G01" is the first "N25" above.
  Memo->SetCursor(0, 250);
  EXPECT_EQ(Memo->FindTextInMemo(QStringLiteral("N25 "), TFindOptionsEx{freMatchCase}),
            Memo->Core()->TextFromPos(0, 25));
  EXPECT_EQ(Memo->CurY(), 25);
  EXPECT_LE(Memo->TopLine(), 25);
  EXPECT_EQ(Memo->FindTextInMemo(QStringLiteral("n25 "), TFindOptionsEx{freMatchCase}), -1);
}

}  // namespace
