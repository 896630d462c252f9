// Whole-form streams: design positions of non-visual components, clearing, and older texts.

#include "ide/ide_form_stream.h"
#include "tests/case_names.h"

#include "platform/classes/streams.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using fixtures::TFixtureComponent;
using fixtures::TFixtureRoot;

// Every test starts with the fixture classes registered, because loading turns class names in the
// text, such as TFixtureComponent, back into objects. The name Form1 lets a test tell whether a
// name came from this form or from the loaded text.
class FormStream : public testing::Test {
protected:
  FormStream() {
    fixtures::RegisterFixtureClasses();
    FForm.SetName(QStringLiteral("Form1"));
  }
  TFixtureRoot FForm;
};

TEST_F(FormStream, DesignPositionsTravelWithTheForm) {
  auto* timer = new TFixtureComponent(&FForm);
  timer->SetName(QStringLiteral("Timer1"));
  // 70000 % 65536 is 4464, the number the saved text and the reloaded copy are checked for below.
  SetDesignPosition(timer, 300, 70000 % 65536);
  auto* plain = new TFixtureComponent(&FForm);
  plain->SetName(QStringLiteral("Plain"));
  const String text = SaveFormToString(&FForm, dfmText);
  EXPECT_NE(text.indexOf(QStringLiteral("    Left = 300\r\n    Top = 4464\r\n  end")), -1)
      << text.toStdString();
  // A component at no position writes none.
  EXPECT_EQ(text.indexOf(QStringLiteral("object Plain: TFixtureComponent\r\n    Left")), -1);
  // The copy starts with no name and no components, so the name, the timer and its position can
  // only have come from the text.
  TFixtureRoot copy;
  LoadFormFromString(&copy, text, dfmText);
  auto* read = copy.FindComponent(QStringLiteral("Timer1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(DesignLeft(read), 300);
  EXPECT_EQ(DesignTop(read), 4464);
  EXPECT_EQ(copy.Name().toStdString(), "Form1");
}

TEST_F(FormStream, LoadingReplacesTheFormsComponents) {
  (new TFixtureComponent(&FForm))->SetName(QStringLiteral("Old"));
  // The form already owns Old when the load starts. The count of 1 afterwards shows that loading
  // replaces components instead of adding to them, and the root's own name changes from Form1 to
  // Form2.
  LoadFormFromString(&FForm,
                     QStringLiteral("object Form2: TFixtureRoot\r\n  object New: "
                                    "TFixtureComponent\r\n  end\r\nend\r\n"),
                     dfmText);
  EXPECT_EQ(FForm.ComponentCount(), 1);
  EXPECT_EQ(FForm.Components(0)->Name().toStdString(), "New");
  EXPECT_EQ(FForm.Name().toStdString(), "Form2");
  ClearForm(&FForm);
  EXPECT_EQ(FForm.ComponentCount(), 0);
}

// The form owns both controls, but Button1 sits inside Box1, so owner and parent differ. Clearing
// has to empty the form's component list as well as its control list.
TEST_F(FormStream, ClearingAFormFreesControlsInsideControls) {
  RegisterStdControls();
  RegisterClass(TScrollBox::StaticClass());
  TForm form(nullptr, 0);
  form.SetName(QStringLiteral("Form1"));
  auto* box = new TScrollBox(&form);
  box->SetName(QStringLiteral("Box1"));
  box->SetParent(&form);
  auto* button = new TButton(&form);
  button->SetName(QStringLiteral("Button1"));
  button->SetParent(box);
  const String text = SaveFormToString(&form, dfmText);
  ClearForm(&form);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.ControlCount(), 0);
  LoadFormFromString(&form, text, dfmText);
  // The second load meets a form that is already filled: the count must stay 2, not grow to 4 or
  // fail on duplicate names.
  LoadFormFromString(&form, text, dfmText);
  ASSERT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(static_cast<TControl*>(form.FindComponent(QStringLiteral("Button1")))->Parent(),
            form.FindComponent(QStringLiteral("Box1")));
}

TEST_F(FormStream, OlderTextsInWindows1252AreRead) {
  // In Windows-1252 the single byte E9 is an accented e, but alone it is not valid UTF-8. The
  // loaded string holds the same letter, which comes out as the two bytes C3 A9 when converted to
  // UTF-8.
  TMemoryStream stream(
      QByteArray("object Form1: TFixtureRoot\r\n  StringProp = 'caf\xe9'\r\nend\r\n"));
  LoadFormFromStream(&FForm, stream, dfmText);
  EXPECT_EQ(FForm.FString.toStdString(), "caf\xc3\xa9");
}

struct TDamageCase {
  const char* Name;
  const char* Text;
  // Just this many characters are compared, so a case may give only the exception class, or "E" to
  // accept whichever such class is raised.
  const char* Error;  // the start of the error text
};
ORV_CASE_PRINTS_ITS_NAME(TDamageCase)

class DamagedFormStream : public FormStream, public testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedFormStream, LeavesTheFormAsItWas) {
  auto* keep = new TFixtureComponent(&FForm);
  keep->SetName(QStringLiteral("Keep"));
  keep->FInt = 5;
  // The saved text stands for the form's whole state. Saving again after the failed load must give
  // the same text, so a loader that clears the form before it knows the text is good fails here.
  const String before = SaveFormToString(&FForm, dfmText);
  const std::string error =
      ErrorText([&] { LoadFormFromString(&FForm, QString::fromLatin1(GetParam().Text), dfmText); });
  EXPECT_EQ(error.substr(0, strlen(GetParam().Error)), GetParam().Error) << error;
  EXPECT_EQ(SaveFormToString(&FForm, dfmText), before);
}

// UnknownClass is the case that fails late: component A is complete before B names a class that
// does not exist, so what was already read must be dropped too. CutShort lacks both closing "end"
// lines.
const TDamageCase DamageCases[] = {
    {"NotFormText", "hello", "EParserError"},
    {"CutShort", "object Form1: TFixtureRoot\r\n  object A: TFixtureComponent\r\n", "EParserError"},
    {"UnknownClass", "object F: TFixtureRoot\r\n  object A: TFixtureComponent\r\n  end\r\n"
                     "  object B: TNoSuchClass\r\n  end\r\nend\r\n",
     "EClassNotFound"},
    {"UnknownProperty", "object F: TFixtureRoot\r\n  Bogus = 1\r\nend\r\n", "EReadError"},
    {"BadValue", "object F: TFixtureRoot\r\n  IntProp = 'text'\r\nend\r\n", "E"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFormStream, testing::ValuesIn(DamageCases),
                         test::CaseName());

}  // namespace
}  // namespace orv
