/*
 * Builds an RTF document as text: a body that grows call by call, and font and colour tables that
 * fill as the body refers to them. Formatting and plain text pass through AppendToken, which
 * judges by the token's kind whether a blank or \pard must go first; hyperlinks are added to the
 * body directly. GetText joins header, tables and body only when asked, so a new font or colour
 * may turn up at any point. Tables and bullet lists are modes kept in fields: columns are declared
 * after StartTable, cells are filled between StartRow and EndRow, and line breaks turn into
 * bullets while a list is open.
 */
#include "source/memo/memo_rtf.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TFontTable, "ScrRTFEng")
ORV_IMPLEMENT_CLASS(TColorTable, "ScrRTFEng")
ORV_IMPLEMENT_CLASS(TRTFEngine, "ScrRTFEng")

namespace {

int32_t DefaultSystemColor(int32_t) { return 0; }

const char* AlignmentWord(TAlignment Align) {
  switch (Align) {
    case taLeftJustify: return "\\trql";
    case taRightJustify: return "\\trqr";
    case taCenter: return "\\trqc";
  }
  return "";
}

}  // namespace

// Set from the start because AddColor calls through this pointer without a null check.
TRTFEngine::TColorResolver TRTFEngine::SystemColorResolver = &DefaultSystemColor;

// ---- font and colour tables -------------------------------------------------------------------

int TFontTable::IndexOf(const String& FaceName) const {
  for (qsizetype i = 0; i < FFonts.size(); ++i)
    if (FFonts[i].toUpper() == FaceName.toUpper()) return int(i);
  return -1;
}

String TFontTable::AddFont(const String& FaceName) {
  int i = IndexOf(FaceName);
  if (i < 0) {
    FFonts << FaceName;
    // New faces go at the end, so codes already written into a body keep their meaning: with two
    // fonts present, the third gets \f2.
    i = int(FFonts.size()) - 1;
  }
  return QStringLiteral("\\f%1").arg(i);
}

String TFontTable::GetText() const {
  if (FFonts.isEmpty()) return {};
  String out = QStringLiteral("{\\fonttbl");
  for (qsizetype i = 0; i < FFonts.size(); ++i)
    out += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(FFonts[i]);
  return out + u'}';
}

int TColorTable::AddColor(int32_t Color) {
  // Only a high byte of $FF marks a system colour. It is resolved before the search, so a system
  // colour and a plain one with the same RGB value share an entry.
  const int32_t rgb = (uint32_t(Color) & 0xFF000000u) == 0xFF000000u
                          ? TRTFEngine::SystemColorResolver(Color)
                          : Color;
  for (size_t i = 0; i < FColors.size(); ++i)
    if (FColors[i] == rgb) return int(i);
  FColors.push_back(rgb);
  return int(FColors.size()) - 1;
}

String TColorTable::GetText() const {
  if (FColors.empty()) return {};
  String out = QStringLiteral("{\\colortbl ");
  // Red is the low byte: $0080FF is written as \red255\green128\blue0;.
  for (int32_t c : FColors)
    out += QStringLiteral("\\red%1\\green%2\\blue%3;")
               .arg(c & 0xFF)
               .arg((c >> 8) & 0xFF)
               .arg((c >> 16) & 0xFF);
  return out + u'}';
}

String TRTFEngine::EscapedText(const String& Text) {
  String escaped;
  escaped.reserve(Text.size() + 8);
  for (QChar c : Text) {
    const char16_t u = c.unicode();
    if (u == u'\\') escaped += QLatin1String("\\\\");
    else if (u == u'{') escaped += QLatin1String("\\{");
    else if (u == u'}') escaped += QLatin1String("\\}");
    else if (u == 13) escaped += QLatin1String("\\par ");
    else if (u == 10) continue;
    else if (u >= 256) escaped += QStringLiteral("\\u%1G").arg(unsigned(u));
    else escaped += c;
  }
  return escaped;
}

// Kind 100 is text to be escaped, 1 a line break, 2 an alignment and 12 a further bullet; the
// other kinds are treated alike here.
void TRTFEngine::AppendToken(String Token, int Kind) {
  if (Kind == 100) Token = EscapedText(Token);
  // An alignment that opens a line first resets the paragraph, so that settings of the previous
  // one don't carry over.
  if (Kind == 2 && FNewLine) Token.prepend(QLatin1String("\\pard"));
  if (Kind == 100 && FIsPreviouseKW) Token.prepend(u' ');
  FText += Token;
  // Kind 12 ends with a closing brace, which already delimits it, so the text after it needs no
  // blank.
  FIsPreviouseKW = Kind != 100 && Kind != 12;
  if (Kind != 1) FNewLine = false;
}

void TRTFEngine::AddFontName(const String& FontName) { AppendToken(FontCode(FontName), 0); }

