// Category buttons: layout in full-size and flowing rows, clicks that select and collapse,
// keys that move the focus, and items that go away while held.

#include "platform/gui/categorybuttons.h"
#include "platform/gui/forms.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Checks a category button control that fills a 200 by 300 form, using the rectangles the control
// itself reports both to judge the layout and to aim the mouse. The fixture shows the form and
// lets pending events run before a test reads positions. Clicks and keys go to the control's
// widget, and the handlers write captions into one log, so order and source can be compared. Tests
// that change options, collapse or delete items ask for rectangles and items anew afterwards.
struct TClickLog : TObject {
  std::vector<String> Clicked;
  void ButtonClicked(TObject*, TButtonItem* Button) { Clicked.push_back(Button->Caption()); }
  void ItemClick(TObject* Sender) {
    // The prefix tells an item's own OnClick from the control's OnButtonClicked. The cast holds as
    // long as this is bound to button items alone.
    Clicked.push_back(QStringLiteral("own ") + static_cast<TButtonItem*>(Sender)->Caption());
  }
};

// Clicks the middle of R, given in the control's own coordinates. R should not be empty, as the
// rectangle of a button in a collapsed category is.
void ClickAt(TWinControl* AControl, const TRect& R) {
  QWidget* widget = AControl->Widget();
  const QPointF at((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt reports the buttons still held after the event, so the left button is in the press but no
    // longer in the release.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, {});
    QApplication::sendEvent(widget, &event);
  }
  // Lets work posted by the click finish before the caller checks the result.
  QApplication::processEvents();
}

// Two categories: Tools (Hammer, Saw, Drill) and Parts (Bolt).
class CategoryButtons : public testing::Test {
protected:
  CategoryButtons() {
    // Has no owner, so the destructor must free it.
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 200, 300);
    FButtons = new TCategoryButtons(FForm);
    FButtons->SetParent(FForm);
    FButtons->SetAlign(alClient);
    FButtons->SetButtonOptions(TCatButtonOptions{boFullSize, boShowCaptions, boUsePlusMinus});
    FButtons->OnButtonClicked = Bind<&TClickLog::ButtonClicked>(&FLog);
    TButtonCategory* tools = FButtons->Categories()->Add();
    tools->SetCaption(QStringLiteral("Tools"));
    for (const char* caption : {"Hammer", "Saw", "Drill"})
      tools->Items()->Add()->SetCaption(QString::fromLatin1(caption));
    TButtonCategory* parts = FButtons->Categories()->Add();
    parts->SetCaption(QStringLiteral("Parts"));
    parts->Items()->Add()->SetCaption(QStringLiteral("Bolt"));
    FForm->Show();
    QApplication::processEvents();
  }
  // The form owns the buttons and takes them along. FLog is a member and outlives this body, so
  // handlers bound to it stay valid until the control is gone.
  ~CategoryButtons() override { FForm->Free(); }
  // Looks the item up on each call, so an index means the present order: once Saw is freed, (0, 1)
  // is Drill. Both indexes must exist.
  TButtonItem* Button(int ACategory, int AIndex) const {
    return FButtons->Categories()->Items(ACategory)->Items()->Items(AIndex);
  }

  TForm* FForm;
  TCategoryButtons* FButtons;
  TClickLog FLog;
};

TEST_F(CategoryButtons, FullSizeButtonsStackUnderTheirCaptionBar) {
  const TRect caption = FButtons->GetCategoryCaptionRect(FButtons->Categories()->Items(0));
  const TRect hammer = FButtons->GetButtonRect(Button(0, 0));
  const TRect saw = FButtons->GetButtonRect(Button(0, 1));
  EXPECT_EQ(hammer.Top, caption.Bottom);
  // One pixel is left between stacked buttons, while the first button touches the caption bar.
  EXPECT_EQ(saw.Top, hammer.Bottom + 1);
  EXPECT_EQ(hammer.Width(), caption.Width());
  EXPECT_EQ(FButtons->GetButtonAt(saw.Left + 2, saw.Top + 2), Button(0, 1));
  EXPECT_EQ(FButtons->GetCategoryAt(hammer.Left, hammer.Top), FButtons->Categories()->Items(0));
}

