// The style vocabulary's routines: tones, the style list, the style the desktop suggests, and
// the screen's scaling.

#include "source/memo/control/memo_styles.h"

#include "platform/classes/registry_store.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "source/memo/control/memo_app_styler.h"
#include "source/memo/memo_styler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QPalette>

#include <cmath>

namespace orv {

// The initialisers are positional: brush, border, text. Reordering the fields of TColorTone would
// swap colours here and in CreateMetroTones without a compile error.
TColorTones CreateDefaultTones() {
  TColorTones t;
  t.Background = {clWindow, clHighlight, clWindowText};
  t.Foreground = {TColor(0xC0C0C0), TColor(0xC0C0C0), clBlack};
  t.Selected = {clHighlight, clHighlight, clHighlightText};
  t.Hover = {TColor(0x808080), TColor(0x808080), clWhite};
  t.Disabled = {clWindow, TColor(0xC0C0C0), TColor(0xC0C0C0)};
  return t;
}

TColorTones CreateMetroTones(bool Light, TColor AColor) {
  TColorTones t;
  // Light only decides this one tone, white with black text or the reverse. The other four are the
  // same for both looks.
  t.Background = Light ? TColorTone{clWhite, AColor, clBlack} : TColorTone{clBlack, AColor, clWhite};
  t.Foreground = {TColor(0xC0C0C0), TColor(0xC0C0C0), clBlack};
  t.Selected = {AColor, AColor, clWhite};
  // Hover is the accent at 80 % of its brightness, so a hovered item stands apart from a selected
  // one, which wears the accent itself.
  const TColor hover = DarkerColor(AColor, 20);
  t.Hover = {hover, hover, clWhite};
  t.Disabled = {TColor(0xC0C0C0), TColor(0x808080), TColor(0x808080)};
  return t;
}

TColor DarkerColor(TColor Color, int Percent) {
  // System colours such as clWindow are symbolic, so they are resolved to real components before
  // the arithmetic.
  const int32_t rgb = ColorToRGB(Color);
  int32_t out = 0;
  for (int shift : {0, 8, 16}) {
    // Each component is scaled apart from the others. With Percent 20, 255 gives 204 and 128 gives
    // 102.4, stored as 102; the cap at 255 matters when a negative Percent brightens the colour.
    const double v = ((rgb >> shift) & 0xFF) * (100 - Percent) / 100.0;
    out |= std::min(255, int(std::nearbyint(v))) << shift;
  }
  return TColor(out);
}

TFontStyles FontStylesOf(uint8_t MemoStyle) {
  TFontStyles s;
  // The mask is translated bit by bit, since the two sets need not number their styles alike;
  // other bits are ignored.
  if (MemoStyle & mfsBold) s.Include(fsBold);
  if (MemoStyle & mfsItalic) s.Include(fsItalic);
  if (MemoStyle & mfsUnderline) s.Include(fsUnderline);
  if (MemoStyle & mfsStrikeOut) s.Include(fsStrikeOut);
  return s;
}

TStringList* GetStyles() {
  // The table is in display order, not ordinal order, and has no entry for tsWhidbey. "Windows XP"
  // stands at index 7 while tsWindowsXP is 6, so a choice must be read from the attached object
  // and not from its index.
  static const std::pair<const char*, TVeskarnStyle> styles[] = {
      {"Office 2003 Blue", tsOffice2003Blue},         {"Office 2003 Silver", tsOffice2003Silver},
      {"Office 2003 Olive", tsOffice2003Olive},       {"Office 2003 Classic", tsOffice2003Classic},
      {"Office 2007 Blue", tsOffice2007Luna},         {"Office 2007 Silver", tsOffice2007Silver},
      {"Office 2007 Black", tsOffice2007Obsidian},    {"Windows XP", tsWindowsXP},
      {"Windows Vista", tsWindowsVista},              {"Windows 7", tsWindows7},
      {"Windows 8", tsWindows8},                      {"Windows 10", tsWindows10},
      {"Terminal", tsTerminal},                       {"Office 2010 Blue", tsOffice2010Blue},
      {"Office 2010 Silver", tsOffice2010Silver},     {"Office 2010 Black", tsOffice2010Black},
      {"Office 2013 White", tsOffice2013White},       {"Office 2013 Light gray", tsOffice2013LightGray},
      {"Office 2013 Gray", tsOffice2013Gray},         {"Office 2016 White", tsOffice2016White},
      {"Office 2016 Gray", tsOffice2016Gray},         {"Office 2016 Black", tsOffice2016Black},
      {"Office 2019 White", tsOffice2019White},       {"Office 2019 Gray", tsOffice2019Gray},
      {"Office 2019 Black", tsOffice2019Black},       {"Custom", tsCustom}};
  auto* list = new TStringList;
  // The object slot carries the ordinal itself, cast to a pointer. It must be cast back and never
  // dereferenced or freed; tsOffice2003Blue is 0 and therefore reads as a null object.
  for (const auto& [name, style] : styles)
    list->AddObject(QString::fromLatin1(name), reinterpret_cast<TObject*>(intptr_t(style)));
  return list;
}

namespace {

// A value of a key below the user's hive: -1 when the key is missing; 0 when the value is
// missing or no number.
int RegistryNumber(const char* Key, const char* Name, bool* KeyExists = nullptr) {
  TRegistryStore& store = TRegistryStore::Instance();
  int32_t key = 0;
  if (store.OpenKey(HKEY_CURRENT_USER, QString::fromLatin1(Key), key) != ERROR_SUCCESS) {
    if (KeyExists) *KeyExists = false;
    return -1;
  }
  // Set as soon as the key opens, so a caller can tell a key without the value (true, result 0)
  // from an absent key (false, result -1).
  if (KeyExists) *KeyExists = true;
  TRegistryValue value;
  int result = 0;
  // Numeric types are taken as they are and others are parsed as text, so a theme stored as the
  // string "3" also gives 3. The key is closed whether or not the query succeeds.
  if (store.QueryValue(key, QString::fromLatin1(Name), value) == ERROR_SUCCESS)
    result = value.Type == REG_DWORD || value.Type == REG_QWORD ? int(value.Number)
                                                                : value.Text.toInt();
  store.CloseKey(key);
  return result;
}

// The desktop's look: a dark window colour in the application's palette.
bool DesktopIsDark() {
  if (!qGuiApp) return false;
  // Lightness runs from 0 to 255, so the midpoint divides dark from light: a window grey of 32
  // counts as dark, one of 240 as light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

// Probes the Office keys from the newest version to the oldest, and the first key that exists
// decides, even when its theme value is missing. That case reads as 0 and so gives the white style
// for 16.0 and 15.0, but tsCustom for 14.0 and 12.0. The same number means different themes in
// different versions, so each has its own mapping: 3 is gray under 16.0 and black under 14.0.
TVeskarnStyle DetectSystemStyle(bool UseXPThemes) {
  bool exists = false;
  int v = RegistryNumber("Software\\Microsoft\\Office\\16.0\\Common", "UI Theme", &exists);
  if (exists) return v == 3 ? tsOffice2019Gray : v == 4 ? tsOffice2019Black : tsOffice2019White;
  v = RegistryNumber("Software\\Microsoft\\Office\\15.0\\Common", "UI Theme", &exists);
  if (exists)
    return v == 0 ? tsOffice2013White : v == 1 ? tsOffice2013LightGray
                                      : v == 2 ? tsOffice2013Gray : tsCustom;
  v = RegistryNumber("Software\\Microsoft\\Office\\14.0\\Common", "Theme", &exists);
  if (exists && v >= 0)
    return v == 1 ? tsOffice2010Blue : v == 2 ? tsOffice2010Silver
                                     : v == 3 ? tsOffice2010Black : tsCustom;
  v = RegistryNumber("Software\\Microsoft\\Office\\12.0\\Common", "Theme", &exists);
  if (exists && v >= 0)
    return v == 1 ? tsOffice2007Luna : v == 2 ? tsOffice2007Silver
                                     : v == 3 ? tsOffice2007Obsidian : tsCustom;
  // Each case of this switch returns, so the desktop's light or dark look is consulted only when
  // UseXPThemes is false. CurrentWindowsTheme answers 0, which leads to tsOffice2003Classic.
  if (UseXPThemes) {
    switch (CurrentWindowsTheme()) {
      case 1: return tsOffice2003Blue;
      case 2: return tsOffice2003Olive;
      case 3: return tsOffice2003Silver;
      default: return tsOffice2003Classic;
    }
  }
  switch (GetWindowsVersionClass()) {
    case 2: return tsWindows8;
    // The desktop's own light or dark look stands for the system's app theme.
    case 3: return DesktopIsDark() ? tsOffice2019Black : tsWindows10;
    default: return tsWindows7;
  }
}

int CurrentWindowsTheme() { return 0; }

bool IsComCtl6() { return true; }
bool IsVista() { return true; }
bool IsWinXP() { return true; }
int CurrentXPTheme() { return CurrentWindowsTheme(); }
int GetWindowsVersionClass() { return 3; }

// The sources are tried in order: the control's parent form, then the screen's logical resolution
// when a canvas is given, then the Screen object. A form at 144 pixels per inch gives 1.5, but a
// form that is not scaled gives 1 whatever its resolution. Canvas only selects the second source;
// it is not asked for its own resolution.
float GetControlDpiScale(TWinControl* Control, TCanvas* Canvas) {
  float scale = 0;
  if (TCustomForm* form = Control ? GetParentForm(Control, true) : nullptr)
    scale = form->Scaled() ? float(form->PixelsPerInch()) / 96.0f : 1.0f;
  else if (Canvas)
    scale = float(ScreenLogPixels) / 96.0f;
  else
    scale = float(Screen ? Screen->PixelsPerInch() : 96) / 96.0f;
  // A resolution of 0 would give a factor of 0 and collapse whatever is multiplied by it, so it
  // falls back to 1.
  return scale == 0 ? 1.0f : scale;
}

int DigitHeight(int PixelsPerInch, int Size) {
  TBitmap bitmap;
  TCanvas* canvas = bitmap.Canvas();
  // The default font at the size in pixels that Size points take at that resolution.
  TFont defaults;
  canvas->Font()->Assign(&defaults);
  // A point is 1/72 inch, so 9 points take 12 pixels at 96 per inch and 18 at 144. The height is
  // negative by the font convention in which that means character height without the internal
  // leading.
  canvas->Font()->SetHeight(-int(std::lround(Size * PixelsPerInch / 72.0)));
  return canvas->TextHeight(QStringLiteral("0"));
}

float GetDpiFontScale(int PixelsPerInch, bool Enabled) {
  if (!Enabled) return 1.0f;
  if (PixelsPerInch <= 0) PixelsPerInch = Screen ? Screen->PixelsPerInch() : 96;
  if (PixelsPerInch == 96) return 1.0f;
  // The factor comes from measured digit heights rather than from PixelsPerInch / 96, so it
  // follows the font's real, whole-pixel steps. A zero height at either resolution ends in 1.
  const int base = DigitHeight(96, 9);
  const float scale = base > 0 ? float(DigitHeight(PixelsPerInch, 9)) / float(base) : 0.0f;
  return scale > 0 ? scale : 1.0f;
}

int ScaleCanvasFont(TCanvas* Canvas, TFont* Font, float Factor) {
  TFont* font = Canvas->Font();
  font->Assign(Font);
  // Set after Assign, which would otherwise overwrite it. The sign of the height is kept: -12 at a
  // factor of 1.5 becomes -18.
  font->SetHeight(int(std::lround(Font->Height() * double(Factor))));
  return font->Size();
}

bool TCustomStyleServices::Enabled() const { return qApp && QApplication::style(); }

String TCustomStyleServices::Name() const {
  if (!Enabled()) return {};
  const String name = QApplication::style()->name();
  // The factory's spelling ("Windows", "Fusion") rather than the style's own lower case.
  for (const String& key : QStyleFactory::keys())
    if (key.compare(name, Qt::CaseInsensitive) == 0) return key;
  return name;
}

bool TCustomStyleServices::IsCustomStyleActive() const {
  // Enabled comes first because it establishes that there is a style to ask for its standard
  // palette.
  return Enabled() && QApplication::palette() != QApplication::style()->standardPalette();
}

TColor TCustomStyleServices::GetStyleColor(TStyleColor Color) const {
  if (!qGuiApp) return clBlack;
  const QPalette palette = QGuiApplication::palette();
  QPalette::ColorRole role = QPalette::Base;
  switch (Color) {
    case scEdit: role = QPalette::Base; break;
    case scEditText: role = QPalette::Text; break;
    case scBorder: role = QPalette::Mid; break;
    case scHighlight: role = QPalette::Highlight; break;
    case scHighlightText: role = QPalette::HighlightedText; break;
    case scPanel: role = QPalette::Window; break;
  }
  // The Active group is fixed, so the colours do not change when the window loses the focus.
  return QColorToColor(palette.color(QPalette::Active, role));
}

TCustomStyleServices* StyleServices() {
  static TCustomStyleServices services;
  return &services;
}

// Services matters only when Strict, and null then stands for the application's own services. The
// loose test asks Enabled first, because the empty name of disabled services would otherwise
// differ from "Windows" and pass as styled.
bool IsStyledServices(const TCustomStyleServices* Services, bool Strict) {
  if (!Strict) {
    const TCustomStyleServices* app = StyleServices();
    return app->Enabled() && app->Name().compare(u"Windows", Qt::CaseInsensitive) != 0;
  }
  const String name = Services ? Services->Name() : StyleServices()->Name();
  return name.compare(u"Windows10", Qt::CaseInsensitive) != 0 &&
         name.compare(u"Mountain_Mist", Qt::CaseInsensitive) != 0;
}

// A form is searched directly and a control through its parent form; other components get Default.
// Only components owned directly by the form are looked at, in their order, and stylers that are
// disabled or set to tsCustom are passed over in favour of a later one.
TVeskarnStyle GetFormStylerStyle(TComponent* AComponent, TVeskarnStyle Default) {
  if (!AComponent) return Default;
  TCustomForm* form = Is<TCustomForm>(AComponent);
  if (!form)
    if (auto* control = Is<TControl>(AComponent)) form = GetParentForm(control, true);
  if (!form) return Default;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* styler = Is<TScrFormStyler>(form->Components(i));
        styler && styler->Enabled() && styler->Style() != tsCustom)
      return styler->Style();
  return Default;
}

}  // namespace orv
