// The editor's colours from an office or desktop style, from colour tones, or from the
// desktop's theme.

#include "source/memo/control/memo_control.h"

#include "source/memo/control/memo_find_layout.h"
#include "source/memo/control/memo_styles.h"

namespace orv {

namespace {

// Sets the editor's colours from a chosen style, a set of colour tones, the active custom style or
// the desktop theme. SetComponentStyle reads one row of a table indexed by the style's value,
// while the other methods write the same gutter fields directly, so the last call wins. Style and
// theme messages go to the inherited handler first and then recolour the editor. ApplyPlacedStyle
// gives a newly placed editor its first look, once.
struct TGutterStyle {
  int32_t From, To, Border, Numbers;
};

// Gutter colours by style, in the enumeration's order (tsCustom changes nothing).
constexpr TGutterStyle GutterStyles[] = {
    {0xFCE1CB, 0xE0A57D, 0x962D00, clBlack},       // tsOffice2003Blue
    {0xECE2E1, 0xB39698, 0x947C7C, clBlack},       // tsOffice2003Silver
    {0xCFF0EA, 0x8CC0B1, 0x588060, clBlack},       // tsOffice2003Olive
    {clWhite, 0xCCD4D8, clGray, clBlack},          // tsOffice2003Classic
    {0xFFEFE3, 0xFFD2AF, 0xFFD2AF, clBlack},       // tsOffice2007Luna
    {0xF2F1F0, 0xC9C2BD, 0x5C534C, clBlack},       // tsOffice2007Obsidian
    {clBtnFace, clBtnFace, clBlack, clBlack},      // tsWindowsXP
    {0xA8C0C0, 0xF5F9FA, 0x962D00, clBlack},       // tsWhidbey
    {0, 0, 0, 0},                                  // tsCustom
    {0xF8F7F6, 0xE8E0DB, 0x74706F, clBlack},       // tsOffice2007Silver
    {0xFDF8F1, 0xFCEFD5, 0xFDDE99, clBlack},       // tsWindowsVista
    {0xFCDBC1, 0xFCEBDC, 0xCEA27D, clBlack},       // tsWindows7
    {clBtnFace, clBtnFace, clGray, clBlack},       // tsTerminal
    {0xFDF6EF, 0xF0DAC7, 0xC7B29F, clBlack},       // tsOffice2010Blue
    {clWhite, 0xEDE5E0, 0xD2CDC8, clBlack},        // tsOffice2010Silver
    {0xBFBFBF, 0x919191, 0x6D6D6D, clBlack},       // tsOffice2010Black
    {0xF7F6F5, 0xF7F6F5, 0xE4E3E2, clBlack},       // tsWindows8
    {clWhite, clWhite, 0xD4D4D4, clBlack},         // tsOffice2013White
    {0xF6F6F6, 0xF6F6F6, 0xC6C6C6, clBlack},       // tsOffice2013LightGray
    {0xE5E5E5, 0xE5E5E5, 0xABABAB, clBlack},       // tsOffice2013Gray
    {0xF7F6F5, 0xF7F6F5, 0xE4E3E2, clBlack},       // tsWindows10
    {clWhite, clWhite, 0xD4D4D4, clBlack},         // tsOffice2016White
    {0xB2B2B2, 0xB2B2B2, 0x444444, clWhite},       // tsOffice2016Gray
    {0x363636, 0x363636, 0x444444, 0xDADADA},      // tsOffice2016Black
    {clWhite, clWhite, 0xA3A3A3, 0x3B3B3B},        // tsOffice2019White
    {0xD4D4D4, 0xD4D4D4, clGray, 0x3B3B3B},        // tsOffice2019Gray
    {0x444444, 0x444444, 0x686868, 0xF0F0F0},      // tsOffice2019Black
};
// Stops the build when the number of rows and the enumeration's last value drift apart. It cannot
// notice rows in the wrong order, so insert a new row at its style's own position.
static_assert(std::size(GutterStyles) == size_t(tsOffice2019Black) + 1);

}  // namespace

void TScrCustomMemo::SetComponentStyle(TVeskarnStyle Style) {
  FUIStyle = Style;
  // The style is remembered even when no colours follow from it. The size test keeps a value
  // beyond the table from reading past its end.
  if (Style == tsCustom || size_t(Style) >= std::size(GutterStyles)) return;
  const TGutterStyle& g = GutterStyles[Style];
  TMemoGutterSettings& gutter = Settings().Gutter;
  gutter.GutterColor = g.From;
  gutter.GutterColorTo = g.To;
  gutter.LineNumberTextColor = g.Numbers;
  // The control's frame and the gutter's edge take the same colour.
  BorderColor = TColor(g.Border);
  gutter.BorderColor = g.Border;
  Invalidate();
}

// Both gutter ends and its border take the one selected brush colour, so the gutter comes out
// flat, with no gradient or visible edge. The text area takes the background tones.
void TScrCustomMemo::SetColorTones(const TColorTones& Tones) {
  TScrMemoSettings& s = Settings();
  s.BkColor = Tones.Background.BrushColor;
  s.Font.Color = Tones.Background.TextColor;
  s.Gutter.GutterColor = Tones.Selected.BrushColor;
  s.Gutter.GutterColorTo = Tones.Selected.BrushColor;
  s.Gutter.BorderColor = Tones.Selected.BrushColor;
  s.Gutter.LineNumberTextColor = Tones.Selected.TextColor;
  SetColor(Tones.Background.BrushColor);
  SettingsChanged();
}

// An active custom style wins, but never in the designer. Otherwise ApplyDefaults decides: true
// restores the standard colours, false leaves everything untouched and returns without a repaint.
void TScrCustomMemo::UpdateStyleColors(bool ApplyDefaults) {
  TScrMemoSettings& s = Settings();
  TMemoGutterSettings& gutter = s.Gutter;
  const TCustomStyleServices* style = StyleServices();
  FUseVCLStyles = !ComponentState().Contains(csDesigning) && style->IsCustomStyleActive();
  if (FUseVCLStyles) {
    s.BkColor = style->GetStyleColor(scEdit);
    BorderColor = style->GetStyleColor(scBorder);
    // Reads back the colour assigned just above, so the order of these two lines matters; the line
    // numbers follow the font colour in the same way.
    gutter.BorderColor = BorderColor;
    s.Font.Color = style->GetStyleColor(scEditText);
    gutter.LineNumberTextColor = s.Font.Color;
    SelBkColor = style->GetStyleColor(scHighlight);
    SelColor = style->GetStyleColor(scHighlightText);
    gutter.GutterColor = style->GetStyleColor(scPanel);
    gutter.GutterColorTo = clNone;
  } else if (ApplyDefaults) {
    SetColor(clWindow);
    s.BkColor = clWindow;
    BorderColor = TColor(0x808080);
    s.Font.Color = clBlack;
    SelBkColor = clHighlight;
    SelColor = clHighlightText;
    gutter.GutterColor = clBtnFace;
    gutter.GutterColorTo = clBtnFace;
    gutter.Font.Color = clWindowText;
    gutter.LineNumberTextColor = clWindowText;
    gutter.BorderColor = 0x808080;
  } else {
    return;
  }
  FBackupTopLine = -1;
  Invalidate();
}

// Passing true means that going back to no custom style restores the standard colours. It also
// replaces colours the program has set itself.
void TScrCustomMemo::CMStyleChanged(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  UpdateStyleColors(true);
}

void TScrCustomMemo::ApplyPlacedStyle() {
  if (FPlacedStyleChecked) return;
  // Set before the tests below, so a first call that ends there, for instance while the component
  // is still being read, is not repeated later.
  FPlacedStyleChecked = true;
  if (!IsNewInDesigner(this) || ComponentState().Contains(csReading)) return;
  SetComponentStyle(GetFormStylerStyle(this, tsOffice2019White));
  // The colours stay, but the style is recorded as custom, so the editor does not report the
  // form's style as its own choice.
  FUIStyle = tsCustom;
}

// The first three cases use the gutter colours of the Office 2003 blue, olive and silver rows with
// the two ends swapped. Any other theme gets white running to the button face colour.
void TScrCustomMemo::ApplyThemeGutterColors() {
  TMemoGutterSettings& g = Settings().Gutter;
  switch (CurrentWindowsTheme()) {
    case 1: g.GutterColor = 0xE0A57D; g.GutterColorTo = 0xFCE1CB; break;
    case 2: g.GutterColor = 0x8CC0B1; g.GutterColorTo = 0xCFF0EA; break;
    case 3: g.GutterColor = 0xB39698; g.GutterColorTo = 0xECE2E1; break;
    default: g.GutterColor = clWhite; g.GutterColorTo = clBtnFace; break;
  }
  Invalidate();
}

void TScrCustomMemo::WMThemeChanged(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  // Without automatic adaptation a theme change leaves the gutter colours as they are.
  if (FAutoThemeAdapt) ApplyThemeGutterColors();
}

// Switching on recolours the gutter at once, even if it was on already. Switching off keeps the
// present colours, as the earlier ones are not saved.
void TScrCustomMemo::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (Value) ApplyThemeGutterColors();
}

}  // namespace orv
