// The editor's published surface: properties with side effects, the events a host sets and
// whose answers take effect (vetoes veto), update batching, scrolling requests, the window
// messages of the clipboard and selection, the gutter's numbering and marks, the context
// menu's texts and host items, and copying another editor.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/clipboard.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "source/memo/control/memo_gutter.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_rtf_pictures.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>
#include <QMenu>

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

struct TLog : TObject {
  QStringList Calls;
  bool Allow = true;
  void FileName(TObject*, const String& Name) { Calls << QStringLiteral("file ") + Name; }
  void Column(int X) { Calls << QStringLiteral("column %1").arg(X); }
  void ActiveLine(int Y) { Calls << QStringLiteral("active %1").arg(Y); }
  void TopLeft(TObject*) { Calls << QStringLiteral("topleft"); }
  void Clipboard(TObject*, TMemoClipboardAction Action, bool& AAllow) {
    Calls << QStringLiteral("clipboard %1").arg(int(Action));
    AAllow = Allow;
  }
  void GutterDbl(TObject*, int Line) { Calls << QStringLiteral("gutter dbl %1").arg(Line); }
  void Customize(TObject*, int X, int Y, TPopupMenu* Menu) {
    Calls << QStringLiteral("customize %1,%2").arg(X).arg(Y);
    auto* item = new TMenuItem(Menu);
    item->SetCaption(QStringLiteral("Run here"));
    item->SetTag(42);
    Menu->Items()->Add(item);
  }
  void CustomClick(TObject*, TMenuItem* Item) {
    Calls << QStringLiteral("custom %1").arg(Item->Tag());
  }
};

