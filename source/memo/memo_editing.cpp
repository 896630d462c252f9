// The editing commands of the core: typing, Delete and Backspace, new lines with auto-indent
// and automatic block closing, Tab with smart tabs, line deletion, block indent, code snippets,
// word-end processing, and the word look-ups they rest on.

#include "source/memo/memo_core.h"

#include "source/memo/memo_styler.h"
#include "source/memo/memo_undo.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

namespace {

bool IsSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// Tabs are not counted, so a line that starts with a tab has an indent of 0 for auto-indent, block
// closing and unindent.
int LeadingBlanks(const String& S) {
  int n = 0;
  while (n < S.size() && S[n] == u' ') ++n;
  return n;
}

// The block-closing tests: a text matches a keyword when it is not empty and occurs inside it.
bool MatchesKeyword(const String& Text, const String& Keyword) {
  // The text must lie inside the keyword, not the other way round: "BEG" matches "begin", but
  // "begins" does not.
  return !Text.isEmpty() && Keyword.toUpper().contains(Text.toUpper());
}

}  // namespace

String TScrMemoCore::GetIndentString() const {
  if (!AutoIndent) return {};
  return String(LeadingBlanks(LineText(FCurY)), u' ');
}

void TScrMemoCore::InsertChar(QChar Ch) {
  TScrMemoStrings* lines = Lines();
  EnsureOneLine();
  if (FCurY >= lines->Count()) SetCurY(FCurY);
  // The caret position before the edit is kept for the undo steps, because FCurX moves several
  // times below.
  const int x0 = FCurX, y0 = FCurY;
  String line = LineText(FCurY);
  String ins;
  bool overwritten = false;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    if (Ch != u'\t') {
      // A caret beyond the end of the line is reached by padding with blanks: at column 5 of a
      // 3-character line, two are added before the character goes in.
      if (line.size() < FCurX) line += String(FCurX - line.size(), u' ');
      ins = String(Ch);
    } else if (FOverwrite) {
      // In overwrite mode Tab moves the caret over existing text and adds blanks only for the part
      // past the line end. With FTabSize 4, the caret at 3 and a length of 5, the caret goes to 5
      // and 4 + 3 - 5 = 2 blanks follow, ending at 7.
      if (FCurX + FTabSize < line.size()) {
        FCurX += FTabSize;
      } else {
        const int oldX = FCurX;
        FCurX = int(line.size());
        ins = String(std::max(FTabSize + oldX - int(line.size()), 0), u' ');
      }
    } else {
      if (line.size() < FCurX) line += String(FCurX - line.size(), u' ');
      ins = String(FTabSize, u' ');
    }
    if (FOverwrite && Ch != u'\t' && FCurX < line.size()) {
      // This step needs the old character, so it is recorded before the line changes. The
      // overwritten flag then keeps the insert step further down from being added as well.
      AddUndoStep(new TOverwriteCharUndo(x0, y0, x0 + 1, y0, String(line[FCurX])));
      line[FCurX] = Ch;
      overwritten = true;
    } else {
      line.insert(FCurX, ins);
    }
    lines->SetStrings(FCurY, line);
  }
  FCurX += int(ins.size());
  UpdateWrap();
  SetCurX(FCurX);
  ClearSelection();
  // The insert step is created after UpdateWrap and SetCurX, so it stores the position where the
  // caret finally came to rest.
  if (!overwritten) AddUndoStep(new TInsertCharUndo(x0, y0, FCurX, FCurY, ins));
  LinesChanged();
  DoEditDone();
}

