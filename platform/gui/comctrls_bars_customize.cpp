// Customizing a tool bar: the operations the customize dialog performs on the bar.

#include "platform/gui/comctrls_bars.h"

#include "platform/gui/dialogs.h"

#include <algorithm>

namespace orv {

namespace {
// Picks the text the customize dialog shows for a button. Separators come first, so a caption set
// on one is ignored; then the first non-empty of caption and short hint counts, with the component
// name as the last resort.
String ButtonText(TToolButton* Button) {
  if (Button->Style() == tbsSeparator || Button->Style() == tbsDivider)
    return QStringLiteral("Separator");
  if (!Button->Caption().isEmpty()) return Button->Caption();
  if (!Button->Hint().isEmpty()) return GetShortHint(Button->Hint());
  return Button->Name();
}
}  // namespace

void TToolBar::Customize() {
  if (!FCustomizable) return;
  // Taken before OnCustomizing runs, so that a reset also undoes what that handler changes in the
  // button order.
  const std::vector<TToolButton*> saved = FButtons;
  if (OnCustomizing) OnCustomizing(this);
  TToolBarCustomizeRequest request;
  request.Caption = QStringLiteral("Customize Toolbar");
  request.Current = [this] { return CustomizeCurrent(); };
  request.Available = [this] { return CustomizeAvailable(); };
  request.Remove = [this](int Index) { return CustomizeRemove(Index); };
  request.Insert = [this](int Available, int Index) { return CustomizeInsert(Available, Index); };
  request.Move = [this](int From, int To) { return CustomizeMove(From, To); };
  // The closure holds its own copy of the saved list, so resetting twice starts from the same
  // order both times.
  request.Reset = [this, saved] { CustomizeReset(saved); };
  const bool shown = DialogProvider()->CustomizeToolBar(request);
  if (shown && OnCustomized) OnCustomized(this);
}

void TToolBar::DblClick() {
  TToolWindow::DblClick();
  Customize();
}

QStringList TToolBar::CustomizeCurrent() const {
  QStringList texts;
  for (TToolButton* b : FButtons) texts << ButtonText(b);
  return texts;
}

// The extra last entry stands for a new separator. Its index equals RemovedButtonCount(), which
// CustomizeInsert relies on: with three removed buttons, index 3 means the separator.
QStringList TToolBar::CustomizeAvailable() const {
  QStringList texts;
  for (TToolButton* b : FRemovedButtons) texts << ButtonText(b);
  texts << QStringLiteral("Separator");
  return texts;
}

// Removing doesn't free the button: it is hidden and kept in FRemovedButtons, from where
// CustomizeInsert or CustomizeReset can bring it back.
bool TToolBar::CustomizeRemove(int Index) {
  if (Index < 0 || Index >= ButtonCount()) return false;
  bool allow = true;
  if (OnCustomizeCanDelete) OnCustomizeCanDelete(this, Index, allow);
  if (!allow) return false;
  TToolButton* button = FButtons[size_t(Index)];
  if (OnCustomizeDelete) OnCustomizeDelete(this, button);
  // The handler may have freed it.
  auto at = std::find(FButtons.begin(), FButtons.end(), button);
  // Only pointer values are compared, so the button isn't touched here. One that has left the list
  // counts as removed.
  if (at == FButtons.end()) return true;
  FButtons.erase(at);
  FRemovedButtons.push_back(button);
  button->SetVisible(false);
  Relayout();
  return true;
}

bool TToolBar::CustomizeInsert(int AvailableIndex, int Index) {
  // An index equal to the count is valid here, as it asks for a separator.
  if (AvailableIndex < 0 || AvailableIndex > RemovedButtonCount()) return false;
  Index = std::clamp(Index, 0, ButtonCount());
  bool allow = true;
  if (OnCustomizeCanInsert) OnCustomizeCanInsert(this, Index, allow);
  if (!allow) return false;
  TToolButton* button = AvailableIndex < RemovedButtonCount()
                            ? FRemovedButtons[size_t(AvailableIndex)]
                            : NewSeparator(Index);
  if (!button) return false;
  PlaceButton(button, Index);
  if (OnCustomizeAdded) OnCustomizeAdded(this, button);
  return true;
}

// The application may make the new button; otherwise a separator named after its class.
TToolButton* TToolBar::NewSeparator(int Index) {
  TToolButton* button = nullptr;
  if (OnCustomizeNewButton) OnCustomizeNewButton(this, Index, button);
  if (button) return button;
  TComponent* owner = Owner() ? Owner() : this;
  button = new TToolButton(owner);
  // Takes the first free number under the owner: with ToolButton1 and ToolButton2 present, the new
  // one becomes ToolButton3.
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("ToolButton%1").arg(n);
    if (!owner->FindComponent(name)) {
      button->SetName(name);
      break;
    }
  }
  button->SetStyle(tbsSeparator);
  button->SetWidth(8);
  return button;
}

// Erasing from both lists first keeps a button in one list and there once, so this serves new,
// returning and already placed buttons alike.
void TToolBar::PlaceButton(TToolButton* Button, int Index) {
  std::erase(FButtons, Button);
  std::erase(FRemovedButtons, Button);
  // Clamped after the erase, which may have shortened the list: moving one of three buttons to
  // index 3 puts it at 2.
  Index = std::clamp(Index, 0, ButtonCount());
  FButtons.insert(FButtons.begin() + Index, Button);
  Button->FToolBar = this;
  if (Button->Parent() != this) Button->SetParent(this);
  Button->SetVisible(true);
  Relayout();
}

bool TToolBar::CustomizeMove(int From, int To) {
  if (From < 0 || From >= ButtonCount() || To < 0 || To >= ButtonCount()) return false;
  if (From == To) return true;
  TToolButton* button = FButtons[size_t(From)];
  FButtons.erase(FButtons.begin() + From);
  // To is the position in the finished order: moving A from 0 to 2 in A B C D leaves B C D, then
  // gives B C A D.
  FButtons.insert(FButtons.begin() + To, button);
  Relayout();
  return true;
}

// Buttons added since the dialog opened go to the removed ones; the saved ones come back in
// their order.
void TToolBar::CustomizeReset(const std::vector<TToolButton*>& Saved) {
  // Saved pointers may be stale by now, so only those still found in one of the two lists are
  // used.
  std::vector<TToolButton*> live;
  for (TToolButton* b : Saved)
    if (std::find(FButtons.begin(), FButtons.end(), b) != FButtons.end() ||
        std::find(FRemovedButtons.begin(), FRemovedButtons.end(), b) != FRemovedButtons.end())
      live.push_back(b);
  // Walks a copy, because the body erases from FButtons.
  for (TToolButton* b : std::vector<TToolButton*>(FButtons))
    if (std::find(live.begin(), live.end(), b) == live.end()) {
      std::erase(FButtons, b);
      FRemovedButtons.push_back(b);
      b->SetVisible(false);
    }
  // After step i the first i + 1 places match the saved order. With A B C saved, C A on the bar
  // and B removed, the steps give A C, then A B C, and the last changes nothing.
  for (size_t i = 0; i < live.size(); ++i) PlaceButton(live[i], int(i));
  if (OnCustomizeReset) OnCustomizeReset(this);
}

}  // namespace orv
