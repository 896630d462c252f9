// Code completion and parameter hints: when they open, what they list and show, the keys
// while the list is open, and the overridable hooks the IDE's editor answers through.

#include "source/memo/control/memo_control.h"

#include "platform/classes/strings.h"
#include "platform/gui/dropdown.h"
#include "platform/gui/forms.h"
#include "platform/gui/timer.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <algorithm>
#include <climits>

namespace orv {

namespace {

// The entry without its kind prefix ("procedure ") upper-cased.
String WithoutKind(const String& Entry) {
  // The cut falls at the first blank, whatever stands before it: "procedure Foo(A: Integer)" gives
  // "FOO(A: INTEGER)", and an entry with no blank is kept whole. The result is upper-case, so a
  // prefix compared with it has to be upper-case as well.
  const int blank = int(Entry.indexOf(u' '));
  return (blank >= 0 ? Entry.mid(blank + 1) : Entry).toUpper();
}

// The characters that bound the word an accepted entry overwrites. CompletionPrefix stops at a
// different set: quotes end a word there, square brackets and commas do not.
bool IsInsertBoundary(QChar Ch) {
  return QStringLiteral(" (),.[]").contains(Ch);
}

}  // namespace

// ---- the character classes --------------------------------------------------------------------

bool TScrCustomMemo::IsCompletionStartChar(QChar Ch) {
  return Settings().AutoCompletion.StartToken.contains(Ch);
}

// True as soon as one of the start characters occurs anywhere in Text, not just at its end.
bool TScrCustomMemo::HasCompletionStartToken(const String& Text) {
  for (QChar c : Settings().AutoCompletion.StartToken)
    if (Text.contains(c)) return true;
  return false;
}

// With this default no typed character posts a parameter hint from CheckPopupTriggers; an override
// has to name the characters.
bool TScrCustomMemo::IsParameterHintStartChar(QChar) { return false; }

// Characters that are typed into the text while the list stays open and narrows. CompletionChar
// tests this class before the accept characters, so a character in both narrows the list.
bool TScrCustomMemo::IsCompletionWordChar(QChar Ch) {
  return Ch.isLetter() || Ch.category() == QChar::Number_DecimalDigit || Ch == u'-' ||
         Ch == u'_' || Ch.unicode() == 189;
}

// While this answers false, the accept branch of CompletionChar is not taken and a space that
// inserts an entry is not typed itself.
bool TScrCustomMemo::IsCompletionAcceptChar(QChar) { return false; }

// ---- the slots the IDE's editor overrides -------------------------------------------------------

void TScrCustomMemo::DoGetAutoCompletionList(const String& Token, TStringList* List) {
  // List already holds the styler's matching words when it gets here. What is appended after them
  // is dropped and asked for again at each update of the open list.
  if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, Token, List);
}

// Index comes in as -1, meaning no preference. Left so, the callers select the first entry shown.
void TScrCustomMemo::DoGetAutoCompletionListIndex(const String& Token, TStringList* List,
                                                  int& Index) {
  if (OnGetAutoCompletionListIndex) OnGetAutoCompletionListIndex(this, Token, List, Index);
}

void TScrCustomMemo::DoGetParameterHint(const String& Token, String& Hint, bool& Handled) {
  if (OnGetParameterHint) OnGetParameterHint(this, Token, Hint, Handled);
}

// Leaves the handled flag false, which makes UpdateParameterHint search the caret's line itself.
// An override that sets it must also set the last flag, or the hint is hidden.
void TScrCustomMemo::DoGetParameterHintInfo(String&, int&, bool&, bool&) {}

// Whether Entry is changed decides how it goes in: a changed text is inserted exactly as given, an
// unchanged one is first reduced to its identifier.
void TScrCustomMemo::DoInsertAutoCompletionEntry(String& Entry) {
  if (OnInsertAutoCompletionEntry) OnInsertAutoCompletionEntry(this, Entry);
}

// ---- the completion list ----------------------------------------------------------------------

