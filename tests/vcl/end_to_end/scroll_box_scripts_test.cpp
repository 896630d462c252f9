// A form unit whose form file holds a scroll box with a button below the box's bottom, and a
// frame with a label: formrun runs it, and the user reaches the button as on any desktop, by the
// wheel, by the box's bar and by Tab; the script reads the box's published properties.

#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tools/build_paths.h"
#include "tools/formrun/form_runner.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

const char* const FormText =
    "object Form1: TScriptForm\n"
    "  Caption = 'Scroll'\n"
    "  ClientWidth = 320\n"
    "  ClientHeight = 200\n"
    "  object ScrollBox1: TScrollBox\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    object Edit1: TEdit\n"
    "      Left = 8\n"
    "      Top = 8\n"
    "      Width = 100\n"
    "      Height = 23\n"
    "      TabOrder = 0\n"
    "    end\n"
    "    object Button1: TButton\n"
    "      Left = 10\n"
    "      Top = 250\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "      Caption = 'Far'\n"
    "      TabOrder = 1\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "  object Frame1: TFrame\n"
    "    Left = 216\n"
    "    Top = 8\n"
    "    Width = 96\n"
    "    Height = 100\n"
    "    object Label1: TLabel\n"
    "      Left = 4\n"
    "      Top = 4\n"
    "      Caption = 'In a frame'\n"
    "    end\n"
    "  end\n"
    "end\n";

const char* const UnitText =
    "{$FORM TForm1, scrolled.sfm}\n"
    "uses Classes, Forms, StdCtrls, SysUtils;\n"
    "\n"
    "procedure Button1Click(Sender: TObject);\n"
    "begin\n"
    "  Edit1.Text := 'clicked at ' + IntToStr(ScrollBox1.VertScrollBar.Position);\n"
    "end;\n"
    "\n"
    "var\n"
    "  F: TForm1;\n"
    "begin\n"
    "  F := TForm1.Create(Application);\n"
    "  F.Show;\n"
    "  PrintLn(ScrollBox1.Name + ' ' + Button1.Parent.Name + ' ' + Label1.Parent.Name + ' ' +\n"
    "    BoolToStr(ScrollBox1.AutoScroll, True));\n"
    "end.\n";

// The unit and its form file in ADir; the unit's path.
String WriteUnit(const QTemporaryDir& ADir) {
  QFile form(ADir.filePath(QStringLiteral("scrolled.sfm")));
  EXPECT_TRUE(form.open(QIODevice::WriteOnly));
  form.write(FormText);
  QFile unit(ADir.filePath(QStringLiteral("scrolled.psc")));
  EXPECT_TRUE(unit.open(QIODevice::WriteOnly));
  unit.write(UnitText);
  return unit.fileName();
}

// The control's whole height shows in the box's client area.
bool ShowsWhole(TScrollBox* ABox, TControl* AControl) {
  return AControl->Top() >= 0 && AControl->Top() + AControl->Height() <= ABox->ClientHeight();
}

QWindow* WindowOf(TWinControl* AControl, QPoint& APos) {
  QWidget* widget = AControl->Widget();
  APos = widget->mapTo(widget->window(), APos);
  return widget->window()->windowHandle();
}

void Wheel(TWinControl* AControl, QPoint APos, int ANotches) {
  QWindow* window = WindowOf(AControl, APos);
  QWheelEvent wheel(APos, window->mapToGlobal(APos), QPoint(), QPoint(0, 120 * ANotches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &wheel);
  QApplication::processEvents();
}

void Click(TWinControl* AControl, QPoint APos) {
  QWindow* window = WindowOf(AControl, APos);
  QTest::mouseClick(window, Qt::LeftButton, {}, APos);
  QApplication::processEvents();
}

TEST(ScrollBoxScripts, FormrunRunsAFormFileWithAScrollBoxAndAFrame) {
  QTemporaryDir dir;
  const String unit = WriteUnit(dir);
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"),
                {QStringLiteral("--quit-after"), QStringLiteral("200"), unit});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            QStringLiteral("ScrollBox1 ScrollBox1 Frame1 True\n"));
}

TEST(ScrollBoxScripts, TheWheelTheBarAndTabReachTheButtonBelowTheBoxsBottom) {
  QTemporaryDir dir;
  TFormRunOptions options;
  options.File = WriteUnit(dir);
  TFormRunner runner(options);
  ASSERT_EQ(runner.Load(), -1);
  ASSERT_EQ(runner.RunMainBlock(), -1);
  ASSERT_EQ(runner.Forms().size(), 1);
  TCustomForm* form = runner.Forms().first();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  auto* box = Is<TScrollBox>(form->FindComponent(QStringLiteral("ScrollBox1")));
  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  ASSERT_TRUE(box && edit && button);
  auto* label = Is<TLabel>(form->FindComponent(QStringLiteral("Label1")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), form->FindComponent(QStringLiteral("Frame1")));

  TControlScrollBar* bar = box->VertScrollBar();
  ASSERT_TRUE(bar->IsScrollBarVisible()) << "the button overhangs the box";
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(ShowsWhole(box, button));
  const int far = 250 + 25 - box->ClientHeight();  // the bar's last position
  const QPoint middle(box->ClientWidth() / 2, box->ClientHeight() / 2);

  // The wheel, away from the user, then far enough to reach the end, then back.
  Wheel(box, middle, -1);
  const int notch = bar->Position();
  EXPECT_GT(notch, 0);
  EXPECT_EQ(button->Top(), 250 - notch) << "the children move with the view";
  Wheel(box, middle, -20);
  EXPECT_EQ(bar->Position(), far);
  EXPECT_TRUE(ShowsWhole(box, button));
  Wheel(box, middle, 20);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(button->Top(), 250);

  // The bar's down arrow, at the bottom of the bar along the box's right edge.
  const int barWidth = box->Width() - box->ClientWidth();
  ASSERT_GT(barWidth, 0);
  Click(box, QPoint(box->Width() - barWidth / 2 - 1, box->Height() - barWidth / 2 - 1));
  EXPECT_EQ(bar->Position(), bar->Increment());
  Wheel(box, middle, 20);

  // Tab from the edit to the button brings it into view; a click on it runs its handler.
  edit->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit->Focused());
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_TRUE(button->Focused());
  EXPECT_TRUE(ShowsWhole(box, button)) << "at " << button->Top();
  Click(button, QPoint(button->Width() / 2, button->Height() / 2));
  EXPECT_EQ(edit->Text(), QStringLiteral("clicked at %1").arg(bar->Position()));

  runner.CloseForms();
  runner.WaitWhileFormsOpen();
  EXPECT_EQ(runner.Finish(), 0);
}

}  // namespace
}  // namespace orv::test