void TScrMemoCore::DeleteChar(int X0, int Y0) {
  if (!CanEdit()) return;
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0) return;
  // X0 of -1 stands for the Delete key. BackspaceChar has already moved the caret and passes the
  // position it came from, which the undo step needs as its starting point.
  const bool backspace = X0 != -1;
  const int bx = backspace ? X0 : FCurX, by = backspace ? Y0 : FCurY;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    ClearSelection();
    const String line = LineText(FCurY);
    String removed;
    // What will vanish is worked out before the deletion: the character at the caret, or "\r" for
    // the line break when the caret is at or past the line end. At the end of the last line it
    // stays empty, and no undo step is made.
    if (FCurX < line.size()) {
      removed = String(line[FCurX]);
    } else if (FCurY + 1 < lines->Count()) {
      removed = QStringLiteral("\r");
    }
    if (!removed.isEmpty()) {
      {
        // The list is flagged as performing while DeleteAtCaret runs, and the step for this
        // deletion is added once the flag is back. The previous value is restored, not False, so a
        // deletion made during an undo leaves the flag as it found it.
        const bool performing = UndoList()->IsPerforming();
        UndoList()->SetIsPerforming(true);
        auto performed = ScopeExit([this, performing] { UndoList()->SetIsPerforming(performing); });
        DeleteAtCaret(false);
      }
      AddUndoStep(new TDeleteCharUndo(bx, by, FCurX, FCurY, removed, backspace));
    }
    UpdateWrap();
    FSelStartX = FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
  }
  LinesChanged();
  DoEditDone();
}

int TScrMemoCore::SmartBackTarget() const {
  // On the first two lines the search is skipped and Backspace goes back one column.
  if (FCurY < 2) return FCurX - 1;
  for (int y = FCurY - 1; y >= 0; --y) {
    const String s = LineText(y);
    // The search runs left from the column before the caret to the start of a word. With the caret
    // at 8 and "  foo bar" above, it starts at 7 inside "bar" and stops at 6. A shorter line is
    // entered from its end, and a line that is blank up to there sends the search one line higher.
    int c = std::min(FCurX - 1, int(s.size()));
    while (c >= 0 && (c >= s.size() || IsSpaceOrTab(s[c]))) --c;
    if (c < 0) continue;
    while (c > 0 && !IsSpaceOrTab(s[c - 1])) --c;
    return c;
  }
  return FCurX - 1;
}

void TScrMemoCore::BackspaceChar(bool AllowSmart) {
  TScrMemoStrings* lines = Lines();
  const int x0 = FCurX, y0 = FCurY;
  if (AllowSmart && SmartTabs && FCurY < lines->Count() && FCurX >= 1) {
    const String line = LineText(FCurY);
    bool blanks = true;
    // The smart step applies only when all the text left of the caret is spaces; a single tab or
    // letter there leads to the ordinary one-character deletion.
    for (int i = 0; i < FCurX && i < line.size() && blanks; ++i) blanks = line[i] == u' ';
    if (blanks) {
      const int target = std::max(SmartBackTarget(), 0);
      const String removed = line.mid(target, FCurX - target);
      {
        auto refresh = ScopedValue(FLetRefresh, false);
        lines->SetStrings(FCurY, line.left(target) + line.mid(FCurX));
        FCurX = target;
      }
      auto* step = new TDeleteBufUndo(x0, y0, FCurX, FCurY, removed);
      // The caret started at the right end of the removed blanks, so their range is given
      // separately from the caret positions. With the caret at 6 and a target of 2, the range
      // covers columns 2 to 6.
      step->SetRange(target, y0, x0, y0);
      AddUndoStep(step);
      LinesChanged();
      return;
    }
  }
  // One position left (the end of the line above from column 0), then delete there.
  if (FCurX > 0) {
    FCurX = std::min(FCurX - 1, std::max(lines->LineLength(FCurY), FCurX - 1));
  } else if (FCurY > 0) {
    // From column 0 the caret goes to the end of the line above, where DeleteChar finds the line
    // break and joins the two lines.
    FCurY -= 1;
    FCurX = lines->LineLength(FCurY);
  } else {
    return;
  }
  DeleteChar(x0, y0);
  ClearSelection();
}

void TScrMemoCore::DeleteWordLeft() {
  // This copy stays usable while characters go, because the test below looks only left of the
  // caret, where nothing has changed yet.
  const String line = LineText(FCurY);
  for (;;) {
    const int x = FCurX, y = FCurY;
    BackspaceChar(false);
    if (FCurX == x && FCurY == y) break;
    if (FCurY != y) break;
    // The test follows the deletion, so a blank right before the caret goes together with the word
    // in front of it. In "foo bar" with the caret at 7, "bar" is removed and the loop stops at
    // column 4. Joining the line above also ends the loop.
    if (FCurX == 0 || FCurX > line.size() || line[FCurX - 1] == u' ') break;
  }
}

