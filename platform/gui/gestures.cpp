/*
 * Turns mouse and touch input on a control into gestures and decides who hears of them. One finger
 * or the mouse builds a path that is matched first against the recorded gestures selected for the
 * control and then against the standard shapes, while touch moves may become a pan, zoom, rotation
 * or tap. Interactive results travel as WM_GESTURE and the others straight as CM_GESTURE; both
 * reach TControl::CMGesture, which tries the event, then the gesture's action, then the parent.
 * The touch manager holds a control's settings and makes its engine on demand; a gesture manager
 * can serve several controls, with a collection for each. Touch managers and engines hold their
 * partners by handle and look them up at each use, so a freed partner reads as null.
 */
#include "platform/gui/gestures.h"

#include "platform/gui/actions.h"
#include "platform/gui/controls.h"
#include "platform/gui/gesture_input.h"
#include "platform/rtl/identifiers.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace orv {

ORV_IMPLEMENT_EVENT(TGestureEvent, "Sender", "EventInfo", "Handled")

ORV_IMPLEMENT_PUBLISHED(TCustomGestureCollectionItem, "Controls",
  ORV_PROPERTY(GestureID, GestureID, SetGestureID),
  ORV_PROPERTY(Name, Name, SetName),
  ORV_PROPERTY(Options, Options, SetOptions)
      .Default(TGestureOptions{goUniDirectional, goRotate}),
  ORV_PROPERTY(Deviation, Deviation, SetDeviation).Default(20),
  ORV_PROPERTY(ErrorMargin, ErrorMargin, SetErrorMargin).Default(20),
  ORV_PROPERTY(Action, Action, SetAction))
ORV_IMPLEMENT_CLASS(TCustomGestureCollection, "Controls")
ORV_IMPLEMENT_CLASS(TCustomGestureManager, "Controls")
ORV_IMPLEMENT_CLASS(TCustomGestureEngine, "Controls")
ORV_IMPLEMENT_CLASS(TCustomTouchManager, "Controls")
ORV_IMPLEMENT_PUBLISHED(TTouchManager, "Controls",
  ORV_PROPERTY(GestureManager, GestureManager, SetGestureManager),
  ORV_PROPERTY(InteractiveGestures, InteractiveGestures, SetInteractiveGestures)
      .Default(TInteractiveGestures{igPan, igPressAndTap}),
  ORV_PROPERTY(InteractiveGestureOptions, InteractiveGestureOptions,
               SetInteractiveGestureOptions)
      .Default(TInteractiveGestureOptions{igoPanSingleFingerHorizontal,
                                          igoPanSingleFingerVertical, igoPanInertia,
                                          igoPanGutter, igoParentPassthrough}),
  ORV_PROPERTY(ParentTabletOptions, ParentTabletOptions, SetParentTabletOptions).Default(true),
  ORV_PROPERTY(TabletOptions, TabletOptions, SetTabletOptions)
      .Default(TTabletOptions{toPressAndHold}))

TGestureType GestureTypeOf(TGestureID ID) {
  // The ranges do not overlap: -512 is still recorded and -513 already registered. Zero and the
  // interactive identifiers 256..511 fall through to gtNone.
  if (ID >= sgiFirst && ID <= sgiLast) return gtStandard;
  if (ID >= cgiFirst && ID <= cgiLast) return gtRecorded;
  if (ID >= rgiFirst && ID <= rgiLast) return gtRegistered;
  return gtNone;
}

namespace {

// An identifier that passes may be cast to TStandardGesture, because that enum's ordinals are the
// identifiers 1..34 themselves.
bool IsStandard(TGestureID ID) { return ID >= sgiFirst && ID <= sgiLast; }

// The interactive gesture an identifier names, and whether it names one.
bool InteractiveOf(TGestureID ID, TInteractiveGesture& Gesture) {
  // Gesture is left unset when the answer is false. igiBegin and igiEnd name no member of the set
  // and also give false, so Deliver has to test for them itself.
  switch (ID) {
    case igiZoom: Gesture = igZoom; return true;
    case igiPan: Gesture = igPan; return true;
    case igiRotate: Gesture = igRotate; return true;
    case igiTwoFingerTap: Gesture = igTwoFingerTap; return true;
    case igiPressAndTap: Gesture = igPressAndTap; return true;
    default: return false;
  }
}

// ---- The stroke recogniser ----
//
// Deterministic and simple: a path is resampled, simplified into straight segments, and its
// turning is summed. Lines and two-stroke shapes go by the directions of their segments,
// closed and looping shapes by their total turning and corners.

struct TVec {
  // Doubles rather than TPoint's whole pixels, because resampling, rotating and scaling give
  // fractions that would otherwise add up to visible errors.
  double X = 0, Y = 0;
};

TVec operator-(TVec A, TVec B) { return {A.X - B.X, A.Y - B.Y}; }
double Length(TVec V) { return std::hypot(V.X, V.Y); }
// Since y grows downwards, a positive angle turns clockwise on the screen; DirOf negates Y to get
// the opposite, mathematical sense.
double Angle(TVec V) { return std::atan2(V.Y, V.X); }
// Brings an angle into -pi..pi, so that a difference of two directions is the shorter turn: 350
// degrees becomes -10.
double NormalizeAngle(double A) {
  while (A > std::numbers::pi) A -= 2 * std::numbers::pi;
  while (A < -std::numbers::pi) A += 2 * std::numbers::pi;
  return A;
}

// Drops a point equal to the one just before it, so that no segment has length zero. A path that
// comes back to an earlier place later on keeps that point.
std::vector<TVec> ToVecs(const TGesturePointArray& Path) {
  std::vector<TVec> out;
  out.reserve(Path.size());
  for (const TPoint& p : Path)
    if (out.empty() || out.back().X != p.X || out.back().Y != p.Y)
      out.push_back({double(p.X), double(p.Y)});
  return out;
}

double PathLength(const std::vector<TVec>& P) {
  double total = 0;
  for (size_t i = 1; i < P.size(); ++i) total += Length(P[i] - P[i - 1]);
  return total;
}

// N points at equal distances along the path.
std::vector<TVec> Resample(const std::vector<TVec>& P, int N) {
  // Needs N of at least 2, since the length is shared among N - 1 steps. A non-empty path gives
  // exactly N points, on which MatchScore relies when it pairs two paths by index; an empty one
  // gives none.
  std::vector<TVec> out;
  if (P.empty()) return out;
  const double step = PathLength(P) / (N - 1);
  out.push_back(P[0]);
  // A path without length has no direction to walk in and would divide by zero below, so its one
  // place is repeated N times.
  if (step <= 0) {
    out.resize(size_t(N), P[0]);
    return out;
  }
  // The length walked since the last point put out, taken over from one segment to the next.
  // Rounding can leave the walk short of N points; the padding after the loop makes up for that
  // with the path's last point.
  double carried = 0;
  TVec prev = P[0];
  for (size_t i = 1; i < P.size() && int(out.size()) < N; ++i) {
    TVec cur = P[i];
    double d = Length(cur - prev);
    // A long segment can give several points. With a step of 5, 2 carried and a segment of 10, the
    // points lie 3 and 8 along it, and the remaining 2 are carried on.
    while (carried + d >= step && int(out.size()) < N) {
      const double t = (step - carried) / d;
      const TVec q{prev.X + t * (cur.X - prev.X), prev.Y + t * (cur.Y - prev.Y)};
      out.push_back(q);
      prev = q;
      d = Length(cur - prev);
      carried = 0;
    }
    carried += d;
    prev = cur;
  }
  while (int(out.size()) < N) out.push_back(P.back());
  return out;
}

void Simplify(const std::vector<TVec>& P, size_t First, size_t Last, double Epsilon,
              std::vector<size_t>& Keep) {
  // Ramer-Douglas-Peucker: finds the point farthest from the chord between First and Last and
  // splits there if it is farther than Epsilon. Keep receives just the inner corners; the two ends
  // are added by Segments.
  double worst = 0;
  size_t index = First;
  const TVec a = P[First], b = P[Last];
  const double len = Length(b - a);
  for (size_t i = First + 1; i < Last; ++i) {
    // The distance from the line through a and b, as a cross product divided by the chord's
    // length. When both ends coincide, as in a closed figure, there is no line, and the distance
    // from that point is used instead.
    const double d = len > 0 ? std::abs((b.X - a.X) * (a.Y - P[i].Y) - (a.X - P[i].X) * (b.Y - a.Y)) / len
                             : Length(P[i] - a);
    if (d > worst) {
      worst = d;
      index = i;
    }
  }
  // The left half goes first, then the corner, then the right half, which keeps the indices
  // ascending; Segments takes differences of neighbours and would give wrong vectors otherwise.
  // The corner lies strictly between the ends, so the recursion ends.
  if (worst > Epsilon) {
    Simplify(P, First, index, Epsilon, Keep);
    Keep.push_back(index);
    Simplify(P, index, Last, Epsilon, Keep);
  }
}

// Segments of the simplified path, as vectors.
std::vector<TVec> Segments(const std::vector<TVec>& P, double Epsilon) {
  // P must not be empty, as P.size() - 1 would wrap around; ClassifyStandard has already turned
  // away paths of fewer than two points. A path with one corner keeps three indices and gives two
  // vectors.
  std::vector<size_t> keep{0};
  Simplify(P, 0, P.size() - 1, Epsilon, keep);
  keep.push_back(P.size() - 1);
  std::vector<TVec> out;
  for (size_t i = 1; i < keep.size(); ++i) out.push_back(P[keep[i]] - P[keep[i - 1]]);
  return out;
}

// Directions in screen coordinates (y grows downwards), counter-clockwise from right.
enum TDir { dRight, dUpRight, dUp, dUpLeft, dLeft, dDownLeft, dDown, dDownRight };

TDir DirOf(TVec V) {
  const double a = std::atan2(-V.Y, V.X);  // mathematical orientation
  // Each direction covers 45 degrees around its axis. A vector (10, -10) gives 45 degrees and
  // octant 1, dUpRight; (0, 10) gives -90 degrees and -2, which the added 8 turns into 6, dDown.
  // Without it the remainder would stay negative.
  int octant = int(std::lround(a / (std::numbers::pi / 4)));
  return TDir((octant + 8) % 8);
}

// Consecutive segments of one direction merged, with their lengths.
void MergeDirections(const std::vector<TVec>& Segs, double MinLength, std::vector<TDir>& Dirs,
                     std::vector<double>& Lengths) {
  // Dirs and Lengths grow in step, so one index serves both. A segment below MinLength is skipped
  // without ending the run, so equal directions on both sides of it still merge.
  for (const TVec& s : Segs) {
    const double len = Length(s);
    if (len < MinLength) continue;
    const TDir d = DirOf(s);
    if (!Dirs.empty() && Dirs.back() == d) {
      Lengths.back() += len;
    } else {
      Dirs.push_back(d);
      Lengths.push_back(len);
    }
  }
}

// A single diagonal stroke has no standard gesture and gives sgiNoGesture.
TGestureID LineGesture(TDir D) {
  switch (D) {
    case dLeft: return sgLeft;
    case dRight: return sgRight;
    case dUp: return sgUp;
    case dDown: return sgDown;
    default: return sgiNoGesture;
  }
}

TGestureID TwoStrokeGesture(TDir A, TDir B, double LenA, double LenB) {
  // The long form needs a second stroke at least twice the first: up 50 and left 100 is
  // sgUpLeftLong, up 50 and left 90 is sgUpLeft. Pairs without a long form name the same gesture
  // twice in the table.
  const bool longer = LenB >= 2 * LenA;
  struct TPair { TDir A, B; TGestureID Id, LongId; };
  static constexpr TPair pairs[] = {
      {dUp, dLeft, sgUpLeft, sgUpLeftLong},       {dUp, dRight, sgUpRight, sgUpRightLong},
      {dDown, dLeft, sgDownLeft, sgDownLeftLong}, {dDown, dRight, sgDownRight, sgDownRightLong},
      {dLeft, dUp, sgLeftUp, sgLeftUp},           {dLeft, dDown, sgLeftDown, sgLeftDown},
      {dRight, dUp, sgRightUp, sgRightUp},        {dRight, dDown, sgRightDown, sgRightDown},
      {dUp, dDown, sgUpDown, sgUpDown},           {dDown, dUp, sgDownUp, sgDownUp},
      {dLeft, dRight, sgLeftRight, sgLeftRight},  {dRight, dLeft, sgRightLeft, sgRightLeft},
      {dUpRight, dDownRight, sgChevronUp, sgChevronUp},
      {dDownLeft, dDownRight, sgChevronLeft, sgChevronLeft},
      {dDownRight, dDownLeft, sgChevronRight, sgChevronRight},
  };
  for (const TPair& p : pairs)
    if (p.A == A && p.B == B) return longer ? p.LongId : p.Id;
  // A short stroke down and a long one up is a tick; even strokes make a chevron.
  if (A == dDownRight && B == dUpRight) return LenB >= 1.5 * LenA ? sgCheck : sgChevronDown;
  return sgiNoGesture;
}

// Diagonals count as sideways too, so that a slanted zigzag can still cross something out.
bool IsHorizontalish(TDir D) { return D != dUp && D != dDown; }
int HorizontalSign(TDir D) {
  switch (D) {
    case dRight: case dUpRight: case dDownRight: return 1;
    case dLeft: case dUpLeft: case dDownLeft: return -1;
    default: return 0;
  }
}

TGestureID ClassifyStandard(const TGesturePointArray& Path) {
  // The tests below run from the most particular shape to the plainest, and the first that fits
  // wins. Changing their order changes results: a zigzag would reach the turning tests, and a loop
  // could be read as its strokes.
  const std::vector<TVec> raw = ToVecs(Path);
  if (raw.size() < 2) return sgiNoGesture;
  double minX = raw[0].X, maxX = minX, minY = raw[0].Y, maxY = minY;
  for (const TVec& p : raw) {
    minX = std::min(minX, p.X); maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y); maxY = std::max(maxY, p.Y);
  }
  // The longer side of the bounding box. The limits below are fractions of it, so a shape is
  // judged alike whether drawn small or large.
  const double size = std::max(maxX - minX, maxY - minY);
  if (size < 16) return sgiNoGesture;  // a click, not a gesture

