#pragma once
// Points, sizes and rectangles in the platform's conventions: integer pixels, a rectangle's
// Right and Bottom lie just outside it (Width = Right - Left), y grows downwards. Plain data,
// free of Qt, so that messages and engine code can carry them.

#include <algorithm>
#include <cstdint>

namespace orv {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // No pixel inside: zero or negative width or height.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  constexpr void Offset(int32_t dx, int32_t dy) {
    Left += dx; Right += dx; Top += dy; Bottom += dy;
  }
  constexpr void Inflate(int32_t dx, int32_t dy) {
    Left -= dx; Right += dx; Top -= dy; Bottom += dy;
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
constexpr TSize Size(int32_t cx, int32_t cy) { return {cx, cy}; }
constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return {Left, Top, Right, Bottom};
}
constexpr TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return {Left, Top, Left + Width, Top + Height};
}
constexpr bool PtInRect(const TRect& R, TPoint P) { return R.Contains(P); }

// The common part of two rectangles; false (and an all-zero result) when they do not overlap.
constexpr bool IntersectRect(TRect& Result, const TRect& A, const TRect& B) {
  Result = {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
  if (Result.IsEmpty()) {
    Result = {};
    return false;
  }
  return true;
}
// The smallest rectangle holding both; an empty one contributes nothing.
constexpr bool UnionRect(TRect& Result, const TRect& A, const TRect& B) {
  if (A.IsEmpty()) Result = B;
  else if (B.IsEmpty()) Result = A;
  else
    Result = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
              std::max(A.Bottom, B.Bottom)};
  return !Result.IsEmpty();
}

}  // namespace orv
