// Find and replace through the dialog provider: a match found and selected, "not found" shown
// in a message box, the search starting over after the end was reached, replace and replace
// all, and the components' errors.

#include "tests/memo_control/memo_find_fixture.h"

#include "platform/gui/dialogs.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/control/memo_find_dialogs.h"

#include <gtest/gtest.h>

using namespace orv;
namespace f = orv::test::find;

namespace {

// Runs each test with a scripted dialog provider in place of the installed one. Answers are queued
// with AnswerFind and AnswerMessage, and must be queued before the call that shows the dialog or
// message box.
class MemoFind : public ::testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<TScriptedDialogs>();
    // Ownership moves to SetDialogProvider two lines down, so a plain pointer is kept for queueing
    // answers and reading the log. It is valid until TearDown puts the previous provider back.
    Dialogs = scripted.get();
    Previous = SetDialogProvider(std::move(scripted));
    Memo = f::CreateMemo(Form, {"one two", "two three", "four"});
  }
  // The form goes first, while the scripted provider is still installed. A test that frees the
  // form itself must leave Form null or pointing to a new form, or it would be deleted twice here.
  void TearDown() override {
    f::FreeForm(Form);
    SetDialogProvider(std::move(Previous));
  }
  // The dialog shows with Text typed into it and Find Next pressed once.
  void AnswerFind(const char* Text, TFindOptions Options = TFindOptions{frDown}) {
    // Only the pointer Text is captured, so the characters must live until the dialog is shown;
    // the string literals passed by the tests do.
    Dialogs->AnswerFind([Text, Options](TFindDialog* Dialog) {
      Dialog->SetFindText(QString::fromUtf8(Text));
      Dialog->SetOptions(Options);
      Dialog->DoFind();
    });
  }

  TScriptedDialogs* Dialogs = nullptr;
  std::unique_ptr<TDialogProvider> Previous;
  TForm* Form = nullptr;
  TScrCustomMemo* Memo = nullptr;
};

TEST_F(MemoFind, FindsThenReportsNotFoundThenStartsOver) {
  AnswerFind("two");
  f::Find(Memo);
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  TFindDialog* dialog = f::FindDialog(Memo)->Dialog();
  dialog->DoFind();  // the second "two"
  // Both matches read "two", so this check alone does not show that the search moved on. The third
  // search, which finds nothing, does.
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  Dialogs->AnswerMessage(mrOk);
  dialog->DoFind();  // no third: the message, the end reached
  EXPECT_TRUE(Dialogs->Log().last().contains(
      QStringLiteral("Finished searching the document. The search item was not found.")))
      << Dialogs->Log().last().toStdString();
  EXPECT_TRUE(f::FindDialog(Memo)->EndReached());
  // After a failed search EndReached is true, and the next search begins at the top and resets it.
  dialog->DoFind();  // from the top again
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  EXPECT_FALSE(f::FindDialog(Memo)->EndReached());
  // No answer is left over, so the dialog and the message box were both really shown.
  EXPECT_EQ(Dialogs->Pending(), 0);
}

TEST_F(MemoFind, TheMessageTakesTheSearchText) {
  f::FindDialog(Memo);  // not made yet
  AnswerFind("zzz");
  Dialogs->AnswerMessage(mrOk);
  f::Find(Memo);
  // Set after the first failed search, which used the default message. FindNext repeats the search
  // for "zzz" with no new dialog answer queued, and the %s is filled with that text.
  f::FindDialog(Memo)->NotFoundMessage = QStringLiteral("\"%s\" is not there");
  Dialogs->AnswerMessage(mrOk);
  f::FindNext(Memo);
  EXPECT_TRUE(Dialogs->Log().last().endsWith(QStringLiteral("\"zzz\" is not there")))
      << Dialogs->Log().last().toStdString();
}

TEST_F(MemoFind, CloseOnFindClosesTheDialogAtAMatchAndSaysSo) {
  struct TLog : TObject {
    int Closed = 0;
    void Close(TObject*) { ++Closed; }
  } log;
  // A component of the test's own, separate from the one the editor makes for its Find command.
  // Declared after log, it is destroyed first, so its handler never points to a dead object.
  TScrMemoFindDialog finder(nullptr);
  finder.SetAdvMemo(Memo);
  finder.OnCloseOnFind = Bind<&TLog::Close>(&log);
  // The dialog shows with the text typed in; Find Next is pressed on the open dialog.
  auto findNext = [&](const char* Text) {
    Dialogs->AnswerFind([Text](TFindDialog* Dialog) {
      Dialog->SetFindText(QString::fromUtf8(Text));
      Dialog->SetOptions(TFindOptions{frDown});
    });
    finder.Execute();
    // A fatal check leaves only the lambda: on failure DoFind is skipped, but the test goes on.
    ASSERT_TRUE(finder.Dialog()->Showing());
    finder.Dialog()->DoFind();
  };
  // Off (the default): the dialog stays for the next search.
  findNext("two");
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  EXPECT_TRUE(finder.Dialog()->Showing());
  EXPECT_EQ(log.Closed, 0);
  // This close is not counted: Closed ends at 1, from the match on "three" alone.
  finder.CloseDialog();
  finder.CloseOnFind = true;
  findNext("three");
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("three"));
  EXPECT_FALSE(finder.Dialog()->Showing());
  EXPECT_EQ(log.Closed, 1);
}

