/*
 * Packs a control bar's children into rows of bands, lets the mouse move them, and paints them.
 * AlignControls turns each laid-out child's position into a row and a left edge that clears the
 * band before it. BandRect derives a band from the child's current bounds, and both hit testing
 * and painting rely on it, so no band rectangles are stored. A drag runs from MouseDown through
 * MouseMove to MouseUp, with FMoving holding the child meanwhile; DragsBandOff may end it early by
 * handing the child to a dock drag.
 */
#include "platform/gui/extctrls_controlbar.h"

#include "platform/gui/images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>

namespace orv {

// The strings name the parameters in the order the matching ORV_EVENT declares them, so the two
// lists change together.
ORV_IMPLEMENT_EVENT(TBeginBandMoveEvent, "Sender", "Control", "AllowMove")
ORV_IMPLEMENT_EVENT(TEndBandMoveEvent, "Sender", "Control")
ORV_IMPLEMENT_EVENT(TBandDragEvent, "Sender", "Control", "Drag")
ORV_IMPLEMENT_EVENT(TBandPaintEvent, "Sender", "Control", "Canvas", "ARect", "Options")

namespace {
// Space kept left of each child for its grip. Layout, BandRect and the drag limit share it, so the
// painted grip and the clickable one coincide.
constexpr int kBandGrip = 11;
constexpr int kBandGap = 2;
// The corner radius of each CornerEdge.
constexpr int kCornerRadius[] = {0, 2, 4, 6};
}  // namespace

// The defaults repeat what the field initialisers and the constructor set, such as 26 for RowSize;
// change both places together.
ORV_IMPLEMENT_CLASS(TCustomControlBar, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TControlBar, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoDock, AutoDock, SetAutoDock).Default(true),
  ORV_PROPERTY(AutoDrag, AutoDrag, SetAutoDrag).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(CornerEdge, CornerEdge, SetCornerEdge).Default(ceNone),
  ORV_PROPERTY(DrawingStyle, DrawingStyle, SetDrawingStyle).Default(banddrawing::dsNormal),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(GradientDirection, GradientDirection, SetGradientDirection).Default(gdVertical),
  ORV_PROPERTY(GradientEndColor, GradientEndColor, SetGradientEndColor).Default(clBtnFace),
  ORV_PROPERTY(GradientStartColor, GradientStartColor, SetGradientStartColor).Default(clWindow),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(Picture, Picture, SetPicture),
  ORV_PROPERTY(RowSize, RowSize, SetRowSize).Default(26),
  ORV_PROPERTY(RowSnap, RowSnap, SetRowSnap).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnBandDrag, OnBandDrag, OnBandDrag),
  ORV_PROPERTY(OnBandPaint, OnBandPaint, OnBandPaint),
  ORV_PROPERTY(OnBeginBandMove, OnBeginBandMove, OnBeginBandMove),
  ORV_PROPERTY(OnEndBandMove, OnEndBandMove, OnEndBandMove),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_DOCK_SITE_PROPERTIES)

TCustomControlBar::TCustomControlBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(new TPicture) {
  // csCaptureMouse keeps mouse moves coming once the pointer has left the bar, which DragsBandOff
  // needs to notice a band leaving. csOpaque fits Paint, which fills the whole client area.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                csDoubleClicks};
  FPicture->OnChange = Bind<&TCustomControlBar::PictureChanged>(this);
  InitColor(clBtnFace, false);
  SetBounds(0, 0, 100, 50);
}

// The bar owns the picture made in the constructor.
TCustomControlBar::~TCustomControlBar() { delete FPicture; }

// Assigns into the bar's own picture instead of replacing the pointer, so the OnChange binding
// made in the constructor stays in place.
void TCustomControlBar::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TCustomControlBar::PictureChanged(TObject*) { Invalidate(); }

void TCustomControlBar::SetRowSize(int Value) {
  // The row height is a divisor in the layout, in BandRect and in MouseMove, so it must be at
  // least 1.
  FRowSize = std::clamp(Value, 1, MaxControlExtent);
  Realign();
}

