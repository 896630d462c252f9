// Where Qt's dialogs stand and whom they belong to: message boxes at the place asked, their Help
// button, dialogs executed for a window, and a find dialog moved while it shows.

#include "platform/gui/commdlg.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/messages.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace orv;

namespace {

struct TPlacedCase {
  const char* Name;
  std::function<void()> Show;
};
ORV_CASE_PRINTS_ITS_NAME(TPlacedCase)

const TPlacedCase PlacedCases[] = {
    {"MessageDlgPos", [] { MessageDlgPos(QStringLiteral("Here"), mtWarning, {mbOK}, 0, 123, 77); }},
    {"MessageDlgPosHelp",
     [] {
       MessageDlgPosHelp(QStringLiteral("Here"), mtError, {mbOK}, 0, 123, 77,
                         QStringLiteral("parts.chm"));
     }},
    {"ShowMessagePos", [] { ShowMessagePos(QStringLiteral("Here"), 123, 77); }},
    {"TaskMessageDlgPosHelp",
     [] {
       TaskMessageDlgPosHelp(QStringLiteral("Title"), QStringLiteral("Here"), mtInformation,
                             {mbOK}, 0, 123, 77);
     }},
};

class PlacedMessages : public testing::TestWithParam<TPlacedCase> {};

TEST_P(PlacedMessages, StandWhereAsked) {
  test::TQtDialogsInUse qt;
  QPoint at(-1, -1);
  test::WatchModalDialog([&](QDialog* shown) {
    at = shown->pos();
    shown->reject();
    return true;
  });
  GetParam().Show();
  EXPECT_EQ(at, QPoint(123, 77));
}

// Under a window manager the box's frame stands at the place, as a form's does: its client area
// lies in by the frame's width.
TEST_P(PlacedMessages, PutTheirFrameThere) {
  test::TQtDialogsInUse qt;
  ws::SetFrameMarginsProbe([](QWidget*) { return TRect{1, 19, 1, 1}; });
  const auto unprobe = ScopeExit([] { ws::SetFrameMarginsProbe({}); });
  QPoint client(-1, -1);
  test::WatchModalDialog([&](QDialog* shown) {
    (void)QTest::qWaitFor([shown] { return shown->geometry().topLeft() == QPoint(124, 96); },
                          2000);
    client = shown->geometry().topLeft();
    shown->reject();
    return true;
  });
  GetParam().Show();
  EXPECT_EQ(client, QPoint(124, 96));
}

INSTANTIATE_TEST_SUITE_P(Routines, PlacedMessages, testing::ValuesIn(PlacedCases),
                         test::CaseName());

// Message boxes and task dialogs show their text in the screen's message font.
TEST(MessageFont, ReachesTheBoxes) {
  test::TQtDialogsInUse qt;
  TFont saved;
  saved.Assign(Screen->MessageFont());
  const auto restore = ScopeExit([&saved] { Screen->MessageFont()->Assign(&saved); });
  Screen->MessageFont()->SetSize(21);
  const QFont expected = Screen->MessageFont()->QtFont();
  ASSERT_NE(expected, QApplication::font());
  for (const auto& show : std::vector<std::function<void()>>{
           [] { ShowMessage(QStringLiteral("Here")); },
           [] { TaskMessageDlg(QStringLiteral("Title"), QStringLiteral("Here"), mtInformation,
                               {mbOK}, 0); }}) {
    QFont font;
    test::WatchModalDialog([&](QDialog* shown) {
      font = shown->font();
      shown->reject();
      return true;
    });
    show();
    EXPECT_EQ(font, expected);
  }
}

struct THelpLog : TObject {
  QStringList Asked;
  bool Help(uint16_t Command, THelpEventData Data, bool& CallHelp) {
    Asked << QStringLiteral("%1 %2 %3").arg(Command).arg(Data).arg(Application->HelpFile());
    CallHelp = false;
    return true;
  }
};

// Help asks the application for the box's help context (in HelpFileName, when given) and
// leaves the box up; OK then answers it.
TEST(MessageHelp, AsksForHelpAndKeepsTheBoxUp) {
  test::TQtDialogsInUse qt;
  THelpLog log;
  Application->OnHelp = Bind<&THelpLog::Help>(&log);
  auto noHelp = ScopeExit([] { Application->OnHelp = {}; });
  bool upAfterHelp = false;
  test::WatchModalDialog([&](QDialog* shown) {
    QTest::mouseClick(test::ButtonCaptioned(shown, ButtonCaption(mbHelp)), Qt::LeftButton);
    upAfterHelp = shown->isVisible();
    QTest::mouseClick(test::ButtonCaptioned(shown, ButtonCaption(mbOK)), Qt::LeftButton);
    return true;
  });
  EXPECT_EQ(MessageDlgPosHelp(QStringLiteral("Feed too high"), mtWarning, {mbOK, mbHelp}, 42, -1,
                              -1, QStringLiteral("parts.chm")),
            mrOk);
  EXPECT_TRUE(upAfterHelp);
  EXPECT_EQ(log.Asked.join(u';').toStdString(), "1 42 parts.chm");
}

// Execute for a window gives the dialog that owner, whichever window is active.
TEST(DialogOwner, ExecuteForAWindowBelongsToIt) {
  test::TQtDialogsInUse qt;
  TForm owner(nullptr);
  owner.SetCaption(QStringLiteral("Owner"));
  owner.Show();
  TForm other(nullptr);
  other.Show();
  QWidget* parent = nullptr;
  test::WatchModalDialog([&](QDialog* shown) {
    parent = shown->parentWidget();
    shown->reject();
    return true;
  });
  TOpenDialog dialog;
  EXPECT_FALSE(dialog.ExecuteFor(owner.Handle()));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->window(), owner.Widget()->window());
  EXPECT_EQ(DialogOwner(), 0) << "the owner is that execution's only";
}

