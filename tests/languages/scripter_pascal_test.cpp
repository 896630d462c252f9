// The scripter end to end with Pascal scripts: errors reaching the host with row, column and
// unit prefixes, libraries a uses clause brings in, host classes from type information, and
// objects of script classes.

#include "languages/pascal/pascal_script.h"
#include "platform/classes/rtti.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "source/core/compiled_file.h"
#include "source/core/record_wrapper.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orv {
namespace {

// Scripts get at this record through the Origin property of TPsShape. The test registers only
// TPsShape, yet a script can declare a TPsPoint variable too.
struct TPsPoint {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Sum() const { return X + Y; }
};
ORV_RECORD_TYPEINFO(TPsPoint)

class TPsShape : public TObject {
  ORV_CLASS(TPsShape, TObject)
public:
  TPsShape() = default;
  explicit TPsShape(int32_t ATag) : FTag(ATag) {}
  // The tag is part of the sum, so one result shows that both the constructor argument and a later
  // write to Tag arrived.
  int32_t Add(int32_t A, int32_t B) { return FTag + A + B; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  TPsPoint Origin() const { return FOrigin; }
  void SetOrigin(const TPsPoint& AValue) { FOrigin = AValue; }
  // Row and column wrap modulo 2, so index 3 names the same slot as 1. They must not be negative,
  // since % keeps the sign.
  String Cell(int32_t ARow, int32_t ACol) const { return FCells[ARow % 2][ACol % 2]; }
  void SetCell(int32_t ARow, int32_t ACol, const String& AValue) { FCells[ARow % 2][ACol % 2] = AValue; }
  int32_t FTag = 0;
  // Differs from the zeros of a fresh TPsPoint, so a script reading Origin.X as 1 has read this
  // object's value.
  TPsPoint FOrigin{1, 2};
  String FCells[2][2];
};
// The names in the tables below are the ones scripts use. Default() on Cells is what lets a script
// write s[1, 0] without naming the property.
ORV_IMPLEMENT_CLASS(TPsShape, "ScripterPascalTest")
ORV_RTTI_CLASS(TPsShape,
               RttiConstructor<TPsShape, int32_t>("Create", {"ATag"}),
               RttiMethod<&TPsShape::Add>("Add", {"A", "B"}),
               RttiProperty<&TPsShape::Tag, &TPsShape::SetTag>("Tag"),
               RttiProperty<&TPsShape::Origin, &TPsShape::SetOrigin>("Origin"),
               RttiIndexedProperty<&TPsShape::Cell, &TPsShape::SetCell>("Cells", {"ARow", "ACol"})
                   .Default())
ORV_RTTI_RECORD(TPsPoint, RttiField<&TPsPoint::X>("X"), RttiField<&TPsPoint::Y>("Y"),
                RttiMethod<&TPsPoint::Sum>("Sum"))

// A library loaded only on request.
class TatGreetingLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatGreetingLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("Greetings"); }
  // Hello is defined without arguments and with a string result, and is bound to this library
  // object.
  void Init() override {
    Scripter()->DefineMethod(QStringLiteral("Hello"), 0, tkUString, nullptr,
                             MachineProc<&TatGreetingLibrary::Hello>(this));
  }
  // The result goes back through the machine, not as a C++ return value.
  void Hello(TatVirtualMachine* AMachine) { AMachine->ReturnOutputArg(QStringLiteral("hi")); }
};
ORV_IMPLEMENT_CLASS(TatGreetingLibrary, "ScripterPascalTest")

struct TErrors : public TObject {
  String Msg;
  int Row = 0, Col = 0, Count = 0;
  bool Show = true;
  // Handler for both error events. It keeps only the latest error while Count adds up all calls,
  // and answers through AShow: with Show set to false the scripter raises EAbort instead of the
  // error's own exception.
  void Record(TObject*, String& AMsg, int ARow, int ACol, bool& AShow) {
    Msg = AMsg;
    Row = ARow;
    Col = ACol;
    ++Count;
    AShow = Show;
  }
};

