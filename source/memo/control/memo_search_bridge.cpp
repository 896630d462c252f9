#include "source/memo/control/memo_search_bridge.h"

#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"

namespace orv::memo_search {

TComponent* AsComponent(TScrCustomMemo* Memo) { return Memo; }

int FindText(TScrCustomMemo* Memo, const String& Text, uint16_t OptionsEx) {
  const int found = Memo->Core()->FindText(Text, TFindOptionsEx{OptionsEx});
  Memo->MakeCaretVisible();
  Memo->Invalidate();
  return found;
}

int ReplaceAll(TScrCustomMemo* Memo, const String& Text, const String& NewText,
               uint16_t Options) {
  const int count = Memo->Core()->FindAndReplace(Text, NewText, TFindOptions{Options});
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

int LastLine(TScrCustomMemo* Memo) { return std::max(0, Memo->Lines()->Count() - 1); }

int LineLength(TScrCustomMemo* Memo, int Line) {
  return int(Memo->Core()->LineText(Line).size());
}

void Focus(TScrCustomMemo* Memo) {
  if (Memo->CanFocus()) Memo->SetFocus();
}

void Changed(TScrCustomMemo* Memo) {
  Memo->MakeCaretVisible();
  Memo->UpdateScrollBars();
  Memo->Invalidate();
}

}  // namespace orv::memo_search
