#pragma once
// The editor's appearance and behaviour settings as plain values, and the editor settings file:
// one INI section "Memo Settings" that the editor saves and loads (the host offers no command
// for it; it is part of the editor's interface). The on-screen editor keeps its appearance
// settings in a TScrMemoSettings and applies them when it paints; the editing core keeps its
// own editing settings and exchanges them through TScrMemoCore::Settings / ApplySettings.
//
// Colours are the class library's values ($00BBGGRR, system colours $FF000000 plus an index,
// clNone $1FFFFFFF); font styles are TMemoFontStyle masks.

#include "source/memo/memo_print.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_types.h"

namespace orv {

class TCustomIniFile;

enum TAutoHintParameters : uint8_t { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition : uint8_t { hpBelowCode, hpAboveCode };

struct TMemoActiveLineSettings {
  int32_t ActiveLineColor, ActiveLineTextColor;
  bool ShowActiveLine = false, ShowActiveLineIndicator = false;
  bool operator==(const TMemoActiveLineSettings&) const = default;
};

struct TMemoGutterSettings {
  bool ShowGutter = true;  // the gutter's Visible
  int DigitCount = 4;
  int32_t GutterColor, GutterColorTo;
  int GutterMargin = 45, GutterWidth = 45;
  bool ShowLineNumbers = true;
  int LineNumberStart = 1;
  int32_t LineNumberTextColor;
  bool ShowLeadingZeros = false;
  TMemoFontSettings Font;
  String NumberSuffix;
  // Numbers only on lines whose number is a multiple of this (and on the caret line); ticks
  // on the others.
  int LineNumberAt = 1;
  int32_t ModifiedColor, ModifiedColorBkg;  // bars of modified and of saved lines
  int32_t BorderColor;  // the line at the gutter's right edge
  bool operator==(const TMemoGutterSettings&) const = default;
};

struct TMemoCompletionSettings {
  bool Active = true;
  int32_t Color, ColorEvent, ColorFunc, ColorIdentifier, ColorMethod, ColorProc, ColorVar;
  int32_t ColorProp;
  int Delay = 500;
  bool ShowImages = false, SizeDropDown = true;
  int Width = 200;
  TMemoFontSettings Font;
  bool AutoDisplay = true;     // the delayed list after a start-token character
  bool AutoWidth = true;       // width from the entries instead of Width
  bool FromFirstChar = true;   // the typed prefix matches from the first character
  bool KeepLastSize = false;   // keep the size the user gave the list
  int Height = 100;            // pixels at 96 dpi
  int MaxWidth = 0;            // 0: no bound
  String StartToken = QStringLiteral("(.");
  bool operator==(const TMemoCompletionSettings&) const = default;
};

// The defaults are those of a newly created editor.
struct TScrMemoSettings {
  TScrMemoSettings();

  TMemoActiveLineSettings ActiveLineSettings;
  TMemoGutterSettings Gutter;
  TMemoCompletionSettings AutoCompletion;
  int AutoHintParameterDelay = 2500;
  TAutoHintParameters AutoHintParameters = hpAuto;
  TAutoHintParameterPosition AutoHintParameterPosition = hpBelowCode;
  bool AutoIndent = true;
  int32_t BkColor, BlockColor, BlockLineColor, BreakpointColor, BreakpointTextColor;
  bool BlockShow = true;
  bool CaseSensitive = false;
  bool DelErase = true;
  bool EnhancedHomeKey = false;
  TMemoFontSettings Font;
  bool HiddenCaret = false;
  bool HideSelection = false;
  bool ReadOnly = false;
  int RightMargin = 80;
  int32_t RightMarginColor;
  bool ShowRightMargin = true;
  bool SmartTabs = false;
  int TabSize = 4;
  bool TrimTrailingSpaces = false;
  int UndoLimit = 100;
  bool UrlAware = true;
  TCharStyleValue UrlStyle;
  bool UseStyler = true;
  bool WantTab = true;
  TWordWrapStyle WordWrap = wwNone;
  TPrintOptions PrintOptions;
  int DefaultMarkerImageIndex = -1;
  bool UseDefaultMarkerImageIndex = false;

  bool operator==(const TScrMemoSettings&) const = default;
};

// How colours are written and read: a colour constant name when one fits, else a number.
// The GUI layer installs the class library's colour names; until then colours are written as
// "$" and eight hexadecimal digits and read as numbers ("$FF", "255").
struct TMemoColorText {
  String (*ToText)(int32_t Color);
  // EConvertError for a text that names no colour.
  int32_t (*FromText)(const String& Text);
};
void SetMemoColorText(const TMemoColorText& Converter);
const TMemoColorText& MemoColorText();

inline constexpr const char* MemoSettingsSection = "Memo Settings";

// Every key, in the order of the file, into the section (other sections and keys stay).
void WriteMemoSettings(const TScrMemoSettings& Settings, TCustomIniFile& Ini);
// Each key read with the current value as its default; styles only add; the hint and wrap
// enumerations fall back as the file's readers always have. EConvertError (nothing changed)
// for a colour text that names no colour.
void ReadMemoSettings(TScrMemoSettings& Settings, const TCustomIniFile& Ini);
// Written whole or not at all.
void SaveMemoSettingsToFile(const TScrMemoSettings& Settings, const String& FileName);
// False, and nothing changed, when the file does not exist.
bool LoadMemoSettingsFromFile(TScrMemoSettings& Settings, const String& FileName);

// Font styles as the file writes them: "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"
// concatenated, and read back by the names found anywhere in the text.
String FontStyleText(uint8_t Style);
uint8_t FontStyleFromText(const String& Text);

}  // namespace orv
