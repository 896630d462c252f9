#include "source/memo/control/memo_draw.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orv {

namespace {

double Luminance(const QColor& C) {
  auto linear = [](double V) {
    return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(C.redF()) + 0.7152 * linear(C.greenF()) + 0.0722 * linear(C.blueF());
}

double Contrast(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

TColor ReadableOn(TColor Fg, TColor Bg, TColor Fallback) {
  constexpr double kReadable = 4.5;
  const QColor fg = ColorToQColor(Fg), bg = ColorToQColor(Bg);
  if (Contrast(fg, bg) >= kReadable) return Fg;
  const float hue = std::max(0.0f, fg.hslHueF()), saturation = fg.hslSaturationF();
  const auto withLightness = [&](double L) { return QColor::fromHslF(hue, saturation, L).toRgb(); };
  // The mirror first (navy becomes light blue), then ever further from the page's own lightness.
  const double mirror = 1.0 - fg.lightnessF();
  if (const QColor c = withLightness(mirror); Contrast(c, bg) >= kReadable) return QColorToColor(c);
  const bool darkPage = Luminance(bg) < 0.18;
  for (double L = mirror; darkPage ? L <= 1.0 : L >= 0.0; L += darkPage ? 0.05 : -0.05)
    if (const QColor c = withLightness(L); Contrast(c, bg) >= kReadable) return QColorToColor(c);
  return Fallback;
}

void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                  const TRect& R, int Steps) {
  if (Steps <= 0) Steps = 1;
  const int32_t from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  const int length = Horizontal ? R.Width() : R.Height();
  const double d = double(length) / Steps;
  const auto band = [&](int i) {
    auto channel = [&](int Shift) {
      const int a = (from >> Shift) & 0xFF, b = (to >> Shift) & 0xFF;
      return int(std::lround(a + double(i) * (b - a) / Steps)) << Shift;
    };
    return TColor(channel(0) | channel(8) | channel(16));
  };
  // A brush pattern fills each band itself; so do empty rectangles, which draw nothing.
  if (Canvas->Brush()->Bitmap() || R.Width() <= 0 || R.Height() <= 0) {
    for (int i = 0; i < Steps; ++i) {
      const TColor color = band(i);
      Canvas->Pen()->SetColor(color);
      Canvas->Brush()->SetColor(color);
      Canvas->Brush()->SetStyle(bsSolid);
      const int o = int(std::lround(i * d)), w = int(d) + 1;
      if (Horizontal)
        Canvas->FillRect(TRect(R.Left + o, R.Top, std::min(R.Right, R.Left + o + w), R.Bottom));
      else
        Canvas->FillRect(TRect(R.Left, R.Top + o, R.Right, std::min(R.Bottom, R.Top + o + w)));
    }
    return;
  }
  // The bands overlap by a pixel, a later one over the one before: the colours they leave
  // along R, laid out in a tile of whole rows (or columns) that is copied across R. Copying is
  // what the raster engine does fastest (the gutter repaints often), and the tile bounds the
  // memory whatever R's size.
  std::vector<QRgb> along(size_t(length), 0);
  for (int i = 0; i < Steps; ++i) {
    const QRgb color = ColorToQColor(band(i)).rgb();
    const int o = int(std::lround(i * d)), w = int(d) + 1;
    for (int k = o; k < std::min(length, o + w); ++k) along[size_t(k)] = color;
  }
  constexpr int Tile = 64;
  const int width = R.Width(), height = R.Height();
  const int tileW = Horizontal ? width : std::min(width, Tile);
  const int tileH = Horizontal ? std::min(height, Tile) : height;
  QImage tile(tileW, tileH, QImage::Format_RGB32);
  for (int y = 0; y < tileH; ++y) {
    auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
    if (Horizontal) std::copy_n(along.data(), tileW, row);
    else std::fill_n(row, tileW, along[size_t(y)]);
  }
  QPainter* p = Canvas->Painter();
  // Fills copy whatever the pen's mode, as FillRect does.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int y = 0; y < height; y += tileH)
    for (int x = 0; x < width; x += tileW)
      p->drawImage(QPoint(R.Left + x, R.Top + y), tile,
                   QRect(0, 0, std::min(tileW, width - x), std::min(tileH, height - y)));
  Canvas->Refresh();
  const TColor last = band(Steps - 1);
  Canvas->Pen()->SetColor(last);
  Canvas->Brush()->SetColor(last);
  Canvas->Brush()->SetStyle(bsSolid);
}

namespace {

// The glyphs of the font's own face (what a grid run draws from), kept for the last few fonts
// used: the painter switches between a regular and a bold face from run to run.
const QRawFont& RawFontOf(const QFont& Font) {
  struct TEntry {
    QFont Font;
    QRawFont Raw;
  };
  static std::array<TEntry, 8> cache;
  static size_t next = 0;
  for (const TEntry& e : cache)
    if (e.Raw.isValid() && e.Font == Font) return e.Raw;
  TEntry& e = cache[next];
  next = (next + 1) % cache.size();
  e.Font = Font;
  e.Raw = QRawFont::fromFont(Font);
  return e.Raw;
}

}  // namespace

void TextOutOnGrid(TCanvas* Canvas, int X, int Y, const String& Text, int CellWidth) {
  TFont* f = Canvas->Font();
  if (f->Orientation() != 0 || CellWidth <= 0) {
    Canvas->TextOut(X, Y, Text);
    return;
  }
  QPainter* p = Canvas->Painter();
  const QFont& font = f->QtFont();
  const QPointF origin(X, Y + f->Metrics().ascent());
  const int n = int(Text.size());
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setPen(ColorToQColor(f->Color()));
  // One glyph per character from the face itself; a character it lacks (drawn from another
  // face) or a surrogate pair sends the whole run through one draw per character.
  thread_local QList<quint32> glyphs;
  thread_local QList<QPointF> positions;
  glyphs.resize(n);
  int count = n;
  const QRawFont& raw = RawFontOf(font);
  bool whole = raw.isValid() &&
               raw.glyphIndexesForChars(Text.constData(), n, glyphs.data(), &count) && count == n;
  for (int i = 0; whole && i < n; ++i) whole = glyphs[i] != 0 || Text[i] == u' ';
  if (whole) {
    positions.resize(n);
    for (int i = 0; i < n; ++i) positions[i] = QPointF(i * CellWidth, 0);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(font.underline());
    run.setStrikeOut(font.strikeOut());
    p->drawGlyphRun(origin, run);
  } else {
    p->setFont(font);
    for (int i = 0; i < n; ++i) {
      const int units = Text[i].isHighSurrogate() && i + 1 < n ? 2 : 1;
      p->drawText(origin + QPointF(i * CellWidth, 0), Text.mid(i, units));
      i += units - 1;
    }
  }
  // The pen set here is not the canvas's: the next drawing sets its own again.
  Canvas->Refresh();
  Canvas->SetPenPos(TPoint{X + n * CellWidth, Y});
}

void DrawWavyUnderline(TCanvas* Canvas, const TRect& R) {
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pen()->SetWidth(1);
  int x = R.Left - R.Left % 2;  // even, towards zero
  bool low = x % 4 == 0;
  Canvas->MoveTo(x, low ? R.Bottom + 1 : R.Bottom - 1);
  while (x < R.Right) {
    low = !low;
    x += 2;
    Canvas->LineTo(x, low ? R.Bottom + 1 : R.Bottom - 1);
  }
}

}  // namespace orv
