// Block keyword marks after caret moves, and the keyword finder they use.

#include "source/memo/memo_styler.h"
#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {


// Checks which block start and end words are marked after a caret move, and how one line is
// searched for such words. The fixture joins a Pascal styler to a memo whose visible row count is
// a plain field. Tests load lines, move the caret with CaretTo and read both marks back as line,
// column and length, where three times -1 means no mark. The last test leaves the caret alone and
// calls the finder directly.
class TRowsMemo : public memotest::TCountingMemo {
public:
  int Rows = 100;
  int VisibleRowCount() const override { return Rows; }
};

class BlockMarkTest : public ::testing::Test {
protected:
  TRowsMemo M;
  TScrPascalMemoStyler Pascal;
  int CursorChanges = 0;
  struct TSink : TObject {
    int* Count = nullptr;
    void Changed(TObject*) { ++*Count; }
  } Sink;
  void SetUp() override {
    M.AutoExpand = false;
    M.SetSyntaxStyles(&Pascal);
    Sink.Count = &CursorChanges;
    M.OnCursorChange = Bind<&TSink::Changed>(&Sink);
  }
  void SetText(const QStringList& Lines) {
    TStringList list;
    for (const QString& s : Lines) list.Add(s);
    M.SetLines(&list);
  }
  // The line is set first, because with AutoExpand off the column is cut to the length of the line
  // the caret is on.
  void CaretTo(int X, int Y) {
    M.SetCurY(Y);
    M.SetCurX(X);
    M.DoCursorChange();
  }
  std::tuple<int, int, int> Forward() const {
    return {M.ForwardMark().Line, M.ForwardMark().Col, M.ForwardMark().Len};
  }
  std::tuple<int, int, int> Backward() const {
    return {M.BackwardMark().Line, M.BackwardMark().Col, M.BackwardMark().Len};
  }
};

const QStringList Procedure{"procedure X;", "begin", "  if a then", "  begin",
                            "    b;", "  end;", "end;"};

TEST_F(BlockMarkTest, CaretOnStartMarksBothKeywords) {
  SetText(Procedure);
  CaretTo(0, 1);
  EXPECT_EQ(Forward(), std::make_tuple(6, 0, 3));
  EXPECT_EQ(Backward(), std::make_tuple(1, 0, 5));
  CaretTo(2, 3);
  EXPECT_EQ(Forward(), std::make_tuple(5, 2, 3));
  EXPECT_EQ(Backward(), std::make_tuple(3, 2, 5));
}

TEST_F(BlockMarkTest, CaretOnEndOrInsideMarksTheEnclosingPair) {
  SetText(Procedure);
  CaretTo(0, 6);
  EXPECT_EQ(Forward(), std::make_tuple(6, 0, 3));
  EXPECT_EQ(Backward(), std::make_tuple(1, 0, 5));
  CaretTo(0, 4);
  EXPECT_EQ(Forward(), std::make_tuple(5, 2, 3));
  EXPECT_EQ(Backward(), std::make_tuple(3, 2, 5));
}

TEST_F(BlockMarkTest, EndBelowTheVisibleLinesMarksNothing) {
  SetText(Procedure);
  M.Rows = 4;
  CaretTo(0, 1);
  EXPECT_EQ(Forward(), std::make_tuple(-1, -1, -1));
  EXPECT_EQ(Backward(), std::make_tuple(-1, -1, -1));
}

TEST_F(BlockMarkTest, QuotedAndCommentedKeywordsIgnored) {
  SetText({"begin", "  s := 'end';", "  t; // end", "  { end }", "  SendMessage;", "end;"});
  CaretTo(0, 0);
  EXPECT_EQ(Forward(), std::make_tuple(5, 0, 3));
  EXPECT_EQ(Backward(), std::make_tuple(0, 0, 5));
}

TEST_F(BlockMarkTest, OtherStartWordsOfTheList) {
  SetText({"try", "  a;", "finally", "  b;", "end;"});
  CaretTo(0, 0);
  EXPECT_EQ(Forward(), std::make_tuple(4, 0, 3));
  EXPECT_EQ(Backward(), std::make_tuple(0, 0, 3));
}

TEST_F(BlockMarkTest, NoBlockWordsStillFiresCursorChange) {
  Pascal.BlockStart.clear();
  SetText(Procedure);
  // Reset after loading, so that only the caret move below can raise the count.
  CursorChanges = 0;
  CaretTo(0, 1);
  EXPECT_EQ(Forward(), std::make_tuple(-1, -1, -1));
  EXPECT_GE(CursorChanges, 1);
}

// The result is a position counted from 1: END in "SENDER; END" starts at 9, after the one inside
// SENDER is refused. 0 means no hit and leaves the list as it was, -1 a list without words. A hit
// cuts the list, passed by reference, down to the word found.
TEST_F(BlockMarkTest, FindBlockKeyword) {
  struct TCase {
    const char* Keywords;
    const char* Line;
    int Result;
    const char* Narrowed;
  };
  const TCase cases[] = {
      {"END", "  END;", 3, "END"},
      {"END", "SENDER; END", 9, "END"},
      {"END", "'A' END 'B'", 0, "END"},
      {"END", "ENDING", 0, "END"},
      {"BEGIN,TRY,CASE", "  TRY", 3, "TRY"},
      {"BEGIN,TRY", "X;", 0, "BEGIN,TRY"},
      {",", "X", -1, ","},
  };
  for (const TCase& c : cases) {
    String keywords = QString::fromLatin1(c.Keywords);
    int pos = 0;
    EXPECT_EQ(M.FindBlockKeyword(keywords, QString::fromLatin1(c.Line), pos), c.Result) << c.Line;
    EXPECT_EQ(keywords, QString::fromLatin1(c.Narrowed)) << c.Line;
  }
}

}  // namespace
}  // namespace orv
