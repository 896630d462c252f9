// Pascal and Basic scripts calling functions of the test library (tests/ffi/library) through
// their external declarations: every argument and result kind, by-reference arguments, the
// errors, and external routines of a compiled-script file.

#include "languages/basic/basic_script.h"
#include "languages/libraries/dll_calls.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/ffi/foreign_call.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "tests/case_names.h"
#include "tests/ffi/dll_test_library.h"
#include "tests/languages/library_harness.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace orv {
namespace {

// Selects the syntax in which declarations and statements are written, so that a single table of
// cases can serve both languages.
enum TLanguage { lPascal, lBasic };

// One external function: its parameter types (a leading "var " passes by reference), its
// result type (empty for a procedure), and what a call with the arguments gives.
struct TExternal {
  // Goes into the declaration and into the call unchanged, so it has to be the exact name the
  // library exports.
  const char* Function;
  // An empty string declares the parameter without a type; the error test uses that to get the
  // message for type -1.
  std::vector<const char*> Parameters;
  // A null pointer declares a procedure. An empty string still declares a function, only with no
  // result type written, as in the case UntypedResultIsAnInteger.
  const char* Result;
};

// Nothing is escaped: a text that contains the quote character of the language would end the
// literal too early.
String Quoted(const String& AText, TLanguage ALanguage) {
  return ALanguage == lPascal ? QLatin1Char('\'') + AText + QLatin1Char('\'')
                              : QLatin1Char('"') + AText + QLatin1Char('"');
}

// The declaration of the function in the language, under the name the function exports.
String Declaration(const TExternal& AExternal, TLanguage ALanguage, const String& ALibrary) {
  // Collects one entry per parameter; the separator is added later because it differs between the
  // languages.
  QStringList parameters;
  for (size_t i = 0; i < AExternal.Parameters.size(); ++i) {
    String type = QString::fromUtf8(AExternal.Parameters[i]);
    const bool byRef = type.startsWith(QLatin1String("var "));
    // Cuts the four characters of "var " so that only the type name is left; whether the parameter
    // is by reference now lives in byRef alone.
    if (byRef) type.remove(0, 4);
    // The names a0, a1 and so on come from the position, which keeps them distinct within one
    // declaration.
    const String name = QStringLiteral("a%1").arg(i);
    // "var Integer" in first place becomes "var a0: Integer" in Pascal and "ByRef a0 As Integer"
    // in Basic. Basic spells out ByVal for the other parameters, while Pascal writes nothing in
    // front of them.
    if (ALanguage == lPascal)
      parameters << (byRef ? QStringLiteral("var ") : String()) + name +
                        (type.isEmpty() ? String() : QStringLiteral(": ") + type);
    else
      parameters << (byRef ? QStringLiteral("ByRef ") : QStringLiteral("ByVal ")) + name +
                        (type.isEmpty() ? String() : QStringLiteral(" As ") + type);
  }
  const String name = QString::fromUtf8(AExternal.Function);
  // A null Result turns into an empty string here, so the difference between a procedure and an
  // untyped function has to be taken from the pointer itself, as the next line does.
  const String result = QString::fromUtf8(AExternal.Result);
  const bool isFunction = AExternal.Result != nullptr;
  // Without parameters the parentheses are left out as well, so the list adds nothing to the
  // declaration.
  const String list = parameters.isEmpty() ? String() : u'(' + parameters.join(
      ALanguage == lPascal ? QStringLiteral("; ") : QStringLiteral(", ")) + u')';
  // Two Integer parameters and an Integer result give "function orv_add_int(a0: Integer; a1:
  // Integer): Integer; cdecl; external" and then the quoted path. A single arg call fills all the
  // places at once, so a percent sign in the path is not taken for another placeholder.
  if (ALanguage == lPascal)
    return QStringLiteral("%1 %2%3%4; cdecl; external %5;\n")
        .arg(isFunction ? QStringLiteral("function") : QStringLiteral("procedure"), name, list,
             isFunction && !result.isEmpty() ? QStringLiteral(": ") + result : String(),
             Quoted(ALibrary, ALanguage));
  // The same function in Basic has the library before the parameters: "Function orv_add_int Lib",
  // the quoted path, then "cdecl (ByVal a0 As Integer, ByVal a1 As Integer) As Integer".
  return QStringLiteral("%1 %2 Lib %3 cdecl %4%5\n")
      .arg(isFunction ? QStringLiteral("Function") : QStringLiteral("Sub"), name,
           Quoted(ALibrary, ALanguage), list,
           isFunction && !result.isEmpty() ? QStringLiteral(" As ") + result : String());
}

class DllScripts : public ::testing::Test {
protected:
  // Googletest builds a new fixture object for each test, so these registrations are repeated
  // whenever several tests run in one process.
  DllScripts() {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
  }

