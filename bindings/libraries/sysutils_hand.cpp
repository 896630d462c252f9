// The SysUtils wrappers that are not mechanical: file handles through the table of script files,
// the directory search that hands a fresh record wrapper back each call, untyped buffers and
// values, FreeAndNil and the system-locale property.

#include "bindings/frame/script_files.h"
#include "bindings/sysutils_library.h"
#include "platform/rtl/filenames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace orv {

// ---- File handles ----------------------------------------------------------------------------

void TatSysUtilsLibrary::__FileOpen(TatVirtualMachine* M) {
  const String name = binding::ArgString(M, 0);
  const uint32_t mode = uint32_t(binding::ArgInteger(M, 1));
  M->ReturnOutputArg(Variant(binding::OpenScriptFile(name, mode, false)));
}

void TatSysUtilsLibrary::__FileCreate(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(binding::OpenScriptFile(binding::ArgString(M, 0), 2, true)));
}

// Reads at most Count bytes and never more than asked: the buffer value is replaced by a text
// holding one read byte per character.
void TatSysUtilsLibrary::__FileRead(TatVirtualMachine* M) {
  const int32_t handle = binding::ArgInteger(M, 0);
  const int32_t count = binding::ArgInteger(M, 2);
  QByteArray bytes;
  const int32_t read = binding::ReadScriptFile(handle, bytes, count);
  M->ReturnOutputArg(Variant(read));
  M->SetInputArg(1, binding::BufferValue(bytes));
}

// Writes the buffer value's bytes, at most Count of them.
void TatSysUtilsLibrary::__FileWrite(TatVirtualMachine* M) {
  const int32_t handle = binding::ArgInteger(M, 0);
  const QByteArray bytes = binding::BufferBytes(M->InputArg(1));
  const int32_t count = std::max(binding::ArgInteger(M, 2), 0);
  M->ReturnOutputArg(Variant(binding::WriteScriptFile(handle, bytes.left(count))));
}

void TatSysUtilsLibrary::__FileSeek(TatVirtualMachine* M) {
  const int32_t handle = binding::ArgInteger(M, 0);
  const int64_t position =
      binding::SeekScriptFile(handle, binding::ArgInteger(M, 1), binding::ArgInteger(M, 2));
  M->ReturnOutputArg(Variant(int32_t(position)));
}

TGUID sysutils::ArgInterfaceID(TatVirtualMachine* M, int I) {
  const Variant& value = M->InputArg(I);
  if (VarIsStr(value)) return StringToGUID(VarToStr(value));
  return binding::ArgRecord<TGUIDWrapper>(M, I);
}

// As TObject.GetInterface: the object itself stands for the interface in Intf.
void TatSysUtilsLibrary::__Supports(TatVirtualMachine* M) {
  TObject* instance = binding::ArgObject<TObject>(M, 0);
  const bool supported = sysutils::Supports(instance, sysutils::ArgInterfaceID(M, 1));
  M->ReturnOutputArg(Variant(supported));
  if (M->InputArgCount() > 2) M->SetInputArg(2, supported ? ObjectToVar(instance) : Variant());
}

void TatSysUtilsLibrary::__FileClose(TatVirtualMachine* M) {
  binding::CloseScriptFile(binding::ArgInteger(M, 0));
}

void TatSysUtilsLibrary::__FileGetDate(TatVirtualMachine* M) {
  QFile& file = binding::ScriptFile(binding::ArgInteger(M, 0));
  M->ReturnOutputArg(Variant(sysutils::FileAge(file.fileName())));
}

// ---- Directory search ------------------------------------------------------------------------

namespace {

// The open searches: what is left to list, by the handle a search record carries.
struct TSearch {
  QFileInfoList Entries;
  qsizetype Next = 0;
  int32_t ExcludeAttr = 0;
};
std::map<uint32_t, std::unique_ptr<TSearch>>& FileSearches() {
  static std::map<uint32_t, std::unique_ptr<TSearch>> searches;
  return searches;
}
uint32_t NextSearchHandle = 1;

constexpr int faHidden = 2, faSysFile = 4, faDirectory = 16;
constexpr int ErrorNoMoreFiles = 18;

// Fills ARecord with the next entry the search admits; 0, or the error code when none is left.
int SearchNext(TSearchRec& ARecord) {
  auto it = FileSearches().find(ARecord.FindHandle);
  if (it == FileSearches().end()) return 6;  // invalid handle
  TSearch& search = *it->second;
  while (search.Next < search.Entries.size()) {
    const QFileInfo& info = search.Entries.at(search.Next++);
    const int attr = sysutils::FileGetAttr(info.absoluteFilePath());
    if (attr & search.ExcludeAttr) continue;
    ARecord.Name = info.fileName();
    ARecord.Attr = attr;
    ARecord.Size = info.isDir() ? 0 : info.size();
    ARecord.Time = sysutils::FileAge(info.absoluteFilePath());
    return 0;
  }
  return ErrorNoMoreFiles;
}

int SearchFirst(const String& APath, int AAttr, TSearchRec& ARecord) {
  const String path = NormalizePathDelimiters(APath);
  const QFileInfo pattern(path);
  QDir dir = pattern.dir();
  auto search = std::make_unique<TSearch>();
  // Hidden, system and directory entries are listed only when asked for.
  search->ExcludeAttr = ~AAttr & (faHidden | faSysFile | faDirectory);
  QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                          QDir::System;
  const String name = pattern.fileName();
  const QStringList masks = name == QLatin1String("*.*") ? QStringList{QStringLiteral("*")}
                                                         : QStringList{name};
  search->Entries = dir.entryInfoList(masks, filters, QDir::Name);
  const uint32_t handle = NextSearchHandle++;
  FileSearches().emplace(handle, std::move(search));
  ARecord = TSearchRec{};
  ARecord.FindHandle = handle;
  ARecord.ExcludeAttr = ~AAttr & (faHidden | faSysFile | faDirectory);
  const int result = SearchNext(ARecord);
  if (result != 0) {
    FileSearches().erase(handle);
    ARecord.FindHandle = 0;
  }
  return result;
}

// The search record an argument holds; the wrapper it came in is freed (the three search
// routines alone free what a script passed them).
TSearchRec TakeSearchRec(TatVirtualMachine* M, int AIndex) {
  TObject* object = binding::RecordWrapperArg(M->InputArg(AIndex), true);
  TSearchRec record;
  if (auto* wrapper = Is<TSearchRecWrapper>(object)) {
    record = wrapper->ObjToRec();
    wrapper->Free();
  }
  return record;
}

}  // namespace

