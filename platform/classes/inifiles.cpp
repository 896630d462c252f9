/*
 * Reads and writes settings kept as sections of key lines, either from a copy held in memory or
 * straight from the file. The typed reads and writes turn numbers, dates and binary data into text
 * and go through the virtual ReadString and WriteString, so they work the same over both storages.
 * TMemIniFile parses once into a list per section, edits those lists and reaches the disk only
 * through UpdateFile. TIniFile keeps the raw lines in a cache: a read loads and searches them,
 * while a change must go through Edit, alter the lines and end in Save, which rewrites the file.
 */
#include "platform/classes/inifiles.h"

#include "platform/classes/streams.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/identifiers.h"

#include <QFileInfo>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomIniFile, "IniFiles")
ORV_IMPLEMENT_CLASS(TMemIniFile, "IniFiles")
ORV_IMPLEMENT_CLASS(TIniFile, "IniFiles")

// ---- TCustomIniFile ------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const {
  // An absent key reads as empty text, which is no integer, so it ends in Default like any
  // unreadable value. A "0x" prefix is rewritten to the "$" form before converting: "0x1F" becomes
  // "$1F" and gives 31. The size test leaves a bare "0x" as it is.
  String text = ReadString(Section, Ident, String());
  if (text.size() > 2 && text[0] == QLatin1Char('0') &&
      (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
    text = QLatin1Char('$') + text.mid(2);
  return StrToIntDef(text, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, String::number(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
  // Default travels through ReadInteger as 1 or 0, so the text "2" gives true, while a word such
  // as "yes" is no integer and gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {
// The value read by Convert, or Default when it is absent or not convertible.
template <class T, class F>
T ReadConverted(const TCustomIniFile& ini, const String& Section, const String& Ident, T Default,
                F Convert) {
  // Empty text stands for both an absent key and a key with nothing after "=", so both give
  // Default.
  String text = ini.ReadString(Section, Ident, String());
  if (text.isEmpty()) return Default;
  // Left uninitialised on purpose of speed or not, it is returned only when Convert reports
  // success; a new Convert must therefore set it whenever it returns true.
  T value;
  return Convert(text, value) ? value : Default;
}
}  // namespace

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
  return ReadConverted<double>(*this, Section, Ident, Default,
                               [](const String& s, double& v) { return TryStrToFloat(s, v); });
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  // The text follows the format settings in force now, and ReadFloat parses with those in force
  // then, so both sides need the same settings for the number to come back.
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident,
                                   TDateTime Default) const {
  return ReadConverted<TDateTime>(*this, Section, Ident, Default,
                                  [](const String& s, TDateTime& v) { return TryStrToDate(s, v); });
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident,
                                       TDateTime Default) const {
  return ReadConverted<TDateTime>(
      *this, Section, Ident, Default,
      [](const String& s, TDateTime& v) { return TryStrToDateTime(s, v); });
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Ident,
                                   TDateTime Default) const {
  return ReadConverted<TDateTime>(*this, Section, Ident, Default,
                                  [](const String& s, TDateTime& v) { return TryStrToTime(s, v); });
}

void TCustomIniFile::WriteTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name,
                                     TStream* Value) const {
  String text = ReadString(Section, Name, String());
  // fromHex skips characters that are not hexadecimal digits, so spaces between the digits do no
  // harm. An absent key yields no bytes and a result of 0. The bytes go in at the stream's current
  // position.
  QByteArray bytes = QByteArray::fromHex(text.toLatin1());
  Value->WriteBytes(bytes);
  return int(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  // Only the part from the current position to the end is stored: a stream of 10 bytes standing at
  // 4 gives 6 bytes, or 12 digits. At or past the end the count is 0 and the key gets an empty
  // value.
  int64_t size = Value->Size() - Value->Position();
  QByteArray bytes = Value->ReadBytes(size > 0 ? size : 0);
  WriteString(Section, Name, QString::fromLatin1(bytes.toHex().toUpper()));
}

bool TCustomIniFile::SectionExists(const String& Section) const {
  // Goes through the virtual ReadSection, so each storage's own parsing decides. A section that
  // has a header but no key lines counts as not existing.
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) >= 0;
}

// ---- TMemIniFile ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) { LoadValues(); }

// Decodes with the given encoding instead of detecting one, and UpdateFile later writes with the
// same. When there is no file the object starts empty but still keeps the encoding for its first
// save.
TMemIniFile::TMemIniFile(const String& FileName, TTextEncoding Encoding)
    : TCustomIniFile(FileName), FEncoding(Encoding) {
  if (QFileInfo::exists(FileName)) {
    TStringList lines;
    lines.SetText(DecodeText(ReadFileBytes(FileName), Encoding));
    SetStrings(&lines);
  }
}

// In a destructor the virtual call resolves to this class's own UpdateFile, so an override in a
// derived class is not reached from here.
TMemIniFile::~TMemIniFile() {
  if (FAutoSave && FModified) {
    try {
      UpdateFile();
    } catch (const Exception& e) {
      // A destructor cannot raise it; callers who must know call UpdateFile themselves.
      qWarning("%s", qPrintable(e.Message()));
    }
  }
}

void TMemIniFile::LoadValues() {
  // With no file to read, the sections are emptied but the encoding and byte-order mark setting
  // stay as they were, and a later UpdateFile uses them.
  if (FileName().isEmpty() || !QFileInfo::exists(FileName())) {
    Clear();
    return;
  }
  TStringList lines;
  lines.LoadFromFile(FileName());
  // Remembers how the file was encoded so that UpdateFile writes it back in the same form.
  FEncoding = lines.Encoding();
  FWriteBOM = lines.EncodingHasBOM();
  SetStrings(&lines);
}

bool TMemIniFile::SameName(const String& A, const String& B) const {
  return FCaseSensitive ? A == B : SameIdentifier(A, B);
}

int TMemIniFile::IndexOfSection(const String& Section) const {
  for (size_t i = 0; i < FSections.size(); ++i)
    if (SameName(FSections[i].Name, Section)) return int(i);
  return -1;
}

// The returned pointer stays good while further sections are added, because the vector moves only
// the unique_ptr and not the list; SetStrings relies on this. The new list takes over the case
// setting so that key lookups follow the same rule as section lookups. Callers check
// IndexOfSection first, as nothing here stops a second section of the same name.
TStringList* TMemIniFile::AddSection(const String& Section) {
  auto lines = std::make_unique<TStringList>();
  lines->SetCaseSensitive(FCaseSensitive);
  TStringList* result = lines.get();
  FSections.push_back(TSection{Section, std::move(lines)});
  return result;
}

void TMemIniFile::Clear() { FSections.clear(); }

void TMemIniFile::SetStrings(TStrings* List) {
  Clear();
  // Stays null until the first header, so lines standing before any section are dropped.
  TStringList* section = nullptr;
  for (int i = 0; i < List->Count(); ++i) {
    String s = Trim(List->Strings(i));
    if (s.isEmpty() || s[0] == QLatin1Char(';')) continue;
    // A header needs "]" as its last character. A line such as "[Main" is treated as an ordinary
    // line of the current section.
    if (s[0] == QLatin1Char('[') && s.back() == QLatin1Char(']')) {
      String name = Trim(s.mid(1, s.size() - 2));
      // A repeated section adds to the first of that name, whose keys are the ones read.
      int existing = IndexOfSection(name);
      section = existing >= 0 ? FSections[size_t(existing)].Lines.get() : AddSection(name);
    } else if (section) {
      // Splits at the first "=" only: " path = a = b " is stored as "path=a = b". Quotes around a
      // value are kept. A line without "=" is stored too, so it survives a save.
      qsizetype eq = s.indexOf(QLatin1Char('='));
      if (eq >= 0) section->Add(Trim(s.left(eq)) + QLatin1Char('=') + Trim(s.mid(eq + 1)));
      else section->Add(s);
    }
  }
}

void TMemIniFile::GetStrings(TStrings* List) const {
  // Appends to List without clearing it, so a caller wanting just this content passes an empty
  // list, as UpdateFile does.
  UpdateBlock(*List, [&] {
    for (const TSection& section : FSections) {
      List->Add(QLatin1Char('[') + section.Name + QLatin1Char(']'));
      List->AddStrings(section.Lines.get());
      List->Add(String());
    }
  });
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  SetFileName(FileName);
  // Without Reload the sections in memory stay, and the next UpdateFile writes them under the new
  // name.
  if (Reload) LoadValues();
}

void TMemIniFile::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // Existing lists must follow the new setting, or keys would be matched by another rule than
  // sections. Sections already merged under the old rule are not split again.
  for (TSection& section : FSections) section.Lines->SetCaseSensitive(Value);
}

