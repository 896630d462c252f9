#pragma once
// The form designer: a live form put into design mode. While active it sees every input message
// of the form and its controls before they do (through the application's message hook) and
// turns them into design actions: selecting, moving and sizing with grab handles, rubber-band
// selection, placing new components, component editors, context menu and hints. The controls
// stay real controls; only their design state, bounds and the selection change.
//
// What the platform drew straight on the screen (XOR frames, rubber bands, selection marks) is
// painted by an overlay widget over the form (design_overlay.h).

#include "designer/component_notify_event.h"
#include "designer/form_layout.h"
#include "designer/form_stream_format.h"
#include "platform/classes/filer.h"
#include "platform/classes/rtti.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"

#include <memory>
#include <optional>
#include <vector>

namespace orv {

class TCanvas;
class TComponentContainer;
class TDesignOverlay;
class TGrabHandles;
class THintWindow;
class TIDEComponentEditor;
class TMenuItem;
class TParser;
class TPopupMenu;
class TStringList;
class TStream;
class TStrings;
class TTimer;
class TWriter;

ORV_ENUM(TMessageProcessor, mpEvent, mpHook)
ORV_ENUM(TMouseAction, maNone, maDragging, maSelecting, maPlacing)
ORV_ENUM(TEditBehaviour, ebDefault, ebTransparent, ebLocked, ebProtected, ebDefaultRuntime,
         ebTransparentRuntime, ebLockedRuntime)
ORV_ENUM(TGrabPosition, gpNone, gpLeftTop, gpLeftMiddle, gpLeftBottom, gpMiddleTop,
         gpMiddleBottom, gpRightTop, gpRightMiddle, gpRightBottom)
using TGrabPositions = TSet<TGrabPosition>;
ORV_SET_TYPEINFO(TGrabPositions, TGrabPosition)
ORV_ENUM(TGrabMode, gmMiddle, gmInside, gmOutside)
ORV_ENUM(TGrabType, gtNormal, gtMulti, gtLocked)
ORV_ENUM(TListType, ltLocked, ltProtected, ltTransparent)
ORV_ENUM(TChildrenMode, cmNone, cmNormal, cmRecurse)
ORV_ENUM(TProtectMode, pmUnselect, pmLockKeyboard)
ORV_ENUM(TAlignMode, amNoChange, amLeftTop, amCenters, amRightBottom, amSpace, amWindowCenter)
ORV_ENUM(TSizeMode, smNoChange, smToSmallest, smToLargest, smValue)
ORV_ENUM(TAlignmentPaletteOption, apAutoShow, apStayOnTop, apShowHints, apFlatButtons)
using TAlignmentPaletteOptions = TSet<TAlignmentPaletteOption>;
ORV_SET_TYPEINFO(TAlignmentPaletteOptions, TAlignmentPaletteOption)
ORV_ENUM(TLinePosition, lpLeft, lpTop, lpRight, lpBottom)
using TLinePositions = TSet<TLinePosition>;
ORV_SET_TYPEINFO(TLinePositions, TLinePosition)
ORV_ENUM(TMoveLimitMode, lmCursor, lmControls)

ORV_EVENT(TControlNotifyEvent, void(TObject* Sender, TControl* TheControl))
ORV_EVENT(TDesignerMessageEvent, void(TObject* Sender, TMsg& Msg))
ORV_EVENT(TMoveLimitEvent, void(TObject* Sender, TControl* TheControl, TRect& LimitRect))
ORV_EVENT(TSizeLimitEvent, void(TObject* Sender, TControl* TheControl, TPoint& MinSize,
                                TPoint& MaxSize))
ORV_EVENT(TCustomizeGrabsEvent, void(TObject* Sender, TGrabPositions& VisibleGrabs,
                                     TGrabPositions& EnabledGrabs))
ORV_EVENT(TComponentTextEvent, void(TObject* Sender, TComponent* TheComponent, String& Text))
ORV_EVENT(TComponentBitmapEvent, void(TObject* Sender, TComponent* TheComponent,
                                      TBitmap* Bitmap, bool& AHandled))
ORV_EVENT(TComponentEditableEvent, void(TObject* Sender, TComponent* TheComponent,
                                        bool& Editable))
ORV_EVENT(TComponentPopupEvent, void(TObject* Sender, bool& Handled))
ORV_EVENT(TComponentBehaviourEvent, void(TObject* Sender, TComponent* TheComponent,
                                         TEditBehaviour& Behaviour))
ORV_EVENT(TRectEvent, void(TObject* Sender, TRect& R))
ORV_EVENT(TFormEvent, void(TObject* Sender, TForm* Form))
ORV_EVENT(TCreateComponentClassEvent, void(TObject* Sender, TClass AComponentClass,
                                           TComponent*& AComponent))

// The designer's errors.
ORV_DECLARE_EXCEPTION(EFormDesigner, Exception)

// Posted to the designed form after the designer handled a left button press.
inline constexpr UINT WM_DESIGNERCLICK = 2025;

class TAdvCustomFormDesigner : public TComponent {
  ORV_CLASS(TAdvCustomFormDesigner, TComponent)
public:
  explicit TAdvCustomFormDesigner(TComponent* AOwner);
  ~TAdvCustomFormDesigner() override;

