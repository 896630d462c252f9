// Form files read into live forms: the control tree with parents, bounds, fonts, colours,
// pictures, menus, action lists and events bound by handler name; written back byte for byte.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/actions.h"
#include "platform/gui/menus.h"
#include "platform/rtl/exceptions.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// The form class a form file names: its published methods are the event handlers.
class TMainForm : public TForm {
  ORV_CLASS(TMainForm, TForm)
public:
  explicit TMainForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<String> Log;
  void OpenExecute(TObject*) { Log.push_back(QStringLiteral("open")); }
  void PanelClick(TObject* Sender) {
    Log.push_back(static_cast<TComponent*>(Sender)->Name() + QStringLiteral(" click"));
  }
};

}  // namespace

ORV_IMPLEMENT_PUBLISHED(TMainForm, "Tests",
  ORV_METHOD(OpenExecute),
  ORV_METHOD(PanelClick))

namespace {

const char FormText[] =
    "object MainForm: TMainForm\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Caption = 'Orders'\r\n"
    "  ClientHeight = 200\r\n"
    "  ClientWidth = 320\r\n"
    "  Font.Charset = DEFAULT_CHARSET\r\n"
    "  Font.Color = clWindowText\r\n"
    "  Font.Height = -11\r\n"
    "  Font.Name = 'Tahoma'\r\n"
    "  Font.Style = []\r\n"
    "  Menu = Menu\r\n"
    "  OldCreateOrder = False\r\n"
    "  PixelsPerInch = 96\r\n"
    "  TextHeight = 13\r\n"
    "  object Outer: TTestPanel\r\n"
    "    Left = 0\r\n"
    "    Top = 0\r\n"
    "    Width = 320\r\n"
    "    Height = 200\r\n"
    "    Align = alClient\r\n"
    "    Color = clWhite\r\n"
    "    TabOrder = 0\r\n"
    "    object Logo: TTestImage\r\n"
    "      Left = 140\r\n"
    "      Top = 8\r\n"
    "      Width = 16\r\n"
    "      Height = 16\r\n"
    "      Picture.Data = {\r\n"
    "        07544269746D617066000000424D660000000000000036000000280000000400\r\n"
    "        000004000000010018000000000030000000C40E0000C40E0000000000000000\r\n"
    "        00000000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF\r\n"
    "        0000FF0000FF0000FF0000FF0000FF0000FF}\r\n"
    "    end\r\n"
    "    object Inner: TTestPanel\r\n"
    "      Left = 8\r\n"
    "      Top = 8\r\n"
    "      Width = 120\r\n"
    "      Height = 40\r\n"
    "      Caption = 'Inner panel'\r\n"
    "      Font.Charset = DEFAULT_CHARSET\r\n"
    "      Font.Color = clWindowText\r\n"
    "      Font.Height = -11\r\n"
    "      Font.Name = 'Tahoma'\r\n"
    "      Font.Style = [fsBold]\r\n"
    "      ParentFont = False\r\n"
    "      TabOrder = 0\r\n"
    "      OnClick = PanelClick\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Actions: TActionList\r\n"
    "    object OpenAction: TAction\r\n"
    "      Caption = '&Open'\r\n"
    "      OnExecute = OpenExecute\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Menu: TMainMenu\r\n"
    "    object FileItem: TMenuItem\r\n"
    "      Caption = '&File'\r\n"
    "      object OpenItem: TMenuItem\r\n"
    "        Action = OpenAction\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

void RegisterFormClasses() {
  RegisterTestControls();
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TMainForm::StaticClass(), TMainMenu::StaticClass(), TMenuItem::StaticClass(),
                   TActionList::StaticClass(), TAction::StaticClass()});
}

// The message of the exception reading Text raises ("" when none does).
String ReadError(const QByteArray& Text) {
  TMainForm form(nullptr);
  try {
    ReadForm(&form, Text);
  } catch (const Exception& e) {
    return e.ClassName() + QStringLiteral(": ") + e.Message();
  }
  return {};
}

}  // namespace

