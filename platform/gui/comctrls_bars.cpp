/*
 * Lays out and paints two kinds of bar: a tool bar with its buttons and their action links, and a
 * cool bar whose bands each can hold a control. Setters that affect geometry lead to one layout
 * pass: a button calls its bar's Relayout, a band goes through its collection to BandsChanged, and
 * both end in AlignControls. That pass runs under FLayingOut, so the SetBounds calls it makes
 * start no second pass; while a form loads it is put off until Loaded. Buttons and tool bar point
 * at each other, and both ends must be cut when either goes. The cool bar stores no rectangles:
 * painting, hit testing and dragging each ask Layout, which works in horizontal terms that Turned
 * converts for a vertical bar.
 */
#include "platform/gui/comctrls_bars.h"

#include "platform/gui/comctrls_common.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TTBCustomDrawBtnEvent, "Sender", "Button", "State", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TTBAdvancedCustomDrawBtnEvent, "Sender", "Button", "State", "Stage", "Flags",
                    "DefaultDraw")
ORV_IMPLEMENT_EVENT(TTBButtonEvent, "ToolBar", "Button")
ORV_IMPLEMENT_EVENT(TTBCustomizeQueryEvent, "Sender", "Index", "Allow")
ORV_IMPLEMENT_EVENT(TTBNewButtonEvent, "Sender", "Index", "Button")

namespace {
// Pixels at a button's right end that belong to the arrow. ButtonExtent adds them, MouseDown tests
// for them and Paint draws in them, so all three must use this one value.
constexpr int kDropArrowWidth = 12;
// Pixels at a band's start kept for the two grip lines. HeaderWidth counts them and Paint starts
// the image or text right after them.
constexpr int kGripWidth = 8;

// Light falls from the top left: a lowered edge is dark there and light at the bottom right, any
// other style the reverse. esNone would come out as raised, so PaintEdges skips it before calling.
void EdgeColors(TEdgeStyle Style, TColor& TopLeft, TColor& BottomRight) {
  TopLeft = Style == esLowered ? clBtnShadow : clBtnHighlight;
  BottomRight = Style == esLowered ? clBtnHighlight : clBtnShadow;
}
}  // namespace

// ---- Tool windows --------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TToolWindow, "ComCtrls")

TToolWindow::TToolWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csDoubleClicks, csOpaque};
  InitColor(clBtnFace, false);
}

// The three edge setters realign as well as repaint, because AdjustClientRect takes the edge's
// thickness away from the room the children get.
void TToolWindow::SetEdgeBorders(TEdgeBorders Value) {
  FEdgeBorders = Value;
  Realign();
  Invalidate();
}

void TToolWindow::SetEdgeInner(TEdgeStyle Value) {
  FEdgeInner = Value;
  Realign();
  Invalidate();
}

void TToolWindow::SetEdgeOuter(TEdgeStyle Value) {
  FEdgeOuter = Value;
  Realign();
  Invalidate();
}

// Thickness of the edge on one chosen side, 0 to 2: one pixel for each of the two styles that is
// not esNone. An inner raised and an outer lowered edge give 2.
int TToolWindow::EdgeWidth() const {
  return (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
}

// Keeps children off the painted edge. Only the sides in FEdgeBorders lose room, by the same
// number of pixels that PaintEdges draws there; the two must change together.
void TToolWindow::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const int w = EdgeWidth();
  if (FEdgeBorders.Contains(ebLeft)) Rect.Left += w;
  if (FEdgeBorders.Contains(ebTop)) Rect.Top += w;
  if (FEdgeBorders.Contains(ebRight)) Rect.Right -= w;
  if (FEdgeBorders.Contains(ebBottom)) Rect.Bottom -= w;
}

// The outer edge first, then the inner one inside it, on the chosen sides.
void TToolWindow::PaintEdges() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  for (TEdgeStyle style : {FEdgeOuter, FEdgeInner}) {
    if (style == esNone) continue;
    TColor topLeft, bottomRight;
    EdgeColors(style, topLeft, bottomRight);
    if (FEdgeBorders.Contains(ebTop)) {
      c->Pen()->SetColor(topLeft);
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
    }
    if (FEdgeBorders.Contains(ebLeft)) {
      c->Pen()->SetColor(topLeft);
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Left, r.Bottom);
    }
    if (FEdgeBorders.Contains(ebBottom)) {
      c->Pen()->SetColor(bottomRight);
      // Right and Bottom lie one past the last pixel, so the lines on these two sides are drawn
      // one pixel further in.
      c->MoveTo(r.Left, r.Bottom - 1);
      c->LineTo(r.Right, r.Bottom - 1);
    }
    if (FEdgeBorders.Contains(ebRight)) {
      c->Pen()->SetColor(bottomRight);
      c->MoveTo(r.Right - 1, r.Top);
      c->LineTo(r.Right - 1, r.Bottom);
    }
    // Only sides that have an edge move inwards before the inner style is drawn. With ebTop alone
    // the inner line lies directly under the outer one and runs over the full width.
    if (FEdgeBorders.Contains(ebLeft)) ++r.Left;
    if (FEdgeBorders.Contains(ebTop)) ++r.Top;
    if (FEdgeBorders.Contains(ebRight)) --r.Right;
    if (FEdgeBorders.Contains(ebBottom)) --r.Bottom;
  }
}

// ---- Tool buttons --------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TToolButton, "ComCtrls",
  ORV_PROPERTY(AllowAllUp, AllowAllUp, SetAllowAllUp).Default(false),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Down, Down, SetDown).Default(false),
  ORV_PROPERTY(DropdownMenu, DropdownMenu, SetDropdownMenu),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Grouped, Grouped, SetGrouped).Default(false),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(Indeterminate, Indeterminate, SetIndeterminate).Default(false),
  ORV_PROPERTY(Marked, Marked, SetMarked).Default(false),
  ORV_PROPERTY(MenuItem, MenuItem, SetMenuItem),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Style, Style, SetStyle).Default(tbsButton),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(Wrap, Wrap, SetWrap).Default(false),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp))

ORV_MESSAGE_MAP(TToolButton, TGraphicControl,
  ORV_MESSAGE(CM_MOUSEENTER, CMMouseEnterTool),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveTool))

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csClickEvents};
  SetBounds(0, 0, 23, 22);
}

// Leaving the bar here keeps a dead pointer out of its button lists. When the bar goes first, its
// destructor has already cleared FToolBar and nothing is done.
TToolButton::~TToolButton() {
  if (FToolBar) FToolBar->RemoveButton(this);
}

// Membership of a tool bar follows the parent. The old bar is left before the new one is joined,
// so the button is never in two lists; a parent that is no tool bar gives a null bar and the
// button just leaves.
void TToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  auto* bar = Is<TToolBar>(AParent);
  if (FToolBar && FToolBar != bar) FToolBar->RemoveButton(this);
  if (bar && FToolBar != bar) bar->InsertButton(this);
}

// The tool bar decides a button's place and size; a separator keeps its own width.
void TToolButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A size or place set from outside starts a layout, in which a visible button is given its
  // computed place again. The calls the layout itself makes are held off by the flag.
  if (FToolBar && !FToolBar->FLayingOut) FToolBar->Relayout();
}

// The menu and the menu item belong to others and may be freed first. The setters ask for a free
// notification, and this is where it arrives and the pointer is dropped.
void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
  if (AComponent == FMenuItem) FMenuItem = nullptr;
}

// The place in the bar's own order, not among the parent's controls; -1 without a bar or when the
// bar's list does not hold the button.
int TToolButton::Index() const {
  if (!FToolBar) return -1;
  const auto& b = FToolBar->FButtons;
  auto it = std::find(b.begin(), b.end(), this);
  return it == b.end() ? -1 : int(it - b.begin());
}

