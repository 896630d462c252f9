/*
 * Runs collapsible panels with a clickable header and the scrolling group that stacks them. A
 * panel joins a group through SetParent or SetPanelGroup; either way the group ends up as its
 * parent and in FPanelGroup, with the panel in the group's list. The group holds the header height
 * and style, which its panels read back when they lay out and paint. Header clicks and keys end in
 * SetCollapsed, which switches between the header height and FExpandedHeight, and AlignControls
 * stacks the panels by the heights they show. Panel and group may die in either order, so each
 * destructor unlinks the other side.
 */
#include "platform/gui/extctrls_category.h"

#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/scope_guard.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TCategoryPanelSurface, "ExtCtrls")

TCategoryPanelSurface::TCategoryPanelSurface(TComponent* AOwner)
    : TCustomTransparentControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  // The panels on it take clicks.
  SetInterceptMouse(true);
}

// ---- Panels --------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomCategoryPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TCategoryPanel, "ExtCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Collapsed, Collapsed, SetCollapsed).Default(false),
  ORV_PROPERTY(CollapsedHotImageIndex, CollapsedHotImageIndex, SetCollapsedHotImageIndex)
      .Default(-1),
  ORV_PROPERTY(CollapsedImageIndex, CollapsedImageIndex, SetCollapsedImageIndex).Default(-1),
  ORV_PROPERTY(CollapsedPressedImageIndex, CollapsedPressedImageIndex,
               SetCollapsedPressedImageIndex).Default(-1),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ExpandedHotImageIndex, ExpandedHotImageIndex, SetExpandedHotImageIndex)
      .Default(-1),
  ORV_PROPERTY(ExpandedImageIndex, ExpandedImageIndex, SetExpandedImageIndex).Default(-1),
  ORV_PROPERTY(ExpandedPressedImageIndex, ExpandedPressedImageIndex,
               SetExpandedPressedImageIndex).Default(-1),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCollapse, OnCollapse, OnCollapse),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnExpand, OnExpand, OnExpand),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize))

ORV_MESSAGE_MAP(TCustomCategoryPanel, TCustomPanel,
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveCategory))

TCustomCategoryPanel::TCustomCategoryPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  SetBevelOuter(bvNone);
  // KeyDown can only toggle a panel that has the focus, so Tab has to reach it.
  SetTabStop(true);
  InitColor(clWindow, false);
  Brush()->SetColor(clWindow);
  // FCollapsed is still false here, so the height goes straight through; FExpandedHeight starts
  // from the same constant.
  SetBounds(0, 0, 185, DefaultCategoryPanelHeight);
}

TCustomCategoryPanel::~TCustomCategoryPanel() {
  // Null when the group died first: its destructor clears the pointer, because RemovePanel would
  // reach into a deleted list.
  if (FPanelGroup) FPanelGroup->RemovePanel(this);
}

int TCustomCategoryPanel::HeaderHeight() const {
  // 24 is also the group's starting value, so a panel without a group has the same header as one
  // in an unchanged group.
  return FPanelGroup ? FPanelGroup->HeaderHeight() : 24;
}

TRect TCustomCategoryPanel::HeaderRect() const { return Rect(0, 0, Width(), HeaderHeight()); }

// Children get the area below the header. The min keeps Top from passing Bottom: with a 24 high
// header an inherited 0..200 becomes 24..200, and a collapsed panel's 0..24 becomes the empty
// 24..24.
void TCustomCategoryPanel::AdjustClientRect(TRect& Rect) {
  TCustomPanel::AdjustClientRect(Rect);
  Rect.Top = std::min(Rect.Top + HeaderHeight(), Rect.Bottom);
}

// The parent decides membership: a group as parent is joined, and another parent or null leaves
// the old group. The inherited call comes first, so SetPanelGroup finds Parent() already set and
// has no need to set it again.
void TCustomCategoryPanel::SetParent(TWinControl* AParent) {
  TCustomPanel::SetParent(AParent);
  SetPanelGroup(dynamic_cast<TCustomCategoryPanelGroup*>(AParent));
}

