#pragma once
// Category buttons: a vertical list of collapsible categories, each a caption bar and its
// buttons (a glyph from the image list and a caption), all painted here. With boFullSize a
// button takes the whole width and shows its caption beside the glyph; without it the buttons
// flow in rows of ButtonWidth. With boVerticalCategoryCaptions an expanded category shows its
// caption turned on a strip at its left; a collapsed one always shows a caption bar.
//
// A click on a caption bar collapses or expands the category. A press on a button focuses it,
// the release over the same button selects it and fires its OnClick (the control's
// OnButtonClicked when the button has none).

#include "platform/classes/collections.h"
#include "platform/gui/controls.h"

namespace orv {

class TButtonCategories;
class TButtonCategory;
class TButtonCollection;
class TButtonItem;
class TCategoryButtons;
class TChangeLink;
class TCustomImageList;

ORV_ENUM(TCatButtonOption, boAllowReorder, boAllowCopyingButtons, boFullSize, boGradientFill,
         boShowCaptions, boVerticalCategoryCaptions, boBoldCaptions, boUsePlusMinus,
         boCaptionOnlyBorder)
using TCatButtonOptions = TSet<TCatButtonOption>;
// The edge drawn inside the border: bkFlat a one-pixel line, bkSoft and bkTile a raised edge.
ORV_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
ORV_SET_TYPEINFO(TCatButtonOptions, TCatButtonOption)
ORV_ENUM(TButtonDrawStateItem, bdsSelected, bdsHot, bdsFocused, bdsDown, bdsDragged,
         bdsInsertLeft, bdsInsertTop, bdsInsertRight, bdsInsertBottom)
using TButtonDrawState = TSet<TButtonDrawStateItem>;
ORV_SET_TYPEINFO(TButtonDrawState, TButtonDrawStateItem)

ORV_EVENT(TCatButtonEvent, void(TObject* Sender, TButtonItem* Button))
ORV_EVENT(TCatButtonDrawEvent, void(TObject* Sender, TButtonItem* Button, TCanvas* Canvas,
                                    TRect Rect, TButtonDrawState State))

class TButtonItem : public TCollectionItem {
  ORV_CLASS(TButtonItem, TCollectionItem)
public:
  explicit TButtonItem(TCollection* Collection);
  ~TButtonItem() override;
  void Assign(TPersistent* Source) override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  String Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  intptr_t Data() const { return FData; }
  void SetData(intptr_t Value) { FData = Value; }
  TButtonCategory* Category() const;
  TCategoryButtons* ButtonGroup() const;

