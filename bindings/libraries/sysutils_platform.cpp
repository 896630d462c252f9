/*
 * Implements the SysUtils routines, classes and exceptions that scripts use, on top of Qt.
 * Routines named after C string functions work on UTF-8 bytes and return texts where the originals
 * return pointers, a position being given as the text from there on. Locale questions run from
 * EffectiveLCID to a row of LocaleNames, then through Qt's data for that name into format
 * settings, from which GetLocaleStr answers most types. The last error is kept per thread, while
 * the shared encodings, the language list and the format settings belong to the process. Script
 * exception objects leave as EScriptException, which copies what it needs and frees the object.
 */
#include "bindings/libraries/sysutils_platform.h"

#include "bindings/libraries/windows_platform.h"

#include "platform/classes/interfaces.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/process_vars.h"
#include "source/core/class_registry.h"
#include "source/core/virtual_machine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace orv {

TSysLocale SysLocale;

namespace sysutils {

String EmptyStr;
String EmptyWideStr;
String EmptyAnsiStr;
String HexDisplayPrefix = QStringLiteral("$");
uint32_t LeadBytesMask = 0;

namespace {

constexpr int DateDelta = 693594;  // days from 1 January of year 1 to 30 December 1899
constexpr int MSecsPerDay = 86400000;

// The unit of measure for the C-style routines below: lengths and limits count these bytes, so "é"
// counts as 2.
QByteArray Bytes(const String& S) { return S.toUtf8(); }
// Stops at the first zero byte, as a reader of a C string would, so bytes left behind a moved
// terminator do not show.
String FromBytes(const QByteArray& B) {
  const qsizetype zero = B.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? B : B.left(zero));
}
int Sign(int V) { return V < 0 ? -1 : V > 0 ? 1 : 0; }
// The extra byte is the zero that ends each QByteArray. It orders a prefix before the longer text:
// for "ab" and "abc" the third bytes are 0 and "c". With equal lengths both zeros match and the
// result is 0.
int CompareBytes(const QByteArray& A, const QByteArray& B) {
  return Sign(std::memcmp(A.constData(), B.constData(), size_t(std::min(A.size(), B.size())) + 1));
}

// One value per thread, so a failure recorded on one thread is never reported by RaiseLastOSError
// on another.
thread_local int LastError = 0;

}  // namespace

// ---- Text --------------------------------------------------------------------------------

int AnsiPos(const String& Substr, const String& S) { return Pos(Substr, S); }

// A carriage return and a line feed side by side, in either order, make one break, and a lone one
// makes a break of its own. With Style 0, "a\r\n\nb" becomes "a\n\nb": the pair gives the first
// break, the single line feed the second.
String AdjustLineBreaks(const String& S, int Style) {
  const String lineBreak = Style == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n");
  String out;
  out.reserve(S.size());
  for (qsizetype i = 0; i < S.size(); ++i) {
    const QChar c = S.at(i);
    if (c == u'\r') {
      if (i + 1 < S.size() && S.at(i + 1) == u'\n') ++i;
      out += lineBreak;
    } else if (c == u'\n') {
      if (i + 1 < S.size() && S.at(i + 1) == u'\r') ++i;
      out += lineBreak;
    } else {
      out += c;
    }
  }
  return out;
}

// Index counts from 1, and an index outside the text is simply no delimiter.
bool IsDelimiter(const String& Delimiters, const String& S, int Index) {
  return Index >= 1 && Index <= S.size() && Delimiters.contains(S.at(Index - 1));
}

// Searches from the end and returns a position counted from 1, so 0 is free to mean none: "a/b/c"
// with "/" gives 4.
int LastDelimiter(const String& Delimiters, const String& S) {
  for (qsizetype i = S.size(); i >= 1; --i)
    if (Delimiters.contains(S.at(i - 1))) return int(i);
  return 0;
}

bool CharInSet(char C, const String& CharSet) {
  return CharSet.contains(QChar(char16_t(uint8_t(C))));
}

// Counts the bytes of the UTF-16 text, unlike StrLen, which counts UTF-8: "ab" is 4 here and 2
// there.
int ByteLength(const String& S) { return int(S.size()) * 2; }

Currency FloatToCurr(double Value) {
  Currency result;
  if (!TryFloatToCurr(Value, result))
    throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(FloatToStr(Value)));
  return result;
}

bool TryFloatToCurr(double Value, Currency& AResult) {
  // The limit is the largest 64-bit integer divided by 10000, the range of a number kept in
  // ten-thousandths. NaN compares false with everything, so the isfinite test has to catch it.
  // AResult is left alone on refusal.
  if (!std::isfinite(Value) || std::fabs(Value) > 922337203685477.5807) return false;
  AResult = DoubleToCurr(Value);
  return true;
}

String LoadStr(int) { return {}; }

void AppendStr(String& Dest, const String& S) { Dest += S; }

// The called routine moves pos past the quoted part, and Src then loses what was read, so repeated
// calls walk through a list of quoted texts.
String AnsiExtractQuotedStr(String& Src, char Quote) {
  qsizetype pos = 0;
  const String result = orv::AnsiExtractQuotedStr(Src, pos, QChar(char16_t(uint8_t(Quote))));
  Src = Src.mid(pos);
  return result;
}

String AnsiLastChar(const String& S) { return S.isEmpty() ? String() : S.right(1); }

int StrLen(const String& Str) { return int(Bytes(Str).size()); }
int StrBufSize(const String& Str) { return StrLen(Str) + 1; }
// The end pointer stands at the terminating zero, and the text from there on is empty.
String StrEnd(const String&) { return {}; }
String StrUpper(const String& Str) { return Str.toUpper(); }
String StrLower(const String& Str) { return Str.toLower(); }
String StrNew(const String& Str) { return Str; }

String StrMove(const String& Dest, const String& Source, int Count) {
  // The destination holds its own bytes and its terminator: the move stops there.
  QByteArray dest = Bytes(Dest);
  // The source's terminator can be moved too, and it then ends the result. Moving "xy" over
  // "abcdef" gives "xycdef" with Count 2, but "xy" with Count 3.
  const QByteArray source = Bytes(Source) + '\0';
  const qsizetype n = std::clamp<qsizetype>(Count, 0, std::min(dest.size(), source.size()));
  std::memmove(dest.data(), source.constData(), size_t(n));
  return FromBytes(dest);
}