void TScrMemoCore::NewLine() {
  if (!CanEdit()) return;
  TScrMemoStrings* lines = Lines();
  int recorded = 0;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    EnsureOneLine();
    SetCurY(FCurY);
    const int x0 = FCurX, y0 = FCurY;
    if (FMarkerList.Markers().HigherMarkerThanLine(FCurY)) FMarkerList.Markers().Shift(FCurY, 1);
    const String line = LineText(FCurY);
    const String indent = GetIndentString();
    // With the caret past the line end the break falls at the end of the text, and no blanks are
    // added to reach the caret.
    const int split = std::min(FCurX, int(line.size()));
    String rest = line.mid(split);
    // The blanks Enter drops from the moved part are undo steps of their own, linked to the new
    // line, so that undo gives the line back as it was.
    qsizetype end = rest.size();
    while (end > 0 && rest[end - 1] <= u' ') --end;
    const String trailing = rest.mid(end);
    rest.truncate(end);
    String leading;
    if (AutoIndent) {
      // Blanks at the front of the moved part are dropped because the new line gets the indent of
      // the old one instead. Splitting "    a  b " at column 5 leaves "    a" and makes "    b",
      // with the caret at column 4.
      const int n = LeadingBlanks(rest);
      leading = rest.left(n);
      rest.remove(0, n);
    }
    if (!leading.isEmpty()) {
      auto* step = new TDeleteBufUndo(split, y0, split, y0, leading);
      step->SetRange(split, y0, split + int(leading.size()), y0);
      AddUndoStep(step);
      ++recorded;
    }
    if (!trailing.isEmpty()) {
      // The leading blanks are already gone when this step applies, so the position is counted
      // without them: in the example above 5 + 1 = 6, not 8.
      const int at = split + int(rest.size());
      auto* step = new TDeleteBufUndo(at, y0, at, y0, trailing);
      step->SetRange(at, y0, at + int(trailing.size()), y0);
      // The first recorded step stays unlinked and the later ones are linked to the one before, so
      // the chain ends with the new-line step.
      step->SetLinkedUndo(recorded > 0);
      AddUndoStep(step);
      ++recorded;
    }
    lines->SetStrings(FCurY, line.left(split));
    lines->DoInsert(FCurY + 1, indent + rest);
    // When the break is made in front of the text, the whole statement moves down, and its debug
    // marks have to go with it.
    if (OnlyBlanks(line.left(split)) && !rest.isEmpty())
      CarryDebugMarks(FCurY, true, FCurY + 1, false);
    FCurY += 1;
    FCurX = int(indent.size());
    ClearSelection();
    TUndo* step = UndoLineByLine
                      ? new TNewLineUndo(x0, y0, FCurX, FCurY, QStringLiteral("\r") + indent)
                      : new TInsertCharUndo(x0, y0, FCurX, FCurY, QStringLiteral("\r") + indent);
    step->SetLinkedUndo(recorded > 0);
    AddUndoStep(step);
  }
  LinesChanged();
  DoEditDone();
}

bool TScrMemoCore::AutoBlockClose() {
  TScrCustomMemoStyler* styler = ActiveStyler();
  // A False from here tells KeyPress that nothing was inserted and that it should make an ordinary
  // new line.
  if (!styler || !styler->AutoBlockEnd) return false;
  if (!MatchesKeyword(WordTillCursor(), styler->BlockStart)) return false;
  TScrMemoStrings* lines = Lines();
  const int indent = LeadingBlanks(LineText(FCurY));
  // Both walks read a line without its trailing delimiters: the block above ends with "end;"
  // as often as the one below, and a routine closed above must stop the count.
  const auto blockText = [&](int Y) {
    String t = LineText(Y).trimmed();
    while (!t.isEmpty() && IsDelimiter(t.back())) t.chop(1);
    return t;
  };
  int opened = 0;
  // Openers above are counted up to the nearest closer, and closers below down to the nearest
  // opener. The caret's own line is in neither count.
  for (int y = FCurY - 1; y >= 0; --y) {
    const String t = blockText(y);
    if (MatchesKeyword(t, styler->BlockEnd)) break;
    if (MatchesKeyword(t, styler->BlockStart)) ++opened;
  }
  int closed = 0;
  for (int y = FCurY + 1; y < lines->Count(); ++y) {
    const String t = blockText(y);
    if (MatchesKeyword(t, styler->BlockStart)) break;
    if (MatchesKeyword(t, styler->BlockEnd)) ++closed;
  }
  // Fewer openers above than closers below means the block just typed already has its end. With
  // one opener above and one closer below, that closer belongs to the outer block, so a new one is
  // inserted.
  if (opened < closed) return false;
  InsertText(QStringLiteral("\r\r") + String(indent, u' ') + styler->BlockEnd +
             styler->LineDelimiter);
  // The caret goes to the empty line between the two keywords, two columns in from the block. With
  // an indent of 4, "end" and ";", a caret at column 8 after the insertion gives 8 - 3 - 1 + 2 =
  // 6.
  const int x = FCurX - int(styler->BlockEnd.size()) - int(styler->LineDelimiter.size()) + 2;
  SetCurY(FCurY - 1);
  SetCurX(x);
  return true;
}