String TMemIniFile::ReadString(const String& Section, const String& Ident,
                               const String& Default) const {
  int s = IndexOfSection(Section);
  if (s >= 0) {
    const TStringList* lines = FSections[size_t(s)].Lines.get();
    int i = lines->IndexOfName(Ident);
    // A key that is present with nothing after "=" returns empty text, not Default.
    if (i >= 0) return lines->ValueFromIndex(i);
  }
  return Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  int s = IndexOfSection(Section);
  TStringList* lines = s >= 0 ? FSections[size_t(s)].Lines.get() : AddSection(Section);
  String line = Ident + QLatin1Char('=') + Value;
  int i = lines->IndexOfName(Ident);
  // Replacing the line in place keeps the key's position in the section.
  if (i >= 0) lines->SetStrings(i, line);
  else lines->Add(line);
  // Set even when the new value equals the old one, so AutoSave then writes the file all the same.
  FModified = true;
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    int s = IndexOfSection(Section);
    if (s >= 0) {
      const TStringList* lines = FSections[size_t(s)].Lines.get();
      // Lines without "=" name no key.
      for (int i = 0; i < lines->Count(); ++i)
        if (lines->Strings(i).contains(QLatin1Char('='))) Strings->Add(lines->Names(i));
    }
  });
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    for (const TSection& section : FSections) Strings->Add(section.Name);
  });
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    int s = IndexOfSection(Section);
    // Hands over the stored lines as they are, including those without "=", which ReadSection
    // leaves out.
    if (s >= 0) Strings->AddStrings(FSections[size_t(s)].Lines.get());
  });
}

