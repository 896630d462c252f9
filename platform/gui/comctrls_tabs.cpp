/*
 * Draws and drives four strip-like controls in plain canvas code: tab strips, page controls built
 * on them, status bars and column headers. The tab base class asks its descendants for a tab count
 * and captions, turns these into cached rectangles, and uses that one layout for painting, hit
 * testing and the area left for child controls. A page control maps visible tabs to its list of
 * sheets, and the active sheet, not the tab number, decides what is selected there. Status bars
 * and headers hold collections whose items report changes upward, which ends in a repaint of the
 * owning control.
 */
#include "platform/gui/comctrls_tabs.h"

#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_common.h"
#include "platform/gui/forms.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

#include <QFontMetrics>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TTabChangingEvent, "Sender", "AllowChange")
ORV_IMPLEMENT_EVENT(TTabGetImageEvent, "Sender", "TabIndex", "ImageIndex")
ORV_IMPLEMENT_EVENT(TDrawTabEvent, "Control", "TabIndex", "Rect", "Active")
ORV_IMPLEMENT_EVENT(TDrawPanelEvent, "StatusBar", "Panel", "Rect")
ORV_IMPLEMENT_EVENT(TSectionNotifyEvent, "HeaderControl", "Section")
ORV_IMPLEMENT_EVENT(TSectionTrackEvent, "HeaderControl", "Section", "Width", "State")
ORV_IMPLEMENT_EVENT(TCustomSectionNotifyEvent, "HeaderControl", "Section")
ORV_IMPLEMENT_EVENT(TCustomSectionTrackEvent, "HeaderControl", "Section", "Width", "State")
ORV_IMPLEMENT_EVENT(TDrawSectionEvent, "HeaderControl", "Section", "Rect", "Pressed")
ORV_IMPLEMENT_EVENT(TSectionDragEvent, "Sender", "FromSection", "ToSection", "AllowDrag")

namespace {
// The frame around a display area, and how far pages sit inside it.
constexpr int kFrame = 2;
constexpr int kDisplayInset = 4;
// A tab's text padding, and how far the selected tab stands out.
constexpr int kTabPadding = 6;
constexpr int kRaise = 2;
// How near a header section's edge the mouse resizes it.
constexpr int kDividerGrip = 4;

// Shared by tabs, pages and status panels. Callers index straight after calling it and have no
// return of their own, so they depend on it throwing.
void TabIndexError(int Index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Text in R, aligned, shortened with an ellipsis when it does not fit.
void DrawAlignedText(TCanvas* Canvas, TRect R, String Text, TAlignment Alignment) {
  TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
  if (Alignment == taCenter) format.Include(tfCenter);
  else if (Alignment == taRightJustify) format.Include(tfRight);
  // A clear brush lets the text go over whatever background, frame or highlight was painted
  // before. The style goes back to solid afterwards, since the FillRect calls that follow on the
  // same canvas need a filling brush.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(R, Text, format);
  Canvas->Brush()->SetStyle(bsSolid);
}
}  // namespace

// ---- Tab controls --------------------------------------------------------------------------

#define ORV_TAB_CONTROL_PROPERTIES                                                             \
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),                                        \
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),           \
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),                                      \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                    \
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),                       \
  ORV_PROPERTY(HotTrack, HotTrack, SetHotTrack).Default(false),                                \
  ORV_PROPERTY(Images, Images, SetImages),                                                     \
  ORV_PROPERTY(MultiLine, MultiLine, SetMultiLine).Default(false),                             \
  ORV_PROPERTY(OwnerDraw, OwnerDraw, SetOwnerDraw).Default(false),                             \
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),                           \
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),               \
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),                                            \
  ORV_PROPERTY(RaggedRight, RaggedRight, SetRaggedRight).Default(false),                       \
  ORV_PROPERTY(ScrollOpposite, ScrollOpposite, SetScrollOpposite).Default(false),              \
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),       \
  ORV_PROPERTY(Style, Style, SetStyle).Default(tsTabs),                                        \
  ORV_PROPERTY(TabHeight, TabHeight, SetTabHeight).Default(0),                                 \
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),                                   \
  ORV_PROPERTY(TabPosition, TabPosition, SetTabPosition).Default(tpTop),                       \
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),                                    \
  ORV_PROPERTY(TabWidth, TabWidth, SetTabWidth).Default(0),                                    \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true)

#define ORV_TAB_CONTROL_EVENTS                                                                 \
  ORV_PROPERTY(OnChange, OnChange, OnChange),                                                  \
  ORV_PROPERTY(OnChanging, OnChanging, OnChanging),                                            \
  ORV_PROPERTY(OnDrawTab, OnDrawTab, OnDrawTab),                                               \
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),                                                     \
  ORV_PROPERTY(OnExit, OnExit, OnExit),                                                        \
  ORV_PROPERTY(OnGetImageIndex, OnGetImageIndex, OnGetImageIndex),                             \
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),                                         \
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),                                         \
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),                                               \
  ORV_PROPERTY(OnResize, OnResize, OnResize)

ORV_IMPLEMENT_CLASS(TCustomTabControl, "ComCtrls")
ORV_MESSAGE_MAP(TCustomTabControl, TCustomControl,
  ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedTabs),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveTabs),
  ORV_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest))

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner), FImageLink(new TChangeLink) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                csDoubleClicks, csParentBackground};
  // A change inside the image list comes back through this link to ImageListChange, which lays the
  // tabs out again because image size is part of tab width and row height.
  FImageLink->OnChange = Bind<&TCustomTabControl::ImageListChange>(this);
  InitColor(clBtnFace, false);
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TCustomTabControl::~TCustomTabControl() { delete FImageLink; }

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (!ReplaceImageList(FImages, Value, FImageLink, this)) return;
  TabsChanged();
}

void TCustomTabControl::ImageListChange(TObject*) { TabsChanged(); }

// The pointer must be cleared before TabsChanged runs: realigning asks for the layout, and
// RowHeight and TabExtent would otherwise read the size of a list that is going away.
void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    TabsChanged();
  }
}

void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  TabsChanged();
}

// FPressed holds the tabs toggled by Ctrl+click in MouseDown. Switching the mode off drops them;
// the selected tab in FTabIndex is not affected.
void TCustomTabControl::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  if (!Value && !FPressed.empty()) {
    FPressed.clear();
    Invalidate();
  }
}

bool TCustomTabControl::IsTabPressed(int Index) const {
  return std::find(FPressed.begin(), FPressed.end(), Index) != FPressed.end();
}

void TCustomTabControl::SetOwnerDraw(bool Value) {
  FOwnerDraw = Value;
  Invalidate();
}

void TCustomTabControl::SetScrollOpposite(bool Value) {
  FScrollOpposite = Value;
  TabsChanged();
}

// With ScrollOpposite and MultiLine together, the selected tab's row decides which rows go to the
// far side, so a new selection changes the strip sizes and the page area. In other modes the
// rectangles stay as they are and a repaint is enough.
void TCustomTabControl::SelectionMoved() {
  if (FScrollOpposite && FMultiLine) TabsChanged();
  else Invalidate();
}

void TCustomTabControl::SetRaggedRight(bool Value) {
  FRaggedRight = Value;
  TabsChanged();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  TabsChanged();
}