void TToolButton::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (FToolBar) FToolBar->Relayout();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  // The last button down in a group without AllowAllUp stays down.
  if (!Value && FGrouped && FStyle == tbsCheck && !FAllowAllUp &&
      !ComponentState().Contains(csLoading))
    return;
  // The flag is set before the neighbours are released, and only going down touches them: bringing
  // a button up presses no other one.
  FDown = Value;
  if (Value) UpdateGroup();
  Invalidate();
}

// Grouped check buttons next to each other form a group: one of them is down at most.
void TToolButton::UpdateGroup() {
  if (!FToolBar || !FGrouped || FStyle != tbsCheck) return;
  const auto& b = FToolBar->FButtons;
  // Walks left and then right from this button and stops at the first one that is not a grouped
  // check button. With A B separator C D, all four grouped check buttons, pressing B releases A
  // and leaves C and D alone.
  const int at = Index();
  auto member = [](TToolButton* t) { return t->FGrouped && t->FStyle == tbsCheck; };
  for (int i = at - 1; i >= 0 && member(b[size_t(i)]); --i) {
    // Written straight to the field: SetDown would refuse to bring up a grouped button without
    // AllowAllUp, and the old one would stay down.
    b[size_t(i)]->FDown = false;
    b[size_t(i)]->Invalidate();
  }
  for (int i = at + 1; i < int(b.size()) && member(b[size_t(i)]); ++i) {
    b[size_t(i)]->FDown = false;
    b[size_t(i)]->Invalidate();
  }
}

// The free notification moves from the old menu to the new one, so that Notification hears of the
// menu now held. Null simply lets go of the old one.
void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TToolButton::SetMenuItem(TMenuItem* Value) {
  if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
  FMenuItem = Value;
  if (Value) {
    Value->FreeNotification(this);
    // The item's caption is taken over at the time of assignment. While a form loads it is not, so
    // a caption read from the form is not overwritten.
    if (!ComponentState().Contains(csLoading)) SetCaption(Value->Caption());
  }
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool Value) {
  FIndeterminate = Value;
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  FMarked = Value;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // ButtonExtent takes a separator's or divider's width from the button itself, so one changed to
  // such a style at run time gets a narrow 8 pixels. While loading, the width read from the form
  // stands.
  if ((Value == tbsSeparator || Value == tbsDivider) && !ComponentState().Contains(csLoading))
    SetWidth(8);
  if (FToolBar) FToolBar->Relayout();
  Invalidate();
}

// Wrap ends the row after this button; the next one shown starts a new row in AlignControls.
void TToolButton::SetWrap(bool Value) {
  FWrap = Value;
  if (FToolBar) FToolBar->Relayout();
}

void TToolButton::TextChanged() {
  TGraphicControl::TextChanged();
  if (FToolBar && FToolBar->ShowCaptions()) FToolBar->Relayout();
  Invalidate();
}

// Brings the button up past the group rule that SetDown keeps. The action link needs this to show
// an unchecked action on the last button down of a group.
void TToolButton::Release() {
  if (!FDown) return;
  FDown = false;
  Invalidate();
}

TClass TToolButton::GetActionLinkClass() const {
  return ActionLinkClass<TToolButtonActionLink>();
}

// ---- The link of a tool button to its action ----

ORV_IMPLEMENT_CLASS(TToolButtonActionLink, "ComCtrls")

TToolButtonActionLink::TToolButtonActionLink(TControl* AClient)
    : TControlActionLink(AClient), FButton(Is<TToolButton>(AClient)) {}

// A property counts as linked while the button still shows the action's value; one set differently
// on the button is left alone. The setters below test this against the action's present value, so
// they carry a change over only when called before the action takes the new value.
bool TToolButtonActionLink::IsCheckedLinked() const {
  TCustomAction* action = CustomAction();
  return action && FButton && FButton->Down() == action->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() const {
  TCustomAction* action = CustomAction();
  return action && FButton && FButton->ImageIndex() == action->ImageIndex();
}

// Only actions of the TCustomControlAction kind have a drop-down menu; for another action the menu
// is never linked.
bool TToolButtonActionLink::IsDropdownMenuLinked() const {
  auto* action = Is<TCustomControlAction>(Action());
  return action && FButton && FButton->DropdownMenu() == action->DropdownMenu();
}

// An unchecked action brings its button up, also the last one down of a group.
void TToolButtonActionLink::ShowChecked(bool Value) {
  FButton->SetDown(Value);
  // SetDown may have refused to bring up a grouped button, so Release finishes the job. When
  // SetDown did work, Release finds the button up and returns.
  if (!Value) FButton->Release();
}

void TToolButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) ShowChecked(Value);
}

void TToolButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FButton->SetImageIndex(Value);
}

void TToolButtonActionLink::SetDropdownMenu(TPopupMenu* Value) {
  if (IsDropdownMenuLinked()) FButton->SetDropdownMenu(Value);
}

// Copies the action's state to the button. With CheckDefaults, only what still has its default is
// filled in: a button that is up, has ImageIndex -1 or has no drop-down menu. A button given
// ImageIndex 3 beforehand keeps it.
void TToolButtonActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  TControlActionLink::ApplyAction(Action, CheckDefaults);
  if (!FButton) return;
  if (!CheckDefaults || !FButton->Down()) ShowChecked(Action->Checked());
  if (!CheckDefaults || FButton->ImageIndex() == -1) FButton->SetImageIndex(Action->ImageIndex());
  if (auto* control = Is<TCustomControlAction>(Action);
      control && (!CheckDefaults || !FButton->DropdownMenu()))
    FButton->SetDropdownMenu(control->DropdownMenu());
}

// Tells whether the arrow part exists, for width, painting and mouse alike. The style alone is
// enough; an action with EnableDropdown adds it to other styles, but not to separators and
// dividers.
bool TToolButton::HasDropdown() const {
  if (FStyle == tbsDropDown) return true;
  auto* action = Is<TCustomControlAction>(Action());
  return action && action->EnableDropdown() && FStyle != tbsSeparator && FStyle != tbsDivider;
}

// True when a menu was really opened. Without a bar there is nobody to place it, and TrackMenu
// returns false when the menu item has no sub-items and no drop-down menu is set.
bool TToolButton::CheckMenuDropdown() {
  return FToolBar && (FDropdownMenu || FMenuItem) && FToolBar->TrackMenu(this);
}

