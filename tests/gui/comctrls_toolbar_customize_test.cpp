// Customizing a tool bar through its dialog (scripted): removing, adding back, adding
// separators, moving and resetting buttons, the events that may refuse a step, and the form
// text of a customized bar.

#include "tests/gui/control_fixtures.h"
#include "tests/gui/qt_dialogs_watch.h"

#include "platform/classes/filer.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Customizes a tool bar without a user. The fixture installs a scripted dialog provider, fills the
// bar with three buttons and ties its events to one log. A test queues an answer and then calls
// Customize, which runs that answer against the request; the button order, the log and the form
// text are checked afterwards. TearDown expects every queued answer to have been used before it
// puts the earlier provider back. One test sets the script aside and clicks through the Qt dialog
// from a timer.
struct TCustomizeLog : TObject {
  std::vector<String> Events;
  // No index is -1, so nothing is refused until a test sets one of these.
  int RefuseDelete = -1, RefuseInsert = -1;
  TToolButton* NewButton = nullptr;
  void Customizing(TObject*) { Events.push_back(QStringLiteral("customizing")); }
  void Customized(TObject*) { Events.push_back(QStringLiteral("customized")); }
  void Reset(TObject*) { Events.push_back(QStringLiteral("reset")); }
  void Added(TToolBar*, TToolButton* B) { Events.push_back(QStringLiteral("added ") + B->Name()); }
  // Reads the button's name, so the button must still be alive when this event comes.
  void Deleted(TToolBar*, TToolButton* B) {
    Events.push_back(QStringLiteral("delete ") + B->Name());
  }
  void CanDelete(TToolBar*, int Index, bool& Allow) { Allow = Index != RefuseDelete; }
  // The index is the place the button would go to, not its row among the available ones.
  void CanInsert(TToolBar*, int Index, bool& Allow) { Allow = Index != RefuseInsert; }
  void NewSeparator(TToolBar*, int, TToolButton*& Button) { Button = NewButton; }
};

class ToolBarCustomizing : public FormFixture {
protected:
  ToolBarCustomizing() : FormFixture(400, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    auto scripted = std::make_unique<TScriptedDialogs>();
    // Kept before the move: the provider's ownership passes on, and this pointer is good only
    // while that provider lives.
    Script = scripted.get();
    Previous = SetDialogProvider(std::move(scripted));
    Bar = Add<TToolBar>("Bar", 0, 0);
    Bar->SetShowCaptions(true);
    Bar->SetCustomizable(true);
    for (const char* name : {"Open", "Save", "Run"}) {
      auto* b = new TToolButton(Form);
      b->SetName(QString::fromLatin1(name));
      b->SetCaption(QString::fromLatin1(name));
      // Set before the parent, so each button joins the bar to the right of those already in it:
      // 0, 100, 200.
      b->SetLeft(Bar->ButtonCount() * 100);
      b->SetParent(Bar);
    }
    Bar->OnCustomizing = Bind<&TCustomizeLog::Customizing>(&Log);
    Bar->OnCustomized = Bind<&TCustomizeLog::Customized>(&Log);
    Bar->OnCustomizeReset = Bind<&TCustomizeLog::Reset>(&Log);
    Bar->OnCustomizeAdded = Bind<&TCustomizeLog::Added>(&Log);
    Bar->OnCustomizeDelete = Bind<&TCustomizeLog::Deleted>(&Log);
    Bar->OnCustomizeCanDelete = Bind<&TCustomizeLog::CanDelete>(&Log);
    Bar->OnCustomizeCanInsert = Bind<&TCustomizeLog::CanInsert>(&Log);
  }
  void TearDown() override {
    // An answer left over means that a dialog the test expected never opened. It must be asked
    // before the next line, which lets go of the scripted provider and leaves Script dangling.
    EXPECT_EQ(Script->Pending(), 0);
    SetDialogProvider(std::move(Previous));
    FormFixture::TearDown();
  }
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < Bar->ButtonCount(); ++i) names << Bar->Buttons(i)->Name();
    return names;
  }
  TScriptedDialogs* Script = nullptr;
  std::unique_ptr<TDialogProvider> Previous;
  TToolBar* Bar = nullptr;
  TCustomizeLog Log;
};