  // For a figure 100 pixels in size, bends of up to 12 pixels from a straight line are smoothed
  // away. These segments serve to count sides, not to find directions.
  const std::vector<TVec> segs = Segments(raw, size * 0.12);
  // 48 points give 47 steps of about equal length, so slow and fast parts of the drawing weigh the
  // same.
  const std::vector<TVec> even = Resample(raw, 48);
  std::vector<TDir> dirs;
  std::vector<double> lengths;
  // Directions from the evenly spaced points (simplifying would smooth a tight zigzag away);
  // short runs, such as the step across a corner, drop out.
  std::vector<TVec> steps;
  for (size_t i = 1; i < even.size(); ++i) steps.push_back(even[i] - even[i - 1]);
  std::vector<TDir> runDirs;
  std::vector<double> runLengths;
  MergeDirections(steps, 0, runDirs, runLengths);
  for (size_t i = 0; i < runDirs.size(); ++i) {
    // Dropping a short run can bring two runs of one direction together, which are then joined. In
    // a figure of size 100, right 60, up 10, right 30 becomes one run to the right of 90.
    if (runLengths[i] < size * 0.15) continue;
    if (!dirs.empty() && dirs.back() == runDirs[i]) {
      lengths.back() += runLengths[i];
    } else {
      dirs.push_back(runDirs[i]);
      lengths.push_back(runLengths[i]);
    }
  }

  // Back and forth at least four times sideways crosses something out.
  if (dirs.size() >= 4) {
    // Four strokes such as right, left, right, left hold three reversals, the least that counts as
    // crossing out.
    int reversals = 0;
    bool sideways = true;
    for (size_t i = 0; i < dirs.size(); ++i) {
      sideways = sideways && IsHorizontalish(dirs[i]);
      // Two vertical neighbours both have sign 0 and would count as a reversal here, but then
      // sideways is false and the count goes unused.
      if (i && HorizontalSign(dirs[i]) == -HorizontalSign(dirs[i - 1])) ++reversals;
    }
    if (sideways && reversals >= 3) return sgScratchout;
  }

  // Turning, leaving out reversals whose sense no one can tell; a closed shape also turns
  // where its end meets its start.
  const bool closed = Length(raw.back() - raw.front()) < size * 0.25;
  // A signed sum: turns one way and back cancel out, so an S ends near zero while a loop adds up
  // to about 360 degrees.
  double turning = 0;
  auto turn = [&turning](TVec A, TVec B) {
    // Points repeated by the resampling give steps without a direction, whose angle would be
    // meaningless.
    if (Length(A) < 1e-9 || Length(B) < 1e-9) return;
    const double d = NormalizeAngle(Angle(B) - Angle(A));
    if (std::abs(d) < 150 * std::numbers::pi / 180) turning += d;
  };
  for (size_t i = 1; i < steps.size(); ++i) turn(steps[i - 1], steps[i]);
  // A square begun at a corner turns three times on its way, which makes 270 degrees; the fourth
  // corner lies where the end meets the start and brings it to 360.
  if (closed) turn(steps.back(), steps.front());
  const double degrees = std::abs(turning) * 180 / std::numbers::pi;
  // Two full turns make 720 degrees; 600 leaves room for an unfinished or shaky second round. In
  // the same way one round counts from 270.
  if (closed && degrees >= 600) return sgDoubleCircle;
  if (closed && degrees >= 270) {
    // Straight sides tell a polygon from a circle.
    const size_t longSides = size_t(std::count_if(segs.begin(), segs.end(), [&](TVec s) {
      return Length(s) >= size * 0.5;
    }));
    // More segments than sides are let through, so that a short hook or a rounded corner does not
    // spoil the figure; exactly three sides must still reach half the figure's size.
    if (segs.size() <= 5 && longSides == 3) return sgTriangle;
    if (segs.size() <= 6 && longSides == 4) return sgSquare;
    return sgCircle;
  }
  // The same turning without the ends meeting makes a curlicue, single from 300 degrees and double
  // from 600.
  if (!closed && degrees >= 600) return sgDoubleCurlicue;
  if (!closed && degrees >= 300) return sgCurlicue;
  // Needing three segments leaves a single sharp corner, which simplifies to two, to the
  // two-stroke test below.
  if (!closed && degrees >= 135 && segs.size() >= 3) {
    // A half circle: its bulge lies to one side of the line from start to end.
    const TVec chord = raw.back() - raw.front();
    // Only half circles open to the left or right are known, so the line from start to end must be
    // steeper than it is wide. A flat one goes on to the tests by strokes.
    if (std::abs(chord.Y) >= std::abs(chord.X)) {
      const double midX = (raw.front().X + raw.back().X) / 2;
      // The signed offset of the point farthest from the middle line; its sign tells the side.
      // From (100, 0) to (100, 100) by way of x = 50 the bulge is -50, which is sgSemiCircleLeft.
      double bulge = 0;
      for (const TVec& p : raw)
        if (std::abs(p.X - midX) > std::abs(bulge)) bulge = p.X - midX;
      return bulge < 0 ? sgSemiCircleLeft : sgSemiCircleRight;
    }
  }
  // What is left is read by its main strokes; three or more that fitted nothing above are no
  // gesture.
  if (dirs.size() == 1) return LineGesture(dirs[0]);
  if (dirs.size() == 2) return TwoStrokeGesture(dirs[0], dirs[1], lengths[0], lengths[1]);
  return sgiNoGesture;
}

