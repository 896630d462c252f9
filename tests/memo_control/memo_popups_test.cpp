// The completion list (narrowed while typing, "()" for a routine with arguments) and the
// parameter hint (the argument under the caret in bold).

#include "tests/memo_control/memo_fixture.h"

#include "platform/classes/strings.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>

#include <string>

using namespace orv;
using namespace orv::test;

namespace {

class MemoCompletionList : public MemoFixture {
protected:
  void SetUp() override {
    MemoFixture::SetUp();
    Styler.AutoCompletion()->Clear();
    for (const char* entry : {"procedure ShowMessage(Msg: string)",
                              "function Sqrt(X: Double): Double", "var Count: Integer",
                              "function Now: TDateTime"})
      Styler.AutoCompletion()->Add(QString::fromLatin1(entry));
    Styler.HintParameters = {QStringLiteral("Sqrt(X: Double)"),
                             QStringLiteral("Copy(S: string; Index: Integer; Count: Integer)")};
    Memo->SetSyntaxStyles(&Styler);
  }
  void TearDown() override {
    Memo->SetSyntaxStyles(nullptr);
    MemoFixture::TearDown();
  }
  QStringList Shown() const {
    QStringList items;
    if (!Memo->CompletionListVisible()) return items;
    for (int i = 0; i < Memo->Completion()->Count(); ++i) items << Memo->Completion()->Items(i);
    return items;
  }
  TScrPascalMemoStyler Styler;
};

TEST_F(MemoCompletionList, NarrowsAsTheUserTypesAndInsertsBrackets) {
  SetText({"x := "});
  Memo->SetCursor(5, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Shown().size(), 4);
  EXPECT_EQ(Text(), QStringLiteral("x := "));  // Ctrl+Space types no blank
  Type("S");
  EXPECT_EQ(Shown(), (QStringList{"procedure ShowMessage(Msg: string)",
                                  "function Sqrt(X: Double): Double"}));
  Type("q");
  EXPECT_EQ(Shown(), (QStringList{"function Sqrt(X: Double): Double"}));
  Key(Qt::Key_Backspace);  // widens again
  EXPECT_EQ(Shown().size(), 2);
  Type("q");
  Key(Qt::Key_Return);
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_EQ(Text(), QStringLiteral("x := Sqrt()"));
  EXPECT_EQ(Memo->CurX(), 10);  // between the brackets
  // The hint opens for the routine with its first argument bold.
  ASSERT_TRUE(Memo->ParameterHintVisible());
  EXPECT_EQ(Memo->ParameterHint()->Part2(), QStringLiteral("X: Double"));
}

TEST_F(MemoCompletionList, NoBracketsWithoutArgumentsAndTheWordIsReplaced) {
  SetText({"t := N"});
  Memo->SetCursor(6, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Shown(), (QStringList{"function Now: TDateTime"}));
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), QStringLiteral("t := Now"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("t := N"));
}

TEST_F(MemoCompletionList, KeysChooseEscapeClosesNothingLeftCloses) {
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(Memo->Completion()->ItemIndex(), 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(Memo->Completion()->ItemIndex(), 1);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Memo->CompletionListVisible());
  Type("x ");
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("S");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Shown().size(), 4);
  Key(Qt::Key_Backspace);  // past the word's start: closed
  EXPECT_FALSE(Memo->CompletionListVisible());
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("zz");
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_EQ(Text(), QStringLiteral("xzz"));
}

TEST_F(MemoCompletionList, SpaceInsertsTheChosenEntry) {
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("Co");
  Key(Qt::Key_Space);
  EXPECT_EQ(Text(), QStringLiteral("Count"));
}

struct TCompletionSource : TObject {
  void Get(TObject*, const String&, TStringList* Items, TStringList* Inserts, bool& Handled) {
    Items->Add(QStringLiteral("method Open(FileName: string)"));
    Inserts->Add(QStringLiteral("Open('')"));
    Handled = true;
  }
};

TEST_F(MemoCompletionList, TheEventGivesTheListAndItsInsertTexts) {
  SetText({"F."});
  Memo->SetCursor(2, 0);
  TCompletionSource source;
  Memo->OnGetAutoCompletionList = Bind<&TCompletionSource::Get>(&source);
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Shown(), (QStringList{"method Open(FileName: string)"}));
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), QStringLiteral("F.Open('')"));
}

