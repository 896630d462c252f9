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

#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>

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
