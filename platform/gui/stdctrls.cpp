/*
 * Holds the state and behaviour of the standard controls: labels, edits, memos, buttons, check
 * boxes, radio buttons, group boxes, static texts and scroll bars. A setter typically returns when
 * nothing changes, stores the value and then repaints, measures again or calls one of the Push
 * methods that hand state to the widget. Input comes back through WidgetTextChanged, WidgetClicked
 * and WidgetScrolled, which lead to the same fields before a change event runs. While csLoading is
 * set, measuring and change events are held back, and Loaded makes up the measuring. Links to
 * other components are plain pointers, cleared in Notification when the component goes away.
 */
#include "platform/gui/stdctrls.h"

#include "platform/classes/file_link.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/recent_measures.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <vector>

namespace orv {

// ---- Labels --------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomLabel, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TLabel, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(EllipsisPosition, EllipsisPosition, SetEllipsisPosition).Default(epNone),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FocusControl, FocusControl, SetFocusControl),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(GlowSize, GlowSize, SetGlowSize).Default(0),
  ORV_PROPERTY(Layout, Layout, SetLayout).Default(tlTop),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ShowAccelChar, ShowAccelChar, SetShowAccelChar).Default(true),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(false),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomLabel, TGraphicControl,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedLabel))

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Adds to the inherited style. csOpaque has to agree with FTransparent, and SetTransparent keeps
  // the two in step afterwards.
  FControlStyle += TControlStyle{csOpaque, csReplicatable};
  SetBounds(0, 0, 65, 17);
}

// A repaint is enough: alignment shifts the text inside the box but not its extent. Its part in
// AdjustBounds, choosing the edge that stays in place, waits for the next change of size.
void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Turning it off leaves the label at its present size, because AdjustBounds then returns at once.
void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// Whether "&" is shown or taken as a mark changes the text's width, so the label is measured
// again. The explicit repaint covers the case where the bounds stay the same, for instance with
// AutoSize off.
void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// csOpaque is the reverse of FTransparent, matching Paint, which fills the background just when
// the label is not transparent.
void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

// With wrapping on, the next measure keeps the width and fits the height; with it off, the width
// shrinks or grows to the text on one line.
void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (FEllipsisPosition == Value) return;
  FEllipsisPosition = Value;
  Invalidate();
}

// Moves the free notification from the old control to the new one, so that Notification hears when
// the linked control is destroyed. Null simply ends the link, and setting the same control again
// takes the notification off and puts it back.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the label would keep a pointer to a destroyed control, and the next
  // SetFocusControl would call through it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Paint and AdjustBounds share these flags, so text is measured the way it is drawn; a flag added
// in just one of them would let the size and the drawing drift apart. Left alignment needs no
// flag. Layout has no part here, since Paint deals with it by moving the rectangle.
TTextFormat TCustomLabel::TextFormat() const {
  TTextFormat f;
  if (FAlignment == taRightJustify) f.Include(tfRight);
  else if (FAlignment == taCenter) f.Include(tfCenter);
  if (FWordWrap) f.Include(tfWordBreak);
  else f.Include(tfSingleLine);
  if (!FShowAccelChar) f.Include(tfNoPrefix);
  if (FEllipsisPosition == epEndEllipsis) f.Include(tfEndEllipsis);
  else if (FEllipsisPosition == epPathEllipsis) f.Include(tfPathEllipsis);
  else if (FEllipsisPosition == epWordEllipsis) f.Include(tfWordEllipsis);
  return f;
}

// Fills the background unless transparent, then draws the caption in the label's font. For a
// centred or bottom layout the text is measured first, because the drawing flags say nothing about
// the vertical place.
void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(client);
  }
  // Set after the fill, which needs a solid brush; with a clear one the text is drawn without a
  // box of colour behind it.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  TRect r = client;
  if (FLayout != tlTop) {
    // The text's height first, then the rectangle moved down to the layout's place.
    TRect calc = client;
    String text = Caption();
    TTextFormat f = TextFormat();
    f.Include(tfCalcRect);
    c->TextRect(calc, text, f);
    // In a client 60 high with text 20 high, space is 40, so the top moves down 40 for the bottom
    // layout or 20 for the centre. Text taller than the client makes space negative: the top then
    // moves above the client, and a bottom layout still ends at its lower edge.
    const int space = client.Height() - calc.Height();
    r.Top += FLayout == tlBottom ? space : space / 2;
  }
  DrawControlText(c, r, Caption(), Enabled(), TextFormat());
}

