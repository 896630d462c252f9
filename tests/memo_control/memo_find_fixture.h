#pragma once
// The editor as the find tests see it: they include the class library's dialogs, whose find
// option names the editor core's search options share, so the editor is reached through these
// functions instead of its header.

#include "platform/rtl/types.h"

namespace orv {
class TForm;
class TScrCustomMemo;
class TScrMemoFindDialog;
class TScrMemoFindReplaceDialog;
}  // namespace orv

namespace orv::test::find {

// An editor on a shown form holding the lines.
TScrCustomMemo* CreateMemo(TForm*& Form, const QStringList& Lines);
void FreeForm(TForm* Form);
String Text(TScrCustomMemo* Memo);  // lines joined by "|"
String Selection(TScrCustomMemo* Memo);
void SetCaret(TScrCustomMemo* Memo, int X, int Y);
void Caret(TScrCustomMemo* Memo, int& X, int& Y);
void Select(TScrCustomMemo* Memo, int X0, int Y0, int X1, int Y1);
// The editor's own commands (Ctrl+F's and Ctrl+H's usual handlers) and their components.
void Find(TScrCustomMemo* Memo);
void Replace(TScrCustomMemo* Memo);
void FindNext(TScrCustomMemo* Memo);
TScrMemoFindDialog* FindDialog(TScrCustomMemo* Memo);
TScrMemoFindReplaceDialog* ReplaceDialog(TScrCustomMemo* Memo);
void SetReadOnly(TScrCustomMemo* Memo, bool Value);
String HighlightText(TScrCustomMemo* Memo);
bool Searching(TScrCustomMemo* Memo);
bool Bookmarked(TScrCustomMemo* Memo, int Line);

}  // namespace orv::test::find