// Gives each test a fresh scripter whose compile and run-time errors are recorded separately, so a
// test can compare what the host was told with what the exception carries.
class ScripterPascal : public ::testing::Test {
protected:
  ScripterPascal() {
    // Comes before the scripter is built, because the tests count on its first script being a
    // Pascal script.
    RegisterPascalScript();
    S = std::make_unique<TatScripter>(nullptr);
    S->OnCompileError = Bind<&TErrors::Record>(&CompileErrors);
    S->OnRuntimeError = Bind<&TErrors::Record>(&RuntimeErrors);
    // A script procedure that throws a host exception, which gives the tests a run-time error at a
    // place they choose. The plus sign turns the lambda into a plain function pointer.
    S->DefineMethod(QStringLiteral("Fail"), 0, tkNone, nullptr,
                    TMachineProc(+[](void*, TatVirtualMachine*) {
                      throw EConvertError(QStringLiteral("broken"));
                    },
                                 nullptr));
  }
  static void SetSource(TatScript* AScript, const String& ASource) {
    TStringList lines;
    lines.SetText(ASource);
    AScript->SetSourceCode(&lines);
  }
  // Replaces the source of the current script, then compiles and runs it. The source stays in
  // place, so a later S->Compile() or S->Execute() meets the same text and the same error.
  Variant Run(const String& ASource) {
    SetSource(S->CurrentScript(), ASource);
    return S->Execute();
  }

  // Declared before S so that they are destroyed after it: the scripter's handlers point at these
  // two objects.
  TErrors CompileErrors, RuntimeErrors;
  std::unique_ptr<TatScripter> S;
};

TEST_F(ScripterPascal, ANewScripterHasOnePascalScript) {
  EXPECT_EQ(S->Scripts()->Count(), 1);
  EXPECT_EQ(S->CurrentScript()->ClassType(), TatPascalScript::StaticClass());
  EXPECT_EQ(Run(QStringLiteral("begin Result := True; end;")), Variant(true));
}

TEST_F(ScripterPascal, CompileErrorsCarryTheUnitNameAndThePosition) {
  S->CurrentScript()->SetUnitName(QStringLiteral("Lib"));
  String message;
  try {
    // The undeclared y on the third line is the error.
    Run(QStringLiteral("begin\n  Result := 1;\n  y := 2;\nend;"));
    FAIL();
  } catch (const EatCompileError& e) {
    message = e.Message();
  }
  EXPECT_TRUE(CompileErrors.Msg.startsWith(QStringLiteral("Unit Lib: "))) << CompileErrors.Msg.toStdString();
  EXPECT_EQ(CompileErrors.Row, 3);
  // The exception's text is the recorded message plus the position. The column comes from the
  // event, so the test demands that both agree without fixing a number.
  EXPECT_EQ(message, CompileErrors.Msg + QStringLiteral(".\r\nSource position: 3,%1").arg(CompileErrors.Col));

  CompileErrors.Show = false;
  EXPECT_THROW(S->Compile(), EAbort) << "a handler that turns ShowException off aborts silently";
}

TEST_F(ScripterPascal, RunTimeErrorsCarryTheUnitNameAndThePosition) {
  S->CurrentScript()->SetUnitName(QStringLiteral("Lib"));
  try {
    // Fail is indented by four spaces, so its column cannot be less than 5.
    Run(QStringLiteral("begin\n  Result := 1;\n    Fail;\nend;"));
    FAIL();
  } catch (const EatScripterRuntime& e) {
    EXPECT_EQ(e.Row(), 3);
    EXPECT_GE(e.Col(), 5);
    // The exception is in reach only inside this block, so the difference of the columns is kept
    // for the check below, where 0 means that they were equal.
    RuntimeErrors.Col -= e.Col();
    EXPECT_TRUE(e.OriginalMessage().startsWith(QStringLiteral("File library Lib: broken when evaluating instruction")))
        << e.OriginalMessage().toStdString();
  }
  EXPECT_EQ(RuntimeErrors.Count, 1);
  EXPECT_EQ(RuntimeErrors.Row, 3);
  EXPECT_EQ(RuntimeErrors.Col, 0) << "the host hears of the position the exception carries";
  RuntimeErrors.Show = false;
  EXPECT_THROW(S->Execute(), EAbort);
}

TEST_F(ScripterPascal, UsesBringsALibrarysMembersInUnqualified) {
  // The argument true makes the library explicit: registered, but without effect on a script until
  // a uses clause names it.
  RegisterScripterLibrary<TatGreetingLibrary>(true);
  EXPECT_THROW(Run(QStringLiteral("begin Result := Hello; end;")), EatCompileError)
      << "an explicit library is not there before a uses clause names it";
  // The clause spells the name in lower case while the library is called "Greetings", so this also
  // shows that case does not matter.
  EXPECT_EQ(Run(QStringLiteral("uses greetings;\nbegin Result := Hello; end;")), Variant(QStringLiteral("hi")));
  // The list outlives this test's scripter, so the library is taken out again to keep it from
  // later tests in the same process.
  LibraryList().Remove(TatGreetingLibrary::LibraryClass());
}

