// The editor's published surface: properties with side effects, the events a host sets and
// whose answers take effect (vetoes veto), update batching, scrolling requests, the window
// messages of the clipboard and selection, the gutter's numbering and marks, the context
// menu's texts and host items, and copying another editor.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/clipboard.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "source/memo/control/memo_gutter.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_lines.h"
#include "source/memo/control/memo_rtf_pictures.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>

#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

class MemoSurface : public MemoFixture {
protected:
  void Numbered(int Count) {
    QStringList lines;
    for (int i = 1; i <= Count; ++i) lines << QStringLiteral("line %1").arg(i);
    Memo->Lines()->SetText(lines.join(QStringLiteral("\r\n")));
    Memo->SetCursor(0, 0);
    QCoreApplication::processEvents();
  }
};

// Writes each event as a short text in the order it came. Tests compare the whole list, so a
// surplus, missing or misplaced event fails as surely as a wrong value.
struct TLog : TObject {
  QStringList Calls;
  bool Allow = true;
  void FileName(TObject*, const String& Name) { Calls << QStringLiteral("file ") + Name; }
  void Column(int X) { Calls << QStringLiteral("column %1").arg(X); }
  void ActiveLine(int Y) { Calls << QStringLiteral("active %1").arg(Y); }
  void TopLeft(TObject*) { Calls << QStringLiteral("topleft"); }
  void Clipboard(TObject*, TMemoClipboardAction Action, bool& AAllow) {
    Calls << QStringLiteral("clipboard %1").arg(int(Action));
    // The answer comes from the Allow member, so a test can switch between refusing and permitting
    // without changing the handler.
    AAllow = Allow;
  }
  void GutterDbl(TObject*, int Line) { Calls << QStringLiteral("gutter dbl %1").arg(Line); }
  void Customize(TObject*, int X, int Y, TPopupMenu* Menu) {
    Calls << QStringLiteral("customize %1,%2").arg(X).arg(Y);
    // The menu owns the new item and frees it. The tag of 42 comes back through CustomClick, which
    // shows that the host gets its own item.
    auto* item = new TMenuItem(Menu);
    item->SetCaption(QStringLiteral("Run here"));
    item->SetTag(42);
    Menu->Items()->Add(item);
  }
  void CustomClick(TObject*, TMenuItem* Item) {
    Calls << QStringLiteral("custom %1").arg(Item->Tag());
  }
};

// A new editor holds no lines, yet shows one empty line to type in; every way of emptying
// the text leaves it so again.
TEST_F(MemoSurface, ANewOrEmptiedEditorHasNoLinesButShowsOneToTypeIn) {
  EXPECT_EQ(Memo->Lines()->Count(), 0);
  EXPECT_TRUE(Memo->Core()->IsEmpty());
  const QImage empty = Shot();
  // The gutter numbers that line: its row holds the number's ink.
  const TRect g = Memo->GetGutterRect(), row0 = Memo->RowRect(0);
  // Looks for one dark pixel, a grey below 100, between two heights of the gutter. The scan stops
  // two pixels short of the right edge, where the gutter's border is drawn.
  auto inked = [&](const QImage& Image, int Top, int Bottom) {
    for (int y = Top; y < Bottom; ++y)
      for (int x = g.Left; x < g.Right - 2; ++x)
        if (qGray(Image.pixel(x, y)) < 100) return true;
    return false;
  };
  EXPECT_TRUE(inked(empty, row0.Top, row0.Bottom));
  EXPECT_FALSE(inked(empty, row0.Bottom, row0.Bottom + row0.Height())) << "one line only";
  // The empty line on show isn't counted, so the first Add gives one line, not a second one below
  // an empty first.
  Memo->Lines()->Add(QStringLiteral("x"));
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Memo->Lines()->Text(), QStringLiteral("x"));

  QTemporaryDir dir;
  const String emptyFile = dir.filePath(QStringLiteral("empty.psc"));
  // Opening the file for writing creates it with no content; the temporary QFile closes it at the
  // end of the statement.
  QFile(emptyFile).open(QIODevice::WriteOnly);
  const std::function<void()> emptyings[] = {
      [&] { Memo->Core()->Clear(); },
      [&] { Memo->Lines()->Clear(); },
      [&] { Memo->Lines()->SetText(String()); },
      [&] { Memo->Lines()->LoadFromFile(emptyFile); },
  };
  for (size_t i = 0; i < std::size(emptyings); ++i) {
    SCOPED_TRACE(i);
    // Each way of emptying starts from two lines. The image is then compared whole with the one
    // taken from the new editor, so a leftover line number or selection would show.
    SetText({"one", "two"});
    emptyings[i]();
    QCoreApplication::processEvents();
    EXPECT_EQ(Memo->Lines()->Count(), 0);
    EXPECT_EQ(Shot(), empty) << "the empty line is painted as before";
  }
  Type("ab");
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Text(), QStringLiteral("ab"));
  Memo->Core()->Clear();
  Memo->Lines()->Add(QStringLiteral("first"));
  EXPECT_EQ(Memo->Lines()->Text(), QStringLiteral("first"));
}

// The line-parts export: one item per line, each piece with the text, colours, font style and
// URL flag the painter gives it.
TEST_F(MemoSurface, MemoLinesCarryEachLinesStyledPieces) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"begin x := 12; { note }", "see http://example.com now", "end"});
  Memo->BuildMemoLines();
  TMemoLines* lines = Memo->MemoLines();
  ASSERT_EQ(lines->Count(), 3);
  auto piece = [&](int Line, const char* Text) -> TMemoPartItem* {
    // Blanks around a piece are trimmed before the comparison, since a piece may carry the spaces
    // next to its word. The first match on the line is returned.
    TMemoParts* parts = lines->Items(Line)->Parts();
    for (int i = 0; i < parts->Count(); ++i)
      if (parts->Items(i)->Text.trimmed() == QString::fromLatin1(Text)) return parts->Items(i);
    ADD_FAILURE() << "no piece " << Text << " on line " << Line;
    // A missing piece is reported as a failure, and an empty item is returned so that the caller
    // has something valid to read. The collection is static because the item must outlive this
    // call.
    static TMemoParts none;
    return none.Add();
  };
  String joined;
  for (int i = 0; i < lines->Items(0)->Parts()->Count(); ++i)
    joined += lines->Items(0)->Parts()->Items(i)->Text;
  EXPECT_EQ(joined, QStringLiteral("begin x := 12; { note }")) << "the pieces make up the line";
  TMemoPartItem* keyword = piece(0, "begin");
  EXPECT_EQ(keyword->Color, TColor(0x008000));
  EXPECT_EQ(keyword->FontStyle, TFontStyles{fsBold});
  EXPECT_FALSE(keyword->URL);
  TMemoPartItem* number = piece(0, "12");
  EXPECT_EQ(number->Color, TColor(0xFF00FF));
  EXPECT_EQ(number->FontStyle, TFontStyles{fsBold});
  TMemoPartItem* comment = piece(0, "{ note }");
  EXPECT_EQ(comment->Color, TColor(0x800000));
  EXPECT_EQ(comment->FontStyle, TFontStyles{fsItalic});
  TMemoPartItem* url = piece(1, "http://example.com");
  EXPECT_TRUE(url->URL);
  // The low byte of a colour is red and the third byte blue, so 0xFF0000 is a pure blue.
  EXPECT_EQ(url->Color, TColor(0xFF0000));
  EXPECT_EQ(url->BkgColor, clWhite);
  EXPECT_EQ(url->FontStyle, TFontStyles{fsUnderline});
  EXPECT_FALSE(piece(1, "now")->URL);

  Memo->BuildMemoLines(2, 1);
  ASSERT_EQ(lines->Count(), 2) << "a range, its ends in any order, replaces the last build";
  EXPECT_EQ(lines->Items(1)->Parts()->Items(0)->Text, QStringLiteral("end"));
  // The styler is a local object and the editor lives on in the fixture, so it is detached before
  // the test returns. The other tests with a local styler do the same.
  Memo->SetSyntaxStyles(nullptr);
}

