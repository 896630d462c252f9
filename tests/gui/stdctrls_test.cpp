// The standard controls driven by synthesized input: typing into edits and memos, clicking
// buttons, check boxes and radio buttons; their events, modal results and form streaming.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/strings.h"
#include "platform/gui/graphics.h"
#include "platform/gui/stdctrls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

// A shown form to put controls on.
class StdCtrls : public FormFixture {
protected:
  StdCtrls() : FormFixture(300, 200) {}
  // The base class sets up first, then the standard controls are registered, so each test on this
  // fixture and on CheckBoxClicks starts with both done. The plain streaming tests do not use the
  // fixture and make the registration call themselves. As it runs before each test, it must bear
  // being repeated in one process.
  void SetUp() override {
    FormFixture::SetUp();
    RegisterStdControls();
  }
};

TEST_F(StdCtrls, TypingIntoAnEditFiresOnChangeOncePerKeyAndKeepsTextInStep) {
  auto* edit = Add<TEdit>("Edit1", 8, 8);
  edit->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  edit->SetFocus();
  QTest::keyClicks(edit->Widget(), QStringLiteral("G01"));
  EXPECT_EQ(edit->Text(), QStringLiteral("G01"));
  // The log is not cleared within a test, so the expected counts are running totals: three typed
  // keys give 3, the backspace makes 4, the first SetText makes 5 and the second, with the same
  // text, adds nothing.
  EXPECT_EQ(Log.Count(QStringLiteral("Edit1 change")), 3);
  EXPECT_TRUE(edit->Modified());
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), QStringLiteral("G0"));
  EXPECT_EQ(Log.Count(QStringLiteral("Edit1 change")), 4);
  // Set by the program: the widget follows, one change; the same text again: none.
  edit->SetText(QStringLiteral("X10"));
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->text(), QStringLiteral("X10"));
  edit->SetText(QStringLiteral("X10"));
  EXPECT_EQ(Log.Count(QStringLiteral("Edit1 change")), 5);
}

TEST_F(StdCtrls, EditOptionsLimitWhatTypingDoes) {
  auto* limited = Add<TEdit>("Limited", 8, 8);
  // Typing past the limit drops the extra keys rather than replacing earlier ones: of N0010 only
  // the first three characters, N00, are kept.
  limited->SetMaxLength(3);
  auto* locked = Add<TEdit>("Locked", 8, 40);
  locked->SetText(QStringLiteral("fixed"));
  locked->SetReadOnly(true);
  // Bound after SetText, so that the log can only hold changes caused by typing. None of the other
  // edits here has a handler, which lets the test demand a completely empty log.
  locked->OnChange = Bind<&TEventLog::Changed>(&Log);
  auto* secret = Add<TEdit>("Secret", 8, 72);
  secret->SetPasswordChar(u'*');
  auto* upper = Add<TEdit>("Upper", 8, 104);
  upper->SetCharCase(ecUpperCase);
  Show();
  QTest::keyClicks(limited->Widget(), QStringLiteral("N0010"));
  EXPECT_EQ(limited->Text(), QStringLiteral("N00"));
  QTest::keyClicks(locked->Widget(), QStringLiteral("abc"));
  EXPECT_EQ(locked->Text(), QStringLiteral("fixed"));
  EXPECT_TRUE(Log.Events.empty());
  QTest::keyClicks(secret->Widget(), QStringLiteral("pw"));
  EXPECT_EQ(secret->Text(), QStringLiteral("pw"));
  // Only the display is masked, with one mark for each character. Text still returns what was
  // typed, so both have to be checked.
  EXPECT_EQ(static_cast<QLineEdit*>(secret->Widget())->displayText(), QStringLiteral("**"));
  QTest::keyClicks(upper->Widget(), QStringLiteral("g1x"));
  EXPECT_EQ(upper->Text(), QStringLiteral("G1X"));
}

// A key-press handler that changes the character makes the edit type the new one; one that
// clears it swallows the key.
class KeyReplacer : public TObject {
  ORV_CLASS(KeyReplacer, TObject)
public:
  // Key is passed by reference, and the value left in it on return is what the edit goes on with.
  // A null QChar means that there is no key left to type.
  void KeyPress(TObject*, QChar& Key) {
    if (Key == u'c') Key = u'X';
    if (Key == u'z') Key = QChar();
  }
};
ORV_IMPLEMENT_CLASS(KeyReplacer, "Tests")

TEST_F(StdCtrls, AKeyPressHandlersReplacementIsWhatTheEditTypes) {
  auto* edit = Add<TEdit>("Edit1", 8, 8);
  KeyReplacer replacer;
  edit->OnKeyPress = Bind<&KeyReplacer::KeyPress>(&replacer);
  Show();
  edit->SetFocus();
  QTest::keyClicks(edit->Widget(), QStringLiteral("abczd"));
  // Traced by key: a and b pass unchanged, c becomes X, z is cleared and leaves no gap, and d
  // passes, which gives abXd.
  EXPECT_EQ(edit->Text(), QStringLiteral("abXd"));
}