void TMemIniFile::EraseSection(const String& Section) {
  int s = IndexOfSection(Section);
  // Returning before FModified is set keeps a call for an unknown section from causing an
  // AutoSave.
  if (s < 0) return;
  FSections.erase(FSections.begin() + s);
  FModified = true;
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  int s = IndexOfSection(Section);
  if (s < 0) return;
  TStringList* lines = FSections[size_t(s)].Lines.get();
  int i = lines->IndexOfName(Ident);
  if (i < 0) return;
  lines->Delete(i);
  FModified = true;
}

void TMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(&list);
  list.SaveToFile(FileName(), FEncoding, FWriteBOM);
  // Cleared only after the save has returned: if SaveToFile raises, the changes still count as
  // unsaved.
  FModified = false;
}

// ---- TIniFile ------------------------------------------------------------------------------

namespace {
// Where a line of the file stands.
struct TLineInfo {
  // lkOther covers blank lines, comments and lines without "="; searches pass over them, and they
  // stay in the file when it is rewritten.
  enum TKind { lkOther, lkSection, lkKey } Kind = lkOther;
  String Name;   // section or key, trimmed
  String Value;  // key lines: the value, trimmed and unquoted
};

TLineInfo ParseLine(const String& line) {
  TLineInfo info;
  String s = Trim(line);
  if (s.isEmpty() || s[0] == QLatin1Char(';')) return info;
  if (s[0] == QLatin1Char('[')) {
    // The name ends at the first "]" and the rest of the line is ignored, so "[Main] x" names
    // "Main". Without "]" the whole remainder is the name.
    qsizetype close = s.indexOf(QLatin1Char(']'));
    info.Kind = TLineInfo::lkSection;
    info.Name = Trim(close < 0 ? s.mid(1) : s.mid(1, close - 1));
    return info;
  }
  qsizetype eq = s.indexOf(QLatin1Char('='));
  if (eq < 0) return info;
  info.Kind = TLineInfo::lkKey;
  info.Name = Trim(s.left(eq));
  info.Value = Trim(s.mid(eq + 1));
  // Strips one matching pair after trimming, so spaces inside the quotes survive. The size test
  // keeps a lone quote character from being taken as both ends of a pair.
  if (info.Value.size() >= 2 &&
      (info.Value[0] == QLatin1Char('"') || info.Value[0] == QLatin1Char('\'')) &&
      info.Value.back() == info.Value[0])
    info.Value = info.Value.mid(1, info.Value.size() - 2);
  return info;
}

// A section's header line and the end of its lines (the next header or the end of the file).
struct TSectionSpan {
  int Header = -1;
  int End = -1;
};

// Every section of that name, in file order: a repeated section adds to the first.
std::vector<TSectionSpan> FindSections(const QStringList& lines, const String& section) {
  std::vector<TSectionSpan> spans;
  for (int i = 0; i < lines.size(); ++i) {
    TLineInfo info = ParseLine(lines[i]);
    if (info.Kind != TLineInfo::lkSection) continue;
    // Any header closes the open span, whatever its name. With the lines [A], x=1, [B], [A], y=2 a
    // search for A gives the spans 0 to 2 and 3 to 5, End being the first line outside.
    if (!spans.empty() && spans.back().End < 0) spans.back().End = i;
    if (SameIdentifier(info.Name, section)) spans.push_back({i, -1});
  }
  if (!spans.empty() && spans.back().End < 0) spans.back().End = int(lines.size());
  return spans;
}

// The first line of that key in the sections; -1 when there is none.
int FindKey(const QStringList& lines, const std::vector<TSectionSpan>& spans, const String& key) {
  for (const TSectionSpan& span : spans)
    for (int i = span.Header + 1; i < span.End; ++i) {
      TLineInfo info = ParseLine(lines[i]);
      if (info.Kind == TLineInfo::lkKey && SameIdentifier(info.Name, key)) return i;
    }
  return -1;
}

// The key lines of the sections, each key once (its first occurrence).
std::vector<TLineInfo> SectionKeys(const QStringList& lines, const String& section) {
  std::vector<TLineInfo> keys;
  for (const TSectionSpan& span : FindSections(lines, section))
    for (int i = span.Header + 1; i < span.End; ++i) {
      TLineInfo info = ParseLine(lines[i]);
      if (info.Kind != TLineInfo::lkKey) continue;
      // Keeping the first occurrence matches FindKey, so ReadSectionValues lists the same value
      // that ReadString returns for a key.
      bool seen = std::any_of(keys.begin(), keys.end(), [&](const TLineInfo& k) {
        return SameIdentifier(k.Name, info.Name);
      });
      if (!seen) keys.push_back(info);
    }
  return keys;
}
}  // namespace

