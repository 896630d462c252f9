/*
 * Chains a filter before Qt's message handler to drop one warning.
 */
#include "platform/rtl/qt_messages.h"

#include <QString>
#include <QtGlobal>

namespace orv {

namespace {

QtMessageHandler PassedOn = nullptr;

void FilterMessage(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
  if (AType == QtWarningMsg &&
      AText.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  PassedOn(AType, AContext, AText);
}

}  // namespace

void IgnoreRuntimeFolderNotice() {
  // Installing twice would return FilterMessage itself as the previous handler, which would then
  // recurse without end.
  if (PassedOn) return;
  PassedOn = qInstallMessageHandler(&FilterMessage);
}

}  // namespace orv
