// The edit-mask language (what each mask makes of a text, which positions a blank leaves
// missing) and masked edits driven by typing.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/mask.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Runs a table of edit masks through TEditMask, then drives a TMaskEdit on a form by keys, by
// program and by form streaming. A table row turns its text into the edit text, with literals and
// blanks in place, and takes the text read back, the first missing position and the stability
// check from that edit text. The control tests share a fixture that registers the mask controls
// and places one edit whose changes go to the log. The streaming test loads an edit from form text
// and compares what is written back.
struct TMaskCase {
  const char* Name;
  const char* Mask;
  const char* Text;      // set as the control's text
  const char* EditText;  // what the edit shows then
  const char* Back;      // the text read back
  // Counted from 0 over the edit text, literals included; -1 when no required position is blank.
  int Missing;           // the first required blank position
  const char* QtMask;
};
ORV_CASE_PRINTS_ITS_NAME(TMaskCase)

class EditMasks : public ::testing::TestWithParam<TMaskCase> {};

TEST_P(EditMasks, FormatTheTextAndFindWhatIsMissing) {
  const TMaskCase& c = GetParam();
  const TEditMask mask(QString::fromUtf8(c.Mask));
  const String edit = mask.EditTextFor(QString::fromUtf8(c.Text));
  EXPECT_EQ(edit, QString::fromUtf8(c.EditText));
  EXPECT_EQ(mask.TextFor(edit), QString::fromUtf8(c.Back));
  EXPECT_EQ(mask.FirstMissing(edit), c.Missing);
  EXPECT_EQ(mask.QtInputMask(), QString::fromUtf8(c.QtMask));
  // The edit text must be a fixed point: normalizing what the mask itself produced changes
  // nothing.
  EXPECT_EQ(mask.NormalizeEditText(edit), edit);
}

// In a mask, 0 is a required digit and 9 an optional one; Qt has them the other way round, so
// 99/99/00 becomes 00/00/99. For 12/5 the edit shows 12/5_/__: position 4 is blank but optional,
// so the first missing one is 6. The second field keeps (1) or drops (0) the literals in the text
// read back, where blanks turn into spaces.
INSTANTIATE_TEST_SUITE_P(
    Masks, EditMasks,
    ::testing::Values(
        TMaskCase{"DateSavingLiterals", "!99/99/00;1;_", "12/5", "12/5_/__", "12/5 /  ", 6,
                  "00\\/00\\/99;_"},
        TMaskCase{"PhoneWithoutLiterals", "000-0000;0;*", "5551234", "555-1234", "5551234", -1,
                  "999\\-9999;*"},
        TMaskCase{"WrongCharactersLeaveBlanks", "000-0000;0;*", "55x12", "55*-12**", "55 12  ",
                  2, "999\\-9999;*"},
        TMaskCase{"UpperCaseLetters", ">LL-000;1;_", "ab-12", "AB-12_", "AB-12 ", 5,
                  ">AA\\-999;_"},
        TMaskCase{"CaseOffAgain", ">L<l<>c;1;_", "aBc", "Abc", "Abc", -1, ">A<a!x;_"},
        TMaskCase{"EscapedAndSpaceLiterals", "\\(999\\)_000;0;_", "12345", "(123) 45_",
                  "12345 ", 8, "\\(000\\)\\ 999;_"},
        TMaskCase{"DefaultFields", "#90", "-5", "-5_", "-5 ", 2, "#09;_"},
        TMaskCase{"ABlankThatCouldBeTyped", "cc;1;x", "a", "ax", "a ", -1, "xx;x"},
        TMaskCase{"Unmasked", "", "free text", "", "", -1, ""}),
    test::CaseName());

class MaskEdits : public FormFixture {
protected:
  MaskEdits() : FormFixture(300, 200) {}
  // The base set-up comes first, since Add puts the edit on the form it prepares.
  void SetUp() override {
    FormFixture::SetUp();
    RegisterMaskControls();
    Edit = Add<TMaskEdit>("Time", 0, 0);
    Edit->OnChange = Bind<&TEventLog::Changed>(&Log);
  }
  QLineEdit* Line() { return static_cast<QLineEdit*>(Edit->Widget()); }

