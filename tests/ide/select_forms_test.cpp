// The language and unit selection forms as live forms: what they show, and answering them with
// the keyboard and the mouse while they run modally.

#include "ide/ide_select_forms.h"
#include "tests/case_names.h"

#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/ide/ide_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace orv::idetest {
namespace {

// The darkest pixel of a rectangle of the form's picture, as the sum of its channels.
int Darkest(const QImage& AImage, const TRect& ARect) {
  // Starts at white, 765, the largest possible sum, so an empty rectangle gives 765 and reads as
  // nothing painted.
  int darkest = 3 * 255;
  for (int y = ARect.Top; y < ARect.Bottom; ++y)
    for (int x = ARect.Left; x < ARect.Right; ++x) {
      // The rectangle is not clipped here, so callers must pass one that lies inside the picture.
      const QColor c = AImage.pixelColor(x, y);
      darkest = std::min(darkest, c.red() + c.green() + c.blue());
    }
  return darkest;
}

TEST(SelectForms, TheLanguageFormOffersPascalFirstWheneverItShows) {
  auto* form = new TfmSelectLanguage(nullptr);
  form->SetItemName(QStringLiteral("form"));
  EXPECT_EQ(form->Caption().toStdString(), "Select language");
  EXPECT_EQ(form->lbSelect()->Caption().toStdString(), "Select the script language for form:");
  EXPECT_EQ(form->Items().join(u',').toStdString(), "Pascal,Basic");
  EXPECT_EQ(form->cbItems()->Style(), csDropDownList);
  EXPECT_EQ(form->btOk()->Caption().toStdString(), "Ok");
  EXPECT_TRUE(form->btOk()->Default());
  EXPECT_EQ(form->btOk()->ModalResult(), mrOk);
  EXPECT_EQ(form->btCancel()->Caption().toStdString(), "Cancel");
  EXPECT_TRUE(form->btCancel()->Cancel());
  EXPECT_EQ(form->btCancel()->ModalResult(), mrCancel);
  // Basic is chosen before the form shows, so the 0 read after Show proves a reset and not just an
  // untouched default.
  form->SetItemIndex(1);
  form->Show();
  EXPECT_EQ(form->ItemIndex(), 0);
  form->Free();
}

// Unlike the language form, this one keeps the index set before Show. It starts at -1, with
// nothing chosen, until the caller gives it items and an index.
TEST(SelectForms, TheUnitFormShowsWhatItIsGiven) {
  auto* form = new TfmSelectUnit(nullptr);
  EXPECT_EQ(form->Caption().toStdString(), "Select unit");
  EXPECT_EQ(form->lbSelect()->Caption().toStdString(), "Select unit");
  EXPECT_EQ(form->ItemIndex(), -1);
  form->SetItems({QStringLiteral("Drill"), QStringLiteral("Main")});
  form->SetItemIndex(1);
  form->Show();
  EXPECT_EQ(form->ItemIndex(), 1);
  EXPECT_EQ(form->cbItems()->Text().toStdString(), "Main");

  // The label, the list and the buttons are painted inside the form.
  const QImage picture = form->Widget()->grab().toImage();
  // The top left 4 by 4 pixels hold no control, so their darkest value stands for the bare form.
  const int background = Darkest(picture, TRect(0, 0, 4, 4));
  for (TControl* control : {static_cast<TControl*>(form->lbSelect()),
                            static_cast<TControl*>(form->cbItems()),
                            static_cast<TControl*>(form->btOk()),
                            static_cast<TControl*>(form->btCancel())}) {
    // The name labels each failure, since the same three checks run for four controls.
    const std::string name = control->Name().toStdString();
    EXPECT_LE(control->Left() + control->Width(), form->ClientWidth()) << name;
    EXPECT_LE(control->Top() + control->Height(), form->ClientHeight()) << name;
    // Text or a frame must be clearly darker than the form: with a background of 720, some pixel
    // of the control has to sum to less than 520. A control that was never painted would stay at
    // the background's value.
    EXPECT_LT(Darkest(picture, control->BoundsRect()), background - 200) << name;
  }
  form->Free();
}

// One way to answer the form: Answer acts on the live form, Result is what ShowModal must then
// return, and Index is the entry left chosen.
struct TAnswerCase {
  const char* Name;
  std::function<void(TfmSelectItem*)> Answer;
  TModalResult Result;
  int Index;
};
ORV_CASE_PRINTS_ITS_NAME(TAnswerCase)

class AnsweringTheForm : public testing::TestWithParam<TAnswerCase> {};

TEST_P(AnsweringTheForm, GivesTheChoice) {
  auto* form = new TfmSelectLanguage(nullptr);
  // The answer has to be arranged first, because ShowModal does not return until the form has been
  // answered.
  WhenSelectFormShows(GetParam().Answer);
  EXPECT_EQ(form->ShowModal(), GetParam().Result);
  // Closing only hides the form. It can still be asked for its choice, and the test frees it
  // itself.
  EXPECT_EQ(form->ItemIndex(), GetParam().Index);
  EXPECT_FALSE(form->Visible());
  form->Free();
}

// The language form opens on index 0, so a case that presses no Down ends on 0 whichever way it
// closes.
const TAnswerCase AnswerCases[] = {
    {"EnterTakesTheFirstLanguage",
     [](TfmSelectItem* AForm) { PressKey(AForm->cbItems(), Qt::Key_Return); }, mrOk, 0},
    {"DownAndEnterTakeTheSecond",
     [](TfmSelectItem* AForm) {
       PressKey(AForm->cbItems(), Qt::Key_Down);
       PressKey(AForm->cbItems(), Qt::Key_Return);
     },
     mrOk, 1},
    {"EscapeCancels",
     [](TfmSelectItem* AForm) {
       // Down moves the choice to 1 and Escape does not move it back. After a cancel the index
       // still reads 1, so only the modal result tells whether the choice counts.
       PressKey(AForm->cbItems(), Qt::Key_Down);
       PressKey(AForm->cbItems(), Qt::Key_Escape);
     },
     mrCancel, 1},
    {"ClickOnOk", [](TfmSelectItem* AForm) { Click(AForm->btOk()); }, mrOk, 0},
    {"ClickOnCancel", [](TfmSelectItem* AForm) { Click(AForm->btCancel()); }, mrCancel, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, AnsweringTheForm, testing::ValuesIn(AnswerCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::idetest
