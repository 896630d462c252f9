// Keys, characters and the mouse: the key map, caret movement, selecting with the mouse, the
// gutter and fold column, and dragging the selection within the editor.

#include "source/memo/control/memo_control.h"

#include "platform/gui/timer.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"

#include <algorithm>

namespace orv {

namespace {

// Counts everything up to and including the space character as blank, so tabs and control
// characters go too: "ab \t" gives 2, and a line of blanks gives 0.
int TrimmedLength(const String& S) {
  int n = int(S.size());
  while (n > 0 && S[n - 1] <= u' ') --n;
  return n;
}

}  // namespace

// ---- caret movement --------------------------------------------------------------------------

// A Shift movement extends the selection from where the caret stood; otherwise the selection
// starts again at the caret.
void TScrCustomMemo::EndMove(bool Extend, int OldY) {
  // ExtendSelection works from the anchor already in place, so the movement methods call
  // AnchorAtCaret before they touch the caret. OldY is the caret's line before the move, which has
  // to be read before the first SetCurY.
  if (Extend) FCore->ExtendSelection();
  else FCore->ClearSelection();
  CaretMoved(OldY);
  Invalidate();
}

namespace {
// The column block spanned by the selection's anchor and the caret.
TBlockRect BlockFromAnchor(const TScrMemoCore* Core) {
  TBlockRect b;
  b.Left = std::min(Core->SelStartX(), Core->CurX());
  b.Right = std::max(Core->SelStartX(), Core->CurX());
  b.Top = std::min(Core->SelStartY(), Core->CurY());
  b.Bottom = std::max(Core->SelStartY(), Core->CurY());
  return b;
}

// Before a Shift movement: without a selection ending at the caret, the anchor is the caret.
void AnchorAtCaret(TScrMemoCore* Core) {
  // Must run while the caret is still at its old place. A selection whose end is elsewhere is
  // replaced by an empty range here, so that EndMove does not stretch an unrelated selection.
  if (!Core->HasSelection() || Core->SelEndX() != Core->CurX() ||
      Core->SelEndY() != Core->CurY())
    Core->SelectRange(Core->CurX(), Core->CurY(), Core->CurX(), Core->CurY());
}
}  // namespace

// The line is settled first and the column second, since the column limits below are read from the
// line the caret has reached. With Ctrl held, DY is ignored and the sign of DX picks the word
// step.
void TScrCustomMemo::MoveCursor(int DX, int DY, TShiftState Shift) {
  const bool extend = Shift.Contains(ssShift);
  if (extend) AnchorAtCaret(FCore.get());
  const int oldY = FCore->CurY();
  if (Shift.Contains(ssCtrl)) {
    if (DX > 0) WordRight();
    else if (DX < 0) WordLeft();
    EndMove(extend, oldY);
    return;
  }
  if (DY != 0) {
    int line = FCore->CurY();
    if (FoldColumnShown()) {
      // With the fold column shown, DY counts visible lines: the line is turned into its visible
      // index, moved and turned back, so a collapsed block is stepped over as one. Only the top is
      // limited here; the clamp below covers the end.
      const int vis = FCore->LineIndexToVisIndex(line) + DY;
      line = FCore->VisIndexToLineIndex(std::max(0, vis));
    } else {
      line += DY;
    }
    FCore->SetCurY(std::clamp(line, 0, std::max(0, Lines()->Count() - 1)));
    // A purely vertical move pulls the caret back to the text of the new line: from column 20 onto
    // "abc  " it lands at 3. The former column is not remembered for the next move.
    if (!FCore->AutoExpand && DX == 0)
      FCore->SetCurX(std::min(FCore->CurX(), TrimmedLength(FCore->LineText(FCore->CurY()))));
  }
  // A block may reach past the ends of its lines, so the column is not limited to the line's text
  // here. The rectangle is rebuilt from the anchor after the caret has moved.
  if (FCore->SelectionMode() == smBlock && extend) {
    FCore->SetCurX(FCore->CurX() + DX);
    FCore->SetBlockSelection(BlockFromAnchor(FCore.get()));
  } else if (extend && SelectSingleLine && !FCore->AutoExpand) {
    // The selection stays on one line: the anchor follows the caret to its line.
    FCore->SetCurX(std::clamp(FCore->CurX() + DX, 0, Lines()->LineLength(FCore->CurY())));
    // After a line change the anchor's column may lie beyond the new line, so it is cut to that
    // line's length: anchor column 12 on a line of 5 becomes 5.
    if (FCore->SelStartY() != FCore->CurY()) {
      FCore->SetSelStartY(FCore->CurY());
      FCore->SetSelStartX(std::min(FCore->SelStartX(), Lines()->LineLength(FCore->CurY())));
    }
  } else if (DX != 0) {
    if (FCore->AutoExpand || DX < 0) {
      FCore->SetCurX(FCore->CurX() + DX);
    } else {
      // Trailing blanks count as past the end: in "ab  " a step right from column 2 goes to the
      // start of the next line. On the last line the caret stays where it is.
      const int end = TrimmedLength(FCore->LineText(FCore->CurY()));
      if (FCore->CurX() >= end) {
        if (FCore->CurY() < Lines()->Count() - 1) {
          FCore->SetCurY(FCore->CurY() + 1);
          FCore->SetCurX(0);
        }
      } else {
        FCore->SetCurX(FCore->CurX() + 1);
      }
    }
  }
  EndMove(extend, oldY);
}

// Stops where the character before the caret is a delimiter and the one at it is not a space, so a
// run of spaces is crossed in one go. With the space as a delimiter, "foo bar" goes from 7 to 4,
// then to 0.
void TScrCustomMemo::WordLeft() {
  int x = FCore->CurX() - 1, y = FCore->CurY();
  // From column 0 the step goes to the end of the previous line's text, without its trailing
  // blanks; at the very start of the text nothing moves.
  if (x < 0) {
    if (y == 0) return;
    --y;
    FCore->SetCurY(y);
    FCore->SetCurX(TrimmedLength(FCore->LineText(y)));
    return;
  }
  const String s = FCore->LineText(y).left(TrimmedLength(FCore->LineText(y)));
  // The caret may stand beyond the trimmed text, so the column is cut to it before it is used as
  // an index.
  x = std::min(x, int(s.size()));
  while (x >= 1 && x <= s.size() &&
         !(FCore->IsDelimiter(s[x - 1]) && (x >= s.size() || s[x] != u' ')))
    --x;
  FCore->SetCurX(x);
}

// Looks for the next place after a delimiter that does not hold a space. With the space as a
// delimiter, "foo bar" goes from 0 to 4, then to 7, the line's end, and the next step starts the
// following line.
void TScrCustomMemo::WordRight() {
  const int y = FCore->CurY();
  const String s = FCore->LineText(y);
  const int end = TrimmedLength(s);
  int x = FCore->CurX() + 1;
  if (x > end) {
    if (y < Lines()->Count() - 1) {
      FCore->SetCurY(y + 1);
      FCore->SetCurX(0);
    }
    return;
  }
  while (x < end && (!FCore->IsDelimiter(s[x - 1]) || s[x] == u' ')) ++x;
  FCore->SetCurX(x);
}

void TScrCustomMemo::PageMove(int Direction, TShiftState Shift) {
  // Without a row height there is no page to move by.
  if (FCellH <= 0) return;
  const bool extend = Shift.Contains(ssShift);
  if (extend) AnchorAtCaret(FCore.get());
  const int oldY = FCore->CurY();
  // At least one row, so that a very low window still moves the caret.
  const int rows = std::max(1, VisibleRowCount());
  const int count = Lines()->Count();
  if (FoldColumnShown()) {
    // The page is measured in visible lines, so collapsed lines do not use it up.
    const int vis = FCore->LineIndexToVisIndex(FCore->CurY()) + Direction * rows;
    FCore->SetCurY(FCore->VisIndexToLineIndex(std::max(0, vis)));
  } else if (count > rows) {
    // Caret and top line move by the same amount, which keeps the caret on its screen row away
    // from the text's ends. With 100 lines, 20 rows, top 10 and caret 15, a page down gives top 30
    // and caret 35.
    FCore->SetCurY(std::clamp(FCore->CurY() + Direction * rows, 0, count - 1));
    const int top = std::clamp(FCore->TopLine() + Direction * rows, 0, std::max(0, count - rows));
    FCore->SetTopLine(top);
  } else {
    // The whole text fits in one page, so the caret goes to the first or last line and nothing
    // scrolls.
    FCore->SetCurY(Direction < 0 ? 0 : count - 1);
  }
  // Ctrl overrides the page step with the text's very start or end. The end column here is the
  // full line length, trailing blanks included, whereas EndKey stops before them.
  if (Shift.Contains(ssCtrl)) {
    if (Direction < 0) {
      FCore->SetCurY(0);
      FCore->SetCurX(0);
    } else {
      FCore->SetCurY(count - 1);
      FCore->SetCurX(int(FCore->LineText(count - 1).size()));
    }
  }
  ScheduleScrollBars();
  EndMove(extend, oldY);
}

void TScrCustomMemo::HomeKey(TShiftState Shift) {
  const bool extend = Shift.Contains(ssShift);
  if (extend) AnchorAtCaret(FCore.get());
  const int oldY = FCore->CurY();
  if (Shift.Contains(ssCtrl)) FCore->SetCurY(0);
  if (Settings().EnhancedHomeKey) {
    const String s = FCore->LineText(FCore->CurY());
    // Each press goes back to the nearest character that follows a space, and finally to column 0:
    // in "  foo bar" the caret goes from 9 to 6, then 2, then 0. At column 0 the start value is
    // -1, which the max below turns back into 0.
    int x = std::min(FCore->CurX() - 1, int(s.size()));
    while (x > 0 && !(s[x - 1] == u' ' && x < s.size() && s[x] != u' ')) --x;
    FCore->SetCurX(std::max(0, x));
  } else {
    FCore->SetCurX(0);
    // The view is scrolled back to its left edge as well, which the enhanced key leaves alone.
    FCore->SetLeftCol(0);
  }
  EndMove(extend, oldY);
}

void TScrCustomMemo::EndKey(TShiftState Shift) {
  const bool extend = Shift.Contains(ssShift);
  if (extend) AnchorAtCaret(FCore.get());
  const int oldY = FCore->CurY();
  // KeyAction deals with a text of no lines before it calls this, so a last line exists on that
  // path.
  if (Shift.Contains(ssCtrl)) FCore->SetCurY(Lines()->Count() - 1);
  FCore->SetCurX(TrimmedLength(FCore->LineText(FCore->CurY())));
  EndMove(extend, oldY);
}

// ---- keys ------------------------------------------------------------------------------------

void TScrCustomMemo::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Both flags tell KeyPress what to do with the character that may follow this key, so what an
  // earlier key left behind is cleared first.
  FSwallowChar = false;
  FDropNextChar = false;
  TCustomControl::KeyDown(Key, Shift);
  // The inherited handling can consume the key by setting it to 0; none of the editor's own
  // actions run then.
  if (Key == 0) return;
  FCompletionTimer->SetEnabled(false);
  FAllowAutoHint = !Shift.Contains(ssCtrl);
  // An open completion list gets the key before the editor does. Once it takes one, the control
  // character that follows must be swallowed too, or an Enter that picks an entry could also break
  // the line.
  if (CompletionListVisible() && CompletionKey(Key)) {
    Key = 0;
    FSwallowChar = true;
    return;
  }
  // Escape closes the open hint first; the next one does what Escape does.
  if (Key == VK_ESCAPE && ParameterHintVisible()) {
    HideParameterHint();
    Key = 0;
    FSwallowChar = true;
    return;
  }
  const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
  const bool shift = Shift.Contains(ssShift);
  // A line standing for a collapsed block cannot be edited, so the keys that would change it stop
  // here. KeyPress makes the same test for typed characters.
  const bool summaryLine = FCore->HasFoldSummary(FCore->CurY()) &&
                           !FCore->GetExpandNode(FCore->CurY());
  if (summaryLine && (Key == VK_BACK || Key == VK_TAB || Key == VK_SPACE ||
                      Key == VK_INSERT || Key == VK_DELETE)) {
    Key = 0;
    return;
  }
  const uint16_t key = Key;
  Key = 0;  // taken, unless the switch gives it back
  switch (key) {
    case VK_BACK:
      if (alt) {
        if (shift) Redo();
        else Undo();
      } else {
        KeyAction(VK_BACK, Shift);
      }
      break;
    case VK_TAB:
      // Tab indents whole lines only when the selection spans several; within one line it acts at
      // the caret through KeyAction.
      if (ReadOnly() || !FCore->HasSelection() || FCore->SelStartY() == FCore->SelEndY())
        KeyAction(VK_TAB, Shift);
      else BlockIndentKey(shift);
      FCore->DoChange();
      break;
    case VK_ESCAPE: case VK_END: case VK_HOME: case VK_DELETE: case VK_PRIOR: case VK_NEXT:
      KeyAction(key, Shift);
      break;
    case VK_INSERT:
      KeyAction(key, Shift);
      FCore->DoStatusChange();
      break;
    case VK_SPACE:
      if (ctrl && !shift && !alt) {
        // Ctrl+Space still produces a space character, which KeyPress drops because of this flag.
        FDropNextChar = true;
        if (Settings().AutoCompletion.Active) {
          // After a start-token character the list completes what follows it.
          const String word = Lines()->Count() ? FCore->FullWordAtCursor() : String();
          FAutoCompleteDot = HasCompletionStartToken(word);
          if (FAutoCompleteDot)
            FDotPoint = TPoint(FCore->CurX() - int(FCore->TokenAtCursor().size()), FCore->CurY());
          ShowCompletionList();
        }
      } else if (ctrl && shift && !alt) {
        FDropNextChar = true;
        if (AutoHintParameters() != hpNone) ShowParameterHint();
      } else {
        // A plain space is handed back here so that it arrives in KeyPress as ordinary typing.
        Key = key;
      }
      break;
    case VK_LEFT: MoveCursor(-1, 0, Shift); break;
    case VK_RIGHT: MoveCursor(1, 0, Shift); break;
    case VK_UP:
      if (ctrl) {
        // Ctrl+Up scrolls the view and leaves the caret on its line unless that line drops below
        // the last visible row. A negative result from RowToLine means that the row holds no line,
        // and the caret is then left alone.
        SetTopLine(TopLine() - 1);
        const int last = RowToLine(VisibleRowCount() - 1);
        if (last >= 0 && FCore->CurY() > last) SetCurY(last);
        Invalidate();
      } else {
        MoveCursor(0, -1, Shift);
      }
      break;
    case VK_DOWN:
      if (ctrl) {
        const int count = Lines()->Count();
        // Scrolls only while lines remain below the view; the caret is carried along once its line
        // would leave at the top.
        if (TopLine() + VisibleRowCount() < count) SetTopLine(TopLine() + 1);
        if (FCore->CurY() < TopLine()) SetCurY(TopLine());
        Invalidate();
      } else {
        MoveCursor(0, 1, Shift);
      }
      break;
    case 'F':
      if (ctrl && !alt) {
        // The key is taken even when no handler is set, and the editor's own Find is not called
        // from here.
        if (OnFind) OnFind(this);
      } else Key = key;
      break;
    case 'H':
      if (ctrl && !alt) {
        if (OnReplace) OnReplace(this);
      } else Key = key;
      break;
    case 'S':
      if (ctrl && !alt) {
        DoSave();
      } else Key = key;
      break;
    case 'Y':
      if (ctrl && !ReadOnly()) Redo();
      else Key = key;
      break;
    case 'Z':
      if (ctrl && !alt && !ReadOnly()) Undo();
      else Key = key;
      break;
    case VK_F3:
      FindNext();
      break;
    default:
      Key = key;
      break;
  }
  // A key handled here must not act again as a character: Ctrl+Z also sends 26 and Backspace sends
  // 8. Keys given back leave the flag false, which is how Ctrl+C, Ctrl+V and Ctrl+X reach
  // KeyAction as 3, 22 and 24.
  if (Key == 0) FSwallowChar = ctrl || key == VK_BACK || key == VK_TAB || key == VK_DELETE;
}

