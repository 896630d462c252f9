/*
 * Drives a Python helper process that does the spreadsheet work, one JSON object per line each
 * way. The public calls build a request with an "op" field and pass it to Request, which starts
 * the helper if none is running, writes the line and blocks until one line comes back. A reply
 * without a true "ok" becomes an exception, so callers only see successful replies. The helper
 * lives across calls and ends with this object or when an answer fails to come.
 */
#include "ncops/calc_spreadsheet.h"

#include "ncops/calc_bridge_source.h"
#include "ncops/nc_spreadsheet.h"
#include "platform/rtl/exceptions.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace orv {

namespace {

// UNO's Python module belongs to the system's interpreter, not to one a user put first on PATH.
String PythonForUno() {
  const String chosen = qEnvironmentVariable("ORVANTIS_CALC_PYTHON");
  if (!chosen.isEmpty()) return chosen;
  const String system = QStringLiteral("/usr/bin/python3");
  return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

}  // namespace

String DefaultCalcPipeName() {
  const String chosen = qEnvironmentVariable("ORVANTIS_CALC_PIPE");
  if (!chosen.isEmpty()) return chosen;
  // The effective user id decides the name. An id without an account entry is used as a number, so
  // 1000 gives "orvantis-calc-1000".
  const passwd* user = getpwuid(geteuid());
  const String login = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
  return QStringLiteral("orvantis-calc-") + login;
}

TCalcSpreadsheet::TCalcSpreadsheet(const String& PipeName) : FPipeName(PipeName) {}

TCalcSpreadsheet::~TCalcSpreadsheet() {
  if (!FHelper) return;
  // End of input ends the helper; it holds nothing that needs saving.
  FHelper->closeWriteChannel();
  // A helper that does not end on its own, for example while waiting on Calc, is killed so that
  // destruction does not hang on it.
  if (!FHelper->waitForFinished(3000)) {
    FHelper->kill();
    FHelper->waitForFinished(1000);
  }
}

void TCalcSpreadsheet::StartHelper() {
  if (FHelper && FHelper->state() == QProcess::Running) return;
  FHelper = std::make_unique<QProcess>();
  // Error output goes to the host's own error stream, so a Python traceback cannot be read as a
  // reply line.
  FHelper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The requests are UTF-8 whatever the locale says.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
  FHelper->setProcessEnvironment(environment);
  // "-u" turns off Python's output buffering, as a reply held in a buffer would leave Request
  // waiting. "-c" passes the built-in source itself, so no script file has to be installed.
  FHelper->start(PythonForUno(),
                 {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(CalcBridgeSource)});
  if (!FHelper->waitForStarted(TimeoutMs)) {
    // The text is taken before reset() destroys the process object it comes from.
    const String problem = FHelper->errorString();
    FHelper.reset();
    throw EOleSysError(
        QStringLiteral("Cannot start the spreadsheet helper (%1): %2")
            .arg(PythonForUno(), problem));
  }
}

QJsonObject TCalcSpreadsheet::Request(const QJsonObject& ARequest) {
  StartHelper();
  // Compact JSON contains no line breaks, so the added newline is the only one and marks the end
  // of the request.
  FHelper->write(QJsonDocument(ARequest).toJson(QJsonDocument::Compact) + '\n');
  // One deadline covers the whole answer; a reply arriving in pieces does not restart the time.
  const QDeadlineTimer deadline(TimeoutMs);
  while (!FHelper->canReadLine()) {
    if (FHelper->state() != QProcess::Running || deadline.hasExpired() ||
        !FHelper->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
      // The wait can also fail because the helper has just ended; a complete line it left behind
      // still counts as the answer.
      if (FHelper->canReadLine()) break;
      FHelper->kill();
      FHelper->waitForFinished(1000);
      // Dropping the helper keeps a late answer from being taken for the reply to the next
      // request, which starts a new process.
      FHelper.reset();
      throw EOleSysError(QStringLiteral("The spreadsheet helper did not answer"));
    }
  }
  // A line that is not a JSON object parses to an empty one, which has no "ok" and so ends in the
  // general error below. The helper keeps running after such an error.
  const QJsonObject reply = QJsonDocument::fromJson(FHelper->readLine()).object();
  if (!reply.value(QLatin1String("ok")).toBool()) {
    const String error = reply.value(QLatin1String("error")).toString();
    throw EOleException(error.isEmpty() ? QStringLiteral("The spreadsheet helper failed") : error);
  }
  return reply;
}

QJsonObject TCalcSpreadsheet::CellRequest(const char* Operation, int Row, int Col) {
  return {{QStringLiteral("op"), QLatin1String(Operation)},
          {QStringLiteral("row"), Row},
          {QStringLiteral("col"), Col}};
}

TNCSpreadsheet::TConnection TCalcSpreadsheet::Connect() {
  const QJsonObject reply =
      Request({{QStringLiteral("op"), QStringLiteral("connect")},
               {QStringLiteral("pipe"), FPipeName}});
  const String state = reply.value(QLatin1String("state")).toString();
  if (state == QLatin1String("connected")) return scConnected;
  if (state == QLatin1String("no-sheet")) return scNoSheet;
  if (state == QLatin1String("no-workbook")) return scNoWorkbook;
  // Any other state, a missing one included, counts as no application.
  return scNoApplication;
}

void TCalcSpreadsheet::SetCell(int Row, int Col, const String& Text) {
  QJsonObject request = CellRequest("set", Row, Col);
  request.insert(QStringLiteral("text"), Text);
  Request(request);
}

Variant TCalcSpreadsheet::Cell(int Row, int Col) {
  const QJsonObject reply = Request(CellRequest("get", Row, Col));
  const String type = reply.value(QLatin1String("type")).toString();
  const QJsonValue value = reply.value(QLatin1String("value"));
  if (type == QLatin1String("number")) return Variant(value.toDouble());
  if (type == QLatin1String("boolean")) return Variant(value.toBool());
  // Calc counts days from 30 December 1899, as the platform's dates do.
  if (type == QLatin1String("date")) return Variant::FromDate(value.toDouble());
  if (type == QLatin1String("text")) return Variant(value.toString());
  // An empty cell, or a type not listed above, gives an Empty Variant.
  return Variant();
}

void TCalcSpreadsheet::SetColorIndex(int Row, int Col, int ColorIndex) {
  QJsonObject request = CellRequest("color", Row, Col);
  // The palette index is turned into a colour here, so the helper needs no palette.
  request.insert(QStringLiteral("rgb"), SpreadsheetPaletteRGB(ColorIndex));
  Request(request);
}

void TCalcSpreadsheet::Release() { Request({{QStringLiteral("op"), QStringLiteral("release")}}); }

void TCalcSpreadsheet::OpenWorkbook(const String& FileName) {
  // The path is made absolute against the host's current folder, as Calc is a separate process
  // with its own.
  Request({{QStringLiteral("op"), QStringLiteral("load")},
           {QStringLiteral("path"), QFileInfo(FileName).absoluteFilePath()}});
}

void TCalcSpreadsheet::SaveWorkbook(const String& FileName) {
  Request({{QStringLiteral("op"), QStringLiteral("store")},
           {QStringLiteral("path"), QFileInfo(FileName).absoluteFilePath()}});
}

}  // namespace orv
