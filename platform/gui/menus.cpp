// Menu items, menus and their Qt menus.

#include "platform/gui/menus.h"

#include "platform/classes/filer.h"
#include "platform/gui/controls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/scope_guard.h"

#include <QTimer>
#include <algorithm>

namespace orv {

// Keeps the tree of menu items under each menu's root item and finds the item meant by a shortcut,
// command number, sub-menu handle or hot-key character. Item setters store the value and, where
// the display is affected, call MenuChanged, which climbs to the root item to reach the menu and
// its OnChange; a main menu also schedules one deferred refresh of its bars. Actions feed items
// through TMenuActionLink and these same setters. A parent frees its sub-items, and a freed item
// detaches itself from its parent. The command counter, PopupList, ShortCutItems and
// ValidMenuHotkeys are shared by all menus.
ORV_IMPLEMENT_EVENT(TMenuChangeEvent, "Sender", "Source", "Rebuild")
ORV_IMPLEMENT_EVENT(TMenuDrawItemEvent, "Sender", "ACanvas", "ARect", "Selected")
ORV_IMPLEMENT_EVENT(TAdvancedMenuDrawItemEvent, "Sender", "ACanvas", "ARect", "State")
ORV_IMPLEMENT_EVENT(TMenuMeasureItemEvent, "Sender", "ACanvas", "Width", "Height")
ORV_IMPLEMENT_PUBLISHED(TMenuItem, "Menus",
    ORV_PROPERTY(Action, Action, SetAction),
    ORV_PROPERTY(AutoCheck, AutoCheck, SetAutoCheck).Default(false)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(AutoHotkeys, AutoHotkeys, SetAutoHotkeys).Default(maParent),
    ORV_PROPERTY(AutoLineReduction, AutoLineReduction, SetAutoLineReduction).Default(maParent),
    ORV_PROPERTY(Bitmap, Bitmap, SetBitmap).StoredBy<&TMenuItem::IsBitmapStored>(),
    ORV_PROPERTY(Break, Break, SetBreak).Default(mbNone),
    ORV_PROPERTY(Caption, Caption, SetCaption)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(Checked, Checked, SetChecked).Default(false)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(Default, Default, SetDefault).Default(false),
    ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(GroupIndex, GroupIndex, SetGroupIndex).Default(0)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(Hint, Hint, SetHint)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(RadioItem, RadioItem, SetRadioItem).Default(false),
    ORV_PROPERTY(ShortCut, ShortCut, SetShortCut).Type(&TShortCut_OrvTypeInfo).Default(0)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(SubMenuImages, SubMenuImages, SetSubMenuImages),
    ORV_PROPERTY(Visible, Visible, SetVisible).Default(true)
        .StoredBy<&TMenuItem::IsLinkedPropertyStored>(),
    ORV_PROPERTY(OnAdvancedDrawItem, OnAdvancedDrawItem, OnAdvancedDrawItem),
    ORV_PROPERTY(OnClick, OnClick, OnClick),
    ORV_PROPERTY(OnDrawItem, OnDrawItem, OnDrawItem),
    ORV_PROPERTY(OnMeasureItem, OnMeasureItem, OnMeasureItem))
ORV_IMPLEMENT_CLASS(TMenu, "Menus")
// Items is published for the object inspector, whose menu editor opens from it; the form keeps
// the items as the menu's children, not through it.
ORV_IMPLEMENT_PUBLISHED(TMainMenu, "Menus",
    ORV_PROPERTY(AutoHotkeys, AutoHotkeys, SetAutoHotkeys).Default(maAutomatic),
    ORV_PROPERTY(AutoLineReduction, AutoLineReduction, SetAutoLineReduction).Default(maAutomatic),
    ORV_PROPERTY(AutoMerge, AutoMerge, SetAutoMerge).Default(false),
    ORV_PROPERTY(Images, Images, SetImages),
    ORV_READONLY(Items, Items).Stored(false),
    ORV_PROPERTY(OwnerDraw, OwnerDraw, SetOwnerDraw).Default(false),
    ORV_PROPERTY(OnChange, OnChange, OnChange))
ORV_IMPLEMENT_PUBLISHED(TPopupMenu, "Menus",
    ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(paLeft),
    ORV_PROPERTY(AutoHotkeys, AutoHotkeys, SetAutoHotkeys).Default(maAutomatic),
    ORV_PROPERTY(AutoLineReduction, AutoLineReduction, SetAutoLineReduction).Default(maAutomatic),
    ORV_PROPERTY(AutoPopup, AutoPopup, SetAutoPopup).Default(true),
    ORV_PROPERTY(Images, Images, SetImages),
    ORV_READONLY(Items, Items).Stored(false),
    ORV_PROPERTY(OwnerDraw, OwnerDraw, SetOwnerDraw).Default(false),
    ORV_PROPERTY(TrackButton, TrackButton, SetTrackButton).Default(tbRightButton),
    ORV_PROPERTY(OnChange, OnChange, OnChange),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnPopup, OnPopup, OnPopup))

