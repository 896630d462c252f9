// The canvas: the platform's drawing calls on a QPainter, with its pixel conventions.

#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "platform/rtl/exceptions.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace orv {

// Draws through one QPainter that the canvas owns, has attached or borrows from another canvas by
// handle. A drawing method calls Prepare with the tools it uses, which finds or creates the
// painter and sets those whose csPenValid, csBrushValid or csFontValid flag is gone. It then draws
// between Changing and Changed, or adds to the path when InPath is true. The flags are the shared
// state: code that leaves the painter with another pen, brush or composition mode must drop the
// matching flag, or the next drawing uses the wrong tool.
ORV_IMPLEMENT_CLASS(TCustomCanvas, "Graphics")
ORV_IMPLEMENT_PUBLISHED(TCanvas, "Graphics",
    ORV_PROPERTY(Brush, Brush, SetBrush),
    ORV_PROPERTY(CopyMode, CopyMode, SetCopyMode).Default(cmSrcCopy),
    ORV_PROPERTY(Font, Font, SetFont),
    ORV_PROPERTY(Pen, Pen, SetPen))

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
// Goes by width and height because QRect's right() and bottom() lie one pixel inside the edge:
// QRect(2, 3, 10, 5) has right() 11, while the TRect gets Right 12.
TRect FromQRect(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }

namespace {

// Whether the painter puts a solid colour's pixels on the device as they are: a raster device
// without scaling, antialiasing or a mode that mixes with what is there (metafiles and printers
// keep their lines as lines).
bool DrawsWholePixels(const QPainter* Painter) {
  // Judges the pen and mode the painter has now, so the pen must be prepared first, as LineTo
  // does. Qt orders transform types by complexity: none and translation pass, scaling, rotation
  // and shearing do not. With an opaque pen, SourceOver and Source put down the same pixels.
  const QPainter::CompositionMode mode = Painter->compositionMode();
  return (mode == QPainter::CompositionMode_SourceOver ||
          mode == QPainter::CompositionMode_Source) &&
         !Painter->testRenderHint(QPainter::Antialiasing) &&
         Painter->paintEngine()->type() == QPaintEngine::Raster &&
         Painter->deviceTransform().type() <= QTransform::TxTranslate &&
         Painter->pen().color().alpha() == 255;
}

// The place of Not in a name tells which operand is inverted: pmMaskPenNot is pen and
// not-destination, pmMaskNotPen is not-pen and destination. A mode without a case draws plainly
// with SourceOver. ApplyPenMode decides whether the device can take the result.
QPainter::CompositionMode PenModeComposition(TPenMode mode) {
  switch (mode) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Handles the modes that combine a source image with the destination. CopyRect deals with
// blackness, whiteness and the brush modes before it comes here. A mode without a case, cmSrcCopy
// among them, becomes Source, which replaces the destination, alpha included.
QPainter::CompositionMode CopyModeComposition(int32_t mode) {
  switch (mode) {
    case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case cmMergeCopy: return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    case cmSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case cmNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
    case cmMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    case cmDstInvert: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// The image a painter draws on, when it is one (pixels can then be read back).
QImage* DeviceImage(QPainter* painter) {
  // The devType test is what makes the static_cast valid. The image belongs to whoever made the
  // painter's device, so use the pointer at once and do not keep it.
  QPaintDevice* device = painter->device();
  return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                         : nullptr;
}

// Angle in Qt's sixteenths of a degree (counter-clockwise, y up) of the ray from the ellipse's
// centre towards (x, y).
int RayAngle16(double cx, double cy, int x, int y) {
  // The y difference is negated because y grows downwards on the canvas. From centre (50, 50), the
  // point (50, 0) gives atan2(50, 0), or 90 degrees, hence 1440; the point (50, 100) gives -1440.
  // The point need not lie on the ellipse.
  const double degrees = std::atan2(-(y - cy), x - cx) * 180.0 / M_PI;
  return int(std::lround(degrees * 16));
}

// Whether Qt's text formatting takes Text as one plain line: nothing it breaks, wraps, expands
// or replaces, no mnemonic to show or hide, no script that changes direction or combines
// characters. Trailing spaces count towards the line's width there but not its advance.
bool IsPlainLine(const QString& Text, int Flags) {
  if (Flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced))
    return false;
  const bool mnemonics = Flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
  for (const QChar ch : Text) {
    const char16_t c = ch.unicode();
    // Below 0x20 are tabs and line breaks; 0x7F to 0x9F takes in 0x9C, with which Qt separates
    // length variants; 0xAD is the soft hyphen. From 0x300 up everything is refused, harmless
    // characters too: that costs speed, not correctness, since the text then goes through Qt's own
    // formatting.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c >= 0x300) return false;
    if (c == u'&' && mnemonics) return false;
  }
  return Text.isEmpty() || Text.back() != u' ';
}

// Whether drawing a plain line at a point puts the same pixels as Qt's formatting does: a
// raster device seen without scaling, left to right.
bool DrawsLineAtPoint(const QPainter* Painter) {
  return Painter->paintEngine()->type() == QPaintEngine::Raster &&
         Painter->deviceTransform().type() <= QTransform::TxTranslate &&
         Painter->layoutDirection() == Qt::LeftToRight;
}

// Where Qt's formatting puts a line of the given width in Area by Flags' horizontal alignment.
double AlignedLeft(const QRectF& Area, int Flags, double Width) {
  if (Flags & Qt::AlignRight) return Area.x() + Area.width() - Width;
  if (Flags & Qt::AlignHCenter) return Area.x() + (Area.width() - Width) / 2;
  return Area.x();
}

// A plain line as Qt's formatting lays it out. Its width takes in the last glyph's overhang,
// its advance is the glyphs' alone, its height is the font's (an empty text's too).
struct TPlainLineBox {
  std::shared_ptr<const QTextLayout> Layout;  // null for an empty text
  double Width = 0, Advance = 0, Height = 0;
};

TPlainLineBox PlainLineBox(const TFont& Font, const String& Text) {
  TPlainLineBox box;
  box.Layout = Font.LayLine(Text);
  if (box.Layout) {
    const QTextLine line = box.Layout->lineAt(0);
    box.Width = line.naturalTextWidth();
    box.Advance = line.horizontalAdvance();
    box.Height = line.ascent() + line.descent();
  } else {
    const QFontMetricsF metrics(Font.QtFont());
    box.Height = metrics.ascent() + metrics.descent();
  }
  return box;
}

}  // namespace

// ---- TCustomCanvas ----

void TCustomCanvas::Changing() {
  // Called after Prepare and before the pixels change, so a canvas that cannot draw throws before
  // the handler hears of a change. A method that has called this must also reach Changed, on its
  // early returns too.
  if (OnChanging) OnChanging(this);
}

void TCustomCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TCanvas ----

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  // Changing a tool does not touch the painter: the handler drops the tool's valid flag and the
  // next Prepare that asks for the tool sets it. The three objects belong to the canvas and are
  // deleted in the destructor.
  FFont->OnChange = Bind<&TCanvas::ObjectChanged>(this);
  FPen->OnChange = Bind<&TCanvas::ObjectChanged>(this);
  FBrush->OnChange = Bind<&TCanvas::ObjectChanged>(this);
}

TCanvas::~TCanvas() {
  // An owned painter is ended; an attached or borrowed one gets the restore() that balances
  // AttachPainter's save(). If the lender no longer has this painter, the pointer may be dangling
  // and is left alone.
  if (FOwnPainter) FOwnPainter->end();
  else if (FPainter && (!FBorrowedFrom || Lender())) FPainter->restore();
  delete FFont;
  delete FPen;
  delete FBrush;
}

void TCanvas::ObjectChanged(TObject* Sender) {
  if (Sender == FFont) FState.Exclude(csFontValid);
  else if (Sender == FPen) FState.Exclude(csPenValid);
  else if (Sender == FBrush) FState.Exclude(csBrushValid);
}

// Painter must not be null and must stay alive until it is detached. Its state is saved here and
// restored by DetachPainter, so the owner gets back its own pen, clip and transform. The origins
// set earlier are applied as one shift: viewport (10, 20) and window (3, 0) move drawing by (7,
// 20). Only csHandleValid is set, because the painter still carries foreign tools.
void TCanvas::AttachPainter(QPainter* Painter) {
  DestroyHandle();
  FPainter = Painter;
  FPainter->save();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  TranslateOrigin(FPainter, FViewportOrg.X - FWindowOrg.X, FViewportOrg.Y - FWindowOrg.Y);
  FState = {csHandleValid};
}

void TCanvas::DetachPainter() {
  // An owned painter is not detached; DestroyHandle ends it.
  if (!FPainter || FOwnPainter) return;
  // A lender that closed its device took the painter with it.
  if (!FBorrowedFrom || Lender()) FPainter->restore();
  FBorrowedFrom = 0;
  FPainter = nullptr;
  FState = {};
}

// Gives the canvas the painter was borrowed from, or null once that canvas is gone or has moved to
// another painter. On null, FPainter must not be used, not even for restore().
TCanvas* TCanvas::Lender() const {
  auto* lender = static_cast<TCanvas*>(HandleToObject(FBorrowedFrom, TCanvas::StaticClass()));
  return lender && lender->FPainter == FPainter ? lender : nullptr;
}

// Takes the painter over; null is allowed and leaves the canvas without a handle. There is no
// save() here, since an owned painter is ended and not handed back.
void TCanvas::SetOwnPainter(std::unique_ptr<QPainter> Painter) {
  DestroyHandle();
  FOwnPainter = std::move(Painter);
  FPainter = FOwnPainter.get();
  if (FPainter) {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    TranslateOrigin(FPainter, FViewportOrg.X - FWindowOrg.X, FViewportOrg.Y - FWindowOrg.Y);
  }
  FState = FPainter ? TCanvasState{csHandleValid} : TCanvasState{};
}

void TCanvas::TranslateOrigin(QPainter* Painter, int DX, int DY) {
  if (Painter && (DX != 0 || DY != 0)) Painter->translate(DX, DY);
}

// Moves the painter by the difference from the old origin, which keeps any other transform it has:
// going from x 10 to x 25 translates by 15. Without a painter the value is just stored, and
// applied when one arrives.
void TCanvas::SetViewportOrg(TPoint Value) {
  TranslateOrigin(FPainter, Value.X - FViewportOrg.X, Value.Y - FViewportOrg.Y);
  FViewportOrg = Value;
}

// Opposite in sign to the viewport origin: raising the window origin by 5 moves what is drawn 5 to
// the left or up.
void TCanvas::SetWindowOrg(TPoint Value) {
  TranslateOrigin(FPainter, FWindowOrg.X - Value.X, FWindowOrg.Y - Value.Y);
  FWindowOrg = Value;
}

void TCanvas::DestroyHandle() {
  if (FOwnPainter) {
    // The painter is ended before it is destroyed, and FPainter cleared because it pointed to the
    // same object. A later Prepare finds no painter and calls CreateHandle again.
    FOwnPainter->end();
    FOwnPainter.reset();
    FPainter = nullptr;
  } else if (FPainter) {
    DetachPainter();
  }
  FState = {};
}

int TCanvas::Handle() {
  // Called for its effect: a canvas without a painter gets one, or throws, before its handle is
  // given out.
  Painter();
  return ObjectToHandle(this);
}

void TCanvas::SetHandle(int Value) {
  if (Value == 0) {
    DestroyHandle();
    return;
  }
  auto* lender = static_cast<TCanvas*>(HandleToObject(Value, TCanvas::StaticClass()));
  // An unknown handle, the canvas's own and one it already borrows from are ignored. Attaching the
  // same lender again would undo the clip and tools set since the first time.
  if (!lender || lender == this || (FBorrowedFrom == Value && Lender())) return;
  // The lender's painter is fetched first: should the lender be unable to draw, it throws while
  // this canvas still has its old painter.
  QPainter* painter = lender->Painter();
  AttachPainter(painter);
  // Must come after AttachPainter, which lets go of the old painter and thereby clears
  // FBorrowedFrom.
  FBorrowedFrom = Value;
}

// Forgets which tools are set but keeps the painter, so the next Prepare sets them anew. Needed
// after someone else has changed the painter's pen, brush or font.
void TCanvas::Refresh() {
  FState = FPainter ? TCanvasState{csHandleValid} : TCanvasState{};
}

// Sets all three tools, as the caller may draw anything with the painter it gets.
QPainter* TCanvas::Painter() { return Prepare(uPen | uBrush | uFont); }

// Makes the painter ready for drawing with the tools named by the bits in Uses; 0 asks for the
// painter alone. A tool that is not asked for keeps its missing flag: after a change of pen,
// FillRect with uBrush leaves the pen for the next line to set.
QPainter* TCanvas::Prepare(int Uses) {
  if (FBorrowedFrom) {
    // Both canvases set their tools on the one painter: each sets its own again.
    if (TCanvas* lender = Lender()) {
      lender->Refresh();
      FState = {csHandleValid};
    } else {
      // The lender took the painter with it, so the pointer is forgotten without a restore() and
      // the canvas tries to create a painter of its own below.
      FBorrowedFrom = 0;
      FPainter = nullptr;
      FState = {};
    }
  }
  if (!FPainter) {
    CreateHandle();
    if (!FPainter) throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
  }
  // The pen and its composition mode share one flag. That is why methods that set SourceOver for a
  // fill or a text drop csPenValid though they never touch the pen: otherwise the next line would
  // lose a mode such as pmXor.
  if ((Uses & uPen) && !FState.Contains(csPenValid)) {
    FPainter->setPen(FPen->QtPen());
    ApplyPenMode(FPainter);
    FState.Include(csPenValid);
  }
  if ((Uses & uBrush) && !FState.Contains(csBrushValid)) {
    FPainter->setBrush(FBrush->QtBrush());
    FState.Include(csBrushValid);
  }
  if ((Uses & uFont) && !FState.Contains(csFontValid)) {
    FPainter->setFont(FFont->QtFont());
    FState.Include(csFontValid);
  }
  return FPainter;
}

void TCanvas::ApplyPenMode(QPainter* Painter) {
  // Qt lists the raster operations after the blending modes, beginning with
  // RasterOp_SourceOrDestination, so one comparison recognises them. pmNop's Destination is a
  // blending mode and is set without the test.
  const QPainter::CompositionMode mode = PenModeComposition(FPen->Mode());
  // Raster operations exist only on raster devices; elsewhere the pen draws plainly.
  if (mode >= QPainter::RasterOp_SourceOrDestination &&
      !Painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  else
    Painter->setCompositionMode(mode);
}

// Size in the units drawing uses: an image 300 pixels wide with a ratio of 1.5 gives 200. Without
// a painter or device the size is zero.
TSize TCanvas::DeviceSize() const {
  if (!FPainter || !FPainter->device()) return {};
  const QPaintDevice* device = FPainter->device();
  const double ratio = device->devicePixelRatioF();
  return {int(device->width() / ratio), int(device->height() / ratio)};
}

// ---- lines and shapes ----

void TCanvas::MoveTo(int X, int Y) {
  FPenPos = {X, Y};
  if (InPath()) FPath->moveTo(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
  if (InPath()) {
    PathLineTo(X, Y);
    return;
  }
  QPainter* p = Prepare(uPen);
  Changing();
  // The test below holds when exactly one difference is zero. From (2, 5) to (10, 5) dx is 8 and
  // dy 0, so the strip is 8 by 1 and covers x 2 to 9. With both zero nothing is drawn, yet the pen
  // position and the events are handled as usual.
  const int dx = X - FPenPos.X, dy = Y - FPenPos.Y;
  // The one-pixel pen has flat caps, with which Qt leaves an end point out as the platform
  // does. A plain pen's level or upright line on the screen is a strip of whole pixels: filled
  // as one, it costs a fraction of what the line rasteriser does (bevels and frames draw many).
  if ((dx == 0) != (dy == 0) && FPen->Style() == psSolid && FPen->Width() <= 1 &&
      DrawsWholePixels(p)) {
    // Qt leaves out the larger end, whichever way the line runs.
    p->fillRect(QRect(std::min(FPenPos.X, X), std::min(FPenPos.Y, Y), std::max(1, std::abs(dx)),
                      std::max(1, std::abs(dy))),
                p->pen().color());
  } else if (dx != 0 || dy != 0) {
    p->drawLine(FPenPos.X, FPenPos.Y, X, Y);
  }
  FPenPos = {X, Y};
  Changed();
}

// Built from MoveTo and LineTo, so it works in a path too, leaves the pen at the last point and
// fires the events once per segment when not in a path. A single point just moves the pen.
void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
}

// The last point is joined to the first: drawPolygon does so itself, while a path figure needs
// closeSubpath. The pen position stays where it was.
void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  std::vector<QPoint> points;
  points.reserve(Points.size());
  for (const TPoint& pt : Points) points.emplace_back(pt.X, pt.Y);
  if (InPath()) {
    QPainterPath figure;
    figure.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))));
    figure.closeSubpath();
    AddToPath(figure);
    return;
  }
  QPainter* p = Prepare(uPen | uBrush);
  Changing();
  p->drawPolygon(points.data(), int(points.size()));
  Changed();
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  if (Points.size() < 4) return;
  QPainterPath path(QPointF(Points[0].X, Points[0].Y));
  // The first point starts the curve and each further three add a piece; points left over are
  // ignored. With 9 points, i takes 1 and 4, points 0 to 6 are used and the last two dropped.
  for (size_t i = 1; i + 2 < Points.size(); i += 3)
    path.cubicTo(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X,
                 Points[i + 2].Y);
  if (InPath()) {
    AddToPath(path);
    return;
  }
  QPainter* p = Prepare(uPen);
  Changing();
  // drawPath would fill the curve with the painter's brush. Putting the same brush back keeps
  // csBrushValid truthful.
  const QBrush brush = p->brush();
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  p->setBrush(brush);
  Changed();
}