String StrCopy(const String&, const String& Source) { return Source; }
String StrECopy(const String&, const String&) { return {}; }
String StrCat(const String& Dest, const String& Source) { return Dest + Source; }
// MaxLen counts UTF-8 bytes without the terminator, and a negative one copies nothing.
String StrLCopy(const String&, const String& Source, int MaxLen) {
  return FromBytes(Bytes(Source).left(std::max(MaxLen, 0)));
}
// MaxLen limits the joined text, not the part added: "ab" and "cdef" with 4 give "abcd". A limit
// below Dest's own length never shortens Dest, so "abcd" with 2 stays whole.
String StrLCat(const String& Dest, const String& Source, int MaxLen) {
  return FromBytes((Bytes(Dest) + Bytes(Source)).left(std::max<qsizetype>(MaxLen, Bytes(Dest).size())));
}
String StrPCopy(const String&, const String& Source) { return Source; }
String StrPLCopy(const String& Dest, const String& Source, int MaxLen) {
  return StrLCopy(Dest, Source, MaxLen);
}
int StrComp(const String& Str1, const String& Str2) { return CompareBytes(Bytes(Str1), Bytes(Str2)); }
int StrIComp(const String& Str1, const String& Str2) {
  return CompareBytes(Bytes(Str1.toUpper()), Bytes(Str2.toUpper()));
}
int StrLComp(const String& Str1, const String& Str2, int MaxLen) {
  return CompareBytes(Bytes(Str1).left(std::max(MaxLen, 0)), Bytes(Str2).left(std::max(MaxLen, 0)));
}
// Case is folded before the cut, so MaxLen counts bytes of the upper-case text.
int StrLIComp(const String& Str1, const String& Str2, int MaxLen) {
  return StrLComp(Str1.toUpper(), Str2.toUpper(), MaxLen);
}
// Returns the text from the first match on: "a/b/c" and "/" give "/b/c", where StrRScan gives
// "/c". A search for the zero character would end at the terminator, hence the empty text.
String StrScan(const String& Str, char Chr) {
  const QByteArray b = Bytes(Str);
  if (Chr == '\0') return {};
  const qsizetype i = b.indexOf(Chr);
  return i < 0 ? String() : FromBytes(b.mid(i));
}
String StrRScan(const String& Str, char Chr) {
  const QByteArray b = Bytes(Str);
  if (Chr == '\0') return {};
  const qsizetype i = b.lastIndexOf(Chr);
  return i < 0 ? String() : FromBytes(b.mid(i));
}
String AnsiStrScan(const String& Str, char Chr) { return StrScan(Str, Chr); }
String AnsiStrRScan(const String& Str, char Chr) { return StrRScan(Str, Chr); }
// indexOf finds an empty text at position 0, so that case is tested separately and counts as not
// found. A missing Str2 gives an empty text as well.
String StrPos(const String& Str1, const String& Str2) {
  const QByteArray b = Bytes(Str1);
  const qsizetype i = b.indexOf(Bytes(Str2));
  return i < 0 || Str2.isEmpty() ? String() : FromBytes(b.mid(i));
}
String TextPos(const String& Str, const String& SubStr) {
  const qsizetype i = Bytes(Str.toUpper()).indexOf(Bytes(SubStr.toUpper()));
  return i < 0 || SubStr.isEmpty() ? String() : FromBytes(Bytes(Str).mid(i));
}
String AnsiStrPos(const String& Str, const String& SubStr) { return StrPos(Str, SubStr); }
String StrPas(const String& Str) { return Str; }
int AnsiStrComp(const String& S1, const String& S2) { return Sign(AnsiCompareStr(S1, S2)); }
int AnsiStrIComp(const String& S1, const String& S2) { return Sign(AnsiCompareText(S1, S2)); }
// MaxLen cuts UTF-16 units here, while StrLComp cuts UTF-8 bytes, so the two can differ for text
// outside ASCII.
int AnsiStrLComp(const String& S1, const String& S2, int MaxLen) {
  return AnsiStrComp(S1.left(std::max(MaxLen, 0)), S2.left(std::max(MaxLen, 0)));
}
int AnsiStrLIComp(const String& S1, const String& S2, int MaxLen) {
  return AnsiStrIComp(S1.left(std::max(MaxLen, 0)), S2.left(std::max(MaxLen, 0)));
}
String AnsiStrLower(const String& Str) { return AnsiLowerCase(Str); }
String AnsiStrUpper(const String& Str) { return AnsiUpperCase(Str); }
String AnsiStrLastChar(const String& P) { return AnsiLastChar(P); }
// A fresh buffer is cleared here, so its text is empty.
String StrAlloc(int) { return {}; }
String AnsiStrAlloc(int) { return {}; }
String WideStrAlloc(int) { return {}; }
void StrDispose(const String&) {}

// For each byte the hash is rotated left by 5 bits and the byte mixed in. Upper-casing first gives
// names that differ only in case the same hash. For "ab", 0x41 rotates to 0x820, and the exclusive
// or with 0x42 gives 0x862. The unsigned type keeps the shifts well defined.
int HashName(const String& Name) {
  uint32_t hash = 0;
  for (unsigned char c : Bytes(Name.toUpper())) {
    hash = (hash << 5) | (hash >> 27);
    hash ^= c;
  }
  return int32_t(hash);
}

// Classifies a UTF-16 unit: 1 for the first half of a surrogate pair, 2 for the second, and 0 for
// a whole character or an index outside the text.
int ByteType(const String& S, int Index) {
  if (Index < 1 || Index > S.size()) return 0;
  const QChar c = S.at(Index - 1);
  return c.isHighSurrogate() ? 1 : c.isLowSurrogate() ? 2 : 0;
}
// This index counts from 0, ByteType's from 1.
int StrByteType(const String& Str, int Index) { return ByteType(Str, Index + 1); }
int ByteToCharLen(const String& S, int MaxLen) { return ElementToCharLen(S, MaxLen); }
// Counts the characters in the first MaxLen units by leaving out second halves of surrogate pairs.
// A letter, a pair and a letter are 4 units and 3 characters.
int ElementToCharLen(const String& S, int MaxLen) {
  const int n = std::clamp<int>(MaxLen, 0, int(S.size()));
  int chars = 0;
  for (int i = 0; i < n; ++i)
    if (!S.at(i).isLowSurrogate()) ++chars;
  return chars;
}
int CharToByteLen(const String& S, int MaxLen) { return CharToElementLen(S, MaxLen); }
// The way back from ElementToCharLen: it steps over whole characters and adds up their units, so 2
// characters of letter, pair, letter take 3 units. It stops at the end of the text when MaxLen
// asks for more.
int CharToElementLen(const String& S, int MaxLen) {
  int i = 0, chars = 0;
  while (i < S.size() && chars < MaxLen) {
    i += CharLength(S, i + 1);
    ++chars;
  }
  return i;
}
int ByteToCharIndex(const String& S, int Index) { return ElementToCharIndex(S, Index); }
// The characters before the unit, plus one: unit 4 of letter, pair, letter follows 2 characters
// and so lies in the third. An index outside the text gives 0.
int ElementToCharIndex(const String& S, int Index) {
  if (Index < 1 || Index > S.size()) return 0;
  return ElementToCharLen(S, Index - 1) + 1;
}
int CharToByteIndex(const String& S, int Index) { return CharToElementIndex(S, Index); }
// The unit at which a character begins: in letter, pair, letter the third character follows 3
// units and starts at 4. A character past the end gives 0.
int CharToElementIndex(const String& S, int Index) {
  if (Index < 1) return 0;
  const int i = CharToElementLen(S, Index - 1);
  return i < S.size() ? i + 1 : 0;
}
// Gives 2 just for a complete surrogate pair starting at Index. A lone half or an index outside
// the text gives 1, never 0, so loops that advance by this length always move on.
int CharLength(const String& S, int Index) {
  if (Index >= 1 && Index < S.size() && S.at(Index - 1).isHighSurrogate() &&
      S.at(Index).isLowSurrogate())
    return 2;
  return 1;
}
int StrCharLength(const String& Str) {
  const QByteArray b = Bytes(Str);
  if (b.isEmpty()) return 0;
  // The first byte of a UTF-8 character tells its length: "é" starts with C3, which lies between
  // C0 and E0, so it takes 2 bytes.
  const uint8_t lead = uint8_t(b.at(0));
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}
String StrNextChar(const String& Str) { return FromBytes(Bytes(Str).mid(StrCharLength(Str))); }
int NextCharIndex(const String& S, int Index) { return Index + CharLength(S, Index); }
// LeadBytesMask has one bit for each of the codes 0 to 31. The range test also keeps the shift
// below the mask's 32 bits. As the mask starts at 0, nothing is a lead character until it is
// changed.
bool IsLeadChar(char C) {
  const uint8_t c = uint8_t(C);
  return c < 32 ? (LeadBytesMask >> c) & 1u : false;
}

// ---- Files -----------------------------------------------------------------------------------

int FileAge(const String& FileName) {
  const QFileInfo info(NormalizePathDelimiters(FileName));
  // A folder is refused like a missing file: both give -1.
  if (!info.exists() || info.isDir()) return -1;
  return DateTimeToFileDate(QDateTimeToDateTime(info.lastModified()));
}