// The small lookups hosts and descendants use: the line break, the styler in use, the
// visible extent, the word at the caret, the last occurrence of a text, the cached states.
TEST_F(MemoSurface, LookupsAndUpkeepOfTheEditor) {
  SetText({"alpha beta", "gamma"});
  EXPECT_EQ(Memo->GetLineBreak(), QStringLiteral("\r\n"));
  EXPECT_FALSE(Memo->HasStyler());
  TScrPascalMemoStyler own, shared;
  Memo->SetSyntaxStyles(&own);
  EXPECT_EQ(Memo->GetStyler(), &own);
  TScrMemoSource source(nullptr);
  source.SetSyntaxStyler(&shared);
  Memo->SetMemoSource(&source);
  EXPECT_EQ(Memo->GetStyler(), &shared) << "the document's styler first";
  // The source goes first, as it is a local too; the editor must not be left with a document that
  // is about to be destroyed.
  Memo->SetMemoSource(nullptr);
  Memo->SetSyntaxStyles(nullptr);

  EXPECT_EQ(Memo->GetVisibleExtent(0), Memo->VisibleColCount());
  EXPECT_EQ(Memo->GetVisibleExtent(1), Memo->VisibleRowCount());
  const TRect t = Memo->GetTextRect();
  // Selectors 2 and 3 give a column and a line. Both come from the character under the last pixel
  // inside the text area, less one, as that character may be cut off by the edge.
  EXPECT_EQ(Memo->GetVisibleExtent(2), Memo->CharFromPos(t.Right - 1, t.Bottom - 1).Pos - 1);
  EXPECT_EQ(Memo->GetVisibleExtent(3), Memo->CharFromPos(t.Right - 1, t.Bottom - 1).LineNo - 1);

  // The editor has shown another document in between, so the text is set afresh.
  SetText({"alpha beta", "gamma"});
  Memo->SetCursor(8, 0);
  int pos = 0;
  EXPECT_EQ(Memo->WordAtCursorPos(pos), QStringLiteral("beta"));
  // The caret's column counts from 0 and the word's position from 1. In "alpha beta" the word
  // starts at column 6, which is position 7, and column 8 lies inside it.
  EXPECT_EQ(pos, 7);
  Memo->SelectWordAtCursor();
  EXPECT_EQ(Memo->Selection(), QStringLiteral("beta"));
  Memo->CursorToSelection();
  EXPECT_FALSE(Memo->HasSelection());

  // Positions count from 1 and 0 means not found. In "xabyab" the last "ab" starts at the fifth
  // character; a text longer than the one searched gives 0 as well.
  struct TCase { const char *Sub, *S; int Pos; };
  for (const TCase& c : {TCase{"ab", "xabyab", 5}, TCase{"ab", "ab", 1}, TCase{"abc", "ab", 0},
                         TCase{"q", "xabyab", 0}})
    EXPECT_EQ(TScrCustomMemo::LastPos(QString::fromLatin1(c.Sub), QString::fromLatin1(c.S)),
              c.Pos) << c.Sub << " in " << c.S;

  // Cached line-start states: a range goes, the rest stays.
  Memo->SetSyntaxStyles(&own);
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("x := %1;").arg(i);
  Memo->Lines()->SetText(lines.join(QStringLiteral("\r\n")));
  // Asking for the state at the start of the last line makes the editor work through the lines
  // before it, which fills the cache.
  Memo->Core()->GetLineStartStyle(99);
  const int cached = Memo->Core()->StyleCache().CachedCount();
  ASSERT_GT(cached, 2);
  Memo->InvalidateCachedStyles(40, 99);
  EXPECT_LT(Memo->Core()->StyleCache().CachedCount(), cached);
  EXPECT_GT(Memo->Core()->StyleCache().CachedCount(), 0);
  Memo->ClearCachedStyles();
  EXPECT_EQ(Memo->Core()->StyleCache().CachedCount(), 0);
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoSurface, FileNameFiresEveryTimeAndColumnChangesAreReported) {
  TLog log;
  Memo->OnFileNameChange = Bind<&TLog::FileName>(&log);
  Memo->OnColumnChange = Bind<&TLog::Column>(&log);
  Memo->SetFileName(QStringLiteral("a.psc"));
  Memo->SetFileName(QStringLiteral("a.psc"));
  EXPECT_EQ(Memo->FileName(), QStringLiteral("a.psc"));
  SetText({"abcdef"});
  // Events from setting the names and the text are thrown away, so that the list below holds what
  // the two key presses caused.
  log.Calls.clear();
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(log.Calls, (QStringList{"column 1", "column 2"}));
  // With the handler removed, setting a name must still work and simply tell no one.
  Memo->OnFileNameChange = {};
  Memo->SetFileName(QStringLiteral("b"));
}

TEST_F(MemoSurface, TheActiveLineEventCarriesTheLineAndSettingItScrollsItIntoView) {
  TLog log;
  Memo->OnActiveLineChange = Bind<&TLog::ActiveLine>(&log);
  Numbered(500);
  Memo->SetActiveLineAtCursor(true);
  Key(Qt::Key_Down);
  EXPECT_EQ(log.Calls, (QStringList{"active 1"}));
  Memo->SetActiveLineAtCursor(false);
  Memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  Memo->SetActiveLine(300);
  EXPECT_EQ(Memo->TopLine(), 300);
  Memo->SetActiveLine(499);  // the last line: the last page shows
  EXPECT_EQ(Memo->TopLine(), 500 - Memo->VisibleRowCount());
}