void TScrCustomMemo::FillAutoCompletionList(const String& Prefix) {
  // Starts from nothing, so entries added earlier by the event are lost too. An empty Prefix takes
  // every word of the styler.
  FAutoCompleteList->Clear();
  const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
  if (styler) {
    const TStringList* words = styler->AutoCompletion();
    for (int i = 0; i < words->Count(); ++i)
      if (Prefix.isEmpty() || WithoutKind(words->Strings(i)).startsWith(Prefix))
        FAutoCompleteList->AddObject(words->Strings(i), words->Objects(i));
  }
  // Marks where the styler's words end. UpdateAutoCompletionList deletes everything past this
  // count before it asks the event again.
  FFilledCandidates = FAutoCompleteList->Count();
}

void TScrCustomMemo::ShowCompletionList() {
  const TMemoCompletionSettings& s = Settings().AutoCompletion;
  if (!s.Active || ReadOnly()) return;
  const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
  // Without a handler the styler is the sole source, so it must exist and have words. With a
  // handler the list may open even when there is no styler.
  if (styler && !OnGetAutoCompletionList) {
    if (styler->AutoCompletion()->Count() == 0) return;
  } else if (!OnGetAutoCompletionList) {
    return;
  }
  // After a start-token character the list completes what follows it (the token at the caret
  // would hold the qualifier, which no word of the list starts with).
  const String prefix = FAutoCompleteDot ? CompletionPrefix() : FCore->TokenAtCursor().toUpper();
  bool show = true;
  if (OnBeforeAutoCompletion) OnBeforeAutoCompletion(this, prefix, show);
  if (!show) return;
  // The styler's words go in first: the fill clears the list and would wipe out whatever the event
  // had added.
  FillAutoCompletionList(prefix);
  DoGetAutoCompletionList(prefix, FAutoCompleteList.get());
  int index = -1;
  DoGetAutoCompletionListIndex(prefix, FAutoCompleteList.get(), index);
  if (index < 0) index = 0;
  // Tested after the event has had its turn, since the handler alone may supply the candidates.
  if (FAutoCompleteList->Count() == 0) return;

  if (!FCompletion) FCompletion = new TMemoCompletion(this);
  TStringList* items = FCompletion->Items();
  items->Clear();
  for (int i = 0; i < FAutoCompleteList->Count(); ++i)
    items->AddObject(FAutoCompleteList->Strings(i), FAutoCompleteList->Objects(i));
  FCompletion->Measure();
  if (OnStartAutoCompletion) OnStartAutoCompletion(this);
  PlaceCompletion();
  FCompletion->SetItemIndex(index);
  // The timer may fire after more letters have followed the start character. The token at the dot
  // point then ends in a letter and narrows the list at once; a token that still ends in a start
  // character filters nothing. The update can also close the list again when no entry matches.
  if (FAutoCompleteDot) {
    String token = FCore->TokenAtXY(FDotPoint.X, FDotPoint.Y);
    if (!token.isEmpty() && s.StartToken.contains(token.back())) token.clear();
    if (!token.isEmpty()) UpdateAutoCompletionList(token.toUpper());
  }
  Invalidate();
}

void TScrCustomMemo::PlaceCompletion() {
  const TMemoCompletionSettings& s = Settings().AutoCompletion;
  int width = s.AutoWidth ? FCompletion->AutoAdaptWidth() : s.Width;
  // A MaxWidth of 0 or less sets no limit. With 300, a measured width of 420 is cut to 300.
  if (s.MaxWidth > 0 && s.MaxWidth < width) width = s.MaxWidth;
  // However small the set height is, one item and 2 pixels more fit in.
  const int height = std::max(FCompletion->ItemHeight() + 2, s.Height);
  // A window of its own at the screen point below the caret, so that neither the editor's
  // edges nor its form's cut it off.
  const TRect text = GetTextRect();
  const int row = LineToRow(FCore->CurY());
  const int column = FCore->CurX() - FCore->LeftCol();
  const TPoint at = ClientToScreen(
      Point(text.Left + 2 + column * FCellW, text.Top + 2 + (row + 1) * FCellH + 2));
  // Within the work area of the nearest monitor: moved left to end 10 pixels inside, above the
  // line when it does not fit below.
  const TRect area = PopupArea(at);
  // In an area from 0 to 1920, a list 300 wide asked for at 1800 moves to 1610. If the list is
  // wider than the area, the left edge wins and the right side runs over.
  const int x = std::max(area.Left, std::min(at.X, area.Right - width - 10));
  int y = std::max(area.Top, at.Y);
  // Flipped above, the list ends just over the caret's row. With at.Y 1000, a cell height of 16, a
  // list height of 200 and a bottom of 1080, 1200 exceeds 1070, so y becomes 1000 - 16 - 200 - 4 =
  // 780 and the list ends at 980.
  if (y + height > area.Bottom - 10) y = std::max(area.Top, at.Y - FCellH - height - 4);
  ShowPopupWindow(FCompletion, this, TRect(x, y, x + width, y + height));
}