TEST_F(MemoSurface, FileNameFiresEveryTimeAndColumnChangesAreReported) {
  TLog log;
  Memo->OnFileNameChange = Bind<&TLog::FileName>(&log);
  Memo->OnColumnChange = Bind<&TLog::Column>(&log);
  Memo->SetFileName(QStringLiteral("a.psc"));
  Memo->SetFileName(QStringLiteral("a.psc"));
  EXPECT_EQ(Memo->FileName(), QStringLiteral("a.psc"));
  SetText({"abcdef"});
  log.Calls.clear();
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(log.Calls, (QStringList{"column 1", "column 2"}));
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
  Memo->Core()->SelectRange(0, 0, 5, 0);
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("alpha beta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
  EXPECT_EQ(log.Calls, (QStringList{"clipboard 0", "clipboard 1", "clipboard 2"}));
  log.Allow = true;
  Memo->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Text(), QStringLiteral(" beta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("alpha"));
}

TEST_F(MemoSurface, TheSelectionQueryAnswersItsOffsets) {
  SetText({"0123456789"});
  Memo->Core()->SelectRange(5, 0, 8, 0);
  int start = -1, end = -1;
  TMessageData a(&start), b(&end);
  const LRESULT packed = Memo->Perform(0x00B0, a.Param(), b.Param());
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 8);
  EXPECT_EQ(packed, LRESULT(5 | (8 << 16)));
  EXPECT_TRUE(Memo->CanCopy());
  EXPECT_TRUE(Memo->CanCut());
  Memo->SetReadOnly(true);
  EXPECT_FALSE(Memo->CanCut());
}

TEST_F(MemoSurface, UpdatesWaitForTheLastEndUpdate) {
  SetText({"a"});
  QCoreApplication::processEvents();
  const int paints = Memo->PaintCount();
  Memo->BeginUpdate();
  Memo->BeginUpdate();
  for (int i = 0; i < 50; ++i) Memo->Lines()->Add(QStringLiteral("more"));
  Memo->Repaint();
  Memo->EndUpdate();
  Memo->Repaint();
  EXPECT_EQ(Memo->PaintCount(), paints);  // still one level open
  Memo->EndUpdate();
  EXPECT_GT(Memo->PaintCount(), paints);
  EXPECT_EQ(Memo->UpdateCount(), 0);
  Memo->EndUpdate();  // without BeginUpdate: stays at 0
  EXPECT_EQ(Memo->UpdateCount(), 0);
  Memo->BeginUpdate();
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
  const int x = r.Left + 2 + 3 * Memo->CellWidth() + Memo->CellWidth() * 3 / 4;
  const TFullPos p = Memo->CharFromPos(x, r.Top + 2);
  EXPECT_EQ(p.LineNo, 1);
  EXPECT_EQ(p.Pos, 3);
  EXPECT_EQ(Memo->MouseToCursor(x, r.Top + 2).X, 4);
}

TEST_F(MemoSurface, AlwaysFocusShowsTheSelectionOfAnUnfocusedEditor) {
  SetText({"select me"});
  Memo->Settings().HideSelection = true;
  Memo->Core()->SelectRange(0, 0, 6, 0);
  auto selected = [&] {
    const QPoint p = CellPoint(2, 0);
    return HasColor(Shot(), TRect(p.x() - 3, p.y() - 3, p.x() + 3, p.y() + 3),
                    ColorToRGB(Memo->SelBkColor));
  };
  EXPECT_TRUE(selected());
  Form->SetFocusedControl(nullptr);
  Memo->Widget()->clearFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(selected());
  EXPECT_FALSE(Memo->IsFocusedOrAlways());
  Memo->SetAlwaysFocus(true);
  EXPECT_TRUE(Memo->IsFocusedOrAlways());
  EXPECT_TRUE(selected());
}

TEST_F(MemoSurface, VersionAndAssign) {
  EXPECT_EQ(Memo->GetVersionNr(), (3 << 24) | (7 << 16));
  EXPECT_EQ(Memo->GetVersionString(), QStringLiteral("3.7.0.0 Aug, 2021"));
  auto* other = new TScrMemo(Form);
  other->Settings().RightMargin = 72;
  other->BandColor = clYellow;
  other->SelColor = clRed;
  other->Lines()->SetText(QStringLiteral("copied"));
  other->Core()->TrimTrailingSpaces = true;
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
  if (Memo->Settings().Font.Name != QStringLiteral("FixedSys")) {
    EXPECT_FALSE(proportional);  // the machine maps the name to a fixed font
  }
  c->Font()->SetName(Memo->Settings().Font.Name);
  EXPECT_EQ(c->TextWidth(QStringLiteral("W")), c->TextWidth(QStringLiteral("i")));
}

// ---- the gutter --------------------------------------------------------------------------------

TEST_F(MemoSurface, NumbersEveryNthLineWithTicksBetweenAndTheCaretLineNumbered) {
  Memo->Settings().Gutter.LineNumberAt = 5;
  Numbered(12);
  Memo->SetCursor(0, 2);
  const TRect g = Memo->GetGutterRect();
  const int32_t ink = Memo->Settings().Gutter.LineNumberTextColor;
  const QImage image = Shot();
  // A number draws many pixels in (or, smoothed, near) the ink; a tick a short line of two or
  // three.
  auto near_ink = [&](int32_t P) {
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
  EXPECT_EQ(Memo->GetLineNumberText(7, x), QStringLiteral("0007"));
}

// The published Gutter and ActiveLineSettings check what they are given and write through to
// what the editor paints.
TEST_F(MemoSurface, TheGutterObjectKeepsItsRulesAndReachesThePainting) {
  Numbered(12);
  TAdvGutter* gutter = Memo->Gutter();
  TMemoGutterSettings& s = Memo->Settings().Gutter;
  EXPECT_EQ(gutter->GutterWidth(), 45);
  gutter->SetGutterMargin(10);  // never below half the width
  EXPECT_EQ(gutter->GutterMargin(), 22);
  for (int refused : {0, -3}) {
    gutter->SetLineNumberAt(refused);
    EXPECT_EQ(gutter->LineNumberAt(), 1) << refused;
  }
  gutter->SetLineNumberStart(-1);
  EXPECT_EQ(gutter->LineNumberStart(), 1);
  gutter->SetLineNumberStart(0);
  EXPECT_EQ(s.LineNumberStart, 0);
  gutter->SetLineNumberAt(10);
  EXPECT_EQ(s.LineNumberAt, 10);

  // A plain background with GutterColorTo clNone; the border in BorderColor.
  gutter->SetGutterColor(TColor(0x336699));
  gutter->SetGutterColorTo(clNone);
  gutter->SetBorderColor(TColor(0x0000FF));
  gutter->SetShowLineNumbers(false);
  const TRect g = gutter->FullRect();
  const int y = Memo->RowRect(3).Top + 2;
  QImage image = Shot();
  EXPECT_EQ(Pixel(image, g.Left + 1, y), 0x336699);
  EXPECT_EQ(Pixel(image, g.Right - 3, y), 0x336699);
  EXPECT_EQ(Pixel(image, g.Right - 1, y), 0x0000FF);

  // The number font is the settings' font; a wider gutter moves the text.
  gutter->Font()->SetSize(14);
  EXPECT_EQ(s.Font.Size, 14);
  const int text = Memo->GetTextRect().Left;
  gutter->SetGutterWidth(80);
  EXPECT_EQ(Memo->GetTextRect().Left, text + 35);
  gutter->SetGutterWidth(-20);  // no strip at all, not one over the text
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);
  gutter->SetGutterWidth(80);
  gutter->SetVisible(false);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);

  // Another editor takes every value through Assign (the published property's setter).
  TScrMemo other(Form);
  other.SetGutter(gutter);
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
  EXPECT_EQ(Memo->ActiveLine(), -1);
  active->SetActiveLineColor(TColor(0x00FF00));
  active->SetShowActiveLine(true);
  Memo->SetActiveLine(6);
  image = Shot();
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
  const String caretWord = Memo->Lines()->Strings(Memo->CurY()).mid(Memo->CurX(), 1);
  // Wide enough to leave fewer columns than the line is long in any face.
  Memo->Gutter()->SetGutterWidth(45 + (columns - 12) * Memo->CellWidth());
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
  Memo->ChangeScale(3, 2);
  EXPECT_EQ(s.Gutter.GutterWidth, 60);
  EXPECT_EQ(s.Gutter.GutterMargin, 45);
  EXPECT_EQ(s.Font.Size, 15);
  EXPECT_EQ(s.Gutter.Font.Size, 12);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 60);
  EXPECT_GT(Memo->CellWidth(), cell);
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
    if (Current == QLatin1String("g1")) New = QStringLiteral("G01");
  }
  void NewText(TObject*) { Calls << QStringLiteral("text"); }
  void LineColour(TObject*, int Line, TColor& Colour) {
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
  Type(" g1 ");  // the word ends with the blank; the host's answer replaces it
  EXPECT_EQ(Text(), QStringLiteral("N10 G01 |N20|N30"));
  EXPECT_TRUE(log.Calls.contains(QStringLiteral("word g1")));
  EXPECT_TRUE(log.Calls.contains(QStringLiteral("undo 1 0")));
  log.Calls.clear();
  while (Memo->CanUndo()) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("N10|N20|N30"));
  EXPECT_EQ(log.Calls.last(), QStringLiteral("undo 0 1"));
  // The host's colour for line 1 fills that row's background.
  Memo->Invalidate();
  const QImage image = Shot();
  const TRect r1 = Memo->RowRect(1), r2 = Memo->RowRect(2);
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
  Memo->UILanguage().Copy = QStringLiteral("Kopieren");
  SetText({"alpha"});
  Memo->SetCursor(3, 0);
  Memo->ShowContextMenu(40, 10);
  TPopupMenu* menu = Memo->ContextMenu();
  Memo->ContextMenu()->CloseMenu();
  TMenuItem* root = menu->Items();
  ASSERT_EQ(root->Count(), 9);
  EXPECT_EQ(root->Items(3)->Caption(), QStringLiteral("Kopieren\tCtrl+C"));
  EXPECT_EQ(root->Items(3)->ImageIndex(), int(miCopy));
  EXPECT_EQ(menu->Images(), Memo->ContextMenuImages());
  EXPECT_EQ(log.Calls, (QStringList{"customize 3,0"}));
  root->Items(8)->Click();
  EXPECT_EQ(log.Calls.back(), QStringLiteral("custom 42"));
}

