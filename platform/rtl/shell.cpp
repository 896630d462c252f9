/*
 * Passes each open request to the installed provider; the default one leads to OpenThroughDesktop,
 * which either starts a program or has the desktop open a document. The provider sits in one
 * process-wide slot, created on first use and refilled with the default when null is installed.
 * Names are classified by looking at the file system during the call, so the same name can give
 * another answer later.
 */
#include "platform/rtl/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace orv {

namespace {

class TProcessShell : public TShellProvider {
public:
  bool Open(const TShellRequest& Request) override { return OpenThroughDesktop(Request); }
};

std::unique_ptr<TShellProvider>& ProviderSlot() {
  static std::unique_ptr<TShellProvider> provider = std::make_unique<TProcessShell>();
  return provider;
}

bool HasUrlScheme(const String& FileName) {
  // "C:" of a Windows name is a drive, not a scheme.
  const QUrl url(FileName);
  return url.isValid() && url.scheme().size() > 1;
}

}  // namespace

TShellProvider* ShellProvider() { return ProviderSlot().get(); }

std::unique_ptr<TShellProvider> SetShellProvider(std::unique_ptr<TShellProvider> Provider) {
  std::unique_ptr<TShellProvider> previous = std::move(ProviderSlot());
  // Null brings the default back, so ShellProvider() has an object to return after every call.
  ProviderSlot() = Provider ? std::move(Provider) : std::make_unique<TProcessShell>();
  return previous;
}

bool IsShellProgram(const String& FileName, const String& Directory) {
  if (FileName.isEmpty() || HasUrlScheme(FileName)) return false;
  const QFileInfo info(QDir(Directory.isEmpty() ? QDir::currentPath() : Directory), FileName);
  // An existing entry settles it: a folder named like a command on PATH is still no program.
  if (info.exists()) return info.isFile() && info.isExecutable();
  return !FileName.contains(u'/') && !QStandardPaths::findExecutable(FileName).isEmpty();
}

bool RunsAProgram(const String& FileName, const String& Directory) {
  if (IsShellProgram(FileName, Directory)) return true;
  const QUrl url(FileName);
  if (HasUrlScheme(FileName) && !url.isLocalFile()) return false;
  const String local = url.isLocalFile() ? url.toLocalFile() : FileName;
  const QFileInfo info(QDir(Directory.isEmpty() ? QDir::currentPath() : Directory), local);
  if (info.isFile() && info.isExecutable()) return true;
  return info.fileName().endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

bool OpenThroughDesktop(const TShellRequest& Request,
                        bool (*Opener)(const String& Target, const String& Directory)) {
  // This comes before any start, because both the direct start and the desktop's opener could run
  // the program.
  if (Request.DocumentOnly && RunsAProgram(Request.FileName, Request.Directory)) return false;
  if (IsShellProgram(Request.FileName, Request.Directory))
    return QProcess::startDetached(Request.FileName, Request.Arguments, Request.Directory);
  if (Opener && Opener(Request.FileName, Request.Directory)) return true;
  return QProcess::startDetached(QStringLiteral("xdg-open"), {Request.FileName},
                                 Request.Directory);
}

bool ShellExecuteOpen(const TShellRequest& Request) { return ShellProvider()->Open(Request); }

}  // namespace orv
