/*
 * Shows hint windows with a title, a description and an image, either as a plain framed box or as
 * a balloon whose stem reaches toward a point. The hint object holds the content and does the
 * measuring and drawing, while its window holds the position and passes sizing and painting back
 * to the hint. Showing runs in a fixed order: size the window, position it, then create its handle
 * and make it visible. Positioning reads the finished size, and balloon painting reads the stem
 * point and the above or below choice that positioning stored.
 */
#include "platform/gui/custom_hints.h"

#include "platform/gui/drag.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/widgetset.h"

#include <QTimer>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomHintWindow, "Controls")
ORV_IMPLEMENT_PUBLISHED(TCustomHint, "Controls",
    ORV_PROPERTY(Delay, Delay, SetDelay).Default(500),
    ORV_PROPERTY(Description, Description, SetDescription),
    ORV_PROPERTY(HideAfter, HideAfter, SetHideAfter).Default(-1),
    ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
    ORV_PROPERTY(Images, Images, SetImages),
    ORV_PROPERTY(Style, Style, SetStyle),
    ORV_PROPERTY(Title, Title, SetTitle))
ORV_IMPLEMENT_CLASS(TBalloonHint, "Controls")

namespace {

// The layout measures of a hint window, in pixels.
constexpr int ImageMargin = 4;
constexpr int TextHorizontalMargin = 4;
constexpr int TextVerticalMargin = 4;
// Added to the window height when a balloon is sized and taken off the body again when it is
// painted, so both uses must stay equal.
constexpr int BalloonStemHeight = 10;
constexpr int EdgeRadius = 4;

// Yields nullptr when the component is not an image list or the index lies outside it, so the
// default index of -1 means no image. Measuring and painting both ask here and so agree on whether
// an image takes up room.
const TCustomImageList* ImagesOf(const TCustomHint* Hint) {
  const auto* images = Is<TCustomImageList>(Hint->Images());
  return images && Hint->ImageIndex() >= 0 && Hint->ImageIndex() < images->Count() ? images
                                                                                    : nullptr;
}

// Title and description laid out beside the image, starting at (ALeft, ATop).
void PaintTexts(TCustomHint* Hint, TCanvas* Canvas, int ALeft, int ATop) {
  int x = ALeft;
  if (const TCustomImageList* images = ImagesOf(Hint)) {
    const_cast<TCustomImageList*>(images)->Draw(Canvas, x, ATop, Hint->ImageIndex());
    x += images->Width() + ImageMargin;
  }
  // With a clear brush the text leaves the background already painted behind it untouched; the
  // solid style is put back at the end for later fills.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(clInfoText);
  int y = ATop;
  if (!Hint->Title().isEmpty()) {
    Canvas->Font()->SetStyle({fsBold});
    Canvas->TextOut(x, y, Hint->Title());
    y += Canvas->TextHeight(Hint->Title()) + TextVerticalMargin;
  }
  Canvas->Font()->SetStyle({});
  if (!Hint->Description().isEmpty()) Canvas->TextOut(x, y, Hint->Description());
  Canvas->Brush()->SetStyle(bsSolid);
}

// The size the texts and the image need, without margins.
TSize ContentSize(TCustomHint* Hint, TCanvas* Canvas) {
  // Must follow the same steps as PaintTexts, or text gets cut off. A title of 80x16, a
  // description of 120x16 and a 32x32 image give a width of 120 + 32 + 4 = 156 and a height of
  // max(16 + 4 + 16, 32) = 36.
  int width = 0, height = 0;
  if (!Hint->Title().isEmpty()) {
    // Bold has to be set before measuring, since the title is painted bold and may come out wider.
    Canvas->Font()->SetStyle({fsBold});
    width = Canvas->TextWidth(Hint->Title());
    height = Canvas->TextHeight(Hint->Title()) + TextVerticalMargin;
  }
  Canvas->Font()->SetStyle({});
  if (!Hint->Description().isEmpty()) {
    width = std::max(width, Canvas->TextWidth(Hint->Description()));
    height += Canvas->TextHeight(Hint->Description());
  }
  if (const TCustomImageList* images = ImagesOf(Hint)) {
    width += images->Width() + ImageMargin;
    height = std::max(height, images->Height());
  }
  return {width, height};
}

// Measures on a scratch bitmap because sizing happens before Show asks for the window's handle.
// The window's font is copied over since PaintHint draws with that same font.
TSize MeasuredContent(TCustomHint* Hint, TCustomHintWindow* Window) {
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Window->Font());
  return ContentSize(Hint, measure.Canvas());
}

}  // namespace