// ---- Custom gestures: the path against the recorded points ----

constexpr int MatchPoints = 32;

// Brings a path to MatchPoints points in a box of 100 units, so that two drawings can be compared
// point by point whatever their place and size. P must not be empty. The rotation has to come
// before the box is measured, because it changes the extents.
std::vector<TVec> Normalized(std::vector<TVec> P, bool Skew, bool Rotate, double TargetAngle) {
  P = Resample(P, MatchPoints);
  if (Rotate) {
    TVec c;
    for (const TVec& p : P) { c.X += p.X / MatchPoints; c.Y += p.Y / MatchPoints; }
    // Turns the path about its centroid until its first point lies in the direction TargetAngle,
    // so a drawing made at a slant lines up with the recorded one.
    const double by = TargetAngle - Angle(P[0] - c);
    const double cs = std::cos(by), sn = std::sin(by);
    for (TVec& p : P) {
      const TVec d = p - c;
      p = {c.X + d.X * cs - d.Y * sn, c.Y + d.X * sn + d.Y * cs};
    }
  }
  double minX = P[0].X, maxX = minX, minY = P[0].Y, maxY = minY;
  for (const TVec& p : P) {
    minX = std::min(minX, p.X); maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y); maxY = std::max(maxY, p.Y);
  }
  // The floor of 1 keeps a purely horizontal or vertical line from dividing by zero.
  const double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
  // With Skew both sides are stretched to 100: 200 by 50 is scaled by 0.5 and 2. Without it both
  // axes take the longer side's factor, 0.5, and the proportions still count in the match.
  const double sx = Skew ? 100 / w : 100 / std::max(w, h), sy = Skew ? 100 / h : sx;
  for (TVec& p : P) p = {(p.X - minX) * sx, (p.Y - minY) * sy};
  return P;
}

double StartAngle(const std::vector<TVec>& P) {
  // Uses the same resampling and centroid as Normalized; measured otherwise, the angle would not
  // fit the rotation done there.
  const std::vector<TVec> r = Resample(P, MatchPoints);
  TVec c;
  for (const TVec& p : r) { c.X += p.X / MatchPoints; c.Y += p.Y / MatchPoints; }
  return Angle(r[0] - c);
}

// The mean distance of a match (negative when the path does not match the item).
double MatchScore(const TCustomGestureCollectionItem* Item, const std::vector<TVec>& Path) {
  // Fewer than two distinct points on either side make no shape, so an item without recorded
  // points matches nothing.
  const std::vector<TVec> shape = ToVecs(Item->Points());
  if (shape.size() < 2 || Path.size() < 2) return -1;
  const TGestureOptions o = Item->Options();
  const bool rotate = o.Contains(goRotate);
  // The recorded shape is not rotated; the drawn path is turned towards it by way of target.
  // Deviation is therefore measured in units of the normalised box, not in pixels.
  const std::vector<TVec> want = Normalized(shape, o.Contains(goSkew), false, 0);
  const double target = StartAngle(shape);
  double best = -1;
  auto tryPath = [&](const std::vector<TVec>& candidate) {
    const std::vector<TVec> got = Normalized(candidate, o.Contains(goSkew), rotate, target);
    int off = 0;
    double sum = 0;
    for (int i = 0; i < MatchPoints; ++i) {
      const double d = Length(got[size_t(i)] - want[size_t(i)]);
      sum += d;
      if (d > Item->Deviation()) ++off;
    }
    // Asks the end point to be near on its own, even when the error margin would forgive it as one
    // of the stray points.
    if (o.Contains(goEndpoint) && Length(got.back() - want.back()) > Item->Deviation()) return;
    // ErrorMargin is the percentage of points that may stray. With 20 and 32 points the limit is
    // 640, so 6 stray points (600) pass and 7 (700) fail.
    if (off * 100 > Item->ErrorMargin() * MatchPoints) return;
    const double mean = sum / MatchPoints;
    if (best < 0 || mean < best) best = mean;
  };
  tryPath(Path);
  // Without goUniDirectional the path is also tried from its end to its start, and the closer of
  // the two counts.
  if (!o.Contains(goUniDirectional)) tryPath(std::vector<TVec>(Path.rbegin(), Path.rend()));
  return best;
}

TPoint Center(TPoint A, TPoint B) { return {(A.X + B.X) / 2, (A.Y + B.Y) / 2}; }
double Span(TPoint A, TPoint B) { return std::hypot(double(B.X - A.X), double(B.Y - A.Y)); }
double AngleOf(TPoint A, TPoint B) { return std::atan2(double(B.Y - A.Y), double(B.X - A.X)); }

}  // namespace

// ---- TCustomGestureCollectionItem ----------------------------------------------------------

TCustomGestureCollectionItem::TCustomGestureCollectionItem(TCollection* Collection)
    : TCollectionItem(Collection) {}

void TCustomGestureCollectionItem::Assign(TPersistent* Source) {
  auto* from = dynamic_cast<TCustomGestureCollectionItem*>(Source);
  if (!from) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Comes first because it throws when the identifier is already taken in this item's collection;
  // nothing else has been changed by then.
  SetGestureID(from->FGestureID);
  FOptions = from->FOptions;
  FDeviation = from->FDeviation;
  FErrorMargin = from->FErrorMargin;
  FName = from->FName;
  FAction = from->FAction;
  FPoints = from->FPoints;
  Changed(false);
}

void TCustomGestureCollectionItem::SetGestureID(TGestureID Value) {
  if (Value == FGestureID) return;
  // sgiNoGesture is exempt, so several items may wait without an identifier. An item outside a
  // gesture collection is not checked at all.
  if (auto* owner = dynamic_cast<TCustomGestureCollection*>(Collection()))
    if (Value != sgiNoGesture && owner->FindGesture(Value))
      throw EGestureException(QStringLiteral("Duplicate gesture ID: %1").arg(Value));
  FGestureID = Value;
  Changed(false);
}

void TCustomGestureCollectionItem::SetDeviation(int Value) {
  // Checked before storing, so a refused value leaves the old one in place. The unit is that of
  // the box of 100 to which MatchScore scales both paths.
  if (Value < 0 || Value > 100)
    throw EGestureException(QStringLiteral("Deviation out of range: %1").arg(Value));
  FDeviation = Value;
}

void TCustomGestureCollectionItem::SetErrorMargin(int Value) {
  // A percentage of the compared points: 0 lets none of them stray, 100 switches that test off.
  if (Value < 0 || Value > 100)
    throw EGestureException(QStringLiteral("Error margin out of range: %1").arg(Value));
  FErrorMargin = Value;
}

// A manager that holds the item hears of the action's end, so no item keeps a freed action.
void TCustomGestureCollectionItem::SetAction(TBasicAction* Value) {
  // A null Value simply clears the field, which is how the manager's Notification takes away an
  // action that is being freed.
  FAction = Value;
  if (auto* owner = dynamic_cast<TCustomGestureCollection*>(Collection()))
    if (TCustomGestureManager* manager = owner->GestureManager())
      if (Value) Value->FreeNotification(manager);
}

String TCustomGestureCollectionItem::GetDisplayName() const {
  return FName.isEmpty() ? TCollectionItem::GetDisplayName() : FName;
}

// ---- TCustomGestureCollection --------------------------------------------------------------

TCustomGestureCollection::TCustomGestureCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCustomGestureCollectionItem::StaticClass()) {}

TCustomGestureCollectionItem* TCustomGestureCollection::AddGesture() {
  // Found before the item is added, so that running out of identifiers throws without leaving an
  // empty item behind. Being known as free, it goes straight into the field, past the duplicate
  // check.
  const TGestureID id = GetUniqueGestureID();
  auto* item = static_cast<TCustomGestureCollectionItem*>(Add());
  item->FGestureID = id;
  return item;
}

TCustomGestureCollectionItem* TCustomGestureCollection::FindGesture(TGestureID AGestureID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GestureID() == AGestureID) return Items(i);
  return nullptr;
}

TCustomGestureCollectionItem* TCustomGestureCollection::FindGesture(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->Name(), AName)) return Items(i);
  return nullptr;
}

