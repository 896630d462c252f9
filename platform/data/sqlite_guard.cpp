/*
 * Registers a hook in the SQLite library that puts an authorizer on connections as they open;
 * while native code is not allowed, it denies a few functions by name and notes the name for the
 * thread. GuardSqliteConnections must run before the connections it is to cover, and
 * TakeDeniedSqliteFunction reads and clears the note after a failure.
 */
#include "platform/data/sqlite_guard.h"

#include "platform/data/sqlclient.h"
#include "platform/rtl/native_code.h"

#include <sqlite3.h>

#include <mutex>
#include <strings.h>
#include <utility>

namespace orv {

namespace {

thread_local String DeniedFunction;

decltype(sqlite3_set_authorizer)* SetAuthorizer = nullptr;

bool TakesOrGivesCodeAddresses(const char* AName) {
  for (const char* name : {"fts3_tokenizer", "load_extension", "fts5"})
    if (AName && ::strcasecmp(AName, name) == 0) return true;
  return false;
}

int Authorize(void*, int AAction, const char*, const char* AFunction, const char*, const char*) {
  // The setting is asked anew at each call, so a change applies to statements compiled later.
  if (AAction != SQLITE_FUNCTION || NativeCodeAllowed()) return SQLITE_OK;
  if (!TakesOrGivesCodeAddresses(AFunction)) return SQLITE_OK;
  DeniedFunction = QString::fromUtf8(AFunction);
  return SQLITE_DENY;
}

int OnOpen(sqlite3* ADb, const char**, const sqlite3_api_routines*) {
  SetAuthorizer(ADb, &Authorize, nullptr);
  return SQLITE_OK;
}

}  // namespace

void GuardSqliteConnections(bool ALoad) {
  static std::mutex lock;
  static bool guarded = false;
  std::lock_guard guard(lock);
  if (guarded) return;
  void* library = LoadedClientLibrary(ORV_SQLITE_LIBRARY);
  // Kept loaded for good: the driver that opens connections with it comes next.
  if (!library && ALoad) library = dlopen(ORV_SQLITE_LIBRARY, RTLD_LAZY);
  auto* autoExtension = ClientEntry<decltype(sqlite3_auto_extension)>(library,
                                                                      "sqlite3_auto_extension");
  // Must be set before OnOpen is registered, which calls through it without a check.
  SetAuthorizer = ClientEntry<decltype(sqlite3_set_authorizer)>(library, "sqlite3_set_authorizer");
  if (!autoExtension || !SetAuthorizer) return;
  autoExtension(reinterpret_cast<void (*)()>(&OnOpen));
  // Reached only on success, so a call that found no library leaves the next one free to try
  // again.
  guarded = true;
}

String TakeDeniedSqliteFunction() { return std::exchange(DeniedFunction, String()); }

}  // namespace orv
