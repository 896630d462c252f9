// Editing captions in place, the same way in tree views and list views: F2, a second click on
// the selected caption or the call from code start an edit box; Enter and leaving commit
// through OnEdited, Escape cancels; OnEditing and ReadOnly refuse; deleting the item ends it.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/stdctrls.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// One view kind behind one set of operations on its second item ("Offsets").
class TEditTarget : public TObject {
public:
  // Editing and Edited both write here in the order they are called, so a test can tell which ran,
  // how often and with which texts.
  std::vector<String> Log;
  bool Allow = true;
  // Stored in place of the typed text. Empty means that the typed text stands.
  String Replacement;
  virtual TWinControl* View() = 0;
  // In the coordinates of the view's widget, since the tests hand it straight to mouseClick on
  // that widget.
  virtual QPoint SecondCaption() = 0;
  virtual void SelectSecond() = 0;
  virtual bool StartSecond() = 0;
  virtual void CancelFromCode() = 0;
  virtual bool IsEditing() = 0;
  // Tests also read this after an edit has ended, to see that the box is hidden, so the box has to
  // outlast the edit.
  virtual TCustomEdit* Editor() = 0;
  virtual String SecondText() = 0;
  virtual void DeleteSecond() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  // Starts an edit that a click has put off without waiting for the timer. Once that edit has been
  // called off, this must start nothing.
  virtual void FireDelayed() = 0;

protected:
  // The request is logged before Allow is handed back, so refused attempts count in Log too.
  void Editing(const String& Text, bool& AllowEdit) {
    Log.push_back(QStringLiteral("editing ") + Text);
    AllowEdit = Allow;
  }
  // S comes in as the typed text and goes out as the text to store. Text is still the old caption
  // here, which gives entries such as "edited Offsets -> G54".
  void Edited(const String& Text, String& S) {
    Log.push_back(QStringLiteral("edited ") + Text + QStringLiteral(" -> ") + S);
    if (!Replacement.isEmpty()) S = Replacement;
  }
};

// Four pixels inside the left edge and half way down, so that a short caption is hit as well: Left
// 20, Top 16 and Bottom 32 give (24, 24).
QPoint Middle(const TRect& R) { return QPoint(R.Left + 4, (R.Top + R.Bottom) / 2); }

class TTreeTarget : public TEditTarget {
public:
  // The form is passed as the tree's owner, and the target keeps a plain pointer that it does not
  // delete. The handlers are bound to the target itself, so it has to live as long as the tree can
  // still raise events.
  explicit TTreeTarget(TForm* Form) : Tree(new TTreeView(Form)) {
    Tree->SetParent(Form);
    Tree->SetBounds(8, 8, 200, 200);
    for (const char* text : {"Tools", "Offsets", "Feeds"})
      Tree->Items()->Add(nullptr, QString::fromLatin1(text));
    Tree->OnEditing = Bind<&TTreeTarget::NodeEditing>(this);
    Tree->OnEdited = Bind<&TTreeTarget::NodeEdited>(this);
  }
  TWinControl* View() override { return Tree; }
  // Looked up afresh on every call, not kept. After DeleteSecond, index 1 is the next node, Feeds.
  TTreeNode* Second() { return Tree->Items()->Item(1); }
  QPoint SecondCaption() override { return Middle(Second()->DisplayRect(true)); }
  void SelectSecond() override { Tree->SetSelected(Second()); }
  bool StartSecond() override { return Second()->EditText(); }
  void CancelFromCode() override { Second()->EndEdit(true); }
  bool IsEditing() override { return Tree->IsEditing(); }
  TCustomEdit* Editor() override { return Tree->InplaceEditor(); }
  String SecondText() override { return Second()->Text(); }
  void DeleteSecond() override { Second()->Delete(); }
  void SetReadOnly(bool Value) override { Tree->SetReadOnly(Value); }
  void FireDelayed() override { Tree->FireDelayedEdit(); }

private:
  void NodeEditing(TObject*, TTreeNode* Node, bool& AllowEdit) {
    Editing(Node->Text(), AllowEdit);
  }
  void NodeEdited(TObject*, TTreeNode* Node, String& S) { Edited(Node->Text(), S); }
  TTreeView* Tree;
};