void TatSysUtilsLibrary::__FindFirst(TatVirtualMachine* M) {
  TSearchRec record = TakeSearchRec(M, 2);
  const String path = binding::ArgString(M, 0);
  const int attr = binding::ArgInteger(M, 1);
  M->ReturnOutputArg(Variant(SearchFirst(path, attr, record)));
  M->SetInputArg(2, binding::RecordResult<TSearchRecWrapper>(Scripter(), record));
}

void TatSysUtilsLibrary::__FindNext(TatVirtualMachine* M) {
  TSearchRec record = TakeSearchRec(M, 0);
  M->ReturnOutputArg(Variant(SearchNext(record)));
  M->SetInputArg(0, binding::RecordResult<TSearchRecWrapper>(Scripter(), record));
}

void TatSysUtilsLibrary::__FindClose(TatVirtualMachine* M) {
  TSearchRec record = TakeSearchRec(M, 0);
  FileSearches().erase(record.FindHandle);
  M->SetInputArg(0, binding::RecordResult<TSearchRecWrapper>(Scripter(), record));
}

// ---- Untyped values --------------------------------------------------------------------------

namespace {
// The number an untyped value holds, read as the value type says (0 extended, 1 currency).
double UntypedNumber(const Variant& AValue, int AValueType) {
  return AValueType == 1 ? CurrToDouble(AValue.Deref().AsCurrency()) : AValue.Deref().AsDouble();
}
Variant UntypedResult(double AValue, int AValueType) {
  return AValueType == 1 ? Variant(DoubleToCurr(AValue)) : Variant(AValue);
}
}  // namespace

// The formatted text reaches the script through the buffer argument.
void TatSysUtilsLibrary::__FloatToText(TatVirtualMachine* M) {
  const int valueType = binding::ArgInteger(M, 2);
  const double value = UntypedNumber(M->InputArg(1), valueType);
  const String text = FloatToStrF(value, TFloatFormat(binding::ArgInteger(M, 3)),
                                  binding::ArgInteger(M, 4), binding::ArgInteger(M, 5));
  M->ReturnOutputArg(Variant(int32_t(text.size())));
  M->SetInputArg(0, Variant(text));
}

void TatSysUtilsLibrary::__FloatToTextFmt(TatVirtualMachine* M) {
  const int valueType = binding::ArgInteger(M, 2);
  const double value = UntypedNumber(M->InputArg(1), valueType);
  const String text = FormatFloat(binding::ArgString(M, 3), value);
  M->ReturnOutputArg(Variant(int32_t(text.size())));
  M->SetInputArg(0, Variant(text));
}

void TatSysUtilsLibrary::__TextToFloat(TatVirtualMachine* M) {
  const String text = binding::ArgString(M, 0);
  const int valueType = binding::ArgInteger(M, 2);
  double value = 0;
  const bool ok = TryStrToFloat(text, value);
  M->ReturnOutputArg(Variant(ok));
  M->SetInputArg(1, ok ? UntypedResult(value, valueType) : M->GetInputArg(1));
}

void TatSysUtilsLibrary::__FloatToDecimal(TatVirtualMachine* M) {
  const int valueType = binding::ArgInteger(M, 2);
  const double value = UntypedNumber(M->InputArg(1), valueType);
  const int precision = binding::ArgInteger(M, 3);
  TFloatRec record = binding::ArgRecord<TFloatRecWrapper>(M, 0, true);
  const String digits = QString::number(std::fabs(value), 'e', std::clamp(precision, 1, 18) - 1);
  record.Negative = value < 0;
  record.Exponent = value == 0 ? 0 : int16_t(digits.mid(digits.indexOf(u'e') + 1).toInt() + 1);
  M->SetInputArg(0, binding::RecordResult<TFloatRecWrapper>(Scripter(), record));
}

void TatSysUtilsLibrary::__FreeAndNil(TatVirtualMachine* M) {
  if (TObject* object = VarToObject(M->InputArg(0))) object->Free();
  M->SetInputArg(0, ObjectToVar(nullptr));
}

// ---- System locale ---------------------------------------------------------------------------

void TatSysUtilsLibrary::__GetSysLocale(TatVirtualMachine* M) {
  M->ReturnOutputArg(binding::RecordResult<TSysLocaleWrapper>(Scripter(), SysLocale));
}

// Only a system-locale wrapper is taken; anything else is refused rather than read as one.
void TatSysUtilsLibrary::__SetSysLocale(TatVirtualMachine* M) {
  auto* wrapper = Is<TSysLocaleWrapper>(binding::RecordWrapperArg(M->InputArg(0), false));
  if (!wrapper) throw EInvalidCast(QStringLiteral("SysLocale takes a TSysLocaleWrapper"));
  SysLocale = wrapper->ObjToRec();
}

}  // namespace orv
