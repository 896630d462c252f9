// The tokenizer: runs and their kinds for Pascal and Basic lines, states carried from line to
// line, URLs and highlights cut out first.

#include "source/memo/memo_style_cache.h"
#include "source/memo/memo_tokenizer.h"
#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

// Each run as text:kind, kind one of k (keyword), s (string), y (symbol), n (number),
// c (comment), u (URL), h (highlight), - (plain); the element style index follows when set.
QString Describe(const std::vector<TLineRun>& Runs) {
  QStringList parts;
  for (const TLineRun& r : Runs) {
    const TStyle& s = r.State;
    // The order decides for a run with several flags: a highlight hides a URL, and either hides a
    // comment, string or keyword, so each run gets a single letter.
    QString kind = s.isHighlight ? "h" : s.isURL ? "u" : s.isComment > 0 ? "c" : s.isBracket ? "s"
                 : s.iskeyWord ? "k" : s.isdelimiter ? "y" : s.isnumber ? "n" : "-";
    parts << r.Text + ":" + kind;
  }
  return parts.join(" ");
}

QString Tokenize(const TScrCustomMemoStyler& Styler, const QStringList& Lines,
                 TTokenizerOptions Options = {}) {
  TScrMemoTokenizer tokenizer(&Styler, Options);
  // One state goes through all the lines: TokenizeLine reads it as the state at the line's start
  // and leaves in it the state for the next line, which is how an open comment or string carries
  // over.
  TStyle state = InitialStyle();
  QStringList out;
  for (const QString& line : Lines) out << Describe(tokenizer.TokenizeLine(line, state));
  return out.join(" | ");
}

struct TokenCase {
  const char* Name;
  QStringList Lines;
  QString Expected;
};

TEST(MemoTokenizer, PascalLines) {
  TScrPascalMemoStyler pascal;
  // Blanks belong to the runs and join neighbouring symbols, so "x := 12;" has one run made of a
  // blank, := and a blank. Where two blanks stand in a row in an expected text, one separates the
  // runs and the other is part of a run.
  const TokenCase cases[] = {
      {"assignment: equal runs merge", {"x := 12;"}, "x:-  := :y 12:n ;:y"},
      {"keywords any case", {"Begin end"}, "Begin:k  :y end:k"},
      {"keyword as a member", {"a.end"}, "a:- .:y end:k"},
      {"plus before a digit is a number", {"12+34"}, "12+34:n"},
      {"exponent", {"12e5"}, "12e5:n"},
      {"exponent sign starts a second number", {"1E+5"}, "1E+5:n"},
      {"signed number", {" -5"}, " :y -5:n"},
      {"lone minus", {"a - b"}, "a:-  - :y b:-"},
      {"range", {"1..5"}, "1:n ..:y 5:n"},
      {"hex", {"$1F"}, "$1F:n"},
      {"not a number", {"12abc"}, "12abc:-"},
      {"string with doubled quote", {"s := 'it''s';"}, "s:-  := :y 'it''s':s ;:y"},
      {"line comment", {"x // note {", "y"}, "x:-  :y // note {:c | y:-"},
      {"brace comment spans lines", {"a { open", "still", "} b"},
       "a:-  :y { open:c | still:c | }:c  :y b:-"},
      {"star comment closed only by its own closer", {"(* x } y *) z"}, "(* x } y *):c  :y z:-"},
      {"unterminated string continues", {"'abc", "def'"}, "'abc:s | def':s"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Tokenize(pascal, c.Lines), c.Expected);
  }
}

TEST(MemoTokenizer, KeywordsMatchInAnyCase) {
  TScrPascalMemoStyler pascal;
  TStringList* listed = pascal.AllStyles()->Items(0)->KeyWords();
  // The grave accent is 32 above @, just as a is above A, and the underscore lies between the
  // capital and the small letters. Lowering case by that distance for the whole range would mix
  // these characters up.
  for (const char16_t* word : {u"WRITELN", u"Größe", u"x`y", u"a_b"})
    listed->Add(QString::fromUtf16(word));
  const TokenCase cases[] = {
      {"listed in capitals, typed in small letters", {"writeln"}, "writeln:k"},
      {"listed in small letters, typed in mixed case", {"ProCeDure"}, "ProCeDure:k"},
      {"outside ASCII, by Unicode's lower case", {QString::fromUtf16(u"GRÖßE")},
       QString::fromUtf16(u"GRÖßE:k")},
      {"outside ASCII, not listed", {QString::fromUtf16(u"GRÖSSE")},
       QString::fromUtf16(u"GRÖSSE:-")},
      {"letters fold, the character 32 below the grave accent does not", {"X@Y x`Y"},
       "X@Y:-  :y x`Y:k"},
      {"an underscore between capitals", {"A_B"}, "A_B:k"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Tokenize(pascal, c.Lines), c.Expected);
  }
  // Listed as typed when the case matters.
  TTokenizerOptions exact;
  exact.CaseSensitive = true;
  EXPECT_EQ(Tokenize(pascal, {"WRITELN writeln"}, exact), "WRITELN:k  :y writeln:-");
}

