#pragma once
// The editor's search operations for the find components, by option bits: the components sit
// on the class library's dialogs, whose option names the editor core's search options share.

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
               uint16_t Options);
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

}  // namespace memo_search
}  // namespace orv
