// The built-in context menu: undo, redo and the clipboard commands, enabled for the state,
// captioned from the interface texts, with the editor's pictures; a host may change it before
// it shows and receives the clicks on items it added.

#include "source/memo/control/memo_control.h"

#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_system_clipboard.h"

#include <QMenu>

namespace orv {

namespace {

// Builds the editor's built-in context menu from a table, shows it and carries out its clicks. A
// context-menu message leads to a fresh menu, which is enabled for the current state, handed to
// the host to change and then popped up. The tag on each item ties these steps together: enabling
// and click handling both switch on it, so an item's position doesn't matter. Clicks whose tag is
// not one of the built-in values go on to the host.
enum : int32_t {
  tagCopy = 0x70000001, tagCut, tagPaste, tagSelectAll, tagUndo, tagRedo, tagDelete,
};

struct TMenuEntry {
  // Read through the editor's FUILanguage when the menu is built, so a later change of texts needs
  // a new menu.
  String TUILanguage::*Caption;  // nullptr: a separator
  char Key;
  int32_t Tag;
  int Image;
};

const TMenuEntry MenuEntries[] = {
    {&TUILanguage::Undo, 'Z', tagUndo, miUndo},
    {&TUILanguage::Redo, 'Y', tagRedo, miRedo},
    {nullptr, 0, 0, -1},
    {&TUILanguage::Copy, 'C', tagCopy, miCopy},
    {&TUILanguage::Cut, 'X', tagCut, miCut},
    {&TUILanguage::Paste, 'V', tagPaste, miPaste},
    {nullptr, 0, 0, -1},
    {&TUILanguage::SelectAll, 'A', tagSelectAll, -1},
};

}  // namespace

// Builds the menu on first use and returns the same one until ShowContextMenu deletes it.
TPopupMenu* TScrCustomMemo::ContextMenu() {
  if (FContextMenu) return FContextMenu;
  FContextMenu = new TPopupMenu(this);
  FContextMenu->SetImages(ContextMenuImages());
  for (const TMenuEntry& e : MenuEntries) {
    auto* item = new TMenuItem(FContextMenu);
    if (e.Caption) {
      item->SetCaption(FUILanguage.*e.Caption + QStringLiteral("\tCtrl+") + QChar(e.Key));
      item->SetImageIndex(e.Image);
    } else {
      item->SetCaption(QStringLiteral("-"));
    }
    item->SetTag(e.Tag);
    if (e.Tag) item->OnClick = Bind<&TScrCustomMemo::ContextMenuClick>(this);
    FContextMenu->Items()->Add(item);
  }
  return FContextMenu;
}

// Select All, separators and items with other tags keep the enabled state they have.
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
  // A new menu each time: the texts may have changed, and the host's additions go with it.
  delete FContextMenu;
  // Must be null before the next call: ContextMenu() would otherwise return the deleted menu
  // instead of building one.
  FContextMenu = nullptr;
  UpdateContextMenu();
  // Runs after the update, so the host can override the enabled states; it gets the caret
  // position, not the mouse point.
  DoCustomizeContextMenu(FCore->CurX(), FCore->CurY(), FContextMenu);
  TMenuItem* items = FContextMenu->Items();
  // Top-level items without a handler of their own get the shared one, which is how a host's added
  // items reach OnCustomContextMenuClick.
  for (int i = 0; i < items->Count(); ++i)
    if (!items->Items(i)->OnClick)
      items->Items(i)->OnClick = Bind<&TScrCustomMemo::ContextMenuClick>(this);
  const TPoint p = ClientToScreen(TPoint(X, Y));
  FContextMenu->Popup(p.X, p.Y);
}

void TScrCustomMemo::WMContextMenu(TMessage& Message) {
  // The signed casts keep negative screen coordinates: a low word of 0xFFF6 gives -10, not 65526.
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

void TScrCustomMemo::DoCustomizeContextMenu(int ACurX, int ACurY, TPopupMenu* Menu) {
  if (OnCustomizeContextMenu) OnCustomizeContextMenu(this, ACurX, ACurY, Menu);
}

void TScrCustomMemo::DoCustomContextMenuClick(TMenuItem* Item) {
  if (OnCustomContextMenuClick) OnCustomContextMenuClick(this, Item);
}

void TScrCustomMemo::ContextMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case tagCopy: CopyCommand(); break;
    case tagCut: CutCommand(); break;
    case tagPaste: PasteCommand(); break;
    case tagSelectAll: SelectAll(); break;
    case tagUndo: Undo(); break;
    case tagRedo: Redo(); break;
    case tagDelete:
      // Checked here because UpdateContextMenu doesn't disable this tag when read-only.
      if (!ReadOnly()) {
        FCore->DeleteSelection();
        Invalidate();
      }
      break;
    default: DoCustomContextMenuClick(item); break;
  }
}

}  // namespace orv
