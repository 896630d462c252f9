// The script unit: compile driver, source changes, positions, class units and the unit as a
// library.

#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "tests/core/script_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

// count := count + 1 at every run; the main block returns it.
const char* const Counter =
    ".global count\n"
    ".routine ___MAIN___ function\n"
    "GlobalPrepare 1\n"
    "PushInteger 0\n"
    "StoreGlobalVar 0\n"
    "Prepare 0 '___MAIN___'\n"
    "PushGlobalVar 0\n"
    "PushInteger 1\n"
    "OperAdd\n"
    "StoreGlobalVar 0\n"
    "PushGlobalVar 0\n"
    "Ret\n";

// The machine calls a plain function registered with a null data pointer, so a test hands its
// closure over through this global. While it is empty the host routine does nothing.
std::function<void()> ScriptHostAction;
void RunScriptHostAction(void*, TatVirtualMachine*) {
  if (ScriptHostAction) ScriptHostAction();
}

class ScriptTest : public ::testing::Test {
protected:
  // The closure set by a test captures that test's locals by reference, and the global outlives
  // them, so it is emptied after each test.
  ~ScriptTest() override { ScriptHostAction = nullptr; }

  // Returns the message of an E thrown by ACall, or an empty string when nothing is thrown. An
  // exception of another type passes through and fails the test, so a comparison with the expected
  // text checks both class and wording.
  template <class E, class F>
  static String ErrorOf(F ACall) {
    try {
      ACall();
    } catch (const E& e) {
      return e.Message();
    }
    return {};
  }

  // A unit whose main block calls the host routine "Host" (ScriptHostAction) and returns 1.
  TTestScript* HostCallingScript() {
    F.Scripter->DefineMethod(QStringLiteral("Host"), 0, tkNone, nullptr,
                             TMachineProc(&RunScriptHostAction, nullptr));
    TatClass* internal = F.Scripter->InternalClass();
    int classIndex = 0, methodIndex = 0;
    ResolveRegistryMember(F.Scripter.get(), internal->Name(), QStringLiteral("Host"), true,
                          classIndex, methodIndex);
    // The first arg fills %1, the class index operand; the second fills %2, the class name that
    // the assembler resolves in the bound operand m=Class.Host:call.
    return F.NewScript(QStringLiteral(".routine ___MAIN___ function\n"
                                      "Prepare 0 '___MAIN___'\n"
                                      "CallClassProc %1 'Host' m=%2.Host:call s=1\n"
                                      "PushInteger 1\n"
                                      "Ret")
                           .arg(classIndex)
                           .arg(internal->Name()));
  }

  TScriptFixture F;
};

// The code ahead of Prepare sets the global to 0 and the main block adds 1, so the first run gives
// 1. The second gives 2, as the start value is not stored again between runs; a new compile starts
// over at 1.
TEST_F(ScriptTest, CompilingTwiceGivesTheSameCodeAndResetsUnitVariables) {
  TTestScript* s = F.NewScript(QString::fromLatin1(Counter));
  s->Compile();
  const String first = Listing(s);
  EXPECT_EQ(s->VirtualMachine()->Execute().AsInteger(), 1);
  EXPECT_EQ(s->VirtualMachine()->Execute().AsInteger(), 2);  // unit variables live on
  s->Compile();
  EXPECT_EQ(Listing(s), first);
  EXPECT_EQ(s->VirtualMachine()->Execute().AsInteger(), 1);
  EXPECT_EQ(s->ScriptInfo()->CodeSize(), s->Instructions().Count());
}

TEST_F(ScriptTest, CompiledPropertyCompilesAndClears) {
  TTestScript* s = F.NewScript(QString::fromLatin1(Counter));
  s->SetCompiled(true);
  EXPECT_TRUE(s->Compiled());
  EXPECT_GT(s->Instructions().Count(), 0);
  s->SetCompiled(false);
  EXPECT_FALSE(s->Compiled());
  EXPECT_EQ(s->Instructions().Count(), 0);
  EXPECT_EQ(s->CodeLine(), -1);
}