// Builds the attribute bits from what Qt reports: a writable, visible file gives 32, a read-only
// one 33, and a folder has 16 in place of 32. The result -1 has every bit set, so callers must
// test for it before testing single bits.
int FileGetAttr(const String& FileName) {
  const QFileInfo info(NormalizePathDelimiters(FileName));
  // exists follows a link to its target, so a link whose target is gone is let through by the
  // second test.
  if (!info.exists() && !info.isSymLink()) return -1;
  int attr = 0;
  if (!info.isWritable()) attr |= 1;
  if (info.isHidden()) attr |= 2;
  if (info.isDir()) attr |= 16;
  else attr |= 32;
  if (info.isSymLink()) attr |= 1024;
  return attr;
}

// Applies the read-only bit alone and ignores the rest of Attr. Any failure gives 2, whatever its
// cause.
int FileSetAttr(const String& FileName, int Attr) {
  return FileSetReadOnly(FileName, (Attr & 1) != 0) ? 0 : 2;
}

bool FileIsReadOnly(const String& FileName) {
  const QFileInfo info(NormalizePathDelimiters(FileName));
  return info.exists() && !info.isWritable();
}

// Setting read-only takes the write permission from everybody, but clearing it gives it back to
// the owner and the current user alone. Group and others therefore do not regain a permission they
// had before.
bool FileSetReadOnly(const String& FileName, bool ReadOnly) {
  QFile file(NormalizePathDelimiters(FileName));
  if (!file.exists()) return false;
  QFileDevice::Permissions p = file.permissions();
  const auto write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
  p = ReadOnly ? (p & ~(write | QFileDevice::WriteGroup | QFileDevice::WriteOther)) : (p | write);
  return file.setPermissions(p);
}

int FileSetDate(const String& FileName, int Age) {
  QFile file(NormalizePathDelimiters(FileName));
  // Setting a date never creates the file: a missing one is the error the caller tests for.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return 2;
  // setFileTime works on an open file, which is why the file is opened for a mere change of date.
  // A failure here gives 1, apart from the 2 of a file that could not be opened.
  const bool ok = file.setFileTime(DateTimeToQDateTime(FileDateToDateTime(Age)),
                                   QFileDevice::FileModificationTime);
  return ok ? 0 : 1;
}

bool IsAssembly(const String&) { return false; }

// The name is tried as it stands before the list, so a file found that way wins over the listed
// folders, which are then tried in order. The list may be divided by colons or semicolons, and an
// empty text means not found.
String FileSearch(const String& Name, const String& DirList) {
  const String name = NormalizePathDelimiters(Name);
  if (QFileInfo(name).isFile()) return name;
  for (const String& dir : DirList.split(QRegularExpression(QStringLiteral("[:;]")),
                                         Qt::SkipEmptyParts)) {
    const String path = IncludeTrailingPathDelimiter(NormalizePathDelimiters(dir)) + name;
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

// Drive 0 is the current folder's file system; this platform has no lettered drives.
int64_t DiskFree(int Drive) {
  if (Drive != 0) return -1;
  const QStorageInfo info(QDir::currentPath());
  return info.isValid() ? info.bytesAvailable() : -1;
}

int64_t DiskSize(int Drive) {
  if (Drive != 0) return -1;
  const QStorageInfo info(QDir::currentPath());
  return info.isValid() ? info.bytesTotal() : -1;
}

// File dates are the platform's packed local date and time: seconds/2, minutes, hours in the
// low word, day, month, years since 1980 in the high word.
TDateTime FileDateToDateTime(int FileDate) {
  // Unsigned, because years from 2044 on set the top bit and a signed shift would carry it along.
  // For 0x586F53CA the high word gives year 44, month 3 and day 15, the low word 10, 30 and 10,
  // which is 15 March 2024, 10:30:20.
  const uint32_t d = uint32_t(FileDate);
  const int year = int(d >> 25) + 1980, month = int((d >> 21) & 15), day = int((d >> 16) & 31);
  const int hour = int((d >> 11) & 31), min = int((d >> 5) & 63), sec = int(d & 31) * 2;
  return EncodeDate(year, month, day) + EncodeTime(hour, min, sec, 0);
}

int DateTimeToFileDate(TDateTime DateTime) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(DateTime, year, month, day);
  // Seven bits hold the years 0 to 127 after 1980. A date outside that range gives 0 instead of
  // wrapping to another year.
  if (year < 1980 || year > 2107) return 0;
  DecodeTime(DateTime, hour, min, sec, msec);
  // Halving the seconds drops an odd one: 10:30:21 comes back as 10:30:20.
  return int32_t((uint32_t(year - 1980) << 25) | (uint32_t(month) << 21) | (uint32_t(day) << 16) |
                 (uint32_t(hour) << 11) | (uint32_t(min) << 5) | uint32_t(sec / 2));
}

String ChangeFilePath(const String& FileName, const String& Path) {
  return IncludeTrailingPathDelimiter(Path) + ExtractFileName(FileName);
}

String ExtractFileDrive(const String&) { return {}; }

// Only the folder part of BaseName counts: from "/a/b/x.txt" to "/a/c/y.txt" the result is
// "../c/y.txt". A base without a folder stands for the current one.
String ExtractRelativePath(const String& BaseName, const String& DestName) {
  const String base = ExtractFilePath(NormalizePathDelimiters(BaseName));
  const String dest = NormalizePathDelimiters(DestName);
  return QDir(base.isEmpty() ? QStringLiteral(".") : base).relativeFilePath(dest);
}

// An exact match is tried before the search that ignores case, so a file spelled as asked always
// wins. With no match the expanded name is still returned, and MatchFound alone tells the caller.
String ExpandFileNameCase(const String& FileName, int& MatchFound) {
  const String expanded = ExpandFileName(FileName);
  if (QFileInfo::exists(expanded)) {
    MatchFound = 1;  // mkExactMatch
    return expanded;
  }
  const String found = FindFileNoCase(expanded);
  MatchFound = found.isEmpty() ? 0 : 2;  // mkNone, mkSingleMatch
  return found.isEmpty() ? expanded : found;
}

// ---- Dates -----------------------------------------------------------------------------------

TTimeStamp DateTimeToTimeStamp(TDateTime DateTime) {
  // Rounding to whole milliseconds comes before the split, so a time that rounds up to midnight
  // carries into the next day instead of giving a full day's milliseconds.
  const int64_t ms = int64_t(std::llround(DateTime * MSecsPerDay));
  int64_t days = ms / MSecsPerDay;
  int64_t time = ms % MSecsPerDay;
  // Before 30 December 1899 the whole part counts backwards but the fraction still counts forward
  // within the day. The value -1.25 splits into day -1 and 21600000 ms, which is 06:00 on 29
  // December 1899.
  if (time < 0) time = -time;
  return {int32_t(time), int32_t(days + DateDelta)};
}

TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp) {
  // Time must stay below one full day and Date must be positive; TimeStampToMSecs applies the same
  // test.
  if (TimeStamp.Date <= 0 || TimeStamp.Time < 0 || TimeStamp.Time >= MSecsPerDay)
    throw EConvertError(
        QStringLiteral("'%1.%2' is not a valid timestamp").arg(TimeStamp.Date).arg(TimeStamp.Time));
  const double days = double(TimeStamp.Date) - DateDelta;
  const double time = double(TimeStamp.Time) / MSecsPerDay;
  // Mirrors the split in DateTimeToTimeStamp: for day -1 at 06:00 the quarter day is subtracted,
  // giving -1.25 and not -0.75.
  return days < 0 ? days - time : days + time;
}

// No DateDelta here: the milliseconds count from the timestamp's own day 0. A value of 90000000
// gives Date 1 and Time 3600000.
TTimeStamp MSecsToTimeStamp(double MSecs) {
  const int64_t ms = int64_t(std::llround(MSecs));
  return {int32_t(ms % MSecsPerDay), int32_t(ms / MSecsPerDay)};
}

