// The SysUtils library from scripts: conversions and their errors, exception objects, the
// directory search, file handles, format settings and the registrations.

#include "bindings/sysutils_library.h"
#include "platform/classes/object.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

TEST(SysUtilsLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("SysUtils", TatSysUtilsLibrary::Registrations());
  // A class registered twice counts twice, so this is the number of registrations and not of
  // distinct class names.
  EXPECT_EQ(counts.Classes, 54 + 1);  // the unit's classes (one twice) and the library's own
  EXPECT_EQ(counts.Methods, 43 + 247);
  EXPECT_EQ(counts.Properties, 20 + 31);
  EXPECT_EQ(counts.Constants, 76);
}

// StringReplace takes its flags as a number: 3 replaces every match in either case, 0 only the
// first exact one, so 'aXbxc' gives 'aXb-c'. CharInSet reads 512 as a mask with bit 9 set, which
// holds #9 but not 'a'. CurrencyDecimals keeps 258 mod 256 = 2. A lone comparison reads as True,
// whereas two joined by 'and' read as -1. GetLocaleStr returns the caller's default for a locale
// it does not know, such as $1234, and for an unknown type, such as $7777.
const test::TScriptCase SysUtilsCases[] = {
    {"StrToIntErrorIsAConvertError",
     "uses SysUtils; begin try StrToInt('12x'); except"
     " Result := LastExceptionClassName + ': ' + LastExceptionMessage; end; end.",
     "EConvertError: '12x' is not a valid integer value"},
    {"TryStrToIntWritesBack",
     "uses SysUtils; var V; begin V := 5; Result := IntToStr(Ord(TryStrToInt('42', V))) + ':'"
     " + IntToStr(V); end.",
     "1:42"},
    {"StrToInt64KeepsAllBits", "uses SysUtils; begin Result := StrToInt64('5000000000'); end.",
     "5000000000"},
    {"StringReplaceEveryIgnoringCase",
     "uses SysUtils; begin Result := StringReplace('aXbxc', 'x', '-', 3) + ','"
     " + StringReplace('aXbxc', 'x', '-', 0); end.",
     "a-b-c,aXb-c"},
    {"CharInSetTakesAMaskOrMembers",
     "uses SysUtils; begin Result := IntToStr(Ord(CharInSet(#9, 512))) +"
     " IntToStr(Ord(CharInSet('a', 512))) + IntToStr(Ord(CharInSet('b', 'abc'))); end.",
     "101"},
    {"AdjustLineBreaksDefaultsToCrLf",
     "uses SysUtils; begin Result := Length(AdjustLineBreaks('a'#10'b')); end.", "4"},
    {"IsValidIdentWithDefault",
     "uses SysUtils; begin Result := IntToStr(Ord(IsValidIdent('a.b'))) +"
     " IntToStr(Ord(IsValidIdent('a.b', True))); end.",
     "01"},
    {"UpperCaseOfNullIsEmpty", "uses SysUtils; begin Result := '[' + UpperCase(Null) + ']'; end.",
     "[]"},
    {"ExceptionCreateThroughDescendant",
     "uses SysUtils; var E; begin E := EConvertError.Create('m'); Result := E.Message; E.Free;"
     " end.",
     "m"},
    {"DecodeDateWritesIntegers",
     "uses SysUtils; var Y, M, D; begin DecodeDate(EncodeDate(2024, 3, 5), Y, M, D);"
     " Result := Y * 10000 + M * 100 + D; end.",
     "20240305"},
    {"IncAMonthWithThreeArguments",
     "uses SysUtils; var Y, M, D; begin Y := 2024; M := 1; D := 31; IncAMonth(Y, M, D);"
     " Result := IntToStr(M) + '/' + IntToStr(D); end.",
     "2/29"},
    {"DecimalSeparatorIsProcessWide",
     "uses SysUtils; begin DecimalSeparator := ','; Result := FloatToStr(1.5); end.", "1,5"},
    {"CurrencyDecimalsKeepsTheLowByte",
     "uses SysUtils; begin CurrencyDecimals := 258; Result := CurrencyDecimals; end.", "2"},
    {"Win32VersionIgnoresWrites",
     "uses SysUtils; var V; begin V := Win32MajorVersion; Win32MajorVersion := 1;"
     " Result := Win32MajorVersion = V; end.",
     "True"},
    {"GuidRoundTripsAllSixteenBytes",
     "uses SysUtils; var G, S; begin CreateGUID(G); S := GUIDToString(G);"
     " Result := (GUIDToString(StringToGUID(S)) = S) and"
     " IsEqualGUID(G, StringToGUID(S)); end.",
     "-1"},
    {"GuidsDifferingInTheLastBytesDiffer",
     "uses SysUtils; begin Result := IsEqualGUID("
     "StringToGUID('{00000001-0002-0003-0405-060708090A0B}'),"
     " StringToGUID('{00000001-0002-0003-0405-060708090AFF}')); end.",
     "False"},
    {"PathDelimIsThisPlatforms", "uses SysUtils; begin Result := PathDelim + PathSep; end.", "/:"},
    {"FreeAndNilClearsTheVariable",
     "uses SysUtils; var E; begin E := Exception.Create('x'); FreeAndNil(E); Result := E; end.",
     "0"},
    {"TimeStampOfZeroFails",
     "uses SysUtils; var T; begin T := DateTimeToTimeStamp(0); T.Date := 0;"
     " try TimeStampToDateTime(T); except Result := LastExceptionMessage; end; end.",
     "'0.0' is not a valid timestamp"},
    {"ForceDirectoriesOfNothing",
     "uses SysUtils; begin try ForceDirectories(''); Result := 'created'; except"
     " Result := LastExceptionClassName; end; end.",
     "EInOutError"},
    {"PackageHandlesAreAllInvalid",
     "uses SysUtils; begin Result := ''; try UnloadPackage(1); except Result :="
     " LastExceptionClassName + ': ' + LastExceptionMessage; end; try InitializePackage(0);"
     " except Result := Result + '|' + LastExceptionMessage; end; end.",
     "EPackageError: Invalid package handle|Invalid package handle"},
    // SafeLoadLibrary loads under the native-code switch (native_code_test.cpp, dll_calls.psc).
    {"GetLocaleStrAnswersTheTypeAsked",
     "uses SysUtils; begin Result := GetLocaleStr(1024, 14, 'none') + '|' +"
     " GetLocaleStr(2048, $1F, 'none') + '|' + GetLocaleStr($0407, 14, 'none') + '|' +"
     " GetLocaleStr($0407, $38, 'none') + '|' + GetLocaleStr($040C, $2A, 'none') + '|' +"
     " GetLocaleStr($0409, $30, 'none') + '|' + GetLocaleStr($0409, $1003, 'none') + '|' +"
     " GetLocaleStr($1234, 14, 'none') + '|' + GetLocaleStr(1024, $7777, 'none'); end.",
     "."
     "|M/d/yyyy|,|Januar|lundi|Sunday|h:mm:ss tt|none|none"},
    {"GetLocaleStrAnswersMeasuresDigitsAndTheWeeksFirstDay",
     "uses SysUtils; begin Result := GetLocaleStr(1024, $0D, '?') + GetLocaleStr($0407, $0D, '?')"
     " + ' ' + GetLocaleStr(1024, $15, '?') + GetLocaleStr($0407, $15, '?') + ' ' +"
     " GetLocaleStr(1024, $100C, '?') + GetLocaleStr($0407, $100C, '?') + ' ' +"
     " GetLocaleStr(1024, $13, '?') + ' ' + GetLocaleStr(1024, $11, '?') +"
     " GetLocaleStr(1024, $12, '?') + ' ' + GetLocaleStr($0407, $10, '?'); end.",
     "10 USDEUR 60 0123456789 21 3;0"},
    // Code pages, time and date orders, currency names: the locale's own answer, not Default.
    {"GetLocaleStrAnswersCodePagesOrdersAndCurrencyNames",
     "uses SysUtils; function U(T): string; begin Result := GetLocaleStr($400, T, 'dflt') + '|';"
     " end; begin Result := U($1004) + U($0B) + U($79) + U($21) + U($22) + U($23) + U($24) +"
     " U($25) + U($1007) + U($1008) + U($01) + ' ' + GetLocaleStr($0419, $1004, 'dflt') + '|' +"
     " GetLocaleStr($0407, $0B, 'dflt') + '|' + GetLocaleStr($0407, $21, 'dflt') + '|' +"
     " GetLocaleStr($0407, $23, 'dflt') + '|' + GetLocaleStr($0407, $25, 'dflt') + '|' +"
     " GetLocaleStr($0411, $21, 'dflt') + '|' + GetLocaleStr($0407, $1007, 'dflt') + '|' +"
     " GetLocaleStr($040C, $01, 'dflt') + '|' + GetLocaleStr($1234, $1004, 'dflt'); end.",
     "1252|437|h:mm tt|0|0|0|1|0|US Dollar|US Dollar|0409| 1251|850|1|1|1|2|Euro|040C|dflt"},
    {"LanguagesListTheLocalesTheRoutinesKnow",
     "uses SysUtils; var L, I; begin L := Languages; I := L.IndexOf($0407);"
     " Result := IntToStr(L.Count) + ' ' + L.Name[0] + ' ' + L.Name[I] + ' ' + L.ID[I] + ' ' +"
     " L.Ext[I] + ' ' + IntToHex(L.LocaleID[I], 4) + ' ' + L.NameFromLocaleID[$041D] + ' ' +"
     " IntToStr(L.IndexOf($007F)) + ' ' + GetLocaleStr(L.LocaleID[L.Count - 1], $5C, ''); end.",
     "24 English (United States) German (Germany) 00000407 DEU 0407 Swedish (Sweden) -1 zh-TW"},
    // LOCALE_CUSTOM_DEFAULT and LOCALE_CUSTOM_UI_DEFAULT are the user's locale.
    {"CustomDefaultLocalesAreTheUsers",
     "uses SysUtils; begin Result := GetLocaleStr($0C00, $5C, 'none') + ' ' +"
     " GetLocaleStr($1400, 14, 'none') + ' ' + GetLocaleStr($1000, 14, 'none'); end.",
     "en-US . none"},
    {"GetLocaleCharTakesTheFirstCharacter",
     "uses SysUtils; begin Result := GetLocaleChar($0407, $F, '?') + GetLocaleChar(1024, $1D, '?')"
     " + GetLocaleChar($1234, $1D, '?'); end.",
     "./?"},
    {"GetLocaleFormatSettingsFillsThatLocales",
     "uses SysUtils; var FS, US; begin GetLocaleFormatSettings($0407, FS);"
     " GetLocaleFormatSettings(1024, US);"
     " Result := Chr(FS.DecimalSeparator) + Chr(FS.ThousandSeparator) + Chr(FS.DateSeparator) +"
     " ' ' + FS.CurrencyString + ' ' + Chr(US.DecimalSeparator) + US.CurrencyString +"
     " US.ShortDateFormat; end.",
     ",.. \u20AC .$M/d/yyyy"},
    {"GDALHasNoLicenceLimit", "uses SysUtils; begin Result := IntToStr(GDAL); end.", "0"},
};