// The right and bottom edges are outside the figure. Qt's one-pixel outline reaches one pixel
// beyond the given size, hence the -1: from 0 to 10 the QRect is 9 wide and the outline covers
// pixels 0 to 9. RoundRect, Ellipse and ArcShape use the same box.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (InPath()) {
    QPainterPath figure;
    figure.addRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    AddToPath(figure);
    return;
  }
  QPainter* p = Prepare(uPen | uBrush);
  Changing();
  p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  Changed();
}

// X3 and Y3 are the full width and height of the corner's ellipse, while Qt takes radii: 10
// becomes 5, and 5 becomes 2.5 because the division is not in integers.
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (InPath()) {
    QPainterPath figure;
    figure.addRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
    AddToPath(figure);
    return;
  }
  QPainter* p = Prepare(uPen | uBrush);
  Changing();
  p->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (InPath()) {
    QPainterPath figure;
    figure.addEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    AddToPath(figure);
    return;
  }
  QPainter* p = Prepare(uPen | uBrush);
  Changing();
  p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  Changed();
}

// Kind 0 arc, 1 arc moving the pen, 2 chord, 3 pie.
void TCanvas::ArcShape(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
                       int Y4) {
  const QRect box(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
  const double cx = (X1 + X2) / 2.0, cy = (Y1 + Y2) / 2.0;
  // The two points give rays from the centre, and the arc runs counter-clockwise from the first to
  // the second. With a start of 1440 and an end of 0 the span is -1440, which a full turn of 5760
  // raises to 4320, or 270 degrees. Equal rays give a whole ellipse.
  const int start = RayAngle16(cx, cy, X3, Y3);
  int span = RayAngle16(cx, cy, X4, Y4) - start;
  while (span <= 0) span += 360 * 16;
  if (InPath()) {
    if (Kind == 1) {
      PathArcTo(box, start / 16.0, span / 16.0);
      return;
    }
    QPainterPath figure;
    // A pie starts at the centre, so that arcTo and closeSubpath add its two radii. The others
    // first move to the arc's start, since arcTo would otherwise join it with a line; closing a
    // chord then adds its straight side.
    if (Kind == 3) figure.moveTo(box.center());
    else figure.arcMoveTo(box, start / 16.0);
    figure.arcTo(box, start / 16.0, span / 16.0);
    if (Kind != 0) figure.closeSubpath();
    AddToPath(figure);
    return;
  }
  QPainter* p = Prepare(uPen | uBrush);
  Changing();
  switch (Kind) {
    case 0: p->drawArc(box, start, span); break;
    case 1: {
      // The path starts at the pen position, so arcTo first draws a straight line to the arc's
      // start. The end is read from the path and rounded to become the new pen position. Degrees
      // are used here, sixteenths in drawArc, drawChord and drawPie.
      QPainterPath path(QPointF(FPenPos.X, FPenPos.Y));
      path.arcTo(box, start / 16.0, span / 16.0);
      const QBrush brush = p->brush();
      p->setBrush(Qt::NoBrush);
      p->drawPath(path);
      p->setBrush(brush);
      const QPointF end = path.currentPosition();
      FPenPos = {int(std::lround(end.x())), int(std::lround(end.y()))};
      break;
    }
    case 2: p->drawChord(box, start, span); break;
    default: p->drawPie(box, start, span); break;
  }
  Changed();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  ArcShape(0, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::ArcTo(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  ArcShape(1, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  ArcShape(2, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  ArcShape(3, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::AngleArc(int X, int Y, uint32_t Radius, float StartAngle, float SweepAngle) {
  const double r = double(Radius);
  // Angles are in degrees, counter-clockwise from the right, and a negative sweep runs clockwise.
  // The box is the exact circle without the -1 of the other shapes. With centre (50, 50), radius
  // 20, start 0 and sweep 90, a line goes to (70, 50) and the arc ends at (50, 30), where the pen
  // stays.
  const QRectF box(X - r, Y - r, 2 * r, 2 * r);
  if (InPath()) {
    PathArcTo(box, StartAngle, SweepAngle);
    return;
  }
  QPainter* p = Prepare(uPen);
  Changing();
  QPainterPath path(QPointF(FPenPos.X, FPenPos.Y));
  path.arcTo(box, StartAngle, SweepAngle);
  const QBrush brush = p->brush();
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  p->setBrush(brush);
  const QPointF end = path.currentPosition();
  FPenPos = {int(std::lround(end.x())), int(std::lround(end.y()))};
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  QPainter* p = Prepare(uBrush);
  Changing();
  // Fills copy the brush whatever the pen's mode.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FState.Exclude(csPenValid);
  p->fillRect(ToQRect(R), p->brush());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  // An empty rectangle is left out because its strips would still be drawn, one pixel outside it.
  if (IsRectEmpty(R)) return;
  QPainter* p = Prepare(uBrush);
  Changing();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FState.Exclude(csPenValid);
  const QBrush brush = p->brush();
  // The frame lies inside R, one pixel thick whatever the pen: for (0, 0, 10, 10) it fills rows 0
  // and 9 and columns 0 and 9.
  p->fillRect(QRect(R.Left, R.Top, R.Width(), 1), brush);
  p->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), brush);
  p->fillRect(QRect(R.Left, R.Top, 1, R.Height()), brush);
  p->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), brush);
  Changed();
}

// A dotted frame drawn by inverting: drawing it twice restores what was there.
void TCanvas::DrawFocusRect(const TRect& R) {
  if (IsRectEmpty(R)) return;
  QPainter* p = Prepare(0);
  Changing();
  // Exclusive-or with white flips the colour bits, which is what makes the second drawing undo the
  // first. A device without raster operations gets plain black dots, which a second drawing does
  // not remove.
  const bool raster = p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  // Mode and pen change between save() and restore() here, so the valid flags remain right and
  // need not be dropped.
  p->save();
  p->setCompositionMode(raster ? QPainter::RasterOp_SourceXorDestination
                               : QPainter::CompositionMode_SourceOver);
  p->setPen(Qt::NoPen);
  const QColor color = raster ? QColor(Qt::white) : QColor(Qt::black);
  // The pattern hangs on the coordinates, not on where the frame starts, so drawing the same
  // rectangle again meets the same pixels.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) p->fillRect(QRect(x, y, 1, 1), color);
  };
  // No pixel may be met twice, as a second inversion would erase its dot. The sides therefore
  // leave out the corners the rows have done, and the two inner tests keep a frame one pixel high
  // or wide from being drawn over itself.
  for (int x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
  }
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
  }
  p->restore();
  Changed();
}

// Works on devices whose pixels can be read (bitmaps); elsewhere it draws nothing.
void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  QPainter* p = Prepare(uBrush);
  QImage* image = DeviceImage(p);
  if (!image) return;
  // From here on the work is in the image's own pixels: the canvas position goes through the
  // painter's transform once, and a start outside the image ends the call before any event.
  const QPoint start = p->deviceTransform().map(QPoint(X, Y));
  if (!image->rect().contains(start)) return;
  Changing();
  // Alpha is forced to opaque on both sides of the comparisons, so colours match by red, green and
  // blue alone.
  const QRgb target = ColorToQColor(Color).rgb() | 0xFF000000u;
  const QRgb fill = ColorToQColor(FBrush->Color()).rgb() | 0xFF000000u;
  const int w = image->width(), h = image->height();
  auto pixel = [&](int x, int y) { return image->pixel(x, y) | 0xFF000000u; };
  // fsSurface spreads over pixels of the given colour; otherwise the colour is a border, and the
  // fill spreads over everything that differs from it.
  auto inside = [&](int x, int y) {
    const QRgb c = pixel(x, y);
    return FillStyle == fsSurface ? c == target : c != target;
  };
  if (!inside(start.x(), start.y()) || (FillStyle == fsSurface && target == fill)) {
    Changed();
    return;
  }
  // Marks filled pixels. A border fill needs this: a pixel just filled usually still differs from
  // the border colour, so without the marks it would be visited again without end. The cast makes
  // the size multiply in size_t and not in int.
  std::vector<uint8_t> done(size_t(w) * h, 0);
  std::vector<QPoint> stack{start};
  while (!stack.empty()) {
    const QPoint pt = stack.back();
    stack.pop_back();
    int x = pt.x();
    const int y = pt.y();
    // A waiting seed may have been filled by another run in the meantime. Otherwise x goes back to
    // the left end of its run, and the loop below fills rightwards from there.
    if (done[size_t(y) * w + x] || !inside(x, y)) continue;
    while (x > 0 && !done[size_t(y) * w + x - 1] && inside(x - 1, y)) --x;
    // They remember whether the previous pixel's neighbour above or below was fillable, so that a
    // stretch is seeded once: if the row above is open from x 3 to 7, just (3, y - 1) is pushed.
    bool up = false, down = false;
    for (; x < w && !done[size_t(y) * w + x] && inside(x, y); ++x) {
      image->setPixel(x, y, fill);
      done[size_t(y) * w + x] = 1;
      if (y > 0) {
        const bool in = !done[size_t(y - 1) * w + x] && inside(x, y - 1);
        if (in && !up) stack.emplace_back(x, y - 1);
        up = in;
      }
      if (y + 1 < h) {
        const bool in = !done[size_t(y + 1) * w + x] && inside(x, y + 1);
        if (in && !down) stack.emplace_back(x, y + 1);
        down = in;
      }
    }
  }
  Changed();
}