TRect TScrCustomMemo::PopupArea(TPoint ScreenPoint) const {
  if (TMonitor* monitor = Screen ? Screen->MonitorFromPoint(ScreenPoint, mdNearest) : nullptr)
    return monitor->WorkareaRect();
  // No screen to keep them on: nothing moves them.
  constexpr int unbounded = INT_MAX / 4;
  // A quarter of INT_MAX leaves room for the callers to add and subtract window sizes without
  // integer overflow.
  return TRect(-unbounded, -unbounded, unbounded, unbounded);
}

// Filters the candidates already gathered into the visible items. The styler's words are not
// fetched again here, so a shorter prefix needs FillAutoCompletionList first. Prefix must be
// upper-case, as the keys it is compared with are.
void TScrCustomMemo::UpdateAutoCompletionList(const String& Prefix) {
  if (!FCompletion) return;
  // The candidates the event gave last time go: it gives them again for this prefix.
  while (FAutoCompleteList->Count() > FFilledCandidates)
    FAutoCompleteList->Delete(FAutoCompleteList->Count() - 1);
  int index = -1;
  DoGetAutoCompletionList(Prefix, FAutoCompleteList.get());
  DoGetAutoCompletionListIndex(Prefix, FAutoCompleteList.get(), index);
  const TMemoCompletionSettings& s = Settings().AutoCompletion;
  TStringList* items = FCompletion->Items();
  items->Clear();
  for (int i = 0; i < FAutoCompleteList->Count(); ++i) {
    bool keep = Prefix.isEmpty();
    if (!keep) {
      String key = WithoutKind(FAutoCompleteList->Strings(i));
      // A qualifier does not count for the match: "procedure TFoo.Bar" becomes "TFOO.BAR" and then
      // "BAR".
      if (const int dot = int(key.indexOf(u'.')); dot >= 0) key = key.mid(dot + 1);
      // For the prefix "AR", the key "BAR" stays when matching anywhere in the name and goes when
      // FromFirstChar is set.
      keep = s.FromFirstChar ? key.startsWith(Prefix) : key.contains(Prefix);
    }
    if (!keep) continue;
    // Without a choice from the event, the first entry that passes the filter is selected. The
    // count is read before the entry is added, so it is that entry's index.
    if (index < 0) index = items->Count();
    items->AddObject(FAutoCompleteList->Strings(i), FAutoCompleteList->Objects(i));
  }
  // Nothing matches what was typed: the list closes instead of staying up empty.
  if (items->Count() == 0) {
    HideCompletionList();
    return;
  }
  FCompletion->Measure();
  FCompletion->SetItemIndex(std::max(0, index));
  int width = s.AutoWidth ? FCompletion->AutoAdaptWidth() : s.Width;
  if (s.MaxWidth > 0 && s.MaxWidth < width) width = s.MaxWidth;
  // Without SizeDropDown the window keeps the width it opened with, however the items change.
  if (s.SizeDropDown) FCompletion->SetWidth(width);
  FCompletion->Invalidate();
}

void TScrCustomMemo::HideCompletionList() {
  // The early return means the hide event fires once for each time the list was up, even if
  // several paths ask to close it.
  if (!CompletionListVisible()) return;
  TMemoCompletionSettings& s = Settings().AutoCompletion;
  // The current size is written back into the settings. AutoWidth has to go off with it, or the
  // next PlaceCompletion would measure the items and ignore the stored width.
  if (s.KeepLastSize) {
    s.AutoWidth = false;
    s.Width = FCompletion->Width();
    s.Height = FCompletion->Height();
  }
  // The window is hidden, not destroyed; ShowCompletionList creates it once and uses it again.
  HidePopupWindow(FCompletion);
  Invalidate();
  if (OnHideAutoComplete) OnHideAutoComplete(this);
}