TEST_F(MemoCompletionList, ADotOpensTheListAfterTheDelay) {
  Memo->Settings().AutoCompletion.Delay = 1;
  SetText({""});
  Type("F.");
  EXPECT_FALSE(Memo->CompletionListVisible());
  QTest::qWait(30);
  EXPECT_TRUE(Memo->CompletionListVisible());
  EXPECT_EQ(Shown().size(), 4);
}

TEST_F(MemoCompletionList, TheListShowsOnScreenBelowTheCaret) {
  SetText({"x "});
  Memo->SetCursor(2, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  const TRect r = Memo->Completion()->BoundsRect();
  EXPECT_GE(r.Top, Memo->RowRect(0).Bottom);
  const QImage image = Shot();
  // The first entry is chosen: drawn in the highlight colour.
  EXPECT_TRUE(HasColor(image, TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 8),
                       ColorToRGB(clHighlight)));
}

// ---- the parameter hint ----------------------------------------------------------------------

struct TRoutineCase {
  const char* Name;
  const char* Line;
  bool Found;
  const char* Routine;
  int Param;
};

void PrintTo(const TRoutineCase& C, std::ostream* os) { *os << C.Name; }

const TRoutineCase RoutineCases[] = {
    {"FirstArgument", "Foo(", true, "Foo", 0},
    {"SecondArgument", "x := Foo(a, b", true, "Foo", 1},
    {"NestedCallSkipped", "Foo(a, Bar(c, d), ", true, "Foo", 2},
    {"InsideNestedCall", "Foo(a, Bar(c, ", true, "Bar", 1},
    {"CommaInStringIgnored", "Foo('a,b', ", true, "Foo", 1},
    {"QualifiedName", "List.Add(", true, "List.Add", 0},
    {"ClosedCall", "Foo(a) + ", false, "", 0},
    {"NoCall", "x := 1", false, "", 0},
};

class MemoRoutineBeforeCaret : public ::testing::TestWithParam<TRoutineCase> {};

TEST_P(MemoRoutineBeforeCaret, Finds) {
  const TRoutineCase& c = GetParam();
  const String line = QString::fromLatin1(c.Line);
  String name;
  int index = -1;
  EXPECT_EQ(TMemoParameterHint::FindRoutineBeforeCaret(line, int(line.size()), name, index),
            c.Found);
  if (c.Found) {
    EXPECT_EQ(name, QString::fromLatin1(c.Routine));
    EXPECT_EQ(index, c.Param);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MemoRoutineBeforeCaret, ::testing::ValuesIn(RoutineCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(MemoCompletionList, HintBoldsTheArgumentUnderTheCaret) {
  SetText({""});
  Type("Copy(s, ");
  QCoreApplication::processEvents();  // the hint comes by a posted message
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TMemoParameterHint* hint = Memo->ParameterHint();
  EXPECT_EQ(hint->Part1(), QStringLiteral("Copy(S: string;"));
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Index: Integer;"));
  EXPECT_EQ(hint->Part3(), QStringLiteral(" Count: Integer)"));
  Type("1, ");
  QCoreApplication::processEvents();
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Count: Integer"));
  // The bold part is wider than the same text drawn plainly.
  TCanvas* c = hint->Canvas();
  c->Font()->SetStyle({});
  const int plain = c->TextWidth(hint->Part1() + hint->Part2() + hint->Part3());
  EXPECT_GT(hint->Width(), plain + 6);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);  // back into the second argument
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Index: Integer;"));
  Key(Qt::Key_End);
  Type(")");
  EXPECT_FALSE(Memo->ParameterHintVisible());
}

TEST_F(MemoCompletionList, CtrlShiftSpaceAsksTheEventForTheHint) {
  struct THint : TObject {
    void Get(TObject*, String& Hint, int& Index, bool& Show) {
      Hint = QStringLiteral("Move(X, Y: Double)");
      Index = 1;
      Show = true;
    }
  } source;
  SetText({"Move(1, 2"});
  Memo->SetCursor(9, 0);
  Memo->OnGetParameterHint = Bind<&THint::Get>(&source);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Memo->ParameterHintVisible());
  EXPECT_EQ(Memo->ParameterHint()->Part2(), QStringLiteral(" Y: Double"));
  EXPECT_EQ(Text(), QStringLiteral("Move(1, 2"));
  // Gone after AutoHintParameterDelay.
  Memo->Settings().AutoHintParameterDelay = 1;
  Memo->UpdateParameterHint();
  QTest::qWait(40);
  EXPECT_FALSE(Memo->ParameterHintVisible());
}

}  // namespace