// Key holds either a virtual key code or a control character from KeyPress. The first switch has
// the actions that leave the text alone and so work when read-only; everything after the check
// between the two needs an editable text.
void TScrCustomMemo::KeyAction(uint16_t Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  switch (Key) {
    case 3: CopyCommand(); return;
    case VK_ESCAPE: return;
    case VK_PRIOR: PageMove(-1, Shift); return;
    case VK_NEXT: PageMove(1, Shift); return;
    case VK_END:
      if (Lines()->Count() == 0) {
        FCore->SetCurX(0);
        return;
      }
      EndKey(Shift);
      return;
    case VK_HOME:
      if (Lines()->Count() == 0) {
        FCore->SetCurX(0);
        return;
      }
      HomeKey(Shift);
      return;
    case VK_INSERT:
      // Ctrl+Insert copies and is done. Shift+Insert and the plain key go on to the second switch,
      // since pasting and overwrite mode need an editable text.
      if (ctrl) {
        CopyCommand();
        return;
      }
      break;
    default: break;
  }
  if (ReadOnly() || !FCore->CanEdit()) return;
  const int oldY = FCore->CurY();
  switch (Key) {
    case 1: SelectAll(); return;
    case VK_BACK:
      if (Lines()->Count() == 0) return;
      if (ctrl) FCore->DeleteWordLeft();
      else FCore->KeyPress(u'\b');
      FCore->DoEditDone();
      break;
    case VK_TAB:
      FCore->TabKey(shift, false);
      FCore->SetModifiedStateInt(FCore->CurY(), lmModified);
      break;
    case VK_RETURN:
      FCore->KeyPress(u'\r');
      break;
    case 22: PasteCommand(); return;
    case 24: CutCommand(); return;
    case VK_INSERT:
      if (shift) PasteCommand();
      else ToggleOverwriteKey();
      return;
    case VK_DELETE:
      if (Lines()->Count() == 0) return;
      if (shift) {
        CutCommand();
        return;
      }
      FCore->KeyDelete();
      break;
    default: return;
  }
  // Reached only by the cases that break; those that return leave the caret and repainting to the
  // command they call.
  CaretMoved(oldY);
  Invalidate();
}

