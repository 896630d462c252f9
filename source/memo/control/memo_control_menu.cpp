// The built-in context menu: undo, redo and the clipboard commands, enabled for the state.

#include "source/memo/control/memo_control.h"

#include "platform/gui/menus.h"
#include "source/memo/control/memo_system_clipboard.h"

#include <QMenu>

namespace orv {

namespace {

enum : int32_t {
  tagCopy = 0x70000001, tagCut, tagPaste, tagSelectAll, tagUndo, tagRedo, tagDelete,
};

struct TMenuEntry {
  const char* Caption;
  char Key;
  int32_t Tag;
};

const TMenuEntry MenuEntries[] = {
    {"Undo", 'Z', tagUndo}, {"Redo", 'Y', tagRedo},  {"-", 0, 0},
    {"Copy", 'C', tagCopy}, {"Cut", 'X', tagCut},    {"Paste", 'V', tagPaste},
    {"-", 0, 0},            {"Select All", 'A', tagSelectAll},
};

}  // namespace

TPopupMenu* TScrCustomMemo::ContextMenu() {
  if (FContextMenu) return FContextMenu;
  FContextMenu = new TPopupMenu(this);
  for (const TMenuEntry& e : MenuEntries) {
    auto* item = new TMenuItem(FContextMenu);
    String caption = QString::fromLatin1(e.Caption);
    if (e.Key) caption += QStringLiteral("\tCtrl+") + QChar(e.Key);
    item->SetCaption(caption);
    item->SetTag(e.Tag);
    if (e.Tag) item->OnClick = Bind<&TScrCustomMemo::ContextMenuClick>(this);
    FContextMenu->Items()->Add(item);
  }
  return FContextMenu;
}

void TScrCustomMemo::UpdateContextMenu() {
  TMenuItem* items = ContextMenu()->Items();
  const bool ro = ReadOnly();
  const bool sel = FCore->SelLength() > 0;
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    switch (item->Tag()) {
      case tagUndo: item->SetEnabled(CanUndo() && !ro); break;
      case tagRedo: item->SetEnabled(CanRedo() && !ro); break;
      case tagCopy: item->SetEnabled(sel); break;
      case tagCut: item->SetEnabled(sel && !ro); break;
      case tagPaste: item->SetEnabled(SystemMemoClipboard().HasText() && !ro); break;
      default: break;
    }
  }
}

void TScrCustomMemo::ShowContextMenu(int X, int Y) {
  UpdateContextMenu();
  const TPoint p = ClientToScreen(TPoint(X, Y));
  ContextMenu()->Popup(p.X, p.Y);
}

void TScrCustomMemo::WMContextMenu(TMessage& Message) {
  const TPoint screen(int16_t(LoWord(uint32_t(Message.LParam))),
                      int16_t(HiWord(uint32_t(Message.LParam))));
  const TPoint p = ScreenToClient(screen);
  const TRect g = GetGutterRect();
  if (PopupMenu() || (Settings().Gutter.ShowGutter && p.X < g.Right)) {
    DispatchInherited(TWinControl::OrvMessageMap, Message);
    return;
  }
  if (CanFocus() && !Focused()) SetFocus();
  ShowContextMenu(p.X, p.Y);
  Message.Result = 1;
}

void TScrCustomMemo::ContextMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case tagCopy: ClipboardCopy(); break;
    case tagCut: ClipboardCut(); break;
    case tagPaste: ClipboardPaste(); break;
    case tagSelectAll: SelectAll(); break;
    case tagUndo: Undo(); break;
    case tagRedo: Redo(); break;
    case tagDelete:
      if (!ReadOnly()) {
        FCore->DeleteSelection();
        Invalidate();
      }
      break;
    default: break;
  }
}

}  // namespace orv