class TListTarget : public TEditTarget {
public:
  explicit TListTarget(TForm* Form) : List(new TListView(Form)) {
    List->SetParent(Form);
    List->SetBounds(8, 8, 200, 200);
    List->SetViewStyle(vsList);
    for (const char* text : {"Tools", "Offsets", "Feeds"})
      List->Items()->Add()->SetCaption(QString::fromLatin1(text));
    List->OnEditing = Bind<&TListTarget::ItemEditing>(this);
    List->OnEdited = Bind<&TListTarget::ItemEdited>(this);
  }
  TWinControl* View() override { return List; }
  TListItem* Second() { return List->Items()->Item(1); }
  QPoint SecondCaption() override { return Middle(Second()->DisplayRect(drLabel)); }
  // A list view keeps selection and focus apart, so both are set here; the tree needs only
  // SetSelected.
  void SelectSecond() override {
    Second()->SetSelected(true);
    Second()->SetFocused(true);
  }
  bool StartSecond() override { return Second()->EditCaption(); }
  void CancelFromCode() override { Second()->CancelEdit(); }
  bool IsEditing() override { return List->IsEditing(); }
  TCustomEdit* Editor() override { return List->InplaceEditor(); }
  String SecondText() override { return Second()->Caption(); }
  void DeleteSecond() override { Second()->Delete(); }
  void SetReadOnly(bool Value) override { List->SetReadOnly(Value); }
  void FireDelayed() override { List->FireDelayedEdit(); }

private:
  void ItemEditing(TObject*, TListItem* Item, bool& AllowEdit) {
    Editing(Item->Caption(), AllowEdit);
  }
  void ItemEdited(TObject*, TListItem* Item, String& S) { Edited(Item->Caption(), S); }
  TListView* List;
};

// Parameters are built before a test has a form, so each one carries a function that makes the
// target and not a finished target.
struct TTargetKind {
  const char* Name;
  std::function<std::unique_ptr<TEditTarget>(TForm*)> Make;
};
ORV_CASE_PRINTS_ITS_NAME(TTargetKind)

class InplaceEditing : public FormFixture, public testing::WithParamInterface<TTargetKind> {
protected:
  InplaceEditing() : FormFixture(300, 260) {}
  void SetUp() override {
    FormFixture::SetUp();
    // The view must be on the form before Show, and shown before it takes the focus. Each test
    // then starts with Offsets selected, no edit open and an empty log unless selecting has raised
    // an event.
    Target = GetParam().Make(Form);
    Show();
    Target->View()->SetFocus();
    Target->SelectSecond();
  }
  // The form goes first: an edit still open commits through the target's handlers.
  void TearDown() override {
    FormFixture::TearDown();
    Target.reset();
  }
  void Type(const char* Text) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep keyClicks
    // from following a null pointer.
    ASSERT_NE(Target->Editor(), nullptr);
    QTest::keyClicks(Target->Editor()->Widget(), QString::fromLatin1(Text));
  }
  void Key(Qt::Key K) { QTest::keyClick(Target->Editor()->Widget(), K); }
  std::unique_ptr<TEditTarget> Target;
};

TEST_P(InplaceEditing, F2TypingAndEnterCommitThroughOnEdited) {
  QTest::keyClick(Target->View()->Widget(), Qt::Key_F2);
  ASSERT_TRUE(Target->IsEditing());
  EXPECT_TRUE(Target->Editor()->Visible());
  EXPECT_EQ(Target->Editor()->Text(), QStringLiteral("Offsets"));
  // The whole caption is selected, so typing replaces it.
  Type("G54");
  Key(Qt::Key_Return);
  EXPECT_FALSE(Target->IsEditing());
  EXPECT_FALSE(Target->Editor()->Visible());
  EXPECT_EQ(Target->SecondText(), QStringLiteral("G54"));
  EXPECT_EQ(Target->Log, (std::vector<String>{"editing Offsets", "edited Offsets -> G54"}));
  EXPECT_TRUE(Target->View()->Focused());
}

TEST_P(InplaceEditing, OnEditedDecidesTheNewText) {
  Target->Replacement = QStringLiteral("Work offsets");
  ASSERT_TRUE(Target->StartSecond());
  Type("x");
  Key(Qt::Key_Return);
  // The box held "x" when Enter was pressed, yet the handler's change to S is what reaches the
  // item.
  EXPECT_EQ(Target->SecondText(), QStringLiteral("Work offsets"));
}

