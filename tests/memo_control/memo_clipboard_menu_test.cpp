// The clipboard through the class library (text, RTF and HTML together) and the built-in
// context menu's items, captions, enabled states and commands.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/clipboard.h"
#include "platform/gui/menus.h"
#include "source/memo/control/memo_system_clipboard.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

using namespace orv;
using namespace orv::test;

namespace {

class MemoClipboard : public MemoFixture {};

TEST_F(MemoClipboard, CopyPutsTextRtfAndHtmlThatPasteBack) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"begin", "  x := 'a<b';", "end."});
  Memo->Core()->ClipboardFormats = cfText | cfRTF | cfHTML;
  // Row 2 is "end.", so column 4 is its end and the selection covers the whole text.
  Memo->Core()->SelectRange(0, 0, 4, 2);
  Memo->CopyCommand();
  TClipboard* clipboard = Clipboard();
  // Lines are joined with CR LF on the clipboard, whereas the fixture's Text() shows a line break
  // as a bar.
  EXPECT_EQ(clipboard->AsText(), QStringLiteral("begin\r\n  x := 'a<b';\r\nend."));
  const QByteArray rtf = clipboard->AsBytes(TMemoSystemClipboard::RtfFormat());
  EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).toStdString();
  EXPECT_TRUE(rtf.contains("begin"));
  const QByteArray html = clipboard->AsBytes(TMemoSystemClipboard::HtmlFormat());
  // HTML on the Windows clipboard starts with a plain header whose fields, such as StartFragment,
  // give offsets into the data. The markup follows it, with the '<' of the source text escaped.
  EXPECT_TRUE(html.startsWith("Version:"));
  EXPECT_TRUE(html.contains("StartFragment:"));
  EXPECT_TRUE(html.contains("a&lt;b"));
  // Back in at the end of the text.
  Key(Qt::Key_End, Qt::ControlModifier);
  // Opens a new line first, so the pasted "begin" does not join "end.".
  Key(Qt::Key_Return);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("begin|  x := 'a<b';|end.|begin|  x := 'a<b';|end."));
  // The styler is a local and ends before the editor does, so it is detached here; otherwise the
  // editor would be left with a pointer to a destroyed object.
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoClipboard, TextOnlyByDefaultAndOneLineGivesNoRtf) {
  SetText({"alpha"});
  Memo->Core()->SelectRange(0, 0, 3, 0);
  Memo->CopyCommand();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("alp"));
  EXPECT_TRUE(Clipboard()->AsBytes(TMemoSystemClipboard::HtmlFormat()).isEmpty());
  // Even with RTF asked for, a selection inside one line gives text only.
  Memo->Core()->ClipboardFormats = cfText | cfRTF;
  Memo->CopyCommand();
  EXPECT_TRUE(Clipboard()->AsBytes(TMemoSystemClipboard::RtfFormat()).isEmpty());
}