namespace {

// A label's measured text. Labels of one font measure the same texts again (each new label
// first measures the blank of its empty caption), and a measure lays the text out on a bitmap.
struct TLabelExtent {
  QFont Font;
  String Text;
  // The TextFormat bits with tfCalcRect added. They belong to the key because wrapping and the
  // treatment of "&" change the extent of the same text.
  uint64_t Format = 0;
  int Width = 0;  // the width it wraps in, 0 when it does not wrap
  TRect Measured;
};

// One store per thread, made at first use, so lookups need no lock. The reference stays good for
// the life of the thread.
TRecentMeasures<TLabelExtent, 32>& LabelExtents() {
  static thread_local TRecentMeasures<TLabelExtent, 32> extents;
  return extents;
}

}  // namespace

// Fits the label to its text when AutoSize is on. The extent comes from the thread's recent
// measures if font, text, flags and wrap width all match, otherwise from a fresh measure that is
// then remembered. During loading it does nothing, since the properties it depends on may still be
// on their way; Loaded calls it again.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // A wrapping label 120 wide starts from a rectangle 120 wide and 0 high. Without wrapping the
  // width starts at 0, which is also the key's mark for "does not wrap".
  TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
  String text = Caption();
  // A blank stands in for an empty caption, so that the label keeps the height of a line and does
  // not collapse.
  if (text.isEmpty()) text = QStringLiteral(" ");
  TTextFormat f = TextFormat();
  f.Include(tfCalcRect);
  const QFont& font = Font()->QtFont();
  auto& extents = LabelExtents();
  // The cheap comparisons come first and the font last. The pointer is used at once and not kept,
  // as it points into the store.
  if (const TLabelExtent* known = extents.Find([&](const TLabelExtent& E) {
        return E.Width == r.Right && E.Format == f.Bits() && E.Text == text && E.Font == font;
      })) {
    r = known->Measured;
  } else {
    // The key is filled in before the measure, because TextRect writes its result into r. Taken
    // afterwards, Width would hold the measured width, and later lookups with the asked width
    // would miss.
    TLabelExtent extent{font, text, f.Bits(), r.Right, {}};
    // Measured on a bitmap: a label has no canvas of its own before it is shown.
    TBitmap measure(1, 1);
    // The bitmap's canvas has a font of its own, so the label's must be copied in, or the measure
    // would be for the wrong font.
    measure.Canvas()->Font()->Assign(Font());
    measure.Canvas()->TextRect(r, text, f);
    extent.Measured = r;
    extents.Add(std::move(extent));
  }
  // Without wrapping, the edge that the text is aligned to stays in place. A label at 100, 80
  // wide, whose text now needs 50 moves to 130 when right-aligned, keeping its right edge at 180,
  // and to 115 when centred. The sum is done in 64 bits so that extreme positions cannot overflow
  // before ClampedPosition brings them into range.
  int64_t left = Left();
  if (!FWordWrap && FAlignment == taRightJustify) left += int64_t(Width()) - r.Width();
  else if (!FWordWrap && FAlignment == taCenter) left += (int64_t(Width()) - r.Width()) / 2;
  // A wrapping label keeps its width, or each measure would start from the last result and the box
  // would creep narrower.
  SetBounds(ClampedPosition(left), Top(), FWordWrap ? Width() : r.Width(), r.Height());
}

void TCustomLabel::TextChanged() { AdjustBounds(); }

// Makes up the measuring that AdjustBounds skipped while csLoading was set, which is why it
// follows the inherited Loaded.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// The inherited handling comes first; then the label is measured again, as the same text has
// another extent in the new font.
void TCustomLabel::CMFontChangedLabel(TMessage& Message) {
  DispatchInherited(TGraphicControl::OrvMessageMap, Message);
  AdjustBounds();
}

// ---- Edits ---------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomEdit, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TEdit, "StdCtrls", ORV_EDIT_PUBLISHED(), ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomEdit, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
                ORV_MESSAGE(WM_COPY, WMClipboard), ORV_MESSAGE(WM_CUT, WMClipboard),
                ORV_MESSAGE(WM_PASTE, WMClipboard))

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  // Assigned, not added to, so the inherited style is dropped. TCustomMemo takes csFixedHeight out
  // again, since a memo may have any height.
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  InitColor(clWindow, false);
  Brush()->SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

// Ready to be typed over; a click places the caret instead, and a memo keeps its caret.
void TCustomEdit::DoEnter() {
  // A pressed left button means that the focus came from a click, and selecting everything would
  // undo the caret place the user just chose.
  if (FAutoSelect && !Is<TCustomMemo>(this) && !KeyboardStateToShiftState().Contains(ssLeft))
    SelectAll();
  // Runs after the selection is made, so whatever the inherited method calls finds it in place and
  // can still change it.
  TWinControl::DoEnter();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PushOptions();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  PushOptions();
}

