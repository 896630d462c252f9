#pragma once
// Actions that controls link to: a control shows its action's caption, hint, enabled and visible
// state, and its click executes the action. Control actions add the menus a tool button drops
// down or pops up.

#include "platform/gui/actions.h"

namespace orv {

class TControl;
class TPopupMenu;

class TControlActionLink : public TActionLink {
  ORV_CLASS(TControlActionLink, TActionLink)
public:
  explicit TControlActionLink(TControl* AClient);
  TControl* Control() const { return FControl; }
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  void Change() override;

private:
  TControl* FControl;
};

class TWinControlActionLink : public TControlActionLink {
  ORV_CLASS(TWinControlActionLink, TControlActionLink)
public:
  using TControlActionLink::TControlActionLink;
};

class TCustomControlAction : public TCustomAction {
  ORV_CLASS(TCustomControlAction, TCustomAction)
public:
  explicit TCustomControlAction(TComponent* AOwner = nullptr) : TCustomAction(AOwner) {}
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  bool EnableDropdown() const { return FEnableDropdown; }
  void SetEnableDropdown(bool Value) { FEnableDropdown = Value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TPopupMenu* FDropdownMenu = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  bool FEnableDropdown = false;
};

class TControlAction : public TCustomControlAction {
  ORV_CLASS(TControlAction, TCustomControlAction)
public:
  using TCustomControlAction::TCustomControlAction;
};

}  // namespace orv
