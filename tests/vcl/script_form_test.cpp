// Script forms: the template form of a form unit, which runs the unit's own routines, forms a
// script makes with their own script, and the form loader's saved events and saved properties.

#include "platform/classes/strings.h"
#include "platform/classes/typinfo.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_form_loader.h"
#include "source/vcl/script_form.h"
#include "tests/case_names.h"
#include "tests/vcl/vcl_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// FormUnit adds the form directive above these routines and, below them, a main block that creates
// a TForm1 and passes it to Keep. The handlers name Label1, Edit1 and Caption without a form, so
// the text they log shows which form's controls they reached.
const String ClickScript = FormUnit(R"(procedure Button1Click(Sender: TObject);
begin
  Label1.Caption := Edit1.Text;
  Log('clicked ' + Edit1.Text);
end;

procedure FormShow(Sender: TObject);
begin
  Log('shown ' + Caption);
end;)");

using ScriptForms = VclScripter;

// The unit's own form (Self of its main block) runs the unit's routines; it is not made the
// form's run script, which the form would free.
TEST_F(ScriptForms, TheFormUnitsTemplateStaysInvisibleAndRunsTheUnitsRoutines) {
  String text = QString::fromLatin1(EditButtonLabelForm);
  // replace does nothing when the text isn't found, so this must match the caption line of
  // EditButtonLabelForm exactly, blanks and line end included. Otherwise Visible = True never gets
  // into the form text and the visibility check below proves nothing.
  text.replace(QLatin1String("  Caption = 'Designed'\n"),
               QLatin1String("  Caption = 'Designed'\n  Visible = True\n"));
  Load(ClickScript, text);
  // Load only compiles and Run is not called here, so this form comes from compiling the unit and
  // not from the main block's Create.
  auto* form = Is<TScriptForm>(Scripter->CurrentScript()->ScriptForm());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->TemplateForm());
  EXPECT_FALSE(form->Visible()) << "a template form stays invisible after its text is read";
  EXPECT_EQ(form->RunScript(), nullptr);
  // The OnClick line of the form text ends up as a Component.Event=Routine entry, and Text()
  // closes each entry with CR LF.
  EXPECT_EQ(form->SaveEvents()->Text(), "Button1.OnClick=Button1Click\r\n");
  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  auto* label = Is<TLabel>(form->FindComponent(QStringLiteral("Label1")));
  ASSERT_TRUE(edit && button && label);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  edit->SetText(QStringLiteral("G01"));
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  EXPECT_EQ(Log, QStringList{QStringLiteral("clicked G01")});
  EXPECT_EQ(label->Caption(), "G01");
}

TEST_F(ScriptForms, AClickOnAScriptMadeFormRunsItsScriptRoutine) {
  Load(ClickScript, QString::fromLatin1(EditButtonLabelForm));
  // The main block has to run first: it creates the form and calls Keep, and without that KeptForm
  // returns null.
  Run();
  TScriptForm* form = KeptForm();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->TemplateForm());
  ASSERT_NE(form->RunScript(), nullptr);
  EXPECT_NE(form->RunScript(), Scripter->CurrentScript()) << "the form runs its own copy";
  // The button's OnClick is the one event in this form text, so it is the first entry.
  EXPECT_EQ(form->SaveEvents()->Strings(0), "Button1.OnClick=Button1Click");
  EXPECT_FALSE(form->Visible());

  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  auto* label = Is<TLabel>(form->FindComponent(QStringLiteral("Label1")));
  ASSERT_TRUE(edit && button && label);
  edit->SetText(QStringLiteral("M30"));
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  EXPECT_EQ(Log, QStringList{QStringLiteral("clicked M30")});
  EXPECT_EQ(label->Caption(), "M30");
}

