// Category buttons: layout, painting and mouse handling.

#include "platform/gui/categorybuttons.h"

#include "platform/gui/comctrls_tree.h"  // the row scroll bar
#include "platform/gui/graphics.h"
#include "platform/gui/imglist.h"
#include "platform/gui/messages.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace orv {

// Implements a scrolling control that shows buttons grouped under captions that collapse and
// expand. Items and categories report changes through their collections to LayoutChanged, which
// only marks the cached layout and scroll range as stale. Layout rebuilds the rectangles at the
// next query, in unscrolled coordinates, and painting and hit testing both allow for FScrollPos.
// The control holds plain pointers to the selected, focused, hot and pressed buttons, so items and
// categories announce their destruction to have them cleared. Mouse and key handlers move those
// pointers and raise the click events.
ORV_IMPLEMENT_EVENT(TCatButtonEvent, "Sender", "Button")
ORV_IMPLEMENT_EVENT(TCatButtonDrawEvent, "Sender", "Button", "Canvas", "Rect", "State")
ORV_IMPLEMENT_CLASS(TButtonItem, "CategoryButtons")
ORV_IMPLEMENT_CLASS(TButtonCollection, "CategoryButtons")
ORV_IMPLEMENT_CLASS(TButtonCategory, "CategoryButtons")
ORV_IMPLEMENT_CLASS(TButtonCategories, "CategoryButtons")
ORV_IMPLEMENT_PUBLISHED(TCategoryButtons, "CategoryButtons",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(BevelKind, BevelKind, SetBevelKind).Default(bkNone),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(ButtonHeight, ButtonHeight, SetButtonHeight).Default(24),
  ORV_PROPERTY(ButtonWidth, ButtonWidth, SetButtonWidth).Default(24),
  ORV_PROPERTY(ButtonOptions, ButtonOptions, SetButtonOptions)
      .Default(TCatButtonOptions{boShowCaptions, boVerticalCategoryCaptions, boUsePlusMinus}),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnButtonClicked, OnButtonClicked, OnButtonClicked),
  ORV_PROPERTY(OnDrawText, OnDrawText, OnDrawText),
  ORV_PROPERTY(OnSelectedItemChange, OnSelectedItemChange, OnSelectedItemChange))

ORV_MESSAGE_MAP(TCategoryButtons, TCustomControl,
  ORV_MESSAGE(WM_VSCROLL, WMVScroll),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveCat))

namespace {

// Pixels left between neighbouring buttons, between rows and between categories.
constexpr int ButtonGap = 1;
// The scroll bar counts in steps of 8 pixels, while FScrollPos is kept in pixels, so values are
// divided or multiplied by this on the way.
constexpr int ScrollStep = 8;

}  // namespace

// ---- Items ---------------------------------------------------------------------------------

TButtonItem::TButtonItem(TCollection* Collection) : TCollectionItem(Collection) {}

TButtonItem::~TButtonItem() {
  // The control may still point at this item as selected, focused, hot or pressed; an item outside
  // a control has nobody to tell.
  if (TCategoryButtons* group = ButtonGroup()) group->ItemRemoving(this);
}