TIniFile::TIniFile(const String& FileName) : TCustomIniFile(FileName) {}

// Returns a reference to the cache itself, so the result holds only until the next load or edit.
const TIniFile::TLines& TIniFile::Load() const {
  QFileInfo file(FileName());
  if (!file.exists()) {
    // A missing file reads as an empty document in the default encoding, which lets a first
    // WriteString create it. The cache stays invalid so that a file appearing later is read.
    FCache = TLines();
    FCacheValid = false;
    return FCache;
  }
  // Taken before the content is read: if the file is written during the read, its newer time no
  // longer matches and the next Load reads again.
  QDateTime time = file.lastModified();
  if (FCacheValid && time == FCacheTime && file.size() == FCacheSize) return FCache;
  TDecodedText decoded = DecodeText(ReadFileBytes(FileName()));
  FCache.Lines = SplitLines(decoded.Text);
  FCache.Encoding = decoded.Encoding;
  FCache.HasBOM = decoded.HasBOM;
  FCacheTime = time;
  FCacheSize = file.size();
  FCacheValid = true;
  return FCache;
}

TIniFile::TLines& TIniFile::Edit() {
  // Loading first brings in changes made to the file since the last look, so that the rewrite does
  // not undo them. The caller alters the cache in place and must call Save afterwards, or reads
  // would show lines the file does not have.
  Load();
  return FCache;
}

