// The stylers' published surface: a styler on a form is written to and read from form files
// with its element styles, fold regions and character styles; a change made through the type
// information (as the inspector and scripts make it) shows at once in the editor that uses it.

#include "tests/memo_control/memo_fixture.h"

#include "platform/classes/filer.h"
#include "source/memo/control/memo_published.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace orv {
namespace {

using test::MemoFixture;

// The pixels of columns [From, To) of a line.
TRect Cells(TScrMemo* Memo, int Line, int From, int To) {
  // Text lines and screen rows are numbered separately, so the line is turned into its row before
  // the row's rectangle is asked for.
  const TRect row = Memo->RowRect(Memo->LineToRow(Line));
  // Columns count from the start of the text, so the scrolled-off LeftCol is taken away first.
  // With LeftCol 0 and cells 10 pixels wide, columns 8 to 16 start at row.Left + 82 and are 80
  // pixels wide.
  const int left = row.Left + 2 + (From - Memo->LeftCol()) * Memo->CellWidth();
  return TRect{left, row.Top, left + (To - From) * Memo->CellWidth(), row.Bottom};
}

// ScrMemo1 names NcStyler before that object appears, so reading has to resolve the reference
// later. In the memo's line, FOO fills columns 0 to 3, bar 4 to 7 and the braces with their note 8
// to 16, end excluded; the colour checks rely on these positions.
const char* const StylerForm =
    "object Form1: TForm\n"
    "  Left = 0\n  Top = 0\n  Width = 500\n  Height = 300\n"
    "  object ScrMemo1: TScrMemo\n"
    "    Left = 0\n    Top = 0\n    Width = 480\n    Height = 260\n"
    "    Lines.Strings = (\n      'FOO bar { note }')\n"
    "    SyntaxStyles = NcStyler\n"
    "  end\n"
    "  object NcStyler: TScrPascalMemoStyler\n"
    "    LineComment = ';'\n"
    "    CommentStyle.TextColor = clLime\n"
    "    CommentStyle.BkColor = clNone\n"
    "    CommentStyle.Style = [fsItalic]\n"
    "    AllStyles = <\n"
    "      item\n"
    "        KeyWords.Strings = (\n          'FOO')\n"
    "        Font.Color = clRed\n"
    "        Font.Height = -11\n"
    "        Font.Name = 'Courier New'\n"
    "        Font.Style = [fsBold]\n"
    "        BGColor = clNone\n"
    "        StyleType = stKeyword\n"
    "        Info = 'NC words'\n"
    "      end\n"
    "      item\n"
    "        Font.Color = clBlue\n"
    "        BGColor = clNone\n"
    "        StyleType = stSymbol\n"
    "        Symbols = ' ;'\n"
    "        Info = 'Blanks'\n"
    "      end>\n"
    "    RegionDefinitions = <\n"
    "      item\n"
    "        Identifier = ' fold '\n"
    "        RegionStart = 'fold'\n"
    "        RegionEnd = 'done'\n"
    "        RegionType = rtOpen\n"
    "      end>\n"
    "  end\n"
    "end\n";

// Builds the form from StylerForm anew for each test. No window is shown until a test calls
// Shown(), so tests that compare values or text do without one.
class StylerFormFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before ReadForm, which must turn class names in the text, such as TScrMemo, into
    // objects.
    RegisterMemoControls();
    Form = std::make_unique<TForm>(nullptr, 0);
    ReadForm(Form.get(), ObjectTextToBinary(String::fromLatin1(StylerForm)));
    Memo = dynamic_cast<TScrMemo*>(Form->FindComponent(QStringLiteral("ScrMemo1")));
    Styler = dynamic_cast<TScrPascalMemoStyler*>(Form->FindComponent(QStringLiteral("NcStyler")));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
    // pointers without checking them again.
    ASSERT_NE(Memo, nullptr);
    ASSERT_NE(Styler, nullptr);
  }
  // Waits until the window is exposed and pending events are handled before grabbing, so that
  // layout and painting are not still outstanding when the pixels are read.
  QImage Shown() {
    Form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    QCoreApplication::processEvents();
    return Memo->GrabImage();
  }
  // Memo and Styler below are plain pointers to components of this form and are usable only while
  // it lives.
  std::unique_ptr<TForm> Form;
  TScrMemo* Memo = nullptr;
  TScrPascalMemoStyler* Styler = nullptr;
};

