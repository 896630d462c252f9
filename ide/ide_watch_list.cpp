/*
 * Shows the scripter's watches as list rows and carries the user's edits back to them. Each row
 * holds its watch's pointer in Data, and UpdateItem is the path by which a row is evaluated and
 * redrawn. UpdateList rebuilds the rows from the scripter, while adding and deleting change the
 * row and the watch together. FUpdatingItem is above zero while the code itself writes to rows, so
 * that Change reacts only to check boxes the user toggles.
 */
#include "ide/ide_watch_list.h"

#include "ide/ide_engine.h"
#include "ide/ide_watch_dialog.h"
#include "platform/classes/strings.h"
#include "platform/gui/messages.h"
#include "source/core/debugger.h"
#include "source/core/scripter.h"
#include "platform/rtl/scope_guard.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEWatchListView, "IDEEngine")

TIDEWatchListView::TIDEWatchListView(TComponent* AOwner) : TCustomListView(AOwner) {
  SetBounds(Left(), Top(), 400, 120);
  SetViewStyle(vsReport);
  TListColumn* name = Columns()->Add();
  name->SetCaption(QStringLiteral("Watch name"));
  name->SetWidth(150);
  TListColumn* value = Columns()->Add();
  value->SetCaption(QStringLiteral("Value"));
  value->SetWidth(240);
  value->SetAutoSize(true);
  SetRowSelect(true);
  SetCheckboxes(true);
}

TIDEWatchListView::~TIDEWatchListView() { SetEngine(nullptr); }

void TIDEWatchListView::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  TIDEEngine* old = FEngine;
  // Cleared before the old engine is told, so a nested SetEngine(nullptr) would return at the
  // first test instead of detaching twice.
  FEngine = nullptr;
  if (old) {
    old->RemoveFreeNotification(this);
    // An engine that has since been given another list keeps that one.
    if (old->WatchList() == this) old->SetWatchList(nullptr);
  }
  FEngine = Value;
  if (FEngine) {
    FEngine->FreeNotification(this);
    FEngine->SetWatchList(this);
  }
  // Without an engine or scripter this just empties the list, which is also what the destructor's
  // call does.
  UpdateList();
}

void TIDEWatchListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

TatScripterWatch* TIDEWatchListView::WatchOf(const TListItem* Item) {
  return Item ? reinterpret_cast<TatScripterWatch*>(Item->Data()) : nullptr;
}

String TIDEWatchListView::ValueText(const TatScripterWatch* AWatch) {
  switch (AWatch->WatchStatus()) {
    case wsNotEvaluated: return QStringLiteral("(not evaluated)");
    case wsCompileError: return QStringLiteral("(compile error on expression)");
    case wsRuntimeError: return QStringLiteral("(runtime error on expression)");
    case wsProcessNotAvailable: return QStringLiteral("(process not accessible)");
    case wsEvaluated: break;
  }
  // Arrays are caught before the conversion to text and shown by a fixed word, not by their
  // elements.
  if (VarIsArray(AWatch->LastResult())) return QStringLiteral("(Array)");
  return ResultText(AWatch->LastResult());
}

String TIDEWatchListView::ResultText(const Variant& AResult) {
  try {
    return VarToStr(AResult);
  } catch (const std::exception&) {
    // Not convertible: the type tells the user what the value is.
    return VarTypeAsText(VarType(AResult));
  }
}

// Evaluates the watch first, then writes expression, value and check mark. A null row or a row
// without a watch is left alone, so callers may pass FindItemByWatch's result unchecked.
void TIDEWatchListView::UpdateItem(TListItem* Item) {
  auto updating = ScopedIncrement(FUpdatingItem);
  TatScripterWatch* watch = WatchOf(Item);
  if (!watch) return;
  watch->Evaluate();
  Item->SetCaption(watch->Expression());
  // Subitem 0 is the Value column; a fresh row has none yet, so it is added once and overwritten
  // afterwards.
  if (Item->SubItems()->Count() == 0)
    Item->SubItems()->Add(ValueText(watch));
  else
    Item->SubItems()->SetStrings(0, ValueText(watch));
  Item->SetChecked(watch->Enabled());
}

void TIDEWatchListView::UpdateList() {
  // A counter, not a flag: each UpdateItem below raises it from 1 to 2 and back to 1, so it stays
  // above zero until the whole rebuild is done.
  auto updating = ScopedIncrement(FUpdatingItem);
  UpdateBlock(*Items(), [&] {
    Items()->Clear();
    if (FEngine && FEngine->Scripter()) {
      TatScripterWatches* watches = FEngine->Scripter()->Watches();
      for (int i = 0; i < watches->Count(); ++i) {
        TListItem* item = Items()->Add();
        item->SetData(reinterpret_cast<intptr_t>(watches->Items(i)));
        UpdateItem(item);
      }
    }
  });
}

