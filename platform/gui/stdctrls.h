#pragma once
// The standard controls: labels (painted by their parent), edits and memos, push buttons,
// check boxes and radio buttons. The behaviour (text kept in step, change and click events,
// radio groups, modal results, streaming) is here; the Qt widgets behind the windowed ones are
// in stdctrls_qt.cpp.
//
// Members that mean nothing on this platform: a push button's elevation shield and command-link
// style draw as a plain push button.

#include "platform/gui/control_actions.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"

namespace orv {

class TStrings;
class TStringList;
class TChangeLink;
class TCustomImageList;
class TPopupMenu;

ORV_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
ORV_ENUM(TEllipsisPosition, epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis)
ORV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
// The platform's ssHorizontal is a shift-state value as well as a scroll style; the scroll
// styles live in their own namespace, the others are brought in by name.
namespace scrollstyle {
ORV_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
}
using scrollstyle::TScrollStyle;
using scrollstyle::ssNone;
using scrollstyle::ssVertical;
using scrollstyle::ssBoth;
ORV_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
ORV_ENUM(TButtonStyle, bsPushButton, bsCommandLink, bsSplitButton)
// Its values share names with the list view's icon arrangement, so they keep to a scope.
namespace imagealign {
ORV_ENUM(TImageAlignment, iaLeft, iaRight, iaTop, iaBottom, iaCenter)
}
using imagealign::TImageAlignment;
ORV_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken)
ORV_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop,
         scBottom, scEndScroll)
ORV_EVENT(TScrollEvent, void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos))

// ---- Labels --------------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
  ORV_CLASS(TCustomLabel, TGraphicControl)
public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition Value);
  // The control the label's accelerator focuses.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // Glass glow: nothing to draw it on here; kept for scripts.
  int GlowSize() const { return FGlowSize; }
  void SetGlowSize(int Value) { FGlowSize = Value; }
  // Sizes the label to its caption (width too unless it wraps).
  void AdjustBounds();

protected:
  void Paint() override;
  void TextChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChangedLabel(TMessage& Message);
  TTextFormat TextFormat() const;

private:
  ORV_MESSAGES
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  bool FWordWrap = false;
  TEllipsisPosition FEllipsisPosition = epNone;
  TWinControl* FFocusControl = nullptr;
  int FGlowSize = 0;
};

class TLabel : public TCustomLabel {
  ORV_CLASS(TLabel, TCustomLabel)
public:
  using TCustomLabel::TCustomLabel;
};

// ---- Edits and memos -----------------------------------------------------------------------

