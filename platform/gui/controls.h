#pragma once
// The controls unit of the class library: TControl (a visual component inside a parent),
// TWinControl (a control with its own window, a QWidget made when its handle is first needed),
// TGraphicControl (no window: its parent paints it) and TCustomControl (a window with a canvas).
//
// Behaviour lives here in plain C++: bounds, alignment and anchors (align.cpp), the message
// protocol (WindowProc -> WndProc -> Dispatch -> DefaultHandler), fonts, colours, focus and
// painting order. What touches Qt is in controls_qt.cpp; this header names no Qt widget type.

#include "platform/classes/alignment.h"
#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/rtl/geometry.h"
#include "platform/gui/gesture_types.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"

#include <vector>

class QWidget;
class QImage;

namespace orv {

class TControl;
class TWinControl;
class TCustomForm;
class TList;
class TBasicAction;
class TControlActionLink;
class TDragImageList;
class TCustomTouchManager;

// ---- Enumerations and small types ----------------------------------------------------------

ORV_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = TSet<TAlign>;
ORV_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind>;
ORV_SET_TYPEINFO(TAnchors, TAnchorKind)
// How F1 finds a control's help topic: by its keyword or by its context number.
ORV_ENUM(THelpType, htKeyword, htContext)
ORV_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign,
         bdRightToLeftReadingOnly)
ORV_ENUM(TMouseActivate, maDefault, maActivate, maActivateAndEat, maNoActivate,
         maNoActivateAndEat)
ORV_ENUM(TDragMode, dmManual, dmAutomatic)
ORV_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
ORV_ENUM(TDragKind, dkDrag, dkDock)
ORV_ENUM(TDockOrientation, doNoOrient, doHorizontal, doVertical)
ORV_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
ORV_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
// The border of a control other than a form: bsNone or bsSingle.
using TBorderStyle = TFormBorderStyle;
ORV_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata,
         imKata, imChinese, imSHanguel, imHanguel)

ORV_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState,
         csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint,
         csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating, csAligning,
         csGlassPaint, csPrintClient)
using TControlState = TSet<TControlStateItem>;
ORV_SET_TYPEINFO(TControlState, TControlStateItem)

ORV_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive,
         csClickEvents, csFramed, csSetCaption, csOpaque, csDoubleClicks, csFixedWidth,
         csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents, csDisplayDragImage,
         csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground,
         csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass,
         csOverrideStylePaint)
using TControlStyle = TSet<TControlStyleItem>;
ORV_SET_TYPEINFO(TControlStyle, TControlStyleItem)

// Cursors: negative numbers are the system's shapes; applications may add positive ones.
enum TCursor : int16_t {
  crDefault = 0, crNone = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
  crHandPoint = -21, crSizeAll = -22,
};
inline constexpr TTypeInfo TCursor_OrvTypeInfo{
    tkInteger, "TCursor", {.OrdType = otSWord, .MinValue = -32768, .MaxValue = 32767}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TCursor>) { return &TCursor_OrvTypeInfo; }
bool CursorToIdent(int32_t Cursor, String& Ident);
bool IdentToCursor(const String& Ident, int32_t& Cursor);
// The name ("crArrow") or the number as text.
String CursorToString(TCursor Cursor);
// A name or a number; EConvertError for anything else.
TCursor StringToCursor(const String& S);

using TModalResult = int32_t;
// Its own type record, so that editors know a modal result from any other Integer.
inline constexpr TTypeInfo TModalResult_OrvTypeInfo{
    tkInteger, "TModalResult", {.OrdType = otSLong, .MinValue = INT32_MIN, .MaxValue = INT32_MAX}};
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9,
                              mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13,
                              mrYesToAll = 14;
bool IsPositiveResult(TModalResult AModalResult);
bool IsNegativeResult(TModalResult AModalResult);
bool IsAbortResult(TModalResult AModalResult);
bool IsAnAllResult(TModalResult AModalResult);
TModalResult StripAllFromResult(TModalResult AModalResult);

using TTabOrder = int32_t;

// ---- Events --------------------------------------------------------------------------------

// Records that event parameters carry.
inline constexpr TTypeInfo TPoint_OrvTypeInfo{tkRecord, "TPoint", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TPoint>) { return &TPoint_OrvTypeInfo; }
inline constexpr TTypeInfo TRect_OrvTypeInfo{tkRecord, "TRect", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TRect>) { return &TRect_OrvTypeInfo; }
inline constexpr TTypeInfo TMessage_OrvTypeInfo{tkRecord, "TMessage", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TMessage>) { return &TMessage_OrvTypeInfo; }
inline constexpr TTypeInfo TMsg_OrvTypeInfo{tkRecord, "TMsg", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TMsg>) { return &TMsg_OrvTypeInfo; }

