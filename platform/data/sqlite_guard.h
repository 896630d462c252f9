#pragma once
// SQLite's functions that take or give code addresses: fts3_tokenizer hands out a tokenizer's
// address and, given a blob, calls through whatever address it holds; load_extension loads a
// library; fts5 gives the address of its interface. While native code is not allowed
// (platform/rtl/native_code.h), every SQLite connection of the process denies them through an
// authorizer set on its handle when it opens: Qt's driver's connections and those an ODBC driver
// opens with the same system library. The authorizer judges the statement's text, so no value
// bound to a parameter gets round it.

#include "platform/rtl/types.h"

namespace orv {

// Sets the authorizer on every SQLite connection opened from now on; ALoad: loads the system's
// SQLite library first, for a driver that loads it only when it connects (ODBC's), else
// only a library a driver loaded already is guarded.
void GuardSqliteConnections(bool ALoad);

// The function the authorizer last denied on this thread, taken (empty when none).
String TakeDeniedSqliteFunction();

}  // namespace orv