void TCustomCategoryPanel::SetPanelGroup(TCustomCategoryPanelGroup* Value) {
  if (FPanelGroup == Value) return;
  if (FPanelGroup) FPanelGroup->RemovePanel(this);
  // Set before AddPanel, because the realign there can ask a collapsed panel for its header
  // height, which comes from this pointer.
  FPanelGroup = Value;
  if (FPanelGroup) {
    FPanelGroup->AddPanel(this);
    // Names the inherited SetParent, so our override does not call back into this method. The test
    // skips the call when SetParent brought us here.
    if (Parent() != FPanelGroup) TCustomPanel::SetParent(FPanelGroup);
  }
  // The new group, or having none, may mean another header height. ApplyHeight takes it on and
  // leaves FExpandedHeight alone.
  if (FCollapsed) ApplyHeight(HeaderHeight());
}

// While collapsed the panel is only its header; a height set meanwhile is the one to expand to.
void TCustomCategoryPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Moves (scrolling, the group's stacking) pass the header height back: not a new height.
  if (FCollapsed) {
    // With a 24 high header and 200 to expand to, a call with 300 stores 300 while the panel stays
    // 24 high; a call with 24 keeps the 200. FSizing keeps calls that arrive during ApplyHeight
    // from being stored.
    if (!FSizing && AHeight != HeaderHeight()) FExpandedHeight = AHeight;
    AHeight = HeaderHeight();
  }
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Goes past this class's SetBounds, so the height is not taken for a new one to expand to. The
// scope guard drops FSizing even if the inherited call throws.
void TCustomCategoryPanel::ApplyHeight(int AHeight) {
  FSizing = true;
  auto sized = ScopeExit([this] { FSizing = false; });
  TCustomPanel::SetBounds(Left(), Top(), Width(), AHeight);
}

// Collapse, Expand, the header click and the keys come through here, which keeps state, height and
// events in step.
void TCustomCategoryPanel::SetCollapsed(bool Value) {
  if (FCollapsed == Value) return;
  // Has to be read before ApplyHeight: afterwards Height() is just the header.
  if (Value) FExpandedHeight = Height();
  FCollapsed = Value;
  ApplyHeight(FCollapsed ? HeaderHeight() : FExpandedHeight);
  Invalidate();
  // A Collapsed value read from a form sets state and height but runs no handlers. Otherwise they
  // run last and see the panel at its new size.
  if (ComponentState().Contains(csLoading)) return;
  if (FCollapsed && OnCollapse) OnCollapse(this);
  if (!FCollapsed && OnExpand) OnExpand(this);
}

void TCustomCategoryPanel::Collapse() { SetCollapsed(true); }
void TCustomCategoryPanel::Expand() { SetCollapsed(false); }

void TCustomCategoryPanel::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  // Written only while collapsed, since Height holds the value otherwise. What is read waits in
  // FLoadedExpandedHeight, because Collapsed or Height read after it could overwrite
  // FExpandedHeight. The clamp turns a negative number into 0, which leaves -1 free to mean that
  // nothing was read.
  Filer->DefineProperty(
      QStringLiteral("ExpandedHeight"),
      [this](TReader& Reader) { FLoadedExpandedHeight = std::max(Reader.ReadInteger(), 0); },
      [this](TWriter& Writer) { Writer.WriteInteger(FExpandedHeight); }, FCollapsed);
}

void TCustomCategoryPanel::Loaded() {
  TCustomPanel::Loaded();
  // Now that the other properties are in, the waiting height wins. If none was read, the one noted
  // by SetCollapsed or SetBounds stands.
  if (FLoadedExpandedHeight >= 0) FExpandedHeight = FLoadedExpandedHeight;
  FLoadedExpandedHeight = -1;
  if (FCollapsed) ApplyHeight(HeaderHeight());
}

