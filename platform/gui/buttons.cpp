/*
 * Draws and runs speed buttons and bitmap buttons, and keeps them in step with their actions. A
 * speed button handles the mouse and paints itself: the mouse methods and SetDown settle FState,
 * and Paint turns it into a face, a part of the glyph strip and a caption. Speed buttons with the
 * same parent and a common group index agree on which one is down by a message broadcast through
 * that parent. A bitmap button paints nothing here; its setters store a value and hand on through
 * PushGlyph, and its kind fills in caption, modal result and the Default and Cancel flags. The
 * action links copy an action's state to a button as long as the two still agree.
 */
#include "platform/gui/buttons.h"

#include "platform/gui/forms.h"
#include "platform/gui/images.h"

#include <QImage>

namespace orv {

// Works from the outside in: r passes from one Frame3D to the next, and what is left of it is
// filled and returned as the area for glyph and caption. A caller must lay out in the returned
// rectangle, not in Client, or it paints over the bevel. IsRounded matters only for bsWin31.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth,
                     buttonstyle::TButtonStyle Style, bool IsRounded, bool IsDown,
                     bool IsFocused) {
  TRect r = Client;
  if (Style == bsWin31) {
    // A frame in the window-frame colour (its corners left out when rounded) around the bevel.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clWindowFrame);
    // With cut at 1 each edge stops one pixel short of the corners. For a client of 0, 0, 23, 22
    // the top edge covers x 1 to 21 and the left edge y 1 to 20, so the four corner pixels keep
    // what was there before.
    const int cut = IsRounded ? 1 : 0;
    Canvas->FillRect(Rect(r.Left + cut, r.Top, r.Right - cut, r.Top + 1));
    Canvas->FillRect(Rect(r.Left + cut, r.Bottom - 1, r.Right - cut, r.Bottom));
    Canvas->FillRect(Rect(r.Left, r.Top + cut, r.Left + 1, r.Bottom - cut));
    Canvas->FillRect(Rect(r.Right - 1, r.Top + cut, r.Right, r.Bottom - cut));
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    if (IsFocused) Frame3D(Canvas, r, clWindowFrame, clWindowFrame, 1);
    if (IsDown) Frame3D(Canvas, r, clBtnShadow, clBtnFace, std::max(BevelWidth, 1));
    else Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, std::max(BevelWidth, 1));
  } else {
    if (IsFocused) Frame3D(Canvas, r, clWindowFrame, clWindowFrame, 1);
    if (IsDown) {
      Frame3D(Canvas, r, clBtnShadow, clBtnHighlight, std::max(BevelWidth, 1));
    } else {
      Frame3D(Canvas, r, clBtnHighlight, clWindowFrame, 1);
      // A raised face has two frames: the outer one above is one pixel wide, and this one takes
      // the rest of BevelWidth but at least one pixel. BevelWidth 3 gives 1 + 2, while 1 and 2
      // both give 1 + 1.
      if (BevelWidth > 1) Frame3D(Canvas, r, clBtnFace, clBtnShadow, BevelWidth - 1);
      else Frame3D(Canvas, r, clBtnFace, clBtnShadow, 1);
    }
  }
  // The style is set again because only the bsWin31 branch has set it so far.
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(r);
  return r;
}