  // ---- design mode ----
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TMessageProcessor MessageProcessor() const { return FMessageProcessor; }
  void SetMessageProcessor(TMessageProcessor Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool Locked() const { return FLockCounter > 0; }
  // Inside an update of the selection (its changes are reported once, at the end).
  bool UpdatingSelection() const { return FUpdatingSelection > 0; }
  bool SynchroLocked() const { return FSynchroLockCounter > 0; }
  void Lock() { ++FLockCounter; }
  void Unlock();
  void SynchroLock() { ++FSynchroLockCounter; }
  void SynchroUnlock();
  // While a script runs the form must not change: the designer holds one lock that a button
  // release does not take away (as it does the locks of placing and menus), places nothing
  // and lets no mouse or key input reach the form.
  bool RunLocked() const { return FRunLocked; }
  void SetRunLocked(bool Value);
  TMouseAction MouseAction() const { return FMouseAction; }
  TCustomForm* ParentForm() const;
  void SetParentForm(TCustomForm* Value);
  TWinControl* DesignControl() const { return FDesignControl; }
  void SetDesignControl(TWinControl* Value);
  bool AvoidFormMoving() const { return FAvoidFormMoving; }
  void SetAvoidFormMoving(bool Value) { FAvoidFormMoving = Value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TControl* MenuControl() const { return FMenuControl; }
  virtual void Update();
  void LeaveMouseAction();
  // The overlay that shows the designer's marks over the form (nullptr while inactive).
  TDesignOverlay* Overlay() const { return FOverlay; }

  // ---- selection (form_designer_selection.cpp) ----
  TControl* Control() const;
  void SetControl(TControl* AControl);
  TComponent* Component() const;
  void SetComponent(TComponent* AComponent);
  int ControlCount() const { return int(FControls.size()); }
  TControl* GetControlByIndex(int Index) const;
  TComponent* GetComponentByIndex(int Index) const;
  int ControlIndex(TControl* AControl) const;
  void AddControl(TControl* AControl);
  void DeleteControl(TControl* AControl);
  void AddComponent(TComponent* AComponent);
  void DeleteComponent(TComponent* AComponent);
  void SelectAll();
  void UnselectAll() { SetControl(nullptr); }
  void ClearControls();
  bool IsLocked(TControl* AControl) const;
  bool IsProtected(TControl* AControl) const;
  bool IsTransparent(TControl* AControl) const;
  virtual TEditBehaviour GetEditBehaviour(TComponent* AComponent);
  void UpdateGrabs();
  TGrabHandles* GrabHandles() const { return FGrabHandles; }
  // Keyboard move and size (State: 0 select a neighbour, 1 fine move, 2 grid move, 3 resize).
  void KeyMoveSize(uint16_t Key, int State);
  // Keeps only the controls sharing AControl's parent (and, with DropLocked, unlocked ones);
  // True when the last control dropped was a locked one.
  bool PruneSelection(TControl* AControl, bool DropLocked);
  TControl* EditableAncestor(TControl* AControl) const;
  bool IsValidControl(TControl* AControl) const;
  // One of the designed form's own components (an icon standing for one included): only
  // these are selected, and so deleted, copied and moved. The parts a compound control makes
  // for itself (a navigator's buttons, a radio group's buttons) are not.
  bool IsFormComponent(TControl* AControl) const;

  TStrings* LockedControls() const;
  void SetLockedControls(TStrings* Value);
  TStrings* ProtectedControls() const;
  void SetProtectedControls(TStrings* Value);
  TStrings* TransparentControls() const;
  void SetTransparentControls(TStrings* Value);
  bool LockedInverse() const { return FLockedInverse; }
  void SetLockedInverse(bool Value);
  bool ProtectedInverse() const { return FProtectedInverse; }
  void SetProtectedInverse(bool Value);
  bool TransparentInverse() const { return FTransparentInverse; }
  void SetTransparentInverse(bool Value);
  TChildrenMode LockChildren() const { return FLockChildren; }
  void SetLockChildren(TChildrenMode Value);
  TChildrenMode ProtectChildren() const { return FProtectChildren; }
  void SetProtectChildren(TChildrenMode Value);
  TChildrenMode TransparentChildren() const { return FTransparentChildren; }
  void SetTransparentChildren(TChildrenMode Value);
  TProtectMode ProtectMode() const { return FProtectMode; }
  void SetProtectMode(TProtectMode Value);

  // ---- message processing and placing (form_designer_messages.cpp) ----
  virtual void ProcessDesignMessage(TMsg& Msg);
  void PlaceComponentClass(TClass AComponentClass);
  void PlaceComponentClassName(const String& AClassName);
  void CancelPlacing();
  void AutoPlaceComponent();
  TComponent* CreateComponentClass(TClass AComponentClass);
  TComponent* CreateComponentClassName(const String& AClassName);
  TClass PlacedComponentClass() const { return FPlacedComponentClass; }
  virtual String GetComponentHint(TComponent* AComponent);
  String GetComponentCaption(TComponent* AComponent);
  TWinControl* FindWinControl(HWND Wnd) const;
  TControl* ControlAtPos(TWinControl* AParent, TPoint P) const;
  TControl* FindNextControl(bool GoForward) const;
  // The control a mouse message addresses (a grab handle, a control of the form, or nullptr).
  TControl* FindTargetControl(HWND Wnd, LPARAM LParam);

  // ---- commands (form_designer_commands.cpp) ----
  void AlignControls(TAlignMode Hor, TAlignMode Ver);
  void SizeControls(TSizeMode WMode, int WValue, TSizeMode HMode, int HValue);
  void AlignToGrid(TControl* TheControl);
  void AlignControlsToGrid();
  void BringControlsToFront();
  void SendControlsToBack();
  void RemoveSelectedControls();
  void UpdateGrid();
  bool AlignDialog();
  bool SizeDialog();
  bool TabOrderDialog();
  bool OptionsDialog();
  bool EditControlLists(TListType DefaultList);
  void ShowAlignmentPalette();
  void HideAlignmentPalette();
  // The floating alignment palette, made on first use.
  TForm* AlignmentPaletteForm();
  // The container whose windowed children the tab-order dialog lists, and those children.
  TWinControl* TabOrderContainer();
  std::vector<TWinControl*> TabOrderControls(TWinControl* Container);
  // The grid tile: the background colour with a dot of the grid colour every GridStep pixels.
  const TBitmap* GridTile();

  // ---- streams and clipboard ----
  // Where the form stands in its file while a surface shows it at a place of its own: what
  // is written as its Left and Top, and what a read gives while the form stays where it is
  // shown. Unset, the form's own Left and Top are its place.
  std::optional<TPoint> DesignedPlace() const { return FDesignedPlace; }
  void SetDesignedPlace(std::optional<TPoint> Value) { FDesignedPlace = Value; }
  // The form is being moved to its designed place and back for a write or a read.
  bool MovingFormForStream() const { return FMovingFormForStream; }
  void SaveToStream(TStream& Stream, TDFMFormat DFMFormat);
  void LoadFromStream(TStream& Stream, TDFMFormat DFMFormat);
  String FormData();
  void SetFormData(const String& Value);
  // The same on a file: written whole or not at all; read while no one else writes it.
  void SaveToDFM(const String& FileName, TDFMFormat DFMFormat);
  void LoadFromDFM(const String& FileName, TDFMFormat DFMFormat);
  void ClearForm();
  // One component of the form with its children, and one read in: into Component, or new
  // (owned by the form, on the design control or the form) when Component is nil.
  void SaveComponentToStream(TStream& Stream, TComponent* Component, TDFMFormat DFMFormat);
  TComponent* LoadComponentFromStream(TStream& Stream, TComponent* Component,
                                      TDFMFormat DFMFormat);
  // A component's properties as form text, and form text read into an existing component
  // (overwriting the properties it names).
  String GetComponentProperties(TComponent* AComponent);
  void SetComponentProperties(TComponent* AComponent, const String& Props);
  bool ClearBeforeLoad() const { return FClearBeforeLoad; }
  void SetClearBeforeLoad(bool Value) { FClearBeforeLoad = Value; }
  bool CanCopy() const { return !FControls.empty(); }
  bool CanPaste() const;
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The layout file (designer/form_layout.h): one INI section per control.
  void SaveToFile(const String& FileName);
  void LoadFromFile(const String& FileName);
  // OldName=NewName of every component the last paste renamed.
  TStringList* ChangedNames() const { return FChangedNames; }

  // ---- icons of non-visual components (nonvisual_icons.cpp) ----
  void CreateContainers();
  void DestroyContainers();
  void UpdateContainers();
  void SaveContainerPositions();
  void LoadContainerPositions();
  TComponentContainer* FindComponentContainer(TComponent* AComponent) const;
  virtual void GetComponentBitmap(TComponent* Component, TBitmap* Bitmap, bool& Handled);
  bool ShowNonVisual() const { return FShowNonVisual; }
  void SetShowNonVisual(bool Value);
  bool ShowComponentCaptions() const { return FShowComponentCaptions; }
  void SetShowComponentCaptions(bool Value);
  // Whether the component is stood for by an icon on the form.
  bool WantsContainer(TComponent* AComponent);

  // ---- component editors (component_editors.cpp) ----
  virtual TIDEComponentEditor* FindComponentEditor(TComponent* Component);
  // Inserts the verbs of the component's editor at the top of AMenu.
  void AddEditorVerbs(TComponent* AComponent, TPopupMenu* AMenu);

  // ---- settings ----
  int GridStep() const { return FGridStep; }
  void SetGridStep(int Value);
  int GridStepPixel() const { return FGridStepPixel; }
  void SetGridStepPixel(int Value) { FGridStepPixel = Value; }
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }
  bool SnapToGridKey() const { return FSnapToGridKey; }
  void SetSnapToGridKey(bool Value) { FSnapToGridKey = Value; }
  bool DisplayGrid() const { return FDisplayGrid; }
  void SetDisplayGrid(bool Value);
  TColor DesignerColor() const { return FDesignerColor; }
  void SetDesignerColor(TColor Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  bool ShowMoveSizeHint() const { return FShowMoveSizeHint; }
  void SetShowMoveSizeHint(bool Value);
  bool ShowComponentHint() const { return FShowComponentHint; }
  void SetShowComponentHint(bool Value);
  int GrabSize() const { return FGrabSize; }
  void SetGrabSize(int Value);
  TGrabMode GrabMode() const { return FGrabMode; }
  void SetGrabMode(TGrabMode Value);
  TColor NormalGrabBorder() const { return FNormalGrabBorder; }
  void SetNormalGrabBorder(TColor Value) { FNormalGrabBorder = Value; UpdateGrabs(); }
  TColor NormalGrabFill() const { return FNormalGrabFill; }
  void SetNormalGrabFill(TColor Value) { FNormalGrabFill = Value; UpdateGrabs(); }
  TColor MultiGrabBorder() const { return FMultiGrabBorder; }
  void SetMultiGrabBorder(TColor Value) { FMultiGrabBorder = Value; UpdateGrabs(); }
  TColor MultiGrabFill() const { return FMultiGrabFill; }
  void SetMultiGrabFill(TColor Value) { FMultiGrabFill = Value; UpdateGrabs(); }
  TColor LockedGrabBorder() const { return FLockedGrabBorder; }
  void SetLockedGrabBorder(TColor Value) { FLockedGrabBorder = Value; UpdateGrabs(); }
  TColor LockedGrabFill() const { return FLockedGrabFill; }
  void SetLockedGrabFill(TColor Value) { FLockedGrabFill = Value; UpdateGrabs(); }
  // The user's glyphs in place of the drawn grab squares; their pixels of
  // GrabsTransparentColor are not part of the glyph. The setters copy the bitmap.
  bool UseGrabGlyphs() const { return FUseGrabGlyphs; }
  void SetUseGrabGlyphs(bool Value);
  TBitmap* NormalGrabGlyph() const { return FNormalGrabGlyph.get(); }
  void SetNormalGrabGlyph(TBitmap* Value);
  TBitmap* MultiGrabGlyph() const { return FMultiGrabGlyph.get(); }
  void SetMultiGrabGlyph(TBitmap* Value);
  TBitmap* LockedGrabGlyph() const { return FLockedGrabGlyph.get(); }
  void SetLockedGrabGlyph(TBitmap* Value);
  TColor GrabsTransparentColor() const { return FGrabsTransparentColor; }
  void SetGrabsTransparentColor(TColor Value);
  // While controls are dragged, a line along each of these sides where other controls of the
  // same parent (of the whole form with AlignmentEntireForm) line up with the dragged ones.
  TLinePositions AlignmentLines() const { return FAlignmentLines; }
  void SetAlignmentLines(TLinePositions Value) { FAlignmentLines = Value; }
  bool AlignmentEntireForm() const { return FAlignmentEntireForm; }
  void SetAlignmentEntireForm(bool Value) { FAlignmentEntireForm = Value; }
  TColor AlignmentColorLeft() const { return FAlignmentColors[lpLeft]; }
  void SetAlignmentColorLeft(TColor Value) { FAlignmentColors[lpLeft] = Value; }
  TColor AlignmentColorTop() const { return FAlignmentColors[lpTop]; }
  void SetAlignmentColorTop(TColor Value) { FAlignmentColors[lpTop] = Value; }
  TColor AlignmentColorRight() const { return FAlignmentColors[lpRight]; }
  void SetAlignmentColorRight(TColor Value) { FAlignmentColors[lpRight] = Value; }
  TColor AlignmentColorBottom() const { return FAlignmentColors[lpBottom]; }
  void SetAlignmentColorBottom(TColor Value) { FAlignmentColors[lpBottom] = Value; }
  bool KeySelect() const { return FKeySelect; }
  void SetKeySelect(bool Value) { FKeySelect = Value; }
  bool KeyMove() const { return FKeyMove; }
  void SetKeyMove(bool Value) { FKeyMove = Value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool EnableAxisDrag() const { return FEnableAxisDrag; }
  void SetEnableAxisDrag(bool Value) { FEnableAxisDrag = Value; }
  TMoveLimitMode MoveLimitMode() const { return FMoveLimitMode; }
  void SetMoveLimitMode(TMoveLimitMode Value) { FMoveLimitMode = Value; }
  TAlignmentPaletteOptions AlignmentPalette() const { return FAlignmentPalette; }
  void SetAlignmentPalette(TAlignmentPaletteOptions Value);
  TComponent* Ancestor() const { return FAncestor; }
  void SetAncestor(TComponent* Value);
  // Draws a grab square in the colours of its type.
  virtual void DrawGrab(TCanvas* Canvas, const TRect& R, TGrabType GrabType);

  // ---- virtual notifications ----
  virtual void MoveSizeControls();
  virtual void Change();
  virtual void NotifyChange(const String& OperationName);
  virtual void SelectControl(TControl* AControl);
  virtual void SelectionChange();
  virtual void ControlAdded(TControl* AControl);
  virtual void ControlDeleted(TControl* AControl);
  virtual void ControlDblClick(TControl* Control);
  virtual void ComponentCreated(TComponent* Component);
  virtual void PlaceComponent(TComponent* Component);
  virtual void WriteComponentExtras(TWriter& Writer, TComponent* Component);
  // Called after each pasted component with the clipboard text standing right behind the
  // component's object, so an override can read what WriteComponentExtras wrote after it.
  virtual void ReadComponentExtras(TParser& Text, TComponent* Component,
                                   TStrings* ChangedNames);

  // ---- events ----
  TControlNotifyEvent OnMoveSizeControl;
  TNotifyEvent OnChange;
  // With the component behind an icon, the selected non-visual component.
  TComponentNotifyEvent OnSelectControl;
  TNotifyEvent OnSelectionChange;
  TControlNotifyEvent OnControlDblClick;
  TControlNotifyEvent OnAddControl;
  TControlNotifyEvent OnDeleteControl;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TDesignerMessageEvent OnMessage;
  TMoveLimitEvent OnMoveLimit;
  TSizeLimitEvent OnSizeLimit;
  // A reading error of a load or a paste: skipped (Handled True, as it comes) unless the
  // handler clears Handled, which stops the reading with the error.
  TReader::TReaderError OnReadError;
  TCustomizeGrabsEvent OnCustomizeGrabs;
  TComponentTextEvent OnComponentHint;
  TComponentTextEvent OnComponentCaption;
  TComponentBitmapEvent OnComponentBitmap;
  TComponentEditableEvent OnComponentEditable;
  TComponentNotifyEvent OnCopyComponent;
  TComponentNotifyEvent OnPasteComponent;
  TComponentPopupEvent OnContextPopup;
  TComponentBehaviourEvent OnEditBehaviour;
  TComponentNotifyEvent OnPlaceComponent;
  TRectEvent OnEndPlacing;
  TRectEvent OnEndSelecting;
  TCreateComponentClassEvent OnCreateComponentClass;
  TFormEvent OnShowAlignmentPalette;
  TLoadSaveEvent OnLoadControl;
  TLoadSaveEvent OnSaveControl;

  // Internal: the message delivery of every active designer (the application's OnMessage).
  void DesignAppMessage(TMsg& Msg, bool& Handled);
  void DesignIdle(TObject* Sender, bool& Done);
  // Internal: the designed form's window procedure while active.
  void DesignWindowProc(TMessage& Message);
  void UpdateDesignState();
  // The screen point of a mouse message (its client point mapped through its window).
  static TPoint MessageScreenPoint(const TMsg& Msg);
  // Internal: shows Text as hint Kind (0 component, 1 position, 2 size) near Where.
  void ShowDesignerHint(const String& Text, int Kind, TPoint Where);
  void HideDesignerHint();
  THintWindow* HintWindow() const { return FHintWindow; }
  // Internal: the multi-selection marks need repainting.
  void DrawMultiGrabs();
  // The alignment lines of the dragged rectangles' bounding box B (in the primary's parent's
  // client coordinates), shown or taken away like the drag frames.
  void DrawAlignmentLines(const TRect& B);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TGrabHandles;
  void DrawGridTile();
  // Puts the form at Place for a write or a read, telling its surface the move is not the user's.
  void MoveFormForStream(TCustomForm* Form, const TPoint& Place);
  // selection helpers
  bool IsInList(TStrings* List, TControl* AControl) const;
  bool ListTest(TStrings* List, TChildrenMode Mode, bool Inverse, TControl* AControl) const;
  void ListsChanged(TObject* Sender);
  void DeselectPrimaryWithQuality();
  TControl* NearestFormControl(TControl* AControl) const;
  void DropSelectionSilently();
  TPoint SelectionOrigin() const;
  // gestures
  void DragStart();
  void DragStep(TPoint CursorScreen, TShiftState Shift);
  void DragEnd(HWND ReleaseWnd);
  void DrawDragFrames();
  void RubberBandStart(HWND Wnd, TPoint Screen);
  void RubberBandStep(TPoint Screen);
  void RubberBandEnd();
  void DrawRubberBand();
  void RefreshAndReport(const String& OperationName);
  void ApplyMoveLimit(TControl* AControl, TRect& R);
  // OnSizeLimit's bounds for the primary control: (0, 0) to (MaxInt, MaxInt) unless it
  // narrows them.
  void SizeLimits(TPoint& MinSize, TPoint& MaxSize);
  void ApplySizeLimit(TRect& R);
  // The room of a move or size: the parent's client area as OnMoveLimit leaves it.
  TRect MoveLimit(TControl* AControl);
  // A drag's move held so that the dragged controls (with lmControls every control of the
  // parent) stay in the room.
  void HoldMoveDelta(TControl* Primary, int& DX, int& DY);
  // messages
  void ProcessLocked(TMsg& Msg);
  void ProcessMouseMove(TMsg& Msg);
  void ProcessLeftDown(TMsg& Msg);
  void ProcessLeftUp(TMsg& Msg);
  void ProcessDoubleClick(TMsg& Msg);
  void ProcessRightDown(TMsg& Msg);
  void ProcessRightUp(TMsg& Msg);
  void ProcessKeyDown(TMsg& Msg);
  bool FormIsActive() const;
  bool LiesWithinForm(HWND Wnd) const;
  bool InDesignArea(HWND Wnd) const;
  bool IsFormWindow(HWND Wnd) const;
  void PostDesignerClick();
  void PlaceNewComponent(TWinControl* Target, TRect R);
  bool MakeUniqueName(TComponent* AComponent);
  void DrawPlacingRect();
  TWinControl* ClimbToContainer(TWinControl* AControl) const;
  void HintTimerTick(TObject* Sender);
  void VerbItemClick(TObject* Sender);

  TCustomForm* FForm = nullptr;
  TForm* FAPForm = nullptr;
  TWndMethod FDefaultProc;
  TWndMethod FWinProc;
  TDesignOverlay* FOverlay = nullptr;
  TBitmap* FBkgBitmap = nullptr;
  // The tile is drawn when first shown: a designer often never shows its grid.
  bool FGridStale = true;
  THintWindow* FHintWindow = nullptr;
  TTimer* FHintTimer = nullptr;
  TControl* FHintControl = nullptr;
  TPoint FClickPos{-100000, -100000};
  bool FIgnoreMouseMove = false;
  bool FKeySelect = true;
  bool FKeyMove = true;
  bool FClearBeforeLoad = true;
  int FGrabSize = 5;
  TColor FNormalGrabBorder = clBlack, FNormalGrabFill = clBlack;
  TColor FMultiGrabBorder = clGray, FMultiGrabFill = clGray;
  TColor FLockedGrabBorder = clBlack, FLockedGrabFill = clGray;
  bool FUseGrabGlyphs = false;
  TColor FGrabsTransparentColor = clBlack;
  std::unique_ptr<TBitmap> FNormalGrabGlyph, FMultiGrabGlyph, FLockedGrabGlyph;
  std::unique_ptr<TBitmap> FMultiGrab;  // the drawn mark of a multiple selection
  TLinePositions FAlignmentLines;
  bool FAlignmentEntireForm = false;
  TColor FAlignmentColors[4] = {clGray, clGray, clGray, clGray};
  bool FActive = false;
  // Above 0 while a command of several steps reports once at its end.
  int FHeldReports = 0;
  TMessageProcessor FMessageProcessor = mpEvent;
  int FLockCounter = 0;
  bool FRunLocked = false;
  int FSynchroLockCounter = 0;
  bool FWaiting = false;
  TWinControl* FPlacingParent = nullptr;
  TClass FPlacedComponentClass = nullptr;
  std::vector<TControl*> FControls;
  TWinControl* FDesignControl = nullptr;
  TWinControl* FSelectControl = nullptr;
  TControl* FMenuControl = nullptr;
  TGrabHandles* FGrabHandles = nullptr;
  int FGridStep = 8;
  int FGridStepPixel = 1;
  bool FSnapToGrid = false, FSnapToGridKey = false, FDisplayGrid = false;
  TColor FDesignerColor = clNone, FGridColor = clNone;
  TPopupMenu* FPopupMenu = nullptr;
  std::vector<TMenuItem*> FPopupItems;
  TStringList* FLockedControls;
  TStringList* FProtectedControls;
  TStringList* FTransparentControls;
  bool FLockedInverse = false, FProtectedInverse = false, FTransparentInverse = false;
  TChildrenMode FLockChildren = cmNone, FProtectChildren = cmNone, FTransparentChildren = cmNone;
  TProtectMode FProtectMode = pmUnselect;
  bool FShowMoveSizeHint = true, FShowComponentHint = false;
  TAlignmentPaletteOptions FAlignmentPalette{apStayOnTop, apShowHints};
  TMouseAction FMouseAction = maNone;
  TPoint FDragPoint;
  TRect FDragRect, FSelectRect, FPlacingRect;
  bool FDragFramesShown = false;
  bool FPlacingRectShown = false;
  int FSelectCounter = 0;
  TGrabPosition FDragHandle = gpNone;
  bool FShowNonVisual = true, FShowComponentCaptions = false, FMultiSelect = true;
  bool FModified = false, FEnableAxisDrag = false;
  TGrabMode FGrabMode = gmMiddle;
  TMoveLimitMode FMoveLimitMode = lmCursor;
  TComponent* FAncestor = nullptr;
  int FUpdatingSelection = 0;
  bool FAvoidFormMoving = false;
  std::optional<TPoint> FDesignedPlace;
  bool FMovingFormForStream = false;
  bool FDestroyingContainers = false;
  bool FCreatingContainers = false;
  TStringList* FChangedNames;
};

// Makes the settings and events public; no behaviour of its own.
class TBaseAdvFormDesigner : public TAdvCustomFormDesigner {
  ORV_CLASS(TBaseAdvFormDesigner, TAdvCustomFormDesigner)
public:
  explicit TBaseAdvFormDesigner(TComponent* AOwner) : TAdvCustomFormDesigner(AOwner) {}
};

// The active designers, in activation order.
const std::vector<TAdvCustomFormDesigner*>& DesignerList();

// A control that shows its text at design time (csSetCaption) keeps showing its name while its
// text is that name (empty for a new one): a name it is given becomes its text too, as the
// class library does. Gives the control to update, nullptr when the text stays.
TControl* TextFollowsName(TComponent* AComponent);

// ---- Grab handles ------------------------------------------------------------------------

// One sizing handle: a small window on the selected control's parent.
class TGrabHandle : public TCustomControl {
  ORV_CLASS(TGrabHandle, TCustomControl)
public:
  TGrabHandle(TComponent* AOwner, TAdvCustomFormDesigner* ADesigner, TGrabPosition APosition);
  TGrabPosition Position() const { return FPosition; }
  const TRect& Rect() const { return FRect; }
  void SetRect(const TRect& Value);
  bool IsLocked() const { return FLocked; }
  void SetLocked(bool Value);
  // The window takes the glyph's shape while the designer uses grab glyphs.
  void UpdateShape();
  // Places the handle by its position, the grab mode and the control's rectangle.
  void PlaceHandle();

protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  TAdvCustomFormDesigner* FDesigner;
  TGrabPosition FPosition;
  TRect FRect;
  bool FLocked = false;
};

class TGrabHandles : public TComponent {
  ORV_CLASS(TGrabHandles, TComponent)
public:
  explicit TGrabHandles(TAdvCustomFormDesigner* ADesigner);
  void Update(bool MustHide);
  void BringToFront();
  TGrabPosition FindHandle(HWND AHandle) const;
  TGrabHandle* FindHandleControl(HWND AHandle) const;
  bool IsGrabHandle(TControl* AControl) const;
  TGrabHandle* Item(TGrabPosition Position) const { return FItems[Position]; }
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TAdvCustomFormDesigner* FDesigner;
  TGrabHandle* FItems[9] = {};
  TControl* FControl = nullptr;
  bool FVisible = false;
  bool FEnabled = true;
};

// The cursor of a grab position.
TCursor GrabCursor(TGrabPosition Position);
// The quotient rounded to the nearest integer, a half to the even one, times Step.
int SnapToStep(int Value, int Step);

}  // namespace orv