double TimeStampToMSecs(const TTimeStamp& TimeStamp) {
  if (TimeStamp.Date <= 0 || TimeStamp.Time < 0 || TimeStamp.Time >= MSecsPerDay)
    throw EConvertError(
        QStringLiteral("'%1.%2' is not a valid timestamp").arg(TimeStamp.Date).arg(TimeStamp.Time));
  // The product is taken in double, as the milliseconds of today's dates go far beyond 32 bits.
  return double(TimeStamp.Date) * MSecsPerDay + TimeStamp.Time;
}

// The result tells whether the year is a leap year, not whether decoding succeeded.
bool DecodeDateFully(TDateTime DateTime, int& Year, int& Month, int& Day, int& DOW) {
  DecodeDate(DateTime, Year, Month, Day);
  DOW = DayOfWeek(DateTime);
  return IsLeapYear(Year);
}

int CurrentYear() { return QDate::currentDate().year(); }

// The arguments change places on purpose: replacing the date of DateTime is the same as giving
// NewDate the time of DateTime.
TDateTime ReplaceDate(TDateTime DateTime, TDateTime NewDate) {
  return ReplaceTime(NewDate, DateTime);
}

TDateTime FloatToDateTime(double Value) {
  TDateTime result;
  if (!TryFloatToDateTime(Value, result))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Value, 0, 'g', 15));
  return result;
}

bool TryFloatToDateTime(double Value, TDateTime& AResult) {
  // The range runs from 1 January of year 1 to the end of 31 December 9999. The upper bound is
  // exclusive, so each time of day on the last date still passes.
  if (!std::isfinite(Value) || Value < -693593.0 || Value >= 2958466.0) return false;
  AResult = Value;
  return true;
}

void DateTimeToString(String& Result, const String& Format, TDateTime DateTime) {
  Result = FormatDateTime(Format, DateTime);
}

// The three numbers become one date for the move, so a change of year is carried over into Year as
// well.
void IncAMonth(int& Year, int& Month, int& Day, int NumberOfMonths) {
  const TDateTime moved = IncMonth(EncodeDate(Year, Month, Day), NumberOfMonths);
  DecodeDate(moved, Year, Month, Day);
}

// ---- Locale, GUIDs, packages, system ---------------------------------------------------------

namespace {
// The locales this system knows, with their abbreviated language name and their ANSI and OEM
// code pages; the invariant locale (0x007F, no name) comes last.
struct TLocaleName {
  uint32_t Lcid;
  const char* Name;
  const char* Abbreviation;
  int AnsiCodePage, OemCodePage;
};
// TLanguages numbers its entries by their place here, and LanguageCount leaves out the last row. A
// new locale therefore has to go in before the invariant one, and inserting it in the middle
// shifts the later indexes.
constexpr TLocaleName LocaleNames[] = {
    {0x0409, "en-US", "ENU", 1252, 437}, {0x0809, "en-GB", "ENG", 1252, 850},
    {0x0407, "de-DE", "DEU", 1252, 850}, {0x0807, "de-CH", "DES", 1252, 850},
    {0x0C07, "de-AT", "DEA", 1252, 850}, {0x040C, "fr-FR", "FRA", 1252, 850},
    {0x0410, "it-IT", "ITA", 1252, 850}, {0x0C0A, "es-ES", "ESN", 1252, 850},
    {0x0413, "nl-NL", "NLD", 1252, 850}, {0x0416, "pt-BR", "PTB", 1252, 850},
    {0x0816, "pt-PT", "PTG", 1252, 860}, {0x0419, "ru-RU", "RUS", 1251, 866},
    {0x0415, "pl-PL", "PLK", 1250, 852}, {0x0405, "cs-CZ", "CSY", 1250, 852},
    {0x040E, "hu-HU", "HUN", 1250, 852}, {0x041D, "sv-SE", "SVE", 1252, 850},
    {0x0406, "da-DK", "DAN", 1252, 850}, {0x0414, "nb-NO", "NOR", 1252, 850},
    {0x040B, "fi-FI", "FIN", 1252, 850}, {0x041F, "tr-TR", "TRK", 1254, 857},
    {0x0411, "ja-JP", "JPN", 932, 932},  {0x0412, "ko-KR", "KOR", 949, 949},
    {0x0804, "zh-CN", "CHS", 936, 936},  {0x0404, "zh-TW", "CHT", 950, 950},
    {0x007F, "", "IVL", 1252, 437},
};
// The languages of the installed locales: all but the invariant one.
constexpr int LanguageCount = int(std::size(LocaleNames)) - 1;

// Returns null outside the listed languages, which the methods of TLanguages turn into empty
// results and which ends the loop in IndexOf.
const TLocaleName* LanguageEntry(int Index) {
  return Index >= 0 && Index < LanguageCount ? &LocaleNames[Index] : nullptr;
}

// The high word must be zero: 0x00010407 does not match the German row although its low word does.
// The invariant row can be found here, unlike through LanguageEntry.
const TLocaleName* LocaleEntry(uint32_t Lcid) {
  for (const TLocaleName& entry : LocaleNames)
    if (entry.Lcid == (Lcid & 0xFFFF) && (Lcid >> 16) == 0) return &entry;
  return nullptr;
}

// The currencies' English names, by ISO code.
constexpr std::pair<const char*, const char*> CurrencyNames[] = {
    {"USD", "US Dollar"},        {"GBP", "British Pound"},     {"EUR", "Euro"},
    {"CHF", "Swiss Franc"},      {"BRL", "Brazilian Real"},    {"RUB", "Russian Ruble"},
    {"PLN", "Polish Zloty"},     {"CZK", "Czech Koruna"},      {"HUF", "Hungarian Forint"},
    {"SEK", "Swedish Krona"},    {"DKK", "Danish Krone"},      {"NOK", "Norwegian Krone"},
    {"TRY", "Turkish Lira"},     {"JPY", "Japanese Yen"},      {"KRW", "South Korean Won"},
    {"CNY", "Chinese Yuan"},     {"TWD", "New Taiwan Dollar"}, {"", "International Monetary Fund"},
};


// Turns the default identifiers into the user's locale, here 0x0409: 0x80000400 loses its top bit
// and becomes 0x0409. Other identifiers pass through even when unknown, so LocaleEntry still has
// to be asked.
uint32_t EffectiveLCID(uint32_t Lcid) {
  Lcid &= ~0x80000000u;  // LOCALE_NOUSEROVERRIDE changes nothing here
  // The user's, the system's and the user's custom default locales are all the user's.
  constexpr uint32_t Defaults[] = {0, 0x0400, 0x0800, 0x0C00, 0x1400};
  return std::find(std::begin(Defaults), std::end(Defaults), Lcid) != std::end(Defaults)
             ? 0x0409 : Lcid;
}

// Qt writes the names with an underscore, as in de_DE. An empty name gives Qt's C locale.
QLocale LocaleOf(const char* AName) {
  return *AName ? QLocale(QString::fromLatin1(AName).replace(u'-', u'_')) : QLocale::c();
}

// A date or time picture of the locale as the format routines read it.
String FormatPicture(String APicture) {
  APicture.replace(QLatin1Char('H'), QLatin1Char('h'));
  static const QRegularExpression amPm(QStringLiteral("\\b(?:AP|ap|A|a)\\b"));
  APicture.replace(amPm, QLatin1String("AMPM"));
  return APicture;
}

// The first character of a picture that is no picture letter: its separator.
QChar PictureSeparator(const String& APicture, QChar AFallback) {
  for (QChar c : APicture)
    if (!c.isLetter() && !c.isSpace()) return c;
  return AFallback;
}

// A picture of the format routines as a Windows picture (minutes "mm", "tt" for AM/PM).
// The locale's ten digits, zero to nine.
String NativeDigits(const QLocale& ALocale) {
  const String zero = ALocale.zeroDigit();
  // The zero is read as a full code point, since it may take two UTF-16 units. The other nine
  // follow from it because Unicode places the decimal digits of a script one after another.
  const char32_t first = zero.isEmpty() ? U'0' : zero.toUcs4().front();
  String digits;
  for (char32_t d = 0; d < 10; ++d) digits += String::fromUcs4(std::array{first + d}.data(), 1);
  return digits;
}

// The sizes of the digit groups, from the decimal separator on, as Windows writes them: the
// last size repeats ("3;0"), a second size follows a first that differs ("3;2;0").
String DigitGrouping(const QLocale& ALocale) {
  // A long number is formatted and its groups are measured from the right. "123,456,789,012,345"
  // gives "3;0", while the Indian "12,34,56,78,90,12,345" gives "3;2;0".
  QStringList groups = ALocale.toString(qlonglong(123456789012345)).split(
      ALocale.groupSeparator());
  // With fewer than three groups there are no two full ones to compare, as the leftmost may be
  // shorter, and the result says no grouping.
  if (groups.size() < 3) return QStringLiteral("0");
  const qsizetype first = groups.at(groups.size() - 1).size();
  const qsizetype second = groups.at(groups.size() - 2).size();
  return second == first ? QStringLiteral("%1;0").arg(first)
                         : QStringLiteral("%1;%2;0").arg(first).arg(second);
}

// The picture "h:nn AMPM" becomes "h:mm tt".
String WindowsPicture(String APicture) {
  APicture.replace(QLatin1String("AMPM"), QLatin1String("tt"));
  APicture.replace(QLatin1Char('n'), QLatin1Char('m'));
  return APicture;
}

String Flag(bool AValue) { return String(QLatin1Char(AValue ? '1' : '0')); }

// The order of a date picture's parts as Windows numbers it: 0 month-day-year, 1 day-month-year,
// 2 year-month-day. A day name ("ddd", "dddd") is no day part.
String DateOrder(const String& APicture) {
  // Walks over runs of equal letters and notes where the first month, day and year stand. In
  // "dd.MM.yyyy" they are at 3, 0 and 6, so the day leads and the result is "1". In "dddd, d MMMM
  // yyyy" the run of four is passed over and the day is found at 6.
  qsizetype month = -1, day = -1, year = -1;
  for (qsizetype i = 0; i < APicture.size();) {
    const QChar c = APicture.at(i).toLower();
    qsizetype run = 1;
    while (i + run < APicture.size() && APicture.at(i + run).toLower() == c) ++run;
    if (c == u'm' && month < 0) month = i;
    else if (c == u'd' && run <= 2 && day < 0) day = i;
    else if (c == u'y' && year < 0) year = i;
    i += run;
  }
  // A part the picture lacks does not keep the year from being first.
  if (year >= 0 && (month < 0 || year < month) && (day < 0 || year < day))
    return QStringLiteral("2");
  return String(QLatin1Char(day >= 0 && (month < 0 || day < month) ? '1' : '0'));
}
}  // namespace