class TCustomEdit : public TWinControl {
  ORV_CLASS(TCustomEdit, TWinControl)
  ORV_MESSAGES
public:
  explicit TCustomEdit(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  TAlignment GetControlsAlignment() const override { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // A one-line edit entered from the keyboard or the program shows its text selected.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  // 0: no limit. Limits typing only; text set by the program is kept whole.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Selection in characters from the start of the text; asks for the window.
  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  String SelText();
  void SetSelText(const String& Value);
  // Copies at most BufSize - 1 characters of the selection and a terminating null.
  int GetSelTextBuf(QChar* Buffer, int BufSize);
  void SetSelTextBuf(const QChar* Buffer);
  void SelectAll();
  void ClearSelection() { SetSelText({}); }
  void Clear() { SetText({}); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo();
  void Undo();
  void ClearUndo();

  TNotifyEvent OnChange;

  // Internal to the backend: the user changed the text in the widget.
  void WidgetTextChanged(const String& Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void TextChanged() override;
  virtual void Change();
  void DoEnter() override;
  // Gives the widget the control's text (the widget then reports no change back).
  virtual void PushText();
  // The edit's options as the widget shows them.
  virtual void PushOptions();
  // The alignment and length limit the widget is given (a data-aware edit takes its field's).
  virtual TAlignment ShownAlignment() const { return FAlignment; }
  // Whether the text stands at the top of the edit rather than in its middle.
  virtual bool TextAtTop() const { return false; }
  virtual int ShownMaxLength() const { return FMaxLength; }
  // The text is new (from the program or the user): what follows from it follows.
  virtual void FollowText() {}
  void WMGetDlgCode(TMessage& Message);
  // WM_COPY, WM_CUT, WM_PASTE: what the edit's own clipboard commands do.
  void WMClipboard(TMessage& Message);
  String FTextHint;
  bool FReadOnly = false;
  int FMaxLength = 0;
  TAlignment FAlignment = taLeftJustify;

private:
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  QChar FPasswordChar = QChar(0);
  bool FModified = false;
};

class TEdit : public TCustomEdit {
  ORV_CLASS(TEdit, TCustomEdit)
public:
  using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
  ORV_CLASS(TCustomMemo, TCustomEdit)
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The text line by line, kept in step with the text both ways.
  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // Column and line of the caret.
  TPoint CaretPos();
  void SetCaretPos(TPoint Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void FollowText() override;
  void PushText() override;
  void PushOptions() override;
  void WMGetDlgCodeMemo(TMessage& Message);
  void CMColorChangedMemo(TMessage& Message);

private:
  ORV_MESSAGES
  void LinesChanged(TObject* Sender);
  TStringList* FLines;
  bool FSyncing = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
  ORV_CLASS(TMemo, TCustomMemo)
public:
  using TCustomMemo::TCustomMemo;
};

// ---- Buttons -------------------------------------------------------------------------------

// Push buttons, check boxes and radio buttons. The check state lives here, as on the platform:
// check boxes and radio buttons publish it; it changes with a click (also when the program
// changes it, except while loading).
class TButtonControl : public TWinControl {
  ORV_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* AOwner);

  // Which side of the box the caption is on (taRightJustify: caption right of the box).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TAlignment GetControlsAlignment() const override { return FAlignment; }
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  virtual void SetState(TCheckBoxState Value);
  // While set, a change of the check state fires no click (an action's link sets it so: the
  // action that changed needs no second run).
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
  TClass GetActionLinkClass() const override;

  // Internal to the backend: the widget was clicked (mouse or keyboard).
  virtual void WidgetClicked() { Click(); }

protected:
  void InitializeWidget() override;
  void TextChanged() override { PushCaption(); }
  // The caption and check state as the widget shows them.
  virtual void PushCaption();
  virtual void PushState();
  // A state change that clicks: one by the user or the program, not one by a link.
  bool ClicksOnChange() const;
  TCheckBoxState FState = cbUnchecked;
  TAlignment FAlignment = taRightJustify;
  bool FClicksDisabled = false;
};

// Check boxes and radio buttons follow their action's Checked.
class TButtonActionLink : public TWinControlActionLink {
  ORV_CLASS(TButtonActionLink, TWinControlActionLink)
public:
  explicit TButtonActionLink(TControl* AClient);
  bool IsCheckedLinked() const override;
  void SetChecked(bool Value) override;

protected:
  void ApplyAction(TCustomAction* Action, bool CheckDefaults) override;
  TButtonControl* Button() const { return FButton; }

private:
  TButtonControl* FButton;
};

// A push button's image follows its action's ImageIndex while the two agree (linked).
bool IsButtonImageLinked(TCustomAction* Action, TControl* Button);
void ApplyButtonImage(TCustomAction* Action, TControl* Button, bool CheckDefaults);

// Push buttons follow Checked too, and show the action's image from their Images.
class TPushButtonActionLink : public TButtonActionLink {
  ORV_CLASS(TPushButtonActionLink, TButtonActionLink)
public:
  using TButtonActionLink::TButtonActionLink;
  bool IsImageIndexLinked() const override;
  void SetImageIndex(int Value) override;

protected:
  void ApplyAction(TCustomAction* Action, bool CheckDefaults) override;
};

// The space kept around a button's picture, in pixels.
class TImageMargins : public TPersistent {
  ORV_CLASS(TImageMargins, TPersistent)
public:
  TImageMargins() = default;
  void Assign(TPersistent* Source) override;
  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetMargin(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetMargin(FTop, Value); }
  int Right() const { return FRight; }
  void SetRight(int Value) { SetMargin(FRight, Value); }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { SetMargin(FBottom, Value); }

  TNotifyEvent OnChange;

private:
  void SetMargin(int& AMargin, int Value);
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TCustomButton : public TButtonControl {
  ORV_CLASS(TCustomButton, TButtonControl)
  ORV_MESSAGES
public:
  explicit TCustomButton(TComponent* AOwner);
  ~TCustomButton() override;
  TClass GetActionLinkClass() const override;

  // A picture from Images with the caption: ImageIndex normally, HotImageIndex under the
  // mouse (StylusHotImageIndex under a pen), PressedImageIndex while pressed,
  // SelectedImageIndex on the default or focused button, DisabledImageIndex when disabled;
  // -1 (the default) falls back to ImageIndex. ImageAlignment puts the picture beside, above,
  // under or behind the caption; ImageMargins keeps space around it.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { SetIndex(FImageIndex, Value); }
  int HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int Value) { SetIndex(FHotImageIndex, Value); }
  int PressedImageIndex() const { return FPressedImageIndex; }
  void SetPressedImageIndex(int Value) { SetIndex(FPressedImageIndex, Value); }
  int SelectedImageIndex() const { return FSelectedImageIndex; }
  void SetSelectedImageIndex(int Value) { SetIndex(FSelectedImageIndex, Value); }
  int DisabledImageIndex() const { return FDisabledImageIndex; }
  void SetDisabledImageIndex(int Value) { SetIndex(FDisabledImageIndex, Value); }
  int StylusHotImageIndex() const { return FStylusHotImageIndex; }
  void SetStylusHotImageIndex(int Value) { SetIndex(FStylusHotImageIndex, Value); }
  TImageAlignment ImageAlignment() const { return FImageAlignment; }
  void SetImageAlignment(TImageAlignment Value) { SetLookField(FImageAlignment, Value); }
  TImageMargins* ImageMargins() const { return FImageMargins; }
  void SetImageMargins(TImageMargins* Value);
  // The menu a split button's arrow drops, under the button; OnDropDownClick fires first.
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TNotifyEvent OnDropDownClick;
  // Internal to the backend: the split button's arrow was clicked.
  void DropDownClick();

  // Enter in the form clicks the default button, Escape the cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Given to the parent form when the button is clicked: a modal form closes with it.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // bsCommandLink: flat until the mouse is over it, the caption in bold beside an arrow (or
  // the picture) and CommandLinkHint under it. bsSplitButton: an arrow part at the right
  // drops DropDownMenu instead of clicking.
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);
  const String& CommandLinkHint() const { return FCommandLinkHint; }
  void SetCommandLinkHint(const String& Value);
  // The shield of an action that needs elevation, in place of the picture (and of a command
  // link's arrow); there is no elevation prompt here, so that is all it does.
  bool ElevationRequired() const { return FElevationRequired; }
  void SetElevationRequired(bool Value);
  // The caption breaks into lines at the button's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  void Click() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void PushCaption() override;
  void CMDialogKey(TWMKey& Message);
  // Gives the widget the style, the pictures and their place, the hint, the shield and the
  // wrapping.
  virtual void PushLook();

private:
  void SetIndex(int& AIndex, int Value);
  template <class T>
  void SetLookField(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    PushLook();
  }
  void ImagesChanged(TObject* Sender);
  TCustomImageList* FImages = nullptr;
  TChangeLink* FImageChangeLink;
  TImageMargins* FImageMargins;
  TPopupMenu* FDropDownMenu = nullptr;
  int FImageIndex = -1, FHotImageIndex = -1, FPressedImageIndex = -1;
  int FSelectedImageIndex = -1, FDisabledImageIndex = -1, FStylusHotImageIndex = -1;
  TImageAlignment FImageAlignment = imagealign::iaLeft;
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  TButtonStyle FStyle = bsPushButton;
  String FCommandLinkHint;
  bool FElevationRequired = false;
  bool FWordWrap = false;
};

class TButton : public TCustomButton {
  ORV_CLASS(TButton, TCustomButton)
public:
  using TCustomButton::TCustomButton;
};

class TCustomCheckBox : public TButtonControl {
  ORV_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* AOwner);
  void WidgetClicked() override;
  // Whether clicking passes through the grayed state.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  // The caption breaks into lines at the box's width (for the classes that offer it).
  bool WrapsCaption() const { return FWrapsCaption; }
  void SetWrapsCaption(bool Value);

private:
  void PushWrap();
  bool FAllowGrayed = false;
  bool FWrapsCaption = false;
};

class TCheckBox : public TCustomCheckBox {
  ORV_CLASS(TCheckBox, TCustomCheckBox)
public:
  using TCustomCheckBox::TCustomCheckBox;
};

// Checking one radio button unchecks the other radio buttons of its parent.
class TRadioButton : public TButtonControl {
  ORV_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* AOwner);
  void SetState(TCheckBoxState Value) override;
  void WidgetClicked() override;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
};

// ---- Group boxes ---------------------------------------------------------------------------

// A frame with a caption around its child controls; children align inside the frame, below the
// caption.
class TCustomGroupBox : public TCustomControl {
  ORV_CLASS(TCustomGroupBox, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) override;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void TextChanged() override;
  void CMFontChangedGroup(TMessage& Message);
  // The caption as the widget shows it.
  void PushCaption();
  // Without the frame neither the frame nor the caption is drawn (for the classes that offer
  // it); the children stay where they are.
  bool FrameShown() const { return FFrameShown; }
  void SetFrameShown(bool Value);

private:
  bool FFrameShown = true;
};

class TGroupBox : public TCustomGroupBox {
  ORV_CLASS(TGroupBox, TCustomGroupBox)
public:
  using TCustomGroupBox::TCustomGroupBox;
};

// ---- Static text ---------------------------------------------------------------------------

// A label with a window of its own (it can hold the focus control's accelerator and a border).
class TCustomStaticText : public TWinControl {
  ORV_CLASS(TCustomStaticText, TWinControl)
  ORV_MESSAGES
public:
  explicit TCustomStaticText(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The caption as shown: without accelerator marks when ShowAccelChar.
  String DisplayText() const;
  void AdjustBounds();

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void TextChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChangedStatic(TMessage& Message);
  void PushOptions();

private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TStaticBorderStyle FBorderStyle = sbsNone;
  TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
  bool FTransparent = true;
};

class TStaticText : public TCustomStaticText {
  ORV_CLASS(TStaticText, TCustomStaticText)
public:
  using TCustomStaticText::TCustomStaticText;
};

// ---- Scroll bars ---------------------------------------------------------------------------

// A scroll bar control. Each scroll by the user passes OnScroll (which may change where it
// goes), then moves Position; a change of Position fires OnChange.
class TScrollBar : public TWinControl {
  ORV_CLASS(TScrollBar, TWinControl)
  ORV_MESSAGES
public:
  explicit TScrollBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  // The size of the thumb in the range's units (0: a thumb of the system's size). The highest
  // position is then Max - PageSize + 1.
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  // EInvalidOperation "Scrollbar property out of range" when AMax is below AMin; the position is
  // kept within the range.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // Internal to the backend: the user scrolled (Pos: the thumb's place for scTrack and
  // scPosition).
  void WidgetScrolled(TScrollCode Code, int Pos);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
  void WMGetDlgCode(TMessage& Message);
  void PushRange();

private:
  int HighestPosition() const { return FPageSize > 0 ? FMax - FPageSize + 1 : FMax; }
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
  bool FPushing = false;
};

// The published members of edits; a masked edit adds its mask (after Constraints).
#define ORV_EDIT_PUBLISHED(...) \
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),                                           \
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),                        \
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),              \
  ORV_PROPERTY(AutoSelect, AutoSelect, SetAutoSelect).Default(true),                              \
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),                       \
  ORV_PROPERTY(CharCase, CharCase, SetCharCase).Default(ecNormal),                                \
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),                                         \
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),                                         \
  __VA_OPT__(__VA_ARGS__,)                                                                        \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                       \
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),                          \
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(true),                     \
  ORV_PROPERTY(ImeMode, ImeMode, SetImeMode).Default(imDontCare),                                 \
  ORV_PROPERTY(ImeName, ImeName, SetImeName),                                                     \
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),                                    \
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),                          \
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),                              \
  ORV_PROPERTY(PasswordChar, PasswordChar, SetPasswordChar).Default(0),                           \
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),                                               \
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),                                   \
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),          \
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),                                      \
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),                                       \
  ORV_PROPERTY(Text, Text, SetText),                                                              \
  ORV_PROPERTY(TextHint, TextHint, SetTextHint),                                                  \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),                                       \
  ORV_PROPERTY(OnChange, OnChange, OnChange),                                                     \
  ORV_PROPERTY(OnClick, OnClick, OnClick),                                                        \
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),                                               \
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),                                                        \
  ORV_PROPERTY(OnExit, OnExit, OnExit),                                                           \
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),                                                  \
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),                                               \
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp)

void RegisterStdControls();

}  // namespace orv
