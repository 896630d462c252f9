/*
 * Turns the properties of one or several inspected objects into inspector rows and carries edits
 * back to them. Each instance has its own property list; TCompInspList flattens the first one,
 * with its expanded parts, into rows and, for several instances, keeps those they share. The
 * inspector answers questions about a row from its property, often letting an event replace the
 * answer, and writes an edit to the instances by the property's full name. Rows are borrowed
 * pointers into the property lists, so they must be collected anew when a list changes, and the
 * control's item texts must keep step with them.
 */
#include "designer/property_grid.h"

#include "designer/item_editors.h"
#include "platform/classes/collections.h"
#include "platform/classes/inifiles.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/menus.h"

#include <QMenu>
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <memory>

namespace orv {

// The strings name the event's parameters in the order in which they are passed, so they have to
// follow the signature.
ORV_IMPLEMENT_EVENT(TSetStringEnableEvent, "Sender", "TheIndex", "Value", "EnableDefault")
ORV_IMPLEMENT_EVENT(TCallEditorEnableEvent, "Sender", "TheIndex", "EnableDefault")
ORV_IMPLEMENT_EVENT(TPropFilterEvent, "Sender", "Prop", "Result")
ORV_IMPLEMENT_EVENT(TPropCompareEvent, "Sender", "Prop1", "Prop2", "Result")
ORV_IMPLEMENT_EVENT(TCustomizeInspectorEvent, "Sender", "Inspector")

ORV_IMPLEMENT_CLASS(TCompInspPropertyList, "Inspector")
ORV_IMPLEMENT_CLASS(TCompInspProperty, "Inspector")
ORV_IMPLEMENT_CLASS(TCompInspList, "Inspector")
ORV_IMPLEMENT_CLASS(TAdvCustomComponentInspector, "Inspector")
ORV_IMPLEMENT_PUBLISHED(TAdvComponentInspector, "Inspector",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(CheckBoxes, CheckBoxes, SetCheckBoxes).Default(false),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(DictionaryFile, DictionaryFile, SetDictionaryFile),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Mode, Mode, SetMode).Default(imProperties),
  ORV_PROPERTY(MultiSelect, MultiSelect, SetMultiSelect).Default(true),
  ORV_PROPERTY(PaintStyle, PaintStyle, SetPaintStyle).Default(psClassic),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(Splitter, Splitter, SetSplitter).Default(100),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnSelect, OnSelect, OnSelect),
  ORV_PROPERTY(OnUpdate, OnUpdate, OnUpdate),
  ORV_PROPERTY(OnValidateChar, OnValidateChar, OnValidateChar),
  ORV_PROPERTY(OnChangeValue, OnChangeValue, OnChangeValue),
  ORV_PROPERTY(OnDrawName, OnDrawName, OnDrawName),
  ORV_PROPERTY(OnDrawValue, OnDrawValue, OnDrawValue),
  ORV_PROPERTY(OnGetName, OnGetName, OnGetName),
  ORV_PROPERTY(OnGetValue, OnGetValue, OnGetValue),
  ORV_PROPERTY(OnGetNextValue, OnGetNextValue, OnGetNextValue),
  ORV_PROPERTY(OnSetValue, OnSetValue, OnSetValue),
  ORV_PROPERTY(OnGetButtonType, OnGetButtonType, OnGetButtonType),
  ORV_PROPERTY(OnGetInplaceEditorType, OnGetInplaceEditorType, OnGetInplaceEditorType),
  ORV_PROPERTY(OnGetMaxLength, OnGetMaxLength, OnGetMaxLength),
  ORV_PROPERTY(OnGetEditMask, OnGetEditMask, OnGetEditMask),
  ORV_PROPERTY(OnGetEnableExternalEditor, OnGetEnableExternalEditor, OnGetEnableExternalEditor),
  ORV_PROPERTY(OnGetReadOnly, OnGetReadOnly, OnGetReadOnly),
  ORV_PROPERTY(OnGetExpandState, OnGetExpandState, OnGetExpandState),
  ORV_PROPERTY(OnGetLevel, OnGetLevel, OnGetLevel),
  ORV_PROPERTY(OnGetValuesList, OnGetValuesList, OnGetValuesList),
  ORV_PROPERTY(OnGetSortValuesList, OnGetSortValuesList, OnGetSortValuesList),
  ORV_PROPERTY(OnGetSelectedValue, OnGetSelectedValue, OnGetSelectedValue),
  ORV_PROPERTY(OnGetAutoApply, OnGetAutoApply, OnGetAutoApply),
  ORV_PROPERTY(OnGetNameFont, OnGetNameFont, OnGetNameFont),
  ORV_PROPERTY(OnGetNameColor, OnGetNameColor, OnGetNameColor),
  ORV_PROPERTY(OnGetValueFont, OnGetValueFont, OnGetValueFont),
  ORV_PROPERTY(OnGetValueColor, OnGetValueColor, OnGetValueColor),
  ORV_PROPERTY(OnCallEditor, OnCallEditor, OnCallEditor),
  ORV_PROPERTY(OnBeforeExpand, OnBeforeExpand, OnBeforeExpand),
  ORV_PROPERTY(OnAfterExpand, OnAfterExpand, OnAfterExpand),
  ORV_PROPERTY(OnBeforeCollapse, OnBeforeCollapse, OnBeforeCollapse),
  ORV_PROPERTY(OnAfterCollapse, OnAfterCollapse, OnAfterCollapse),
  ORV_PROPERTY(OnFilter, OnFilter, OnFilter),
  ORV_PROPERTY(OnCompare, OnCompare, OnCompare),
  ORV_PROPERTY(OnSelectItem, OnSelectItem, OnSelectItem),
  ORV_PROPERTY(OnDeselectItem, OnDeselectItem, OnDeselectItem),
  ORV_PROPERTY(OnValueDoubleClick, OnValueDoubleClick, OnValueDoubleClick),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnCustomizeInspector, OnCustomizeInspector, OnCustomizeInspector),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit))


bool ClassDescendsFrom(TClass AClass, const char* AClassName) {
  // The class itself counts as its own descendant. A null class skips the loop and gives false.
  // Matching by name needs no declaration of the class asked for.
  const QLatin1String name(AClassName);
  for (TClass c = AClass; c; c = c->ClassParent())
    if (SameIdentifier(c->ClassName(), name)) return true;
  return false;
}