bool TScrCustomMemo::CompletionListVisible() const {
  return FCompletion && FCompletion->Visible();
}

// Returns what the user has typed so far of the wanted name, upper-cased for the filters. It reads
// the line as it stands, so a keystroke has to be applied before this is called.
String TScrCustomMemo::CompletionPrefix() const {
  if (FAutoCompleteDot) {
    // What was typed after the dot.
    if (FCore->CurY() != FDotPoint.Y || FCore->CurX() < FDotPoint.X) return {};
    // Columns count the characters before the caret: in "Foo.Ba" with the dot point at 4 and the
    // caret at 6, two characters from index 4 give "BA".
    return FCore->LineText(FDotPoint.Y).mid(FDotPoint.X, FCore->CurX() - FDotPoint.X).toUpper();
  }
  // The word before the caret.
  const String line = FCore->LineText(FCore->CurY());
  // The caret may stand beyond the end of the line; without the limit the scan would index past
  // the text.
  int start = std::min(FCore->CurX(), int(line.size()));
  const int end = start;
  while (start > 0 && !QStringLiteral(" '\"().").contains(line[start - 1])) --start;
  return line.mid(start, end - start).toUpper();
}

// Replaces the word at the caret with the selected entry and closes the list. With AllowBrackets
// an entry that has a parameter list also gets "()", the caret between them and a parameter hint.
// Without a valid selection nothing is inserted and the list stays open.
void TScrCustomMemo::InsertAutoCompletionEntry(bool AllowBrackets) {
  if (!FCompletion) return;
  const int index = FCompletion->ItemIndex();
  if (index < 0 || index >= FCompletion->Count()) return;
  const String item = FCompletion->Item(index);
  String s = item;
  DoInsertAutoCompletionEntry(s);
  bool brackets = false;
  // The event left the entry alone, so it is cut to its name: "function Max(A, B: Integer):
  // Integer" loses its kind, the identifier ends at the bracket as "Max", and with brackets
  // allowed "Max()" goes in.
  if (s == item) {
    const int blank = int(s.indexOf(u' '));
    if (blank >= 0) s = s.mid(blank + 1);
    int end = 0;
    while (end < s.size() && !QStringLiteral(" (.:;").contains(s[end])) ++end;
    const String identifier = s.left(end);
    brackets = AllowBrackets && s.contains(u'(');
    s = brackets ? identifier + QStringLiteral("()") : identifier;
  }
  // The word the entry replaces.
  const int y = FCore->CurY();
  const String line = FCore->LineText(y);
  int from = 0, to = FCore->CurX();
  const String dotToken = FCore->TokenAtXY(FDotPoint.X, FDotPoint.Y);
  // Normally the whole word around the caret is replaced, including its part after the caret. If
  // the token at the dot point holds no start character, the replaced range runs from the dot
  // point to the caret and the text behind the caret stays.
  if (!FAutoCompleteDot || HasCompletionStartToken(dotToken)) {
    from = std::min(FCore->CurX(), int(line.size()));
    while (from > 0 && !IsInsertBoundary(line[from - 1])) --from;
    while (to < line.size() && !IsInsertBoundary(line[to])) ++to;
  } else {
    from = FDotPoint.X;
  }
  HideCompletionList();
  if (OnAutoCompletion) OnAutoCompletion(this);
  // Taken before the edit, because CaretMoved is told the line the caret came from.
  const int oldY = FCore->CurY();
  FCore->SelectRange(from, y, to, y);
  FCore->SetCurX(to);
  FCore->SetSelection(s);
  // One step back from behind "()" puts the caret between the brackets, where the parameters are
  // typed.
  if (brackets) FCore->SetCurX(FCore->CurX() - 1);
  FCore->ClearSelection();
  CaretMoved(oldY);
  Invalidate();
  // Has to come after the caret is placed: the search for the routine runs backwards from the
  // caret and gives up at a closing bracket.
  if (brackets) ShowParameterHint();
}

