#pragma once
// Category panels: headed panels stacked top to bottom in a scrolling group. Clicking a header
// collapses its panel to the header alone or expands it to the height it had; the group
// places its panels in their order, full width, and scrolls when they are taller than it.
//
// A collapsed panel keeps its expanded height: setting Height while collapsed changes the
// height it expands to, and the form file carries that height as "ExpandedHeight".
// TCategoryPanelSurface exists for scripts and form files; a panel's children sit in the
// panel's own client area below the header, which plays the surface's part here.

#include "platform/gui/extctrls.h"

namespace orv {

class TCustomImageList;
class TCustomCategoryPanelGroup;
class TList;

ORV_ENUM(TCategoryPanelGroupHeaderStyle, hsGradient, hsImage, hsThemed)
ORV_ENUM(TCategoryPanelHeaderState, hsNormal, hsHot, hsPressed)
ORV_ENUM(TGradientDirection, gdHorizontal, gdVertical)

inline constexpr int DefaultCategoryPanelHeight = 200;

class TCategoryPanelSurface : public TCustomTransparentControl {
  ORV_CLASS(TCategoryPanelSurface, TCustomTransparentControl)
public:
  explicit TCategoryPanelSurface(TComponent* AOwner);
};

class TCustomCategoryPanel : public TCustomPanel {
  ORV_CLASS(TCustomCategoryPanel, TCustomPanel)
public:
  explicit TCustomCategoryPanel(TComponent* AOwner);
  ~TCustomCategoryPanel() override;

  void Collapse();
  void Expand();
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value);
  // The height the panel has when expanded (its Height while it is).
  int ExpandedHeight() const { return FCollapsed ? FExpandedHeight : Height(); }
  TCategoryPanelHeaderState HeaderState() const { return FHeaderState; }
  TCustomCategoryPanelGroup* PanelGroup() const { return FPanelGroup; }
  void SetPanelGroup(TCustomCategoryPanelGroup* Value);
  // The header strip in client coordinates.
  TRect HeaderRect() const;
  int HeaderHeight() const;

  int CollapsedImageIndex() const { return FCollapsedImageIndex; }
  void SetCollapsedImageIndex(int Value) { SetImageIndex(FCollapsedImageIndex, Value); }
  int CollapsedHotImageIndex() const { return FCollapsedHotImageIndex; }
  void SetCollapsedHotImageIndex(int Value) { SetImageIndex(FCollapsedHotImageIndex, Value); }
  int CollapsedPressedImageIndex() const { return FCollapsedPressedImageIndex; }
  void SetCollapsedPressedImageIndex(int Value) {
    SetImageIndex(FCollapsedPressedImageIndex, Value);
  }
  int ExpandedImageIndex() const { return FExpandedImageIndex; }
  void SetExpandedImageIndex(int Value) { SetImageIndex(FExpandedImageIndex, Value); }
  int ExpandedHotImageIndex() const { return FExpandedHotImageIndex; }
  void SetExpandedHotImageIndex(int Value) { SetImageIndex(FExpandedHotImageIndex, Value); }
  int ExpandedPressedImageIndex() const { return FExpandedPressedImageIndex; }
  void SetExpandedPressedImageIndex(int Value) {
    SetImageIndex(FExpandedPressedImageIndex, Value);
  }
  // The image the header shows now (-1: none).
  int CurrentImageIndex() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void GetTabControlList(TList* List);
  void GetTabOrderList(TList* List);
  void AdjustClientRect(TRect& Rect) override;
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnCollapse;
  TNotifyEvent OnExpand;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Loaded() override;
  void CMMouseLeaveCategory(TMessage& Message);

private:
  ORV_MESSAGES
  friend class TCustomCategoryPanelGroup;
  void SetImageIndex(int& Field, int Value);
  void SetHeaderState(TCategoryPanelHeaderState Value);
  void DrawHeader(TCanvas* Canvas, const TRect& Rect);
  void DrawChevron(TCanvas* Canvas, const TRect& Rect);
  void ApplyHeight(int AHeight);
  TCustomCategoryPanelGroup* FPanelGroup = nullptr;
  TCategoryPanelHeaderState FHeaderState = hsNormal;
  bool FCollapsed = false;
  bool FSizing = false;
  int FExpandedHeight = DefaultCategoryPanelHeight;
  int FLoadedExpandedHeight = -1;
  int FCollapsedImageIndex = -1, FCollapsedHotImageIndex = -1, FCollapsedPressedImageIndex = -1;
  int FExpandedImageIndex = -1, FExpandedHotImageIndex = -1, FExpandedPressedImageIndex = -1;
};