// Each entry becomes a test of its own, named through CaseName. GoogleTest requires these names to
// be unique within the suite and made of letters, digits and underscores, so a new entry must keep
// to that.
INSTANTIATE_TEST_SUITE_P(SysUtils, ScriptCases, ::testing::ValuesIn(SysUtilsCases),
                         test::CaseName());

TEST(SysUtilsLibrary, ExceptionCreateBuildsTheNamedClass) {
  // The script returns the object without freeing it, so it is still alive after the run and the
  // test has to free it.
  const Variant handle = RunScript("uses SysUtils; begin Result := EConvertError.Create('m'); end.");
  TObject* object = VarToObject(handle);
  // ASSERT ends the test here when the variant names no object, since the next lines dereference
  // the pointer.
  ASSERT_NE(object, nullptr);
  // The constructor is inherited from Exception, so the class name shows that the descendant named
  // in the script was built and not its base.
  EXPECT_EQ(object->ClassName(), QStringLiteral("EConvertError"));
  object->Free();
}

TEST(SysUtilsLibrary, SearchLoopListsAFolder) {
  // The folder and its files are removed when dir goes out of scope, so it has to outlive the
  // script run below.
  QTemporaryDir dir;
  for (const char* name : {"a.nc", "b.nc", "c.txt"}) {
    // The file closes at the end of each pass, which puts it on disk before the script searches
    // the folder.
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // The repeat loop runs only after FindFirst has returned 0, because its body reads F.Name before
  // FindNext is asked. A search that finds nothing leaves L empty. FindClose ends the search, and
  // F.Free then releases the record object that FindFirst put into F.
  const String source =
      QStringLiteral("uses SysUtils; var F, L; begin L := '';"
                     " if FindFirst('%1/*.nc', faAnyFile, F) = 0 then"
                     " repeat L := L + F.Name + ';' until FindNext(F) <> 0;"
                     " FindClose(F); F.Free; Result := L; end.")
          .arg(dir.path());
  // The missing c.txt shows that the pattern was applied. The comparison also fixes the order of
  // the names, a.nc before b.nc.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("a.nc;b.nc;"));
}

TEST(SysUtilsLibrary, AnOldSearchRecordIsFreedByTheNextCall) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("a")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // G := F copies the reference and not the record, so both variables name the same object.
  // FindNext then puts a new record into F and frees the old one, which leaves G naming a freed
  // object.
  const String source = QStringLiteral("uses SysUtils; var F, G; begin FindFirst('%1/*', faAnyFile, F);"
                                       " G := F; FindNext(F); FindClose(F); Result := G.Name; end.")
                            .arg(dir.path());
  // Reading G.Name must end in a script error and not in an access to freed memory, so a script
  // that wants to keep a result has to copy its fields before the next call.
  EXPECT_TRUE(ScriptError(source.toUtf8().constData())
                  .contains(QLatin1String("Object or Record required to access property: 'Name'")));
}

