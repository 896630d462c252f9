#pragma once
// The forms unit of the class library: scrolling containers, frames, forms with their modal
// loop and closing protocol, the screen and the application object.

#include "platform/classes/datamodule.h"
#include "platform/gui/actions.h"
#include "platform/gui/controls.h"
#include "platform/rtl/exceptions.h"

#include <QElapsedTimer>
#include <QPointer>

#include <vector>

class QEventLoop;
class QMenuBar;

namespace orv {

class TStrings;
class TList;
class TCustomForm;
class TForm;
class TMonitor;
class THintWindow;
class TMainMenu;
class TGlassFrame;
class TIcon;
class TBasicAction;

ORV_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
ORV_ENUM(TScrollBarStyle, ssRegular, ssFlat, ssHotTrack)
ORV_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
ORV_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
ORV_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;
ORV_SET_TYPEINFO(TBorderIcons, TBorderIcon)
ORV_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
         poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
ORV_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)
ORV_ENUM(TPrintScale, poNone, poProportional, poPrintToFit)
ORV_ENUM(TShowAction, saIgnore, saRestore, saMinimize, saMaximize)
ORV_ENUM(TTileMode, tbHorizontal, tbVertical)
ORV_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
ORV_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit)
ORV_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary)
ORV_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild,
         fsActivated)
using TFormState = TSet<TFormStateItem>;
ORV_SET_TYPEINFO(TFormState, TFormStateItem)

// Exceptions are not objects of the class tree; event parameters name them by type name.
inline constexpr TTypeInfo Exception_OrvTypeInfo{tkPointer, "Exception", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<Exception*>) { return &Exception_OrvTypeInfo; }

ORV_EVENT(TCloseEvent, void(TObject* Sender, TCloseAction& Action))
ORV_EVENT(TCloseQueryEvent, void(TObject* Sender, bool& CanClose))
ORV_EVENT(TExceptionEvent, void(TObject* Sender, Exception* E))
ORV_EVENT(TIdleEvent, void(TObject* Sender, bool& Done))
ORV_EVENT(TMessageEvent, void(TMsg& Msg, bool& Handled))
// A key offered to the program's shortcut handlers (TApplication::IsShortCut).
ORV_EVENT(TShortCutEvent, void(TWMKey& Msg, bool& Handled))
// The help event's data: a context number, or what the command carries; pointer-sized.
using THelpEventData = intptr_t;
using THelpContext = int32_t;
// True when the handler showed the help itself; CallHelp False keeps the help file shut.
ORV_EVENT(THelpEvent, bool(uint16_t Command, THelpEventData Data, bool& CallHelp))
ORV_EVENT(TGetHandleEvent, void(HWND& Handle))
ORV_EVENT(TSettingChangeEvent, void(TObject* Sender, int Flag, const String& Section,
                                    int32_t& Result))

// The help commands of HelpCommand and THelpEvent.
inline constexpr uint16_t HELP_CONTEXT = 0x0001;
inline constexpr uint16_t HELP_QUIT = 0x0002;
inline constexpr uint16_t HELP_CONTENTS = 0x0003;
inline constexpr uint16_t HELP_FINDER = 0x000B;
inline constexpr uint16_t HELP_KEY = 0x0101;
inline constexpr uint16_t HELP_COMMAND = 0x0102;

// ---- Scroll bars of a scrolling control ----------------------------------------------------

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
  ORV_CLASS(TControlScrollBar, TPersistent)
public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind);
  void Assign(TPersistent* Source) override;

  TScrollBarKind Kind() const { return FKind; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // Kept clear beyond the last control in the range AutoScroll computes.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // The scrolled distance in pixels (0 .. Range - client extent).
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // The extent of what is scrolled; 0 with AutoScroll computes it from the children.
  int Range() const { return FRange; }
  void SetRange(int Value);
  // Smooth: the line step follows the view, a tenth of a page.
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  // The bar's thickness in pixels; 0 is the style's.
  int Size() const { return FSize; }
  void SetSize(int Value);
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value);
  // False: a dragged thumb scrolls only when it is let go.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int ScrollPos() const { return FVisible ? FPosition : 0; }
  bool IsScrollBarVisible() const;
  // A horizontal bar goes back to its start.
  void ChangeBiDiPosition();

