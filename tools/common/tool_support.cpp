#include "tools/common/tool_support.h"

#include "languages/libraries/console_machine.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#include <QFileInfo>

namespace orv::tools {

void Write(FILE* AStream, const String& AText) {
  const QByteArray bytes = AText.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), AStream);
}

void WriteError(const String& AText) {
  String text = AText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  Write(stderr, text + u'\n');
  std::fflush(stderr);
}

int LoadAnswers(const String& AFile) {
  try {
    LoadConsoleAnswers(AFile);
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecUsage;
  }
  return -1;
}

int LoadScript(TatScripter& AScripter, const String& AFile) {
  const QFileInfo info(AFile);
  if (!info.isFile() || !info.isReadable()) {
    WriteError(QStringLiteral("Cannot read \"%1\"").arg(AFile));
    return ecUsage;
  }
  const String extension = info.suffix().toLower();
  try {
    if (extension == QLatin1String("pcu")) {
      AScripter.LoadCodeFromFile(AFile);
    } else {
      if (extension == QLatin1String("bsc")) {
        if (ScriptClassOfLanguage(slBasic) == TatScript::StaticClass()) {
          WriteError(QStringLiteral("Basic scripts are not available in this build"));
          return ecUsage;
        }
        AScripter.SetCurrentScript(AScripter.AddScript(slBasic));
      }
      TStringList lines;
      lines.LoadFromFile(AFile);
      AScripter.SetSourceCode(&lines);
    }
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecUsage;
  }
  if (AScripter.Compiled()) return -1;
  try {
    AScripter.Compile();
  } catch (const EAbort&) {
    return ecCompileError;
  } catch (const Exception& e) {
    WriteError(e.Message());
    return ecCompileError;
  }
  return -1;
}

int FreeScriptObjects(TatScripter& AScripter, int AExitCode) {
  try {
    AScripter.FreeScriptObjects();
  } catch (const Exception& e) {
    WriteError(e.Message());
    return AExitCode == ecDone ? ecRuntimeError : AExitCode;
  }
  return AExitCode;
}

int RunGuarded(const std::function<int()>& ABody) {
  try {
    return ABody();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return ecRuntimeError;
  }
}

}  // namespace orv::tools