TEST_F(ScriptTest, SyntaxAndCompileErrorsCarryRowAndColumn) {
  // Bogus stands behind two blanks on the second line. Its 0-based position is 13 + 2 + 2 = 17
  // (first line, CR LF, blanks), reported as row 2, column 3.
  TTestScript* s = F.NewScript(QStringLiteral("PushInteger 1\n  Bogus 2\nRet"));
  EXPECT_EQ(ErrorOf<EatCompileError>([&] { s->Compile(); }),
            QStringLiteral("Syntax error.\r\nSource position: 2,3"));
  EXPECT_FALSE(s->Compiled());
  // The text of .error starts after the seven characters ".error ", hence column 8 of row 3. A
  // named unit also puts its name before the message.
  s->SetText(QStringLiteral(".routine P\nPrepare 0 'P'\n.error bad thing\nRet"));
  s->SetUnitName(QStringLiteral("Lib"));
  EXPECT_EQ(ErrorOf<EatCompileError>([&] { s->Compile(); }),
            QStringLiteral("Unit Lib: bad thing.\r\nSource position: 3,8"));
}

// With AShow cleared by the handler, Compile still stops, but with EAbort in place of
// EatCompileError.
TEST_F(ScriptTest, ErrorHandlerMayTurnACompileErrorIntoASilentAbort) {
  struct THandler {
    static void Handle(TObject*, TObject*, String&, int, int, bool& AShow) { AShow = false; }
  };
  F.Scripter->OnCompileError = TScriptErrorEvent(&THandler::Handle, nullptr);
  TTestScript* s = F.NewScript(QStringLiteral("Bogus"));
  EXPECT_THROW(s->Compile(), EAbort);
}

TEST_F(ScriptTest, EditingTheSourceWhileRunningIsRefusedAndRolledBack) {
  TTestScript* s = HostCallingScript();
  s->Compile();
  const String before = s->SourceCode()->Text();
  QStringList errors;
  // The refusals can be seen only from inside a run, so the three attempts are made by the host
  // routine that the main block calls. ErrorOf catches each exception there, which lets the run go
  // on to return 1.
  ScriptHostAction = [&] {
    errors << ErrorOf<EatScripterFatal>([&] { s->SourceCode()->Add(QStringLiteral("Ret")); });
    errors << ErrorOf<EatScripterFatal>([&] { s->Clear(); });
    errors << ErrorOf<EatScripterFatal>([&] { s->Compile(); });
  };
  EXPECT_EQ(s->VirtualMachine()->Execute().AsInteger(), 1);
  EXPECT_EQ(errors, (QStringList{
                        QStringLiteral("Cannot change script source code while script is running."),
                        QStringLiteral("Cannot clear script while script is running."),
                        QStringLiteral("Cannot compile script while script is running.")}));
  EXPECT_EQ(s->SourceCode()->Text(), before);
  EXPECT_TRUE(s->Compiled());
}

TEST_F(ScriptTest, ChangingTheSourceClearsTheUnit) {
  TTestScript* s = F.NewScript(QString::fromLatin1(Counter));
  s->Compile();
  // Even a remark counts as a change: the code is dropped at once, while the parser's lines follow
  // the new source. The parser text ends each line, the last one too, with CR LF.
  s->SourceCode()->Add(QStringLiteral("; a remark"));
  EXPECT_FALSE(s->Compiled());
  EXPECT_EQ(s->Instructions().Count(), 0);
  EXPECT_EQ(s->ParserLines().Count(), s->SourceCode()->Count());
  EXPECT_TRUE(s->ParserText().endsWith(QStringLiteral("; a remark\r\n")));
}

TEST_F(ScriptTest, WithoutAMachineClassTheUnitCannotWork) {
  // Must come before NewScript, so that the unit is made without a machine; Clear and Compile then
  // both stop with the same internal error.
  F.Scripter->SetMachineClass(nullptr);
  TTestScript* s = F.NewScript();
  EXPECT_EQ(s->VirtualMachine(), nullptr);
  const String missing = QStringLiteral(
      "INTERNAL ERROR\r\nVirtual Machine class not specified. Please add unit \"ScripterInit\" "
      "to the uses clause of your application");
  EXPECT_EQ(ErrorOf<EatInternalError>([&] { s->Clear(); }), missing);
  EXPECT_EQ(ErrorOf<EatInternalError>([&] { s->Compile(); }), missing);
}