String TScrMemoCore::SmartFill() const {
  for (int y = FCurY - 1; y >= 0; --y) {
    // The added line break acts as a stop for the word scan and lets a line that ends right at the
    // caret still decide the result, which is then an empty string.
    const String s = LineText(y) + QLatin1String("\r\n");
    if (s.size() <= FCurX) continue;
    int c = FCurX;
    while (c < s.size() && !IsSpaceOrTab(s[c]) && s[c] != u'\r' && s[c] != u'\n') ++c;
    while (c < s.size() && IsSpaceOrTab(s[c])) ++c;
    // The fill reaches the start of the next word above. With the caret at 0 under "int  x" the
    // scan passes "int" and two blanks, giving 5 spaces. The nearest line that is long enough
    // decides, even if it gives nothing.
    return c > FCurX ? String(c - FCurX, u' ') : String();
  }
  return {};
}

void TScrMemoCore::TabKey(bool Shift, bool Ctrl) {
  if (!CanEdit()) return;
  TScrMemoStrings* lines = Lines();
  if (!SmartTabs || lines->Count() == 0) {
    // Without smart tabs Ctrl+Tab does nothing, and Shift+Tab moves the caret left without
    // touching the text. The smart branch further down does not look at either key.
    if (Ctrl) return;
    if (Shift) {
      SetCurX(std::max(FCurX - FTabSize, 0));
      return;
    }
    InsertChar(u'\t');
    Invalidate();
    DoEditDone();
    return;
  }
  const String pad = SmartFill();
  if (pad.isEmpty()) {
    InsertChar(u'\t');
    Invalidate();
  } else {
    const int x0 = FCurX, y0 = FCurY;
    const String line = LineText(FCurY);
    String rest = line.mid(FCurX);
    // Blanks and control characters at the end of the line are dropped here, as NewLine does with
    // the part it moves.
    qsizetype end = rest.size();
    while (end > 0 && rest[end - 1] <= u' ') --end;
    rest.truncate(end);
    {
      auto refresh = ScopedValue(FLetRefresh, false);
      String head = line.left(FCurX);
      if (head.size() < FCurX) head += String(FCurX - head.size(), u' ');
      lines->SetStrings(FCurY, head + pad + rest);
      FCurX += int(pad.size());
    }
    AddUndoStep(new TInsertCharUndo(x0, y0, FCurX, FCurY, pad));
  }
  LinesChanged();
  DoEditDone();
}

void TScrMemoCore::DeleteLine() {
  if (!CanEdit()) return;
  // No undo step is asked for while the line list reports that it is already deleting.
  DeleteLineAt(!Lines()->Deleting());
}