// A check button toggles (a grouped one goes down and stays down); then OnClick, or the
// menu item's click.
void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // With Grouped and no AllowAllUp a click asks for down, whatever the state was, so clicking the
  // button already down changes nothing. In the other cases it toggles. This comes before the
  // handler, which therefore sees the new Down.
  if (FStyle == tbsCheck) SetDown(FGrouped && !FAllowAllUp ? true : !FDown);
  // An OnClick handler on the button takes precedence: the menu item is clicked only when there is
  // none.
  if (FMenuItem && !OnClick) {
    FMenuItem->Click();
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // The arrow part is the last 12 pixels: in a button 35 wide, X from 23 on drops the menu. The
  // whole button does so when its menu item has sub-items and no drop-down menu is set.
  if (Button != mbLeft || !Enabled()) return;
  // A button standing for a menu item with sub-items drops them wherever it is pressed.
  if ((HasDropdown() && X >= Width() - kDropArrowWidth) ||
      (FMenuItem && FMenuItem->Count() > 0 && !FDropdownMenu)) {
    // Returns with FPressed still unset, so a button that dropped its menu is not drawn as held.
    CheckMenuDropdown();
    return;
  }
  // FPressed is the look while the mouse is held and is apart from FDown, the lasting state of a
  // check button. Paint sinks the button for either.
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Cleared before the inherited handling, so that code run from there finds the button no longer
  // held.
  FPressed = false;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnterTool(TMessage& Message) {
  DispatchInherited(TGraphicControl::OrvMessageMap, Message);
  FHot = true;
  Invalidate();
}

void TToolButton::CMMouseLeaveTool(TMessage& Message) {
  DispatchInherited(TGraphicControl::OrvMessageMap, Message);
  FHot = false;
  Invalidate();
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // A separator is an empty gap; it returns before the custom draw events, as the divider below
  // does.
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    // Two lines side by side make a groove in the middle: in a width of 8, the dark one at 3 and
    // the light one at 4.
    const int x = r.Width() / 2 - 1;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(x, r.Top + 1);
    c->LineTo(x, r.Bottom - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(x + 1, r.Top + 1);
    c->LineTo(x + 1, r.Bottom - 1);
    return;
  }
  TToolBar* bar = FToolBar;
  // A button outside a tool bar has no Flat setting to ask and is painted flat.
  const bool flat = !bar || bar->Flat();
  const bool down = FDown || FPressed;
  bool defaultDraw = true;
  TCustomDrawState state;
  if (down) state.Include(cdsSelected);
  if (FHot) state.Include(cdsHot);
  if (!Enabled()) state.Include(cdsDisabled);
  if (FIndeterminate) state.Include(cdsIndeterminate);
  if (FMarked) state.Include(cdsMarked);
  // A handler that clears defaultDraw has drawn the button itself: painting ends here and the
  // advanced event is not raised either.
  if (bar && bar->OnCustomDrawButton) bar->OnCustomDrawButton(bar, this, state, defaultDraw);
  if (!defaultDraw) return;
  TTBCustomDrawFlags flags;
  const bool advanced = bar && bar->OnAdvancedCustomDrawButton;
  if (advanced) {
    // Called before anything is drawn, so that the flags the handler sets can still switch off the
    // edges, the mark and the pressed offset below. Clearing defaultDraw here also drops the later
    // cdPostPaint call.
    bar->OnAdvancedCustomDrawButton(bar, this, state, cdPrePaint, flags, defaultDraw);
    if (!defaultDraw) return;
  }
  // A marked button stands out in the highlight colour, as a hot one asked to.
  const bool hotFill = (FHot && Enabled() && flags.Contains(tbHiliteHotTrack)) ||
                       (FMarked && !flags.Contains(tbNoMark));
  if (hotFill) {
    c->Brush()->SetColor(clHighlight);
    c->FillRect(r);
  } else if (down && FStyle == tbsCheck && FDown) {
    c->Brush()->SetColor(clBtnHighlight);
    c->FillRect(r);
  }
  if (!flags.Contains(tbNoEdges)) {
    // A pressed or checked button looks sunken. One that is up gets a raised frame all the time on
    // a bar that is not flat, and on a flat one only while the mouse is over it and it is enabled.
    if (down) Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    else if (!flat || (FHot && Enabled())) Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  }
  if (HasDropdown()) {
    // Centres a small triangle in the arrow part. For a button 35 by 22, ax is 35 - 6 - 1 = 28 and
    // ay is 11: the points run from 25 to 31 at height 10, with the tip at 28, 13.
    const int ax = Width() - kDropArrowWidth / 2 - 1, ay = Height() / 2;
    c->Brush()->SetColor(Enabled() ? TColor(clBtnText) : TColor(clGrayText));
    c->Pen()->SetColor(Enabled() ? TColor(clBtnText) : TColor(clGrayText));
    const TPoint arrow[] = {{ax - 3, ay - 1}, {ax + 3, ay - 1}, {ax, ay + 2}};
    c->Polygon(arrow);
    // From here on r is the part left of the arrow, so image and caption are centred without it.
    r.Right -= kDropArrowWidth;
  }
  // Image and caption move one pixel right and down while the button is sunken, unless the handler
  // set tbNoOffset.
  const int shift = down && !flags.Contains(tbNoOffset) ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  // A disabled button prefers the disabled list, and one under the mouse the hot list; when the
  // wanted list is not set, the plain Images stay in use.
  if (bar && !Enabled() && bar->DisabledImages()) images = bar->DisabledImages();
  else if (bar && FHot && bar->HotImages()) images = bar->HotImages();
  const bool captions = bar && bar->ShowCaptions() && !Caption().isEmpty();
  const bool list = bar && bar->List();
  int textTop = r.Top, textLeft = r.Left;
  if (images && FImageIndex >= 0) {
    // With List the image stands at the left, 3 pixels in, and is centred in height. Otherwise it
    // is centred in width, and moves to the top only when a caption has to fit below it.
    const int x = list ? r.Left + 3 : (r.Left + r.Right - images->Width()) / 2;
    const int y = captions && !list ? r.Top + 3 : (r.Top + r.Bottom - images->Height()) / 2;
    images->Draw(c, x + shift, y + shift, FImageIndex,
                 Enabled() && !FIndeterminate && (images == bar->DisabledImages() || Enabled()));
    // Where the caption begins: under the image, or, with List, 2 pixels to the right of it.
    // Without an image both keep the button's own edges.
    textTop = y + images->Height();
    textLeft = x + images->Width() + 2;
  }
  // The caption is also drawn when there is no image list, even with ShowCaptions off; otherwise
  // such a button would show nothing.
  if (captions || FStyle == tbsTextButton || !images) {
    c->Font()->Assign(bar ? bar->Font() : Font());
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    else if (hotFill) c->Font()->SetColor(clHighlightText);
    TRect text = list ? Rect(textLeft, r.Top, r.Right, r.Bottom)
                      : Rect(r.Left, images ? textTop : r.Top, r.Right, r.Bottom);
    OffsetRect(text, shift, shift);
    String caption = Caption();
    c->Brush()->SetStyle(bsClear);
    c->TextRect(text, caption,
                TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis,
                            list ? tfLeft : tfCenter});
    // The canvas brush was cleared so that the text leaves the background alone; it is put back to
    // solid for whatever is drawn next.
    c->Brush()->SetStyle(bsSolid);
  }
  if (advanced) {
    // The second call comes over the finished button. It gets a flag of its own, since there is no
    // default drawing left to stop.
    bool after = true;
    bar->OnAdvancedCustomDrawButton(bar, this, state, cdPostPaint, flags, after);
  }
}

// ---- Tool bars -----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TToolBarEnumerator, "ComCtrls")

TToolButton* TToolBarEnumerator::GetCurrent() const { return FToolBar->Buttons(FIndex); }

// Moves on only while another button exists, so GetCurrent after a true result is within range. At
// the end the index stays on the last button.
bool TToolBarEnumerator::MoveNext() {
  if (FIndex + 1 >= FToolBar->ButtonCount()) return false;
  ++FIndex;
  return true;
}

