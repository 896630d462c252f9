// With DLL calls off, no way a script has of bringing native code into the process loads any:
// LoadLibrary, an ODBC driver named by path, and ODBC drivers named in the settings files a
// script can write itself (the user's data sources and driver list, file DSNs) fail with the
// message external routines give (tests/languages/dll_calls_test.cpp covers those), and the
// library stays unloaded. tests/data/odbc_drivers_test.cpp covers the ODBC rule case by case.

#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/ffi/dll_test_library.h"

#include "platform/rtl/native_code.h"
#include "tests/platform/fixtures/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orv::test {
namespace {

bool Loaded(const String& APath) {
  void* module = dlopen(QFile::encodeName(APath).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

struct TNativeCodePath {
  const char* Name;
  const char* Source;  // %1 stands for the library's path
  const char* Refused;  // what the message names (%1 the library, %2 the home folder)
};

// A script that writes an ODBC settings file (%1 the library) and connects with CONNECTION.
#define ORV_ODBC_SETTINGS_SCRIPT(FILE, LINES, CONNECTION)                                      \
  "uses Classes, SysUtils, ADODB; var L: TStringList; C: TADOConnection; begin"                \
  " L := TStringList.Create; try L.Text := " LINES "; L.SaveToFile(" FILE ");"                 \
  " finally L.Free; end; C := TADOConnection.Create(nil);"                                     \
  " try C.ConnectionString := " CONNECTION "; C.Connected := True; finally C.Free; end; end."

const TNativeCodePath NativeCodePaths[] = {
    {"LoadLibrary", "uses Windows; begin LoadLibrary('%1'); end.", "LoadLibrary"},
    {"LoadLibraryInBasic", "uses Windows\nDim H\nH = LoadLibrary(\"%1\")\n", "LoadLibrary"},
    {"SafeLoadLibrary", "uses SysUtils; begin SafeLoadLibrary('%1'); end.", "SafeLoadLibrary"},
    {"OdbcDriver",
     "uses ADODB; var C: TADOConnection; begin C := TADOConnection.Create(nil);"
     " try C.ConnectionString := 'Provider=MSDASQL;Driver=%1'; C.Connected := True;"
     " finally C.Free; end; end.",
     "%1"},
    {"OdbcDriverOfAQuery",
     "uses ADODB; var C: TADOConnection; Q: TADOQuery; begin C := TADOConnection.Create(nil);"
     " Q := TADOQuery.Create(nil); try C.ConnectionString := 'Provider=ODBC;Driver={%1}';"
     " Q.Connection := C; Q.SQL.Text := 'select 1'; Q.Open;"
     " finally Q.Free; C.Free; end; end.",
     "%1"},
    // The user's own data sources name the library.
    {"OdbcUsersDataSource",
     ORV_ODBC_SETTINGS_SCRIPT("GetEnvironmentVariable('HOME') + '/.odbc.ini'",
                              "'[Parts]' + #10 + 'Driver=%1'", "'Provider=MSDASQL;DSN=Parts'"),
     "%1"},
    // The user's own driver list names it.
    {"OdbcUsersDriverList",
     ORV_ODBC_SETTINGS_SCRIPT("GetEnvironmentVariable('HOME') + '/.odbcinst.ini'",
                              "'[Parts]' + #10 + 'Driver=%1'",
                              "'Provider=MSDASQL;Driver={Parts}'"),
     "Parts"},
    // A file DSN names it.
    {"OdbcFileDsn",
     ORV_ODBC_SETTINGS_SCRIPT("GetEnvironmentVariable('HOME') + '/parts.dsn'",
                              "'[ODBC]' + #10 + 'DRIVER=%1'",
                              "'Provider=MSDASQL;FILEDSN=' + GetEnvironmentVariable('HOME') +"
                              " '/parts.dsn'"),
     "%2/parts.dsn"},
};

ORV_CASE_PRINTS_ITS_NAME(TNativeCodePath)

// The user's home is a folder of the test's own, where the driver manager finds the user's ODBC
// settings, and the system has no drivers.
class NativeCodeOff : public testing::TestWithParam<TNativeCodePath> {
protected:
  NativeCodeOff() {
    Environment.Set("HOME", QFile::encodeName(Home.path()));
    Environment.Set("ODBCINI", QFile::encodeName(Home.filePath(QStringLiteral(".odbc.ini"))));
    Environment.Set("ODBCSYSINI", QFile::encodeName(Home.filePath(QStringLiteral("system"))));
  }

  QTemporaryDir Home;
  fixtures::TScopedEnvironment Environment;
};

TEST_P(NativeCodeOff, LoadsNothing) {
  const TNativeCodePath& path = GetParam();
  const String library = DllTestLibraryPath();
  ASSERT_TRUE(QFile::exists(library));
  ASSERT_FALSE(Loaded(library));
  const QByteArray source = QString::fromUtf8(path.Source).arg(library).toUtf8();
  const bool basic = QByteArray(path.Source).contains("Dim");
  String refused = QString::fromUtf8(path.Refused);
  refused.replace(QLatin1String("%1"), library).replace(QLatin1String("%2"), Home.path());
  const String error = ScriptError(source.constData(), basic ? slBasic : slPascal);
  EXPECT_TRUE(error.contains(
      QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
          .arg(refused)))
      << error.toStdString();
  EXPECT_FALSE(Loaded(library));
  // Outside any script run the program's own switch holds, off unless it was started with
  // --allow-dll-calls.
  EXPECT_FALSE(NativeCodeAllowed());
}

INSTANTIATE_TEST_SUITE_P(Paths, NativeCodeOff, testing::ValuesIn(NativeCodePaths),
                         test::CaseName());

// Through the process's memory file a script could rewrite the program's code, and through the
// kernel's tables read where it lies: without consent to native code every way a script opens a
// file refuses those files and the memory devices, judged on the file opened, whatever name or
// link led there.
struct TKernelFileCase {
  const char* Name;
  const char* Source;  // %1 stands for the file
  const char* File;    // "link" for a symbolic link to the process's memory file
};

const TKernelFileCase KernelFileCases[] = {
    {"StreamForWriting",
     "uses Classes, SysUtils; var S: TFileStream;"
     " begin S := TFileStream.Create('%1', fmOpenReadWrite); S.Free; end.",
     "/proc/self/mem"},
    {"StreamCreated",
     "uses Classes, SysUtils; var S: TFileStream;"
     " begin S := TFileStream.Create('%1', fmCreate); S.Free; end.",
     "/proc/self/mem"},
    {"StreamForReading",
     "uses Classes, SysUtils; var S: TFileStream;"
     " begin S := TFileStream.Create('%1', fmOpenRead); S.Free; end.",
     "/proc/self/maps"},
    {"StreamThroughALink",
     "uses Classes, SysUtils; var S: TFileStream;"
     " begin S := TFileStream.Create('%1', fmOpenWrite); S.Free; end.",
     "link"},
    {"FileOpen", "uses SysUtils; begin FileOpen('%1', fmOpenReadWrite); end.", "/proc/self/mem"},
    {"FileOpenThroughALink", "uses SysUtils; begin FileOpen('%1', fmOpenWrite); end.", "link"},
    {"TextFileRead", "var F: TextFile; begin AssignFile(F, '%1'); Reset(F); end.",
     "/proc/self/maps"},
    {"TextFileWritten", "var F: TextFile; begin AssignFile(F, '%1'); Append(F); end.",
     "/proc/self/mem"},
    {"StringListLoaded",
     "uses Classes; var L: TStringList; begin L := TStringList.Create;"
     " try L.LoadFromFile('%1'); finally L.Free; end; end.",
     "/proc/self/maps"},
    {"StringListSaved",
     "uses Classes; var L: TStringList; begin L := TStringList.Create;"
     " try L.SaveToFile('%1'); finally L.Free; end; end.",
     "/proc/self/mem"},
    // Into a folder that is not there: with consent the copy just fails.
    {"CopiedFrom", "uses Windows; begin CopyFile('%1', '/nonexistent/folder/copy', False); end.",
     "/proc/self/maps"},
    {"SystemFileSystem",
     "uses Classes; var L: TStringList; begin L := TStringList.Create;"
     " try L.LoadFromFile('%1'); finally L.Free; end; end.",
     "/sys/kernel"},
};

ORV_CASE_PRINTS_ITS_NAME(TKernelFileCase)

String KernelFileRefusal(const String& AFile) {
  return QStringLiteral("Cannot open file \"%1\". Scripts may not open the files of proc or "
                        "sysfs or a memory device.")
      .arg(AFile);
}

class KernelFiles : public testing::TestWithParam<TKernelFileCase> {};

TEST_P(KernelFiles, AreRefusedToScripts) {
  const TKernelFileCase& c = GetParam();
  QTemporaryDir dir;
  String file = QString::fromLatin1(c.File);
  if (file == QLatin1String("link")) {
    file = dir.filePath(QStringLiteral("innocent.bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
  }
  if (file.startsWith(QLatin1String("/sys/"))) {
    // Any file of the system's file system will do.
    const QFileInfoList files = QDir(file).entryInfoList(QDir::Files | QDir::Readable);
    if (files.isEmpty()) GTEST_SKIP() << "no sysfs here";
    file = files.front().filePath();
  }
  const QByteArray source = QString::fromUtf8(c.Source).arg(file).toUtf8();
  const String error = ScriptError(source.constData(), slPascal);
  EXPECT_TRUE(error.contains(KernelFileRefusal(file))) << error.toStdString();
  // With consent to native code the script may open them.
  EXPECT_FALSE(ScriptError(source.constData(), slPascal, true).contains(KernelFileRefusal(file)));
}

INSTANTIATE_TEST_SUITE_P(Routes, KernelFiles, testing::ValuesIn(KernelFileCases),
                         test::CaseName());

// A memory device is known by its number, whatever its name; other devices stay open.
TEST(KernelFiles, MemoryDevicesAreRefusedAndOtherDevicesOpen) {
  EXPECT_EQ(VarToStr(RunScript("uses SysUtils; var H: Integer; begin H := FileOpen('/dev/null',"
                               " fmOpenReadWrite); Result := H >= 0; FileClose(H); end.")),
            QStringLiteral("True"));
  QTemporaryDir dir;
  for (const unsigned minor : {1u, 2u, 4u}) {  // mem, kmem, port
    const String device = dir.filePath(QStringLiteral("device%1").arg(minor));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, minor)) != 0)
      GTEST_SKIP() << "device files cannot be made here";
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY);
    if (fd < 0) GTEST_SKIP() << "device files cannot be opened here";
    ::close(fd);
    const String error = ScriptError(
        QStringLiteral("uses SysUtils; begin FileOpen('%1', fmOpenRead); end.").arg(device)
            .toUtf8()
            .constData(),
        slPascal);
    EXPECT_TRUE(error.contains(KernelFileRefusal(device))) << error.toStdString();
  }
}

// SQLite's functions that take or give code addresses are refused on a SQLite connection while
// DLL calls are off, however the statement is made: its text is judged, not the values bound to
// it. With DLL calls on they answer.
TEST(NativeCode, SqliteFunctionsOfCodeAddressesAreRefused) {
  QTemporaryDir dir;
  const String query = QStringLiteral(
      "uses DB, ADODB; var Q: TADOQuery; begin Q := TADOQuery.Create(nil); try"
      " Q.ConnectionString := 'Provider=SQLite;Data Source=%1'; Q.SQL.Text := '%2'; %3 Q.Open;"
      " Result := Q.Fields[0].AsString <> ''; finally Q.Free; end; end.")
      .arg(dir.filePath(QStringLiteral("parts.db")));
  const struct {
    const char* Sql;
    const char* Parameters;
    const char* Refused;
  } cases[] = {
      {"select fts3_tokenizer(''simple'')", "", "fts3_tokenizer"},
      {"select FTS3_Tokenizer(''mine'', :p)",
       "Q.Parameters.ParamByName('p').Value := 'AAAAAAAA';", "fts3_tokenizer"},
      {"select load_extension(''libm.so.6'')", "", "load_extension"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    const QByteArray source =
        String(query).arg(QString::fromLatin1(c.Sql), QString::fromLatin1(c.Parameters)).toUtf8();
    const String error = ScriptError(source.constData(), slPascal);
    EXPECT_TRUE(error.contains(
        QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
            .arg(QString::fromLatin1(c.Refused))))
        << error.toStdString();
  }
  const QByteArray allowed =
      String(query).arg(QStringLiteral("select fts3_tokenizer(''simple'')"), String()).toUtf8();
  EXPECT_EQ(VarToStr(RunScript(allowed.constData(), slPascal, true)), QStringLiteral("True"));
}

// A scripter that allows DLL calls lets its scripts through, and only while they run.
TEST(NativeCode, TheRunningScriptersSwitchHolds) {
  EXPECT_EQ(VarToStr(RunScript("uses Windows; begin Result := LoadLibrary('libm.so.6') <> 0; end.",
                               slPascal, true)),
            QStringLiteral("True"));
  EXPECT_FALSE(NativeCodeAllowed());
  {
    TNativeCodeScope allowed(true);
    EXPECT_TRUE(NativeCodeAllowed());
    {
      TNativeCodeScope refused(false);
      EXPECT_FALSE(NativeCodeAllowed());
    }
    EXPECT_TRUE(NativeCodeAllowed());
  }
  EXPECT_FALSE(NativeCodeAllowed());
}

}  // namespace
}  // namespace orv::test
