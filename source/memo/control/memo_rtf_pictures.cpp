/*
 * Turns the class library's pictures and fonts into what the RTF engine takes. A picture is drawn
 * onto a temporary bitmap, saved to memory and handed over as bytes with its final size; a font is
 * reduced to name, size and colour by RTFFontOf, which the font and link functions share.
 */
#include "source/memo/control/memo_rtf_pictures.h"

#include "platform/classes/streams.h"
#include "platform/gui/images.h"

#include <algorithm>

namespace orv {

String AddPicture(TRTFEngine& Engine, TPicture* Pic) {
  if (!Pic || !Pic->Graphic()) return {};
  int w = Pic->Width(), h = Pic->Height();
  if (w <= 0 || h <= 0) return {};
  const bool fits = w <= 150 && h <= 150;
  // Each side is capped on its own, so 300 by 100 becomes 150 by 100 and the proportions change.
  w = std::min(w, 150);
  h = std::min(h, 150);
  TBitmap bitmap(w, h);
  if (fits) bitmap.Canvas()->Draw(0, 0, Pic->Graphic());
  else bitmap.Canvas()->StretchDraw(TRect(0, 0, w, h), Pic->Graphic());
  if (bitmap.Empty()) return {};
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  const QByteArray bmp(static_cast<const char*>(stream.Memory()), qsizetype(stream.Size()));
  return Engine.AddBitmapPicture(bmp, w, h);
}

TRTFFont RTFFontOf(TFont* AFont) {
  TRTFFont f;
  if (!AFont) return f;
  f.Name = AFont->Name();
  f.Size = AFont->Size();
  f.Color = int32_t(AFont->Color());
  return f;
}

void AddFont(TRTFEngine& Engine, TFont* AFont) {
  if (AFont) Engine.AddFont(RTFFontOf(AFont));
}

String AddFont(TFontTable& Table, TFont* AFont) {
  return AFont ? Table.AddFont(RTFFontOf(AFont)) : String();
}

void AddHyperLink(TRTFEngine& Engine, const String& Link, const String& Text, TFont* AFont) {
  // A null font still gives a link, with the defaults of TRTFFont, whereas both AddFont functions
  // skip it.
  const TRTFFont f = RTFFontOf(AFont);
  Engine.AddHyperLink(Link, Text, f.Name, f.Color, f.Size);
}

}  // namespace orv
