#pragma once
// The editor's search operations for the find components, which sit on the class library's
// dialogs; the extended options go by their bits.

#include "platform/classes/find_options.h"
#include "platform/rtl/types.h"

namespace orv {

class TComponent;
class TScrCustomMemo;

namespace memo_search {

TComponent* AsComponent(TScrCustomMemo* Memo);

// FindText with the extended option set; the offset of the match or -1.
int FindText(TScrCustomMemo* Memo, const String& Text, uint16_t OptionsEx);
// FindAndReplace with the first option set; the number of replacements.
int ReplaceAll(TScrCustomMemo* Memo, const String& Text, const String& NewText,
               TFindOptions Options);
bool ReadOnly(TScrCustomMemo* Memo);
bool HasSelection(TScrCustomMemo* Memo);
void ReplaceSelection(TScrCustomMemo* Memo, const String& Text);
void GetCaret(TScrCustomMemo* Memo, int& X, int& Y);
// Caret and an empty selection there.
void SetCaret(TScrCustomMemo* Memo, int X, int Y);
int LastLine(TScrCustomMemo* Memo);
int LineLength(TScrCustomMemo* Memo, int Line);
void Focus(TScrCustomMemo* Memo);
void Changed(TScrCustomMemo* Memo);
// FindAndReplace with the extended option set; the number of replacements.
int ReplaceAllEx(TScrCustomMemo* Memo, const String& Text, const String& NewText,
                 uint16_t OptionsEx);
// The selection's ends (unordered), and setting them to an empty selection at a position.
void Select(TScrCustomMemo* Memo, int X0, int Y0, int X1, int Y1);
void SetHighlight(TScrCustomMemo* Memo, const String& Text);
void SetSearching(TScrCustomMemo* Memo, bool Value);
// The bookmark flag of the caret line, toggled.
void ToggleBookmark(TScrCustomMemo* Memo);
void SetCaretLine(TScrCustomMemo* Memo, int Y);

}  // namespace memo_search
}  // namespace orv