void TScrCustomMemo::CompletionTimerFired(TObject*) {
  // Switched off first, so one typed start character opens the list at most once.
  FCompletionTimer->SetEnabled(false);
  const TMemoCompletionSettings& s = Settings().AutoCompletion;
  if (!s.Active || !s.AutoDisplay) return;
  if (FCore->FullWordAtXY(FCore->CurX() - 1, FCore->CurY()).isEmpty()) return;
  FAutoCompleteDot = true;
  // The caret as it is now, not where it was when the start character was typed. CompletionPrefix
  // is therefore empty at this moment and grows with what is typed from here on.
  FDotPoint = TPoint(FCore->CurX(), FCore->CurY());
  ShowCompletionList();
}

// Returns true when the key is used up and the editor must not act on it. The list window must
// already exist, since the default branch calls into it without a test.
bool TScrCustomMemo::CompletionKey(uint16_t Key) {
  switch (Key) {
    case VK_RETURN:
      InsertAutoCompletionEntry(true);
      return true;
    // Tab closes the list without inserting anything, just as Escape does. Neither raises the
    // cancel event; that belongs to CancelAutoCompletion.
    case VK_TAB:
    case VK_ESCAPE:
      HideCompletionList();
      PlaceCaret();
      return true;
    // Deletes behind the caret, so the prefix before it is unchanged and the list needs no new
    // filter.
    case VK_DELETE:
      if (!ReadOnly()) KeyAction(VK_DELETE, {});
      return true;
    case VK_BACK: {
      // The text is changed first, because the tests and the prefix below read it as it is after
      // the deletion.
      if (!ReadOnly()) KeyAction(VK_BACK, {});
      // Back over the dot: the list closes; else it widens again.
      const String word = FCore->FullWordAtCursor();
      if (FAutoCompleteDot && (FCore->CurY() != FDotPoint.Y || FCore->CurX() < FDotPoint.X) &&
          !word.contains(u'.') && !word.contains(u')')) {
        HideCompletionList();
        return true;
      }
      const String prefix = CompletionPrefix();
      // A shorter prefix can match words that an earlier fill left out: a list filled for "FO" has
      // no "FILE" to show once the prefix is "F". So the fill has to precede the update.
      FillAutoCompletionList(prefix);
      UpdateAutoCompletionList(prefix);
      return true;
    }
    default:
      return FCompletion->HandleKey(Key);
  }
}

// Returns true when the character is dealt with here, false when the editor still has to type it.
bool TScrCustomMemo::CompletionChar(QChar Ch) {
  if (Ch == u'\r' || Ch.unicode() == 27 || Ch == u'\t') return true;  // taken by the key
  auto typeChar = [this](QChar C) {
    const int oldY = FCore->CurY();
    FCore->KeyPress(C);
    CaretMoved(oldY);
    Invalidate();
    FCore->DoChange();
  };
  // A space accepts the entry and is then dropped, unless it is an accept character too.
  if (Ch == u' ') {
    InsertAutoCompletionEntry(true);
    if (IsCompletionAcceptChar(Ch)) typeChar(Ch);
    return true;
  }
  if (IsCompletionWordChar(Ch)) {
    // Typed before the update, so that the new prefix already contains this character.
    typeChar(Ch);
    UpdateAutoCompletionList(CompletionPrefix());
    return true;
  }
  if (IsCompletionAcceptChar(Ch)) {
    // The entry goes in as it is listed, then the character is typed after it and may start
    // the next list or a parameter hint.
    InsertAutoCompletionEntry(false);
    // The insertion above adds no brackets of its own, so an accept character "(" after "Max"
    // gives "Max(" and not "Max()(".
    typeChar(Ch);
    CheckPopupTriggers(Ch);
    return true;
  }
  CancelAutoCompletion();
  return false;  // typed by the editor as any character
}

void TScrCustomMemo::CancelAutoCompletion() {
  if (!CompletionListVisible()) return;
  // Raised while the list is still up; HideCompletionList then raises the hide event as well, so a
  // cancelled list reports both, in this order.
  if (OnCancelAutoCompletion) OnCancelAutoCompletion(this);
  HideCompletionList();
}

// ---- parameter hints ----------------------------------------------------------------------------

String TScrCustomMemo::HintCaseKey(const String& S) const {
  // Both sides of a comparison have to pass through here, the caret's line as well as the styler's
  // entries, or names differing in case would not match.
  return Settings().CaseSensitive ? S : S.toUpper();
}