// The item follows what its action says.
void TMenuActionLink::SetCaption(const String& Value) { FItem->SetCaption(Value); }
void TMenuActionLink::SetChecked(bool Value) { FItem->SetChecked(Value); }
void TMenuActionLink::SetEnabled(bool Value) { FItem->SetEnabled(Value); }
void TMenuActionLink::SetHint(const String& Value) { FItem->SetHint(Value); }
void TMenuActionLink::SetHelpContext(int Value) { FItem->SetHelpContext(Value); }
void TMenuActionLink::SetImageIndex(int Value) { FItem->SetImageIndex(Value); }
void TMenuActionLink::SetShortCut(TShortCut Value) { FItem->SetShortCut(Value); }
void TMenuActionLink::SetVisible(bool Value) { FItem->SetVisible(Value); }
void TMenuActionLink::SetGroupIndex(int Value) { FItem->SetGroupIndex(Value); }
void TMenuActionLink::SetAutoCheck(bool Value) { FItem->SetAutoCheck(Value); }

// Copies the action's whole state at once, where the setters above carry one property each. An
// action that is not a TCustomAction leaves the item as it was. Setters that report to the menu
// return early on an equal value, so copying an unchanged action announces nothing.
void TMenuActionLink::Change() {
  auto* action = Is<TCustomAction>(Action());
  if (!action) return;
  FItem->SetCaption(action->Caption());
  FItem->SetChecked(action->Checked());
  FItem->SetEnabled(action->Enabled());
  FItem->SetHint(action->Hint());
  FItem->SetHelpContext(action->HelpContext());
  FItem->SetImageIndex(action->ImageIndex());
  FItem->SetShortCut(action->ShortCut());
  FItem->SetVisible(action->Visible());
  FItem->SetGroupIndex(action->GroupIndex());
  // The action toggles its own check; the item only shows it.
  FItem->SetAutoCheck(false);
}

ORV_IMPLEMENT_CLASS(TMenuActionLink, "Menus")
ORV_IMPLEMENT_CLASS(TPopupList, "Menus")
ORV_IMPLEMENT_CLASS(TMenuItemStack, "Menus")

namespace {

// Numbers run from 1 to 0x7FFF and then start over: after 32767 the increment gives 32768, which
// is over the limit and becomes 1. So 0 is never a command number.
int NextCommand() {
  static int command = 0;
  if (++command > 0x7FFF) command = 1;
  return command;
}

// The constant exists for its initializer, which registers the three classes during static
// initialization without anyone having to call it.
const bool MenuClassesRegistered = [] {
  RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(),
                   TPopupMenu::StaticClass()});
  return true;
}();

}  // namespace

// Both objects live on the heap, so no static destructor takes them away while late items are
// still being destroyed. Since either may be null, uses here test the pointer first.
TPopupList* PopupList = new TPopupList;
TMenuItemStack* ShortCutItems = new TMenuItemStack;

// Null means either an empty stack or a place emptied by ClearItem; Count tells the two apart
// beforehand.
TMenuItem* TMenuItemStack::Pop() {
  if (FItems.empty()) return nullptr;
  TMenuItem* item = FItems.back();
  FItems.pop_back();
  return item;
}