TEST_F(CategoryButtons, WithoutFullSizeButtonsFlowInRows) {
  FButtons->SetButtonOptions(TCatButtonOptions{boShowCaptions});
  // Two buttons and the gap take 161 pixels; a third would end at 242, beyond the form's 200, and
  // so starts a new row.
  FButtons->SetButtonWidth(80);
  const TRect hammer = FButtons->GetButtonRect(Button(0, 0));
  const TRect saw = FButtons->GetButtonRect(Button(0, 1));
  const TRect drill = FButtons->GetButtonRect(Button(0, 2));
  EXPECT_EQ(saw.Top, hammer.Top);
  EXPECT_EQ(saw.Left, hammer.Right + 1);
  EXPECT_GT(drill.Top, hammer.Top);  // three of 80 do not fit in 200
}

TEST_F(CategoryButtons, AClickSelectsTheButtonAndFiresItsOwnClickFirst) {
  ClickAt(FButtons, FButtons->GetButtonRect(Button(0, 1)));
  EXPECT_EQ(FButtons->SelectedItem(), Button(0, 1));
  EXPECT_EQ(FButtons->FocusedItem(), Button(0, 1));
  Button(1, 0)->OnClick = Bind<&TClickLog::ItemClick>(&FLog);
  ClickAt(FButtons, FButtons->GetButtonRect(Button(1, 0)));
  // Saw has no handler of its own and reaches the control's event. Bolt's own handler runs in
  // place of that event, so no plain "Bolt" follows.
  EXPECT_EQ(FLog.Clicked, (std::vector<String>{"Saw", "own Bolt"}));
}

TEST_F(CategoryButtons, AClickOnTheCaptionBarCollapsesTheCategory) {
  TButtonCategory* tools = FButtons->Categories()->Items(0);
  // Read before the click, since collapsing Tools moves Parts up.
  const int bolt = FButtons->GetButtonRect(Button(1, 0)).Top;
  ClickAt(FButtons, FButtons->GetCategoryCaptionRect(tools));
  EXPECT_TRUE(tools->Collapsed());
  EXPECT_TRUE(FButtons->GetButtonRect(Button(0, 0)).IsEmpty());
  EXPECT_LT(FButtons->GetButtonRect(Button(1, 0)).Top, bolt);
  EXPECT_TRUE(FLog.Clicked.empty());
}

TEST_F(CategoryButtons, ArrowKeysMoveTheFocusAcrossCategoriesAndEnterClicks) {
  // Starts on the last item of Tools, so that one step down has to cross into Parts.
  FButtons->SetFocusedItem(Button(0, 2));
  // Gives the control the keyboard; the focused item is the separate mark that the keys move
  // inside it.
  FButtons->SetFocus();
  QTest::keyClick(FButtons->Widget(), Qt::Key_Down);
  EXPECT_EQ(FButtons->FocusedItem(), Button(1, 0));
  QTest::keyClick(FButtons->Widget(), Qt::Key_Return);
  EXPECT_EQ(FButtons->SelectedItem(), Button(1, 0));
  // A single entry: moving the focus with the arrow did not click.
  EXPECT_EQ(FLog.Clicked, (std::vector<String>{"Bolt"}));
}

TEST_F(CategoryButtons, AnItemThatGoesIsNoLongerSelectedOrFocused) {
  FButtons->SetSelectedItem(Button(0, 1));
  FButtons->SetFocusedItem(Button(0, 1));
  // The control keeps pointers to the item as selected and focused; both must be dropped or they
  // would point at freed memory.
  Button(0, 1)->Free();
  EXPECT_EQ(FButtons->SelectedItem(), nullptr);
  EXPECT_EQ(FButtons->FocusedItem(), nullptr);
  FButtons->SetSelectedItem(Button(1, 0));
  // Here the item goes indirectly, along with its category, and the selection has to be cleared
  // all the same.
  FButtons->Categories()->Clear();
  EXPECT_EQ(FButtons->SelectedItem(), nullptr);
  EXPECT_EQ(FButtons->ContentHeight(), 0);
}

}  // namespace