namespace {

// The part of a glyph strip for a state: up, disabled, down, stay-down (the up image when the
// strip has fewer).
QImage GlyphPart(TBitmap* Glyph, int NumGlyphs, TButtonState State) {
  // No glyph gives a null image, whose size of 0 by 0 makes LayoutGlyph drop the spacing and whose
  // isNull() makes Paint skip the drawing.
  if (!Glyph || Glyph->Empty()) return {};
  // The clamp also keeps the division below from a count of 0. A strip 64 wide with 4 pictures
  // gives a width of 16, and index 2 is cut out at x 32; with only 2 pictures index 2 falls back
  // to 0. Pixels left over by the division stay unused at the right end.
  const int count = std::clamp(NumGlyphs, 1, 4);
  const int width = Glyph->Width() / count;
  int index = int(State);
  if (index >= count) index = 0;
  return Glyph->Image().copy(index * width, 0, width, Glyph->Height());
}

// Where the glyph and the caption go: side by side or one above the other, centred together
// unless Margin puts the glyph at that distance from its edge.
void LayoutGlyph(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout,
                 int Margin, int Spacing, TPoint& GlyphPos, TRect& TextRect) {
  // The gap counts only between two things; without this a lone glyph or caption would sit off
  // centre by half the spacing.
  if (GlyphSize.cx == 0 || TextSize.cx == 0) Spacing = 0;
  const bool sideways = Layout == blGlyphLeft || Layout == blGlyphRight;
  const int extent = sideways ? Client.Width() : Client.Height();
  const int total = sideways ? GlyphSize.cx + Spacing + TextSize.cx
                             : GlyphSize.cy + Spacing + TextSize.cy;
  // Start is the offset of the glyph and caption taken as one block. Width 100, glyph 16, spacing
  // 4 and text 40 make a total of 60, so Margin -1 starts the block at 20. A block larger than the
  // client gets a negative start and sticks out on both sides.
  int start = Margin < 0 ? (extent - total) / 2 : Margin;
  // On the right or at the bottom Margin counts from the far edge. With the same numbers and
  // Margin 5 the block starts at 100 - 5 - 60 = 35: the text is at 35, the glyph at 35 + 40 + 4 =
  // 79, and it ends at 95, five from the edge.
  if (Layout == blGlyphRight || Layout == blGlyphBottom)
    start = Margin < 0 ? start : extent - Margin - total;
  if (sideways) {
    const int gy = Client.Top + (Client.Height() - GlyphSize.cy) / 2;
    const int ty = Client.Top + (Client.Height() - TextSize.cy) / 2;
    int gx = Client.Left + start, tx = gx + GlyphSize.cx + Spacing;
    // The caption comes first here, so both positions are worked out again from the start of the
    // block.
    if (Layout == blGlyphRight) {
      tx = Client.Left + start;
      gx = tx + TextSize.cx + Spacing;
    }
    GlyphPos = {gx, gy};
    TextRect = Bounds(tx, ty, TextSize.cx, TextSize.cy);
  } else {
    const int gx = Client.Left + (Client.Width() - GlyphSize.cx) / 2;
    const int tx = Client.Left + (Client.Width() - TextSize.cx) / 2;
    int gy = Client.Top + start, ty = gy + GlyphSize.cy + Spacing;
    if (Layout == blGlyphBottom) {
      ty = Client.Top + start;
      gy = ty + TextSize.cy + Spacing;
    }
    GlyphPos = {gx, gy};
    TextRect = Bounds(tx, ty, TextSize.cx, TextSize.cy);
  }
}

}  // namespace

// ---- Speed buttons -------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomSpeedButton, "Buttons")
ORV_IMPLEMENT_PUBLISHED(TSpeedButton, "Buttons",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(AllowAllUp, AllowAllUp, SetAllowAllUp).Default(false),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  // The group before Down: a button outside a group cannot be down.
  ORV_PROPERTY(GroupIndex, GroupIndex, SetGroupIndex).Default(0),
  ORV_PROPERTY(Down, Down, SetDown).Default(false),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Flat, Flat, SetFlat).Default(false),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Glyph, Glyph, SetGlyph).StoredBy<&TCustomSpeedButton::IsGlyphStored>(),
  ORV_PROPERTY(Layout, Layout, SetLayout).Default(blGlyphLeft),
  ORV_PROPERTY(Margin, Margin, SetMargin).Default(-1),
  ORV_PROPERTY(NumGlyphs, NumGlyphs, SetNumGlyphs).Default(1),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Spacing, Spacing, SetSpacing).Default(4),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_POINTER_EVENTS)

ORV_MESSAGE_MAP(TCustomSpeedButton, TGraphicControl,
  ORV_MESSAGE(CM_BUTTONPRESSED, CMButtonPressed),
  ORV_MESSAGE(CM_MOUSEENTER, CMMouseEnterSpeed),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveSpeed))