TEST_F(ScriptForms, ASavedSelfEventBindsTheFormsOwnEvent) {
  String text = QString::fromLatin1(EditButtonLabelForm);
  // The event is given as an entry of the SaveEvents list here, not as an OnShow line of the form.
  // Self stands for the form being loaded, so the entry doesn't depend on the form's name.
  text.replace(QLatin1String("  Caption = 'Designed'\n"),
               QLatin1String("  Caption = 'Designed'\n"
                             "  SaveEvents.Strings = (\n    'Self.OnShow=FormShow')\n"));
  Load(ClickScript, text);
  Run();
  TScriptForm* form = KeptForm();
  ASSERT_NE(form, nullptr);
  // Checked before Show, so that an event that was not bound can be told from a handler that ran
  // wrongly.
  EXPECT_TRUE(form->OnShow);
  form->Show();
  // The caption comes from the form text, so FormShow read Caption from the form that was shown.
  EXPECT_EQ(Log, QStringList{QStringLiteral("shown Designed")});
}

TEST_F(ScriptForms, AFormEventInTheTextIsBoundByTheFormsName) {
  String text = QString::fromLatin1(EditButtonLabelForm);
  // This time the event is a plain property line of the form. Loading turns it into a SaveEvents
  // entry under the name in the object header, Form1, instead of Self.
  text.replace(QLatin1String("  Caption = 'Designed'\n"),
               QLatin1String("  Caption = 'Designed'\n  OnShow = FormShow\n"));
  Load(ClickScript, text);
  Run();
  TScriptForm* form = KeptForm();
  ASSERT_NE(form, nullptr);
  // The list also holds the button's OnClick, so any index will do; IndexOf gives a negative one
  // when the entry is missing.
  EXPECT_TRUE(form->SaveEvents()->IndexOf(QStringLiteral("Form1.OnShow=FormShow")) >= 0);
  form->Show();
  EXPECT_EQ(Log, QStringList{QStringLiteral("shown Designed")});
}

TEST_F(ScriptForms, WithoutLoadFormEventsAHandlerNameIsAReadingError) {
  // Must be set before Load, because the form text is read while the unit compiles. That is why
  // the error comes out of Load and no Run is needed.
  Scripter->SetLoadFormEvents(false);
  EXPECT_THROW(Load(ClickScript, QString::fromLatin1(EditButtonLabelForm)),
               EReadError);
}

TEST_F(ScriptForms, TheFactoryRefusesAFormClassThatIsNoScriptForm) {
  TVCLScriptFormFactory factory;
  RegisterScriptBasedFormClass(TForm::StaticClass());
  Scripter->SetScriptFormClass(TForm::StaticClass());
  // TForm is registered and set as the scripter's form class, yet the factory still refuses it,
  // since it does not descend from TScriptForm.
  EXPECT_THROW(factory.CreateScriptForm(nullptr, Scripter->CurrentMachine()), EAssertionFailed);
  Scripter->SetScriptFormClass(TScriptForm::StaticClass());
}

// ---- the loader on its own ----

// A script form that notes, when its components are loaded, what the held-back and the other
// saved properties were at that moment.
class TProbeForm : public TScriptForm {
  ORV_CLASS(TProbeForm, TScriptForm)
public:
  explicit TProbeForm(TComponent* AOwner) : TScriptForm(AOwner, 0) {}
  // Starts as neither bsSizeable nor bsDialog, so the check for bsSizeable fails if Loaded never
  // ran.
  TFormBorderStyle BorderStyleWhenLoaded = bsNone;
  String CaptionWhenLoaded;

protected:
  void Loaded() override {
    // The inherited Loaded goes first, so the two values noted include whatever TScriptForm itself
    // does at this point.
    TScriptForm::Loaded();
    BorderStyleWhenLoaded = BorderStyle();
    CaptionWhenLoaded = Caption();
  }
};
ORV_IMPLEMENT_CLASS(TProbeForm, "VclTests")

const char* const SavedPropsForm = R"(object Probe: TProbeForm
  Caption = 'Designed'
  SaveProps.Strings = (
    'Caption=Main'
    'BorderStyle=bsDialog'
    'BorderIcons=[]'
    'KeyPreview=True')
end
)";