void TScrCustomMemo::ToggleOverwriteKey() {
  // A handler can refuse the change by clearing allow; without one the mode switches.
  bool allow = true;
  if (OnOverwriteToggle) OnOverwriteToggle(this, allow);
  if (!allow) return;
  FCore->ToggleOverwrite();
}

void TScrCustomMemo::BlockIndentKey(bool Shift) {
  int x0, y0, x1, y1;
  FCore->NormalizeSelection(x0, y0, x1, y1);
  if (x1 == 0 && y1 > y0) --y1;
  const int n = FCore->TabSize();
  // A negative width takes the indent away again.
  FCore->BlockIndent(y0, y1, Shift ? -n : n, true);
  Invalidate();
}

void TScrCustomMemo::KeyPress(QChar& Key) {
  const QChar ch = Key;
  // Copying is handled before the flags and the read-only test, so it works in a text that cannot
  // be edited.
  if (ch.unicode() == 3) {
    KeyAction(3, {});
    return;
  }
  if (FDropNextChar) {
    // The character Ctrl+Space types.
    FDropNextChar = false;
    // The flag serves for one character only: it is already cleared, and anything other than a
    // space carries on as normal typing.
    if (ch == u' ') return;
  }
  // Only control characters are swallowed; a printable one gets through even when the flag is set.
  if (FSwallowChar && ch.unicode() < 0x20) {
    FSwallowChar = false;
    return;
  }
  FSwallowChar = false;
  const bool editable = !ReadOnly() && FCore->CanEdit();
  if (!(ch.unicode() == 1 || editable)) return;
  // On a collapsed line Enter is the one character let through.
  if (ch != u'\r' && FCore->HasFoldSummary(FCore->CurY()) &&
      !FCore->GetExpandNode(FCore->CurY()))
    return;
  TCustomControl::KeyPress(Key);
  // The inherited handling can cancel the character by making it null.
  if (Key.isNull()) return;
  // While the completion list is open it sees the character first, and one it takes is not
  // inserted here.
  if (CompletionListVisible() && CompletionChar(ch)) return;
  const int oldY = FCore->CurY();
  if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) {
    QChar typed = ch;
    if (CharCase == ecUpperCase) typed = typed.toUpper();
    else if (CharCase == ecLowerCase) typed = typed.toLower();
    FCore->KeyPress(typed);
    FCore->DoColumnChange();  // typing moves the caret without SetCurX
    CaretMoved(oldY);
    Invalidate();
    FCore->DoChange();
  } else if (ch.unicode() != 8 && ch.unicode() != 9) {
    KeyAction(ch == u'\r' ? uint16_t(VK_RETURN) : ch.unicode(), {});
  }
  // Runs after the insertion, so the trigger check sees the text with the new character in it.
  CheckPopupTriggers(ch);
}