private:
  friend class TScrollingWinControl;
  void Update();
  void ScrollMessage(TWMScroll& Message);
  void ApplyLook();
  int ControlExtent() const;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FIncrement = 8;
  int FMargin = 0;
  int FPosition = 0;
  int FRange = 0;
  int FCalcRange = 0;
  int FSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  bool FSmooth = false;
  bool FTracking = false;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  ORV_CLASS(TScrollingWinControl, TWinControl)
  ORV_MESSAGES
public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar; }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  void DisableAutoRange() { ++FAutoRangeCount; }
  void EnableAutoRange();
  // Scrolls so that the control is in view.
  void ScrollInView(TControl* AControl);
  // The same with AutoScroll, outside loading and design: a control taking the focus shows.
  void AutoScrollInView(TControl* AControl);
  void AlignControls(TControl* AControl, TRect& Rect) override;

protected:
  void CreateHandle() override;
  // The wheel turns the vertical bar (with Shift the horizontal one) by the mouse's wheel lines
  // of Increment pixels a notch; without that bar showing, the parent gets the wheel.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CalcAutoRange();
  void UpdateScrollBars();
  void WMHScroll(TWMScroll& Message);
  void WMVScroll(TWMScroll& Message);
  void WMSizeScroll(TWMSize& Message);

private:
  friend class TControlScrollBar;
  TControlScrollBar* FHorzScrollBar;
  TControlScrollBar* FVertScrollBar;
  bool FAutoScroll = true;
  int FAutoRangeCount = 0;
  bool FUpdatingScrollBars = false;
};

class TScrollBox : public TScrollingWinControl {
  ORV_CLASS(TScrollBox, TScrollingWinControl)
public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

protected:
  void PaintWindow(HDC DC) override;

private:
  TBorderStyle FBorderStyle = bsSingle;
};

class TCustomFrame : public TScrollingWinControl {
  ORV_CLASS(TCustomFrame, TScrollingWinControl)
public:
  explicit TCustomFrame(TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

class TFrame : public TCustomFrame {
  ORV_CLASS(TFrame, TCustomFrame)
public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
};

// ---- Forms ---------------------------------------------------------------------------------

class TCustomForm : public TScrollingWinControl {
  ORV_CLASS(TCustomForm, TScrollingWinControl)
  ORV_MESSAGES
public:
  // A form; when a form file was registered for its class (RegisterFormResource), it is read
  // into the new form.
  explicit TCustomForm(TComponent* AOwner);
  // A form without its form file.
  TCustomForm(TComponent* AOwner, int Dummy);
  ~TCustomForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // ---- showing and closing ----
  void Show();
  void Hide();
  // Shows the form and runs a local event loop until ModalResult is set (by a button, Close or
  // the program); gives ModalResult. Other forms take no input meanwhile; shown by a script
  // in a program that has windows of its own (a host), it holds only the script's windows.
  virtual TModalResult ShowModal();
  // The modal loop running is a script's, leaving the host's windows usable.
  bool ScriptModal() const { return FScriptModal; }
  // Asks OnCloseQuery, then OnClose with the close action (caHide by default) and does it;
  // a modal form gets ModalResult mrCancel instead.
  void Close();
  // OnCloseQuery, then the close checks of the layers above (a pending data record).
  virtual bool CloseQuery();
  using TCloseCheck = bool (*)(TCustomForm* AForm);
  // Adds a check every form's close asks after OnCloseQuery (once per check).
  static void AddCloseCheck(TCloseCheck ACheck);
  // Frees the form once the messages now queued are handled (safe from its own handlers).
  void Release();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value);
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }

  // ---- focus ----
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  void FocusControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  // Called when a control of the form gets the focus: CM_EXIT and CM_ENTER along the way.
  virtual bool SetFocusedControl(TWinControl* Control);
  void SetFocus() override;
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The form's own key events when it previews its controls' keys; True when taken.
  bool DoKeyDown(TWMKey& Message) { return TWinControl::DoKeyDown(Message); }
  bool DoKeyUp(TWMKey& Message) { return TWinControl::DoKeyUp(Message); }
  bool DoKeyPress(TWMKey& Message) { return TWinControl::DoKeyPress(Message); }
  void MouseWheelHandler(TMessage& Message);
  bool WantChildKey(TControl* Child, TMessage& Message);
  // A key down the form takes as a shortcut (of its menu, of its action lists) before the
  // focused control sees it; True when taken.
  virtual bool IsShortCut(TWMKey& Message);

  // ---- appearance ----
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TCanvas* Canvas() const { return FCanvas; }
  // The main menu shows as the form's menu bar above the client area; the form grows by the
  // bar's height so that the client area keeps its size.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TPoint ClientOffset() const override { return {0, FMenuHeight}; }
  TRect ClientRect() const override;
  // The client size a form file keeps: the area inside the frame and the menu bar, scroll bars
  // included. Scroll bars come and go with the controls (one overhanging the edge brings them),
  // so a form reopens at the size it was saved at only when they do not count.
  int FramedClientWidth() const;
  void SetFramedClientWidth(int Value);
  int FramedClientHeight() const;
  void SetFramedClientHeight(int Value);
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  TMonitor* Monitor() const;
  TCustomForm* PopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* Value);
  // Makes the form a pop-up of the window AWindowHandle (a form's handle; another handle, or
  // 0, leaves it without popup parent) and renews its window flags.
  void RecreateAsPopup(HWND AWindowHandle);
  TPopupMode PopupMode() const { return FPopupMode; }
  void SetPopupMode(TPopupMode Value);
  // The form the window is kept above: PopupParent (else the main form) with pmExplicit, the
  // active form with pmAuto; a modal form without a mode of its own takes the application's
  // ModalPopupMode.
  TCustomForm* PopupOwner() const;
  // With ScreenSnap, a window the program moves within SnapBuffer pixels of its work area's
  // edge lies on that edge; so does one the user drags there, once the mouse button is let go.
  bool ScreenSnap() const { return FScreenSnap; }
  void SetScreenSnap(bool Value) { FScreenSnap = Value; }
  int SnapBuffer() const { return FSnapBuffer; }
  void SetSnapBuffer(int Value) { FSnapBuffer = Value; }
  // The monitor a centred or default-sized window first shows on.
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void MakeFullyVisible(TMonitor* AMonitor = nullptr);
  // The part of the client area that would show as glass. This platform composes no glass:
  // the frame is kept and answered, and the form paints it as its client area.
  TGlassFrame* GlassFrame() const { return FGlassFrame; }
  void SetGlassFrame(TGlassFrame* Value);
  // The embedded object control that has the focus; no object embedding here, so it is only
  // what was last assigned.
  TWinControl* ActiveOleControl() const { return FActiveOleControl; }
  void SetActiveOleControl(TWinControl* Value);
  // Whether files dragged from the desktop may be dropped on the form (Qt's acceptDrops).
  bool DropTarget() const { return FDropTarget; }
  void SetDropTarget(bool Value);
  // Top-most forms step back behind others while a message box shows (see TApplication).
  bool TopMostNormalized() const { return FTopMostNormalized; }
  void SetTopMostNormalized(bool Value);
  // Prints the form's image on one page of the printer, sized by PrintScale.
  void Print();
  // poNone: the image's pixels as printer dots; poProportional: the size it has on screen;
  // poPrintToFit: as large as the page allows, keeping its shape.
  TPrintScale PrintScale() const { return FPrintScale; }
  void SetPrintScale(TPrintScale Value) { FPrintScale = Value; }
  // The form's client area rendered into an image.
  QImage GetFormImage();
  void SendCancelMode(TControl* Sender);

  IDesignerHook* Designer() const { return FDesigner; }
  void SetDesigner(IDesignerHook* Value) { FDesigner = Value; }
  // Streaming: controls first, then the components the form owns that have no parent.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  // Asked first by the application's help requests while the form is active.
  THelpEvent OnHelp;

  void WidgetGeometryChanged(const TRect& Bounds) override;

protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void InvalidateBacking() override;
  void CreateWnd() override;
  void InitializeWidget() override;
  void VisibleChanging() override;
  void TextChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A form standing alone with ParentFont takes the application's DefaultFont.
  TFont* InheritedFont() const override;
  void ApplyPopupOwner();
  void ApplyWindowFlags();
  void PlaceOnFirstShow();
  void UpdateMenuBar();
  // A form other than the main form whose menu has AutoMerge shows it in the main form's bar
  // while it shows, and has no bar of its own.
  bool MenuMergesIntoMainForm() const;
  void MergeMenu(bool MergeState);
  void WMSizeForm(TWMSize& Message);

  void WMClose(TWMClose& Message);
  void WMActivate(TWMActivate& Message);
  void CMVisibleChangedForm(TMessage& Message);
  void CMRelease(TMessage& Message);
  void CMDialogKey(TWMKey& Message);
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);

private:
  void Init();
  void CloseModal();
  void ShowWindow(bool Value);
  TRect DefaultMonitorArea() const;
  void SnapToWorkArea(int& ALeft, int& ATop, int AWidth, int AHeight) const;
  void WatchUserMove();
  void SnapAfterUserMove();

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDefaultPosOnly;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TPopupMode FPopupMode = pmNone;
  TCustomForm* FPopupParent = nullptr;
  bool FHasPopupOwner = false;
  TGlassFrame* FGlassFrame = nullptr;
  TWinControl* FActiveOleControl = nullptr;
  TControlCanvas* FCanvas;
  TMainMenu* FMenu = nullptr;
  QPointer<QMenuBar> FMenuBar;
  int FMenuHeight = 0;
  IDesignerHook* FDesigner = nullptr;
  QEventLoop* FModalLoop = nullptr;
  bool FScriptModal = false;
  String FHelpFile;
  int FPixelsPerInch = ScreenLogPixels;
  TPrintScale FPrintScale = poProportional;
  int FTextHeight = 13;
  int FSnapBuffer = 10;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  // The program (or its form file) gave the window a place, a size; the window system moved it.
  bool FPlacedByProgram = false;
  bool FSizedByProgram = false;
  bool FMovedByWindowSystem = false;
  // The user drags the window (a button was held while it moved); a check for the release is
  // pending.
  bool FDraggedByUser = false;
  bool FSnapCheckPending = false;
  // When the last snap was made: the window system's answer to it is no move of the user's.
  QElapsedTimer FSnapped;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FOldCreateOrder = false;
  bool FScaled = true;
  bool FScreenSnap = false;
  bool FPlaced = false;
  bool FDropTarget = false;
  bool FTopMostNormalized = false;
};

class TForm : public TCustomForm {
  ORV_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  TForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {}
  // An MDI form (fsMDIForm) arranges its MDI children, the screen's fsMDIChild forms, over
  // its client area: Cascade steps the shown ones down and right, Tile lays them side by side
  // as TileMode says, ArrangeIcons lines the minimised ones up along the bottom. Other forms
  // have no MDI children and these do nothing.
  //
  // The MDI children keep the screen's order, the most recently active first; that one is
  // ActiveMDIChild. Next activates the child behind it and sends it to the back; Previous
  // activates the child at the back. The children activated get OnActivate, the one left
  // OnDeactivate.
  void ArrangeIcons();
  void Cascade();
  void Next();
  void Previous();
  void Tile();
  TForm* ActiveMDIChild() const;
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }
  int MDIChildCount() const;
  TForm* MDIChildren(int Index) const;

private:
  // The MDI children shown, minimised (Iconic) or not.
  std::vector<TForm*> ShownMDIChildren(bool Iconic) const;
  // The visible MDI children, front first.
  std::vector<TForm*> VisibleMDIChildren() const;
  void ActivateMDIChild(TForm* Child);
  TTileMode FTileMode = tbHorizontal;
};