  TMaskEdit* Edit = nullptr;
};

TEST_F(MaskEdits, TypingAWrongCharacterIsRejectedAndLiteralsAreSkipped) {
  Edit->SetEditMask(QStringLiteral("00:00;1;_"));
  EXPECT_TRUE(Edit->IsMasked());
  EXPECT_EQ(Edit->EditText(), QStringLiteral("__:__"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("  :  "));
  Show();
  Edit->SetFocus();
  Line()->setCursorPosition(0);
  QTest::keyClicks(Line(), QStringLiteral("1x2"));
  EXPECT_EQ(Edit->EditText(), QStringLiteral("12:__")) << "the x is refused";
  // Three keys but two changes: the refused x raises no event.
  EXPECT_EQ(Log.Count(QStringLiteral("Time change")), 2);
  QTest::keyClicks(Line(), QStringLiteral("34"));
  EXPECT_EQ(Edit->EditText(), QStringLiteral("12:34")) << "the colon is stepped over";
  EXPECT_EQ(Edit->Text(), QStringLiteral("12:34"));
  EXPECT_EQ(Edit->GetTextLen(), 5);
  // Set by the program: formatted by the mask, shown by the widget.
  Edit->SetText(QStringLiteral("0930"));
  EXPECT_EQ(Edit->EditText(), QStringLiteral("09:30"));
  // The text may come with or without its literals: 0930 and 09:30 give the same display.
  Edit->SetText(QStringLiteral("09:30"));
  EXPECT_EQ(Line()->displayText(), QStringLiteral("09:30"));
  Edit->Clear();
  EXPECT_EQ(Line()->displayText(), QStringLiteral("__:__"));
}

TEST_F(MaskEdits, ValidateEditRefusesARequiredBlankAndPutsTheCaretThere) {
  Edit->SetEditMask(QStringLiteral("00:00;1;_"));
  Show();
  Edit->SetEditText(QStringLiteral("12:3_"));
  try {
    Edit->ValidateEdit();
    FAIL() << "a required digit is blank";
  } catch (const EDBEditError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
  }
  // In 12:3_ the blank is at position 4, counting the colon, and the caret goes there.
  EXPECT_EQ(Edit->SelStart(), 4);
  Edit->SetEditText(QStringLiteral("12:35"));
  EXPECT_NO_THROW(Edit->ValidateEdit());
  // A new mask keeps what fits of the text.
  Edit->SetEditMask(QStringLiteral("00-00;0;*"));
  EXPECT_EQ(Edit->EditText(), QStringLiteral("12-35"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("1235"));
  Edit->SetEditMask({});
  EXPECT_FALSE(Edit->IsMasked());
  // The mask just removed dropped its literals (field 0), so the plain text left is 1235, without
  // the dash.
  EXPECT_EQ(Edit->Text(), QStringLiteral("1235"));
}

const std::string MaskForm = DialogText("Time", 100, 200,
    "  object Start: TMaskEdit\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 121\r\n"
    "    Height = 21\r\n"
    "    EditMask = '!90:00;1;_'\r\n"
    "    MaxLength = 5\r\n"
    "    TabOrder = 0\r\n"
    "    Text = '12:30'\r\n"
    "  end\r\n");

// The form is written twice, before it is shown and after it was shown and hidden, so that neither
// loading nor the live widget may alter a streamed property. The comparison is exact, hence the
// \r\n line ends in MaskForm.
TEST(MaskStreaming, AMaskedEditLoadsAndWritesBackByteForByte) {
  RegisterMaskControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(MaskForm));
  auto* edit = As<TMaskEdit>(form.FindComponent(QStringLiteral("Start")));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->EditText(), QStringLiteral("12:30"));
  EXPECT_EQ(WriteFormText(&form).toStdString(), MaskForm);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->displayText(), QStringLiteral("12:30"));
  form.SetActiveControl(nullptr);
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), MaskForm);
}

}  // namespace
