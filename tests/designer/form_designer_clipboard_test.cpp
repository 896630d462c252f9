// Copy, cut and paste of components as form text, and the whole form as a form stream.

#include "form_designer_fixture.h"
#include "tests/case_names.h"

#include "designer/nonvisual_icons.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/clipboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv::test {

using StrVec = std::vector<std::string>;
using Clipboarding = DesignerFixture;

namespace {
int CountOf(const String& AText, const char* AWhat) {
  return int(AText.count(QString::fromLatin1(AWhat)));
}
}  // namespace

TEST_F(Clipboarding, CopyWritesOneObjectBlockPerTopLevelControl) {
  Designer->SetControl(Panel1);
  Designer->AddControl(Button1);
  Designer->CopyToClipboard();
  const String text = Clipboard()->AsText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("object Panel1: TPanel")));
  // Exactly one block is expected per control. A count of 2 would mean that a control was written
  // twice.
  EXPECT_EQ(CountOf(text, "object Button1: TButton"), 1);
  EXPECT_TRUE(Designer->CanPaste());
  // A control copied with its parent travels inside it, once.
  Designer->UnselectAll();
  Designer->SetControl(Panel1);
  // Button3 is a child of Panel1. If it also got a block of its own, the count below would be 2
  // and a paste would create it twice.
  Designer->AddControl(Button3);
  Designer->CopyToClipboard();
  EXPECT_EQ(CountOf(Clipboard()->AsText(), "object Button3: TButton"), 1);
  EXPECT_EQ(Selection(), StrVec{"Panel1"});
}

TEST_F(Clipboarding, CopyOfAnIconWritesItsComponentAndKeepsItSelected) {
  // A non-visual component is selected through SetComponent, as it is no control. The copied text
  // names the timer and not the icon that stands for it.
  Designer->SetComponent(Timer1);
  Designer->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->AsText().startsWith(QStringLiteral("object Timer1: TTimer")));
  EXPECT_EQ(Designer->Component(), Timer1);
}

TEST_F(Clipboarding, PasteRenamesAClashAndRecordsTheNewName) {
  Designer->SetControl(Button1);
  Designer->CopyToClipboard();
  Designer->PasteFromClipboard();
  // The form already has Button1 to Button3, so the pasted copy gets the next number, 4.
  ASSERT_NE(Form->FindComponent(QStringLiteral("Button4")), nullptr);
  EXPECT_EQ(Designer->ChangedNames()->Values(QStringLiteral("Button1")), "Button4");
  // The selection moves from the copied button to the pasted one.
  EXPECT_EQ(Selection(), StrVec{"Button4"});
  EXPECT_EQ(Designer->Operations.back(), "Paste");
}

TEST_F(Clipboarding, PasteKeepsAFreeName) {
  Clipboard()->SetAsText(QStringLiteral(
      "object Button7: TButton\n  Left = 300\n  Top = 200\n  Width = 75\n  Height = 25\nend\n"));
  Designer->PasteFromClipboard();
  auto* button = dynamic_cast<TButton*>(Form->FindComponent(QStringLiteral("Button7")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->BoundsRect(), Bounds(300, 200, 75, 25));
  // Button7 was free, so there is no rename to record.
  EXPECT_EQ(Designer->ChangedNames()->Count(), 0);
}

// Selected names the control picked before the paste, with an empty string for none. Parent names
// the container in which the pasted button must end up.
struct TTargetCase {
  const char* Name;
  const char* Selected;
  const char* Parent;
};
ORV_CASE_PRINTS_ITS_NAME(TTargetCase)

class PasteTarget : public DesignerFixture, public testing::WithParamInterface<TTargetCase> {};

TEST_P(PasteTarget, FollowsTheSelection) {
  Clipboard()->SetAsText(QStringLiteral("object Pasted1: TButton\nend\n"));
  const TTargetCase& c = GetParam();
  // The empty name skips the selection. Any other name must exist on the form, since the cast
  // result goes to SetControl unchecked.
  if (*c.Selected)
    Designer->SetControl(
        static_cast<TControl*>(Form->FindComponent(QString::fromLatin1(c.Selected))));
  Designer->PasteFromClipboard();
  auto* pasted = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("Pasted1")));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->Parent()->Name().toStdString(), c.Parent);
}