// Places are overwritten, not erased, so the depth stays the same and each Push still meets its
// own Pop. An item pushed twice is cleared in both places.
void TMenuItemStack::ClearItem(TMenuItem* AItem) {
  std::replace(FItems.begin(), FItems.end(), AItem, static_cast<TMenuItem*>(nullptr));
}

String ValidMenuHotkeys = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// In "A&&B&C" the pair at 1 and 2 is skipped and the mark at 4 yields "C". A lone "&" at the very
// end marks nothing, as the loop stops one character early. The case is kept, so callers compare
// after toUpper.
String GetHotkey(const String& Text) {
  for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] != u'&') return String(Text[i + 1]);
    ++i;
  }
  return String();
}

// "R&&D &File" becomes "R&D File"; a lone "&" at the end is dropped.
String StripHotkey(const String& Text) {
  String result;
  result.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == QLatin1Char('&')) {
      if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('&')) {
        result += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    result += Text[i];
  }
  return result;
}

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

// The loop over sub-items ends because each one's destructor calls Remove on its parent, which
// shortens FItems. Whoever changes that detaching must change this loop and Clear too.
TMenuItem::~TMenuItem() {
  if (ShortCutItems) ShortCutItems->ClearItem(this);
  while (!FItems.empty()) FItems.back()->Free();
  // Leaving the parent reports a rebuild to the menu, if the tree has one. A menu's root item has
  // no parent and skips this.
  if (FParent) FParent->Remove(this);
  FActionLink.reset();
  delete FBitmap;
}

namespace {

// maParent asks the parents, then the menu; a menu's own flag is never maParent in effect.
template <class FItemFlag, class FMenuFlag>
bool IsAutomatic(const TMenuItem* AItem, FItemFlag AItemFlag, FMenuFlag AMenuFlag) {
  // The walk starts with the item itself and includes the menu's root item. The first flag other
  // than maParent decides, so a maManual parent wins over a maAutomatic menu.
  for (const TMenuItem* item = AItem; item; item = item->Parent()) {
    const TMenuAutoFlag flag = (item->*AItemFlag)();
    if (flag != maParent) return flag == maAutomatic;
  }
  const TMenu* menu = AItem->GetParentMenu();
  // A tree without a menu counts as automatic, and so does a menu whose flag is maParent, because
  // only maManual switches it off.
  return !menu || (menu->*AMenuFlag)() != maManual;
}

}  // namespace

bool TMenuItem::IsAutomaticHotkeys() const {
  return IsAutomatic(this, &TMenuItem::AutoHotkeys, &TMenu::AutoHotkeys);
}

bool TMenuItem::IsAutomaticLineReduction() const {
  return IsAutomatic(this, &TMenuItem::AutoLineReduction, &TMenu::AutoLineReduction);
}

// Works on copies, so no Caption changes and no MenuChanged is sent. Entries match FItems by
// index; callers rely on that.
std::vector<String> TMenuItem::HotkeyCaptions() const {
  std::vector<String> captions;
  for (const TMenuItem* item : FItems) captions.push_back(item->Caption());
  if (!IsAutomaticHotkeys()) return captions;
  String taken;
  // Hot keys already written in captions are collected from all siblings first, so an automatic
  // one cannot take a key that a later sibling sets explicitly. With "&File", "Find" and "Format",
  // F is taken, so the others become "F&ind" and "F&ormat".
  for (const String& caption : captions) taken += GetHotkey(caption).toUpper();
  for (size_t n = 0; n < captions.size(); ++n) {
    String& caption = captions[n];
    if (FItems[n]->IsLine() || !GetHotkey(caption).isEmpty()) continue;
    for (qsizetype i = 0; i < caption.size(); ++i) {
      const QChar c = caption[i].toUpper();
      // When every usable character is already taken, the loop runs out and the caption stays
      // without a hot key.
      if (c == u'&' || !ValidMenuHotkeys.contains(c) || taken.contains(c)) continue;
      caption.insert(i, u'&');
      taken += c;
      break;
    }
  }
  return captions;
}