// Null means an unknown locale, which is different from an empty name: callers must test the
// pointer, not the text.
const char* LocaleNameOfLCID(uint32_t Lcid) {
  const TLocaleName* entry = LocaleEntry(EffectiveLCID(Lcid));
  return entry ? entry->Name : nullptr;
}

// Ignores case, so "de-de" finds 0x0407. An unlisted name gives 0.
int32_t LCIDOfLocaleName(const String& AName) {
  for (const TLocaleName& entry : LocaleNames)
    if (AName.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
      return int32_t(entry.Lcid);
  return 0;
}

TFormatSettings LocaleFormatSettings(uint32_t Lcid) {
  TFormatSettings fs = TFormatSettings::Default();
  const char* name = LocaleNameOfLCID(Lcid);
  // An unknown locale and the default 0x0409 keep the built-in settings, so a caller always gets a
  // complete record.
  if (!name || EffectiveLCID(Lcid) == 0x0409) return fs;
  const QLocale locale = LocaleOf(name);
  fs.DecimalSeparator = locale.decimalPoint().front();
  fs.ThousandSeparator = locale.groupSeparator().front();
  // Where the comma is the decimal separator, a semicolon keeps list items apart from the
  // fractions of numbers.
  fs.ListSeparator = fs.DecimalSeparator == u',' ? QLatin1Char(';') : QLatin1Char(',');
  fs.CurrencyString = locale.currencySymbol();
  // The place of the symbol is read off a sample: 1 is formatted without decimals and then
  // searched. The blank may be a plain, a no-break or a narrow no-break space.
  const String one = locale.toCurrencyString(1.0, fs.CurrencyString, 0);
  const bool after = one.endsWith(fs.CurrencyString);
  const bool spaced = one.contains(QChar(u' ')) || one.contains(QChar(0xA0)) ||
                      one.contains(QChar(0x202F));
  // One bit says the symbol follows, the other that a blank stands between. German "1 €" gives 3,
  // and the negative form below is then 8, "-1 €". A symbol in front without a blank gives 0 and
  // 1, as in "$1" and "-$1".
  fs.CurrencyFormat = uint8_t((after ? 1 : 0) + (spaced ? 2 : 0));
  fs.NegCurrFormat = after ? (spaced ? 8 : 5) : (spaced ? 9 : 1);
  fs.ShortDateFormat = FormatPicture(locale.dateFormat(QLocale::ShortFormat));
  fs.LongDateFormat = FormatPicture(locale.dateFormat(QLocale::LongFormat));
  fs.ShortTimeFormat = FormatPicture(locale.timeFormat(QLocale::ShortFormat));
  fs.LongTimeFormat = FormatPicture(locale.timeFormat(QLocale::LongFormat));
  // The separators are taken from the pictures set just above, so the pictures must come first.
  fs.DateSeparator = PictureSeparator(fs.ShortDateFormat, QLatin1Char('/'));
  fs.TimeSeparator = PictureSeparator(fs.LongTimeFormat, QLatin1Char(':'));
  fs.TimeAMString = locale.amText();
  fs.TimePMString = locale.pmText();
  for (int m = 0; m < 12; ++m) {
    fs.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat);
    fs.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat);
  }
  for (int d = 0; d < 7; ++d) {
    // Qt numbers Monday 1 to Sunday 7, while the arrays start with Sunday at 0; the other days
    // keep their number.
    const int qtDay = d == 0 ? 7 : d;  // Sunday first
    fs.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    fs.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
  }
  return fs;
}