ORV_IMPLEMENT_PUBLISHED(TToolBar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alTop),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(ButtonHeight, ButtonHeight, SetButtonHeight).Default(22),
  ORV_PROPERTY(ButtonWidth, ButtonWidth, SetButtonWidth).Default(23),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Customizable, Customizable, SetCustomizable).Default(false),
  ORV_PROPERTY(DisabledImages, DisabledImages, SetDisabledImages),
  ORV_PROPERTY(DrawingStyle, DrawingStyle, SetDrawingStyle).Default(toolbardrawing::dsNormal),
  ORV_PROPERTY(EdgeBorders, EdgeBorders, SetEdgeBorders).Default(TEdgeBorders{ebTop}),
  ORV_PROPERTY(EdgeInner, EdgeInner, SetEdgeInner).Default(esRaised),
  ORV_PROPERTY(EdgeOuter, EdgeOuter, SetEdgeOuter).Default(esLowered),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Flat, Flat, SetFlat).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(GradientEndColor, GradientEndColor, SetGradientEndColor).Default(clBtnFace),
  ORV_PROPERTY(GradientStartColor, GradientStartColor, SetGradientStartColor)
      .Default(clWindow),
  ORV_PROPERTY(HotImages, HotImages, SetHotImages),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(Indent, Indent, SetIndent).Default(0),
  ORV_PROPERTY(List, List, SetList).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowCaptions, ShowCaptions, SetShowCaptions).Default(false),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(Wrapable, Wrapable, SetWrapable).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnAdvancedCustomDrawButton, OnAdvancedCustomDrawButton,
               OnAdvancedCustomDrawButton),
  ORV_PROPERTY(OnCustomDraw, OnCustomDraw, OnCustomDraw),
  ORV_PROPERTY(OnCustomDrawButton, OnCustomDrawButton, OnCustomDrawButton),
  ORV_PROPERTY(OnCustomizeAdded, OnCustomizeAdded, OnCustomizeAdded),
  ORV_PROPERTY(OnCustomizeCanDelete, OnCustomizeCanDelete, OnCustomizeCanDelete),
  ORV_PROPERTY(OnCustomizeCanInsert, OnCustomizeCanInsert, OnCustomizeCanInsert),
  ORV_PROPERTY(OnCustomizeDelete, OnCustomizeDelete, OnCustomizeDelete),
  ORV_PROPERTY(OnCustomized, OnCustomized, OnCustomized),
  ORV_PROPERTY(OnCustomizeNewButton, OnCustomizeNewButton, OnCustomizeNewButton),
  ORV_PROPERTY(OnCustomizeReset, OnCustomizeReset, OnCustomizeReset),
  ORV_PROPERTY(OnCustomizing, OnCustomizing, OnCustomizing),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

TToolBar::TToolBar(TComponent* AOwner) : TToolWindow(AOwner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

// Buttons may outlive the bar. With FToolBar cleared, in both lists, their destructors do not call
// RemoveButton on a bar that is gone.
TToolBar::~TToolBar() {
  for (TToolButton* b : FButtons) b->FToolBar = nullptr;
  for (TToolButton* b : FRemovedButtons) b->FToolBar = nullptr;
}

// The index is into the layout order; one outside 0 to ButtonCount - 1 raises EListError.
TToolButton* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FButtons[size_t(Index)];
}

// A new button goes after the buttons left of it, so that buttons placed by position (or read
// from a form in order) keep that order.
void TToolBar::InsertButton(TToolButton* Button) {
  auto at = FButtons.end();
  // While a form loads, buttons are simply appended, in the order they are read; their positions
  // are not consulted.
  if (!ComponentState().Contains(csLoading) && !FLayingOut) {
    // At least 1, because the row is found by dividing by it.
    const int height = std::max(FButtonHeight, 1);
    // Rounds Top to the nearest row, so a button placed slightly off still counts to it. With a
    // height of 22, a Top of 10 gives row 0 and a Top of 12 gives row 1.
    auto row = [height](TToolButton* b) { return (b->Top() + height / 2) / height; };
    // Finds the first button in a later row, or in the same row but further right. One with the
    // same Left is passed over, so the new button goes after it.
    at = std::find_if(FButtons.begin(), FButtons.end(), [&](TToolButton* b) {
      return row(b) > row(Button) || (row(b) == row(Button) && b->Left() > Button->Left());
    });
  }
  FButtons.insert(at, Button);
  // The back pointer is set before the layout; from now on the button's own setters reach this
  // bar.
  Button->FToolBar = this;
  Relayout();
}

// Takes the button from both lists, since it may be one that customizing had put aside. A bar
// being destroyed lays nothing out any more.
void TToolBar::RemoveButton(TToolButton* Button) {
  std::erase(FButtons, Button);
  std::erase(FRemovedButtons, Button);
  Button->FToolBar = nullptr;
  if (!ComponentState().Contains(csDestroying)) Relayout();
}

void TToolBar::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Buttons are given in layout order rather than in the order of Controls. A form written from
  // this and read back appends them in turn and so gets the same order.
  for (TToolButton* b : FButtons)
    if (b->Owner() == Root) Proc(b);
  // Buttons customizing took off stay with the form, hidden.
  for (TToolButton* b : FRemovedButtons)
    if (b->Owner() == Root) Proc(b);
  // The bar's other children follow; buttons are left out here because they have been given above.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root && !Is<TToolButton>(c)) Proc(c);
  }
}

// Forgets an image list that is being freed. The same list may serve in more than one role, so
// each field is tested by itself.
void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TToolWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
}

// Image lists belong to others, so each setter moves its free notification from the old list to
// the new. It lays out again because ButtonExtent depends on the width of Images.
#define ORV_TOOLBAR_IMAGES(Name, Field)                                                        \
  void TToolBar::Set##Name(TCustomImageList* Value) {                                          \
    if (Field) Field->RemoveFreeNotification(this);                                            \
    Field = Value;                                                                             \
    if (Value) Value->FreeNotification(this);                                                  \
    Relayout();                                                                                \
    Invalidate();                                                                              \
  }
ORV_TOOLBAR_IMAGES(Images, FImages)
ORV_TOOLBAR_IMAGES(DisabledImages, FDisabledImages)
ORV_TOOLBAR_IMAGES(HotImages, FHotImages)
#undef ORV_TOOLBAR_IMAGES

#define ORV_TOOLBAR_LAYOUT(Name, Type, Field)                                                  \
  void TToolBar::Set##Name(Type Value) {                                                       \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    Relayout();                                                                                \
    Invalidate();                                                                              \
  }
ORV_TOOLBAR_LAYOUT(ButtonHeight, int, FButtonHeight)
ORV_TOOLBAR_LAYOUT(ButtonWidth, int, FButtonWidth)
ORV_TOOLBAR_LAYOUT(Flat, bool, FFlat)
ORV_TOOLBAR_LAYOUT(Indent, int, FIndent)
ORV_TOOLBAR_LAYOUT(List, bool, FList)
ORV_TOOLBAR_LAYOUT(ShowCaptions, bool, FShowCaptions)
ORV_TOOLBAR_LAYOUT(Transparent, bool, FTransparent)
ORV_TOOLBAR_LAYOUT(Wrapable, bool, FWrapable)
#undef ORV_TOOLBAR_LAYOUT

int TToolBar::ButtonExtent(TToolButton* Button) const {
  // Separators and dividers keep the width they were given. Other buttons start from ButtonWidth,
  // and the caption counts only when it is shown and either the button's AutoSize or the bar's
  // List asks for a fitted width.
  if (Button->Style() == tbsSeparator || Button->Style() == tbsDivider) return Button->Width();
  int64_t w = FButtonWidth;
  if ((FShowCaptions || Button->Style() == tbsTextButton) && (Button->AutoSize() || FList)) {
    const int64_t text =
        int64_t(QFontMetrics(Font()->QtFont()).horizontalAdvance(Button->Caption())) + 8;
    const int64_t image = FImages ? FImages->Width() : 0;
    // With List, image and text stand side by side; otherwise the wider of the two decides. For a
    // 16 pixel image and a caption 40 wide, text is 48: List gives 16 + 6 + 48 = 70, without it 48
    // against 24 gives 48. An arrow adds 12 to either.
    w = FList && FImages ? image + 6 + text : std::max(text, FImages ? image + 8 : 0);
  }
  if (Button->HasDropdown()) w += kDropArrowWidth;
  return ClampedExtent(w);
}

// Reverses the layout order and places the buttons anew from the left; the places themselves are
// not mirrored.
void TToolBar::FlipChildren(bool AllLevels) {
  std::reverse(FButtons.begin(), FButtons.end());
  Relayout();
  if (AllLevels) FlipNestedChildren(this);
}