// Writes the computed captions back through SetCaption, so each changed one is reported. A second
// run finds the hot keys in place and leaves them alone. Each sub-menu resolves its own flag in
// the recursion, but a manual level returns before its sub-menus are visited.
bool TMenuItem::RethinkHotkeys() {
  if (!IsAutomaticHotkeys()) return false;
  bool changed = false;
  const std::vector<String> captions = HotkeyCaptions();
  for (size_t n = 0; n < captions.size(); ++n) {
    if (captions[n] == FItems[n]->Caption()) continue;
    FItems[n]->SetCaption(captions[n]);
    changed = true;
  }
  for (TMenuItem* item : FItems)
    if (item->Count() > 0 && item->RethinkHotkeys()) changed = true;
  return changed;
}

// Reading the property creates the bitmap, so code that only asks whether there is a picture must
// test FBitmap directly, as IsBitmapStored and ShownImage do.
TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) {
    FBitmap = new TBitmap;
    // Changes made to the bitmap itself reach the menu through this handler, without a call to
    // SetBitmap.
    FBitmap->OnChange = Bind<&TMenuItem::BitmapChanged>(this);
  }
  return FBitmap;
}

// The pointer is not stored: the item keeps its own bitmap object, and with it the OnChange
// binding.
void TMenuItem::SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }

bool TMenuItem::IsBitmapStored() const { return FBitmap && !FBitmap->Empty(); }

// The free notification makes the list call Notification when it is destroyed, which clears the
// pointer. The old list is unregistered before the new one is stored.
void TMenuItem::SetSubMenuImages(TComponent* Value) {
  if (FSubMenuImages == Value) return;
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (FSubMenuImages) FSubMenuImages->FreeNotification(this);
  MenuChanged(true);
}

TCustomImageList* TMenuItem::GetImageList() const {
  // The nearest parent that names sub-menu images decides, else the menu's Images.
  TComponent* images = nullptr;
  // The search starts at the parent because an item's own SubMenuImages serve its sub-items, not
  // itself. It stops at the first component set, even one that is not an image list; the result is
  // then null and the menu's Images are not tried.
  for (TMenuItem* p = FParent; p && !images; p = p->FParent) images = p->FSubMenuImages;
  if (!images)
    if (TMenu* menu = GetParentMenu()) images = menu->Images();
  return Is<TCustomImageList>(images);
}