// A form that another program embeds as an object control. Nothing embeds forms here: it is a
// plain form whose child keys stay with the child, as an embedded form's would.
class TCustomActiveForm : public TCustomForm {
  ORV_CLASS(TCustomActiveForm, TCustomForm)
public:
  explicit TCustomActiveForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {}
};

// The window a control floats in once it is undocked (ManualFloat or a dock drag dropped away
// from any dock site). It is a dock site itself and goes when its last client leaves.
class TCustomDockForm : public TCustomForm {
  ORV_CLASS(TCustomDockForm, TCustomForm)
public:
  explicit TCustomDockForm(TComponent* AOwner);
};

// The form file a form class reads when it is created (what the platform keeps as a resource).
void RegisterFormResource(TClass FormClass, const QByteArray& FormData);
// Reads a form file (binary or text) into an existing form; EReadError / EParserError name the
// line of a damaged text.
void ReadForm(TCustomForm* Form, const QByteArray& FormData);
// The form as form text (CR LF lines).
QByteArray WriteFormText(TComponent* Root);

// ---- Monitors and the screen ---------------------------------------------------------------

class TMonitor : public TObject {
  ORV_CLASS(TMonitor, TObject)
public:
  TMonitor(int Index);
  int Handle() const { return FIndex + 1; }
  int MonitorNum() const { return FIndex; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }
  bool Primary() const { return FIndex == 0; }

private:
  int FIndex;
};

class TScreen : public TComponent {
  ORV_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int FormCount() const { return int(FForms.size()); }
  TForm* Forms(int Index) const;
  int CustomFormCount() const { return int(FForms.size()); }
  TCustomForm* CustomForms(int Index) const;
  // The program's live data modules, in the order they were created.
  int DataModuleCount() const { return orv::DataModuleCount(); }
  TDataModule* DataModules(int Index) const { return DataModuleAt(Index); }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }
  void SetFocusedForm(TCustomForm* Value) { FFocusedForm = Value; }
  // The forms that had the focus when modal forms showed, innermost first: each modal form
  // gives the focus back to the form it took it from.
  TList* SaveFocusedList() const { return FSaveFocusedList; }

  // An application-wide cursor (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  int CursorCount() const;
  int Cursors(int Index) const;
  void SetCursors(int Index, int Handle);

  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const { return Monitors(0); }
  TMonitor* MonitorFromPoint(TPoint Point, TMonitorDefaultTo MonitorDefault = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& Rect, TMonitorDefaultTo MonitorDefault = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo MonitorDefault = mdNearest) const;
  TRect DesktopRect() const;
  int DesktopLeft() const { return DesktopRect().Left; }
  int DesktopTop() const { return DesktopRect().Top; }
  int DesktopWidth() const { return DesktopRect().Width(); }
  int DesktopHeight() const { return DesktopRect().Height(); }
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return ScreenLogPixels; }

  TFont* HintFont() const { return FHintFont; }
  void SetHintFont(TFont* Value) { FHintFont->Assign(Value); }
  TFont* IconFont() const { return FIconFont; }
  void SetIconFont(TFont* Value) { FIconFont->Assign(Value); }
  TFont* MenuFont() const { return FMenuFont; }
  void SetMenuFont(TFont* Value) { FMenuFont->Assign(Value); }
  TFont* MessageFont() const { return FMessageFont; }
  void SetMessageFont(TFont* Value) { FMessageFont->Assign(Value); }
  TFont* CaptionFont() const { return FCaptionFont; }
  void SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
  // The font families on this machine, sorted.
  TStrings* Fonts();
  TStrings* Imes();
  String DefaultIme() const { return {}; }
  int DefaultKbLayout() const { return 0; }
  void ResetFonts();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

  // Internal: forms register themselves; focus changes are reported here.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  // Puts a form last in the front-to-back order (the MDI children's Next does).
  void SendFormToBack(TCustomForm* Form);
  void SetActiveControl(TWinControl* Control);
  void BringFormToFront(TCustomForm* Form);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FreeMonitors();
  std::vector<TCustomForm*> FForms;
  mutable std::vector<TMonitor*> FMonitors;
  TCustomForm* FActiveForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCursor FCursor = crDefault;
  TList* FSaveFocusedList;
  TFont* FHintFont;
  TFont* FIconFont;
  TFont* FMenuFont;
  TFont* FMessageFont;
  TFont* FCaptionFont;
  TStrings* FFonts = nullptr;
  TStrings* FImes = nullptr;
  int FAlignLevel = 0;
  std::vector<std::pair<int, int>> FCursors;
};