// A panel takes the pasted control itself, while a button or label passes it on to its own parent.
// Button3 sits in Panel1, so the paste goes there.
const TTargetCase TargetCases[] = {
    {"NothingSelectedGoesOnTheForm", "", "Form1"},
    {"AButtonsParent", "Button3", "Panel1"},
    {"APanelItself", "Panel1", "Panel1"},
    {"ALabelsParent", "Label1", "Form1"},
};
INSTANTIATE_TEST_SUITE_P(, PasteTarget, testing::ValuesIn(TargetCases),
                         test::CaseName());

TEST_F(Clipboarding, TextThatIsNoFormGivesTheReadersError) {
  Clipboard()->SetAsText(QStringLiteral("hello world"));
  EXPECT_FALSE(Designer->CanPaste());
  const int before = Form->ComponentCount();
  // The paste lets the parser's error through to the caller, who can ask CanPaste first. The
  // component count shows that nothing was left half added.
  EXPECT_THROW(Designer->PasteFromClipboard(), EParserError);
  EXPECT_EQ(Form->ComponentCount(), before);
}

TEST_F(Clipboarding, CutRemovesWhatItCopied) {
  Designer->SetControl(Button2);
  Designer->CutToClipboard();
  // The lookup goes by name because the cut takes the component off the form, so the fixture's
  // Button2 pointer must not be used from here on.
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button2")), nullptr);
  EXPECT_EQ(Designer->Operations.back(), "Cut");
  Designer->PasteFromClipboard();
  // The cut freed the name, so the component returns as Button2 and is not renamed.
  EXPECT_NE(Form->FindComponent(QStringLiteral("Button2")), nullptr);
}

TEST_F(Clipboarding, PastingANonVisualComponentPlacesItsIcon) {
  Clipboard()->SetAsText(QStringLiteral("object Timer9: TTimer\n  Left = 120\n  Top = 220\nend\n"));
  Designer->PasteFromClipboard();
  TComponent* timer = Form->FindComponent(QStringLiteral("Timer9"));
  ASSERT_NE(timer, nullptr);
  TComponentContainer* icon = Designer->FindComponentContainer(timer);
  ASSERT_NE(icon, nullptr);
  // The timer has no bounds of its own. Left and Top in the text become the position of its icon,
  // which is 28 by 28.
  EXPECT_EQ(icon->BoundsRect(), Bounds(120, 220, 28, 28));
  EXPECT_EQ(Designer->Component(), timer);
}

// ---- Whole-form streams --------------------------------------------------------------------

TEST_F(Clipboarding, SavingNeverWritesTheDesignerAndKeepsTheSelection) {
  Designer->SetControl(Button1);
  Designer->AddControl(Button2);
  const String text = Designer->FormData();
  EXPECT_TRUE(text.startsWith(QStringLiteral("object Form1: TForm")));
  EXPECT_EQ(CountOf(text, "FormDesigner1"), 0);
  // Two controls are selected while the form is saved, so this covers the designer's own helper
  // controls at a time when they could be in the way.
  EXPECT_EQ(CountOf(text, "TGrabHandle"), 0);
  EXPECT_EQ(CountOf(text, "TComponentContainer"), 0);
  EXPECT_EQ(Selection(), (StrVec{"Button1", "Button2"}));
}

