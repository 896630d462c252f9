// The editor's own find and replace windows: their captions from the text sets, buttons that
// follow the find text, the histories, the "More" state, the range choice; and the find
// components driving an editor through them (finding, wrapping, the marker, the highlight,
// replacing all).

#include "tests/memo_control/memo_find_fixture.h"

#include "platform/classes/strings.h"
#include "platform/gui/buttons.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_find_dialogs.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
namespace f = orv::test::find;

namespace {

using TFind = TAdvFindDialog;
using TRepl = TAdvReplaceDialog;

// Gives each test a new form with a three-line editor and its own scripted dialog provider, and
// puts the previous provider back afterwards.
class AdvDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<TScriptedDialogs>();
    // The pointer is taken before the move, because the installed provider then belongs to
    // SetDialogProvider. It holds only until TearDown replaces that provider.
    Dialogs = scripted.get();
    Previous = SetDialogProvider(std::move(scripted));
    Memo = f::CreateMemo(Form, {"one two", "two three", "four"});
  }
  void TearDown() override {
    f::FreeForm(Form);
    SetDialogProvider(std::move(Previous));
  }
  // Sets the text and then calls OnChange by hand, as typing by a user would, so that the window
  // passes the text on to its dialog. A box without a handler is left at the text alone.
  static void Type(TComboBox* Box, const char* Text) {
    Box->SetText(QString::fromUtf8(Text));
    if (Box->OnChange) Box->OnChange(Box);
  }
  TScriptedDialogs* Dialogs = nullptr;
  std::unique_ptr<TDialogProvider> Previous;
  TForm* Form = nullptr;
  TScrCustomMemo* Memo = nullptr;
};

// ---- the find window ---------------------------------------------------------------------------

TEST_F(AdvDialogs, FindCaptionsComeFromTheTextSetEmptyAtRunTime) {
  // The dialog is a local with Form as its owner, so it is gone before TearDown frees the form.
  TAdvFindDialog dialog(Form);
  dialog.Execute();
  TScrFindDlgForm* w = dialog.Frm();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(w->FindBtn->Caption().isEmpty());
  EXPECT_TRUE(w->Caption().isEmpty());
  w->Close();
  dialog.SetUILanguage(TFindUILanguage::Defaults());
  // Changes the dialog's own text set in place; the next Execute must pick it up without another
  // SetUILanguage.
  dialog.UILanguage().Find = QStringLiteral("&Suchen");
  dialog.Execute();
  w = dialog.Frm();
  EXPECT_EQ(w->Caption(), QStringLiteral("Find"));
  EXPECT_EQ(w->FindBtn->Caption(), QStringLiteral("&Suchen"));
  EXPECT_EQ(w->CheckBox3->Caption(), QStringLiteral("Cl&ose if Found"));
  // Item 1 is the upward direction, which the direction test below selects by this index.
  EXPECT_EQ(w->DirGroup->Items()->Strings(1), QStringLiteral("Up"));
  // The defaults hide "Continue to next file", "More" and "Set Marker".
  EXPECT_FALSE(w->CheckBox6->Visible());
  EXPECT_FALSE(w->MoreBtn->Visible());
  EXPECT_FALSE(w->Marker->Visible());
  EXPECT_TRUE(w->PrevBtn->Visible());
  w->Close();
}

TEST_F(AdvDialogs, TheButtonsFollowTheFindTextAndTheHistoryKeepsItOnce) {
  TAdvFindDialog dialog(Form);
  int finds = 0;
  struct TLog : TObject {
    int* Finds;
    TObject* Sender = nullptr;
    void Find(TObject* S) {
      ++*Finds;
      Sender = S;
    }
  } log;
  log.Finds = &finds;
  // The handler gets the window and not the dialog component as its sender, which the check after
  // the click pins down.
  dialog.OnFind = Bind<&TLog::Find>(&log);
  dialog.Execute();
  TScrFindDlgForm* w = dialog.Frm();
  // With an empty find text neither search button may be used; both follow the text as it changes.
  EXPECT_FALSE(w->FindBtn->Enabled());
  EXPECT_FALSE(w->PrevBtn->Enabled());
  Type(w->ComboBox1, "two");
  EXPECT_EQ(dialog.FindText(), QStringLiteral("two"));
  EXPECT_TRUE(w->FindBtn->Enabled());
  w->FindBtn->Click();
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(log.Sender, w);  // the window is the sender
  w->Close();
  dialog.Execute();
  // The same word in capitals counts as the entry already there: the history stays at one item and
  // keeps the older spelling "two".
  Type(dialog.Frm()->ComboBox1, "TWO");
  dialog.Frm()->Close();
  EXPECT_EQ(dialog.FindList()->Count(), 1);
  EXPECT_EQ(dialog.FindList()->Strings(0), QStringLiteral("two"));
}

