// What a font dialog's options do while it is up: the sizes it allows, fonts that must exist,
// the Apply button and the boxes left without a choice.

#include "platform/gui/dialogs.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace orv;

namespace {

struct TApplyLog : TObject {
  TFontDialog* Dialog = nullptr;
  QStringList Applied;
  void Apply(TObject*, int32_t Wnd) {
    Applied << QStringLiteral("%1 %2 %3")
                   .arg(Dialog->Font()->Name())
                   .arg(Dialog->Font()->Size())
                   .arg(Wnd == int32_t(Dialog->Handle()) ? "own window" : "another window");
  }
};

struct TFontCase {
  const char* Name;
  TFontDialogOptions Options;
  const char* Chosen;  // nullptr: the first font the machine has
  int Size;
  bool Accepted;
};
ORV_CASE_PRINTS_ITS_NAME(TFontCase)

const TFontCase FontCases[] = {
    {"LimitSizeRefusesALargerSize", {fdLimitSize}, nullptr, 40, false},
    {"LimitSizeRefusesASmallerSize", {fdLimitSize}, nullptr, 6, false},
    {"LimitSizeTakesASizeWithin", {fdLimitSize}, nullptr, 12, true},
    {"WithoutLimitSizeAnySizeGoes", {}, nullptr, 40, true},
    {"ForceFontExistRefusesAnUnknownFont", {fdForceFontExist}, "No Such Face 123", 12, false},
    {"ForceFontExistTakesAFontThatIs", {fdForceFontExist}, nullptr, 12, true},
};

class FontChoices : public test::ScriptedDialogsFixture,
                    public testing::WithParamInterface<TFontCase> {};

TEST_P(FontChoices, AreCheckedAsTheUserPressesOK) {
  const TFontCase& c = GetParam();
  ASSERT_FALSE(QFontDatabase::families().isEmpty());
  const String name =
      c.Chosen ? QString::fromUtf8(c.Chosen) : QFontDatabase::families().first();
  TFontDialog dialog;
  dialog.SetOptions(c.Options);
  dialog.SetMinFontSize(8);
  dialog.SetMaxFontSize(24);
  Script().AnswerFont([&](TFont* AFont) {
    AFont->SetName(name);
    AFont->SetSize(c.Size);
  });
  // A refusal is said in a message box.
  if (!c.Accepted) Script().AnswerMessage(mrOk);
  EXPECT_EQ(dialog.Execute(), c.Accepted);
  EXPECT_EQ(dialog.Font()->Size() == c.Size, c.Accepted);
}

INSTANTIATE_TEST_SUITE_P(Options, FontChoices, testing::ValuesIn(FontCases), test::CaseName());

class FontDialogs : public test::ScriptedDialogsFixture {};

// OnApply fires with Font as the dialog shows it, and only with fdApplyButton.
TEST_F(FontDialogs, ApplyFiresOnApplyWithTheFontShown) {
  TFontDialog dialog;
  TApplyLog log;
  log.Dialog = &dialog;
  dialog.OnApply = Bind<&TApplyLog::Apply>(&log);
  bool offered = true;
  Script().AnswerFontWork([&](TFontRequest& ARequest) { offered = bool(ARequest.Apply); });
  dialog.Execute();
  EXPECT_FALSE(offered) << "no Apply button without fdApplyButton";
  dialog.SetOptions({fdApplyButton});
  Script().AnswerFontWork([&](TFontRequest& ARequest) {
    ARequest.Font->SetSize(17);
    ARequest.Apply();
  });
  dialog.Execute();
  EXPECT_EQ(log.Applied.size(), 1);
  EXPECT_TRUE(log.Applied.value(0).endsWith(QStringLiteral("17 own window")))
      << log.Applied.join(u';').toStdString();
}

// ---- Qt's font dialog on the screen ----

TEST(FontDialogOnScreen, ApplyKeepsItUpAndALimitedSizeIsRefused) {
  test::TQtDialogsInUse qt;
  TFontDialog dialog;
  dialog.SetOptions({fdApplyButton, fdLimitSize, fdScalableOnly});
  dialog.SetMinFontSize(8);
  dialog.SetMaxFontSize(24);
  dialog.Font()->SetSize(10);
  TApplyLog log;
  log.Dialog = &dialog;
  dialog.OnApply = Bind<&TApplyLog::Apply>(&log);
  bool scalable = false, upAfterApply = false, upAfterRefusal = false;
  test::WatchModalDialog([&](QDialog* shown) {
    auto* fonts = qobject_cast<QFontDialog*>(shown);
    if (!fonts) return false;
    scalable = fonts->testOption(QFontDialog::ScalableFonts);
    auto* buttons = test::Part<QDialogButtonBox>(shown, "");
    if (QPushButton* apply = buttons->button(QDialogButtonBox::Apply))
      QTest::mouseClick(apply, Qt::LeftButton);
    upAfterApply = shown->isVisible();
    QFont big = fonts->currentFont();
    big.setPointSize(40);
    fonts->setCurrentFont(big);
    // The message box of the refusal is answered as it shows.
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    QMetaObject::invokeMethod(shown, "accept");
    upAfterRefusal = shown->isVisible();
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(scalable);
  EXPECT_TRUE(upAfterApply);
  EXPECT_TRUE(upAfterRefusal);
  EXPECT_EQ(log.Applied.size(), 1);
  EXPECT_EQ(dialog.Font()->Size(), 10) << "what Apply took stays";
}

// The face, style and size boxes start empty with fdNoFaceSel, fdNoStyleSel and fdNoSizeSel,
// and a box left so keeps the font's own.
TEST(FontDialogOnScreen, BoxesWithoutAChoiceKeepTheFontsOwn) {
  test::TQtDialogsInUse qt;
  TFontDialog dialog;
  dialog.SetOptions({fdNoFaceSel, fdNoSizeSel});
  dialog.Font()->SetSize(13);
  const String face = dialog.Font()->Name();
  QStringList boxes;
  test::WatchModalDialog([&](QDialog* shown) {
    for (QLineEdit* box : shown->findChildren<QLineEdit*>()) boxes << box->text();
    shown->accept();
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  ASSERT_GE(boxes.size(), 3);
  EXPECT_EQ(boxes[0], String()) << "face";
  EXPECT_NE(boxes[1], String()) << "style";
  EXPECT_EQ(boxes[2], String()) << "size";
  EXPECT_EQ(dialog.Font()->Size(), 13);
  EXPECT_EQ(dialog.Font()->Name(), face);
}

// A face the machine lacks opens as the face drawn in its place, in its regular style for a
// regular font and its bold one for a bold font; OK without a change keeps the font's own.
TEST(FontDialogOnScreen, AMissingFaceOpensInTheStyleOfTheFont) {
  test::TQtDialogsInUse qt;
  for (const bool bold : {false, true}) {
    TFontDialog dialog;
    dialog.Font()->SetName(QStringLiteral("No Such Face Here"));
    dialog.Font()->SetSize(8);
    dialog.Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    QFont shownFont;
    test::WatchModalDialog([&](QDialog* shown) {
      auto* fonts = qobject_cast<QFontDialog*>(shown);
      if (!fonts) return false;
      shownFont = fonts->currentFont();
      shown->accept();
      return true;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_FALSE(shownFont.italic()) << shownFont.toString().toStdString();
    EXPECT_EQ(shownFont.bold(), bold) << shownFont.toString().toStdString();
    EXPECT_EQ(shownFont.pointSize(), 8);
    EXPECT_EQ(dialog.Font()->Name(), QStringLiteral("No Such Face Here"));
    EXPECT_EQ(dialog.Font()->Style().Contains(fsBold), bold);
  }
}

}  // namespace