namespace {

// Only the declared type name counts: an integer property of another type is no colour, even if it
// holds one.
bool TypeNamed(const TProperty* P, const char* AName) {
  return SameIdentifier(P->TypeName(), QLatin1String(AName));
}

bool ClassTyped(const TProperty* P) { return P->TypeKind() == tkClass; }

// The kind is tested first, so PropClassType is asked only of class properties.
bool ClassTypedAs(const TProperty* P, const char* AClassName) {
  return ClassTyped(P) && ClassDescendsFrom(P->PropClassType(), AClassName);
}

// Component values are treated as references to other objects: they are picked from a list, not
// opened into parts or edited in place.
bool IsComponentType(const TProperty* P) { return ClassTypedAs(P, "TComponent"); }

// The item classes the item editors take.
bool IsItemListType(const TProperty* P) {
  // TMenuItem is a component as well, so a caller that tells the two groups apart has to ask this
  // before IsComponentType.
  return ClassTypedAs(P, "TCollection") || ClassTypedAs(P, "TMenuItem") ||
         ClassTypedAs(P, "TTreeNodes") || ClassTypedAs(P, "TListItems");
}

// True for a row that stands for one member of a set, such as akLeft under Anchors. Custom
// properties are left out even when they sit below a set.
bool IsSetElement(const TProperty* P) {
  const TProperty* owner = P->OwnerProperty();
  return P->Emulated() && !P->Custom() && owner && owner->TypeKind() == tkSet;
}

bool IsVariantElement(const TProperty* P) {
  const TProperty* owner = P->OwnerProperty();
  return P->Emulated() && !P->Custom() && owner && owner->TypeKind() == tkVariant;
}

}  // namespace

// ---- TCompInspPropertyList and TCompInspProperty -------------------------------------------

TCompInspPropertyList::TCompInspPropertyList(TProperty* AOwner, TCompInspList* ACompInspList)
    : TPropertyList(AOwner), FCompInspList(ACompInspList), FMode(ACompInspList->Mode()) {
  // Root and mode are copied from the row list at creation, for nested lists too. A later change
  // has to be passed on to lists that already exist.
  SetRoot(ACompInspList->Root());
}

void TCompInspPropertyList::SetMode(TCompInspMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  // The mode decides what Filter lets through, so the properties have to be gathered again.
  Update();
}

TProperty* TCompInspPropertyList::CreateProperty(PPropInfo APropInfo,
                                                 TCustomPropData* APropData) {
  // Making this class of property, not the base one, keeps the filter and compare events working
  // at deeper levels: its CreatePropertyList makes another list of this kind.
  return detail::Construct<TCompInspProperty>(static_cast<TPropertyList*>(this), Root(),
                                              Instance(), APropInfo, APropData,
                                              FCompInspList);
}

// The base order is worked out first and handed to the inspector, whose OnCompare handler can
// replace it.
int TCompInspPropertyList::Compare(TProperty* P1, TProperty* P2) {
  int result = TPropertyList::Compare(P1, P2);
  FCompInspList->Owner()->CompareProperties(P1, P2, result);
  return result;
}

bool TCompInspPropertyList::Filter(TProperty* P) {
  const bool event = P->TypeKind() == tkMethod;
  // Methods show in events mode only, and everything else in properties mode only. A plain
  // property also needs both a getter and a setter, so a read-only integer is dropped. A class
  // property without a setter stays, because its parts can still be edited.
  bool result = event == (FMode == imEvents) &&
                (ClassTyped(P) || P->Emulated() || P->Custom() || (P->GetProc() && P->SetProc()));
  FCompInspList->Owner()->FilterProperty(P, result);
  return result;
}

TCompInspProperty::TCompInspProperty(TPropertyList* AOwner, TComponent* ARoot,
                                     TPersistent* AInstance, PPropInfo APropInfo,
                                     TCustomPropData* APropData, TCompInspList* ACompInspList)
    : TProperty(AOwner, ARoot, AInstance, APropInfo, APropData), FCompInspList(ACompInspList) {}

TPropertyList* TCompInspProperty::CreatePropertyList() {
  return new TCompInspPropertyList(this, FCompInspList);
}

// ---- TCompInspList -------------------------------------------------------------------------

TCompInspList::TCompInspList(TAdvCustomComponentInspector* AOwner)
    : FOwner(AOwner), FExpanded(new TStringList) {}

TCompInspList::~TCompInspList() {
  // Only the lists are deleted. The rows in FProperties point into them and are not owned here.
  for (TCompInspPropertyList* list : FPropertyLists) delete list;
  delete FExpanded;
}

TPersistent* TCompInspList::Instances(int Index) const {
  return ValidListIndex(Index) ? FPropertyLists[size_t(Index)]->Instance() : nullptr;
}

// Null past either end is part of the contract: Collapse walks down the rows until it gets null,
// and GetExpandState looks one row beyond the last.
TProperty* TCompInspList::Properties(int Index) const {
  return ValidPropIndex(Index) ? FProperties[size_t(Index)] : nullptr;
}

TCompInspPropertyList* TCompInspList::PropertyLists(int Index) const {
  return ValidListIndex(Index) ? FPropertyLists[size_t(Index)] : nullptr;
}

// Compares addresses, so an object is found even if an equal one is inspected too; -1 means not
// inspected.
int TCompInspList::IndexOfInstance(TPersistent* AInstance) const {
  for (int i = InstanceCount() - 1; i >= 0; --i)
    if (FPropertyLists[size_t(i)]->Instance() == AInstance) return i;
  return -1;
}

int TCompInspList::IndexOfProperty(const TProperty* P) const {
  auto it = std::find(FProperties.begin(), FProperties.end(), P);
  return it == FProperties.end() ? -1 : int(it - FProperties.begin());
}

void TCompInspList::SetRoot(TComponent* Value) {
  if (FRoot == Value) return;
  // Property lists that already exist keep the root they were created with, and lists made later
  // take this one. The root therefore belongs before the instances.
  FRoot = Value;
  Update();
}

void TCompInspList::SetMode(TCompInspMode Value) {
  FMode = Value;
  // Each list filters its properties again first, and only then does Update collect new rows. The
  // old rows must not be used in between.
  for (TCompInspPropertyList* list : FPropertyLists) list->SetMode(Value);
  Update();
}

