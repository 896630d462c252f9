#pragma once
// TRTFEngine: builds one RTF document in memory from a sequence of calls (font, size, colours,
// styles, text, line breaks, alignment, tables, bullet lists, hyperlinks) and hands it out as
// text, to a stream or to a file. The output is byte for byte the class library's: control
// words, blanks and braces included. The editor's RTF clipboard copy and RTF export feed it
// run by run.
//
// Colours are $00BBGGRR values; system colours (high byte $FF) are resolved through
// SystemColorResolver, which the GUI layer sets to its palette (black until then).

#include "platform/rtl/types.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace orv {

class TStream;

enum TRTFAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TRTFEngine {
public:
  using TColorResolver = int32_t (*)(int32_t SystemColor);
  static TColorResolver SystemColorResolver;

  TRTFEngine() = default;

  // Font code "\f" + index; face names are unique without regard to case.
  void AddFontName(const String& FontName);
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
  void AddHAlignment(TRTFAlignment Align);
  void StartTable(TRTFAlignment Align, bool WithBorders);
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
  int ColorIndex(int32_t Color);
  String FontCode(const String& FaceName);
  int FontIndex(const String& FaceName) const;
  String FontTableText() const;
  String ColorTableText() const;
  String BorderText() const;

  QStringList FFonts;
  std::vector<int32_t> FColors;  // RGB values, in order of first use
  String FText;
  bool FNewLine = true;
  bool FIsPreviouseKW = true;
  bool FStartTable = false;
  int FTableWidth = 0;
  bool FStartRow = false;
  bool FBold = false, FItalic = false, FUnderLine = false, FStrikeOut = false;
  TRTFAlignment FHAlignment = taLeftJustify;
  int FFontSize = 12;
  int32_t FForeColor = 0;
  bool FStartBullet = false;
  int FBulletChar = 0;
  String FBulletFont;
  TRTFAlignment FTableAlignment = taLeftJustify;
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