TEST_F(StdCtrls, EditSelectionReadsAndReplaces) {
  auto* edit = Add<TEdit>("Edit1", 8, 8);
  edit->SetText(QStringLiteral("G01 X10"));
  Show();
  // Positions count from 0. In "G01 X10" the X stands at 4, so a start of 4 and a length of 3
  // select the last word.
  edit->SetSelStart(4);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_EQ(edit->SelText(), QStringLiteral("X10"));
  QChar buffer[8];
  // The size given is that of the buffer with its closing null, while the result counts characters
  // only. A size of 3 therefore copies two characters, X1, and returns 2, though three are
  // selected.
  EXPECT_EQ(edit->GetSelTextBuf(buffer, 3), 2);
  EXPECT_EQ(String(buffer), QStringLiteral("X1"));
  // The selection is still the three characters from 4, since reading it does not move it. Only
  // those are replaced and "G01 " stays.
  edit->SetSelText(QStringLiteral("Y20"));
  EXPECT_EQ(edit->Text(), QStringLiteral("G01 Y20"));
  // A selection past the end is cut to the text.
  edit->SetSelStart(5);
  // The text "G01 Y20" has 7 characters, so from a start of 5 only 2 remain, and the length of 100
  // is cut to that.
  edit->SetSelLength(100);
  EXPECT_EQ(edit->SelLength(), 2);
}

// Tab into an edit selects its text with AutoSelect, else leaves the caret; a click or a memo
// never selects it all.
TEST_F(StdCtrls, AnEditEnteredByTabSelectsItsTextWithAutoSelect) {
  // Each row picks the AutoSelect setting, the kind of control entered and the way of entering it.
  // Selected is the expected selection length: 7 is the whole of "G01 X10", 0 is a bare caret.
  const struct {
    const char* Name;
    bool AutoSelect, Memo, ByClick;
    int Selected;
  } cases[] = {{"tab", true, false, false, 7},
               {"tab without auto select", false, false, false, 0},
               {"click", true, false, true, 0},
               {"tab into a memo", true, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row builds its own pair and deletes it at the end, so that no control of an earlier row
    // remains on the form to take the Tab or cover the click. The first edit is created before the
    // second so that Tab leads from one to the other.
    auto* first = new TEdit(Form);
    first->SetParent(Form);
    first->SetBounds(8, 8, 100, 24);
    // The cast gives both branches a common type. A TMemo pointer and a TEdit pointer would not
    // convert to each other, and the conditional would not compile.
    TCustomEdit* second = c.Memo ? static_cast<TCustomEdit*>(new TMemo(Form)) : new TEdit(Form);
    second->SetParent(Form);
    second->SetBounds(8, 40, 100, 60);
    second->SetText(QStringLiteral("G01 X10"));
    second->SetAutoSelect(c.AutoSelect);
    Show();
    first->SetFocus();
    if (c.ByClick) QTest::mouseClick(second->Widget(), Qt::LeftButton, {}, QPoint(80, 10));
    else QTest::keyClick(first->Widget(), Qt::Key_Tab);
    // Checked next to the selection, because a length of 0 would also be seen if the Tab or the
    // click had never reached the control.
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(second->SelLength(), c.Selected);
    delete first;
    delete second;
  }
}

TEST_F(StdCtrls, MemoLinesAndTextStayInStepBothWays) {
  auto* memo = Add<TMemo>("Memo1", 8, 8);
  memo->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  memo->Lines()->Add(QStringLiteral("G00 X0"));
  memo->Lines()->Add(QStringLiteral("G01 X5"));
  auto* widget = static_cast<QPlainTextEdit*>(memo->Widget());
  EXPECT_EQ(widget->toPlainText(), QStringLiteral("G00 X0\nG01 X5"));
  // The control joins its lines with CR LF, while Qt's plain text uses a single LF. Positions in
  // the two texts therefore drift apart by one for each line break before them, and have to be
  // converted when passed between control and widget.
  EXPECT_EQ(memo->Text(), QStringLiteral("G00 X0\r\nG01 X5"));
  EXPECT_EQ(Log.Count(QStringLiteral("Memo1 change")), 2);
  // Typed: a new line at the end.
  widget->moveCursor(QTextCursor::End);
  QTest::keyClick(widget, Qt::Key_Return);
  QTest::keyClicks(widget, QStringLiteral("M30"));
  // Stops the test when the typed line is missing, since the next check reads the line at index 2.
  // The text is printed to show how the lines were split.
  ASSERT_EQ(memo->Lines()->Count(), 3) << memo->Text().toStdString();
  EXPECT_EQ(memo->Lines()->Strings(2), QStringLiteral("M30"));
  // Caret position and selection count a line break as two characters.
  EXPECT_EQ(memo->CaretPos(), (TPoint{3, 2}));
  memo->SetCaretPos({1, 1});
  EXPECT_EQ(memo->SelStart(), 9);
  // Set as text: the lines follow.
  memo->SetText(QStringLiteral("A\r\nB"));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), QStringLiteral("B"));
  memo->Lines()->Clear();
  EXPECT_EQ(widget->toPlainText(), QString());
}