// Zero means automatic height, worked out in RowHeight from the font and images. A negative value
// throws before anything is stored, so the old height survives.
void TCustomTabControl::SetTabHeight(int Value) {
  if (Value < 0) throw EInvalidOperation(QStringLiteral("Invalid tab height"));
  FTabHeight = Value;
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(int Value) {
  if (Value < 0) throw EInvalidOperation(QStringLiteral("Invalid tab width"));
  FTabWidth = Value;
  TabsChanged();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  TabsChanged();
}

// The inherited handler goes first, then the tabs are measured again, since captions and automatic
// row height both come from the font.
void TCustomTabControl::CMFontChangedTabs(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  TabsChanged();
}

// Wrapping depends on the width, and strips on the right or bottom are placed from the far edge.
// The cached layout is therefore dropped before the inherited Resize, so anything that asks for it
// from there on gets the new size.
void TCustomTabControl::Resize() {
  FLayoutValid = false;
  TCustomControl::Resize();
}

// The tabs moved or changed: lay them out again, realign the pages and repaint.
void TCustomTabControl::TabsChanged() {
  // This has to come before Realign, which reaches DisplayRect through AdjustClientRect and would
  // place the children by the old rectangles.
  FLayoutValid = false;
  std::erase_if(FPressed, [this](int Index) { return Index >= TabCount(); });
  // The inner max keeps the upper bound at 0 when there are no tabs; without it the range would
  // run from 0 to -1, which std::clamp does not allow.
  FFirstTab = std::clamp(FFirstTab, 0, std::max(TabCount() - 1, 0));
  // While loading only the bookkeeping above is done. The Loaded methods of TTabControl and
  // TPageControl come back here for the realign and repaint.
  if (ComponentState().Contains(csLoading)) return;
  Realign();
  Invalidate();
}

int TCustomTabControl::TabCount() const { return GetTabCount(); }

String TCustomTabControl::TabCaption(int Index) const { return GetTabText(Index); }

// While loading, a value is taken as it is, because the tabs it refers to may not have been read
// yet; TTabControl::Loaded checks it later. At other times an index outside the tabs becomes -1,
// meaning no selection. Neither CanChange nor Change is called, which sets this apart from
// SelectTab.
void TCustomTabControl::SetTabIndex(int Value) {
  if (!ComponentState().Contains(csLoading) && (Value < -1 || Value >= TabCount())) Value = -1;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  SelectionMoved();
}

// Without a handler, tab 0 shows image 0, tab 1 image 1 and so on. The handler receives that
// number by reference and may replace it.
int TCustomTabControl::GetImageIndex(int TabIndex) {
  int index = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// The path for mouse and keyboard selection. CanChange may refuse while the old index is still in
// place. FTabIndex must be set before Change, because TPageControl::Change finds the new page from
// it. The result is true only when the selection moved, so choosing the current tab again raises
// no events.
bool TCustomTabControl::SelectTab(int Index) {
  if (Index < 0 || Index >= TabCount() || Index == FTabIndex) return false;
  if (!CanChange()) return false;
  FTabIndex = Index;
  SelectionMoved();
  Change();
  return true;
}

// A set TabHeight wins outright. Otherwise the row holds the text plus padding, or the image plus
// 4 pixels if that is more: with a font height of 13 and 16-pixel images, max(13 + 6, 16 + 4)
// gives 20.
int TCustomTabControl::RowHeight() const {
  if (FTabHeight > 0) return FTabHeight;
  int h = QFontMetrics(Font()->QtFont()).height() + kTabPadding;
  if (FImages) h = std::max(h, FImages->Height() + 4);
  return h;
}

// A set TabWidth is used for every tab whatever its caption. Otherwise text and image add up: a
// caption 40 pixels wide with a 16-pixel image takes 40 + 12 + 20 = 72.
int TCustomTabControl::TabExtent(int Index) const {
  if (FTabWidth > 0) return FTabWidth;
  int w = TextAdvance(GetTabText(Index)) + 2 * kTabPadding;
  if (FImages) w += FImages->Width() + 4;
  return w;
}

// Layout asks for the same captions repeatedly, so measured widths are kept in a small list. The
// widths hold for one font only, hence the list is emptied when the font differs. It is also
// emptied on finding 64 entries, which bounds both its size and the linear search below.
int TCustomTabControl::TextAdvance(const String& Text) const {
  const QFont& font = Font()->QtFont();
  if (!(font == FAdvanceFont) || FAdvances.size() >= 64) {
    FAdvances.clear();
    FAdvanceFont = font;
  }
  for (const auto& [text, advance] : FAdvances)
    if (text == Text) return advance;
  const int advance = QFontMetrics(font).horizontalAdvance(Text);
  FAdvances.emplace_back(Text, advance);
  return advance;
}

// Gives the cached rectangles, computing them only when something has dropped them. The selected
// index counts as part of the cache key just with ScrollOpposite, where it decides the placing of
// rows. The reference points at the one shared cache, so its contents change the next time the
// layout is computed.
const TCustomTabControl::TTabLayout& TCustomTabControl::Layout() const {
  if (FLayoutValid && (!FScrollOpposite || FLayoutTabIndex == FTabIndex)) return FLayout;
  FLayoutValid = true;
  FLayoutTabIndex = FTabIndex;
  TTabLayout& l = FLayout;
  l.OppositeSize = 0;
  const int count = GetTabCount();
  l.Rects.assign(size_t(count), TRect{});
  l.Rows = count ? 1 : 0;
  // Without tabs there is no strip to measure (and no font to load yet).
  if (count == 0) {
    l.StripSize = 0;
    return l;
  }
  const int rowHeight = RowHeight();
  const bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  if (vertical) {
    // Beside the display: one column of tabs as wide as the widest.
    int widest = 0;
    // The whole column gets the width of the widest tab, which keeps the edge towards the display
    // straight.
    for (int i = 0; i < count; ++i) widest = std::max(widest, TabExtent(i));
    l.StripSize = count ? widest + kRaise : 0;
    const int left = FTabPosition == tpLeft ? kRaise : Width() - l.StripSize;
    for (int i = 0; i < count; ++i) {
      // Tabs before FFirstTab land above the control. With FFirstTab 2 and rows of 20, tab 0 gets
      // y = 2 - 40 = -38 and tab 2 gets y = 2.
      const int y = kRaise + (i - FFirstTab) * rowHeight;
      l.Rects[size_t(i)] = Rect(left, y, left + widest, y + rowHeight);
    }
    return l;
  }
  // Rows of tabs, wrapped at the control's width when MultiLine; else one row from FFirstTab.
  const int limit = Width() - kRaise;
  int x = kRaise, row = 0;
  std::vector<int> rowOf(size_t(count), 0);
  std::vector<int> xs(size_t(count), 0);
  for (int i = 0; i < count; ++i) {
    const int w = TabExtent(i);
    // The test x > kRaise keeps a tab wider than the control on the row it starts, instead of
    // leaving an empty row before it. At width 100 the limit is 98, so with tabs of 40 the first
    // two start at 2 and 42; the third would end at 122 and goes to the next row.
    if (FMultiLine && x > kRaise && x + w > limit) {
      ++row;
      x = kRaise;
    }
    rowOf[size_t(i)] = row;
    xs[size_t(i)] = x;
    x += w;
  }
  l.Rows = count ? row + 1 : 0;
  // Rows of several lines fill the width unless RaggedRight: each tab takes a share of the
  // room its row leaves.
  std::vector<int> widths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) widths[size_t(i)] = TabExtent(i);
  if (FMultiLine && !FRaggedRight && l.Rows > 1)
    for (int first = 0; first < count;) {
      int last = first;
      while (last + 1 < count && rowOf[size_t(last + 1)] == rowOf[size_t(first)]) ++last;
      const int n = last - first + 1;
      // A lone tab wider than the limit would give negative room, and the max keeps it from being
      // shrunk.
      const int room = std::max(limit - (xs[size_t(last)] + widths[size_t(last)]), 0);
      for (int i = first, added = 0; i <= last; ++i) {
        // Subtracting two rounded running totals makes the shares add up to exactly the room, with
        // no pixels lost to division. For a room of 10 and three tabs the totals are 3, 6 and 10,
        // so the shares are 3, 3 and 4.
        const int share = room * (i - first + 1) / n - room * (i - first) / n;
        // A tab moves by what the tabs before it have gained; its own share only widens it and is
        // added to the sum afterwards.
        xs[size_t(i)] += added;
        widths[size_t(i)] += share;
        added += share;
      }
      first = last + 1;
    }
  // Scrolling a single row moves everything left until FFirstTab starts at kRaise. Earlier tabs
  // keep rectangles off to the left, so painting and hit testing skip them by index.
  const int shift = !FMultiLine && FFirstTab < count ? xs[size_t(FFirstTab)] - kRaise : 0;
  // Row 0 is next to the display; with ScrollOpposite the rows before the selected tab's go
  // to the other side, row 0 again next to the display.
  const int moved = FScrollOpposite && FMultiLine && FTabIndex >= 0 && FTabIndex < count
                        ? rowOf[size_t(FTabIndex)]
                        : 0;
  // Both strips include kRaise for the selected tab to stand out. With three rows of 20 and the
  // selected tab in row 1, one row is moved: this strip is 2 * 20 + 2 = 42 high and the opposite
  // one 22.
  l.StripSize = (l.Rows - moved) * rowHeight + kRaise;
  l.OppositeSize = moved ? moved * rowHeight + kRaise : 0;
  const bool top = FTabPosition == tpTop;
  for (int i = 0; i < count; ++i) {
    const int left = xs[size_t(i)] - shift;
    const int right = left + widths[size_t(i)];
    const int r = rowOf[size_t(i)];
    int y;
    // Rows are counted outward from the display on both sides. With tabs on top, three rows of 20
    // and one moved, row 2 starts at y = 2 and row 1 at 22, ending at 42 where the display begins;
    // row 0 starts 22 pixels above the control's bottom.
    if (r < moved)
      y = top ? Height() - l.OppositeSize + r * rowHeight : kRaise + (moved - 1 - r) * rowHeight;
    else
      y = top ? kRaise + (l.Rows - 1 - r) * rowHeight
              : Height() - l.StripSize + (r - moved) * rowHeight;
    l.Rects[size_t(i)] = Rect(left, y, right, y + rowHeight);
  }
  return l;
}

// The rectangle is the plain one from the layout; the enlargement of a selected tab is added
// separately by Paint and IndexOfTabAt.
TRect TCustomTabControl::TabRect(int Index) const {
  if (Index < 0 || Index >= TabCount()) TabIndexError(Index);
  return Layout().Rects[size_t(Index)];
}

int TCustomTabControl::RowCount() const { return Layout().Rows; }

// The selected tab's rectangle is enlarged to take in the pixels by which it is drawn raised.
// Where it then overlaps a neighbour, the tab with the lower index gets the point, because the
// search stops at the first match. Gives -1 when no tab is hit.
int TCustomTabControl::IndexOfTabAt(int X, int Y) const {
  const TTabLayout& l = Layout();
  for (int i = 0; i < int(l.Rects.size()); ++i) {
    TRect r = l.Rects[size_t(i)];
    if (i == FTabIndex) r.Inflate(kRaise, kRaise);
    if (!FMultiLine && i < FFirstTab) continue;
    if (PtInRect(r, Point(X, Y))) return i;
  }
  return -1;
}

// The flags combine: a point beyond the top left corner gives htNowhere, htToLeft and htAbove
// together.
THitTests TCustomTabControl::GetHitTestInfoAt(int X, int Y) const {
  THitTests result;
  if (IndexOfTabAt(X, Y) >= 0) {
    result.Include(htOnItem);
    result.Include(htOnLabel);
  } else {
    result.Include(htNowhere);
  }
  if (X < 0) result.Include(htToLeft);
  if (X >= Width()) result.Include(htToRight);
  if (Y < 0) result.Include(htAbove);
  if (Y >= Height()) result.Include(htBelow);
  return result;
}

// Rows that wrap have nothing to scroll, so MultiLine ignores the call. The first tab stays inside
// the list: with five tabs, moving by 4 from tab 3 stops at tab 4. No realign is needed, since the
// strip's size does not depend on which tab comes first.
void TCustomTabControl::ScrollTabs(int Delta) {
  if (FMultiLine) return;
  const int first = std::clamp(FFirstTab + Delta, 0, std::max(TabCount() - 1, 0));
  if (first == FFirstTab) return;
  FFirstTab = first;
  FLayoutValid = false;
  Invalidate();
}

// What the strips leave, less the inset. At 289 by 193 with a top strip of 22, the rest is (0, 22,
// 289, 193) and the result (4, 26, 285, 189). Tabs at the left or right have no opposite strip, so
// those cases leave it out.
TRect TCustomTabControl::DisplayRect() const {
  TRect r = Rect(0, 0, Width(), Height());
  const int strip = Layout().StripSize, opposite = Layout().OppositeSize;
  switch (FTabPosition) {
    case tpTop: r.Top += strip, r.Bottom -= opposite; break;
    case tpBottom: r.Bottom -= strip, r.Top += opposite; break;
    case tpLeft: r.Left += strip; break;
    case tpRight: r.Right -= strip; break;
  }
  r.Inflate(-kDisplayInset, -kDisplayInset);
  return r;
}

// Narrows the inherited rectangle to the display area by taking the inner edge on all four sides.
// Through this, sheets aligned to the client area end up beside the tabs and not beneath them.
void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const TRect display = DisplayRect();
  Rect.Left = std::max(Rect.Left, display.Left);
  Rect.Top = std::max(Rect.Top, display.Top);
  Rect.Right = std::min(Rect.Right, display.Right);
  Rect.Bottom = std::min(Rect.Bottom, display.Bottom);
}