// Rows by the children's tops; within a row by their lefts, each after its grip.
void TCustomControlBar::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  (void)Rect;
  // The SetBounds calls below can ask for another alignment, which FLayingOut stops from nesting.
  // During loading the children may not all be in place yet, so packing waits.
  if (FLayingOut || ComponentState().Contains(csLoading)) return;
  FLayingOut = true;
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible() || ComponentState().Contains(csDesigning))
      children.push_back(Controls(i));
  // A top above the bar counts as row 0. BandRect uses the same formula and has to agree with it.
  auto row = [this](TControl* c) { return std::max(c->Top(), 0) / FRowSize; };
  // Being stable, the sort leaves children with the same row and left in their child order.
  std::stable_sort(children.begin(), children.end(), [&](TControl* a, TControl* b) {
    return row(a) != row(b) ? row(a) < row(b) : a->Left() < b->Left();
  });
  // In 64 bits: a row of many large bands runs on past the largest position.
  int current = -1;
  int64_t x = 0;
  for (TControl* c : children) {
    if (row(c) != current) {
      current = row(c);
      x = 0;
    }
    // x is the first free position in the row. Bands are pushed right but not pulled left: a first
    // child 50 wide at 11 makes x 63, so the next child starts at 74 or wherever it already stands
    // further right.
    const int64_t left = std::max<int64_t>(c->Left(), x + kBandGrip);
    const int64_t rowTop = int64_t(current) * FRowSize;
    // With rows of 26, a child 22 high in row 1 gets top 28. One 40 high would get 19, which the
    // next pass would read as row 0, so the top is held at the row's own, 26.
    const int64_t top = FRowSnap ? rowTop + (FRowSize - int64_t(c->Height())) / 2 : c->Top();
    c->SetBounds(ClampedPosition(left), ClampedPosition(std::max(top, rowTop)), c->Width(),
                 c->Height());
    x = left + c->Width() + kBandGap;
  }
  FLayingOut = false;
}

// The band spans the full row height whatever the child's height: a child at left 74, top 28, 50
// wide, with rows of 26, gives 63 to 124 across and 26 to 52 down.
TRect TCustomControlBar::BandRect(TControl* Control) const {
  if (!Control || Control->Parent() != this) return {};
  const int row = std::max(Control->Top(), 0) / FRowSize;
  return orv::Rect(Control->Left() - kBandGrip, row * FRowSize,
                   Control->Left() + Control->Width(), (row + 1) * FRowSize);
}

// Matches just the strip between the band's left edge and the child. If strips overlap, the child
// with the lowest index wins.
TControl* TCustomControlBar::GripAt(int X, int Y) const {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    const TRect band = BandRect(c);
    if (Y >= band.Top && Y < band.Bottom && X >= band.Left && X < c->Left()) return c;
  }
  return nullptr;
}

void TCustomControlBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FAutoDrag) return;
  TControl* c = GripAt(X, Y);
  if (!c) return;
  bool allow = true;
  if (OnBeginBandMove) OnBeginBandMove(this, c, allow);
  if (!allow) return;
  FMoving = c;
  // X is negative here, as the grip lies left of the child: pressing at 66 for a child at 74
  // stores -8, and moving to 100 then puts the child at 108.
  FGrabOffset = Point(X - c->Left(), Y - c->Top());
}

void TCustomControlBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // When DragsBandOff returns true it has already cleared FMoving, so nothing below may run.
  if (!FMoving || DragsBandOff(X, Y)) return;
  // A refused drag-off still moves the band, so Y is held inside the bar; the inner max keeps the
  // upper bound from falling below 0 at zero height.
  const int row = std::clamp(Y, 0, std::max(Height() - 1, 0)) / FRowSize;
  FMoving->SetBounds(std::max(X - FGrabOffset.X, kBandGrip),
                     row * FRowSize + (FRowSize - FMoving->Height()) / 2, FMoving->Width(),
                     FMoving->Height());
  // The layout sorts by left edge, so a band dragged to the left of its neighbour's edge changes
  // places with it.
  Realign();
  Invalidate();
}

