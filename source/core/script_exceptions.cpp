/*
 * Builds the texts of the engine's errors and throws them. Internal errors, damaged code and
 * circular references share one prefix, which the text routines at the end strip again, so a
 * program can show its user the bare reason. The exceptions for a script's run-time error carry
 * the position as well as the formatted message.
 */
#include "source/core/script_exceptions.h"
#include "platform/rtl/identifiers.h"

namespace orv {

// Both arg calls fill all places in one pass, so a "%2" inside AMsg stays as it is. Row 3, column
// 7 ends the message with "Position: 3, 7".
EatScripterRuntime::EatScripterRuntime(TatScript* AScript, int ARow, int ACol, const String& AMsg)
    : Exception(QStringLiteral("RUNTIME ERROR\r\n%1\r\nPosition: %2, %3")
                    .arg(AMsg, QString::number(ARow), QString::number(ACol))),
      FScript(AScript),
      FCol(ACol),
      FRow(ARow),
      FOriginalMessage(AMsg) {}

bool EatScripterRuntime::InheritsFrom(const String& className) const {
  return SameIdentifier(className, QLatin1String("EatScripterRuntime")) ||
         Exception::InheritsFrom(className);
}

void RaiseFatalError(const String& AMsg) { throw EatScripterFatal(AMsg); }
void RaiseRuntimeError(const String& AMsg) { throw EatRuntimeError(AMsg); }

void RaiseScriptInfoError(const String& AMsg) {
  throw EatScriptInfoError(QStringLiteral("ScriptInfo ERROR\r\n") + AMsg);
}

void RaiseDefinitionError(const String& AMsg) {
  throw EatDefinitionError(QStringLiteral("Definition ERROR\r\n") + AMsg);
}

namespace {
const QLatin1String InternalErrorPrefix("INTERNAL ERROR\r\n");
}  // namespace

void RaiseInternalError(const String& AMsg) { throw EatInternalError(InternalErrorPrefix + AMsg); }

String InternalErrorText(const EatInternalError& E) {
  const String& message = E.Message();
  // Only a leading prefix is cut, its 16 characters; a text built without it comes back whole.
  return message.startsWith(InternalErrorPrefix) ? message.mid(InternalErrorPrefix.size())
                                                 : message;
}

void RaiseDamagedCode(const String& AMsg) {
  throw EatDamagedCode(InternalErrorPrefix + AMsg);
}

void RaiseCircularReference(const String& AUnitName) {
  throw EatCircularReference(InternalErrorPrefix +
                             QStringLiteral("Circular reference for unit %1.").arg(AUnitName));
}

String DamagedCodeText(const EatDamagedCode& E) {
  return QStringLiteral("The compiled script \"%1\" is damaged: %2")
      .arg(E.FileName(), InternalErrorText(E));
}

String CompiledScriptLoadErrorText(const String& AFileName, const EatInternalError& E) {
  // A damaged image is named by the file stored in the exception, not by AFileName; if SetFileName
  // was never called, the quotes stay empty.
  if (const auto* damaged = dynamic_cast<const EatDamagedCode*>(&E))
    return DamagedCodeText(*damaged);
  return QStringLiteral("Cannot load the compiled script \"%1\": %2")
      .arg(AFileName, InternalErrorText(E));
}

void RaiseNoMachineClass() {
  RaiseInternalError(QStringLiteral(
      "Virtual Machine class not specified. Please add unit \"ScripterInit\" to the uses clause "
      "of your application"));
}

void RaiseNoScriptFormClass() {
  RaiseInternalError(QStringLiteral(
      "DefaultScriptFormClass class not specified. Please add unit \"ScripterInit\" to the uses "
      "clause of your application"));
}

}  // namespace orv
