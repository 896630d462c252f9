#pragma once
// TRTFEngine: builds one RTF document in memory from a sequence of calls (font, size, colours,
// styles, text, line breaks, alignment, tables, bullet lists, hyperlinks) and hands it out as
// text, to a stream or to a file. The output is byte for byte the class library's: control
// words, blanks and braces included. The editor's RTF clipboard copy and RTF export feed it
// run by run.
//
// Colours are $00BBGGRR values; system colours (high byte $FF) are resolved through
// SystemColorResolver, which the GUI layer sets to its palette (black until then).

#include "platform/classes/alignment.h"
#include "platform/classes/object.h"
#include "platform/rtl/types.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace orv {

class TStream;


// A font as the writer uses one: its face name, size in points and colour (the class
// library's font stands behind it in the GUI layer). The defaults are a new font's.
struct TRTFFont {
  String Name = QStringLiteral("Tahoma");
  int Size = 8;
  int32_t Color = int32_t(0xFF000008);  // clWindowText
};

// The font table of an RTF document: face names unique without regard to case (the form
// first added stays), each known by its code "\f" + index.
class TFontTable : public TObject {
  ORV_CLASS(TFontTable, TObject)
public:
  String AddFont(const String& FaceName);
  String AddFont(const TRTFFont& Font) { return AddFont(Font.Name); }
  int IndexOf(const String& FaceName) const;
  int Count() const { return int(FFonts.size()); }
  const String& FaceName(int Index) const { return FFonts[Index]; }
  // Empty for an empty table.
  String GetText() const;
  // Adds every face name of the first font table in RTFString.
  void LoadFonts(const String& RTFString);

private:
  QStringList FFonts;
};

// The colour table: one entry per RGB value (system colours resolved), in order of first use.
class TColorTable : public TObject {
  ORV_CLASS(TColorTable, TObject)
public:
  int AddColor(int32_t Color);
  int Count() const { return int(FColors.size()); }
  int32_t Color(int Index) const { return FColors[size_t(Index)]; }
  String GetText() const;
  // Adds every colour of the first colour table in RTFString (an empty first entry is black).
  void LoadColors(const String& RTFString);

private:
  std::vector<int32_t> FColors;
};

class TRTFEngine : public TObject {
  ORV_CLASS(TRTFEngine, TObject)
public:
  using TColorResolver = int32_t (*)(int32_t SystemColor);
  static TColorResolver SystemColorResolver;

  TRTFEngine() = default;

  // Font code "\f" + index; face names are unique without regard to case.
  void AddFontName(const String& FontName);
  void AddFont(const TRTFFont& Font) { AddFontName(Font.Name); }
  void AddFontSize(int HalfPoints);
  void AddForeColor(int32_t Color);
  // clNone ($1FFFFFFF) switches highlighting off.
  void AddHighLightColor(int32_t Color);
  void AddBackGroundColor(int32_t) {}
  void AddBold(bool Value);
  void AddItalic(bool Value);
  void AddUnderLine(bool Value);
  void AddStrikeOut(bool Value);
  void AddSuperScript() { AppendToken(QStringLiteral("\\super\\up4"), 0); }
  void AddSubScript() { AppendToken(QStringLiteral("\\sub\\dn4"), 0); }
  void AddNormalScript() { AppendToken(QStringLiteral("\\up0\\nosupersub"), 0); }
  // Escaped: backslash and braces, line ends as paragraphs, code units above 255 as \u.
  void AddText(const String& Text) { AppendToken(Text, 100); }
  void AddTab() { AppendToken(QStringLiteral("\\tab"), 0); }
  void AddNewLine();
  void AddPageBreak() { AppendToken(QStringLiteral("\\par\\page "), 0); }
  void AddParagraph(int LeftIndent, int RightIndent);
  void AddHAlignment(TAlignment Align);
  void StartTable(TAlignment Align, bool WithBorders);
  void AddColumn(int ColWidth);
  void StartRow();
  void NextCell();
  void AddCellColor(int32_t Color);
  void EndRow();
  void AddRow() {
    EndRow();
    StartRow();
  }
  void EndTable();
  void ReDefColWidth();
  void StartBullet(const String& FontName, int CharNo);
  void NextBullet();
  void EndBullet();
  void AddHyperLink(const String& Link, const String& Text, const String& FontName,
                    int32_t FontColor, int FontSizePoints);

  // A picture as a Windows metafile group from its BMP file (at most 150 by 150 pixels, the
  // caller's to ensure); the group appended, empty for an empty file.
  String AddBitmapPicture(const QByteArray& BmpFile, int Width, int Height);
  // A fragment of mini-HTML (bold, italic, underline, strike-out, fonts, links, lists, line
  // breaks) as the engine's runs.
  void AddHTML(const String& S);
  // The body of another RTF document or fragment, its fonts and colours renumbered into this
  // engine's tables.
  void AddRTF(const String& S);

  String GetText() const;
  void GetBuffer(String& Buffer, String& FontTable, String& ColorTable) const;
  // One byte per code unit (its low byte), no line end.
  void SaveToStream(TStream* Stream) const;
  // The text and CR LF, written whole; "Cannot Create " + FileName when that fails.
  void SaveToFile(const String& FileName) const;

  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  bool UnderLine() const { return FUnderLine; }
  int32_t HighLightColor() const { return FHighLightColor; }

private:
  // Backslash and braces escaped, CR as a paragraph, LF dropped, code units above 255 as \u.
  static String EscapedText(const String& Text);
  void AppendToken(String Token, int Kind);
  int ColorIndex(int32_t Color) { return FColorTable.AddColor(Color); }
  String FontCode(const String& FaceName) { return FFontTable.AddFont(FaceName); }
  int FontIndex(const String& FaceName) const { return FFontTable.IndexOf(FaceName); }
  String BorderText() const;
  // One word of an imported RTF body, translated into this engine's tables (or dropped).
  String TranslateRtfWord(const String& Word, const TFontTable& Fonts,
                          const TColorTable& Colors);

  TFontTable FFontTable;
  TColorTable FColorTable;
  String FText;
  bool FNewLine = true;
  bool FIsPreviouseKW = true;
  bool FStartTable = false;
  int FTableWidth = 0;
  bool FStartRow = false;
  bool FBold = false, FItalic = false, FUnderLine = false, FStrikeOut = false;
  TAlignment FHAlignment = taLeftJustify;
  int FFontSize = 12;
  int32_t FForeColor = 0;
  bool FStartBullet = false;
  int FBulletChar = 0;
  String FBulletFont;
  TAlignment FTableAlignment = taLeftJustify;
  int FCurrentCol = -1;
  int FTotalCol = 0;
  struct TColumn {
    int32_t Color;
    int RightEdge;
  };
  std::vector<TColumn> FColumns;
  int32_t FHighLightColor = 0x1FFFFFFF;
  bool FWithBorders = false;
};

}  // namespace orv
