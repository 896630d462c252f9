// The editor settings file: keys and their order, value forms, a round trip of every setting,
// the loading rules for missing and unknown values, styles that only add, other sections kept,
// and the editing core taking the values without its setters' side effects.

#include "source/memo/memo_settings.h"

#include "platform/classes/inifiles.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "tests/memo/memo_test_support.h"

#ifdef ORV_MEMO_TESTS_WITH_GUI
#include "platform/gui/graphics.h"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

using namespace memotest;

// Each test gets its own temporary directory, which is deleted with the fixture. FileLines and
// Keys look at the raw text of the file, while Value reads it back through TMemIniFile.
class MemoSettingsFile : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  String Path(const char* Name = "memo.ini") const { return Dir.filePath(Name); }
  // Opened without text mode, so the bytes reach the file unchanged and a test decides about line
  // ends itself. A failed ASSERT leaves this helper, not the calling test.
  void Write(const String& FileName, const QByteArray& Text) {
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
  }
  // Splits at \r\n only, so a file written with bare \n would come back as one line and fail the
  // comparisons. Blank lines are dropped.
  QStringList FileLines(const String& FileName) const {
    QFile f(FileName);
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // Keys of the file, in order.
  QStringList Keys(const String& FileName) const {
    QStringList keys;
    // Section headers hold no equals sign and are passed over. The key is the part before the
    // first one, so a value may contain more of them.
    for (const String& line : FileLines(FileName))
      if (line.contains(u'=')) keys << line.section(u'=', 0, 0);
    return keys;
  }
  // Opens the file anew on each call, so it sees what was last saved. The question mark tells a
  // missing key from one with an empty value, such as FontStyle.
  String Value(const String& FileName, const String& Key) const {
    TMemIniFile ini(FileName);
    return ini.ReadString(QString::fromLatin1(MemoSettingsSection), Key, QStringLiteral("?"));
  }
};

TEST_F(MemoSettingsFile, EveryKeyInOrderWithItsValueForm) {
  SaveMemoSettingsToFile(TScrMemoSettings(), Path());
  // The list is compared in order, so a new setting has to be entered at the place where it is
  // written. The strings are the file format: TrimTralingSpaces and URLStyleStyle must keep their
  // spelling, or the values in existing files would no longer be found.
  const QStringList expected = {
      "ActiveLineColor", "ActiveLineTextColor", "ShowActiveLine", "ShowActiveLineIndicator",
      "ShowGutter", "GutterDigitCount", "GutterColor", "GutterColorTo", "GutterMargin",
      "GutterWidth", "ShowLineNumbers", "LineNumberStart", "LineNumberTextColor",
      "ShowLeadingZeros", "GutterFontName", "GutterFontColor", "GutterFontSize",
      "GutterNumberSuffix", "GutterFontStyle", "AutoCompletionActive", "AutoCompletionColor",
      "AutoCompletionColorEvent", "AutoCompletionColorFunc", "AutoCompletionColorIdentifier",
      "AutoCompletionColorMethod", "AutoCompletionColorProc", "AutoCompletionColorVar",
      "AutoCompletionDelay", "AutoCompletionShowImages", "AutoCompletionSizeDropDown",
      "AutoCompletionWidth", "AutoCompletionFontName", "AutoCompletionFontColor",
      "AutoCompletionFontSize", "AutoCompletionFontStyle", "AutoHintParameterDelay",
      "AutoHintParameters", "AutoHintParameterPosition", "AutoIndent", "BkColor", "BlockColor",
      "BlockLineColor", "BreakpointColor", "BreakpointTextColor", "BlockShow", "CaseSensitive",
      "DelErase", "EnhancedHomeKey", "FontName", "FontColor", "FontSize", "FontStyle",
      "HiddenCaret", "HideSelection", "ReadOnly", "RightMargin", "RightMarginColor",
      "ShowRightMargin", "SmartTabs", "TabSize", "TrimTralingSpaces", "UndoLimit", "URLAware",
      "URLBKColor", "URLTextColor", "URLStyleStyle", "UseStyler", "WantTab", "WordWrap",
      "PrintMarginLeft", "PrintMarginRight", "PrintMarginTop", "PrintMarginBottom",
      "PrintJobName", "PrintPageNr", "PrintPagePrefix", "PrintLineNumbers", "PrintTitle",
      "DefaultMarkerImageIndex", "UseDefaultMarkerImageIndex"};
  EXPECT_EQ(Keys(Path()), expected);
  EXPECT_EQ(FileLines(Path()).first(), "[Memo Settings]");

  // One sample or more of each form: booleans as 1 and 0, enumerations by their names, styles as
  // names with nothing written for none, and colours as a dollar sign with eight hex digits.
  const struct {
    const char* Key;
    const char* Text;
  } forms[] = {
      {"ShowGutter", "1"},          {"ShowActiveLine", "0"},      {"TabSize", "4"},
      {"FontName", "Courier New"},  {"URLStyleStyle", "fsUnderline"},
      {"FontStyle", ""},            {"AutoHintParameters", "hpAuto"},
      {"AutoHintParameterPosition", "hpBelowCode"}, {"WordWrap", "wwNone"},
      {"BkColor", "$00FFFFFF"},     {"RightMarginColor", "$00E2E2E2"},
      {"AutoHintParameterDelay", "2500"}, {"DefaultMarkerImageIndex", "-1"},
  };
  for (const auto& f : forms) EXPECT_EQ(Value(Path(), f.Key), f.Text) << f.Key;
}

