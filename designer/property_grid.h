#pragma once
// The object inspector: an inspector control whose rows are the properties (or, in events
// mode, the events) of one or more components, built with the property model. It picks each
// row's editor, button, drop-down values and external editor, reduces a multiple selection to
// the properties all selected components share, writes entered text to every one of them, and
// can translate names and values for display through a dictionary. Component pickers register
// with it to hear of every update (the private message 3024).

#include "designer/property_grid_control.h"
#include "designer/property_editors.h"
#include "designer/property_model.h"

#include <vector>

namespace orv {

class TAdvCustomComponentInspector;
class TAdvComponentInspector;
class TCompInspList;

ORV_ENUM(TCompInspMode, imProperties, imEvents)

// Sent by the inspector after every update to the controls registered with it.
inline constexpr UINT WM_INSPECTORUPDATED = 3024;

ORV_EVENT(TSetStringEnableEvent, void(TObject* Sender, int TheIndex, String& Value,
                                      bool& EnableDefault))
ORV_EVENT(TCallEditorEnableEvent, bool(TObject* Sender, int TheIndex, bool& EnableDefault))
using TEditorClassEvent = TEvent<void(TObject* Sender, int TheIndex,
                                      TPropertyEditorClass& Value)>;
ORV_EVENT(TPropFilterEvent, void(TObject* Sender, TProperty* Prop, bool& Result))
ORV_EVENT(TPropCompareEvent, void(TObject* Sender, TProperty* Prop1, TProperty* Prop2,
                                  int& Result))
using TFillEventListEvent = TEvent<void(TObject* Sender, PTypeInfo EventType,
                                        TStrings* Strings)>;
ORV_EVENT(TCustomizeInspectorEvent, void(TObject* Sender, TAdvComponentInspector* Inspector))

// The property list of one inspected instance (or of a property's parts): it takes the row
// list's mode and root and filters and orders through the inspector.
class TCompInspPropertyList : public TPropertyList {
  ORV_CLASS(TCompInspPropertyList, TPropertyList)
public:
  TCompInspPropertyList(TProperty* AOwner, TCompInspList* ACompInspList);
  TCompInspList* CompInspList() const { return FCompInspList; }
  TCompInspMode Mode() const { return FMode; }
  // A different mode rebuilds the list.
  void SetMode(TCompInspMode Value);
  TProperty* CreateProperty(PPropInfo APropInfo, TCustomPropData* APropData) override;
  int Compare(TProperty* P1, TProperty* P2) override;
  bool Filter(TProperty* P) override;

private:
  TCompInspList* FCompInspList;
  TCompInspMode FMode;
};

class TCompInspProperty : public TProperty {
  ORV_CLASS(TCompInspProperty, TProperty)
public:
  TCompInspProperty(TPropertyList* AOwner, TComponent* ARoot, TPersistent* AInstance,
                    PPropInfo APropInfo, TCustomPropData* APropData,
                    TCompInspList* ACompInspList);
  TCompInspList* CompInspList() const { return FCompInspList; }

protected:
  TPropertyList* CreatePropertyList() override;

private:
  TCompInspList* FCompInspList;
};

// The inspected instances (one property list each) and the visible rows.
class TCompInspList : public TObject {
  ORV_CLASS(TCompInspList, TObject)
public:
  explicit TCompInspList(TAdvCustomComponentInspector* AOwner);
  ~TCompInspList() override;

  TAdvCustomComponentInspector* Owner() const { return FOwner; }
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value);
  TCompInspMode Mode() const { return FMode; }
  void SetMode(TCompInspMode Value);
  TPersistent* Instance() const { return Instances(0); }
  void SetInstance(TPersistent* Value);
  int InstanceCount() const { return int(FPropertyLists.size()); }
  TPersistent* Instances(int Index) const;
  int PropertyCount() const { return int(FProperties.size()); }
  TProperty* Properties(int Index) const;
  int PropertyListCount() const { return InstanceCount(); }
  TCompInspPropertyList* PropertyLists(int Index) const;
  // The last list whose instance is AInstance, -1 when none.
  int IndexOfInstance(TPersistent* AInstance) const;
  bool ValidListIndex(int Index) const { return Index >= 0 && Index < InstanceCount(); }
  bool ValidPropIndex(int Index) const { return Index >= 0 && Index < PropertyCount(); }
  int IndexOfProperty(const TProperty* P) const;
  TStrings* Expanded() const { return FExpanded; }

  virtual void Update();
  virtual void AddInstance(TPersistent* AInstance);
  virtual void DeleteInstance(TPersistent* AInstance);
  // Every list built anew from the type information (values changed from outside).
  void Rebuild();

  // Internal to the inspector's expansion: rows inserted after a row, or those below it
  // removed.
  void InsertRows(int Index, const std::vector<TProperty*>& Rows);
  void RemoveRows(int Index, int Count);

private:
  void InsertExpanded(int& At, TProperty* P);
  TAdvCustomComponentInspector* FOwner;
  TComponent* FRoot = nullptr;
  TCompInspMode FMode = imProperties;
  std::vector<TCompInspPropertyList*> FPropertyLists;
  std::vector<TProperty*> FProperties;
  TStringList* FExpanded;
};

class TAdvCustomComponentInspector : public TAdvCustomInspector {
  ORV_CLASS(TAdvCustomComponentInspector, TAdvCustomInspector)
public:
  explicit TAdvCustomComponentInspector(TComponent* AOwner);
  ~TAdvCustomComponentInspector() override;