// ---- text ----

// TextFlags' ETO_OPAQUE: the text's box takes the brush's colour even with a clear brush.
constexpr int EtoOpaque = 2;

// Fills in the brush's plain colour, even for a patterned brush. As it may change the painter's
// mode, it drops csPenValid when it does fill.
void TCanvas::FillBackground(QPainter* Painter, const TRect& R) {
  if (FBrush->Style() == bsClear && !(TextFlags() & EtoOpaque)) return;
  Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FState.Exclude(csPenValid);
  Painter->fillRect(ToQRect(R), ColorToQColor(FBrush->Color()));
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  // Y is the top of the text, while Qt places text by its baseline, so the ascent is added: with Y
  // 20 and an ascent of 12 the baseline is at 32.
  const QFontMetrics& metrics = FFont->Metrics();
  const int width = metrics.horizontalAdvance(Text);
  if (InPath()) {
    QPainterPath figure;
    figure.addText(QPointF(X, Y + metrics.ascent()), FFont->QtFont(), Text);
    AddToPath(figure);
    FPenPos = {X + width, Y};
    return;
  }
  QPainter* p = Prepare(uFont | uBrush);
  Changing();
  // Orientation counts tenths of a degree counter-clockwise and Qt rotates clockwise, hence the
  // minus: 900 becomes rotate(-90) and the text runs upwards. The two translations make (X, Y) the
  // pivot, and the background turns with the text.
  const bool rotated = FFont->Orientation() != 0;
  if (rotated) {
    p->save();
    p->translate(X, Y);
    p->rotate(-FFont->Orientation() / 10.0);
    p->translate(-X, -Y);
  }
  FillBackground(p, Bounds(X, Y, width, metrics.height()));
  // Text takes the font's colour; the pen is set again before the next line or shape.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setPen(ColorToQColor(FFont->Color()));
  FState.Exclude(csPenValid);
  p->drawText(QPoint(X, Y + metrics.ascent()), Text);
  if (rotated) p->restore();
  FPenPos = {X + width, Y};
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  QPainter* p = Prepare(uFont | uBrush);
  Changing();
  const QFontMetrics& metrics = FFont->Metrics();
  // restore() brings back the clip, pen and mode. The clip is intersected, so text cannot leave a
  // clip set earlier, and the background covers the whole of R, not just the text's box. The pen
  // position does not move.
  p->save();
  p->setClipRect(ToQRect(R), Qt::IntersectClip);
  FillBackground(p, R);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setPen(ColorToQColor(FFont->Color()));
  p->drawText(QPoint(X, Y + metrics.ascent()), Text);
  p->restore();
  Changed();
}