void TButtonItem::Assign(TPersistent* Source) {
  if (auto* item = Is<TButtonItem>(Source)) {
    FCaption = item->FCaption;
    FHint = item->FHint;
    FImageIndex = item->FImageIndex;
    FData = item->FData;
    OnClick = item->OnClick;
    // The fields are written directly rather than through the setters, so this one call reports
    // the whole copy.
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TButtonItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TButtonItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TButtonCategory* TButtonItem::Category() const {
  // The cast relies on button items being created only inside a TButtonCollection; an item without
  // a collection has no category.
  auto* items = static_cast<TButtonCollection*>(Collection());
  return items ? items->Category() : nullptr;
}

TCategoryButtons* TButtonItem::ButtonGroup() const {
  TButtonCategory* category = Category();
  return category ? category->ButtonGroup() : nullptr;
}

String TButtonItem::GetDisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::GetDisplayName() : FCaption;
}

TButtonCollection::TButtonCollection(TButtonCategory* ACategory)
    : TCollection(TButtonItem::StaticClass()), FCategory(ACategory) {}

// The items go while this is still a button collection: on their way they ask it for their
// category.
TButtonCollection::~TButtonCollection() {
  BeginUpdate();
  Clear();
}

TPersistent* TButtonCollection::GetOwner() const { return FCategory; }

void TButtonCollection::Update(TCollectionItem*) {
  // The changed item is ignored: one button's change can move everything below it, so the whole
  // layout is marked.
  if (TCategoryButtons* group = FCategory->ButtonGroup()) group->LayoutChanged();
}

// ---- Categories ----------------------------------------------------------------------------

TButtonCategory::TButtonCategory(TCollection* Collection)
    : TCollectionItem(Collection), FItems(new TButtonCollection(this)) {}

TButtonCategory::~TButtonCategory() {
  // Has to come before FItems is deleted, because CategoryRemoving walks the items.
  if (TCategoryButtons* group = ButtonGroup()) group->CategoryRemoving(this);
  delete FItems;
}

void TButtonCategory::Assign(TPersistent* Source) {
  if (auto* category = Is<TButtonCategory>(Source)) {
    FCaption = category->FCaption;
    FColor = category->FColor;
    FGradientColor = category->FGradientColor;
    FTextColor = category->FTextColor;
    FCollapsed = category->FCollapsed;
    // The contents go through the collection's Assign; the pointer is not taken over, since each
    // category deletes its own FItems.
    FItems->Assign(category->FItems);
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TButtonCategory::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TButtonCategory::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(false);
}

void TButtonCategory::SetGradientColor(TColor Value) {
  if (FGradientColor == Value) return;
  FGradientColor = Value;
  Changed(false);
}

void TButtonCategory::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TButtonCategory::SetCollapsed(bool Value) {
  if (FCollapsed == Value) return;
  FCollapsed = Value;
  Changed(false);
}

TCategoryButtons* TButtonCategory::ButtonGroup() const {
  auto* categories = static_cast<TButtonCategories*>(Collection());
  return categories ? categories->ButtonGroup() : nullptr;
}

String TButtonCategory::GetDisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::GetDisplayName() : FCaption;
}

TButtonCategories::TButtonCategories(TCategoryButtons* AButtonGroup)
    : TCollection(TButtonCategory::StaticClass()), FButtonGroup(AButtonGroup) {}

// The categories go while this is still the control's list: on their way they tell the control.
TButtonCategories::~TButtonCategories() {
  BeginUpdate();
  Clear();
}

int TButtonCategories::IndexOf(const String& Caption) const {
  // The first match wins when captions repeat, and case is ignored; -1 means no category has the
  // caption.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption().compare(Caption, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TPersistent* TButtonCategories::GetOwner() const { return FButtonGroup; }

void TButtonCategories::Update(TCollectionItem*) {
  if (FButtonGroup) FButtonGroup->LayoutChanged();
}

// ---- The control ---------------------------------------------------------------------------

TCategoryButtons::TCategoryButtons(TComponent* AOwner)
    : TCustomControl(AOwner),
      FCategories(new TButtonCategories(this)),
      FImageLink(new TChangeLink) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FImageLink->OnChange = Bind<&TCategoryButtons::ImagesChanged>(this);
  InitColor(clWindow, false);
  SetTabStop(true);
  SetBounds(0, 0, 100, 200);
}

TCategoryButtons::~TCategoryButtons() {
  // Done while FImageLink still exists, as the call needs it; the link itself is deleted last.
  SetImages(nullptr);
  // The items ask the control about selection while they go: it must not look back.
  TButtonCategories* categories = FCategories;
  // With this null, CategoryRemoving and LayoutChanged return early, and with the button pointers
  // cleared ItemRemoving finds nothing to match.
  FCategories = nullptr;
  FSelectedItem = FFocusedItem = FHotButton = FPressedButton = nullptr;
  delete categories;
  delete FImageLink;
}

void TCategoryButtons::SetImages(TCustomImageList* Value) {
  if (!ReplaceImageList(FImages, Value, FImageLink, this)) return;
  LayoutChanged();
}

// A repaint is enough, since no rectangle in Layout depends on the images.
void TCategoryButtons::ImagesChanged(TObject*) { Invalidate(); }

void TCategoryButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // The list is being removed, so the pointer is just dropped; going through SetImages would
    // work on the departing list.
    FImages = nullptr;
    LayoutChanged();
  }
}