void TRTFEngine::AddFontSize(int HalfPoints) {
  AppendToken(QStringLiteral("\\fs%1").arg(HalfPoints), 0);
  FFontSize = HalfPoints;
}

void TRTFEngine::AddForeColor(int32_t Color) {
  AppendToken(QStringLiteral("\\cf%1").arg(ColorIndex(Color)), 0);
  FForeColor = Color;
}

void TRTFEngine::AddHighLightColor(int32_t Color) {
  AppendToken(Color == 0x1FFFFFFF ? QStringLiteral("\\highlight0")
                                  : QStringLiteral("\\highlight%1").arg(ColorIndex(Color)),
              0);
  FHighLightColor = Color;
}

void TRTFEngine::AddBold(bool Value) {
  AppendToken(Value ? QStringLiteral("\\b") : QStringLiteral("\\b0"), 0);
  FBold = Value;
}

void TRTFEngine::AddItalic(bool Value) {
  AppendToken(Value ? QStringLiteral("\\i") : QStringLiteral("\\i0"), 0);
  FItalic = Value;
}

void TRTFEngine::AddUnderLine(bool Value) {
  AppendToken(Value ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone"), 0);
  FUnderLine = Value;
}

void TRTFEngine::AddStrikeOut(bool Value) {
  AppendToken(Value ? QStringLiteral("\\strike") : QStringLiteral("\\strike0"), 0);
  FStrikeOut = Value;
}

void TRTFEngine::AddNewLine() {
  // Within a list the break must also write the next bullet. FNewLine then stays false, so a
  // following alignment adds no \pard, which would cancel the list's indents.
  if (FStartBullet) {
    NextBullet();
    return;
  }
  AppendToken(QStringLiteral("\\par"), 1);
  FNewLine = true;
}

void TRTFEngine::AddParagraph(int LeftIndent, int) {
  AppendToken(QStringLiteral("\\li%1").arg(LeftIndent), 0);
}

void TRTFEngine::AddHAlignment(TAlignment Align) {
  switch (Align) {
    case taLeftJustify: AppendToken(QStringLiteral("\\ql"), 2); break;
    case taRightJustify: AppendToken(QStringLiteral("\\qr"), 2); break;
    case taCenter: AppendToken(QStringLiteral("\\qc"), 2); break;
  }
  FHAlignment = Align;
}

String TRTFEngine::BorderText() const {
  if (!FWithBorders) return {};
  return QStringLiteral(
      "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0\\clbrdrt\\brdrw10\\brdrs\\brdrcf0"
      "\\clbrdrr\\brdrw10\\brdrs\\brdrcf0\\clbrdrb\\brdrw10\\brdrs\\brdrcf0 ");
}

// Forgets the earlier columns, so AddColumn must be called again for each one, also after
// ReDefColWidth.
void TRTFEngine::StartTable(TAlignment Align, bool WithBorders) {
  FStartTable = true;
  FTableWidth = 0;
  FTotalCol = 0;
  FColumns.clear();
  FTableAlignment = Align;
  FWithBorders = WithBorders;
  AppendToken(QStringLiteral("\\trowd\\trgaph108\\trleft-108") +
                  QLatin1String(AlignmentWord(Align)) + BorderText(),
              5);
}

void TRTFEngine::AddColumn(int ColWidth) {
  ++FTotalCol;
  FTableWidth += ColWidth;
  // \cellx takes the right edge, not the width: widths 1000 and 2000 give edges 1000 and 3000. The
  // edges are kept because EndRow repeats the row definition.
  FColumns.push_back({0xFFFFFF, FTableWidth});
  AppendToken(QStringLiteral("\\cellx%1").arg(FTableWidth), 6);
}

void TRTFEngine::StartRow() {
  FStartRow = true;
  FCurrentCol = 0;
  // White stands for "no shading" in EndRow, so colours of the previous row don't carry over.
  for (TColumn& c : FColumns) c.Color = 0xFFFFFF;
  AppendToken(QStringLiteral("\\pard\\intbl "), 7);
}

void TRTFEngine::NextCell() {
  ++FCurrentCol;
  AppendToken(QStringLiteral("\\cell "), 8);
}

void TRTFEngine::AddCellColor(int32_t Color) {
  if (FStartRow && FCurrentCol >= 0 && FCurrentCol < int(FColumns.size()))
    FColumns[size_t(FCurrentCol)].Color = Color;
}

void TRTFEngine::EndRow() {
  if (!FStartRow) return;
  String s;
  // Closes the cells not yet closed by NextCell: with three columns and one NextCell call, two
  // \cell words are added.
  for (int c = FCurrentCol; c < FTotalCol; ++c) s += QLatin1String(" \\cell");
  // The row definition is repeated after the cells because only now are the colours set by
  // AddCellColor known.
  s += QLatin1String("\\pard \\intbl {\\rtlch \\af0 \\ltrch \\trowd \\ltrrow \\ts15\\trgaph108"
                     "\\trleft-108");
  s += QLatin1String(AlignmentWord(FTableAlignment));
  // Borders apply to the cell whose \cellx comes next, hence one copy before the loop and one
  // after each edge.
  const String border = BorderText().trimmed();
  s += border;
  for (const TColumn& c : FColumns) {
    if (c.Color != 0xFFFFFF) {
      const int n = ColorIndex(c.Color);
      s += QStringLiteral("\\clcfpat%1\\clshdng10000\\clcfpatraw%1\\clshdngraw10000 ").arg(n);
    }
    s += QStringLiteral(" \\cellx%1").arg(c.RightEdge);
    s += border;
  }
  s += QLatin1String("\\row }");
  FStartRow = false;
  FCurrentCol = -1;
  AppendToken(s, 0);
}

void TRTFEngine::EndTable() {
  if (!FStartTable) return;
  AppendToken(QStringLiteral("\\pard\\par"), 5);
  FStartTable = false;
}

void TRTFEngine::ReDefColWidth() {
  if (FStartTable) StartTable(FTableAlignment, FWithBorders);
}

void TRTFEngine::StartBullet(const String& FontName, int CharNo) {
  if (FStartBullet || FontName.isEmpty()) return;
  // FontCode must run before FontIndex, since it enters the font in the table; FontIndex only
  // looks it up and would give -1.
  FBulletFont = FontCode(FontName);
  const int i = FontIndex(FontName);
  // CharNo is the second digit of a hexadecimal code: 7 gives \'B7. The indents of -720 and 720
  // twips hang the bullet half an inch left of the text.
  AppendToken(QStringLiteral("\\pard{\\pntext%1\\'B%2\\tab}{\\*\\pn\\pnlvlblt\\pnf%3\\pnindent0"
                             "{\\pntxtb\\'B%2}}\\ltrpar\\fi-720\\li720")
                  .arg(FBulletFont)
                  .arg(CharNo)
                  .arg(i),
              11);
  FStartBullet = true;
  FBulletChar = CharNo;
}

void TRTFEngine::NextBullet() {
  if (!FStartBullet) return;
  AppendToken(QStringLiteral("\\par {\\pntext%1\\'B%2\\tab}").arg(FBulletFont).arg(FBulletChar),
              12);
}

void TRTFEngine::EndBullet() {
  if (!FStartBullet) return;
  AppendToken(QStringLiteral("\\par\\pard\\ltrpar"), 11);
  FStartBullet = false;
}

void TRTFEngine::AddHyperLink(const String& Link, const String& Text, const String& FontName,
                              int32_t FontColor, int FontSizePoints) {
  // Called only to register the font, so that the lookup below finds it.
  FontCode(FontName);
  const int a = FontIndex(FontName);
  const int c = ColorIndex(FontColor);
  const int s = FontSizePoints * 2;
  FText += QStringLiteral("{\\field{\\*\\fldinst {\\rtlch \\af%1\\afs%2\\ltrch \\f%1\\fs%2")
               .arg(a)
               .arg(s);
  // The link and its text escaped like any text (a brace in a URL would end the field early),
  // and a quote in the link, which would end its target, written as a URL's %22.
  String target = EscapedText(Link);
  target.replace(u'"', QLatin1String("%22"));
  // The target is filled in by a statement of its own: a later arg call on the same string would
  // take its %22 for a place marker.
  FText += QStringLiteral("  HYPERLINK \"%1\"").arg(target);
  FText += QStringLiteral(" }}{\\fldrslt {\\rtlch \\af%1\\afs%2 \\ltrch \\f%1\\fs%2\\ul\\cf%3 ")
               .arg(a)
               .arg(s)
               .arg(c) +
           EscapedText(Text) + QLatin1String("}}}");
}

String TRTFEngine::GetText() const {
  return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033") +
         FFontTable.GetText() + FColorTable.GetText() + QStringLiteral("\\viewkind4\\uc1") +
         FText + QStringLiteral("\\par}");
}

void TRTFEngine::GetBuffer(String& Buffer, String& FontTable, String& ColorTable) const {
  Buffer = FText;
  FontTable = FFontTable.GetText();
  ColorTable = FColorTable.GetText();
}

void TRTFEngine::SaveToStream(TStream* Stream) const {
  if (!Stream) return;
  const QByteArray bytes = GetText().toLatin1();
  Stream->WriteBuffer(bytes.constData(), bytes.size());
}

void TRTFEngine::SaveToFile(const String& FileName) const {
  try {
    // Only a failure to create the file gets the new message; other exceptions pass through
    // unchanged.
    WriteFileAtomic(FileName, GetText().toLatin1() + "\r\n");
  } catch (const EFCreateError&) {
    throw EFCreateError(QStringLiteral("Cannot Create ") + FileName);
  }
}

}  // namespace orv