TEST_F(MemoSurface, ARefusedClipboardActionLeavesTextAndClipboard) {
  TLog log;
  Memo->OnClipboardAction = Bind<&TLog::Clipboard>(&log);
  SetText({"alpha beta"});
  Clipboard()->SetAsText(QStringLiteral("before"));
  log.Allow = false;
  // The selection covers "alpha", so a copy, cut or paste that ignored the refusal would change
  // the clipboard or the text.
  Memo->Core()->SelectRange(0, 0, 5, 0);
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("alpha beta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
  // The host is asked once for each key, and the numbers show the order of the actions: 0 for
  // copy, 1 for cut and 2 for paste.
  EXPECT_EQ(log.Calls, (QStringList{"clipboard 0", "clipboard 1", "clipboard 2"}));
  log.Allow = true;
  // The refused cut left the selection standing, so the window message finds "alpha" still
  // selected. It takes a different way in than the keys, but the host's answer counts here too.
  Memo->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Text(), QStringLiteral(" beta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("alpha"));
}

TEST_F(MemoSurface, TheSelectionQueryAnswersItsOffsets) {
  SetText({"0123456789"});
  Memo->Core()->SelectRange(5, 0, 8, 0);
  int start = -1, end = -1;
  // The wrappers turn the two addresses into message parameters, through which the editor writes
  // the start and the end of the selection.
  TMessageData a(&start), b(&end);
  const LRESULT packed = Memo->Perform(0x00B0, a.Param(), b.Param());
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 8);
  // The return value packs both offsets into one number, start in the low 16 bits and end above
  // them: 5 + 8 * 65536 = 524293.
  EXPECT_EQ(packed, LRESULT(5 | (8 << 16)));
  EXPECT_TRUE(Memo->CanCopy());
  EXPECT_TRUE(Memo->CanCut());
  Memo->SetReadOnly(true);
  EXPECT_FALSE(Memo->CanCut());
}

TEST_F(MemoSurface, UpdatesWaitForTheLastEndUpdate) {
  SetText({"a"});
  // Paints still waiting from the new text are run before the count is read; otherwise they would
  // be taken for paints inside the batch.
  QCoreApplication::processEvents();
  const int paints = Memo->PaintCount();
  Memo->BeginUpdate();
  Memo->BeginUpdate();
  for (int i = 0; i < 50; ++i) Memo->Lines()->Add(QStringLiteral("more"));
  // An explicit repaint is held back as well while a level is open.
  Memo->Repaint();
  // This closes the inner level only. The count falls from 2 to 1, and painting resumes when it
  // reaches 0.
  Memo->EndUpdate();
  Memo->Repaint();
  EXPECT_EQ(Memo->PaintCount(), paints);  // still one level open
  Memo->EndUpdate();
  EXPECT_GT(Memo->PaintCount(), paints);
  EXPECT_EQ(Memo->UpdateCount(), 0);
  Memo->EndUpdate();  // without BeginUpdate: stays at 0
  EXPECT_EQ(Memo->UpdateCount(), 0);
  Memo->BeginUpdate();
  // Closes the open levels at once, for a host that can't pair its calls.
  Memo->ResetUpdate();
  EXPECT_EQ(Memo->UpdateCount(), 0);
}

TEST_F(MemoSurface, TopLineAndScrollRequestsReportTheMove) {
  TLog log;
  Memo->OnTopLeftChanged = Bind<&TLog::TopLeft>(&log);
  Numbered(50);
  const int rows = Memo->VisibleRowCount();
  Memo->SetTopLine(1000);
  EXPECT_EQ(Memo->TopLine(), 49);
  EXPECT_EQ(log.Calls.size(), 1);
  Memo->ScrollToTop();
  EXPECT_EQ(Memo->TopLine(), 0);
  Memo->ScrollToBottom();
  EXPECT_EQ(Memo->TopLine(), 50 - rows);
  EXPECT_EQ(Memo->CurY(), 49);
  // With fewer lines than rows the caret goes home instead.
  SetText({"a", "b"});
  Memo->SetCursor(1, 1);
  Memo->SetTopLine(1);
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_EQ(Memo->CurY(), 0);
  EXPECT_EQ(Memo->CurX(), 0);
}

TEST_F(MemoSurface, CaretKeysThatScrollTheViewReportTheMove) {
  // The core scrolls as the caret jumps: the control must still see the move.
  TLog log;
  Numbered(50);
  // The handler is attached after the text is in place, so the two events counted below come from
  // the two keys, one for each jump.
  Memo->OnTopLeftChanged = Bind<&TLog::TopLeft>(&log);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(Memo->TopLine(), 0);
  EXPECT_EQ(log.Calls.size(), 1);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_EQ(log.Calls.size(), 2);
}

TEST_F(MemoSurface, CharFromPosTruncatesWhereTheCaretRounds) {
  SetText({"abcdef", "ghijkl"});
  const TRect r = Memo->RowRect(1);
  // The point lies 3.75 cells into the text, after the margin of 2 pixels. Truncating gives
  // character 3, while rounding to the nearest gap between characters gives caret column 4.
  const int x = r.Left + 2 + 3 * Memo->CellWidth() + Memo->CellWidth() * 3 / 4;
  const TFullPos p = Memo->CharFromPos(x, r.Top + 2);
  EXPECT_EQ(p.LineNo, 1);
  EXPECT_EQ(p.Pos, 3);
  EXPECT_EQ(Memo->MouseToCursor(x, r.Top + 2).X, 4);
}

// Another control takes the focus: the selection hides (HideSelection) and the caret goes,
// unless AlwaysFocus, with which both are drawn as in a focused editor.
TEST_F(MemoSurface, AlwaysFocusDrawsCaretAndSelectionWhileAnotherControlHasTheFocus) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(0, 365, 100, 24);
  SetText({"select me", "x"});
  Memo->Settings().HideSelection = true;
  Memo->SetCursor(4, 1);
  Memo->Core()->SelectRange(0, 0, 6, 0);
  auto selected = [&](const QImage& Image) {
    const QPoint p = CellPoint(2, 0);
    // SelBkColor may be a system colour, so it is resolved to the RGB value that a pixel can have.
    return HasColor(Image, TRect(p.x() - 3, p.y() - 3, p.x() + 3, p.y() + 3),
                    ColorToRGB(Memo->SelBkColor));
  };
  // The caret's bar: the 2 pixels left of the caret's column in the text colour.
  const TRect caretRow = Memo->RowRect(1);
  const int caretX = caretRow.Left + 2 + 4 * Memo->CellWidth();
  auto caretDrawn = [&](const QImage& Image) {
    // Each pixel of the bar must have the text colour, and one that differs means no caret. The
    // outermost pixel rows of the line are left out.
    for (int y = caretRow.Top + 2; y < caretRow.Bottom - 1; ++y)
      for (int x = caretX; x < caretX + 2; ++x)
        if (Pixel(Image, x, y) != Memo->Settings().Font.Color) return false;
    return true;
  };
  auto shotWithCaret = [&] {
    QCoreApplication::processEvents();
    return Memo->GrabImage();  // the blinking caret of a focused editor may be off: not read
  };
  EXPECT_TRUE(selected(shotWithCaret()));
  other->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(Memo->Focused());
  QImage image = shotWithCaret();
  EXPECT_FALSE(selected(image));
  EXPECT_FALSE(caretDrawn(image));
  EXPECT_FALSE(Memo->IsFocusedOrAlways());
  // The other control keeps the focus; the flag alone brings back the caret and the selection.
  Memo->SetAlwaysFocus(true);
  EXPECT_TRUE(Memo->IsFocusedOrAlways());
  image = shotWithCaret();
  EXPECT_TRUE(selected(image));
  EXPECT_TRUE(caretDrawn(image));
  Memo->SetHiddenCaret(true);
  EXPECT_FALSE(caretDrawn(shotWithCaret())) << "a hidden caret stays hidden";
}

