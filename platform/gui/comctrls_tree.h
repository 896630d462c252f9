#pragma once
// Tree views: nodes in a tree, painted here one row each with lines, buttons and images, scrolled
// through the window's own vertical scroll bar. Built for large trees: a node knows its index
// among its siblings, the rows shown and the nodes in tree order are lists rebuilt only after
// the tree changed (never per node added inside BeginUpdate/EndUpdate), and painting touches
// only the rows in view.
//
// A node's Handle and ItemId are numbers standing for the node. OnGetImageIndex and
// OnGetSelectedIndex are asked as a node is drawn; with ToolTips the hint over a node is its
// text (OnHint may change it); ChangeDelay holds OnChange back until the selection has rested
// that many milliseconds; HotTrack draws the node under the mouse hot.
// Editing a node's text in place (F2, a click on the selected node's text, or EditText) puts
// an edit box over the text when ReadOnly is off and OnEditing allows: Enter or leaving the
// box commits through OnEdited, Escape cancels.

#include "platform/gui/comctrls_drag_image.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

class TCustomImageList;
class TCaptionEditing;
class TCustomEdit;
class TChangeLink;
class TCustomTreeView;
class TTreeNodes;
class TTreeNode;
class TTimer;
class TList;
class TStream;
class TStrings;

ORV_DECLARE_EXCEPTION(ETreeViewError, Exception)

ORV_ENUM(TNodeAttachMode, naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert)
ORV_ENUM(TNodeState, nsCut, nsDropHilited, nsFocused, nsSelected, nsExpanded)
ORV_ENUM(TSortType, stNone, stData, stText, stBoth)
ORV_ENUM(TMultiSelectStyle, msControlSelect, msShiftSelect, msVisibleOnly, msSiblingOnly)
using TMultiSelectStyles = TSet<TMultiSelectStyle>;
ORV_SET_TYPEINFO(TMultiSelectStyles, TMultiSelectStyle)
ORV_ENUM(TCustomDrawStateItem, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused,
         cdsDefault, cdsHot, cdsMarked, cdsIndeterminate, cdsShowKeyboardCues,
         cdsNearHot, cdsOtherSideHot, cdsDropHilited)
using TCustomDrawState = TSet<TCustomDrawStateItem>;
ORV_SET_TYPEINFO(TCustomDrawState, TCustomDrawStateItem)
ORV_ENUM(TCustomDrawStage, cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)

ORV_EVENT(TTVChangingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowChange))
ORV_EVENT(TTVChangedEvent, void(TObject* Sender, TTreeNode* Node))
ORV_EVENT(TTVEditingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowEdit))
ORV_EVENT(TTVEditedEvent, void(TObject* Sender, TTreeNode* Node, String& S))
ORV_EVENT(TTVExpandingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion))
ORV_EVENT(TTVCollapsingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse))
ORV_EVENT(TTVExpandedEvent, void(TObject* Sender, TTreeNode* Node))
ORV_EVENT(TTVCompareEvent,
          void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, int Data, int& Compare))
ORV_EVENT(TTVHintEvent, void(TObject* Sender, TTreeNode* Node, String& Hint))
ORV_EVENT(TTVCustomDrawEvent, void(TCustomTreeView* Sender, const TRect& ARect,
                                   bool& DefaultDraw))
ORV_EVENT(TTVCustomDrawItemEvent, void(TCustomTreeView* Sender, TTreeNode* Node,
                                       TCustomDrawState State, bool& DefaultDraw))
ORV_EVENT(TTVAdvancedCustomDrawItemEvent,
          void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
               TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw))

using TTVCompare = int (*)(TTreeNode* Node1, TTreeNode* Node2, intptr_t Data);

// Views scrolled by whole rows through the window's own vertical scroll bar: the bar's range
// and page, and the top row a WM_VSCROLL asks for.
void SetRowScrollBar(TWinControl* Control, int Rows, int PageRows, int TopRow);
int ScrolledTopRow(TWinControl* Control, const TMessage& Message, int TopRow, int PageRows);