// With OwnerDraw and a handler set, the handler does all the drawing, background included. With
// OwnerDraw but no handler, the normal drawing below still runs. Rect is the final rectangle: for
// a selected tab, Paint has already enlarged it.
void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (FOwnerDraw && OnDrawTab) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  TCanvas* c = Canvas();
  TRect r = Rect;
  const bool highlighted = IsTabHighlighted(TabIndex);
  c->Brush()->SetColor(highlighted ? clHighlight : Color());
  c->FillRect(r);
  if (FStyle == tsTabs) {
    // Three sides: highlight on the outer edge and left, shadow on the right.
    const bool top = FTabPosition != tpBottom;
    const int outer = top ? r.Top : r.Bottom - 1;
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.Left, top ? r.Bottom : r.Top);
    c->LineTo(r.Left, outer);
    c->LineTo(r.Right - 1, outer);
    c->Pen()->SetColor(clBtnShadow);
    // On bottom tabs the outer edge faces down, so the highlight just drawn there is covered with
    // shadow. Tabs at the left and right take the same path as tabs on top.
    if (!top) {
      c->MoveTo(r.Left, outer);
      c->LineTo(r.Right - 1, outer);
    }
    c->MoveTo(r.Right - 1, outer);
    c->LineTo(r.Right - 1, top ? r.Bottom : r.Top);
  } else if (const bool down = Active || IsTabPressed(TabIndex); FStyle == tsButtons || down) {
    // tsButtons gives every tab a frame; the remaining style frames a tab only when it is active
    // or pressed. Swapping the two colours turns a raised frame into a sunken one.
    Frame3D(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1);
  }
  TRect text = Rect;
  if (FImages) {
    const int image = GetImageIndex(TabIndex);
    // Centres the image in the tab: for a tab from 2 to 22 and an image of 16, (2 + 22 - 16) / 2 =
    // 4, which leaves 2 pixels above and below.
    const int y = (Rect.Top + Rect.Bottom - FImages->Height()) / 2;
    FImages->Draw(c, Rect.Left + kTabPadding, y, image, Enabled());
    text.Left += FImages->Width() + 4;
  }
  // The canvas font is reset for each tab because the one drawn before may have left its own
  // colour. When several states apply, disabled comes before hot, and hot before highlighted.
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  else if (FHotTrack && TabIndex == FHotTab) c->Font()->SetColor(clHotLight);
  else if (highlighted) c->Font()->SetColor(clHighlightText);
  DrawAlignedText(c, text, GetTabText(TabIndex), taCenter);
  if (Active && Focused()) {
    TRect focus = Rect;
    focus.Inflate(-3, -3);
    c->DrawFocusRect(focus);
  }
}