// ClearType off draws the text without smoothing: only the text and background colours.
TEST_F(MemoSurface, WithoutClearTypeTheTextHasNoInBetweenShades) {
  SetText({"WOW was here @#%&"});
  auto shades = [&] {
    const QImage image = Shot();
    const TRect r = Memo->RowRect(0);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left + 2; x < r.Left + 2 + 17 * Memo->CellWidth(); ++x) {
        const int32_t p = Pixel(image, x, y);
        // Counts pixels that are neither black nor white, which on black text over white are the
        // smoothed edges. The scan covers the 17 characters of the text and leaves out the margin
        // before them.
        n += p != 0 && p != 0xFFFFFF;
      }
    return n;
  };
  EXPECT_TRUE(Memo->ClearType());
  const int smooth = shades();
  Memo->SetClearType(false);
  EXPECT_EQ(shades(), 0);
  Memo->SetClearType(true);
  EXPECT_EQ(shades(), smooth);
}

}  // namespace

namespace orv::test {
// A styler of a styler's kind, not of the base's.
class TDerivedStyler : public TScrPascalMemoStyler {
  // Names the Pascal styler as the parent class. The list test below depends on this parentage,
  // since an editor lists stylers whose parent is the base styler itself.
  ORV_CLASS(TDerivedStyler, TScrPascalMemoStyler)
public:
  using TScrPascalMemoStyler::TScrPascalMemoStyler;
};
ORV_IMPLEMENT_CLASS(TDerivedStyler, "MemoSurfaceTest")
}  // namespace orv::test

namespace {

// The owner's stylers of a direct kind are the editor's styler list; a freed one leaves it.
TEST(MemoStylerList, TheEditorListsItsOwnersDirectStylers) {
  TComponent owner(nullptr);
  auto* pascal = new TScrPascalMemoStyler(&owner);
  auto* basic = new TScrBasicMemoStyler(&owner);
  new TDerivedStyler(&owner);  // its class derives from a styler, not from the base itself
  new TComponent(&owner);
  // The editor is created after the stylers and finds them at its creation, without a call from
  // the host. The plain component and the derived styler are passed over, which leaves two.
  auto* memo = new TScrMemo(&owner);
  TList* list = memo->StylerList()->StylerList();
  ASSERT_EQ(list->Count(), 2);
  // The list holds plain pointers, so the expected address is taken as that of the base class. An
  // address of the derived type might differ from the stored one.
  EXPECT_EQ(list->Items(0), static_cast<TScrCustomMemoStyler*>(pascal));
  EXPECT_EQ(list->Items(1), static_cast<TScrCustomMemoStyler*>(basic));
  memo->CollectStylers();
  EXPECT_EQ(list->Count(), 2) << "listed once";
  // The freed styler takes itself off the editor's list, and the entry behind it moves up to index
  // 0.
  delete pascal;
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Items(0), static_cast<TScrCustomMemoStyler*>(basic));
  // The block words a host keeps on the editor.
  memo->FixedBlockStart = QStringLiteral("begin");
  memo->FixedBlockEnd = QStringLiteral("end");
  EXPECT_EQ(memo->FixedBlockStart + memo->FixedBlockEnd, QStringLiteral("beginend"));
}

TEST_F(MemoSurface, VersionAndAssign) {
  // The major number sits in the top byte and the minor one in the byte below: version 3.7 gives
  // 0x03070000.
  EXPECT_EQ(Memo->GetVersionNr(), (3 << 24) | (7 << 16));
  EXPECT_EQ(Memo->GetVersionString(), QStringLiteral("3.7.0.0 Aug, 2021"));
  auto* other = new TScrMemo(Form);
  other->Settings().RightMargin = 72;
  other->BandColor = clYellow;
  other->SelColor = clRed;
  other->Lines()->SetText(QStringLiteral("copied"));
  other->Core()->TrimTrailingSpaces = true;
  // Assign brings over the settings, the text, the band colour and the trimming flag of the core.
  // The selection colour stays the editor's own, which is why it was set to a telling value on the
  // source.
  Memo->Assign(other);
  EXPECT_EQ(Memo->Settings().RightMargin, 72);
  EXPECT_EQ(Memo->BandColor, clYellow);
  EXPECT_NE(Memo->SelColor, clRed);  // the selection colour is not copied
  EXPECT_EQ(Text(), QStringLiteral("copied"));
  EXPECT_TRUE(Memo->Core()->TrimTrailingSpaces);
}

TEST_F(MemoSurface, AProportionalFontGivesWayToTheFixedOne) {
  Memo->Settings().Font.Name = QStringLiteral("DejaVu Sans");
  Memo->SettingsChanged();
  TCanvas* c = Memo->Canvas();
  const bool proportional =
      c->TextWidth(QStringLiteral("W")) != c->TextWidth(QStringLiteral("i"));
  // The editor checks the widths of the face it was given and writes the fallback's name into the
  // settings. If the name is unchanged, the machine must have supplied a fixed font for it, and
  // the widths must be equal.
  if (Memo->Settings().Font.Name != QStringLiteral("FixedSys")) {
    EXPECT_FALSE(proportional);  // the machine maps the name to a fixed font
  }
  c->Font()->SetName(Memo->Settings().Font.Name);
  EXPECT_EQ(c->TextWidth(QStringLiteral("W")), c->TextWidth(QStringLiteral("i")));
}