// Turns the format into Qt flags, shortens lines if asked, then takes one of three ways: TextLines
// for the edit control's rule or external leading, DrawPlainLine for a simple line, or Qt's
// formatting. With tfCalcRect it changes Rect and draws nothing.
void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat TextFormat) {
  QPainter* p = Prepare(uFont | uBrush);
  const QFontMetrics& metrics = FFont->Metrics();
  const bool singleLine = TextFormat.Contains(tfSingleLine);
  int flags = 0;
  if (TextFormat.Contains(tfCenter)) flags |= Qt::AlignHCenter;
  else if (TextFormat.Contains(tfRight)) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  // Vertical alignment counts for a single line; text that may have several lines starts at the
  // top.
  if (singleLine && TextFormat.Contains(tfVerticalCenter)) flags |= Qt::AlignVCenter;
  else if (singleLine && TextFormat.Contains(tfBottom)) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (singleLine) flags |= Qt::TextSingleLine;
  else if (TextFormat.Contains(tfWordBreak)) flags |= Qt::TextWordWrap;
  if (TextFormat.Contains(tfExpandTabs)) flags |= Qt::TextExpandTabs;
  if (TextFormat.Contains(tfNoClip)) flags |= Qt::TextDontClip;
  // Unless tfNoPrefix or tfHidePrefix is given, an ampersand marks the underlined letter. Such
  // text is not plain for IsPlainLine and goes to Qt.
  if (TextFormat.Contains(tfHidePrefix)) flags |= Qt::TextHideMnemonic;
  else if (!TextFormat.Contains(tfNoPrefix)) flags |= Qt::TextShowMnemonic;

  String shown = Text;
  if (TextFormat.Contains(tfEndEllipsis) || TextFormat.Contains(tfPathEllipsis) ||
      TextFormat.Contains(tfWordEllipsis)) {
    const Qt::TextElideMode mode =
        TextFormat.Contains(tfPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight;
    // Lines are shortened one by one, since elidedText works on a single line. The caller's Text
    // changes only with tfModifyString.
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString& line : lines) {
      // A line that fits stays as it is; its measure is the one the drawing takes.
      if (!line.contains(QChar(0x9C)) && FFont->MeasureLine(line).Advance <= Rect.Width())
        continue;
      line = metrics.elidedText(line, mode, Rect.Width());
    }
    shown = lines.join(QLatin1Char('\n'));
    if (TextFormat.Contains(tfModifyString)) Text = shown;
  }

  if (!singleLine &&
      (TextFormat.Contains(tfEditControl) || TextFormat.Contains(tfExternalLeading))) {
    TextLines(p, Rect, shown, flags, TextFormat);
    return;
  }
  const QRect area = ToQRect(Rect);
  // One plain line (most captions) is placed here as Qt's formatting would place it, without
  // the text layout that formatting builds for every call.
  const bool plain = IsPlainLine(shown, flags);
  if (TextFormat.Contains(tfCalcRect) && plain) {
    const TPlainLineBox box = PlainLineBox(*FFont, shown);
    // toAlignedRect rounds outwards, so a width of 30.2 from a whole x gives 31 and the text fits
    // when drawn into the result. Left and Top stay as they were; Right and Bottom move.
    const QRect bounds = QRectF(area.x(), area.y(), box.Width, box.Height).toAlignedRect();
    Rect.Right = Rect.Left + bounds.width();
    Rect.Bottom = Rect.Top + (shown.isEmpty() ? metrics.height() : bounds.height());
    return;
  }
  if (TextFormat.Contains(tfCalcRect)) {
    // Without word wrapping the text's own width decides, so the area serves as an origin with
    // width 0. Alignment is taken out of the flags below because it would move the box away from
    // that origin.
    const int width = TextFormat.Contains(tfWordBreak) && !singleLine ? area.width() : 0;
    const QRect bounds = metrics.boundingRect(QRect(area.x(), area.y(), width, 0),
                                              flags & ~(Qt::AlignHCenter | Qt::AlignRight |
                                                        Qt::AlignVCenter | Qt::AlignBottom),
                                              shown);
    Rect.Right = Rect.Left + bounds.width();
    Rect.Bottom = Rect.Top + (shown.isEmpty() ? metrics.height() : bounds.height());
    return;
  }
  Changing();
  p->save();
  if (plain && DrawsLineAtPoint(p)) {
    DrawPlainLine(p, area, flags, shown);
    p->restore();
    Changed();
    return;
  }
  // A clear brush fills nothing: no need to lay the text out once more to measure it.
  if (FBrush->Style() != bsClear) {
    // The background covers the text's box and not the whole area, cut to the area unless tfNoClip
    // lets the text run out of it.
    const QRect used = metrics.boundingRect(area, flags, shown);
    FillBackground(p, FromQRect(used.intersected(TextFormat.Contains(tfNoClip) ? used : area)));
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setPen(ColorToQColor(FFont->Color()));
  p->drawText(area, flags, shown);
  p->restore();
  Changed();
}

// Lines broken where Qt breaks them, one below the other by the font's height, plus its external
// leading when asked for; the edit control's rule leaves out a last line the rectangle cuts.
void TCanvas::TextLines(QPainter* Painter, TRect& Rect, const String& Text, int Flags,
                        TTextFormat TextFormat) {
  const QFontMetrics& metrics = FFont->Metrics();
  const int spacing = metrics.height() + (TextFormat.Contains(tfExternalLeading)
                                              ? std::max(0, metrics.leading())
                                              : 0);
  const QRect area = ToQRect(Rect);
  QStringList lines;
  for (QString paragraph : Text.split(QLatin1Char('\n'))) {
    // Lines may end in CR LF: the split leaves the CR, which must not be measured or drawn. An
    // empty paragraph is kept as a line, so a blank line takes up its height.
    if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
    if (!TextFormat.Contains(tfWordBreak) || paragraph.isEmpty()) {
      lines << paragraph;
      continue;
    }
    QTextLayout layout(paragraph, FFont->QtFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width must be set before textStart and textLength are read, as it decides where the
      // line breaks. The spaces at the break are cut off so that they do not shift a centred or
      // right-aligned line.
      line.setLineWidth(area.width());
      QString part = paragraph.mid(line.textStart(), line.textLength());
      while (part.endsWith(QLatin1Char(' '))) part.chop(1);
      lines << part;
    }
    layout.endLayout();
  }
  if (TextFormat.Contains(tfCalcRect)) {
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    Rect.Right = Rect.Left + width;
    // Three lines with a spacing of 16 give a height of 48; external leading, when asked for, is
    // counted after the last line too.
    Rect.Bottom = Rect.Top + int(lines.size()) * spacing;
    return;
  }
  Changing();
  Painter->save();
  if (!(Flags & Qt::TextDontClip)) Painter->setClipRect(area, Qt::IntersectClip);
  // The lines are already broken and y places them, so wrapping and vertical alignment are
  // removed; horizontal alignment and the ampersand's treatment stay.
  const int lineFlags = (Flags & ~(Qt::TextWordWrap | Qt::AlignVertical_Mask)) |
                        Qt::TextSingleLine | Qt::AlignTop;
  int y = area.y();
  for (const QString& line : lines) {
    // With a height and spacing of 16 in an area 40 high, lines at 0 and 16 are drawn, while the
    // one at 32 would need 48 and ends the loop. An area lower than one line shows nothing.
    if (TextFormat.Contains(tfEditControl) && y + metrics.height() > area.y() + area.height())
      break;
    const QRect box(area.x(), y, area.width(), metrics.height());
    if (FBrush->Style() != bsClear)
      FillBackground(Painter, FromQRect(metrics.boundingRect(box, lineFlags, line)));
    Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    Painter->setPen(ColorToQColor(FFont->Color()));
    FState.Exclude(csPenValid);
    Painter->drawText(box, lineFlags, line);
    y += spacing;
  }
  Painter->restore();
  Changed();
}

void TCanvas::DrawPlainLine(QPainter* Painter, const QRect& Area, int Flags, const String& Text) {
  const TPlainLineBox box = PlainLineBox(*FFont, Text);
  const QRectF area(Area);
  double top = area.y();
  if (Flags & Qt::AlignBottom) top += area.height() - box.Height;
  else if (Flags & Qt::AlignVCenter) top += (area.height() - box.Height) / 2;
  const QRectF bounds(AlignedLeft(area, Flags, box.Width), top, box.Width, box.Height);
  const bool clip = !(Flags & Qt::TextDontClip);
  if (FBrush->Style() != bsClear) {
    const QRect used = bounds.toAlignedRect();
    FillBackground(Painter, FromQRect(clip ? used.intersected(Area) : used));
  }
  // An empty text ends here, after its background, which still has the line's height.
  if (!box.Layout) return;
  // A clip is set only if the box sticks out of the area, which spares the usual caption the cost.
  if (clip && !area.contains(bounds)) Painter->setClipRect(area, Qt::IntersectClip);
  Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Painter->setPen(ColorToQColor(FFont->Color()));
  // The glyphs start where the advance alone is aligned.
  box.Layout->lineAt(0).draw(Painter, QPointF(AlignedLeft(area, Flags, box.Advance), top));
}

TSize TCanvas::TextExtent(const String& Text) {
  // The width is the advance, without the last glyph's overhang: 30.4 gives 30 and 30.5 gives 31.
  // Long texts and those with length variants are left to the metrics.
  const QFontMetrics& metrics = FFont->Metrics();
  // Qt rounds the line's advance half up; a text of several length variants takes the first.
  if (Text.size() <= 256 && !Text.contains(QChar(0x9C)))
    return {int(std::floor(FFont->MeasureLine(Text).Advance + 0.5)), metrics.height()};
  return {metrics.horizontalAdvance(Text), metrics.height()};
}

int TCanvas::TextWidth(const String& Text) { return TextExtent(Text).cx; }
// The height does not depend on the text: no need to shape it.
int TCanvas::TextHeight(const String&) { return FFont->Metrics().height(); }

// ---- pixels ----

TColor TCanvas::Pixels(int X, int Y) {
  QPainter* p = Prepare(0);
  const QImage* image = DeviceImage(p);
  if (!image) return TColor(-1);
  // The position is mapped because the image knows nothing of the canvas's origins. Outside the
  // image, or on a device that is no image, the answer is -1.
  const QPoint at = p->deviceTransform().map(QPoint(X, Y));
  if (!image->rect().contains(at)) return TColor(-1);
  return QColorToColor(QColor(image->pixel(at) | 0xFF000000u));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  QPainter* p = Prepare(0);
  Changing();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FState.Exclude(csPenValid);
  // Drawn as a one-pixel fill and not written into an image, so it works on devices that cannot be
  // read and obeys the origins and the clip.
  p->fillRect(QRect(X, Y, 1, 1), ColorToQColor(Color));
  Changed();
}

// ---- images ----

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

// An opaque graphic goes through CopyMode, as CopyRect's source does; a transparent one is
// laid over what is there.
void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (FCopyMode != cmSrcCopy && !Graphic->Transparent()) {
    // The graphic is first drawn at its final size on a temporary bitmap, whose canvas must be at
    // cmSrcCopy for the inner call not to come here again. The size is at least 1 by 1, so an
    // empty target still gives a usable bitmap.
    TBitmap picture(std::max(R.Width(), 1), std::max(R.Height(), 1));
    const TRect whole = Rect(0, 0, picture.Width(), picture.Height());
    picture.Canvas()->StretchDraw(whole, Graphic);
    CopyRect(R, picture.Canvas(), whole);
    return;
  }
  Prepare(0);
  Changing();
  Graphic->Draw(this, R);
  Changed();
}