TEST_F(Clipboarding, IconPositionsSurviveSavingAndLoading) {
  TComponentContainer* icon = Designer->FindComponentContainer(Timer1);
  icon->SetBounds(100, 40, 28, 28);
  const String text = Designer->FormData();
  // The icon position is packed into one number, with the top in the upper 16 bits and the left in
  // the lower: 40 * 65536 + 100 = 2621540. Saving brings it up to date from the icon that was
  // moved.
  EXPECT_EQ(Timer1->DesignInfo(), (40 << 16) + 100);
  Designer->SetFormData(text);
  // Looked up again by name, because the load builds a new timer and the old pointer may no longer
  // be used.
  TComponent* timer = Form->FindComponent(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(Designer->FindComponentContainer(timer)->BoundsRect(), Bounds(100, 40, 28, 28));
  EXPECT_TRUE(Designer->Active());
  // The designer sits on the form that it reloads and must come through as the same object, still
  // active.
  EXPECT_EQ(Form->FindComponent(QStringLiteral("FormDesigner1")), Designer);
}

TEST_F(Clipboarding, LoadingWithoutClearingAddsAndRenames) {
  const String text = Designer->FormData();
  // With clearing off, the present components stay. Button1 to Button3 are taken, so the first
  // button read under a clashing name becomes Button4.
  Designer->SetClearBeforeLoad(false);
  Designer->SetFormData(text);
  EXPECT_NE(Form->FindComponent(QStringLiteral("Button1")), nullptr);
  EXPECT_NE(Form->FindComponent(QStringLiteral("Button4")), nullptr);
}

TEST_F(Clipboarding, ABinaryStreamReadsBack) {
  TMemoryStream stream;
  Designer->SaveToStream(stream, dfmBinary);
  // Changed after saving, so the 10 found below can have come only from the stream.
  Button1->SetLeft(333);
  // Saving leaves the position at the end of the stream, so it has to be rewound before reading.
  stream.SetPosition(0);
  Designer->LoadFromStream(stream, dfmBinary);
  auto* button = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Left(), 10);
  // Controls created by a load must be in the design state too, not only those that were there
  // when the designer was activated.
  EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
}

class FormFile : public DesignerFixture, public testing::WithParamInterface<TDFMFormat> {};

// The form goes to a file and comes back from it; a file someone is writing is not read.
TEST_P(FormFile, RoundTripsAndRefusesAFileBeingWritten) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("Unit1.dfm"));
  Designer->SaveToDFM(file, GetParam());
  Button1->SetLeft(333);
  Designer->LoadFromDFM(file, GetParam());
  auto* button = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Left(), 10);
  EXPECT_TRUE(Designer->Active());

  // The writer shares the file fully, so the refusal has to come from the load's own way of
  // opening it.
  TFileStream writer(file, fmOpenReadWrite | fmShareDenyNone);
  button->SetLeft(333);
  EXPECT_THROW(Designer->LoadFromDFM(file, GetParam()), EFOpenError);
  // The file is opened before the form is touched. The button therefore still exists and keeps the
  // 333 set just above.
  EXPECT_EQ(button->Left(), 333);
}

// The generator gives each case a readable name in place of its index.
INSTANTIATE_TEST_SUITE_P(, FormFile, testing::Values(dfmBinary, dfmText),
                         [](const testing::TestParamInfo<TDFMFormat>& AInfo) {
                           return AInfo.param == dfmBinary ? "Binary" : "Text";
                         });

TEST_F(Clipboarding, AFormTextThatFailsLeavesTheFormAlone) {
  const int before = Form->ComponentCount();
  // Left has no value, which is an error in the syntax of the text and not a read error that could
  // be skipped. It must surface before the present components are cleared.
  EXPECT_THROW(Designer->SetFormData(QStringLiteral("object Form1: TForm\n  Left = \nend")),
               EParserError);
  EXPECT_EQ(Form->ComponentCount(), before);
}

// A read error (here a property the class does not have) is skipped unless the host's
// OnReadError says otherwise, in a load and in a paste alike.
TEST_F(Clipboarding, OnReadErrorDecidesWhetherAReadErrorStops) {
  const String text = QStringLiteral(
      "object Form1: TForm\r\n  object Extra: TButton\r\n    Colour = 5\r\n"
      "    Left = 7\r\n  end\r\nend\r\n");
  std::vector<std::string> reported;
  bool stop = false;
  // The handler holds reported and stop by reference, so setting stop later changes its answer
  // without installing it again.
  Designer->OnReadError = [&](TReader&, const String& AMessage, bool& AHandled) {
    reported.push_back(AMessage.toStdString());
    // AHandled arrives as true, so a handler that leaves it alone lets the reader skip the error.
    EXPECT_TRUE(AHandled) << "skipping is what comes";
    AHandled = !stop;
  };
  Designer->SetFormData(text);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("Colour"), std::string::npos) << reported[0];
  auto* extra = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("Extra")));
  ASSERT_NE(extra, nullptr) << "the rest of the form was read";
  // Left stands after the bad Colour line, so the 7 shows that reading went on within the same
  // object.
  EXPECT_EQ(extra->Left(), 7);
  stop = true;
  EXPECT_THROW(Designer->SetFormData(text), EReadError);
  Clipboard()->SetAsText(QStringLiteral("object Pasted: TButton\r\n  Colour = 5\r\nend\r\n"));
  EXPECT_THROW(Designer->PasteFromClipboard(), EReadError);
  // The button had been started when its property failed, and it must not stay on the form.
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Pasted")), nullptr);
}

