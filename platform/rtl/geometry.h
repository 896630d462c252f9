#pragma once
// The run-time library's plane geometry: points, rectangles, sizes and small points, and the
// routines that test and combine rectangles. All arithmetic is 32-bit signed; the right and
// bottom edges of a rectangle lie outside it.

#include <cstdint>

namespace orv {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return !(Left < Right && Top < Bottom); }
  bool Contains(const TPoint& P) const {
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
  }
  void Offset(int32_t DX, int32_t DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  // Grows by DX, DY on every side (shrinks for negative values).
  void Inflate(int32_t DX, int32_t DY) { Left -= DX; Right += DX; Top -= DY; Bottom += DY; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TSmallPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const TSmallPoint&, const TSmallPoint&) = default;
};

enum TSplitRectType : uint8_t { srLeft, srRight, srTop, srBottom };

TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
TRect Bounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
TPoint Point(int32_t X, int32_t Y);
// X and Y cut to their low 16 bits, taken as signed.
TSmallPoint SmallPoint(int32_t X, int32_t Y);
bool EqualRect(const TRect& R1, const TRect& R2);
bool PtInRect(const TRect& Rect, const TPoint& P);
// False for a radius of 0 or less; the circle's edge is inside.
bool PtInCircle(const TPoint& Point, const TPoint& Center, int32_t Radius);
// True unless Left < Right and Top < Bottom.
bool IsRectEmpty(const TRect& Rect);
// An empty result becomes all zero and gives False.
bool IntersectRect(TRect& Rect, const TRect& R1, const TRect& R2);
bool UnionRect(TRect& Rect, const TRect& R1, const TRect& R2);
bool OffsetRect(TRect& Rect, int32_t DX, int32_t DY);
TPoint CenterPoint(const TRect& Rect);
int32_t RectWidth(const TRect& Rect);
int32_t RectHeight(const TRect& Rect);
// Any other split type gives the rectangle unchanged.
TRect SplitRect(const TRect& Rect, int32_t SplitType, int32_t Size);
// A rectangle of ACenteredRect's size centred on ASourceRect.
TRect CenteredRect(const TRect& ASourceRect, const TRect& ACenteredRect);

}  // namespace orv