// The first three branches need no source, so Canvas may be null for them. The last takes a
// picture of the source and stretches it to Dest; being a separate image, it also allows copying
// between overlapping parts of one canvas.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  QPainter* p = Prepare(uBrush);
  Changing();
  p->save();
  p->setPen(Qt::NoPen);
  const QRect dest = ToQRect(Dest);
  if (FCopyMode == cmBlackness || FCopyMode == cmWhiteness) {
    p->fillRect(dest, FCopyMode == cmBlackness ? Qt::black : Qt::white);
  } else if (FCopyMode == cmPatCopy) {
    p->fillRect(dest, p->brush());
  } else if (FCopyMode == cmDstInvert || FCopyMode == cmPatInvert) {
    if (p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
      // Exclusive-or with white turns a channel of 0x12 into 0xED, which inverts the destination;
      // with the brush it gives cmPatInvert. A device without raster operations is left as it is.
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(dest, FCopyMode == cmDstInvert ? QBrush(Qt::white) : p->brush());
    }
  } else if (Canvas) {
    const QImage part = Canvas->CopyImage(Source);
    if (!part.isNull()) {
      if (p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        p->setCompositionMode(CopyModeComposition(FCopyMode));
      p->drawImage(dest, part);
    }
  }
  p->restore();
  FState.Exclude(csPenValid);
  FState.Exclude(csBrushValid);
  Changed();
}

