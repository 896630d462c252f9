/*
 * Connects a memo editor to a search or search-and-replace dialog, either the built-in one that
 * each component creates or a separate window assigned to it. Dialog events arrive at the
 * Dialog... handlers, which turn the options of the dialog in use into a bit mask and drive the
 * memo through the memo_search functions. Execute has to come first for an assigned window,
 * because that is where its events are bound and its text is filled in. FEndReached carries a
 * failed search over to the next one, which then starts from an end of the text instead of the
 * caret. FMemo and the assigned window belong to others and are dropped when they announce their
 * removal.
 */
#include "source/memo/control/memo_find_dialogs.h"

#include "platform/gui/dialogs.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_search_bridge.h"
#include "source/memo/memo_core.h"

namespace orv {

// The published members are registered beside the editor's (memo_published.cpp).

namespace {

// The editor's extended options from a dialog's: down, case and whole word; no wrap-around.
uint16_t SearchBits(TFindOptions Options) {
  // Starts from no bits, so a dialog without frDown searches upwards.
  uint16_t bits = 0;
  if (Options.Contains(frDown)) bits |= freDown;
  if (Options.Contains(frMatchCase)) bits |= freMatchCase;
  if (Options.Contains(frWholeWord)) bits |= freWholeWord;
  return bits;
}

// A message with "%s" takes the search text; one without shows as it is.
void ShowNotFound(const String& Message, const String& Text) {
  // Works on a copy, so the component's NotFoundMessage keeps its placeholder for the next miss.
  String shown = Message;
  const int at = int(shown.indexOf(QStringLiteral("%s")));
  // Only the first "%s" is filled in, and the inserted text is not scanned again: "No %s here"
  // with "cat" finds the placeholder at 3 and gives "No cat here", while a search text that itself
  // contains "%s" is shown literally.
  if (at >= 0) shown.replace(at, 2, Text);
  TMsgDlgButtons ok;
  ok.Include(mbOK);
  MessageDlg(shown, mtInformation, ok);
}

// Lets callers raise an event without checking whether a handler is assigned.
void Fire(const TNotifyEvent& Event, TObject* Sender) {
  if (Event) Event(Sender);
}

}  // namespace

// ---- find ------------------------------------------------------------------------------------

TScrMemoFindDialog::TScrMemoFindDialog(TComponent* AOwner)
    : TComponent(AOwner), FDialog(new TFindDialog(this)) {
  // The built-in dialog is bound once, here, since it is never exchanged; an assigned window is
  // bound in Execute instead. Passing this as the owner ties the dialog's lifetime to the
  // component.
  FDialog->OnFind = Bind<&TScrMemoFindDialog::DialogFind>(this);
  FDialog->OnClose = Bind<&TScrMemoFindDialog::DialogClose>(this);
  FDialog->OnShow = Bind<&TScrMemoFindDialog::DialogShow>(this);
}

TScrMemoFindDialog::~TScrMemoFindDialog() = default;

// The notification moves with the pointer: the old memo stops reporting to this component before
// the new one starts. Null detaches the memo, after which the handlers do nothing and Execute
// throws.
void TScrMemoFindDialog::SetAdvMemo(TScrCustomMemo* Value) {
  if (FMemo) memo_search::AsComponent(FMemo)->RemoveFreeNotification(this);
  FMemo = Value;
  if (FMemo) memo_search::AsComponent(FMemo)->FreeNotification(this);
}

void TScrMemoFindDialog::SetFindDialog(TAdvFindDialog* Value) {
  if (Value == FFindDialog) return;
  if (FFindDialog) FFindDialog->RemoveFreeNotification(this);
  FFindDialog = Value;
  if (FFindDialog) FFindDialog->FreeNotification(this);
}

// Clears the pointer to whichever partner is being destroyed, so that the null checks elsewhere
// hold and SearchText falls back to the built-in dialog. The memo is compared through AsComponent,
// as its class is known to this component only by way of the bridge.
void TScrMemoFindDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FMemo && AComponent == memo_search::AsComponent(FMemo)) FMemo = nullptr;
  if (AComponent == FFindDialog) FFindDialog = nullptr;
}

String TScrMemoFindDialog::FindText() const { return FDialog->FindText(); }
void TScrMemoFindDialog::SetFindText(const String& Value) { FDialog->SetFindText(Value); }
TFindOptions TScrMemoFindDialog::Options() const { return FDialog->Options(); }
void TScrMemoFindDialog::SetOptions(TFindOptions Value) { FDialog->SetOptions(Value); }

