// The NC operations library as scripts see it: every method with its argument count, result
// kind and parameter names, in registration order, and the twelve properties.

#include "ncops/ops_library.h"
#include "source/core/class_registry.h"
#include "source/core/scripter.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// One expected registration, compared field by field with the library's method at the same index.
// ArgCount stands apart from Hint because the count is checked on its own and is not worked out
// from the parameter text.
struct TMethodRow {
  const char* Name;
  int ArgCount;
  TatTypeKind ResultKind;
  // Parameters separated by semicolons, each name before its colon. The test reads just the first
  // name out of this, so a changed type, later parameter or default in the text would not make it
  // fail.
  const char* Hint;
};

// The position of a row is part of what is tested: row i is held against the method at index i. A
// method registered in the middle needs its row at the same place here, or each later row is
// compared with the wrong method.
const TMethodRow Methods[] = {
    {"release_excel", 0, tkNone, ""},
    {"GetValue", 1, tkVariant, "Address: string"},
    {"GetValue_S", 2, tkVariant, "Address: string; S: string"},
    {"GetMachineName", 0, tkVariant, ""},
    {"GetMachineNumber", 1, tkInteger, "Name:string"},
    {"Stop", 1, tkNone, "S: string"},
    {"ScriptReset", 0, tkNone, ""},
    {"GetLine", 1, tkVariant, "Index: Integer"},
    {"StripComment", 0, tkNone, ""},
    {"StripComment_S", 1, tkVariant, "Line: string"},
    {"StripSpaces", 0, tkNone, ""},
    {"StripSpaces_S", 1, tkVariant, "Line: string"},
    {"CurrentLine", 0, tkVariant, ""},
    {"SetCurrentLine", 1, tkNone, "S: string"},
    {"Punch", 1, tkNone, "Option: Integer"},
    {"ExecuteFile", 2, tkNone, "Filename: string; Param: string"},
    {"CreateFile", 1, tkNone, "Filename: string"},
    {"OpenFile", 1, tkNone, "Filename: string"},
    {"WriteToFile", 1, tkNone, "S: string"},
    {"CloseFile", 0, tkNone, ""},
    {"PunchManRead", 1, tkNone, "S: string"},
    {"PunchLeader", 1, tkNone, "Inches: Integer"},
    {"Wait", 1, tkNone, "Milliseconds: Integer"},
    {"Rotate_S", 2, tkVariant, "Angle: Double; Line: string"},
    {"Rotate", 1, tkNone, "Angle: Double"},
    {"GetComment_S", 1, tkVariant, "Line: string"},
    {"GetComment", 0, tkVariant, ""},
    {"FormatNumber", 1, tkVariant, "Value: Double"},
    {"ReplaceValue_S", 3, tkVariant, "Address: string; Value: Double; Line: string"},
    {"ReplaceValue", 2, tkVariant, "Address: string; Value: Double"},
    {"SelectStart", 0, tkInteger, ""},
    {"SelectEnd", 0, tkInteger, ""},
    {"SetLine", 2, tkNone, "Index: Integer; Line: string"},
    {"Output", 2, tkNone, "S: string; Machine:Integer=0"},
    {"Cancel", 0, tkNone, ""},
    {"CurrentLineNum", 0, tkInteger, ""},
    {"GotoLine", 1, tkNone, "Index: Integer"},
    {"LineCount", 0, tkInteger, ""},
    {"SendXon", 0, tkNone, ""},
    {"SendXoff", 0, tkNone, ""},
    {"Print", 1, tkNone, "S: string"},
    {"SavePrint", 1, tkNone, "Filename: string"},
    {"ClearPrint", 0, tkNone, ""},
    {"IsFirstLine", 0, tkVariant, ""},
    {"IsLastLine", 0, tkVariant, ""},
    {"Scale", 2, tkNone, "Address: string; Value: Double"},
    {"Scale_S", 3, tkVariant, "Address: string; Value: Double; Line: string"},
    {"Offset", 2, tkNone, "Address: string; Value: Double"},
    {"Offset_S", 3, tkVariant, "Address: string; Value: Double; Line: string"},
    {"HasAddress_S", 2, tkVariant, "Address: string; Line: string"},
    {"HasAddress", 1, tkVariant, "Address: string"},
    {"ChangeV_S", 5, tkVariant, "Address: string; OldValue: Double; NewValue: Double; NumFormat: Integer; S: string"},
    {"ChangeV", 4, tkNone, "Address: string; OldValue: Double; NewValue: Double; NumFormat: Integer"},
    {"InsertLine", 1, tkNone, "S: string"},
    {"AddSpaces_S", 1, tkVariant, "Line: string"},
    {"AddSpaces", 0, tkNone, ""},
    {"Rear_S", 2, tkVariant, "S: string; Line: string"},
    {"Rear", 1, tkNone, "r: string"},
    {"Front_S", 2, tkVariant, "S: string; Line: string"},
    {"Front", 1, tkNone, "f: string"},
    {"Remove_S", 2, tkVariant, "Address: string; Line: string"},
    {"Remove", 1, tkNone, "Address: string"},
    {"ExcelAdd", 3, tkNone, "Row: Integer; Col: Integer; S: string"},
    {"ExcelGet", 2, tkVariant, "Row: Integer; Col: Integer"},
    {"ExcelColor", 3, tkNone, "Row: Integer; Col: Integer; Color: Integer"},
    {"SelectLines", 2, tkNone, "StartLine: Integer; EndLine: Integer"},
    {"FirstListFile", 0, tkNone, ""},
    {"NextListFile", 0, tkNone, ""},
    {"ListFileCount", 0, tkInteger, ""},
    {"SetListFolder", 1, tkVariant, "FolderName: string"},
    {"FileNameFromList", 0, tkVariant, ""},
    {"IsLastListFile", 0, tkVariant, ""},
    {"ListFileFilter", 1, tkNone, "Filter: string"},
    {"LoadFile", 1, tkNone, "Filename: string"},
    {"GetIOLine", 0, tkVariant, ""},
    {"SetIOLine", 1, tkNone, "Line: string"},
    {"TriggerAutoSave", 1, tkNone, "Filename: string"},
    {"Note", 1, tkNone, "S: string"},
    {"AddLine", 1, tkNone, "Line: string"},
    {"SelectAll", 0, tkNone, ""},
    {"SendFile", 1, tkNone, "Filename: string"},
    {"DNCSetting", 2, tkNone, "integer;Item, setting: integer"},
    {"GetSelectedFileCount", 0, tkVariant, ""},
    {"GetSelectedFilename", 1, tkVariant, "Index: integer"},
    {"AddFile", 1, tkVariant, "Filename: String"},
    {"ClearEditor", 0, tkVariant, ""},
    {"PunchMulti", 0, tkVariant, ""},
    {"AddMultiFile", 1, tkVariant, "Filename: String"},
    {"AddBatchFile", 1, tkVariant, "Filename: String"},
    {"FinishedSending", 0, tkNone, ""},
    {"DeleteLine", 1, tkNone, "Index: Integer"},
};