// The selected tab is drawn last, so that its enlarged rectangle lies over its neighbours and over
// the frame of the display area.
void TCustomTabControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const TTabLayout& l = Layout();
  TRect frame = DisplayRect();
  // Takes back the inset that DisplayRect applied, so the frame runs where the strip ends.
  frame.Inflate(kDisplayInset, kDisplayInset);
  if (FStyle == tsTabs) Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
  for (int i = 0; i < int(l.Rects.size()); ++i) {
    if (i == FTabIndex || (!FMultiLine && i < FFirstTab)) continue;
    DrawTab(i, l.Rects[size_t(i)], false);
  }
  if (FTabIndex >= 0 && FTabIndex < int(l.Rects.size())) {
    // The selected tab stands out and joins the display area.
    TRect r = l.Rects[size_t(FTabIndex)];
    if (FStyle == tsTabs) {
      // A top tab at (42, 2, 82, 22) is drawn as (40, 0, 84, 23). The extra pixel towards the
      // display paints over the frame line at y = 22, which makes the tab and the page look
      // joined.
      r.Inflate(kRaise, 0);
      if (FTabPosition == tpTop) r.Top -= kRaise, r.Bottom += 1;
      else if (FTabPosition == tpBottom) r.Bottom += kRaise, r.Top -= 1;
    }
    DrawTab(FTabIndex, r, true);
  }
}

void TCustomTabControl::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value) SetHotTab(-1);
}

// Mouse moves within one tab stop at this comparison, so the control repaints only when the hot
// tab changes.
void TCustomTabControl::SetHotTab(int Value) {
  if (Value == FHotTab) return;
  FHotTab = Value;
  Invalidate();
}

void TCustomTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FHotTrack) SetHotTab(IndexOfTabAt(X, Y));
}

void TCustomTabControl::CMMouseLeaveTabs(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  SetHotTab(-1);
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int index = IndexOfTabAt(X, Y);
  if (index < 0) return;
  if (TabStop() && CanFocus()) SetFocus();
  // Ctrl+click toggles a tab's pressed state and leaves the selection alone, so no change events
  // are raised. It works in the button styles only, and the selected tab cannot be toggled.
  if (FMultiSelect && FStyle != tsTabs && Shift.Contains(ssCtrl)) {
    if (index == FTabIndex) return;
    if (IsTabPressed(index)) std::erase(FPressed, index);
    else FPressed.push_back(index);
    Invalidate();
    return;
  }
  // An ordinary click gives up the pressed tabs, even when SelectTab then finds the same tab or is
  // refused by CanChange.
  if (!FPressed.empty()) {
    FPressed.clear();
    Invalidate();
  }
  SelectTab(index);
}

void TCustomTabControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int count = TabCount();
  // Leaving here also protects the remainder operations below from dividing by zero.
  if (count == 0) return;
  int next = FTabIndex;
  // Ctrl+Tab goes round the ends while the arrow keys stop at them. With three tabs and the last
  // selected, Ctrl+Tab gives (2 + 1) % 3 = 0, whereas the right arrow stays at 2. Other keys, Tab
  // without Ctrl among them, leave Key untouched.
  if (Key == VK_TAB && Shift.Contains(ssCtrl))
    next = Shift.Contains(ssShift) ? (FTabIndex + count - 1) % count : (FTabIndex + 1) % count;
  else if (Key == VK_LEFT || Key == VK_UP) next = std::max(FTabIndex - 1, 0);
  else if (Key == VK_RIGHT || Key == VK_DOWN) next = std::min(FTabIndex + 1, count - 1);
  else if (Key == VK_HOME) next = 0;
  else if (Key == VK_END) next = count - 1;
  else return;
  // Zero marks the key as used. This happens even when SelectTab does nothing, so an arrow pressed
  // at the end of the strip is not handled again elsewhere.
  Key = 0;
  SelectTab(next);
}

// Claims the arrow keys, which dialog navigation would otherwise use to move the focus, so that
// they reach KeyDown.
void TCustomTabControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// A click on a tab while designed shows that tab's page, as at run time.
void TCustomTabControl::CMDesignHitTest(TMessage& Message) {
  Message.Result = IndexOfTabAt(PointXOf(Message.LParam), PointYOf(Message.LParam)) >= 0 ? 1 : 0;
}

// ---- TTabControl ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TTabControl, "ComCtrls",
  ORV_TAB_CONTROL_PROPERTIES,
  ORV_PROPERTY(Tabs, Tabs, SetTabs),
  ORV_PROPERTY(TabIndex, TabIndex, SetTabIndex).Default(-1),
  ORV_TAB_CONTROL_EVENTS,
  ORV_POINTER_EVENTS)

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  auto* tabs = new TStringList;
  // Edits made directly on the list reach the control through this event, so code can add or
  // remove lines without telling the control.
  tabs->OnChange = Bind<&TTabControl::TabsListChanged>(this);
  FTabs = tabs;
}

TTabControl::~TTabControl() {
  delete FTabs;
  FTabs = nullptr;
}

// The lines are assigned to the control's own list, so Value stays with the caller.
void TTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

// A null list counts as no tabs; the destructor leaves the pointer null once the list is deleted.
int TTabControl::GetTabCount() const { return FTabs ? FTabs->Count() : 0; }

String TTabControl::GetTabText(int Index) const { return FTabs->Strings(Index); }

void TTabControl::TabsListChanged(TObject*) {
  // When the list shrinks below the selection, the last tab becomes selected: index 4 with three
  // tabs left becomes 2, and an empty list gives -1. While loading this is left out, so that a
  // stored index is not cut down before its tabs are there.
  if (!ComponentState().Contains(csLoading) && FTabIndex >= FTabs->Count())
    FTabIndex = FTabs->Count() - 1;
  TabsChanged();
}

void TTabControl::Loaded() {
  TCustomTabControl::Loaded();
  // An index taken unchecked during loading is tested here against the finished list. TabsChanged
  // then does the realign that was put off, which is why the inherited call comes first.
  if (FTabIndex >= FTabs->Count()) FTabIndex = -1;
  TabsChanged();
}

// ---- Tab sheets ----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TTabSheet, "ComCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Highlighted, Highlighted, SetHighlighted).Default(false),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(0),
  ORV_PROPERTY(PageIndex, PageIndex, SetPageIndex).Stored(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabVisible, TabVisible, SetTabVisible).Default(true),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnHide, OnHide, OnHide),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_PROPERTY(OnShow, OnShow, OnShow),
  ORV_POINTER_EVENTS)

// A page fills its page control's display area and shows only while it is the active one.
// A sheet other than the active one stays hidden while designed too: the designer shows the
// page its tab shows.
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse,     csClickEvents,
                                csSetCaption,      csDoubleClicks,     csParentBackground,
                                csNoDesignVisible};
  InitColor(clBtnFace, true);
  // A sheet starts hidden and is shown by ChangeActivePage, so adding a sheet does not cover the
  // page already on view.
  SetVisible(false);
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  // Taking itself off the list keeps the page control from holding a pointer to a sheet that no
  // longer exists.
  if (FPageControl) FPageControl->RemovePage(this);
}