// Answers one locale type, mostly from the settings LocaleFormatSettings builds. An unknown
// locale, an unlisted type and a currency without an English name all give Default. Month and day
// names are handled before the switch, since their types form unbroken ranges.
String GetLocaleStr(int Locale, int LocaleType, const String& Default) {
  const TLocaleName* entry = LocaleEntry(EffectiveLCID(uint32_t(Locale)));
  if (!entry) return Default;
  const char* name = entry->Name;
  const TFormatSettings fs = LocaleFormatSettings(uint32_t(Locale));
  const QLocale locale = LocaleOf(name);
  const int type = LocaleType & ~0x80000000;  // LOCALE_NOUSEROVERRIDE
  // Twelve types in a row, one for each month: 0x40 gives index 8, September.
  if (type >= 0x38 && type <= 0x43) return fs.LongMonthNames[type - 0x38];
  if (type >= 0x44 && type <= 0x4F) return fs.ShortMonthNames[type - 0x44];
  // Day names count from Monday.
  if (type >= 0x2A && type <= 0x30) return fs.LongDayNames[(type - 0x2A + 1) % 7];
  // The types start with Monday and the array with Sunday, hence the shift: 0x31 gives index 1,
  // Monday, and 0x37 wraps round to 0, Sunday.
  if (type >= 0x31 && type <= 0x37) return fs.ShortDayNames[(type - 0x31 + 1) % 7];
  switch (type) {
    // Four upper-case hex digits with leading zeros, as in "0407" or "0C07".
    case 0x0001: return QStringLiteral("%1").arg(EffectiveLCID(uint32_t(Locale)) & 0xFFFF, 4, 16,
                                                 QChar(u'0')).toUpper();
    case 0x0002: case 0x1001: return QLocale::languageToString(locale.language());
    case 0x0004: return locale.nativeLanguageName();
    case 0x0006: case 0x1002: return QLocale::territoryToString(locale.territory());
    case 0x0008: return locale.nativeTerritoryName();
    case 0x000B: return QString::number(entry->OemCodePage);
    case 0x000C: return fs.ListSeparator;
    case 0x000D:  // 0 metric, 1 U.S. measures
      return QString::number(locale.measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0);
    case 0x000E: case 0x0016: return fs.DecimalSeparator;
    case 0x000F: case 0x0017: return fs.ThousandSeparator;
    case 0x0010: return DigitGrouping(locale);
    case 0x0011: return QStringLiteral("2");  // fractional digits of a number
    case 0x0012: return QStringLiteral("1");  // a leading zero before the decimal separator
    case 0x0013: return NativeDigits(locale);
    case 0x0014: return fs.CurrencyString;
    case 0x0015: return locale.currencySymbol(QLocale::CurrencyIsoCode);
    case 0x0019: return QString::number(fs.CurrencyDecimals);
    case 0x001B: return QString::number(fs.CurrencyFormat);
    case 0x001C: return QString::number(fs.NegCurrFormat);
    case 0x001D: return fs.DateSeparator;
    case 0x001E: return fs.TimeSeparator;
    case 0x001F: return WindowsPicture(fs.ShortDateFormat);
    case 0x0020: return WindowsPicture(fs.LongDateFormat);
    case 0x0021: return DateOrder(fs.ShortDateFormat);
    case 0x0022: return DateOrder(fs.LongDateFormat);
    case 0x0023: return Flag(!fs.LongTimeFormat.contains(QLatin1String("AMPM")));  // 24 hours
    case 0x0024: return Flag(fs.ShortDateFormat.contains(QLatin1String("yyyy")));  // century
    case 0x0025: return Flag(fs.LongTimeFormat.startsWith(QLatin1String("hh")));  // hour's zero
    case 0x0028: return fs.TimeAMString;
    case 0x0029: return fs.TimePMString;
    case 0x0050: return locale.positiveSign();
    case 0x0051: return locale.negativeSign();
    case 0x0059: return QLocale::languageToCode(locale.language());
    case 0x005A: return QLocale::territoryToCode(locale.territory());
    case 0x005C: return QLatin1String(name);
    case 0x0079: return WindowsPicture(fs.ShortTimeFormat);
    case 0x1003: return WindowsPicture(fs.LongTimeFormat);
    case 0x1004: return QString::number(entry->AnsiCodePage);
    // Qt supplies the ISO code, and CurrencyNames translates it into English.
    case 0x1007: {
      const String code = locale.currencySymbol(QLocale::CurrencyIsoCode);
      for (const auto& [iso, english] : CurrencyNames)
        if (code == QLatin1String(iso)) return QLatin1String(english);
      return Default;
    }
    case 0x1008: {
      const String native = locale.currencySymbol(QLocale::CurrencyDisplayName);
      // Without a native name the English one is used, by asking again for type 0x1007 with the
      // same Default.
      return native.isEmpty() ? GetLocaleStr(Locale, 0x1007, Default) : native;
    }
    // Qt counts Monday as 1 and Sunday as 7, so they become 0 and 6.
    case 0x100C: return QString::number(int(locale.firstDayOfWeek()) - 1);  // 0 is Monday
    default: return Default;
  }
}

// Cuts the answer to one UTF-16 unit. Default is needed twice: for what GetLocaleStr does not
// know, and for a known type whose text is empty.
String GetLocaleChar(int Locale, int LocaleType, char16_t Default) {
  const String value = GetLocaleStr(Locale, LocaleType, String(QChar(Default)));
  return value.isEmpty() ? String(QChar(Default)) : value.left(1);
}

// Replaces the shared FormatSettings as a whole, so changes a script made to them are lost.
void GetFormatSettings() { FormatSettings = TFormatSettings::Default(); }
void GetLocaleFormatSettings(int LCID, TFormatSettings& AFormatSettings) {
  AFormatSettings = LocaleFormatSettings(uint32_t(LCID));
}

namespace {
TGUID FromUuid(const QUuid& U) {
  TGUID g;
  g.D1 = U.data1;
  g.D2 = U.data2;
  g.D3 = U.data3;
  std::copy(std::begin(U.data4), std::end(U.data4), g.D4);
  return g;
}
QUuid ToUuid(const TGUID& G) {
  return QUuid(G.D1, G.D2, G.D3, G.D4[0], G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5], G.D4[6],
               G.D4[7]);
}
}  // namespace

int CreateGUID(TGUID& Guid) {
  Guid = FromUuid(QUuid::createUuid());
  return 0;
}

TGUID StringToGUID(const String& S) {
  const QUuid u(S);
  // 38 is 32 hex digits, 4 hyphens and 2 braces. The length and the brace are tested because QUuid
  // also reads forms without braces, which are refused here. A text it cannot read comes back as a
  // null value.
  if (S.size() != 38 || !S.startsWith(u'{') || u.isNull())
    throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(S));
  return FromUuid(u);
}

String GUIDToString(const TGUID& GUID) { return ToUuid(GUID).toString(QUuid::WithBraces).toUpper(); }

bool IsEqualGUID(const TGUID& guid1, const TGUID& guid2) {
  return std::memcmp(&guid1, &guid2, sizeof(TGUID)) == 0;
}

namespace {
struct TKnownInterface {
  TGUID IID;
  // The classes whose objects implement it (and their descendants); unused places are nil.
  const char* Classes[4];
};
// A second source for Supports, matched by class name. Naming the topmost class is enough, because
// the search climbs from the object's own class through its parents.
const TKnownInterface KnownInterfaces[] = {
    // IInterface
    {{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
     {"TInterfacedObject", "TInterfacedPersistent", "TComponent", "TStreamAdapter"}},
    // ISequentialStream, IStream
    {{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}},
     {"TStreamAdapter"}},
    {{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}, {"TStreamAdapter"}},
    // IInterfaceComponentReference
    {{0xE28B1858, 0xEC86, 0x4559, {0x8F, 0xCD, 0x6B, 0x4F, 0x82, 0x41, 0x51, 0xED}},
     {"TComponent"}},
};

// D1 to D3 must agree. An asked D4 of eight zero bytes counts as left out and matches whatever the
// known one holds. The two arguments are not interchangeable: the known side gets no such
// allowance.
bool SameInterface(const TGUID& AKnown, const TGUID& AAsked) {
  if (AKnown.D1 != AAsked.D1 || AKnown.D2 != AAsked.D2 || AKnown.D3 != AAsked.D3) return false;
  static constexpr uint8_t NoD4[8] = {};
  return std::memcmp(AAsked.D4, NoD4, 8) == 0 || std::memcmp(AAsked.D4, AKnown.D4, 8) == 0;
}
}  // namespace

// Asks the registered interfaces first and the fixed table afterwards, so a class missing from the
// table can still qualify by registration. A null instance supports nothing.
bool Supports(TObject* Instance, const TGUID& IID) {
  if (!Instance) return false;
  for (PTypeInfo intf : RegisteredInterfaces())
    if (SameInterface(GetIntfTypeData(intf)->Guid, IID) && Implements(Instance, intf)) return true;
  for (const TKnownInterface& known : KnownInterfaces) {
    if (!SameInterface(known.IID, IID)) continue;
    // Starts at the object's own class and goes up, so a descendant of TComponent qualifies
    // through its ancestor's name.
    for (TClass cls = Instance->ClassType(); cls; cls = cls->ClassParent())
      for (const char* name : known.Classes)
        if (name && cls->ClassNameIs(QLatin1String(name))) return true;
  }
  return false;
}