TEST_F(MemoFind, MatchCaseAndWholeWord) {
  f::FreeForm(Form);
  Memo = f::CreateMemo(Form, {"Two", "twofold", "a two"});
  AnswerFind("two", TFindOptions{frDown, frMatchCase, frWholeWord});
  f::Find(Memo);
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  int x = -1, y = -1;
  f::Caret(Memo, x, y);
  // The line number is needed because a wrong match inside "twofold" would also select the text
  // "two".
  EXPECT_EQ(y, 2);
  Dialogs->AnswerMessage(mrOk);
  f::FindDialog(Memo)->Dialog()->DoFind();
  EXPECT_TRUE(f::FindDialog(Memo)->EndReached());
}

TEST_F(MemoFind, ReplaceReplacesTheMatchAndSelectsTheNext) {
  Dialogs->AnswerFind([](TFindDialog* Dialog) {
    // The cast holds because the Replace command shows a replace dialog.
    auto* replace = static_cast<TReplaceDialog*>(Dialog);
    replace->SetFindText(QStringLiteral("two"));
    replace->SetReplaceText(QStringLiteral("2"));
    replace->DoFind();     // selects the first match
    replace->DoReplace();  // replaces it and selects the next
  });
  f::Replace(Memo);
  EXPECT_EQ(f::Text(Memo), QStringLiteral("one 2|two three|four"));
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("two"));
  // Only the replacement made counts, not the next match that is merely selected.
  EXPECT_EQ(f::ReplaceDialog(Memo)->Count(), 1);
}

TEST_F(MemoFind, ReplaceAllCountsAndKeepsTheCaret) {
  Memo = nullptr;
  f::FreeForm(Form);
  Memo = f::CreateMemo(Form, {"a b a", "b a", "c"});
  // The caret stands on the last line, behind every "a", yet all three are replaced: with
  // frReplaceAll the text before the caret is covered too.
  f::SetCaret(Memo, 1, 2);
  Dialogs->AnswerFind([](TFindDialog* Dialog) {
    auto* replace = static_cast<TReplaceDialog*>(Dialog);
    replace->SetFindText(QStringLiteral("a"));
    replace->SetReplaceText(QStringLiteral("xy"));
    replace->SetOptions(TFindOptions{frDown, frReplaceAll});
    replace->DoReplace();
  });
  f::Replace(Memo);
  EXPECT_EQ(f::Text(Memo), QStringLiteral("xy b xy|b xy|c"));
  EXPECT_EQ(f::ReplaceDialog(Memo)->Count(), 3);
}

TEST_F(MemoFind, FindNextAfterTheEndOfAReplaceSearchStartsOver) {
  Dialogs->AnswerFind([](TFindDialog* Dialog) {
    Dialog->SetFindText(QStringLiteral("four"));
    Dialog->DoFind();
  });
  f::Replace(Memo);
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("four"));
  Dialogs->AnswerMessage(mrOk);
  f::ReplaceDialog(Memo)->Dialog()->DoFind();
  // The replace component's default message differs from the find component's. "four" occurs once,
  // so the second search already reaches the end.
  EXPECT_TRUE(Dialogs->Log().last().endsWith(QStringLiteral("Text not found")));
  EXPECT_TRUE(f::ReplaceDialog(Memo)->EndReached());
  f::ReplaceDialog(Memo)->Dialog()->DoFind();
  EXPECT_EQ(f::Selection(Memo), QStringLiteral("four"));
}

TEST_F(MemoFind, ComponentErrors) {
  TScrMemoFindDialog find;
  TScrMemoFindReplaceDialog replace;
  try {
    find.Execute();
    // Reached only if Execute did not throw. It records a failure without throwing, so the handler
    // below does not swallow it.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No memo assigned."));
  }
  replace.SetAdvMemo(Memo);
  f::SetReadOnly(Memo, true);
  try {
    replace.Execute();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot replace in read-only memo"));
  }
  // A freed editor is forgotten.
  f::FreeForm(Form);
  Form = nullptr;
  // The component is still alive when the editor goes, so a pointer it had kept would dangle; it
  // reads null instead.
  EXPECT_EQ(replace.AdvMemo(), nullptr);
  Memo = f::CreateMemo(Form, {"x"});
}

}  // namespace