// An index outside the list falls through to the bitmap: with 5 images, index 5 shows the item's
// own picture. With neither, the image is null.
QImage TMenuItem::ShownImage() const {
  if (TCustomImageList* list = GetImageList(); list && FImageIndex >= 0 &&
                                                FImageIndex < list->Count())
    return list->Image(FImageIndex);
  if (FBitmap && !FBitmap->Empty()) return FBitmap->Image();
  return {};
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= int(FItems.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(int(FItems.size()), Item); }

// All checks come before the first change, so an exception leaves both the list and the item
// untouched. Index may equal Count, which appends; a null item is ignored.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // An item has one parent at a time. To move it, call Remove first, as SetMenuIndex and
  // SetParentComponent do.
  if (Item->FParent) throw EMenuError(QStringLiteral("Menu inserted twice"));
  if (Index < 0 || Index > int(FItems.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(true);
}

void TMenuItem::Delete(int Index) {
  // Items checks the range and throws before anything is altered.
  TMenuItem* item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  // The item is only detached, not freed. The change is then reported from this item, since the
  // detached one no longer leads to the menu.
  item->FParent = nullptr;
  MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int index = IndexOf(Item);
  if (index < 0) throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
  Delete(index);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Looks at direct sub-items only and returns the first match; "open" finds "&Open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String wanted = StripHotkey(ACaption);
  for (TMenuItem* item : FItems)
    if (StripHotkey(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  const int count = parent->Count();
  // The upper limit is count - 1 because the item is removed before it is inserted again. With A,
  // B, C, moving A to 2 leaves B, C, and inserting at 2 gives B, C, A. The parent holds this item,
  // so count is at least 1 and the clamp range is valid.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  parent->Remove(this);
  parent->Insert(Value, this);
}

// Null for a tree not attached to a menu, since only a menu's root item has FMenu set.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

int TMenuItem::Handle() const {
  return FItems.empty() ? 0 : ObjectToHandle(const_cast<TMenuItem*>(this));
}

// Rebuild is true for changes to the structure, caption, shortcut, visibility, break or image
// list, and false for the check, enabled, default and radio states and the picture. In a tree
// without a menu the report goes nowhere.
void TMenuItem::MenuChanged(bool Rebuild) {
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this, Rebuild);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // With a linked action the item does not toggle itself, or the check would flip twice.
  if (FAutoCheck && !(FActionLink && FActionLink->Action())) SetChecked(!FChecked);
  // The action runs when the item has no OnClick, or when OnClick is the action's own OnExecute
  // handler, so that handler is not called twice. A different OnClick takes precedence, and the
  // action is then not executed.
  if (FActionLink && FActionLink->Action() && (!OnClick || OnClick == FActionLink->Action()->OnExecute)) {
    FActionLink->Execute(this);
    return;
  }
  // No field is touched after the handler returns. Keep it so, because the handler can free this
  // item.
  if (OnClick) OnClick(this);
  else if (FActionLink) FActionLink->Execute(this);
}

void TMenuItem::InitiateAction() {
  // Loops over a copy because Update can run program code that adds or removes items, which would
  // invalidate iterators into FItems.
  for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
    if (item->FActionLink) item->FActionLink->Update();
}

void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}

// Group 0 means no group, so radio items there do not exclude each other. FChecked is written
// directly, and each sibling switched off reports its own change.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent || FGroupIndex == 0) return;
  for (TMenuItem* item : FParent->FItems)
    if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex && item->FChecked) {
      item->FChecked = false;
      item->MenuChanged(false);
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // FChecked is already set here, so an OnChange raised for a sibling sees the new item checked.
  // Unchecking leaves the siblings alone, and a group may end up with none checked.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}

// Setting one item clears the flag on all its siblings. They send no report of their own; the
// single one at the end stands for all.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && FParent)
    for (TMenuItem* item : FParent->FItems) item->FDefault = false;
  FDefault = Value;
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetAutoCheck(bool Value) { FAutoCheck = Value; }

// A checked radio item that enters a group takes over as its checked item, and the group's others
// are switched off.
void TMenuItem::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(true);
}

void TMenuItem::SetHint(const String& Value) { FHint = Value; }

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(false);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Null drops the link, while the item keeps the values last copied from the action; from then on
// IsLinkedPropertyStored is true and they are stored with the item. An existing link is reused for
// a new action.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  // Needed so that Notification drops the link when the action is destroyed first.
  Value->FreeNotification(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action())
    FActionLink.reset();
  if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

// A top-level item hangs under the root item, which has no owner and is not a streamed parent, so
// the menu is given in its place. SetParentComponent makes the reverse step.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Detaching comes first because Insert refuses an item that still has a parent. A value that is
  // neither menu nor item leaves it detached.
  if (FParent) FParent->Remove(this);
  if (auto* menu = Is<TMenu>(Value)) menu->Items()->Add(this);
  else if (auto* item = Is<TMenuItem>(Value)) item->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
  if (Reader->Parent() && Reader->Parent() != GetParentComponent())
    SetParentComponent(Reader->Parent());
  TComponent::ReadState(Reader);
}

// Items not owned by Root are passed over. One from CreateMenuItem is owned by the menu, so it is
// listed only when the menu itself is Root.
void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TMenuItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, int Order) {
  if (auto* item = Is<TMenuItem>(Child); item && item->FParent == this) item->SetMenuIndex(Order);
}

// ---- TMenu ----

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  // Marks this item as the root; GetParentMenu finds the menu through it from any depth.
  FItems->SetParentMenu(this);
}

TMenu::~TMenu() {
  // Must precede Free: as the sub-items detach they report changes, and with the link cut those
  // reports no longer reach the menu being destroyed.
  FItems->SetParentMenu(nullptr);
  FItems->Free();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(nullptr, true);
}