  static String Library() { return test::DllTestLibraryPath(); }

  // Passing false for AAllow gives a scripter that refuses external calls. Basic needs a script of
  // its own, added and made current before the source is set; for Pascal no script is added.
  std::unique_ptr<TatScripter> NewScripter(TLanguage ALanguage, bool AAllow = true) {
    auto scripter = std::make_unique<TatScripter>(nullptr);
    scripter->SetAllowDLLCalls(AAllow);
    if (ALanguage == lBasic) scripter->SetCurrentScript(scripter->AddScript(slBasic));
    return scripter;
  }

  static void SetSource(TatScripter& AScripter, const String& ASource) {
    TStringList lines;
    lines.SetText(ASource);
    AScripter.SetSourceCode(&lines);
  }

  // Runs the declarations and then the statements (one per line, Pascal syntax with ":=";
  // Basic gets "=" and double quotes); the result is the value of the expression AResult.
  Variant Run(TLanguage ALanguage, const String& ADeclarations, QStringList AStatements,
              const String& AResult, bool AAllow = true) {
    // A new scripter for each run keeps script variables and declarations from carrying over.
    // State inside the test library does carry over, as the test with orv_count shows.
    auto scripter = NewScripter(ALanguage, AAllow);
    String source = ADeclarations;
    if (ALanguage == lPascal) {
      // Both variables are declared without a type and are present in every run, so by-reference
      // cases can pass them without declaring anything themselves.
      source += QStringLiteral("var v, w;\nbegin\n");
      // The semicolon is added here, so a statement must come without one.
      for (const String& statement : AStatements) source += statement + QStringLiteral(";\n");
      // A Pascal script hands back its value through Result, a Basic script through Main; the
      // expression is evaluated after all the statements.
      source += QStringLiteral("Result := %1;\nend;\n").arg(AResult);
    } else {
      source += QStringLiteral("Dim v, w\n");
      // Each statement is taken by value because replace changes the string in place. The
      // replacement covers the whole statement, literals included, so a text with an apostrophe or
      // ":=" in it would be altered for Basic.
      for (String statement : AStatements)
        source += statement.replace(QLatin1String(":="), QLatin1String("=")).replace(u'\'', u'"') +
                  u'\n';
      // Works on a copy, since AResult is constant and replace would modify it.
      source += QStringLiteral("Main = %1\n").arg(String(AResult).replace(u'\'', u'"'));
    }
    SetSource(*scripter, source);
    return scripter->Execute();
  }

  // TypedText puts the type in front of the value, as in "Integer:5", so a comparison with the
  // result also fails when the number is right but arrives as another type.
  String Call(TLanguage ALanguage, const TExternal& AExternal, const String& AArguments) {
    const String call = QString::fromUtf8(AExternal.Function) + u'(' + AArguments + u')';
    return TypedText(Run(ALanguage, Declaration(AExternal, ALanguage, Library()), {}, call));
  }