TEST_F(StylerFormFile, AHandWrittenFileGivesTheStylerItsStylesAndTheEditorColoursWithIt) {
  // Comparing pointers shows that the forward reference in the file was bound to the very styler
  // read after the memo.
  EXPECT_EQ(Memo->SyntaxStyles(), Styler);
  EXPECT_EQ(Styler->LineComment, QStringLiteral(";"));
  EXPECT_EQ(Styler->CommentStyle()->Value(), (TCharStyleValue{clLime, clNone, mfsItalic}));
  // The file's styles replace the constructor's.
  ASSERT_EQ(Styler->AllStyles()->Count(), 2);
  const TCustomElementStyle& words = *Styler->AllStyles()->Items(0);
  EXPECT_EQ(words.Info(), QStringLiteral("NC words"));
  // Text() ends each entry with a line break, the last one included, so a single keyword gives FOO
  // followed by CR LF.
  EXPECT_EQ(words.KeyWords()->Text(), QStringLiteral("FOO\r\n"));
  EXPECT_EQ(words.FontColor(), clRed);
  EXPECT_EQ(words.FontStyle(), mfsBold);
  // The file gives Font.Height = -11, a height in pixels. At 96 pixels per inch that is 11 * 72 /
  // 96 = 8.25 points, rounded to 8.
  EXPECT_EQ(words.FontValue().Size, 8);
  EXPECT_EQ(Styler->AllStyles()->Items(1)->Symbols(), QStringLiteral(" ;"));
  // One region, not twelve: the listed region takes the place of the 11 that the styler's
  // constructor supplies.
  ASSERT_EQ(Styler->RegionDefinitions()->Count(), 1);
  // The file has blanks on both sides of this identifier; they are trimmed on the way in.
  EXPECT_EQ(Styler->RegionDefinitions()->Items(0)->Identifier(), QStringLiteral("fold"));
  EXPECT_EQ(Styler->RegionDefinitions()->Items(0)->RegionType(), rtOpen);

  const QImage shot = Shown();
  // The file lists a keyword style and a symbol style but none for comments, so the lime of the
  // braces must come from CommentStyle. The check on bar makes sure that red stays with the
  // keyword.
  EXPECT_TRUE(MemoFixture::HasColor(shot, Cells(Memo, 0, 0, 3), clRed));
  EXPECT_FALSE(MemoFixture::HasColor(shot, Cells(Memo, 0, 4, 7), clRed));
  EXPECT_TRUE(MemoFixture::HasColor(shot, Cells(Memo, 0, 8, 16), clLime));
}

TEST_F(StylerFormFile, WrittenBackAndReadAgainTheFileIsTheSame) {
  // The output is not compared with StylerForm itself, because it also holds values that text
  // leaves out, such as NumberStyle, and has the identifier trimmed. What must be stable is the
  // second writing.
  const QByteArray text = WriteFormText(Form.get());
  for (const char* line :
       {"SyntaxStyles = NcStyler", "LineComment = ';'", "CommentStyle.TextColor = clLime",
        "AllStyles = <", "Info = 'NC words'", "Font.Color = clRed", "Font.Style = [fsBold]",
        "StyleType = stSymbol", "RegionDefinitions = <", "Identifier = 'fold'",
        "RegionType = rtOpen", "NumberStyle.TextColor = clFuchsia",
        "Parameters.Strings = (", "AutoCompletion.Strings = ("})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
  // A read-only property stays out of the file.
  EXPECT_FALSE(text.contains("Version = '3.0'")) << text.toStdString();
  TForm again(nullptr, 0);
  ReadForm(&again, ObjectTextToBinary(String::fromLatin1(text)));
  // Comparing the whole text also catches a property that is written but lost in reading, even
  // when the list above does not mention it.
  EXPECT_EQ(WriteFormText(&again), text);
}