TEST_P(InplaceEditing, EscapeAndCancelFromCodeKeepTheOldText) {
  ASSERT_TRUE(Target->StartSecond());
  Type("G55");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Target->IsEditing());
  EXPECT_EQ(Target->SecondText(), QStringLiteral("Offsets"));
  ASSERT_TRUE(Target->StartSecond());
  Type("G56");
  Target->CancelFromCode();
  EXPECT_FALSE(Target->IsEditing());
  EXPECT_EQ(Target->SecondText(), QStringLiteral("Offsets"));
  // Two edits were opened and neither reached OnEdited, whether Escape or the call from code ended
  // it.
  EXPECT_EQ(Target->Log, (std::vector<String>{"editing Offsets", "editing Offsets"}));
}

TEST_P(InplaceEditing, OnEditingAndReadOnlyRefuse) {
  Target->Allow = false;
  EXPECT_FALSE(Target->StartSecond());
  QTest::keyClick(Target->View()->Widget(), Qt::Key_F2);
  EXPECT_FALSE(Target->IsEditing());
  // One entry for the call from code and one for F2: both ways ask OnEditing.
  EXPECT_EQ(Target->Log.size(), 2u);
  Target->Allow = true;
  Target->SetReadOnly(true);
  EXPECT_FALSE(Target->StartSecond());
  // The count stays at two although Allow is true again, so ReadOnly refuses before OnEditing is
  // asked.
  EXPECT_EQ(Target->Log.size(), 2u);
}

TEST_P(InplaceEditing, LeavingTheBoxCommits) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  // The view ends at x = 208, so the edit at 220 stands clear of it.
  other->SetBounds(220, 8, 60, 21);
  ASSERT_TRUE(Target->StartSecond());
  Type("G57");
  other->SetFocus();
  // Lets events queued by the focus change run before the results are read.
  QApplication::processEvents();
  EXPECT_FALSE(Target->IsEditing());
  EXPECT_EQ(Target->SecondText(), QStringLiteral("G57"));
  EXPECT_TRUE(other->Focused());
}

TEST_P(InplaceEditing, ASecondClickOnTheSelectedCaptionEditsUnlessADoubleClickFollows) {
  QWidget* w = Target->View()->Widget();
  // SetUp has already selected the item, so this single click is the second one that the test's
  // name speaks of.
  QTest::mouseClick(w, Qt::LeftButton, {}, Target->SecondCaption());
  Target->FireDelayed();
  EXPECT_TRUE(Target->IsEditing());
  Key(Qt::Key_Escape);
  // The double click's second press calls the edit off.
  QTest::mouseClick(w, Qt::LeftButton, {}, Target->SecondCaption());
  QTest::mouseDClick(w, Qt::LeftButton, {}, Target->SecondCaption());
  // The first click had put an edit off. If the double click had left it pending, this call would
  // open the box.
  Target->FireDelayed();
  EXPECT_FALSE(Target->IsEditing());
  // The timer starts it by itself too.
  QTest::mouseClick(w, Qt::LeftButton, {}, Target->SecondCaption());
  // Returns as soon as the edit opens; 3000 ms is only the limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Target->IsEditing(); }, 3000));
}

TEST_P(InplaceEditing, DeletingTheItemEndsTheEdit) {
  ASSERT_TRUE(Target->StartSecond());
  Type("gone");
  Target->DeleteSecond();
  EXPECT_FALSE(Target->IsEditing());
  EXPECT_FALSE(Target->Editor()->Visible());
  // The typed "gone" is dropped without a call to OnEdited, as there is no item left to take it.
  EXPECT_EQ(Target->Log, (std::vector<String>{"editing Offsets"}));
}

// Each of the seven tests above runs once per view, which makes fourteen runs. A new kind of view
// needs a TEditTarget subclass and one more entry here.
INSTANTIATE_TEST_SUITE_P(
    Views, InplaceEditing,
    testing::Values(
        TTargetKind{"TreeView", [](TForm* F) -> std::unique_ptr<TEditTarget> {
                      return std::make_unique<TTreeTarget>(F);
                    }},
        TTargetKind{"ListView", [](TForm* F) -> std::unique_ptr<TEditTarget> {
                      return std::make_unique<TListTarget>(F);
                    }}),
    test::CaseName());

}  // namespace