TEST(FormFile, ATextFormLoadsIntoLiveControlsShowsAndWritesBackByteForByte) {
  RegisterFormClasses();
  TMainForm form(nullptr);
  ReadForm(&form, QByteArray(FormText));
  EXPECT_EQ(form.Name(), QStringLiteral("MainForm"));
  EXPECT_EQ(form.Caption(), QStringLiteral("Orders"));
  auto* outer = As<TTestPanel>(form.FindComponent(QStringLiteral("Outer")));
  auto* inner = As<TTestPanel>(form.FindComponent(QStringLiteral("Inner")));
  auto* logo = As<TTestImage>(form.FindComponent(QStringLiteral("Logo")));
  auto* menu = As<TMainMenu>(form.FindComponent(QStringLiteral("Menu")));
  auto* open = As<TAction>(form.FindComponent(QStringLiteral("OpenAction")));
  ASSERT_TRUE(outer && inner && logo && menu && open);
  // The tree: parents, bounds, alignment, fonts and colours.
  EXPECT_EQ(outer->Parent(), &form);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(logo->Parent(), outer);
  EXPECT_EQ(outer->BoundsRect(), Rect(0, 0, 320, 200));
  EXPECT_EQ(inner->BoundsRect(), Bounds(8, 8, 120, 40));
  EXPECT_EQ(outer->Color(), clWhite);
  EXPECT_TRUE(inner->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(inner->ParentFont());
  EXPECT_TRUE(outer->ParentFont());
  EXPECT_EQ(logo->Picture()->Width(), 4);
  EXPECT_EQ(form.Menu(), menu);
  EXPECT_EQ(menu->Items()->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(0)->Items(0)->Caption(), QStringLiteral("&Open"));
  EXPECT_EQ(open->ActionList(), form.FindComponent(QStringLiteral("Actions")));
  // Events are bound to the form's methods by name.
  open->Execute();
  inner->Click();
  EXPECT_EQ(form.Log, (std::vector<String>{QStringLiteral("open"), QStringLiteral("Inner click")}));
  // Shown: the menu bar sits above a client area of the size the file gives.
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ(form.ClientHeight(), 200);
  EXPECT_EQ(form.ClientWidth(), 320);
  const int bar = form.ClientOffset().Y;
  EXPECT_GT(bar, 0);
  const QImage image = Snapshot(&form);
  EXPECT_EQ(image.height(), 200 + bar);
  EXPECT_EQ(PixelColor(image, 141, bar + 9), int32_t(clRed));  // the picture
  EXPECT_EQ(PixelColor(image, 300, bar + 190), int32_t(clWhite));  // the outer panel
  // Clicks reach the nested panel below the menu bar.
  form.Log.clear();
  QTest::mouseClick(inner->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form.Log, (std::vector<String>{QStringLiteral("Inner click")}));
  // A focused control is the form's active control, which the form file then names.
  inner->SetFocus();
  EXPECT_TRUE(WriteFormText(&form).contains("  ActiveControl = Inner\r\n"));
  // Written back once hidden again (a shown form streams Visible = True) and without the focus:
  // the same text, byte for byte; and through the binary form the same again.
  form.SetActiveControl(nullptr);
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), std::string(FormText));
  TMainForm again(nullptr);
  ReadForm(&again, ObjectTextToBinary(String::fromUtf8(FormText)));
  EXPECT_EQ(WriteFormText(&again), QByteArray(FormText));
}

TEST(FormFile, ADamagedFormFileSaysWhatAndWhere) {
  RegisterFormClasses();
  QByteArray text(FormText);
  // Syntax: the line is named.
  QByteArray noValue = text;
  noValue.replace("    Color = clWhite\r\n", "    Color = \r\n");
  EXPECT_TRUE(ReadError(noValue).contains(QStringLiteral("line 23"))) << ReadError(noValue).toStdString();
  QByteArray cut = text.left(text.indexOf("  object Actions"));
  EXPECT_TRUE(ReadError(cut).startsWith(QStringLiteral("EParserError"))) << ReadError(cut).toStdString();
  // Meaning: the component and the property are named.
  QByteArray unknownProperty = text;
  unknownProperty.replace("      Caption = 'Inner panel'", "      Colour = clRed");
  EXPECT_EQ(ReadError(unknownProperty),
            QStringLiteral("EReadError: Error reading Inner.Colour: Property Colour does not exist"));
  QByteArray unknownClass = text;
  unknownClass.replace("TTestImage", "TNoSuchImage");
  EXPECT_EQ(ReadError(unknownClass), QStringLiteral("EClassNotFound: Class TNoSuchImage not found"));
  EXPECT_TRUE(ReadError(QByteArray(FormText)).isEmpty());
}