// ---- what a styler draws itself -----------------------------------------------------------------

class TBoxStyler : public TScrPascalMemoStyler {
public:
  mutable QStringList Drawn;
  void DrawKeyword(TCanvas* C, const String& Word, int& X) const override {
    Drawn << Word;
    const int top = C->PenPos().Y;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(TColor(0x00CC00));
    C->FillRect(TRect(X, top + 2, X + 8 * int(Word.size()), top + 10));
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

TEST_F(MemoSurface, FoldNodesShowTheHostsGlyphs) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  Memo->Core()->CodeFolding().SetEnabled(true);
  SetText({"procedure X;", "begin", "  a;", "end;"});
  Memo->Core()->AutoCodeFold();
  Memo->SettingsChanged();
  ASSERT_TRUE(Memo->FoldColumnShown());
  TBitmap glyph(9, 9);
  glyph.Canvas()->Brush()->SetColor(TColor(0x3366FF));
  glyph.Canvas()->FillRect(TRect(0, 0, 9, 9));
  Memo->SetCollapsedGlyph(&glyph);  // shown on expanded nodes
  const TRect f = Memo->GetFoldRect();
  const TRect row = Memo->RowRect(0);
  EXPECT_TRUE(HasColor(Shot(), TRect(f.Left, row.Top, f.Right, row.Bottom), 0x3366FF));
  Memo->SetCollapsedGlyph(nullptr);
  EXPECT_FALSE(HasColor(Shot(), TRect(f.Left, row.Top, f.Right, row.Bottom), 0x3366FF));
  Memo->SetSyntaxStyles(nullptr);
}

}  // namespace

namespace {

TEST(MemoRtfPictures, ALargePictureIsStretchedDownTo150Pixels) {
  TPicture picture;
  TBitmap bitmap(200, 100);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 200, 100));
  picture.Assign(&bitmap);
  TRTFEngine engine;
  const String group = AddPicture(engine, &picture);
  EXPECT_TRUE(group.startsWith(QStringLiteral(
      "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw3795\\pich2530\\picbmp\\picbpp4")))
      << group.left(80).toStdString();
  EXPECT_TRUE(AddPicture(engine, nullptr).isEmpty());
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  AddFont(engine, &font);
  EXPECT_TRUE(engine.GetText().contains(QStringLiteral("{\\f0\\fnil Arial;}")));
}

}  // namespace