// Membership in the page list follows the parent. Moving to another page control leaves the old
// list and joins the new one; a parent of a different kind, or none, only leaves. Setting the same
// parent again changes neither the list nor the page's position.
void TTabSheet::SetParent(TWinControl* AParent) {
  TWinControl::SetParent(AParent);
  auto* pages = Is<TPageControl>(AParent);
  if (FPageControl && FPageControl != pages) FPageControl->RemovePage(this);
  if (pages && FPageControl != pages) pages->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

// Counts all sheets, including those with a hidden tab, whereas TabIndex counts visible tabs only.
int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// Position among the visible tabs. With sheets A, B and C where B's tab is hidden, C has page
// index 2 but tab index 1, and B gives -1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int index = 0;
  for (TTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

// Hides or shows just the tab. If the sheet is active it stays on display, and PagesChanged sets
// the control's tab index to -1 because no tab stands for it.
void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->PagesChanged();
}

void TTabSheet::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetHighlighted(bool Value) {
  FHighlighted = Value;
  if (FPageControl) FPageControl->Invalidate();
}

// A new caption changes the tab's width and with it the tabs that follow, so a repaint alone would
// not do.
void TTabSheet::TextChanged() {
  TWinControl::TextChanged();
  if (FPageControl) FPageControl->PagesChanged();
}

// ---- Page controls -------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TPageControl, "ComCtrls",
  ORV_PROPERTY(ActivePage, ActivePage, SetActivePage),
  ORV_TAB_CONTROL_PROPERTIES,
  ORV_TAB_CONTROL_EVENTS,
  ORV_POINTER_EVENTS)

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  // Child controls belong on the sheets, so the page control itself does not offer to take them.
  FControlStyle.Exclude(csAcceptsControls);
}

TPageControl::~TPageControl() {
  // Sheets that outlive this control must not call RemovePage on it from their own destructors, so
  // their back pointers are cleared.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) TabIndexError(Index);
  return FPages[size_t(Index)];
}

// Appends the sheet without activating it. Called from TTabSheet::SetParent, which has already
// made sure that the sheet is not in the list.
void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The active page goes: the next one takes its place, as the platform's control does.
  TTabSheet* next = nullptr;
  // The successor is looked up before the erase, because the search starts from this sheet's place
  // in the list. It goes round the end: with A, B and C, removing an active C selects A. Hidden
  // tabs are accepted too. While the control is being destroyed no successor is picked.
  if (Page == FActivePage && !ComponentState().Contains(csDestroying))
    next = FindNextPage(Page, true, false);
  // The search comes back to its start when the sheet is the only one, which means there is no
  // successor.
  if (next == Page) next = nullptr;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    // Cleared before the change so that ChangeActivePage sees no old page, and neither hides the
    // departing sheet nor raises its OnHide.
    FActivePage = nullptr;
    if (next) ChangeActivePage(next);
  }
  PagesChanged();
}

// Index is the position the sheet has afterwards: moving A to 2 in A, B, C gives B, C, A. The
// range is checked before the erase, since a throw after it would lose the sheet. The active page
// stays the same and only its tab index is worked out again.
void TPageControl::MovePage(TTabSheet* Page, int Index) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  if (Index < 0 || Index >= PageCount()) TabIndexError(Index);
  FPages.erase(it);
  FPages.insert(FPages.begin() + Index, Page);
  PagesChanged();
}

// The tab index is derived from the active page, so inserting, moving or hiding other sheets does
// not change which page is shown. No change events are raised.
void TPageControl::PagesChanged() {
  FTabIndex = FActivePage ? FActivePage->TabIndex() : -1;
  TabsChanged();
}

// Only sheets with a visible tab count, so tab indexes used in the base class are not positions in
// FPages; PageForTab translates between them.
int TPageControl::GetTabCount() const {
  return int(std::count_if(FPages.begin(), FPages.end(),
                           [](TTabSheet* p) { return p->TabVisible(); }));
}

TTabSheet* TPageControl::PageForTab(int TabIndex) const {
  // The index is counted down on visible sheets only, since the && skips the decrement for the
  // others. With A, a hidden B and C, tab 1 passes A, becomes 0 and matches C. A negative or too
  // large index gives null.
  for (TTabSheet* page : FPages)
    if (page->TabVisible() && TabIndex-- == 0) return page;
  return nullptr;
}

String TPageControl::GetTabText(int Index) const {
  TTabSheet* page = PageForTab(Index);
  return page ? page->Caption() : String();
}

bool TPageControl::IsTabHighlighted(int Index) const {
  TTabSheet* page = PageForTab(Index);
  return page && page->Highlighted();
}

// The sheet's own ImageIndex takes the place of the base class's tab number as the starting value;
// the handler may still change it.
int TPageControl::GetImageIndex(int TabIndex) {
  TTabSheet* page = PageForTab(TabIndex);
  int index = page ? page->ImageIndex() : TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

// A sheet of another page control is ignored without an error, while null is accepted and leaves
// no page active. OnChanging and OnChange stay silent, but OnShow and OnHide are raised unless
// loading.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->PageControl() != this) return;
  ChangeActivePage(Value);
}

// All changes of the active page come through here. FActivePage and FTabIndex are updated first,
// so OnShow and OnHide handlers already see the new state. The new sheet is shown before the old
// one is hidden, so the display area is not left without a page in between. During loading the
// sheets are switched but the events are held back.
void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (FActivePage == Page) return;
  TTabSheet* old = FActivePage;
  FActivePage = Page;
  FTabIndex = Page ? Page->TabIndex() : -1;
  SelectionMoved();
  const bool loading = ComponentState().Contains(csLoading);
  if (Page) {
    Page->SetVisible(true);
    if (Page->OnShow && !loading) Page->OnShow(Page);
  }
  if (old) {
    old->SetVisible(false);
    if (old->OnHide && !loading) old->OnHide(old);
  }
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An index out of range deactivates the current page instead of throwing, unlike Pages and
  // MovePage.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward,
                                      bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // When CurPage is null or not in the list, the start is chosen so that the first step lands on
  // an end: forward from count - 1 reaches 0, backward from 0 reaches count - 1.
  int start = it == FPages.end() ? (GoForward ? count - 1 : 0) : int(it - FPages.begin());
  int i = start;
  // The starting sheet is tested last, so the result can be CurPage itself when nothing else
  // qualifies. RemovePage and SelectNextPage both check for that.
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = FPages[size_t(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

// As the user moves by Ctrl+Tab: OnChanging may refuse, OnChange follows.
void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (!page || page == FActivePage || !CanChange()) return;
  ChangeActivePage(page);
  // The base version is called on purpose, as it only raises OnChange. The override would look the
  // page up by tab index, and for a sheet with a hidden tab, allowed when CheckTabVisible is
  // false, that index is -1 and the page would be deactivated again.
  TCustomTabControl::Change();
}

// SelectTab has just stored the new tab index. The page is switched before OnChange is raised, so
// a handler reading the active page gets the new one.
void TPageControl::Change() {
  ChangeActivePage(PageForTab(FTabIndex));
  TCustomTabControl::Change();
}

void TPageControl::ShowControl(TControl* AControl) {
  if (auto* page = Is<TTabSheet>(AControl)) SetActivePage(page);
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  PagesChanged();
}

// Pages are written in page order, so that reading them back keeps it.
void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TTabSheet* page : FPages)
    if (page->Owner() == Root) Proc(page);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Sheets were passed on in the first loop, so they are left out here; otherwise they would be
    // written twice.
    if (c->Owner() == Root && !Is<TTabSheet>(c)) Proc(c);
  }
}

