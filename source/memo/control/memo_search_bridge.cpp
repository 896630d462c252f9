/*
 * Lets callers drive the memo through free functions that take a pointer to it, so they need no
 * definition of the control or its core. Searching, replacing and selecting go to Core(), after
 * which the functions refresh the control's view themselves: through Changed when the text was
 * edited, with a plain repaint when only the match or selection moved. They keep no state of their
 * own.
 */
#include "source/memo/control/memo_search_bridge.h"

#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"

namespace orv::memo_search {

// The conversion to the base class needs the full class definition, which callers with only the
// forward declaration lack.
TComponent* AsComponent(TScrCustomMemo* Memo) { return Memo; }

int FindText(TScrCustomMemo* Memo, const String& Text, uint16_t OptionsEx) {
  const int found = Memo->Core()->FindText(Text, TFindOptionsEx{OptionsEx});
  Memo->MakeCaretVisible();
  Memo->Invalidate();
  return found;
}

int ReplaceAll(TScrCustomMemo* Memo, const String& Text, const String& NewText,
               TFindOptions Options) {
  const int count = Memo->Core()->FindAndReplace(Text, NewText, Options);
  Changed(Memo);
  return count;
}

bool ReadOnly(TScrCustomMemo* Memo) { return Memo->ReadOnly(); }
bool HasSelection(TScrCustomMemo* Memo) { return Memo->HasSelection(); }

void ReplaceSelection(TScrCustomMemo* Memo, const String& Text) {
  Memo->Core()->SetSelection(Text);
  Changed(Memo);
}

void GetCaret(TScrCustomMemo* Memo, int& X, int& Y) {
  X = Memo->CurX();
  Y = Memo->CurY();
}

void SetCaret(TScrCustomMemo* Memo, int X, int Y) { Memo->SetCursor(X, Y); }

// An empty memo gives 0 rather than -1, so the result can serve as a line number; three lines give
// 2.
int LastLine(TScrCustomMemo* Memo) { return std::max(0, Memo->Lines()->Count() - 1); }

int LineLength(TScrCustomMemo* Memo, int Line) {
  return int(Memo->Core()->LineText(Line).size());
}

void Focus(TScrCustomMemo* Memo) {
  if (Memo->CanFocus()) Memo->SetFocus();
}

void Changed(TScrCustomMemo* Memo) {
  // Bringing the caret into view can scroll the text, so the scroll bars are updated after it and
  // the repaint comes last.
  Memo->MakeCaretVisible();
  Memo->UpdateScrollBars();
  Memo->Invalidate();
}

int ReplaceAllEx(TScrCustomMemo* Memo, const String& Text, const String& NewText,
                 uint16_t OptionsEx) {
  // The TFindOptionsEx type picks the extended overload of FindAndReplace; ReplaceAll reaches the
  // other one through TFindOptions.
  const int count = Memo->Core()->FindAndReplace(Text, NewText, TFindOptionsEx{OptionsEx});
  Changed(Memo);
  return count;
}

void Select(TScrCustomMemo* Memo, int X0, int Y0, int X1, int Y1) {
  Memo->Core()->SelectRange(X0, Y0, X1, Y1);
  Memo->Invalidate();
}

void SetHighlight(TScrCustomMemo* Memo, const String& Text) { Memo->SetHighlightText(Text); }
void SetSearching(TScrCustomMemo* Memo, bool Value) { Memo->SetSearching(Value); }

void ToggleBookmark(TScrCustomMemo* Memo) {
  TScrMemoCore* core = Memo->Core();
  core->SetBookmark(core->CurY(), !core->GetBookmark(core->CurY()));
  Memo->Invalidate();
}

void SetCaretLine(TScrCustomMemo* Memo, int Y) {
  Memo->Core()->SetCurY(Y);
  Memo->MakeCaretVisible();
  Memo->Invalidate();
}

}  // namespace orv::memo_search