// Registers the library, looks its class up through a scripter by name, and walks the methods and
// then the properties by index. A changed name, order, count or result kind therefore shows up
// here before a script meets it.
TEST(OpsLibraryRegistryTest, MethodsInRegistrationOrder) {
  RegisterOrvantisOpsLibrary();
  TatScripter scripter(nullptr);
  TatClass* library = scripter.ClassByName(QStringLiteral("TatOrvantisOpsLibrary"));
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(library, nullptr);
  TatMethods& methods = *library->Methods();
  // Also fatal: the loop runs to the library's count but indexes the table, so one method more
  // than there are rows would read past the end of it.
  ASSERT_EQ(methods.Count(), int(std::size(Methods)));
  for (int i = 0; i < methods.Count(); ++i) {
    const TMethodRow& row = Methods[i];
    const TatMethod& method = *methods.Items(i);
    // The checks below do not stop the loop, so the row's name is attached to each failure to tell
    // which method it belongs to.
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(method.Name(), QLatin1String(row.Name));
    EXPECT_EQ(method.ArgCount(), row.ArgCount);
    EXPECT_EQ(method.ResultDataType(), row.ResultKind);
    // Holds for Output too, whose hint reads "Machine:Integer=0": it is registered with two
    // arguments and no default ones.
    EXPECT_EQ(method.DefArgCount(), 0);
    EXPECT_FALSE(method.IsClassMethod());
    // The first parameter's name as the editor's hint shows it.
    const String hint = QString::fromLatin1(row.Hint);
    // Methods without arguments have no first definition to read, and a row with an empty hint has
    // no name to compare.
    if (method.ArgCount() > 0 && !hint.isEmpty()) {
      // "Address: string; S: string" is cut at the semicolon to "Address: string" and at the colon
      // to "Address". Where the first part has no colon it is taken whole, so DNCSetting's first
      // parameter is expected to be named "integer".
      EXPECT_EQ(method.ArgDefs().Items(0).Name(),
                hint.section(u';', 0, 0).section(u':', 0, 0).trimmed());
    }
  }
  // Order counts here as it does for the methods, since names are matched by index.
  const char* const properties[] = {"DefaultSaveDir", "DefaultReadDir", "DefaultExt",
                                    "Global1", "Global2", "Global3", "Global4", "Global5",
                                    "Global6", "Global7", "Global8", "Global9"};
  TatProperties& props = *library->Properties();
  // Stops the test on a differing count, which keeps the index below inside the array.
  ASSERT_EQ(props.Count(), int(std::size(properties)));
  for (int i = 0; i < props.Count(); ++i) {
    EXPECT_EQ(props.Items(i)->Name(), QLatin1String(properties[i]));
    EXPECT_EQ(props.Items(i)->DataType(), tkVariant);
    // Scripts may assign to each of these, and as variants they accept a value of whatever kind
    // the script holds.
    EXPECT_TRUE(props.Items(i)->Writeable());
  }
}

}  // namespace
}  // namespace orv