void TCategoryButtons::SetButtonOptions(TCatButtonOptions Value) {
  if (FButtonOptions == Value) return;
  FButtonOptions = Value;
  LayoutChanged();
}

void TCategoryButtons::SetButtonWidth(int Value) {
  // Layout divides by the button width plus the gap, so the width is kept at 1 or more.
  Value = std::max(Value, 1);
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  LayoutChanged();
}

void TCategoryButtons::SetButtonHeight(int Value) {
  Value = std::max(Value, 1);
  if (FButtonHeight == Value) return;
  FButtonHeight = Value;
  LayoutChanged();
}

void TCategoryButtons::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border takes a pixel of FrameInset, so the rectangles move as well as the frame.
  LayoutChanged();
}

void TCategoryButtons::SetBevelKind(TBevelKind Value) {
  if (FBevelKind == Value) return;
  FBevelKind = Value;
  LayoutChanged();
}

void TCategoryButtons::SetSelectedButtonColor(TColor Value) {
  FSelectedButtonColor = Value;
  Invalidate();
}

void TCategoryButtons::SetHotButtonColor(TColor Value) {
  FHotButtonColor = Value;
  Invalidate();
}

void TCategoryButtons::SetRegularButtonColor(TColor Value) {
  FRegularButtonColor = Value;
  Invalidate();
}

void TCategoryButtons::SetSelectedItem(TButtonItem* Value) {
  if (FSelectedItem == Value) return;
  FSelectedItem = Value;
  Invalidate();
  // Raised last, when the new selection can already be read; Value may be null. ItemRemoving
  // clears the selection without raising this.
  if (OnSelectedItemChange) OnSelectedItemChange(this, Value);
}

void TCategoryButtons::SetFocusedItem(TButtonItem* Value) {
  if (FFocusedItem == Value) return;
  FFocusedItem = Value;
  // Scrolling asks Layout for the button's place, which rebuilds a stale layout first.
  if (Value) ScrollIntoView(Value);
  Invalidate();
}

void TCategoryButtons::EndUpdate() {
  // Only the outermost EndUpdate has an effect, and a surplus one is ignored, so the count does
  // not go below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) LayoutChanged();
}

void TCategoryButtons::ItemRemoving(TButtonItem* Item) {
  // The fields are cleared directly, because the setters would raise events or scroll for an item
  // that is being destroyed.
  if (FSelectedItem == Item) FSelectedItem = nullptr;
  if (FFocusedItem == Item) FFocusedItem = nullptr;
  if (FHotButton == Item) FHotButton = nullptr;
  if (FPressedButton == Item) FPressedButton = nullptr;
}

void TCategoryButtons::CategoryRemoving(TButtonCategory* Category) {
  // Null while the control itself is being destroyed; the pointers were cleared there already.
  if (!FCategories) return;
  for (int i = 0; i < Category->Items()->Count(); ++i) ItemRemoving(Category->Items()->Items(i));
  // FLayout holds plain pointers to the category and its buttons, so it must be rebuilt before its
  // next use.
  FLayoutValid = false;
}

// Only marks: a category reports its insertion before its own members exist, so nothing is
// walked here. Items going away are forgotten as they go (ItemRemoving).
void TCategoryButtons::LayoutChanged() {
  // Both marks are set even during an update, so a query made in between still gets fresh
  // rectangles; only the repaint waits for EndUpdate.
  FLayoutValid = false;
  FScrollRangeValid = false;
  if (FUpdateCount > 0 || !FCategories) return;
  Invalidate();
}