void TCustomEdit::SetMaxLength(int Value) {
  if (FMaxLength == Value) return;
  // A negative length is stored as 0, the published default.
  FMaxLength = std::max(Value, 0);
  PushOptions();
}

void TCustomEdit::SetPasswordChar(QChar Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  PushOptions();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  PushOptions();
}

void TCustomEdit::SetTextHint(const String& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  PushOptions();
}

// Converts the text already there, while later typing is converted in WidgetTextChanged. Going
// back to normal case leaves the text as it is, since the former case is not recorded.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (Value == ecUpperCase) SetText(Text().toUpper());
  else if (Value == ecLowerCase) SetText(Text().toLower());
}

// Hands the widget the state that the setters have stored so far, as they may have run before it
// was set up.
void TCustomEdit::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushOptions();
  PushText();
}

// Takes a text set by code to the other places that hold it. FollowText and PushText come before
// Change, so an OnChange handler finds FText, a memo's lines and the widget brought up to date.
// FModified is left alone here; WidgetTextChanged sets it for edits made in the widget.
void TCustomEdit::TextChanged() {
  FollowText();
  PushText();
  Change();
}

// Takes in an edit made in the widget. With ecUpperCase and FText "AB", a report of "ABc" becomes
// "ABC"; that is stored, pushed back because it differs from what the widget shows, marked as
// modified and announced through Change.
void TCustomEdit::WidgetTextChanged(const String& Value) {
  String text = Value;
  if (FCharCase == ecUpperCase) text = text.toUpper();
  else if (FCharCase == ecLowerCase) text = text.toLower();
  // Ends the round trip: when PushText makes the widget report the text it was just given, that
  // equals FText and nothing more happens, so OnChange does not run twice.
  if (text == FText) return;
  FText = text;
  FollowText();
  if (text != Value) PushText();
  FModified = true;
  Change();
}

// Silent while loading, so that texts read in with a form do not look like edits to its handlers.
void TCustomEdit::Change() {
  if (ComponentState().Contains(csLoading)) return;
  Changed();
  if (OnChange) OnChange(this);
}

int TCustomEdit::GetSelTextBuf(QChar* Buffer, int BufSize) {
  return CopyTextToBuffer(SelText(), Buffer, BufSize);
}

void TCustomEdit::SetSelTextBuf(const QChar* Buffer) { SetSelText(TextFromBuffer(Buffer)); }

// Claims the arrow keys and characters but neither Tab nor Enter, so Tab still moves the focus and
// Enter still reaches a default button. DLGC_HASSETSEL tells dialog code that the control
// understands selection messages.
void TCustomEdit::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

// The message map sends just WM_COPY, WM_CUT and WM_PASTE here, so the last branch can only be a
// paste. Another message mapped to this handler would paste too.
void TCustomEdit::WMClipboard(TMessage& Message) {
  if (Message.Msg == WM_COPY) CopyToClipboard();
  else if (Message.Msg == WM_CUT) CutToClipboard();
  else PasteFromClipboard();
}

// ---- Memos ---------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomMemo, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TMemo, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(true),
  ORV_PROPERTY(ImeMode, ImeMode, SetImeMode).Default(imDontCare),
  ORV_PROPERTY(ImeName, ImeName, SetImeName),
  ORV_PROPERTY(Lines, Lines, SetLines),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssNone),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WantReturns, WantReturns, SetWantReturns).Default(true),
  ORV_PROPERTY(WantTabs, WantTabs, SetWantTabs).Default(false),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomMemo, TCustomEdit, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeMemo),
  ORV_MESSAGE(CM_COLORCHANGED, CMColorChangedMemo))

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TStringList) {
  FControlStyle.Exclude(csFixedHeight);
  // Changes made directly to the list reach the memo's text through this handler.
  FLines->OnChange = Bind<&TCustomMemo::LinesChanged>(this);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() {
  // The handler goes before the list does, so that nothing the list reports while being destroyed
  // can call into a memo that is itself half destroyed.
  FLines->OnChange = {};
  delete FLines;
}

TStrings* TCustomMemo::Lines() const { return FLines; }
// Fills the memo's own list from Value, which stays with the caller. The text then follows through
// LinesChanged.
void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

// The memo's text is its lines joined by line breaks, without one after the last line.
void TCustomMemo::LinesChanged(TObject*) {
  // The list is being filled by FollowText, so the text already has this content; setting it again
  // would start a loop.
  if (FSyncing) return;
  String text = FLines->Text();
  // Takes off one line break: the lines "a" and "b" come as "a\r\nb\r\n" and become "a\r\nb".
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  SetText(text);
}

// Copies FText into the list, the opposite way to LinesChanged. FSyncing is held during the copy
// because SetText on the list fires its OnChange, which would otherwise set the memo's text again
// from here.
void TCustomMemo::FollowText() {
  if (FSyncing) return;
  FSyncing = true;
  FLines->SetText(FText);
  FSyncing = false;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  PushOptions();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  PushOptions();
}

void TCustomMemo::CMColorChangedMemo(TMessage& Message) {
  DispatchInherited(TCustomMemo::OrvMessageMap, Message);
  PushOptions();
}

// Builds on the same flags as a plain edit. WantTabs adds DLGC_WANTTAB, so Tab is typed into the
// memo and no longer moves the focus. WantReturns adds DLGC_WANTALLKEYS, so Enter starts a new
// line where it would otherwise press the form's default button.
void TCustomMemo::WMGetDlgCodeMemo(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
}

// ---- Buttons -------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TButtonControl, "StdCtrls")

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // Clicks come from the widget (mouse and keyboard alike), not from the mouse messages.
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Include(csSetCaption);
  InitColor(clBtnFace, true);
  Brush()->SetColor(clBtnFace);
  SetTabStop(true);
}