  TNotifyEvent OnClick;

protected:
  String GetDisplayName() const override;

private:
  String FCaption;
  String FHint;
  int FImageIndex = -1;
  intptr_t FData = 0;
};

class TButtonCollection : public TCollection {
  ORV_CLASS(TButtonCollection, TCollection)
public:
  explicit TButtonCollection(TButtonCategory* ACategory);
  ~TButtonCollection() override;
  TButtonItem* Add() { return static_cast<TButtonItem*>(TCollection::Add()); }
  TButtonItem* Insert(int Index) { return static_cast<TButtonItem*>(TCollection::Insert(Index)); }
  TButtonItem* Items(int Index) const {
    return static_cast<TButtonItem*>(TCollection::Items(Index));
  }
  TButtonCategory* Category() const { return FCategory; }
  TPersistent* GetOwner() const override;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TButtonCategory* FCategory;
};

class TButtonCategory : public TCollectionItem {
  ORV_CLASS(TButtonCategory, TCollectionItem)
public:
  explicit TButtonCategory(TCollection* Collection);
  ~TButtonCategory() override;
  void Assign(TPersistent* Source) override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // clNone: the control's colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // With boGradientFill the category runs from Color to GradientColor (clNone: no gradient).
  TColor GradientColor() const { return FGradientColor; }
  void SetGradientColor(TColor Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value);
  TButtonCollection* Items() const { return FItems; }
  TCategoryButtons* ButtonGroup() const;

protected:
  String GetDisplayName() const override;

private:
  String FCaption;
  TColor FColor = clNone;
  TColor FGradientColor = clNone;
  TColor FTextColor = clWindowText;
  bool FCollapsed = false;
  TButtonCollection* FItems;
};

class TButtonCategories : public TCollection {
  ORV_CLASS(TButtonCategories, TCollection)
public:
  explicit TButtonCategories(TCategoryButtons* AButtonGroup);
  ~TButtonCategories() override;
  TButtonCategory* Add() { return static_cast<TButtonCategory*>(TCollection::Add()); }
  TButtonCategory* Items(int Index) const {
    return static_cast<TButtonCategory*>(TCollection::Items(Index));
  }
  // The first category of that caption (without regard to case), -1 when none.
  int IndexOf(const String& Caption) const;
  TCategoryButtons* ButtonGroup() const { return FButtonGroup; }
  TPersistent* GetOwner() const override;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCategoryButtons* FButtonGroup;
};

class TCategoryButtons : public TCustomControl {
  ORV_CLASS(TCategoryButtons, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCategoryButtons(TComponent* AOwner);
  ~TCategoryButtons() override;

  TButtonCategories* Categories() const { return FCategories; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCatButtonOptions ButtonOptions() const { return FButtonOptions; }
  void SetButtonOptions(TCatButtonOptions Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TColor SelectedButtonColor() const { return FSelectedButtonColor; }
  void SetSelectedButtonColor(TColor Value);
  TColor HotButtonColor() const { return FHotButtonColor; }
  void SetHotButtonColor(TColor Value);
  // clNone: buttons show the category's background.
  TColor RegularButtonColor() const { return FRegularButtonColor; }
  void SetRegularButtonColor(TColor Value);

  TButtonItem* SelectedItem() const { return FSelectedItem; }
  void SetSelectedItem(TButtonItem* Value);
  TButtonItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TButtonItem* Value);
  TButtonItem* HotButton() const { return FHotButton; }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Layout in client coordinates (scrolled); empty rectangles for collapsed or missing ones.
  TRect GetButtonRect(TButtonItem* Item) const;
  TRect GetCategoryRect(TButtonCategory* Category) const;
  // The caption bar or strip that collapses the category.
  TRect GetCategoryCaptionRect(TButtonCategory* Category) const;
  TButtonItem* GetButtonAt(int X, int Y) const;
  TButtonCategory* GetCategoryAt(int X, int Y) const;
  void ScrollIntoView(TButtonItem* Item);
  int ScrollPos() const { return FScrollPos; }
  // The height all categories take.
  int ContentHeight() const;

  TCatButtonEvent OnButtonClicked;
  TCatButtonDrawEvent OnDrawText;
  TCatButtonEvent OnSelectedItemChange;
  TNotifyEvent OnCategoryCollapse;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void CreateWnd() override;
  void WMVScroll(TMessage& Message);
  void CMMouseLeaveCat(TMessage& Message);
  virtual void DrawButton(TButtonItem* Button, TCanvas* Canvas, TRect Rect,
                          TButtonDrawState State);
  virtual void DrawCategory(TButtonCategory* Category, TCanvas* Canvas, TRect Rect);
  virtual void ButtonClicked(TButtonItem* Button);

private:
  friend class TButtonCategories;
  friend class TButtonCollection;
  friend class TButtonCategory;
  friend class TButtonItem;
  struct TCategoryLayout {
    TButtonCategory* Category;
    TRect Bounds;    // unscrolled
    TRect Caption;   // unscrolled
    std::vector<std::pair<TButtonItem*, TRect>> Buttons;
  };
  const std::vector<TCategoryLayout>& Layout() const;
  void LayoutChanged();
  void ItemRemoving(TButtonItem* Item);
  void CategoryRemoving(TButtonCategory* Category);
  void ImagesChanged(TObject* Sender);
  int CaptionHeight() const;
  int StripWidth() const;
  int FrameInset() const;
  void UpdateScrollRange();
  void SetScrollPos(int Value);
  TRect Scrolled(TRect R) const;
  std::vector<TButtonItem*> ButtonsInOrder() const;

  TButtonCategories* FCategories;
  TCustomImageList* FImages = nullptr;
  TChangeLink* FImageLink;
  TCatButtonOptions FButtonOptions{boShowCaptions, boVerticalCategoryCaptions, boUsePlusMinus};
  int FButtonWidth = 24, FButtonHeight = 24;
  TBorderStyle FBorderStyle = bsSingle;
  TBevelKind FBevelKind = bkNone;
  TColor FSelectedButtonColor = TColor(0xE5E2CB);  // pale blue-grey
  TColor FHotButtonColor = TColor(0xEFD3C6);
  TColor FRegularButtonColor = clNone;
  TButtonItem* FSelectedItem = nullptr;
  TButtonItem* FFocusedItem = nullptr;
  TButtonItem* FHotButton = nullptr;
  TButtonItem* FPressedButton = nullptr;
  int FUpdateCount = 0;
  int FScrollPos = 0;
  mutable std::vector<TCategoryLayout> FLayout;
  mutable bool FLayoutValid = false;
  bool FScrollRangeValid = false;
};

void RegisterCategoryButtons();

}  // namespace orv
