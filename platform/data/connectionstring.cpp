/*
 * Reads, queries and rewrites connection strings and turns them into settings for a Qt SQL driver.
 * ReadConnectionString is the one parser: MapConnectionString picks its keys from the resulting
 * pairs, and WithConnectionKey rebuilds a string from them. QuotedValue is the parser's inverse,
 * so a rewritten string reads back to the same values. Malformed text raises an error instead of
 * being partly used.
 */
#include "platform/data/connectionstring.h"

#include "platform/data/db.h"
#include "platform/data/odbc_drivers.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace orv {

namespace {

[[noreturn]] void RaiseInvalid(const String& text) {
  throw EDatabaseError(QStringLiteral("Invalid connection string: %1").arg(text));
}

bool IsOneOf(const String& value, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Provider names may carry a version ("SQLite.1", "MSDASQL.1").
String ProviderBase(const String& provider) {
  // Cuts at the first dot: "MSDASQL.1" gives "MSDASQL".
  const qsizetype dot = provider.indexOf(u'.');
  return dot < 0 ? provider : provider.left(dot);
}

}  // namespace

std::vector<std::pair<String, String>> ReadConnectionString(const String& text) {
  std::vector<std::pair<String, String>> pairs;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const qsizetype equals = text.indexOf(u'=', i);
    const qsizetype semicolon = text.indexOf(u';', i);
    // A semicolon ahead of the next "=" ends a part without a key. Blank parts are skipped;
    // "abc;Mode=Read" raises because of "abc".
    if (semicolon >= 0 && (equals < 0 || semicolon < equals)) {
      if (!text.mid(i, semicolon - i).trimmed().isEmpty()) RaiseInvalid(text);
      i = semicolon + 1;
      continue;
    }
    if (equals < 0) {
      if (!text.mid(i).trimmed().isEmpty()) RaiseInvalid(text);
      break;
    }
    const String key = text.mid(i, equals - i).trimmed();
    if (key.isEmpty()) RaiseInvalid(text);
    i = equals + 1;
    while (i < n && text[i].isSpace()) ++i;
    String value;
    // A quote counts only as the first character of a value; further in, it is ordinary text.
    if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
      const QChar quote = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          // A doubled quote stands for one and does not close the value: "a""b" reads as a"b. The
          // other kind of quote needs no doubling.
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) RaiseInvalid(text);
      while (i < n && text[i].isSpace()) ++i;
      // Only spaces may stand between the closing quote and the semicolon, so text after a quoted
      // value raises.
      if (i < n && text[i] != u';') RaiseInvalid(text);
    } else {
      // An unquoted value runs to the next semicolon and may hold "=": "Options=a=b" gives the key
      // Options and the value a=b. A length of -1 takes the rest of the text.
      const qsizetype end = text.indexOf(u';', i);
      value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
      i = end < 0 ? n : end;
    }
    // Here i stands on the semicolon or at the end; stepping over it starts the next part.
    if (i < n) ++i;
    pairs.emplace_back(key, value);
  }
  return pairs;
}

String ConnectionStringValue(const std::vector<std::pair<String, String>>& pairs,
                             const String& key) {
  // A missing key and a key with an empty value both give an empty string.
  String value;
  for (const auto& [k, v] : pairs)
    if (k.compare(key, Qt::CaseInsensitive) == 0) value = v;
  return value;
}

TSqlConnectionSettings MapConnectionString(const String& text) {
  const auto pairs = ReadConnectionString(text);
  auto value = [&](const char* key) { return ConnectionStringValue(pairs, QLatin1String(key)); };
  TSqlConnectionSettings settings;
  settings.Provider = value("Provider");
  // Only the comparisons use the shortened name; the settings keep the provider as written.
  const String provider = ProviderBase(settings.Provider);
  settings.UserName = value("User ID");
  settings.Password = value("Password");
  settings.ReadOnly = IsOneOf(value("Mode"), {"Read", "1"});
  if (provider.isEmpty() || IsOneOf(provider, {"SQLite", "SQLite3"})) {
    settings.DriverName = QStringLiteral("QSQLITE");
    const String file = value("Data Source");
    // An empty name and ":memory:" must pass unchanged, since absoluteFilePath would make them
    // paths in the current folder.
    settings.DatabaseName = (file.isEmpty() || file == QLatin1String(":memory:"))
                                ? file
                                : QDir::current().absoluteFilePath(file);
  } else if (IsOneOf(provider, {"PostgreSQL", "PgSQL", "Postgres"})) {
    settings.DriverName = QStringLiteral("QPSQL");
    String host = value("Data Source");
    if (host.isEmpty()) host = value("Server");
    // "db1:5433" gives host db1 and port 5433, while "db1:" raises because an empty port is no
    // number. Without a colon Port stays -1.
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0) {
      bool ok = false;
      const int port = host.mid(colon + 1).toInt(&ok);
      if (!ok || port <= 0 || port > 65535) RaiseInvalid(text);
      settings.Port = port;
      host = host.left(colon);
    }
    settings.HostName = host;
    settings.DatabaseName = value("Initial Catalog");
  } else if (IsOneOf(provider, {"MSDASQL", "ODBC"})) {
    settings.DriverName = QStringLiteral("QODBC");
    auto& attributes = settings.OdbcAttributes;
    for (const auto& pair : pairs) {
      if (IsOneOf(pair.first, {"Provider", "User ID", "Password"})) continue;
      // A repeated key keeps its first place and spelling but takes the later value: "A=1;B=2;a=3"
      // gives A=3, B=2.
      auto same = [&pair](const auto& A) {
        return A.first.compare(pair.first, Qt::CaseInsensitive) == 0;
      };
      if (auto it = std::find_if(attributes.begin(), attributes.end(), same);
          it != attributes.end())
        it->second = pair.second;
      else
        attributes.push_back(pair);
    }
    // A DSN alone becomes the database name, though OdbcAttributes still holds every collected
    // key.
    const String dsn = value("DSN");
    // Everything but the provider's keys goes to the ODBC driver manager.
    settings.DatabaseName = dsn.isEmpty() ? OdbcConnectionText(settings.OdbcAttributes) : dsn;
  } else {
    throw EDatabaseError(
        QStringLiteral("Provider '%1' is not available here").arg(settings.Provider));
  }
  return settings;
}

namespace {

String QuotedValue(const String& value) {
  // Outer spaces need quotes too, because the parser trims unquoted values.
  const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') &&
                     value.trimmed() == value;
  if (plain) return value;
  String quoted = value;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

String WithConnectionKey(const String& text, const String& key, const String& value,
                         bool atFront) {
  QStringList parts;
  bool placed = false;
  const String pair = key + u'=' + QuotedValue(value);
  for (const auto& [k, v] : ReadConnectionString(text)) {
    // Other pairs keep their order. The first match takes the new value and later ones are
    // dropped: setting A to 9 in "A=1;B=2;A=3" gives "A=9;B=2". With atFront or an empty value all
    // matches are dropped here.
    if (k.compare(key, Qt::CaseInsensitive) != 0) {
      parts << k + u'=' + QuotedValue(v);
    } else if (!placed && !atFront && !value.isEmpty()) {
      parts << pair;
      placed = true;
    }
  }
  if (!placed && !value.isEmpty()) {
    if (atFront)
      parts.prepend(pair);
    else
      parts << pair;
  }
  return parts.join(u';');
}

}  // namespace orv