// ---- Status bars ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TStatusPanel, "ComCtrls",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Bevel, Bevel, SetBevel).Default(pbLowered),
  ORV_PROPERTY(Style, Style, SetStyle).Default(psText),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Width, Width, SetWidth))

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// The fields are copied directly and reported once, where the setters would report each one. A
// source that is not a panel goes to the inherited method.
void TStatusPanel::Assign(TPersistent* Source) {
  auto* other = Is<TStatusPanel>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAlignment = other->FAlignment;
  FBevel = other->FBevel;
  FStyle = other->FStyle;
  FText = other->FText;
  FWidth = other->FWidth;
  Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

// A new width moves the panels after this one, so the change is reported with true; the setters
// that affect just this panel pass false.
void TStatusPanel::SetWidth(int Value) {
  FWidth = Value;
  Changed(true);
}

String TStatusPanel::GetDisplayName() const {
  return FText.isEmpty() ? TCollectionItem::GetDisplayName() : FText;
}

ORV_IMPLEMENT_CLASS(TStatusPanels, "ComCtrls")

TStatusPanels::TStatusPanels(TCustomStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar) {}

// An index outside the existing items appends: with three panels, both -1 and 3 add at the end and
// 1 inserts before the second. Item serves only as a source for Assign and may be null, so the
// panel returned is a different object from it.
TStatusPanel* TStatusPanels::AddItem(TStatusPanel* Item, int Index) {
  TStatusPanel* panel = Index < 0 || Index >= Count() ? Add() : Insert(Index);
  if (Item) panel->Assign(Item);
  return panel;
}

TPersistent* TStatusPanels::GetOwner() const { return FStatusBar; }

void TStatusPanels::Update(TCollectionItem*) {
  if (FStatusBar) FStatusBar->Invalidate();
}

ORV_IMPLEMENT_CLASS(TCustomStatusBar, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TStatusBar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alBottom),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoHint, AutoHint, SetAutoHint).Default(false),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TCustomStatusBar::IsFontStored>(),
  ORV_PROPERTY(Panels, Panels, SetPanels),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(false),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(SimplePanel, SimplePanel, SetSimplePanel).Default(false),
  ORV_PROPERTY(SimpleText, SimpleText, SetSimpleText),
  ORV_PROPERTY(SizeGrip, SizeGrip, SetSizeGrip).Default(true),
  // Written so that reading keeps the bar's place in the tab order.
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(UseSystemFont, UseSystemFont, SetUseSystemFont).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDrawPanel, OnDrawPanel, OnDrawPanel),
  ORV_PROPERTY(OnHint, OnHint, OnHint),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

ORV_MESSAGE_MAP(TCustomStatusBar, TCustomControl,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedStatus))

TCustomStatusBar::TCustomStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(new TStatusPanels(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  InitColor(clBtnFace, false);
  SetParentFont(false);
  SyncToSystemFont();
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TCustomStatusBar::~TCustomStatusBar() {
  FPanels->Clear();
  delete FPanels;
}

void TCustomStatusBar::SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

// Switching on copies the system font at once. Switching off keeps the font the bar has at that
// moment.
void TCustomStatusBar::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  SyncToSystemFont();
}

void TCustomStatusBar::SyncToSystemFont() {
  if (!FUseSystemFont || !Screen) return;
  // Tells CMFontChangedStatus that the font change comes from here; without it the assignment
  // below would switch UseSystemFont off. The scope guard resets the flag even if assigning the
  // font throws.
  FSyncingFont = true;
  auto synced = ScopeExit([this] { FSyncingFont = false; });
  SetParentFont(false);
  Font()->Assign(Screen->MessageFont());
}

void TCustomStatusBar::CMFontChangedStatus(TMessage& Message) {
  // A font change from anywhere but SyncToSystemFont means the bar was given its own font, so it
  // stops following the system's.
  if (!FSyncingFont) FUseSystemFont = false;
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
}

void TCustomStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TCustomStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  // The simple text is on view only in simple mode or without panels, so at other times storing it
  // needs no repaint.
  if (FSimplePanel || FPanels->Count() == 0) Invalidate();
}

void TCustomStatusBar::SetSizeGrip(bool Value) {
  FSizeGrip = Value;
  Invalidate();
}

// Panels run from the left; the last one reaches the right edge.
TRect TCustomStatusBar::PanelRect(int Index) const {
  if (Index < 0 || Index >= FPanels->Count()) TabIndexError(Index);
  int left = 0;
  for (int i = 0; i < Index; ++i) left += FPanels->Items(i)->Width();
  const bool last = Index == FPanels->Count() - 1;
  // With widths 50, 60 and 70 on a bar of 200, panel 1 spans 50 to 110 and the last one 110 to
  // 200, its own width being ignored. On a bar only 100 wide the max makes the last panel empty
  // rather than giving it a right edge before its left.
  const int right = last ? std::max(Width(), left) : left + FPanels->Items(Index)->Width();
  return Rect(left, 0, right, Height());
}

bool TCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* hint = Is<THintAction>(Action);
  // DoHint comes last in the test, so OnHint is raised only for hint actions with AutoHint on. If
  // a handler exists, it takes over and the bar does not write the text itself. Otherwise the hint
  // goes wherever the bar shows text: the simple text, or the first panel.
  if (!FAutoHint || !hint || DoHint()) return TCustomControl::ExecuteAction(Action);
  if (FSimplePanel || FPanels->Count() == 0) SetSimpleText(hint->Hint());
  else FPanels->Items(0)->SetText(hint->Hint());
  return true;
}

bool TCustomStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

void TCustomStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TCustomStatusBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Font()->Assign(Font());
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect r = ClientRect();
    r.Inflate(-2, -2);
    DrawAlignedText(c, r, FSimpleText, taLeftJustify);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* panel = FPanels->Items(i);
      TRect r = PanelRect(i);
      // Leaves a gap of 2 pixels between neighbouring panels and one pixel free above the frame.
      r.Right -= 2;
      r.Top += 1;
      if (panel->Bevel() != pbNone) {
        const bool lowered = panel->Bevel() == pbLowered;
        Frame3D(c, r, lowered ? clBtnShadow : clBtnHighlight,
                lowered ? clBtnHighlight : clBtnShadow, 1);
      }
      // An owner-drawn panel still gets its background and bevel from here; only its content is
      // left to OnDrawPanel.
      if (panel->Style() == psOwnerDraw) {
        DrawPanel(panel, r);
        continue;
      }
      r.Inflate(-2, 0);
      DrawAlignedText(c, r, panel->Text(), panel->Alignment());
    }
  }
  if (FSizeGrip) {
    // Diagonal grip lines in the bottom-right corner.
    const int w = Width(), h = Height();
    // Three diagonals at distances 4, 8 and 12 from the corner. The first runs from (w - 4, h - 1)
    // to (w - 1, h - 4), and its shadow lies one pixel further towards the corner.
    for (int i = 0; i < 3; ++i) {
      const int d = 4 + i * 4;
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(w - d, h - 1);
      c->LineTo(w - 1, h - d);
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(w - d + 1, h - 1);
      c->LineTo(w - 1, h - d + 1);
    }
  }
}

// ---- Header controls -----------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(THeaderSection, "ComCtrls",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(AllowClick, AllowClick, SetAllowClick).Default(true),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(MaxWidth, MaxWidth, SetMaxWidth).Default(10000),
  ORV_PROPERTY(MinWidth, MinWidth, SetMinWidth).Default(0),
  ORV_PROPERTY(Style, Style, SetStyle).Default(hsText),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Width, Width, SetWidth))