// Shared by the image index setters, each passing its own field by reference. The index is not
// checked here; DrawHeader skips one that the image list lacks.
void TCustomCategoryPanel::SetImageIndex(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

// A hot or pressed index below 0 falls back to the plain one. Expanded with image 2 and hot image
// 5, the header shows 5 under the mouse; with hot image -1 it stays at 2.
int TCustomCategoryPanel::CurrentImageIndex() const {
  const int base = FCollapsed ? FCollapsedImageIndex : FExpandedImageIndex;
  int state = -1;
  if (FHeaderState == hsHot) state = FCollapsed ? FCollapsedHotImageIndex : FExpandedHotImageIndex;
  if (FHeaderState == hsPressed)
    state = FCollapsed ? FCollapsedPressedImageIndex : FExpandedPressedImageIndex;
  return state >= 0 ? state : base;
}

void TCustomCategoryPanel::SetHeaderState(TCategoryPanelHeaderState Value) {
  // MouseMove calls this on each move, so without the test the panel would repaint for as long as
  // the mouse travels over it.
  if (FHeaderState == Value) return;
  FHeaderState = Value;
  Invalidate();
}

void TCustomCategoryPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // This only arms the toggle; MouseUp carries it out. Taking the focus lets the keys work on the
  // panel just clicked.
  if (Button == mbLeft && HeaderRect().Contains(TPoint{X, Y})) {
    SetHeaderState(hsPressed);
    if (CanFocus()) SetFocus();
  }
  TCustomPanel::MouseDown(Button, Shift, X, Y);
}

void TCustomCategoryPanel::MouseMove(TShiftState Shift, int X, int Y) {
  const bool over = HeaderRect().Contains(TPoint{X, Y});
  // A pressed header stays pressed while the mouse moves, so dragging off it and back before the
  // release still toggles.
  if (FHeaderState != hsPressed) SetHeaderState(over ? hsHot : hsNormal);
  TCustomPanel::MouseMove(Shift, X, Y);
}

void TCustomCategoryPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool over = HeaderRect().Contains(TPoint{X, Y});
  // Worked out before SetHeaderState, which overwrites hsPressed. Releasing another button
  // meanwhile also ends the press, and the left release then toggles nothing.
  const bool toggle = Button == mbLeft && FHeaderState == hsPressed && over;
  SetHeaderState(over ? hsHot : hsNormal);
  if (toggle) SetCollapsed(!FCollapsed);
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}

// Space or Enter toggles the focused panel; + and - expand and collapse it.
void TCustomCategoryPanel::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Keys with a modifier go on unchanged. A key used here becomes 0, so the inherited handler does
  // not act on it a second time.
  if (Shift.Empty()) {
    if (Key == VK_SPACE || Key == VK_RETURN) {
      SetCollapsed(!FCollapsed);
      Key = 0;
    } else if (Key == VK_ADD || Key == VK_SUBTRACT) {
      // These two codes are the keys of the numeric keypad. If the panel is already in the state
      // asked for, SetCollapsed returns at once, but the key still counts as used.
      SetCollapsed(Key == VK_SUBTRACT);
      Key = 0;
    }
  }
  TCustomPanel::KeyDown(Key, Shift);
}

void TCustomCategoryPanel::CMMouseLeaveCategory(TMessage& Message) {
  DispatchInherited(TCustomPanel::OrvMessageMap, Message);
  // Moves outside the panel may not reach MouseMove, so the hot state is dropped here. A press
  // outlasts the leaving and is ended by MouseUp.
  if (FHeaderState != hsPressed) SetHeaderState(hsNormal);
}

// Appends the children that are TWinControls, in child order, and does not clear the list first.
void TCustomCategoryPanel::GetTabControlList(TList* List) {
  if (!List) return;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i))) List->Add(w);
}

