/*
 * Builds, tests and combines rectangles held as four edges. Edge arithmetic goes through Add and
 * Sub, which work unsigned because signed overflow is undefined in C++; the inline members of
 * TRect use plain signed arithmetic instead. IsRectEmpty decides emptiness for the combining
 * routines, and crossed edges count as empty too. Results are computed before Rect is assigned, so
 * it may be the same variable as an input.
 */
#include "platform/rtl/geometry.h"

#include <algorithm>

namespace orv {

namespace {
// Wrapping 32-bit arithmetic, as the platform's integers overflow.
int32_t Add(int32_t A, int32_t B) { return int32_t(uint32_t(A) + uint32_t(B)); }
int32_t Sub(int32_t A, int32_t B) { return int32_t(uint32_t(A) - uint32_t(B)); }
}  // namespace

TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return {Left, Top, Right, Bottom};
}

TRect Bounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  return {ALeft, ATop, Add(ALeft, AWidth), Add(ATop, AHeight)};
}

TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }

// Going through uint16_t keeps the low 16 bits: 40000 becomes -25536.
TSmallPoint SmallPoint(int32_t X, int32_t Y) { return {int16_t(uint16_t(X)), int16_t(uint16_t(Y))}; }

bool EqualRect(const TRect& R1, const TRect& R2) { return R1 == R2; }

bool PtInRect(const TRect& Rect, const TPoint& P) {
  return P.X >= Rect.Left && P.X < Rect.Right && P.Y >= Rect.Top && P.Y < Rect.Bottom;
}

bool PtInCircle(const TPoint& Point, const TPoint& Center, int32_t Radius) {
  if (Radius <= 0) return false;
  // The subtraction is done in double, so points far apart cannot overflow 32 bits.
  const double dx = (double(Point.X) - Center.X) / Radius;
  const double dy = (double(Point.Y) - Center.Y) / Radius;
  return dx * dx + dy * dy <= 1.0;
}

bool IsRectEmpty(const TRect& Rect) { return !(Rect.Left < Rect.Right && Rect.Top < Rect.Bottom); }

bool IntersectRect(TRect& Rect, const TRect& R1, const TRect& R2) {
  // The inner edges bound the overlap: 0..10 and 5..20 give 5..10, while 0..5 and 10..20 give
  // 10..5, which is empty.
  TRect r{std::max(R1.Left, R2.Left), std::max(R1.Top, R2.Top), std::min(R1.Right, R2.Right),
          std::min(R1.Bottom, R2.Bottom)};
  if (IsRectEmpty(r)) {
    Rect = TRect{};
    return false;
  }
  Rect = r;
  return true;
}

bool UnionRect(TRect& Rect, const TRect& R1, const TRect& R2) {
  TRect r = R1;
  if (!IsRectEmpty(R2)) {
    r.Left = std::min(r.Left, R2.Left);
    r.Top = std::min(r.Top, R2.Top);
    r.Right = std::max(r.Right, R2.Right);
    r.Bottom = std::max(r.Bottom, R2.Bottom);
  }
  if (IsRectEmpty(r)) {
    Rect = TRect{};
    return false;
  }
  Rect = r;
  return true;
}

bool OffsetRect(TRect& Rect, int32_t DX, int32_t DY) {
  Rect = {Add(Rect.Left, DX), Add(Rect.Top, DY), Add(Rect.Right, DX), Add(Rect.Bottom, DY)};
  return true;
}

TPoint CenterPoint(const TRect& Rect) {
  // Adding half the width to Left avoids the sum of both edges, which could wrap: 2000000000 and
  // 2100000000 give 2050000000.
  return {Add(Rect.Left, Sub(Rect.Right, Rect.Left) / 2), Add(Rect.Top, Sub(Rect.Bottom, Rect.Top) / 2)};
}

int32_t RectWidth(const TRect& Rect) { return Sub(Rect.Right, Rect.Left); }
int32_t RectHeight(const TRect& Rect) { return Sub(Rect.Bottom, Rect.Top); }

TRect SplitRect(const TRect& Rect, int32_t SplitType, int32_t Size) {
  TRect r = Rect;
  // Size is not limited to the rectangle, so a larger one reaches beyond the opposite edge.
  switch (SplitType) {
    case srLeft: r.Right = Add(r.Left, Size); break;
    case srRight: r.Left = Sub(r.Right, Size); break;
    case srTop: r.Bottom = Add(r.Top, Size); break;
    case srBottom: r.Top = Sub(r.Bottom, Size); break;
    default: break;
  }
  return r;
}

TRect CenteredRect(const TRect& ASourceRect, const TRect& ACenteredRect) {
  const int32_t w = RectWidth(ACenteredRect), h = RectHeight(ACenteredRect);
  const int32_t cx = Add(ASourceRect.Left, ASourceRect.Right) / 2;
  const int32_t cy = Add(ASourceRect.Top, ASourceRect.Bottom) / 2;
  // The odd unit goes to the right and bottom, keeping the size exact: width 5 around 10 gives
  // 8..13.
  return {Sub(cx, w / 2), Sub(cy, h / 2), Add(cx, Add(w, 1) / 2), Add(cy, Add(h, 1) / 2)};
}

}  // namespace orv