// Gives the order in which the arrow keys step: category by category, then item by item. Buttons
// of collapsed categories are included, although they have no rectangle.
std::vector<TButtonItem*> TCategoryButtons::ButtonsInOrder() const {
  std::vector<TButtonItem*> result;
  if (!FCategories) return result;
  for (int c = 0; c < FCategories->Count(); ++c) {
    TButtonCollection* items = FCategories->Items(c)->Items();
    for (int i = 0; i < items->Count(); ++i) result.push_back(items->Items(i));
  }
  return result;
}

int TCategoryButtons::FrameInset() const {
  // One pixel for each frame line that Paint draws: a single border with a bevel gives 2, neither
  // gives 0.
  return (FBorderStyle == bsSingle ? 1 : 0) + (FBevelKind == bkNone ? 0 : 1);
}

int TCategoryButtons::CaptionHeight() const {
  TCanvas* canvas = Canvas();
  // Measuring needs the control's font on the canvas, so calling this replaces whatever font the
  // canvas had.
  canvas->Font()->Assign(Font());
  // Three pixels above and below the text, but at least 17 in all: a text height of 13 gives 19,
  // and one of 9 gives 17.
  return std::max(canvas->TextHeight(QStringLiteral("Ag")) + 6, 17);
}

// A turned caption is as wide as an upright one is high.
int TCategoryButtons::StripWidth() const { return CaptionHeight(); }

// Returns the cached rectangles, rebuilding them if stale. They are in content coordinates, which
// ignore the scroll position; Scrolled turns them into client ones. A rebuild clears the vector,
// so references into it must not be kept across changes.
const std::vector<TCategoryButtons::TCategoryLayout>& TCategoryButtons::Layout() const {
  if (FLayoutValid) return FLayout;
  FLayout.clear();
  const int inset = FrameInset();
  const int width = std::max(ClientWidth() - 2 * inset, 1);
  const bool vertical = FButtonOptions.Contains(boVerticalCategoryCaptions);
  const bool fullSize = FButtonOptions.Contains(boFullSize);
  int y = inset;
  for (int c = 0; FCategories && c < FCategories->Count(); ++c) {
    TButtonCategory* category = FCategories->Items(c);
    TCategoryLayout layout{category, {}, {}, {}};
    const int count = category->Items()->Count();
    // Only an expanded category with buttons gets the strip at its left; a collapsed or empty one
    // has no height to run it along and takes a bar across the top.
    const bool strip = vertical && !category->Collapsed() && count > 0;
    int top = y, left = inset;
    if (strip) {
      left += StripWidth();
    } else {
      layout.Caption = TRect{inset, y, inset + width, y + CaptionHeight()};
      top = layout.Caption.Bottom;
    }
    int bottom = top;
    if (!category->Collapsed() && count > 0) {
      const int area = std::max(inset + width - left, 1);
      const int buttonWidth = fullSize ? area : FButtonWidth;
      // With a client width of 100, an inset of 1 and no strip, the area is 98, so buttons of 24
      // give 98 / 25 = 3 per row, at x 1, 26 and 51. Full-size buttons fill the area, the division
      // gives 0, and the lower limit makes it one per row.
      const int perRow = std::max(area / (buttonWidth + ButtonGap), 1);
      for (int i = 0; i < count; ++i) {
        const int row = i / perRow, column = i % perRow;
        const int bx = left + column * (buttonWidth + ButtonGap);
        const int by = top + row * (FButtonHeight + ButtonGap);
        layout.Buttons.emplace_back(category->Items()->Items(i),
                                    TRect{bx, by, bx + buttonWidth, by + FButtonHeight});
        // Starting from top, this follows the lowest row; without buttons the category ends where
        // its caption bar does.
        bottom = std::max(bottom, by + FButtonHeight);
      }
    }
    if (strip) {
      // The turned caption needs room for its text even beside a single button.
      TCanvas* canvas = Canvas();
      // Measured in the font that DrawCategory will use, bold included, or the caption could
      // outgrow the strip.
      canvas->Font()->Assign(Font());
      if (FButtonOptions.Contains(boBoldCaptions))
        canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
      // DrawCategory takes 4 + 9 + 4 = 17 pixels at the top for the sign and its margins, so 24
      // leaves 7 spare beside the text.
      bottom = std::max(bottom, top + canvas->TextWidth(category->Caption()) + 24);
      // Set only now, because the strip runs the full height of the category, which the buttons
      // and the text decide together.
      layout.Caption = TRect{inset, y, inset + StripWidth(), bottom};
    }
    layout.Bounds = TRect{inset, y, inset + width, bottom};
    y = bottom + ButtonGap;
    FLayout.push_back(std::move(layout));
  }
  FLayoutValid = true;
  return FLayout;
}

