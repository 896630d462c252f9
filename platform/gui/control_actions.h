#pragma once
// Actions that controls link to: a control shows its action's caption, hint, enabled and visible
// state, and its click executes the action. Control actions add the menus a tool button drops
// down or pops up.

#include "platform/gui/actions.h"

namespace orv {

class TControl;
class TPopupMenu;

// Each control class names the link it makes for its action (TControl::GetActionLinkClass);
// the link passes on the members of the action that class shows. A member is linked while the
// control still shows the action's value: a control given a value of its own keeps it until
// the action changes as a whole.
class TControlActionLink : public TActionLink {
  ORV_CLASS(TControlActionLink, TActionLink)
public:
  explicit TControlActionLink(TControl* AClient);
  TControl* Control() const { return FControl; }

  virtual bool IsCaptionLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsVisibleLinked() const;
  // Members only some controls have: not linked unless the control's link class takes them.
  virtual bool IsCheckedLinked() const { return false; }
  virtual bool IsGroupIndexLinked() const { return false; }
  virtual bool IsImageIndexLinked() const { return false; }
  virtual bool IsDropdownMenuLinked() const { return false; }

  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  // A control action's drop-down menu changed.
  virtual void SetDropdownMenu(TPopupMenu*) {}
  void Change() override;

protected:
  // The action as a custom action (nil for a basic one, which has no state to show).
  TCustomAction* CustomAction() const;
  // The control shows the action's caption: controls whose text is a caption of their own
  // (csSetCaption) do, others keep their text.
  virtual bool TakesCaption() const;
  // Gives the control the action's state. While the control loads from a form file only its
  // members still at their defaults take the action's values (CheckDefaults).
  virtual void ApplyAction(TCustomAction* Action, bool CheckDefaults);

private:
  TControl* FControl;
};

class TWinControlActionLink : public TControlActionLink {
  ORV_CLASS(TWinControlActionLink, TControlActionLink)
public:
  using TControlActionLink::TControlActionLink;
};

// The link of a list control (list views, extended combo boxes): what an action shows a list
// control is the state every control takes.
class TListActionLink : public TWinControlActionLink {
  ORV_CLASS(TListActionLink, TWinControlActionLink)
public:
  using TWinControlActionLink::TWinControlActionLink;
};

class TListViewActionLink : public TListActionLink {
  ORV_CLASS(TListViewActionLink, TListActionLink)
public:
  using TListActionLink::TListActionLink;
};

class TComboBoxExActionLink : public TListActionLink {
  ORV_CLASS(TComboBoxExActionLink, TListActionLink)
public:
  using TListActionLink::TListActionLink;
};

// Makes a link of class LinkClass (or of its nearest ancestor that can be made) for Client;
// EInvalidOperation when LinkClass is no action link class.
TControlActionLink* CreateControlActionLink(TClass LinkClass, TControl* Client);
// Lets CreateControlActionLink make links of class L.
void RegisterActionLinkClass(TClass LinkClass, TControlActionLink* (*Make)(TControl* Client));
// The class of L, made known to CreateControlActionLink on first use.
template <class L>
TClass ActionLinkClass() {
  static const bool registered = [] {
    RegisterActionLinkClass(L::StaticClass(),
                            [](TControl* Client) -> TControlActionLink* { return new L(Client); });
    return true;
  }();
  (void)registered;
  return L::StaticClass();
}

class TCustomControlAction : public TCustomAction {
  ORV_CLASS(TCustomControlAction, TCustomAction)
public:
  explicit TCustomControlAction(TComponent* AOwner = nullptr) : TCustomAction(AOwner) {}
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  // Tool buttons linked to the action get a drop-down part.
  bool EnableDropdown() const { return FEnableDropdown; }
  void SetEnableDropdown(bool Value);
  // The linked controls' PopupMenu, where they still show the action's.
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