ORV_EVENT(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                            int Y))
ORV_EVENT(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int X, int Y))
ORV_EVENT(TMouseWheelEvent, void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                 TPoint MousePos, bool& Handled))
ORV_EVENT(TKeyEvent, void(TObject* Sender, uint16_t& Key, TShiftState Shift))
ORV_EVENT(TKeyPressEvent, void(TObject* Sender, QChar& Key))
// A click reaches a control of a form that is not active: the handler says whether the form
// activates and whether the click goes on (the "Eat" answers swallow it).
ORV_EVENT(TMouseActivateEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                     int X, int Y, int HitTest, TMouseActivate& MouseActivate))
ORV_EVENT(TCanResizeEvent, void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize))
ORV_EVENT(TConstrainedResizeEvent, void(TObject* Sender, int& MinWidth, int& MinHeight,
                                        int& MaxWidth, int& MaxHeight))
ORV_EVENT(TAlignInsertBeforeEvent, bool(TWinControl* Sender, TControl* C1, TControl* C2))
ORV_EVENT(TContextPopupEvent, void(TObject* Sender, TPoint MousePos, bool& Handled))
class TDragObject;
ORV_EVENT(TDragOverEvent, void(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                               bool& Accept))
ORV_EVENT(TDragDropEvent, void(TObject* Sender, TObject* Source, int X, int Y))
ORV_EVENT(TStartDragEvent, void(TObject* Sender, TDragObject*& DragObject))
ORV_EVENT(TEndDragEvent, void(TObject* Sender, TObject* Target, int X, int Y))
class TDragDockObject;
ORV_EVENT(TDockDropEvent, void(TObject* Sender, TDragDockObject* Source, int X, int Y))
ORV_EVENT(TDockOverEvent, void(TObject* Sender, TDragDockObject* Source, int X, int Y,
                               TDragState State, bool& Accept))
ORV_EVENT(TUnDockEvent, void(TObject* Sender, TControl* Client, TWinControl* NewTarget,
                             bool& Allow))
ORV_EVENT(TStartDockEvent, void(TObject* Sender, TDragDockObject*& DragObject))
// A window procedure: what WindowProc holds.
ORV_EVENT(TWndMethod, void(TMessage& Message))

// The pointer events every control with mouse events publishes: its pop-up request and the
// mouse coming and going.
#define ORV_POINTER_EVENTS                                                                     \
  ORV_PROPERTY(OnContextPopup, OnContextPopup, OnContextPopup),                                \
  ORV_PROPERTY(OnMouseEnter, OnMouseEnter, OnMouseEnter),                                      \
  ORV_PROPERTY(OnMouseLeave, OnMouseLeave, OnMouseLeave)

// The drag members and pointer events most controls publish (after their own), in the
// platform's order.
#define ORV_DRAG_PROPERTIES                                                                    \
  ORV_POINTER_EVENTS,                                                                          \
  ORV_PROPERTY(DragCursor, DragCursor, SetDragCursor).Default(crDrag),                         \
  ORV_PROPERTY(DragKind, DragKind, SetDragKind).Default(dkDrag),                               \
  ORV_PROPERTY(DragMode, DragMode, SetDragMode).Default(dmManual),                             \
  ORV_PROPERTY(OnDragDrop, OnDragDrop, OnDragDrop),                                            \
  ORV_PROPERTY(OnDragOver, OnDragOver, OnDragOver),                                            \
  ORV_PROPERTY(OnEndDock, OnEndDock, OnEndDock),                                               \
  ORV_PROPERTY(OnEndDrag, OnEndDrag, OnEndDrag),                                               \
  ORV_PROPERTY(OnStartDock, OnStartDock, OnStartDock),                                         \
  ORV_PROPERTY(OnStartDrag, OnStartDrag, OnStartDrag)

// What dock sites (panels, scroll boxes, forms) publish besides.
#define ORV_DOCK_SITE_PROPERTIES                                                               \
  ORV_PROPERTY(DockSite, DockSite, SetDockSite).Default(false),                                \
  ORV_PROPERTY(UseDockManager, UseDockManager, SetUseDockManager).Default(false),              \
  ORV_PROPERTY(OnDockDrop, OnDockDrop, OnDockDrop),                                            \
  ORV_PROPERTY(OnDockOver, OnDockOver, OnDockOver),                                            \
  ORV_PROPERTY(OnUnDock, OnUnDock, OnUnDock)

// ---- Size constraints and margins ----------------------------------------------------------