int TCategoryButtons::ContentHeight() const {
  const auto& layout = Layout();
  // The last bottom already includes the inset at the top, so only the lower one is added.
  return layout.empty() ? 0 : layout.back().Bounds.Bottom + FrameInset();
}

TRect TCategoryButtons::Scrolled(TRect R) const {
  // Content moves vertically only, so left and right stay as they are.
  R.Top -= FScrollPos;
  R.Bottom -= FScrollPos;
  return R;
}

TRect TCategoryButtons::GetButtonRect(TButtonItem* Item) const {
  for (const TCategoryLayout& layout : Layout())
    for (const auto& [button, rect] : layout.Buttons)
      if (button == Item) return Scrolled(rect);
  // An empty rectangle means the button has no place, as in a collapsed category; ScrollIntoView
  // relies on this.
  return TRect{};
}

TRect TCategoryButtons::GetCategoryRect(TButtonCategory* Category) const {
  for (const TCategoryLayout& layout : Layout())
    if (layout.Category == Category) return Scrolled(layout.Bounds);
  return TRect{};
}

TRect TCategoryButtons::GetCategoryCaptionRect(TButtonCategory* Category) const {
  for (const TCategoryLayout& layout : Layout())
    if (layout.Category == Category) return Scrolled(layout.Caption);
  return TRect{};
}

TButtonItem* TCategoryButtons::GetButtonAt(int X, int Y) const {
  // The point is moved into content coordinates instead of moving every rectangle: y 10 with a
  // scroll position of 50 is tested as 60.
  const TPoint p{X, Y + FScrollPos};
  for (const TCategoryLayout& layout : Layout())
    for (const auto& [button, rect] : layout.Buttons)
      if (rect.Contains(p)) return button;
  return nullptr;
}

TButtonCategory* TCategoryButtons::GetCategoryAt(int X, int Y) const {
  const TPoint p{X, Y + FScrollPos};
  for (const TCategoryLayout& layout : Layout())
    if (layout.Bounds.Contains(p)) return layout.Category;
  return nullptr;
}

void TCategoryButtons::UpdateScrollRange() {
  // Set first, so that a LayoutChanged raised during the calls below clears it again and the next
  // Paint repeats the work.
  FScrollRangeValid = true;
  const int page = std::max(ClientHeight() / ScrollStep, 1);
  // Rounded up so that a partly filled last step can be reached: 203 pixels make 26 rows.
  const int rows = (ContentHeight() + ScrollStep - 1) / ScrollStep;
  // Passing the current value clamps it again, in case the content has shrunk or the window has
  // grown since; the bar then gets the corrected position.
  SetScrollPos(FScrollPos);
  SetRowScrollBar(this, rows, page, FScrollPos / ScrollStep);
}

void TCategoryButtons::SetScrollPos(int Value) {
  // Content that fits the window leaves 0 as the only position.
  const int most = std::max(ContentHeight() - ClientHeight(), 0);
  Value = std::clamp(Value, 0, most);
  if (Value == FScrollPos) return;
  FScrollPos = Value;
  // The qualified name picks the namespace's function rather than this method. Without a window
  // handle there is no bar to move, and CreateWnd sets it up later.
  if (HandleAllocated()) ::orv::SetScrollPos(Handle(), SB_VERT, FScrollPos / ScrollStep, true);
  Invalidate();
}

void TCategoryButtons::ScrollIntoView(TButtonItem* Item) {
  const TRect r = GetButtonRect(Item);
  if (r.IsEmpty()) return;
  // Moves by no more than needed: a top of -20 at position 50 scrolls to 30, and a bottom of 230
  // in a window 200 high scrolls down by 30.
  if (r.Top < 0) SetScrollPos(FScrollPos + r.Top);
  else if (r.Bottom > ClientHeight()) SetScrollPos(FScrollPos + r.Bottom - ClientHeight());
}