TEST_F(MemoClipboard, CutIsOneUndoStep) {
  SetText({"alpha beta"});
  // Six characters, so the blank after "alpha" is cut too, and one Undo must bring them all back.
  Memo->Core()->SelectRange(0, 0, 6, 0);
  Memo->CutCommand();
  EXPECT_EQ(Text(), QStringLiteral("beta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("alpha "));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("alpha beta"));
}

// A styler that puts NC words in upper case, after every paste when asked to.
class TUpperCaseStyler : public TScrCustomMemoStyler {
public:
  // Lets a test turn off the formatting after a paste while the styler stays attached.
  bool After = true;
  String FormatText(const String& Text) const override { return Text.toUpper(); }
  bool CanFormat() const override { return true; }
  bool AutoFormatAfterPaste() const override { return After; }
};

TEST_F(MemoClipboard, AStylerThatAsksForItFormatsTheTextAfterAPaste) {
  TUpperCaseStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"n10 g00 x0"});
  Clipboard()->SetAsText(QStringLiteral("n20 g01 x5"));
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  Key(Qt::Key_V, Qt::ControlModifier);
  // The first line was not pasted and is in upper case too, so the reformat takes in the whole
  // text.
  EXPECT_EQ(Text(), QStringLiteral("N10 G00 X0|N20 G01 X5"));
  // Not when the styler does not ask, nor when the host refuses the paste.
  styler.After = false;
  Key(Qt::Key_Return);
  Key(Qt::Key_V, Qt::ControlModifier);
  // The new line stays in lower case: CanFormat alone does not start a reformat.
  EXPECT_EQ(Text(), QStringLiteral("N10 G00 X0|N20 G01 X5|n20 g01 x5"));
  struct TRefuse : TObject {
    void Ask(TObject*, TMemoClipboardAction, bool& Allow) { Allow = false; }
  } refuse;
  // Turned on again so that only the refusal can explain an unchanged text. A reformat after the
  // refused paste would show in the last line, which is still in lower case.
  styler.After = true;
  Memo->OnClipboardAction = Bind<&TRefuse::Ask>(&refuse);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("N10 G00 X0|N20 G01 X5|n20 g01 x5"));
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoClipboard, TheReformatAfterAPasteIsOneUndoStepThatKeepsTheHistory) {
  TUpperCaseStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"n10"});
  Key(Qt::Key_End);
  // Leaves three stages in the history, namely the typing, the paste and the reformat, which the
  // undos below take back one by one.
  Type(" g0");
  Clipboard()->SetAsText(QStringLiteral(" x5"));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("N10 G0 X5"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("n10 g0 x5")) << "the reformat alone";
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("n10 g0")) << "the paste";
  while (Memo->CanUndo()) Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("n10")) << "the typing";
  while (Memo->CanRedo()) Memo->Redo();
  // Redoing everything must also repeat the reformat, which is the last step.
  EXPECT_EQ(Text(), QStringLiteral("N10 G0 X5"));
  // Nothing to reformat adds no step; a read-only editor is left alone.
  Memo->Undo();
  Memo->Format();
  // The text is already in upper case, so this call must add no step; if it did, the one Undo
  // below would still leave upper case.
  Memo->Format();
  EXPECT_EQ(Text(), QStringLiteral("N10 G0 X5"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("n10 g0 x5"));
  Memo->SetReadOnly(true);
  Memo->Format();
  EXPECT_EQ(Text(), QStringLiteral("n10 g0 x5"));
  Memo->SetReadOnly(false);
  Memo->SetSyntaxStyles(nullptr);
}

// An editor whose clipboard commands only record that they ran.
class TRecordingMemo : public TScrMemo {
public:
  using TScrMemo::TScrMemo;
  QStringList Calls;
  void ClipboardCopy() override { Calls << "copy"; }
  void ClipboardCut() override { Calls << "cut"; }
  void ClipboardPaste() override { Calls << "paste"; }
};

TEST_F(MemoClipboard, KeysMenuAndMessagesRunTheOverridableCommands) {
  auto* memo = new TRecordingMemo(Form);
  memo->SetParent(Form);
  memo->SetBounds(0, 0, 600, 360);
  memo->Lines()->SetText(QStringLiteral("alpha"));
  // Copy and Cut need a selection to be enabled in the menu. The overrides only record, so the
  // selection lasts through all three rounds.
  memo->Core()->SelectRange(0, 0, 3, 0);
  memo->SetFocus();
  // Lets the focus change take effect before the keys are sent.
  QCoreApplication::processEvents();
  // The same three commands go in by keys, by window messages and by menu clicks, each time in the
  // order copy, cut, paste. A way that went past the virtual methods would leave a gap in Calls.
  for (Qt::Key k : {Qt::Key_C, Qt::Key_X, Qt::Key_V})
    QTest::keyClick(memo->Widget(), k, Qt::ControlModifier);
  for (UINT message : {WM_COPY, WM_CUT, WM_PASTE}) memo->Perform(message, 0, 0);
  memo->UpdateContextMenu();
  TMenuItem* root = memo->ContextMenu()->Items();
  // Items 3, 4 and 5 are Copy, Cut and Paste; the separator at 2 counts as an item.
  for (int item : {3, 4, 5}) root->Items(item)->Click();
  const QStringList round{"copy", "cut", "paste"};
  EXPECT_EQ(memo->Calls, round + round + round);
}

// ---- the context menu -----------------------------------------------------------------------

