// With DLL calls off, no way a script has of bringing native code into the process loads any:
// LoadLibrary and an ODBC driver named by path fail with the message external routines give
// (tests/languages/dll_calls_test.cpp covers those), and the library stays unloaded.

#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/ffi/dll_test_library.h"

#include "platform/rtl/native_code.h"

#include <QFile>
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
  const char* Refused;  // what the message names
};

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
     "{%1}"},
};

ORV_CASE_PRINTS_ITS_NAME(TNativeCodePath)

class NativeCodeOff : public testing::TestWithParam<TNativeCodePath> {};

TEST_P(NativeCodeOff, LoadsNothing) {
  const TNativeCodePath& path = GetParam();
  const String library = DllTestLibraryPath();
  ASSERT_TRUE(QFile::exists(library));
  ASSERT_FALSE(Loaded(library));
  const QByteArray source = QString::fromUtf8(path.Source).arg(library).toUtf8();
  const bool basic = QByteArray(path.Source).contains("Dim");
  String refused = QString::fromUtf8(path.Refused);
  if (refused.contains(QLatin1String("%1"))) refused = refused.arg(library);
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