TEST(FormLoader, HeldBackPropertiesComeAfterTheWholeFormIsRead) {
  TProbeForm form(nullptr);
  {
    // The inner block ends the loader's life before the checks, which therefore see what stays on
    // the form without it.
    TScriptFormLoader loader(&form);
    loader.LoadFormResource(QString::fromLatin1(SavedPropsForm), true);
  }
  EXPECT_EQ(form.CaptionWhenLoaded, "Main") << "applied when the state was read";
  // The form text has no BorderStyle line of its own, only the saved bsDialog. The probe saw
  // bsSizeable in Loaded and the next check sees bsDialog, so the saved value was set in between.
  EXPECT_EQ(form.BorderStyleWhenLoaded, bsSizeable) << "not yet while loading";
  EXPECT_EQ(form.BorderStyle(), bsDialog);
  EXPECT_EQ(form.BorderIcons(), TBorderIcons{});
  EXPECT_TRUE(form.KeyPreview());
}

TEST(FormLoader, TheLoaderLeavesNoReadStateHandlerBehind) {
  TProbeForm form(nullptr);
  {
    TScriptFormLoader loader(&form);
    loader.LoadFormResource(QString::fromLatin1(SavedPropsForm), true);
  }
  // Three captions tell the outcomes apart: "changed" would mean the text was not read again,
  // "Main" that the saved properties were applied again, and "Designed" that only the text was
  // read.
  form.SetCaption(QStringLiteral("changed"));
  // Read again without a loader: the saved properties are no longer applied.
  ReadForm(&form, QByteArray(SavedPropsForm));
  EXPECT_EQ(form.Caption(), "Designed");
}

struct TSetCase {
  const char* Name;
  const char* Text;
  int64_t Mask;
};
ORV_CASE_PRINTS_ITS_NAME(TSetCase)

class SetTexts : public ::testing::TestWithParam<TSetCase> {};

TEST_P(SetTexts, GiveTheMembersBits) {
  // Bit n of the mask stands for the set's member number n, counted from 0.
  EXPECT_EQ(TScriptFormLoader::SetTextToMask(TypeInfo<TAnchors>(),
                                             QString::fromLatin1(GetParam().Text)),
            GetParam().Mask);
}

// The members run akLeft, akTop, akRight, akBottom as bits 0 to 3. "[ akTop , akBottom ]" thus
// gives 2 + 8 = 10, or 0b1010, with the blanks around the names dropped. The brackets may be left
// out, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    FormLoader, SetTexts,
    ::testing::Values(TSetCase{"Empty", "[]", 0}, TSetCase{"Blank", "", 0},
                      TSetCase{"TwoMembers", "[akLeft,akTop]", 0b11},
                      TSetCase{"BlanksAroundNames", "[ akTop , akBottom ]", 0b1010},
                      TSetCase{"NoBrackets", "akRight", 0b100}),
    test::CaseName());

TEST(FormLoader, AnUnknownSetElementIsAnErrorNamingIt) {
  try {
    // akLeft is valid, so the message must name the element that failed and not the whole text. An
    // exception of another class would pass the catch below and fail the test.
    TScriptFormLoader::SetTextToMask(TypeInfo<TAnchors>(), QStringLiteral("[akLeft,akMiddle]"));
    FAIL() << "no error";
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid property element: akMiddle");
  }
}

TEST(FormLoader, SavedPropertyErrorsAreClear) {
  struct TCase {
    const char* Line;
    const char* Message;
  } cases[] = {
      {"Colour=clRed", "Error reading Probe.SaveProps: Property Colour does not exist"},
      {"BorderIcons=[biSystemMenu,biNone]", "Invalid property element: biNone"},
      {"WindowState=wsHuge", "Invalid property value wsHuge for WindowState"},
  };
  for (const TCase& c : cases) {
    TProbeForm form(nullptr);
    String text = QString::fromLatin1(SavedPropsForm);
    // Swaps the last saved property for the bad line, quotes included, so the closing bracket of
    // the list stays and the entries before it are still good.
    text.replace(QLatin1String("'KeyPreview=True'"),
                 QStringLiteral("'%1'").arg(QString::fromLatin1(c.Line)));
    // Declared after the form it points to, so it is destroyed before that form at the end of each
    // round.
    TScriptFormLoader loader(&form);
    try {
      loader.LoadFormResource(text, true);
      // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test.
      ADD_FAILURE() << c.Line << ": no error";
    } catch (const Exception& e) {
      // Only part of the message is compared, so an error may carry more text around it than the
      // table lists.
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Message)))
          << c.Line << ": " << e.Message().toStdString();
    }
  }
}

}  // namespace
}  // namespace orv::test