class TTreeNode : public TPersistent {
  ORV_CLASS(TTreeNode, TPersistent)
public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  TTreeNode* Parent() const;
  String Text() const { return FText; }
  void SetText(const String& Value);
  intptr_t Data() const { return FData; }
  void SetData(intptr_t Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int Value);
  int ExpandedImageIndex() const { return FExpandedImageIndex; }
  void SetExpandedImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Cut() const { return FCut; }
  void SetCut(bool Value);
  bool DropTarget() const;
  void SetDropTarget(bool Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  bool Expanded() const { return FExpanded; }
  // Asks OnExpanding/OnCollapsing first; a node without children stays collapsed.
  void SetExpanded(bool Value);
  // True when the node has children or was told it has (HasChildren := True before filling).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);
  bool Deleting() const { return FDeleting; }

  int Count() const { return int(FChildren.size()); }
  TTreeNode* Item(int Index) const;
  // The child at Index takes Value's text, images and state.
  void SetItem(int Index, TTreeNode* Value) { Item(Index)->Assign(Value); }
  int Index() const { return FIndex; }
  int Level() const;
  // Position in tree order among all nodes.
  int AbsoluteIndex() const;
  bool IsVisible() const;
  bool IsFirstNode() const;
  int GetHandle() const;
  int ItemId() const { return GetHandle(); }

  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  TTreeNode* GetNextChild(TTreeNode* Value) const;
  TTreeNode* GetPrevChild(TTreeNode* Value) const;
  // Tree order: first child, else next sibling, else the next sibling of an ancestor.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool HasAsParent(TTreeNode* Value) const;
  int IndexOf(TTreeNode* Value) const;

  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();
  bool AlphaSort(bool ARecurse = false);
  bool CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse = false);
  // Moves the node (with its children) as Mode says relative to Destination.
  virtual void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  void Delete();
  void DeleteChildren();
  TRect DisplayRect(bool TextOnly) const;
  // Starts editing the text in place; False when ReadOnly or OnEditing refuses.
  bool EditText();
  // Ends this node's edit: Cancel drops what was typed.
  void EndEdit(bool Cancel);
  void Assign(TPersistent* Source) override;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;  // the hidden root for top-level nodes
  std::vector<TTreeNode*> FChildren;
  String FText;
  intptr_t FData = 0;
  int FIndex = 0;
  int FImageIndex = 0, FSelectedIndex = 0, FStateIndex = -1, FOverlayIndex = -1;
  int FExpandedImageIndex = -1;
  bool FEnabled = true, FCut = false, FSelected = false, FExpanded = false;
  bool FHasChildren = false, FDeleting = false;
};

class TTreeNodesEnumerator : public TObject {
  ORV_CLASS(TTreeNodesEnumerator, TObject)
public:
  explicit TTreeNodesEnumerator(TTreeNodes* ATreeNodes) : FNodes(ATreeNodes) {}
  TTreeNode* GetCurrent() const;
  TTreeNode* Current() const { return GetCurrent(); }
  bool MoveNext();

private:
  TTreeNodes* FNodes;
  int FIndex = -1;
};

// The nodes of a tree view. Item(Index) counts in tree order and costs one walk after the tree
// changed, then nothing.
class TTreeNodes : public TPersistent {
  ORV_CLASS(TTreeNodes, TPersistent)
public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  int Count() const { return FCount; }
  TTreeNode* Item(int Index) const { return GetNodeFromIndex(Index); }
  TTreeNode* GetNodeFromIndex(int Index) const;
  TTreeNode* GetFirstNode() const;
  int Handle() const;

  // After Sibling among its siblings (at the end of the top level for nil).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // Before Sibling (at the end of the top level for nil).
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, intptr_t Data);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, intptr_t Data);
  void Delete(TTreeNode* Node);
  void Clear();
  bool AlphaSort(bool ARecurse = false);
  bool CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse = false);
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  TTreeNodesEnumerator* GetEnumerator() { return new TTreeNodesEnumerator(this); }
  void Assign(TPersistent* Source) override;

  // The form-file data: per node its image indexes, child count and text, depth first.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;
  // A tab before the text per level, one node a line.
  void LoadFromStrings(TStrings* Lines);
  void SaveToStrings(TStrings* Lines) const;

protected:
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() const override;

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* AttachNew(TTreeNode* Parent, int Position, const String& S, intptr_t Data);
  void Attach(TTreeNode* Node, TTreeNode* Parent, int Position);
  void Detach(TTreeNode* Node);
  void Renumber(TTreeNode* Parent, int From);
  void Changed();
  const std::vector<TTreeNode*>& Flat() const;

  TCustomTreeView* FOwner;
  std::unique_ptr<TTreeNode> FRoot;
  int FCount = 0;
  int FUpdateCount = 0;
  mutable std::vector<TTreeNode*> FFlat;
  mutable bool FFlatValid = false;
};

