#pragma once
// Actions: commands with a caption, shortcut and enabled/checked/visible state that menu items
// and controls link to, kept in action lists. OnUpdate runs when the program is idle (the
// application calls UpdateActionLists for each form) and before a shortcut executes.

#include "platform/classes/component.h"
#include "platform/gui/shortcuts.h"

#include <vector>

namespace orv {

class TBasicAction;
class TCustomActionList;

ORV_EVENT(TActionEvent, void(TBasicAction* Action, bool& Handled))
ORV_EVENT(THintEvent, void(String& HintStr, bool& CanShow))
ORV_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled)

// The link between an action and one client (a menu item, a control): the action tells its
// links what changed, and each link passes on what its client takes.
class TBasicActionLink : public TObject {
  ORV_CLASS(TBasicActionLink, TObject)
public:
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  ~TBasicActionLink() override;

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  TObject* Client() const { return FClient; }
  virtual bool Execute(TComponent* Target = nullptr);
  virtual bool Update();

  // What the action says changed; clients that follow the action override these.
  virtual void SetCaption(const String&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHint(const String&) {}
  virtual void SetHelpContext(int) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetAutoCheck(bool) {}
  // The action's state as a whole (the link was just made, or OnChange fired).
  virtual void Change() {}

  TNotifyEvent OnChange;

private:
  TObject* FClient;
  TBasicAction* FAction = nullptr;
};

// The link of a client that shows a custom action's state (caption, checked, enabled ...).
class TActionLink : public TBasicActionLink {
  ORV_CLASS(TActionLink, TBasicActionLink)
public:
  using TBasicActionLink::TBasicActionLink;
};

class TBasicAction : public TComponent {
  ORV_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TBasicAction() override;

  // OnExecute; false when there is none.
  virtual bool Execute();
  // OnUpdate; false when there is none.
  virtual bool Update();
  virtual bool HandlesTarget(TObject*) { return false; }
  virtual void ExecuteTarget(TObject*) {}
  virtual void UpdateTarget(TObject*) {}
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);
  int ClientCount() const { return int(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients[size_t(Index)]; }

  TNotifyEvent OnChange;
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::vector<TBasicActionLink*> FClients;

private:
  friend class TBasicActionLink;
  TComponent* FActionComponent = nullptr;
};

// An action that belongs to an action list and streams inside it.
class TContainedAction : public TBasicAction {
  ORV_CLASS(TContainedAction, TBasicAction)
public:
  explicit TContainedAction(TComponent* AOwner = nullptr) : TBasicAction(AOwner) {}
  ~TContainedAction() override;

  // The list's OnExecute first (it may handle the action), then the action's own.
  bool Execute() override;
  bool Update() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  int Index() const;
  void SetIndex(int Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // An action read inside an action list joins it.
  void ReadState(TReader* Reader) override;

private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

class TCustomAction : public TContainedAction {
  ORV_CLASS(TCustomAction, TContainedAction)
public:
  explicit TCustomAction(TComponent* AOwner = nullptr) : TContainedAction(AOwner) {}

  // Only an enabled action executes (with the platform's update first); a disabled one gives
  // false.
  bool Execute() override;

  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list's group.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& Value) { FHelpKeyword = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  // Further shortcuts that execute the action.
  const std::vector<TShortCut>& SecondaryShortCuts() const { return FSecondaryShortCuts; }
  void SetSecondaryShortCuts(std::vector<TShortCut> Value) { FSecondaryShortCuts = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
  bool HandlesShortCut(TShortCut Value) const;

  THintEvent OnHint;

private:
  template <class F>
  void ForEachLink(F&& f);

  bool FAutoCheck = false;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  int FHelpContext = 0;
  String FHelpKeyword;
  String FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  std::vector<TShortCut> FSecondaryShortCuts;
  bool FVisible = true;
  bool FDisableIfNoHandler = true;
  bool FChecking = false;
};

// What an action publishes, for TAction and the actions made like it.
#define ORV_ACTION_PROPERTIES                                                                  \
  ORV_PROPERTY(AutoCheck, AutoCheck, SetAutoCheck).Default(false),                             \
  ORV_PROPERTY(Caption, Caption, SetCaption),                                                  \
  ORV_PROPERTY(Checked, Checked, SetChecked).Default(false),                                   \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                    \
  ORV_PROPERTY(GroupIndex, GroupIndex, SetGroupIndex).Default(0),                              \
  ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),                           \
  ORV_PROPERTY(HelpKeyword, HelpKeyword, SetHelpKeyword),                                      \
  ORV_PROPERTY(Hint, Hint, SetHint),                                                           \
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),                             \
  ORV_PROPERTY(ShortCut, ShortCut, SetShortCut).Type(&TShortCut_OrvTypeInfo).Default(0),     \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),                                    \
  ORV_PROPERTY(OnExecute, OnExecute, OnExecute),                                               \
  ORV_PROPERTY(OnHint, OnHint, OnHint),                                                        \
  ORV_PROPERTY(OnUpdate, OnUpdate, OnUpdate)

class TAction : public TCustomAction {
  ORV_CLASS(TAction, TCustomAction)
public:
  explicit TAction(TComponent* AOwner = nullptr) : TCustomAction(AOwner) {}
};

// The application's hint on its way to whatever shows it: without an OnHint of its own the
// application executes one for each new hint, and a status bar with AutoHint takes it.
class THintAction : public TCustomAction {
  ORV_CLASS(THintAction, TCustomAction)
public:
  explicit THintAction(TComponent* AOwner = nullptr);
  // The action's own handlers first; then the application offers it to its forms' controls.
  bool Execute() override;
};

class TCustomActionList : public TComponent {
  ORV_CLASS(TCustomActionList, TComponent)
public:
  explicit TCustomActionList(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TCustomActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  // The list's OnExecute/OnUpdate may handle an action for all of them (Handled).
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Finds an enabled, visible action for the key after updating it, and executes it.
  bool IsShortCut(uint16_t Key, TShiftState Shift);
  // OnUpdate of every action (suspended lists skip it).
  void UpdateActions();

  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);
  TComponent* Images() const { return FImages; }
  void SetImages(TComponent* Value);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);

  std::vector<TContainedAction*> FActions;
  TActionListState FState = asNormal;
  TComponent* FImages = nullptr;
};

class TActionList : public TCustomActionList {
  ORV_CLASS(TActionList, TCustomActionList)
public:
  explicit TActionList(TComponent* AOwner = nullptr) : TCustomActionList(AOwner) {}
};

// Updates the actions of every action list that Root owns (what idle processing does per form).
void UpdateActionLists(TComponent* Root);
// Executes the first action of Root's action lists that the key is a shortcut of.
bool IsActionShortCut(TComponent* Root, uint16_t Key, TShiftState Shift);

}  // namespace orv