TatScripterWatch* TIDEWatchListView::AddWatch() {
  if (!FEngine || !FEngine->Scripter()) return nullptr;
  TatScripterWatch* watch = FEngine->Scripter()->Watches()->Add();
  // Raised before the row is filled, since setting the check mark could otherwise reach Change and
  // be taken for a user's click.
  auto updating = ScopedIncrement(FUpdatingItem);
  TListItem* item = Items()->Add();
  item->SetData(reinterpret_cast<intptr_t>(watch));
  item->SetCaption(watch->Expression());
  item->SetChecked(watch->Enabled());
  return watch;
}

TListItem* TIDEWatchListView::FindItemByWatch(const TatScripterWatch* AWatch) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (WatchOf(Items()->Item(i)) == AWatch) return Items()->Item(i);
  return nullptr;
}

// The watch and its row exist before the dialog opens, so cancelling has to remove both. Without a
// scripter the dialog still opens, but the result is nil.
TatScripterWatch* TIDEWatchListView::DlgAddWatch() {
  if (FEngine) FEngine->DoBeforeAddWatchDlg();
  TatScripterWatch* watch = AddWatch();
  if (DlgEditWatch(watch)) return watch;
  if (watch) {
    // The row goes first, so that no row points to a freed watch.
    if (TListItem* item = FindItemByWatch(watch)) Items()->Delete(item->Index());
    delete watch;
  }
  return nullptr;
}

bool TIDEWatchListView::DlgEditWatch(TatScripterWatch* AWatch) {
  // Freed in every case, also when showing fails.
  std::unique_ptr<TfmWatchProperties> dialog(new TfmWatchProperties(this));
  if (FEngine && FEngine->Scripter()) dialog->SetScripterWatches(FEngine->Scripter()->Watches());
  dialog->SetScripterWatch(AWatch);
  if (dialog->ShowModal() != mrOk) return false;
  // Redraws the row from the values the dialog stored; a watch without a row is skipped.
  UpdateItem(FindItemByWatch(AWatch));
  return true;
}

bool TIDEWatchListView::DlgEditSelectedWatch() {
  TatScripterWatch* watch = WatchOf(Selected());
  return watch && DlgEditWatch(watch);
}

void TIDEWatchListView::DblClick() {
  TCustomListView::DblClick();
  DlgEditSelectedWatch();
}

void TIDEWatchListView::Edit(TListItem* Item, String& Text) {
  TCustomListView::Edit(Item, Text);
  TatScripterWatch* watch = WatchOf(Item);
  if (!watch) return;
  watch->SetExpression(Text);
  UpdateItem(Item);
}

void TIDEWatchListView::DeleteSelectedWatches() {
  Items()->BeginUpdate();
  int i = 0;
  // The index advances only past rows that stay. With rows 0 and 1 selected, deleting row 0 moves
  // the other to index 0, where the next pass finds it.
  while (i < Items()->Count()) {
    TListItem* item = Items()->Item(i);
    if (!item->Selected()) {
      ++i;
      continue;
    }
    TatScripterWatch* watch = WatchOf(item);
    Items()->Delete(i);
    delete watch;  // leaves the scripter's watches
  }
  Items()->EndUpdate();
}

void TIDEWatchListView::Change(TListItem* Item, TItemChange AChange) {
  TatScripterWatch* watch = WatchOf(Item);
  // A toggled check box: the row's state no longer matches its watch.
  if (AChange == ctState && FUpdatingItem == 0 && watch && Item->Checked() != watch->Enabled()) {
    // The watch takes the new state before UpdateItem runs, because UpdateItem sets the check box
    // from the watch and would otherwise undo the click.
    watch->SetEnabled(Item->Checked());
    UpdateItem(Item);
  }
  TCustomListView::Change(Item, AChange);
}

void TIDEWatchListView::KeyDown(uint16_t& Key, TShiftState Shift) {
  const bool plain =
      !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (plain && (Key == VK_DELETE || Key == VK_RETURN || Key == VK_INSERT)) {
    const uint16_t key = Key;
    // Cleared before the action, with a copy kept for the choice below, so the inherited handler
    // receives 0 and does not act on the key again.
    Key = 0;
    if (key == VK_DELETE)
      DeleteSelectedWatches();
    else if (key == VK_RETURN)
      DlgEditSelectedWatch();
    else
      DlgAddWatch();
  }
  TCustomListView::KeyDown(Key, Shift);
}

}  // namespace orv
