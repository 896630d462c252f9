#pragma once
// The visual-style vocabulary the editor shares with the other styled controls: the office
// and desktop styles, colour tones (a brush, border and text colour for each state), the two
// interfaces a styled component offers, and the routines that guess a style from the desktop,
// derive tones from an accent colour and measure the screen's scaling.

#include "platform/gui/graphics.h"

class QObject;

namespace orv {

class TCanvas;
class TFont;
class TComponent;
class TStringList;
class TWinControl;

enum TVeskarnStyle : uint8_t {
  tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
  tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver,
  tsWindowsVista, tsWindows7, tsTerminal, tsOffice2010Blue, tsOffice2010Silver,
  tsOffice2010Black, tsWindows8, tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray,
  tsWindows10, tsOffice2016White, tsOffice2016Gray, tsOffice2016Black, tsOffice2019White,
  tsOffice2019Gray, tsOffice2019Black,
};
ORV_ENUM_TYPEINFO(TVeskarnStyle, tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive,
                  tsOffice2003Classic, tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP,
                  tsWhidbey, tsCustom, tsOffice2007Silver, tsWindowsVista, tsWindows7,
                  tsTerminal, tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black,
                  tsWindows8, tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray,
                  tsWindows10, tsOffice2016White, tsOffice2016Gray, tsOffice2016Black,
                  tsOffice2019White, tsOffice2019Gray, tsOffice2019Black)

struct TColorTone {
  TColor BrushColor = clNone;
  TColor BorderColor = clNone;
  TColor TextColor = clNone;
};

struct TColorTones {
  TColorTone Background, Foreground, Selected, Hover, Disabled;
};

enum TMetroStyle : uint8_t { msLight, msDark };
ORV_ENUM_TYPEINFO(TMetroStyle, msLight, msDark)

// What a styled component offers: a whole style, and a set of tones. A styler finds them on a
// component by dynamic_cast; the "Ex" form also takes the application's accent colour.
class IVeskarnStyle {
public:
  virtual ~IVeskarnStyle() = default;
  virtual void SetComponentStyle(TVeskarnStyle AStyle) = 0;
};

class IVeskarnStyleEx : public IVeskarnStyle {
public:
  virtual void SetComponentStyleAndAppColor(TVeskarnStyle AStyle, TColor AppColor) = 0;
};

class IVeskarnTones {
public:
  virtual ~IVeskarnTones() = default;
  virtual void SetColorTones(const TColorTones& ATones) = 0;
};

TColorTones CreateDefaultTones();
// Light or dark tones around one accent colour.
TColorTones CreateMetroTones(bool Light, TColor AColor);
// Color with each of red, green and blue scaled by (100 - Percent) %, rounded half to even.
TColor DarkerColor(TColor Color, int Percent);
// The style names of a style chooser, each with its style's ordinal as object, "Custom" last.
// The caller frees the list.
TStringList* GetStyles();
// The style the desktop suggests: an office suite's theme where one is recorded in the
// registry, else the desktop's own look (its palette): dark gives tsOffice2019Black, light
// tsWindows10.
TVeskarnStyle DetectSystemStyle(bool UseXPThemes);
// The scale of the screen a control shows on (96 dots per inch is 1).
float GetControlDpiScale(TWinControl* Control, TCanvas* Canvas);
// The font scale of a resolution (PixelsPerInch 0: the screen's): the height of a digit in
// 9-point text there over its height at 96 dots per inch; 1 when not Enabled or at 96.
float GetDpiFontScale(int PixelsPerInch, bool Enabled);
// The height of the text "0" in the default font of Size points at PixelsPerInch.
int DigitHeight(int PixelsPerInch, int Size);
// Canvas's font becomes a copy of Font with its height scaled by Factor (rounded); the
// resulting size in points.
int ScaleCanvasFont(TCanvas* Canvas, TFont* Font, float Factor);
// The style of the first enabled form styler with a style on a component's form, else Default.
TVeskarnStyle GetFormStylerStyle(TComponent* AComponent, TVeskarnStyle Default);

// The colours of the application's look that a styled control takes: an edit field's fill,
// text and border, the selection's fill and text, a panel's fill.
enum TStyleColor : uint8_t { scEdit, scEditText, scBorder, scHighlight, scHighlightText, scPanel };

// The application's style engine: the widget toolkit's application style, named as the
// toolkit's style factory names it ("Fusion", "Windows"). Enabled while a GUI application
// with a style runs.
class TCustomStyleServices {
public:
  virtual ~TCustomStyleServices() = default;
  virtual bool Enabled() const;
  virtual String Name() const;
  // The application wears a look of its own: its palette is not the one its style comes with
  // (the desktop's theme or the program set another, a dark one say). Controls then take
  // their colours from it instead of the classic system colours.
  virtual bool IsCustomStyleActive() const;
  // A colour of the application's palette, as RGB.
  virtual TColor GetStyleColor(TStyleColor Color) const;
};
// The application's style services.
TCustomStyleServices* StyleServices();
// Whether a style other than the plain desktop one is in use. Not Strict: the application's
// style services are enabled and not the "Windows" style. Strict: Services's style is any but
// "Windows10" and "Mountain_Mist" (names compared without regard to case).
bool IsStyledServices(const TCustomStyleServices* Services, bool Strict);

// The colour scheme of the desktop's visual style: 1 blue, 2 olive, 3 silver, 0 any other.
int CurrentWindowsTheme();

// The desktop generation queries. Each service they were asked about (visual themes, the
// newer common controls, flicker-free scroll bars, the light or dark app theme) is always
// present under the widget toolkit, so they answer as for the newest desktop generation
// (class 3, whose light or dark look DetectSystemStyle follows). The old themes' colour
// schemes do not exist here, so CurrentXPTheme answers 0, as CurrentWindowsTheme does.
bool IsComCtl6();
bool IsVista();
bool IsWinXP();
int CurrentXPTheme();
int GetWindowsVersionClass();

// The class library's font styles of an editor style mask (TMemoFontStyle bits).
TFontStyles FontStylesOf(uint8_t MemoStyle);

}  // namespace orv
