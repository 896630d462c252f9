#pragma once
// Tab controls, page controls with their tab sheets, status bars with panels, and header
// controls with sections. All are painted here: the tabs, panels and sections are laid out by
// the control itself, so hit tests (IndexOfTabAt, TabRect, a section's Left and Right) answer
// exactly what is drawn.
//
// With MultiSelect and a button style, Ctrl+click presses buttons besides the selected one; a
// plain click lets them go.
//
// With MultiLine and ScrollOpposite, the rows between the selected tab's row and the display
// move to the other side of it.
//
// Members that mean nothing here: a status panel's BiDiMode; it is kept for scripts.

#include "platform/classes/collections.h"
#include "platform/gui/controls.h"

#include <QFont>

#include <utility>
#include <vector>

namespace orv {

class TCustomImageList;
class TChangeLink;
class TStrings;
class TPageControl;
class TCustomTabControl;
class TCustomStatusBar;
class TStatusPanel;
class TCustomHeaderControl;
class THeaderSection;

ORV_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
ORV_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)
ORV_ENUM(THitTest, htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent,
         htOnLabel, htOnRight, htOnStateIcon, htToLeft, htToRight)
using THitTests = TSet<THitTest>;
ORV_SET_TYPEINFO(THitTests, THitTest)
ORV_ENUM(TStatusPanelStyle, psText, psOwnerDraw)
ORV_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised)
ORV_ENUM(THeaderSectionStyle, hsText, hsOwnerDraw)
ORV_ENUM(THeaderStyle, hsButtons, hsFlat)
ORV_ENUM(TSectionTrackState, tsTrackBegin, tsTrackMove, tsTrackEnd)

ORV_EVENT(TTabChangingEvent, void(TObject* Sender, bool& AllowChange))
ORV_EVENT(TTabGetImageEvent, void(TObject* Sender, int TabIndex, int& ImageIndex))
ORV_EVENT(TDrawTabEvent,
          void(TCustomTabControl* Control, int TabIndex, const TRect& Rect, bool Active))
ORV_EVENT(TDrawPanelEvent,
          void(TCustomStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect))
ORV_EVENT(TSectionNotifyEvent, void(TCustomHeaderControl* HeaderControl, THeaderSection* Section))
ORV_EVENT(TSectionTrackEvent, void(TCustomHeaderControl* HeaderControl, THeaderSection* Section,
                                   int& Width, TSectionTrackState State))
// The same events under the names the base header class gives them (THeaderControl publishes
// them as TSectionNotifyEvent and TSectionTrackEvent): one handler slot behind both.
ORV_EVENT(TCustomSectionNotifyEvent,
          void(TCustomHeaderControl* HeaderControl, THeaderSection* Section))
ORV_EVENT(TCustomSectionTrackEvent, void(TCustomHeaderControl* HeaderControl,
                                         THeaderSection* Section, int& Width,
                                         TSectionTrackState State))
ORV_EVENT(TDrawSectionEvent, void(TCustomHeaderControl* HeaderControl, THeaderSection* Section,
                                  const TRect& Rect, bool Pressed))
ORV_EVENT(TSectionDragEvent,
          void(TObject* Sender, THeaderSection* FromSection, THeaderSection* ToSection,
               bool& AllowDrag))

// ---- Tab controls --------------------------------------------------------------------------

// A row (or, with MultiLine, rows) of tabs above, below or beside a framed display area.
// Clicking a tab or pressing Left/Right (Ctrl+Tab anywhere on the form's focus) asks
// OnChanging, which may refuse, then selects the tab and fires OnChange.
class TCustomTabControl : public TCustomControl {
  ORV_CLASS(TCustomTabControl, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  // With HotTrack the tab under the mouse is drawn hot.
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  int HotTab() const { return FHotTab; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);

  // Tabs shown, by index; -1 for none.
  int TabCount() const;
  String TabCaption(int Index) const;
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);

