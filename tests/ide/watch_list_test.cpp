// The watch list: row texts by watch status, check boxes, deleting rows and their watches.

#include "ide/ide_engine.h"
#include "ide/ide_watch_dialog.h"
#include "ide/ide_watch_list.h"
#include "platform/gui/buttons.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/stdctrls.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "source/core/debugger.h"
#include "tests/ide/ide_fixture.h"

#include <QCoreApplication>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

// Exercises the watch list against a live engine and scripter, with no script running. Watches are
// created through the list or the engine's dialog, and user input is simulated on the Qt widgets
// behind the controls. Each result is then checked twice where it matters: in the scripter's
// watches and in the row texts given by Rows(). Watches made with Add() are followed by
// UpdateList() before their rows are read.
class WatchList : public IdeFixture {
protected:
  WatchList() {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 420, 200);
    FList = new TIDEWatchListView(FForm);
    FList->SetParent(FForm);
    FForm->Show();
    QCoreApplication::processEvents();
    FList->SetEngine(FEngine.get());
  }
  // The form and its list go before the engine they are attached to, because the base class's
  // members are destroyed after this body.
  ~WatchList() override { delete FForm; }

  // Needs a scripter: without one AddWatch returns null, and the next line would dereference it.
  TatScripterWatch* Add(const char* AExpression) {
    TatScripterWatch* w = FList->AddWatch();
    w->SetExpression(QString::fromUtf8(AExpression));
    return w;
  }
  // Gives one "caption=value" per row, joined by "|", with "(off)" added for an unchecked box. A
  // row without subitems gets an empty value.
  std::string Rows() const {
    QStringList rows;
    for (int i = 0; i < FList->Items()->Count(); ++i) {
      TListItem* item = FList->Items()->Item(i);
      rows << item->Caption() + u'=' +
                  (item->SubItems()->Count() ? item->SubItems()->Strings(0) : String()) +
                  (item->Checked() ? QStringLiteral("") : QStringLiteral("(off)"));
    }
    return rows.join(u'|').toStdString();
  }

  TForm* FForm = nullptr;
  TIDEWatchListView* FList = nullptr;
};

TEST_F(WatchList, BuiltAsAReportWithCheckBoxes) {
  EXPECT_EQ(FList->ViewStyle(), vsReport);
  EXPECT_TRUE(FList->Checkboxes());
  ASSERT_EQ(FList->Columns()->Count(), 2);
  EXPECT_EQ(FList->Column(0)->Caption().toStdString(), "Watch name");
  EXPECT_EQ(FList->Column(1)->Caption().toStdString(), "Value");
}

// An enabled watch has no process to read from here, while a disabled one is not evaluated at all,
// so the two rows show different texts.
TEST_F(WatchList, RowsTellEveryStatus) {
  Add("A");
  Add("B")->SetEnabled(false);
  FList->UpdateList();
  EXPECT_EQ(Rows(), "A=(process not accessible)|B=(not evaluated)(off)");
}

TEST_F(WatchList, CheckBoxesEnableAndDisableTheirWatch) {
  TatScripterWatch* a = Add("A");
  FList->UpdateList();
  // Changing the box acts on the watch and on the row's text at once, with no UpdateList in
  // between.
  FList->Items()->Item(0)->SetChecked(false);
  EXPECT_FALSE(a->Enabled());
  EXPECT_EQ(Rows(), "A=(not evaluated)(off)");
  FList->Items()->Item(0)->SetChecked(true);
  EXPECT_TRUE(a->Enabled());
  // Refilling sets the boxes itself: no watch changes.
  a->SetEnabled(false);
  FList->UpdateList();
  EXPECT_FALSE(a->Enabled());
}