void TScrMemoCore::DeleteLineAt(bool RecordUndo) {
  TScrMemoStrings* lines = Lines();
  EnsureOneLine();
  const int y = std::clamp(FCurY, 0, lines->Count() - 1);
  ClearLineErrors(y);
  const int x0 = FCurX, y0 = FCurY;
  const String text = LineText(y);
  FCurX = 0;
  FMarkerList.Markers().RemoveMarker(y);
  // The last remaining line is emptied instead of removed, so the text keeps at least one line.
  const bool emptied = lines->Count() == 1;
  // Fold regions go while y still names the line being deleted; after the deletion the same index
  // belongs to its successor.
  if (!emptied) RemoveFoldRegionsAt(y);
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    if (emptied) {
      lines->SetStrings(0, String());
    } else {
      // Deleting the bottom line moves the caret up. Elsewhere FCurY stays and now points at the
      // line that moved into the gap.
      if (y == lines->Count() - 1) FCurY = y - 1;
      lines->DeleteLineOnly(y);
      FStyleCache.Invalidate(y - 1);
      // Marks below the deleted line move up with their lines; a bookmark of the deleted line
      // goes to the line above it.
      for (int k = 0; k < 10; ++k) {
        const int line = FBookmarkList.Items(k);
        if (line > y || (line == y && line > 0)) FBookmarkList.SetItems(k, line - 1);
      }
      FMarkerList.Markers().Shift(y + 1, -1);
    }
  }
  ClearSelection();
  Invalidate();
  if (RecordUndo) AddUndoStep(new TDeleteLineUndo(x0, y0, 0, FCurY, text, y, emptied));
  LinesChanged();
  DoEditDone();
}

void TScrMemoCore::BlockIndent(int FromLine, int ToLine, int Indent, bool AllowUndo) {
  if (FromLine > ToLine) std::swap(FromLine, ToLine);
  TScrMemoStrings* lines = Lines();
  std::vector<int> removed;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    for (int y = FromLine; y <= ToLine; ++y) {
      if (y < 0 || y >= lines->Count()) {
        // A line outside the text still gets an entry, so that when unindenting, entry i belongs
        // to line FromLine + i.
        removed.push_back(0);
        continue;
      }
      const String s = LineText(y);
      if (Indent >= 1) {
        lines->SetStrings(y, String(Indent, u' ') + s);
      } else {
        // A line gives up no more blanks than it has: with Indent -4 and two leading spaces, 2 is
        // removed and recorded. The undo step needs these counts because the lines can differ.
        const int n = std::min(LeadingBlanks(s), -Indent);
        removed.push_back(n);
        if (n > 0) lines->SetStrings(y, s.mid(n));
      }
    }
  }
  if (AllowUndo) {
    auto* step = new TIndentUndo(FCurX, FCurY, FromLine, ToLine, Indent);
    step->FRemoved = std::move(removed);
    AddUndoStep(step);
  }
  Invalidate();
  DoNotifyChange();
}

void TScrMemoCore::InsertCodeAtCursor(const String& Code) {
  const String indent = GetIndentString();
  String processed;
  // px and py follow where the caret would be as the text grows, until "\a" freezes them. With an
  // indent of 2, "begin\r\a\rend" puts the caret at column 2 of the line below "begin". Without
  // "\a" it ends up after the code.
  int px = FCurX, py = FCurY;
  bool fixed = false;
  for (qsizetype i = 0; i < Code.size(); ++i) {
    const QChar c = Code[i];
    if (c == u'\r') {
      // CR LF breaks a line like a bare CR.
      if (i + 1 < Code.size() && Code[i + 1] == u'\n') ++i;
      processed += QLatin1String("\r\n") + indent;
      if (!fixed) {
        ++py;
        px = int(indent.size());
      }
    } else if (c == u'\a') {
      fixed = true;
    } else if (c < u' ') {
      // Other control characters are dropped, including tabs and a line feed that has no carriage
      // return before it.
      continue;
    } else {
      processed += c;
      if (!fixed) ++px;
    }
  }
  ClearSelection();
  if (!processed.isEmpty()) SetSelection(processed);
  SetCursor(px, py);
  SetFocus();
}

void TScrMemoCore::ReplaceWordBeforeCursor(const String& Word, const String& NewWord) {
  const String line = LineText(FCurY);
  // The word is taken to end right at the caret, so its start follows from its length. The undo
  // step keeps the whole old line, and the caret moves by the difference in length: "dont" to "do
  // not" shifts it by 2.
  const int start = std::max(FCurX - int(Word.size()), 0);
  PutLineText(FCurY, line.left(start) + NewWord + line.mid(FCurX));
  AddUndoStep(new TCorrectUndo(FCurY, line));
  FCurX += int(NewWord.size()) - int(Word.size());
}