class MemoContextMenu : public MemoFixture {
protected:
  // Refreshes the menu before reading it, as captions and states show the editor only as of the
  // last update. The pairs keep the menu's order, so the tests can go by index.
  std::vector<std::pair<String, bool>> Items() {
    Memo->UpdateContextMenu();
    std::vector<std::pair<String, bool>> items;
    TMenuItem* root = Memo->ContextMenu()->Items();
    for (int i = 0; i < root->Count(); ++i)
      items.emplace_back(root->Items(i)->Caption(), root->Items(i)->Enabled());
    return items;
  }
};

TEST_F(MemoContextMenu, CaptionsAndEnabledStatesFollowTheEditor) {
  SetText({"alpha"});
  Clipboard()->SetAsText(QStringLiteral("x"));
  using E = std::vector<std::pair<String, bool>>;
  // Nothing is selected and SetText left no step, so Undo, Redo, Copy and Cut are off, while the
  // clipboard text set above turns Paste on.
  EXPECT_EQ(Items(), (E{{"Undo\tCtrl+Z", false}, {"Redo\tCtrl+Y", false}, {"-", true},
                        {"Copy\tCtrl+C", false}, {"Cut\tCtrl+X", false},
                        {"Paste\tCtrl+V", true}, {"-", true}, {"Select All\tCtrl+A", true}}));
  // Makes an undo step, so Undo must come on together with the commands that need the selection
  // below.
  Type("q");
  Memo->Core()->SelectRange(0, 0, 2, 0);
  auto items = Items();
  EXPECT_TRUE(items[0].second);   // Undo
  EXPECT_TRUE(items[3].second);   // Copy
  EXPECT_TRUE(items[4].second);   // Cut
  // Read-only: Undo, Redo, Cut and Paste off; Copy follows the selection; Select All stays.
  Memo->SetReadOnly(true);
  items = Items();
  EXPECT_FALSE(items[0].second);
  EXPECT_TRUE(items[3].second);
  EXPECT_FALSE(items[4].second);
  EXPECT_FALSE(items[5].second);
  EXPECT_TRUE(items[7].second);
}

TEST_F(MemoContextMenu, ItemsRunTheirCommands) {
  SetText({"alpha beta"});
  Memo->Core()->SelectRange(0, 0, 5, 0);
  TMenuItem* root = Memo->ContextMenu()->Items();
  Memo->UpdateContextMenu();
  root->Items(4)->Click();  // Cut
  EXPECT_EQ(Text(), QStringLiteral(" beta"));
  // Undo was still off at the last update, because the cut came later; without a refresh the click
  // would meet a disabled item.
  Memo->UpdateContextMenu();  // as before every popup
  root->Items(0)->Click();    // Undo
  EXPECT_EQ(Text(), QStringLiteral("alpha beta"));
  root->Items(7)->Click();  // Select All
  EXPECT_EQ(Memo->Selection(), QStringLiteral("alpha beta"));
}

TEST_F(MemoContextMenu, RightClickOnTheTextShowsItButNotOnTheGutter) {
  SetText({"alpha"});
  QWidget* w = Memo->Widget();
  const QPoint text = CellPoint(2, 0);
  // The event is built and sent by hand, with the position in both widget and screen coordinates,
  // so no real mouse is needed.
  QContextMenuEvent onText(QContextMenuEvent::Mouse, text, w->mapToGlobal(text));
  QCoreApplication::sendEvent(w, &onText);
  ASSERT_NE(Memo->ContextMenu()->QtMenu(), nullptr);
  // Eight counts the two separators as well.
  EXPECT_EQ(Memo->ContextMenu()->QtMenu()->actions().size(), 8);
  // The first menu must be closed and its events handled before the gutter is tried, or the null
  // check at the end would find this one.
  Memo->ContextMenu()->CloseMenu();
  QCoreApplication::processEvents();
  // Same height as the text point, so only the column, inside the gutter, makes the difference.
  const QPoint gutter(5, text.y());
  QContextMenuEvent onGutter(QContextMenuEvent::Mouse, gutter, w->mapToGlobal(gutter));
  QCoreApplication::sendEvent(w, &onGutter);
  EXPECT_EQ(Memo->ContextMenu()->QtMenu(), nullptr);
}

}  // namespace