void TCompInspList::SetInstance(TPersistent* Value) {
  if (FOwner->MultiSelect()) {
    // Adding before removing lets an object that is already inspected keep its list. For null
    // nothing is added, and the loop below then removes all lists.
    AddInstance(Value);
    FProperties.clear();
    // Runs from the end so that erasing an entry does not shift the ones still to be visited.
    for (int i = InstanceCount() - 1; i >= 0; --i)
      if (FPropertyLists[size_t(i)]->Instance() != Value || !Value) {
        delete FPropertyLists[size_t(i)];
        FPropertyLists.erase(FPropertyLists.begin() + i);
      }
    Update();
    return;
  }
  for (TCompInspPropertyList* list : FPropertyLists) delete list;
  FPropertyLists.clear();
  // Without MultiSelect one list stays, even for no instance.
  auto* list = new TCompInspPropertyList(nullptr, this);
  list->SetInstance(Value);
  FPropertyLists.push_back(list);
  Update();
}

void TCompInspList::AddInstance(TPersistent* AInstance) {
  // Without MultiSelect there is room for one instance, so adding means replacing.
  if (!FOwner->MultiSelect()) {
    SetInstance(AInstance);
    return;
  }
  if (!AInstance) return;
  // An instance already inspected keeps its one list.
  if (IndexOfInstance(AInstance) >= 0) {
    Update();
    return;
  }
  // The rows are cleared first: they point into the lists.
  FProperties.clear();
  auto* list = new TCompInspPropertyList(nullptr, this);
  list->SetInstance(AInstance);
  // New lists go to the end: the first instance remains the one whose properties become rows, and
  // later ones can only narrow them.
  FPropertyLists.push_back(list);
  Update();
}

void TCompInspList::DeleteInstance(TPersistent* AInstance) {
  const int index = IndexOfInstance(AInstance);
  // An instance that is not inspected changes nothing but still refreshes the rows. If the first
  // one goes, the next list becomes the source of the rows.
  if (index >= 0) {
    FProperties.clear();
    delete FPropertyLists[size_t(index)];
    FPropertyLists.erase(FPropertyLists.begin() + index);
  }
  Update();
}

void TCompInspList::Rebuild() {
  FProperties.clear();
  // Here the lists read their properties anew, while Update alone only collects rows from what the
  // lists already hold.
  for (TCompInspPropertyList* list : FPropertyLists) list->Update();
  Update();
}

// Puts the parts of an expanded property behind it, depth first. At is a reference and moves past
// each inserted row. With At 4 and parts A and B, where B is expanded and holds B1, the rows are A
// 4, B 5, B1 6, and At ends at 7.
void TCompInspList::InsertExpanded(int& At, TProperty* P) {
  // Expansion is remembered by full name, not by pointer, so it outlives rebuilt lists and a
  // change of instance.
  if (FExpanded->IndexOf(P->FullName()) < 0) return;
  TPropertyList* parts = P->Properties();
  for (int i = 0; i < parts->Count(); ++i) {
    TProperty* part = parts->Properties(i);
    FProperties.insert(FProperties.begin() + At, part);
    ++At;
    InsertExpanded(At, part);
  }
}

void TCompInspList::Update() {
  FProperties.clear();
  if (InstanceCount() > 0) {
    TCompInspPropertyList* first = FPropertyLists.front();
    // Only the first instance supplies rows; the others are consulted below to strike out what
    // they do not share.
    for (int i = 0; i < first->Count(); ++i) {
      TProperty* p = first->Properties(i);
      FProperties.push_back(p);
      int at = int(FProperties.size());
      InsertExpanded(at, p);
    }
  }
  if (InstanceCount() > 1) {
    const TClass firstClass = Instances(0)->ClassType();
    auto shared = [&](TProperty* P) {
      // A component's name has to be unique, so it cannot be set for several at once. The test is
      // on the full name, which spares a Name inside another property, such as a font's.
      if (P->FullName().toUpper() == QLatin1String("NAME")) return false;
      // A top-level custom property belongs to a class by registration, so each instance's class
      // is asked for it, the first included.
      if (P->Custom() && !P->OwnerProperty()) {
        for (int i = 0; i < InstanceCount(); ++i)
          if (!HasCustomProperty(Instances(i)->ClassType(), P->Name())) return false;
        return true;
      }
      // Instances of one class have the same properties, so a class is searched once. For button,
      // button, label the second button is skipped and only the label's list is looked through.
      std::vector<TClass> examined{firstClass};
      for (int i = 1; i < InstanceCount(); ++i) {
        const TClass cls = Instances(i)->ClassType();
        if (std::find(examined.begin(), examined.end(), cls) != examined.end()) continue;
        examined.push_back(cls);
        TProperty* other = FPropertyLists[size_t(i)]->FindProperty(P->FullName());
        // The same name is not enough: one value is written to all instances, so the types have to
        // be compatible too.
        if (!other || !other->IsCompatible(P)) return false;
      }
      return true;
    };
    std::erase_if(FProperties, [&](TProperty* p) { return !shared(p); });
  }
}

void TCompInspList::InsertRows(int Index, const std::vector<TProperty*>& Rows) {
  // An index out of range is moved to the nearest end. Only the rows change; the caller records
  // the expansion and the item texts.
  FProperties.insert(FProperties.begin() + std::clamp(Index, 0, PropertyCount()), Rows.begin(),
                     Rows.end());
}

void TCompInspList::RemoveRows(int Index, int Count) {
  if (Index < 0 || Index >= PropertyCount()) return;
  // A count that reaches past the end is cut to the rows that exist; a bad index has already
  // returned.
  Count = std::min(Count, PropertyCount() - Index);
  FProperties.erase(FProperties.begin() + Index, FProperties.begin() + Index + Count);
}

// ---- TAdvCustomComponentInspector ----------------------------------------------------------

TAdvCustomComponentInspector::TAdvCustomComponentInspector(TComponent* AOwner)
    : TAdvCustomInspector(AOwner),
      FDictionary(new TStringList),
      FPropertyList(new TCompInspList(this)) {}

TAdvCustomComponentInspector::~TAdvCustomComponentInspector() {
  delete FPropertyList;
  delete FDictionary;
}

