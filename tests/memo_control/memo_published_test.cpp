// The editor's published properties: what the inspector lists (in order, with their types),
// what a form file sets and writes back, and that a change through them shows on screen.

#include "tests/memo_control/memo_fixture.h"

#include "platform/classes/filer.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/control/memo_gutter.h"
#include "source/memo/control/memo_adv_find_dialog.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_find_dialogs.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace orv {
namespace {

using test::MemoFixture;

String TypeName(PPropInfo Info) { return QString::fromLatin1(Info->PropType->Name); }

TEST(MemoPublished, TheInspectorListsTheEditorsPropertiesInOrderWithTheirTypes) {
  const std::pair<const char*, const char*> expected[] = {
      {"AcceptFiles", "Boolean"},
      {"ActiveLineSettings", "TAdvActiveLineSettings"},
      {"AutoCompletion", "TAutoCompletion"},
      {"AutoCompletionListImages", "TCustomImageList"},
      {"AutoCorrect", "TScrACorrect"},
      {"AutoHintParameterDelay", "Integer"},
      {"AutoHintParameters", "TAutoHintParameters"},
      {"AutoHintParameterPosition", "TAutoHintParameterPosition"},
      {"BandColor", "TColor"},
      {"BorderStyle", "TFormBorderStyle"},
      {"ClipboardFormats", "TMemoClipboardFormats"},
      {"CodeFolding", "TCodeFolding"},
      {"Gutter", "TAdvGutter"},
      {"Font", "TFont"},
      {"Lines", "TScrMemoStrings"},
      {"MarkerList", "TAdvMarkerList"},
      {"MemoSource", "TScrMemoSource"},
      {"OleDropTarget", "TOleDropTarget"},
      {"PrintOptions", "TPrintOptions"},
      {"ScrollBars", "TScrollStyle"},
      {"ScrollMode", "TScrollMode"},
      {"SelectionMode", "TSelectionMode"},
      {"StylerManager", "TSrcCustomMemoStylerManager"},
      {"SyntaxStyles", "TScrCustomMemoStyler"},
      {"UILanguage", "TUILanguage"},
      {"UIStyle", "TVeskarnStyle"},
      {"UrlStyle", "TCharStyle"},
      {"Version", "string"},
      {"WordWrap", "TWordWrapStyle"},
  };
  const TPropList props = GetPropList(TScrMemo::StaticClass(), tkAny, false);
  // The index only moves forward. Properties between two expected names are skipped, so the list
  // may hold more than the table, but a name that stands before its predecessor is not found and
  // the search runs to the end, which the ASSERT_LT reports.
  size_t at = 0;
  for (const auto& [name, type] : expected) {
    SCOPED_TRACE(name);
    while (at < props.size() && PropName(props[at]) != QString::fromLatin1(name)) ++at;
    ASSERT_LT(at, props.size()) << "missing or out of order";
    EXPECT_EQ(TypeName(props[at]), QString::fromLatin1(type));
    // This holds for each row of the table, Version included.
    EXPECT_TRUE(IsWriteable(props[at]));
  }
  // The settings objects carry their own members.
  EXPECT_NE(GetPropInfo(GetPropInfo(TScrMemo::StaticClass(), QStringLiteral("Gutter"))
                            ->PropType->Data.ClassType,
                        QStringLiteral("LineNumberAt")),
            nullptr);
}

// Dotted names such as Gutter.LineNumberAt reach a member of a settings object inside the editor.
// The MemoFormFile tests expect these very values (480 x 260, three lines, tab size 2, line number
// step 10), so a change here needs the same change there.
const char* const MemoForm =
    "object Form1: TForm\n"
    "  Left = 0\n  Top = 0\n  Width = 500\n  Height = 300\n"
    "  object ScrMemo1: TScrMemo\n"
    "    Left = 0\n    Top = 0\n    Width = 480\n    Height = 260\n"
    "    BkColor = clYellow\n"
    "    Gutter.GutterColor = clRed\n"
    "    Gutter.GutterColorTo = clNone\n"
    "    Gutter.LineNumberAt = 10\n"
    "    Lines.Strings = (\n      'begin'\n      '  x := 1;'\n      'end.')\n"
    "    OleDropTarget = [odtText]\n"
    "    ScrollBars = ssVertical\n"
    "    TabSize = 2\n"
    "    UILanguage.Copy = 'Kopieren'\n"
    "    UrlStyle.TextColor = clGreen\n"
    "  end\n"
    "end\n";

// Loads MemoForm afresh for each test. It does not build on MemoFixture because the editor under
// test has to come out of the form file, not be created by the fixture.
class MemoFormFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The reader creates components from the class names in the file, so the classes must be
    // registered before ReadForm runs.
    RegisterMemoControls();
    Form = std::make_unique<TForm>(nullptr, 0);
    ReadForm(Form.get(), ObjectTextToBinary(String::fromLatin1(MemoForm)));
    // A missing or differently typed component gives null here, and the ASSERT then stops the test
    // before its body uses Memo.
    Memo = dynamic_cast<TScrMemo*>(Form->FindComponent(QStringLiteral("ScrMemo1")));
    ASSERT_NE(Memo, nullptr);
  }
  std::unique_ptr<TForm> Form;
  // Points into Form, which holds the component; it is not deleted separately.
  TScrMemo* Memo = nullptr;
};