// A band leaving the bar: OnBandDrag decides whether it is dragged off.
bool TCustomControlBar::DragsBandOff(int X, int Y) {
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) return false;
  TControl* band = FMoving;
  // The handler starts from the child's DragKind and may overrule it. It is asked again at each
  // move outside the bar until the drag is let go.
  bool drag = band->DragKind() == dkDock;
  if (OnBandDrag) OnBandDrag(this, band, drag);
  if (!drag) return false;
  // Cleared before the handler and BeginDrag run, so that MouseUp does not report the end of the
  // same move twice.
  FMoving = nullptr;
  if (OnEndBandMove) OnEndBandMove(this, band);
  band->BeginDrag(true);
  return true;
}

void TCustomControlBar::DockOver(TDragDockObject* Source, int X, int Y, TDragState State,
                                 bool& Accept) {
  // Set before the inherited call, which takes Accept by reference and can still change it.
  Accept = FAutoDock;
  TCustomControl::DockOver(Source, X, Y, State, Accept);
}

void TCustomControlBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  TControl* moved = FMoving;
  FMoving = nullptr;
  if (moved && OnEndBandMove) OnEndBandMove(this, moved);
}

void TCustomControlBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // Tiles step by the picture's own size, so an empty graphic is left out before the loops begin.
  if (FPicture->Graphic() && !FPicture->Graphic()->Empty())
    for (int y = 0; y < Height(); y += FPicture->Height())
      for (int x = 0; x < Width(); x += FPicture->Width()) c->Draw(x, y, FPicture->Graphic());
  for (int i = 0; i < ControlCount(); ++i) {
    TRect band = BandRect(Controls(i));
    if (band.Width() <= 0) continue;
    TBandPaintOptions options{bpoGrabber, bpoFrame};
    if (FDrawingStyle == banddrawing::dsGradient) options.Include(bpoGradient);
    if (FCornerEdge != ceNone) options.Include(bpoRoundRect);
    // The handler gets the local rectangle and options by reference; its changes affect this
    // painting, while GripAt goes on using BandRect.
    if (OnBandPaint) OnBandPaint(this, Controls(i), c, band, options);
    PaintBand(c, band, options);
  }
}

void TCustomControlBar::PaintBand(TCanvas* C, const TRect& Band, TBandPaintOptions Options) {
  const int radius = Options.Contains(bpoRoundRect) ? kCornerRadius[FCornerEdge] : 0;
  QPainterPath outline;
  // The half-pixel inset centres a one-pixel outline on the pixels, so it stays sharp and within
  // the band. A radius of 0 gives square corners.
  outline.addRoundedRect(QRectF(ToQRect(Band)).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  QPainter* p = C->Painter();
  if (Options.Contains(bpoGradient)) {
    const QRect area = ToQRect(Band);
    QLinearGradient gradient(area.topLeft(), FGradientDirection == gdVertical
                                                 ? area.bottomLeft()
                                                 : area.topRight());
    gradient.setColorAt(0, ColorToQColor(FGradientStartColor));
    gradient.setColorAt(1, ColorToQColor(FGradientEndColor));
    // Save and restore keep the antialiasing hint from reaching later drawing on the same canvas.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, radius > 0);
    p->fillPath(outline, gradient);
    p->restore();
  }
  if (Options.Contains(bpoFrame)) {
    if (radius > 0) {
      p->save();
      p->setRenderHint(QPainter::Antialiasing);
      p->strokePath(outline, QPen(ColorToQColor(clBtnShadow)));
      p->restore();
    } else {
      TRect frame = Band;
      Frame3D(C, frame, clBtnHighlight, clBtnShadow, 1);
    }
  }
  if (!Options.Contains(bpoGrabber)) return;
  // Two raised bars at offsets 3 to 5 and 6 to 8 leave 3 of the grip's 11 pixels free before the
  // child.
  for (int g = 0; g < 2; ++g) {
    TRect grip = orv::Rect(Band.Left + 3 + g * 3, Band.Top + 3, Band.Left + 5 + g * 3,
                           Band.Bottom - 3);
    Frame3D(C, grip, clBtnHighlight, clBtnShadow, 1);
  }
}

}  // namespace orv