void TMenu::SetImages(TComponent* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  MenuChanged(nullptr, true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// Only OnChange is held back during loading and destruction; TMainMenu's override still goes on to
// schedule its refresh.
void TMenu::MenuChanged(TMenuItem* Source, bool Rebuild) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(this, Source, Rebuild);
}

bool TMenu::IsShortCut(uint16_t Key, TShiftState Shift) {
  const TShortCut shortCut = orv::ShortCut(Key, Shift);
  // Items without a shortcut hold 0, so searching for 0 would match the first of them.
  if (shortCut == 0) return false;
  // Depth first; parents update their sub-items' actions before the test.
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    // A disabled or hidden parent shuts off its whole branch, and the root item is tested the same
    // way.
    if (!parent->Enabled() || !parent->Visible()) return nullptr;
    parent->InitiateAction();
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      // Only items without sub-items can run. One that opens a sub-menu is not matched itself, but
      // its branch is still searched.
      if (item->ShortCut() == shortCut && item->Enabled() && item->Visible() &&
          item->Count() == 0)
        return item;
      if (item->Count() > 0)
        if (TMenuItem* found = find(item)) return found;
    }
    return nullptr;
  };
  TMenuItem* item = find(FItems);
  if (!item) return false;
  // The stack keeps the item known as running; one freed by its own click leaves nil there.
  TMenuItemStack* stack = ShortCutItems;
  if (stack) stack->Push(item);
  // Pops even when Click throws. The pointer is compared because the click may replace
  // ShortCutItems, and the new stack never received this Push.
  auto pop = ScopeExit([stack] {
    if (stack && stack == ShortCutItems) stack->Pop();
  });
  item->Click();
  return true;
}

// Returns the first match depth first, whether enabled and visible or not; the root item itself is
// never a result.
TMenuItem* TMenu::FindItem(int Value, TFindItemKind Kind) const {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      // The Count test keeps a search for handle 0 from matching items without sub-items, whose
      // Handle is 0.
      const bool match = (Kind == fkCommand && item->Command() == Value) ||
                         (Kind == fkHandle && item->Count() > 0 && item->Handle() == Value) ||
                         (Kind == fkShortCut && item->ShortCut() == Value);
      if (match) return item;
      if (TMenuItem* found = find(item)) return found;
    }
    return nullptr;
  };
  return find(FItems);
}

bool TMenu::DispatchPopup(int AHandle) {
  TMenuItem* item = FindItem(AHandle, fkHandle);
  if (!item) return false;
  item->InitiateAction();
  // OnClick is called directly because Click would also toggle AutoCheck, run the action and
  // refuse a disabled item.
  if (item->OnClick) item->OnClick(item);
  return true;
}

TMenuItem* TMenu::CreateMenuItem() { return new TMenuItem(this); }

int TMenu::GetHelpContext(int Value, bool ByCommand) const {
  for (TMenuItem* item = FindItem(Value, ByCommand ? fkCommand : fkHandle); item;
       item = item->Parent())
    if (item->HelpContext() != 0) return item->HelpContext();
  return 0;
}

// The index counts hidden items too, though they cannot match: a hit at index 3 returns 131072 + 3
// = 131075. As the high word is 2, a hit at index 0 still differs from the 0 for no match.
int32_t TMenu::ProcessMenuChar(QChar AUser, int AMenu) const {
  const TMenuItem* parent = AMenu ? FindItem(AMenu, fkHandle) : FItems;
  if (!parent) return 0;
  const QChar key = AUser.toUpper();
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    const String hotkey = GetHotkey(item->Caption());
    if (item->Visible() && !hotkey.isEmpty() && hotkey[0].toUpper() == key)
      return (2 << 16) | i;
  }
  return 0;
}

// An explicit reading order also ends following the owner; otherwise the next
// ParentBiDiModeChanged would overwrite it.
void TMenu::SetBiDiMode(TBiDiMode Value) {
  FBiDiMode = Value;
  FParentBiDiMode = false;
  MenuChanged(nullptr, true);
}

