#pragma once
// Menus: a tree of menu items under a main menu (a form's menu bar) or a pop-up menu, built
// into Qt menus on demand. In a menu with OwnerDraw the items of its drop-down and pop-up menus
// are painted through a canvas: OnMeasureItem sizes an item, OnAdvancedDrawItem (or else
// OnDrawItem, or else DrawMenuItem) paints it. The menu bar's own top-level entries and the
// items that open a sub-menu stay drawn by Qt. Items stream as nested objects in form files. Shortcuts are shown in
// the menus; the keys themselves reach IsShortCut through the form's key handling, so a Qt
// shortcut never fires an item behind the form's back.

#include "platform/classes/lists.h"
#include "platform/gui/actions.h"
#include "platform/gui/ownerdraw.h"
#include "platform/gui/controls.h"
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
class TCanvas;
class TCustomImageList;
class TMenu;
class TMenuItem;
class TMenuActionLink;
class TPopupMenu;

ORV_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
ORV_ENUM(TFindItemKind, fkCommand, fkHandle, fkShortCut)
ORV_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
ORV_ENUM(TTrackButton, tbRightButton, tbLeftButton)
ORV_ENUM(TMenuAutoFlag, maAutomatic, maManual, maParent)
ORV_EVENT(TMenuChangeEvent, void(TObject* Sender, TMenuItem* Source, bool Rebuild))
ORV_EVENT(TMenuDrawItemEvent,
          void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected))
ORV_EVENT(TAdvancedMenuDrawItemEvent,
          void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State))
ORV_EVENT(TMenuMeasureItemEvent, void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height))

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
  // Gives every sub-item without a hot key one: the first character of its caption that is
  // among ValidMenuHotkeys and not taken by a sibling gets "&". Sub-menus follow. Nothing
  // happens where AutoHotkeys (of the item or, for maParent, its parents and menu) is maManual.
  // Whether a caption changed. A shown menu gives its items such hot keys on screen only
  // (HotkeyCaptions), leaving Caption as the program set it.
  bool RethinkHotkeys();
  // The captions of the sub-items, each with the hot key RethinkHotkeys would give it; the
  // captions as they are where AutoHotkeys is maManual.
  std::vector<String> HotkeyCaptions() const;
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }
  // maParent resolved through the parents to the menu (maAutomatic at the top).
  bool IsAutomaticHotkeys() const;
  bool IsAutomaticLineReduction() const;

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

  // The image shown beside the item: from the image list in force, else its bitmap.
  // The images the item's ImageIndex picks from: the nearest parent's SubMenuImages, else the
  // menu's Images (nil where neither is an image list).
  TCustomImageList* GetImageList() const;
  QImage ShownImage() const;
  // Whether the item is painted through OnDrawItem and its kin (its menu's OwnerDraw).
  bool IsOwnerDrawn() const;
  // The size an owner-drawn item asks for: the default, then OnMeasureItem.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  // Paints an owner-drawn item: OnAdvancedDrawItem, else OnDrawItem, else DrawMenuItem.
  virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                bool TopLevel);

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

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
  QAction* NewQtAction(QMenu* Menu, const String& Caption);
  // The owner-drawn form: a widget action painted through a canvas.
  QAction* NewOwnerDrawnAction(QMenu* Menu);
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
  TMenuAutoFlag FAutoHotkeys = maParent;
  TMenuAutoFlag FAutoLineReduction = maParent;
  int FCommand = 0;
  std::unique_ptr<TMenuActionLink> FActionLink;
};

// Shows the sub-items of Item as a pop-up menu with its top left corner at X, Y on the screen;
// the menu stays until the next one is shown this way.
void PopupSubItems(TMenuItem* Item, int X, int Y);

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
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // Runs the item the key is the shortcut of (enabled and visible, with its parents); true when
  // one ran.
  bool IsShortCut(uint16_t Key, TShiftState Shift);
  TMenuItem* FindItem(int Value, TFindItemKind Kind) const;
  // Clicks the item with that command number; false when there is none.
  bool DispatchCommand(int ACommand);
  // The sub-menu whose handle AHandle is about to open: its item updates its actions and gets
  // OnClick (where programs fill sub-menus late); false when no sub-menu has that handle.
  bool DispatchPopup(int AHandle);
  // A new item owned by the menu, not yet in it.
  TMenuItem* CreateMenuItem();
  // The help context of the item with that command number (ByCommand) or sub-menu handle, or
  // of the nearest parent that has one; 0 when none.
  int GetHelpContext(int Value, bool ByCommand) const;
  // The hot-key character typed while the sub-menu AMenu (a handle, 0 for the top items) is
  // open: (2 << 16) + the index of the visible item whose hot key it is (execute it), 0 when
  // none has it.
  int32_t ProcessMenuChar(QChar AUser, int AMenu) const;
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }
  // Reading order of the menu; with ParentBiDiMode it follows the form that owns the menu.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  void ParentBiDiModeChanged();
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  // The window the menu's messages go to (a handle; 0: none chosen).
  int WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(int Value) { FWindowHandle = Value; }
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
  bool FOwnerDraw = false;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  TMenuAutoFlag FAutoLineReduction = maAutomatic;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  int FWindowHandle = 0;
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
  // The menu an embedded object merged in; nothing embeds objects here, so it is only kept.
  void SetOle2MenuHandle(int Handle) { FOle2MenuHandle = Handle; }
  int Ole2MenuHandle() const { return FOle2MenuHandle; }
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
  int FOle2MenuHandle = 0;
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
  QMenu* QtMenu() const;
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
// The character after a single "&" ("&&" is a plain ampersand), or "".
String GetHotkey(const String& Text);
// The characters automatic hot keys are chosen from, for every menu of the process.
extern String ValidMenuHotkeys;

// The pop-up menus of the program: each adds itself when made and leaves when freed.
class TPopupList : public TList {
  ORV_CLASS(TPopupList, TList)
public:
  void Add(TPopupMenu* Popup) { TList::Add(Popup); }
  void Remove(TPopupMenu* Popup) { TList::Remove(Popup); }
  // Pop-up menus need no window of their own to receive commands here: 0.
  int Window() const { return 0; }
};

// The items whose shortcuts are being run, innermost last: an item freed meanwhile leaves a
// nil place (ClearItem), so the run never touches it again.
class TMenuItemStack : public TObject {
  ORV_CLASS(TMenuItemStack, TObject)
public:
  void Push(TMenuItem* Item) { FItems.push_back(Item); }
  TMenuItem* Pop();
  TMenuItem* Peek() const { return FItems.empty() ? nullptr : FItems.back(); }
  int Count() const { return int(FItems.size()); }
  void ClearItem(TMenuItem* AItem);

private:
  std::vector<TMenuItem*> FItems;
};

// The program's pop-up list and shortcut stack (scripts may replace them; nil is allowed).
extern TPopupList* PopupList;
extern TMenuItemStack* ShortCutItems;

// Paints a menu item the way the platform does when nobody draws it: the highlight when
// selected, its image or check mark, the caption with its accelerator underlined and the
// shortcut at the right; a separator is an etched line.
void DrawMenuItem(TMenuItem* MenuItem, TCanvas* ACanvas, const TRect& ARect,
                  TOwnerDrawState State);

}  // namespace orv
