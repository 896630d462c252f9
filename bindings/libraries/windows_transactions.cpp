// File transactions of the Windows library. The transacted file routines act as the plain ones
// inside a transaction: each change is checked when it is asked for and kept aside, and the
// transaction's changes are made, in the order asked, by CommitTransaction. RollbackTransaction,
// or closing the handle before a commit, drops them. Reads (long and full path names) see the
// files as they are. The changes are made one after the other, not in one atomic step: when one
// fails at commit (the files changed meanwhile), the ones before it stay made, the rest are
// dropped and CommitTransaction answers False with that change's error.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_errors.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/rtl/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <vector>

namespace orv::win {

namespace {

// A change kept aside: made at commit, answering the error it failed with (0: made).
using TChange = std::function<int()>;

struct TTransaction {
  std::vector<TChange> Changes;
  bool Active = true;
};

// Transaction handles lie apart from the file handles (which start at 0x4000).
constexpr int32_t FirstTransaction = 0x6000;

struct TTransactions {
  std::map<int32_t, TTransaction> Open;
  int32_t Next = FirstTransaction;
};

TTransactions& Transactions() {
  static TTransactions transactions;
  return transactions;
}

// The active transaction of a handle; nullptr with the last error set otherwise.
TTransaction* ActiveTransaction(int32_t AHandle) {
  auto it = Transactions().Open.find(AHandle);
  if (it == Transactions().Open.end()) {
    sysutils::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!it->second.Active) {
    sysutils::SetLastError(ERROR_TRANSACTION_NOT_ACTIVE);
    return nullptr;
  }
  return &it->second;
}

bool KeepAside(int32_t AHandle, TChange AChange) {
  TTransaction* transaction = ActiveTransaction(AHandle);
  if (!transaction) return false;
  transaction->Changes.push_back(std::move(AChange));
  return true;
}

}  // namespace

int32_t CreateTransaction(const String& Description) {
  (void)Description;
  TTransactions& all = Transactions();
  const int32_t handle = all.Next++;
  all.Open.emplace(handle, TTransaction{});
  return handle;
}

bool CommitTransaction(int32_t TransactionHandle) {
  TTransaction* transaction = ActiveTransaction(TransactionHandle);
  if (!transaction) return false;
  transaction->Active = false;
  const std::vector<TChange> changes = std::move(transaction->Changes);
  for (const TChange& change : changes)
    if (const int error = change()) return Fail(error);
  return true;
}

bool RollbackTransaction(int32_t TransactionHandle) {
  TTransaction* transaction = ActiveTransaction(TransactionHandle);
  if (!transaction) return false;
  transaction->Active = false;
  transaction->Changes.clear();
  return true;
}

bool IsTransactionHandle(int32_t AHandle) { return Transactions().Open.count(AHandle) != 0; }

void CloseTransactionHandle(int32_t AHandle) { Transactions().Open.erase(AHandle); }

bool DeleteFileTransacted(const String& lpFileName, int32_t hTransaction) {
  const String name = NormalizePathDelimiters(lpFileName);
  const QFileInfo info(name);
  if (!info.exists() || info.isDir()) return Fail(ERROR_FILE_NOT_FOUND);
  return KeepAside(hTransaction, [name] {
    return QFile::remove(name) ? 0 : QFile::exists(name) ? ERROR_ACCESS_DENIED
                                                          : ERROR_FILE_NOT_FOUND;
  });
}

bool RemoveDirectoryTransacted(const String& lpPathName, int32_t hTransaction) {
  const String name = NormalizePathDelimiters(lpPathName);
  const QDir dir(name);
  if (!dir.exists()) return Fail(ERROR_PATH_NOT_FOUND);
  if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    return Fail(ERROR_DIR_NOT_EMPTY);
  return KeepAside(hTransaction, [name] {
    return QDir().rmdir(name) ? 0 : QDir(name).exists() ? ERROR_DIR_NOT_EMPTY
                                                        : ERROR_PATH_NOT_FOUND;
  });
}

bool SetFileAttributesTransacted(const String& lpFileName, uint32_t dwFileAttributes,
                                 int32_t hTransaction) {
  const String name = NormalizePathDelimiters(lpFileName);
  if (!QFileInfo::exists(name)) return Fail(ERROR_FILE_NOT_FOUND);
  return KeepAside(hTransaction, [name, dwFileAttributes] {
    return sysutils::FileSetAttr(name, int32_t(dwFileAttributes)) == 0 ? 0 : ERROR_ACCESS_DENIED;
  });
}

bool CreateSymbolicLinkTransacted(const String& lpSymlinkFileName, const String& lpTargetFileName,
                                  uint32_t dwFlags, int32_t hTransaction) {
  const String link = NormalizePathDelimiters(lpSymlinkFileName);
  if (QFileInfo(link).exists() || QFileInfo(link).isSymLink()) return Fail(ERROR_ALREADY_EXISTS);
  return KeepAside(hTransaction, [link, lpTargetFileName, dwFlags] {
    return CreateSymbolicLink(link, lpTargetFileName, dwFlags) ? 0 : sysutils::GetLastError();
  });
}

int32_t GetLongPathNameTransacted(const String& lpszShortPath, String& lpszLongPath,
                                  uint32_t cchBuffer, int32_t hTransaction) {
  if (!ActiveTransaction(hTransaction)) return 0;
  return GetLongPathName(lpszShortPath, lpszLongPath, cchBuffer);
}

int32_t GetFullPathNameTransacted(const String& lpFileName, uint32_t nBufferLength,
                                  String& lpBuffer, String& lpFilePart, int32_t hTransaction) {
  if (!ActiveTransaction(hTransaction)) return 0;
  const String full = QDir::cleanPath(QFileInfo(NormalizePathDelimiters(lpFileName))
                                          .absoluteFilePath());
  if (uint64_t(full.size()) + 1 > nBufferLength) return int32_t(full.size()) + 1;
  lpBuffer = full;
  // The file part points into the buffer at the name after the last delimiter.
  lpFilePart = full.endsWith(u'/') ? String() : full.section(u'/', -1);
  return int32_t(full.size());
}

}  // namespace orv::win