// A control past the form's right and bottom edges gives the form scroll bars that take their
// room from the client area; the file keeps the size inside the frame, so the form reopens at
// the size it was saved at, round after round.
TEST(FormFile, AFormWithAControlOverhangingItsEdgesReopensAtTheSameClientSize) {
  RegisterFormClasses();
  const char* text =
      "object MainForm: TMainForm\n"
      "  ClientWidth = 300\n  ClientHeight = 200\n"
      "  object Outer: TTestPanel\n    Left = 250\n    Top = 150\n"
      "    Width = 100\n    Height = 100\n  end\nend\n";
  auto form = std::make_unique<TMainForm>(nullptr);
  ReadForm(form.get(), ObjectTextToBinary(String::fromLatin1(text)));
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  const int width = form->ClientWidth(), height = form->ClientHeight();
  ASSERT_LT(height, 200) << "the horizontal scroll bar takes its room";
  ASSERT_LT(width, 300) << "the vertical one too";
  const int formWidth = form->Width(), formHeight = form->Height();
  for (int round = 0; round < 3; ++round) {
    form->Hide();  // a shown form streams Visible = True
    const QByteArray saved = WriteFormText(form.get());
    EXPECT_TRUE(saved.contains("ClientHeight = 200\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("ClientWidth = 300\r\n")) << saved.toStdString();
    form = std::make_unique<TMainForm>(nullptr);
    ReadForm(form.get(), saved);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    EXPECT_EQ(form->ClientWidth(), width) << "round " << round;
    EXPECT_EQ(form->ClientHeight(), height) << "round " << round;
    EXPECT_EQ(form->Width(), formWidth);
    EXPECT_EQ(form->Height(), formHeight);
  }
  // Set while the bars show, the size still means the client area without them.
  form->SetClientHeight(180);
  EXPECT_EQ(form->ClientHeight(), 180);
  const QByteArray saved = WriteFormText(form.get());
  EXPECT_TRUE(saved.contains("ClientHeight = " + QByteArray::number(180 + 200 - height)))
      << saved.toStdString();
}

// A scroll box and a frame need no registration of the program's own. A box saved scrolled
// keeps its position: the file holds the children where the scrolled box shows them, so it
// reopens showing the same part, and scrolled back its children stand where they were.
TEST(FormFile, AScrolledBoxReopensScrolledWithItsChildrenWhereTheyWere) {
  RegisterFormClasses();
  const char* text =
      "object MainForm: TMainForm\n"
      "  ClientWidth = 300\n  ClientHeight = 300\n"
      "  object Box: TScrollBox\n    Width = 200\n    Height = 150\n"
      "    object Far: TTestPanel\n      Left = 10\n      Top = 400\n"
      "      Width = 50\n      Height = 50\n    end\n  end\n"
      "  object Frame: TFrame\n    Left = 200\n    Width = 100\n    Height = 100\n"
      "    object Inside: TTestPanel\n      Width = 20\n      Height = 20\n    end\n  end\n"
      "end\n";
  auto form = std::make_unique<TMainForm>(nullptr);
  ReadForm(form.get(), ObjectTextToBinary(String::fromLatin1(text)));
  EXPECT_EQ(As<TControl>(form->FindComponent(QStringLiteral("Inside")))->Parent(),
            form->FindComponent(QStringLiteral("Frame")));
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  auto* box = As<TScrollBox>(form->FindComponent(QStringLiteral("Box")));
  box->Perform(WM_VSCROLL, MakeLong(SB_THUMBPOSITION, 100), 0);
  ASSERT_EQ(As<TControl>(form->FindComponent(QStringLiteral("Far")))->Top(), 300);
  form->Hide();
  const QByteArray saved = WriteFormText(form.get());

  form = std::make_unique<TMainForm>(nullptr);
  ReadForm(form.get(), saved);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  box = As<TScrollBox>(form->FindComponent(QStringLiteral("Box")));
  auto* far = As<TControl>(form->FindComponent(QStringLiteral("Far")));
  EXPECT_EQ(box->VertScrollBar()->Position(), 100) << saved.toStdString();
  EXPECT_EQ(far->Top(), 300);
  EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), 100);
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(far->Top(), 400);
}

// Positions and steps of any size in the file are held to what a control can be: the
// box shows, scrolls and scrolls back to a child that stays within reach.
TEST(FormFile, AScrollPositionOfAnySizeIsHeld) {
  RegisterFormClasses();
  const char* text =
      "object MainForm: TMainForm\n"
      "  ClientWidth = 300\n  ClientHeight = 300\n"
      "  object Box: TScrollBox\n    Width = 200\n    Height = 150\n"
      "    VertScrollBar.Position = 2147483647\n    HorzScrollBar.Position = -5\n"
      "    VertScrollBar.Increment = 2147483647\n"
      "    object Near: TTestPanel\n      Width = 50\n      Height = 50\n    end\n  end\n"
      "end\n";
  TMainForm form(nullptr);
  ReadForm(&form, ObjectTextToBinary(String::fromLatin1(text)));
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  auto* box = As<TScrollBox>(form.FindComponent(QStringLiteral("Box")));
  auto* near = As<TControl>(form.FindComponent(QStringLiteral("Near")));
  EXPECT_EQ(box->VertScrollBar()->Position(), MaxControlExtent);
  EXPECT_EQ(box->HorzScrollBar()->Position(), 0);
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(near->Top(), MaxControlExtent);
  box->ScrollInView(near);
  EXPECT_EQ(near->Top() + near->Height(), box->ClientHeight());
  const int last = box->VertScrollBar()->Position();
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  for (int line = 0; line < 2; ++line) {
    box->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(box->VertScrollBar()->Position(), last) << "line " << line;
  }
}
