#pragma once
// Where the gutter's line numbers stand, and how wide the strip must be to show the largest of
// them whole.
//
// In a strip of GutterWidth, numbers of up to four digits end in one column (GutterMargin from
// the right edge, plus four digits) and longer ones start where four digits start; whatever
// overruns the strip is pulled back to end 2 pixels inside it. That holds as long as the widest
// number fits. When it does not (a file of 100,000 lines or more, zero padding to many digits,
// a large number font), or when a number longer than four digits would touch the strip's left
// edge, the strip grows by what is missing. Every number then ends in one column, as far from
// the right edge as four-digit numbers end in the designed strip, so the modified bar and the
// execution arrow keep their room, and the widest number has a little room on its left.
//
//     designed (45)      |   7|  1234 |        grown (57)   |      7|  12345 |
//                        |  42|       |                     |  99999|        |

#include "platform/rtl/types.h"

#include <cstdint>

namespace orv {

struct TMemoGutterSettings;

class TGutterNumberLayout {
public:
  // DigitWidth: the width of "W" in the gutter font; Largest: the largest number the strip
  // shows (the last line's).
  TGutterNumberLayout(const TMemoGutterSettings& Gutter, int DigitWidth, int64_t Largest);

  // GutterWidth, or more when the largest number needs it.
  int StripWidth() const { return FStripWidth; }
  // The left edge, in the strip, of a number text of Chars characters.
  int NumberLeft(int Chars) const;

private:
  int FGutterWidth, FGutterMargin, FDigitWidth;
  int FStripWidth;
  // In a grown strip: the room right of the numbers.
  int FRightRoom = 0;
};

// A line number as the gutter writes it: decimal, with ShowLeadingZeros padded with "0" to
// DigitCount characters. The padding stops at 64 characters: no reader counts more zeros, and
// a script's DigitCount of two billion would otherwise cost gigabytes on every painted line.
String GutterNumberText(int64_t Number, const TMemoGutterSettings& Gutter);

}  // namespace orv