void TCategoryButtons::WMVScroll(TMessage& Message) {
  const int page = std::max(ClientHeight() / ScrollStep, 1);
  // The helper works in bar rows, so the position goes in divided by ScrollStep and the result
  // comes back multiplied.
  SetScrollPos(ScrolledTopRow(this, Message, FScrollPos / ScrollStep, page) * ScrollStep);
}

bool TCategoryButtons::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One wheel notch of 120 moves three steps, or 24 pixels; a positive delta scrolls towards the
  // top, and SetScrollPos clamps the result.
  SetScrollPos(FScrollPos - WheelDelta / 120 * 3 * ScrollStep);
  return true;
}

void TCategoryButtons::Resize() {
  TCustomControl::Resize();
  // The width decides how many buttons fit in a row, so the rectangles are stale as well as the
  // scroll range.
  LayoutChanged();
}

void TCategoryButtons::CreateWnd() {
  TCustomControl::CreateWnd();
  // Needs the window created by the base class.
  UpdateScrollRange();
}

// ---- Painting ------------------------------------------------------------------------------

void TCategoryButtons::Paint() {
  // LayoutChanged only marks the range, so it is brought up to date here, before the scroll
  // position is used for drawing.
  if (!FScrollRangeValid) UpdateScrollRange();
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  for (const TCategoryLayout& layout : Layout()) {
    const TRect bounds = Scrolled(layout.Bounds);
    if (bounds.Bottom < 0 || bounds.Top > client.Bottom) continue;
    // The background covers the whole category, so it has to be drawn before its buttons.
    DrawCategory(layout.Category, canvas, bounds);
    for (const auto& [button, rect] : layout.Buttons) {
      const TRect r = Scrolled(rect);
      if (r.Bottom < 0 || r.Top > client.Bottom) continue;
      TButtonDrawState state;
      if (button == FSelectedItem) state.Include(bdsSelected);
      if (button == FHotButton) state.Include(bdsHot);
      if (button == FFocusedItem && Focused()) state.Include(bdsFocused);
      // The button looks pressed only while the pointer is over it; dragging off shows it raised,
      // matching MouseUp, which then ignores the release.
      if (button == FPressedButton && button == FHotButton) state.Include(bdsDown);
      DrawButton(button, canvas, r, state);
    }
  }
  // The frame comes last so that content scrolled to the edge cannot cover it.
  TRect frame = client;
  if (FBorderStyle == bsSingle) Frame3D(canvas, frame, clBtnShadow, clBtnHighlight, 1);
  if (FBevelKind == bkFlat) Frame3D(canvas, frame, clBtnShadow, clBtnShadow, 1);
  else if (FBevelKind != bkNone) Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);
}

