// The editor settings file. One table of keys (VisitSettings) drives both writing and reading,
// so the order of the file and the set of keys cannot drift apart.

#include "source/memo/memo_settings.h"

#include "platform/classes/inifiles.h"
#include "platform/gui/graphics.h"  // the colour constants only: nothing of the GUI is linked
#include "platform/rtl/filenames.h"
#include "platform/rtl/sysutils.h"

namespace orv {

namespace {

// The default converter pair, in use until SetMemoColorText installs another. 255 is written as
// "$000000FF", and StrToInt takes the "$" as the mark of a hexadecimal number.
String HexColorText(int32_t Color) { return u'$' + IntToHex(Color, 8); }
int32_t NumericColor(const String& Text) { return StrToInt(Text); }

// Holds the one converter that all settings share. As a static inside a function it is set up on
// first use, so it can be replaced even during the start-up of other static objects.
TMemoColorText& ColorTextHook() {
  static TMemoColorText converter{&HexColorText, &NumericColor};
  return converter;
}

TMemoFontSettings MakeFont(const char* Name, int32_t Color, int Size) {
  return {QString::fromLatin1(Name), Color, Size, 0};
}

// The place of a name is its bit: "fsUnderline" at index 2 stands for the value 4. No name may
// contain another, since FontStyleFromText looks for them anywhere in the text.
constexpr const char* StyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// The value serves as the index into the names; one beyond the table gives an empty text instead
// of a read past its end.
template <class TEnum, size_t N>
String EnumText(TEnum Value, const char* const (&Names)[N]) {
  return size_t(Value) < N ? QString::fromLatin1(Names[size_t(Value)]) : String();
}

// These tables must keep the order of their enumerations: the writer indexes them by value, and
// the hint and wrap readers cast the index back.
constexpr const char* HintNames[] = {"hpAuto", "hpManual", "hpNone"};
constexpr const char* PositionNames[] = {"hpBelowCode", "hpAboveCode"};
constexpr const char* WrapNames[] = {"wwNone", "wwClientWidth", "wwRightMargin"};

// Every key in the order of the file, with the form of its value.
// TSettings is const for the writer.
template <class TSettings, class V>
void VisitSettings(TSettings& S, V& Visit) {
  // With a const TSettings these references are const and the writer gets values; otherwise the
  // reader gets the members themselves to change. A member without a line in this function, such
  // as LineNumberAt or ColorProp, is neither saved nor loaded and keeps its value when a file is
  // read.
  auto& a = S.ActiveLineSettings;
  Visit.Color("ActiveLineColor", a.ActiveLineColor);
  Visit.Color("ActiveLineTextColor", a.ActiveLineTextColor);
  Visit.Bool("ShowActiveLine", a.ShowActiveLine);
  Visit.Bool("ShowActiveLineIndicator", a.ShowActiveLineIndicator);
  auto& g = S.Gutter;
  Visit.Bool("ShowGutter", g.ShowGutter);
  Visit.Int("GutterDigitCount", g.DigitCount);
  Visit.Color("GutterColor", g.GutterColor);
  Visit.Color("GutterColorTo", g.GutterColorTo);
  Visit.Int("GutterMargin", g.GutterMargin);
  Visit.Int("GutterWidth", g.GutterWidth);
  Visit.Bool("ShowLineNumbers", g.ShowLineNumbers);
  Visit.Int("LineNumberStart", g.LineNumberStart);
  Visit.Color("LineNumberTextColor", g.LineNumberTextColor);
  Visit.Bool("ShowLeadingZeros", g.ShowLeadingZeros);
  Visit.Str("GutterFontName", g.Font.Name);
  Visit.Color("GutterFontColor", g.Font.Color);
  Visit.Int("GutterFontSize", g.Font.Size);
  Visit.Str("GutterNumberSuffix", g.NumberSuffix);
  Visit.Style("GutterFontStyle", g.Font.Style);
  auto& c = S.AutoCompletion;
  Visit.Bool("AutoCompletionActive", c.Active);
  Visit.Color("AutoCompletionColor", c.Color);
  Visit.Color("AutoCompletionColorEvent", c.ColorEvent);
  Visit.Color("AutoCompletionColorFunc", c.ColorFunc);
  Visit.Color("AutoCompletionColorIdentifier", c.ColorIdentifier);
  Visit.Color("AutoCompletionColorMethod", c.ColorMethod);
  Visit.Color("AutoCompletionColorProc", c.ColorProc);
  Visit.Color("AutoCompletionColorVar", c.ColorVar);
  Visit.Int("AutoCompletionDelay", c.Delay);
  Visit.Bool("AutoCompletionShowImages", c.ShowImages);
  Visit.Bool("AutoCompletionSizeDropDown", c.SizeDropDown);
  Visit.Int("AutoCompletionWidth", c.Width);
  Visit.Str("AutoCompletionFontName", c.Font.Name);
  Visit.Color("AutoCompletionFontColor", c.Font.Color);
  Visit.Int("AutoCompletionFontSize", c.Font.Size);
  Visit.Style("AutoCompletionFontStyle", c.Font.Style);
  Visit.Int("AutoHintParameterDelay", S.AutoHintParameterDelay);
  Visit.HintParameters("AutoHintParameters", S.AutoHintParameters);
  Visit.HintPosition("AutoHintParameterPosition", S.AutoHintParameterPosition);
  Visit.Bool("AutoIndent", S.AutoIndent);
  Visit.Color("BkColor", S.BkColor);
  Visit.Color("BlockColor", S.BlockColor);
  Visit.Color("BlockLineColor", S.BlockLineColor);
  Visit.Color("BreakpointColor", S.BreakpointColor);
  Visit.Color("BreakpointTextColor", S.BreakpointTextColor);
  Visit.Bool("BlockShow", S.BlockShow);
  Visit.Bool("CaseSensitive", S.CaseSensitive);
  Visit.Bool("DelErase", S.DelErase);
  Visit.Bool("EnhancedHomeKey", S.EnhancedHomeKey);
  Visit.Str("FontName", S.Font.Name);
  Visit.Color("FontColor", S.Font.Color);
  Visit.Int("FontSize", S.Font.Size);
  Visit.Style("FontStyle", S.Font.Style);
  Visit.Bool("HiddenCaret", S.HiddenCaret);
  Visit.Bool("HideSelection", S.HideSelection);
  Visit.Bool("ReadOnly", S.ReadOnly);
  Visit.Int("RightMargin", S.RightMargin);
  Visit.Color("RightMarginColor", S.RightMarginColor);
  Visit.Bool("ShowRightMargin", S.ShowRightMargin);
  Visit.Bool("SmartTabs", S.SmartTabs);
  Visit.Int("TabSize", S.TabSize);
  // The key's spelling differs from the member's and is part of the file format: with another
  // spelling, the value in existing files would no longer be found.
  Visit.Bool("TrimTralingSpaces", S.TrimTrailingSpaces);
  Visit.Int("UndoLimit", S.UndoLimit);
  Visit.Bool("URLAware", S.UrlAware);
  Visit.Color("URLBKColor", S.UrlStyle.BkColor);
  Visit.Color("URLTextColor", S.UrlStyle.TextColor);
  Visit.Style("URLStyleStyle", S.UrlStyle.Style);
  Visit.Bool("UseStyler", S.UseStyler);
  Visit.Bool("WantTab", S.WantTab);
  Visit.WordWrap("WordWrap", S.WordWrap);
  auto& p = S.PrintOptions;
  Visit.Int("PrintMarginLeft", p.MarginLeft);
  Visit.Int("PrintMarginRight", p.MarginRight);
  Visit.Int("PrintMarginTop", p.MarginTop);
  Visit.Int("PrintMarginBottom", p.MarginBottom);
  Visit.Str("PrintJobName", p.JobName);
  Visit.Bool("PrintPageNr", p.PageNr);
  Visit.Str("PrintPagePrefix", p.PagePrefix);
  Visit.Bool("PrintLineNumbers", p.PrintLineNumbers);
  Visit.Str("PrintTitle", p.Title);
  Visit.Int("DefaultMarkerImageIndex", S.DefaultMarkerImageIndex);
  Visit.Bool("UseDefaultMarkerImageIndex", S.UseDefaultMarkerImageIndex);
}

// Turns each form of value into an INI entry under the one section. It changes only the
// TCustomIniFile it was given, which it doesn't own; saving that to disk is left to the caller.
class TSettingsWriter {
public:
  explicit TSettingsWriter(TCustomIniFile& Ini) : FIni(Ini) {}
  void Str(const char* Key, const String& V) { Write(Key, V); }
  void Int(const char* Key, int V) { FIni.WriteInteger(Section(), Key, V); }
  void Bool(const char* Key, bool V) { FIni.WriteBool(Section(), Key, V); }
  // The text depends on the converter installed at this moment, so a file written with colour
  // names needs a converter that knows them when it is read.
  void Color(const char* Key, int32_t V) { Write(Key, MemoColorText().ToText(V)); }
  void Style(const char* Key, uint8_t V) { Write(Key, FontStyleText(V)); }
  void HintParameters(const char* Key, TAutoHintParameters V) {
    Write(Key, EnumText(V, HintNames));
  }
  void HintPosition(const char* Key, TAutoHintParameterPosition V) {
    Write(Key, EnumText(V, PositionNames));
  }
  void WordWrap(const char* Key, TWordWrapStyle V) { Write(Key, EnumText(V, WrapNames)); }

private:
  static String Section() { return QString::fromLatin1(MemoSettingsSection); }
  void Write(const char* Key, const String& V) { FIni.WriteString(Section(), Key, V); }
  TCustomIniFile& FIni;
};

// Every key read with the current value as its default, so a missing key changes nothing;
// the three enumerations are the exception, as the file's readers have always had them.
class TSettingsReader {
public:
  // Keeps a reference only, so the INI object must outlive the reader.
  explicit TSettingsReader(const TCustomIniFile& Ini) : FIni(Ini) {}
  void Str(const char* Key, String& V) { V = Read(Key, V); }
  void Int(const char* Key, int& V) { V = FIni.ReadInteger(Section(), Key, V); }
  void Bool(const char* Key, bool& V) { V = FIni.ReadBool(Section(), Key, V); }
  void Color(const char* Key, int32_t& V) {
    // An empty default tells a missing key apart from a colour. Missing and empty entries both
    // leave the value alone and never reach the converter, which may throw on a text it can't
    // read.
    const String text = Read(Key, String());
    if (!text.isEmpty()) V = MemoColorText().FromText(text);
  }
  // Styles named in the file are added; none is taken away.
  void Style(const char* Key, uint8_t& V) { V |= FontStyleFromText(Read(Key, String())); }
  // A missing key counts as "hpAuto" and so overwrites the current value, while an unknown text
  // matches no name and leaves it as it was.
  void HintParameters(const char* Key, TAutoHintParameters& V) {
    const String text = Read(Key, QStringLiteral("hpAuto"));
    for (size_t i = 0; i < std::size(HintNames); ++i)
      if (text == QLatin1String(HintNames[i])) V = TAutoHintParameters(i);
  }
  void HintPosition(const char* Key, TAutoHintParameterPosition& V) {
    // Any text but exactly "hpBelowCode", even an empty one, gives hpAboveCode; only a missing key
    // falls back to hpBelowCode.
    V = Read(Key, QStringLiteral("hpBelowCode")) == QLatin1String("hpBelowCode") ? hpBelowCode
                                                                                 : hpAboveCode;
  }
  // Works as HintParameters does: a missing key sets wwNone, an unknown name changes nothing.
  void WordWrap(const char* Key, TWordWrapStyle& V) {
    const String text = Read(Key, QStringLiteral("wwNone"));
    for (size_t i = 0; i < std::size(WrapNames); ++i)
      if (text == QLatin1String(WrapNames[i])) V = TWordWrapStyle(i);
  }

private:
  static String Section() { return QString::fromLatin1(MemoSettingsSection); }
  String Read(const char* Key, const String& Default) const {
    return FIni.ReadString(Section(), Key, Default);
  }
  const TCustomIniFile& FIni;
};

}  // namespace

// Sets the members that have no initialiser in the header. A new colour field needs a line here
// too, or it holds an indeterminate value that would be compared by operator== and perhaps written
// to the file.
TScrMemoSettings::TScrMemoSettings() {
  ActiveLineSettings.ActiveLineColor = clNavy;
  ActiveLineSettings.ActiveLineTextColor = clYellow;
  Gutter.GutterColor = clBtnFace;
  Gutter.GutterColorTo = clWhite;
  Gutter.LineNumberTextColor = clBlack;
  Gutter.ModifiedColor = clYellow;
  Gutter.ModifiedColorBkg = clLime;
  Gutter.BorderColor = clGray;
  Gutter.Font = MakeFont("Courier New", clWindowText, 10);
  AutoCompletion.Color = clWindow;
  AutoCompletion.ColorEvent = clRed;
  AutoCompletion.ColorFunc = clNavy;
  AutoCompletion.ColorIdentifier = clTeal;
  AutoCompletion.ColorMethod = clNavy;
  AutoCompletion.ColorProc = clNavy;
  AutoCompletion.ColorVar = clBlue;
  AutoCompletion.ColorProp = clTeal;
  AutoCompletion.Font = MakeFont("Tahoma", clWindowText, 8);
  BkColor = clWhite;
  BlockColor = clAqua;
  BlockLineColor = clNone;
  BreakpointColor = clRed;
  BreakpointTextColor = clWhite;
  Font = MakeFont("Courier New", clBlack, 10);
  // All three channels are equal, so the blue-green-red order of the colour values makes no
  // difference here.
  RightMarginColor = 0xE2E2E2;
  UrlStyle = {clBlue, clWhite, mfsUnderline};
}

// Takes effect for later reads and writes of all settings; values already read stay as they are.
void SetMemoColorText(const TMemoColorText& Converter) { ColorTextHook() = Converter; }

const TMemoColorText& MemoColorText() { return ColorTextHook(); }

// Joins the names of the set bits without a separator: 5, bits 1 and 4, gives "fsBoldfsUnderline".
// Bits beyond the four names are left out, and no style gives an empty text.
String FontStyleText(uint8_t Style) {
  String text;
  for (size_t i = 0; i < std::size(StyleNames); ++i)
    if (Style & (1 << i)) text += QLatin1String(StyleNames[i]);
  return text;
}

// The reverse of FontStyleText, but neither order nor separators matter: "fsUnderline, fsBold"
// also gives 5. Unknown words are ignored, while the names must match in case.
uint8_t FontStyleFromText(const String& Text) {
  uint8_t style = 0;
  for (size_t i = 0; i < std::size(StyleNames); ++i)
    if (Text.contains(QLatin1String(StyleNames[i]))) style |= uint8_t(1 << i);
  return style;
}

void WriteMemoSettings(const TScrMemoSettings& Settings, TCustomIniFile& Ini) {
  TSettingsWriter writer(Ini);
  VisitSettings(Settings, writer);
}

void ReadMemoSettings(TScrMemoSettings& Settings, const TCustomIniFile& Ini) {
  // All keys are read into a copy that is handed over only at the end, so an exception from a
  // colour halfway through leaves the caller's settings untouched.
  TScrMemoSettings read = Settings;
  TSettingsReader reader(Ini);
  VisitSettings(read, reader);
  Settings = std::move(read);
}

void SaveMemoSettingsToFile(const TScrMemoSettings& Settings, const String& FileName) {
  // Opening the INI object on the same name takes in what the file already holds, so its other
  // sections are written back with the new values.
  TMemIniFile ini(FileName);
  WriteMemoSettings(Settings, ini);
  // Up to here the values exist only in memory; this call writes the file.
  ini.UpdateFile();
}

bool LoadMemoSettingsFromFile(TScrMemoSettings& Settings, const String& FileName) {
  // Reading on without a file would not be harmless: with no keys at all, the three enumerations
  // would still be set to their fallbacks.
  if (!FileExists(FileName)) return false;
  const TMemIniFile ini(FileName);
  ReadMemoSettings(Settings, ini);
  return true;
}

}  // namespace orv