void TButtonControl::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PushCaption();
}

// Stores and pushes the new state before Click, so a handler reads the state it is being told
// about. A change made by code clicks just as the user's does, unless ClicksOnChange says no. The
// early return also keeps a repeated report of the same state from clicking again.
void TButtonControl::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  PushState();
  if (ClicksOnChange()) Click();
}

// False while a form is loading, when states are merely being restored, and while
// SetCheckedQuietly holds clicks back.
bool TButtonControl::ClicksOnChange() const {
  return !FClicksDisabled && !ComponentState().Contains(csLoading);
}

TClass TButtonControl::GetActionLinkClass() const { return ActionLinkClass<TButtonActionLink>(); }

// ---- Links of buttons to their actions ----

ORV_IMPLEMENT_CLASS(TButtonActionLink, "StdCtrls")
ORV_IMPLEMENT_CLASS(TPushButtonActionLink, "StdCtrls")

TButtonActionLink::TButtonActionLink(TControl* AClient)
    : TWinControlActionLink(AClient), FButton(Is<TButtonControl>(AClient)) {}

// A button follows its action for as long as both have the same check. Once they differ, the
// button counts as set on its own and SetChecked leaves it alone. FButton is null when the client
// is not a TButtonControl, and then nothing is linked.
bool TButtonActionLink::IsCheckedLinked() const {
  TCustomAction* action = CustomAction();
  return action && FButton && FButton->Checked() == action->Checked();
}

namespace {
// Changes the check without a click. An action that updates its button would otherwise set off the
// button's Click, as if the user had pressed it.
void SetCheckedQuietly(TButtonControl* Button, bool Value) {
  const bool disabled = Button->ClicksDisabled();
  Button->SetClicksDisabled(true);
  // Puts back the value found on entry, not plain false, so a call made while clicks are already
  // disabled leaves them disabled. It runs on an exception as well.
  auto restore = ScopeExit([Button, disabled] { Button->SetClicksDisabled(disabled); });
  Button->SetChecked(Value);
}
}  // namespace

void TButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) SetCheckedQuietly(FButton, Value);
}

void TButtonActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  TWinControlActionLink::ApplyAction(Action, CheckDefaults);
  // With CheckDefaults, a button that is already checked keeps its check and one that is unchecked
  // takes the action's. Without it, the action's value wins in both cases.
  if (FButton && (!CheckDefaults || !FButton->Checked()))
    SetCheckedQuietly(FButton, Action->Checked());
}

// Like the check, the image counts as linked while button and action have the same index. Taking a
// plain TControl lets links of different classes ask; anything but a TCustomButton is simply not
// linked.
bool IsButtonImageLinked(TCustomAction* Action, TControl* Button) {
  auto* button = Is<TCustomButton>(Button);
  return Action && button && button->ImageIndex() == Action->ImageIndex();
}

// With CheckDefaults an index is written only over -1, the value of a button without an image: a
// button set to 3 keeps its 3, but takes the action's index when CheckDefaults is false. Action
// must not be null here.
void ApplyButtonImage(TCustomAction* Action, TControl* Button, bool CheckDefaults) {
  auto* button = Is<TCustomButton>(Button);
  if (button && (!CheckDefaults || button->ImageIndex() == -1))
    button->SetImageIndex(Action->ImageIndex());
}

bool TPushButtonActionLink::IsImageIndexLinked() const {
  return IsButtonImageLinked(CustomAction(), Button());
}