// ---- mouse -------------------------------------------------------------------------------------

void TScrCustomMemo::PlaceCaretAtPoint(int X, int Y, TMouseButton Button, TShiftState Shift,
                                       bool IsMouseDown) {
  // A point outside the text area changes nothing, neither caret nor flags. The right and bottom
  // edges are already outside.
  const TRect tr = GetTextRect();
  if (X < tr.Left || X >= tr.Right || Y < tr.Top || Y >= tr.Bottom) return;
  const TPoint p = MouseToCursor(X, Y);
  if (IsMouseDown && FCore->HasSelection() && !Shift.Contains(ssShift)) {
    const int pos = FCore->TextFromPos(p.X, p.Y);
    const int start = FCore->SelStart();
    // A press strictly inside the selection may be the start of a drag, so the caret waits:
    // MouseMove turns it into a drag, MouseUp into a click. For a selection at offset 10 of length
    // 5, offsets 11 to 14 count; a press on either edge places the caret at once.
    if (pos > start && pos < start + FCore->SelLength()) {
      FSelButtonDown = true;
      return;
    }
  }
  const bool extend = IsMouseDown && Button == mbLeft && Shift.Contains(ssShift);
  if (extend) AnchorAtCaret(FCore.get());
  const int oldY = FCore->CurY();
  // A click past a line's end puts the caret at the end: the text is not padded by a click.
  const bool expand = FCore->AutoExpand;
  // Switched off just for these two calls and put back right after; nothing may return in between,
  // or the editor would stay in the wrong mode.
  FCore->AutoExpand = false;
  FCore->SetCurY(p.Y);
  FCore->SetCurX(p.X);
  FCore->AutoExpand = expand;
  // Makes MouseMove ignore the next move event, so the click itself does not begin a selection.
  FSelClick = true;
  // A placement that is not a left press leaves the selection as it was; callers that want it gone
  // clear it themselves, as MouseUp and DropText do.
  if (!IsMouseDown || Button != mbLeft) {
    CaretMoved(oldY);
    Invalidate();
    return;
  }
  // MouseMove extends the selection only while this is set, so a press that began in the gutter or
  // fold column does not select text.
  FLeftButtonDown = true;
  EndMove(extend, oldY);
  if (!extend) URLClick(FCore->CurY());
}

void TScrCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  HideCompletionList();
  FSelButtonDown = false;
  FSelDrag = false;
  // The point from which MouseMove measures whether a press inside the selection has become a
  // drag.
  FPressPoint = TPoint(X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  const TRect g = GetGutterRect(), f = GetFoldRect();
  const int line = RowToLine(PixelToCell(X, Y).Y);
  if (X < g.Right && Settings().Gutter.ShowGutter) {
    if (line < 0) return;
    if (Button == mbRight && OnGutterRightClick) OnGutterRightClick(this, line);
    // Without a double-click handler, the second press counts as one more ordinary gutter click.
    if (Button == mbLeft && Shift.Contains(ssDouble) && OnGutterDblClick)
      OnGutterDblClick(this, line);
    else if (Button == mbLeft) DoGutterClick(line);
    return;
  }
  if (X >= f.Left && X < f.Right && FoldColumnShown()) {
    if (Button != mbLeft || line < 0 || !FCore->IsNode(line)) return;
    const int oldY = FCore->CurY();
    // The caret goes to the node's own line before the toggle, so it is not left inside lines that
    // are about to be hidden.
    FCore->SetCurY(line);
    FCore->ClearSelection();
    // The top line is kept across the toggle so that the view does not jump.
    const int top = FCore->TopLine();
    FCore->ToggleNode(line);
    FCore->SetTopLine(top);
    CaretMoved(oldY);
    ScheduleScrollBars();
    Invalidate();
    // Called after the toggle, so the handler is given the new state.
    if (OnCodeFold) OnCodeFold(this, line, FCore->GetExpandNode(line));
    return;
  }
  if (Button == mbRight) {
    // The caret follows a right click outside the selection (the menu acts there).
    if (!FCore->HasSelection()) PlaceCaretAtPoint(X, Y, Button, Shift, false);
    return;
  }
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble)) {
    FSelButtonDown = false;
    // Passed as a plain placement without Shift, so the second press neither arms a drag on the
    // selection nor extends it.
    PlaceCaretAtPoint(X, Y, Button, {}, false);
    SelectWordAtCursor();
    FLeftButtonDown = false;
    return;
  }
  PlaceCaretAtPoint(X, Y, Button, Shift, true);
}