// The assigned window has priority over the built-in dialog, and its text is read at each search,
// so edits made while it is open count at once.
String TScrMemoFindDialog::SearchText() const {
  return FFindDialog ? FFindDialog->FindText() : FDialog->FindText();
}

bool TScrMemoFindDialog::Execute() {
  if (!FMemo) throw Exception(QStringLiteral("No memo assigned."));
  // A new session searches from the caret, even if the last one ended with a miss.
  FEndReached = false;
  memo_search::SetSearching(FMemo, true);
  if (FFindDialog) {
    FFindDialog->OnFind = Bind<&TScrMemoFindDialog::DialogFind>(this);
    FFindDialog->OnInternalFindPrevious = Bind<&TScrMemoFindDialog::DialogFindPrevious>(this);
    FFindDialog->OnClose = Bind<&TScrMemoFindDialog::DialogClose>(this);
    FFindDialog->OnSetMarker = Bind<&TScrMemoFindDialog::DialogSetMarker>(this);
    FFindDialog->OnFindEditChange = Bind<&TScrMemoFindDialog::DialogTextChange>(this);
    FFindDialog->OnShow = Bind<&TScrMemoFindDialog::DialogShow>(this);
    // The built-in dialog also stores the FindText property, so its text is copied into the
    // assigned window before that is shown, replacing what was there.
    FFindDialog->SetFindText(FindText());
    return FFindDialog->Execute();
  }
  return FDialog->Execute();
}

void TScrMemoFindDialog::CloseDialog() { FDialog->CloseDialog(); }

void TScrMemoFindDialog::DialogFind(TObject*) {
  Find(false);
  // The closing follows the search whether or not it found anything, and applies to the built-in
  // dialog only; an assigned window stays open.
  if (CloseOnFind && !FFindDialog) {
    FDialog->CloseDialog();
    Fire(OnCloseOnFind, this);
  }
}

void TScrMemoFindDialog::DialogFindPrevious(TObject*) { Find(true); }

// Forgetting the reached end here means a later Find continues from the caret. The memo may
// already be gone when the dialog closes, hence the check.
void TScrMemoFindDialog::DialogClose(TObject*) {
  FEndReached = false;
  if (FMemo) memo_search::SetSearching(FMemo, false);
  Fire(OnClose, this);
}

void TScrMemoFindDialog::DialogShow(TObject*) { Fire(OnShow, this); }

void TScrMemoFindDialog::DialogSetMarker(TObject*) {
  if (FMemo) memo_search::ToggleBookmark(FMemo);
}

void TScrMemoFindDialog::DialogTextChange(TObject*, String& AText) {
  if (!FMemo) return;
  // An empty string is passed when highlighting is off or the edit field has been emptied, so the
  // highlight follows the field on every change.
  memo_search::SetHighlight(FMemo, AutoHighlight && !AText.isEmpty() ? AText : String());
}

uint16_t TScrMemoFindDialog::SearchOptions(bool Previous, bool& Wrap) const {
  Wrap = false;
  if (!FFindDialog) return SearchBits(FDialog->Options());
  const auto o = FFindDialog->Options();
  uint16_t bits = 0;
  // Previous reverses the window's own direction: with fdoDown set it searches up, and with
  // fdoDown clear it searches down.
  if (o.Contains(TAdvFindDialog::fdoDown) != Previous) bits |= freDown;
  if (o.Contains(TAdvFindDialog::fdoCaseSensitive)) bits |= freMatchCase;
  if (o.Contains(TAdvFindDialog::fdoWholeWordOnly)) bits |= freWholeWord;
  if (o.Contains(TAdvFindDialog::fdoExpression)) bits |= freExpression;
  Wrap = o.Contains(TAdvFindDialog::fdoWrapAtEndOfFile);
  return bits;
}

