#include "source/memo/control/memo_gutter_layout.h"

#include "source/memo/memo_settings.h"

#include <algorithm>

namespace orv {

namespace {

// Numbers of up to this many digits end in one column of the designed strip.
constexpr int DesignedDigits = 4;
constexpr int MostNumberChars = 64;

int PaddedLength(const TMemoGutterSettings& Gutter) {
  return Gutter.ShowLeadingZeros ? std::clamp(Gutter.DigitCount, 0, MostNumberChars) : 0;
}

// The length of GutterNumberText without making it: this runs for every geometry query.
int NumberChars(int64_t Number, const TMemoGutterSettings& Gutter) {
  int chars = Number < 0 ? 2 : 1;
  for (uint64_t n = Number < 0 ? 0 - uint64_t(Number) : uint64_t(Number); n >= 10; n /= 10)
    ++chars;
  return std::max(chars, PaddedLength(Gutter));
}

}  // namespace

String GutterNumberText(int64_t Number, const TMemoGutterSettings& Gutter) {
  return QString::number(Number).rightJustified(PaddedLength(Gutter), u'0');
}

TGutterNumberLayout::TGutterNumberLayout(const TMemoGutterSettings& Gutter, int DigitWidth,
                                         int64_t Largest)
    : FGutterWidth(Gutter.GutterWidth),
      FGutterMargin(Gutter.GutterMargin),
      FDigitWidth(DigitWidth),
      FStripWidth(Gutter.GutterWidth) {
  // A strip of a pixel or none was asked for as such; it gets no numbers to grow for.
  if (!Gutter.ShowLineNumbers || FGutterWidth <= 1) return;
  const int w = FDigitWidth;
  int designedEnd = FGutterWidth - FGutterMargin + DesignedDigits * w;
  if (designedEnd > FGutterWidth) designedEnd = FGutterWidth - 2;
  const int designedRoom = FGutterWidth - designedEnd;
  const int chars = NumberChars(Largest, Gutter);
  // Four digits start at the strip's edge as designed; a longer number gets room on its left
  // and keeps off the border on its right.
  const bool longer = chars > DesignedDigits;
  const int leftRoom = longer ? std::max(2, w / 2) : 0;
  const int rightRoom = longer ? std::max(designedRoom, 2) : designedRoom;
  const int64_t needed = int64_t(leftRoom) + int64_t(chars) * w + rightRoom;
  if (needed <= FGutterWidth) return;
  FStripWidth = int(std::min<int64_t>(needed, 1 << 20));
  FRightRoom = rightRoom;
}

int TGutterNumberLayout::NumberLeft(int Chars) const {
  const int w = FDigitWidth;
  if (FStripWidth != FGutterWidth) return FStripWidth - FRightRoom - Chars * w;
  int x = FGutterWidth - FGutterMargin;
  if (Chars < DesignedDigits) x += (DesignedDigits - Chars) * w;
  if (x + w * Chars > FGutterWidth) x = FGutterWidth - w * Chars - 2;
  return x;
}

}  // namespace orv