bool TScrMemoCore::WordEndProcessing(QChar Ch) {
  static const String ends = QStringLiteral("\t\r !\"(,.:;=?[");
  // The typed character is not in the text yet, so the caret still stands right behind the
  // finished word.
  if (!ends.contains(Ch)) return false;
  TScrMemoChecker* checker = FMemoChecker;
  auto correctWord = [&] {
    String word = WordBeforeCursor();
    if (word.isEmpty()) return;
    const String old = word;
    checker->CorrectWord(FCurY, FCurX, word);
    if (word != old) {
      const String line = LineText(FCurY);
      PutLineText(FCurY, line.left(FCurX - old.size()) + word + line.mid(FCurX));
      checker->AddCorrectUndo(FCurY, line);
      FCurX += int(word.size()) - int(old.size());
    }
  };
  if (checker) {
    if (Ch == u'\r') {
      // The line modes act on Enter alone, while the two word modes also act on the other
      // word-ending characters.
      switch (checker->AutoCorrectType) {
        case acLineCorrect:
          checker->CorrectLine(FCurY);
          SetCurX(Lines()->LineLength(FCurY));
          break;
        case acLineCheck: checker->CheckLine(FCurY); break;
        case acWordCheck: checker->CheckWord(FCurY, FCurX, WordBeforeCursor()); break;
        case acWordCorrect: correctWord(); break;
        case acNone: break;
      }
    } else if (!WordBeforeCursor().isEmpty()) {
      if (checker->AutoCorrectType == acWordCorrect) correctWord();
      else if (checker->AutoCorrectType == acWordCheck)
        checker->CheckWord(FCurY, FCurX, WordBeforeCursor());
    }
  }
  if (WordCompleteWanted() || (FAutoCorrect.Active && FAutoCorrect.OldValue()->Count() > 0)) {
    // The word is read again because the checker may just have replaced it.
    const String word = WordBeforeCursor();
    if (!word.isEmpty()) {
      String newWord = word;
      // The string list's IndexOf ignores case; the lists match with it.
      for (int i = 0; i < FAutoCorrect.OldValue()->Count(); ++i) {
        // This comparison distinguishes case, so an entry "teh" leaves "Teh" alone. The first
        // match ends the search, and an entry without a partner at the same index in NewValue
        // leaves the word unchanged.
        if (FAutoCorrect.OldValue()->Strings(i) != word) continue;
        if (i < FAutoCorrect.NewValue()->Count()) newWord = FAutoCorrect.NewValue()->Strings(i);
        break;
      }
      DoWordComplete(word, newWord);
      if (newWord != word) ReplaceWordBeforeCursor(word, newWord);
    }
  }
  return true;
}

void TScrMemoCore::KeyPress(QChar Ch) {
  if (FReadOnly) return;
  if (Ch == u'\b') {
    if (DelErase && HasSelection()) DeleteSelection();
    else BackspaceChar();
    SetModifiedStateInt(FCurY, lmModified);
    return;
  }
  // Word-end processing comes before the selection is deleted and the character inserted, because
  // both would move the caret away from the word.
  WordEndProcessing(Ch);
  if (DelErase && HasSelection()) DeleteSelection();
  if (Ch == u'\r') {
    EnsureOneLine();
    // The starting line is kept so that the line that was split and those down to the new caret
    // line are all marked.
    const int y = FCurY;
    if (!AutoBlockClose()) NewLine();
    MarkLinesModified(y, FCurY);
  } else if (Ch == u'\t') {
    TabKey(false, false);
    SetModifiedStateInt(FCurY, lmModified);
  } else {
    InsertChar(Ch);
    SetModifiedStateInt(FCurY, lmModified);
  }
}

void TScrMemoCore::KeyDelete() {
  if (FReadOnly) return;
  if (DelErase && HasSelection()) DeleteSelection();
  else DeleteChar(-1, 0);
  SetModifiedStateInt(FCurY, lmModified);
}

void TScrMemoCore::ToggleOverwrite() {
  // The step receives the mode as it was before the switch.
  AddUndoStep(new TInsertOverwriteUndo(FOverwrite));
  FOverwrite = !FOverwrite;
  DoStatusChange();
}