void TCategoryButtons::DrawCategory(TButtonCategory* Category, TCanvas* Canvas, TRect Rect) {
  // clNone means the category has no colour of its own and takes the control's.
  const TColor base = Category->Color() == clNone ? Color() : Category->Color();
  QPainter* painter = Canvas->Painter();
  const QRect area(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  if (FButtonOptions.Contains(boGradientFill) && Category->GradientColor() != clNone) {
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0, ColorToQColor(base));
    gradient.setColorAt(1, ColorToQColor(Category->GradientColor()));
    painter->fillRect(area, gradient);
  } else {
    painter->fillRect(area, ColorToQColor(base));
  }
  const TRect caption = GetCategoryCaptionRect(Category);
  // Told from the shape Layout gave the caption: a strip is taller than it is wide, a bar the
  // reverse.
  const bool vertical = caption.Height() > caption.Width();
  // The sign, then the caption: along the bar, or up the strip.
  const int sign = 9;
  const int signLeft = caption.Left + (vertical ? (caption.Width() - sign) / 2 : 4);
  const int signTop = vertical ? caption.Top + 4 : caption.Top + (caption.Height() - sign) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(ColorToQColor(clBtnShadow));
  if (FButtonOptions.Contains(boUsePlusMinus)) {
    painter->setBrush(ColorToQColor(clWindow));
    // An outlined rectangle covers one pixel more than its size, so 8 gives the 9 pixels of sign.
    painter->drawRect(signLeft, signTop, sign - 1, sign - 1);
    painter->setPen(ColorToQColor(clWindowText));
    painter->drawLine(signLeft + 2, signTop + 4, signLeft + 6, signTop + 4);
    // The upright stroke turns the minus into a plus.
    if (Category->Collapsed()) painter->drawLine(signLeft + 4, signTop + 2, signLeft + 4, signTop + 6);
  } else {
    // A small triangle: right when collapsed, down when expanded.
    painter->setBrush(ColorToQColor(clWindowText));
    QPolygon arrow;
    if (Category->Collapsed())
      arrow << QPoint(signLeft + 2, signTop) << QPoint(signLeft + 6, signTop + 4)
            << QPoint(signLeft + 2, signTop + 8);
    else
      arrow << QPoint(signLeft, signTop + 2) << QPoint(signLeft + 8, signTop + 2)
            << QPoint(signLeft + 4, signTop + 6);
    painter->drawPolygon(arrow);
  }
  painter->restore();
  // Turning captions off hides them only for expanded categories; a collapsed one still shows its
  // name.
  if (!FButtonOptions.Contains(boShowCaptions) && !Category->Collapsed()) return;
  Canvas->Font()->Assign(Font());
  Canvas->Font()->SetColor(Category->TextColor());
  if (FButtonOptions.Contains(boBoldCaptions))
    Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsBold});
  // A clear brush lets the category's background show behind the text.
  Canvas->Brush()->SetStyle(bsClear);
  if (vertical) {
    painter = Canvas->Painter();
    painter->save();
    const int textTop = signTop + sign + 4;
    // With the origin at the strip's lower left corner and a turn of -90 degrees, x runs up the
    // strip and y runs across it to the right.
    painter->translate(caption.Left, caption.Bottom);
    painter->rotate(-90);
    // Turned: the strip's height is the text's width, read upwards from the bottom.
    const QRect text(0, 0, caption.Bottom - textTop, caption.Width());
    // Right-aligned in turned coordinates means against the upper end, next to the sign. For a
    // strip from 1 to 101 the text starts below 18 and has 83 pixels.
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, Category->Caption());
    painter->restore();
  } else {
    TRect text{signLeft + sign + 5, caption.Top, caption.Right - 2, caption.Bottom};
    String s = Category->Caption();
    Canvas->TextRect(text, s, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis});
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

void TCategoryButtons::DrawButton(TButtonItem* Button, TCanvas* Canvas, TRect Rect,
                                  TButtonDrawState State) {
  // Selected wins over hot, and hot over regular; if the colour is clNone, the category's
  // background stays visible.
  TColor back = FRegularButtonColor;
  if (State.Contains(bdsSelected)) back = FSelectedButtonColor;
  else if (State.Contains(bdsHot)) back = FHotButtonColor;
  if (back != clNone) {
    Canvas->Brush()->SetColor(back);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect);
  }
  if (State.Contains(bdsSelected) || State.Contains(bdsHot)) {
    // The down state only occurs together with hot, so a pressed button does reach this frame.
    Canvas->Brush()->SetColor(State.Contains(bdsDown) ? clBtnShadow : clHighlight);
    Canvas->FrameRect(Rect);
  }
  if (State.Contains(bdsFocused)) Canvas->DrawFocusRect(Rect);
  int textLeft = Rect.Left + 4;
  // An index outside the list draws no image, and the text then starts at the left margin.
  if (FImages && Button->ImageIndex() >= 0 && Button->ImageIndex() < FImages->Count()) {
    // Full-size buttons keep the image at the left to leave room for text; others centre it, so a
    // 16 pixel image in a 24 pixel button starts 4 pixels in.
    const int x = FButtonOptions.Contains(boFullSize)
                      ? Rect.Left + 2
                      : Rect.Left + (Rect.Width() - FImages->Width()) / 2;
    FImages->Draw(Canvas, x, Rect.Top + (Rect.Height() - FImages->Height()) / 2,
                  Button->ImageIndex(), Enabled());
    textLeft = x + FImages->Width() + 4;
  }
  if (!FButtonOptions.Contains(boFullSize) || !FButtonOptions.Contains(boShowCaptions)) return;
  Canvas->Font()->Assign(Font());
  Canvas->Brush()->SetStyle(bsClear);
  const TRect text{textLeft, Rect.Top, Rect.Right - 2, Rect.Bottom};
  // A handler replaces the default text entirely; the font is set and the brush clear when it is
  // called.
  if (OnDrawText) {
    OnDrawText(this, Button, Canvas, text, State);
  } else {
    TRect r = text;
    String s = Button->Caption();
    Canvas->TextRect(r, s, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis});
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- Mouse and keys ------------------------------------------------------------------------