// ---- TCustomHintWindow ----

TCustomHintWindow::TCustomHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  InitColor(clInfoBk, false);
  Brush()->SetColor(clInfoBk);
  FVisible = false;
  if (Screen) Font()->Assign(Screen->HintFont());
}

void TCustomHintWindow::CreateWnd() {
  // The base call comes first so that there is a widget to turn into a tool tip window.
  TCustomControl::CreateWnd();
  ws::MakeToolTipWindow(WidgetIfAllocated());
}

void TCustomHintWindow::SetHintParent(TCustomHint* Value) {
  FHintParent = Value;
  // Asks to be told when the hint is destroyed, so that Notification can clear the pointer; the
  // getters then fall back to empty texts and index -1.
  if (Value) Value->FreeNotification(this);
}

void TCustomHintWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHintParent) FHintParent = nullptr;
}

String TCustomHintWindow::Title() const { return FHintParent ? FHintParent->Title() : String(); }

String TCustomHintWindow::Description() const {
  return FHintParent ? FHintParent->Description() : String();
}

int TCustomHintWindow::ImageIndex() const { return FHintParent ? FHintParent->ImageIndex() : -1; }

void TCustomHintWindow::AutoSize() {
  if (FHintParent) FHintParent->SetHintSize(this);
}

void TCustomHintWindow::PositionAt(TPoint Point) {
  FStemPoint = Point;
  const bool balloon = FHintParent && FHintParent->Style() == bhsBalloon;
  const int stemLeft = balloon ? std::min(Width() / 4, 20) : 0;
  const TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1 << 16, 1 << 16};
  // Goes above the point only if the window would overrun the bottom and also fits above. With a
  // work area from 0 to 1040 and a height of 60, a point at 1000 gives 1060 > 1040 and 940 >= 0,
  // so the top becomes 940. If neither side fits, it stays below.
  FPopAbove = Point.Y + Height() > area.Bottom && Point.Y - Height() >= area.Top;
  // The inner max keeps the upper bound from dropping under the lower one, which std::clamp
  // requires; a window wider than the work area starts at its left edge.
  const int left = std::clamp(Point.X - stemLeft, area.Left,
                              std::max(area.Left, area.Right - Width()));
  SetBounds(left, FPopAbove ? Point.Y - Height() : Point.Y, Width(), Height());
  Invalidate();
}

void TCustomHintWindow::PositionAt(TControl* Control) {
  const TPoint below = Control->ClientToScreen({Control->Width() / 2, Control->Height()});
  PositionAt(TPoint{below.X - Width() / 2 + std::min(Width() / 4, 20), below.Y});
}

void TCustomHintWindow::PositionAtCursor() { PositionAt(Mouse ? Mouse->CursorPos() : TPoint{}); }