void TAdvCustomComponentInspector::CreateWnd() {
  TAdvCustomInspector::CreateWnd();
  // Instances may have been set before the window existed, so the control learns the number of
  // rows now.
  SetItemCount(PropertyCount());
}

TComponent* TAdvCustomComponentInspector::Instance() const {
  // Null also when the inspected object is no component, as SetInstanceObject takes any persistent
  // object.
  return Is<TComponent>(FPropertyList->Instance());
}

TComponent* TAdvCustomComponentInspector::Instances(int Index) const {
  return Is<TComponent>(FPropertyList->Instances(Index));
}

int TAdvCustomComponentInspector::IndexOfInstance(TComponent* AInstance) const {
  return FPropertyList->IndexOfInstance(AInstance);
}

void TAdvCustomComponentInspector::SetInstance(TComponent* Value) { SetInstanceObject(Value); }

void TAdvCustomComponentInspector::SetInstanceObject(TPersistent* Value) {
  // A pending edit belongs to the old instances. It has to be written before they are replaced, or
  // it would land on the new ones.
  ApplyChanges();
  // Instances that go stop telling this inspector of their removal.
  for (int i = 0; i < InstanceCount(); ++i)
    if (TComponent* old = Instances(i); old && old != Value && old != Root())
      old->RemoveFreeNotification(this);
  // The loop above reads the old instances from this list, so the exchange has to come after it.
  FPropertyList->SetInstance(Value);
  // Notification then hears when the component is destroyed and drops its list before the rows can
  // point at freed properties.
  if (auto* component = Is<TComponent>(Value)) component->FreeNotification(this);
  Rebuild();
}

void TAdvCustomComponentInspector::AddInstanceObject(TPersistent* Value) {
  if (auto* component = Is<TComponent>(Value)) component->FreeNotification(this);
  FPropertyList->AddInstance(Value);
  // Under a lock a caller can add several instances and rebuild once at the end. The row list is
  // already new by then, but the item count and texts are not until Rebuild runs.
  if (!Locked()) Rebuild();
}

void TAdvCustomComponentInspector::AddInstance(TComponent* AInstance) {
  AddInstanceObject(AInstance);
}

void TAdvCustomComponentInspector::DeleteInstance(TComponent* AInstance) {
  FPropertyList->DeleteInstance(AInstance);
  if (!Locked()) Rebuild();
}

void TAdvCustomComponentInspector::SetRoot(TComponent* Value) {
  // The root is watched even if it is not inspected itself, so that Notification can clear it.
  if (Value) Value->FreeNotification(this);
  FPropertyList->SetRoot(Value);
  if (!Locked()) Rebuild();
}

void TAdvCustomComponentInspector::SetMode(TCompInspMode Value) {
  if (Value == Mode()) return;
  FPropertyList->SetMode(Value);
  Rebuild();
  SelectRow(ItemIndex(), true);
}

void TAdvCustomComponentInspector::Rebuild() {
  RequestFullUpdate();
  Update();
  // The count comes first because the loop below writes only to items that exist.
  SetItemCount(PropertyCount());
  // The item texts follow the rows even when their number stayed.
  for (int i = 0; i < Items()->Count() && i < PropertyCount(); ++i)
    Items()->SetStrings(i, GetName(i));
  // Returns to the property selected last, found by name since its row may have moved, or to the
  // first row.
  SelectRow(GetDefaultIndex(), true);
}

void TAdvCustomComponentInspector::Update() {
  TAdvCustomInspector::Update();
  // The inspector stays locked while the controls are told, so instances they add or delete in
  // response do not start another rebuild. The scope guard unlocks it on exceptions as well.
  Lock();
  auto unlock = ScopeExit([this] { Unlock(); });
  // Works on a copy because a control may add or remove notifications while it handles the
  // message.
  const std::vector<TControl*> controls = FNotificationControls;
  for (TControl* control : controls) control->Perform(WM_INSPECTORUPDATED, 0, 0);
}

void TAdvCustomComponentInspector::RefreshList() {
  // Unlike Rebuild, this makes the lists read their properties again, as CallEditor needs after an
  // editor has run.
  FPropertyList->Rebuild();
  SetItemCount(PropertyCount());
  for (int i = 0; i < Items()->Count() && i < PropertyCount(); ++i)
    Items()->SetStrings(i, GetName(i));
  // The lookup comes after the rows are new. If the selected property is gone, the first row is
  // taken.
  const int index = IndexOfPropertyName(FSelectedProperty);
  SelectRow(index >= 0 ? index : 0, true);
  Invalidate();
}

void TAdvCustomComponentInspector::ClearExpanded() {
  FPropertyList->Expanded()->Clear();
  // The part rows go only when the rows are collected again without the names just cleared.
  FPropertyList->Update();
  Rebuild();
}

void TAdvCustomComponentInspector::FullExpand() {
  // The count is read on each turn, so the rows that Expand inserts are visited too and nested
  // parts open in the same pass. A row whose expansion a handler refuses is passed over.
  for (int i = 0; i < PropertyCount(); ++i)
    if (GetExpandState(i) == TExpandState::esExpand) Expand(i);
}

int TAdvCustomComponentInspector::IndexOfPropertyName(const String& AFullName) const {
  // Case is ignored here, while GetDefaultIndex wants the exact name.
  const String wanted = AFullName.toUpper();
  for (int i = 0; i < PropertyCount(); ++i)
    if (GetProperty(i)->FullName().toUpper() == wanted) return i;
  return -1;
}

void TAdvCustomComponentInspector::SelectProperty(const String& AFullName) {
  const int index = IndexOfPropertyName(AFullName);
  // An unknown name leaves the selection where it is.
  if (index >= 0) SetIndex(index);
}

void TAdvCustomComponentInspector::AddNotification(TControl* TheControl) {
  if (!TheControl) return;
  // A control is listed once however often it is added, so it gets one message per update.
  if (std::find(FNotificationControls.begin(), FNotificationControls.end(), TheControl) !=
      FNotificationControls.end())
    return;
  FNotificationControls.push_back(TheControl);
  // Lets Notification take the control off the list when it is destroyed.
  TheControl->FreeNotification(this);
}

void TAdvCustomComponentInspector::DeleteNotification(TControl* TheControl) {
  std::erase(FNotificationControls, TheControl);
}

void TAdvCustomComponentInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomInspector::Notification(AComponent, Operation);
  // While the inspector itself is being destroyed there is nothing left to bring up to date.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // No return here: the same control may also be an inspected instance, which is handled below.
  if (auto* control = Is<TControl>(AComponent)) DeleteNotification(control);
  bool changed = false;
  if (AComponent == Root()) {
    // Property lists keep the root for references: a freed root leaves none behind.
    FPropertyList->SetRoot(nullptr);
    // Setting the root on the row list does not reach the existing property lists, so theirs are
    // cleared one by one.
    for (int i = 0; i < InstanceCount(); ++i) FPropertyList->PropertyLists(i)->SetRoot(nullptr);
    changed = true;
  }
  // Compares the address only and drops the list before the component's memory goes.
  while (FPropertyList->IndexOfInstance(AComponent) >= 0) {
    FPropertyList->DeleteInstance(AComponent);
    changed = true;
  }
  // Without a window the item count is enough, as nothing is drawn or selected yet.
  if (changed && HandleAllocated()) Rebuild();
  else if (changed) SetItemCount(PropertyCount());
}

// ---- dictionary ----

void TAdvCustomComponentInspector::SetDictionary(TStrings* Value) {
  // The strings are copied, so the caller keeps its own list and later changes to it have no
  // effect here.
  FDictionary->Assign(Value);
  Invalidate();
}

void TAdvCustomComponentInspector::SetDictionaryFile(const String& Value) {
  // Setting the same name again does not read the file again; LoadDictionary does that.
  if (FDictionaryFile == Value) return;
  FDictionaryFile = Value;
  LoadDictionary();
  Invalidate();
}

namespace {
// A name without a folder part is taken from the program's folder.
String DictionaryPath(const String& FileName) {
  // For a program in C:\App, "names.ini" becomes C:\App\names.ini, while a name with a folder is
  // used as it is. Without an Application there is no program folder to add.
  if (!ExtractFilePath(FileName).isEmpty() || !Application) return FileName;
  return IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName())) + FileName;
}
}  // namespace

void TAdvCustomComponentInspector::LoadDictionary() {
  // An empty file name keeps the entries already loaded.
  if (FDictionaryFile.isEmpty()) return;
  TMemIniFile ini(DictionaryPath(FDictionaryFile));
  // Clears entries of an earlier file, which would otherwise go on translating.
  FDictionary->Clear();
  ini.ReadSectionValues(QStringLiteral("GOIDICT"), FDictionary);
}

void TAdvCustomComponentInspector::SaveDictionary(const String& FileName) const {
  TMemIniFile ini(DictionaryPath(FileName));
  // Erased first so that entries removed from the dictionary also vanish from the file. Other
  // sections stay.
  ini.EraseSection(QStringLiteral("GOIDICT"));
  for (int i = 0; i < FDictionary->Count(); ++i)
    ini.WriteString(QStringLiteral("GOIDICT"), FDictionary->Names(i),
                    FDictionary->ValueFromIndex(i));
  // The ini file lives in memory, and nothing reaches the disk before this call.
  ini.UpdateFile();
}

String TAdvCustomComponentInspector::TranslateForDisplay(const String& Text) const {
  if (Text.isEmpty()) return Text;
  // A missing entry and one with an empty translation look the same here; both show the original
  // text.
  const String value = FDictionary->Values(Text);
  return value.isEmpty() ? Text : value;
}

// The reverse of TranslateForDisplay, used before a shown text goes to a property. The first entry
// whose translation matches wins, regardless of case, so two names need different translations to
// come back correctly.
String TAdvCustomComponentInspector::TranslateBack(const String& Text) const {
  if (Text.isEmpty()) return Text;
  for (int i = 0; i < FDictionary->Count(); ++i)
    if (FDictionary->ValueFromIndex(i).compare(Text, Qt::CaseInsensitive) == 0)
      return FDictionary->Names(i);
  return Text;
}

// ---- virtual operations ----

void TAdvCustomComponentInspector::CompareProperties(TProperty* P1, TProperty* P2,
                                                     int& Result) {
  if (OnCompare) OnCompare(this, P1, P2, Result);
}

void TAdvCustomComponentInspector::FilterProperty(TProperty* P, bool& Result) {
  if (OnFilter) OnFilter(this, P, Result);
}

void TAdvCustomComponentInspector::Change(int TheIndex) {
  if (OnChange) OnChange(this, TheIndex);
}

String TAdvCustomComponentInspector::GetPropertyValue(TProperty* P) {
  return P ? P->DisplayValue() : String();
}

void TAdvCustomComponentInspector::SetPropertyValue(TProperty* P, const String& Value) {
  // The property must not be null; SetValue checks that before it calls.
  P->SetAsString(Value);
}

void TAdvCustomComponentInspector::FillEventList(PTypeInfo EventType, TStrings* Strings) {
  if (OnFillEventList) OnFillEventList(this, EventType, Strings);
}

void TAdvCustomComponentInspector::CustomizeInspector(TAdvComponentInspector* AInspector) {
  if (OnCustomizeInspector) OnCustomizeInspector(this, AInspector);
}

// ---- row operations ----

int TAdvCustomComponentInspector::GetDefaultIndex() {
  if (FSelectedProperty.isEmpty()) return 0;
  // Compares full names because indexes shift when rows open, close or are filtered.
  for (int i = 0; i < PropertyCount(); ++i)
    if (GetProperty(i)->FullName() == FSelectedProperty) return i;
  return 0;
}

void TAdvCustomComponentInspector::SelectItem(int TheIndex) {
  TAdvCustomInspector::SelectItem(TheIndex);
  // Kept as a name so that the selection can be found again after a rebuild. An index without a
  // property leaves the last name in place.
  if (TProperty* p = GetProperty(TheIndex)) FSelectedProperty = p->FullName();
}

String TAdvCustomComponentInspector::GetName(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  String value = p ? TranslateForDisplay(p->Name()) : String();
  // The default is ready before the event runs and is passed by reference, so a handler can keep,
  // alter or replace it. The getters below follow the same pattern.
  if (TAdvCustomInspector::OnGetName) TAdvCustomInspector::OnGetName(this, TheIndex, value);
  return value;
}