// Runs the layout with no particular control in mind. Calls made during a layout or while loading
// are dropped, so setters can call it freely.
void TToolBar::Relayout() {
  if (FLayingOut || ComponentState().Contains(csLoading)) return;
  TRect r = ClientRect();
  AlignControls(nullptr, r);
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TToolWindow::AlignControls(AControl, Rect);
  if (FLayingOut || ComponentState().Contains(csLoading)) return;
  // Each SetBounds below comes back to the button's SetBounds, which would ask for another layout
  // if this flag were not up.
  FLayingOut = true;
  TRect area = ClientRect();
  AdjustClientRect(area);
  // In 64 bits: buttons and rows of any size a form file gives run on past the largest
  // position, where SetBounds holds them.
  const int64_t start = int64_t(area.Left) + FIndent;
  int64_t x = start, y = area.Top;
  FRowCount = FButtons.empty() ? 0 : 1;
  for (TToolButton* b : FButtons) {
    // A hidden button takes no room. While designing it keeps its place so that it can still be
    // seen and chosen.
    if (!b->Visible() && !ComponentState().Contains(csDesigning)) continue;
    const int64_t w = ButtonExtent(b);
    // The test for x > start lets a button wider than the bar stay first in its row instead of
    // leaving an empty row before it. On a bar 150 wide with no indent and 23 pixel buttons, six
    // end at 138; the seventh would reach 161 and goes to the next row.
    if (FWrapable && x > start && x + w > area.Right) {
      x = start;
      y += FButtonHeight;
      ++FRowCount;
    }
    b->SetBounds(ClampedPosition(x), ClampedPosition(y), ClampedExtent(w),
                 ClampedExtent(FButtonHeight));
    x += w;
    // x is back at start after this, so the width test above cannot break the row a second time
    // for the next button.
    if (b->Wrap()) {
      x = start;
      y += FButtonHeight;
      ++FRowCount;
    }
  }
  FLayingOut = false;
}

void TToolBar::Loaded() {
  TToolWindow::Loaded();
  // Every layout asked for during reading was dropped, so this is the first one, made with all
  // buttons and properties in place.
  Relayout();
}

// The button's drop-down menu, or else the sub-items of its menu item, under the button.
bool TToolBar::TrackMenu(TToolButton* Button) {
  // Returns false when there is nothing to drop: no drop-down menu, and no menu item or one
  // without sub-items. A drop-down menu wins over the sub-items when both exist.
  if (!Button) return false;
  TMenuItem* item = Button->MenuItem();
  if (!Button->DropdownMenu() && (!item || item->Count() == 0)) return false;
  // The button's Left and Top are relative to the bar, so the bar converts them. The point is the
  // button's lower left corner on the screen.
  const TPoint p = ClientToScreen(Point(Button->Left(), Button->Top() + Button->Height()));
  if (TPopupMenu* menu = Button->DropdownMenu()) {
    // Set before the menu opens, so that its handlers can ask which button it was opened from.
    menu->SetPopupComponent(Button);
    menu->Popup(p.X, p.Y);
  } else {
    PopupSubItems(item, p.X, p.Y);
  }
  return true;
}

// These properties only affect how the background looks, so they repaint without a layout.
#define ORV_TOOLBAR_LOOK(Name, Type, Field)                                                    \
  void TToolBar::Set##Name(Type Value) {                                                       \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    Invalidate();                                                                              \
  }
ORV_TOOLBAR_LOOK(DrawingStyle, TTBDrawingStyle, FDrawingStyle)
ORV_TOOLBAR_LOOK(GradientStartColor, TColor, FGradientStartColor)
ORV_TOOLBAR_LOOK(GradientEndColor, TColor, FGradientEndColor)
#undef ORV_TOOLBAR_LOOK

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  // Later steps cover earlier ones: the plain colour, the gradient from top to bottom, what
  // OnCustomDraw draws, and last the edges, which a handler therefore cannot paint over.
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FDrawingStyle == dsGradient) {
    const QRect area = ToQRect(ClientRect());
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, ColorToQColor(FGradientStartColor));
    gradient.setColorAt(1, ColorToQColor(FGradientEndColor));
    c->Painter()->fillRect(area, gradient);
  }
  if (OnCustomDraw) OnCustomDraw(this);
  PaintEdges();
}

// ---- Cool bands ----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TCoolBand, "ComCtrls",
  ORV_PROPERTY(Break, Break, SetBreak).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TCoolBand::IsColorStored>(),
  ORV_PROPERTY(Control, Control, SetControl),
  ORV_PROPERTY(FixedBackground, FixedBackground, SetFixedBackground).Default(true),
  ORV_PROPERTY(FixedSize, FixedSize, SetFixedSize).Default(false),
  ORV_PROPERTY(HorizontalOnly, HorizontalOnly, SetHorizontalOnly).Default(false),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(MinHeight, MinHeight, SetMinHeight).Default(25),
  ORV_PROPERTY(MinWidth, MinWidth, SetMinWidth).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(Width, Width, SetWidth))

TCoolBand::TCoolBand(TCollection* Collection) : TCollectionItem(Collection) {
  // While the base constructor ran, the object was not yet a TCoolBand, and Notify held the layout
  // back with FConstructing. Now that the band is whole, the hold is lifted and the bar is told
  // once.
  if (auto* bands = Is<TCoolBands>(Collection)) {
    bands->FConstructing = false;
    Changed(true);
  }
}

// The control is not freed with its band; only the bar's interest in its end is withdrawn.
TCoolBand::~TCoolBand() {
  if (FControl && CoolBar()) FControl->RemoveFreeNotification(CoolBar());
}

TCoolBar* TCoolBand::CoolBar() const {
  // The cast is not checked, so a band's collection has to be a TCoolBands or null. Null means a
  // band that stands alone, and callers must expect no bar then.
  auto* bands = static_cast<TCoolBands*>(Collection());
  return bands ? bands->CoolBar() : nullptr;
}

void TCoolBand::Assign(TPersistent* Source) {
  auto* other = Is<TCoolBand>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Fields are copied directly and reported once at the end, giving one layout instead of one for
  // each property. Control is not copied, since a control can be in one band only.
  FBreak = other->FBreak;
  FColor = other->FColor;
  FFixedBackground = other->FFixedBackground;
  FFixedSize = other->FFixedSize;
  FHorizontalOnly = other->FHorizontalOnly;
  FImageIndex = other->FImageIndex;
  FMinHeight = other->FMinHeight;
  FMinWidth = other->FMinWidth;
  FParentColor = other->FParentColor;
  FText = other->FText;
  FVisible = other->FVisible;
  FWidth = other->FWidth;
  Changed(true);
}

// Each assignment is reported, even of the value already held, and so leads to a layout and the
// bar's OnChange.
#define ORV_BAND_SETTER(Name, Type, Field)                                                     \
  void TCoolBand::Set##Name(Type Value) {                                                      \
    Field = Value;                                                                             \
    Changed(true);                                                                             \
  }
ORV_BAND_SETTER(Break, bool, FBreak)
ORV_BAND_SETTER(FixedSize, bool, FFixedSize)
ORV_BAND_SETTER(HorizontalOnly, bool, FHorizontalOnly)
ORV_BAND_SETTER(ImageIndex, int, FImageIndex)
ORV_BAND_SETTER(MinWidth, int, FMinWidth)
ORV_BAND_SETTER(Text, const String&, FText)
ORV_BAND_SETTER(Visible, bool, FVisible)
ORV_BAND_SETTER(Width, int, FWidth)
#undef ORV_BAND_SETTER

void TCoolBand::SetMinHeight(int Value) {
  // A negative height becomes 0, so the minimum adds nothing below zero to the band's height.
  FMinHeight = std::max(Value, 0);
  Changed(true);
}