class TCategoryPanel : public TCustomCategoryPanel {
  ORV_CLASS(TCategoryPanel, TCustomCategoryPanel)
public:
  using TCustomCategoryPanel::TCustomCategoryPanel;
};

class TCustomCategoryPanelGroup : public TScrollingWinControl {
  ORV_CLASS(TCustomCategoryPanelGroup, TScrollingWinControl)
public:
  explicit TCustomCategoryPanelGroup(TComponent* AOwner);
  ~TCustomCategoryPanelGroup() override;

  void CollapseAll();
  void ExpandAll();
  // A new TCategoryPanel owned by AOwner, at the bottom of the group.
  TCustomCategoryPanel* CreatePanel(TComponent* AOwner);
  // The panels, top to bottom (TCustomCategoryPanel pointers).
  TList* Panels() const { return FPanels; }
  int PanelCount() const;
  TCustomCategoryPanel* PanelAt(int Index) const;

  TAlignment ChevronAlignment() const { return FChevronAlignment; }
  void SetChevronAlignment(TAlignment Value);
  TColor ChevronColor() const { return FChevronColor; }
  void SetChevronColor(TColor Value);
  TColor ChevronHotColor() const { return FChevronHotColor; }
  void SetChevronHotColor(TColor Value);
  TColor GradientBaseColor() const { return FGradientBaseColor; }
  void SetGradientBaseColor(TColor Value);
  TColor GradientColor() const { return FGradientColor; }
  void SetGradientColor(TColor Value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  TFont* HeaderFont() const { return FHeaderFont; }
  void SetHeaderFont(TFont* Value);
  // Written only once changed from the bold default.
  bool IsHeaderFontStored() const { return FHeaderFontChanged; }
  int HeaderHeight() const { return FHeaderHeight; }
  // At least 1.
  void SetHeaderHeight(int Value);
  TPicture* HeaderImage() const { return FHeaderImage; }
  void SetHeaderImage(TPicture* Value);
  TCategoryPanelGroupHeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(TCategoryPanelGroupHeaderStyle Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  friend class TCustomCategoryPanel;
  void AddPanel(TCustomCategoryPanel* Panel);
  void RemovePanel(TCustomCategoryPanel* Panel);
  void HeadersChanged(TObject* Sender = nullptr);
  void HeaderFontChanged(TObject* Sender);
  TList* FPanels;
  TFont* FHeaderFont;
  TPicture* FHeaderImage;
  TCustomImageList* FImages = nullptr;
  TAlignment FChevronAlignment = taRightJustify;
  TColor FChevronColor = clBlack;
  TColor FChevronHotColor = clGray;
  TColor FGradientBaseColor = TColor(0xF0F0F0);
  TColor FGradientColor = TColor(0xE6E6E6);
  TGradientDirection FGradientDirection = gdVertical;
  TAlignment FHeaderAlignment = taLeftJustify;
  int FHeaderHeight = 24;
  TCategoryPanelGroupHeaderStyle FHeaderStyle = hsThemed;
  bool FArranging = false;
  bool FHeaderFontChanged = false;
};

class TCategoryPanelGroup : public TCustomCategoryPanelGroup {
  ORV_CLASS(TCategoryPanelGroup, TCustomCategoryPanelGroup)
public:
  using TCustomCategoryPanelGroup::TCustomCategoryPanelGroup;
};

void RegisterCategoryPanels();

}  // namespace orv