// Rows 0, 2 and 3 are A, C and D, so B and E must remain. The neighbours C and D show that
// removing one row does not make the next be skipped as the indexes shift.
TEST_F(WatchList, DeleteKeyDeletesSelectedRowsAndWatchesButNotWithShift) {
  for (const char* e : {"A", "B", "C", "D", "E"}) Add(e);
  FList->SetMultiSelect(true);
  FList->UpdateList();
  for (int i : {0, 2, 3}) FList->Items()->Item(i)->SetSelected(true);
  FList->SetFocus();
  QTest::keyClick(FList->Widget(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(FScripter->Watches()->Count(), 5);
  // Selecting the rows again makes the plain Delete independent of whatever selection Shift+Delete
  // left.
  for (int i : {0, 2, 3}) FList->Items()->Item(i)->SetSelected(true);
  QTest::keyClick(FList->Widget(), Qt::Key_Delete);
  EXPECT_EQ(FScripter->Watches()->Count(), 2);
  EXPECT_EQ(Rows(), "B=(process not accessible)|E=(process not accessible)");
}

// Answers the watch dialog once it shows: AExpression typed in, then OK or Cancel clicked.
void WhenWatchDialogShows(const char* AExpression, bool AOk) {
  // Must be called before the dialog opens: DlgAddWatch blocks in a modal loop, and that loop runs
  // this queued timer. The lambda copies only the pointer, so the text has to live until then, as
  // a string literal does.
  QTimer::singleShot(0, [AExpression, AOk] {
    auto* dialog = Is<TfmWatchProperties>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!dialog) {
      ADD_FAILURE() << "no watch dialog is showing";
      return;
    }
    dialog->edExpression()->SetText(QString::fromUtf8(AExpression));
    QTest::mouseClick((AOk ? dialog->btOk() : dialog->btCancel())->Widget(), Qt::LeftButton);
    // A click that did not close the dialog would leave the test stuck in the modal loop; setting
    // a result ends it and the failure is still recorded.
    if (dialog->ModalResult() == mrNone) {
      ADD_FAILURE() << "the watch dialog is still open";
      dialog->SetModalResult(mrCancel);
    }
  });
}

// BeforeAddWatchDlg fires for the cancelled dialog as well as the accepted one, hence a count of 2
// for a single watch. The new row appears without a call to UpdateList.
TEST_F(WatchList, AddDialogAddsOnOkAndNothingOnCancel) {
  struct TCounter : TObject {
    int Count = 0;
    void Fired(TObject*) { ++Count; }
  } before;
  FEngine->BeforeAddWatchDlg = Bind<&TCounter::Fired>(&before);
  WhenWatchDialogShows("Total", false);
  EXPECT_EQ(FEngine->DlgAddWatch(), nullptr);
  EXPECT_EQ(FScripter->Watches()->Count(), 0);
  EXPECT_EQ(FList->Items()->Count(), 0);
  WhenWatchDialogShows("Total", true);
  TatScripterWatch* w = FEngine->DlgAddWatch();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Expression().toStdString(), "Total");
  EXPECT_EQ(FScripter->Watches()->Count(), 1);
  EXPECT_EQ(Rows(), "Total=(process not accessible)");
  EXPECT_EQ(before.Count, 2);
}

TEST_F(WatchList, ACaptionEditedInPlaceBecomesTheExpression) {
  TatScripterWatch* a = Add("A");
  Add("B");
  FList->UpdateList();
  FList->SetSelected(FList->Items()->Item(0));
  ASSERT_TRUE(FList->Items()->Item(0)->EditCaption());
  TCustomEdit* editor = FList->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  // Ctrl+A selects the old caption so that the typed text replaces it instead of being added to
  // it; Return then commits the edit.
  QTest::keyClick(editor->Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor->Widget(), QStringLiteral("Total * 2"));
  QTest::keyClick(editor->Widget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(a->Expression().toStdString(), "Total * 2");
  EXPECT_EQ(Rows(), "Total * 2=(process not accessible)|B=(process not accessible)");
  // Escape keeps the watch as it is.
  ASSERT_TRUE(FList->Items()->Item(1)->EditCaption());
  QTest::keyClicks(FList->InplaceEditor()->Widget(), QStringLiteral("X"));
  QTest::keyClick(FList->InplaceEditor()->Widget(), Qt::Key_Escape);
  EXPECT_EQ(FScripter->Watches()->Items(1)->Expression().toStdString(), "B");
}

// With the scripter detached, adding gives null and refilling gives an empty list.
TEST_F(WatchList, NothingWithoutAScripter) {
  FEngine->SetScripter(nullptr);
  EXPECT_EQ(FList->AddWatch(), nullptr);
  FList->UpdateList();
  EXPECT_EQ(FList->Items()->Count(), 0);
}

}  // namespace
}  // namespace orv::idetest