void TPushButtonActionLink::SetImageIndex(int Value) {
  // The cast holds because IsImageIndexLinked is true just for a TCustomButton.
  if (IsImageIndexLinked()) static_cast<TCustomButton*>(Button())->SetImageIndex(Value);
}

void TPushButtonActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  TButtonActionLink::ApplyAction(Action, CheckDefaults);
  ApplyButtonImage(Action, Button(), CheckDefaults);
}

// Passes on the caption and the state, both of which may have been set before the widget was.
void TButtonControl::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushCaption();
  PushState();
}

ORV_IMPLEMENT_CLASS(TCustomButton, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TButton, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Cancel, Cancel, SetCancel).Default(false),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(CommandLinkHint, CommandLinkHint, SetCommandLinkHint),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Default, Default, SetDefault).Default(false),
  ORV_PROPERTY(DisabledImageIndex, DisabledImageIndex, SetDisabledImageIndex).Default(-1),
  ORV_PROPERTY(DropDownMenu, DropDownMenu, SetDropDownMenu),
  ORV_PROPERTY(ElevationRequired, ElevationRequired, SetElevationRequired).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(HotImageIndex, HotImageIndex, SetHotImageIndex).Default(-1),
  ORV_PROPERTY(ImageAlignment, ImageAlignment, SetImageAlignment)
      .Default(imagealign::iaLeft),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(ImageMargins, ImageMargins, SetImageMargins),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(ModalResult, ModalResult, SetModalResult)
      .Type(&TModalResult_OrvTypeInfo)
      .Default(mrNone),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(PressedImageIndex, PressedImageIndex, SetPressedImageIndex).Default(-1),
  ORV_PROPERTY(SelectedImageIndex, SelectedImageIndex, SetSelectedImageIndex).Default(-1),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Style, Style, SetStyle).Default(bsPushButton),
  ORV_PROPERTY(StylusHotImageIndex, StylusHotImageIndex, SetStylusHotImageIndex).Default(-1),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(false),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDropDownClick, OnDropDownClick, OnDropDownClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomButton, TWinControl, ORV_MESSAGE(CM_DIALOGKEY, CMDialogKey))

ORV_IMPLEMENT_PUBLISHED(TImageMargins, "StdCtrls",
  ORV_PROPERTY(Left, Left, SetLeft).Default(0),
  ORV_PROPERTY(Top, Top, SetTop).Default(0),
  ORV_PROPERTY(Right, Right, SetRight).Default(0),
  ORV_PROPERTY(Bottom, Bottom, SetBottom).Default(0))