TCustomSpeedButton::TCustomSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  // The click comes from the button's own mouse handling, once per press and release.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  // The button owns this bitmap for its whole life, and the hook tells it when the picture is
  // changed in place through the Glyph property.
  FGlyph->OnChange = Bind<&TCustomSpeedButton::GlyphChanged>(this);
  SetBounds(0, 0, 23, 22);
}

TCustomSpeedButton::~TCustomSpeedButton() {
  // Unhooked before the delete, so that no change notice can reach a button that is being
  // destroyed.
  FGlyph->OnChange = {};
  delete FGlyph;
}

bool TCustomSpeedButton::IsGlyphStored() const { return !FGlyph->Empty(); }
// FGlyph keeps pointing to the bitmap the constructor hooked and the destructor deletes; the
// pointer is never exchanged for Value.
void TCustomSpeedButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TCustomSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  // Clamped before the comparison, so that setting 9 on a button that already has 4 counts as no
  // change.
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

// Writes the setters of properties that affect only the painting: an equal value is ignored, a new
// one is stored and causes a repaint.
#define ORV_SPEED_SETTER(Name, Type, Field)                                                    \
  void TCustomSpeedButton::Set##Name(Type Value) {                                             \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    Invalidate();                                                                              \
  }
ORV_SPEED_SETTER(Flat, bool, FFlat)
ORV_SPEED_SETTER(Layout, TButtonLayout, FLayout)
ORV_SPEED_SETTER(Margin, int, FMargin)
ORV_SPEED_SETTER(Spacing, int, FSpacing)
ORV_SPEED_SETTER(Transparent, bool, FTransparent)
#undef ORV_SPEED_SETTER

void TCustomSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // Sent even when this button is up, because the other buttons of the group take over AllowAllUp
  // from the message.
  UpdateExclusive();
}

void TCustomSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  // Stored before the broadcast, which reads it: the message goes to the new group, and if this
  // button is down, the one down there comes up.
  FGroupIndex = Value;
  UpdateExclusive();
}

// Only a grouped button stays down; the one down of a group comes up only with AllowAllUp.
void TCustomSpeedButton::SetDown(bool Value) {
  // Outside a group a request to go down becomes a request to come up, which the next line drops
  // when the button is up already.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Value differs from FDown here, so a button that is down is being asked to come up. Release()
  // is the way round this rule.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // FDown must be set by now: the receivers ask the sender for Down() and come up only if it is
  // true.
  if (Value) UpdateExclusive();
}

// Tells the siblings about this button's state; the group travels in WParam and the sender in
// LParam. Without a group or a parent there is nobody to tell.
void TCustomSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage message{CM_BUTTONPRESSED, WPARAM(FGroupIndex), ObjectToHandle(this), 0};
  Parent()->Broadcast(message);
}

// Another button of the group went down: this one comes up, and the group shares AllowAllUp.
void TCustomSpeedButton::CMButtonPressed(TMessage& Message) {
  // If A is down in group 3 and B goes down, B's broadcast reaches A, which finds the sender down
  // and releases itself. B may get its own message too and drops it at the sender test below.
  if (int(Message.WParam) != FGroupIndex) return;
  auto* sender = Is<TCustomSpeedButton>(HandleToObject(int(Message.LParam)));
  if (!sender || sender == this) return;
  if (sender->Down() && FDown) Release();
  // Written to the field directly, since SetAllowAllUp would broadcast again from every receiver.
  FAllowAllUp = sender->AllowAllUp();
}

// Brings the button up whatever AllowAllUp says and without a broadcast, unlike SetDown(false). It
// serves the group message and the action link, where the decision has been made elsewhere.
void TCustomSpeedButton::Release() {
  if (!FDown) return;
  FDown = false;
  FState = bsUp;
  Invalidate();
}

TClass TCustomSpeedButton::GetActionLinkClass() const {
  return ActionLinkClass<TSpeedButtonActionLink>();
}

// ---- Links of speed buttons and bitmap buttons to their actions ----

ORV_IMPLEMENT_CLASS(TSpeedButtonActionLink, "Buttons")
ORV_IMPLEMENT_CLASS(TBitBtnActionLink, "Buttons")

