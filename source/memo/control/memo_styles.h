#pragma once
// The visual-style vocabulary the editor shares with the other styled controls: the office
// and desktop styles, and colour tones (a brush, border and text colour for each state).

#include "platform/gui/graphics.h"

namespace orv {

enum TVeskarnStyle : uint8_t {
  tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
  tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver,
  tsWindowsVista, tsWindows7, tsTerminal, tsOffice2010Blue, tsOffice2010Silver,
  tsOffice2010Black, tsWindows8, tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray,
  tsWindows10, tsOffice2016White, tsOffice2016Gray, tsOffice2016Black, tsOffice2019White,
  tsOffice2019Gray, tsOffice2019Black,
};

struct TColorTone {
  TColor BrushColor = clNone;
  TColor BorderColor = clNone;
  TColor TextColor = clNone;
};

struct TColorTones {
  TColorTone Background, Foreground, Selected, Hover, Disabled;
};

TColorTones CreateDefaultTones();

// The colour scheme of the desktop's visual style: 1 blue, 2 olive, 3 silver, 0 any other.
int CurrentWindowsTheme();

// The class library's font styles of an editor style mask (TMemoFontStyle bits).
TFontStyles FontStylesOf(uint8_t MemoStyle);

}  // namespace orv
