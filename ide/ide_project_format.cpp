// The project file's text, written and read through the platform's in-memory INI file.

#include "ide/ide_project_format.h"

#include "platform/classes/inifiles.h"
#include "platform/classes/strings.h"
#include "platform/rtl/filenames.h"

namespace orv {

namespace {

const String FilesSection = QStringLiteral("Files");

}  // namespace

String FormatProjectFile(const TIDEProjectContent& AContent) {
  TMemIniFile ini{String()};
  int n = 0;
  for (const TIDEProjectEntry& entry : AContent.Entries) {
    ++n;
    // "/" whatever the platform, so that a project reads back anywhere.
    ini.WriteString(FilesSection, QStringLiteral("File%1").arg(n),
                    NormalizePathDelimiters(entry.FileName));
    ini.WriteInteger(FilesSection, QStringLiteral("Language%1").arg(n), entry.Language);
  }
  ini.WriteInteger(FilesSection, QStringLiteral("FileCount"), n);
  if (!AContent.MainUnit.isEmpty())
    ini.WriteString(FilesSection, QStringLiteral("MainUnit"), AContent.MainUnit);
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text();
}

TIDEProjectContent ParseProjectFile(const String& AText) {
  TMemIniFile ini{String()};
  TStringList lines;
  lines.SetText(AText);
  ini.SetStrings(&lines);
  TIDEProjectContent content;
  const int count = ini.ReadInteger(FilesSection, QStringLiteral("FileCount"), 0);
  content.MainUnit = ini.ReadString(FilesSection, QStringLiteral("MainUnit"), String());
  // Every entry takes a line of the text: a count beyond that names at least one entry that
  // is not there, and one such entry (an empty name) is enough for the reader to refuse it.
  const int last = std::min(count, lines.Count() + 1);
  for (int n = 1; n <= last; ++n) {
    TIDEProjectEntry entry;
    entry.FileName = NormalizePathDelimiters(
        ini.ReadString(FilesSection, QStringLiteral("File%1").arg(n), String()));
    entry.Language = ini.ReadInteger(FilesSection, QStringLiteral("Language%1").arg(n), -1);
    content.Entries.push_back(entry);
  }
  return content;
}

}  // namespace orv
