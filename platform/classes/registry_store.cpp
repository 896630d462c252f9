/*
 * Keeps a registry-like tree of keys and typed values in one text file per hive and answers calls
 * on it with Win32 error codes. Integer handles resolve through PlaceOf to a hive number and a
 * path, not to a key object, so a handle can outlast its key. Reads go through Hive, which caches
 * the parsed file and parses it again when its time or size changes. Changes go through Write,
 * which edits a copy, replaces the file with its Text and drops the cached hive. Parse and Text
 * must therefore agree on the written form of values.
 */
#include "platform/classes/registry_store.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/identifiers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

// ---- Values --------------------------------------------------------------------------------

TRegistryValue TRegistryValue::OfText(const String& AText, uint32_t AType) {
  // Type decides which field WriteValue saves, so AType must be a text type here: with a type
  // saved from Bytes or Number, the text would not reach the file.
  TRegistryValue value;
  value.Type = AType;
  value.Text = AText;
  return value;
}

TRegistryValue TRegistryValue::OfStrings(const QStringList& AStrings) {
  TRegistryValue value;
  value.Type = REG_MULTI_SZ;
  value.Strings = AStrings;
  return value;
}

TRegistryValue TRegistryValue::OfDWord(uint32_t AValue) {
  TRegistryValue value;
  value.Type = REG_DWORD;
  value.Number = AValue;
  return value;
}

TRegistryValue TRegistryValue::OfQWord(uint64_t AValue) {
  TRegistryValue value;
  value.Type = REG_QWORD;
  value.Number = AValue;
  return value;
}

// AType must not be a type that is saved from Text, Strings or Number, since WriteValue would then
// ignore these bytes.
TRegistryValue TRegistryValue::OfBytes(const QByteArray& ABytes, uint32_t AType) {
  TRegistryValue value;
  value.Type = AType;
  value.Bytes = ABytes;
  return value;
}

// ---- The hive file's text -------------------------------------------------------------------

namespace {

// Accepts 1 to AMaxDigits digits in either case, with no sign or prefix. Callers pass at most 16,
// which fills 64 bits without losing high digits. "1f" gives 1, then 1 << 4 | 15 = 31. A bad digit
// leaves a partial number in AValue, so use it only after true.
bool ReadHexNumber(QStringView AText, int AMaxDigits, uint64_t& AValue) {
  if (AText.isEmpty() || AText.size() > AMaxDigits) return false;
  AValue = 0;
  for (QChar c : AText) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9') digit = u - u'0';
    else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
    if (digit < 0) return false;
    AValue = AValue << 4 | uint64_t(digit);
  }
  return true;
}

// Writes the form ReadQuoted takes back. Line breaks must be escaped because Parse works line by
// line, and quotes and backslashes because they would end the text or start an escape.
String Quoted(const String& AText) {
  String out;
  out.reserve(AText.size() + 2);
  out += u'"';
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    switch (c.unicode()) {
      case u'\\': out += QLatin1String("\\\\"); break;
      case u'"': out += QLatin1String("\\\""); break;
      case u'\n': out += QLatin1String("\\n"); break;
      case u'\r': out += QLatin1String("\\r"); break;
      case u'\t': out += QLatin1String("\\t"); break;
      default: {
        // Control characters and lone surrogates would not survive the file's UTF-8.
        const bool paired = (c.isHighSurrogate() && i + 1 < AText.size() &&
                             AText[i + 1].isLowSurrogate()) ||
                            (c.isLowSurrogate() && i > 0 && AText[i - 1].isHighSurrogate());
        // The code is padded to four hex digits because ReadQuoted takes exactly four: character 1
        // becomes \x0001, and a digit that follows it in the text stays separate.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.isSurrogate() && !paired))
          out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
          out += c;
      }
    }
  }
  out += u'"';
  return out;
}