// The system's dialog functions give their dialog the window their record names as owner.
struct TRecordOwnerCase {
  const char* Name;
  std::function<void(HWND Owner)> Show;
};
ORV_CASE_PRINTS_ITS_NAME(TRecordOwnerCase)

// A record of its own size, owned by Owner.
template <class R>
R OwnedRecord(HWND Owner) {
  R record{};
  record.lStructSize = sizeof(record);
  if constexpr (requires { record.hWndOwner; }) record.hWndOwner = Owner;
  else record.hwndOwner = Owner;
  return record;
}

const TRecordOwnerCase RecordOwnerCases[] = {
    {"GetOpenFileName",
     [](HWND Owner) {
       auto r = OwnedRecord<TOpenFilenameW>(Owner);
       comdlg::GetOpenFileNameW(r);
     }},
    {"GetSaveFileName",
     [](HWND Owner) {
       auto r = OwnedRecord<TOpenFilenameW>(Owner);
       comdlg::GetSaveFileNameW(r);
     }},
    {"ChooseColor",
     [](HWND Owner) {
       auto r = OwnedRecord<TChooseColorW>(Owner);
       comdlg::ChooseColorW(r);
     }},
    {"ChooseFont",
     [](HWND Owner) {
       auto r = OwnedRecord<TChooseFontW>(Owner);
       comdlg::ChooseFontW(r);
     }},
    {"PrintDlg",
     [](HWND Owner) {
       auto r = OwnedRecord<TPrintDlgW>(Owner);
       r.Flags = 0x80;  // PD_NOWARNING: no box before the dialog on a machine without printers
       comdlg::PrintDlgW(r);
     }},
    {"PageSetupDlg",
     [](HWND Owner) {
       auto r = OwnedRecord<TPageSetupDlgW>(Owner);
       r.Flags = 0x80;  // PSD_NOWARNING
       comdlg::PageSetupDlgW(r);
     }},
};

class RecordOwner : public testing::TestWithParam<TRecordOwnerCase> {};

TEST_P(RecordOwner, HoldsTheDialogOverTheWindowTheRecordNames) {
  test::TQtDialogsInUse qt;
  TForm owner(nullptr);
  owner.SetCaption(QStringLiteral("Owner"));
  owner.Show();
  TForm other(nullptr);
  other.Show();
  other.Widget()->activateWindow();
  QApplication::setActiveWindow(other.Widget()->window());
  QWidget* parent = nullptr;
  test::WatchModalDialog([&](QDialog* shown) {
    parent = shown->parentWidget();
    shown->reject();
    return true;
  });
  GetParam().Show(owner.Handle());
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->window(), owner.Widget()->window());
  EXPECT_EQ(DialogOwner(), 0) << "the owner is that call's only";
}

INSTANTIATE_TEST_SUITE_P(Functions, RecordOwner, testing::ValuesIn(RecordOwnerCases),
                         test::CaseName());

// While the dialog shows, DefaultHandler hands a message to its window: WM_CLOSE cancels it.
// Before and after, nothing answers.
TEST(DialogDefaultHandler, SendsToTheDialogsWindowWhileItShows) {
  test::TQtDialogsInUse qt;
  TOpenDialog dialog;
  TMessage outside{WM_CLOSE, 0, 0, 0};
  dialog.DefaultHandler(outside);
  bool closed = false;
  test::WatchModalDialog([&](QDialog* shown) {
    TMessage close{WM_CLOSE, 0, 0, 0};
    dialog.DefaultHandler(close);
    closed = !shown->isVisible();
    if (!closed) shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(closed);
}

// Left, Top and Position move the window while it shows and read where it stands, also after
// the user moved it; once closed it reopens there.
TEST(ShownFindDialogPlace, FollowsTheWindow) {
  test::TQtDialogsInUse qt;
  TFindDialog dialog;
  ASSERT_TRUE(dialog.Execute());
  QWidget* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == QLatin1String("Find")) window = top;
  ASSERT_NE(window, nullptr);
  dialog.SetLeft(140);
  dialog.SetTop(90);
  EXPECT_EQ(window->pos(), QPoint(140, 90));
  window->move(300, 210);
  EXPECT_EQ(dialog.Left(), 300);
  EXPECT_EQ(dialog.Top(), 210);
  EXPECT_EQ(dialog.Position().X, 300);
  window->move(310, 220);
  dialog.CloseDialog();
  EXPECT_EQ(dialog.Left(), 310);
  EXPECT_EQ(dialog.Top(), 220);
}

}  // namespace