// Scans backwards from the caret for the open bracket of the call, counting delimiters on the way.
// With "(" and "," as the styler's characters, "FOO(A, B" at column 8 gives ParamIndex 1, Name
// "FOO" and the result 3. It returns -1 when the caret is in no open call, and 0 with an empty
// Name when the line's start is reached without a bracket.
int TScrCustomMemo::FindRoutineBeforeCaret(const String& Line, int Col, int& ParamIndex,
                                           String& Name) const {
  const TScrCustomMemoStyler* styler = FCore->ActiveStyler();
  const THintParameter defaults;
  const THintParameter& h = styler ? *styler->HintParameter() : defaults;
  ParamIndex = 0;
  Name.clear();
  int pos = std::min(Col, int(Line.size()));  // 1-based: the character before the caret
  int blanks = 0;
  bool found = false;
  while (pos > 0 && !found && blanks < 5) {
    const QChar c = Line[pos - 1];
    if (c == h.HintCharWriteDelimiter) ++ParamIndex;
    // Five blanks or class delimiters in a row end the search; any other character starts the
    // count anew.
    if (c == u' ' || c == h.HintClassDelimiter) ++blanks;
    else blanks = 0;
    if (c == h.HintCharEnd) return -1;  // that call is closed already
    if (c == h.HintCharStart) found = true;
    --pos;
  }
  if (blanks >= 5) return -1;
  if (!found) return pos;
  // The name: backwards from before the bracket to a blank, a bracket or the line's start.
  int p = pos;
  while (p > 0) {
    const QChar c = Line[p - 1];
    if (c == u' ' || c == h.HintCharStart || c == h.HintCharEnd) break;
    Name.prepend(c);
    --p;
  }
  return pos;
}

// Finds the routine and parameter at the caret and loads the hint window's text. True means that
// the window exists and has its parts, which ShowParameterHint relies on. False does not always
// mean hidden: some exits leave a visible hint as it is.
bool TScrCustomMemo::UpdateParameterHint() {
  const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
  if (!styler || Lines()->Count() == 0) return false;
  if (FCore->GetLineStartStyle(FCore->CurY()).isComment > 0) return false;
  String token;
  int paramIndex = 0;
  bool handled = false, show = false;
  // The hook may name the routine and parameter itself. If it does not handle the request, the
  // caret's line is searched instead.
  DoGetParameterHintInfo(token, paramIndex, handled, show);
  if (!handled) {
    const String line = HintCaseKey(FCore->LineText(FCore->CurY()));
    if (FindRoutineBeforeCaret(line, FCore->CurX(), paramIndex, token) == -1) {
      HideParameterHint();
      return false;
    }
  } else if (!show) {
    HideParameterHint();
    return false;
  }
  token = token.trimmed();
  // No name before an open bracket (the caret on a further line of a call, say): the window
  // keeps its state, so a call written over several lines keeps its hint.
  if (token.isEmpty()) return false;
  const THintParameter& h = *styler->HintParameter();
  String hint;
  handled = false;
  DoGetParameterHint(token, hint, handled);
  if (!handled) {
    // The styler's entries are looked up by bare name: with "." as class delimiter, "LIST.ADD"
    // becomes "ADD".
    if (const int dot = int(token.lastIndexOf(h.HintClassDelimiter)); dot >= 0)
      token = token.mid(dot + 1);
    // The bracket makes the prefix test match whole names: "ADD(" does not fit an entry
    // "ADDALL(...)", which "ADD" would. The first entry that fits is taken.
    if (!h.HintCharStart.isNull() && !token.endsWith(h.HintCharStart)) token += h.HintCharStart;
    for (int i = 0; i < h.Parameters()->Count(); ++i)
      if (const String entry = h.Parameters()->Strings(i); HintCaseKey(entry).startsWith(token)) {
        hint = entry;
        break;
      }
  }
  if (hint.isEmpty()) {
    HideParameterHint();
    return false;
  }
  // The parameter list alone.
  if (const int open = int(hint.indexOf(h.HintCharStart)); open >= 0) hint = hint.mid(open + 1);
  if (const int close = int(hint.indexOf(h.HintCharEnd)); close >= 0) hint = hint.left(close);
  // Splits the list around the current parameter. For "A; B; C" and paramIndex 1, the first
  // separator sets start to 2 and the second sets end to 5, giving "A;", " B;" and " C". The last
  // parameter has no separator after it, so end keeps the full length.
  int start = 0, end = int(hint.size()), count = 0;
  for (int i = 0; i < hint.size(); ++i) {
    if (hint[i] != h.HintCharWriteDelimiter && hint[i] != h.HintCharDelimiter) continue;
    ++count;
    if (count == paramIndex) start = i + 1;
    if (count == paramIndex + 1) {
      end = i + 1;
      break;
    }
  }
  start = std::min(start, end);
  const String part2 = hint.mid(start, end - start);
  if (!FParamHint) FParamHint = new TMemoParameterHint(this);
  FParamHint->SetParts(hint.left(start), part2, hint.mid(end), part2.isEmpty() ? 1 : 2);
  if (OnRetrievedParameterHint) OnRetrievedParameterHint(this, token, part2);
  // Up for a while after each change; a delay of 0 keeps it up.
  FHintTimer->SetEnabled(false);
  // A negative delay leaves the timer's interval as it was.
  if (Settings().AutoHintParameterDelay >= 0)
    FHintTimer->SetInterval(unsigned(Settings().AutoHintParameterDelay));
  FHintTimer->SetEnabled(true);
  return true;
}