// ---- Positions -------------------------------------------------------------------------------

TEST_F(ScriptTest, ExpandedPositionsArePackedRowsAndColumns) {
  QStringList lines;
  // Two-digit numbers keep each line at 12 characters, 14 with CR LF, which the pos helper below
  // relies on.
  for (int i = 1; i <= 12; ++i) lines << QStringLiteral("line %1 text").arg(i, 2, 10, QLatin1Char('0'));
  TTestScript* s = F.NewScript(lines.join(QLatin1Char('\n')));
  // 1-based character positions in the lines joined by CR LF (14 characters each).
  auto pos = [](int ARow, int ACol) { return (ARow - 1) * 14 + ACol; };
  TSimplifiedCode* a = s->AppendInstruction(inPushInteger);
  a->SetVDebugInfo(pos(12, 5));
  TSimplifiedCode* b = s->AppendInstruction(inPushInteger);
  b->SetVDebugInfo(pos(3, 4));  // back across lines
  TSimplifiedCode* c = s->AppendInstruction(inPushInteger);
  c->SetVDebugInfo(pos(12, 13));  // the line's CR
  TSimplifiedCode* d = s->AppendInstruction(inRet);
  // Position 0 lies before the first character; expansion turns it into row 1, column 0.
  d->SetVDebugInfo(0);

  int row = 0, col = 0;
  // pos(12, 5) is 11 * 14 + 5 = 159. Read as 0-based it is the sixth character of row 12, so the
  // column is one higher than the 5 that expansion gives below.
  s->InstructionRowCol(nullptr, a, row, col);  // unexpanded: the parser's 0-based conversion
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 6);
  EXPECT_EQ(s->SourcePositionText(pos(12, 5)), QStringLiteral(".\r\nSource position: 12,6"));

  s->ExpandDebugInfo(false);
  EXPECT_TRUE(s->ExpandedDebugInfo());
  // Column 5 times 1048576 plus row 12.
  EXPECT_EQ(a->vDebugInfo(), 5242892);
  EXPECT_EQ(b->vDebugInfo(), PackSourcePosition(3, 4));
  EXPECT_EQ(c->vDebugInfo(), PackSourcePosition(12, 13));
  EXPECT_EQ(d->vDebugInfo(), PackSourcePosition(1, 0));
  s->InstructionRowCol(nullptr, a, row, col);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(s->SourcePositionText(a->vDebugInfo()), QStringLiteral(".\r\nSource position: 12,5"));
  // A second expansion would read the packed numbers as character positions, so the call has to
  // leave them alone.
  s->ExpandDebugInfo(false);  // once only
  EXPECT_EQ(a->vDebugInfo(), 5242892);
}

TEST_F(ScriptTest, RowAndColumnOfSourcePositions) {
  TTestScript* s = F.NewScript(QStringLiteral("ab\ncd"));
  struct TCase {
    int Pos, Row, Col;
  };
  // The text is "ab", CR, LF, "cd", CR, LF, at positions 0 to 7. Positions 2 and 3 (CR and LF)
  // give the column of the last character, 2; position 8 and one far beyond it, 50, give the row
  // after the last; a negative one gives 0, 0.
  for (const TCase& c : {TCase{0, 1, 1}, TCase{4, 2, 1}, TCase{2, 1, 2}, TCase{3, 1, 2},
                         TCase{7, 2, 2}, TCase{8, 3, 1}, TCase{50, 3, 1}, TCase{-1, 0, 0}}) {
    // A start value outside the expected ones shows up when the call leaves a result unset.
    int row = -5, col = -5;
    s->GetRowColFromSource(c.Pos, row, col);
    EXPECT_EQ(row, c.Row) << c.Pos;
    EXPECT_EQ(col, c.Col) << c.Pos;
  }
}

// ---- Collections -----------------------------------------------------------------------------