TEST_F(AdvDialogs, CloseIfFoundClosesAfterTheFind) {
  TAdvFindDialog dialog(Form);
  auto options = dialog.Options();
  // The set is changed on a copy and handed back through SetOptions, so the dialog gets the whole
  // new set at once.
  options.Include(TFind::fdoCloseIfFound);
  dialog.SetOptions(options);
  dialog.SetFindText(QStringLiteral("x"));
  dialog.Execute();
  EXPECT_TRUE(dialog.Frm()->CheckBox3->Checked());
  // No OnFind handler is assigned, so nothing can report a failed search, and the click closes the
  // window.
  dialog.Frm()->FindBtn->Click();
  EXPECT_FALSE(dialog.Frm()->Visible());
}

TEST_F(AdvDialogs, MoreShowsTheMultiLineTextAndAListAcceptsNoTyping) {
  TAdvFindDialog dialog(Form);
  auto visible = dialog.VisibleOptions();
  visible.Include(TFind::fdovMore);
  dialog.SetVisibleOptions(visible);
  auto options = dialog.Options();
  // With fdoFindList the box becomes a pure drop-down list, so its text can only come from
  // FindList, which gets its one item below.
  options.Include(TFind::fdoFindList);
  dialog.SetOptions(options);
  dialog.FindList()->Add(QStringLiteral("alpha"));
  dialog.SetUILanguage(TFindUILanguage::Defaults());
  dialog.Execute();
  TScrFindDlgForm* w = dialog.Frm();
  EXPECT_EQ(w->ComboBox1->Style(), csDropDownList);
  EXPECT_EQ(w->ComboBox1->Items()->Count(), 1);
  // Kept to show that a second click on the button gives back exactly the first height.
  const int collapsed = w->Height();
  w->MoreBtn->Click();
  // The state is asked of the class and not of a window, so it does not belong to this one alone.
  // The window, its button and the dialog's options must all agree with it.
  EXPECT_TRUE(TScrFindDlgForm::Expanded());
  EXPECT_TRUE(w->Memo1->Visible());
  EXPECT_FALSE(w->ComboBox1->Enabled());
  EXPECT_EQ(w->MoreBtn->Caption(), QStringLiteral("L&ess"));
  EXPECT_TRUE(dialog.Options().Contains(TFind::fdoMoreExpanded));
  EXPECT_GT(w->Height(), collapsed);
  // Besides checking the way back, this leaves the shared state collapsed for whatever opens next.
  w->MoreBtn->Click();
  EXPECT_FALSE(w->Memo1->Visible());
  EXPECT_EQ(w->Height(), collapsed);
  w->Close();
}

// Two dialogs that differ only in the direction group are open together, so their measures compare
// directly. 90 / 123 is about 0.73, and the tolerance of 0.03 leaves room for heights in whole
// pixels.
TEST_F(AdvDialogs, WithoutTheDirectionTheWindowIsShorterAndTheMemoHigher) {
  TAdvFindDialog full(Form), plain(Form);
  auto visible = plain.VisibleOptions();
  visible.Exclude(TFind::fdovDirection);
  plain.SetVisibleOptions(visible);
  full.Execute();
  plain.Execute();
  EXPECT_FALSE(plain.Frm()->DirGroup->Visible());
  EXPECT_EQ(plain.Frm()->Memo1->Top(), full.Frm()->Memo1->Top() - 54);
  // 90 and 123 eighths of the same text height.
  EXPECT_NEAR(double(plain.Frm()->Height()) / full.Frm()->Height(), 90.0 / 123.0, 0.03);
  full.Frm()->Close();
  plain.Frm()->Close();
}

TEST_F(AdvDialogs, TheDirectionAndTheBoxesSetTheOptions) {
  TAdvFindDialog dialog(Form);
  dialog.Execute();
  TScrFindDlgForm* w = dialog.Frm();
  // Index 1 is "Up". There is no option for it: searching upwards is the absence of fdoDown. The
  // click handler is called by hand after the item is set, because it reads the state of the
  // group.
  w->DirGroup->SetItemIndex(1);
  w->DirGroupClick(w->DirGroup);
  EXPECT_FALSE(dialog.Options().Contains(TFind::fdoDown));
  w->CheckBox1->SetChecked(true);
  w->CheckBoxClick(w->CheckBox1);
  EXPECT_TRUE(dialog.Options().Contains(TFind::fdoCaseSensitive));
  w->Close();
}

