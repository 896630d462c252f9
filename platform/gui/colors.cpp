// Colour values, the system colour table, colour and character-set names.

#include "platform/classes/filer.h"
#include "platform/gui/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/identifiers.h"

#include <QColor>
#include <array>

namespace orv {

namespace {

// Turns a CSS-order 0xRRGGBB literal into the platform's order, with red in the lowest byte and
// blue in the third. Css(0x0078D7) keeps 0x7800 in the middle, moves 0xD7 up and 0x00 down, and
// gives 0xD77800. The top byte stays zero, so a result is never negative and ColorToRGB can't take
// it for a system colour index.
constexpr int32_t Css(uint32_t rrggbb) {
  return int32_t(((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16));
}

// The platform's defaults of a plain desktop theme, so that rendering never depends on the
// machine's Qt style. Index 25 has no colour constant.
std::array<int32_t, 31> SysColors = {
    Css(0xC8C8C8), Css(0x000000), Css(0x99B4D1), Css(0xBFCDDB), Css(0xF0F0F0), Css(0xFFFFFF),
    Css(0x646464), Css(0x000000), Css(0x000000), Css(0x000000), Css(0xB4B4B4), Css(0xF4F7FC),
    Css(0xABABAB), Css(0x0078D7), Css(0xFFFFFF), Css(0xF0F0F0), Css(0xA0A0A0), Css(0x6D6D6D),
    Css(0x000000), Css(0x000000), Css(0xFFFFFF), Css(0x696969), Css(0xE3E3E3), Css(0x000000),
    Css(0xFFFFE1), Css(0xC0C0C0), Css(0x0066CC), Css(0xB9D1EA), Css(0xD7E4F2), Css(0x3399FF),
    Css(0xF0F0F0)};

// Holds plain colours as well as system colours, which are negative and refer to SysColors. Values
// are compared as they stand, without being resolved, so a system colour keeps its own name even
// when its current RGB equals that of a plain colour.
constexpr TIdentMapEntry ColorMap[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"}, {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"}, {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"}};

// CSS named colours under the platform's names.
constexpr TIdentMapEntry WebColorMap[] = {
    {Css(0xFFFAFA), "clWebSnow"}, {Css(0xFFFAF0), "clWebFloralWhite"},
    {Css(0xFFF0F5), "clWebLavenderBlush"}, {Css(0xFDF5E6), "clWebOldLace"},
    {Css(0xFFFFF0), "clWebIvory"}, {Css(0xFFF8DC), "clWebCornSilk"},
    {Css(0xF5F5DC), "clWebBeige"}, {Css(0xFAEBD7), "clWebAntiqueWhite"},
    {Css(0xF5DEB3), "clWebWheat"}, {Css(0xF0F8FF), "clWebAliceBlue"},
    {Css(0xF8F8FF), "clWebGhostWhite"}, {Css(0xE6E6FA), "clWebLavender"},
    {Css(0xFFF5EE), "clWebSeashell"}, {Css(0xFFFFE0), "clWebLightYellow"},
    {Css(0xFFEFD5), "clWebPapayaWhip"}, {Css(0xFFDEAD), "clWebNavajoWhite"},
    {Css(0xFFE4B5), "clWebMoccasin"}, {Css(0xDEB887), "clWebBurlywood"},
    {Css(0xF0FFFF), "clWebAzure"}, {Css(0xF5FFFA), "clWebMintcream"},
    {Css(0xF0FFF0), "clWebHoneydew"}, {Css(0xFAF0E6), "clWebLinen"},
    {Css(0xFFFACD), "clWebLemonChiffon"}, {Css(0xFFEBCD), "clWebBlanchedAlmond"},
    {Css(0xFFE4C4), "clWebBisque"}, {Css(0xFFDAB9), "clWebPeachPuff"},
    {Css(0xD2B48C), "clWebTan"}, {Css(0xFFFF00), "clWebYellow"},
    {Css(0xFF8C00), "clWebDarkOrange"}, {Css(0xFF0000), "clWebRed"},
    {Css(0x8B0000), "clWebDarkRed"}, {Css(0x800000), "clWebMaroon"},
    {Css(0xCD5C5C), "clWebIndianRed"}, {Css(0xFA8072), "clWebSalmon"},
    {Css(0xFF7F50), "clWebCoral"}, {Css(0xFFD700), "clWebGold"},
    {Css(0xFF6347), "clWebTomato"}, {Css(0xDC143C), "clWebCrimson"},
    {Css(0xA52A2A), "clWebBrown"}, {Css(0xD2691E), "clWebChocolate"},
    {Css(0xF4A460), "clWebSandyBrown"}, {Css(0xFFA07A), "clWebLightSalmon"},
    {Css(0xF08080), "clWebLightCoral"}, {Css(0xFFA500), "clWebOrange"},
    {Css(0xFF4500), "clWebOrangeRed"}, {Css(0xB22222), "clWebFirebrick"},
    {Css(0x8B4513), "clWebSaddleBrown"}, {Css(0xA0522D), "clWebSienna"},
    {Css(0xCD853F), "clWebPeru"}, {Css(0xE9967A), "clWebDarkSalmon"},
    {Css(0xBC8F8F), "clWebRosyBrown"}, {Css(0xEEE8AA), "clWebPaleGoldenrod"},
    {Css(0xFAFAD2), "clWebLightGoldenrodYellow"}, {Css(0x808000), "clWebOlive"},
    {Css(0x228B22), "clWebForestGreen"}, {Css(0xADFF2F), "clWebGreenYellow"},
    {Css(0x7FFF00), "clWebChartreuse"}, {Css(0x90EE90), "clWebLightGreen"},
    {Css(0x7FFFD4), "clWebAquamarine"}, {Css(0x2E8B57), "clWebSeaGreen"},
    {Css(0xDAA520), "clWebGoldenRod"}, {Css(0xF0E68C), "clWebKhaki"},
    {Css(0x6B8E23), "clWebOliveDrab"}, {Css(0x008000), "clWebGreen"},
    {Css(0x9ACD32), "clWebYellowGreen"}, {Css(0x7CFC00), "clWebLawnGreen"},
    {Css(0x98FB98), "clWebPaleGreen"}, {Css(0x66CDAA), "clWebMediumAquamarine"},
    {Css(0x3CB371), "clWebMediumSeaGreen"}, {Css(0xB8860B), "clWebDarkGoldenRod"},
    {Css(0xBDB76B), "clWebDarkKhaki"}, {Css(0x556B2F), "clWebDarkOliveGreen"},
    {Css(0x006400), "clWebDarkgreen"}, {Css(0x32CD32), "clWebLimeGreen"},
    {Css(0x00FF00), "clWebLime"}, {Css(0x00FF7F), "clWebSpringGreen"},
    {Css(0x00FA9A), "clWebMediumSpringGreen"}, {Css(0x8FBC8F), "clWebDarkSeaGreen"},
    {Css(0x20B2AA), "clWebLightSeaGreen"}, {Css(0xAFEEEE), "clWebPaleTurquoise"},
    {Css(0xE0FFFF), "clWebLightCyan"}, {Css(0xADD8E6), "clWebLightBlue"},
    {Css(0x87CEFA), "clWebLightSkyBlue"}, {Css(0x6495ED), "clWebCornFlowerBlue"},
    {Css(0x00008B), "clWebDarkBlue"}, {Css(0x4B0082), "clWebIndigo"},
    {Css(0x48D1CC), "clWebMediumTurquoise"}, {Css(0x40E0D0), "clWebTurquoise"},
    {Css(0x00FFFF), "clWebCyan"}, {Css(0x00FFFF), "clWebAqua"},
    {Css(0xB0E0E6), "clWebPowderBlue"}, {Css(0x87CEEB), "clWebSkyBlue"},
    {Css(0x4169E1), "clWebRoyalBlue"}, {Css(0x0000CD), "clWebMediumBlue"},
    {Css(0x191970), "clWebMidnightBlue"}, {Css(0x00CED1), "clWebDarkTurquoise"},
    {Css(0x5F9EA0), "clWebCadetBlue"}, {Css(0x008B8B), "clWebDarkCyan"},
    {Css(0x008080), "clWebTeal"}, {Css(0x00BFFF), "clWebDeepskyBlue"},
    {Css(0x1E90FF), "clWebDodgerBlue"}, {Css(0x0000FF), "clWebBlue"},
    {Css(0x000080), "clWebNavy"}, {Css(0x9400D3), "clWebDarkViolet"},
    {Css(0x9932CC), "clWebDarkOrchid"}, {Css(0xFF00FF), "clWebMagenta"},
    {Css(0xFF00FF), "clWebFuchsia"}, {Css(0x8B008B), "clWebDarkMagenta"},
    {Css(0xC71585), "clWebMediumVioletRed"}, {Css(0xDB7093), "clWebPaleVioletRed"},
    {Css(0x8A2BE2), "clWebBlueViolet"}, {Css(0xBA55D3), "clWebMediumOrchid"},
    {Css(0x9370DB), "clWebMediumPurple"}, {Css(0x800080), "clWebPurple"},
    {Css(0xFF1493), "clWebDeepPink"}, {Css(0xFFB6C1), "clWebLightPink"},
    {Css(0xEE82EE), "clWebViolet"}, {Css(0xDA70D6), "clWebOrchid"},
    {Css(0xDDA0DD), "clWebPlum"}, {Css(0xD8BFD8), "clWebThistle"},
    {Css(0xFF69B4), "clWebHotPink"}, {Css(0xFFC0CB), "clWebPink"},
    {Css(0xB0C4DE), "clWebLightSteelBlue"}, {Css(0x7B68EE), "clWebMediumSlateBlue"},
    {Css(0x778899), "clWebLightSlateGray"}, {Css(0xFFFFFF), "clWebWhite"},
    {Css(0xD3D3D3), "clWebLightgrey"}, {Css(0x808080), "clWebGray"},
    {Css(0x4682B4), "clWebSteelBlue"}, {Css(0x6A5ACD), "clWebSlateBlue"},
    {Css(0x708090), "clWebSlateGray"}, {Css(0xF5F5F5), "clWebWhiteSmoke"},
    {Css(0xC0C0C0), "clWebSilver"}, {Css(0x696969), "clWebDimGray"},
    {Css(0xFFE4E1), "clWebMistyRose"}, {Css(0x483D8B), "clWebDarkSlateBlue"},
    {Css(0x2F4F4F), "clWebDarkSlategray"}, {Css(0xDCDCDC), "clWebGainsboro"},
    {Css(0xA9A9A9), "clWebDarkGray"}, {Css(0x000000), "clWebBlack"}};
// WebColorsCount is declared outside this table, so adding or removing an entry means changing
// both. Two pairs share a value: clWebCyan with clWebAqua, and clWebMagenta with clWebFuchsia.
static_assert(std::size(WebColorMap) == WebColorsCount);

// The numbers have gaps, and a value in a gap has no name: CharsetToIdent(3) returns false, while
// CharsetToIdent(2) gives SYMBOL_CHARSET.
constexpr TIdentMapEntry CharsetMap[] = {
    {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"}, {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"}, {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};

}  // namespace

// Searches the table from the front. When nothing matches it returns false and leaves ident as it
// was, which lets callers pass on a value they have already set up.
bool MapToIdent(std::span<const TIdentMapEntry> map, int32_t value, String& ident) {
  for (const TIdentMapEntry& e : map)
    if (e.Value == value) {
      // The first entry with the value wins, so table order decides between names that share one.
      // In the web colours 0xFFFF00 comes back as clWebCyan, since clWebAqua stands after it.
      ident = QLatin1String(e.Name);
      return true;
    }
  return false;
}

// The reverse of MapToIdent, with names matched by the rule of SameIdentifier. When no name
// matches, value keeps what the caller put there.
bool MapToInt(std::span<const TIdentMapEntry> map, const String& ident, int32_t& value) {
  for (const TIdentMapEntry& e : map)
    if (SameIdentifier(ident, QLatin1String(e.Name))) {
      value = e.Value;
      return true;
    }
  return false;
}

namespace {

// Colour and character-set properties stream by name when their value has one.
const bool IdentsRegistered = [] {
  // Runs during static initialisation, before any code calls it by name. The name tables are
  // constexpr, so they are ready by then whatever the order in which other units are initialised.
  RegisterIntegerConsts(
      TypeInfo<TColor>(),
      [](const String& ident, int64_t& value) {
        // The lookup works on 32 bits while the registry passes 64, so the result goes through a
        // local. The caller's value is written only after a name was found.
        int32_t v = 0;
        if (!IdentToColor(ident, v)) return false;
        value = v;
        return true;
      },
      [](int64_t value, String& ident) { return ColorToIdent(int32_t(value), ident); });
  RegisterIntegerConsts(
      TypeInfo<TFontCharset>(),
      [](const String& ident, int64_t& value) {
        int32_t v = 0;
        if (!IdentToCharset(ident, v)) return false;
        value = v;
        return true;
      },
      [](int64_t value, String& ident) { return CharsetToIdent(int32_t(value), ident); });
  // The result carries no information; it only gives the constant an initialiser, and with it the
  // lambda a moment to run.
  return true;
}();

}  // namespace

// An index outside 0 to 30 gives 0, which is also the value of black, so a caller can't tell a
// missing entry from a black one.
int32_t GetSysColor(int Index) {
  return Index >= 0 && Index < int(SysColors.size()) ? SysColors[size_t(Index)] : 0;
}

// Changes the table for the whole process, and ColorToRGB uses the new value from its next call
// on. Nothing is repainted from here. An index outside the table is ignored.
void SetSysColor(int Index, int32_t RGBValue) {
  // The mask drops the top byte, so each entry stays a plain, non-negative RGB value that needs no
  // second resolving.
  if (Index >= 0 && Index < int(SysColors.size())) SysColors[size_t(Index)] = RGBValue & 0xFFFFFF;
}

// Resolves a colour to plain RGB. A negative value is a system colour whose low byte is the index:
// 0x8000000D reads entry 13, which starts as 0xD77800. Other values just lose their top byte.
int32_t ColorToRGB(TColor Color) {
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return Color & 0xFFFFFF;
}

bool ColorToIdent(int32_t Color, String& Ident) { return MapToIdent(ColorMap, Color, Ident); }
// Searches the standard names only. A name such as clWebSnow is not found here; callers who want
// those go through WebColors.
bool IdentToColor(const String& Ident, int32_t& Color) { return MapToInt(ColorMap, Ident, Color); }

String ColorToString(TColor Color) {
  String name;
  if (ColorToIdent(Color, name)) return name;
  // Eight digits cover the whole 32-bit value, so the top byte survives in the text. A colour
  // without a name, such as 0xD77800, becomes $00D77800.
  return QStringLiteral("$") + IntToHex(int32_t(Color), 8);
}

// Reads back what ColorToString writes. Names are tried first, and anything else is handed to
// StrToInt, which therefore has to understand the $ form and also decides what happens to text
// that is no number.
TColor StringToColor(const String& S) {
  int32_t value = 0;
  if (IdentToColor(S, value)) return TColor(value);
  return TColor(StrToInt(S));
}

// Both spans point at tables with static lifetime, so callers may keep them.
std::span<const TIdentMapEntry> ColorIdents() { return ColorMap; }
std::span<const TIdentMapEntry> WebColors() { return WebColorMap; }

bool CharsetToIdent(int32_t Charset, String& Ident) {
  return MapToIdent(CharsetMap, Charset, Ident);
}
bool IdentToCharset(const String& Ident, int32_t& Charset) {
  return MapToInt(CharsetMap, Ident, Charset);
}
// A fixed answer that doesn't look at the locale or at the fonts installed.
TFontCharset GetDefFontCharSet() { return DEFAULT_CHARSET; }

QColor ColorToQColor(TColor Color) {
  // Has to come before ColorToRGB, which would strip clNone down to an ordinary opaque colour.
  if (Color == clNone) return QColor(Qt::transparent);
  const int32_t rgb = ColorToRGB(Color);
  // The system colour 0x8000000D, with the table as it starts out, ends up here as red 0, green
  // 120, blue 215.
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Not a full inverse of ColorToQColor: a system colour comes back as the plain RGB it had been
// resolved to, not as its index.
TColor QColorToColor(const QColor& Color) {
  // Only full transparency becomes clNone, whatever the other channels hold. Partial alpha is
  // dropped, so red 255, green 128, blue 0 at half alpha gives 0x0080FF.
  if (Color.alpha() == 0) return clNone;
  return RGB(uint8_t(Color.red()), uint8_t(Color.green()), uint8_t(Color.blue()));
}

}  // namespace orv
