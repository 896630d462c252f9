/*
 * Takes file names apart as plain text and wraps Qt's file calls for work on the disk. The
 * splitting routines search backwards for the last delimiter or dot and accept both slashes. The
 * disk operations hand the name to Qt as given, so a name with backslashes must first go through
 * NormalizePathDelimiters or FindFileNoCase. Failure comes back as false, -1 or an empty string,
 * except that ForceDirectories raises on an empty name.
 */
#include "platform/rtl/filenames.h"

#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

bool IsDelim(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// 0-based index of the last delimiter, -1 when there is none.
qsizetype LastDelimiter(const String& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i)
    if (IsDelim(name[i])) return i;
  return -1;
}

// 0-based index of the extension's dot, -1 when the name part has none.
qsizetype ExtensionDot(const String& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    if (name[i] == QLatin1Char('.')) return i;
    // A dot before the last delimiter belongs to a folder, so "dir.d/file" gives -1.
    if (IsDelim(name[i])) break;
  }
  return -1;
}

}  // namespace

bool IsPathDelimiter(const String& name, int64_t index) {
  // The range is tested first, so an index of 0 or past the end gives false without reading the
  // string.
  return index >= 1 && index <= name.size() && IsDelim(name[index - 1]);
}

String ExtractFilePath(const String& name) { return name.left(LastDelimiter(name) + 1); }

String ExtractFileDir(const String& name) {
  qsizetype i = LastDelimiter(name);
  // Keep the delimiter of the root ("/file") and of a doubled delimiter.
  if (i > 0 && !IsDelim(name[i - 1])) return name.left(i);
  // Without a delimiter i is -1 and the result is empty; "a//b" has i = 2 and gives "a//".
  return name.left(i + 1);
}

String ExtractFileName(const String& name) { return name.mid(LastDelimiter(name) + 1); }

String ExtractFileExt(const String& name) {
  const qsizetype dot = ExtensionDot(name);
  return dot < 0 ? String() : name.mid(dot);
}

String ChangeFileExt(const String& name, const String& ext) {
  const qsizetype dot = ExtensionDot(name);
  // A leading dot counts as the extension's dot: ".profile" with ".txt" becomes ".txt".
  return (dot < 0 ? name : name.left(dot)) + ext;
}

String IncludeTrailingPathDelimiter(const String& name) {
  if (!name.isEmpty() && IsDelim(name.back())) return name;
  return name + QChar(PathDelim);
}

String ExcludeTrailingPathDelimiter(const String& name) {
  if (!name.isEmpty() && IsDelim(name.back())) return name.left(name.size() - 1);
  return name;
}

String NormalizePathDelimiters(const String& name) {
  String result = name;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return result;
}

String ExpandFileName(const String& name) {
  if (name.isEmpty()) return {};
  const String normal = NormalizePathDelimiters(name);
  String result = QDir::cleanPath(QDir::current().absoluteFilePath(normal));
  // cleanPath drops a trailing delimiter, so it is put back; the root already ends in one and must
  // not get a second.
  if (normal.endsWith(QLatin1Char('/')) && !result.endsWith(QLatin1Char('/')))
    result += QLatin1Char('/');
  return result;
}

bool FileExists(const String& name) {
  if (name.isEmpty()) return false;
  const QFileInfo info(name);
  return info.exists() && !info.isDir();
}

bool DirectoryExists(const String& name) {
  if (name.isEmpty()) return false;
  return QFileInfo(name).isDir();
}

bool ForceDirectories(const String& dir) {
  if (dir.isEmpty()) throw EInOutError(QStringLiteral("Unable to create directory"));
  if (DirectoryExists(dir)) return true;
  return QDir().mkpath(dir);
}

bool CreateDir(const String& dir) { return !dir.isEmpty() && QDir().mkdir(dir); }

bool RemoveDir(const String& dir) { return !dir.isEmpty() && QDir().rmdir(dir); }

bool DeleteFile(const String& name) {
  // FileExists follows links and turns down one whose target is gone or is a folder. The link test
  // lets these through, and the remove takes the link, not its target.
  if (!FileExists(name) && !QFileInfo(name).isSymLink()) return false;
  return QFile::remove(name);
}

bool RenameFile(const String& oldName, const String& newName) {
  if (oldName.isEmpty() || newName.isEmpty()) return false;
  // exists() is false for a link with a missing target, so the link test is needed to count that
  // name as taken.
  if (QFileInfo::exists(newName) || QFileInfo(newName).isSymLink()) return false;
  if (QFileInfo(oldName).isDir()) return QDir().rename(oldName, newName);
  return QFile::rename(oldName, newName);
}

String GetCurrentDir() { return QDir::currentPath(); }

bool SetCurrentDir(const String& dir) { return !dir.isEmpty() && QDir::setCurrent(dir); }

int64_t FileSize(const String& name) {
  const QFileInfo info(name);
  return info.exists() && !info.isDir() ? info.size() : -1;
}

String FindFileNoCase(const String& name) {
  if (name.isEmpty()) return {};
  // The name is tried unchanged first because a backslash is a legal character in a file name
  // here.
  if (QFileInfo::exists(name)) return name;
  const String normal = NormalizePathDelimiters(name);
  if (QFileInfo::exists(normal)) return normal;
  // Walk the path a component at a time, matching each without regard to case.
  const QStringList parts = normal.split(QLatin1Char('/'));
  String current;
  qsizetype first = 0;
  if (normal.startsWith(QLatin1Char('/'))) {
    current = QStringLiteral("/");
    first = 1;
  }
  for (qsizetype i = first; i < parts.size(); ++i) {
    const String& part = parts[i];
    // Empty parts come from doubled or trailing delimiters and are skipped. The dot parts are
    // added unmatched, since the listing below leaves them out.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
      if (!part.isEmpty()) current += part + QLatin1Char('/');
      continue;
    }
    const String base = current.isEmpty() ? QStringLiteral(".") : current;
    String candidate = current + part;
    // An exact match of the part wins and saves listing the folder. For "Docs\READ.TXT" on a disk
    // holding "docs/read.txt", current goes from "docs/" to "docs/read.txt".
    if (!QFileInfo::exists(candidate)) {
      QStringList entries = QDir(base).entryList(
          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      // Sorting by character code fixes which match wins: for "DATA", "Data" comes before "data".
      entries.sort(Qt::CaseSensitive);
      candidate.clear();
      for (const String& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          candidate = current + entry;
          break;
        }
      }
      if (candidate.isEmpty()) return {};
    }
    current = candidate;
    if (i + 1 < parts.size()) current += QLatin1Char('/');
  }
  return QFileInfo::exists(current) ? current : String();
}

}  // namespace orv