TEST_F(ToolBarCustomizing, RemoveAddBackAndMoveButtons) {
  // The script starts from Open, Save, Run. Remove(1) leaves Open, Run; Move(1, 0) makes Run,
  // Open; Insert(0, 2) takes Save, first among the available, and puts it at the end. Index 7 is
  // outside the bar and is refused.
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest& R) {
    EXPECT_EQ(R.Current(), (QStringList{"Open", "Save", "Run"}));
    EXPECT_EQ(R.Available(), (QStringList{"Separator"}));
    EXPECT_TRUE(R.Remove(1));
    EXPECT_EQ(R.Available(), (QStringList{"Save", "Separator"}));
    EXPECT_TRUE(R.Move(1, 0));
    EXPECT_TRUE(R.Insert(0, 2));
    EXPECT_FALSE(R.Remove(7));
  });
  Bar->Customize();
  EXPECT_EQ(Names(), (QStringList{"Run", "Open", "Save"}));
  EXPECT_EQ(Bar->RemovedButtonCount(), 0);
  EXPECT_TRUE(Bar->Buttons(2)->Visible());
  // The buttons are laid out in the new order.
  EXPECT_LT(Bar->Buttons(0)->Left(), Bar->Buttons(1)->Left());
  EXPECT_LT(Bar->Buttons(1)->Left(), Bar->Buttons(2)->Left());
  // The move and the refused removal leave no entry; only adding and deleting are reported one by
  // one.
  EXPECT_EQ(Log.Events, (std::vector<String>{"customizing", "delete Save", "added Save",
                                             "customized"}));
  EXPECT_EQ(Script->Log().last(), QStringLiteral("customize: Customize Toolbar"));
}

TEST_F(ToolBarCustomizing, TheEventsRefuseStepsAndMakeSeparators) {
  Log.RefuseDelete = 0;
  Log.RefuseInsert = 1;
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest& R) {
    EXPECT_FALSE(R.Remove(0));
    EXPECT_FALSE(R.Insert(0, 1));
    // Nothing was removed, so available row 0 is the separator, and 3 is the place after the last
    // button.
    EXPECT_TRUE(R.Insert(0, 3));
  });
  Bar->Customize();
  ASSERT_EQ(Bar->ButtonCount(), 4);
  TToolButton* separator = Bar->Buttons(3);
  EXPECT_EQ(separator->Style(), tbsSeparator);
  // The form owns the new separator, as it owns the other buttons, though the bar is its parent.
  EXPECT_EQ(separator->Owner(), Form);
  EXPECT_FALSE(separator->Name().isEmpty());
  // OnCustomizeNewButton may hand over its own.
  auto* own = new TToolButton(Form);
  own->SetName(QStringLiteral("Mine"));
  own->SetStyle(tbsDivider);
  // Made without a parent; putting it into the bar sets that. RefuseInsert is still 1, which
  // doesn't touch the insertion at 0.
  Log.NewButton = own;
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest& R) { EXPECT_TRUE(R.Insert(0, 0)); });
  Bar->OnCustomizeNewButton = Bind<&TCustomizeLog::NewSeparator>(&Log);
  Bar->Customize();
  EXPECT_EQ(Bar->Buttons(0), own);
  EXPECT_EQ(own->Parent(), Bar);
}