// The largest size and position a control may take (Qt's widget size limit). Form files and
// scripts may ask for anything; bounds, constraints, margins, scaling, alignment, anchors and
// auto-size all end in SetBounds, which holds what lies beyond at this, and work out their sizes
// in 64 bits first so that nothing overflows on the way.
constexpr int MaxControlExtent = (1 << 24) - 1;
int ClampedPosition(int64_t Value);
int ClampedExtent(int64_t Value);

class TSizeConstraints : public TPersistent {
  ORV_CLASS(TSizeConstraints, TPersistent)
public:
  explicit TSizeConstraints(TControl* Control);
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }

  // 0 means no limit.
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  TNotifyEvent OnChange;

private:
  void Change();
  TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

class TMargins : public TPersistent {
  ORV_CLASS(TMargins, TPersistent)
public:
  explicit TMargins(TControl* Control);
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetMargin(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetMargin(FTop, Value); }
  int Right() const { return FRight; }
  void SetRight(int Value) { SetMargin(FRight, Value); }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { SetMargin(FBottom, Value); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  // The control's bounds with the margins taken off (when it aligns with margins).
  void SetControlBounds(int ALeft, int ATop, int AWidth, int AHeight, bool Aligning = false);
  int ControlLeft() const;
  int ControlTop() const;
  int ControlWidth() const;
  int ControlHeight() const;
  int ExplicitLeft() const;
  int ExplicitTop() const;
  int ExplicitWidth() const;
  int ExplicitHeight() const;
  TNotifyEvent OnChange;

protected:
  static constexpr int DefaultMargin = 3;
  TMargins(TControl* Control, int Default);

private:
  void SetMargin(int& Field, int Value);
  TControl* FControl;
  int FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
  ORV_CLASS(TPadding, TMargins)
public:
  explicit TPadding(TControl* Control) : TMargins(Control, 0) {}
};

// ---- The designer's hook -------------------------------------------------------------------

// What a form designer offers the controls of the form it designs: it sees each message a
// designed control gets first and may take it.
class IDesignerHook {
public:
  virtual ~IDesignerHook() = default;
  virtual bool IsDesignMsg(TControl* Sender, TMessage& Message) = 0;
  virtual void Notification(TComponent* AComponent, TOperation Operation) = 0;
  virtual void PaintGrid() {}
  virtual void Modified() {}
};

// ---- TControlCanvas ------------------------------------------------------------------------

// The canvas of a control. Inside a paint it draws through the paint's painter; outside one it
// draws into a backing image of the control's size that the next paint shows.
class TControlCanvas : public TCanvas {
  ORV_CLASS(TControlCanvas, TCanvas)
public:
  TControlCanvas();
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  void FreeHandle();
  // Gives TextFlags the right-to-left reading flag exactly when the control reads so.
  void UpdateTextFlags();

protected:
  void CreateHandle() override;
  void DestroyHandle() override;

private:
  TControl* FControl = nullptr;
};

// Text through zero-terminated buffers, as the text-buffer methods of controls take it: at most
// BufSize - 1 characters are copied and a terminator always follows; returns the count copied.
int CopyTextToBuffer(const String& AText, QChar* Buffer, int BufSize);
// The text up to the buffer's terminator; a null buffer is the empty text.
String TextFromBuffer(const QChar* Buffer);

// ---- TControl ------------------------------------------------------------------------------

class TControl : public TComponent {
  ORV_CLASS(TControl, TComponent)
  ORV_MESSAGES_ROOT
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  void BeforeDestruction() override;

  // ---- parent and bounds ----
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Moves and sizes the control (constraints and OnCanResize apply), realigns its parent and,
  // outside alignment, records the bounds the anchors keep.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // The bounds last set by the program or the form file, not by alignment.
  int ExplicitLeft() const { return FExplicitLeft; }
  int ExplicitTop() const { return FExplicitTop; }
  int ExplicitWidth() const { return FExplicitWidth; }
  int ExplicitHeight() const { return FExplicitHeight; }

  // ---- client area and coordinates ----
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  void SetClientWidth(int Value);
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientHeight(int Value);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  // Between this control's client area and an ancestor's (the parent when AParent is null).
  TPoint ClientToParent(TPoint Point, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(TPoint Point, TWinControl* AParent = nullptr) const;

  // ---- alignment ----
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints; }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  TMargins* Margins() const { return FMargins; }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
  bool AlignWithMargins() const { return FControlStyle.Contains(csAlignWithMargins); }
  void SetAlignWithMargins(bool Value);