TEST(StylerFormFiles, AStylerMadeInCodeRoundTripsWithEveryStyleAndRegion) {
  RegisterMemoControls();
  TForm form(nullptr, 0);
  auto* styler = new TScrBasicMemoStyler(&form);
  // The names are what FindComponent looks for in the second form, so both stylers need one before
  // the form is written.
  styler->SetName(QStringLiteral("Basic1"));
  auto* pascal = new TScrPascalMemoStyler(&form);
  pascal->SetName(QStringLiteral("Pascal1"));
  const QByteArray text = WriteFormText(&form);
  TForm again(nullptr, 0);
  ReadForm(&again, ObjectTextToBinary(String::fromLatin1(text)));
  auto* basic = dynamic_cast<TScrBasicMemoStyler*>(again.FindComponent("Basic1"));
  auto* pascalAgain = dynamic_cast<TScrPascalMemoStyler*>(again.FindComponent("Pascal1"));
  ASSERT_NE(basic, nullptr);
  ASSERT_NE(pascalAgain, nullptr);
  // The styler being read already has its constructor's 4 styles when the list arrives. If the
  // list were added to them instead of replacing them, the count would be 8.
  EXPECT_EQ(basic->AllStyles()->Count(), 4);
  EXPECT_EQ(basic->AllStyles()->Items(0)->KeyWords()->Count(), 101);
  EXPECT_EQ(basic->AllStyles()->Items(3)->Symbols(), styler->AllStyles()->Items(3)->Symbols());
  EXPECT_EQ(pascalAgain->AllStyles()->Count(), 5);
  EXPECT_EQ(pascalAgain->AllStyles()->Items(4)->CommentLeft(), QStringLiteral("(*"));
  // A single quote also delimits strings in form text, so this value comes back right only if it
  // is escaped when written and unescaped when read.
  EXPECT_EQ(pascalAgain->AllStyles()->Items(1)->BracketStart(), QChar(u'\''));
  EXPECT_EQ(pascalAgain->AllStyles()->Items(0)->FontStyle(), mfsBold);
  // As with the element styles, appending would double the count, here to 22.
  EXPECT_EQ(pascalAgain->RegionDefinitions()->Count(), 11);
  EXPECT_EQ(pascalAgain->RegionDefinitions()->Items(10)->RegionEnd(), QStringLiteral("{$endregion"));
  EXPECT_EQ(pascalAgain->NumberStyle()->Value(), pascal->NumberStyle()->Value());
  EXPECT_EQ(pascalAgain->HintParameter()->Parameters()->Count(), 2);
  EXPECT_EQ(WriteFormText(&again), text);
}

// A form that names a styler without listing element styles leaves it with none: the styles
// a form lists replace the constructor's, and a form that lists none keeps none.
TEST(StylerFormFiles, AStylerWhoseFileListsNoStylesKeepsNone) {
  RegisterMemoControls();
  TForm form(nullptr, 0);
  ReadForm(&form, ObjectTextToBinary(String::fromLatin1(
                      "object Form1: TForm\n"
                      "  object Plain1: TScrPascalMemoStyler\n"
                      "    LineComment = '#'\n"
                      "  end\n"
                      "end\n")));
  auto* styler = dynamic_cast<TScrPascalMemoStyler*>(form.FindComponent("Plain1"));
  ASSERT_NE(styler, nullptr);
  EXPECT_EQ(styler->AllStyles()->Count(), 0);
  EXPECT_EQ(styler->LineComment, QStringLiteral("#"));
  // Fold regions differ from element styles here: a form that lists none leaves the constructor's
  // 11 in place.
  EXPECT_EQ(styler->RegionDefinitions()->Count(), 11);
}

// The members are public because the change functions below receive a StylerChanges&. They are
// written inside a test class derived from this one, where protected members could not be reached
// through a reference to the base.
class StylerChanges : public MemoFixture {
public:
  void SetUp() override {
    // Form and Memo come from the base fixture, so its SetUp runs before they are used.
    MemoFixture::SetUp();
    Styler = new TScrPascalMemoStyler(Form);
    Memo->SetSyntaxStyles(Styler);
    SetText({"begin x { c } 12 ! y"});
  }
  // Fetches the object held by a published property. Calls can be chained, as from a collection
  // item to its Font; Name must be a property that the instance publishes.
  TObject* Object(TObject* Instance, const char* Name) {
    return GetObjectProp(Instance, FindPropInfo(Instance, QString::fromLatin1(Name)));
  }
  TScrPascalMemoStyler* Styler = nullptr;
};