TEST_F(Clipboarding, OneComponentTravelsOnItsOwnInBothFormats) {
  for (TDFMFormat format : {dfmText, dfmBinary}) {
    TMemoryStream stream;
    Designer->SaveComponentToStream(stream, Panel1, format);
    ASSERT_GT(stream.Size(), 0);
    if (format == dfmText) {
      EXPECT_TRUE(stream.Bytes().startsWith("object Panel1: TPanel")) << stream.Bytes().data();
    }
    // Read as a new component: named anew beside the original, with its children.
    stream.SetPosition(0);
    // A null component asks for a new one, while passing an existing one, as further down, fills
    // that one.
    TComponent* copy = Designer->LoadComponentFromStream(stream, nullptr, format);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Owner(), Form);
    EXPECT_EQ(copy->Name().toStdString(), "Panel2");
    auto* panel = dynamic_cast<TWinControl*>(copy);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), Form);
    // Both children of Panel1 travel inside its block and are created with the copy.
    EXPECT_EQ(panel->ControlCount(), 2);
    // Freed so that the name Panel2 is available again when the loop runs for the binary format.
    copy->Free();
  }
  // Read into an existing component, its properties from the stream.
  Button2->SetLeft(300);
  TMemoryStream stream;
  Designer->SaveComponentToStream(stream, Button2, dfmBinary);
  // Moved away from the saved 300, so the final check can pass only if the stream was applied to
  // this same button.
  Button2->SetLeft(5);
  stream.SetPosition(0);
  EXPECT_EQ(Designer->LoadComponentFromStream(stream, Button2, dfmBinary), Button2);
  EXPECT_EQ(Button2->Left(), 300);
}

TEST_F(Clipboarding, ComponentPropertiesTravelAsText) {
  EXPECT_TRUE(Designer->GetComponentProperties(nullptr).isEmpty());
  Button1->SetCaption(QStringLiteral("Go"));
  const String props = Designer->GetComponentProperties(Button1);
  EXPECT_TRUE(props.contains(QStringLiteral("Caption = 'Go'"))) << props.toStdString();
  Button2->SetCaption(QStringLiteral("Other"));
  // The text is applied to the component passed in. Caption and Top are named and change, while
  // Left is not named and keeps its 100.
  Designer->SetComponentProperties(
      Button2, QStringLiteral("object Button2: TButton\r\n  Caption = 'Go'\r\n  Top = 99\r\nend"));
  EXPECT_EQ(Button2->Caption().toStdString(), "Go");
  EXPECT_EQ(Button2->Top(), 99);
  EXPECT_EQ(Button2->Left(), 100) << "what the text does not name stays";
  // Null is accepted here without an error, just as the getter above answers null with an empty
  // text.
  Designer->SetComponentProperties(nullptr, props);
}

}  // namespace orv::test

namespace orv::test {

TEST_F(Clipboarding, TheLayoutFileRoundTripsTheControls) {
  const String file = QDir::temp().filePath(QStringLiteral("orv_designer_layout.ini"));
  Button3->SetBounds(20, 30, 90, 40);
  Designer->SaveToFile(file);
  // Left goes from 20 to 0 after the save, so the load has something to put back.
  Button3->SetLeft(0);
  Designer->LoadFromFile(file);
  // Found by name again, as a load may replace the controls and leave the fixture's pointer out of
  // date.
  auto* button = dynamic_cast<TControl*>(Form->FindComponent(QStringLiteral("Button3")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->BoundsRect(), Bounds(20, 30, 90, 40));
  // The bounds are relative to the parent, so 20, 30 is the right place only if the button is back
  // inside Panel1.
  EXPECT_EQ(button->Parent()->Name(), "Panel1");
  EXPECT_TRUE(Designer->Active());
  EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
  QFile::remove(file);
}

}  // namespace orv::test