void TImageMargins::Assign(TPersistent* Source) {
  // Copies the fields directly, so that OnChange runs once for the whole set and not once for each
  // margin. Sources of other classes are left to TPersistent::Assign.
  if (auto* margins = Is<TImageMargins>(Source)) {
    FLeft = margins->FLeft;
    FTop = margins->FTop;
    FRight = margins->FRight;
    FBottom = margins->FBottom;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

// AMargin refers to the field being set, so one method can serve all four sides. Setting the same
// value again stays silent.
void TImageMargins::SetMargin(int& AMargin, int Value) {
  if (AMargin == Value) return;
  AMargin = Value;
  if (OnChange) OnChange(this);
}

TCustomButton::TCustomButton(TComponent* AOwner)
    : TButtonControl(AOwner), FImageChangeLink(new TChangeLink),
      FImageMargins(new TImageMargins) {
  SetBounds(0, 0, 75, 25);
  // A change in the image list and a change in the margins end in the same handler, since both
  // call for the button's look to be pushed again.
  FImageChangeLink->OnChange = Bind<&TCustomButton::ImagesChanged>(this);
  FImageMargins->OnChange = Bind<&TCustomButton::ImagesChanged>(this);
}

TCustomButton::~TCustomButton() {
  // Has to come first: SetImages passes FImageChangeLink on to part it from the list, so the link
  // must still exist. Deleted earlier, it would leave the list with a pointer to a freed link.
  SetImages(nullptr);
  delete FImageChangeLink;
  delete FImageMargins;
}

// The look is pushed only if ReplaceImageList reports that the list was really replaced.
void TCustomButton::SetImages(TCustomImageList* Value) {
  if (!ReplaceImageList(FImages, Value, FImageChangeLink, this)) return;
  PushLook();
}

// AIndex refers to the index field that changes, which lets one method serve several image
// indexes.
void TCustomButton::SetIndex(int& AIndex, int Value) { SetLookField(AIndex, Value); }

void TCustomButton::ImagesChanged(TObject*) { PushLook(); }

// Copies the values into the button's own margins, and the caller keeps its object. The look is
// updated through the OnChange bound in the constructor.
void TCustomButton::SetImageMargins(TImageMargins* Value) { FImageMargins->Assign(Value); }

// Asks to be told when the menu is destroyed, so that Notification can drop the pointer; the
// former menu no longer needs to tell.
void TCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomButton::SetStyle(TButtonStyle Value) { SetLookField(FStyle, Value); }

void TCustomButton::SetCommandLinkHint(const String& Value) {
  SetLookField(FCommandLinkHint, Value);
}

void TCustomButton::SetElevationRequired(bool Value) { SetLookField(FElevationRequired, Value); }

void TCustomButton::SetWordWrap(bool Value) { SetLookField(FWordWrap, Value); }

// The event comes first and the menu is looked up after it, so a handler can choose or fill the
// menu just before it opens.
void TCustomButton::DropDownClick() {
  if (OnDropDownClick) OnDropDownClick(this);
  if (!FDropDownMenu) return;
  // The lower left corner of the button in screen coordinates, so the menu opens directly beneath
  // it.
  const TPoint below = ClientToScreen(Point(0, Height()));
  // Set before Popup so that code run by the menu can tell which button opened it.
  FDropDownMenu->SetPopupComponent(this);
  FDropDownMenu->Popup(below.X, below.Y);
}

void TCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Goes through SetImages and does not merely clear the pointer, because the change link has to
  // be parted from the list and the look pushed without images. For the menu, clearing the pointer
  // is enough.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

TClass TCustomButton::GetActionLinkClass() const {
  return ActionLinkClass<TPushButtonActionLink>();
}

// The form gets its modal result before the inherited Click, so a handler run from there can still
// change it, for instance back to mrNone to keep a dialog open. With mrNone on the button, or
// without a parent form, the form is left alone.
void TCustomButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TCustomButton::CMDialogKey(TWMKey& Message) {
  // A default button answers Enter and a cancel button Escape; one that is both answers either
  // key.
  const bool mine = (FDefault && Message.CharCode == VK_RETURN) ||
                    (FCancel && Message.CharCode == VK_ESCAPE);
  // The key must come without Shift, Ctrl or Alt, and a hidden or disabled button does not react.
  // In those cases Result is left untouched, so the key does not count as handled.
  if (mine && KeyDataToShiftState(Message.KeyData).Bits() == 0 && IsVisibleForLayout() &&
      Enabled()) {
    Click();
    Message.Result = 1;
  }
}

// ---- Check boxes and radio buttons ---------------------------------------------------------

// Check boxes and radio buttons publish the same members but for the check box's third state
// and the radio button's tab stop (False: the checked button of a group is the tab stop).
#define ORV_CHECK_PROPERTIES(...)                                                              \
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),                                        \
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taRightJustify),                    \
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),           \
  ORV_PROPERTY(Caption, Caption, SetCaption),                                                  \
  ORV_PROPERTY(Checked, Checked, SetChecked).Default(false),                                   \
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),                   \
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),                                      \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                    \
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),                       \
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),                        \
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),                           \
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),                                            \
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),       \
  __VA_ARGS__,                                                                                 \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),                                    \
  ORV_PROPERTY(OnClick, OnClick, OnClick),                                                     \
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),                                                     \
  ORV_PROPERTY(OnExit, OnExit, OnExit),                                                        \
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),                                               \
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),                                         \
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp)

ORV_IMPLEMENT_CLASS(TCustomCheckBox, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TCheckBox, "StdCtrls",
  ORV_PROPERTY(AllowGrayed, AllowGrayed, SetAllowGrayed).Default(false),
  ORV_CHECK_PROPERTIES(
    ORV_PROPERTY(State, State, SetState).Default(cbUnchecked),
    ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
    ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true)),
  ORV_DRAG_PROPERTIES)
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
}

// A box that is gray when the third state is withdrawn falls back to unchecked through SetState,
// which pushes the change and may click. Only clicks heed AllowGrayed: code can still set cbGrayed
// while it is off, and the next click then leads to unchecked.
void TCustomCheckBox::SetAllowGrayed(bool Value) {
  FAllowGrayed = Value;
  if (!Value && FState == cbGrayed) SetState(cbUnchecked);
}

// A click moves unchecked -> checked -> grayed (when allowed) -> unchecked.
void TCustomCheckBox::WidgetClicked() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

ORV_IMPLEMENT_PUBLISHED(TRadioButton, "StdCtrls",
  ORV_CHECK_PROPERTIES(
    ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
    ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false)),
  ORV_DRAG_PROPERTIES)