  // ---- appearance ----
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide();
  // Visible, or shown to a designer although hidden (csDesigning), and not hidden by it.
  bool IsVisibleForLayout() const;
  void SetDesignVisible(bool Value);
  virtual bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  // Shows tips of its own parts (a tree's nodes) whether ShowHint is on or not.
  virtual bool ShowsPartTips() const { return false; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  // Setting a keyword makes the keyword the way to the topic; a context number makes the number.
  void SetHelpKeyword(const String& Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  // Caption and Text are the same string, the control's window text.
  String Text() const { return GetText(); }
  void SetText(const String& Value);
  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  int GetTextLen() const { return int(GetText().size()); }
  // Copies at most BufSize - 1 characters and a terminating null; the number copied.
  int GetTextBuf(QChar* Buffer, int BufSize) const;
  void SetTextBuf(const QChar* Buffer);
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  bool IsRightToLeft() const { return false; }
  bool UseRightToLeftAlignment() const { return false; }
  bool UseRightToLeftReading() const { return false; }
  bool UseRightToLeftScrollBar() const { return false; }
  // The alignment of the control's own text or caption, where it has one.
  virtual TAlignment GetControlsAlignment() const { return taLeftJustify; }
  int DrawTextBiDiModeFlags(int Flags) const { return Flags; }
  int DrawTextBiDiModeFlagsReadingOnly() const { return 0; }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);

  // What a form file keeps: a font or colour taken from the parent, and anchors that follow
  // from the alignment, are not stored.
  bool IsFontStored() const { return !FParentFont; }
  bool IsColorStored() const { return !FParentColor; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsAnchorsStored() const;

  // ---- state ----
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  // The nearest windowed control that shows this one (itself for a windowed control).
  virtual bool IsWindowed() const { return false; }

  // ---- painting ----
  // Marks the control for repainting; many calls before the next paint give one paint.
  virtual void Invalidate();
  // Paints what is invalid now.
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  void SetZOrder(bool TopMost);

  // ---- messages ----
  // Sends the message through WindowProc and gives its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  LRESULT Perform(TMessage& Message);
  // The window procedure: WndProc unless replaced. Save the old value to restore it.
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // Calls the handler this class (or an ancestor) declares for the message number, else
  // DefaultHandler.
  void Dispatch(TMessage& Message);
  // Runs the handler that Class's ancestors declare for the message (what `inherited` does in a
  // handler); DefaultHandler when none does.
  void DispatchInherited(const TMessageMap& Class, TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);
  void MouseWheelHandler(TMessage& Message);

  // ---- actions of the control ----
  // The action the control follows (its caption, hint, enabled and visible state) and that its
  // click executes; nil for none.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FActionLink; }
  // The class of link SetAction makes: each control class names the one that passes on what
  // it shows of an action.
  virtual TClass GetActionLinkClass() const;
  virtual void Click();
  // OnMouseActivate's answer (maDefault without a handler); HitTest is the part hit (1: the
  // client area).
  virtual TMouseActivate MouseActivate(TMouseButton Button, TShiftState Shift, int X, int Y,
                                       int HitTest);
  virtual void DblClick();
  // Called on idle for controls with csActionClient: keeps their state in step with what
  // they show (TApplication::Idle walks the forms).
  virtual void InitiateAction();
  // An action the application offers its controls (one that no handler took): executed on
  // this control when it handles it as a target. True when the control took the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  // ---- dragging (see drag.h) ----
  bool Dragging() const;
  // Starts a drag from this control: at once, or once the mouse has moved Threshold pixels (the
  // mouse object's threshold when negative).
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag, dropping when Drop is set.
  void EndDrag(bool Drop);
  // A drop on this control: OnDragDrop.
  virtual void DragDrop(TObject* Source, int X, int Y);
  // Asked while a drag passes over this control: whether it takes a drop (OnDragOver).
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  // Whether an automatic drag lets the control take the press first (list and tree controls
  // select the item under the mouse) and starts once the mouse moves, instead of taking the
  // press itself.
  virtual bool AutoDragAfterPress() const { return false; }
  // The image that follows the mouse while this control's drag goes on; nil for none (the
  // drag cursor alone shows the drag).
  virtual TDragImageList* GetDragImages() { return nullptr; }

  // ---- docking (see dock.cpp) ----
  // The dock site the control is docked in (nil when it is not docked).
  TWinControl* HostDockSite() const { return FHostDockSite; }
  void SetHostDockSite(TWinControl* Value);
  // Docked alone in a floating dock window (or a form of its own that is undocked).
  bool Floating() const;
  // Docks the control in NewDockSite as a drop there would (the site's OnDockDrop fires); a
  // nil site floats it. False when the old site's OnUnDock refuses.
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr,
                  TAlign ControlSide = alNone);
  // Takes the control out of its dock site into a floating window at ScreenPos.
  bool ManualFloat(const TRect& ScreenPos);
  // Puts the control in NewDockSite at ARect (site coordinates): the last step of a dock.
  virtual void Dock(TWinControl* NewDockSite, const TRect& ARect);
  // Docks this control where Control is, and Control into NewDockSite.
  bool ReplaceDockedControl(TControl* Control, TWinControl* NewDockSite, TControl* DropControl,
                            TAlign ControlSide);
  TDockOrientation DockOrientation() const { return FDockOrientation; }
  void SetDockOrientation(TDockOrientation Value) { FDockOrientation = Value; }
  int UndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : FWidth; }
  void SetUndockWidth(int Value) { FUndockWidth = Value; }
  int UndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : FHeight; }
  void SetUndockHeight(int Value) { FUndockHeight = Value; }
  int LRDockWidth() const { return FLRDockWidth > 0 ? FLRDockWidth : FWidth; }
  void SetLRDockWidth(int Value) { FLRDockWidth = Value; }
  int TBDockHeight() const { return FTBDockHeight > 0 ? FTBDockHeight : FHeight; }
  void SetTBDockHeight(int Value) { FTBDockHeight = Value; }