// The row's property belongs to the first instance, so the comparison starts at the second. Values
// 8, 8 and 16 differ; an instance without the property is passed over.
bool TAdvCustomComponentInspector::ValuesDiffer(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  if (!p || InstanceCount() < 2) return false;
  const String value = GetPropertyValue(p);
  const String fullName = p->FullName();
  for (int i = 1; i < InstanceCount(); ++i) {
    TProperty* other = FPropertyList->PropertyLists(i)->FindProperty(fullName);
    if (other && GetPropertyValue(other) != value) return true;
  }
  return false;
}

String TAdvCustomComponentInspector::GetValue(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  String value;
  if (p) {
    // The edited row too: showing the first one's value would hand it to all on Enter.
    if (!ValuesDiffer(TheIndex)) value = GetPropertyValue(p);
    // An empty text, as for differing values, passes through translation unchanged.
    value = TranslateForDisplay(value);
  }
  if (OnGetValue) OnGetValue(this, TheIndex, value);
  return value;
}

String TAdvCustomComponentInspector::GetNextValue(int TheIndex) {
  String value;
  if (GetProperty(TheIndex)) {
    TStringList values;
    // The list and the current value are both in display language, so they can be compared
    // directly.
    GetValuesList(TheIndex, &values);
    if (GetSortValuesList(TheIndex)) values.Sort();
    const String current = GetValue(TheIndex);
    const int index = values.IndexOf(current);
    // A value that is not in the list stays as it is. Otherwise the step wraps: with False and
    // True, True has index 1 and (1 + 1) % 2 = 0 leads to False.
    if (index < 0) value = current;
    else if (values.Count() > 0) value = values.Strings((index + 1) % values.Count());
  }
  if (OnGetNextValue) OnGetNextValue(this, TheIndex, value);
  return value;
}

void TAdvCustomComponentInspector::SetValue(int TheIndex, const String& Value) {
  String value = Value;
  bool enable = true;
  // The handler sees the text as typed, before it is translated back. It can change the text or
  // clear enable to do the writing itself.
  if (OnSetValue) OnSetValue(this, TheIndex, value, enable);
  TProperty* p = GetProperty(TheIndex);
  if (enable && p) {
    value = TranslateBack(value);
    const String fullName = p->FullName();
    // The row knows only the first instance's property, so the others are found by full name. If
    // one write throws, the instances before it keep the new value and Change is not reached.
    for (int i = 0; i < InstanceCount(); ++i)
      if (TProperty* target = FPropertyList->PropertyLists(i)->FindProperty(fullName))
        SetPropertyValue(target, value);
  }
  // Reported even when the handler prevented the write, since it may have stored the value itself.
  Change(TheIndex);
}

void TAdvCustomComponentInspector::DragValue(int TheIndex, int Delta) {
  // Counts from the property's stored value, not from the text in the editor: 100 with a delta of
  // 5 shows 105. The text is set before the base class handles the drag.
  if (TProperty* p = GetProperty(TheIndex))
    SetEditText(QString::number(p->AsInteger() + Delta));
  TAdvCustomInspector::DragValue(TheIndex, Delta);
}

TButtonType TAdvCustomComponentInspector::GetButtonType(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  TButtonType value = btNone;
  if (p) {
    // Starts from whether a dialog exists; the cases below override this for types with a list or
    // a spin button. A TColor row ends up with a drop-down although it has a dialog.
    value = GetEnableExternalEditor(TheIndex) ? btDialog : btNone;
    if (IsSetElement(p)) {
      value = btDropDown;
    } else if (!IsVariantElement(p)) {
      // Rows below a variant skip the switch and keep the value set above, whatever their kind.
      switch (p->TypeKind()) {
        case tkInteger:
          value = TypeNamed(p, "TColor") || TypeNamed(p, "TCursor") ||
                          TypeNamed(p, "TModalResult") || TypeNamed(p, "TFontCharset") ||
                          TypeNamed(p, "TShortCut")
                      ? btDropDown
                      : btUpDown;
          break;
        case tkEnumeration:
          // A check box is switched directly and needs no button.
          if (GetInplaceEditorType(TheIndex) != ieCheckBox) value = btDropDown;
          break;
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString: {
          // The data properties are plain strings, so only their names tell that a list of choices
          // exists.
          const String name = p->Name().toUpper();
          if (TypeNamed(p, "TFontName") || name == QLatin1String("DATAFIELD") ||
              name == QLatin1String("TABLENAME") || name == QLatin1String("DATABASENAME"))
            value = btDropDown;
          break;
        }
        case tkClass:
          // Item lists come first because a menu item is also a component. WindowMenu refers to an
          // existing menu item, so it is picked from a list, not edited.
          if (IsItemListType(p))
            value = p->Name().toUpper() == QLatin1String("WINDOWMENU") ? btDropDown : btDialog;
          else if (IsComponentType(p))
            value = btDropDown;
          break;
        case tkMethod:
        case tkInterface: value = btDropDown; break;
        default: break;
      }
    }
    // Read-only means that no text can be entered. A font row is read-only in that sense, yet its
    // dialog button has to stay.
    if (value != btDialog && GetReadOnly(TheIndex)) value = btNone;
  }
  if (OnGetButtonType) OnGetButtonType(this, TheIndex, value);
  return value;
}

TInplaceEditorType TAdvCustomComponentInspector::GetInplaceEditorType(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  TInplaceEditorType value = ieNone;
  if (p) {
    const bool boolean = p->TypeKind() == tkEnumeration && TypeNamed(p, "Boolean");
    // Only Boolean rows can be check boxes, and only with CheckBoxes on; ieNone is left for an
    // index without a property.
    value = boolean && CheckBoxes() ? ieCheckBox : ieEdit;
  }
  if (OnGetInplaceEditorType) OnGetInplaceEditorType(this, TheIndex, value);
  return value;
}

bool TAdvCustomComponentInspector::GetEnableExternalEditor(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  bool value = false;
  if (p) {
    // These are the types for which GetEditorClass has an editor; a type added in one place has to
    // be added in the other.
    value = (p->TypeKind() == tkInteger && TypeNamed(p, "TColor")) ||
            (ClassTyped(p) &&
             (IsItemListType(p) || ClassTypedAs(p, "TFont") || ClassTypedAs(p, "TStrings") ||
              ClassTypedAs(p, "TWideStrings") || ClassTypedAs(p, "TGraphic") ||
              ClassTypedAs(p, "TPicture")));
  }
  if (OnGetEnableExternalEditor) OnGetEnableExternalEditor(this, TheIndex, value);
  return value;
}