void TMenu::SetParentBiDiMode(bool Value) {
  FParentBiDiMode = Value;
  if (Value) ParentBiDiModeChanged();
}

// A menu whose owner is not a control keeps the reading order it has.
void TMenu::ParentBiDiModeChanged() {
  if (!FParentBiDiMode) return;
  if (auto* control = Is<TControl>(Owner())) {
    FBiDiMode = control->BiDiMode();
    MenuChanged(nullptr, true);
  }
}

// True means the item was found, not that it ran: Click does nothing on a disabled item.
bool TMenu::DispatchCommand(int ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, int Order) { FItems->SetChildOrder(Child, Order); }

// ---- TMainMenu ----

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  // Compared by address only: the component may be half destroyed, or no menu at all.
  if (Operation == opRemove &&
      std::erase_if(FMerged, [&](TMainMenu* merged) { return merged == AComponent; }) > 0)
    MenuChanged(nullptr, true);
}

// A menu is held at most once and never merges into itself. The order of merging matters, because
// ShownItems lets a later menu replace an earlier one's items of the same group.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (!Menu || Menu == this || std::find(FMerged.begin(), FMerged.end(), Menu) != FMerged.end())
    return;
  FMerged.push_back(Menu);
  Menu->FreeNotification(this);
  MenuChanged(nullptr, true);
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
  if (std::erase(FMerged, Menu) == 0) return;
  Menu->RemoveFreeNotification(this);
  MenuChanged(nullptr, true);
}

// With groups 0, 1, 3 in the bar and 1, 2 merged, group 1 is replaced in place and group 2 goes in
// before 3, giving 0, 1, 2, 3. Only the merged menu's own items are taken, not those merged into
// it.
std::vector<TMenuItem*> TMainMenu::ShownItems() const {
  std::vector<TMenuItem*> shown;
  for (int i = 0; i < Items()->Count(); ++i) shown.push_back(Items()->Items(i));
  for (TMainMenu* merged : FMerged) {
    // The merged menu's items of one group replace this bar's items of that group; a group the
    // bar lacks is placed after the last item of a lower group.
    std::vector<int> groups;
    for (int i = 0; i < merged->Items()->Count(); ++i) {
      const int group = merged->Items()->Items(i)->GroupIndex();
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (int group : groups) {
      auto first = std::find_if(shown.begin(), shown.end(),
                                [group](TMenuItem* m) { return m->GroupIndex() >= group; });
      // Kept as an index because erase_if invalidates iterators. It stays right after the erasure,
      // since everything before it has a lower group and is not removed.
      size_t at = size_t(first - shown.begin());
      std::erase_if(shown, [group](TMenuItem* m) { return m->GroupIndex() == group; });
      for (int i = 0; i < merged->Items()->Count(); ++i)
        if (TMenuItem* item = merged->Items()->Items(i); item->GroupIndex() == group)
          shown.insert(shown.begin() + ptrdiff_t(at++), item);
    }
  }
  return shown;
}

// Rebuilding while a Qt action of the bar is being triggered would delete it under Qt's feet:
// changes are gathered and applied on the next turn of the event loop.
void TMainMenu::MenuChanged(TMenuItem* Source, bool Rebuild) {
  TMenu::MenuChanged(Source, Rebuild);
  // The flag folds a burst of changes into a single timer, and a menu without bars schedules
  // nothing.
  if (FBars.empty() || FUpdatePending) return;
  FUpdatePending = true;
  // The timer holds a handle, not the pointer, because the menu may be freed before it fires; the
  // lookup result is tested before use.
  const int handle = ObjectToHandle(this);
  QTimer::singleShot(0, [handle] {
    if (auto* menu = static_cast<TMainMenu*>(HandleToObject(handle, TMainMenu::StaticClass())))
      if (menu->FUpdatePending) menu->UpdateMenuBars();
  });
}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  if (PopupList) PopupList->Add(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  // Lets Notification clear the pointer when the component is destroyed before the menu.
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

}  // namespace orv