TSpeedButtonActionLink::TSpeedButtonActionLink(TControl* AClient)
    : TControlActionLink(AClient), FButton(Is<TCustomSpeedButton>(AClient)) {}

// Linked means that button and action show the same value now. Once the button has been set
// differently, SetChecked no longer touches it; the group index below works the same way.
bool TSpeedButtonActionLink::IsCheckedLinked() const {
  TCustomAction* action = CustomAction();
  return action && FButton && FButton->Down() == action->Checked();
}

bool TSpeedButtonActionLink::IsGroupIndexLinked() const {
  TCustomAction* action = CustomAction();
  return action && FButton && FButton->GroupIndex() == action->GroupIndex();
}

// An unchecked action brings its button up even in a group that keeps one button down:
// the button shows the action's state, not an older one.
void TSpeedButtonActionLink::ShowChecked(bool Value) {
  // FButton must not be null here; SetChecked makes sure of it through IsCheckedLinked() and
  // ApplyAction by its own test.
  if (Value) FButton->SetDown(true);
  else FButton->Release();
}

void TSpeedButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) ShowChecked(Value);
}

void TSpeedButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

void TSpeedButtonActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  TControlActionLink::ApplyAction(Action, CheckDefaults);
  if (!FButton) return;
  // The group goes first because SetDown refuses to put down a button outside a group. For an
  // action with group 2 that is checked, the button joins group 2 and then goes down; in the other
  // order it would stay up. With CheckDefaults, a group index or a down state the button already
  // has is kept.
  if (!CheckDefaults || FButton->GroupIndex() == 0) FButton->SetGroupIndex(Action->GroupIndex());
  if (!CheckDefaults || !FButton->Down()) ShowChecked(Action->Checked());
}

bool TBitBtnActionLink::IsImageIndexLinked() const {
  return IsButtonImageLinked(CustomAction(), Control());
}

void TBitBtnActionLink::SetImageIndex(int Value) {
  // The cast to TCustomButton is made only after IsImageIndexLinked() has accepted the control.
  if (IsImageIndexLinked()) static_cast<TCustomButton*>(Control())->SetImageIndex(Value);
}

void TBitBtnActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  TControlActionLink::ApplyAction(Action, CheckDefaults);
  ApplyButtonImage(Action, Control(), CheckDefaults);
}

void TCustomSpeedButton::CMMouseEnterSpeed(TMessage& Message) {
  DispatchInherited(TGraphicControl::OrvMessageMap, Message);
  // Recorded even when no repaint follows, so that a later paint knows where the mouse is. Only
  // the flat look depends on it, hence the condition on the repaint.
  FMouseInControl = true;
  if (FFlat && Enabled()) Invalidate();
}

void TCustomSpeedButton::CMMouseLeaveSpeed(TMessage& Message) {
  DispatchInherited(TGraphicControl::OrvMessageMap, Message);
  FMouseInControl = false;
  if (FFlat && Enabled()) Invalidate();
}

void TCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button that is already down keeps its picture on the press, but dragging still starts, so
  // that the release can bring it up again.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TCustomSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // While the left button is held the picture follows the pointer: pressed inside, and outside the
  // state the button would settle in. FDown itself does not change before the release. Moves from
  // outside arrive because csCaptureMouse is set.
  const TButtonState state = PtInRect(ClientRect(), {X, Y}) ? bsDown
                             : FDown                         ? bsExclusive
                                                             : bsUp;
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

// Released over the button: a click; a grouped button goes down (or up with AllowAllUp).
void TCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool click = PtInRect(ClientRect(), {X, Y});
  if (FGroupIndex == 0) {
    FState = bsUp;
  } else if (click) {
    SetDown(!FDown);
    // SetDown may refuse, as when the one down button of a group is clicked without AllowAllUp.
    // FState can still be bsDown from the drag then, so it is derived from FDown once more.
    FState = FDown ? bsExclusive : bsUp;
  } else {
    FState = FDown ? bsExclusive : bsUp;
  }
  Invalidate();
  // Last, so that a click handler finds Down and the drawn state settled, and nothing here touches
  // the button after the handler has run.
  if (click) Click();
}