// Feeds the round trip below. A field left at its default here would seem restored even if it were
// never saved, so a new setting needs a line here with a value unlike its default.
TScrMemoSettings EverythingChanged() {
  TScrMemoSettings s;
  s.ActiveLineSettings = {0x010203, 0x040506, true, true};
  s.Gutter.ShowGutter = false;
  s.Gutter.DigitCount = 6;
  s.Gutter.GutterColor = 0x111111;
  s.Gutter.GutterColorTo = 0x1FFFFFFF;
  s.Gutter.GutterMargin = 30;
  s.Gutter.GutterWidth = 60;
  s.Gutter.ShowLineNumbers = false;
  s.Gutter.LineNumberStart = 0;
  s.Gutter.LineNumberTextColor = 0x222222;
  s.Gutter.ShowLeadingZeros = true;
  s.Gutter.Font = {"Arial", 0x333333, 12, mfsBold | mfsStrikeOut};
  s.Gutter.NumberSuffix = ":";
  s.AutoCompletion.Active = false;
  s.AutoCompletion.Color = 0x444444;
  // The six colours get different numbers, so two keys swapped between saving and loading would
  // show. The margins in PrintOptions, 1 to 4, do the same.
  s.AutoCompletion.ColorEvent = 0x1;
  s.AutoCompletion.ColorFunc = 0x2;
  s.AutoCompletion.ColorIdentifier = 0x3;
  s.AutoCompletion.ColorMethod = 0x4;
  s.AutoCompletion.ColorProc = 0x5;
  s.AutoCompletion.ColorVar = 0x6;
  s.AutoCompletion.Delay = 0;
  s.AutoCompletion.ShowImages = true;
  s.AutoCompletion.SizeDropDown = false;
  s.AutoCompletion.Width = 321;
  // The accented letter shows that text outside ASCII survives being written and read.
  s.AutoCompletion.Font = {QString::fromUtf8("Bitstream Véra"), 0x555555, 9, mfsItalic};
  s.AutoHintParameterDelay = 0;
  s.AutoHintParameters = hpNone;
  s.AutoHintParameterPosition = hpAboveCode;
  s.AutoIndent = false;
  s.BkColor = 0x0F0F0F;
  s.BlockColor = 0x0E0E0E;
  s.BlockLineColor = 0x0D0D0D;
  s.BreakpointColor = 0x0C0C0C;
  s.BreakpointTextColor = 0x0B0B0B;
  s.BlockShow = false;
  s.CaseSensitive = true;
  s.DelErase = false;
  s.EnhancedHomeKey = true;
  s.Font = {"DejaVu Sans Mono", 0x0A0A0A, 11, mfsBold | mfsItalic | mfsUnderline};
  s.HiddenCaret = true;
  s.HideSelection = true;
  s.ReadOnly = true;
  s.RightMargin = 72;
  s.RightMarginColor = 0x090909;
  s.ShowRightMargin = false;
  s.SmartTabs = true;
  s.TabSize = 2;
  s.TrimTrailingSpaces = true;
  s.UndoLimit = 50;
  s.UrlAware = false;
  s.UrlStyle = {0x080808, 0x070707, mfsBold};
  s.UseStyler = false;
  s.WantTab = false;
  s.WordWrap = wwRightMargin;
  s.PrintOptions = {"job", "title", true, true, 1, 2, 3, 4, "Page"};
  s.DefaultMarkerImageIndex = 3;
  s.UseDefaultMarkerImageIndex = true;
  return s;
}