TEST_F(ScripterPascal, HostClassesAndRecordsFromTypeInformation) {
  S->DefineClassByRTTI(TPsShape::StaticClass());
  // Create(5) and the increment make the tag 6, Add(1, 2) gives 6 + 1 + 2 = 9, the cell holds x
  // and Origin.X is 1, hence "9x1".
  EXPECT_EQ(Run(QStringLiteral("var s: TPsShape;\n"
                               "begin\n"
                               "  s := TPsShape.Create(5);\n"
                               "  s.Tag := s.Tag + 1;\n"
                               "  s[1, 0] := 'x';\n"
                               "  Result := IntToStr(s.Add(1, 2)) + s[1, 0] + IntToStr(s.Origin.X);\n"
                               "end;")),
            Variant(QStringLiteral("9x1")));
  // A script handles the host record like an object, with Create and Free; Sum is 3 + 4.
  EXPECT_EQ(Run(QStringLiteral("var p: TPsPoint;\n"
                               "begin\n"
                               "  p := TPsPoint.Create;\n"
                               "  p.X := 3; p.Y := 4;\n"
                               "  Result := p.Sum;\n"
                               "  p.Free;\n"
                               "end;")),
            Variant(int64_t(7)));
}

TEST_F(ScripterPascal, ObjectsOfAScriptClassKeepTheirOwnUnitVariables) {
  // The first script has to remain the current one after this, since Run would otherwise overwrite
  // the unit's source.
  TatScript* unit = S->Scripts()->Add();
  unit->SetUnitName(QStringLiteral("Counter"));
  SetSource(unit, QStringLiteral("{$CLASS TCounter}\n"
                                 "var G;\n"
                                 "procedure SetG(V); begin G := V; end;\n"
                                 "function GetG; begin Result := G; end;\n"
                                 "begin end;"));
  S->SetOptionExplicit(false);
  // With a G for each object the result is 5 * 10 + 7 = 57; a shared G would hold the last value,
  // 7, and give 77.
  EXPECT_EQ(Run(QStringLiteral("uses Counter;\n"
                               "var a, b;\n"
                               "begin\n"
                               "  a := TCounter.Create;\n"
                               "  b := TCounter.Create;\n"
                               "  a.SetG(5);\n"
                               "  b.SetG(7);\n"
                               "  Result := a.GetG * 10 + b.GetG;\n"
                               "end;")),
            Variant(int64_t(57)));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A compiled script whose routines follow one another, with a forward declaration (which leaves
// a prototype without code in the symbol information), cut anywhere inside its code: a cut after
// a whole instruction used to load and run as a shorter program.
TEST_F(ScripterPascal, CompiledCodeCutAnywhereIsRefused) {
  // Twice calls Later before its body appears, which is what needs the forward declaration. The
  // program gives (4 + 1) * 2 = 10.
  SetSource(S->CurrentScript(),
            "function Later(x): Integer; forward;\n"
            "function Twice(x): Integer; begin Result := Later(x) * 2; end;\n"
            "function Later(x): Integer; begin Result := x + 1; end;\n"
            "procedure Unused; begin end;\n"
            "var n;\n"
            "begin\n"
            "  n := Twice(4);\n"
            "  Result := n;\n"
            "end.");
  S->Compile();
  TMemoryStream image;
  S->SaveCodeToStream(&image);
  const QByteArray bytes = image.Bytes();
  int32_t infoSize = 0;
  // The header holds the size of the symbol information at byte 60, and the code starts right
  // after header and information. Should the header's layout change, this offset has to follow.
  std::memcpy(&infoSize, bytes.constData() + 60, sizeof infoSize);
  const int codeStart = CompiledFileHeaderSize + infoSize;

  // A second scripter that never sees the source, so what it executes can only come from the
  // stream.
  TatScripter loader(nullptr);
  // Returns an empty string when the image loads and the message when it is refused. Any exception
  // other than EatInternalError escapes and fails the test.
  auto load = [&](const QByteArray& ABytes) -> String {
    TMemoryStream stream(ABytes);
    try {
      loader.LoadCodeFromStream(&stream);
    } catch (const EatInternalError& e) {
      return e.Message();
    }
    return {};
  };
  // The whole image must load and run first; otherwise the refusals below would prove nothing
  // about the cuts.
  ASSERT_EQ(load(bytes), QString());
  EXPECT_EQ(loader.Execute().AsInteger(), 10);
  // Goes from no code at all to one byte short of the full image. Cuts inside the header or the
  // symbol information are not tried here.
  for (int size = codeStart; size < bytes.size(); ++size)
    EXPECT_TRUE(load(bytes.left(size)).startsWith(
        QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")))
        << size;
}

}  // namespace
}  // namespace orv