void TCustomSpeedButton::Click() { TGraphicControl::Click(); }

void TCustomSpeedButton::Paint() {
  TCanvas* c = Canvas();
  // Disabled overrides FState for this paint only. A disabled button that is down is therefore
  // drawn without the sunken frame and the pattern, and shows them again once enabled.
  const TButtonState state = !Enabled() ? bsDisabled : FState;
  const bool pressed = state == bsDown || state == bsExclusive;
  TRect r = ClientRect();
  if (!FFlat) {
    r = DrawButtonFace(c, r, 1, bsAutoDetect, true, pressed, false);
  } else {
    if (!FTransparent) {
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(r);
    }
    // A flat button has no frame at rest; it gets a sunken one while pressed or down and a raised
    // one under the mouse.
    if (pressed) Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    else if (FMouseInControl && Enabled()) Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  }
  // A button that stays down shows a pattern behind its glyph.
  if (state == bsExclusive && (!FFlat || !FMouseInControl)) {
    c->Brush()->SetBitmap(AllocPatternBitmap(clBtnFace, clBtnHighlight));
    c->FillRect(r);
    // The pattern comes off the brush again, so that it serves this one fill only.
    c->Brush()->SetBitmap(nullptr);
  }
  // Moves the area for glyph and caption together, so that the contents seem to sink with the
  // face.
  if (pressed) OffsetRect(r, 1, 1);
  const QImage glyph = GlyphPart(FGlyph, FNumGlyphs, state);
  c->Font()->Assign(Font());
  const String caption = Caption();
  TSize textSize{0, 0};
  if (!caption.isEmpty()) {
    // With tfCalcRect the call draws nothing and writes the size the text needs into calc. Without
    // a caption the size stays 0 by 0, which LayoutGlyph takes as no text.
    TRect calc = Rect(0, 0, r.Width(), 0);
    String text = caption;
    c->TextRect(calc, text, TTextFormat{tfCalcRect, tfSingleLine});
    textSize = {calc.Width(), calc.Height()};
  }
  TPoint glyphPos;
  TRect textRect;
  LayoutGlyph(r, {glyph.width(), glyph.height()}, textSize, FLayout, FMargin, FSpacing,
              glyphPos, textRect);
  if (!glyph.isNull()) {
    TBitmap part;
    part.SetImage(glyph);
    // The strip's one transparent colour, not each image's own bottom-left pixel.
    part.SetTransparentColor(FGlyph->TransparentColor());
    part.SetTransparent(true);
    c->Draw(glyphPos.X, glyphPos.Y, &part);
  }
  if (!caption.isEmpty()) {
    // A clear brush keeps the text from painting a background box over the face or the pattern.
    c->Brush()->SetStyle(bsClear);
    DrawControlText(c, textRect, caption, Enabled(),
                    TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
  }
}

// ---- Bitmap buttons ------------------------------------------------------------------------

namespace {
struct TKindInfo {
  const char* Caption;
  TModalResult Result;
};
// The kind's number is the index into the table, with no range check, so the rows must stay in the
// order of TBitBtnKind and a new kind needs its row. The table is static, so the returned
// reference stays valid.
const TKindInfo& KindInfo(TBitBtnKind Kind) {
  static const TKindInfo kinds[] = {
      {"", mrNone},         {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
      {"&Yes", mrYes},      {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
      {"&Retry", mrRetry},  {"&Ignore", mrIgnore}, {"&All", mrAll}};
  return kinds[int(Kind)];
}
}  // namespace

ORV_IMPLEMENT_PUBLISHED(TBitBtn, "Buttons",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Cancel, Cancel, SetCancel).StoredBy<&TBitBtn::IsCustomCancel>(),
  ORV_PROPERTY(Caption, Caption, SetCaption).StoredBy<&TBitBtn::IsCustomCaption>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Default, Default, SetDefault).StoredBy<&TBitBtn::IsCustomDefault>(),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Glyph, Glyph, SetGlyph).StoredBy<&TBitBtn::IsGlyphStored>(),
  ORV_PROPERTY(Kind, Kind, SetKind).Default(bkCustom),
  ORV_PROPERTY(Layout, Layout, SetLayout).Default(blGlyphLeft),
  ORV_PROPERTY(Margin, Margin, SetMargin).Default(-1),
  ORV_PROPERTY(ModalResult, ModalResult, SetModalResult)
      .StoredBy<&TBitBtn::IsCustomModalResult>(),
  ORV_PROPERTY(NumGlyphs, NumGlyphs, SetNumGlyphs).Default(1),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Spacing, Spacing, SetSpacing).Default(4),
  ORV_PROPERTY(Style, Style, SetStyle).Default(bsAutoDetect),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