void TScrCustomMemo::SelectWordAtCursor() {
  const String s = FCore->LineText(FCore->CurY());
  // The range grows both ways from the caret, so a caret just behind a word still selects it: in
  // "foo bar" column 3 gives 0 to 3 and column 5 gives 4 to 7, if only the space delimits. Between
  // two delimiters nothing is selected.
  int a = std::min(FCore->CurX(), int(s.size())), b = a;
  auto isWord = [this](QChar c) { return !FCore->IsWordDelimiter(c); };
  while (a > 0 && isWord(s[a - 1])) --a;
  while (b < s.size() && isWord(s[b])) ++b;
  if (a == b) return;
  // The caret goes to the word's end, where the selection ends too, so a following Shift movement
  // extends it and AnchorAtCaret does not start afresh.
  FCore->SetCurX(b);
  FCore->SelectRange(a, FCore->CurY(), b, FCore->CurY());
  FCore->DoSelectionChange();
  PlaceCaret();
  Invalidate();
}

void TScrCustomMemo::DblClick() { TCustomControl::DblClick(); }

void TScrCustomMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FSelClick) {
    FSelClick = false;
    return;
  }
  if (FSelButtonDown) {
    // Two pixels on either axis make it a drag: from (100, 50), a move to (101, 51) is still a
    // click and one to (102, 50) is not.
    if (std::abs(X - FPressPoint.X) >= 2 || std::abs(Y - FPressPoint.Y) >= 2) {
      FSelButtonDown = false;
      if (OleDropSource) StartOleDrag(Shift);
      else if (!ReadOnly() && FMemoDragMode == dmAutomatic) FSelDrag = true;
    }
    return;
  }
  if (!Shift.Contains(ssLeft)) UpdateMouseCursor(X, Y);
  if (FSelDrag) {
    FDragPoint = MouseToCursor(X, Y);
    if (!FCore->AutoExpand)
      FDragPoint.X = std::min(FDragPoint.X, TrimmedLength(FCore->LineText(FDragPoint.Y)));
    // With AutoExpand on, the drop point may stand among trailing blanks but still not past the
    // line's last character.
    FDragPoint.X = std::min(FDragPoint.X, int(FCore->LineText(FDragPoint.Y).size()));
    Invalidate();
    return;
  }
  if (!Shift.Contains(ssLeft) || !FLeftButtonDown) return;
  const TPoint cell = PixelToCell(X, Y);
  const int count = Lines()->Count();
  // A pointer above the text counts as the first row, and one below the last line as the last
  // line.
  int line = RowToLine(std::max(0, cell.Y));
  if (line < 0) line = count - 1;
  // Selecting past the bottom or top scrolls.
  if (cell.Y >= VisibleRowCount() && TopLine() + VisibleRowCount() < count)
    SetTopLine(TopLine() + 1);
  else if (cell.Y < 0 && TopLine() > 0) {
    SetTopLine(TopLine() - 1);
    // The line was worked out before the scroll, so it is replaced by the new top line. Each move
    // event scrolls by one line at most.
    line = TopLine();
  }
  const int oldY = FCore->CurY();
  const bool expand = FCore->AutoExpand;
  FCore->AutoExpand = false;
  FCore->SetCurY(line);
  // A pointer left of the first column gives column 0.
  FCore->SetCurX(std::max(0, FCore->LeftCol() + cell.X));
  FCore->AutoExpand = expand;
  if (FCore->SelectionMode() == smBlock) FCore->SetBlockSelection(BlockFromAnchor(FCore.get()));
  FCore->ExtendSelection();
  CaretMoved(oldY);
  Invalidate();
}

void TScrCustomMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FLeftButtonDown = false;
  FSelClick = false;
  if (Button == mbLeft && FSelDrag) {
    FSelDrag = false;
    // The drag is over, so the drop point is set to a place outside the text before the text is
    // changed.
    FDragPoint = TPoint(-1, -1);
    DragSelectionTo(X, Y, Shift.Contains(ssCtrl));
    return;
  }
  // The press inside the selection never became a drag, so it is now treated as the click it was:
  // the selection goes and the caret moves. The second clear restarts the selection at the new
  // caret position.
  if (Button == mbLeft && FSelButtonDown) {
    FSelButtonDown = false;
    FCore->ClearSelection();
    PlaceCaretAtPoint(X, Y, Button, Shift, false);
    FCore->ClearSelection();
  }
}

void TScrCustomMemo::DoGutterClick(int LineNo) {
  // A handler replaces the editor's own action entirely.
  if (OnGutterClick) {
    OnGutterClick(this, LineNo);
    return;
  }
  // The editor's own: the caret goes to the line.
  const int oldY = FCore->CurY();
  FCore->SetCurY(LineNo);
  FCore->ClearSelection();
  CaretMoved(oldY);
  Invalidate();
}

// ---- dragging the selection -----------------------------------------------------------------

void TScrCustomMemo::DropText(int X, int Y, const String& S) {
  if (ReadOnly()) return;
  // If the point is outside the text area the caret stays put, and the text goes in at its present
  // position.
  PlaceCaretAtPoint(X, Y, mbLeft, {}, false);
  FCore->ClearSelection();
  FCore->SetSelection(S);
  Invalidate();
}