// ---- words ----------------------------------------------------------------------------------

bool TScrMemoCore::IsWordDelimiter(QChar Ch) const {
  return !(Ch.isLetterOrNumber() || Ch == u'_');
}

bool TScrMemoCore::IsTokenDelimiter(QChar Ch) const {
  switch (Ch.unicode()) {
    case u' ': case u'"': case u'\'': case u'(': case u')': case u',': case u'.': case u':':
    case u';': case u'=': case u'[': case u']':
      return true;
    default:
      return false;
  }
}

bool TScrMemoCore::IsDelimiter(QChar Ch) const {
  if (Ch == u' ') return true;
  // The delimiters depend on the active styler; without one, a space is the only delimiter.
  const TScrCustomMemoStyler* styler = ActiveStyler();
  return styler && styler->FirstSymbols().contains(Ch);
}

bool TScrMemoCore::IsFullWordDelimiter(QChar Ch) const { return Ch == u' '; }

bool TScrMemoCore::IsFullWordCursorDelimiter(QChar Ch) const {
  return Ch == u' ' || Ch == u'\'' || Ch == u'"' || Ch == u'(' || Ch == u')' || Ch == u'.';
}

bool TScrMemoCore::IsTokenCursorDelimiter(QChar Ch) const {
  return Ch == u' ' || Ch == u'\'' || Ch == u'"' || Ch == u')' || Ch == u';';
}

String TScrMemoCore::WordAt(int X, int Y, bool (TScrMemoCore::*Delimiter)(QChar) const) const {
  if (Y < 0 || Y >= Lines()->Count()) return {};
  const String s = LineText(Y);
  if (X < 0 || X > s.size()) return {};
  // X is a position between characters, so the scan runs left and right from it and X may equal
  // the line length. In "foo bar", position 3 still gives "foo". With delimiters on both sides the
  // result is empty.
  int start = X;
  while (start > 0 && !(this->*Delimiter)(s[start - 1])) --start;
  int end = X;
  while (end < s.size() && !(this->*Delimiter)(s[end])) ++end;
  return s.mid(start, end - start);
}

String TScrMemoCore::WordAtXY(int X, int Y) const {
  return WordAt(X, Y, &TScrMemoCore::IsWordDelimiter);
}

String TScrMemoCore::FullWordAtXY(int X, int Y) const {
  return WordAt(X, Y, &TScrMemoCore::IsFullWordDelimiter);
}

String TScrMemoCore::TokenAtXY(int X, int Y) const {
  return WordAt(X, Y, &TScrMemoCore::IsTokenDelimiter);
}

String TScrMemoCore::WordAtCursor() const {
  // A caret below the last line uses the last line. An empty text gives -1, which WordAt answers
  // with an empty string.
  return WordAt(FCurX, std::min(FCurY, Lines()->Count() - 1), &TScrMemoCore::IsWordDelimiter);
}

String TScrMemoCore::FullWordAtCursor() const {
  return WordAt(FCurX, std::min(FCurY, Lines()->Count() - 1),
                &TScrMemoCore::IsFullWordCursorDelimiter);
}

String TScrMemoCore::TokenAtCursor() const {
  return WordAt(FCurX, std::min(FCurY, Lines()->Count() - 1),
                &TScrMemoCore::IsTokenCursorDelimiter);
}

String TScrMemoCore::WordBeforeCursor() const {
  const String s = LineText(std::min(FCurY, Lines()->Count() - 1));
  if (FCurX > s.size()) return {};
  int start = FCurX;
  while (start > 0 && !IsWordDelimiter(s[start - 1])) --start;
  // The part right of the caret is left out: with the caret at 3 in "foobar" the result is "foo".
  return s.mid(start, FCurX - start);
}

String TScrMemoCore::WordTillCursor() const {
  const String s = LineText(std::min(FCurY, Lines()->Count() - 1));
  if (FCurX > s.size()) return {};
  int start = FCurX;
  while (start > 0 && !IsTokenDelimiter(s[start - 1])) --start;
  // Unlike WordBeforeCursor this stops at the token delimiters, so "x+begin" counts as one text
  // and does not trigger the block closing.
  return s.mid(start, FCurX - start);
}

}  // namespace orv