// Each change, made through the type information, reaches the screen at once.
TEST_F(StylerChanges, AChangeThroughThePublishedPropertiesRepaintsTheEditor) {
  // The cases run in order on one styler and nothing is reset, so later cases see earlier changes.
  // From and To are columns of the text set in SetUp, To excluded: begin is 0 to 5, x is 6 to 7,
  // the comment 8 to 13, the number 14 to 16.
  const struct {
    const char* Name;
    std::function<void(StylerChanges&)> Change;
    int From, To;
    int32_t Color;
  } cases[] = {
      {"keyword font colour",
       [](StylerChanges& T) {
         auto* styles = static_cast<TCollection*>(T.Object(T.Styler, "AllStyles"));
         SetOrdProp(T.Object(styles->Items(0), "Font"), FindPropInfo(T.Object(styles->Items(0),
                    "Font"), QStringLiteral("Color")), clMaroon);
       },
       0, 5, clMaroon},
      {"a new keyword",
       [](StylerChanges& T) {
         // The text has a small x, so this also shows that keywords are matched without regard to
         // case.
         auto* styles = static_cast<TCollection*>(T.Object(T.Styler, "AllStyles"));
         static_cast<TStrings*>(T.Object(styles->Items(0), "KeyWords"))->Add("X");
       },
       6, 7, clMaroon},
      {"comment style",
       [](StylerChanges& T) {
         TObject* style = T.Object(T.Styler, "CommentStyle");
         SetOrdProp(style, FindPropInfo(style, QStringLiteral("TextColor")), clOlive);
       },
       8, 13, clOlive},
      {"number style",
       [](StylerChanges& T) {
         TObject* style = T.Object(T.Styler, "NumberStyle");
         SetOrdProp(style, FindPropInfo(style, QStringLiteral("TextColor")), clTeal);
       },
       14, 16, clTeal},
      {"line comment marker",
       [](StylerChanges& T) {
         // With this marker the rest of the line, columns 17 to 20, becomes a comment and takes
         // the olive set two cases earlier.
         SetStrProp(T.Styler, FindPropInfo(T.Styler, QStringLiteral("LineComment")),
                    QStringLiteral("!"));
       },
       17, 20, clOlive},
      {"background of the symbols",
       [](StylerChanges& T) {
         auto* styles = static_cast<TCollection*>(T.Object(T.Styler, "AllStyles"));
         // Column 5 is the blank after begin, which belongs to the characters of this style, so
         // its background shows there.
         SetOrdProp(styles->Items(3), FindPropInfo(styles->Items(3), QStringLiteral("BGColor")),
                    clYellow);
       },
       5, 6, clYellow},
  };
  // Keyword colour first (so that the new keyword shows maroon), comments before the line
  // comment (which takes the comment colour).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The colour must be absent beforehand; otherwise the check after the change could pass on
    // pixels that were there already.
    EXPECT_FALSE(HasColor(Shot(), Cells(Memo, 0, c.From, c.To), c.Color));
    c.Change(*this);
    EXPECT_TRUE(HasColor(Shot(), Cells(Memo, 0, c.From, c.To), c.Color));
  }
}

TEST_F(StylerChanges, ANewFoldRegionFoldsTheText) {
  SetText({"fold", "a", "done", "b"});
  Memo->Core()->CodeFolding().SetEnabled(true);
  // Shows that fold opens no region by default, so the node found at the end must come from the
  // region added here.
  EXPECT_FALSE(Memo->Core()->IsNode(0));
  // The region is added empty and filled property by property while the text stays untouched, so
  // the folding has to be worked out again from these changes alone.
  TRegionDefinition* region = Styler->RegionDefinitions()->Add();
  SetStrProp(region, FindPropInfo(region, QStringLiteral("Identifier")), QStringLiteral("fold"));
  SetStrProp(region, FindPropInfo(region, QStringLiteral("RegionStart")), QStringLiteral("fold"));
  SetStrProp(region, FindPropInfo(region, QStringLiteral("RegionEnd")), QStringLiteral("done"));
  EXPECT_TRUE(Memo->Core()->IsNode(0));
}