// Only the checked button of a group is a tab stop: Tab enters the group at its choice.
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 113, 17);
}

// Checks or unchecks the button and keeps its group to one choice. When B is checked while A was,
// B stores and pushes its state, A is unchecked, and only then does B click. A's own call returns
// before the loop and the click, so it neither touches B nor tells its handlers.
void TRadioButton::SetState(TCheckBoxState Value) {
  // Done before the comparison, so that graying an unchecked radio button counts as no change.
  if (Value == cbGrayed) Value = cbUnchecked;
  if (FState == Value) return;
  FState = Value;
  SetTabStop(Value == cbChecked);
  PushState();
  if (Value != cbChecked) return;
  // The group is made up of the radio buttons with the same parent, so two independent groups need
  // separate parents, such as two group boxes.
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = Is<TRadioButton>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  // Comes last so that a handler finds the whole group settled, with the others already unchecked.
  if (ClicksOnChange()) Click();
}

// Clicking a checked radio button leaves it checked.
void TRadioButton::WidgetClicked() {
  // SetState would return early here because nothing changes, so the state is pushed directly,
  // which restores the mark if the click altered it in the widget.
  if (FState == cbChecked) PushState();
  else SetChecked(true);
}

// ---- Group boxes ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomGroupBox, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TGroupBox, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomGroupBox, TWinControl,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedGroup))

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // csAcceptsControls is what lets other controls be placed inside the box.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks, csReplicatable, csParentBackground};
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 185, 105);
}

namespace {
// The height of one line in the font, measured on a small bitmap so that no widget is needed. It
// does not depend on the caption, so a box with an empty caption reserves the same room at the
// top.
int TextHeightOf(TFont* Font) {
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font);
  return measure.Canvas()->TextHeight(QStringLiteral("0"));
}
}  // namespace

// Children align below the caption and inside the frame.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // If the inherited rectangle is 0, 0, 185, 105 and a line is 13 high, children get 2, 15, 183,
  // 103: the line plus 2 at the top, and 2 on each other side for the frame.
  Rect.Top += TextHeightOf(Font());
  Rect.Left += 2;
  Rect.Top += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

void TCustomGroupBox::TextChanged() { PushCaption(); }

void TCustomGroupBox::CMFontChangedGroup(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  // The room for the caption depends on the font's height, so aligned children have to be placed
  // again by AdjustClientRect's new result.
  Realign();
}

// ---- Static text ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomStaticText, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TStaticText, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(sbsNone),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FocusControl, FocusControl, SetFocusControl),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowAccelChar, ShowAccelChar, SetShowAccelChar).Default(true),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomStaticText, TWinControl,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedStatic))

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 65, 17);
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PushOptions();
}

void TCustomStaticText::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

// The border counts in the measured size, so the bounds follow once the style has been pushed.
void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  PushOptions();
  AdjustBounds();
}

// Works as in the label: the free notification lets the pointer be cleared in Notification before
// it can go stale.
void TCustomStaticText::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Changes both what is shown and how wide it is, since DisplayText leaves out the accelerator
// marks only when this is on.
void TCustomStaticText::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  PushOptions();
  AdjustBounds();
}

void TCustomStaticText::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PushOptions();
}

// "&&" shows one ampersand; a single one marks the accelerator and is not shown.
String TCustomStaticText::DisplayText() const {
  if (!FShowAccelChar) return FText;
  String shown;
  shown.reserve(FText.size());
  for (qsizetype i = 0; i < FText.size(); ++i) {
    // Skips the mark and takes the character after it, whatever that is: "Save && E&xit" becomes
    // "Save & Exit". A lone "&" at the very end has nothing to mark and is dropped by the next
    // branch.
    if (FText[i] == u'&' && i + 1 < FText.size()) ++i;
    else if (FText[i] == u'&') continue;
    shown += FText[i];
  }
  return shown;
}

// Fits the control to its text in one line plus the border. Unlike a label it keeps its left edge
// whatever the alignment, does not wrap, and measures afresh on each call.
void TCustomStaticText::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  // Measures the text as shown; counting the accelerator marks would make the control too wide.
  String text = DisplayText();
  if (text.isEmpty()) text = QStringLiteral(" ");
  const TSize size = measure.Canvas()->TextExtent(text);
  // The border takes 2 on each side, so a text of 50 by 13 gives 54 by 17. The sums are done in 64
  // bits, so a huge extent is cut by ClampedExtent and does not overflow.
  const int border = FBorderStyle == sbsNone ? 0 : 2;
  SetBounds(Left(), Top(), ClampedExtent(int64_t(size.cx) + 2 * border),
            ClampedExtent(int64_t(size.cy) + 2 * border));
}