TEST_F(MemoSettingsFile, ASavedFileRestoresEverySetting) {
  const TScrMemoSettings changed = EverythingChanged();
  // If both were equal, the comparison at the end would pass without anything being loaded.
  ASSERT_NE(changed, TScrMemoSettings());
  SaveMemoSettingsToFile(changed, Path());
  // Loaded into settings without styles, so that the styles' adding shows nothing extra.
  TScrMemoSettings loaded;
  // The default URL style is underlined and the saved one is bold. Loading combines them, so
  // without this line the result would be both and differ from what was saved.
  loaded.UrlStyle.Style = 0;
  ASSERT_TRUE(LoadMemoSettingsFromFile(loaded, Path()));
  EXPECT_EQ(loaded, changed);
}

TEST_F(MemoSettingsFile, StylesOnlyAdd) {
  // The names are joined without a separator, in this fixed order. Reading does not depend on it:
  // the file below has italic before bold.
  EXPECT_EQ(FontStyleText(mfsBold | mfsItalic | mfsUnderline | mfsStrikeOut),
            "fsBoldfsItalicfsUnderlinefsStrikeOut");
  Write(Path(), "[Memo Settings]\r\nFontStyle=fsItalicfsBold\r\nURLStyleStyle=\r\n");
  TScrMemoSettings s;
  // Underline is set beforehand and not named in the file. It stays, and the two styles from the
  // file join it.
  s.Font.Style = mfsUnderline;
  ASSERT_TRUE(LoadMemoSettingsFromFile(s, Path()));
  EXPECT_EQ(s.Font.Style, mfsUnderline | mfsItalic | mfsBold);
  EXPECT_EQ(s.UrlStyle.Style, mfsUnderline) << "an empty style takes nothing away";
}