  int IndexOfTabAt(int X, int Y) const;
  THitTests GetHitTestInfoAt(int X, int Y) const;
  // EListError "List index out of bounds (%d)" outside the tabs.
  TRect TabRect(int Index) const;
  int RowCount() const;
  // Shifts the first tab shown in a single row by Delta tabs.
  void ScrollTabs(int Delta);
  // The area inside the frame, where pages and children go.
  TRect DisplayRect() const;
  void AdjustClientRect(TRect& Rect) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

protected:
  // Tab texts come from the subclass: a tab control's Tabs, a page control's visible pages.
  // (Not pure: the base constructor and destructor lay tabs out too.)
  virtual int GetTabCount() const { return 0; }
  virtual String GetTabText(int Index) const { return QString::number(Index); }
  // A highlighted tab is filled with the highlight colour.
  virtual bool IsTabHighlighted(int) const { return false; }
  virtual int GetImageIndex(int TabIndex);
  virtual bool CanChange();
  virtual void Change();
  // Moves the selection to Index as the user does: asks OnChanging first.
  bool SelectTab(int Index);
  virtual void TabsChanged();
  // FTabIndex changed: with ScrollOpposite the rows move.
  void SelectionMoved();
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void WMGetDlgCode(TMessage& Message);
  void CMDesignHitTest(TMessage& Message);
  void CMFontChangedTabs(TMessage& Message);
  void CMMouseLeaveTabs(TMessage& Message);
  void ImageListChange(TObject* Sender);

  int FTabIndex = -1;

private:
  struct TTabLayout {
    std::vector<TRect> Rects;
    int Rows = 1;
    int StripSize = 0;
    int OppositeSize = 0;  // rows moved to the other side of the display (ScrollOpposite)
  };
  const TTabLayout& Layout() const;
  int TabExtent(int Index) const;
  int TextAdvance(const String& Text) const;
  int RowHeight() const;

  void SetHotTab(int Value);
  bool IsTabPressed(int Index) const;
  int FHotTab = -1;
  std::vector<int> FPressed;  // pressed by Ctrl+click (MultiSelect), besides the selected
  bool FHotTrack = false, FMultiLine = false, FMultiSelect = false, FOwnerDraw = false;
  bool FRaggedRight = false, FScrollOpposite = false;
  TTabStyle FStyle = tsTabs;
  int FTabHeight = 0, FTabWidth = 0;
  TTabPosition FTabPosition = tpTop;
  TCustomImageList* FImages = nullptr;
  TChangeLink* FImageLink;
  int FFirstTab = 0;
  mutable TTabLayout FLayout;
  mutable bool FLayoutValid = false;
  mutable int FLayoutTabIndex = -1;
  // Caption widths in FAdvanceFont: every added tab or resize lays all tabs out again, and
  // shaping a caption costs more than the rest of the layout.
  mutable QFont FAdvanceFont;
  mutable std::vector<std::pair<String, int>> FAdvances;
};

class TTabControl : public TCustomTabControl {
  ORV_CLASS(TTabControl, TCustomTabControl)
public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  TStrings* Tabs() const { return FTabs; }
  void SetTabs(TStrings* Value);

protected:
  int GetTabCount() const override;
  String GetTabText(int Index) const override;
  void Loaded() override;

private:
  void TabsListChanged(TObject* Sender);
  TStrings* FTabs;
};

// ---- Page controls -------------------------------------------------------------------------

// A page of a page control: a child of it that shows while its tab is selected.
class TTabSheet : public TWinControl {
  ORV_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // Position among the pages; setting moves the page.
  int PageIndex() const;
  void SetPageIndex(int Value);
  // Position among the shown tabs; -1 when the tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  void SetParent(TWinControl* AParent) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  void TextChanged() override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  bool FHighlighted = false;
  int FImageIndex = 0;
};