// Throws for every name, so GetPackageDescription never reaches the empty text after its comma.
int LoadPackage(const String& Name) {
  throw EPackageError(QStringLiteral("Can't load package %1.\r\n%2")
                          .arg(Name, QStringLiteral("Packages are not available on this platform")));
}

// No package can be loaded, so no handle is valid, and the two routines below end in this same
// exception.
void FinalizePackage(int) { throw EPackageError(QStringLiteral("Invalid package handle")); }
void UnloadPackage(int Module) { FinalizePackage(Module); }
void InitializePackage(int Module) { FinalizePackage(Module); }

String GetPackageDescription(const String& ModuleName) { return LoadPackage(ModuleName), String(); }

bool CheckWin32Version(int AMajor, int AMinor) {
  // The minor number counts just when the major ones are equal: version 10.0 satisfies a request
  // for 6.1.
  return Win32MajorVersion > AMajor || (Win32MajorVersion == AMajor && Win32MinorVersion >= AMinor);
}

int GetFileVersion(const String&) { return -1; }

namespace {
// The texts of the Windows error codes the libraries record as the last error.
struct TErrorText {
  uint32_t Code;
  const char* Text;
};
constexpr TErrorText ErrorTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {15, "The system cannot find the drive specified."},
    {16, "The directory cannot be removed."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of "
         "the file."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {145, "The directory is not empty."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {1004, "Invalid flags."},
    {1168, "Element not found."},
    {1171, "The point passed to GetMouseMovePoints is not in the buffer."},
    {1314, "A required privilege is not held by the client."},
    {1400, "Invalid window handle."},
    {1418, "Thread does not have a clipboard open."},
    {1813, "The specified resource type cannot be found in the image file."},
    {1814, "The specified resource name cannot be found in the image file."},
    {6701, "The requested operation was made in the context of a transaction that is no longer "
           "active."},
};
}  // namespace

// The codes are the Windows codes the libraries record; a code without a text of its own is
// given the system's text.
String SysErrorMessage(uint32_t ErrorCode) {
  // Listed codes get the Windows wording. Any other number goes to strerror, which reads it as an
  // errno value.
  for (const TErrorText& e : ErrorTexts)
    if (e.Code == ErrorCode) return QLatin1String(e.Text);
  return QString::fromLocal8Bit(std::strerror(int(ErrorCode)));
}

void Sleep(uint32_t Milliseconds) { QThread::msleep(Milliseconds); }

// Module 0 is the running program; any other number gives an empty text.
String GetModuleName(int Module) {
  return Module == 0 ? QCoreApplication::applicationFilePath() : String();
}

void Abort() { throw orv::EAbort(QStringLiteral("Operation aborted")); }
void OutOfMemoryError() { throw orv::EOutOfMemory(QStringLiteral("Out of memory")); }
void Beep() { MessageBeep(0); }

void RaiseLastOSError() {
  // Only what a failed routine of the system recorded counts: errno may be left over from any
  // call of the C library, failed or not.
  const int code = LastError;
  // With nothing recorded there is no code to report, so the message stays general.
  if (code == 0) throw EOSError(QStringLiteral("A call to an OS function failed"));
  throw EOSError(QStringLiteral("System Error.  Code: %1.\r\n%2").arg(code).arg(SysErrorMessage(code)));
}

void RaiseLastWin32Error() { RaiseLastOSError(); }

// Returns true or does not return at all, so the result needs no test.
bool Win32Check(bool RetVal) {
  if (!RetVal) RaiseLastOSError();
  return true;
}

bool CallTerminateProcs() { return true; }
void RCS() {}
void RPR() {}
uint32_t GDAL() { return 0; }

int SafeLoadLibrary(const String& FileName, uint32_t) {
  return win::LoadLibrary(FileName, "SafeLoadLibrary");
}

String GetEnvironmentVariable(const String& Name) { return qEnvironmentVariable(qPrintable(Name)); }

// Starts at 1, since argument 0 is the program. The first character must be one of Chars and the
// whole rest must equal Switch: "-verbose" is found as "verbose" but not as "verb". Empty
// arguments are passed over before their first character is read.
bool FindCmdLineSwitch(const String& Switch, const String& Chars, bool IgnoreCase) {
  const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments()
                                                        : QStringList();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const String& a = args.at(i);
    if (a.isEmpty() || !Chars.contains(a.at(0))) continue;
    if (a.mid(1).compare(Switch, IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
      return true;
  }
  return false;
}

// Made on the first call and handed to every caller, who must not free it. A plain static pointer
// also means that no destructor runs at exit.
TLanguages* Languages() {
  static TLanguages* languages = new TLanguages;
  return languages;
}

int GetLastError() { return LastError; }
void SetLastError(int Code) { LastError = Code; }

}  // namespace sysutils

// ---- Classes ---------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TLanguages, "SysUtils")
ORV_IMPLEMENT_CLASS(TInterfacedObject, "System")
ORV_IMPLEMENT_CLASS(TSimpleRWSync, "SysUtils")
ORV_IMPLEMENT_CLASS(TMultiReadExclusiveWriteSynchronizer, "SysUtils")
ORV_IMPLEMENT_CLASS(TThreadLocalCounter, "SysUtils")
ORV_IMPLEMENT_CLASS(TEncoding, "SysUtils")
ORV_IMPLEMENT_CLASS(TMBCSEncoding, "SysUtils")
ORV_IMPLEMENT_CLASS(TUTF7Encoding, "SysUtils")
ORV_IMPLEMENT_CLASS(TUTF8Encoding, "SysUtils")
ORV_IMPLEMENT_CLASS(TUnicodeEncoding, "SysUtils")
ORV_IMPLEMENT_CLASS(TBigEndianUnicodeEncoding, "SysUtils")

int TLanguages::IndexOf(int ID) const {
  for (int i = 0; const sysutils::TLocaleName* entry = sysutils::LanguageEntry(i); ++i)
    if (entry->Lcid == uint32_t(ID)) return i;
  return -1;
}
int TLanguages::Count() const { return sysutils::LanguageCount; }
String TLanguages::Name(int Index) const {
  const sysutils::TLocaleName* entry = sysutils::LanguageEntry(Index);
  if (!entry) return {};
  const QLocale locale = sysutils::LocaleOf(entry->Name);
  return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                        QLocale::territoryToString(locale.territory()));
}
// An unknown identifier needs no test of its own: IndexOf gives -1, for which Name returns an
// empty text.
String TLanguages::NameFromLocaleID(int ID) const { return Name(IndexOf(ID)); }
String TLanguages::NameFromLCID(const String& ID) const {
  bool ok = false;
  const int id = ID.toInt(&ok, ID.startsWith(u'$') ? 16 : 10);
  return ok ? NameFromLocaleID(id) : String();
}
String TLanguages::ID(int Index) const {
  const sysutils::TLocaleName* entry = sysutils::LanguageEntry(Index);
  // Eight hex digits with leading zeros: 0x0407 gives "00000407".
  return entry ? QStringLiteral("%1").arg(entry->Lcid, 8, 16, QChar(u'0')).toUpper() : String();
}
int TLanguages::LocaleID(int Index) const {
  const sysutils::TLocaleName* entry = sysutils::LanguageEntry(Index);
  return entry ? int(entry->Lcid) : 0;
}
String TLanguages::Ext(int Index) const {
  const sysutils::TLocaleName* entry = sysutils::LanguageEntry(Index);
  return entry ? String(QLatin1String(entry->Abbreviation)) : String();
}

// Encodings that do not override this are measured as UTF-8.
int TEncoding::GetByteCount(const String& S) const { return int(S.toUtf8().size()); }