// Editors measure their cells once per face: each change of face, in any order and in any
// editor, must still give the cells and the fallback that face has.
TEST_F(MemoSurface, EveryEditorMeasuresTheCellsOfTheFaceItShows) {
  struct TStep {
    const char* Name;
    const char* Face;
    int Size;
    uint8_t Style;
  };
  // The steps return to a face measured before and then change size and style. Measurements stored
  // under too little detail, for instance without the bold flag, would give a later step the cells
  // of an earlier one.
  const TStep steps[] = {
      {"proportional", "DejaVu Sans", 10, 0},
      {"fixed", "DejaVu Sans Mono", 10, 0},
      {"proportional again", "DejaVu Sans", 10, 0},
      {"fixed, larger and bold", "DejaVu Sans Mono", 14, mfsBold},
      {"fixed, larger", "DejaVu Sans Mono", 14, 0},
  };
  auto* other = new TScrMemo(Form);
  other->SetParent(Form);
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // The second editor goes through each step right after the first, when the face has just been
    // measured, and must arrive at the same result.
    for (TScrCustomMemo* memo : {static_cast<TScrCustomMemo*>(Memo), static_cast<TScrCustomMemo*>(other)}) {
      // The name is written in each round because the fallback may have replaced it with
      // "FixedSys" in the round before.
      memo->Settings().Font.Name = QString::fromLatin1(step.Face);
      memo->Settings().Font.Size = step.Size;
      memo->Settings().Font.Style = step.Style;
      memo->SettingsChanged();
      // Whether a face gives way is judged on its regular style, so this font gets no bold. The
      // cell below is measured with the style the step asks for.
      TFont regular;
      regular.SetName(QString::fromLatin1(step.Face));
      regular.SetSize(step.Size);
      const bool givesWay = regular.Metrics().horizontalAdvance(QStringLiteral("W")) !=
                            regular.Metrics().horizontalAdvance(QStringLiteral("i"));
      const String shown = givesWay ? QStringLiteral("FixedSys") : QString::fromLatin1(step.Face);
      EXPECT_EQ(memo->Settings().Font.Name, shown);
      TFont cell;
      cell.SetName(shown);
      cell.SetSize(step.Size);
      cell.SetStyle(FontStylesOf(step.Style));
      EXPECT_EQ(memo->CellWidth(), std::max(1, cell.Metrics().horizontalAdvance(QStringLiteral("W"))));
      EXPECT_EQ(memo->CellHeight(), std::max(1, cell.Metrics().height()));
    }
  }
}

// The single border is a frame of one pixel in the border colour along every edge of the
// editor, and nothing of it inside; without a border the edges show the editor.
TEST_F(MemoSurface, TheSingleBorderFramesTheEditorInOnePixel) {
  Memo->BorderColor = TColor(0x0000FF);
  // Without the gutter, its strip and its own border can't add to the pixels counted along the
  // edges.
  Memo->Settings().Gutter.ShowGutter = false;
  Memo->SettingsChanged();
  for (const TBorderStyle style : {bsSingle, bsNone}) {
    SCOPED_TRACE(int(style));
    Memo->SetBorderStyle(style);
    Memo->Invalidate();
    const QImage image = Shot();
    const TRect cr = Memo->ClientRect();
    const bool framed = style == bsSingle;
    int edge = 0, inside = 0;
    for (int x = cr.Left; x < cr.Right; ++x) {
      for (int y : {cr.Top, cr.Bottom - 1}) edge += Pixel(image, x, y) == 0x0000FF;
      // The inner ring lies one pixel inside the frame. Its first and last columns are skipped in
      // this pass, as those pixels belong to the frame itself.
      if (x > cr.Left && x < cr.Right - 1)
        for (int y : {cr.Top + 1, cr.Bottom - 2}) inside += Pixel(image, x, y) == 0x0000FF;
    }
    for (int y = cr.Top; y < cr.Bottom; ++y) {
      for (int x : {cr.Left, cr.Right - 1}) edge += Pixel(image, x, y) == 0x0000FF;
      if (y > cr.Top && y < cr.Bottom - 1)
        for (int x : {cr.Left + 1, cr.Right - 2}) inside += Pixel(image, x, y) == 0x0000FF;
    }
    // The corners are counted in both passes. A client area of 100 by 50 gives 200 for top and
    // bottom plus 100 for the sides, which is 2 * (100 + 50).
    EXPECT_EQ(edge, framed ? 2 * (cr.Width() + cr.Height()) : 0);
    EXPECT_EQ(inside, 0);
  }
}

// ---- the gutter --------------------------------------------------------------------------------

TEST_F(MemoSurface, NumbersEveryNthLineWithTicksBetweenAndTheCaretLineNumbered) {
  Memo->Settings().Gutter.LineNumberAt = 5;
  Numbered(12);
  // Line index 2 carries the number 3, which is no multiple of 5, so its number shows because the
  // caret is there.
  Memo->SetCursor(0, 2);
  const TRect g = Memo->GetGutterRect();
  const int32_t ink = Memo->Settings().Gutter.LineNumberTextColor;
  const QImage image = Shot();
  // A number draws many pixels in (or, smoothed, near) the ink; a tick a short line of two or
  // three.
  auto near_ink = [&](int32_t P) {
    // Adds up the differences of the three colour channels. A sum below 160 counts as ink, so the
    // softened edge of a digit is taken in but the background is not.
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(((P >> shift) & 0xFF) - ((ink >> shift) & 0xFF));
    return d < 160;
  };
  auto inked = [&](int Line) {
    const TRect r = Memo->RowRect(Memo->LineToRow(Line));
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = g.Left; x < g.Right - 1; ++x) n += near_ink(Pixel(image, x, y));
    return n;
  };
  EXPECT_GT(inked(4), 6);   // "5"
  EXPECT_GT(inked(9), 6);   // "10"
  EXPECT_GT(inked(2), 6);   // the caret line's "3"
  for (int line : {0, 1, 3, 5})
    EXPECT_TRUE(inked(line) >= 1 && inked(line) <= 4) << line;
  int x = 0;
  EXPECT_EQ(Memo->GetLineNumberText(7, x), QStringLiteral("7"));
  Memo->Settings().Gutter.ShowLeadingZeros = true;
  // Leading zeros fill the number up to four digits.
  EXPECT_EQ(Memo->GetLineNumberText(7, x), QStringLiteral("0007"));
}