TGestureID TCustomGestureCollection::GetUniqueGestureID() const {
  // Counts down from -1 to -512 and takes the first gap, so an identifier whose gesture was
  // removed is given out again: with -1 and -3 in use the next is -2.
  for (TGestureID id = cgiLast; id >= cgiFirst; --id)
    if (!FindGesture(id)) return id;
  throw EGestureException(QStringLiteral("No gesture ID left"));
}

void TCustomGestureCollection::RemoveGesture(TGestureID AGestureID) {
  // An unknown identifier is passed over quietly.
  if (TCustomGestureCollectionItem* item = FindGesture(AGestureID)) Delete(item->Index());
}

TCustomGestureManager* TCustomGestureCollection::GestureManager() const {
  // Null when the collection belongs to something other than a gesture manager.
  return dynamic_cast<TCustomGestureManager*>(Owner());
}

TCustomGestureCollectionItem* TCustomGestureCollection::Items(int Index) const {
  // The cast holds because the constructor names TCustomGestureCollectionItem as the class of the
  // items.
  return static_cast<TCustomGestureCollectionItem*>(TCollection::Items(Index));
}

void TCustomGestureCollection::SetItems(int Index, TCustomGestureCollectionItem* Value) {
  TCollection::SetItems(Index, Value);
}

// ---- TCustomGestureManager -----------------------------------------------------------------

TCustomGestureManager::TCustomGestureManager(TComponent* AOwner)
    : TComponent(AOwner), FCustomGestures(new TCustomGestureCollection(this)) {}

TCustomGestureManager::~TCustomGestureManager() {
  // Controls that still name this manager lose it, so none reaches a freed one.
  for (const TEntry& e : FControls) {
    // TouchIfMade, unlike Touch, does not create a touch manager just to tell it that this manager
    // is going.
    if (TCustomTouchManager* touch = e.Control->TouchIfMade())
      if (touch->GestureManager() == this) touch->ManagerGone();
    // The control lives on, and must not notify this manager once it is freed.
    e.Control->RemoveFreeNotification(this);
    delete e.Gestures;
  }
  FControls.clear();
  delete FCustomGestures;
}

TGestureID TCustomGestureManager::AddRecordedGesture(TCustomGestureCollectionItem* Item) {
  if (!Item) throw EGestureException(QStringLiteral("No gesture to record"));
  auto* copy = static_cast<TCustomGestureCollectionItem*>(FCustomGestures->Add());
  const TGestureID wanted = Item->GestureID();
  // Item's own identifier is kept if it is in the recorded range and still unused here. Otherwise
  // a free one is chosen, so callers must go by the returned identifier: an item numbered 5 or a
  // second -7 comes back under another number.
  const bool free = GestureTypeOf(wanted) == gtRecorded && !FCustomGestures->FindGesture(wanted);
  const TGestureID id = free ? wanted : FCustomGestures->GetUniqueGestureID();
  copy->FGestureID = id;
  copy->FOptions = Item->Options();
  copy->FDeviation = Item->Deviation();
  copy->FErrorMargin = Item->ErrorMargin();
  copy->FName = Item->Name();
  copy->FPoints = Item->Points();
  copy->FAction = Item->Action();
  // Written past SetAction, so the notice of the action's end has to be asked for here; without it
  // Notification could not clear the pointer.
  if (copy->FAction) copy->FAction->FreeNotification(this);
  return id;
}

TCustomGestureCollectionItem* TCustomGestureManager::FindCustomGesture(TGestureID AGestureID) const {
  return FCustomGestures->FindGesture(AGestureID);
}

TCustomGestureCollectionItem* TCustomGestureManager::FindCustomGesture(const String& AName) const {
  return FCustomGestures->FindGesture(AName);
}

TCustomGestureCollection* TCustomGestureManager::GesturesOf(TControl* AControl) const {
  // Gives null for a control that was not registered; Ensure is the variant that registers it.
  for (const TEntry& e : FControls)
    if (e.Control == AControl) return e.Gestures;
  return nullptr;
}

TCustomGestureCollectionItem* TCustomGestureManager::FindGesture(TControl* AControl,
                                                                 TGestureID AGestureID) const {
  TCustomGestureCollection* gestures = GesturesOf(AControl);
  return gestures ? gestures->FindGesture(AGestureID) : nullptr;
}

TCustomGestureCollection* TCustomGestureManager::Ensure(TControl* AControl) {
  if (!AControl) throw EGestureException(QStringLiteral("No control to register"));
  // Registering twice is harmless: the existing collection comes back, and a control keeps one
  // entry at most.
  if (TCustomGestureCollection* gestures = GesturesOf(AControl)) return gestures;
  auto* gestures = new TCustomGestureCollection(this);
  FControls.push_back({AControl, gestures});
  // Lets Notification drop the entry when the control is freed, since FControls holds plain
  // pointers.
  AControl->FreeNotification(this);
  return gestures;
}

void TCustomGestureManager::RegisterControl(TControl* AControl) { Ensure(AControl); }

void TCustomGestureManager::UnregisterControl(TControl* AControl) {
  for (auto it = FControls.begin(); it != FControls.end(); ++it) {
    if (it->Control != AControl) continue;
    delete it->Gestures;
    // The iterator is invalid after this, hence the return inside the loop; there is no second
    // entry to look for.
    FControls.erase(it);
    AControl->RemoveFreeNotification(this);
    return;
  }
}

void TCustomGestureManager::Changed(TControl* AControl, UINT Msg) {
  // The engine and the control's style are brought up to date before the message, so that a
  // handler already sees the new state.
  if (TCustomTouchManager* touch = AControl->TouchIfMade()) touch->UpdateInput();
  AControl->Perform(Msg, 0, 0);
}

void TCustomGestureManager::RemoveRecordedGesture(TGestureID AGestureID) {
  if (!FindCustomGesture(AGestureID)) return;
  // Controls hold items of their own for the gestures they selected, so removing the manager's
  // item alone would leave them recognising it. Controls that had it are told one by one.
  for (const TEntry& e : FControls)
    if (e.Gestures->FindGesture(AGestureID)) {
      e.Gestures->RemoveGesture(AGestureID);
      Changed(e.Control, CM_CUSTOMGESTURESCHANGED);
    }
  FCustomGestures->RemoveGesture(AGestureID);
}

bool TCustomGestureManager::SelectGesture(TControl* AControl, TGestureID AGestureID) {
  // False means a gesture that is neither standard nor recorded in this manager. Selecting one
  // that is already selected gives true, but sends no message.
  const TCustomGestureCollectionItem* custom = nullptr;
  if (!IsStandard(AGestureID)) {
    custom = FindCustomGesture(AGestureID);
    if (!custom) return false;
  }
  TCustomGestureCollection* gestures = Ensure(AControl);
  if (gestures->FindGesture(AGestureID)) return true;
  auto* item = static_cast<TCustomGestureCollectionItem*>(gestures->Add());
  // Set directly, since the search above has shown that the identifier is not in this collection.
  item->FGestureID = AGestureID;
  // The control's item takes over the custom gesture's fields, because Recognize matches against
  // the control's collection and does not look at FCustomGestures. A standard gesture needs just
  // its identifier.
  if (custom) {
    item->FOptions = custom->FOptions;
    item->FDeviation = custom->FDeviation;
    item->FErrorMargin = custom->FErrorMargin;
    item->FName = custom->FName;
    item->FPoints = custom->FPoints;
    item->FAction = custom->FAction;
  }
  Changed(AControl, custom ? CM_CUSTOMGESTURESCHANGED : CM_STANDARDGESTURESCHANGED);
  return true;
}

void TCustomGestureManager::UnselectGesture(TControl* AControl, TGestureID AGestureID) {
  TCustomGestureCollection* gestures = GesturesOf(AControl);
  // A gesture that is not selected leaves everything as it is, without a message.
  if (!gestures || !gestures->FindGesture(AGestureID)) return;
  gestures->RemoveGesture(AGestureID);
  Changed(AControl,
          IsStandard(AGestureID) ? CM_STANDARDGESTURESCHANGED : CM_CUSTOMGESTURESCHANGED);
}

TStandardGestures TCustomGestureManager::StandardGestures(TControl* AControl) const {
  // Recorded gestures in the same collection are left out, since they have no place in the set.
  TStandardGestures result;
  if (TCustomGestureCollection* gestures = GesturesOf(AControl))
    for (int i = 0; i < gestures->Count(); ++i)
      if (IsStandard(gestures->Items(i)->GestureID()))
        result.Include(TStandardGesture(gestures->Items(i)->GestureID()));
  return result;
}

void TCustomGestureManager::SetStandardGestures(TControl* AControl, TStandardGestures Value) {
  TCustomGestureCollection* gestures = Ensure(AControl);
  bool changed = false;
  // Goes through the identifiers 1..34 and adds or deletes just the differences. Recorded gestures
  // stay, standard items already there keep their settings, and at most one message goes out
  // however many gestures change.
  for (TGestureID id = sgiFirst; id <= sgiLast; ++id) {
    const bool want = Value.Contains(TStandardGesture(id));
    TCustomGestureCollectionItem* item = gestures->FindGesture(id);
    if (want && !item) {
      static_cast<TCustomGestureCollectionItem*>(gestures->Add())->FGestureID = id;
      changed = true;
    } else if (!want && item) {
      gestures->Delete(item->Index());
      changed = true;
    }
  }
  if (changed) Changed(AControl, CM_STANDARDGESTURESCHANGED);
}

void TCustomGestureManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component may be an action, a control or neither, so actions are looked for in the
  // manager's own gestures as well as in each control's.
  auto forget = [AComponent](TCustomGestureCollection* gestures) {
    for (int i = 0; i < gestures->Count(); ++i)
      if (gestures->Items(i)->Action() == AComponent) gestures->Items(i)->SetAction(nullptr);
  };
  forget(FCustomGestures);
  for (const TEntry& e : FControls) forget(e.Gestures);
  // The control is being destroyed, so its collection goes too and, unlike in UnregisterControl,
  // no notification is taken back. Erasing invalidates the iterator, hence the break.
  for (auto it = FControls.begin(); it != FControls.end(); ++it)
    if (it->Control == AComponent) {
      delete it->Gestures;
      FControls.erase(it);
      break;
    }
}

// ---- TCustomGestureEngine ------------------------------------------------------------------

TCustomGestureEngine::TCustomGestureEngine(TWinControl* AControl)
    : FControlHandle(ObjectToHandle(AControl)) {
  if (!AControl) throw EGestureException(QStringLiteral("A gesture engine needs a control"));
}

TCustomGestureEngine::~TCustomGestureEngine() = default;

TWinControl* TCustomGestureEngine::Control() const {
  // Looked up by handle each time, so that a control freed by some handler gives null here;
  // callers must test for it.
  return static_cast<TWinControl*>(HandleToObject(FControlHandle, TWinControl::StaticClass()));
}

TCustomTouchManager* TCustomGestureEngine::Touch() const {
  TWinControl* control = Control();
  return control ? control->TouchIfMade() : nullptr;
}

void TCustomGestureEngine::SetActive(bool Value) {
  FActive = Value;
  // A path in progress is thrown away, not recognised.
  if (!Value) CancelPath();
}

void TCustomGestureEngine::Notification(TMessage& Message) {
  if (!FActive) return;
  // The message packs x into the low and y into the high 16 bits. The signed casts matter when the
  // mouse is dragged beyond the left or top edge: 0xFFFF is -1, not 65535.
  const TPoint at{int16_t(Message.LParam & 0xFFFF), int16_t((Message.LParam >> 16) & 0xFFFF)};
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: BeginPath(at); break;
    case WM_MOUSEMOVE:
      if (FTracking) AddPoint(at);
      break;
    case WM_LBUTTONUP:
      // A button released without a press seen here has no path to end.
      if (FTracking) {
        AddPoint(at);
        EndPath();
      }
      break;
    case WM_CANCELMODE: CancelPath(); break;
    default: break;
  }
}

void TCustomGestureEngine::BeginPath(TPoint At) {
  // A press without a release before it starts afresh, and the unfinished path is lost.
  FPath.clear();
  FPath.push_back(At);
  FTracking = true;
}

void TCustomGestureEngine::AddPoint(TPoint At) {
  if (FTracking && (FPath.empty() || FPath.back() != At)) FPath.push_back(At);
}

void TCustomGestureEngine::CancelPath() {
  FTracking = false;
  FPath.clear();
}

bool TCustomGestureEngine::EndPath() {
  if (!FTracking) return false;
  // Tracking ends and the path is moved out before anything is delivered, because a handler may
  // start a new path or cancel this one. The clear after the move puts FPath into a known, empty
  // state.
  FTracking = false;
  const TGesturePointArray path = std::move(FPath);
  FPath.clear();
  const TGestureID id = Recognize(path);
  if (id == sgiNoGesture) return false;
  TGestureEventInfo info;
  info.GestureID = id;
  // The path has points here, as Recognize gives sgiNoGesture for fewer than two. Location is
  // where the stroke began and TapLocation where it ended.
  info.Location = path.front();
  info.TapLocation = path.back();
  Deliver(info);
  return true;
}

TGestureID TCustomGestureEngine::Recognize(const TGesturePointArray& Path) const {
  TCustomTouchManager* touch = Touch();
  if (!touch || Path.size() < 2) return sgiNoGesture;
  // Recorded gestures first: they are the control's own, and may look like standard ones.
  if (TCustomGestureManager* manager = touch->GestureManager())
    if (TCustomGestureCollection* gestures = manager->GesturesOf(Control())) {
      const std::vector<TVec> path = ToVecs(Path);
      TGestureID best = sgiNoGesture;
      double bestScore = -1;
      for (int i = 0; i < gestures->Count(); ++i) {
        const TCustomGestureCollectionItem* item = gestures->Items(i);
        // Standard items are judged by ClassifyStandard further down, not by recorded points.
        if (item->GestureType() == gtStandard) continue;
        const double score = MatchScore(item, path);
        // The smallest mean distance wins; on a tie the item that comes first in the collection
        // stays.
        if (score >= 0 && (bestScore < 0 || score < bestScore)) {
          bestScore = score;
          best = item->GestureID();
        }
      }
      if (best != sgiNoGesture) return best;
    }
  const TGestureID standard = ClassifyStandard(Path);
  // A shape that was recognised but not selected for this control counts as no gesture.
  if (standard != sgiNoGesture && touch->StandardGestures().Contains(TStandardGesture(standard)))
    return standard;
  return sgiNoGesture;
}

// Interactive gestures come as the platform's WM_GESTURE, so that the application and scripts
// see them as messages; the others go to the control at once.
bool TCustomGestureEngine::Deliver(TGestureEventInfo& Info) {
  TWinControl* control = Control();
  if (!control) return false;
  TInteractiveGesture interactive;
  // igiBegin and igiEnd are tested apart because InteractiveOf does not know them. The identifier
  // alone decides the way, so both ways carry the same event data.
  if (InteractiveOf(Info.GestureID, interactive) || Info.GestureID == igiBegin ||
      Info.GestureID == igiEnd)
    return SendGestureMessage(control, Info);
  return DeliverGesture(control, Info);
}

bool TCustomGestureEngine::Interactive(TGestureEventInfo& Info) {
  TCustomTouchManager* touch = Touch();
  TInteractiveGesture gesture;
  // True means that the gesture was selected and passed on, not that somebody handled it.
  if (!FActive || !touch || !InteractiveOf(Info.GestureID, gesture) ||
      !touch->InteractiveGestures().Contains(gesture))
    return false;
  Deliver(Info);
  return true;
}

bool TCustomGestureEngine::Standard(TGestureEventInfo& Info) {
  TCustomTouchManager* touch = Touch();
  // The range test must come before the cast to TStandardGesture in the next condition.
  if (!FActive || !touch || !IsStandard(Info.GestureID) ||
      !touch->StandardGestures().Contains(TStandardGesture(Info.GestureID)))
    return false;
  Deliver(Info);
  return true;
}

void TCustomGestureEngine::CancelTouch() {
  // Ends the pan without a coast, so that its listener still gets an event with gfEnd.
  if (FPanning) EndPan(false);
  CancelPath();
  FFingers = 0;
  FPinchMoved = FZooming = FRotating = false;
}

// Takes the fingers now on the control; an empty list means that the last one was lifted. FFingers
// remembers what kind of touch is running (0 none, 1 one finger, 2 a pair), not how many fingers
// are down at the moment.
void TCustomGestureEngine::TouchPoints(const std::vector<TPoint>& Points) {
  if (!FActive) return;
  TCustomTouchManager* touch = Touch();
  if (!touch) return;
  const TInteractiveGestures takes = touch->InteractiveGestures();
  auto send = [&](TGestureID id, TInteractiveGestureFlags flags, TPoint at, double angle,
                  int distance) {
    TGestureEventInfo info;
    info.GestureID = id;
    info.Flags = flags;
    info.Location = at;
    info.Angle = angle;
    info.Distance = distance;
    Interactive(info);
  };
  if (Points.size() >= 2) {
    // With three or more fingers the first two alone decide.
    const TPoint a = Points[0], b = Points[1];
    const double span = Span(a, b), angle = AngleOf(a, b);
    FTwoFingerCenter = Center(a, b);
    // The second finger has just come down. Whatever one finger had begun ends without inertia,
    // and the present span and angle become the base for later moves, so nothing is sent yet.
    if (FFingers < 2) {
      if (FPanning) EndPan(false);
      CancelPath();
      FFingers = 2;
      FStartSpan = span;
      FStartAngle = angle;
      FPinchMoved = FZooming = FRotating = false;
      return;
    }
    // Without normalising, a pair turning from 175 to -175 degrees would seem to have turned by
    // -350 instead of 10.
    const double turned = NormalizeAngle(angle - FStartAngle);
    // More than 8 pixels of span or 0.15 radians (about 8.6 degrees) rule out a two-finger tap for
    // the rest of this touch, even if the fingers come back.
    if (std::abs(span - FStartSpan) > 8 || std::abs(turned) > 0.15) FPinchMoved = true;
    // The threshold matters for the start alone: once FZooming is set, every move is sent, also
    // when the span returns to its first value. The first event carries gfBegin.
    if (takes.Contains(igZoom) && (FZooming || std::abs(span - FStartSpan) > 8)) {
      send(igiZoom, FZooming ? TInteractiveGestureFlags{} : TInteractiveGestureFlags{gfBegin},
           FTwoFingerCenter, 0, int(std::lround(span)));
      FZooming = true;
    }
    // Works like the zoom and independently of it, so one move can send both. The angle is the
    // whole turn since the pair came down, not the step since the last event.
    if (takes.Contains(igRotate) && (FRotating || std::abs(turned) > 0.15)) {
      send(igiRotate, FRotating ? TInteractiveGestureFlags{} : TInteractiveGestureFlags{gfBegin},
           FTwoFingerCenter, turned, int(std::lround(span)));
      FRotating = true;
    }
    return;
  }
  if (Points.size() == 1) {
    if (FFingers == 2) return;  // one finger of a pair lifted: the pair's gesture goes on
    if (FFingers == 0) {
      FFingers = 1;
      OneFingerDown(Points[0]);
    } else {
      OneFingerMoved(Points[0]);
    }
    return;
  }
  // All fingers up.
  if (FFingers == 2) {
    // A pair that neither spread nor turned beyond the thresholds is a tap when the last finger
    // lifts.
    if (!FPinchMoved && takes.Contains(igTwoFingerTap))
      send(igiTwoFingerTap, {}, FTwoFingerCenter, 0, int(std::lround(FStartSpan)));
    if (FZooming) send(igiZoom, {gfEnd}, FTwoFingerCenter, 0, int(std::lround(FStartSpan)));
    if (FRotating) send(igiRotate, {gfEnd}, FTwoFingerCenter, 0, int(std::lround(FStartSpan)));
  } else if (FFingers == 1) {
    OneFingerUp();
  }
  // Forgets the kind of touch, so that the next finger down starts a new one.
  FFingers = 0;
  FPinchMoved = FZooming = FRotating = false;
}