void TCoolBand::SetColor(TColor Value) {
  FColor = Value;
  // Choosing a colour ends following the bar's; otherwise Paint would go on using the bar's
  // colour.
  FParentColor = false;
  Changed(false);
}

void TCoolBand::SetParentColor(bool Value) {
  FParentColor = Value;
  // The bar's present colour is copied into the band. A band without a bar keeps its own colour
  // value.
  if (Value && CoolBar()) FColor = CoolBar()->Color();
  Changed(false);
}

// A control goes into one band only; it becomes the cool bar's child.
void TCoolBand::SetControl(TWinControl* Value) {
  if (FControl == Value) return;
  TCoolBar* bar = CoolBar();
  if (Value && bar) {
    // The former band is emptied through its field, so no layout runs while the control is between
    // two bands.
    if (TCoolBand* other = bar->Bands()->FindBand(Value); other && other != this)
      other->FControl = nullptr;
  }
  if (FControl && bar) FControl->RemoveFreeNotification(bar);
  FControl = Value;
  if (Value && bar) {
    Value->FreeNotification(bar);
    // While the form loads, the control is only noted here and Loaded gives it its parent. A band
    // without a bar just keeps the pointer.
    if (Value->Parent() != bar && !bar->ComponentState().Contains(csLoading))
      Value->SetParent(bar);
  }
  Changed(true);
}

// The taller of the minimum and the control, plus 4 pixels that AlignControls keeps free around
// the control. With MinHeight 25, a control 21 high gives 29 and one 30 high gives 34.
int TCoolBand::Height() const {
  int h = FMinHeight;
  if (FControl) h = std::max(h, FControl->Height());
  return h + 4;
}

String TCoolBand::GetDisplayName() const {
  return FText.isEmpty() ? TCollectionItem::GetDisplayName() : FText;
}

ORV_IMPLEMENT_CLASS(TCoolBands, "ComCtrls")

TCoolBands::TCoolBands(TCoolBar* CoolBar)
    : TCollection(TCoolBand::StaticClass()), FCoolBar(CoolBar) {}

TCoolBand* TCoolBands::FindBand(TControl* AControl) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl) return Items(i);
  return nullptr;
}

TPersistent* TCoolBands::GetOwner() const { return FCoolBar; }

void TCoolBands::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // cnAdded arrives from the base constructor, when the item's type is not yet TCoolBand; that is
  // how a band still being built is recognised. Laying out now would treat it as a finished band,
  // so Update is held until its constructor clears the flag.
  if (Action == cnAdded && Is<TCoolBand>(Item) == nullptr) FConstructing = true;
}

void TCoolBands::Update(TCollectionItem*) {
  // Which item changed does not matter, because one band's width or break can move the others; the
  // whole bar is laid out each time.
  if (FCoolBar && !FConstructing) FCoolBar->BandsChanged();
}

// ---- Cool bars -----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TCoolBar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alTop),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(BandBorderStyle, BandBorderStyle, SetBandBorderStyle).Default(bsSingle),
  ORV_PROPERTY(BandMaximize, BandMaximize, SetBandMaximize).Default(bmClick),
  ORV_PROPERTY(Bands, Bands, SetBands),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(EdgeBorders, EdgeBorders, SetEdgeBorders)
      .Default(TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}),
  ORV_PROPERTY(EdgeInner, EdgeInner, SetEdgeInner).Default(esRaised),
  ORV_PROPERTY(EdgeOuter, EdgeOuter, SetEdgeOuter).Default(esLowered),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FixedOrder, FixedOrder, SetFixedOrder).Default(false),
  ORV_PROPERTY(FixedSize, FixedSize, SetFixedSize).Default(false),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(ShowText, ShowText, SetShowText).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Vertical, Vertical, SetVertical).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize))

TCoolBar::TCoolBar(TComponent* AOwner) : TToolWindow(AOwner), FBands(new TCoolBands(this)) {
  SetEdgeBorders(TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom});
  SetBounds(0, 0, 150, 75);
  SetAlign(alTop);
}

TCoolBar::~TCoolBar() {
  // The bands go while FBands still points at their collection, because each band's destructor
  // asks it for the bar.
  FBands->Clear();
  delete FBands;
}

// The bar keeps its own collection and copies the given bands into it.
void TCoolBar::SetBands(TCoolBands* Value) { FBands->Assign(Value); }

void TCoolBar::SetBandBorderStyle(TBorderStyle Value) {
  FBandBorderStyle = Value;
  Invalidate();
}

void TCoolBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  // The image width is part of a band's header, so the controls have to move as well. The same
  // goes for ShowText below.
  BandsChanged();
}

void TCoolBar::SetShowText(bool Value) {
  FShowText = Value;
  BandsChanged();
}

void TCoolBar::SetVertical(bool Value) {
  FVertical = Value;
  BandsChanged();
}

void TCoolBar::FlipChildren(bool AllLevels) {
  ReverseItems(FBands);
  if (AllLevels) FlipNestedChildren(this);
}

void TCoolBar::SetAutoSize(bool Value) {
  FAutoSize = Value;
  BandsChanged();
}

void TCoolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TToolWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  // The band stays, with its text and image, and only forgets the control that is being freed.
  for (int i = 0; FBands && i < FBands->Count(); ++i)
    if (FBands->Items(i)->FControl == AComponent) FBands->Items(i)->FControl = nullptr;
}

// Changes to bands and to the bar's layout properties all come through here: lay out, repaint,
// then tell OnChange, which thus sees the new places. While loading or being destroyed nothing
// happens.
void TCoolBar::BandsChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  Realign();
  Invalidate();
  if (OnChange) OnChange(this);
}

void TCoolBar::Loaded() {
  TToolWindow::Loaded();
  // Controls named by bands while reading join the bar now.
  for (int i = 0; i < FBands->Count(); ++i)
    if (TWinControl* c = FBands->Items(i)->Control(); c && c->Parent() != this) c->SetParent(this);
  // One layout for everything read, after the controls have their parent, since AlignControls
  // passes over a control that is not the bar's child.
  BandsChanged();
}

// A vertical bar is laid out as a horizontal one and turned: its columns are rows, each band's
// Width runs down. A band shown only horizontally leaves a vertical bar.
TRect TCoolBar::Turned(TRect R) const {
  // Swaps the axes of a vertical bar, so a rectangle 0, 10, 29, 110 becomes 10, 0, 110, 29. Doing
  // it twice gives the first one back, so the same call serves in both directions.
  return FVertical ? Rect(R.Top, R.Left, R.Bottom, R.Right) : R;
}

bool TCoolBar::Shows(const TCoolBand* Band) const {
  return Band->Visible() && !(FVertical && Band->HorizontalOnly());
}

TRect TCoolBar::BandArea() const {
  TRect area = ClientRect();
  // The cast is needed only because AdjustClientRect is not const; what gets changed is the local
  // rectangle.
  const_cast<TCoolBar*>(this)->AdjustClientRect(area);
  return Turned(area);
}

// Room before the band's control: grip, then image, then text. A 16 pixel image and a text 30 wide
// give 8 + 20 + 38 = 66. Paint moves along by the same amounts, and GripAt takes the whole of it
// as the place to grab.
int TCoolBar::HeaderWidth(const TCoolBand* Band) const {
  int w = kGripWidth;
  if (FImages && Band->ImageIndex() >= 0) w += FImages->Width() + 4;
  if (FShowText && !Band->Text().isEmpty())
    w += QFontMetrics(Font()->QtFont()).horizontalAdvance(Band->Text()) + 8;
  return w;
}