void TCustomCategoryPanel::GetTabOrderList(TList* List) {
  if (!List) return;
  // Collapsed panels hide their children from tabbing.
  if (FCollapsed) return;
  TList own;
  GetTabControlList(&own);
  std::vector<TWinControl*> ordered;
  // The cast relies on GetTabControlList adding TWinControl pointers and nothing else.
  for (int i = 0; i < own.Count(); ++i) ordered.push_back(static_cast<TWinControl*>(own.Items(i)));
  // Stable, so children with the same TabOrder keep their child order: A with 2, B with 0 and C
  // with 0 come out as B, C, A.
  std::stable_sort(ordered.begin(), ordered.end(), [](TWinControl* a, TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (TWinControl* w : ordered) List->Add(w);
}

void TCustomCategoryPanel::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  // DrawHeader leaves the brush clear after drawing a caption, so the style is set again before
  // filling.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  TRect header = HeaderRect();
  // A panel can be made lower than its header; the strip then ends at the panel's bottom.
  header.Bottom = std::min(header.Bottom, client.Bottom);
  DrawHeader(c, header);
  if (!FCollapsed) {
    // Starts on the header's last row, so the two frames share that line instead of drawing two
    // next to each other.
    TRect frame{0, header.Bottom - 1, client.Right, client.Bottom};
    Frame3D(c, frame, clBtnShadow, clBtnShadow, 1);
  }
}

void TCustomCategoryPanel::DrawHeader(TCanvas* Canvas, const TRect& Rect) {
  QPainter* p = Canvas->Painter();
  const QRect area(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  const TCustomCategoryPanelGroup* group = FPanelGroup;
  // Without a group the header is themed, with a left-aligned caption in the panel's own font and
  // a black chevron at the right.
  const TCategoryPanelGroupHeaderStyle style = group ? group->HeaderStyle() : hsThemed;
  TGraphic* image = group && group->HeaderImage() ? group->HeaderImage()->Graphic() : nullptr;
  // A missing or empty picture falls through to the button face. The style is still hsImage then,
  // so the single-colour frame further down is drawn over it.
  if (style == hsImage && image && !image->Empty()) {
    Canvas->StretchDraw(Rect, image);
  } else if (style == hsGradient && group) {
    const bool vertical = group->GradientDirection() == gdVertical;
    QLinearGradient gradient(area.topLeft(), vertical ? area.bottomLeft() : area.topRight());
    gradient.setColorAt(0, ColorToQColor(group->GradientBaseColor()));
    gradient.setColorAt(1, ColorToQColor(group->GradientColor()));
    p->fillRect(area, gradient);
  } else {
    // The themed header: a button face that lightens under the mouse and darkens when pressed.
    TColor face = clBtnFace;
    // Pressed keeps the plain face; the swapped frame colours below make it look sunken.
    if (FHeaderState == hsHot) face = clBtnHighlight;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(face);
    Canvas->FillRect(Rect);
    TRect frame = Rect;
    if (FHeaderState == hsPressed) Frame3D(Canvas, frame, clBtnShadow, clBtnHighlight, 1);
    else Frame3D(Canvas, frame, clBtnHighlight, clBtnShadow, 1);
  }
  if (style != hsThemed) {
    TRect frame = Rect;
    Frame3D(Canvas, frame, clBtnShadow, clBtnShadow, 1);
  }
  // From here on this is the room left for the caption, cut down by each part. In a header 185
  // wide with a 16 wide image and the chevron at the right it goes from 4..181 to 24..181 after
  // the image and to 24..161 after the chevron, which takes 165..181.
  TRect text = Rect;
  text.Left += 4;
  text.Right -= 4;
  const int imageIndex = CurrentImageIndex();
  TCustomImageList* images = group ? group->Images() : nullptr;
  // The index can lie past the end of the list. Nothing is drawn then and no room is kept for it.
  if (images && imageIndex >= 0 && imageIndex < images->Count()) {
    images->Draw(Canvas, text.Left, Rect.Top + (Rect.Height() - images->Height()) / 2,
                 imageIndex, Enabled());
    text.Left += images->Width() + 4;
  }
  const int chevron = 16;
  const TAlignment chevronAlign = group ? group->ChevronAlignment() : taRightJustify;
  TRect chevronRect = text;
  if (chevronAlign == taLeftJustify) {
    chevronRect.Right = chevronRect.Left + chevron;
    text.Left += chevron + 4;
  } else if (chevronAlign == taRightJustify) {
    chevronRect.Left = chevronRect.Right - chevron;
    text.Right -= chevron + 4;
  } else {
    // Centred on the whole header, wherever the image is, and without taking room from the text.
    chevronRect.Left = (Rect.Left + Rect.Right - chevron) / 2;
    chevronRect.Right = chevronRect.Left + chevron;
  }
  DrawChevron(Canvas, chevronRect);
  if (Caption().isEmpty()) return;
  TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
  const TAlignment align = group ? group->HeaderAlignment() : taLeftJustify;
  if (align == taCenter) format.Include(tfCenter);
  else if (align == taRightJustify) format.Include(tfRight);
  if (group) Canvas->Font()->Assign(group->HeaderFont());
  else Canvas->Font()->Assign(Font());
  // A clear brush lets the picture or gradient show behind the letters.
  Canvas->Brush()->SetStyle(bsClear);
  DrawControlText(Canvas, text, Caption(), Enabled(), format);
}

// Two stacked arrow heads: pointing down to expand, up to collapse.
void TCustomCategoryPanel::DrawChevron(TCanvas* Canvas, const TRect& Rect) {
  const TCustomCategoryPanelGroup* group = FPanelGroup;
  TColor color = group ? group->ChevronColor() : clBlack;
  // One hot colour serves both the hot and the pressed state.
  if (FHeaderState != hsNormal && group) color = group->ChevronHotColor();
  QPainter* p = Canvas->Painter();
  // The caption is drawn after this on the same canvas, so the pen and render hint must not leak
  // out.
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(ColorToQColor(color));
  pen.setWidth(2);
  p->setPen(pen);
  const int cx = (Rect.Left + Rect.Right) / 2;
  const int cy = (Rect.Top + Rect.Bottom) / 2;
  for (int row = 0; row < 2; ++row) {
    // The heads start at cy - 4 and cy + 1 and are 3 high. In a 24 high header cy is 12, giving
    // 8..11 and 13..16, even around the middle.
    const int y = cy - 4 + row * 5;
    if (FCollapsed) {
      p->drawLine(cx - 4, y, cx, y + 3);
      p->drawLine(cx, y + 3, cx + 4, y);
    } else {
      p->drawLine(cx - 4, y + 3, cx, y);
      p->drawLine(cx, y, cx + 4, y + 3);
    }
  }
  p->restore();
}

// ---- Groups --------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomCategoryPanelGroup, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TCategoryPanelGroup, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alLeft),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(ChevronAlignment, ChevronAlignment, SetChevronAlignment)
      .Default(taRightJustify),
  ORV_PROPERTY(ChevronColor, ChevronColor, SetChevronColor).Default(clBlack),
  ORV_PROPERTY(ChevronHotColor, ChevronHotColor, SetChevronHotColor).Default(clGray),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(GradientBaseColor, GradientBaseColor, SetGradientBaseColor)
      .Default(TColor(0xF0F0F0)),
  ORV_PROPERTY(GradientColor, GradientColor, SetGradientColor).Default(TColor(0xE6E6E6)),
  ORV_PROPERTY(GradientDirection, GradientDirection, SetGradientDirection).Default(gdVertical),
  ORV_PROPERTY(HeaderAlignment, HeaderAlignment, SetHeaderAlignment).Default(taLeftJustify),
  ORV_PROPERTY(HeaderFont, HeaderFont, SetHeaderFont)
      .StoredBy<&TCustomCategoryPanelGroup::IsHeaderFontStored>(),
  ORV_PROPERTY(HeaderHeight, HeaderHeight, SetHeaderHeight).Default(24),
  ORV_PROPERTY(HeaderImage, HeaderImage, SetHeaderImage),
  ORV_PROPERTY(HeaderStyle, HeaderStyle, SetHeaderStyle).Default(hsThemed),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(VertScrollBar, VertScrollBar, SetVertScrollBar),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

TCustomCategoryPanelGroup::TCustomCategoryPanelGroup(TComponent* AOwner)
    : TScrollingWinControl(AOwner),
      FPanels(new TList),
      FHeaderFont(new TFont),
      FHeaderImage(new TPicture) {
  FControlStyle += TControlStyle{csAcceptsControls, csClickEvents};
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  // Set before OnChange is connected: HeaderFontChanged would otherwise take the bold default for
  // a change, and IsHeaderFontStored would have it written to the form.
  FHeaderFont->SetStyle(TFontStyles{fsBold});
  FHeaderFont->OnChange = Bind<&TCustomCategoryPanelGroup::HeaderFontChanged>(this);
  FHeaderImage->OnChange = Bind<&TCustomCategoryPanelGroup::HeadersChanged>(this);
  // AlignControls gives the panels the width of the group, so they leave nothing to scroll
  // sideways.
  HorzScrollBar()->SetVisible(false);
  SetAlign(alLeft);
  SetBounds(0, 0, 200, 400);
}

TCustomCategoryPanelGroup::~TCustomCategoryPanelGroup() {
  // Panels still here outlive the list or go with the children: either way they forget us.
  for (int i = 0; i < FPanels->Count(); ++i)
    static_cast<TCustomCategoryPanel*>(FPanels->Items(i))->FPanelGroup = nullptr;
  // Disconnected before the deletes, so neither object can call into a group that is half gone.
  FHeaderFont->OnChange = {};
  FHeaderImage->OnChange = {};
  delete FPanels;
  delete FHeaderFont;
  delete FHeaderImage;
}

int TCustomCategoryPanelGroup::PanelCount() const { return FPanels->Count(); }

TCustomCategoryPanel* TCustomCategoryPanelGroup::PanelAt(int Index) const {
  // The cast relies on the list holding panels only. Panels() hands out the same list, so callers
  // must not add other objects to it.
  return static_cast<TCustomCategoryPanel*>(FPanels->Items(Index));
}

void TCustomCategoryPanelGroup::AddPanel(TCustomCategoryPanel* Panel) {
  // A panel listed twice would be placed twice and take up double room in the stack.
  if (FPanels->IndexOf(Panel) < 0) FPanels->Add(Panel);
  Realign();
}

void TCustomCategoryPanelGroup::RemovePanel(TCustomCategoryPanel* Panel) {
  FPanels->Remove(Panel);
  // A group being destroyed no longer lays out its children.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

TCustomCategoryPanel* TCustomCategoryPanelGroup::CreatePanel(TComponent* AOwner) {
  auto* panel = new TCategoryPanel(AOwner);
  // Lists the panel last and makes the group its parent, so the caller need not set Parent.
  panel->SetPanelGroup(this);
  return panel;
}

void TCustomCategoryPanelGroup::CollapseAll() {
  // Holds layout back until the loop is done instead of restacking for each panel. The guard
  // enables it again even when an OnCollapse handler throws.
  DisableAlign();
  auto aligned = ScopeExit([this] { EnableAlign(); });
  for (int i = 0; i < PanelCount(); ++i) PanelAt(i)->Collapse();
}

void TCustomCategoryPanelGroup::ExpandAll() {
  DisableAlign();
  auto aligned = ScopeExit([this] { EnableAlign(); });
  // Panels already expanded return early in SetCollapsed and fire no OnExpand. The count is read
  // on each pass, so a handler may change the list without the index running past its end.
  for (int i = 0; i < PanelCount(); ++i) PanelAt(i)->Expand();
}

// The panels stack in their order below one another, full width, shifted by the scroll
// position; the other children align as in any container.
void TCustomCategoryPanelGroup::AlignControls(TControl* AControl, TRect& Rect) {
  // Setting a panel's bounds can lead back here. The nested call skips the stacking, or it would
  // move panels that the outer loop is still placing.
  if (!FArranging) {
    FArranging = true;
    auto arranged = ScopeExit([this] { FArranging = false; });
    // In 64 bits: many tall panels stack past the largest position.
    int64_t top = int64_t(Rect.Top) - VertScrollBar()->Position();
    // Scrolled by 50, with panels showing 200, 24 (collapsed) and 100, the tops are -50, 150 and
    // 174. A hidden panel takes no room, so the next one moves up.
    for (int i = 0; i < PanelCount(); ++i) {
      TCustomCategoryPanel* panel = PanelAt(i);
      if (!panel->IsVisibleForLayout()) continue;
      // Height() would not do here: after a change of header height a collapsed panel could still
      // have the old one, and SetBounds would store that as the height to expand to. The next line
      // adds the height really shown.
      panel->SetBounds(Rect.Left, ClampedPosition(top), Rect.Width(), panel->ExpandedHeight());
      top += panel->Height();
    }
  }
  TScrollingWinControl::AlignControls(AControl, Rect);
}

void TCustomCategoryPanelGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  // The image list is not ours and can be freed first; dropping it here keeps the headers from
  // drawing with a dead pointer.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TCustomCategoryPanelGroup::HeaderFontChanged(TObject* Sender) {
  // Stays set once the font has changed, even if it is later put back to the default.
  FHeaderFontChanged = true;
  HeadersChanged(Sender);
}

void TCustomCategoryPanelGroup::HeadersChanged(TObject*) {
  for (int i = 0; i < PanelCount(); ++i) PanelAt(i)->Invalidate();
}

// For properties that affect only how headers look: a repaint is enough. SetHeaderHeight is
// written out below because it also resizes panels and moves their children.
#define ORV_GROUP_SETTER(Name, Type, Field)                                                    \
  void TCustomCategoryPanelGroup::Set##Name(Type Value) {                                      \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    HeadersChanged();                                                                          \
  }
ORV_GROUP_SETTER(ChevronAlignment, TAlignment, FChevronAlignment)
ORV_GROUP_SETTER(ChevronColor, TColor, FChevronColor)
ORV_GROUP_SETTER(ChevronHotColor, TColor, FChevronHotColor)
ORV_GROUP_SETTER(GradientBaseColor, TColor, FGradientBaseColor)
ORV_GROUP_SETTER(GradientColor, TColor, FGradientColor)
ORV_GROUP_SETTER(GradientDirection, TGradientDirection, FGradientDirection)
ORV_GROUP_SETTER(HeaderAlignment, TAlignment, FHeaderAlignment)
ORV_GROUP_SETTER(HeaderStyle, TCategoryPanelGroupHeaderStyle, FHeaderStyle)
#undef ORV_GROUP_SETTER

void TCustomCategoryPanelGroup::SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
// Copies into the group's own picture; the caller keeps Value. Repainting is left to the OnChange
// handler connected in the constructor.
void TCustomCategoryPanelGroup::SetHeaderImage(TPicture* Value) { FHeaderImage->Assign(Value); }

void TCustomCategoryPanelGroup::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The notification moves along with the pointer, so Notification hears about the list in use and
  // not about one given up earlier.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  HeadersChanged();
}

// Collapsed panels take the new header height at once.
void TCustomCategoryPanelGroup::SetHeaderHeight(int Value) {
  Value = std::max(Value, 1);
  if (FHeaderHeight == Value) return;
  // Stored before the loop, because each panel's Realign reads it back through AdjustClientRect.
  FHeaderHeight = Value;
  for (int i = 0; i < PanelCount(); ++i) {
    // Expanded panels keep their height and only their children shift; raising the header from 24
    // to 30 costs the client area 6 pixels.
    if (PanelAt(i)->Collapsed()) PanelAt(i)->ApplyHeight(Value);
    PanelAt(i)->Realign();
  }
  HeadersChanged();
}

void RegisterCategoryPanels() {
  // Further calls do nothing, so several callers can ask for the registration without repeating
  // it.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TCategoryPanel::StaticClass(), TCategoryPanelGroup::StaticClass(),
                   TCategoryPanelSurface::StaticClass()});
}

}  // namespace orv