TEST_F(StdCtrls, MemoOptionsReachTheWidget) {
  auto* memo = Add<TMemo>("Memo1", 8, 8);
  Show();
  auto* widget = static_cast<QPlainTextEdit*>(memo->Widget());
  EXPECT_EQ(widget->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // WordWrap has not been touched here. A horizontal scroll bar is enough to stop the wrapping,
  // because wrapped lines would leave it nothing to scroll.
  memo->SetScrollBars(ssBoth);
  EXPECT_EQ(widget->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The horizontal bar is taken away before WordWrap is turned off, so that the NoWrap that
  // follows is tested without ssBoth in force.
  memo->SetScrollBars(ssVertical);
  memo->SetWordWrap(false);
  EXPECT_EQ(widget->lineWrapMode(), QPlainTextEdit::NoWrap);
  memo->SetReadOnly(true);
  QTest::keyClicks(widget, QStringLiteral("x"));
  EXPECT_EQ(memo->Text(), QString());
}

// A memo's colour and alignment show, set before it is shown or after.
TEST_F(StdCtrls, MemoColorAndAlignmentShow) {
  auto* before = Add<TMemo>("Before", 8, 8);
  before->SetBounds(8, 8, 160, 60);
  before->SetColor(clYellow);
  before->SetAlignment(taRightJustify);
  before->SetText(QStringLiteral("MMM"));
  auto* after = Add<TMemo>("After", 8, 80);
  after->SetBounds(8, 80, 160, 60);
  after->SetText(QStringLiteral("MMM"));
  Show();
  after->SetColor(clAqua);
  after->SetAlignment(taRightJustify);
  for (auto [memo, color] : {std::pair{before, QColor(Qt::yellow)}, {after, QColor(Qt::cyan)}}) {
    SCOPED_TRACE(memo->Name().toStdString());
    const QImage image = memo->GrabImage();
    // Sampled in the middle near the bottom, well below the single line of text at the top, so
    // that the pixel shows the background and no ink.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 8), color);
    // The text's ink sits in the right half only.
    int leftmostInk = image.width();
    // The margins of the scan keep the dark pixels of a border from being taken for ink, and the
    // upper half of the memo is enough for its one line.
    for (int y = 2; y < image.height() / 2; ++y)
      for (int x = 4; x < image.width() - 4; ++x)
        if (qGray(image.pixel(x, y)) < 100) leftmostInk = std::min(leftmostInk, x);
    EXPECT_GT(leftmostInk, image.width() / 2);
    // Needed beside the check above: if no dark pixel is found, leftmostInk still has its starting
    // value, the image width, which is greater than half the width and would pass.
    EXPECT_LT(leftmostInk, image.width());
  }
}

TEST_F(StdCtrls, ClickingAButtonFiresOnClickOnceAndSetsTheFormsModalResult) {
  auto* ok = Add<TButton>("Ok", 8, 8);
  ok->SetModalResult(mrOk);
  ok->OnClick = Bind<&TEventLog::Clicked>(&Log);
  auto* plain = Add<TButton>("Plain", 100, 8);
  Show();
  // The button without a modal result is clicked first, while the form is still at mrNone. After
  // the other button it could not be told whether this one leaves the form's result alone.
  QTest::mouseClick(plain->Widget(), Qt::LeftButton);
  EXPECT_EQ(Form->ModalResult(), mrNone);
  QTest::mouseClick(ok->Widget(), Qt::LeftButton);
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Ok click")}));
  EXPECT_EQ(Form->ModalResult(), mrOk);
  // The keyboard clicks it too.
  ok->SetFocus();
  QTest::keyClick(ok->Widget(), Qt::Key_Space);
  EXPECT_EQ(Log.Count(QStringLiteral("Ok click")), 2);
  // A disabled button takes no click.
  ok->SetEnabled(false);
  QTest::mouseClick(ok->Widget(), Qt::LeftButton);
  EXPECT_EQ(Log.Count(QStringLiteral("Ok click")), 2);
}

TEST_F(StdCtrls, AModalFormClosesWithTheResultOfTheButtonClicked) {
  auto* cancel = Add<TButton>("Cancel", 8, 8);
  cancel->SetModalResult(mrCancel);
  Add<TButton>("Ok", 100, 8)->SetModalResult(mrOk);
  // ShowModal does not return until the form closes, so the click has to be queued beforehand. The
  // timer of 0 fires once the modal loop handles events; without it the test would wait forever.
  QTimer::singleShot(0, [cancel]() { QTest::mouseClick(cancel->Widget(), Qt::LeftButton); });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(StdCtrls, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  auto* edit = Add<TEdit>("Edit1", 8, 40);
  auto* ok = Add<TButton>("Ok", 8, 8);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->OnClick = Bind<&TEventLog::Clicked>(&Log);
  auto* cancel = Add<TButton>("Cancel", 100, 8);
  cancel->SetCancel(true);
  cancel->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  edit->SetFocus();
  // Both keys go to the focused edit and not to a button, so the form has to pass them on to the
  // button marked for each.
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  QTest::keyClick(edit->Widget(), Qt::Key_Escape);
  EXPECT_EQ(Log.Events,
            (std::vector<String>{QStringLiteral("Ok click"), QStringLiteral("Cancel click")}));
  // The Cancel button was given no modal result, so its click, though it comes last, leaves the
  // mrOk set by the first one.
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(StdCtrls, DefaultAndCancelButtonsInsidePanelsTakeEnterAndEscape) {
  // Ok lies two panels deep and Cancel one, while the edit that gets the keys sits directly on the
  // form. The buttons can only be found by going down from the form through its panels, not by
  // looking at the edit's neighbours.
  auto* outer = new TTestPanel(Form);
  outer->SetParent(Form);
  outer->SetBounds(0, 0, 300, 120);
  auto* inner = new TTestPanel(Form);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 200, 80);
  auto* edit = Add<TEdit>("Edit1", 8, 140);
  auto* ok = new TButton(Form);
  ok->SetName(QStringLiteral("Ok"));
  ok->SetParent(inner);
  ok->SetDefault(true);
  ok->OnClick = Bind<&TEventLog::Clicked>(&Log);
  auto* cancel = new TButton(Form);
  cancel->SetName(QStringLiteral("Cancel"));
  cancel->SetParent(outer);
  cancel->SetLeft(210);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  QTest::keyClick(edit->Widget(), Qt::Key_Escape);
  EXPECT_EQ(Log.Events,
            (std::vector<String>{QStringLiteral("Ok click"), QStringLiteral("Cancel click")}));
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  // A button in a disabled panel stays out of it.
  inner->SetEnabled(false);
  // Ok itself is still enabled; only its parent is not. The default button must therefore be
  // judged together with the parents around it, and the count stays at 1.
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  EXPECT_EQ(Log.Count(QStringLiteral("Ok click")), 1);
}

// AfterClicks lists the state expected after each click in turn, starting from an unchecked box.
// Its length is also the number of clicks made.
struct TCheckCase {
  const char* Name;
  bool AllowGrayed;
  std::vector<TCheckBoxState> AfterClicks;
};
ORV_CASE_PRINTS_ITS_NAME(TCheckCase)

class CheckBoxClicks : public StdCtrls, public ::testing::WithParamInterface<TCheckCase> {};

TEST_P(CheckBoxClicks, EachClickMovesToTheNextStateAndFiresOnClickOnce) {
  auto* box = Add<TCheckBox>("Box", 8, 8);
  box->SetAllowGrayed(GetParam().AllowGrayed);
  box->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  auto* widget = static_cast<QCheckBox*>(box->Widget());
  int clicks = 0;
  for (TCheckBoxState expected : GetParam().AfterClicks) {
    // The click goes near the left edge because Qt's check box takes clicks only on its mark and
    // label. The middle of a wide box with a short caption may lie beside both and do nothing.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 8));
    ++clicks;
    EXPECT_EQ(box->State(), expected) << "after click " << clicks;
    // A grayed box counts as not checked, so Checked alone cannot tell it from an unchecked one;
    // State can.
    EXPECT_EQ(box->Checked(), expected == cbChecked);
    EXPECT_EQ(int(widget->checkState()),
              int(expected == cbChecked ? Qt::Checked
                  : expected == cbGrayed ? Qt::PartiallyChecked
                                         : Qt::Unchecked));
    EXPECT_EQ(Log.Count(QStringLiteral("Box click")), clicks);
  }
}

// Both rows run one click past a full round to show that the states wrap: two states repeat after
// 2 clicks and three after 3, with grayed between checked and unchecked.
INSTANTIATE_TEST_SUITE_P(
    States, CheckBoxClicks,
    ::testing::Values(TCheckCase{"TwoStates", false, {cbChecked, cbUnchecked, cbChecked}},
                      TCheckCase{"ThreeStates", true,
                                 {cbChecked, cbGrayed, cbUnchecked, cbChecked}}),
    test::CaseName());

TEST_F(StdCtrls, SettingCheckedByProgramClicksOnlyOnAChange) {
  auto* box = Add<TCheckBox>("Box", 8, 8);
  box->OnClick = Bind<&TEventLog::Clicked>(&Log);
  // The form is not shown here, so the state and the click event must work without any input from
  // a widget.
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(Log.Count(QStringLiteral("Box click")), 1);
  box->SetState(cbGrayed);
  box->SetAllowGrayed(false);  // a grayed box that may no longer be grayed is unchecked
  EXPECT_EQ(box->State(), cbUnchecked);
}

TEST_F(StdCtrls, RadioButtonsOfOneParentKeepOneChecked) {
  auto* a = Add<TRadioButton>("A", 8, 8);
  auto* b = Add<TRadioButton>("B", 8, 30);
  auto* c = Add<TRadioButton>("C", 8, 52);
  auto* panel = new TTestPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(150, 8, 120, 60);
  auto* other = new TRadioButton(Form);
  other->SetName(QStringLiteral("Other"));
  other->SetParent(panel);
  // The handlers are bound before any button is checked, so the program's own SetChecked on Other
  // is logged too and comes first in the expected list.
  for (TRadioButton* r : {a, b, c, other}) r->OnClick = Bind<&TEventLog::Clicked>(&Log);
  other->SetChecked(true);
  Show();
  QTest::mouseClick(a->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(other->Checked()) << "another parent's group is left alone";
  // Clicking the checked one keeps it checked and fires nothing.
  QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(static_cast<QAbstractButton*>(c->Widget())->isChecked());
  // The exact list also shows what must not be there: A fires nothing when C takes the check from
  // it, and the second click on C adds no entry.
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Other click"),
                                             QStringLiteral("A click"),
                                             QStringLiteral("C click")}));
  // Checking by program must also clear the old button in Qt, not just in the control, or the two
  // would show different choices.
  b->SetChecked(true);
  EXPECT_FALSE(c->Checked());
  EXPECT_FALSE(static_cast<QAbstractButton*>(c->Widget())->isChecked());
}

TEST_F(StdCtrls, ALabelSizesItselfToItsCaptionAndPaintsIt) {
  auto* label = Add<TLabel>("Label1", 10, 10);
  label->SetCaption(QStringLiteral("Feed rate"));
  const int width = label->Width();
  // The limits are loose because the width in pixels depends on the font present. The firm check
  // is that a longer caption gives a wider label.
  EXPECT_GT(width, 20);
  EXPECT_LT(width, 100);
  label->SetCaption(QStringLiteral("Feed rate in millimetres per minute"));
  EXPECT_GT(label->Width(), width);
  // Right-aligned: the right edge stays.
  label->SetAlignment(taRightJustify);
  // With the right edge fixed, a shorter caption has to move Left to the right by as much as Width
  // shrinks. Changing Width alone would pull the edge in.
  const int right = label->Left() + label->Width();
  label->SetCaption(QStringLiteral("Feed"));
  EXPECT_EQ(label->Left() + label->Width(), right);
  label->SetAutoSize(false);
  // With AutoSize off, the long caption must leave the bounds as they were for "Feed".
  label->SetCaption(QStringLiteral("Feed rate in millimetres per minute"));
  EXPECT_EQ(label->Left() + label->Width(), right);
  label->SetAlignment(taLeftJustify);
  label->SetCaption(QStringLiteral("Feed"));
  // Turned on again only after the short caption is set, so the label shrinks to fit "Feed" and
  // the pixels scanned below are just those of its text.
  label->SetAutoSize(true);
  Show();
  const QImage image = Snapshot(Form);
  int dark = 0;
  for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
    for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 10) << "the caption is drawn";
  // A point 5 pixels right of the label must have the form's face colour, which shows that nothing
  // is painted outside the label's bounds there.
  EXPECT_EQ(PixelColor(image, label->Left() + label->Width() + 5, label->Top() + 2),
            int32_t(ColorToRGB(clBtnFace)));
}