// ---- One finger: pan, press-and-hold -------------------------------------------------------

namespace {

// Pixels a finger may wander and still be held still; the gutter's half width around a pan's
// rail; the time back from the lift that gives a flick's speed; the slowest flick that coasts
// (pixels per millisecond), how its speed falls each step, and the step.
constexpr double TouchSlop = 8;
constexpr int PanGutter = 32;
constexpr int64_t FlickWindow = 100;
constexpr double FlickSpeed = 0.15, MaxFlickSpeed = 8, CoastDecay = 0.9, CoastStop = 0.03;
constexpr int CoastStep = 16;

// The steady clock does not jump when the system time is set. Its values mean nothing by
// themselves; the callers use differences.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A control that takes standard or recorded gestures reads one finger as a drawn path.
bool TCustomGestureEngine::TakesPaths() const {
  TCustomTouchManager* touch = Touch();
  if (!touch) return false;
  // StartPan asks this and refuses a pan if it is true, because one finger cannot both draw a
  // shape and move the content.
  if (!touch->StandardGestures().Empty()) return true;
  TCustomGestureManager* manager = touch->GestureManager();
  TCustomGestureCollection* gestures = manager ? manager->GesturesOf(Control()) : nullptr;
  if (!gestures) return false;
  for (int i = 0; i < gestures->Count(); ++i)
    if (gestures->Items(i)->GestureType() != gtStandard) return true;
  return false;
}

void TCustomGestureEngine::OneFingerDown(TPoint At) {
  // A new touch stops a coasting pan, as a finger stops a rolling list.
  StopInertia();
  BeginPath(At);
  // Must not move above StopInertia: the closing event of the old pan measures its distance from
  // FDownAt.
  FDownAt = At;
  FDownTime = NowMs();
  FMoved = FPanning = FPanRefused = false;
  // The touch point is the first sample, so a single move already gives the two samples that
  // EndPan needs for a speed.
  FSamples.assign(1, {FDownTime, At});
}

void TCustomGestureEngine::Sample(TPoint At) {
  const int64_t now = NowMs();
  FSamples.push_back({now, At});
  // The sample just added has age zero and stays, so the list is not empty afterwards.
  std::erase_if(FSamples, [&](const TSample& s) { return now - s.Time > FlickWindow; });
}

void TCustomGestureEngine::OneFingerMoved(TPoint At) {
  // Points within the slop are added too, so a drawn path keeps its beginning. Once a pan runs,
  // CancelPath has ended the tracking and this does nothing.
  AddPoint(At);
  Sample(At);
  // After the finger has left the slop once, it counts as moved until the next touch, even if it
  // returns; a press-and-hold is then ruled out.
  if (!FMoved && Span(FDownAt, At) <= TouchSlop) return;
  FMoved = true;
  const TPoint offset{At.X - FDownAt.X, At.Y - FDownAt.Y};
  // A refusal is remembered for this touch, so the direction is judged once, at the first real
  // move. A pan that starts here also sends its first move in the same call.
  if (FPanRefused || (!FPanning && !StartPan(offset))) return;
  MovePan(At);
}

void TCustomGestureEngine::MovePan(TPoint At) {
  const TPoint offset{At.X - FDownAt.X, At.Y - FDownAt.Y};
  // A finger 32 pixels off the rail still keeps the pan on it, 33 pixels free it for the rest of
  // the pan.
  if (FRailBreaks) {
    const int across = FRail == TRail::Horizontal ? offset.Y : offset.X;
    if (std::abs(across) > PanGutter) FRail = TRail::Free;
  }
  TPoint at = At;
  if (FRail == TRail::Horizontal) at.Y = FDownAt.Y;
  if (FRail == TRail::Vertical) at.X = FDownAt.X;
  // On a rail, movement across it leaves the point unchanged and sends nothing.
  if (at != FPanAt) SendPan(at, {});
}

// Two fingers pan either way: the gutter keeps the pan on the way they went first until they
// leave it; the lift coasts with inertia as a one-finger pan does.
bool TCustomGestureEngine::TwoFingerPan(TPoint Start, TPoint Offset,
                                        TInteractiveGestureFlags Flags, bool Cancelled) {
  TCustomTouchManager* touch = Touch();
  if (!FActive || !touch || !touch->InteractiveGestures().Contains(igPan)) return false;
  // Offset is counted from Start, not from the previous call.
  const TPoint at{Start.X + Offset.X, Start.Y + Offset.Y};
  // Also begins a pan when gfBegin was missed or the earlier pan has ended meanwhile, so listeners
  // get a beginning before any move.
  if (Flags.Contains(gfBegin) || !FPanning) {
    // Comes before FDownAt changes, since the coasting pan's last event still measures from the
    // old point.
    StopInertia();
    FDownAt = Start;
    FDownTime = NowMs();
    FSamples.assign(1, {FDownTime, Start});
    FRailBreaks = touch->InteractiveGestureOptions().Contains(igoPanGutter);
    FRail = !FRailBreaks                                ? TRail::Free
            : std::abs(Offset.X) >= std::abs(Offset.Y) ? TRail::Horizontal
                                                        : TRail::Vertical;
    FPanning = true;
    SendPan(Start, {gfBegin});
  }
  Sample(at);
  MovePan(at);
  // The last offset has been sent as a move before the end. A cancelled pan stops on the spot,
  // without inertia.
  if (Flags.Contains(gfEnd)) EndPan(!Cancelled);
  return true;
}

// A one-finger pan starts along the way the finger went first, when the options allow that
// way: only one way allowed keeps the pan on it; both ways with the gutter keep it on the first
// until the finger leaves the gutter.
bool TCustomGestureEngine::StartPan(TPoint Offset) {
  TCustomTouchManager* touch = Touch();
  const TInteractiveGestureOptions options =
      touch ? touch->InteractiveGestureOptions() : TInteractiveGestureOptions{};
  const bool horizontal = options.Contains(igoPanSingleFingerHorizontal);
  const bool vertical = options.Contains(igoPanSingleFingerVertical);
  // An exact diagonal counts as horizontal.
  const bool across = std::abs(Offset.X) >= std::abs(Offset.Y);
  if (!touch || !touch->InteractiveGestures().Contains(igPan) || TakesPaths() ||
      !(across ? horizontal : vertical)) {
    // The drawn path goes on after a refusal, so the lift can still be recognised as a gesture.
    FPanRefused = true;
    return false;
  }
  // From here on the finger pans; without this the lift would also be read as a shape.
  CancelPath();
  FRailBreaks = horizontal && vertical && options.Contains(igoPanGutter);
  FRail = horizontal && vertical && !FRailBreaks ? TRail::Free
          : across                               ? TRail::Horizontal
                                                 : TRail::Vertical;
  FPanning = true;
  // Begins at the touch point, not where the finger is now. MovePan then sends the present place,
  // so the pixels of the slop are not lost.
  SendPan(FDownAt, {gfBegin});
  return true;
}

void TCustomGestureEngine::SendPan(TPoint At, TInteractiveGestureFlags Flags, TPoint Velocity) {
  // Remembered so that EndPan and StopInertia can close the pan where it last was. Distance is the
  // length from the touch point: from (10, 10) to (13, 14) it is 5.
  FPanAt = At;
  TGestureEventInfo info;
  info.GestureID = igiPan;
  info.Flags = Flags;
  info.Location = At;
  info.Distance = int(std::lround(Span(FDownAt, At)));
  info.InertiaVector = Velocity;
  Interactive(info);
}

void TCustomGestureEngine::OneFingerUp() {
  if (FPanning) {
    EndPan(true);
    return;
  }
  TCustomTouchManager* touch = Touch();
  // Holding is judged at the lift and not by a timer, so the right click comes when the finger
  // goes up. It takes precedence over recognising the path.
  if (!FMoved && touch && touch->TabletOptions().Contains(toPressAndHold) &&
      NowMs() - FDownTime >= ws::PressAndHoldTime()) {
    CancelPath();
    RightClick(FDownAt);
    return;
  }
  EndPath();
}

// The pan ends at the lift, or coasts on when the options give inertia and the finger was
// flicked: its speed over the last moments, on the pan's rail.
void TCustomGestureEngine::EndPan(bool Inertia) {
  // Cleared before anything is sent: a coast is no longer a pan under the finger, and a new touch
  // stops it through StopInertia.
  FPanning = false;
  TCustomTouchManager* touch = Touch();
  double vx = 0, vy = 0;
  const int64_t now = NowMs();
  // A finger that rested for longer than FlickWindow before lifting has no recent sample and does
  // not coast.
  if (Inertia && touch && touch->InteractiveGestureOptions().Contains(igoPanInertia) &&
      FSamples.size() >= 2 && now - FSamples.back().Time <= FlickWindow) {
    const TSample& first = FSamples.front();
    const TSample& last = FSamples.back();
    // At least 1 millisecond, since samples can share a time stamp and would divide by zero. 80
    // pixels in 100 milliseconds give 0.8.
    const double span = double(std::max<int64_t>(1, last.Time - first.Time));
    vx = (last.At.X - first.At.X) / span;
    vy = (last.At.Y - first.At.Y) / span;
    // The samples hold the finger's real places, so movement across the rail has to be taken out
    // of the speed here.
    if (FRail == TRail::Horizontal) vy = 0;
    if (FRail == TRail::Vertical) vx = 0;
    const double speed = std::hypot(vx, vy);
    if (speed > MaxFlickSpeed) {
      // Both parts shrink by one factor, which keeps the direction: (12, 16) has speed 20 and
      // becomes (4.8, 6.4), which is 8.
      vx *= MaxFlickSpeed / speed;
      vy *= MaxFlickSpeed / speed;
    }
  }
  // Too slow to coast, or not allowed to: the pan closes now. Otherwise gfEnd comes later, from
  // InertiaStep or StopInertia.
  if (std::hypot(vx, vy) < FlickSpeed) {
    SendPan(FPanAt, {gfEnd});
    return;
  }
  // Kept as doubles apart from FPanAt, so that the fractions of slow steps add up instead of being
  // rounded away.
  FCoastX = FPanAt.X;
  FCoastY = FPanAt.Y;
  FSpeedX = vx;
  FSpeedY = vy;
  // The speed goes out in pixels per second.
  SendPan(FPanAt, {gfInertia}, {int(std::lround(vx * 1000)), int(std::lround(vy * 1000))});
  if (!FInertia) {
    // Made at the first coast and used again for later ones. The callback holds this, which is
    // sound because the engine owns the timer and the timer goes with it.
    FInertia = std::make_unique<QTimer>();
    FInertia->setInterval(CoastStep);
    QObject::connect(FInertia.get(), &QTimer::timeout, [this] { InertiaStep(); });
  }
  FInertia->start();
}

void TCustomGestureEngine::InertiaStep() {
  // The control may be freed while the pan coasts; nobody is left then to get a closing event.
  if (!Control()) {
    FInertia->stop();
    return;
  }
  // Moves first and slows down afterwards, so the first step runs at the full speed of the flick.
  // A flick of 1 pixel per millisecond goes 16 pixels, then 14.4, and stops after 34 steps, about
  // 155 pixels on.
  FCoastX += FSpeedX * CoastStep;
  FCoastY += FSpeedY * CoastStep;
  FSpeedX *= CoastDecay;
  FSpeedY *= CoastDecay;
  const TPoint at{int(std::lround(FCoastX)), int(std::lround(FCoastY))};
  const TPoint velocity{int(std::lround(FSpeedX * 1000)), int(std::lround(FSpeedY * 1000))};
  // The last step still carries its position, together with gfEnd.
  if (std::hypot(FSpeedX, FSpeedY) < CoastStop) {
    FInertia->stop();
    SendPan(at, {gfInertia, gfEnd}, velocity);
  } else {
    SendPan(at, {gfInertia}, velocity);
  }
}

void TCustomGestureEngine::StopInertia() {
  // A running timer is the sign of a coast. A coast cut short still gets its gfEnd, at the place
  // it had reached.
  if (!FInertia || !FInertia->isActive()) return;
  FInertia->stop();
  SendPan(FPanAt, {gfInertia, gfEnd});
}

// A press-and-hold is the right button's click there: its messages, then the context menu's
// request at that point on the screen.
void TCustomGestureEngine::RightClick(TPoint At) {
  TWinControl* control = Control();
  if (!control) return;
  const int32_t at = PointToLParam(At.X, At.Y);
  control->Perform(WM_RBUTTONDOWN, MK_RBUTTON, at);
  control->Perform(WM_RBUTTONUP, 0, at);
  if (!Control()) return;  // a handler may free the control
  // The clicks above carry client coordinates, while the menu request needs screen coordinates.
  const TPoint screen = control->ClientToScreen(At);
  // Asks for the handle only if there is one, so that sending the message does not create a
  // window.
  control->Perform(WM_CONTEXTMENU, control->HandleAllocated() ? control->Handle() : 0,
                   PointToLParam(screen.X, screen.Y));
}

// ---- TCustomTouchManager -------------------------------------------------------------------

TCustomTouchManager::TCustomTouchManager(TControl* AControl)
    : FControlHandle(ObjectToHandle(AControl)) {}

TControl* TCustomTouchManager::Control() const {
  return static_cast<TControl*>(HandleToObject(FControlHandle, TControl::StaticClass()));
}

TCustomGestureManager* TCustomTouchManager::GestureManager() const {
  return static_cast<TCustomGestureManager*>(
      HandleToObject(FManagerHandle, TCustomGestureManager::StaticClass()));
}

TCustomTouchManager::~TCustomTouchManager() {
  // Taken out of the manager while the control can still be found, or the manager would keep a
  // collection for a control whose touch is gone.
  if (TCustomGestureManager* manager = GestureManager())
    if (TControl* control = Control()) manager->UnregisterControl(control);
  if (TControl* control = Control()) control->ForgetTouch(this);
  // True for an engine that UpdateInput made; one set from outside belongs to its giver.
  if (FOwnsEngine) delete GestureEngine();
}

void TCustomTouchManager::Assign(TPersistent* Source) {
  auto* from = dynamic_cast<TCustomTouchManager*>(Source);
  if (!from) {
    TPersistent::Assign(Source);
    return;
  }
  if (from == this) return;
  FInteractiveGestures = from->FInteractiveGestures;
  FInteractiveOptions = from->FInteractiveOptions;
  FParentTabletOptions = from->FParentTabletOptions;
  FTabletOptions = from->FTabletOptions;
  // The manager has to be set before the standard gestures, since SetStandardGestures writes into
  // the manager if there is one and into the field otherwise. The control and the engine stay this
  // object's own.
  SetGestureManager(from->GestureManager());
  SetStandardGestures(from->StandardGestures());
  Changed();
}

bool TCustomTouchManager::IsDefault() const {
  // Must agree with the Default values of TTouchManager's published properties, because
  // IsTouchStored relies on it: a difference would store an untouched object or lose a changed
  // one.
  return !GestureManager() && FInteractiveGestures == TInteractiveGestures{igPan, igPressAndTap} &&
         FInteractiveOptions == TInteractiveGestureOptions{igoPanSingleFingerHorizontal,
                                                           igoPanSingleFingerVertical,
                                                           igoPanInertia, igoPanGutter,
                                                           igoParentPassthrough} &&
         FParentTabletOptions && FTabletOptions == TTabletOptions{toPressAndHold} &&
         FStandardGestures.Empty();
}

void TCustomTouchManager::ChangeNotification(TControl* AControl) {
  if (!AControl || AControl == Control()) return;
  // Followers are kept as handles, so a freed one needs no signing off; Changed sorts it out.
  const int handle = ObjectToHandle(AControl);
  if (std::find(FNotified.begin(), FNotified.end(), handle) == FNotified.end())
    FNotified.push_back(handle);
  // A new follower gets the present options at once instead of waiting for the next change.
  if (TCustomTouchManager* other = AControl->TouchIfMade(); other && other->FParentTabletOptions)
    other->FTabletOptions = FTabletOptions;
}

void TCustomTouchManager::RemoveChangeNotification(TControl* AControl) {
  if (!AControl) return;
  std::erase(FNotified, ObjectToHandle(AControl));
}

TCustomGestureCollectionItem* TCustomTouchManager::FindGesture(TGestureID AGestureID) const {
  TCustomGestureManager* manager = GestureManager();
  // Without a manager there are no items, so a standard gesture chosen then has no action
  // attached.
  return manager ? manager->FindGesture(Control(), AGestureID) : nullptr;
}

bool TCustomTouchManager::SelectGesture(TGestureID AGestureID) {
  // With a manager the selection lives there and the manager sends the change messages;
  // FStandardGestures serves controls without one.
  if (TCustomGestureManager* manager = GestureManager())
    return manager->SelectGesture(Control(), AGestureID);
  if (!IsStandard(AGestureID)) return false;  // recorded gestures live in a manager
  FStandardGestures.Include(TStandardGesture(AGestureID));
  UpdateInput();
  return true;
}

void TCustomTouchManager::UnselectGesture(TGestureID AGestureID) {
  if (TCustomGestureManager* manager = GestureManager()) {
    manager->UnselectGesture(Control(), AGestureID);
  } else if (IsStandard(AGestureID)) {
    FStandardGestures.Exclude(TStandardGesture(AGestureID));
    UpdateInput();
  }
}

TCustomGestureEngine* TCustomTouchManager::GestureEngine() const {
  return static_cast<TCustomGestureEngine*>(
      HandleToObject(FEngineHandle, TCustomGestureEngine::StaticClass()));
}

// A given engine stays its giver's to free.
void TCustomTouchManager::SetGestureEngine(TCustomGestureEngine* Value) {
  TCustomGestureEngine* old = GestureEngine();
  if (Value == old) return;
  // The old engine goes before the new handle is stored, but only if this object made it. Setting
  // null leaves no engine until UpdateInput needs one again.
  if (FOwnsEngine) delete old;
  FEngineHandle = ObjectToHandle(Value);
  FOwnsEngine = false;
}

void TCustomTouchManager::SetGestureManager(TCustomGestureManager* Value) {
  TCustomGestureManager* old = GestureManager();
  if (Value == old) return;
  TControl* control = Control();
  if (!control) throw EGestureException(QStringLiteral("The control of this touch is gone"));
  // Read before anything changes: it may come from the old manager, whose collection for this
  // control is deleted by UnregisterControl.
  const TStandardGestures standard = StandardGestures();
  if (old) old->UnregisterControl(control);
  FManagerHandle = ObjectToHandle(Value);
  if (Value) {
    Value->RegisterControl(control);
    // Standard gestures chosen before go with the control into its manager.
    if (!standard.Empty())
      Value->SetStandardGestures(control, standard + Value->StandardGestures(control));
    // With a manager the field stays empty, so that the selection has one home and WantsGestures
    // does not count a stale copy.
    FStandardGestures = {};
  } else {
    // Leaving the manager brings the standard gestures back into the field; recorded ones stay
    // behind with the manager.
    FStandardGestures = standard;
  }
  control->Perform(CM_GESTUREMANAGERCHANGED, 0, 0);
  UpdateInput();
}

void TCustomTouchManager::SetInteractiveGestures(TInteractiveGestures Value) {
  FInteractiveGestures = Value;
  UpdateInput();
}

void TCustomTouchManager::SetInteractiveGestureOptions(TInteractiveGestureOptions Value) {
  // Needs no UpdateInput, because the engine reads the options afresh when a pan starts or ends.
  FInteractiveOptions = Value;
}

void TCustomTouchManager::SetParentTabletOptions(bool Value) {
  FParentTabletOptions = Value;
  TControl* control = Control();
  // Following again takes the parent's options at once, provided that the parent has a touch
  // manager.
  if (Value && control && control->Parent())
    if (TCustomTouchManager* parent = control->Parent()->TouchIfMade())
      FTabletOptions = parent->FTabletOptions;
}

// Options of its own end the following of the parent's; the same options again change nothing.
void TCustomTouchManager::SetTabletOptions(TTabletOptions Value) {
  if (Value == FTabletOptions) return;
  FTabletOptions = Value;
  FParentTabletOptions = false;
  Changed();
}

void TCustomTouchManager::Changed() {
  if (TControl* control = Control()) control->Perform(CM_TABLETOPTIONSCHANGED, 0, 0);
  // Followers that were freed no longer answer to their handles and drop out.
  std::vector<int> alive;
  for (int handle : FNotified) {
    auto* follower = static_cast<TControl*>(HandleToObject(handle, TControl::StaticClass()));
    if (!follower) continue;
    alive.push_back(handle);
    TCustomTouchManager* touch = follower->TouchIfMade();
    if (touch && touch->FParentTabletOptions) {
      // Written to the field, because SetTabletOptions would clear FParentTabletOptions and end
      // the following.
      touch->FTabletOptions = FTabletOptions;
      follower->Perform(CM_PARENTTABLETOPTIONSCHANGED, 0, 0);
    }
  }
  FNotified = std::move(alive);
}

TStandardGestures TCustomTouchManager::StandardGestures() const {
  TCustomGestureManager* manager = GestureManager();
  return manager ? manager->StandardGestures(Control()) : FStandardGestures;
}

void TCustomTouchManager::SetStandardGestures(TStandardGestures Value) {
  if (TCustomGestureManager* manager = GestureManager()) {
    manager->SetStandardGestures(Control(), Value);
  } else {
    FStandardGestures = Value;
    UpdateInput();
  }
}

bool TCustomTouchManager::WantsGestures() const {
  // The field covers controls without a manager; with one, anything in the control's collection
  // counts, standard or recorded.
  if (!FInteractiveGestures.Empty() || !FStandardGestures.Empty()) return true;
  TCustomGestureManager* manager = GestureManager();
  if (!manager) return false;
  TCustomGestureCollection* gestures = manager->GesturesOf(Control());
  return gestures && gestures->Count() > 0;
}

void TCustomTouchManager::UpdateInput() {
  auto* control = dynamic_cast<TWinControl*>(Control());
  // An engine needs a windowed control, so any other control keeps its settings but gets no input
  // of its own.
  if (!control) return;
  const bool wants = WantsGestures();
  TCustomGestureEngine* engine = GestureEngine();
  // Made at the first need and kept when the control wants gestures no longer; the style and the
  // widget's input are switched off below instead.
  if (wants && !engine) {
    engine = new TCustomGestureEngine(control);
    FEngineHandle = ObjectToHandle(engine);
    FOwnsEngine = true;
  }
  // A half-drawn path belongs to the earlier choice of gestures and is dropped.
  if (engine) engine->CancelPath();
  TControlStyle style = control->ControlStyle();
  if (wants) style.Include(csGestures);
  else style.Exclude(csGestures);
  control->SetControlStyle(style);
  // Before the widget exists there is nothing to switch.
  if (QWidget* widget = control->WidgetIfAllocated()) ws::EnableGestureInput(widget, wants);
}

// ---- The control's side --------------------------------------------------------------------

TCustomTouchManager* TControl::Touch() {
  // Made at the first request. Code that merely looks uses TouchIfMade, so that controls without
  // touch settings stay without this object.
  if (!FTouch) FTouch = new TTouchManager(this);
  return FTouch;
}

void TControl::SetTouch(TCustomTouchManager* Value) { Touch()->Assign(Value); }

// A touch manager that was made but still has its defaults is not worth storing.
bool TControl::IsTouchStored() const { return FTouch && !FTouch->IsDefault(); }

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (OnGesture) OnGesture(this, EventInfo, Handled);
}

