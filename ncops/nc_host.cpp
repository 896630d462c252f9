/*
 * Keeps the state scripts share and the pointer through which operations find their host.
 * TNCOutputFile owns at most one open file: Create and Open close the previous one first, and
 * WriteLine and Close raise EInOutError without one. SetOpsMainForm stores the host without owning
 * it, and OpsMainForm returns null until it is called.
 */
#include "ncops/nc_host.h"

#include "languages/libraries/system_files.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/memo_core.h"

#include <QDir>

namespace orv {

TNCOutputFile::TNCOutputFile() = default;
TNCOutputFile::~TNCOutputFile() = default;

bool TNCOutputFile::IsOpen() const { return FFile && FFile->IsOpen(); }

void TNCOutputFile::Create(const String& FileName) {
  if (IsOpen()) Close();
  auto file = std::make_unique<TFileClass>(FileName);
  file->Rewrite();
  // Stored only once Rewrite has returned, so an exception there leaves no file open.
  FFile = std::move(file);
}

void TNCOutputFile::Open(const String& FileName) {
  // A file still open is closed first, so nothing written to it is lost.
  if (IsOpen()) Close();
  auto file = std::make_unique<TFileClass>(FileName);
  file->Reset();
  FFile = std::move(file);
}

void TNCOutputFile::WriteLine(const String& S) {
  if (!IsOpen()) throw EInOutError(QStringLiteral("File not open"));
  FFile->Write(S + QStringLiteral("\r\n"));
}

void TNCOutputFile::Close() {
  if (!IsOpen()) throw EInOutError(QStringLiteral("File not open"));
  // Taken out of FFile first, so the object counts as closed even if Close raises.
  std::unique_ptr<TFileClass> file = std::move(FFile);
  file->Close();
}

TNCHostState::TNCHostState()
    : DefaultSaveDir(QDir::homePath() + u'/'), DefaultReadDir(QDir::homePath() + u'/') {}

TNCHostState::~TNCHostState() = default;

void TNCHostState::ClearScriptVars() {
  for (Variant& global : Globals) global = Variant(int32_t(0));
  if (BatchList) BatchList->Clear();
}

namespace {
TNCOpsHost* CurrentHost = nullptr;
}

void TNCOpsHost::MoveCaret(int X, int Y) { NCView()->SetCursor(X, Y); }

TNCOpsHost* OpsMainForm() { return CurrentHost; }

void SetOpsMainForm(TNCOpsHost* Host) { CurrentHost = Host; }

}  // namespace orv