  // The message of the error a run raises, without the engine's position lines.
  String RunError(TLanguage ALanguage, const String& ADeclarations, const String& AStatement,
                  bool AAllow = true) {
    // The result expression is the constant 0, which leaves AStatement as the part expected to
    // raise the error.
    try {
      Run(ALanguage, ADeclarations, {AStatement}, QStringLiteral("0"), AAllow);
    } catch (const EatScripterRuntime& e) {
      // First drops everything from " when evaluating" on, then the first line. A message of a
      // position line followed by "Cannot load library kernel32.dll when evaluating ..." leaves
      // "Cannot load library kernel32.dll". A message with no line break would come out empty.
      return e.Message().section(QStringLiteral(" when evaluating"), 0, 0).section(u'\n', 1);
    } catch (const Exception& e) {
      // Other exceptions keep their class name in front, so they cannot pass for the runtime error
      // a test expects.
      return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    // An empty string means that the run raised nothing.
    return {};
  }
};

// ---- Argument and result kinds ---------------------------------------------------------------

struct TKindCase {
  const char* Name;
  TExternal External;
  // The text orv_static_pointer is a special value: the test declares that function too and turns
  // the text into a call of it.
  const char* Arguments;  // Pascal quoting; Basic gets double quotes
  // Holds for both languages. Byte, ShortInt, Word and SmallInt results are expected as Integer,
  // and Single, Currency, TDateTime and Comp as Double, so the prefix often differs from the
  // declared type.
  const char* Expected;   // TypedText of the result
};
ORV_CASE_PRINTS_ITS_NAME(TKindCase)

const TKindCase KindCases[] = {
    {"Integer", {"orv_add_int", {"Integer", "Integer"}, "Integer"}, "2, -5", "Integer:-3"},
    {"Longint", {"orv_add_int", {"Longint", "Longint"}, "Longint"}, "2, 3", "Integer:5"},
    {"Cardinal", {"orv_cardinal_max", {}, "Cardinal"}, "", "LongWord:4294967295"},
    {"Int64", {"orv_add_int64", {"Int64", "Int64"}, "Int64"}, "1099511627776, 3",
     "Int64:1099511627779"},
    {"Boolean", {"orv_not", {"Boolean"}, "Boolean"}, "True", "Boolean:False"},
    {"Byte", {"orv_byte_next", {"Byte"}, "Byte"}, "255", "Integer:0"},
    {"ShortInt", {"orv_shortint_neg", {"ShortInt"}, "ShortInt"}, "-128", "Integer:-128"},
    {"Word", {"orv_word_next", {"Word"}, "Word"}, "65534", "Integer:65535"},
    {"SmallInt", {"orv_smallint_neg", {"SmallInt"}, "SmallInt"}, "300", "Integer:-300"},
    {"NarrowResultCutToWidth", {"orv_wide_garbage", {}, "Byte"}, "", "Integer:120"},
    {"Char", {"orv_char_next", {"Char"}, "Char"}, "'A'", "UnicodeString:B"},
    {"WideChar", {"orv_widechar_next", {"WideChar"}, "WideChar"}, "'\u00e9'",
     "UnicodeString:\u00ea"},
    {"Single", {"orv_half_single", {"Single"}, "Single"}, "3", "Double:1.5"},
    {"Double", {"orv_scale_double", {"Double", "Double"}, "Double"}, "1.5, 4", "Double:6"},
    {"Real", {"orv_scale_double", {"Real", "Real"}, "Real"}, "0.25, 2", "Double:0.5"},
    {"TDateTime", {"orv_days_after", {"TDateTime", "Integer"}, "TDateTime"}, "45000.5, 2",
     "Double:45002.5"},
    {"CurrencyReachesTheLibraryScaled", {"orv_currency_raw", {"Currency"}, "Int64"}, "1.5",
     "Int64:15000"},
    {"CurrencyResult", {"orv_currency_twice", {"Currency"}, "Currency"}, "1.25", "Double:2.5"},
    {"Comp", {"orv_comp_next", {"Comp"}, "Comp"}, "41", "Double:42"},
    {"AnsiString", {"orv_utf8_bytes", {"AnsiString"}, "Integer"}, "'gr\u00fc\u00df'",
     "Integer:6"},
    {"PAnsiChar", {"orv_utf8_bytes", {"PAnsiChar"}, "Integer"}, "'abc'", "Integer:3"},
    {"ShortString", {"orv_first_byte", {"ShortString"}, "Integer"}, "'Z'", "Integer:90"},
    {"EmptyText", {"orv_utf8_bytes", {"AnsiString"}, "Integer"}, "''", "Integer:0"},
    {"String", {"orv_utf16_units", {"String"}, "Integer"}, "'gr\u00fc\u00df'", "Integer:4"},
    {"WideString", {"orv_first_unit", {"WideString"}, "Integer"}, "'\u20ac'", "Integer:8364"},
    {"PWideChar", {"orv_utf16_units", {"PWideChar"}, "Integer"}, "'abc'", "Integer:3"},
    {"PCharIsWide", {"orv_utf16_units", {"PChar"}, "Integer"}, "'abcd'", "Integer:4"},
    {"PAnsiCharResult", {"orv_utf8_greeting", {}, "PAnsiChar"}, "",
     "UnicodeString:gr\u00fc\u00df dich"},
    {"PWideCharResult", {"orv_utf16_greeting", {}, "PWideChar"}, "",
     "UnicodeString:gr\u00fc\u00df dich"},
    {"NullTextResult", {"orv_null_text", {}, "PAnsiChar"}, "", "UnicodeString:"},
    {"PointerArgument", {"orv_is_null", {"Pointer"}, "Integer"}, "0", "Integer:1"},
    {"NilObjectArgument", {"orv_is_null", {"TObject"}, "Integer"}, "0", "Integer:1"},
    {"PointerRoundTrip", {"orv_read_int", {"Pointer"}, "Integer"}, "orv_static_pointer",
     "Integer:7"},
    {"UntypedResultIsAnInteger", {"orv_add_int", {"Integer", "Integer"}, ""}, "20, 22",
     "Integer:42"},
};

// Joins the script helpers of the fixture with GetParam, which supplies one row of the table.
class DllArgumentKinds : public DllScripts, public ::testing::WithParamInterface<TKindCase> {};

// The values sit at the edges of their types where possible: Byte 255 comes back as 0 and ShortInt
// -128 as -128. The Currency 1.5 arrives in the library as 15000, scaled by 10000. A four-letter
// word with two umlaut-range letters counts 6 bytes as UTF-8 but 4 units as UTF-16, which tells
// the two text forms apart.
TEST_P(DllArgumentKinds, ReachTheLibraryAndComeBack) {
  const TKindCase& c = GetParam();
  String arguments = QString::fromUtf8(c.Arguments);
  String extra;
  if (arguments == QLatin1String("orv_static_pointer")) {
    // A pointer the library handed out goes back to it unchanged.
    extra = Declaration({"orv_static_pointer", {}, "Pointer"}, lPascal, Library());
    // With the parentheses the argument becomes a nested call, giving
    // orv_read_int(orv_static_pointer()).
    arguments += QStringLiteral("()");
  }
  // Both languages must give the same typed text for the same arguments.
  for (TLanguage language : {lPascal, lBasic}) {
    SCOPED_TRACE(language == lPascal ? "Pascal" : "Basic");
    const String call = QString::fromUtf8(c.External.Function) + u'(' + arguments + u')';
    String declarations = Declaration(c.External, language, Library());
    // The second function has to be declared in the language of the script that calls it, so its
    // declaration is built inside the loop.
    if (!extra.isEmpty())
      declarations += Declaration({"orv_static_pointer", {}, "Pointer"}, language, Library());
    // The conversion yields UTF-8 in a std::string, which is compared by content with the expected
    // text, non-ASCII letters included.
    EXPECT_EQ(TypedText(Run(language, declarations, {}, call)).toStdString(), c.Expected);
  }
}

// Googletest needs instance names that are unique within the suite and free of spaces and
// punctuation, so new rows should be named in the same way.
INSTANTIATE_TEST_SUITE_P(Kinds, DllArgumentKinds, ::testing::ValuesIn(KindCases),
                         test::CaseName());

TEST_F(DllScripts, ExtendedTravelsAsTheProcessorsExtendedType) {
  // The skip leaves the test at once, so neither call is made where long double is not the
  // extended type.
  if (!ForeignLongDoubleIsExtended()) GTEST_SKIP() << "no extended type on this processor";
  const TExternal third{"orv_third_extended", {"Extended"}, "Extended"};
  // The expected value is divided in long double and rounded to double once at the end, since the
  // script receives the result as a Double.
  EXPECT_EQ(Call(lPascal, third, QStringLiteral("1")), TypedText(Variant(double(1.0L / 3))));
  EXPECT_EQ(Call(lBasic, third, QStringLiteral("3")), QStringLiteral("Double:1"));
}

TEST_F(DllScripts, ProceduresAndArgumentsBeyondTheRegisters) {
  // A null result declares orv_count as a procedure, called as a statement of its own;
  // orv_count_value then reads what it did.
  for (TLanguage language : {lPascal, lBasic}) {
    const String declarations =
        Declaration({"orv_count", {}, nullptr}, language, Library()) +
        Declaration({"orv_count_value", {}, "Integer"}, language, Library()) +
        Declaration({"orv_sum8", std::vector<const char*>(8, "Integer"), "Integer"}, language,
                    Library());
    // The counter belongs to the library and outlives a scripter, so its start value is read first
    // and only the growth is compared.
    const Variant before = Run(language, declarations, {}, QStringLiteral("orv_count_value()"));
    // Two calls in one run must raise the counter by exactly 2.
    EXPECT_EQ(Run(language, declarations, {QStringLiteral("orv_count()"), QStringLiteral("orv_count()")},
                  QStringLiteral("orv_count_value()")),
              Variant(before.AsInteger() + 2));
    // Each argument ends up as one decimal digit: 1 counts once, 2 ten times, and so on up to 8
    // times 10000000, giving 87654321. A lost or swapped argument changes a digit. On x86-64 the
    // calling conventions pass at most six integers in registers, so the last ones travel on the
    // stack.
    EXPECT_EQ(Run(language, declarations, {},
                  QStringLiteral("orv_sum8(1, 2, 3, 4, 5, 6, 7, 8)")),
              Variant(87654321));
  }
}

// ---- By-reference arguments --------------------------------------------------------------------

struct TByRefCase {
  // Identifies the row; several rows share a library function and differ only in the declared
  // type.
  const char* Name;
  TExternal External;
  // Statements must be separated by a semicolon and one space, because the test splits the text at
  // exactly that pair.
  const char* Before;    // statements setting v and w (Pascal syntax)
  const char* Call;      // arguments
  const char* Expected;  // TypedText of v (of v * 10 + w when the statements set w)
};
ORV_CASE_PRINTS_ITS_NAME(TByRefCase)

const TByRefCase ByRefCases[] = {
    {"TwoIntegersBothWrittenBack", {"orv_swap_ints", {"var Integer", "var Integer"}, nullptr},
     "v := 1; w := 2", "v, w", "Int64:21"},
    {"Double", {"orv_twice_double", {"var Double"}, nullptr}, "v := 1.25", "v", "Double:2.5"},
    {"Int64", {"orv_next_int64", {"var Int64"}, nullptr}, "v := 4294967295", "v",
     "Int64:4294967296"},
    {"Boolean", {"orv_toggle", {"var Boolean"}, nullptr}, "v := False", "v", "Boolean:True"},
    {"Single", {"orv_half_single_ref", {"var Single"}, nullptr}, "v := 5", "v", "Double:2.5"},
    {"Currency", {"orv_add_currency_unit", {"var Currency"}, nullptr}, "v := 1.5", "v",
     "Double:2.5"},
    {"Char", {"orv_next_char", {"var Char"}, nullptr}, "v := 'a'", "v", "UnicodeString:b"},
    {"ByteStaysANumber", {"orv_next_char", {"var Byte"}, nullptr}, "v := 65", "v",
     "Integer:66"},
    {"Word", {"orv_next_word", {"var Word"}, nullptr}, "v := 65535", "v", "Integer:0"},
    {"AnsiStringChangedInPlace", {"orv_upcase_utf8", {"var AnsiString"}, nullptr},
     "v := 'gr\u00fc\u00df mich'", "v", "UnicodeString:GR\u00fc\u00df MICH"},
    {"StringChangedInPlace", {"orv_upcase_utf16", {"var String"}, nullptr},
     "v := 'gr\u00fc\u00df mich'", "v", "UnicodeString:GR\u00fc\u00df MICH"},
    {"AnsiStringReplaced", {"orv_replace_utf8", {"var AnsiString"}, nullptr}, "v := 'x'", "v",
     "UnicodeString:ersetzt \u20ac"},
    {"WideStringReplaced", {"orv_replace_utf16", {"var WideString"}, nullptr}, "v := 'x'", "v",
     "UnicodeString:ersetzt \u20ac"},
};

class DllByReference : public DllScripts, public ::testing::WithParamInterface<TByRefCase> {};

TEST_P(DllByReference, ChangesReachTheScriptsVariables) {
  const TByRefCase& c = GetParam();
  // The assignment to w decides which result expression is used, so a row that needs both
  // variables has to set w with "w :=".
  const bool pair = QString::fromUtf8(c.Before).contains(QLatin1String("w :="));
  for (TLanguage language : {lPascal, lBasic}) {
    SCOPED_TRACE(language == lPascal ? "Pascal" : "Basic");
    QStringList statements = QString::fromUtf8(c.Before).split(QStringLiteral("; "));
    // The call goes last, after the assignments that give the variables their start values.
    statements << QString::fromUtf8(c.External.Function) + u'(' + QString::fromUtf8(c.Call) + u')';
    // For the swap, v = 1 and w = 2 become 2 and 1, so v * 10 + w gives 21. Without any write-back
    // it would be 12, and with only one of the two it would be 22 or 11.
    const Variant result = Run(language, Declaration(c.External, language, Library()),
                               statements, pair ? QStringLiteral("v * 10 + w") : QStringLiteral("v"));
    // The declared type decides how the changed value returns: orv_next_char gives the text "b"
    // for a Char that held "a", but the number 66 for a Byte that held 65.
    EXPECT_EQ(TypedText(result).toStdString(), c.Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(ByRef, DllByReference, ::testing::ValuesIn(ByRefCases),
                         test::CaseName());

// ---- Declarations and errors ----------------------------------------------------------------------

TEST_F(DllScripts, AnExternalFunctionIsAMethodOfTheDllLibrary) {
  for (TLanguage language : {lPascal, lBasic}) {
    auto scripter = NewScripter(language);
    // Pascal gets an empty main block after the declaration, while the Basic source consists of
    // the declaration alone.
    SetSource(*scripter, Declaration({"orv_add_int", {"Integer", "Integer"}, "Integer"}, language,
                                     Library()) +
                             (language == lPascal ? QStringLiteral("begin end;") : String()));
    // Compiling is enough: everything checked below must exist before any external function has
    // been called.
    scripter->Compile();
    TatRoutineInfo* routine =
        scripter->CurrentScript()->ScriptInfo()->RoutineByName(QStringLiteral("@orv_add_int"));
    ASSERT_TRUE(routine);
    EXPECT_EQ(routine->Variables()->Count(), 3) << "two arguments and the result";
    // The cast gives null if the library is absent or of another class; the assertion after it
    // ends the test before the pointer is used.
    auto* dll = dynamic_cast<TatDLL*>(scripter->FindLibraryByClass(TatDLL::LibraryClass()));
    ASSERT_TRUE(dll);
    EXPECT_EQ(dll->Script(), scripter->CurrentScript());
    EXPECT_TRUE(scripter->CurrentScript()->LoadedDLL());
    TatMethod* method = dll->atClass()->MethodByName(QStringLiteral("orv_add_int"));
    ASSERT_TRUE(method) << "the method's name drops the at sign";
    EXPECT_EQ(method->ArgCount(), 2);
    // The method reports a variant result although the declaration says Integer.
    EXPECT_EQ(method->ResultDataType(), tkVariant);
    EXPECT_FALSE(dll->atClass()->MethodByName(QStringLiteral("@orv_add_int")));
  }
}

TEST_F(DllScripts, CallsFailWhenTheScripterDoesNotAllowThem) {
  // The argument names no live object: converting it would fail with another message.
  const String declaration =
      Declaration({"orv_pointer_echo", {"TObject"}, "Pointer"}, lPascal, Library());
  EXPECT_EQ(RunError(lPascal, declaration, QStringLiteral("orv_pointer_echo(123456)"), false),
            "Cannot call external function \"orv_pointer_echo\". DLL calls not allowed in "
            "scripter.");
  // The same statement with calls allowed must end differently, which ties the refusal to the
  // setting and not to the declaration or the argument.
  EXPECT_NE(RunError(lPascal, declaration, QStringLiteral("orv_pointer_echo(123456)"), true),
            RunError(lPascal, declaration, QStringLiteral("orv_pointer_echo(123456)"), false));
}

TEST_F(DllScripts, MissingLibrariesFunctionsAndUnsupportedTypesAreReported) {
  const TExternal add{"orv_add_int", {"Integer", "Integer"}, "Integer"};
  // Declarations and the expected text are strings built at run time, because some of them contain
  // the path of the test library.
  struct TCase {
    TLanguage Language;
    String Declarations;
    const char* Statement;
    String Expected;
  } cases[] = {
      {lPascal, Declaration(add, lPascal, QStringLiteral("kernel32.dll")), "orv_add_int(1, 2)",
       QStringLiteral("Cannot load library kernel32.dll")},
      {lBasic, Declaration(add, lBasic, QStringLiteral("no/such/libx.so")), "orv_add_int(1, 2)",
       QStringLiteral("Cannot load library no/such/libx.so")},
      {lPascal, Declaration({"orv_nope", {}, "Integer"}, lPascal, Library()), "orv_nope()",
       QStringLiteral("Function orv_nope not found in library ") + Library()},
      {lPascal, Declaration({"orv_is_null", {"Integer", "Variant"}, "Integer"}, lPascal, Library()),
       "orv_is_null(1, 2)", QStringLiteral("Argument #1 type (vtVariant) not supported")},
      {lPascal, Declaration({"orv_is_null", {"var Variant"}, "Integer"}, lPascal, Library()),
       "orv_is_null(v)", QStringLiteral("Argument #0 type (vtVariant) not supported")},
      {lBasic, Declaration({"orv_is_null", {""}, "Integer"}, lBasic, Library()),
       "orv_is_null(0)", QStringLiteral("Argument #0 type (-1) not supported")},
      {lPascal, Declaration({"orv_utf8_greeting", {}, "String"}, lPascal, Library()),
       "orv_utf8_greeting()", QStringLiteral("Result type (vtUnicodeString) not supported")},
      {lBasic, Declaration({"orv_utf8_greeting", {}, "AnsiString"}, lBasic, Library()),
       "orv_utf8_greeting()", QStringLiteral("Result type (vtAnsiString) not supported")},
  };
  // Argument numbers in the messages count from zero, so a Variant in second place is reported as
  // #1. The last two rows show that String and AnsiString are refused as results, although the
  // first table passes both as arguments.
  for (const TCase& c : cases)
    EXPECT_EQ(RunError(c.Language, c.Declarations, QString::fromUtf8(c.Statement)).toStdString(),
              c.Expected.toStdString())
        << c.Declarations.toStdString();
}

TEST_F(DllScripts, ALibraryAlreadyLoadedIsNotLoadedAgain) {
  const String declarations =
      Declaration({"orv_add_int", {"Integer", "Integer"}, "Integer"}, lPascal, Library()) +
      Declaration({"orv_not", {"Boolean"}, "Boolean"}, lPascal, Library());
  // This run makes sure the library is loaded, whatever tests ran before, so the count taken next
  // is a valid starting point.
  Run(lPascal, declarations, {}, QStringLiteral("orv_add_int(1, 2)"));
  const int loads = ForeignLibraryLoadCount();
  // The sum of 1 and -1 is 0, so the comparison is true and orv_not returns false. The run uses
  // both functions of the library from a new scripter.
  EXPECT_EQ(Run(lPascal, declarations, {}, QStringLiteral("orv_not(orv_add_int(1, -1) = 0)")),
            Variant(false));
  // An unchanged count shows that the library stayed loaded after the first scripter was
  // destroyed.
  EXPECT_EQ(ForeignLibraryLoadCount(), loads);
}

TEST_F(DllScripts, ExternalRoutinesOfACompiledScriptRunAfterLoading) {
  // The folder is deleted with its contents when this object goes out of scope, so it has to
  // outlive both rounds of the loop.
  QTemporaryDir folder;
  const String file = folder.filePath(QStringLiteral("external.pcu"));
  for (TLanguage language : {lPascal, lBasic}) {
    SCOPED_TRACE(language == lPascal ? "Pascal" : "Basic");
    const String declarations =
        Declaration({"orv_swap_ints", {"var Integer", "var Integer"}, nullptr}, language,
                    Library()) +
        Declaration({"orv_add_int", {"Integer", "Integer"}, "Integer"}, language, Library());
    {
      // The writer lives only in this block and is gone before the reader is created, so the
      // reader can depend on nothing but the file.
      auto writer = NewScripter(language);
      SetSource(*writer,
                declarations + (language == lPascal
                                    ? QStringLiteral("var v, w;\nbegin\n  v := 1; w := 20;\n"
                                                     "  orv_swap_ints(v, w);\n"
                                                     "  Result := orv_add_int(v * 2, w);\nend;\n")
                                    : QStringLiteral("Dim v, w\nv = 1\nw = 20\n"
                                                     "orv_swap_ints(v, w)\n"
                                                     "Main = orv_add_int(v * 2, w)\n")));
      // The code has to be compiled before it is saved; the second language then writes to the
      // same file name.
      writer->Compile();
      writer->SaveCodeToFile(file);
    }
    // The reader gets the language and the permission for external calls but no source text.
    auto reader = NewScripter(language);
    reader->LoadCodeFromFile(file);
    // The swap turns v = 1 and w = 20 into 20 and 1, so 20 * 2 + 1 gives 41. If the changes did
    // not reach the variables, the result would be 22.
    EXPECT_EQ(reader->Execute(), Variant(41));
    auto* dll = dynamic_cast<TatDLL*>(reader->FindLibraryByClass(TatDLL::LibraryClass()));
    ASSERT_TRUE(dll);
    // The external function must again be a method of the library class, this time set up from the
    // loaded file.
    EXPECT_TRUE(dll->atClass()->MethodByName(QStringLiteral("orv_swap_ints")));
  }
}

}  // namespace
}  // namespace orv
