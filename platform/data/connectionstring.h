#pragma once
// ADO-style connection strings ("Provider=SQLite;Data Source=parts.db") and how they map onto
// the Qt SQL drivers that stand in for the OLE DB providers.

#include "platform/rtl/types.h"

#include <utility>
#include <vector>

namespace orv {

// Key and value pairs in their order. Keys and values are trimmed; a value may be quoted with
// " or ' (the quote doubled inside). Empty parts between semicolons are skipped.
// EDatabaseError "Invalid connection string: %s" for a key without "=" or an open quote.
std::vector<std::pair<String, String>> ReadConnectionString(const String& text);
// The value of a key (without regard to case); the last one wins, as in ADO.
String ConnectionStringValue(const std::vector<std::pair<String, String>>& pairs,
                             const String& key);

// The string with the key set to the value (or removed for an empty value), first when
// AtFront, else where it was or last. Values that need it are quoted, so that a ";" or a
// quote in one survives.
String WithConnectionKey(const String& text, const String& key, const String& value,
                         bool atFront = false);

// What a connection opens on Qt SQL.
struct TSqlConnectionSettings {
  String Provider;      // as written in the string
  String DriverName;    // "QSQLITE", "QPSQL" or "QODBC"
  String DatabaseName;  // file, database or ODBC connection text
  String HostName;
  int Port = -1;
  String UserName;
  String Password;
  bool ReadOnly = false;
  // ODBC: the string's keys but the provider's (Provider, User ID, Password), each once with its
  // last value. Without consent to native code the driver manager gets them with the driver
  // pinned to the system's list (platform/data/odbc_drivers.h).
  std::vector<std::pair<String, String>> OdbcAttributes;
};

// Maps the providers: SQLite (the default when none is named: Data Source is a file, a
// relative one taken from the current folder), PostgreSQL (Data Source HOST[:PORT], Initial
// Catalog, User ID, Password), MSDASQL or ODBC (DSN, or the whole string for the driver, each
// value braced where it needs to be).
// "Mode=Read" opens read-only. EDatabaseError "Provider '%s' is not available here" for any
// other provider.
TSqlConnectionSettings MapConnectionString(const String& text);

}  // namespace orv