TEST(SysUtilsLibrary, FileHandlesGoThroughTheScriptFileTable) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("f.bin"));
  // FileWrite stores only the first 4 of the 6 characters, 'abcd'. The seek goes to offset 1 from
  // the start, so the read finds 3 bytes, 'bcd', although it asks for 10.
  const String source = QStringLiteral(
                            "uses SysUtils; var H, B, N; begin H := FileCreate('%1');"
                            " FileWrite(H, 'abcdef', 4); FileSeek(H, 1, 0); N := FileRead(H, B, 10);"
                            " FileClose(H); Result := IntToStr(N) + B; end.")
                            .arg(name);
  // The text is the byte count followed by the buffer, so it checks both the return value of
  // FileRead and the by-reference B, which must be cut to the bytes read.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("3bcd"));
  // A number that no script file has is refused, the host's own descriptors included.
  for (const char* call : {"FileClose(0)", "FileClose(1)", "FileRead(2, B, 1)", "FileSeek(7, 0, 0)"}) {
    // B is declared for every call although only FileRead uses it, so one script frame serves them
    // all. The numbers 0, 1 and 2 are the process's standard input, output and error, which a
    // script must not reach by guessing.
    const String error =
        ScriptError(QStringLiteral("uses SysUtils; var B; begin %1; end.").arg(QLatin1String(call))
                        .toUtf8()
                        .constData());
    // Both the call and the error it gave are streamed, since the loop goes on and several calls
    // may fail in one run.
    EXPECT_TRUE(error.contains(QLatin1String("Invalid file handle"))) << call << error.toStdString();
  }
}