void TScrMemoFindDialog::Find(bool Previous) {
  if (!FMemo) return;
  if (FEndReached) {
    // After the end was reached the search starts over.
    FEndReached = false;
    if (Previous) {
      // Searching backwards restarts behind the last character of the last line, so that a match
      // at the very end is still found.
      const int last = memo_search::LastLine(FMemo);
      memo_search::SetCaret(FMemo, memo_search::LineLength(FMemo, last), last);
    } else {
      memo_search::SetCaret(FMemo, 0, 0);
      memo_search::Select(FMemo, 0, 0, 0, 0);
    }
  }
  bool wrap = false;
  const uint16_t options = SearchOptions(Previous, wrap);
  const String text = SearchText();
  // A negative result means no match; the test below relies on that.
  int found = memo_search::FindText(FMemo, text, options);
  if (found < 0) {
    if (DisplayMessage) ShowNotFound(NotFoundMessage, text);
    Fire(OnFindDone, this);
    // Without wrap-around the miss is only remembered, and the next call moves the caret to an end
    // before it searches.
    if (!wrap) {
      FEndReached = true;
      return;
    }
    // Once more from the other end.
    int x, y;
    // Only the line, y, is used later, to go back if the second search fails too.
    memo_search::GetCaret(FMemo, x, y);
    memo_search::Select(FMemo, 0, 0, 0, 0);
    // The starting line follows the direction actually searched, taken from the bits after
    // Previous was applied: the first line going down, the last going up.
    memo_search::SetCaretLine(FMemo, options & freDown ? 0 : memo_search::LastLine(FMemo));
    found = memo_search::FindText(FMemo, text, options);
    if (found < 0) {
      FEndReached = true;
      memo_search::SetCaretLine(FMemo, y);
      if (DisplayMessage) ShowNotFound(NotFoundMessage, text);
      Fire(OnFindDone, this);
      return;
    }
  }
  // Reached after a match at the first attempt or after wrapping, so OnFindText here means that
  // something was found.
  if (FocusMemo) memo_search::Focus(FMemo);
  Fire(OnFindText, this);
}

// ---- find and replace ------------------------------------------------------------------------

TScrMemoFindReplaceDialog::TScrMemoFindReplaceDialog(TComponent* AOwner)
    : TComponent(AOwner), FDialog(new TReplaceDialog(this)) {
  FDialog->OnFind = Bind<&TScrMemoFindReplaceDialog::DialogFind>(this);
  FDialog->OnReplace = Bind<&TScrMemoFindReplaceDialog::DialogReplace>(this);
  FDialog->OnClose = Bind<&TScrMemoFindReplaceDialog::DialogClose>(this);
  FDialog->OnShow = Bind<&TScrMemoFindReplaceDialog::DialogShow>(this);
}

TScrMemoFindReplaceDialog::~TScrMemoFindReplaceDialog() = default;

// Same hand-over as in the find component: unregister from the old memo first, then register with
// the new one, with null allowed.
void TScrMemoFindReplaceDialog::SetAdvMemo(TScrCustomMemo* Value) {
  if (FMemo) memo_search::AsComponent(FMemo)->RemoveFreeNotification(this);
  FMemo = Value;
  if (FMemo) memo_search::AsComponent(FMemo)->FreeNotification(this);
}

void TScrMemoFindReplaceDialog::SetReplaceDialog(TAdvReplaceDialog* Value) {
  if (Value == FReplaceDialog) return;
  if (FReplaceDialog) FReplaceDialog->RemoveFreeNotification(this);
  FReplaceDialog = Value;
  if (FReplaceDialog) FReplaceDialog->FreeNotification(this);
}

// Once the replace window is gone, SearchText and NewText read the built-in dialog again, and
// ReplaceAll returns without doing anything.
void TScrMemoFindReplaceDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FMemo && AComponent == memo_search::AsComponent(FMemo)) FMemo = nullptr;
  if (AComponent == FReplaceDialog) FReplaceDialog = nullptr;
}

String TScrMemoFindReplaceDialog::FindText() const { return FDialog->FindText(); }
void TScrMemoFindReplaceDialog::SetFindText(const String& Value) { FDialog->SetFindText(Value); }
String TScrMemoFindReplaceDialog::ReplaceText() const { return FDialog->ReplaceText(); }
void TScrMemoFindReplaceDialog::SetReplaceText(const String& Value) {
  FDialog->SetReplaceText(Value);
}
TFindOptions TScrMemoFindReplaceDialog::Options() const { return FDialog->Options(); }
void TScrMemoFindReplaceDialog::SetOptions(TFindOptions Value) {
  FDialog->SetOptions(Value);
}

String TScrMemoFindReplaceDialog::SearchText() const {
  return FReplaceDialog ? FReplaceDialog->FindText() : FDialog->FindText();
}

String TScrMemoFindReplaceDialog::NewText() const {
  return FReplaceDialog ? FReplaceDialog->ReplaceText() : FDialog->ReplaceText();
}