// Labels of one font share their measures: each change of caption, font, prefix or wrap, in
// any order and on any label, must still give the size a fresh measure gives.
TEST_F(StdCtrls, EveryLabelSizesItselfToWhatItShowsNow) {
  auto* label = Add<TLabel>("Label1", 10, 10);
  auto* twin = Add<TLabel>("Label2", 10, 60);
  // Works out the expected size without the label's own measuring: it lays the caption out in the
  // label's font on a tiny bitmap, where tfCalcRect only computes the rectangle. An empty caption
  // is measured as one space, so the label keeps a line's height. When wrapping, the width is
  // given and only the height follows from the text.
  const auto measured = [](TLabel* L) {
    TBitmap bitmap(1, 1);
    bitmap.Canvas()->Font()->Assign(L->Font());
    TRect r = Rect(0, 0, L->WordWrap() ? L->Width() : 0, 0);
    String text = L->Caption().isEmpty() ? QStringLiteral(" ") : L->Caption();
    TTextFormat f{tfCalcRect};
    f.Include(L->WordWrap() ? tfWordBreak : tfSingleLine);
    if (!L->ShowAccelChar()) f.Include(tfNoPrefix);
    bitmap.Canvas()->TextRect(r, text, f);
    return TSize{L->WordWrap() ? L->Width() : r.Width(), r.Height()};
  };
  struct TStep {
    const char* Name;
    std::function<void(TLabel*)> Change;
  };
  const String longText = QStringLiteral("Feed rate in millimetres per minute");
  // The steps build on each other, as neither label is reset between them. The size goes to 20 and
  // back to 8, so a measure kept for the larger font would show. The caption "&&Feed &rate" is
  // first measured as "&Feed rate" and then, with ShowAccelChar off, with all its marks.
  const TStep steps[] = {
      {"a caption", [](TLabel* L) { L->SetCaption(QStringLiteral("Feed rate")); }},
      {"a larger font", [](TLabel* L) { L->Font()->SetSize(20); }},
      {"the font as before", [](TLabel* L) { L->Font()->SetSize(8); }},
      {"bold", [](TLabel* L) { L->Font()->SetStyle({fsBold}); }},
      {"an accelerator", [](TLabel* L) { L->SetCaption(QStringLiteral("&&Feed &rate")); }},
      {"the accelerator shown as typed", [](TLabel* L) { L->SetShowAccelChar(false); }},
      {"no caption", [](TLabel* L) { L->SetCaption(String()); }},
      {"wrapped in a narrow width",
       [&](TLabel* L) {
         L->SetWidth(60);
         L->SetWordWrap(true);
         L->SetCaption(longText);
       }},
      {"wrapped in a wider width",
       [&](TLabel* L) {
         L->SetWidth(160);
         // The caption is already longText from the step before. Going through "Feed" makes
         // setting it again a real change, which has to be measured at the new width of 160.
         L->SetCaption(QStringLiteral("Feed"));
         L->SetCaption(longText);
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // The twin takes each step right after the first label, when a measure for the same font and
    // caption may already be held. Its size must be right whether it is measured or looked up.
    for (TLabel* l : {label, twin}) {
      step.Change(l);
      const TSize size = measured(l);
      EXPECT_EQ(l->Width(), size.cx) << l->Name().toStdString();
      EXPECT_EQ(l->Height(), size.cy) << l->Name().toStdString();
    }
  }
}

TEST_F(StdCtrls, AGroupBoxHoldsItsControlsInsideItsFrameBelowTheCaption) {
  auto* group = Add<TGroupBox>("Group", 8, 8);
  group->SetCaption(QStringLiteral("Spindle"));
  group->SetBounds(8, 8, 200, 120);
  auto* memo = new TMemo(Form);
  memo->SetParent(group);
  memo->SetAlign(alClient);
  auto* label = new TLabel(Form);
  label->SetParent(group);
  label->SetCaption(QStringLiteral("S1200"));
  label->SetBounds(100, 100, 40, 13);
  Show();
  EXPECT_EQ(static_cast<QGroupBox*>(group->Widget())->title(), QStringLiteral("Spindle"));
  // These bounds are relative to the group box, not the form: the limits leave 2 pixels of its 200
  // by 120 for the frame on the left, right and bottom.
  const TRect inner = memo->BoundsRect();
  EXPECT_GT(inner.Top, 8) << "below the caption";
  EXPECT_GE(inner.Left, 2);
  EXPECT_LE(inner.Right, 198);
  EXPECT_LE(inner.Bottom, 118);
  // Font changes move the children with the caption.
  group->Font()->SetSize(20);
  // A taller caption takes more room at the top, so the aligned memo has to be laid out again when
  // only the font changes.
  EXPECT_GT(memo->Top(), inner.Top);
  // Non-windowed children are painted over Qt's frame.
  memo->SetVisible(false);
  const QImage image = Snapshot(Form);
  int dark = 0;
  // The 8 is the group's own offset on the form, added because the label's position is relative to
  // the group while the image is of the form.
  for (int y = 8 + label->Top(); y < 8 + label->Top() + label->Height(); ++y)
    for (int x = 8 + label->Left(); x < 8 + label->Left() + label->Width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 5);
}

TEST_F(StdCtrls, StaticTextShowsItsCaptionWithoutAcceleratorMarksAndSizesToIt) {
  auto* text = Add<TStaticText>("Text", 8, 8);
  text->SetCaption(QStringLiteral("&Feed && speed"));
  Show();
  auto* widget = static_cast<QLabel*>(text->Widget());
  // The caption is converted before Qt gets it: a single & is dropped and a double one becomes
  // one. With ShowAccelChar off it is passed on as typed.
  EXPECT_EQ(widget->text(), QStringLiteral("Feed & speed"));
  const int width = text->Width();
  EXPECT_GT(width, 40);
  text->SetBorderStyle(sbsSunken);
  // The sunken border adds 2 pixels on each side, so the automatic width grows by 4 for the same
  // text.
  EXPECT_EQ(text->Width(), width + 4);
  EXPECT_EQ(widget->frameShadow(), QFrame::Sunken);
  EXPECT_GE(text->Width(), widget->sizeHint().width()) << "the border fits around the text";
  text->SetShowAccelChar(false);
  EXPECT_EQ(widget->text(), QStringLiteral("&Feed && speed"));
  text->SetAutoSize(false);
  text->SetCaption(QStringLiteral("A much longer caption than before"));
  EXPECT_EQ(text->Height(), widget->height());
}

// Moves every scroll three further than asked, and records the codes.
struct TScrollRecorder : TObject {
  std::vector<TScrollCode> Codes;
  int Extra = 0;
  // Pos is passed by reference and the bar goes where the handler leaves it. The end code is left
  // alone because it follows the move code of the same key, and adding there as well would count
  // Extra twice.
  void Scrolled(TObject*, TScrollCode Code, int& Pos) {
    Codes.push_back(Code);
    if (Code != scEndScroll) Pos += Extra;
  }
};

TEST_F(StdCtrls, ScrollBarsMoveByKeysThroughOnScrollAndReportChanges) {
  auto* bar = Add<TScrollBar>("Bar", 8, 8);
  bar->SetBounds(8, 8, 200, 17);
  bar->SetLargeChange(10);
  TScrollRecorder recorder;
  bar->OnScroll = Bind<&TScrollRecorder::Scrolled>(&recorder);
  bar->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  auto* widget = static_cast<QScrollBar*>(bar->Widget());
  widget->setFocus();
  // From 0 the arrow moves by 1 and Page Down by the large change of 10, giving 11. Each key
  // reports two codes, its move and then scEndScroll.
  QTest::keyClick(widget, Qt::Key_Right);
  EXPECT_EQ(bar->Position(), 1);
  QTest::keyClick(widget, Qt::Key_PageDown);
  EXPECT_EQ(bar->Position(), 11);
  EXPECT_EQ(recorder.Codes, (std::vector<TScrollCode>{scLineDown, scEndScroll, scPageDown,
                                                      scEndScroll}));
  recorder.Extra = 3;
  // From 11 the key asks for 10, the handler adds 3, and both the control and the widget must end
  // at 13.
  QTest::keyClick(widget, Qt::Key_Left);
  EXPECT_EQ(bar->Position(), 13) << "OnScroll decides where the scroll goes";
  EXPECT_EQ(widget->value(), 13);
  // One change for each key so far, although OnScroll ran twice for each: 0 to 1, 1 to 11 and 11
  // to 13.
  EXPECT_EQ(Log.Count(QStringLiteral("Bar change")), 3);
  // End asks for 100 and the handler makes it 103, so the range has to be applied after the
  // handler, not only before it.
  QTest::keyClick(widget, Qt::Key_End);
  EXPECT_EQ(bar->Position(), 100) << "kept within the range";
  // Set by the program: the widget follows, one change.
  bar->SetPageSize(20);
  // A page of 20 covers the positions 81 to 100, so the last start is 100 - 20 + 1 = 81 and the
  // position is pulled back from 100. Qt leaves the page out of its maximum, so the widget is
  // given 81.
  EXPECT_EQ(bar->Position(), 81) << "the thumb ends at Max";
  EXPECT_EQ(widget->maximum(), 81);
  bar->SetParams(5, 0, 50);
  EXPECT_EQ(widget->value(), 5);
  // A Min of 10 above a Max of 5 is refused, and so is a page of 60 on a range from 0 to 50. Max
  // is still 50 afterwards, so a refused call must not have stored its limits first.
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(60), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 50);
  bar->SetKind(sbVertical);
  // Turning the bar swaps its sides, so the 200 that was its width becomes its height.
  EXPECT_EQ(bar->Height(), 200);
  EXPECT_EQ(widget->orientation(), Qt::Vertical);
}

// ---- Streaming -----------------------------------------------------------------------------

const std::string StdForm = DialogText("Feed", 200, 320,
    "  object FeedLabel: TLabel\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 40\r\n"
    "    Height = 13\r\n"
    "    Alignment = taRightJustify\r\n"
    "    AutoSize = False\r\n"
    "    Caption = '&Feed'\r\n"
    "    FocusControl = FeedEdit\r\n"
    "  end\r\n"
    "  object FeedEdit: TEdit\r\n"
    "    Left = 56\r\n"
    "    Top = 8\r\n"
    "    Width = 121\r\n"
    "    Height = 21\r\n"
    "    MaxLength = 8\r\n"
    "    PasswordChar = '*'\r\n"
    "    ReadOnly = True\r\n"
    "    TabOrder = 0\r\n"
    "    Text = 'F100'\r\n"
    "  end\r\n"
    "  object Program: TMemo\r\n"
    "    Left = 8\r\n"
    "    Top = 40\r\n"
    "    Width = 185\r\n"
    "    Height = 89\r\n"
    "    Lines.Strings = (\r\n"
    "      'G00 X0'\r\n"
    "      'M30')\r\n"
    "    ScrollBars = ssVertical\r\n"
    "    TabOrder = 1\r\n"
    "    WordWrap = False\r\n"
    "  end\r\n"
    "  object Metric: TCheckBox\r\n"
    "    Left = 200\r\n"
    "    Top = 40\r\n"
    "    Width = 97\r\n"
    "    Height = 17\r\n"
    "    AllowGrayed = True\r\n"
    "    Caption = 'Metric'\r\n"
    "    State = cbGrayed\r\n"
    "    TabOrder = 2\r\n"
    "  end\r\n"
    "  object Absolute: TRadioButton\r\n"
    "    Left = 200\r\n"
    "    Top = 64\r\n"
    "    Width = 113\r\n"
    "    Height = 17\r\n"
    "    Caption = 'Absolute'\r\n"
    "    Checked = True\r\n"
    "    TabOrder = 3\r\n"
    "    TabStop = True\r\n"
    "  end\r\n"
    "  object Relative: TRadioButton\r\n"
    "    Left = 200\r\n"
    "    Top = 88\r\n"
    "    Width = 113\r\n"
    "    Height = 17\r\n"
    "    Caption = 'Relative'\r\n"
    "    TabOrder = 4\r\n"
    "  end\r\n"
    "  object OkButton: TButton\r\n"
    "    Left = 8\r\n"
    "    Top = 160\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'OK'\r\n"
    "    Default = True\r\n"
    "    ModalResult = 1\r\n"
    "    TabOrder = 5\r\n"
    "  end\r\n");

TEST(StdCtrlsStreaming, AFormHoldingEachControlLoadsAndWritesBackByteForByte) {
  RegisterStdControls();
  TForm form(nullptr, 0);
  // This form is read from the text form of the data, and the one at the end from the binary form
  // made of the same text. Both must write the same text again.
  ReadForm(&form, QByteArray::fromStdString(StdForm));
  auto* edit = As<TEdit>(form.FindComponent(QStringLiteral("FeedEdit")));
  auto* memo = As<TMemo>(form.FindComponent(QStringLiteral("Program")));
  auto* box = As<TCheckBox>(form.FindComponent(QStringLiteral("Metric")));
  auto* absolute = As<TRadioButton>(form.FindComponent(QStringLiteral("Absolute")));
  auto* label = As<TLabel>(form.FindComponent(QStringLiteral("FeedLabel")));
  auto* ok = As<TButton>(form.FindComponent(QStringLiteral("OkButton")));
  // Stops here if a component is missing or of another class, because the checks below use all six
  // pointers.
  ASSERT_TRUE(edit && memo && box && absolute && label && ok);
  EXPECT_EQ(edit->Text(), QStringLiteral("F100"));
  EXPECT_EQ(edit->PasswordChar(), QChar(u'*'));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Text(), QStringLiteral("G00 X0\r\nM30"));
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_TRUE(absolute->Checked());
  // The label stands before the edit it names in the text, so the reference cannot be set while
  // the label is read and has to be resolved once the edit exists.
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(WriteFormText(&form).toStdString(), StdForm);
  // Shown and written again: the widgets change nothing.
  form.Show();
  // Waits until the window is really on screen, so that the widgets have been created and filled
  // before their text is read and the form is written again.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText(),
            QStringLiteral("G00 X0\nM30"));
  form.SetActiveControl(nullptr);  // showing focused the first control
  // Hiding the form and clearing its active control undo what showing it changed, so that the
  // second text can be compared with the first.
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), StdForm);
  TForm again(nullptr, 0);
  ReadForm(&again, ObjectTextToBinary(String::fromStdString(StdForm)));
  EXPECT_EQ(WriteFormText(&again), QByteArray::fromStdString(StdForm));
}