// ---- the replace window --------------------------------------------------------------------------

TEST_F(AdvDialogs, ReplaceKeepsOneRangeAndNamesTheRangeItemsByPosition) {
  TAdvReplaceDialog dialog(Form);
  const auto before = dialog.Options();
  // Current file and selection exclude each other. SetOptions must refuse the set as a whole and
  // leave the options as they were, not keep one of the two.
  auto both = before;
  both.Include(TRepl::fdoCurrentFile);
  both.Include(TRepl::fdoSelection);
  dialog.SetOptions(both);
  EXPECT_EQ(dialog.Options(), before);
  dialog.SetUILanguage(TReplaceUILanguage::Defaults());
  dialog.Execute();
  TRadioGroup* range = dialog.Frm()->RangeGroup;
  ASSERT_EQ(range->Items()->Count(), 2);
  EXPECT_EQ(range->Items()->Strings(0), QStringLiteral("Curre&nt File"));
  EXPECT_EQ(range->Items()->Strings(1), QStringLiteral("&Selection"));
  dialog.Frm()->Close();
  auto visible = dialog.VisibleOptions();
  // The captions go by position and not by option: with the current file hidden and all open files
  // shown there are again two items, and the first still reads "Curre&nt File".
  visible.Exclude(TRepl::fdovCurrentFile);
  visible.Include(TRepl::fdovAllOpenFiles);
  dialog.SetVisibleOptions(visible);
  dialog.Execute();
  range = dialog.Frm()->RangeGroup;
  ASSERT_EQ(range->Items()->Count(), 2);
  EXPECT_EQ(range->Items()->Strings(0), QStringLiteral("Curre&nt File"));
  dialog.Frm()->Close();
}

// A label text longer than designed (another language, a wider face) pushes both text boxes
// right, together, their right edges kept; short texts leave the boxes where they were designed.
TEST_F(AdvDialogs, TextBoxesStartClearOfTheirLabels) {
  TAdvReplaceDialog dialog(Form);
  // Both texts are short enough for the designed layout, in which the boxes start at 87 and end at
  // 329.
  dialog.UILanguage().FindWhat = QStringLiteral("Find:");
  dialog.UILanguage().ReplaceWith = QStringLiteral("With:");
  dialog.Execute();
  TScrReplaceDlgForm* w = dialog.Frm();
  EXPECT_EQ(w->ComboBox1->Left(), 87);
  EXPECT_EQ(w->ComboBox2->BoundsRect().Right, 329);
  w->Close();
  dialog.UILanguage().ReplaceWith = QStringLiteral("Ersetzen durch den Text:");
  dialog.Execute();
  w = dialog.Frm();
  // The right end of the longer label decides the start of both boxes, with a gap of 4. Since the
  // right edge stays at 329, the boxes get narrower by as much as they move.
  const int labelRight = w->Label3->Left() + w->Label3->Width();
  EXPECT_GT(labelRight, 87);
  EXPECT_EQ(w->ComboBox2->Left(), labelRight + 4);
  EXPECT_EQ(w->ComboBox1->Left(), w->ComboBox2->Left());
  EXPECT_EQ(w->ComboBox1->BoundsRect().Right, 329);
  EXPECT_EQ(w->ComboBox2->BoundsRect().Right, 329);
  w->Close();
}

TEST_F(AdvDialogs, ReplaceButtonsFollowTheTextAndBothHistoriesGrowOnce) {
  TAdvReplaceDialog dialog(Form);
  dialog.Execute();
  TScrReplaceDlgForm* w = dialog.Frm();
  // Empty find text keeps the button off, as in the find window.
  EXPECT_FALSE(w->ReplaceAllBtn->Enabled());
  Type(w->ComboBox1, "two");
  Type(w->ComboBox2, "2");
  EXPECT_TRUE(w->ReplaceBtn->Enabled());
  EXPECT_EQ(dialog.ReplaceText(), QStringLiteral("2"));
  w->Close();
  // Opens and closes once more with the same two texts, which must not be added to the histories a
  // second time.
  dialog.Execute();
  dialog.Frm()->Close();
  EXPECT_EQ(dialog.FindList()->Count(), 1);
  EXPECT_EQ(dialog.ReplaceList()->Count(), 1);
}

// ---- the find components on these windows ------------------------------------------------------

