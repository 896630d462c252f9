#pragma once
// What every spreadsheet behind TNCSpreadsheet shares: the standard 56-colour palette that
// colour indexes name, and an in-memory spreadsheet for tests and for runs without one.

#include "ncops/nc_host.h"

#include <map>
#include <utility>

namespace orv {

// The palette's "no fill" and "automatic" indexes, accepted beside 1 to 56.
constexpr int ColorIndexNone = -4142;
constexpr int ColorIndexAutomatic = -4105;

// The RGB value ($RRGGBB) of palette entry 1 to 56; -1 (no fill) for the "none" and
// "automatic" indexes. EatRuntimeError for any other index.
int SpreadsheetPaletteRGB(int ColorIndex);

// Cell text as typing it sets the cell: "" empties it, a leading "'" keeps the rest as text,
// TRUE/FALSE (any case) are Booleans, numbers with "." as decimal separator (blanks around,
// "," between thousands, an exponent, a trailing "%" dividing by 100) are numbers, US English
// dates and times ("1/2/2024", "13:30") are dates, the rest is text. Formulas stay text here.
Variant TypedCellValue(const String& Text);

// An in-memory spreadsheet. The switches make Connect fail at each step the real application
// can: no application running, no workbook open, no active sheet.
class TNCMemorySpreadsheet : public TNCSpreadsheet {
public:
  bool ApplicationRunning = true;
  bool WorkbookOpen = true;
  bool SheetActive = true;
  // Set to make every cell call raise, as when the application was closed after connecting.
  bool ApplicationGone = false;

  TConnection Connect() override;
  void SetCell(int Row, int Col, const String& Text) override;
  Variant Cell(int Row, int Col) override;
  void SetColorIndex(int Row, int Col, int ColorIndex) override;
  void Release() override;

  int ConnectCount() const { return FConnectCount; }
  int ReleaseCount() const { return FReleaseCount; }
  // 0 for a cell never coloured.
  int ColorIndex(int Row, int Col) const;

private:
  void CheckAlive() const;

  std::map<std::pair<int, int>, Variant> FCells;
  std::map<std::pair<int, int>, int> FColors;
  int FConnectCount = 0;
  int FReleaseCount = 0;
};

}  // namespace orv