  TComponent* Instance() const;
  void SetInstance(TComponent* Value);
  int InstanceCount() const { return FPropertyList->InstanceCount(); }
  TComponent* Instances(int Index) const;
  TComponent* GetArrayInstance(int Index) const { return Instances(Index); }
  int IndexOfInstance(TComponent* AInstance) const;
  // Any object with published properties may be inspected (the item editors show menu items,
  // collection items and plain persistents).
  void SetInstanceObject(TPersistent* Value);
  void AddInstanceObject(TPersistent* Value);
  TPersistent* InstanceObject() const { return FPropertyList->Instance(); }
  TComponent* Root() const { return FPropertyList->Root(); }
  void SetRoot(TComponent* Value);
  TCompInspMode Mode() const { return FPropertyList->Mode(); }
  void SetMode(TCompInspMode Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  TStrings* Dictionary() const { return FDictionary; }
  void SetDictionary(TStrings* Value);
  const String& DictionaryFile() const { return FDictionaryFile; }
  void SetDictionaryFile(const String& Value);
  // Writes the dictionary as the "GOIDICT" section of an INI file (other sections kept).
  void SaveDictionary(const String& FileName) const;
  TCompInspList* PropertyList() const { return FPropertyList; }
  const String& SelectedProperty() const { return FSelectedProperty; }

  void Update() override;
  void RefreshList();
  void ClearExpanded();
  void FullExpand();
  int IndexOfPropertyName(const String& AFullName) const;
  void SelectProperty(const String& AFullName);
  int IndexOfProperty(const TProperty* P) const { return FPropertyList->IndexOfProperty(P); }
  TProperty* GetProperty(int TheIndex) const { return FPropertyList->Properties(TheIndex); }
  TProperty* Properties(int TheIndex) const { return GetProperty(TheIndex); }
  int PropertyCount() const { return FPropertyList->PropertyCount(); }
  void AddNotification(TControl* TheControl);
  void DeleteNotification(TControl* TheControl);

  // Display text of a name or value, and the name a display text stands for.
  String TranslateForDisplay(const String& Text) const;
  String TranslateBack(const String& Text) const;

  // These two hide the control's plain forms: here they may refuse the default action.
  TSetStringEnableEvent OnSetValue;
  TCallEditorEnableEvent OnCallEditor;
  TIndexEnableEvent OnBeforeExpand;
  TIndexNotifyEvent OnAfterExpand;
  TIndexEnableEvent OnBeforeCollapse;
  TIndexNotifyEvent OnAfterCollapse;
  TEditorClassEvent OnGetEditorClass;
  TPropFilterEvent OnFilter;
  TPropCompareEvent OnCompare;
  TFillEventListEvent OnFillEventList;
  TIndexNotifyEvent OnChange;
  TCustomizeInspectorEvent OnCustomizeInspector;

  // Virtual operations added here.
  virtual TPropertyEditorClass GetEditorClass(int TheIndex);
  virtual void CompareProperties(TProperty* P1, TProperty* P2, int& Result);
  virtual void FilterProperty(TProperty* P, bool& Result);
  virtual void Change(int TheIndex);
  virtual String GetPropertyValue(TProperty* P);
  virtual void SetPropertyValue(TProperty* P, const String& Value);
  virtual void AddInstance(TComponent* AInstance);
  virtual void DeleteInstance(TComponent* AInstance);
  virtual void FillEventList(PTypeInfo EventType, TStrings* Strings);
  virtual void CustomizeInspector(TAdvComponentInspector* AInspector);

  // The row operations over the property model.
  int GetDefaultIndex() override;
  int GetPopupWidth(TInspectorPopup* APopup, int TheIndex) override;
  void DrawPopupItem(TInspectorPopup* APopup, TCanvas* ACanvas, int Item, int TheIndex,
                     const TRect& R) override;
  void DrawValue(TCanvas* ACanvas, int TheIndex, const TRect& R) override;
  String GetName(int TheIndex) override;
  String GetValue(int TheIndex) override;
  bool ValuesDiffer(int TheIndex) override;
  String GetNextValue(int TheIndex) override;
  void SetValue(int TheIndex, const String& Value) override;
  void DragValue(int TheIndex, int Delta) override;
  TButtonType GetButtonType(int TheIndex) override;
  TInplaceEditorType GetInplaceEditorType(int TheIndex) override;
  bool GetEnableExternalEditor(int TheIndex) override;
  bool GetReadOnly(int TheIndex) override;
  TExpandState GetExpandState(int TheIndex) override;
  int GetLevel(int TheIndex) override;
  void GetValuesList(int TheIndex, TStrings* Strings) override;
  bool GetSortValuesList(int TheIndex) override;
  String GetSelectedValue(int TheIndex) override;
  bool GetAutoApply(int TheIndex) override;
  bool CallEditor(int TheIndex) override;
  void Expand(int TheIndex) override;
  void Collapse(int TheIndex) override;
  void SelectItem(int TheIndex) override;

  // Internal: the rows were rebuilt; the control follows.
  void Rebuild();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;

private:
  bool IsColorRow(int TheIndex) const;
  void LoadDictionary();
  TStringList* FDictionary;
  TCompInspList* FPropertyList;
  std::vector<TControl*> FNotificationControls;
  String FSelectedProperty;
  bool FMultiSelect = true;
  String FDictionaryFile;
};

class TAdvComponentInspector : public TAdvCustomComponentInspector {
  ORV_CLASS(TAdvComponentInspector, TAdvCustomComponentInspector)
public:
  using TAdvCustomComponentInspector::TAdvCustomComponentInspector;
};

// Whether a class is, or derives from, the class of that name (for classes this layer only
// knows by name).
bool ClassDescendsFrom(TClass AClass, const char* AClassName);

}  // namespace orv