TEST(StdCtrlsStreaming, ControlsAtTheirDefaultsWriteOnlyTheirBounds) {
  RegisterStdControls();
  TForm form(nullptr, 0);
  form.SetName(QStringLiteral("Form1"));
  int n = 0;
  // The controls are created through their class references, as a reader would do it, and given
  // nothing but a name and a parent. The cast needs each class in the list to be a windowed
  // control.
  for (TClass cls : {TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(),
                     TCheckBox::StaticClass(), TRadioButton::StaticClass()}) {
    auto* c = static_cast<TWinControl*>(cls->CreateComponent(&form));
    c->SetName(QStringLiteral("C%1").arg(++n));
    c->SetParent(&form);
  }
  // The text of the whole form is searched, so none of these properties may be written by the form
  // itself either. The " = " after each name keeps captions and class names from matching by
  // accident.
  const String text = String::fromUtf8(WriteFormText(&form));
  for (const char* never : {"Checked", "State", "ModalResult", "ReadOnly", "MaxLength",
                            "ScrollBars", "WordWrap", "Default", "Cancel", "TabStop",
                            "Lines", "Alignment"})
    EXPECT_FALSE(text.contains(QLatin1String(never) + QStringLiteral(" = "))) << never;
}

}  // namespace

namespace {

// The input-method mode reaches Qt's input-method handling of the edit and goes with the form.
TEST_F(StdCtrls, AnEditsImeModeTurnsTheInputMethodOffOrAsksForLatin) {
  auto* edit = Add<TEdit>("Code", 8, 8);
  auto* plain = Add<TEdit>("Plain", 8, 40);
  // Set before the form is shown, so the mode has to be kept and applied when the widget comes
  // into use. The later changes test the same on a live widget.
  edit->SetImeMode(imDisable);
  edit->SetImeName(QStringLiteral("Japanese"));
  Show();
  EXPECT_FALSE(edit->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(plain->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  // Coming from imDisable, this must turn the input method on again as well as ask for Latin. The
  // next mode must then take the Latin hint away, or it would stick.
  edit->SetImeMode(imAlpha);
  EXPECT_TRUE(edit->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(edit->Widget()->inputMethodHints() & Qt::ImhPreferLatin);
  edit->SetImeMode(imHira);
  EXPECT_FALSE(edit->Widget()->inputMethodHints() & Qt::ImhPreferLatin);
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("ImeMode = imHira")) << text.toStdString();
  EXPECT_TRUE(text.contains("ImeName = 'Japanese'")) << text.toStdString();
  // Only the edit with a mode of its own writes the property; the plain one, still at its default,
  // adds no second entry.
  EXPECT_EQ(text.count("ImeMode"), 1);
  TForm copy(nullptr, 0);
  ReadForm(&copy, text);
  auto* read = As<TEdit>(copy.FindComponent(QStringLiteral("Code")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ImeMode(), imHira);
  EXPECT_EQ(read->ImeName(), QStringLiteral("Japanese"));
}

}  // namespace