  // ---- events ----
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseActivateEvent OnMouseActivate;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;
  TGestureEvent OnGesture;

  // The control's touch and gestures, made when first asked for; SetTouch copies Value.
  TCustomTouchManager* Touch();
  void SetTouch(TCustomTouchManager* Value);
  TCustomTouchManager* TouchIfMade() const { return FTouch; }
  // A touch manager being freed lets go of the control.
  void ForgetTouch(TCustomTouchManager* Value) {
    if (FTouch == Value) FTouch = nullptr;
  }
  bool IsTouchStored() const;

  // The windowed control that paints this one (itself when windowed).
  TWinControl* WindowedOwner();
  // Bounds of the control in the coordinates of the nearest window (what it paints into).
  TRect WindowRectInHost();
  // Internal: the parent's client size when the anchors were last taken.
  TPoint OriginalParentSize() const { return FOriginalParentSize; }
  TRect AnchorOrigin() const { return FAnchorOrigin; }
  // Takes the current bounds as those that anchors keep.
  void UpdateAnchorRules();
  void UpdateExplicitBounds();
  // Sets bounds during alignment (no anchor update, no realignment of the parent).
  void SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight);

protected:
  virtual String GetText() const { return FText; }
  virtual void TextChanged() {}
  virtual void Changed();
  virtual void Resize();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  friend class TDragOperation;
  friend class TBaseDragControlObject;
  friend class TDragDockObject;
  // The start and end of a drag from this control: OnStartDrag may supply the drag object.
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // A drag from this control ended without a drop.
  virtual void DragCanceled() {}
  virtual void DoStartDock(TDragDockObject*& DragObject);
  // A control that goes leaves its dock site, and a site that goes lets its clients go.
  void ForgetDocking();
  virtual void DoEndDock(TObject* Target, int X, int Y);
  // OnGesture; Handled starts False.
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
  void DoConstraintsChange(TObject* Sender);
  void DoMarginChange(TObject* Sender);
  void FontChanged(TObject* Sender);
  virtual void VisibleChanging() {}
  // The font a control with ParentFont takes: its parent's (nil: none to take).
  virtual TFont* InheritedFont() const;
  virtual void RequestAlign();
  // The bounds are new: windowed controls move their widget.
  virtual void BoundsChanged() {}
  // Constraints applied to a proposed size.
  void ApplyConstraints(int& AWidth, int& AHeight);
  virtual void SetParentBackground(bool) {}
  // The control will paint itself anew: drawing kept from outside a paint goes.
  virtual void InvalidateBacking() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // The default colour and ParentColor of the class (what a new control starts with).
  void InitColor(TColor Value, bool AParentColor);

  // message handlers
  void WMLButtonDown(TWMMouse& Message);
  void WMLButtonUp(TWMMouse& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void WMRButtonDown(TWMMouse& Message);
  void WMRButtonUp(TWMMouse& Message);
  void WMRButtonDblClk(TWMMouse& Message);
  void WMMButtonDown(TWMMouse& Message);
  void WMMButtonUp(TWMMouse& Message);
  void WMMButtonDblClk(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMMouseWheel(TWMMouseWheel& Message);
  void WMContextMenu(TWMContextMenu& Message);
  void WMCancelMode(TWMCancelMode& Message);
  void CMDrag(TMessage& Message);
  void WMSetText(TWMSetText& Message);
  void WMGetText(TWMGetText& Message);
  void WMGetTextLength(TWMNoParams& Message);
  void CMMouseWheel(TCMMouseWheel& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMHitTest(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMGesture(TMessage& Message);
  void WMGesture(TMessage& Message);
  void WMTouch(TMessage& Message);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  bool FVisible = true;
  bool FEnabled = true;
  TFont* FFont;
  TColor FColor = clWindow;
  String FText;

private:
  friend class TWinControl;
  friend void AlignChildren(TWinControl* Parent, TControl* Changed);
  void MouseButtonDown(TWMMouse& Message, TMouseButton Button);
  void MouseButtonUp(TWMMouse& Message, TMouseButton Button);
  void SendParentChange(UINT Msg);

  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints* FConstraints;
  TMargins* FMargins;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FUpdatingFont = false;
  String FHint;
  TCursor FCursor = crDefault;
  THelpType FHelpType = htContext;
  String FHelpKeyword;
  int FHelpContext = 0;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TWinControl* FHostDockSite = nullptr;
  TDockOrientation FDockOrientation = doNoOrient;
  int FUndockWidth = 0;
  int FUndockHeight = 0;
  int FLRDockWidth = 0;
  int FTBDockHeight = 0;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TComponent* FPopupMenu = nullptr;
  TControlActionLink* FActionLink = nullptr;
  TCustomTouchManager* FTouch = nullptr;
  TRect FAnchorOrigin;
  TPoint FOriginalParentSize;
  int FExplicitLeft = 0, FExplicitTop = 0, FExplicitWidth = 0, FExplicitHeight = 0;
};

// ---- TWinControl ---------------------------------------------------------------------------

class TWinControl : public TControl {
  ORV_CLASS(TWinControl, TControl)
  ORV_MESSAGES
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  void BeforeDestruction() override;
  // A control whose parent is a window given by handle (not a control of ours).
  static TWinControl* CreateParentedControl(TClass Class, HWND ParentWindow);

  bool IsWindowed() const override { return true; }

  // ---- children ----
  // Children in painting order: non-windowed controls first, then windowed ones.
  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The topmost visible child at a client point (enabled unless AllowDisabled; windowed ones
  // only with AllowWinControls; with AllLevels the deepest such control).
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false,
                         bool AllLevels = false) const;
  TControl* FindChildControl(const String& ControlName) const;
  // Sends the message to every child, stopping when one sets a non-zero Result.
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  // Mirrors the children left to right (alLeft and alRight swap); AllLevels: theirs too.
  virtual void FlipChildren(bool AllLevels);
  // Scales the control's width and height, its children's bounds and the fonts not taken
  // from a parent by M / D.
  void ScaleBy(int M, int D);
  void ScrollBy(int DeltaX, int DeltaY);

  // ---- alignment ----
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  // Arranges the children: aligned ones in the platform's order, then anchored ones.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  // The part of the client area the children are aligned in (client rect less padding).
  virtual void AdjustClientRect(TRect& Rect);
  TPadding* Padding() const { return FPadding; }
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }
  TAlignInsertBeforeEvent OnAlignInsertBefore;

  // ---- window ----
  // The window handle; the window (and its parents' windows) is made when there is none.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  // The widget; made on first use like the handle.
  QWidget* Widget();
  QWidget* WidgetIfAllocated() const { return FWidget; }
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  bool Showing() const;
  TBrush* Brush() const { return FBrush; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  // Setting it stops taking the parent's.
  void SetDoubleBuffered(bool Value);
  bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
  // True takes the parent's DoubleBuffered, and follows it.
  void SetParentDoubleBuffered(bool Value);
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool Value) override;
  // ---- docking (see dock.cpp) ----
  // Whether controls may be docked here (by ManualDock or a dock drag).
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  // There is no dock manager here: the flag is kept and docked controls place themselves.
  bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value) { FUseDockManager = Value; }
  int DockClientCount() const { return int(FDockClients.size()); }
  int VisibleDockClientCount() const;
  TControl* DockClients(int Index) const;
  // A dock drag over this site: OnDockOver (a site accepts unless the handler refuses).
  virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
  // The drop of a dock drag (or ManualDock): the control docks here, then OnDockDrop.
  virtual void DockDrop(TDragDockObject* Source, int X, int Y);
  // A client asks to leave for NewTarget (nil: floating): OnUnDock may refuse.
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TUnDockEvent OnUnDock;
  bool MouseInClient() const;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // Where the client area starts in the window (below a form's menu bar).
  virtual TPoint ClientOffset() const { return {}; }

  // ---- focus and keys ----
  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Windowed children in tab order (GetTabOrderList recurses into them).
  void GetTabOrderList(TList* List);
  void GetTabControlList(TList* List);
  void GetTabOrderList(std::vector<TWinControl*>& List);
  void SelectFirst();
  // The next windowed control in tab order after CurControl (within this control).
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  bool PreProcessMessage(TMessage& Msg) { (void)Msg; return false; }
  // The input method: imDisable and imClose turn it off for the window, the alphanumeric
  // modes ask it for Latin input (Qt's input-method hints); the others leave it as it is.
  // ImeName names an input method of the platform; it is kept for scripts and form files.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { FImeName = Value; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // ---- painting ----
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Paints the control and its children into the given canvas at X, Y.
  void PaintTo(TCanvas* Canvas, int X, int Y);
  // Paints Area (client coordinates) of this control's own background, as it shows behind its
  // children, at the canvas's origin.
  void PaintBackgroundTo(TCanvas* Canvas, const TRect& Area);
  // Paints the non-windowed children (the part of a paint after the control's own).
  void PaintControls(HDC DC, TControl* First);
  void UpdateControlState();
  // The control and its children rendered into an image, for tests and the gallery.
  QImage GrabImage();

  // Internal to the backend: the widget has gone (Qt deleted it with a parent window).
  void WidgetDestroyed();
  // The client area moved within the window: children and alignment follow.
  void ClientOffsetChanged();
  // Internal to the backend: the window was moved or sized from outside (a window manager).
  virtual void WidgetGeometryChanged(const TRect& Bounds);

protected:
  // Makes the widget; a control kind built on a Qt widget overrides this. The default is a
  // plain widget painted through WM_PAINT.
  virtual QWidget* CreateWidget(QWidget* ParentWidget);
  virtual void CreateHandle();
  virtual void CreateWnd();
  // A window of its own on the screen (a pop-up of a hint or a panning mark): no parent needed.
  virtual bool HasOwnWindow() const { return false; }
  virtual void DestroyHandle();
  virtual void DestroyWnd();
  // Gives the new widget the control's state (bounds, visibility, font, colour, cursor).
  virtual void InitializeWidget();
  void BoundsChanged() override;
  void RequestAlign() override;
  void Loaded() override;
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  // OnKeyDown and its kind after the form's key preview; True when the key was taken (Key 0).
  bool DoKeyDown(TWMKey& Message);
  bool DoKeyUp(TWMKey& Message);
  bool DoKeyPress(TWMKey& Message);
  // Paints the control itself (TCustomControl paints its canvas here).
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TWMPaint& Message);
  // Mouse messages meant for a non-windowed child (under the mouse or holding the capture).
  bool IsControlMouseMsg(TWMMouse& Message);
  void WndProc(TMessage& Message) override;
  // Hands the message to Qt's own handling of the widget (what the window would do by itself).
  void DefaultHandler(TMessage& Message) override;
  void DoPaddingChange(TObject* Sender);

  void WMPaint(TWMPaint& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMSize(TWMSize& Message);
  void WMMove(TWMMove& Message);
  void WMSetFocus(TWMSetFocus& Message);
  void WMKillFocus(TWMKillFocus& Message);
  void WMKeyDown(TWMKey& Message);
  void WMSysKeyDown(TWMKey& Message);
  void WMKeyUp(TWMKey& Message);
  void WMSysKeyUp(TWMKey& Message);
  void WMChar(TWMKey& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMColorChangedWin(TMessage& Message);
  void CMFontChangedWin(TMessage& Message);
  void CMEnabledChangedWin(TMessage& Message);
  void CMVisibleChangedWin(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  void CMShowHintChanged(TMessage& Message);
  void CMParentDoubleBufferedChanged(TMessage& Message);
  void CMInvalidate(TMessage& Message);
  void CMDialogKeyWin(TMessage& Message);

  QWidget* FWidget = nullptr;
  HWND FHandle = 0;

private:
  friend void AlignChildren(TWinControl* Parent, TControl* Changed);
  friend class TControl;
  void DestroyChildHandles();
  void ApplyWidgetGeometry();
  void ScaleContents(int M, int D);

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  TBrush* FBrush;
  TPadding* FPadding;
  HWND FParentWindow = 0;
  int FAlignLevel = 0;
  bool FTabStop = false;
  bool FDoubleBuffered = false;
  bool FDockSite = false;
  bool FUseDockManager = false;
  std::vector<TControl*> FDockClients;
  bool FParentDoubleBuffered = true;
  bool FSettingGeometry = false;
  int FTabOrderWanted = -1;
  TImeMode FImeMode = imDontCare;
  String FImeName;
};

// ---- TGraphicControl and TCustomControl ----------------------------------------------------

class TGraphicControl : public TControl {
  ORV_CLASS(TGraphicControl, TControl)
  ORV_MESSAGES
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas; }

protected:
  virtual void Paint() {}
  void WMPaint(TWMPaint& Message);
  void InvalidateBacking() override;

private:
  TControlCanvas* FCanvas;
};

class TCustomControl : public TWinControl {
  ORV_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas; }

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  void InvalidateBacking() override;

private:
  TControlCanvas* FCanvas;
};

// A custom control that shows its parent through it.
class TCustomTransparentControl : public TCustomControl {
  ORV_CLASS(TCustomTransparentControl, TCustomControl)
public:
  explicit TCustomTransparentControl(TComponent* AOwner);
  // False: a click goes to what lies beneath the control.
  bool InterceptMouse() const { return FInterceptMouse; }
  void SetInterceptMouse(bool Value);

protected:
  void CreateWnd() override;

private:
  bool FInterceptMouse = false;
};

// ---- Helpers for control kinds -------------------------------------------------------------

// Draws text in a rectangle the way controls show their captions: in Font's colour when
// enabled, embossed in the system's shadow and highlight colours when not.
void DrawControlText(TCanvas* Canvas, const TRect& Rect, const String& Text, bool Enabled,
                     TTextFormat Format);
// Draws the platform's raised or lowered 3D frame (Width pixels) inside Rect and shrinks it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

// Arranges Parent's children again after Changed (nullptr: every child) moved or changed its
// alignment; deferred while Parent is loading or its alignment is disabled.
void AlignChildren(TWinControl* Parent, TControl* Changed);

// ---- A window's own scroll bars and caret --------------------------------------------------
// Emulated once here: a window's scroll bars sit at its right and bottom edges and narrow its
// client area; using them sends WM_HSCROLL and WM_VSCROLL. The caret is a blinking rectangle
// that the window owning it shows over its painting.

int SetScrollInfo(HWND Handle, int Bar, const TScrollInfo& Info, bool Redraw);
bool GetScrollInfo(HWND Handle, int Bar, TScrollInfo& Info);
int SetScrollPos(HWND Handle, int Bar, int Pos, bool Redraw);
int GetScrollPos(HWND Handle, int Bar);
bool SetScrollRange(HWND Handle, int Bar, int MinPos, int MaxPos, bool Redraw);
bool GetScrollRange(HWND Handle, int Bar, int& MinPos, int& MaxPos);
bool ShowScrollBar(HWND Handle, int Bar, bool Show);
bool EnableScrollBar(HWND Handle, int Bar, bool Enable);

// One caret for the whole program, as the platform has: creating one destroys the old one.
bool CreateCaret(HWND Handle, int Width, int Height);
bool DestroyCaret();
bool ShowCaret(HWND Handle);
bool HideCaret(HWND Handle);
bool SetCaretPos(int X, int Y);
bool GetCaretPos(TPoint& Point);
bool SetCaretBlinkTime(unsigned Milliseconds);
unsigned GetCaretBlinkTime();
// Whether the caret is shown and in its visible blink phase (for tests and painting).
bool CaretVisibleNow();

// ---- Mouse capture, the control under the mouse, the exception boundary --------------------

TControl* GetCaptureControl();
// The control under the mouse (moving the mouse onto another sends CM_MOUSELEAVE to the old one
// and CM_MOUSEENTER to the new one).
TControl* GetMouseControl();
void SetMouseControl(TControl* Control);
// The control that gets every mouse message until released (nullptr releases it).
void SetCaptureControl(TControl* Control);
// The first enabled windowed control at a screen point.
TWinControl* FindVCLWindow(TPoint Pos);
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
// The shift state of the keyboard and mouse buttons now.
TShiftState KeyboardStateToShiftState();
TShiftState KeyDataToShiftState(int32_t KeyData);
// The key state the platform reports for a virtual key (high bit set while down).
int16_t GetKeyState(int VirtualKey);
// Mirrors an alignment for right-to-left reading: left and right justification swap places,
// centring stays.
void ChangeBiDiModeAlignment(TAlignment& Alignment);
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// Where an exception raised inside a message handler goes: the application installs its
// HandleException; without one the message is written to the log, never lost.
using TExceptionHandler = void (*)(TObject* Sender);
void SetMessageExceptionHandler(TExceptionHandler Handler);
// Called by the message entry points with the exception being handled (inside a catch block).
void HandleMessageException(TObject* Sender);

// Runs a report from a widget to its control; an exception goes to the application's handler,
// never through Qt. A control being destroyed hears nothing: freeing its form moves the focus
// while the widgets go, and Qt commits an edit to handlers already torn down.
template <class F>
void ReportToControl(TControl* Control, F&& Report) {
  if (Control->ComponentState().Contains(csDestroying)) return;
  try {
    Report();
  } catch (...) {
    HandleMessageException(Control);
  }
}

// The window of the form the control sits on (with TopForm, the outermost form).
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
// As GetParentForm; EInvalidOperation "Control '%s' has no parent form" when there is none.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm = true);

// The class of controls made for the component streaming and a designer's palette.
void RegisterControlClasses();

}  // namespace orv