// Setting a file's date changes an existing file only: a missing file is an error and is not
// created.
TEST(SysUtilsLibrary, FileSetDateNeedsAnExistingFile) {
  QTemporaryDir dir;
  const String existing = dir.filePath(QStringLiteral("a.nc"));
  const String missing = dir.filePath(QStringLiteral("missing.nc"));
  {
    // The inner scope closes the file before a script touches its date. Otherwise the buffered
    // byte would be written later and the modification time would move again.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // QString::arg replaces every %1 in the text, so a script may name the file more than once, as
  // the first one below does.
  const auto run = [](const char* source, const String& name) {
    return VarToStr(RunScript(QString::fromLatin1(source).arg(name).toUtf8().constData()));
  };
  // The leading 0 is FileSetDate's success code. The date is then read back through FileAge, and
  // as the file was created just now, 2001-02-03 can only come from the call.
  EXPECT_EQ(run("uses SysUtils; begin Result := IntToStr(FileSetDate('%1',"
                " DateTimeToFileDate(EncodeDate(2001, 2, 3)))) + ' ' +"
                " FormatDateTime('yyyy-mm-dd', FileDateToDateTime(FileAge('%1'))); end.",
                existing),
            QStringLiteral("0 2001-02-03"));
  // 2 is the system's error code for a file that does not exist. The routine returns it as its
  // result, so no exception reaches the script.
  EXPECT_EQ(run("uses SysUtils; begin Result := IntToStr(FileSetDate('%1',"
                " DateTimeToFileDate(EncodeDate(2001, 2, 3)))); end.",
                missing),
            QStringLiteral("2"));
  // The return code alone would not show whether the call had left an empty file behind.
  EXPECT_FALSE(QFile::exists(missing));
}

// A freed object, or a number that names no object, is refused by name whether it is the object
// of a member access or an argument.
TEST(SysUtilsLibrary, StaleAndForgedObjectsAreClearErrors) {
  // A freed object and a number that was never an object give the same text on member access, so
  // both checks below share it.
  const char* const member = "Object or Record required to access property: 'Message'";
  // E still holds its old value after E.Free, because Free does not clear the variable as
  // FreeAndNil does. The member access has to detect that the object is gone.
  EXPECT_TRUE(ScriptError("uses SysUtils; var E; begin E := Exception.Create('x'); E.Free;"
                          " Result := E.Message; end.")
                  .contains(QLatin1String(member)));
  // A plain integer can stand where an object is expected, so the value has to be checked before
  // it is used as one.
  EXPECT_TRUE(ScriptError("uses SysUtils; var E; begin E := 123456; Result := E.Message; end.")
                  .contains(QLatin1String(member)));
  // As an argument the bad value is reported with its number, 98765. FreeAndNil must refuse it
  // before it tries to free anything.
  EXPECT_TRUE(ScriptError("uses SysUtils; var E; begin E := 98765; FreeAndNil(E); end.")
                  .contains(QLatin1String("Invalid object reference: 98765")));
  // The value of a freed object is not known beforehand, so only the fixed part of the message is
  // compared here.
  EXPECT_TRUE(ScriptError("uses SysUtils; var E; begin E := Exception.Create('x'); E.Free;"
                          " Exception.RaiseOuterException(E); end.")
                  .contains(QLatin1String("Invalid object reference")));
}

// Beep sounds the desktop's bell as the Windows library's MessageBeep does: through the dialog
// provider, which a test replaces by its log.
TEST(SysUtilsLibrary, BeepRingsTheDesktopsBell) {
  auto provider = std::make_unique<TScriptedDialogs>();
  // The raw pointer is taken before the move below, which leaves provider empty. The test needs it
  // to read the log.
  TScriptedDialogs* scripted = provider.get();
  // The provider is shared by the whole process, so the one that was set before is kept and put
  // back at the end.
  auto previous = SetDialogProvider(std::move(provider));
  RunScript("uses SysUtils; begin Beep; Beep; end.");
  // Two calls must leave two entries, so a bell that merged or dropped repeated beeps would fail.
  EXPECT_EQ(scripted->Log(), QStringList({QStringLiteral("beep"), QStringLiteral("beep")}));
  // The log has to be read before this line, because replacing the provider ends its ownership of
  // the scripted one and the raw pointer must not be used afterwards.
  SetDialogProvider(std::move(previous));
}

}  // namespace
}  // namespace orv