bool TAdvCustomComponentInspector::GetReadOnly(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  // Objects such as fonts and lists have no text to type in and are changed through their parts or
  // their dialog. A component reference can be entered by name.
  bool value = p && ClassTyped(p) && !IsComponentType(p);
  if (OnGetReadOnly) OnGetReadOnly(this, TheIndex, value);
  return value;
}

TExpandState TAdvCustomComponentInspector::GetExpandState(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  TExpandState value = TExpandState::esNone;
  if (p) {
    // Sets and variants can open at any time, a class only if the filter leaves it at least one
    // part. Component references never open.
    const bool parts = p->TypeKind() == tkSet || p->TypeKind() == tkVariant ||
                       (ClassTyped(p) && !IsComponentType(p) && p->Properties()->Count() > 0);
    if (parts) {
      // The state is not stored but read from the rows: a deeper next row means open. A level 0
      // row followed by level 1 can collapse; followed by level 0 or by nothing, it can expand.
      TProperty* next = GetProperty(TheIndex + 1);
      value =
          next && next->Level() > p->Level() ? TExpandState::esCollapse : TExpandState::esExpand;
    }
  }
  if (OnGetExpandState) OnGetExpandState(this, TheIndex, value);
  return value;
}

int TAdvCustomComponentInspector::GetLevel(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  int value = p ? p->Level() : 0;
  if (OnGetLevel) OnGetLevel(this, TheIndex, value);
  return value;
}

void TAdvCustomComponentInspector::GetValuesList(int TheIndex, TStrings* Strings) {
  if (!Strings) return;
  // The list belongs to the caller, and what it held before is dropped.
  Strings->Clear();
  if (TProperty* p = GetProperty(TheIndex)) {
    p->ValuesList(Strings);
    for (int i = 0; i < Strings->Count(); ++i)
      Strings->SetStrings(i, TranslateForDisplay(Strings->Strings(i)));
  }
  if (OnGetValuesList) OnGetValuesList(this, TheIndex, Strings);
}

bool TAdvCustomComponentInspector::GetSortValuesList(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  // Other lists keep the order in which ValuesList gave them.
  bool value = p && (TypeNamed(p, "TCursor") || p->TypeKind() == tkMethod ||
                     IsVariantElement(p));
  if (OnGetSortValuesList) OnGetSortValuesList(this, TheIndex, value);
  return value;
}

String TAdvCustomComponentInspector::GetSelectedValue(int TheIndex) {
  String value = GetValue(TheIndex);
  if (OnGetSelectedValue) OnGetSelectedValue(this, TheIndex, value);
  return value;
}

bool TAdvCustomComponentInspector::GetAutoApply(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  // A component reference is applied at once only while a single instance is inspected; other
  // class values are not applied this way at all.
  bool value = p && (!ClassTyped(p) || (IsComponentType(p) && InstanceCount() == 1 &&
                                        GetInplaceEditorType(TheIndex) != ieCheckBox));
  if (OnGetAutoApply) OnGetAutoApply(this, TheIndex, value);
  return value;
}

int TAdvCustomComponentInspector::GetPopupWidth(TInspectorPopup* APopup, int TheIndex) {
  int width = TAdvCustomInspector::GetPopupWidth(APopup, TheIndex);
  // Makes room for the swatch, by the same amount as DrawValue shifts its text.
  if (IsColorRow(TheIndex)) width += ItemHeight() - 2;
  return width;
}

TPropertyEditorClass TAdvCustomComponentInspector::GetEditorClass(int TheIndex) {
  TProperty* p = GetProperty(TheIndex);
  TPropertyEditorClass value = nullptr;
  if (p) {
    // Null stays for types without an editor, and CallEditor then returns just the result of its
    // event.
    if (p->TypeKind() == tkInteger && TypeNamed(p, "TColor"))
      value = PropertyEditorClass<TColorPropertyEditor>();
    else if (ClassTypedAs(p, "TCollection"))
      value = PropertyEditorClass<TCollectionPropertyEditor>();
    else if (ClassTypedAs(p, "TMenuItem"))
      value = PropertyEditorClass<TMenuPropertyEditor>();
    else if (ClassTypedAs(p, "TTreeNodes"))
      value = ItemEditorForTreeNodes();
    else if (ClassTypedAs(p, "TListItems"))
      value = ItemEditorForListItems();
    else if (ClassTypedAs(p, "TFont"))
      value = PropertyEditorClass<TFontPropertyEditor>();
    else if (ClassTypedAs(p, "TStrings") || ClassTypedAs(p, "TWideStrings"))
      value = PropertyEditorClass<TStringsPropertyEditor>();
    else if (ClassTypedAs(p, "TPicture") || ClassTypedAs(p, "TGraphic"))
      value = PropertyEditorClass<TPicturePropertyEditor>();
  }
  if (OnGetEditorClass) OnGetEditorClass(this, TheIndex, value);
  return value;
}

bool TAdvCustomComponentInspector::CallEditor(int TheIndex) {
  bool enable = true;
  // The handler comes first and may do the whole job: with enable cleared, its result is returned
  // and no built-in editor opens.
  bool result = OnCallEditor ? OnCallEditor(this, TheIndex, enable) : false;
  TPropertyEditorClass editorClass = enable ? GetEditorClass(TheIndex) : nullptr;
  TProperty* p = GetProperty(TheIndex);
  if (!enable || !editorClass || !p) return result;
  std::unique_ptr<TPropertyEditor> editor;
  // Declared after editor, so it runs before editor is destroyed, on each way out. The editor must
  // go first: it holds a property that RefreshList may replace.
  auto refresh = ScopeExit([&] {
    editor.reset();
    RefreshList();
  });
  // The editor starts on the first instance's own value.
  const String fullName = p->FullName();
  TProperty* first = InstanceCount() > 0 ? FPropertyList->PropertyLists(0)->FindProperty(fullName)
                                         : nullptr;
  if (!first) first = p;
  editor.reset(editorClass(first));
  result = editor->Execute();
  // After a cancel nothing is passed on to the other instances, but the guard still refreshes the
  // rows.
  if (!result) return result;
  // Set only for values that are edited in place. Colours and component references leave it null
  // and travel as text.
  auto* edited = ClassTyped(first) && !IsComponentType(first)
                     ? Is<TPersistent>(first->AsObject())
                     : nullptr;
  if (edited) {
    // Fonts, lists and pictures are changed through their objects, which no text names: the
    // others take a copy of the edited one.
    for (int i = 1; i < InstanceCount(); ++i)
      if (TProperty* target = FPropertyList->PropertyLists(i)->FindProperty(fullName))
        if (auto* object = Is<TPersistent>(target->AsObject()); object && object != edited)
          object->Assign(edited);
    // The other branch needs no such call, as SetValue reports the change itself.
    Change(TheIndex);
  } else {
    // Sends the first instance's new value through the normal path, so OnSetValue runs and the
    // other instances receive it.
    SetValue(TheIndex, first->AsString());
  }
  RequestFullUpdate();
  return result;
}