TEST_F(ScriptTest, UnitsAndUsedUnitsAreFoundByName) {
  TTestScript* a = F.NewScript();
  a->SetUnitName(QStringLiteral("Alpha"));
  TTestScript* b = F.NewScript();
  b->SetUnitName(QStringLiteral("alpha"));
  // Both names match when case is ignored, and the earlier unit wins.
  EXPECT_EQ(F.Scripter->Scripts()->FindByUnitName(QStringLiteral("ALPHA")), a);
  EXPECT_EQ(F.Scripter->Scripts()->FindByUnitName(QStringLiteral("beta")), nullptr);
  TatUsedUnit* unit = a->UsedUnits()->Add();
  unit->UnitName = QStringLiteral("Classes");
  EXPECT_EQ(a->UsedUnits()->FindByName(QStringLiteral("classes")), unit);
  EXPECT_EQ(a->UsedUnits()->FindByName(QStringLiteral("Forms")), nullptr);
}

// ---- Class units and libraries ---------------------------------------------------------------

TEST_F(ScriptTest, ClassUnitRegistersItsClassUntilCleared) {
  TTestScript* s = F.NewScript(QString::fromLatin1(Counter));
  s->Compile();
  s->DeclareScriptClass(QStringLiteral("TCounter"));
  EXPECT_TRUE(s->ScriptInfo()->IsClass());
  TatClass* cls = F.Scripter->ClassByName(QStringLiteral("TCounter"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->BaseScript(), s);
  ASSERT_NE(s->IntInstance(), nullptr);
  // Declaring the class also adds Self to the unit's internal class; Clear takes back both the
  // registration and the property but keeps the internal instance.
  EXPECT_NE(s->IntInstance()->atClass()->PropertyByName(QStringLiteral("Self")), nullptr);
  s->Clear();
  EXPECT_EQ(F.Scripter->ClassByName(QStringLiteral("TCounter")), nullptr);
  EXPECT_EQ(s->IntInstance()->atClass()->PropertyByName(QStringLiteral("Self")), nullptr);
}

TEST_F(ScriptTest, EachUnitHasAnInternalClassOfItsOwn) {
  TTestScript* a = F.NewScript();
  TTestScript* b = F.NewScript();
  ASSERT_NE(a->IntInstance(), nullptr);
  const String name = a->IntInstance()->atClass()->Name();
  EXPECT_TRUE(name.startsWith(QStringLiteral("TatInternalObject")));
  EXPECT_GT(name.size(), 17);
  EXPECT_NE(name, b->IntInstance()->atClass()->Name());
  TObject object;
  a->AddObject(QStringLiteral("Thing"), &object);
  EXPECT_NE(a->IntInstance()->atClass()->PropertyByName(QStringLiteral("Thing")), nullptr);
  EXPECT_EQ(b->IntInstance()->atClass()->PropertyByName(QStringLiteral("Thing")), nullptr);
  a->RemoveObject(QStringLiteral("Thing"));
  EXPECT_EQ(a->IntInstance()->atClass()->PropertyByName(QStringLiteral("Thing")), nullptr);
}

TEST_F(ScriptTest, UnitAsALibrary) {
  TTestScript* s = F.NewScript(QString::fromLatin1(Counter));
  const size_t before = F.Scripter->LibInstances().size();
  // Registering compiles the unit, gives it the library's name and forms the class name by
  // appending that name to TatScriptBasedLibrary.
  auto* library = static_cast<TatScriptBasedLibrary*>(s->SelfRegisterAsLibrary(QStringLiteral("Tools")));
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(s->Compiled());
  EXPECT_EQ(s->UnitName(), QStringLiteral("Tools"));
  EXPECT_EQ(library->RegClassName(), QStringLiteral("TatScriptBasedLibraryTools"));
  EXPECT_TRUE(s->IsRegisteredAsLibrary(F.Scripter.get()));
  EXPECT_EQ(F.Scripter->LibInstances().size(), before + 1);
  s->SelfRegisterAsLibrary(QStringLiteral("Tools"));  // replaces the earlier one
  EXPECT_EQ(F.Scripter->LibInstances().size(), before + 1);
  s->SelfUnregisterAsLibrary(QStringLiteral("tools"));  // names compare exactly
  EXPECT_TRUE(s->IsRegisteredAsLibrary(F.Scripter.get()));
  s->SelfUnregisterAsLibrary(QStringLiteral("Tools"));
  EXPECT_FALSE(s->IsRegisteredAsLibrary(F.Scripter.get()));
  EXPECT_EQ(F.Scripter->LibInstances().size(), before);
}

}  // namespace
}  // namespace orv