// Bands with Break start a row; the last band of a row reaches its end. In the horizontal
// bar's terms (Turned gives the places on a vertical one).
std::vector<TRect> TCoolBar::Layout() const {
  // One entry for each band, so the indexes match those of Bands. Entries of bands that are not
  // shown are never filled in, and callers test Shows before using one.
  std::vector<TRect> rects(size_t(FBands->Count()));
  const TRect area = BandArea();
  // In 64 bits and held as control positions are: bands of any size a form file gives.
  int64_t x = area.Left, y = area.Top, rowHeight = 0;
  int lastInRow = -1;
  // FixedSize: every row is as high as the highest band.
  int64_t fixedHeight = 0;
  for (int i = 0; FFixedSize && i < FBands->Count(); ++i)
    if (Shows(FBands->Items(i)))
      fixedHeight = std::max(fixedHeight, int64_t(FBands->Items(i)->Height()));
  for (int i = 0; i < FBands->Count(); ++i) {
    TCoolBand* band = FBands->Items(i);
    if (!Shows(band)) continue;
    // The first band shown starts the first row whatever its Break says; otherwise an empty row
    // would stand above it.
    if (lastInRow >= 0 && band->Break()) {
      rects[size_t(lastInRow)].Right = area.Right;
      y += rowHeight;
      x = area.Left;
      rowHeight = 0;
    }
    const int64_t header = HeaderWidth(band);
    // A band is never narrower than its header plus MinWidth: Width 10, MinWidth 50 and a header
    // of 30 give 80. The header alone is the floor when MinWidth is negative.
    const int64_t w = std::max({int64_t(band->Width()), band->MinWidth() + header, header});
    const int64_t height = ClampedExtent(FFixedSize ? fixedHeight : band->Height());
    rects[size_t(i)] = Rect(ClampedPosition(x), ClampedPosition(y), ClampedPosition(x + w),
                            ClampedPosition(y + height));
    rowHeight = std::max(rowHeight, height);
    // x goes on unclamped in 64 bits; only the stored rectangle is held within the range of
    // positions.
    x += w;
    lastInRow = i;
  }
  if (lastInRow >= 0) rects[size_t(lastInRow)].Right = area.Right;
  return rects;
}

// An index outside the collection raises EListError. The result is in real client coordinates,
// turned back for a vertical bar.
TRect TCoolBar::BandRect(int Index) const {
  if (Index < 0 || Index >= FBands->Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return Turned(Layout()[size_t(Index)]);
}

void TCoolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TToolWindow::AlignControls(AControl, Rect);
  if (FLayingOut || ComponentState().Contains(csLoading) || !FBands) return;
  FLayingOut = true;
  const std::vector<TRect> rects = Layout();
  for (int i = 0; i < FBands->Count(); ++i) {
    TCoolBand* band = FBands->Items(i);
    TWinControl* c = band->Control();
    if (!c || c->Parent() != this) continue;
    const TRect r = rects[size_t(i)];
    // The control's visibility follows its band's, so a control whose band is hidden does not stay
    // behind at its old place.
    c->SetVisible(Shows(band));
    if (!Shows(band)) continue;
    const int left = r.Left + HeaderWidth(band);
    // The control keeps its own height if the band has room for it and is centred. In a band from
    // 0, 0 to 150, 29 with an 8 pixel header, a control 21 high gets top 4 and spans 8 to 148. On
    // a vertical bar its real width plays the part of the height.
    const int height = std::min(FVertical ? c->Width() : c->Height(), r.Height() - 4);
    const int top = r.Top + (r.Height() - height) / 2;
    // The max keeps the width from going negative when the header fills the band.
    const TRect place = Turned(orv::Rect(left, top, std::max(r.Right - 2, left), top + height));
    c->SetBounds(place.Left, place.Top, place.Width(), place.Height());
  }
  if (FAutoSize && !rects.empty()) {
    int bottom = 0;
    for (const TRect& r : rects) bottom = std::max(bottom, r.Bottom);
    const TRect area = BandArea();
    const int extent = FVertical ? Width() : Height();
    // The difference between extent and area.Bottom is the edge below the bands. A bar 75 high
    // with 2 pixel edges has area.Bottom 73; a single row ending at 31 gives 31 + 2 = 33.
    const int wanted = bottom + (extent - area.Bottom);
    // Resizing only on a real difference lets the size settle. FLayingOut is still up, so a layout
    // caused by the new size returns early.
    if (wanted != extent) {
      if (FVertical) SetWidth(wanted);
      else SetHeight(wanted);
    }
  }
  FLayingOut = false;
}

std::vector<std::vector<int>> TCoolBar::Rows() const {
  const std::vector<TRect> rects = Layout();
  std::vector<std::vector<int>> rows;
  int top = 0;
  for (int i = 0; i < FBands->Count(); ++i) {
    if (!Shows(FBands->Items(i))) continue;
    // Layout gives the bands of one row the same Top, so a change of Top begins the next row. Tops
    // of 2, 2 and 31 give the rows 0, 1 and 2 alone.
    if (rows.empty() || rects[size_t(i)].Top != top) rows.emplace_back();
    top = rects[size_t(i)].Top;
    rows.back().push_back(i);
  }
  return rows;
}

// Works in the horizontal terms of Layout; on a vertical bar the caller must swap X and Y first.
// FixedSize bands cannot be grabbed, and -1 means no grip was hit.
int TCoolBar::GripAt(int X, int Y) const {
  const std::vector<TRect> rects = Layout();
  for (int i = 0; i < FBands->Count(); ++i) {
    const TRect& r = rects[size_t(i)];
    const TCoolBand* band = FBands->Items(i);
    if (Shows(band) && !band->FixedSize() && Y >= r.Top && Y < r.Bottom && X >= r.Left &&
        X < r.Left + HeaderWidth(band))
      return i;
  }
  return -1;
}

namespace {
// The row holding Index and the one before it in that row (-1: it starts the row).
std::pair<size_t, int> RowOf(const std::vector<std::vector<int>>& Rows, int Index) {
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t k = 0; k < Rows[r].size(); ++k)
      if (Rows[r][k] == Index) return {r, k > 0 ? Rows[r][k - 1] : -1};
  return {0, -1};
}
}  // namespace

void TCoolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TToolWindow::MouseDown(Button, Shift, X, Y);
  if (FVertical) std::swap(X, Y);
  FDragBand = Button == mbLeft ? GripAt(X, Y) : -1;
  // Kept apart from FDragBand, which MouseUp clears before a double click is handled.
  FGripClicked = FDragBand;
  FDragMoved = false;
  if (FDragBand < 0) return;
  FDragX = X;
  // Dragging a grip sideways resizes the band before it in the row. Its width is taken from
  // Layout, not from its Width property, because the laid out width may be larger; for a band that
  // starts its row there is nothing to resize.
  const int before = RowOf(Rows(), FDragBand).second;
  FDragWidth = before >= 0 ? Layout()[size_t(before)].Width() : 0;
}

void TCoolBar::MouseMove(TShiftState Shift, int X, int Y) {
  TToolWindow::MouseMove(Shift, X, Y);
  if (FDragBand < 0) return;
  if (FVertical) std::swap(X, Y);
  const TRect r = Layout()[size_t(FDragBand)];
  // Less than 3 pixels sideways within the row is still a click, so a slightly unsteady hand can
  // maximize a band. Leaving the row counts as a drag at once.
  if (!FDragMoved && std::abs(X - FDragX) < 3 && !(Y < r.Top) && Y < r.Bottom) return;
  FDragMoved = true;
  if (Y < r.Top || Y >= r.Bottom) {
    // MoveBand may change the band's index, so the band itself is held on to and its new index is
    // read afterwards. The start point and width are then taken anew, so later movement is
    // measured from the new place.
    TCoolBand* band = FBands->Items(FDragBand);
    MoveBand(FDragBand, X, Y);
    FDragBand = band->Index();
    FDragX = X;
    const int before = RowOf(Rows(), FDragBand).second;
    FDragWidth = before >= 0 ? Layout()[size_t(before)].Width() : 0;
    return;
  }
  const int before = RowOf(Rows(), FDragBand).second;
  // Measured from where the drag began, so repeated moves add up no errors: 100 wide at X 120
  // becomes 130 at X 150. Layout still keeps the band at its least width.
  if (before >= 0) FBands->Items(before)->SetWidth(std::max(0, FDragWidth + X - FDragX));
}

void TCoolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const int band = FDragBand;
  // The drag is over before anything else runs, so a mouse move during the calls below does not
  // resume it.
  FDragBand = -1;
  if (band >= 0 && !FDragMoved && FBandMaximize == bmClick) MaximizeBand(band);
  TToolWindow::MouseUp(Button, Shift, X, Y);
}

void TCoolBar::DblClick() {
  if (FGripClicked >= 0 && FBandMaximize == bmDblClick) MaximizeBand(FGripClicked);
  TToolWindow::DblClick();
}

// The others in the row shrink to their least width; the last band of a row fills the rest.
void TCoolBar::MaximizeBand(int Index) {
  const std::vector<std::vector<int>> rows = Rows();
  // The rows were taken before any width changes, and the reference below is into that copy, so
  // the layouts that SetWidth starts do not disturb it.
  const std::vector<int>& row = rows[RowOf(rows, Index).first];
  int rest = BandArea().Width();
  for (int i : row)
    if (i != Index) {
      TCoolBand* other = FBands->Items(i);
      // Width 0 makes Layout fall back to header plus MinWidth, and the same sum is taken from the
      // rest. With 146 pixels and two others of 8 + 20 each, this band gets 146 - 56 = 90.
      other->SetWidth(0);
      rest -= other->MinWidth() + HeaderWidth(other);
    }
  FBands->Items(Index)->SetWidth(std::max(rest, 0));
}

void TCoolBar::MoveBand(int Index, int X, int Y) {
  // Rows and places are taken once, before any change. Each SetBreak or SetIndex below lays the
  // bar out again, and the decisions must rest on what the user saw.
  const std::vector<std::vector<int>> rows = Rows();
  const std::vector<TRect> rects = Layout();
  const size_t from = RowOf(rows, Index).first;
  // A value of rows.size() stands for the space below the last row. A point above the first row
  // falls to row 0, as only the lower bounds are tested.
  size_t to = rows.size();
  for (size_t r = 0; r < rows.size(); ++r)
    if (Y < rects[size_t(rows[r].front())].Bottom) {
      to = r;
      break;
    }
  // Nothing is done within the band's own row, nor when a band alone in its row is dragged below
  // the last one.
  if (to == from || (to == rows.size() && rows[from].size() == 1)) return;
  TCoolBand* band = FBands->Items(Index);
  const std::vector<int>& source = rows[from];
  if (FFixedOrder) {
    // Only across the edge between two rows, which keeps the order.
    if (to + 1 == from && source.front() == Index) {
      // Up: the first band of a row loses its Break and joins the row above, and the band behind
      // it starts the row instead. From rows 0 1 and 2 3, moving 2 up gives 0 1 2 and 3.
      band->SetBreak(false);
      if (source.size() > 1) FBands->Items(source[1])->SetBreak(true);
    } else if (to == from + 1 && source.back() == Index) {
      // Down: the last band of a row starts a row and takes in the one below. From rows 0 1 and 2,
      // moving 1 down gives 0 and 1 2; below the last row it stands alone.
      band->SetBreak(true);
      if (to < rows.size()) FBands->Items(rows[to].front())->SetBreak(false);
    }
    return;
  }
  // The band after it in its row starts the row it leaves.
  if (source.front() == Index && source.size() > 1) FBands->Items(source[1])->SetBreak(true);
  if (to == rows.size()) {
    // Last in order and with a Break, the band forms a new row at the end.
    band->SetIndex(FBands->Count() - 1);
    band->SetBreak(true);
    return;
  }
  const std::vector<int>& target = rows[to];
  // The band goes before the first one whose middle lies right of the mouse; past all the middles
  // it goes to the row's end.
  auto next = std::find_if(target.begin(), target.end(), [&](int i) {
    return X < (rects[size_t(i)].Left + rects[size_t(i)].Right) / 2;
  });
  if (next != target.end()) {
    TCoolBand* after = FBands->Items(*next);
    const bool starts = next == target.begin();
    // Taking the band out moves those after it down by one. With Index 1, going before band 4
    // means index 3; with Index 4, going before band 1 means index 1.
    band->SetIndex(*next > Index ? *next - 1 : *next);
    band->SetBreak(starts);
    // The moved band now starts the row, so the former first one must lose its Break or it would
    // start another.
    if (starts) after->SetBreak(false);
  } else {
    // The same shift at the row's end: after band 4, a band from index 1 becomes 4, while after
    // band 1, a band from index 4 becomes 2.
    band->SetIndex(target.back() >= Index ? target.back() : target.back() + 1);
    band->SetBreak(false);
  }
}

void TCoolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const std::vector<TRect> rects = Layout();
  c->Font()->Assign(Font());
  for (int i = 0; i < FBands->Count(); ++i) {
    TCoolBand* band = FBands->Items(i);
    if (!Shows(band)) continue;
    const TRect r = rects[size_t(i)];
    TRect shown = Turned(r);
    c->Brush()->SetColor(band->ParentColor() ? Color() : band->Color());
    c->FillRect(shown);
    if (FBandBorderStyle == bsSingle) Frame3D(c, shown, clBtnHighlight, clBtnShadow, 1);
    // The grip: two raised lines.
    for (int g = 0; g < 2; ++g) {
      // The lines take pixels 2 to 4 and 5 to 7 from the band's start, which fits in kGripWidth.
      // They are worked out as for a horizontal bar and then turned.
      TRect grip = Turned(Rect(r.Left + 2 + g * 3, r.Top + 2, r.Left + 4 + g * 3, r.Bottom - 2));
      Frame3D(c, grip, clBtnHighlight, clBtnShadow, 1);
    }
    int x = r.Left + kGripWidth;
    if (FImages && band->ImageIndex() >= 0) {
      // Only the left and top of this rectangle are used; it carries a single point through
      // Turned, and its right and bottom do not matter.
      const TRect image = Turned(Rect(x, (r.Top + r.Bottom - FImages->Height()) / 2, x, 0));
      FImages->Draw(c, image.Left, image.Top, band->ImageIndex());
      x += FImages->Width() + 4;
    }
    if (FShowText && !band->Text().isEmpty()) {
      c->Brush()->SetStyle(bsClear);
      String text = band->Text();
      if (FVertical) {
        // Turned with the band: it reads downwards, centred across the column.
        const int height = c->TextHeight(text);
        // The angle is in tenths of a degree, so -900 is a quarter turn clockwise.
        c->Font()->SetOrientation(-900);
        // Turned this way, the text's top faces right, so it starts half its height right of the
        // centre. In a column from 0 to 29 with text 13 high, that is 21, and the text covers 8 to
        // 21.
        c->TextOut((r.Top + r.Bottom + height) / 2, x, text);
        // The canvas font is shared by all bands, so the turn is undone before the next one
        // measures its text.
        c->Font()->SetOrientation(0);
      } else {
        TRect t = Rect(x, r.Top, r.Right, r.Bottom);
        c->TextRect(t, text, TTextFormat{tfSingleLine, tfVerticalCenter});
      }
      c->Brush()->SetStyle(bsSolid);
    }
  }
  PaintEdges();
}

// May be called repeatedly; the flag lets the registration happen once. It is set before the work,
// so a call coming back here in the meantime returns at once.
void RegisterToolBars() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterImageLists();
  RegisterClasses({TToolBar::StaticClass(), TToolButton::StaticClass(),
                   TCoolBar::StaticClass()});
}

}  // namespace orv