TEST_F(MemoSettingsFile, MissingAndUnknownValues) {
  // Wrap, Hints and Position are the values expected after loading, starting from the ones set in
  // the loop.
  struct {
    const char* Name;
    QByteArray Body;
    TWordWrapStyle Wrap;
    TAutoHintParameters Hints;
    TAutoHintParameterPosition Position;
  } cases[] = {
      {"missing keys", "FontName=Arial\r\n", wwNone, hpAuto, hpBelowCode},
      {"unknown names keep the wrap and the hints",
       "WordWrap=wwSometimes\r\nAutoHintParameters=hpNever\r\n"
       "AutoHintParameterPosition=hpBeside\r\n",
       wwRightMargin, hpNone, hpAboveCode},
      {"names", "WordWrap=wwClientWidth\r\nAutoHintParameters=hpManual\r\n", wwClientWidth,
       hpManual, hpBelowCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(Path(), "[Memo Settings]\r\n" + c.Body);
    TScrMemoSettings s;
    // The starting values differ from the defaults, which shows two rules apart. A missing key for
    // one of these three enumerations puts back the default, so the wrap goes from wwRightMargin
    // to wwNone. An unknown name leaves the starting value alone.
    s.WordWrap = wwRightMargin;
    s.AutoHintParameters = hpNone;
    s.AutoHintParameterPosition = hpAboveCode;
    // Plain numbers follow another rule than the enumerations: TabSize is in none of the files and
    // stays 8 instead of going back to 4.
    s.TabSize = 8;
    ASSERT_TRUE(LoadMemoSettingsFromFile(s, Path()));
    EXPECT_EQ(s.WordWrap, c.Wrap);
    EXPECT_EQ(s.AutoHintParameters, c.Hints);
    EXPECT_EQ(s.AutoHintParameterPosition, c.Position);
    EXPECT_EQ(s.TabSize, 8) << "a missing key keeps the setting";
  }
}

TEST_F(MemoSettingsFile, NoFileChangesNothing) {
  TScrMemoSettings s = EverythingChanged();
  // A missing file is reported by the return value, not by an exception, and the settings passed
  // in stay whole.
  EXPECT_FALSE(LoadMemoSettingsFromFile(s, Path("absent.ini")));
  EXPECT_EQ(s, EverythingChanged());
}

TEST_F(MemoSettingsFile, AColourNamingNoColourChangesNothing) {
  // TabSize is valid and comes before the bad colour. It must not reach the settings either: a
  // load that throws leaves the caller's object as it was, not half filled.
  Write(Path(), "[Memo Settings]\r\nTabSize=2\r\nBkColor=clNoSuchColour\r\n");
  TScrMemoSettings s;
  EXPECT_THROW(LoadMemoSettingsFromFile(s, Path()), EConvertError);
  EXPECT_EQ(s, TScrMemoSettings());
}

TEST_F(MemoSettingsFile, OtherSectionsAndKeysStay) {
  // Saving merges into the existing file. The other section and the unknown key Mine survive,
  // while TabSize goes from 7 to the default 4.
  Write(Path(), "[Recent]\r\nFile1=a.psc\r\n[Memo Settings]\r\nMine=1\r\nTabSize=7\r\n");
  SaveMemoSettingsToFile(TScrMemoSettings(), Path());
  TMemIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Recent", "File1", ""), "a.psc");
  EXPECT_EQ(ini.ReadString("Memo Settings", "Mine", ""), "1");
  EXPECT_EQ(ini.ReadString("Memo Settings", "TabSize", ""), "4");
}

TEST_F(MemoSettingsFile, AFileThatCannotBeWrittenIsAnError) {
  // The directory does not exist. The failure has to reach the caller as an exception, or the
  // settings would be lost unnoticed.
  EXPECT_THROW(SaveMemoSettingsToFile(TScrMemoSettings(), Dir.filePath("no/such/dir/m.ini")),
               Exception);
}

TEST_F(MemoSettingsFile, TheCoreTakesTheValuesAsTheyAre) {
  TScrMemoCore m;
  TStringList text;
  // One line of 120 characters. If loading went through the setters, wrapping at the margin of 40
  // would break it up and the line count below would no longer be 1.
  text.Add(String(120, u'x'));
  m.SetLines(&text);
  // Starts from the core's own settings, so the file differs from the core just in the values set
  // next.
  TScrMemoSettings s = m.Settings();
  s.WordWrap = wwRightMargin;
  s.RightMargin = 40;
  s.TabSize = 3;
  s.UndoLimit = 7;
  s.BkColor = 0x123456;
  SaveMemoSettingsToFile(s, Path());

  m.LoadMemoSettingsFromFile(Path());
  EXPECT_EQ(m.WordWrap(), wwRightMargin);
  EXPECT_EQ(m.Lines()->Count(), 1) << "stored without re-wrapping";
  EXPECT_EQ(m.TabSize(), 3);
  EXPECT_EQ(m.UndoLimit(), 7);
  EXPECT_EQ(m.RightMargin, 40);
  // The background colour is read back through ViewSettings, while tab size, undo limit and margin
  // have their own members on the core.
  EXPECT_EQ(m.ViewSettings().BkColor, 0x123456);

  // Changed after loading, so the file must show 5. Writing back the loaded settings would give 3.
  m.SetTabSize(5);
  m.SaveMemoSettingsToFile(Path("back.ini"));
  EXPECT_EQ(Value(Path("back.ini"), "TabSize"), "5") << "the core's own value is written";
}

#ifdef ORV_MEMO_TESTS_WITH_GUI
// With the class library's colour names installed, colours are written by name when one fits.
TEST_F(MemoSettingsFile, ColourNames) {
  // The converters are shared by the whole program. They are put back at the end, because other
  // tests here expect colours in the hex form.
  const TMemoColorText saved = MemoColorText();
  // The first function turns a colour into text for saving, the second turns text back into a
  // colour for loading.
  SetMemoColorText({[](int32_t C) { return ColorToString(TColor(C)); },
                    [](const String& T) { return int32_t(StringToColor(T)); }});
  SaveMemoSettingsToFile(TScrMemoSettings(), Path());
  EXPECT_EQ(Value(Path(), "ActiveLineColor"), "clNavy");
  EXPECT_EQ(Value(Path(), "GutterColor"), "clBtnFace");
  EXPECT_EQ(Value(Path(), "AutoCompletionColor"), "clWindow");
  EXPECT_EQ(Value(Path(), "BlockLineColor"), "clNone");
  // No name fits this colour, so it keeps the hex form even with the names installed.
  EXPECT_EQ(Value(Path(), "RightMarginColor"), "$00E2E2E2");
  TScrMemoSettings s;
  // Red is set first, so finding clBtnFace afterwards proves that the name was read from the file.
  s.Gutter.GutterColor = clRed;
  ASSERT_TRUE(LoadMemoSettingsFromFile(s, Path()));
  EXPECT_EQ(s.Gutter.GutterColor, clBtnFace);
  SetMemoColorText(saved);
}
#endif

}  // namespace
}  // namespace orv