void TCategoryButtons::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus()) SetFocus();
  if (TButtonCategory* category = GetCategoryAt(X, Y)) {
    if (GetCategoryCaptionRect(category).Contains(TPoint{X, Y})) {
      // A click on the caption toggles the category and returns, so no button press is recorded.
      // The event follows both collapsing and expanding.
      category->SetCollapsed(!category->Collapsed());
      if (OnCategoryCollapse) OnCategoryCollapse(this);
      return;
    }
  }
  // Null when the click lands between buttons, which also drops an earlier press.
  FPressedButton = GetButtonAt(X, Y);
  if (FPressedButton) SetFocusedItem(FPressedButton);
  Invalidate();
}

void TCategoryButtons::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TButtonItem* hot = GetButtonAt(X, Y);
  // Repaints only when the pointer enters another button or leaves one, not on every move.
  if (hot != FHotButton) {
    FHotButton = hot;
    Invalidate();
  }
}

void TCategoryButtons::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TButtonItem* pressed = FPressedButton;
  // Cleared before any event runs, so handlers see no press in progress, and releasing any mouse
  // button ends it.
  FPressedButton = nullptr;
  // A click counts only when the release is over the button that was pressed.
  if (Button == mbLeft && pressed && GetButtonAt(X, Y) == pressed) {
    // The selection changes first, so a click handler can already read it.
    SetSelectedItem(pressed);
    ButtonClicked(pressed);
  }
  Invalidate();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCategoryButtons::CMMouseLeaveCat(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  if (FHotButton) {
    FHotButton = nullptr;
    Invalidate();
  }
}

void TCategoryButtons::ButtonClicked(TButtonItem* Button) {
  // The item's own handler takes precedence; the control's is called only when the item has none.
  if (Button->OnClick) Button->OnClick(Button);
  else if (OnButtonClicked) OnButtonClicked(this, Button);
}

void TCategoryButtons::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const std::vector<TButtonItem*> buttons = ButtonsInOrder();
  if (buttons.empty()) return;
  auto at = std::find(buttons.begin(), buttons.end(), FFocusedItem);
  // -1 when no button has the focus: down then goes to index 0, and up is clamped to 0 as well.
  const int index = at == buttons.end() ? -1 : int(at - buttons.begin());
  switch (Key) {
    case VK_DOWN:
    case VK_RIGHT:
      // Stops at the last button instead of wrapping round.
      SetFocusedItem(buttons[size_t(std::min(index + 1, int(buttons.size()) - 1))]);
      // Zero marks the key as used up.
      Key = 0;
      break;
    case VK_UP:
    case VK_LEFT:
      SetFocusedItem(buttons[size_t(std::max(index - 1, 0))]);
      Key = 0;
      break;
    case VK_RETURN:
    case VK_SPACE:
      // Acts like a mouse click on the focused button; the key is used up even when there is none.
      if (FFocusedItem) {
        SetSelectedItem(FFocusedItem);
        ButtonClicked(FFocusedItem);
      }
      Key = 0;
      break;
    default: break;
  }
}

void RegisterCategoryButtons() {
  // Repeated calls do nothing after the first.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterImageLists();
  RegisterClasses({TCategoryButtons::StaticClass()});
}

}  // namespace orv