namespace {
// TEncoding.Default: the system code page as it stands.
class TSystemEncoding : public TMBCSEncoding {
public:
  // Read on each call and not stored, so the shared default encoding follows a later change of the
  // system code page.
  int CodePage() const override { return ProcessVars().DefaultSystemCodePage; }
};

// The shared encodings, made on first use and kept until FreeEncodings.
enum TStandardEncoding { seASCII, seBigEndianUnicode, seDefault, seUnicode, seUTF7, seUTF8, seCount };
std::unique_ptr<TEncoding> StandardEncodings[seCount];

// The slot keeps ownership and callers only borrow the pointer. An empty slot is filled on demand,
// which also lets the encodings be used again after FreeEncodings.
TEncoding* Standard(TStandardEncoding AWhich) {
  std::unique_ptr<TEncoding>& slot = StandardEncodings[AWhich];
  if (!slot) {
    switch (AWhich) {
      case seASCII: slot.reset(new TMBCSEncoding(20127)); break;
      case seBigEndianUnicode: slot.reset(new TBigEndianUnicodeEncoding); break;
      case seDefault: slot.reset(new TSystemEncoding); break;
      case seUnicode: slot.reset(new TUnicodeEncoding); break;
      case seUTF7: slot.reset(new TUTF7Encoding); break;
      default: slot.reset(new TUTF8Encoding); break;
    }
  }
  return slot.get();
}
}  // namespace

// Pointers handed out earlier are dead after this. The next request for a standard encoding makes
// a new object.
void TEncoding::FreeEncodings() {
  for (auto& slot : StandardEncodings) slot.reset();
}
bool TEncoding::IsStandardEncoding(TEncoding* AEncoding) {
  // Slots not yet used hold null, so a null argument would match one of them without this test.
  if (!AEncoding) return false;
  for (auto& slot : StandardEncodings)
    if (slot.get() == AEncoding) return true;
  return false;
}
// Makes a new object on each call, even for code pages that have a shared encoding, so the result
// is not a standard one and its release falls to the caller.
TEncoding* TEncoding::GetEncoding(int CodePage) {
  switch (CodePage) {
    case 1200: return new TUnicodeEncoding;
    case 1201: return new TBigEndianUnicodeEncoding;
    case 65000: return new TUTF7Encoding;
    case 65001: return new TUTF8Encoding;
    default: return new TMBCSEncoding(CodePage);
  }
}
TEncoding* TEncoding::ASCII() { return Standard(seASCII); }
TEncoding* TEncoding::BigEndianUnicode() { return Standard(seBigEndianUnicode); }
TEncoding* TEncoding::Default() { return Standard(seDefault); }
TEncoding* TEncoding::Unicode() { return Standard(seUnicode); }
TEncoding* TEncoding::UTF7() { return Standard(seUTF7); }
TEncoding* TEncoding::UTF8() { return Standard(seUTF8); }

int TMBCSEncoding::GetMaxByteCount(int CharCount) const {
  // A UTF-16 unit takes at most 3 bytes in UTF-8, as a surrogate pair needs 4 for its two units.
  // One character is added as reserve: for 10 characters the answers are 11 and 33.
  return IsSingleByte() ? CharCount + 1 : (CharCount + 1) * 3;
}
int TMBCSEncoding::GetByteCount(const String& S) const {
  return IsSingleByte() ? int(S.size()) : int(S.toUtf8().size());
}
bool TMBCSEncoding::IsSingleByte() const { return CodePage() != 65001 && CodePage() != 65000; }

int TUTF7Encoding::GetByteCount(const String& S) const {
  // Printable ASCII passes, "+" itself as "+-"; every other run is "+" base64 "-".
  int bytes = 0, run = 0;
  auto flush = [&] {
    // Each unit is 16 bits, packed 6 to a base64 digit and rounded up, plus the "+" and the "-".
    // One unit gives 2 + 21 / 6 = 5, so "aéb" takes 7 bytes, as in "a+AOk-b".
    if (run) bytes += 2 + (run * 16 + 5) / 6;
    run = 0;
  };
  for (QChar c : S) {
    if (c.unicode() == u'+') {
      flush();
      bytes += 2;
    } else if (c.unicode() < 128) {
      flush();
      ++bytes;
    } else {
      ++run;
    }
  }
  // A run that reaches the end of the text has no following character to close it, so it is
  // counted here.
  flush();
  return bytes;
}

namespace sysobj {

// These are the exception objects scripts see, apart from the C++ exceptions of the same names in
// orv that platform code throws. The macro below does not pass Parent on, so changing a parent in
// this list alone has no effect.
ORV_IMPLEMENT_CLASS(Exception, "SysUtils")
#define ORV_IMPLEMENT_SCRIPT_EXCEPTION(Name, Parent) ORV_IMPLEMENT_CLASS(Name, "SysUtils")
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EArgumentException, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(ENoConstructException, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EAbort, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EHeapException, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EOutOfMemory, EHeapException)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInOutError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EExternal, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EExternalException, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EIntError, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EDivByZero, EIntError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(ERangeError, EIntError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EIntOverflow, EIntError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EMathError, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInvalidOp, EMathError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EZeroDivide, EMathError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EOverflow, EMathError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EUnderflow, EMathError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInvalidPointer, EHeapException)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInvalidCast, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EConvertError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EAccessViolation, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EPrivilege, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EStackOverflow, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EControlC, EExternal)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EVariantError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EPropReadOnly, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EPropWriteOnly, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EAssertionFailed, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EAbstractError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EIntfCastError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInvalidContainer, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EInvalidInsert, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EPackageError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EOSError, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EWin32Error, EOSError)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(ESafecallException, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EMonitor, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EMonitorLockException, EMonitor)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(ENoMonitorSupportException, EMonitor)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EProgrammerNotFound, Exception)
ORV_IMPLEMENT_SCRIPT_EXCEPTION(EEncodingError, Exception)

Exception* Exception::GetBaseException() {
  // Follows the inner exceptions down to the first cause; an exception without an inner one is its
  // own base.
  Exception* e = this;
  while (e->FInnerException) e = e->FInnerException;
  return e;
}

// The thrown EScriptException frees E while it is being built, so the caller must not touch E
// afterwards.
void Exception::RaiseOuterException(Exception* E) {
  if (!E) throw orv::EAccessViolation(QStringLiteral("Access violation: no exception to raise"));
  throw EScriptException(E);
}

EScriptException::EScriptException(TObject* AObject)
    : orv::Exception(Is<sysobj::Exception>(AObject)
                         ? static_cast<sysobj::Exception*>(AObject)->Message()
                         : String()),
      FClassName(AObject->ClassName()),
      FClass(AObject->ClassType()) {
  // The platform exception carries what the script needs; the object goes now, as a raised
  // exception object is freed by the handler that catches it.
  AObject->Free();
}

bool EScriptException::InheritsFrom(const String& AClassName) const {
  // FClass is the class, not the object, so the climb still works after the object was freed. The
  // platform exception's own test then covers names outside the script class chain.
  for (TClass c = FClass; c; c = c->ClassParent())
    if (c->ClassNameIs(AClassName)) return true;
  return orv::Exception::InheritsFrom(AClassName);
}

// Makes the exception class the script named, or the plain one when that class is unknown, is no
// exception or cannot be created. Descent is tested before the cast, which would otherwise be
// invalid. No owner is set here.
Exception* NewException(TatVirtualMachine* M, const String& AMessage, int AHelpContext) {
  const TatClass* current = M->CurrentClass();
  const TClass ref = current ? current->ClassRef() : nullptr;
  Exception* e = nullptr;
  if (ref && ref->InheritsFrom(Exception::StaticClass()) && ref->CanCreate())
    e = static_cast<Exception*>(ref->Create());
  else
    e = new Exception;
  e->SetMessage(AMessage);
  e->SetHelpContext(AHelpContext);
  return e;
}

}  // namespace sysobj
}  // namespace orv
