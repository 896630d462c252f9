#pragma once
// The extended combo box: a combo box whose items are a collection (caption, images, indent)
// shown with pictures from an image list. The items' captions are also reachable as strings
// through Items, which reads and writes the collection.
//
// Style csExSimple keeps the list open below the edit, in the control's height. StyleEx:
// csExCaseSensitive makes completion and the typed text's match of an item heed case,
// csExNoEditImage leaves the picture out of the edit part. AutoCompleteOptions: acoAutoAppend
// completes the typed text in place, acoAutoSuggest lists the matches below the edit instead,
// acoUpDownKeyDropsList lets Up and Down open the list, acoUseTab lets Tab take the suggestion,
// acoRtlReading lists suggestions right to left.
//
// Members kept without effect here: csExNoEditImageIndent, csExNoSizeLimit and
// csExPathWordBreak (Qt's combo box has no such modes), and acoSearch and acoFilterPrefixes (the
// shell's web-address completion).

#include "platform/classes/collections.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv {

class TCustomImageList;
class TChangeLink;
class TCustomComboBoxEx;

ORV_ENUM(TComboBoxExStyle, csExDropDown, csExSimple, csExDropDownList)
ORV_ENUM(TComboBoxExStyleEx, csExCaseSensitive, csExNoEditImage, csExNoEditImageIndent,
         csExNoSizeLimit, csExPathWordBreak)
using TComboBoxExStyles = TSet<TComboBoxExStyleEx>;
ORV_SET_TYPEINFO(TComboBoxExStyles, TComboBoxExStyleEx)
ORV_ENUM(TAutoCompleteOption, acoAutoSuggest, acoAutoAppend, acoSearch, acoFilterPrefixes,
         acoUseTab, acoUpDownKeyDropsList, acoRtlReading)
using TAutoCompleteOptions = TSet<TAutoCompleteOption>;
ORV_SET_TYPEINFO(TAutoCompleteOptions, TAutoCompleteOption)

// An item of a list control's collection: a caption, a picture and a pointer for the program.
class TListControlItem : public TCollectionItem {
  ORV_CLASS(TListControlItem, TCollectionItem)
public:
  explicit TListControlItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

protected:
  String GetDisplayName() const override;

private:
  String FCaption;
  void* FData = nullptr;
  int FImageIndex = -1;
};

// The collection behind a list control; each change reaches the control.
class TListControlItems : public TCollection {
  ORV_CLASS(TListControlItems, TCollection)
public:
  TListControlItems(TCustomListControl* Owner, TClass ItemClass);
  TPersistent* GetOwner() const override;
  TCustomListControl* ListControl() const { return FOwner; }
  TListControlItem* Items(int Index) const {
    return static_cast<TListControlItem*>(TCollection::Items(Index));
  }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TCustomListControl* FOwner;
};

// Indent is in steps of ten pixels (-1: none); SelectedImageIndex is shown in the edit part
// while the item is chosen; OverlayImageIndex is laid over the picture.
class TComboExItem : public TListControlItem {
  ORV_CLASS(TComboExItem, TListControlItem)
public:
  explicit TComboExItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  int OverlayImageIndex() const { return FOverlayImageIndex; }
  void SetOverlayImageIndex(int Value);
  int SelectedImageIndex() const { return FSelectedImageIndex; }
  void SetSelectedImageIndex(int Value);

private:
  int FIndent = -1, FOverlayImageIndex = -1, FSelectedImageIndex = -1;
};

class TComboExItems : public TListControlItems {
  ORV_CLASS(TComboExItems, TListControlItems)
public:
  explicit TComboExItems(TCustomListControl* Owner);
  TComboExItem* Add() { return static_cast<TComboExItem*>(TCollection::Add()); }
  TComboExItem* Insert(int Index) { return static_cast<TComboExItem*>(TCollection::Insert(Index)); }
  TComboExItem* ComboItems(int Index) const {
    return static_cast<TComboExItem*>(TCollection::Items(Index));
  }
  TComboExItem* AddItem(const String& Caption, int ImageIndex, int SelectedImageIndex,
                        int OverlayImageIndex, int Indent, void* Data);
};

// The captions of the items as strings. Adding a string adds an item with that caption; an
// item's object is its Data. Index errors raise EStringListError "List index out of bounds (%d)".
class TComboBoxExStrings : public TCustomComboBoxStrings {
  ORV_CLASS(TComboBoxExStrings, TCustomComboBoxStrings)
public:
  explicit TComboBoxExStrings(TCustomComboBoxEx* Owner);
  ~TComboBoxExStrings() override;
  TComboExItems* ItemsEx() const { return FItemsEx; }
  void SetItemsEx(TComboExItems* Value);
  TSortType SortType() const { return FSortType; }
  // stText and stBoth keep the items in caption order.
  void SetSortType(TSortType Value);

  int Count() const override;
  int GetCount() const { return Count(); }
  int GetCapacity() const { return Count(); }
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  String Get(int Index) const override;
  TObject* GetObject(int Index) const override;

protected:
  // With csExCaseSensitive an item's caption matches only in the same case.
  int CompareStrings(const String& S1, const String& S2) const override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

private:
  TComboExItem* CheckedItem(int Index) const;
  TComboExItems* FItemsEx;
  TSortType FSortType = stNone;
};

// OnChange fires as the user types or chooses; OnSelect when an item is chosen from the list.
class TCustomComboBoxEx : public TCustomCombo {
  ORV_CLASS(TCustomComboBoxEx, TCustomCombo)
public:
  explicit TCustomComboBoxEx(TComponent* AOwner);
  ~TCustomComboBoxEx() override;
  TClass GetActionLinkClass() const override;

  TComboExItems* ItemsEx() const;
  void SetItemsEx(TComboExItems* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TComboBoxExStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxExStyle Value);
  TComboBoxExStyles StyleEx() const { return FStyleEx; }
  void SetStyleEx(TComboBoxExStyles Value);
  TAutoCompleteOptions AutoCompleteOptions() const { return FAutoCompleteOptions; }
  void SetAutoCompleteOptions(TAutoCompleteOptions Value);
  bool Focused() const { return TCustomCombo::Focused(); }

  String ItemText(int Index) const override;
  QImage ItemImage(int Index) const override;
  int ItemIndent(int Index) const override;
  // Internal to the items: the collection changed (Item null: more than one item).
  void ItemsExChanged(TCollectionItem* Item);
  void ItemsExChanging(TCollectionItem* Item, TCollectionNotification Action);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void PushOptions() override;
  bool IsEditable() const override { return FStyle != csExDropDownList; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ImageListChange(TObject* Sender);
  TCustomImageList* FImages = nullptr;
  TChangeLink* FImageChangeLink;
  TComboBoxExStyle FStyle = csExDropDown;
  TComboBoxExStyles FStyleEx;
  TAutoCompleteOptions FAutoCompleteOptions{acoAutoAppend};
  bool FResetPending = false;
};

class TComboBoxEx : public TCustomComboBoxEx {
  ORV_CLASS(TComboBoxEx, TCustomComboBoxEx)
public:
  using TCustomComboBoxEx::TCustomComboBoxEx;
};

void RegisterComboBoxEx();

}  // namespace orv