// The published Gutter and ActiveLineSettings check what they are given and write through to
// what the editor paints.
TEST_F(MemoSurface, TheGutterObjectKeepsItsRulesAndReachesThePainting) {
  Numbered(12);
  TAdvGutter* gutter = Memo->Gutter();
  // The settings record holds the values and the gutter object writes into it, so the test sets
  // through one and reads through the other.
  TMemoGutterSettings& s = Memo->Settings().Gutter;
  EXPECT_EQ(gutter->GutterWidth(), 45);
  gutter->SetGutterMargin(10);  // never below half the width
  // Half of 45 in whole numbers is 22, so the 10 asked for is raised to that.
  EXPECT_EQ(gutter->GutterMargin(), 22);
  for (int refused : {0, -3}) {
    gutter->SetLineNumberAt(refused);
    EXPECT_EQ(gutter->LineNumberAt(), 1) << refused;
  }
  gutter->SetLineNumberStart(-1);
  // A negative start is refused and leaves 1, but 0 is allowed for hosts that count lines from
  // there.
  EXPECT_EQ(gutter->LineNumberStart(), 1);
  gutter->SetLineNumberStart(0);
  EXPECT_EQ(s.LineNumberStart, 0);
  gutter->SetLineNumberAt(10);
  EXPECT_EQ(s.LineNumberAt, 10);

  // A plain background with GutterColorTo clNone; the border in BorderColor.
  gutter->SetGutterColor(TColor(0x336699));
  gutter->SetGutterColorTo(clNone);
  gutter->SetBorderColor(TColor(0x0000FF));
  // The numbers are switched off so that no digit can lie under the pixels sampled next.
  gutter->SetShowLineNumbers(false);
  const TRect g = gutter->FullRect();
  const int y = Memo->RowRect(3).Top + 2;
  QImage image = Shot();
  EXPECT_EQ(Pixel(image, g.Left + 1, y), 0x336699);
  // The two samples lie at opposite ends of the strip. Equal colours show that clNone as the
  // second colour means no gradient.
  EXPECT_EQ(Pixel(image, g.Right - 3, y), 0x336699);
  EXPECT_EQ(Pixel(image, g.Right - 1, y), 0x0000FF);

  // The number font is the settings' font; a wider gutter moves the text.
  gutter->Font()->SetSize(14);
  EXPECT_EQ(s.Font.Size, 14);
  const int text = Memo->GetTextRect().Left;
  gutter->SetGutterWidth(80);
  // The text moves right by the width gained, 80 - 45 = 35 pixels.
  EXPECT_EQ(Memo->GetTextRect().Left, text + 35);
  gutter->SetGutterWidth(-20);  // no strip at all, not one over the text
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);
  gutter->SetGutterWidth(80);
  gutter->SetVisible(false);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);

  // Another editor takes every value through Assign (the published property's setter).
  TScrMemo other(Form);
  other.SetGutter(gutter);
  // The source's margin was fixed at 22 while the gutter was 45 wide. The copy takes the width of
  // 80 first, so its margin rule lifts 22 to 40, and this one field must be corrected before
  // comparing.
  TMemoGutterSettings expected = s;
  expected.GutterMargin = 40;  // raised to half the width that came before it
  const TMemoGutterSettings& copied = other.Settings().Gutter;
  EXPECT_EQ(copied.GutterMargin, 40);
  EXPECT_EQ(copied.Font.Size, 14);
  EXPECT_EQ(copied.LineNumberAt, 10);
  EXPECT_EQ(copied, expected);

  TAdvActiveLineSettings* active = Memo->ActiveLineSettings();
  active->SetActiveLineAtCursor(true);
  Memo->SetCursor(0, 4);
  EXPECT_EQ(Memo->ActiveLine(), 4);
  active->SetActiveLineAtCursor(false);
  // With the active line no longer tied to the caret there is none, which -1 stands for.
  EXPECT_EQ(Memo->ActiveLine(), -1);
  active->SetActiveLineColor(TColor(0x00FF00));
  active->SetShowActiveLine(true);
  Memo->SetActiveLine(6);
  image = Shot();
  // The sample is near the right end of the row, beyond its short text, where the line's
  // background shows.
  EXPECT_EQ(Pixel(image, Memo->GetTextRect().Right - 4, Memo->RowRect(6).Top + 2), 0x00FF00);
  other.SetActiveLineSettings(active);
  EXPECT_EQ(other.Settings().ActiveLineSettings, Memo->Settings().ActiveLineSettings);
}

// Lines wrapped at the editor's width wrap again when the gutter takes more or less of it; the
// caret stays on its character.
TEST_F(MemoSurface, AWiderGutterWrapsLinesAtTheNarrowerText) {
  SetText({"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx end"});
  const int columns = (Memo->GetTextRect().Width() - 4) / Memo->CellWidth();
  Memo->Gutter()->SetGutterWidth(45);
  Memo->Core()->SetWordWrap(wwClientWidth);
  const int rowsBefore = Memo->Lines()->Count();
  Memo->SetCursor(2, rowsBefore - 1);  // in "end"
  // The caret's row and column change as lines wrap anew, so the test remembers the character at
  // the caret and compares that.
  const String caretWord = Memo->Lines()->Strings(Memo->CurY()).mid(Memo->CurX(), 1);
  // Wide enough to leave fewer columns than the line is long in any face.
  Memo->Gutter()->SetGutterWidth(45 + (columns - 12) * Memo->CellWidth());
  // The added width leaves about 12 columns. With 70 columns of 8 pixels, for example, the gutter
  // grows by 58 * 8 = 464 pixels, and the long line needs more rows.
  EXPECT_GT(Memo->Lines()->Count(), rowsBefore);
  EXPECT_EQ(Memo->Lines()->Strings(Memo->CurY()).mid(Memo->CurX(), 1), caretWord);
  Memo->Gutter()->SetGutterWidth(45);
  EXPECT_EQ(Memo->Lines()->Count(), rowsBefore);
  Memo->Core()->SetWordWrap(wwNone);
}

TEST_F(MemoSurface, AScaleChangeWidensTheGutterAndEnlargesTheFonts) {
  SetText({"abc"});
  TScrMemoSettings& s = Memo->Settings();
  s.Gutter.GutterWidth = 40;
  s.Gutter.GutterMargin = 30;
  s.Font.Size = 10;
  s.Gutter.Font.Size = 8;
  Memo->SettingsChanged();
  const int cell = Memo->CellWidth();
  // A factor of 3 over 2 applies to widths and font sizes alike: 40 becomes 60, 30 becomes 45, 10
  // becomes 15 and 8 becomes 12.
  Memo->ChangeScale(3, 2);
  EXPECT_EQ(s.Gutter.GutterWidth, 60);
  EXPECT_EQ(s.Gutter.GutterMargin, 45);
  EXPECT_EQ(s.Font.Size, 15);
  EXPECT_EQ(s.Gutter.Font.Size, 12);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 60);
  EXPECT_GT(Memo->CellWidth(), cell);
  // A divisor of 0 can't give a factor, so the call is ignored.
  Memo->ChangeScale(1, 0);  // no scale: nothing changes
  EXPECT_EQ(s.Gutter.GutterWidth, 60);
}

TEST_F(MemoSurface, ABookmarkShowsItsGlyphAndModifiedLinesTheirBars) {
  SetText({"one", "two", "three"});
  Memo->Core()->SetBookmark(1, true);
  Memo->Core()->ShowModified = true;
  Memo->Settings().Gutter.ModifiedColor = 0x123456;
  Memo->Core()->SetModifiedStateInt(2, lmModified);
  Memo->Invalidate();
  const TRect g = Memo->GetGutterRect();
  const QImage image = Shot();
  const TRect row1 = Memo->RowRect(1), row2 = Memo->RowRect(2), row0 = Memo->RowRect(0);
  // The glyph's ribbon colour on line 1 only.
  EXPECT_TRUE(HasColor(image, TRect(g.Left, row1.Top, g.Left + 16, row1.Bottom), 0xD77800));
  EXPECT_FALSE(HasColor(image, TRect(g.Left, row0.Top, g.Left + 16, row0.Bottom), 0xD77800));
  EXPECT_TRUE(HasColor(image, TRect(g.Right - 7, row2.Top, g.Right, row2.Bottom), 0x123456));
  EXPECT_TRUE(Memo->LinesModified());
  // Saving changes the marks to another state rather than only hiding them: afterwards no line
  // counts as modified.
  Memo->Core()->MarkModifiedLinesSaved();
  EXPECT_FALSE(Memo->LinesModified());
}