void TControl::CMGesture(TMessage& Message) {
  // LParam stands for the event data that DeliverGesture put up for the length of the call; a
  // message without it is ignored.
  TGestureEventInfo* info = TMessageData::Find<TGestureEventInfo>(Message.LParam);
  if (!info) return;
  bool handled = false;
  DoGesture(*info, handled);
  // The action runs only if the event handler did not take the gesture, and its result decides
  // whether the gesture counts as handled.
  if (!handled && FTouch)
    if (TCustomGestureCollectionItem* item = FTouch->FindGesture(info->GestureID))
      if (TBasicAction* action = item->Action()) handled = action->Execute();
  // An interactive gesture nobody here took goes on to the parent when the options allow it.
  TInteractiveGesture interactive;
  if (!handled && FParent && FTouch && InteractiveOf(info->GestureID, interactive) &&
      FTouch->InteractiveGestureOptions().Contains(igoParentPassthrough)) {
    // A copy, so the sender's data keeps this control's coordinates. With the control at (20, 30),
    // a Location of (5, 5) becomes (25, 35) for the parent. The parent runs the same steps and may
    // pass the gesture on in its turn.
    TGestureEventInfo moved = *info;
    const TPoint offset{FLeft, FTop};
    moved.Location = {info->Location.X + offset.X, info->Location.Y + offset.Y};
    handled = DeliverGesture(FParent, moved);
  }
  Message.Result = handled ? 1 : 0;
}

// The gesture a WM_GESTURE carries goes on as CM_GESTURE; its handle is closed then, as the
// platform's default handling does.
void TControl::WMGesture(TMessage& Message) {
  TGestureEventInfo info;
  // If LParam carries no gesture, the message is left alone and no handle is closed.
  if (!GetGestureEventInfo(Message.LParam, info)) return;
  Message.Result = DeliverGesture(this, info) ? 1 : 0;
  CloseGestureInfoHandle(Message.LParam);
}

// Nothing reads the contacts here, but the handle that came with the message still has to be given
// back.
void TControl::WMTouch(TMessage& Message) { CloseTouchInputHandle(Message.LParam); }

bool DeliverGesture(TControl* Control, TGestureEventInfo& Info) {
  // Info is registered for the length of this call and found again by CMGesture. It stays the
  // caller's object, so Perform has to finish before this function returns.
  TMessageData data(&Info);
  return Control->Perform(CM_GESTURE, 0, data.Param()) != 0;
}

}  // namespace orv