class TCustomTreeView : public TCustomControl {
  ORV_CLASS(TCustomTreeView, TCustomControl)
  ORV_MESSAGES
public:
  bool AutoDragAfterPress() const override { return true; }
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes; }
  void SetItems(TTreeNodes* Value);
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(int Value) { FChangeDelay = std::max(Value, 0); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  // The node under the mouse while HotTrack is on.
  TTreeNode* HotNode() const { return FHotNode; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  TMultiSelectStyles MultiSelectStyle() const { return FMultiSelectStyle; }
  void SetMultiSelectStyle(TMultiSelectStyles Value) { FMultiSelectStyle = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  TSortType SortType() const { return FSortType; }
  // Sorting by text sorts what is there now and keeps new nodes in order.
  void SetSortType(TSortType Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  bool ShowsPartTips() const override { return FToolTips; }

  TTreeNode* Selected() const { return FSelected; }
  // For tests: fires at once an OnChange that ChangeDelay holds back.
  void FireDelayedChange();
  bool ChangePending() const;
  // As the user selects: OnChanging may refuse, OnChange follows.
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  TTreeNode* DropTarget() const { return FDropTarget; }
  void SetDropTarget(TTreeNode* Value);
  int SelectionCount() const { return int(FSelections.size()); }
  TTreeNode* Selections(int Index) const;
  TTreeNode* GetSelections(TList* AList) const;
  void Select(TTreeNode* Node, TShiftState ShiftState = {});
  void Deselect(TTreeNode* Node);
  void Subselect(TTreeNode* Node, bool Validate = false);
  void ClearSelection(bool KeepPrimary = false);
  TTreeNode* FindNextToSelect() const;

  bool AlphaSort(bool ARecurse = true);
  bool CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse = true);
  void FullCollapse();
  void FullExpand();
  TTreeNode* GetNodeAt(int X, int Y) const;
  THitTests GetHitTestInfoAt(int X, int Y) const;
  bool IsEditing() const;
  // The node whose text is being edited (nullptr when none).
  TTreeNode* EditingNode() const { return FEditNode; }
  // The edit box over it (nullptr before the first edit).
  TCustomEdit* InplaceEditor() const;
  // For tests: starts at once an edit a click has scheduled.
  void FireDelayedEdit();
  // While a drag from the tree goes on: the dragged node's image and text, its hot spot where
  // the mouse took the node; nil otherwise.
  TDragImageList* GetDragImages() override;
  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream& Stream);
  void SaveToFile(const String& FileName) const;
  void SaveToStream(TStream& Stream) const;

  // Rows: the nodes shown, in order (expanded parents' children included).
  int RowHeight() const;
  int RowCount() const { return int(Rows().size()); }
  int VisibleRowCount() const;
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Value);
  int RowOf(TTreeNode* Node) const;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVCompareEvent OnCompare;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnDeletion;
  TTVExpandedEvent OnAddition;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  TTVHintEvent OnHint;
  TTVCustomDrawEvent OnCustomDraw;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

protected:
  virtual bool CanChange(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, String& Text);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Expanded(TTreeNode* Node);
  virtual void Collapsed(TTreeNode* Node);
  virtual void Delete(TTreeNode* Node);
  virtual void Added(TTreeNode* Node);
  virtual int Compare(TTreeNode* Node1, TTreeNode* Node2);
  virtual bool CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                              bool& PaintImages);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void CreateWnd() override;
  // The node under the mouse becomes the drag image.
  void DoStartDrag(TDragObject*& DragObject) override;
  void WMGetDlgCode(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void CMFontChangedTree(TMessage& Message);
  void CMHintShowTree(TMessage& Message);
  void CMMouseLeaveTree(TMessage& Message);

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  const std::vector<TTreeNode*>& Rows() const;
  void NodesChanged();
  void NodeChanged(TTreeNode* Node);
  void NodeRemoving(TTreeNode* Node);
  void UpdateScrollBar();
  void ScrollIntoView(int Row);
  void DrawNode(TTreeNode* Node, int Row);
  // The image the node shows now (selected, expanded or plain).
  int ShownImageIndex(TTreeNode* Node) const;
  TRect RowRect(int Row) const;
  int NodeLeft(TTreeNode* Node) const;
  void SelectRangeTo(TTreeNode* Node);
  void SetSelectedFlag(TTreeNode* Node, bool Value);
  void InsertSorted(TTreeNode* Node);
  void DelayedChange(TObject* Sender);
  void SetHotNode(TTreeNode* Value);
  // The nodes a Shift range from the anchor to Node takes, by MultiSelectStyle.
  std::vector<TTreeNode*> RangeNodes(TTreeNode* From, TTreeNode* To) const;
  bool SiblingRefused(TTreeNode* Node) const;
  void ImagesChanged(TObject* Sender);
  bool StartEdit(TTreeNode* Node);
  void FinishEdit(bool Cancel);

  TTreeNodes* FNodes;
  std::unique_ptr<TCaptionEditing> FEditing;
  TTreeNode* FEditNode = nullptr;
  TTreeNode* FArmedNode = nullptr;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FDropTarget = nullptr;
  TTreeNode* FAnchor = nullptr;
  std::vector<TTreeNode*> FSelections;
  mutable std::vector<TTreeNode*> FRows;
  mutable bool FRowsValid = false;
  int FTopRow = 0;
  bool FAutoExpand = false, FHideSelection = true, FHotTrack = false, FMultiSelect = false;
  bool FReadOnly = false, FRightClickSelect = false, FRowSelect = false, FShowButtons = true;
  bool FShowLines = true, FShowRoot = true, FToolTips = true;
  TBorderStyle FBorderStyle = bsSingle;
  int FChangeDelay = 0, FIndent = 19;
  TMultiSelectStyles FMultiSelectStyle{msControlSelect};
  TSortType FSortType = stNone;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TChangeLink* FImageLink;
  TItemDragImage FDragImage;
  // Inside Paint: what OnGetImageIndex and its kin set is shown by this paint.
  bool FPainting = false;
  TTreeNode* FHotNode = nullptr;
  TTimer* FChangeTimer = nullptr;
  TTreeNode* FPendingChange = nullptr;
};

class TTreeView : public TCustomTreeView {
  ORV_CLASS(TTreeView, TCustomTreeView)
public:
  using TCustomTreeView::TCustomTreeView;
};

void RegisterTreeViews();

}  // namespace orv