TBitBtn::TBitBtn(TComponent* AOwner) : TCustomButton(AOwner), FGlyph(new TBitmap) {
  FGlyph->OnChange = Bind<&TBitBtn::GlyphChanged>(this);
}

TBitBtn::~TBitBtn() {
  // As with the speed button, the hook goes before the bitmap does.
  FGlyph->OnChange = {};
  delete FGlyph;
}

// The glyph is saved for bkCustom only.
bool TBitBtn::IsGlyphStored() const { return FKind == bkCustom && !FGlyph->Empty(); }

bool TBitBtn::IsCustomCaption() const {
  // For a standard kind only a caption that differs from the table's is worth saving; bkOK with
  // "OK" is not stored, with "Save" it is.
  return FKind == bkCustom || Caption() != QString::fromLatin1(KindInfo(FKind).Caption);
}

// These three are saved for bkCustom only, as SetKind fills them in for every other kind.
bool TBitBtn::IsCustomModalResult() const { return FKind == bkCustom && ModalResult() != mrNone; }
bool TBitBtn::IsCustomDefault() const { return FKind == bkCustom && Default(); }
bool TBitBtn::IsCustomCancel() const { return FKind == bkCustom && Cancel(); }

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Changing to bkCustom keeps the caption, result and flags of the previous kind as a starting
  // point. A change to bkNo, say, sets "&No", mrNo, Default off and Cancel on, over whatever was
  // there.
  if (Value != bkCustom) {
    const TKindInfo& info = KindInfo(Value);
    SetCaption(QString::fromLatin1(info.Caption));
    SetModalResult(info.Result);
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
  }
  PushGlyph();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // A strip of square images side by side tells how many it holds.
  const int width = FGlyph->Width(), height = FGlyph->Height();
  // A strip of 64 by 16 gives 4 pictures and one of 16 by 16 gives 1. At 100 by 16 the width does
  // not divide, and 80 by 16 would make 5, so both leave NumGlyphs alone. Code that wants another
  // count must set it after the glyph. The height test also guards the division.
  if (height > 0 && width % height == 0 && width / height <= 4) SetNumGlyphs(width / height);
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  // There is no test for an equal value, so PushGlyph runs on every call, including the one from
  // SetGlyph.
  FNumGlyphs = std::clamp(Value, 1, 4);
  PushGlyph();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  // The stored value takes effect only through PushGlyph, so each of these setters ends with it.
  PushGlyph();
}

void TBitBtn::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  PushGlyph();
}

void TBitBtn::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  PushGlyph();
}

void TBitBtn::SetStyle(buttonstyle::TButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PushGlyph();
}

// A Close button closes its form instead of clicking; the others click as push buttons do.
TClass TBitBtn::GetActionLinkClass() const { return ActionLinkClass<TBitBtnActionLink>(); }

void TBitBtn::Click() {
  if (FKind == bkClose)
    if (TCustomForm* form = GetParentForm(this)) {
      // Returns straight after Close, so the inherited click is not run as well. Without a parent
      // form a bkClose button falls through to the ordinary click.
      form->Close();
      return;
    }
  TCustomButton::Click();
}

void RegisterButtonControls() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so that a repeated or nested call returns at once.
  done = true;
  RegisterStdControls();
  RegisterClasses({TSpeedButton::StaticClass(), TBitBtn::StaticClass()});
}

}  // namespace orv