QImage TCanvas::CopyImage(const TRect& Source) {
  QPainter* p = Prepare(0);
  const QImage* image = DeviceImage(p);
  if (!image) return QImage();
  // Source is in canvas coordinates and mapped to the image's pixels. On a device that is no image
  // the result is null, and CopyRect then draws nothing.
  return image->copy(p->deviceTransform().mapRect(ToQRect(Source)));
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  QPainter* p = Prepare(0);
  Changing();
  // Works on a copy, so the bitmap itself keeps its colours. RGB32 has one 32-bit value per pixel,
  // which is what lets the loop read a scan line as QRgb. Pixels of the key colour take the
  // brush's colour, and the result is stretched to Dest.
  QImage part = Bitmap->Image().copy(ToQRect(Source)).convertToFormat(QImage::Format_RGB32);
  const QRgb key = ColorToQColor(Color).rgb();
  const QRgb brush = ColorToQColor(FBrush->Color()).rgb();
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x)
      if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = brush;
  }
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(ToQRect(Dest), part);
  p->restore();
  Changed();
}

// ---- clipping ----

TRect TCanvas::ClipRect() {
  QPainter* p = Prepare(0);
  const TSize size = DeviceSize();
  // The device's area in canvas coordinates: with the origin moved by (10, 10), a device of 100 by
  // 100 gives -10 to 90 both ways. A clip of another shape is reported by its bounding box, cut to
  // this area.
  const QRect device = p->worldTransform().inverted().mapRect(QRect(0, 0, size.cx, size.cy));
  if (!p->hasClipping()) return FromQRect(device);
  return FromQRect(p->clipBoundingRect().toAlignedRect().intersected(device));
}

void TCanvas::IntersectClipRect(const TRect& R) {
  QPainter* p = Prepare(0);
  // Without a clip there is nothing to intersect with, so the rectangle becomes the clip. On an
  // attached painter, clips last until DetachPainter restores its state.
  p->setClipRect(ToQRect(R), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::ExcludeClipRect(const TRect& R) {
  QPainter* p = Prepare(0);
  // Taking a part away needs a region to start from; without a clip that is the whole device.
  QRegion region = p->hasClipping() ? p->clipRegion() : QRegion(ToQRect(ClipRect()));
  p->setClipRegion(region.subtracted(QRegion(ToQRect(R))));
}

// Replaces the clip instead of narrowing it, so it can also widen what may be drawn on.
void TCanvas::SetClipRect(const TRect& R) { Prepare(0)->setClipRect(ToQRect(R)); }

void TCanvas::ResetClip() { Prepare(0)->setClipping(false); }

}  // namespace orv