class TPageControl : public TCustomTabControl {
  ORV_CLASS(TPageControl, TCustomTabControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  // EListError "List index out of bounds (%d)" outside the pages.
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The page after (or before) CurPage, round the ends; nil CurPage starts at an end.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  // The page whose tab is shown at TabIndex.
  TTabSheet* PageForTab(int TabIndex) const;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  int GetTabCount() const override;
  String GetTabText(int Index) const override;
  bool IsTabHighlighted(int Index) const override;
  int GetImageIndex(int TabIndex) override;
  void Change() override;
  void ShowControl(TControl* AControl);
  void Loaded() override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int Index);
  void PagesChanged();
  void ChangeActivePage(TTabSheet* Page);
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

// ---- Status bars ---------------------------------------------------------------------------

class TStatusPanel : public TCollectionItem {
  ORV_CLASS(TStatusPanel, TCollectionItem)
public:
  explicit TStatusPanel(TCollection* Collection);

  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  String Text() const { return FText; }
  void SetText(const String& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  void ParentBiDiModeChanged() {}
  bool UseRightToLeftAlignment() const { return false; }
  bool UseRightToLeftReading() const { return false; }

protected:
  String GetDisplayName() const override;

private:
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
  String FText;
  int FWidth = 50;
};

class TStatusPanels : public TCollection {
  ORV_CLASS(TStatusPanels, TCollection)
public:
  explicit TStatusPanels(TCustomStatusBar* StatusBar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* AddItem(TStatusPanel* Item, int Index);
  TStatusPanel* Insert(int Index) { return static_cast<TStatusPanel*>(TCollection::Insert(Index)); }
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  void SetItems(int Index, TStatusPanel* Value) { TCollection::SetItems(Index, Value); }
  TPersistent* GetOwner() const override;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomStatusBar* FStatusBar;
};

// Panels side by side, each Width wide (the last takes the rest); with SimplePanel (or without
// panels) one text across the bar instead. AutoHint shows the application's hints in it.
class TCustomStatusBar : public TCustomControl {
  ORV_CLASS(TCustomStatusBar, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomStatusBar(TComponent* AOwner);
  ~TCustomStatusBar() override;

  TStatusPanels* Panels() const { return FPanels; }
  void SetPanels(TStatusPanels* Value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  String SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  // On, the bar shows the screen's message font; a font set (or taken from the parent)
  // turns it off.
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  // The system's status font is not written.
  bool IsFontStored() const { return !FUseSystemFont && !ParentFont(); }
  // The rectangle of the panel at Index.
  TRect PanelRect(int Index) const;
  // With AutoHint on, a hint action's hint goes to OnHint when there is one, else into the
  // simple text (SimplePanel or no panels) or the first panel; True then.
  bool ExecuteAction(TBasicAction* Action) override;
  // The panels in the other order.
  void FlipChildren(bool AllLevels) override;

  TDrawPanelEvent OnDrawPanel;
  TNotifyEvent OnHint;

protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  // OnHint, when there is one (it then shows the hint itself).
  virtual bool DoHint();
  void CMFontChangedStatus(TMessage& Message);

private:
  friend class TStatusPanels;
  void SyncToSystemFont();
  TStatusPanels* FPanels;
  bool FSimplePanel = false, FSizeGrip = true, FAutoHint = false, FUseSystemFont = true;
  bool FSyncingFont = false;
  String FSimpleText;
};

class TStatusBar : public TCustomStatusBar {
  ORV_CLASS(TStatusBar, TCustomStatusBar)
public:
  using TCustomStatusBar::TCustomStatusBar;
};

// ---- Header controls -----------------------------------------------------------------------

class THeaderSection : public TCollectionItem {
  ORV_CLASS(THeaderSection, TCollectionItem)
public:
  explicit THeaderSection(TCollection* Collection);

  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  THeaderSectionStyle Style() const { return FStyle; }
  void SetStyle(THeaderSectionStyle Value);
  String Text() const { return FText; }
  void SetText(const String& Value);
  int Width() const { return FWidth; }
  // Kept within MinWidth and MaxWidth.
  void SetWidth(int Value);
  // Edges within the control.
  int Left() const;
  int Right() const { return Left() + FWidth; }
  void ParentBiDiModeChanged() {}
  bool UseRightToLeftAlignment() const { return false; }
  bool UseRightToLeftReading() const { return false; }

protected:
  String GetDisplayName() const override;

private:
  TAlignment FAlignment = taLeftJustify;
  bool FAllowClick = true, FAutoSize = false;
  int FImageIndex = -1, FMaxWidth = 10000, FMinWidth = 0, FWidth = 50;
  THeaderSectionStyle FStyle = hsText;
  String FText;
};

class THeaderSections : public TCollection {
  ORV_CLASS(THeaderSections, TCollection)
public:
  explicit THeaderSections(TCustomHeaderControl* HeaderControl);
  THeaderSection* Add() { return static_cast<THeaderSection*>(TCollection::Add()); }
  THeaderSection* AddItem(THeaderSection* Item, int Index);
  THeaderSection* Insert(int Index) {
    return static_cast<THeaderSection*>(TCollection::Insert(Index));
  }
  THeaderSection* Items(int Index) const {
    return static_cast<THeaderSection*>(TCollection::Items(Index));
  }
  void SetItems(int Index, THeaderSection* Value) { TCollection::SetItems(Index, Value); }
  TPersistent* GetOwner() const override;
  TCustomHeaderControl* HeaderControl() const { return FHeaderControl; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomHeaderControl* FHeaderControl;
};

// Sections side by side. A click on a section fires OnSectionClick (when AllowClick); dragging
// within a few pixels of a section's right edge resizes it: OnSectionTrack on the way (it may
// change the width), OnSectionResize at the end. With DragReorder a section dragged elsewhere
// moves there when OnSectionDrag allows, and OnSectionEndDrag follows. With HotTrack the section
// under the mouse is drawn hot.
class TCustomHeaderControl : public TCustomControl {
  ORV_CLASS(TCustomHeaderControl, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomHeaderControl(TComponent* AOwner);
  ~TCustomHeaderControl() override;

  THeaderSections* Sections() const { return FSections; }
  void SetSections(THeaderSections* Value);
  THeaderStyle Style() const { return FStyle; }
  void SetStyle(THeaderStyle Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  int HotSection() const { return FHot; }
  // The section being dragged to a new place, or -1.
  int DraggedSection() const { return FDragging ? FPressed : -1; }
  bool DragReorder() const { return FDragReorder; }
  void SetDragReorder(bool Value) { FDragReorder = Value; }
  // Off, a section being sized keeps its width until the mouse is let go; a line shows where
  // its edge would be.
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value) { FFullDrag = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The section under X, or -1.
  int SectionAt(int X) const;
  // The sections in the other order.
  void FlipChildren(bool AllLevels) override;

  TSectionNotifyEvent OnSectionClick;
  TSectionNotifyEvent OnSectionResize;
  TSectionTrackEvent OnSectionTrack;
  // OnSectionClick, OnSectionResize and OnSectionTrack as the base class publishes them.
  TCustomSectionNotifyEvent CustomSectionClick() const { return TMethod(OnSectionClick); }
  void SetCustomSectionClick(const TCustomSectionNotifyEvent& Value) {
    OnSectionClick = TMethod(Value);
  }
  TCustomSectionNotifyEvent CustomSectionResize() const { return TMethod(OnSectionResize); }
  void SetCustomSectionResize(const TCustomSectionNotifyEvent& Value) {
    OnSectionResize = TMethod(Value);
  }
  TCustomSectionTrackEvent CustomSectionTrack() const { return TMethod(OnSectionTrack); }
  void SetCustomSectionTrack(const TCustomSectionTrackEvent& Value) {
    OnSectionTrack = TMethod(Value);
  }
  TDrawSectionEvent OnDrawSection;
  TSectionDragEvent OnSectionDrag;
  TNotifyEvent OnSectionEndDrag;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed);
  virtual void SectionClick(THeaderSection* Section);
  virtual void SectionResize(THeaderSection* Section);
  virtual void SectionTrack(THeaderSection* Section, int& Width, TSectionTrackState State);
  virtual bool SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection);
  virtual void SectionEndDrag();
  void CMMouseLeaveHeader(TMessage& Message);

private:
  // Where a dragged section would go if dropped at X.
  int DropIndexAt(int X) const;
  // The section whose right edge is near X, or -1.
  int DividerAt(int X) const;
  THeaderSections* FSections;
  THeaderStyle FStyle = hsButtons;
  bool FHotTrack = false, FDragReorder = false, FFullDrag = true;
  TCustomImageList* FImages = nullptr;
  int FTracking = -1, FPressed = -1, FHot = -1, FPressX = 0, FDragX = 0, FTrackX = -1;
  bool FDragging = false;
};

class THeaderControl : public TCustomHeaderControl {
  ORV_CLASS(THeaderControl, TCustomHeaderControl)
public:
  using TCustomHeaderControl::TCustomHeaderControl;
};

void RegisterTabControls();

}  // namespace orv