// Tokenizers share their styler's keyword look-up: each must still see the keywords as they
// are when it is made.
TEST(MemoTokenizer, ATokenizerSeesTheKeywordsListedWhenItIsMade) {
  TScrPascalMemoStyler pascal;
  TStringList* listed = pascal.AllStyles()->Items(0)->KeyWords();
  // Asked once while the word is missing, so that a look-up kept from this call and not renewed
  // would fail the next check.
  EXPECT_EQ(Tokenize(pascal, {"widget"}), "widget:-");
  listed->Add(QStringLiteral("WIDGET"));
  EXPECT_EQ(Tokenize(pascal, {"widget"}), "widget:k");
  {
    // Inside an update the styler is not told yet.
    listed->BeginUpdate();
    listed->Add(QStringLiteral("GADGET"));
    // The tokenizer is made before EndUpdate, so it has to notice the new word by itself.
    EXPECT_EQ(Tokenize(pascal, {"gadget"}), "gadget:k");
    // A rename keeps the count: the shape alone would not see it.
    listed->SetStrings(listed->IndexOf(QStringLiteral("BEGIN")), QStringLiteral("DOOHICKEY"));
    EXPECT_EQ(Tokenize(pascal, {"doohickey begin"}), "doohickey:k  :y begin:-");
    listed->EndUpdate();
    // The same answer is expected once the update has ended and the styler has been told.
    EXPECT_EQ(Tokenize(pascal, {"doohickey begin"}), "doohickey:k  :y begin:-");
  }
  listed->SetStrings(listed->IndexOf(QStringLiteral("WIDGET")), QStringLiteral("GIZMO"));
  EXPECT_EQ(Tokenize(pascal, {"widget gizmo"}), "widget:-  :y gizmo:k");
  // A keyword style that becomes another kind lists no keywords.
  pascal.AllStyles()->Items(0)->SetStyleType(stSymbol);
  EXPECT_EQ(Tokenize(pascal, {"gizmo"}), "gizmo:-");
  // No styler: no keywords either.
  TScrMemoTokenizer plain(nullptr);
  TStyle state = InitialStyle();
  EXPECT_EQ(Describe(plain.TokenizeLine("begin", state)), "begin:-");
}

TEST(MemoTokenizer, CommentStatesAndColours) {
  TScrPascalMemoStyler pascal;
  TScrMemoTokenizer tokenizer(&pascal);
  TStyle state = InitialStyle();
  tokenizer.TokenizeLine("(* gray", state);
  EXPECT_EQ(state.isComment, 1);
  EXPECT_EQ(state.ctype, 4);
  EXPECT_EQ(state.index, 4) << "element style 4 colours it";
  // The state still holds the open comment, so it is reset; otherwise the next line would be read
  // as its continuation.
  state = InitialStyle();
  tokenizer.TokenizeLine("{ navy", state);
  // An open comment records which style began it: 4 is the element style for the star form, and
  // 255 stands for the styler's own brace comment.
  EXPECT_EQ(state.ctype, 255);
  EXPECT_EQ(state.index, -1) << "the styler's CommentStyle";
  state = InitialStyle();
  tokenizer.TokenizeLine("// to the end", state);
  EXPECT_EQ(state.isComment, 0) << "a line comment ends with its line";
}

TEST(MemoTokenizer, BasicLines) {
  TScrBasicMemoStyler basic;
  // In Basic the plus does not end a word, so "a+b" stays one plain run, where the minus in
  // Pascal's "a - b" makes a run of symbols.
  const TokenCase cases[] = {
      {"plus is no symbol in Basic", {"a+b"}, "a+b:-"},
      {"keywords", {"Dim x As String"}, "Dim:k  :y x:-  :y As:k  :y String:k"},
      {"hex", {"0x1F"}, "0x1F:n"},
      {"the apostrophe comments", {"x = 1 ' note"}, "x:-  = :y 1:n  :y ' note:c"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Tokenize(basic, c.Lines), c.Expected);
  }
}