// Reads a quoted text at APos (which holds the opening quote); false when it is not one.
// APos ends after the closing quote.
bool ReadQuoted(QStringView ALine, qsizetype& APos, String& AText) {
  // APos moves only on success. After a failure AText may hold the part read so far.
  if (APos >= ALine.size() || ALine[APos] != u'"') return false;
  AText.clear();
  for (qsizetype i = APos + 1; i < ALine.size(); ++i) {
    const QChar c = ALine[i];
    if (c == u'"') {
      APos = i + 1;
      return true;
    }
    if (c != u'\\') {
      AText += c;
      continue;
    }
    // Steps onto the character after the backslash; a line that ends in a lone backslash is not a
    // quoted text.
    if (++i >= ALine.size()) return false;
    switch (ALine[i].unicode()) {
      case u'\\': AText += u'\\'; break;
      case u'"': AText += u'"'; break;
      case u'n': AText += u'\n'; break;
      case u'r': AText += u'\r'; break;
      case u't': AText += u'\t'; break;
      case u'x': {
        uint64_t code = 0;
        // i stands on the x, so the digits are at i + 1 to i + 4 and the last of them must lie
        // inside the line.
        if (i + 4 >= ALine.size() || !ReadHexNumber(ALine.mid(i + 1, 4), 4, code) ||
            ALine.mid(i + 1, 4).size() != 4)
          return false;
        AText += QChar(char16_t(code));
        // Skips the four digits; the loop's own step then passes the last one.
        i += 4;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// A text that is wholly one quoted text.
bool WhollyQuoted(QStringView AData, String& AText) {
  qsizetype pos = 0;
  return ReadQuoted(AData, pos, AText) && pos == AData.size();
}

bool ReadHexBytes(QStringView AText, QByteArray& ABytes) {
  ABytes.clear();
  // No bytes is a valid value: WriteValue saves an empty binary as "hex:". Splitting an empty text
  // would give one empty part, which the two-digit test below refuses.
  if (AText.trimmed().isEmpty()) return true;
  for (QStringView part : AText.split(u',')) {
    uint64_t byte = 0;
    // Each byte needs exactly two digits, with spaces allowed around it: "0a, ff" gives two bytes,
    // while "a,ff" is refused as a whole.
    if (!ReadHexNumber(part.trimmed(), 2, byte) || part.trimmed().size() != 2) return false;
    ABytes += char(byte);
  }
  return true;
}

// A value's text after "=", as written or by hand; anything unreadable is a plain text.
TRegistryValue ReadValue(QStringView AData) {
  // The forms are tried in turn, and one that has the right prefix but does not read in full falls
  // through to the plain text at the end. "dword:1f" is the number 31; "dword:123456789" has nine
  // digits and stays a text.
  String text;
  if (AData.startsWith(u'"') && WhollyQuoted(AData, text)) return TRegistryValue::OfText(text);
  uint64_t number = 0;
  QByteArray bytes;
  if (AData.startsWith(QLatin1String("dword:")) && ReadHexNumber(AData.mid(6), 8, number))
    return TRegistryValue::OfDWord(uint32_t(number));
  if (AData.startsWith(QLatin1String("qword:")) && ReadHexNumber(AData.mid(6), 16, number))
    return TRegistryValue::OfQWord(number);
  if (AData.startsWith(QLatin1String("hex:")) && ReadHexBytes(AData.mid(4), bytes))
    return TRegistryValue::OfBytes(bytes);
  if (AData.startsWith(QLatin1String("hex("))) {
    const qsizetype close = AData.indexOf(QLatin1String("):"));
    uint64_t type = 0;
    // Raw bytes of a type that has a written form of its own would not be read back alike.
    const auto typed = [](uint64_t T) {
      return T == REG_SZ || T == REG_EXPAND_SZ || T == REG_DWORD || T == REG_MULTI_SZ ||
             T == REG_QWORD;
    };
    // The type's digits start at index 4, so close > 4 asks for at least one. Eight digits at most
    // keep the type within the 32 bits it is cast to.
    if (close > 4 && ReadHexNumber(AData.mid(4, close - 4), 8, type) && !typed(type) &&
        ReadHexBytes(AData.mid(close + 2), bytes))
      return TRegistryValue::OfBytes(bytes, uint32_t(type));
  }
  if (AData.startsWith(QLatin1String("expand:")) && WhollyQuoted(AData.mid(7), text))
    return TRegistryValue::OfText(text, REG_EXPAND_SZ);
  if (AData.startsWith(QLatin1String("multi:"))) {
    const QStringView list = AData.mid(6);
    QStringList strings;
    qsizetype pos = 0;
    bool ok = true;
    // Reads quoted texts parted by single commas, without spaces. An empty list is valid and gives
    // no strings, while a comma at the end fails because pos must still be inside the list after
    // it.
    while (ok && pos < list.size()) {
      ok = ReadQuoted(list, pos, text);
      if (ok) strings += text;
      if (ok && pos < list.size()) ok = list[pos++] == u',' && pos < list.size();
    }
    if (ok) return TRegistryValue::OfStrings(strings);
  }
  return TRegistryValue::OfText(AData.toString());
}

String HexBytes(const QByteArray& ABytes) {
  QStringList parts;
  // The cast to uint8_t keeps bytes from 0x80 up from being formatted as negative numbers where
  // char is signed.
  for (char b : ABytes) parts += QStringLiteral("%1").arg(uint8_t(b), 2, 16, QChar(u'0'));
  return parts.join(u',');
}

// The inverse of ReadValue. A text is saved in quotes, so one that reads dword:5 comes back as a
// text and not as a number.
String WriteValue(const TRegistryValue& AValue) {
  switch (AValue.Type) {
    case REG_SZ: return Quoted(AValue.Text);
    case REG_EXPAND_SZ: return QStringLiteral("expand:") + Quoted(AValue.Text);
    case REG_DWORD:
      return QStringLiteral("dword:%1").arg(uint32_t(AValue.Number), 8, 16, QChar(u'0'));
    case REG_QWORD:
      return QStringLiteral("qword:%1").arg(qulonglong(AValue.Number), 16, 16, QChar(u'0'));
    case REG_MULTI_SZ: {
      QStringList parts;
      for (const String& s : AValue.Strings) parts += Quoted(s);
      return QStringLiteral("multi:") + parts.join(u',');
    }
    case REG_BINARY: return QStringLiteral("hex:") + HexBytes(AValue.Bytes);
    default: return QStringLiteral("hex(%1):").arg(AValue.Type, 0, 16) + HexBytes(AValue.Bytes);
  }
}

}  // namespace

String NormalizeRegistryPath(const String& APath) {
  qsizetype first = 0, last = APath.size();
  while (first < last && APath[first] == u'\\') ++first;
  while (last > first && APath[last - 1] == u'\\') --last;
  return APath.mid(first, last - first);
}

TRegistryHiveData TRegistryHiveData::Parse(const String& AText) {
  TRegistryHiveData hive;
  // The section that the following values go to. It points into FKeys, so it is taken again
  // whenever a section is added there.
  TKey* key = nullptr;
  for (const String& rawLine : SplitLines(AText)) {
    const QStringView line = QStringView(rawLine).trimmed();
    // Skipped lines are not kept in the data, so comments written into the file by hand are gone
    // after the next Write. Names from Text start with a quote or @, so they cannot be mistaken
    // for comments.
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // The last bracket closes the header, so a path may itself contain "]".
      const qsizetype close = line.lastIndexOf(u']');
      if (close < 1) continue;
      const String path = NormalizeRegistryPath(line.mid(1, close - 1).toString());
      // A path that appears again continues its first section, which keeps paths unique in FKeys.
      // An empty path is the root's own section.
      key = hive.Key(path);
      if (!key) {
        hive.FKeys.push_back({path, {}});
        key = &hive.FKeys.back();
      }
      continue;
    }
    if (!key) continue;  // a value before any key belongs to none
    String name;
    // Both branches leave pos on the equals sign. A quoted name may contain one itself; an
    // unquoted name ends at the first.
    qsizetype pos = 0;
    if (line.startsWith(u'"')) {
      if (!ReadQuoted(line, pos, name)) continue;
      while (pos < line.size() && line[pos].isSpace()) ++pos;
      if (pos >= line.size() || line[pos] != u'=') continue;
    } else {
      pos = line.indexOf(u'=');
      if (pos < 0) continue;
      name = line.left(pos).trimmed().toString();
      // A bare @ is the unnamed value, kept under an empty name. A quoted "@" takes the other
      // branch and remains a value really named @.
      if (name == QLatin1String("@")) name.clear();
      else if (name.isEmpty()) continue;
    }
    const TRegistryValue value = ReadValue(line.mid(pos + 1).trimmed());
    bool replaced = false;
    for (TNamedValue& existing : key->Values)
      if (SameIdentifier(existing.Name, name)) {
        existing.Value = value;  // the last line of a name wins
        replaced = true;
      }
    if (!replaced) key->Values.push_back({name, value});
  }
  return hive;
}

// Saves sections and values in their stored order, so a file keeps its order through a change.
String TRegistryHiveData::Text() const {
  String out;
  for (const TKey& key : FKeys) {
    out += u'[' + key.Path + QLatin1String("]\r\n");
    for (const TNamedValue& value : key.Values) {
      out += value.Name.isEmpty() ? QStringLiteral("@") : Quoted(value.Name);
      out += u'=' + WriteValue(value.Value) + QLatin1String("\r\n");
    }
    out += QLatin1String("\r\n");
  }
  return out;
}

// Expects a normalized path and finds only sections that are stored themselves; a parent implied
// by a deeper path gives nullptr. The pointer holds until FKeys changes.
TRegistryHiveData::TKey* TRegistryHiveData::Key(const String& APath) {
  for (TKey& key : FKeys)
    if (SameIdentifier(key.Path, APath)) return &key;
  return nullptr;
}

const TRegistryHiveData::TKey* TRegistryHiveData::FindKey(const String& APath) const {
  return const_cast<TRegistryHiveData*>(this)->Key(NormalizeRegistryPath(APath));
}

// The root exists even in an empty hive, and a parent exists through its descendants: with only
// [Software\App] stored, Software exists although FindKey gives nullptr for it.
bool TRegistryHiveData::KeyExists(const String& APath) const {
  const String path = NormalizeRegistryPath(APath);
  if (path.isEmpty() || FindKey(path)) return true;
  // The closing backslash makes the match end at a whole path part, so Soft is not found through
  // Software\App.
  const String prefix = path + u'\\';
  for (const TKey& key : FKeys)
    if (key.Path.startsWith(prefix, Qt::CaseInsensitive)) return true;
  return false;
}

QStringList TRegistryHiveData::SubKeys(const String& APath) const {
  const String path = NormalizeRegistryPath(APath);
  // An empty prefix matches all sections, which is what listing the root needs. The size test
  // below then leaves out the root's own section.
  const String prefix = path.isEmpty() ? String() : path + u'\\';
  QStringList names;
  for (const TKey& key : FKeys) {
    if (!key.Path.startsWith(prefix, Qt::CaseInsensitive) || key.Path.size() == prefix.size())
      continue;
    // Takes the first part below APath: for Software, the section Software\App\Recent gives App.
    // Several sections can give the same name, which is listed once, in the spelling met first.
    const String name = key.Path.mid(prefix.size()).section(u'\\', 0, 0);
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names += name;
  }
  return names;
}

// The result points into this hive's data, so copy the value before the data is changed or parsed
// again.
const TRegistryValue* TRegistryHiveData::FindValue(const String& APath,
                                                   const String& AName) const {
  const TKey* key = FindKey(APath);
  if (!key) return nullptr;
  for (const TNamedValue& value : key->Values)
    if (SameIdentifier(value.Name, AName)) return &value.Value;
  return nullptr;
}

void TRegistryHiveData::CreateKey(const String& APath) {
  const String path = NormalizeRegistryPath(APath);
  // Parents get no sections of their own, since KeyExists and SubKeys derive them from the deeper
  // path.
  if (!path.isEmpty() && !Key(path)) FKeys.push_back({path, {}});
}

void TRegistryHiveData::SetValue(const String& APath, const String& AName,
                                 const TRegistryValue& AValue) {
  const String path = NormalizeRegistryPath(APath);
  CreateKey(path);
  TKey* key = Key(path);
  // CreateKey ignores the empty path, so the root's section is made here. Text saves it as [],
  // which Parse reads back as the empty path.
  if (!key) {  // the root: kept as a section of its own
    FKeys.insert(FKeys.begin(), {String(), {}});
    key = &FKeys.front();
  }
  for (TNamedValue& value : key->Values)
    if (SameIdentifier(value.Name, AName)) {
      value.Value = AValue;
      return;
    }
  key->Values.push_back({AName, AValue});
}

// The section stays when its last value goes, so the key still exists.
bool TRegistryHiveData::DeleteValue(const String& APath, const String& AName) {
  TKey* key = Key(NormalizeRegistryPath(APath));
  if (!key) return false;
  const auto before = key->Values.size();
  std::erase_if(key->Values, [&](const TNamedValue& v) { return SameIdentifier(v.Name, AName); });
  return key->Values.size() != before;
}

// Removes the key with everything below it. A parent that existed only through this key disappears
// too: with only [Software\App] stored, deleting Software\App also ends Software.
bool TRegistryHiveData::DeleteKey(const String& APath) {
  const String path = NormalizeRegistryPath(APath);
  if (path.isEmpty() || !KeyExists(path)) return false;
  const String prefix = path + u'\\';
  std::erase_if(FKeys, [&](const TKey& k) {
    return SameIdentifier(k.Path, path) || k.Path.startsWith(prefix, Qt::CaseInsensitive);
  });
  return true;
}

// ---- The store -----------------------------------------------------------------------------

namespace {

// Indexed by the numbers HiveIndex returns, so the two must keep the same order. The names are
// also the file names, and changing one would leave its existing file unread.
constexpr const char* HiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                     "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

// The hive of a predefined key; -1 for any other number.
int HiveIndex(int32_t AKey) {
  // The predefined keys are negative as int32_t, hence the cast. 0x80000004 has no hive, so
  // 0x80000005 takes index 4.
  switch (uint32_t(AKey)) {
    case 0x80000000u: return 0;
    case 0x80000001u: return 1;
    case 0x80000002u: return 2;
    case 0x80000003u: return 3;
    case 0x80000005u: return 4;
    default: return -1;
  }
}

String JoinPath(const String& ABase, const String& ASub) {
  const String sub = NormalizeRegistryPath(ASub);
  if (ABase.isEmpty()) return sub;
  return sub.isEmpty() ? ABase : ABase + u'\\' + sub;
}

}  // namespace

TRegistryStore::TRegistryStore(const String& AFolder) : FFolder(AFolder) {}

String TRegistryStore::DefaultFolder() {
  const String variable = qEnvironmentVariable("ORVANTIS_REGISTRY_DIR");
  if (!variable.isEmpty()) return variable;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Orvantis/registry");
}

// The folder is chosen on the first call; a later change of the environment variable has no
// effect, and SetFolder must be used instead.
TRegistryStore& TRegistryStore::Instance() {
  static TRegistryStore store(DefaultFolder());
  return store;
}

void TRegistryStore::SetFolder(const String& AFolder) {
  FFolder = AFolder;
  // Cached hives are dropped because a file in the new folder could match the old one's time and
  // size. Open handles and overrides stay and now refer to the same paths in the new folder.
  FHives = {};
}

// Names the predefined key's own file and does not follow an override.
String TRegistryStore::HiveFile(int32_t APredefinedKey) const {
  const int hive = HiveIndex(APredefinedKey);
  if (hive < 0) return String();
  return FFolder + u'/' + QLatin1String(HiveNames[hive]) + QLatin1String(".ini");
}

// AHive must be a valid index, so callers test the place first. The reference is to the cache: a
// later call may refill it and Write clears it.
const TRegistryHiveData& TRegistryStore::Hive(int AHive) {
  THive& hive = FHives[size_t(AHive)];
  const QFileInfo info(FFolder + u'/' + QLatin1String(HiveNames[AHive]) + QLatin1String(".ini"));
  // A missing file has a null time and size -1, so its creation or removal shows as a change. The
  // stamp is taken before reading, so a file replaced in between is parsed again on the next call.
  const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
  const int64_t size = info.exists() ? info.size() : -1;
  if (modified != hive.Modified || size != hive.Size) {
    hive.Data = TRegistryHiveData();
    if (info.isFile()) {
      try {
        hive.Data = TRegistryHiveData::Parse(DecodeText(ReadFileBytes(info.filePath())).Text);
      } catch (const Exception&) {
        // An unreadable hive reads as an empty one: its keys are absent.
      }
    }
    // Recorded after a failed read too, so an unreadable file is not tried again until its time or
    // size changes.
    hive.Modified = modified;
    hive.Size = size;
  }
  return hive.Data;
}

// Resolves a predefined key to its override or its hive's root, and another number through the
// open handles. An unknown handle gives a place with a negative Hive, which callers must test
// before using it as an index.
TRegistryStore::TPlace TRegistryStore::PlaceOf(int32_t AKey) {
  const int hive = HiveIndex(AKey);
  if (hive >= 0) {
    const TPlace& over = FOverrides[size_t(hive)];
    return over.Hive >= 0 ? over : TPlace{hive, String()};
  }
  if (const TPlace* place = FKeys.Find(AKey)) return *place;
  return {};
}

bool TRegistryStore::IsOpenKey(int32_t AKey) { return FKeys.Find(AKey) != nullptr; }

// An empty ASubKey opens a second handle to the same key. Each success adds an entry to FKeys that
// stays until CloseKey.
int32_t TRegistryStore::OpenKey(int32_t AKey, const String& ASubKey, int32_t& AResult) {
  AResult = 0;
  const TPlace place = PlaceOf(AKey);
  if (place.Hive < 0) return ERROR_INVALID_HANDLE;
  const String path = JoinPath(place.Path, ASubKey);
  if (!Hive(place.Hive).KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  AResult = FKeys.Add({place.Hive, path});
  return ERROR_SUCCESS;
}

int32_t TRegistryStore::CloseKey(int32_t AKey) {
  if (HiveIndex(AKey) >= 0) return ERROR_SUCCESS;  // the predefined keys never close
  return FKeys.Remove(AKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// A deleted key and a missing value give the same ERROR_FILE_NOT_FOUND. AValue is set only on
// success.
int32_t TRegistryStore::QueryValue(int32_t AKey, const String& AName, TRegistryValue& AValue) {
  const TPlace place = PlaceOf(AKey);
  if (place.Hive < 0) return ERROR_INVALID_HANDLE;
  const TRegistryValue* value = Hive(place.Hive).FindValue(place.Path, AName);
  if (!value) return ERROR_FILE_NOT_FOUND;
  AValue = *value;
  return ERROR_SUCCESS;
}

int32_t TRegistryStore::EnumKey(int32_t AKey, int32_t AIndex, String& AName) {
  const TPlace place = PlaceOf(AKey);
  if (place.Hive < 0) return ERROR_INVALID_HANDLE;
  const TRegistryHiveData& hive = Hive(place.Hive);
  // Tells a handle whose key was deleted from a key without subkeys, which would otherwise both
  // look like the end of the list.
  if (!hive.KeyExists(place.Path)) return ERROR_FILE_NOT_FOUND;
  // The list is built anew on each call, so an index is no lasting position: after the subkey at 0
  // is deleted, the next one moves to 0.
  const QStringList names = hive.SubKeys(place.Path);
  if (AIndex < 0 || AIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
  AName = names[AIndex];
  return ERROR_SUCCESS;
}

int32_t TRegistryStore::EnumValue(int32_t AKey, int32_t AIndex, String& AName,
                                  TRegistryValue& AValue) {
  const TPlace place = PlaceOf(AKey);
  if (place.Hive < 0) return ERROR_INVALID_HANDLE;
  const TRegistryHiveData& hive = Hive(place.Hive);
  if (!hive.KeyExists(place.Path)) return ERROR_FILE_NOT_FOUND;
  const TRegistryHiveData::TKey* key = hive.FindKey(place.Path);
  // A key that exists only through deeper paths has no section and so no values. The negative test
  // must come before the cast to size_t.
  if (!key || AIndex < 0 || size_t(AIndex) >= key->Values.size()) return ERROR_NO_MORE_ITEMS;
  AName = key->Values[size_t(AIndex)].Name;
  AValue = key->Values[size_t(AIndex)].Value;
  return ERROR_SUCCESS;
}

// The common path of changes. AChange works on a copy, so when it returns false or the file cannot
// be written, the cached hive still matches the file.
int32_t TRegistryStore::Write(const TPlace& APlace,
                              const std::function<bool(TRegistryHiveData&)>& AChange) {
  if (APlace.Hive < 0) return ERROR_INVALID_HANDLE;
  if (!FWritable) return ERROR_ACCESS_DENIED;
  TRegistryHiveData data = Hive(APlace.Hive);
  if (!AChange(data)) return ERROR_FILE_NOT_FOUND;
  const String file = FFolder + u'/' + QLatin1String(HiveNames[APlace.Hive]) +
                      QLatin1String(".ini");
  try {
    QDir().mkpath(FFolder);
    WriteFileAtomic(file, EncodeText(data.Text()));
  } catch (const Exception&) {
    return ERROR_ACCESS_DENIED;  // the old file stands as it was
  }
  // Cleared rather than left to the stamp test, because a new file of the same size, written
  // within the clock's resolution, could look unchanged.
  FHives[size_t(APlace.Hive)] = {};  // read again, as written
  return ERROR_SUCCESS;
}

int32_t TRegistryStore::SetValue(int32_t AKey, const String& AName,
                                 const TRegistryValue& AValue) {
  const TPlace place = PlaceOf(AKey);
  return Write(place, [&](TRegistryHiveData& AData) {
    // Without this test the hive's SetValue would create the deleted key again.
    if (!AData.KeyExists(place.Path)) return false;  // a key that was deleted meanwhile
    AData.SetValue(place.Path, AName, AValue);
    return true;
  });
}

int32_t TRegistryStore::DeleteValue(int32_t AKey, const String& AName) {
  const TPlace place = PlaceOf(AKey);
  return Write(place, [&](TRegistryHiveData& AData) {
    return AData.DeleteValue(place.Path, AName);
  });
}

// Succeeds for a key that already exists as well, but goes through Write even then, so a store
// that is not writable answers ERROR_ACCESS_DENIED.
int32_t TRegistryStore::CreateKey(int32_t AKey, const String& ASubKey, int32_t& AResult) {
  AResult = 0;
  const TPlace place = PlaceOf(AKey);
  const String path = JoinPath(place.Path, ASubKey);
  const int32_t result = Write(place, [&](TRegistryHiveData& AData) {
    AData.CreateKey(path);
    return true;
  });
  if (result == ERROR_SUCCESS) AResult = FKeys.Add({place.Hive, path});
  return result;
}

int32_t TRegistryStore::DeleteKey(int32_t AKey, const String& ASubKey) {
  const TPlace place = PlaceOf(AKey);
  const String path = JoinPath(place.Path, ASubKey);
  // The Hive test lets an unknown handle go on to Write, which reports it as invalid. An empty
  // ASubKey on a deeper handle deletes the key the handle names.
  if (path.isEmpty() && place.Hive >= 0) return ERROR_ACCESS_DENIED;  // a hive's root stays
  return Write(place, [&](TRegistryHiveData& AData) { return AData.DeleteKey(path); });
}

int32_t TRegistryStore::OverridePredefinedKey(int32_t APredefinedKey, int32_t ANewKey) {
  const int hive = HiveIndex(APredefinedKey);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  // Zero removes the override, so the predefined key leads to its own hive again.
  if (ANewKey == 0) {
    FOverrides[size_t(hive)] = {};
    return ERROR_SUCCESS;
  }
  // The place is copied, so the override outlives the closing of ANewKey. With HKEY_CURRENT_USER
  // overridden by a key at Software\Test in HKEY_LOCAL_MACHINE, opening App under it leads to
  // Software\Test\App there. Handles opened earlier keep their old place.
  const TPlace place = PlaceOf(ANewKey);
  if (place.Hive < 0) return ERROR_INVALID_HANDLE;
  FOverrides[size_t(hive)] = place;
  return ERROR_SUCCESS;
}

}  // namespace orv
