#pragma once
// TCalcSpreadsheet: the spreadsheet of a running LibreOffice Calc, reached through UNO by a
// small helper process (calc_bridge.py, built into the program) on Debian's python3-uno that
// speaks line-delimited JSON over its standard input and output. The user starts Calc accepting
// connections on a named pipe (the orvantis-calc launcher); the host only connects to it and
// never starts a Calc of its own. The helper runs on /usr/bin/python3, whose modules python3-uno
// extends, or on $ORVANTIS_CALC_PYTHON. A helper that cannot be started, or an answer that does
// not come in time, raises EOleSysError; a failed call on the sheet raises EOleException with
// Calc's message (a Calc closed after connecting: com.sun.star.lang.DisposedException).

#include "ncops/nc_host.h"

#include <memory>

class QProcess;
class QJsonObject;

namespace orv {

// The pipe Calc and the host meet on: $ORVANTIS_CALC_PIPE, else "orvantis-calc-" + the login
// name (as the launcher computes it).
String DefaultCalcPipeName();

class TCalcSpreadsheet : public TNCSpreadsheet {
public:
  explicit TCalcSpreadsheet(const String& PipeName = DefaultCalcPipeName());
  ~TCalcSpreadsheet() override;
  TCalcSpreadsheet(const TCalcSpreadsheet&) = delete;
  TCalcSpreadsheet& operator=(const TCalcSpreadsheet&) = delete;

  const String& PipeName() const { return FPipeName; }
  // How long one answer may take; 30 s by default.
  int TimeoutMs = 30000;

  TConnection Connect() override;
  void SetCell(int Row, int Col, const String& Text) override;
  Variant Cell(int Row, int Col) override;
  void SetColorIndex(int Row, int Col, int ColorIndex) override;
  void Release() override;

  // Opens a workbook, hidden, in the connected Calc and makes it the one in use; saves the
  // workbook in use (".fods" as flat XML, else OpenDocument). For tools and tests.
  void OpenWorkbook(const String& FileName);
  void SaveWorkbook(const String& FileName);

private:
  QJsonObject Request(const QJsonObject& Request);
  QJsonObject CellRequest(const char* Operation, int Row, int Col);
  void StartHelper();

  String FPipeName;
  std::unique_ptr<QProcess> FHelper;
};

}  // namespace orv