TEST_F(MemoFormFile, TheFilesValuesReachTheEditorAndShow) {
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_EQ(Memo->TabSize(), 2);
  EXPECT_EQ(Memo->ScrollBars(), ssVertical);
  // Settings() is what the editor works with, so this shows that a value read into the published
  // Gutter object has arrived there.
  EXPECT_EQ(Memo->Settings().Gutter.LineNumberAt, 10);
  EXPECT_TRUE(Memo->OleDropTarget().Contains(odtText));
  // The file lists odtText alone, and reading the set must leave no other member in it.
  EXPECT_FALSE(Memo->OleDropTarget().Contains(odtFile));
  EXPECT_EQ(Memo->UILanguage().Copy, QStringLiteral("Kopieren"));
  EXPECT_EQ(Memo->Settings().UrlStyle.TextColor, clGreen);

  Form->Show();
  // The pixel checks need a window that is really on screen, with its pending layout and paint
  // events handled, before the image is grabbed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
  QCoreApplication::processEvents();
  const QImage shot = Memo->GrabImage();
  const TRect text = Memo->GetTextRect();
  const TRect gutter = Memo->GetGutterRect();
  // Both samples lie 5 pixels above the bottom edge, well below the three short lines, so that
  // they hit plain background and not a glyph or a line number.
  EXPECT_EQ(MemoFixture::Pixel(shot, text.Right - 5, text.Bottom - 5), clYellow);
  EXPECT_EQ(MemoFixture::Pixel(shot, gutter.Left + 2, gutter.Bottom - 5), clRed);
  // The menu's caption comes from the file.
  Memo->UpdateContextMenu();
  // The captions carry a shortcut after a tab, so the comparison covers the start up to and
  // including that tab. One matching item at any position is enough.
  bool copyItem = false;
  for (int i = 0; i < Memo->ContextMenu()->Items()->Count(); ++i)
    copyItem |= Memo->ContextMenu()->Items()->Items(i)->Caption().startsWith(
        QStringLiteral("Kopieren\t"));
  EXPECT_TRUE(copyItem);
}