TEST_F(MemoSurface, ADoubleClickInTheGutterReachesTheHost) {
  TLog log;
  Memo->OnGutterDblClick = Bind<&TLog::GutterDbl>(&log);
  SetText({"a", "b", "c"});
  const QPoint p(Memo->GetGutterRect().Left + 10, CellPoint(0, 2).y());
  QTest::mouseDClick(Memo->Widget(), Qt::LeftButton, {}, p);
  EXPECT_EQ(log.Calls, (QStringList{"gutter dbl 2"}));
}

struct THostLog : TObject {
  QStringList Calls;
  void GutterRight(TObject*, int Line) { Calls << QStringLiteral("gutter right %1").arg(Line); }
  void Fold(TObject*, int Line, bool Expanded) {
    Calls << QStringLiteral("fold %1 %2").arg(Line).arg(Expanded ? "open" : "shut");
  }
  void Undo(TObject*, bool CanUndo, bool CanRedo) {
    Calls << QStringLiteral("undo %1 %2").arg(int(CanUndo)).arg(int(CanRedo));
  }
  void Word(TObject*, const String& Current, String& New) {
    Calls << QStringLiteral("word ") + Current;
    // New is passed by reference. It is replaced for "g1" alone, and a word left as it is stays as
    // typed.
    if (Current == QLatin1String("g1")) New = QStringLiteral("G01");
  }
  void NewText(TObject*) { Calls << QStringLiteral("text"); }
  void LineColour(TObject*, int Line, TColor& Colour) {
    // Lines other than 1 keep the colour they came with, so the handler marks a single row.
    if (Line == 1) Colour = TColor(0x40C0F0);
  }
};

TEST_F(MemoSurface, ClicksInTheGutterAndOnFoldBoxesReachTheHost) {
  THostLog log;
  Memo->OnGutterRightClick = Bind<&THostLog::GutterRight>(&log);
  Memo->OnCodeFold = Bind<&THostLog::Fold>(&log);
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"procedure A;", "begin", "  x := 1;", "end;", "z"});
  Memo->Core()->CodeFolding().SetEnabled(true);
  ASSERT_TRUE(Memo->FoldColumnShown());
  QTest::mouseClick(Memo->Widget(), Qt::RightButton, {},
                    QPoint(Memo->GetGutterRect().Left + 10, CellPoint(0, 2).y()));
  const QPoint box(Memo->GetFoldRect().Left + 6, CellPoint(0, 0).y());
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, box);
  EXPECT_EQ(Memo->RowToLine(1), 4);  // the body is hidden
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, box);
  EXPECT_EQ(log.Calls, (QStringList{"gutter right 2", "fold 0 shut", "fold 0 open"}));
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoSurface, TheHostHearsUndoStateWordsAndNewTextAndColoursLines) {
  THostLog log;
  TScrMemoCore* core = Memo->Core();
  core->OnUndoChange = Bind<&THostLog::Undo>(&log);
  core->OnWordComplete = Bind<&THostLog::Word>(&log);
  Memo->Lines()->OnSetText = Bind<&THostLog::NewText>(&log);
  Memo->OnLineBkColor = Bind<&THostLog::LineColour>(&log);
  SetText({"N10", "N20", "N30"});
  EXPECT_EQ(log.Calls, (QStringList{"text", "undo 0 0"}));  // new text, no undo
  log.Calls.clear();
  Memo->SetCursor(3, 0);
  // The first blank keeps the new word apart from "N10". The second one ends it and lets the
  // host's "G01" take its place before the blank itself stands in the text.
  Type(" g1 ");  // the word ends with the blank; the host's answer replaces it
  EXPECT_EQ(Text(), QStringLiteral("N10 G01 |N20|N30"));
  EXPECT_TRUE(log.Calls.contains(QStringLiteral("word g1")));
  EXPECT_TRUE(log.Calls.contains(QStringLiteral("undo 1 0")));
  log.Calls.clear();
  while (Memo->CanUndo()) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("N10|N20|N30"));
  // After the last undo there is nothing left to take back but something to redo, so the flags are
  // the reverse of those after typing.
  EXPECT_EQ(log.Calls.last(), QStringLiteral("undo 0 1"));
  // The host's colour for line 1 fills that row's background.
  Memo->Invalidate();
  const QImage image = Shot();
  const TRect r1 = Memo->RowRect(1), r2 = Memo->RowRect(2);
  // The sample is near the right end and just under the top of the row, away from the letters.
  EXPECT_EQ(Pixel(image, r1.Right - 4, r1.Top + 1), 0x40C0F0);
  EXPECT_EQ(Pixel(image, r2.Right - 4, r2.Top + 1), int32_t(clWhite));
}

TEST_F(MemoSurface, GetLineStyleTellsALineThatStartsInsideAComment) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"x := 1; { a note", "  goes on }", "y := 2;"});
  EXPECT_EQ(Memo->GetLineStyle(0).isComment, 0);
  EXPECT_GT(Memo->GetLineStyle(1).isComment, 0);
  EXPECT_EQ(Memo->GetLineStyle(2).isComment, 0);
  Memo->SetSyntaxStyles(nullptr);
}

// ---- the context menu ----------------------------------------------------------------------------

TEST_F(MemoSurface, TheMenuTakesTheInterfaceTextsPicturesAndTheHostsItems) {
  TLog log;
  Memo->OnCustomizeContextMenu = Bind<&TLog::Customize>(&log);
  Memo->OnCustomContextMenuClick = Bind<&TLog::CustomClick>(&log);
  // The text is set before the menu is shown. The caption is built from it, with a tab and the
  // shortcut added behind.
  Memo->UILanguage().Copy = QStringLiteral("Kopieren");
  SetText({"alpha"});
  Memo->SetCursor(3, 0);
  Memo->ShowContextMenu(40, 10);
  TPopupMenu* menu = Memo->ContextMenu();
  Memo->ContextMenu()->CloseMenu();
  TMenuItem* root = menu->Items();
  // The host's item comes last, at index 8, behind the eight the editor supplies.
  ASSERT_EQ(root->Count(), 9);
  EXPECT_EQ(root->Items(3)->Caption(), QStringLiteral("Kopieren\tCtrl+C"));
  EXPECT_EQ(root->Items(3)->ImageIndex(), int(miCopy));
  EXPECT_EQ(menu->Images(), Memo->ContextMenuImages());
  // The event carries the caret's column and line, 3 and 0, and not the pixel position 40,10 at
  // which the menu opens.
  EXPECT_EQ(log.Calls, (QStringList{"customize 3,0"}));
  root->Items(8)->Click();
  EXPECT_EQ(log.Calls.back(), QStringLiteral("custom 42"));
}

// ---- what a styler draws itself -----------------------------------------------------------------