bool TScrMemoFindReplaceDialog::Execute() {
  if (!FMemo) throw Exception(QStringLiteral("No memo assigned."));
  // Checked before any state changes, so a refused Execute leaves the count and the end flag as
  // they were. Replace and ReplaceAll test again, because the memo can become read-only while the
  // dialog is open.
  if (memo_search::ReadOnly(FMemo))
    throw Exception(QStringLiteral("Cannot replace in read-only memo"));
  // Single replacements add to this count until the next Execute, whereas a replace-all overwrites
  // it with its own total.
  FCount = 0;
  FEndReached = false;
  if (FReplaceDialog) {
    FReplaceDialog->SetFindText(FindText());
    FReplaceDialog->SetReplaceText(ReplaceText());
    FReplaceDialog->OnFind = Bind<&TScrMemoFindReplaceDialog::DialogFind>(this);
    FReplaceDialog->OnClose = Bind<&TScrMemoFindReplaceDialog::DialogClose>(this);
    FReplaceDialog->OnShow = Bind<&TScrMemoFindReplaceDialog::DialogShow>(this);
    FReplaceDialog->OnReplace = Bind<&TScrMemoFindReplaceDialog::DialogReplace>(this);
    FReplaceDialog->OnReplaceAll = Bind<&TScrMemoFindReplaceDialog::DialogReplaceAll>(this);
    FReplaceDialog->OnFindEditChange = Bind<&TScrMemoFindReplaceDialog::DialogTextChange>(this);
    return FReplaceDialog->Execute();
  }
  memo_search::SetSearching(FMemo, true);
  return FDialog->Execute();
}

void TScrMemoFindReplaceDialog::CloseDialog() { FDialog->CloseDialog(); }

void TScrMemoFindReplaceDialog::DialogFind(TObject*) { FindNext(); }
void TScrMemoFindReplaceDialog::DialogReplace(TObject*) { Replace(); }
void TScrMemoFindReplaceDialog::DialogReplaceAll(TObject*) { ReplaceAll(); }
void TScrMemoFindReplaceDialog::DialogShow(TObject*) { Fire(OnShow, this); }

void TScrMemoFindReplaceDialog::DialogClose(TObject*) {
  FEndReached = false;
  if (FMemo) memo_search::SetSearching(FMemo, false);
  Fire(OnClose, this);
}

void TScrMemoFindReplaceDialog::DialogTextChange(TObject*, String& AText) {
  if (!FMemo) return;
  // Highlighting starts at two characters: typing "a" passes an empty string, "ab" passes the
  // text. The find component starts at one.
  memo_search::SetHighlight(FMemo, AutoHighlight && AText.size() > 1 ? AText : String());
}

void TScrMemoFindReplaceDialog::NotFound() {
  if (DisplayMessage) ShowNotFound(NotFoundMessage, SearchText());
}

namespace {

// The extended options of an assigned replace window.
uint16_t ReplaceWindowBits(const TAdvReplaceDialog* Dialog, bool& Wrap) {
  const auto o = Dialog->Options();
  uint16_t bits = o.Contains(TAdvReplaceDialog::fdoDown) ? freDown : 0;
  if (o.Contains(TAdvReplaceDialog::fdoCaseSensitive)) bits |= freMatchCase;
  if (o.Contains(TAdvReplaceDialog::fdoWholeWordOnly)) bits |= freWholeWord;
  if (o.Contains(TAdvReplaceDialog::fdoExpression)) bits |= freExpression;
  // Searching within the selection takes precedence over the direction: freDown is removed even
  // when fdoDown is set. The cast is needed because the bit operators promote to int.
  if (o.Contains(TAdvReplaceDialog::fdoSelection)) bits = uint16_t((bits | freSelection) & ~freDown);
  Wrap = o.Contains(TAdvReplaceDialog::fdoWrapAtEndOfFile);
  return bits;
}

}  // namespace

void TScrMemoFindReplaceDialog::FindNext() {
  if (!FMemo) return;
  // Raised before the search, so a handler runs whether or not a match follows; the find component
  // raises its OnFindText only after a match.
  Fire(OnFindText, this);
  if (FEndReached) {
    FEndReached = false;
    memo_search::SetCaret(FMemo, 0, 0);
  }
  bool wrap = false;
  const uint16_t options =
      FReplaceDialog ? ReplaceWindowBits(FReplaceDialog, wrap) : SearchBits(FDialog->Options());
  const String text = SearchText();
  int found = memo_search::FindText(FMemo, text, options);
  if (found < 0) {
    NotFound();
    Fire(OnFindDone, this);
    // Set before the wrapped attempt and taken back only if that one succeeds, so both the early
    // return and the second miss leave it set.
    FEndReached = true;
    if (!wrap) return;
    int x, y;
    memo_search::GetCaret(FMemo, x, y);
    memo_search::SetCaretLine(FMemo, options & freDown ? 0 : memo_search::LastLine(FMemo));
    found = memo_search::FindText(FMemo, text, options);
    if (found < 0) {
      memo_search::SetCaretLine(FMemo, y);
      return;
    }
    FEndReached = false;
  }
  if (FocusMemo) memo_search::Focus(FMemo);
}

