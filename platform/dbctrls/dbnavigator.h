#pragma once
// The dataset navigator: a row (or column) of buttons that move through a dataset and edit it,
// each enabled only when its action can run on the data source's dataset.

#include "platform/data/datasource.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/timer.h"

#include <array>
#include <memory>

namespace orv {

ORV_ENUM(TNavigateBtn, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
         nbCancel, nbRefresh, nbApplyUpdates, nbCancelUpdates)
using TNavButtonSet = TSet<TNavigateBtn>;
ORV_SET_TYPEINFO(TNavButtonSet, TNavigateBtn)
ORV_ENUM(TNavButtonStyleItem, nsAllowTimer, nsFocusRect)
using TNavButtonStyle = TSet<TNavButtonStyleItem>;
ORV_ENUM(TDBNavigatorKind, dbnHorizontal, dbnVertical)
ORV_EVENT(ENavClick, void(TObject* Sender, TNavigateBtn Button))

class TDBNavigator;
class TStrings;
class TStringList;

// One button of a navigator; its Index is the action it runs. With nsAllowTimer a button held
// down clicks again after InitRepeatPause milliseconds and then every RepeatPause; with
// nsFocusRect it shows the focus rectangle.
class TNavButton : public TSpeedButton {
  ORV_CLASS(TNavButton, TSpeedButton)
public:
  explicit TNavButton(TComponent* AOwner);
  ~TNavButton() override;
  TNavigateBtn Index() const { return FIndex; }
  void SetIndex(TNavigateBtn Value) { FIndex = Value; }
  TNavButtonStyle NavStyle() const { return FNavStyle; }
  void SetNavStyle(TNavButtonStyle Value) { FNavStyle = Value; }
  // What repeats the click while the button is held; nil while it is not.
  TTimer* RepeatTimer() const {
    return FRepeatTimer && FRepeatTimer->Enabled() ? FRepeatTimer.get() : nullptr;
  }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  void RepeatClick(TObject* Sender);
  TNavigateBtn FIndex = nbFirst;
  TNavButtonStyle FNavStyle;
  std::unique_ptr<TTimer> FRepeatTimer;
};

// The navigator's link: every change of the dataset's state or position updates the buttons.
class TNavDataLink : public TDataLink {
  ORV_CLASS(TNavDataLink, TDataLink)
public:
  explicit TNavDataLink(TDBNavigator* ANav) : FNavigator(ANav) {}

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;

private:
  TDBNavigator* FNavigator;
};

class TDBNavigator : public TCustomPanel {
  ORV_CLASS(TDBNavigator, TCustomPanel)
public:
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TNavButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TNavButtonSet Value);
  // Hints of the buttons in TNavigateBtn order; an empty or missing line keeps the default.
  TStrings* Hints() const;
  void SetHints(TStrings* Value);
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TDBNavigatorKind Kind() const { return FKind; }
  void SetKind(TDBNavigatorKind Value);
  int MaxErrors() const { return FMaxErrors; }
  void SetMaxErrors(int Value) { FMaxErrors = Value; }
  TNavButton* Buttons(TNavigateBtn Index) const { return FButtons[size_t(Index)]; }
  // The button the keys act on while the navigator has the focus: Left and Right (Up and Down
  // when vertical) move it over the visible buttons, Space clicks it.
  TNavigateBtn FocusedButton() const { return FFocusedButton; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Runs the button's action on the dataset: BeforeAction first, OnClick after.
  virtual void BtnClick(TNavigateBtn Index);
  // Brings the buttons' enabled states in step with the dataset.
  void UpdateButtons();

  ENavClick BeforeAction;
  ENavClick OnClick;

  // For the buttons: one was pressed; it becomes the focused one and the navigator takes the
  // focus when it is a tab stop.
  void ButtonPressed(TNavButton* Button);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  ORV_MESSAGES
  void WMGetDlgCode(TMessage& Message);
  void SetFocusedButton(TNavigateBtn Value);
  void ButtonClicked(TObject* Sender);
  void HintsChanged(TObject* Sender);
  void LayoutButtons();

  std::unique_ptr<TNavDataLink> FDataLink;
  std::array<TNavButton*, 12> FButtons{};
  TStringList* FHints;
  TNavButtonSet FVisibleButtons;
  TDBNavigatorKind FKind = dbnHorizontal;
  bool FConfirmDelete = true;
  bool FFlat = false;
  int FMaxErrors = -1;
  TNavigateBtn FFocusedButton = nbFirst;
};

}  // namespace orv