THeaderSection::THeaderSection(TCollection* Collection) : TCollectionItem(Collection) {}

void THeaderSection::Assign(TPersistent* Source) {
  auto* other = Is<THeaderSection>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Width and limits are copied together as fields, so they stay consistent as they were in the
  // source. Going through SetWidth first would cut the width to this section's old limits.
  FAlignment = other->FAlignment;
  FAllowClick = other->FAllowClick;
  FAutoSize = other->FAutoSize;
  FImageIndex = other->FImageIndex;
  FMaxWidth = other->FMaxWidth;
  FMinWidth = other->FMinWidth;
  FStyle = other->FStyle;
  FText = other->FText;
  FWidth = other->FWidth;
  Changed(true);
}

void THeaderSection::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void THeaderSection::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Changed(true);
}

void THeaderSection::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed(false);
}

void THeaderSection::SetMaxWidth(int Value) {
  // The minimum gives way to a smaller maximum, since std::clamp in SetWidth needs the lower bound
  // not to exceed the upper. With limits 50 and 200 and width 120, setting 40 makes the maximum,
  // the minimum and the width all 40.
  FMaxWidth = std::max(Value, 0);
  if (FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  SetWidth(FWidth);
}

void THeaderSection::SetMinWidth(int Value) {
  // The mirror of SetMaxWidth: here the maximum is raised when needed, and the width is then
  // fitted to the new limits.
  FMinWidth = std::max(Value, 0);
  if (FMaxWidth < FMinWidth) FMaxWidth = FMinWidth;
  SetWidth(FWidth);
}

void THeaderSection::SetStyle(THeaderSectionStyle Value) {
  FStyle = Value;
  Changed(false);
}

void THeaderSection::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void THeaderSection::SetWidth(int Value) {
  FWidth = std::clamp(Value, FMinWidth, FMaxWidth);
  Changed(true);
}

// Added up from the sections before it on each call and stored nowhere, so it stays right after
// resizing or reordering. A section without a collection starts at 0.
int THeaderSection::Left() const {
  int left = 0;
  if (!Collection()) return left;
  for (int i = 0; i < Index(); ++i)
    left += static_cast<THeaderSection*>(Collection()->Items(i))->Width();
  return left;
}

String THeaderSection::GetDisplayName() const {
  return FText.isEmpty() ? TCollectionItem::GetDisplayName() : FText;
}

ORV_IMPLEMENT_CLASS(THeaderSections, "ComCtrls")

THeaderSections::THeaderSections(TCustomHeaderControl* HeaderControl)
    : TCollection(THeaderSection::StaticClass()), FHeaderControl(HeaderControl) {}

// Works like TStatusPanels::AddItem: an index out of range appends, and Item is a source to assign
// from, not the object that is added.
THeaderSection* THeaderSections::AddItem(THeaderSection* Item, int Index) {
  THeaderSection* section = Index < 0 || Index >= Count() ? Add() : Insert(Index);
  if (Item) section->Assign(Item);
  return section;
}

TPersistent* THeaderSections::GetOwner() const { return FHeaderControl; }

void THeaderSections::Update(TCollectionItem*) {
  if (FHeaderControl) FHeaderControl->Invalidate();
}

ORV_IMPLEMENT_PUBLISHED(TCustomHeaderControl, "ComCtrls",
  ORV_PROPERTY(OnSectionClick, CustomSectionClick, SetCustomSectionClick),
  ORV_PROPERTY(OnSectionResize, CustomSectionResize, SetCustomSectionResize),
  ORV_PROPERTY(OnSectionTrack, CustomSectionTrack, SetCustomSectionTrack))
ORV_IMPLEMENT_PUBLISHED(THeaderControl, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alTop),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(DragReorder, DragReorder, SetDragReorder).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(FullDrag, FullDrag, SetFullDrag).Default(true),
  ORV_PROPERTY(HotTrack, HotTrack, SetHotTrack).Default(false),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Sections, Sections, SetSections),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Style, Style, SetStyle).Default(hsButtons),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnDrawSection, OnDrawSection, OnDrawSection),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_PROPERTY(OnSectionClick, OnSectionClick, OnSectionClick),
  ORV_PROPERTY(OnSectionDrag, OnSectionDrag, OnSectionDrag),
  ORV_PROPERTY(OnSectionEndDrag, OnSectionEndDrag, OnSectionEndDrag),
  ORV_PROPERTY(OnSectionResize, OnSectionResize, OnSectionResize),
  ORV_PROPERTY(OnSectionTrack, OnSectionTrack, OnSectionTrack))

TCustomHeaderControl::TCustomHeaderControl(TComponent* AOwner)
    : TCustomControl(AOwner), FSections(new THeaderSections(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  InitColor(clBtnFace, false);
  SetBounds(0, 0, 170, 17);
  SetAlign(alTop);
}

TCustomHeaderControl::~TCustomHeaderControl() {
  FSections->Clear();
  delete FSections;
}

void TCustomHeaderControl::SetSections(THeaderSections* Value) { FSections->Assign(Value); }

void TCustomHeaderControl::SetStyle(THeaderStyle Value) {
  FStyle = Value;
  Invalidate();
}

// The header registers for the list's removal, which lets Notification clear the pointer, and
// unregisters from the list it gives up.
void TCustomHeaderControl::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TCustomHeaderControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TCustomStatusBar::FlipChildren(bool AllLevels) {
  ReverseItems(FPanels);
  if (AllLevels) FlipNestedChildren(this);
}

void TCustomHeaderControl::FlipChildren(bool AllLevels) {
  ReverseItems(FSections);
  if (AllLevels) FlipNestedChildren(this);
}

ORV_MESSAGE_MAP(TCustomHeaderControl, TCustomControl,
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveHeader))

void TCustomHeaderControl::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value && FHot >= 0) {
    FHot = -1;
    Invalidate();
  }
}

void TCustomHeaderControl::CMMouseLeaveHeader(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  if (FHot < 0) return;
  FHot = -1;
  Invalidate();
}

// Turns any mouse position into a valid place to drop. With three sections of 50, X = -5 gives 0,
// 70 gives 1 and 400 gives 2. It is used during a drag, when at least one section exists.
int TCustomHeaderControl::DropIndexAt(int X) const {
  if (X < 0) return 0;
  const int at = SectionAt(X);
  return at < 0 ? FSections->Count() - 1 : at;
}

bool TCustomHeaderControl::SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection) {
  bool allow = true;
  if (OnSectionDrag) OnSectionDrag(this, FromSection, ToSection, allow);
  return allow;
}

void TCustomHeaderControl::SectionEndDrag() {
  if (OnSectionEndDrag) OnSectionEndDrag(this);
}

// The left edge belongs to a section and the right edge to the next one: with widths 50 and 60, X
// = 49 gives 0, 50 gives 1 and 110 gives -1. A section of width 0 is never found.
int TCustomHeaderControl::SectionAt(int X) const {
  int left = 0;
  for (int i = 0; i < FSections->Count(); ++i) {
    const int right = left + FSections->Items(i)->Width();
    if (X >= left && X < right) return i;
    left = right;
  }
  return -1;
}

// Gives the section whose right edge is near X. When two edges are in reach, the left one wins:
// with edges at 50 and 56, X = 54 gives the first section.
int TCustomHeaderControl::DividerAt(int X) const {
  int right = 0;
  for (int i = 0; i < FSections->Count(); ++i) {
    right += FSections->Items(i)->Width();
    if (std::abs(X - right) <= kDividerGrip) return i;
  }
  return -1;
}

void TCustomHeaderControl::SectionClick(THeaderSection* Section) {
  if (OnSectionClick) OnSectionClick(this, Section);
}