void TScrMemoFindReplaceDialog::Replace() {
  if (!FMemo || memo_search::ReadOnly(FMemo)) return;
  // The built-in dialog reports "replace all" as an option of its replace event, while an assigned
  // window has a separate event that leads to ReplaceAll. The caret goes to the start so that the
  // whole text is covered, and is put back afterwards.
  if (!FReplaceDialog && FDialog->Options().Contains(frReplaceAll)) {
    int x, y;
    memo_search::GetCaret(FMemo, x, y);
    memo_search::SetCaret(FMemo, 0, 0);
    FCount = memo_search::ReplaceAll(FMemo, SearchText(), NewText(), FDialog->Options());
    memo_search::SetCaret(FMemo, x, y);
    Fire(OnReplaceDone, this);
    return;
  }
  Fire(OnReplaceText, this);
  bool wrap = false;
  uint16_t options = freDown;
  if (FReplaceDialog) {
    options = ReplaceWindowBits(FReplaceDialog, wrap);
  } else {
    if (FDialog->Options().Contains(frMatchCase)) options |= freMatchCase;
    if (FDialog->Options().Contains(frWholeWord)) options |= freWholeWord;
  }
  // Decides between the two branches below and does not change in between, so one call never runs
  // both.
  const bool inSelection = options & freSelection;
  // The selection (the match found last) is replaced, then the next match is selected.
  if (memo_search::HasSelection(FMemo) && !inSelection) {
    memo_search::ReplaceSelection(FMemo, NewText());
    ++FCount;
    // Leaves the next match selected, so that the following Replace has something to work on.
    FindNext();
  }
  if (!memo_search::HasSelection(FMemo) && inSelection) {
    int found = memo_search::FindText(FMemo, SearchText(), options);
    if (found < 0) {
      NotFound();
      Fire(OnReplaceDone, this);
      if (wrap) {
        int x, y;
        memo_search::GetCaret(FMemo, x, y);
        // This branch runs only with freSelection, for which ReplaceWindowBits has dropped
        // freDown, so the second attempt starts at the last line.
        memo_search::SetCaretLine(FMemo, options & freDown ? 0 : memo_search::LastLine(FMemo));
        found = memo_search::FindText(FMemo, SearchText(), options);
        if (found < 0) memo_search::SetCaretLine(FMemo, y);
      }
    }
    // Covers a match from either attempt; after two misses nothing is replaced and the count
    // stays.
    if (found >= 0) {
      memo_search::ReplaceSelection(FMemo, NewText());
      ++FCount;
    }
  }
  memo_search::Changed(FMemo);
}

void TScrMemoFindReplaceDialog::ReplaceAll() {
  // Serves the assigned window only; the built-in dialog's replace-all is handled in Replace.
  if (!FMemo || !FReplaceDialog || memo_search::ReadOnly(FMemo)) return;
  Fire(OnReplaceAllText, this);
  const auto o = FReplaceDialog->Options();
  // The mask is built here rather than by ReplaceWindowBits, with two differences: wrapping is
  // passed on as the freWrapAtEnd bit instead of being retried by the caller, and a search in the
  // selection keeps its direction.
  uint16_t options = freReplaceAll | freDown;
  if (o.Contains(TAdvReplaceDialog::fdoCaseSensitive)) options |= freMatchCase;
  if (o.Contains(TAdvReplaceDialog::fdoWholeWordOnly)) options |= freWholeWord;
  if (o.Contains(TAdvReplaceDialog::fdoSelection)) options |= freSelection;
  if (o.Contains(TAdvReplaceDialog::fdoExpression)) options |= freExpression;
  if (o.Contains(TAdvReplaceDialog::fdoWrapAtEndOfFile)) options |= freWrapAtEnd;
  if (!o.Contains(TAdvReplaceDialog::fdoDown)) options &= uint16_t(~freDown);
  FCount = memo_search::ReplaceAllEx(FMemo, SearchText(), NewText(), options);
  Fire(OnReplaceDone, this);
}

}  // namespace orv