void TCustomHintWindow::Paint() {
  if (FHintParent) {
    // The background fill has to precede PaintHint, as it covers the whole client area.
    FHintParent->NCPaintHint(this, Canvas());
    FHintParent->PaintHint(this);
    return;
  }
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---- TCustomHint ----

TCustomHint::TCustomHint(TComponent* AOwner) : TComponent(AOwner) {}

TCustomHint::~TCustomHint() { delete FWindow; }

TCustomHintWindow* TCustomHint::HintWindow() {
  if (!FWindow) {
    // Created on first use without an owner, so the hint's destructor is what frees it. Hiding
    // keeps the window for the next show.
    FWindow = new TCustomHintWindow(nullptr);
    FWindow->SetHintParent(this);
  }
  return FWindow;
}

void TCustomHint::SetImages(TComponent* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomHint::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TCustomHint::ShowingHint() const { return FWindow && FWindow->Visible(); }

void TCustomHint::ShowHint() { ShowHint(Mouse ? Mouse->CursorPos() : TPoint{}); }

void TCustomHint::ShowHint(TPoint Point) {
  TCustomHintWindow* window = HintWindow();
  window->AutoSize();
  window->PositionAt(Point);
  Show(window);
}

void TCustomHint::ShowHint(TControl* Control) {
  if (!Control) return;
  TCustomHintWindow* window = HintWindow();
  window->AutoSize();
  window->PositionAt(Control);
  Show(window);
}

void TCustomHint::Show(TCustomHintWindow* Window) {
  Window->HandleNeeded();
  Window->SetVisible(true);
  ws::Raise(Window->Widget());
  if (FHideAfter >= 0) {
    // The timer captures a handle rather than a pointer, because the hint may be destroyed before
    // it fires; the lookup result is tested before use. A negative FHideAfter starts no timer, so
    // the hint stays until HideHint is called.
    const int handle = ObjectToHandle(this);
    QTimer::singleShot(FHideAfter, [handle] {
      if (auto* hint = static_cast<TCustomHint*>(HandleToObject(handle, StaticClass())))
        hint->HideHint();
    });
  }
}

void TCustomHint::HideHint() {
  if (FWindow) FWindow->SetVisible(false);
}

void TCustomHint::SetHintSize(TCustomHintWindow* HintWindow) {
  const TSize content = MeasuredContent(this, HintWindow);
  HintWindow->SetBounds(HintWindow->Left(), HintWindow->Top(),
                        content.cx + 2 * TextHorizontalMargin,
                        content.cy + 2 * TextVerticalMargin);
}

void TCustomHint::NCPaintHint(TCustomHintWindow* HintWindow, TCanvas* Canvas) {
  Canvas->Brush()->SetColor(HintWindow->Color());
  Canvas->FillRect(HintWindow->ClientRect());
}

void TCustomHint::PaintHint(TCustomHintWindow* HintWindow) {
  TCanvas* canvas = HintWindow->Canvas();
  const TRect r = HintWindow->ClientRect();
  canvas->Brush()->SetColor(clInfoText);
  canvas->FrameRect(r);
  canvas->Font()->Assign(HintWindow->Font());
  PaintTexts(this, canvas, TextHorizontalMargin, TextVerticalMargin);
}

// ---- TBalloonHint ----

TBalloonHint::TBalloonHint(TComponent* AOwner) : TCustomHint(AOwner) { FStyle = bhsBalloon; }

void TBalloonHint::SetHintSize(TCustomHintWindow* HintWindow) {
  // The base call sets the height afresh from the content, so repeated sizing does not pile up
  // stem heights. Content 36 high gives 36 + 8 = 44, and 54 with the stem.
  TCustomHint::SetHintSize(HintWindow);
  if (FStyle == bhsBalloon)
    HintWindow->SetHeight(HintWindow->Height() + BalloonStemHeight);
}

// The body with rounded edges and, on the side of the point, a stem reaching it.
void TBalloonHint::PaintHint(TCustomHintWindow* HintWindow) {
  if (FStyle != bhsBalloon) {
    TCustomHint::PaintHint(HintWindow);
    return;
  }
  TCanvas* canvas = HintWindow->Canvas();
  const TRect r = HintWindow->ClientRect();
  const bool above = HintWindow->PopAbove();
  // For a window 54 high, the body spans 10 to 54 with the tip at 0 when below the point, and 0 to
  // 44 with the tip at 53 when above it.
  const int bodyTop = above ? 0 : BalloonStemHeight;
  const int bodyBottom = above ? r.Bottom - BalloonStemHeight : r.Bottom;
  canvas->Pen()->SetColor(clInfoText);
  canvas->Brush()->SetColor(clInfoBk);
  canvas->RoundRect(0, bodyTop, r.Right, bodyBottom, 2 * EdgeRadius, 2 * EdgeRadius);
  // The stored stem point is in screen coordinates, so the window's left edge is subtracted to get
  // a client position.
  const TPoint tip{HintWindow->StemPoint().X - HintWindow->Left(), above ? r.Bottom - 1 : 0};
  const int baseY = above ? bodyBottom - 1 : bodyTop;
  // Keeps the stem's base, 2 * EdgeRadius wide, between the rounded corners. In a window 164 wide
  // the base starts between 4 and 152, so a tip at 160 gets a base from 152 to 160, while the tip
  // itself is not clamped.
  const int baseX = std::clamp(tip.X, EdgeRadius, std::max(EdgeRadius, r.Right - 3 * EdgeRadius));
  const TPoint stem[] = {{baseX, baseY}, tip, {baseX + 2 * EdgeRadius, baseY}};
  canvas->Polygon(stem);
  // The body's edge under the stem's base goes, so that stem and body are one shape.
  canvas->Pen()->SetColor(clInfoBk);
  // Has to come after the polygon, whose outline also draws along the base. Starting one pixel in
  // spares the stem's left edge.
  canvas->MoveTo(baseX + 1, baseY);
  canvas->LineTo(baseX + 2 * EdgeRadius, baseY);
  canvas->Font()->Assign(HintWindow->Font());
  PaintTexts(this, canvas, TextHorizontalMargin, bodyTop + TextVerticalMargin);
}

}  // namespace orv
