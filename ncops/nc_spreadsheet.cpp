/*
 * Turns colour indexes into RGB values and typed text into cell values, and keeps a spreadsheet in
 * memory. SetCell passes its text through TypedCellValue and stores the result by row and column,
 * where Cell looks it up; colours sit in a second map with the same kind of key. Those cell calls
 * raise once ApplicationGone is set, while Connect and Release still work.
 */
#include "ncops/nc_spreadsheet.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "source/core/script_exceptions.h"

#include <QRegularExpression>

namespace orv {

int SpreadsheetPaletteRGB(int ColorIndex) {
  static constexpr int Palette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  // Indexes count from 1, the array from 0: index 3 reads Palette[2], 0xFF0000.
  if (ColorIndex >= 1 && ColorIndex <= 56) return Palette[ColorIndex - 1];
  if (ColorIndex == ColorIndexNone || ColorIndex == ColorIndexAutomatic) return -1;
  throw EatRuntimeError(
      QStringLiteral("Colour index %1 is not in the spreadsheet palette (1 to 56, %2 for none, "
                     "%3 for automatic)")
          .arg(ColorIndex)
          .arg(ColorIndexNone)
          .arg(ColorIndexAutomatic));
}

Variant TypedCellValue(const String& Text) {
  if (Text.isEmpty()) return Variant();
  if (Text.startsWith(u'\'')) return Variant(Text.mid(1));
  const String trimmed = Text.trimmed();
  if (trimmed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return Variant(true);
  if (trimmed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return Variant(false);
  String number = trimmed;
  const bool percent = number.endsWith(u'%');
  if (percent) number.chop(1);
  static const QRegularExpression thousands(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  // Commas go only when they group by threes: "1,234.5%" has lost its "%" by now, becomes 1234.5
  // and ends as 12.345, while "1,23" keeps its comma.
  if (thousands.match(number).hasMatch()) number.remove(u',');
  double value = 0;
  // A copy, so the decimal point is fixed for this call without changing the global settings.
  TFormatSettings settings = FormatSettings;
  settings.DecimalSeparator = u'.';
  if (!number.isEmpty() && TryStrToFloat(number, value, settings))
    return Variant(percent ? value / 100 : value);
  // Dates and times in the US English forms ("1/2/2024", "13:30", "1/2/2024 13:30").
  TDateTime date = 0;
  // Without a "/" or ":" the text is never tried as a date.
  if (!percent && (trimmed.contains(u'/') || trimmed.contains(u':')) &&
      TryStrToDateTime(trimmed, date, TFormatSettings::Default()))
    return Variant::FromDate(date);
  // The text as typed, with its outer blanks, not the trimmed copy.
  return Variant(Text);
}

void TNCMemorySpreadsheet::CheckAlive() const {
  if (ApplicationGone)
    throw EOleException(QStringLiteral("The spreadsheet application is no longer running"));
}

TNCSpreadsheet::TConnection TNCMemorySpreadsheet::Connect() {
  // Failed attempts count too.
  ++FConnectCount;
  if (!ApplicationRunning) return scNoApplication;
  if (!WorkbookOpen) return scNoWorkbook;
  return SheetActive ? scConnected : scNoSheet;
}

void TNCMemorySpreadsheet::SetCell(int Row, int Col, const String& Text) {
  CheckAlive();
  const Variant value = TypedCellValue(Text);
  // Erasing only the value leaves the cell's colour in FColors.
  if (value.IsEmpty())
    FCells.erase({Row, Col});
  else
    FCells[{Row, Col}] = value;
}

Variant TNCMemorySpreadsheet::Cell(int Row, int Col) {
  CheckAlive();
  // find, unlike operator[], adds no entry for a cell that is merely read.
  const auto found = FCells.find({Row, Col});
  return found == FCells.end() ? Variant() : found->second;
}

void TNCMemorySpreadsheet::SetColorIndex(int Row, int Col, int ColorIndex) {
  CheckAlive();
  FColors[{Row, Col}] = ColorIndex;
}

void TNCMemorySpreadsheet::Release() { ++FReleaseCount; }

// Works without CheckAlive, so colours can still be read after ApplicationGone is set.
int TNCMemorySpreadsheet::ColorIndex(int Row, int Col) const {
  const auto found = FColors.find({Row, Col});
  return found == FColors.end() ? 0 : found->second;
}

}  // namespace orv
