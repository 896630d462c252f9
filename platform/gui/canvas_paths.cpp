// The canvas's path and clip regions: the platform's path bracket on a QPainterPath, regions
// as QRegions in device pixels.

#include "platform/gui/graphics.h"
#include "platform/gui/regions.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>

#include <cmath>

namespace orv {

// Records figures into a QPainterPath, then paints it, reshapes it or turns it into a region, and
// reads and sets the painter's clip. FPathState goes from pathOpen to pathEnded, and painting,
// widening, flattening and conversion refuse a path that has not been ended. Painting and
// conversion use the path up, while widening and flattening leave it ended for a further step.
// Clip regions are passed in and out in device pixels and mapped to the painter's logical
// coordinates.
void TCanvas::BeginPath() {
  FPath = std::make_unique<QPainterPath>();
  FPathState = pathOpen;
}

bool TCanvas::EndPath() {
  if (FPathState != pathOpen) return false;
  FPathState = pathEnded;
  return true;
}

void TCanvas::AbortPath() { DiscardPath(); }

bool TCanvas::CloseFigure() {
  if (FPathState != pathOpen) return false;
  FPath->closeSubpath();
  return true;
}

void TCanvas::DiscardPath() {
  FPath.reset();
  FPathState = pathNone;
}

void TCanvas::AddToPath(const QPainterPath& Figure) { FPath->addPath(Figure); }

// A line continues the figure at the pen position; one drawn after a move or a closed figure
// starts there.
void TCanvas::PathLineTo(int X, int Y) {
  const QPointF from(FPenPos.X, FPenPos.Y);
  if (FPath->elementCount() == 0 || FPath->currentPosition() != from) FPath->moveTo(from);
  // A zero-length line adds nothing, so PathArcTo can pass the pen's own position just to place
  // the start.
  if (QPointF(X, Y) != from) FPath->lineTo(X, Y);
  FPenPos = {X, Y};
}

// An arc that goes on from the pen position, the pen moving to its end.
void TCanvas::PathArcTo(const QRectF& Box, double StartAngle, double SweepAngle) {
  PathLineTo(FPenPos.X, FPenPos.Y);
  FPath->arcTo(Box, StartAngle, SweepAngle);
  const QPointF end = FPath->currentPosition();
  FPenPos = {int(std::lround(end.x())), int(std::lround(end.y()))};
}

QPainterPath* TCanvas::EndedPath() { return FPathState == pathEnded ? FPath.get() : nullptr; }

bool TCanvas::StrokePath() { return PaintPath(uPen); }
bool TCanvas::FillPath() { return PaintPath(uBrush); }
bool TCanvas::StrokeAndFillPath() { return PaintPath(uPen | uBrush); }

// The pen strokes the path, the brush fills it, both do both.
bool TCanvas::PaintPath(int AUses) {
  QPainterPath* path = EndedPath();
  if (!path) return false;
  QPainter* p = Prepare(AUses);
  Changing();
  if (AUses == uPen) p->strokePath(*path, p->pen());
  else if (AUses == uBrush) p->fillPath(*path, p->brush());
  else p->drawPath(*path);
  // Frees the object that path points to, so nothing may use path after this.
  DiscardPath();
  Changed();
  return true;
}

bool TCanvas::WidenPath() {
  QPainterPath* path = EndedPath();
  if (!path) return false;
  QPainterPathStroker stroker;
  // A pen width of 0 still widens as a width of 1.
  stroker.setWidth(std::max(1, FPen->Width()));
  *path = stroker.createStroke(*path);
  return true;
}

bool TCanvas::FlattenPath() {
  QPainterPath* path = EndedPath();
  if (!path) return false;
  QPainterPath flat;
  for (const QPolygonF& polygon : path->toSubpathPolygons()) flat.addPolygon(polygon);
  *path = flat;
  return true;
}

bool TCanvas::PathToRegion(QRegion& Region) {
  QPainterPath* path = EndedPath();
  if (!path) return false;
  // The path is in logical coordinates, so the painter's transform carries it to device pixels.
  const QTransform toDevice = Prepare(0)->transform();
  Region = QRegion(toDevice.map(path->toFillPolygon()).toPolygon(), Qt::OddEvenFill);
  DiscardPath();
  return true;
}

bool TCanvas::SelectClipPath(int Mode) {
  // Checked before PathToRegion uses the path up, so a refused mode leaves it intact.
  if (Mode < RGN_AND || Mode > RGN_COPY || !EndedPath()) return false;
  QRegion area;
  PathToRegion(area);
  QRegion clip;
  // With no clip set, the whole device stands in as the region to combine with.
  if (Mode != RGN_COPY && !GetClipRegion(clip)) clip = DeviceRegion();
  const QRegion combined = Mode == RGN_COPY ? area : CombineRegions(clip, area, Mode);
  SelectClipRegion(&combined);
  return true;
}

QRegion TCanvas::DeviceToLogical(const QRegion& Region) {
  return Prepare(0)->transform().inverted().map(Region);
}

bool TCanvas::GetClipRegion(QRegion& Region) {
  QPainter* p = Prepare(0);
  if (!p->hasClipping()) return false;
  // QPainter reports its clip in logical coordinates; mapping it forward reverses what
  // DeviceToLogical does in SelectClipRegion.
  Region = p->transform().map(p->clipRegion());
  return true;
}

void TCanvas::SelectClipRegion(const QRegion* Region) {
  QPainter* p = Prepare(0);
  if (Region) p->setClipRegion(DeviceToLogical(*Region));
  else p->setClipping(false);
}

QRegion TCanvas::DeviceRegion() {
  Prepare(0);
  const TSize size = DeviceSize();
  return QRegion(0, 0, size.cx, size.cy);
}

}  // namespace orv