TEST_F(StylerChanges, AStylerShownThroughADocumentRepaintsItsEditorToo) {
  auto* document = new TScrMemoSource(Form);
  auto* other = new TScrBasicMemoStyler(Form);
  // The memo already has the Pascal styler from SetUp. Once the document is attached, the memo's
  // colours come from the document's styler instead.
  document->SetSyntaxStyler(other);
  Memo->SetMemoSource(document);
  Memo->Lines()->SetText(QStringLiteral("dim x"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(HasColor(Shot(), Cells(Memo, 0, 0, 3), clPurple));
  other->AllStyles()->Items(0)->SetFontColor(clPurple);
  EXPECT_TRUE(HasColor(Shot(), Cells(Memo, 0, 0, 3), clPurple));
  Memo->SetMemoSource(nullptr);
}

// A new element style starts on the background of the editor that shows the styler; once that
// editor is gone, on white.
TEST_F(StylerChanges, ANewStyleTakesTheBackgroundOfTheEditorShowingTheStyler) {
  Memo->SetBkColor(clYellow);
  EXPECT_EQ(Styler->AllStyles()->OwnerEditor(), Memo);
  EXPECT_EQ(Styler->AllStyles()->Add()->BGColor(), clYellow);
  // This styler has no owner, so the test deletes it itself, after the editor that used it.
  auto* styler = new TScrBasicMemoStyler(nullptr);
  {
    auto* other = new TScrMemo(nullptr);
    other->SetSyntaxStyles(styler);
    EXPECT_EQ(styler->AllStyles()->OwnerEditor(), other);
    delete other;
  }
  // The styler must drop its link when the editor is destroyed; a pointer kept here would dangle,
  // and the Add below would ask a deleted editor for its background.
  EXPECT_EQ(styler->AllStyles()->OwnerEditor(), nullptr);
  EXPECT_EQ(styler->AllStyles()->Add()->BGColor(), clWhite);
  delete styler;
}

TEST(StylerObjects, AssignmentsCopyValuesAndIgnoreOtherKinds) {
  RegisterMemoControls();
  TScrPascalMemoStyler styler;
  {
    // The styler copies a given character style: the caller may free its own.
    TCharStyle given(nullptr, TCharStyleValue{clRed, clNone, mfsBold});
    // Index 3 is the highlight style, as the next check shows. The given style is destroyed at the
    // end of this block, so that check reads the styler's own copy.
    styler.SetCharStyle(3, &given);
  }
  EXPECT_EQ(styler.HighlightStyle()->Value(), (TCharStyleValue{clRed, clNone, mfsBold}));
  styler.HighlightStyle()->Assign(styler.HintParameter());  // ignored
  EXPECT_EQ(styler.HighlightStyle()->TextColor(), clRed);

  TScrBasicMemoStyler basic;
  // Replaces the Basic styler's own 4 styles with copies of the 5 Pascal ones; adding them would
  // give 9.
  basic.SetAllStyles(styler.AllStyles());
  EXPECT_EQ(basic.AllStyles()->Count(), 5);
  EXPECT_EQ(basic.AllStyles()->Items(4)->CommentRight(), QStringLiteral("*)"));
  EXPECT_EQ(basic.AllStyles()->Items(0)->DisplayName(), QStringLiteral("Pascal Standard Default"));
  basic.AllStyles()->Items(0)->Assign(basic.HintParameter());  // ignored
  EXPECT_EQ(basic.AllStyles()->Items(0)->KeyWords()->Count(), 94);

  // A region definition copies all but ShowComments.
  TRegionDefinition* source = styler.RegionDefinitions()->Items(0);
  // Set to true so that source and target differ; with false on both sides the check could not
  // tell whether the value was copied.
  source->SetShowComments(true);
  TRegionDefinition* target = basic.RegionDefinitions()->Add();
  target->Assign(source);
  EXPECT_EQ(target->Identifier(), QStringLiteral("procedure"));
  EXPECT_EQ(target->RegionEnd(), QStringLiteral("end"));
  EXPECT_FALSE(target->ShowComments());

  // The element styles are the published class with its font wherever the editor is linked.
  auto* style = dynamic_cast<TElementStyle*>(styler.AllStyles()->Items(0));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Font()->Color(), clGreen);
  EXPECT_TRUE(style->Font()->Style().Contains(fsBold));
  // The font object and the element style share one value: a colour set through the font is what
  // FontColor returns.
  style->Font()->SetColor(clNavy);
  EXPECT_EQ(style->FontColor(), clNavy);
}

}  // namespace
}  // namespace orv