TEST_F(AdvDialogs, TheFindComponentSearchesWrapsHighlightsAndSetsMarkers) {
  TScrMemoFindDialog finder(Form);
  TAdvFindDialog window(Form);
  auto options = window.Options();
  // Lets the third Find below start again at the top instead of ending at the last match.
  options.Include(TFind::fdoWrapAtEndOfFile);
  window.SetOptions(options);
  finder.SetAdvMemo(Memo);
  // From here the finder runs the window: the test calls Execute on the finder, and clicks in the
  // window act on the editor.
  finder.SetFindDialog(&window);
  finder.AutoHighlight = true;
  // Messages are off because a dialog that the test has not scripted counts as a failure.
  finder.DisplayMessage = false;
  finder.Execute();
  // The editor is in search mode just as long as the window is open; closing it below ends the
  // mode.
  EXPECT_TRUE(f::Searching(Memo));
  TScrFindDlgForm* w = window.Frm();
  Type(w->ComboBox1, "two");
  // The highlight follows the typing and is there before the first Find.
  EXPECT_EQ(f::HighlightText(Memo), QStringLiteral("two"));
  w->FindBtn->Click();
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  int x, y;
  f::Caret(Memo, x, y);
  EXPECT_EQ(y, 0);
  w->FindBtn->Click();
  f::Caret(Memo, x, y);
  EXPECT_EQ(y, 1);
  // Past the last match the search wraps to the top.
  w->FindBtn->Click();
  f::Caret(Memo, x, y);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  // The marker goes to the caret's line, which is 0 again after the wrap.
  w->MarkerClick(w->Marker);
  EXPECT_TRUE(f::Bookmarked(Memo, 0));
  w->Close();
  EXPECT_FALSE(f::Searching(Memo));
  // Set without AutoHighlight, the highlight goes with the text.
  finder.AutoHighlight = false;
  finder.Execute();
  // The text does contain "four", so an empty highlight can only come from AutoHighlight being
  // off.
  Type(window.Frm()->ComboBox1, "four");
  EXPECT_TRUE(f::HighlightText(Memo).isEmpty());
  window.Frm()->Close();
}

TEST_F(AdvDialogs, TheReplaceComponentReplacesAllThroughTheWindow) {
  TScrMemoFindReplaceDialog replacer(Form);
  TAdvReplaceDialog window(Form);
  replacer.SetAdvMemo(Memo);
  replacer.SetReplaceDialog(&window);
  int allTexts = 0;
  struct TLog : TObject {
    int* Count;
    void All(TObject*) { ++*Count; }
  } log;
  log.Count = &allTexts;
  // This event comes once for the whole run and not once for each replacement: two matches give a
  // Count of 2 but a single call.
  replacer.OnReplaceAllText = Bind<&TLog::All>(&log);
  replacer.Execute();
  TScrReplaceDlgForm* w = window.Frm();
  Type(w->ComboBox1, "two");
  Type(w->ComboBox2, "2");
  w->ReplaceAllBtn->Click();
  // The bar in the expected text stands for a line break.
  EXPECT_EQ(f::Text(Memo), QStringLiteral("one 2|2 three|four"));
  EXPECT_EQ(replacer.Count(), 2);
  EXPECT_EQ(allTexts, 1);
  w->Close();
}

// Expanded, the window replaces with the text of its multi-line box (the box's whole text,
// its line break included, as the multi-line find text is).
TEST_F(AdvDialogs, TheReplaceComponentReplacesWithTheMultiLineText) {
  TScrMemoFindReplaceDialog replacer(Form);
  TAdvReplaceDialog window(Form);
  auto visible = window.VisibleOptions();
  // Makes the multi-line replace box available; the "More" button then shows it.
  visible.Include(TRepl::fdovReplaceMemo);
  window.SetVisibleOptions(visible);
  replacer.SetAdvMemo(Memo);
  replacer.SetReplaceDialog(&window);
  replacer.Execute();
  TScrReplaceDlgForm* w = window.Frm();
  Type(w->ComboBox1, "three");
  // Left in the single-line box on purpose: once the window is expanded this text must no longer
  // be used.
  Type(w->ComboBox2, "old");
  w->MoreBtn->Click();
  ASSERT_TRUE(w->Memo2->Visible());
  w->Memo2->Lines()->SetText(QStringLiteral("3"));
  EXPECT_EQ(window.ReplaceText(), w->ReplaceText());
  w->ReplaceAllBtn->Click();
  EXPECT_EQ(f::Text(Memo), QStringLiteral("one two|two 3||four"));
  // Collapses the window again, since the expanded state is not tied to this window.
  w->MoreBtn->Click();
  w->Close();
}

}  // namespace
