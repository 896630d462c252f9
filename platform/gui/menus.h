#pragma once
// Menus: a tree of menu items under a main menu (a form's menu bar) or a pop-up menu, built
// into Qt menus on demand. Items stream as nested objects in form files. Shortcuts are shown in
// the menus; the keys themselves reach IsShortCut through the form's key handling, so a Qt
// shortcut never fires an item behind the form's back.

#include "platform/gui/actions.h"
#include "platform/rtl/exceptions.h"

#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace orv {

class TBitmap;
class TMenu;
class TMenuItem;
class TMenuActionLink;

ORV_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
ORV_ENUM(TFindItemKind, fkCommand, fkHandle, fkShortCut)
ORV_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
ORV_ENUM(TTrackButton, tbRightButton, tbLeftButton)
ORV_ENUM(TMenuAutoFlag, maAutomatic, maManual, maParent)
ORV_EVENT(TMenuChangeEvent, void(TObject* Sender, TMenuItem* Source, bool Rebuild))

// The caption of a separator line.
inline const String cLineCaption = QStringLiteral("-");

class TMenuItem : public TComponent {
  ORV_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner = nullptr);
  ~TMenuItem() override;

  // Sub-items. Add and Insert raise EMenuError "Menu inserted twice" for an item that already
  // has a parent; Items raises EListError "List index out of bounds (%d)".
  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();
  int IndexOf(TMenuItem* Item) const;
  // The sub-item whose caption, without '&', is ACaption (without regard to case).
  TMenuItem* Find(const String& ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  // The menu the item belongs to (through its parents).
  TMenu* GetParentMenu() const;
  bool IsLine() const { return FCaption == cLineCaption; }

  // Runs the linked action, or else OnClick; an AutoCheck item toggles first.
  virtual void Click();
  // Updates the actions of the sub-items (before the sub-menu shows or a shortcut runs).
  void InitiateAction();

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The item's own picture, shown when no image list gives it one.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  bool IsBitmapStored() const;
  // The image list the sub-items take their images from (else the menu's Images).
  TComponent* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TComponent* Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  // A number unique among live items (what WM_COMMAND carries).
  int Command() const { return FCommand; }
  // A number standing for the item's sub-menu (0 without sub-items).
  int Handle() const;
  // What the linked action supplies is not stored with the item.
  bool IsLinkedPropertyStored() const { return !Action(); }

  TNotifyEvent OnClick;

  // Streaming: sub-items are the item's children in form files.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  // An item read inside a menu or an item joins it before its own children are read.
  void ReadState(TReader* Reader) override;

  // The Qt form of the sub-items, rebuilt from the items each time it is asked for.
  void FillQtMenu(QMenu* Menu);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Tells the menu that something shown changed.
  void MenuChanged(bool Rebuild);

private:
  friend class TMenu;
  friend class TMenuActionLink;
  void SetParentMenu(TMenu* Menu) { FMenu = Menu; }
  void TurnSiblingsOff();
  QAction* NewQtAction(QMenu* Menu);
  // The image shown beside the item: from the image list in force, else its bitmap.
  QImage ShownImage() const;
  void BitmapChanged(TObject*) { MenuChanged(false); }

  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item only
  std::vector<TMenuItem*> FItems;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  int FGroupIndex = 0;
  TShortCut FShortCut = 0;
  String FHint;
  int FHelpContext = 0;
  int FImageIndex = -1;
  TBitmap* FBitmap = nullptr;  // made on first use
  TComponent* FSubMenuImages = nullptr;
  TMenuBreak FBreak = mbNone;
  int FCommand = 0;
  std::unique_ptr<TMenuActionLink> FActionLink;
};

// A menu item's link to its action: the item shows what the action says.
class TMenuActionLink : public TActionLink {
  ORV_CLASS(TMenuActionLink, TActionLink)
public:
  explicit TMenuActionLink(TMenuItem* Item) : TActionLink(Item), FItem(Item) {}
  void SetCaption(const String& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetHelpContext(int Value) override;
  void SetImageIndex(int Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetGroupIndex(int Value) override;
  void SetAutoCheck(bool Value) override;
  void Change() override;

private:
  TMenuItem* FItem;
};

class TMenu : public TComponent {
  ORV_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner = nullptr);
  ~TMenu() override;

  // The root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return FItems; }
  TComponent* Images() const { return FImages; }
  void SetImages(TComponent* Value);
  // Runs the item the key is the shortcut of (enabled and visible, with its parents); true when
  // one ran.
  bool IsShortCut(uint16_t Key, TShiftState Shift);
  TMenuItem* FindItem(int Value, TFindItemKind Kind) const;
  // Clicks the item with that command number; false when there is none.
  bool DispatchCommand(int ACommand);
  int Handle() const { return FItems->Handle(); }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  TMenuChangeEvent OnChange;

protected:
  friend class TMenuItem;
  // Something shown changed: Qt menus built from the items are brought up to date.
  virtual void MenuChanged(TMenuItem* Source, bool Rebuild);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TMenuItem* FItems;
  TComponent* FImages = nullptr;
};

// The menu bar of a form.
class TMainMenu : public TMenu {
  ORV_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner = nullptr);
  ~TMainMenu() override;

  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }
  // Shows Menu's top-level items in this menu's bar, by group index: a merged item takes the
  // place of this menu's items of its group, or stands among them in group order. The items
  // themselves stay where they are. Unmerge takes them out again.
  void Merge(TMainMenu* Menu);
  void Unmerge(TMainMenu* Menu);
  // The top-level items the bar shows, merged menus included, in order.
  std::vector<TMenuItem*> ShownItems() const;

  // The form's hook: a Qt menu bar showing the items, owned by Parent, kept up to date as the
  // items change (the form places it at its top and takes its height from the client area).
  QMenuBar* CreateMenuBar(QWidget* Parent);
  // Brings every menu bar made here up to date now (changes otherwise apply on the next turn of
  // the event loop).
  void UpdateMenuBars();

protected:
  void MenuChanged(TMenuItem* Source, bool Rebuild) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FillMenuBar(QMenuBar* Bar);
  std::vector<QPointer<QMenuBar>> FBars;
  std::vector<TMainMenu*> FMerged;
  bool FAutoMerge = false;
  bool FUpdatePending = false;
};

class TPopupMenu : public TMenu {
  ORV_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner = nullptr);
  ~TPopupMenu() override;

  // Shows the menu at a screen point and returns at once; a chosen item's click comes later.
  virtual void Popup(int X, int Y);
  // Closes the menu when it is showing.
  void CloseMenu();
  // The menu while it shows (nullptr otherwise).
  QMenu* QtMenu() const { return FQtMenu; }
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  TPoint PopupPoint() const { return FPopupPoint; }

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  QPointer<QMenu> FQtMenu;
  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TTrackButton FTrackButton = tbRightButton;
  TPoint FPopupPoint;
};

ORV_DECLARE_EXCEPTION(EMenuError, Exception)

// "&File" without its accelerator marks ("&&" stays one '&').
String StripHotkey(const String& Text);

}  // namespace orv