TEST_F(ToolBarCustomizing, ResetPutsBackTheBarAsTheDialogFoundIt) {
  // Remove(0) leaves Save, Run; Insert(1, 0) puts a separator in front; Move(0, 2) takes it to the
  // end. Reset brings Open back and takes the separator out of the bar, so it is listed as
  // available beside the standing Separator entry.
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest& R) {
    R.Remove(0);
    R.Insert(1, 0);
    R.Move(0, 2);
    R.Reset();
    EXPECT_EQ(R.Current(), (QStringList{"Open", "Save", "Run"}));
    EXPECT_EQ(R.Available(), (QStringList{"Separator", "Separator"}));
  });
  Bar->Customize();
  EXPECT_EQ(Names(), (QStringList{"Open", "Save", "Run"}));
  EXPECT_NE(std::find(Log.Events.begin(), Log.Events.end(), String("reset")), Log.Events.end());
}

TEST_F(ToolBarCustomizing, ANotCustomizableBarOpensNoDialogAndADoubleClickOpensIt) {
  Bar->SetCustomizable(false);
  Bar->Customize();
  // Not even the customizing event is sent, so the refusal comes before anything else.
  EXPECT_TRUE(Log.Events.empty());
  Bar->SetCustomizable(true);
  Show();
  // Does nothing, but must be queued, because the double click opens a dialog that needs an
  // answer.
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest&) {});
  // Near the right edge of the 400 wide form, clear of the buttons at the left.
  QTest::mouseDClick(Bar->Widget(), Qt::LeftButton, {}, QPoint(390, 10));
  EXPECT_EQ(Log.Events, (std::vector<String>{"customizing", "customized"}));
}

TEST_F(ToolBarCustomizing, RemovedButtonsStayInTheFormTextHidden) {
  Script->AnswerCustomizeToolBar([](TToolBarCustomizeRequest& R) { R.Remove(0); });
  Bar->Customize();
  // A removed button remains a component of the form, so it is written out with Visible off, and a
  // form read from that text must write the same again.
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("object Open: TToolButton")) << text.toStdString();
  EXPECT_TRUE(text.contains("Visible = False")) << text.toStdString();
  TForm copy(nullptr, 0);
  ReadForm(&copy, text);
  auto* bar = As<TToolBar>(copy.FindComponent(QStringLiteral("Bar")));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(WriteFormText(&copy).toStdString(), text.toStdString());
}

// The program's own dialog: driven from a timer by its buttons; a second timer closes it
// whatever happens, so the test cannot hang.
TEST_F(ToolBarCustomizing, TheQtDialogWorksTheBarByItsButtons) {
  Show();
  // Holds the scripted provider while the Qt dialogs are in use; letting it go would leave Script
  // dangling for TearDown.
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  QStringList shown;
  // A label that matches no button clicks nothing, and the order checked at the end then comes out
  // wrong.
  auto click = [](QWidget* dialog, const char* text) {
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QString::fromLatin1(text)) QTest::mouseClick(b, Qt::LeftButton);
  };
  // Queued before Customize, which doesn't return while the dialog is open, so this runs inside
  // the dialog's own event loop. The captured locals outlive it for the same reason.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    auto lists = dialog->findChildren<QListWidget*>();
    // An early return leaves the list of shown names empty, which fails the check below.
    if (lists.size() != 2) return;
    // The second list holds the bar's buttons. Removing row 0 leaves Save, Run, and moving row 1
    // up gives Run, Save.
    lists[1]->setCurrentRow(0);
    click(dialog, "<- Remove");
    lists[1]->setCurrentRow(1);
    click(dialog, "Move Up");
    // Copied before Close, while the dialog's lists are sure to exist.
    for (int i = 0; i < lists[1]->count(); ++i) shown << lists[1]->item(i)->text();
    click(dialog, "Close");
  });
  // Must be set up before Customize blocks.
  test::TCloseModalLater giveUp;
  Bar->Customize();
  SetDialogProvider(std::move(scripted));
  EXPECT_EQ(shown, (QStringList{"Run", "Save"}));
  EXPECT_EQ(Names(), (QStringList{"Run", "Save"}));
}

}  // namespace