void TScrCustomMemo::DragSelectionTo(int X, int Y, bool Copy) {
  // A drop that cannot be carried out ends here, before anything is changed.
  if (ReadOnly() || !FCore->CanEdit() || !FCore->HasSelection()) return;
  const String text = FCore->Selection();
  const int len = int(text.size());
  int x0, y0, x1, y1;
  FCore->NormalizeSelection(x0, y0, x1, y1);
  const TPoint target = MouseToCursor(X, Y);
  // The target as an offset; a target past a line's end is its end.
  const int tx = std::min(target.X, int(FCore->LineText(target.Y).size()));
  // Offsets into the whole text make the target and the two ends comparable with one test, even
  // across lines.
  const int pt = FCore->TextFromPos(tx, target.Y);
  const int p0 = FCore->TextFromPos(x0, y0), p1 = FCore->TextFromPos(x1, y1);
  const int oldY = FCore->CurY();
  // Both ends count as inside, and this holds for a copy as well.
  if (pt >= p0 && pt <= p1) {
    // Dropped onto itself: the caret goes there and nothing moves.
    FCore->SetCursor(tx, target.Y);
    FCore->ClearSelection();
    CaretMoved(oldY);
    Invalidate();
    return;
  }
  int insertAt = pt;
  {
    // Joins the deletion and the insertion into one undo step, which ends with this block.
    TUndoGroupGuard group(FCore->UndoList());
    if (!Copy && pt > p1) {
      // The target lies after the text that goes: insert first, then delete.
      int ix, iy;
      // Inserting behind the selection leaves its coordinates valid for the deletion. Moving "ab"
      // in "abcdef" to offset 4 gives "abcdabef", then "cdabef"; the moved text now starts at 4 -
      // 2 = 2.
      FCore->PosFromText(pt, ix, iy);
      FCore->SetCursor(ix, iy);
      FCore->ClearSelection();
      FCore->SetSelection(text);
      FCore->SelectRange(x0, y0, x1, y1);
      FCore->DeleteSelectionEx(false);
      insertAt = pt - len;
    } else {
      // Here a moved text goes to a place before itself, so deleting it first does not shift pt:
      // "ef" in "abcdef" moved to offset 1 gives "abcd", then "aefbcd". A copy skips the deletion,
      // so pt holds for it on either side.
      if (!Copy) {
        FCore->SelectRange(x0, y0, x1, y1);
        FCore->DeleteSelectionEx(false);
      }
      int ix, iy;
      FCore->PosFromText(pt, ix, iy);
      FCore->SetCursor(ix, iy);
      FCore->ClearSelection();
      FCore->SetSelection(text);
    }
  }
  // The text is left selected at its new place with the caret at its end, so it can be dragged
  // again or extended with Shift. The positions are worked out only now, since the edits may have
  // changed the line numbers.
  int sx, sy, ex, ey;
  FCore->PosFromText(insertAt, sx, sy);
  FCore->PosFromText(insertAt + len, ex, ey);
  FCore->SetCursor(ex, ey);
  FCore->SelectRange(sx, sy, ex, ey);
  CaretMoved(oldY);
  Invalidate();
}

}  // namespace orv