TEST(MemoTokenizer, UrlsAndHighlights) {
  TScrPascalMemoStyler pascal;
  EXPECT_EQ(Tokenize(pascal, {"see www.Example.com now"}),
            "see:-  :y www.Example.com:u  :y now:-");
  TTokenizerOptions whole;
  whole.HighlightText = "ab";
  // In "cab" the letters ab follow a c and are no whole word; the second ab stands between a blank
  // and a dot and is marked. Without this option the match is cut out of "cab" and leaves a run
  // for the c.
  whole.HighlightWholeWord = true;
  EXPECT_EQ(Tokenize(pascal, {"cab ab."}, whole), "cab:-  :y ab:h .:y");
  TTokenizerOptions any;
  any.HighlightText = "ab";
  EXPECT_EQ(Tokenize(pascal, {"cab"}, any), "c:- ab:h");
}

TEST(MemoTokenizer, StylerSearches) {
  TScrPascalMemoStyler pascal;
  // The brace comes first in the line, yet the later star opener is reported. Positions count from
  // 1: the opening parenthesis is the fifth character, hence 5.
  const TCommentMatch start = pascal.FindCommentStart("{ x (* y");
  EXPECT_EQ(start.Pos, 5);
  EXPECT_EQ(start.StyleIndex, 4) << "a matching element style wins over the own opener";
  // For closers it is the other way round: the brace is reported with 255 although a star closer
  // stands before it.
  const TCommentMatch end = pascal.FindCommentEnd("*) }");
  EXPECT_EQ(end.Pos, 4);
  EXPECT_EQ(end.StyleIndex, 255);
  TScrCustomMemoStyler plain;
  EXPECT_EQ(plain.FindLineComment("x").Pos, -1);
  for (QChar c : QString(" ,;:.(){}[]=+-*/^%<>#'\""))
    EXPECT_TRUE(pascal.IsWordBoundary(c)) << int(c.unicode());
  EXPECT_FALSE(pascal.IsWordBoundary('a'));
  TScrBasicMemoStyler basic;
  EXPECT_FALSE(basic.IsWordBoundary('+'));
  // These counts pin the built-in lists, so adding or removing a keyword or region there means
  // changing the number here.
  EXPECT_EQ(pascal.AllStyles()->Items(0)->KeyWords()->Count(), 94);
  EXPECT_EQ(basic.AllStyles()->Items(0)->KeyWords()->Count(), 101);
  EXPECT_EQ(pascal.RegionDefinitions()->Count(), 11);
  TRegionDefinition* region = pascal.RegionDefinitions()->Add();
  region->SetIdentifier("  begin ");
  EXPECT_EQ(region->Identifier(), "begin");
}

TEST(MemoStyleCache, ScansFromTheNearestCachedLineAndEditsInvalidateAfterThem) {
  TScrPascalMemoStyler pascal;
  TScrMemoStrings lines;
  for (int i = 0; i < 100; ++i)
    lines.Add(i == 10 ? "x := 1; { open" : i == 30 ? "} y" : "a := b;");
  TScrMemoStyleCache cache;
  cache.SetTokenizer(&pascal);
  EXPECT_EQ(cache.GetLineStartStyle(lines, 0).isComment, 0);
  EXPECT_EQ(cache.LastScanLength(), 0);

  TStyle s = cache.GetLineStartStyle(lines, 45);
  EXPECT_EQ(s.isComment, 0);
  EXPECT_EQ(cache.LastScanLength(), 45) << "a first request scans from line 0";
  TStyle cached;
  for (int line : {20, 40, 45}) EXPECT_TRUE(cache.GetCachedStyle(line, cached)) << line;
  EXPECT_TRUE(cache.GetCachedStyle(20, cached));
  EXPECT_EQ(cached.isComment, 1) << "line 20 lies inside the comment opened on line 10";

  cache.GetLineStartStyle(lines, 47);
  EXPECT_EQ(cache.LastScanLength(), 2) << "from the cached line 45";

  lines.SetStrings(30, "still inside");
  cache.Invalidate(30);
  EXPECT_TRUE(cache.GetCachedStyle(20, cached)) << "states before the edit stay";
  EXPECT_FALSE(cache.GetCachedStyle(40, cached));
  s = cache.GetLineStartStyle(lines, 45);
  // The states at 40 and 45 are gone and 20 is the nearest one left, so 45 - 20 = 25 lines are
  // read again.
  EXPECT_EQ(cache.LastScanLength(), 25) << "bounded by the distance to the last valid line";
  EXPECT_EQ(s.isComment, 1) << "the closer is gone";
}

TEST(MemoStyleCache, NoStylerNoScan) {
  TScrMemoStrings lines;
  lines.Add("{");
  lines.Add("x");
  TScrMemoStyleCache cache;
  EXPECT_EQ(cache.GetLineStartStyle(lines, 1).isComment, 0);
  EXPECT_EQ(cache.LastScanLength(), 0);
}

}  // namespace
}  // namespace orv