void TAdvCustomComponentInspector::Expand(int TheIndex) {
  // The state includes the answer of OnGetExpandState, so a handler can block opening there as
  // well as in OnBeforeExpand.
  if (GetExpandState(TheIndex) != TExpandState::esExpand) return;
  bool enable = true;
  if (OnBeforeExpand) OnBeforeExpand(this, TheIndex, enable);
  if (!enable) return;
  TProperty* p = GetProperty(TheIndex);
  // Recorded so that the next Update inserts the same parts again.
  FPropertyList->Expanded()->Add(p->FullName());
  std::vector<TProperty*> parts;
  QStringList names;
  // Only the direct parts are added; a part with parts of its own comes in closed.
  for (int i = 0; i < p->Properties()->Count(); ++i) {
    parts.push_back(p->Properties()->Properties(i));
    names << TranslateForDisplay(parts.back()->Name());
  }
  FPropertyList->InsertRows(TheIndex + 1, parts);
  // Rows and item texts change at the same index and by the same number, or names would stand
  // beside the wrong values.
  InsertItemTexts(TheIndex + 1, names);
  TAdvCustomInspector::Expand(TheIndex);
  if (OnAfterExpand) OnAfterExpand(this, TheIndex);
  Invalidate();
}

void TAdvCustomComponentInspector::Collapse(int TheIndex) {
  if (GetExpandState(TheIndex) != TExpandState::esCollapse) return;
  bool enable = true;
  if (OnBeforeCollapse) OnBeforeCollapse(this, TheIndex, enable);
  if (!enable) return;
  TProperty* p = GetProperty(TheIndex);
  const int expanded = FPropertyList->Expanded()->IndexOf(p->FullName());
  // Names of open parts further down stay recorded. They have no effect while this row is closed
  // and count again at an Update after it is reopened.
  if (expanded >= 0) FPropertyList->Expanded()->Delete(expanded);
  int count = 0;
  // Takes the run of deeper rows below this one, nested parts included. With levels 0, 1, 1, 2, 0,
  // collapsing the first row removes three.
  while (TProperty* next = GetProperty(TheIndex + 1 + count)) {
    if (next->Level() <= p->Level()) break;
    ++count;
  }
  FPropertyList->RemoveRows(TheIndex + 1, count);
  DeleteItemTexts(TheIndex + 1, count);
  TAdvCustomInspector::Collapse(TheIndex);
  if (OnAfterCollapse) OnAfterCollapse(this, TheIndex);
  Invalidate();
}

// ---- colour rows ----

bool TAdvCustomComponentInspector::IsColorRow(int TheIndex) const {
  TProperty* p = GetProperty(TheIndex);
  return p && p->TypeKind() == tkInteger && TypeNamed(p, "TColor");
}

namespace {
// A swatch: the colour in a square outlined in the window-text colour.
void DrawSwatch(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  // In a row 18 high starting at 0, 0 the square runs from 2, 2 to 15, 15: two pixels off on each
  // side, one more at the bottom, and the width set to the height of 13.
  TRect r = R;
  r.Inflate(-2, -2);
  r.Bottom -= 1;
  r.Right = r.Left + r.Height();
  // The brush colour is put back because the caller goes on drawing with the same canvas; the pen
  // keeps the window-text colour.
  const TColor brush = ACanvas->Brush()->Color();
  ACanvas->Pen()->SetColor(clWindowText);
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->Rectangle(r);
  ACanvas->Brush()->SetColor(brush);
}
}  // namespace

void TAdvCustomComponentInspector::DrawValue(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  if (!IsColorRow(TheIndex)) {
    TAdvCustomInspector::DrawValue(ACanvas, TheIndex, R);
    return;
  }
  ACanvas->Brush()->SetColor(GetValueColor(TheIndex));
  GetValueFont(TheIndex, ACanvas->Font());
  // The background has to be filled before the swatch, which it would otherwise cover.
  ACanvas->FillRect(R);
  DrawSwatch(ACanvas, R, TColor(GetProperty(TheIndex)->AsInteger()));
  TRect textRect = R;
  // With a row height of 18 the text starts at 16, just right of the swatch that ends at 15.
  textRect.Left += ItemHeight() - 2;
  textRect.Bottom -= 1;
  String text = GetValue(TheIndex);
  // A clear brush lets the text leave the background alone. It is set back to solid afterwards for
  // the next drawing.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(textRect, text, {tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TAdvCustomComponentInspector::DrawPopupItem(TInspectorPopup* APopup, TCanvas* ACanvas,
                                                 int Item, int TheIndex, const TRect& R) {
  if (!IsColorRow(TheIndex)) {
    TAdvCustomInspector::DrawPopupItem(APopup, ACanvas, Item, TheIndex, R);
    return;
  }
  const String text = APopup->Items()->Strings(Item);
  int32_t color = clWindow;
  // The popup shows translated names, so the text is turned back before it is looked up. A text
  // that names no colour gets a swatch in the window colour.
  if (!IdentToColor(TranslateBack(text), color)) color = clWindow;
  DrawSwatch(ACanvas, R, TColor(color));
  TRect textRect = R;
  // One pixel further right than the text in the row itself.
  textRect.Left += ItemHeight() - 1;
  String shown = text;
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(textRect, shown, {tfSingleLine, tfVerticalCenter, tfNoPrefix});
  ACanvas->Brush()->SetStyle(bsSolid);
}

}  // namespace orv