void TCustomStaticText::TextChanged() {
  PushOptions();
  AdjustBounds();
}

// The size could not be set while the form was loading, so it is set now.
void TCustomStaticText::Loaded() {
  TWinControl::Loaded();
  AdjustBounds();
}

void TCustomStaticText::CMFontChangedStatic(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  AdjustBounds();
}

// ---- Scroll bars ---------------------------------------------------------------------------

ORV_IMPLEMENT_EVENT(TScrollEvent, "Sender", "ScrollCode", "ScrollPos")

ORV_IMPLEMENT_PUBLISHED(TScrollBar, "StdCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Kind, Kind, SetKind).Default(sbHorizontal),
  ORV_PROPERTY(LargeChange, LargeChange, SetLargeChange).Default(1),
  ORV_PROPERTY(Max, Max, SetMax).Default(100),
  ORV_PROPERTY(Min, Min, SetMin).Default(0),
  ORV_PROPERTY(PageSize, PageSize, SetPageSize).Default(0),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(SmallChange, SmallChange, SetSmallChange).Default(1),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnScroll, OnScroll, OnScroll),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TScrollBar, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode))

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  InitColor(clBtnFace, false);
  SetTabStop(true);
  SetBounds(0, 0, 121, 17);
}

// A vertical bar made from a horizontal one turns its bounds.
void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // A bar of 121 by 17 becomes 17 by 121. While loading, the stored bounds already belong to the
  // stored kind, and turning them would spoil them.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  PushRange();
}

// Sets position and range in one step, so that no half-changed range is ever checked or pushed.
// The position is clamped into the new range, and OnChange follows only if it really moved.
void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Checked before anything is stored, so a refused call leaves the bar as it was. The range 0 to
  // 100 has 101 places, hence a page of 101 passes and 102 does not. The page test waits during
  // loading, as the properties arrive one by one and may not fit together yet.
  if (AMax < AMin || (FPageSize > 0 && FPageSize > AMax - AMin + 1 &&
                      !ComponentState().Contains(csLoading)))
    throw EInvalidOperation(QStringLiteral("Scrollbar property out of range"));
  FMin = AMin;
  FMax = AMax;
  // HighestPosition is asked after the new range is stored. The inner max keeps the upper bound
  // from falling below FMin, as std::clamp requires its bounds in order.
  APosition = std::clamp(APosition, FMin, std::max(FMin, HighestPosition()));
  const bool moved = APosition != FPosition;
  FPosition = APosition;
  PushRange();
  if (moved) Change();
}

// Accepts a page from 0 up to the number of places in the range, except that while loading the
// upper bound is not checked, because Min and Max may still follow.
void TScrollBar::SetPageSize(int Value) {
  if (FPageSize == Value) return;
  if (Value < 0 || (Value > FMax - FMin + 1 && !ComponentState().Contains(csLoading)))
    throw EInvalidOperation(QStringLiteral("Scrollbar property out of range"));
  FPageSize = Value;
  // Clamps the present position again with the new page size in force, and runs Change if that
  // moves it.
  SetParams(FPosition, FMin, FMax);
  PushRange();
}

void TScrollBar::Change() {
  if (ComponentState().Contains(csLoading)) return;
  Changed();
  if (OnChange) OnChange(this);
}

// ScrollPos is passed by reference, so a handler can put another position in place of the proposed
// one.
void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Where each kind of scroll goes; OnScroll has the last word.
void TScrollBar::WidgetScrolled(TScrollCode Code, int Pos) {
  // Steps start from the bar's own position; the widget's Pos counts only when the thumb is placed
  // or dragged. At the end of a scroll the position stays as it is, yet OnScroll still hears of
  // it.
  int pos = FPosition;
  switch (Code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scPosition: case scTrack: pos = Pos; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    case scEndScroll: break;
  }
  // Clamped before the event, so a handler is offered a position within the range: from 3, a line
  // up of 5 with Min 0 gives -2, which becomes 0.
  pos = std::clamp(pos, FMin, std::max(FMin, HighestPosition()));
  Scroll(Code, pos);
  // Stored after OnScroll, so during that event Position still reads the old value and a handler
  // can compare the two.
  SetPosition(pos);
}

// The arrow keys move the bar and must not be taken for moving the focus; Tab stays with the form.
void TScrollBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// Makes the published controls known to the class registry. The flag is set before the
// registering, so a second call, even one made from within it, returns at once.
void RegisterStdControls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(),
                   TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TGroupBox::StaticClass(),
                   TStaticText::StaticClass(), TScrollBar::StaticClass(),
                   TFileLink::StaticClass()});
}

}  // namespace orv