TEST_F(MemoFormFile, WrittenBackTheFileHoldsWhatDiffersFromTheDefaults) {
  // The form is written without having been changed or shown, so the text depends only on what was
  // read and on the defaults.
  const QByteArray text = WriteFormText(Form.get());
  for (const char* line : {"BkColor = clYellow", "Gutter.GutterColor = clRed",
                           "Gutter.LineNumberAt = 10", "TabSize = 2", "ScrollBars = ssVertical",
                           "OleDropTarget = [odtText]", "UILanguage.Copy = 'Kopieren'"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
  // MemoForm sets none of these, so they still have their defaults and must be left out. The
  // search covers the whole text, so the name turning up anywhere would fail the test.
  for (const char* line : {"ReadOnly", "WantTab", "Gutter.Visible", "UIStyle", "RightMargin"})
    EXPECT_FALSE(text.contains(line)) << line;
  // And read again, the same.
  TForm again(nullptr, 0);
  // Comparing the complete texts catches a property that is written but not read back, as well as
  // any change in the order of writing.
  ReadForm(&again, ObjectTextToBinary(String::fromLatin1(text)));
  EXPECT_EQ(WriteFormText(&again), text);
}

// The marker list carries the editor's marker pictures: a form file naming an image list and
// a transparent colour gives the editor both, and writes them back.
TEST(MemoPublished, TheMarkerListHoldsTheMarkerPicturesAndTheirTransparentColour) {
  RegisterMemoControls();
  // The form also holds an image list, which the reader has to be able to create by name, so its
  // class is registered here as well.
  RegisterClass(TImageList::StaticClass());
  TForm form(nullptr, 0);
  ReadForm(&form, ObjectTextToBinary(QStringLiteral(
                      "object Form1: TForm\n"
                      "  object Pictures: TImageList\n  end\n"
                      "  object ScrMemo1: TScrMemo\n"
                      "    MarkerList.MarkerImageList = Pictures\n"
                      "    MarkerList.ImageTransparentColor = clFuchsia\n"
                      "  end\n"
                      "end\n")));
  auto* memo = dynamic_cast<TScrMemo*>(form.FindComponent(QStringLiteral("ScrMemo1")));
  ASSERT_NE(memo, nullptr);
  // The same object is expected, not an equal one: the name in the file resolves to the component
  // on the form.
  EXPECT_EQ(memo->MarkerImageList(), form.FindComponent(QStringLiteral("Pictures")));
  EXPECT_EQ(memo->ImageTransparentColor(), clFuchsia);
  const QByteArray text = WriteFormText(&form);
  // The reference is written as the component's name, just as it was read.
  EXPECT_TRUE(text.contains("MarkerList.MarkerImageList = Pictures")) << text.toStdString();
  EXPECT_TRUE(text.contains("MarkerList.ImageTransparentColor = clFuchsia"))
      << text.toStdString();
}

// One image list of one 4 x 4 picture in a single colour.
std::unique_ptr<TImageList> OnePicture(TColor Color) {
  auto list = std::make_unique<TImageList>(nullptr);
  list->SetWidth(4);
  list->SetHeight(4);
  TBitmap picture(4, 4);
  picture.Canvas()->Brush()->SetColor(Color);
  picture.Canvas()->FillRect(TRect(0, 0, 4, 4));
  // The list and the picture are both 4 x 4, so this adds exactly one image. The assignment test
  // relies on that when it expects a count of 1.
  list->Add(&picture, nullptr);
  return list;
}

// Copies image 0 out of the list and reads one pixel. OnePicture fills its picture evenly, so a
// single point inside the 4 x 4 area stands for the whole of it.
TColor PictureColour(TImageList& List) {
  TBitmap out;
  EXPECT_TRUE(List.GetBitmap(0, &out));
  return out.Canvas()->Pixels(1, 1);
}

// Assigning one editor's marker list to another's points the second at the first's image list;
// neither image list's pictures change, whichever editor has one.
TEST(MemoPublished, AssigningAMarkerListCopiesTheImageListReferenceAndNoPictures) {
  RegisterMemoControls();
  // TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue and 0x0000FF is
  // red.
  const std::unique_ptr<TImageList> blue = OnePicture(TColor(0xFF0000));
  const std::unique_ptr<TImageList> red = OnePicture(TColor(0x0000FF));
  // Declared after the image lists and so destroyed before them: the lists outlive the editors
  // that refer to them.
  TScrMemo first(nullptr), second(nullptr);
  struct Case {
    TImageList* from;
    TImageList* to;
  };
  // Covers a list replacing another, a list arriving where there was none, and no list replacing
  // one. In the last case the second editor must end up without a list instead of keeping red.
  for (const Case& c : {Case{blue.get(), red.get()}, Case{blue.get(), nullptr},
                        Case{nullptr, red.get()}}) {
    // Both editors are set anew in each round, because the round before has left its lists in
    // them.
    first.SetMarkerImageList(c.from);
    // Only the number is carried over. It need not name a picture: each list here holds just one.
    first.MarkerList()->SetDefaultMarkerImageIndex(3);
    first.MarkerList()->SetImageTransparentColor(clFuchsia);
    second.SetMarkerImageList(c.to);
    ASSERT_NO_THROW(second.SetMarkerList(first.MarkerList()));
    EXPECT_EQ(second.MarkerImageList(), c.from);
    EXPECT_EQ(second.MarkerList()->DefaultMarkerImageIndex(), 3);
    EXPECT_EQ(second.ImageTransparentColor(), clFuchsia);
    EXPECT_EQ(first.MarkerImageList(), c.from);
    // Both lists are checked in every round, whichever of them was the source, since a copy of
    // pictures in either direction would show as a changed colour or count.
    EXPECT_EQ(PictureColour(*blue), TColor(0xFF0000));
    EXPECT_EQ(PictureColour(*red), TColor(0x0000FF));
    EXPECT_EQ(blue->Count(), 1);
    EXPECT_EQ(red->Count(), 1);
  }
  // Anything but a marker list leaves the settings as they are.
  second.MarkerList()->Assign(first.AutoCompletion());
  EXPECT_EQ(second.MarkerImageList(), nullptr);
}

// A shared document in a form file: its lines, styler and read-only state load, and an editor
// shown on it takes them.
TEST(MemoPublished, AFormFileHoldsASharedDocumentsLinesStylerAndReadOnly) {
  RegisterMemoControls();
  TForm form(nullptr, 0);
  // Lines, styler and ReadOnly are set on Source1 alone; ScrMemo1 names nothing but its source.
  // Whatever the editor shows below must therefore have come from the shared document.
  ReadForm(&form, ObjectTextToBinary(QStringLiteral(
                      "object Form1: TForm\n"
                      "  object Styler: TScrPascalMemoStyler\n  end\n"
                      "  object Source1: TScrMemoSource\n"
                      "    Lines.Strings = (\n      'begin'\n      'end.')\n"
                      "    SyntaxStyler = Styler\n"
                      "    ReadOnly = True\n"
                      "  end\n"
                      "  object ScrMemo1: TScrMemo\n"
                      "    MemoSource = Source1\n"
                      "  end\n"
                      "end\n")));
  auto* source = dynamic_cast<TScrMemoSource*>(form.FindComponent(QStringLiteral("Source1")));
  auto* memo = dynamic_cast<TScrMemo*>(form.FindComponent(QStringLiteral("ScrMemo1")));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(source->Lines()->Count(), 2);
  EXPECT_EQ(source->SyntaxStyler(), form.FindComponent(QStringLiteral("Styler")));
  EXPECT_TRUE(source->ReadOnly());
  // Rows count from 0, so this is the second line of the source, read through the editor.
  EXPECT_EQ(memo->Lines()->Strings(1), QStringLiteral("end."));
  // The form does not set ReadOnly on the editor, so the value is the document's.
  EXPECT_TRUE(memo->ReadOnly());
  const QByteArray text = WriteFormText(&form);
  EXPECT_TRUE(text.contains("SyntaxStyler = Styler")) << text.toStdString();
}

// The find and replace dialogs' option sets in a form file: they load, and written back only
// what differs from the defaults is stored.
TEST(MemoPublished, AFormFileHoldsTheFindAndReplaceDialogsOptions) {
  // This form holds only dialogs and no editor, so these two classes are all the reader needs.
  RegisterClasses({TAdvFindDialog::StaticClass(), TAdvReplaceDialog::StaticClass()});
  TForm form(nullptr, 0);
  ReadForm(&form, ObjectTextToBinary(QStringLiteral(
                      "object Form1: TForm\n"
                      "  object Find1: TAdvFindDialog\n"
                      "    Options = [fdoCaseSensitive, fdoFindList, fdoDown]\n"
                      "    VisibleOptions = [fdovFind, fdovClose]\n"
                      "  end\n"
                      "  object Replace1: TAdvReplaceDialog\n"
                      "    Options = [fdoSelection, fdoWholeWordOnly, fdoReplaceList]\n"
                      "    VisibleOptions = [fdovReplaceAll, fdovAllOpenFiles]\n"
                      "  end\n"
                      "  object Find2: TAdvFindDialog\n"
                      "  end\n"
                      "end\n")));
  auto* find = dynamic_cast<TAdvFindDialog*>(form.FindComponent(QStringLiteral("Find1")));
  auto* replace =
      dynamic_cast<TAdvReplaceDialog*>(form.FindComponent(QStringLiteral("Replace1")));
  ASSERT_NE(find, nullptr);
  ASSERT_NE(replace, nullptr);
  // The sets are compared whole, so an option too many fails just like a missing one. The same
  // goes for the three comparisons after this.
  EXPECT_EQ(find->Options(), (TAdvFindDialog::TAdvFindDialogOptions{
                                 TAdvFindDialog::fdoCaseSensitive, TAdvFindDialog::fdoFindList,
                                 TAdvFindDialog::fdoDown}));
  EXPECT_EQ(find->VisibleOptions(), (TAdvFindDialog::TAdvFindDialogVisibleOptions{
                                        TAdvFindDialog::fdovFind, TAdvFindDialog::fdovClose}));
  EXPECT_EQ(replace->Options(),
            (TAdvReplaceDialog::TAdvReplaceDialogOptions{TAdvReplaceDialog::fdoSelection,
                                                         TAdvReplaceDialog::fdoWholeWordOnly,
                                                         TAdvReplaceDialog::fdoReplaceList}));
  EXPECT_EQ(replace->VisibleOptions(), (TAdvReplaceDialog::TAdvReplaceDialogVisibleOptions{
                                           TAdvReplaceDialog::fdovReplaceAll,
                                           TAdvReplaceDialog::fdovAllOpenFiles}));
  const QByteArray text = WriteFormText(&form);
  // The members have to come out in this order, separated by a comma and a blank, as the text is
  // compared literally.
  EXPECT_TRUE(text.contains("Options = [fdoCaseSensitive, fdoFindList, fdoDown]"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("VisibleOptions = [fdovReplaceAll, fdovAllOpenFiles]"))
      << text.toStdString();
  // A dialog left at its defaults stores no options.
  const qsizetype at = text.indexOf("object Find2");
  // Find2 is the last object in the form, so the text from its header to the end holds no other
  // dialog's options. Searching for "Options" finds "VisibleOptions" too, so one check covers both
  // properties.
  ASSERT_GE(at, 0);
  EXPECT_FALSE(text.mid(at).contains("Options")) << text.toStdString();
}

// The find and replace components in a form file, linked to the form's editor and windows.
TEST(MemoPublished, AFormFileLinksTheFindAndReplaceComponentsToItsEditor) {
  RegisterMemoControls();
  // The find and replace components need the editor's classes as well as those of the two windows,
  // so both groups are registered before reading.
  RegisterClasses({TAdvFindDialog::StaticClass(), TAdvReplaceDialog::StaticClass()});
  TForm form(nullptr, 0);
  // AdvMemo, FindDialog and ReplaceDialog are references by name to the three objects at the top
  // of the form. The other values are plain properties of the components themselves.
  ReadForm(&form, ObjectTextToBinary(QStringLiteral(
                      "object Form1: TForm\n"
                      "  object ScrMemo1: TScrMemo\n  end\n"
                      "  object Window1: TAdvFindDialog\n  end\n"
                      "  object Window2: TAdvReplaceDialog\n  end\n"
                      "  object Finder: TScrMemoFindDialog\n"
                      "    AdvMemo = ScrMemo1\n"
                      "    FindDialog = Window1\n"
                      "    CloseOnFind = True\n"
                      "    NotFoundMessage = 'Nothing'\n"
                      "    Options = [frDown, frMatchCase]\n"
                      "  end\n"
                      "  object Replacer: TScrMemoFindReplaceDialog\n"
                      "    AdvMemo = ScrMemo1\n"
                      "    ReplaceDialog = Window2\n"
                      "    FocusMemo = False\n"
                      "    ReplaceText = 'new'\n"
                      "  end\n"
                      "end\n")));
  auto* memo = form.FindComponent(QStringLiteral("ScrMemo1"));
  auto* finder = dynamic_cast<TScrMemoFindDialog*>(form.FindComponent(QStringLiteral("Finder")));
  auto* replacer =
      dynamic_cast<TScrMemoFindReplaceDialog*>(form.FindComponent(QStringLiteral("Replacer")));
  ASSERT_NE(finder, nullptr);
  ASSERT_NE(replacer, nullptr);
  // Compared as pointers: both components must be linked to the one editor on the form, and each
  // to its own window.
  EXPECT_EQ(finder->AdvMemo(), memo);
  EXPECT_EQ(finder->FindDialog(), form.FindComponent(QStringLiteral("Window1")));
  EXPECT_TRUE(finder->CloseOnFind);
  EXPECT_EQ(finder->NotFoundMessage, QStringLiteral("Nothing"));
  EXPECT_EQ(finder->Options(), (TFindOptions{frDown, frMatchCase}));
  EXPECT_EQ(replacer->AdvMemo(), memo);
  EXPECT_EQ(replacer->ReplaceDialog(), form.FindComponent(QStringLiteral("Window2")));
  EXPECT_FALSE(replacer->FocusMemo);
  EXPECT_EQ(replacer->ReplaceText(), QStringLiteral("new"));
  const QByteArray text = WriteFormText(&form);
  // Links go back into the file as component names, sets and booleans as their values. The search
  // runs over the whole form, so it does not tell which component wrote a line.
  for (const char* line : {"AdvMemo = ScrMemo1", "FindDialog = Window1",
                           "Options = [frDown, frMatchCase]", "ReplaceDialog = Window2",
                           "FocusMemo = False"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
}

// A new editor is 100 x 40; the form file stores an editor's size whatever it is (the size has
// no default), so forms saved with editors of any size load at that size.
TEST_F(MemoFormFile, TheFileStoresTheEditorsSizeAlways) {
  // The size MemoForm gives, not the 100 x 40 of a new editor.
  EXPECT_EQ(Memo->Width(), 480);
  EXPECT_EQ(Memo->Height(), 260);
  TForm form(nullptr, 0);
  // The form is the owner and frees the editor, so there is no delete here.
  auto* fresh = new TScrMemo(&form);
  // The name is what the search for the object's header in the written text goes by.
  fresh->SetName(QStringLiteral("ScrMemo2"));
  fresh->SetParent(&form);
  EXPECT_EQ(fresh->Width(), 100);
  EXPECT_EQ(fresh->Height(), 40);
  const QByteArray text = WriteFormText(&form);
  // The form has a Width and a Height of its own, so the search starts at the editor's header. An
  // unchanged 100 x 40 has to appear there, although other properties are left out when they still
  // have their defaults.
  const qsizetype at = text.indexOf("object ScrMemo2: TScrMemo");
  ASSERT_GE(at, 0) << text.toStdString();
  EXPECT_TRUE(text.mid(at).contains("Width = 100")) << text.toStdString();
  EXPECT_TRUE(text.mid(at).contains("Height = 40")) << text.toStdString();
}

// Adds nothing to MemoFixture; it gives these tests a suite name of their own. The settings file
// test further down uses it as well.
class MemoPublishedSetters : public MemoFixture {};

TEST_F(MemoPublishedSetters, TheInspectorsWritesChangeWhatTheEditorDoes) {
  SetText({"x := 1;"});
  // Through the type information, as the inspector writes.
  TObject* gutter = GetObjectProp(Memo, FindPropInfo(Memo, QStringLiteral("Gutter")));
  // GetObjectProp gives the editor's live Gutter object, not a copy, so writing to it acts on the
  // editor at once. A boolean is written as an ordinal, 0 for false.
  SetOrdProp(gutter, FindPropInfo(gutter, QStringLiteral("Visible")), 0);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);
  SetOrdProp(Memo, FindPropInfo(Memo, QStringLiteral("TabSize")), 3);
  // Home puts the caret in front of the text, so that the Tab key indents the whole line. With a
  // tab size of 3 that gives three spaces, not a tab character.
  Key(Qt::Key_Home);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Text(), QStringLiteral("   x := 1;"));
  // After this the typed "z" must be dropped, and the text stays as the Tab key left it.
  SetOrdProp(Memo, FindPropInfo(Memo, QStringLiteral("ReadOnly")), 1);
  Type("z");
  EXPECT_EQ(Text(), QStringLiteral("   x := 1;"));
  TObject* completion = GetObjectProp(Memo, FindPropInfo(Memo, QStringLiteral("AutoCompletion")));
  // Again two steps, first the settings object and then its member; the value is checked in the
  // settings the editor works with.
  SetStrProp(completion, FindPropInfo(completion, QStringLiteral("StartToken")), QStringLiteral("."));
  EXPECT_EQ(Memo->Settings().AutoCompletion.StartToken, QStringLiteral("."));
  // The font: a fixed-width face keeps its name, the cell follows its size.
  const int cellHeight = Memo->CellHeight();
  // Only the font object is changed and nothing is assigned back to the editor, so the editor has
  // to notice the change itself and measure its cell again.
  Memo->MemoFont()->SetSize(20);
  EXPECT_GT(Memo->CellHeight(), cellHeight);
  EXPECT_EQ(Memo->Settings().Font.Size, 20);
}

TEST_F(MemoPublishedSetters, AssigningASettingsObjectCopiesItsValues) {
  // This editor is destroyed at the end of the test while the fixture's Memo lives on. The setters
  // must therefore take over values and not hold on to the objects passed in.
  TScrMemo other(nullptr);
  other.Gutter()->SetLineNumberAt(5);
  other.Gutter()->SetNumberSuffix(QStringLiteral(":"));
  other.AutoCompletion()->SetDelay(50);
  other.PrintOptionsObject()->SetTitle(QStringLiteral("Listing"));
  Memo->SetGutter(other.Gutter());
  Memo->SetAutoCompletion(other.AutoCompletion());
  Memo->SetPrintOptionsObject(other.PrintOptionsObject());
  // The results are read from Memo's own settings, which shows that the copied values went on to
  // the editor and did not stop at the published objects.
  EXPECT_EQ(Memo->Settings().Gutter.LineNumberAt, 5);
  EXPECT_EQ(Memo->Settings().Gutter.NumberSuffix, QStringLiteral(":"));
  EXPECT_EQ(Memo->Settings().AutoCompletion.Delay, 50);
  EXPECT_EQ(Memo->PrintOptions().Title, QStringLiteral("Listing"));
  // Print options take nothing but print options.
  EXPECT_THROW(Memo->PrintOptionsObject()->Assign(other.Gutter()), EInvalidCast);
  // Folding settings copy Enabled and LineColor, not the pictures.
  other.CodeFolding()->SetEnabled(true);
  // Both values are set on the other editor first, so that finding them in Memo shows the
  // assignment carried them over.
  other.CodeFolding()->SetLineColor(clRed);
  Memo->SetCodeFolding(other.CodeFolding());
  EXPECT_TRUE(Memo->CodeFolding()->Enabled());
  EXPECT_EQ(Memo->CodeFolding()->LineColor(), clRed);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The settings file loads through the editor: the text rewraps, the cell follows the font, the
// gutter goes, and WantTab is the editor's own (what it answers for the Tab key).
TEST_F(MemoPublishedSetters, LoadingASettingsFileAppliesItThroughTheEditor) {
  QTemporaryDir dir;
  const String path = dir.filePath(QStringLiteral("memo.ini"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Only four keys are given. Each has a visible effect checked below: wrapped rows, a taller
  // cell, a gutter of width 0, and the Tab key no longer wanted.
  file.write("[Memo Settings]\nWordWrap=wwClientWidth\nFontSize=20\nShowGutter=0\nWantTab=0\n");
  // Closed before loading, so that the whole content is on disk when the editor opens the file by
  // its path.
  file.close();
  // One single line of 18 statements, long enough to need several rows at the client width. Each
  // statement has exactly one x, which the count at the end makes use of.
  SetText({"x := 1; x := 2; x := 3; x := 4; x := 5; x := 6; x := 7; x := 8; x := 9; x := 10;"
           " x := 11; x := 12; x := 13; x := 14; x := 15; x := 16; x := 17; x := 18;"});
  const int cellHeight = Memo->CellHeight();
  // A file that does not exist must change nothing: the text is still one row and WantTab keeps
  // its true.
  Memo->LoadMemoSettingsFromFile(dir.filePath(QStringLiteral("none.ini")));
  EXPECT_EQ(Memo->Core()->Lines()->Count(), 1);
  EXPECT_TRUE(Memo->WantTab());

  Memo->LoadMemoSettingsFromFile(path);
  EXPECT_EQ(Memo->WordWrap(), wwClientWidth);
  // Core()->Lines() counts the rows after wrapping, so the one line of text now gives more than
  // one.
  EXPECT_GT(Memo->Core()->Lines()->Count(), 1);
  EXPECT_GT(Memo->CellHeight(), cellHeight);
  EXPECT_EQ(Memo->GetGutterRect().Width(), 0);
  EXPECT_FALSE(Memo->WantTab());
  // All 18 statements are still there, so wrapping has split the line without losing or doubling
  // text.
  EXPECT_EQ(Text().count(u'x'), 18);

  // Saved and loaded into another editor, the editor's WantTab travels too.
  Memo->SaveMemoSettingsToFile(path);
  TScrMemo other(nullptr);
  other.LoadMemoSettingsFromFile(path);
  // A new editor wants the Tab key, as the check after the missing file shows for Memo, so false
  // can only have come from the saved file.
  EXPECT_FALSE(other.WantTab());
  EXPECT_EQ(other.WordWrap(), wwClientWidth);
}

}  // namespace
}  // namespace orv