void TIniFile::Save(const TLines& Lines) {
  String text;
  // Each line ends in CR LF after a save, whatever line ends the file had before.
  for (const String& line : Lines.Lines) text += line + QStringLiteral("\r\n");
  try {
    WriteFileAtomic(FileName(), EncodeText(text, Lines.Encoding, Lines.HasBOM));
  } catch (const Exception&) {
    // The cache already holds the edit that failed to reach the disk; dropping it makes the next
    // read show the file's real content.
    FCacheValid = false;
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FileName()));
  }
  // A new QFileInfo picks up the time and size left by this write, so the next Load takes the
  // cache instead of reading the file again.
  QFileInfo file(FileName());
  FCacheTime = file.lastModified();
  FCacheSize = file.size();
  FCacheValid = true;
}

String TIniFile::ReadString(const String& Section, const String& Ident,
                            const String& Default) const {
  const QStringList& lines = Load().Lines;
  int k = FindKey(lines, FindSections(lines, Section), Ident);
  return k < 0 ? Default : ParseLine(lines[k]).Value;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TLines& doc = Edit();
  QStringList& lines = doc.Lines;
  String line = Ident + QLatin1Char('=') + Value;
  std::vector<TSectionSpan> spans = FindSections(lines, Section);
  if (spans.empty()) {
    // Puts one blank line before a new section unless the file is empty or already ends in a blank
    // line.
    if (!lines.isEmpty() && !Trim(lines.back()).isEmpty()) lines.append(String());
    lines.append(QLatin1Char('[') + Section + QLatin1Char(']'));
    lines.append(line);
  } else if (int k = FindKey(lines, spans, Ident); k >= 0) {
    lines[k] = line;
  } else {
    // After the section's last non-blank line, so blank separators stay before the next one.
    int at = spans.front().End;
    while (at - 1 > spans.front().Header && Trim(lines[at - 1]).isEmpty()) --at;
    lines.insert(at, line);
  }
  Save(doc);
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  const QStringList& lines = Load().Lines;
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    for (const TLineInfo& key : SectionKeys(lines, Section)) Strings->Add(key.Name);
  });
}

void TIniFile::ReadSections(TStrings* Strings) const {
  const QStringList& lines = Load().Lines;
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    QStringList seen;
    for (const String& line : lines) {
      TLineInfo info = ParseLine(line);
      if (info.Kind != TLineInfo::lkSection) continue;
      // Names differing only in case are one section, listed once in the spelling met first.
      if (seen.contains(info.Name, Qt::CaseInsensitive)) continue;
      seen.append(info.Name);
      Strings->Add(info.Name);
    }
  });
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  const QStringList& lines = Load().Lines;
  UpdateBlock(*Strings, [&] {
    Strings->Clear();
    for (const TLineInfo& key : SectionKeys(lines, Section))
      Strings->Add(key.Name + QLatin1Char('=') + key.Value);
  });
}

void TIniFile::EraseSection(const String& Section) {
  TLines& doc = Edit();
  std::vector<TSectionSpan> spans = FindSections(doc.Lines, Section);
  if (spans.empty()) return;
  // Removes from the last span to the first, because each removal shifts the lines below it and
  // would make the later spans' indexes wrong.
  for (auto it = spans.rbegin(); it != spans.rend(); ++it)
    doc.Lines.remove(it->Header, it->End - it->Header);
  Save(doc);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  TLines& doc = Edit();
  int k = FindKey(doc.Lines, FindSections(doc.Lines, Section), Ident);
  // Leaves without saving when the key is not there, so the file is not touched.
  if (k < 0) return;
  doc.Lines.removeAt(k);
  Save(doc);
}

}  // namespace orv
