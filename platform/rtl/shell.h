#pragma once
// Opening documents, addresses and programs through the desktop: the stand-in for the
// platform's ShellExecute with the verb "Open". A program is started with its arguments; a
// document or address goes to the desktop's opener. Nothing waits for what was started; the
// answer only tells whether something could be started at all. Tests install a provider that
// records the requests instead.

#include "platform/rtl/types.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace orv {

struct TShellRequest {
  String FileName;
  // Passed to a program as they stand, one argument each (no quoting, no splitting).
  QStringList Arguments;
  // The program's working folder; empty keeps the current one.
  String Directory;
  // Only a document or address is to be opened (help, say): a program is never started.
  bool DocumentOnly = false;
};

class TShellProvider {
public:
  virtual ~TShellProvider() = default;
  // False when nothing could be started to open it (no program to show a document, say).
  virtual bool Open(const TShellRequest& Request) = 0;
};

// The provider in use (by default one on QProcess and the desktop's xdg-open); installing one
// gives the previous back.
TShellProvider* ShellProvider();
std::unique_ptr<TShellProvider> SetShellProvider(std::unique_ptr<TShellProvider> Provider);

// Keeps the requests instead of opening anything: for tests and dry runs.
class TRecordingShell : public TShellProvider {
public:
  bool Open(const TShellRequest& Request) override {
    Requests.push_back(Request);
    return Opens;
  }
  bool Opens = true;  // the answer each request gets
  std::vector<TShellRequest> Requests;
};

// Installs Provider for as long as the guard lives, then the one before it again.
class TShellProviderScope {
public:
  explicit TShellProviderScope(std::unique_ptr<TShellProvider> Provider)
      : FPrevious(SetShellProvider(std::move(Provider))) {}
  ~TShellProviderScope() { SetShellProvider(std::move(FPrevious)); }
  TShellProviderScope(const TShellProviderScope&) = delete;
  TShellProviderScope& operator=(const TShellProviderScope&) = delete;

private:
  std::unique_ptr<TShellProvider> FPrevious;
};

// True when FileName (relative to Directory, or found along PATH) names an executable file
// rather than a document, folder or address.
bool IsShellProgram(const String& FileName, const String& Directory);

// True when opening FileName would run code: a program as IsShellProgram finds it, an executable
// file named by a file URL, or a desktop launcher (.desktop), which the desktop's opener starts
// the program of. A request for a document only opens none of these.
bool RunsAProgram(const String& FileName, const String& Directory);

// Starts a program detached (unless the request is for a document only, when nothing happens);
// a document or address goes to Opener (e.g. the desktop's
// QDesktopServices::openUrl), which gives False when it could not open it, and then to
// xdg-open. False when nothing could be started.
bool OpenThroughDesktop(const TShellRequest& Request,
                        bool (*Opener)(const String& Target, const String& Directory) = nullptr);

// ShellProvider()->Open(Request).
bool ShellExecuteOpen(const TShellRequest& Request);

}  // namespace orv