void TScrCustomMemo::ShowParameterHint() {
  const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
  if (!styler) return;
  const int row = LineToRow(FCore->CurY());
  if (row < 0 || row > VisibleRowCount()) return;
  // Must precede every use of FParamHint below, since the window is created in there on first
  // need.
  if (!UpdateParameterHint()) return;
  const THintParameter& h = *styler->HintParameter();
  // Colours are taken from the styler at each showing, so a change of styler reaches the window
  // that is being reused.
  FParamHint->SetColor(TColor(h.BkColor));
  FParamHint->Font()->SetColor(TColor(h.TextColor));
  const TSize size = FParamHint->Extent();
  // A window of its own at the screen point below (or above) the caret's line; while it shows
  // it keeps its left edge as the caret moves along the call.
  const TRect text = GetTextRect();
  const TPoint at = ClientToScreen(Point(
      text.Left + 2 + (FCore->CurX() - FCore->LeftCol()) * FCellW,
      Settings().AutoHintParameterPosition == hpAboveCode ? text.Top + 2 + (row - 1) * FCellH - 4
                                                          : text.Top + 2 + (row + 1) * FCellH));
  const TRect area = PopupArea(at);
  int x = FParamHint->Visible() ? FParamHint->Left() : at.X;
  x = std::max(area.Left, std::min(x, area.Right - size.cx));
  // The 5 pixels kept free at the bottom are the ones added to the window's height below, so the
  // whole window stays above the area's lower edge.
  const int y = std::max(area.Top, std::min(at.Y, area.Bottom - size.cy - 5));
  ShowPopupWindow(FParamHint, this, TRect(x, y, x + size.cx, y + size.cy + 5));
  FParamHint->Invalidate();
}

void TScrCustomMemo::HintTimerFired(TObject*) {
  // One shot for each change of the hint; UpdateParameterHint starts it again.
  FHintTimer->SetEnabled(false);
  HideParameterHint();
}

void TScrCustomMemo::HideParameterHint() {
  if (FParamHint && FParamHint->Visible()) HidePopupWindow(FParamHint);
}

bool TScrCustomMemo::ParameterHintVisible() const { return FParamHint && FParamHint->Visible(); }

void TScrCustomMemo::WMParamHint(TMessage&) { ShowParameterHint(); }

// Called once the character is in the text. A start character of an active completion takes
// precedence over a hint; with completion inactive the same character may still raise one. The
// list waits for the timer, while the hint is posted and so runs after the current message is
// done.
void TScrCustomMemo::CheckPopupTriggers(QChar Ch) {
  if (IsCompletionStartChar(Ch) && Settings().AutoCompletion.Active) {
    // A delay of 0 or less becomes 1, so the timer gets a positive interval.
    FCompletionTimer->SetInterval(unsigned(std::max(1, Settings().AutoCompletion.Delay)));
    FCompletionTimer->SetEnabled(true);
  } else if (IsParameterHintStartChar(Ch) && AutoHintParameters() != hpNone) {
    // After the character is in: the hint reads the text with it.
    PostMessage(Handle(), WM_USER + 1, 0, 0);
  }
}

}  // namespace orv