void TCustomHeaderControl::SectionResize(THeaderSection* Section) {
  if (OnSectionResize) OnSectionResize(this, Section);
}

// Width is passed by reference so that a handler can change the width while the section is being
// sized.
void TCustomHeaderControl::SectionTrack(THeaderSection* Section, int& Width,
                                        TSectionTrackState State) {
  if (OnSectionTrack) OnSectionTrack(this, Section, Width, State);
}

void TCustomHeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Dividers are tested before sections, as the grip area lies over the sections on both sides. A
  // press therefore starts either sizing or a click and possible drag, not both.
  FTracking = DividerAt(X);
  if (FTracking >= 0) {
    THeaderSection* section = FSections->Items(FTracking);
    int width = section->Width();
    SectionTrack(section, width, tsTrackBegin);
    return;
  }
  FPressed = SectionAt(X);
  FPressX = X;
  FDragging = false;
  // A section that takes no clicks can still be pressed when reordering is on, since the press may
  // become a drag. MouseUp checks AllowClick again before reporting a click.
  if (FPressed >= 0 && !FSections->Items(FPressed)->AllowClick() && !FDragReorder) FPressed = -1;
  Invalidate();
}

void TCustomHeaderControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FHotTrack && FTracking < 0) {
    // The height is tested because a captured mouse goes on reporting positions outside the
    // header.
    const int hot = Y >= 0 && Y < Height() ? SectionAt(X) : -1;
    if (hot != FHot) {
      FHot = hot;
      Invalidate();
    }
  }
  if (FPressed >= 0 && FDragReorder) {
    // A few pixels of travel make a press a drag.
    if (!FDragging && std::abs(X - FPressX) > kDividerGrip) FDragging = true;
    if (FDragging) {
      FDragX = X;
      Invalidate();
    }
    return;
  }
  if (FTracking < 0) return;
  THeaderSection* section = FSections->Items(FTracking);
  // The mouse gives the right edge, so a section starting at 50 with the mouse at 130 becomes 80
  // wide, within its limits. The section is found by index on every move, and its left edge is
  // computed afresh.
  int width = std::clamp(X - section->Left(), section->MinWidth(), section->MaxWidth());
  SectionTrack(section, width, tsTrackMove);
  if (FFullDrag) {
    section->SetWidth(width);
    return;
  }
  // Without FullDrag the section keeps its width for now; just the position of the mark is stored
  // for Paint, and MouseUp sets the width.
  FTrackX = section->Left() + width;
  Invalidate();
}

void TCustomHeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FTracking >= 0) {
    THeaderSection* section = FSections->Items(FTracking);
    // Tracking ends before the events are raised, so a handler that causes a repaint or further
    // mouse messages finds the header idle. The section pointer was fetched beforehand because it
    // is still needed.
    FTracking = -1;
    FTrackX = -1;
    Invalidate();
    int width = std::clamp(X - section->Left(), section->MinWidth(), section->MaxWidth());
    SectionTrack(section, width, tsTrackEnd);
    // The width may have been changed by the track handler, so SetWidth fits it to the limits
    // again. SectionResize follows, when the section has its final width.
    section->SetWidth(width);
    SectionResize(section);
    return;
  }
  // The press is copied and reset before any handler runs, for the same reason as the tracking
  // state above.
  const int pressed = FPressed;
  const bool dragged = FDragging;
  FPressed = -1;
  FDragging = false;
  Invalidate();
  if (dragged) {
    const int to = DropIndexAt(X);
    THeaderSection* section = FSections->Items(pressed);
    // Dropping a section on itself asks nobody, and a handler may refuse other moves.
    // SectionEndDrag follows in all these cases, so it marks the end of a drag and not a
    // successful move.
    if (to != pressed && SectionDrag(section, FSections->Items(to))) section->SetIndex(to);
    SectionEndDrag();
    return;
  }
  // A click counts only if the button comes up inside the header over the section where it went
  // down, so sliding off cancels it.
  if (pressed >= 0 && pressed == SectionAt(X) && Y >= 0 && Y < Height() &&
      FSections->Items(pressed)->AllowClick())
    SectionClick(FSections->Items(pressed));
}

void TCustomHeaderControl::DrawSection(THeaderSection* Section, const TRect& Rect,
                                       bool Pressed) {
  // An owner-drawn section without a handler shows just the background painted by Paint.
  if (Section->Style() == hsOwnerDraw) {
    if (OnDrawSection) OnDrawSection(this, Section, Rect, Pressed);
    return;
  }
  TCanvas* c = Canvas();
  TRect r = Rect;
  if (FStyle == hsButtons)
    Frame3D(c, r, Pressed ? clBtnShadow : clBtnHighlight, Pressed ? clBtnHighlight : clBtnShadow,
            1);
  else {
    // The flat style has no frame, only a line at the right edge that stops 2 pixels short at the
    // top and bottom.
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.Right - 1, r.Top + 2);
    c->LineTo(r.Right - 1, r.Bottom - 2);
  }
  r.Inflate(-4, 0);
  // Moving image and text by one pixel makes the button look pushed in together with its swapped
  // frame colours.
  if (Pressed) OffsetRect(r, 1, 1);
  if (FImages && Section->ImageIndex() >= 0) {
    FImages->Draw(c, r.Left, (r.Top + r.Bottom - FImages->Height()) / 2, Section->ImageIndex(),
                  Enabled());
    r.Left += FImages->Width() + 2;
  }
  DrawAlignedText(c, r, Section->Text(), Section->Alignment());
}

void TCustomHeaderControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Font()->Assign(Font());
  int left = 0;
  for (int i = 0; i < FSections->Count(); ++i) {
    THeaderSection* section = FSections->Items(i);
    const TRect r = Rect(left, 0, left + section->Width(), Height());
    // Reset for each section, because the hot one before it may have left its colour in the canvas
    // font.
    c->Font()->Assign(Font());
    if (FHotTrack && i == FHot && FPressed < 0) c->Font()->SetColor(clHotLight);
    // Once a press has become a drag, the section is drawn raised again and the drop mark shows
    // what is happening.
    DrawSection(section, r, i == FPressed && !FDragging);
    left = r.Right;
  }
  // A dragged section: a mark where it would go.
  if (FDragging && FPressed >= 0) {
    const int to = DropIndexAt(FDragX);
    const THeaderSection* target = FSections->Items(to);
    // Moving right puts the section after the target, moving left puts it before. With three
    // sections of 50, dragging the first onto the last marks x = 150, and dragging the last onto
    // the first marks x = 0.
    const int x = to > FPressed ? target->Right() : target->Left();
    c->Brush()->SetColor(clHighlight);
    c->FillRect(Rect(x - 1, 0, x + 2, Height()));
  }
  // The rest of the header is an empty section.
  if (left < Width() && FStyle == hsButtons) {
    // The rectangle reaches 2 pixels past the control, so the frame's right edge falls outside and
    // the empty part looks open-ended.
    TRect rest = Rect(left, 0, Width() + 2, Height());
    Frame3D(c, rest, clBtnHighlight, clBtnShadow, 1);
  }
  // Without FullDrag: where the edge of the section being sized would go.
  if (FTrackX >= 0) {
    c->Brush()->SetColor(clWindowText);
    c->FillRect(Rect(FTrackX - 1, 0, FTrackX + 1, Height()));
  }
}

void RegisterTabControls() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a repeated call returns at once, even one made while they are
  // running.
  done = true;
  RegisterImageLists();
  RegisterClasses({TTabControl::StaticClass(), TPageControl::StaticClass(),
                   TTabSheet::StaticClass(), TStatusBar::StaticClass(),
                   THeaderControl::StaticClass()});
}

}  // namespace orv