// ---- The application -----------------------------------------------------------------------

class TApplication : public TComponent {
  ORV_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first becomes the main form.
  template <class F>
  void CreateForm(F*& Reference) {
    Reference = static_cast<F*>(CreateForm(F::StaticClass()));
  }
  TCustomForm* CreateForm(TClass FormClass);
  // Shows the main form and handles messages until Terminate (or the main form closes).
  void Run();
  // Handles one message, or, when there is none, runs the idle handling and waits for one.
  void HandleMessage();
  // Handles every message waiting now and returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Where exceptions of message and event handlers end: OnException, or ShowException.
  // Call it inside a catch block (it looks at the exception being handled).
  void HandleException(TObject* Sender);
  void ShowException(Exception* E);

  // Forgets a control that goes: as main form, as the control whose hint shows.
  void ControlDestroyed(TControl* Control);
  // The application has no window of its own here: Handle stays 0 and this does nothing.
  void CreateHandle() {}
  // One idle step, as when the message queue runs empty.
  void DoApplicationIdle() { Idle(); }
  // OnActionExecute / OnActionUpdate may handle an action for the whole application.
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);

  // ---- help ----
  // Each asks the active form's OnHelp, else the application's; unless the handler says
  // CallHelp False, the help file in force opens (through the shell) at the place named: the
  // file with "#" and the context number, jump name or keyword. True when the handler said so
  // or the help opened; False without a help file.
  bool HelpCommand(int Command, THelpEventData Data);
  bool HelpContext(THelpContext Context);
  bool HelpJump(const String& JumpID);
  bool HelpKeyword(const String& Keyword);
  bool HelpShowTableOfContents();
  // Synchronize here goes through the event loop by itself; the hook is only remembered.
  void HookSynchronizeWakeup() { FSynchronizeWakeupHooked = true; }
  void UnhookSynchronizeWakeup() { FSynchronizeWakeupHooked = false; }
  bool SynchronizeWakeupHooked() const { return FSynchronizeWakeupHooked; }

  // ---- top-most forms ----
  // While a message box shows, stay-on-top forms step back (nested calls count); Restore
  // gives them their place again once the outermost normalize is undone. NormalizeAll also
  // takes the forms that are top-most without fsStayOnTop (there are none on this platform).
  void NormalizeTopMosts();
  void NormalizeAllTopMosts() { NormalizeTopMosts(); }
  void RestoreTopMosts();

  // ---- pop-up forms ----
  // The lowest free slot of the pop-up list, or the form's own when listed already.
  int AddPopupForm(TCustomForm* APopupForm);
  void RemovePopupForm(TCustomForm* APopupForm);
  int PopupFormCount() const;

  TForm* MainForm() const { return FMainForm; }
  HWND MainFormHandle() const;
  HWND ActiveFormHandle() const;
  // No window of its own: 0 until a host gives it the handle of one of its windows.
  HWND Handle() const { return FHandle; }
  void SetHandle(HWND Value) { FHandle = Value; }
  bool Active() const { return FActive; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // The long part of the hint of the control under the mouse. A new hint goes to OnHint, or,
  // without one, to the controls that show hints (a status bar with AutoHint) as a hint action.
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  String ExeName() const;
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  // The active form's help file when it has one, else the application's.
  String CurrentHelpFile() const;
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  bool HintShortCuts() const { return FHintShortCuts; }
  void SetHintShortCuts(bool Value) { FHintShortCuts = Value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  int ModalLevel() const { return FModalLevel; }
  // The windows of a program that runs scripts: what a script shows modally leaves them usable.
  void AddHostWindow(TCustomForm* Form);
  bool IsHostWindow(const TCustomForm* Form) const;
  // A modal window shown now is a script's: script code shows it, and the program has windows
  // of its own.
  bool ScriptModalNow() const;
  void ModalStarted();
  void ModalFinished();
  int ActionUpdateDelay() const { return FActionUpdateDelay; }
  void SetActionUpdateDelay(int Value) { FActionUpdateDelay = Value; }
  TFont* DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(TFont* Value) { FDefaultFont->Assign(Value); }
  // Kept for those who read it; right-to-left needs a Middle-East system locale, which this
  // system never has, so the right-to-left questions answer False.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool Value) { FUpdateFormatSettings = Value; }
  bool UpdateMetricSettings() const { return FUpdateMetricSettings; }
  void SetUpdateMetricSettings(bool Value) { FUpdateMetricSettings = Value; }
  bool AllowTesting() const { return FAllowTesting; }
  void SetAllowTesting(bool Value) { FAllowTesting = Value; }
  // Whether a dragged dock client docks on its own when released over a site.
  bool AutoDragDocking() const { return FAutoDragDocking; }
  void SetAutoDragDocking(bool Value) { FAutoDragDocking = Value; }
  // The modeless dialog whose keys the message loop hands it first (a window handle).
  HWND DialogHandle() const { return FDialogHandle; }
  void SetDialogHandle(HWND Value) { FDialogHandle = Value; }
  bool EnumAllWindowsOnActivateHint() const { return FEnumAllWindowsOnActivateHint; }
  void SetEnumAllWindowsOnActivateHint(bool Value) { FEnumAllWindowsOnActivateHint = Value; }
  // The program's icon: every window without an icon of its own shows it.
  TIcon* Icon() const { return FIcon; }
  void SetIcon(TIcon* Value);
  TPopupMode ModalPopupMode() const { return FModalPopupMode; }
  void SetModalPopupMode(TPopupMode Value) { FModalPopupMode = Value; }
  // Keyboard layout names; this platform switches no layouts, so they are only kept.
  const String& BiDiKeyboard() const { return FBiDiKeyboard; }
  void SetBiDiKeyboard(const String& Value) { FBiDiKeyboard = Value; }
  const String& NonBiDiKeyboard() const { return FNonBiDiKeyboard; }
  void SetNonBiDiKeyboard(const String& Value) { FNonBiDiKeyboard = Value; }
  // Pop-up menus need no window of their own here: 0.
  HWND PopupControlWnd() const { return 0; }
  // A system setting changed (WM_SETTINGCHANGE's stand-in): OnSettingChange; its Result.
  int32_t SettingChange(int Flag, const String& Section);
  // The application window's procedure (there is no such window here), which a message sent
  // to the application reaches: WM_SETTINGCHANGE (no section can travel: empty), the actions'
  // CM_ACTIONEXECUTE and CM_ACTIONUPDATE (LParam the action's object handle) and CM_INVOKEHELP
  // (WParam the command, LParam the data). Other messages give 0. An action to execute that
  // OnActionExecute leaves goes to the controls of the active form, then of the main form:
  // the focused control, the form, then each visible control inside it, until one takes it.
  void WndProc(TMessage& Message);
  bool IsRightToLeft() const { return false; }
  bool UseRightToLeftAlignment() const { return false; }
  bool UseRightToLeftReading() const { return false; }
  bool UseRightToLeftScrollBar() const { return false; }
  void Minimize();
  void Restore();
  void BringToFront();

  // ---- hints ----
  // Shows the hint of the control under CursorPos (screen coordinates), if it has one.
  void ActivateHint(TPoint CursorPos);
  void CancelHint();
  void HideHint();
  THintWindow* HintWindow() const { return FHintWindow; }
  // Internal: the hint asked for by Qt for Control at a screen point; True when shown.
  bool ShowHintFor(TControl* Control, TPoint CursorPos);
  // Mouse messages of every control pass here: a showing hint goes when the mouse leaves the
  // part of the control it belongs to (or a button or key goes down), and the hint of the
  // control the mouse moved onto follows after HintShortPause.
  void HintMouseMessage(TControl* Control, const TMessage& Message);
  // Internal: the mouse moved onto Control (nil: onto no control of the application); Hint
  // becomes the long part of the hint Control or its nearest parent with one carries, and the
  // control's hint shows once the mouse has been on it for HintPause.
  void MouseControlChanged(TControl* Control);
  // Internal: True while the mouse has not yet been on its control for HintPause; the
  // platform's own request for a hint waits for the end of the pause.
  bool HintPauseRunning() const;

  // Internal: the message loop's look at a message (OnMessage); True takes it away.
  bool DoMessage(TMsg& Msg);

  // ---- shortcuts of the whole program ----
  // A key pressed in a window that takes it for no shortcut of its own (a form's menu and
  // actions had their look; a window that is no form, such as a message box, has none) goes
  // to these handlers in the order they were added, until one sets Handled. A host keeps a
  // command within reach of every window this way (Stop while a script's modal form is up).
  // True when one took the key.
  bool IsShortCut(TWMKey& Message);
  void AddShortCutHandler(const TShortCutEvent& Handler);
  void RemoveShortCutHandler(const TShortCutEvent& Handler);
  // Internal: one idle step; Done as OnIdle left it.
  bool Idle();

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  TActionEvent OnActionExecute;
  TActionEvent OnActionUpdate;
  THelpEvent OnHelp;
  // May replace the handle the application gives for its active or main form.
  TGetHandleEvent OnGetActiveFormHandle;
  TGetHandleEvent OnGetMainFormHandle;
  TSettingChangeEvent OnSettingChange;

  // Internal: a form of the application has gone.
  void FormDestroyed(TCustomForm* Form);

private:
  TForm* FMainForm = nullptr;
  THintWindow* FHintWindow = nullptr;
  // The control whose hint shows and the screen rectangle the hint belongs to.
  TControl* FHintControl = nullptr;
  TRect FHintCursorRect{};
  TFont* FDefaultFont;
  String FTitle;
  String FHint;
  String FHelpFile;
  TColor FHintColor = clInfoBk;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  int FModalLevel = 0;
  std::vector<TShortCutEvent> FShortCutHandlers;
  int FActionUpdateDelay = 0;
  QElapsedTimer FLastActionUpdate;
  void DefaultFontChanged(TObject* Sender);
  HWND FHandle = 0;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FAllowTesting = true;
  bool FTerminated = false;
  bool FActive = true;
  bool FShowHint = true;
  bool FHintShortCuts = true;
  bool FShowMainForm = true;
  bool FMainFormOnTaskBar = false;
  bool FUpdateFormatSettings = true;
  bool FUpdateMetricSettings = true;
  bool FAutoDragDocking = true;
  bool FEnumAllWindowsOnActivateHint = true;
  bool FSynchronizeWakeupHooked = false;
  HWND FDialogHandle = 0;
  TIcon* FIcon;
  TPopupMode FModalPopupMode = pmNone;
  String FBiDiKeyboard;
  String FNonBiDiKeyboard;
  int FTopMostLevel = 0;
  std::vector<TCustomForm*> FTopMostForms;
  std::vector<TCustomForm*> FHostWindows;
  std::vector<TCustomForm*> FPopupForms;  // nullptr: a free slot
  bool DoOnHelp(uint16_t Command, THelpEventData Data, bool& CallHelp);
  bool OpenHelp(const String& Place);
};

// The program's application and screen objects, made before main runs.
extern TApplication* Application;
extern TScreen* Screen;

bool IsAccel(uint16_t VK, const String& Str);
bool ForegroundTask();
// The help a user asks for on Control (F1, the caption's help button): the first of Control
// and its parents that names a help context or keyword asks the application for it, as its
// HelpType says. False when none names one: the key is then the window's own.
bool ShowControlHelp(TControl* Control);

}  // namespace orv
