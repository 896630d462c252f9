#pragma once
// Reading a line number off an editor's gutter: where its dark pixels lie in a row, against
// the same text drawn alone in the gutter's font, so that a number cut at the strip's edge or
// run into the text shows as a narrower or wider stretch of ink, and where it was drawn from
// shows apart from its first glyph's bearing.

#include "platform/gui/images.h"
#include "source/memo/control/memo_styles.h"
#include "source/memo/memo_styler.h"

#include <QImage>

namespace orv::test {

// The columns of the dark pixels (the number's strokes) in an area; Left is -1 without any.
struct TInkSpan {
  int Left = -1, Right = -1;
  int Width() const { return Left < 0 ? 0 : Right - Left + 1; }
};

inline TInkSpan DarkSpan(const QImage& Image, const TRect& Area) {
  TInkSpan span;
  for (int x = Area.Left; x < Area.Right; ++x)
    for (int y = Area.Top; y < Area.Bottom; ++y)
      if (qGray(Image.pixel(x, y)) < 128) {
        if (span.Left < 0) span.Left = x;
        span.Right = x;
        break;
      }
  return span;
}

// The ink of Text drawn alone, black on white, in Font, counted from where it is drawn: Left
// is the first glyph's bearing.
inline TInkSpan TextInk(const String& Text, const TMemoFontSettings& Font) {
  TBitmap bitmap(40 + 40 * int(Text.size()), 60);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
  c->Font()->SetName(Font.Name);
  c->Font()->SetSize(Font.Size);
  c->Font()->SetStyle(FontStylesOf(Font.Style));
  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  const int origin = 20;
  c->TextOut(origin, 10, Text);
  TInkSpan span = DarkSpan(bitmap.Image(), TRect(0, 0, bitmap.Width(), bitmap.Height()));
  span.Left -= origin;
  span.Right -= origin;
  return span;
}

}  // namespace orv::test
