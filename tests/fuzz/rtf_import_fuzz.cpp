// Outside text through the RTF writer's importers: mini-HTML, RTF fragments and the font and
// colour tables read from them. Besides not crashing: the document always starts with the
// writer's header and ends with its closing paragraph.
#include "source/memo/memo_rtf.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TRTFEngine html;
  html.AddHTML(text);
  const String page = html.GetText();
  if (!page.startsWith(QLatin1String("{\\rtf1")) || !page.endsWith(QLatin1String("\\par}")))
    abort();
  TRTFEngine fragment;
  fragment.AddRTF(text);
  fragment.AddRTF(page);
  TFontTable fonts;
  fonts.LoadFonts(page);
  TColorTable colors;
  colors.LoadColors(text);
  colors.LoadColors(page);
  fonts.LoadFonts(text);
  return 0;
}