class TBoxStyler : public TScrPascalMemoStyler {
public:
  // Mutable because drawing is a const method and still has to record the words it was given.
  mutable QStringList Drawn;
  void DrawKeyword(TCanvas* C, const String& Word, int& X) const override {
    Drawn << Word;
    const int top = C->PenPos().Y;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(TColor(0x00CC00));
    C->FillRect(TRect(X, top + 2, X + 8 * int(Word.size()), top + 10));
    // The caller goes on drawing from X, so the method must move it past its own box. "begin"
    // takes 5 * 8 = 40 pixels; without this step the next text would cover the box.
    X += 8 * int(Word.size());
  }
};

TEST_F(MemoSurface, WithCustomDrawTheStylerDrawsTheKeywords) {
  TBoxStyler styler;
  styler.CustomDraw = true;
  Memo->SetSyntaxStyles(&styler);
  SetText({"begin x end"});
  const QImage image = Shot();
  EXPECT_TRUE(styler.Drawn.contains(QStringLiteral("begin")));
  EXPECT_TRUE(styler.Drawn.contains(QStringLiteral("end")));
  const TRect r = Memo->RowRect(0);
  EXPECT_TRUE(HasColor(image, r, 0x00CC00));
  Memo->SetSyntaxStyles(nullptr);
}

// A collapsed node shows ExpandGlyph, an expanded one CollapsedGlyph, each whole at the
// node's row in the fold column (where the plus or minus box would be); without them the boxes.
TEST_F(MemoSurface, FoldNodesShowTheHostsGlyphs) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  Memo->Core()->CodeFolding().SetEnabled(true);
  SetText({"procedure X;", "begin", "  a;", "end;", "procedure Y;", "begin", "end;"});
  // The nodes must exist before one can be collapsed, so the text is folded first and node 4
  // closed after that. Node 0 stays open to show the other glyph.
  Memo->Core()->AutoCodeFold();
  ASSERT_TRUE(Memo->Core()->IsNode(0));
  ASSERT_TRUE(Memo->Core()->IsNode(4));
  Memo->Core()->SetExpandNode(4, false);
  Memo->SettingsChanged();
  ASSERT_TRUE(Memo->FoldColumnShown());
  auto solid = [](TColor Color) {
    auto glyph = std::make_unique<TBitmap>(9, 9);
    glyph->Canvas()->Brush()->SetColor(Color);
    glyph->Canvas()->FillRect(TRect(0, 0, 9, 9));
    return glyph;
  };
  const auto expand = solid(TColor(0x3366FF)), collapsed = solid(TColor(0x22AA44));
  Memo->SetExpandGlyph(expand.get());
  Memo->SetCollapsedGlyph(collapsed.get());
  const TRect f = Memo->GetFoldRect();
  // The 9 x 9 pixels of the glyph at a node's row: how many show the colour.
  auto glyphPixels = [&](const QImage& Image, int Line, int32_t Color) {
    const TRect row = Memo->RowRect(Memo->LineToRow(Line));
    // The glyph is centred 7 pixels into the fold column and halfway down the row. Four pixels to
    // each side of the centre make up its 9 x 9 square.
    const int cx = f.Left + 7, cy = row.Top + Memo->CellHeight() / 2;
    int n = 0;
    for (int y = cy - 4; y < cy + 5; ++y)
      for (int x = cx - 4; x < cx + 5; ++x) n += Pixel(Image, x, y) == Color;
    return n;
  };
  QImage image = Shot();
  // 81 is 9 * 9: the whole square has the glyph's colour, so the glyph is neither cut off nor
  // shifted nor drawn over by the box.
  EXPECT_EQ(glyphPixels(image, 0, 0x22AA44), 81) << "expanded: CollapsedGlyph";
  EXPECT_EQ(glyphPixels(image, 0, 0x3366FF), 0);
  EXPECT_EQ(glyphPixels(image, 4, 0x3366FF), 81) << "collapsed: ExpandGlyph";
  EXPECT_EQ(glyphPixels(image, 4, 0x22AA44), 0);
  Memo->SetExpandGlyph(nullptr);
  Memo->SetCollapsedGlyph(nullptr);
  image = Shot();
  for (int line : {0, 4}) {
    EXPECT_EQ(glyphPixels(image, line, 0x3366FF) + glyphPixels(image, line, 0x22AA44), 0);
    EXPECT_GT(glyphPixels(image, line, Memo->Core()->CodeFolding().LineColor()), 0)
        << "the box is drawn again";
  }
  Memo->SetSyntaxStyles(nullptr);
}

}  // namespace

namespace {

// Builds an entry as an RTF colour table writes it. The low byte is red, so 0x0078D7 gives red
// 215, green 120 and blue 0.
String ColourTableEntry(int32_t Rgb) {
  return QStringLiteral("\\red%1\\green%2\\blue%3;")
      .arg(Rgb & 0xFF)
      .arg((Rgb >> 8) & 0xFF)
      .arg((Rgb >> 16) & 0xFF);
}

// A system colour enters an RTF colour table as the colour it shows now, from a colour value
// and from a mini-HTML colour name alike; it is never black.
TEST(MemoRtfColours, ASystemColourEntersTheColourTableAsItsCurrentValue) {
  const struct {
    TColor Color;
    const char* Name;
  } cases[] = {{clHighlight, "clHighlight"}, {clWindow, "clWindow"}, {clBtnFace, "clBtnFace"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t rgb = ColorToRGB(c.Color);
    // A colour that shows as black here would make the check worthless, since a system colour that
    // was not resolved could pass for it.
    ASSERT_NE(rgb, 0);
    TRTFEngine byValue;
    byValue.AddForeColor(int32_t(c.Color));
    EXPECT_TRUE(byValue.GetText().contains(QStringLiteral("{\\colortbl ") + ColourTableEntry(rgb)))
        << byValue.GetText().toStdString();
    TRTFEngine byName;
    // The name takes a different way through the engine than the value does: it is read from the
    // FONT tag and then has to end up as the same table entry.
    byName.AddHTML(QStringLiteral("<FONT color=\"%1\">x</FONT>").arg(QLatin1String(c.Name)));
    EXPECT_TRUE(byName.GetText().contains(ColourTableEntry(rgb))) << byName.GetText().toStdString();
  }
}

TEST(MemoRtfPictures, ALargePictureIsStretchedDownTo150Pixels) {
  TPicture picture;
  TBitmap bitmap(200, 100);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 200, 100));
  picture.Assign(&bitmap);
  TRTFEngine engine;
  const String group = AddPicture(engine, &picture);
  // The two sizes stand as 150 to 100: the width of 200 is brought down to 150 while the height of
  // 100 stays. The sides are limited separately, so the picture's proportions change.
  EXPECT_TRUE(group.startsWith(QStringLiteral(
      "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw3795\\pich2530\\picbmp\\picbpp4")))
      << group.left(80).toStdString();
  // Without a picture there is no group at all, so a caller may append the result unchecked.
  EXPECT_TRUE(AddPicture(engine, nullptr).isEmpty());
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  AddFont(engine, &font);
  EXPECT_TRUE(engine.GetText().contains(QStringLiteral("{\\f0\\fnil Arial;}")));
}

}  // namespace
