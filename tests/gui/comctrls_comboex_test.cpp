// Extended combo boxes: the item collection and its strings kept in step with the widget, the
// chosen index through insertions and deletions, pictures and indents, choosing and typing by
// synthesized input, the styles, and the items in form files.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls_comboex.h"
#include "platform/gui/imglist.h"
#include "platform/gui/images.h"
#include "platform/rtl/exceptions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Drives extended combo boxes on a form with synthesized keys and clicks, then compares what the
// box reports with what the Qt widget beneath it holds: its model, line edit, completer and list.
// Many of the tests start from the three items made by ToolBox and, where pictures matter, from
// SolidImages, whose plain colours tell which image was drawn. Handlers are bound before the
// action under test, and the fixture's Log keeps the order of the calls. The streaming tests at
// the end build their own form instead, so they register the class themselves before reading or
// writing.
class ComboBoxEx : public FormFixture {
protected:
  ComboBoxEx() : FormFixture(320, 200) {}
  // Asks the model for the row's decoration, as a view would, and returns a null image when the
  // row has no icon, so a missing picture can be told from a drawn one.
  static QImage Picture(QAbstractItemModel* Model, int Row) {
    const QIcon icon = Model->data(Model->index(Row, 0), Qt::DecorationRole).value<QIcon>();
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
  }
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComboBoxEx();
  }
  // The cast is unchecked, so it holds only while the control's widget really is a QComboBox.
  static QComboBox* Widget(TComboBoxEx* Box) { return static_cast<QComboBox*>(Box->Widget()); }
  // An image list of 16x16 images, one solid colour each.
  TImageList* SolidImages(std::initializer_list<TColor> Colors) {
    auto* list = new TImageList(Form);
    // The colours are painted side by side in one strip that a single Add cuts into images: three
    // colours give a 48x16 bitmap and the indexes 0, 1 and 2, in the order given.
    TBitmap bitmap(int(Colors.size()) * 16, 16);
    int x = 0;
    for (TColor color : Colors) {
      bitmap.Canvas()->Brush()->SetColor(color);
      bitmap.Canvas()->FillRect(Rect(x, 0, x + 16, 16));
      x += 16;
    }
    list->Add(&bitmap, nullptr);
    return list;
  }
  TComboBoxEx* ToolBox() {
    auto* box = Add<TComboBoxEx>("Tools", 8, 8, 180, 24);
    TComboExItems* items = box->ItemsEx();
    // After the caption come the image, the selected image, the overlay and the indent level, with
    // -1 for none. Only "T1 face mill" has a selected image of its own, 2; the tests below rely on
    // that and on these positions.
    items->AddItem(QStringLiteral("Mills"), 0, -1, -1, 0, nullptr);
    items->AddItem(QStringLiteral("T1 face mill"), 1, 2, -1, 1, nullptr);
    items->AddItem(QStringLiteral("T2 end mill"), 1, -1, -1, 1, nullptr);
    return box;
  }
};

TEST_F(ComboBoxEx, TheStringsAndTheCollectionAreOneListInStepWithTheWidget) {
  TComboBoxEx* box = ToolBox();
  Show();
  QAbstractItemModel* model = Widget(box)->model();
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(box->Items()->Strings(1), QStringLiteral("T1 face mill"));
  // Strings added become items; the item's caption is the string.
  EXPECT_EQ(box->Items()->Add(QStringLiteral("Drills")), 3);
  EXPECT_EQ(box->ItemsEx()->Count(), 4);
  EXPECT_EQ(box->ItemsEx()->ComboItems(3)->Caption(), QStringLiteral("Drills"));
  EXPECT_EQ(model->rowCount(), 4);
  box->ItemsEx()->ComboItems(3)->SetCaption(QStringLiteral("Drills and taps"));
  EXPECT_EQ(model->data(model->index(3, 0)).toString(), QStringLiteral("Drills and taps"));
  EXPECT_EQ(box->Items()->IndexOf(QStringLiteral("Drills and taps")), 3);
  // The chosen item follows insertions and deletions before it and is lost with its item.
  box->SetItemIndex(2);
  // Removing "Mills" moves the chosen "T2 end mill" from 2 to 1. The box and the widget each hold
  // an index, so both are checked.
  box->Items()->Delete(0);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(Widget(box)->currentIndex(), 1);
  // The exchange swaps the rows on either side of the chosen one, which leaves "T2 end mill"
  // chosen at 1.
  box->Items()->Exchange(0, 2);
  EXPECT_EQ(box->Items()->Strings(0), QStringLiteral("Drills and taps"));
  EXPECT_EQ(box->Items()->Strings(2), QStringLiteral("T1 face mill"));
  // This deletes the chosen item itself, through the collection this time. The index must become
  // -1 and not pass to the neighbour that moves into row 1.
  box->ItemsEx()->Delete(1);
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(model->rowCount(), 2);
  box->Items()->Clear();
  EXPECT_EQ(box->ItemsEx()->Count(), 0);
  EXPECT_EQ(model->rowCount(), 0);
  // The list is empty by now, so even index 0 is out of range and must throw.
  EXPECT_THROW(box->Items()->Strings(0), EStringListError);
  EXPECT_THROW(box->Items()->Delete(5), EStringListError);
}

TEST_F(ComboBoxEx, SortedStringsKeepTheItemsInCaptionOrder) {
  auto* box = Add<TComboBoxEx>("Box", 8, 8);
  // The sort type is set through the box's own strings class, hence the cast.
  auto* strings = static_cast<TComboBoxExStrings*>(box->Items());
  for (const char* s : {"g02", "G00", "m30", "G01"}) strings->Add(QString::fromLatin1(s));
  strings->SetSortType(stText);
  // Each line of Text ends in CR LF, the last one too, so the expected text is written with plain
  // line feeds and converted.
  EXPECT_EQ(strings->Text(), QStringLiteral("G00\nG01\ng02\nm30\n").replace('\n', "\r\n"));
  // Once sorted, Add returns the place found for the string and not the end: "g03" goes between
  // "g02" and "m30", at 3. The collection must have the item at the same place.
  EXPECT_EQ(strings->Add(QStringLiteral("g03")), 3);
  EXPECT_EQ(box->ItemsEx()->ComboItems(3)->Caption(), QStringLiteral("g03"));
}

TEST_F(ComboBoxEx, ItemsShowTheirPicturesAndIndents) {
  TComboBoxEx* box = ToolBox();
  // Image 0 is red, 1 blue and 2 lime, so a full blue or green channel in the middle of a picture
  // names the image that was used.
  box->SetImages(SolidImages({clRed, clBlue, clLime}));
  box->SetItemIndex(1);
  Show();
  QAbstractItemModel* model = Widget(box)->model();
  const QImage plain = Picture(model, 2);
  ASSERT_FALSE(plain.isNull());
  // Row 2 is not chosen and shows its normal image 1, which is blue.
  EXPECT_EQ(qBlue(plain.pixel(8, 8)), 255);
  // The chosen item shows its selected image.
  const QImage chosen = Picture(model, 1);
  EXPECT_EQ(qGreen(chosen.pixel(8, 8)), 255);
  EXPECT_EQ(box->ItemIndent(0), 0);
  // One indent level comes to 10 pixels; level 0 adds nothing.
  EXPECT_EQ(box->ItemIndent(1), 10);
  // The edit part shows the chosen item's picture.
  const QImage shot = Snapshot(Form);
  // The box is 24 high from y = 8, so y = 20 runs through its middle. Scanning along x finds the
  // picture without fixing its exact place, and lime can only come from image 2.
  bool green = false;
  for (int x = 8; x < 60 && !green; ++x)
    green = PixelColor(shot, x, 20) == clLime;
  EXPECT_TRUE(green) << "no selected image in the edit part";
  // Freeing the image list leaves the items without pictures.
  delete box->Images();
  // The box must let go of a list that is deleted elsewhere, or it would go on drawing from a dead
  // pointer.
  EXPECT_EQ(box->Images(), nullptr);
  EXPECT_TRUE(model->data(model->index(2, 0), Qt::DecorationRole).isNull());
}

TEST_F(ComboBoxEx, AnItemsOverlayImageIsLaidOverItsPicture) {
  TComboBoxEx* box = ToolBox();
  TImageList* images = SolidImages({clRed, clBlue, clLime});
  // A black corner, the rest transparent, made overlay 1.
  TBitmap corner(16, 16);
  // Fuchsia serves as the mask colour in AddMasked below, so only the black 6x6 square at the
  // bottom left, x 0 to 5 and y 10 to 15, stays opaque.
  corner.Canvas()->Brush()->SetColor(clFuchsia);
  corner.Canvas()->FillRect(Rect(0, 0, 16, 16));
  corner.Canvas()->Brush()->SetColor(clBlack);
  corner.Canvas()->FillRect(Rect(0, 10, 6, 16));
  // The list already holds images 0 to 2, so the new one gets index 3, which is then registered as
  // overlay 1.
  ASSERT_EQ(images->AddMasked(&corner, clFuchsia), 3);
  ASSERT_TRUE(images->Overlay(3, 1));
  box->SetImages(images);
  Show();
  QAbstractItemModel* model = Widget(box)->model();
  // The pixel (2, 13) lies in the overlay's black square. Registering an overlay must change
  // nothing until an item asks for it.
  EXPECT_NE(Picture(model, 2).pixel(2, 13), qRgb(0, 0, 0)) << "no overlay asked";
  box->ItemsEx()->ComboItems(2)->SetOverlayImageIndex(1);
  const QImage overlaid = Picture(model, 2);
  EXPECT_EQ(overlaid.pixel(2, 13), qRgb(0, 0, 0));
  // The pixel (10, 4) lies in the overlay's transparent part, so the item's blue image must still
  // show there.
  EXPECT_EQ(qBlue(overlaid.pixel(10, 4)), 255);
  // An overlay slot without an image leaves the picture as it is.
  box->ItemsEx()->ComboItems(2)->SetOverlayImageIndex(2);
  EXPECT_EQ(qBlue(Picture(model, 2).pixel(2, 13)), 255);
}

TEST_F(ComboBoxEx, ChoosingByKeysAndTypingFireTheEventsOnceInOrder) {
  TComboBoxEx* box = ToolBox();
  box->OnClick = Bind<&TEventLog::Clicked>(&Log);
  box->OnChange = Bind<&TEventLog::Changed>(&Log);
  box->OnSelect = Bind<&TEventLog::Selected>(&Log);
  Show();
  box->SetFocus();
  // With nothing chosen, Down goes from -1 to item 0. The full list of events is compared, so a
  // second click or select, or a change event, would fail the test.
  QTest::keyClick(Widget(box), Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(box->Text(), QStringLiteral("Mills"));
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Tools click"),
                                             QStringLiteral("Tools select")}));
  Log.Events.clear();
  Widget(box)->lineEdit()->clear();
  QTest::keyClicks(Widget(box)->lineEdit(), QStringLiteral("T2 end mill"));
  EXPECT_EQ(box->ItemIndex(), 2) << "typed text naming an item chooses it";
  // "T2 end mill" has 11 characters and each fires one change. The log was emptied before clear(),
  // so the exact count also shows that clearing the edit by code fires none.
  EXPECT_EQ(Log.Count(QStringLiteral("Tools change")), 11);
  EXPECT_EQ(Log.Count(QStringLiteral("Tools click")), 0);
}

TEST_F(ComboBoxEx, NoEditImageLeavesThePictureOutOfTheEditPartOnly) {
  for (bool noImage : {false, true}) {
    SCOPED_TRACE(noImage);
    TComboBoxEx* box = ToolBox();
    box->SetImages(SolidImages({clRed, clBlue, clLime}));
    box->SetStyleEx(noImage ? TComboBoxExStyles{csExNoEditImage} : TComboBoxExStyles{});
    // Item 2 has no selected image, so even when chosen it shows its normal one, blue.
    box->SetItemIndex(2);
    Show();
    const QImage shot = Snapshot(Form);
    bool blue = false;
    for (int x = 8; x < 60 && !blue; ++x) blue = PixelColor(shot, x, 20) == clBlue;
    EXPECT_EQ(blue, !noImage);
    EXPECT_EQ(Widget(box)->view()->iconSize(), QSize(16, 16)) << "the list keeps its pictures";
    // The box is freed in each pass so that the next can put a new one named "Tools" in the same
    // place on the form.
    box->Free();
  }
}

TEST_F(ComboBoxEx, CaseSensitiveTypedTextChoosesOnlyAnItemOfTheSameCase) {
  struct TCase {
    bool CaseSensitive;
    const char* Typed;
    // The index expected after typing, with -1 for no match. IndexOf must give the same answer, so
    // searching and typing follow one rule for case.
    int Chosen;
  };
  for (const TCase& c : {TCase{false, "mills", 0}, TCase{true, "mills", -1},
                         TCase{true, "Mills", 0}}) {
    SCOPED_TRACE(testing::Message() << c.CaseSensitive << " " << c.Typed);
    TComboBoxEx* box = ToolBox();
    // Completion is turned off so that the edit holds just the typed characters and the match
    // rests on them alone.
    box->SetAutoCompleteOptions({});
    if (c.CaseSensitive) box->SetStyleEx({csExCaseSensitive});
    Show();
    box->SetFocus();
    QTest::keyClicks(Widget(box)->lineEdit(), QString::fromLatin1(c.Typed));
    EXPECT_EQ(box->ItemIndex(), c.Chosen);
    EXPECT_EQ(box->Items()->IndexOf(QString::fromLatin1(c.Typed)), c.Chosen);
    box->Free();
  }
}

TEST_F(ComboBoxEx, TheAutoCompleteOptionsChooseHowTypingIsCompleted) {
  // One row of the table: the options and style to set, the keys to type, and what the edit and
  // the list of matches should then show.
  struct TCase {
    const char* Name;
    TAutoCompleteOptions Options;
    TComboBoxExStyles Style;
    const char* Typed;
    const char* Text;  // the edit's text after typing
    bool Suggested;    // a list of matches shows
    bool RightToLeft = false;  // the list reads right to left
  };
  // Appending keeps the typed characters and takes the rest from the item: "t2" becomes "t2 end
  // mill", not "T2 end mill". With case sensitivity "t2" matches no item and stays as typed.
  // Suggesting leaves the edit alone and lists the matches, here both items that begin with "T".
  const TCase cases[] = {
      {"append", {acoAutoAppend}, {}, "t2", "t2 end mill", false},
      {"append, case", {acoAutoAppend}, {csExCaseSensitive}, "t2", "t2", false},
      {"suggest", {acoAutoSuggest}, {}, "T", "T", true},
      {"suggest, right to left", {acoAutoSuggest, acoRtlReading}, {}, "T", "T", true, true},
      {"none", {}, {}, "T2", "T2", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TComboBoxEx* box = ToolBox();
    box->SetAutoCompleteOptions(c.Options);
    box->SetStyleEx(c.Style);
    Show();
    box->SetFocus();
    QTest::keyClicks(Widget(box)->lineEdit(), QString::fromLatin1(c.Typed));
    EXPECT_EQ(Widget(box)->lineEdit()->text(), QString::fromLatin1(c.Text));
    // The completer may be null when no completion is asked for, so it is tested before use.
    QCompleter* completer = Widget(box)->completer();
    // An inline completer has no list.
    EXPECT_EQ(completer && completer->completionMode() != QCompleter::InlineCompletion &&
                  completer->popup()->isVisible(),
              c.Suggested);
    // The direction is read only where a list is expected, since elsewhere there may be no
    // completer to ask.
    if (c.Suggested)
      EXPECT_EQ(completer->popup()->layoutDirection(),
                c.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    box->Free();
  }
}

TEST_F(ComboBoxEx, UpDownDropsTheListAndTabTakesTheSuggestionWhenAsked) {
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    TComboBoxEx* box = ToolBox();
    box->SetAutoCompleteOptions(asked ? TAutoCompleteOptions{acoAutoSuggest, acoUseTab,
                                                             acoUpDownKeyDropsList}
                                      : TAutoCompleteOptions{acoAutoSuggest});
    Show();
    box->SetFocus();
    QTest::keyClick(Widget(box), Qt::Key_Down);
    EXPECT_EQ(box->DroppedDown(), asked);
    EXPECT_EQ(box->ItemIndex(), asked ? -1 : 0) << "without the option Down steps the items";
    // Closes the list that Down opened in the second pass, so that the typing below works on the
    // edit.
    box->SetDroppedDown(false);
    // In the first pass Down has put "Mills" in the edit; without clearing it the typed text would
    // not be just "T2".
    Widget(box)->lineEdit()->clear();
    QTest::keyClicks(Widget(box)->lineEdit(), QStringLiteral("T2"));
    QCompleter* completer = Widget(box)->completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    // The open popup takes the keyboard, so Tab is sent to it and not to the edit.
    QTest::keyClick(completer->popup(), Qt::Key_Tab);
    EXPECT_EQ(box->Text(), asked ? QStringLiteral("T2 end mill") : QStringLiteral("T2"));
    // Without acoUseTab the text stays "T2", which names no item, so item 0 chosen earlier by Down
    // is given up and the index is -1.
    EXPECT_EQ(box->ItemIndex(), asked ? 2 : -1);
    box->Free();
  }
}

TEST_F(ComboBoxEx, ASimpleBoxShowsItsListBelowTheEditAndAClickThereChooses) {
  TComboBoxEx* box = ToolBox();
  // The height has to cover the edit and the open list together; the list is later expected to end
  // exactly at 120.
  box->SetHeight(120);
  box->SetStyle(csExSimple);
  box->OnSelect = Bind<&TEventLog::Selected>(&Log);
  Show();
  // Only direct children are searched, so a list view nested deeper, such as the one in the
  // combo's popup, is not taken for this list.
  auto* list = Widget(box)->findChild<QListView*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(list, nullptr);
  // Lets pending events run, so that the geometry read below is settled.
  QTest::qWait(20);
  EXPECT_TRUE(list->isVisible());
  EXPECT_GE(list->y(), Widget(box)->lineEdit()->geometry().bottom());
  EXPECT_EQ(list->y() + list->height(), 120);
  // No drop-down button: the edit takes the width up to the frame.
  const QRect edit = Widget(box)->lineEdit()->geometry();
  // right() is the last column inside the edit and width() - 1 the last of the widget, so this
  // asks for equal gaps on both sides. In a box 180 wide, a left gap of 2 would need right() to be
  // 177.
  EXPECT_EQ(Widget(box)->width() - 1 - edit.right(), edit.left());
  const QRect third = list->visualRect(list->model()->index(2, 0));
  // An empty rectangle would mean that the row is not laid out, and the click would miss it. The
  // rectangle is in viewport coordinates, so the click goes to the viewport.
  ASSERT_FALSE(third.isEmpty());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->Text(), QStringLiteral("T2 end mill"));
  EXPECT_EQ(Widget(box)->lineEdit()->text(), QStringLiteral("T2 end mill"));
  EXPECT_EQ(Log.Count(QStringLiteral("Tools select")), 1);
  // Another style closes it.
  box->SetStyle(csExDropDown);
  EXPECT_EQ(Widget(box)->findChild<QListView*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}

struct TStyleCase {
  const char* Name;
  TComboBoxExStyle Style;
  bool Editable;
};
ORV_CASE_PRINTS_ITS_NAME(TStyleCase)

class ComboBoxExStyles : public ComboBoxEx, public ::testing::WithParamInterface<TStyleCase> {};

// The item is chosen before the form is shown and must survive in every style. The text is read
// through currentText because a box that is not editable has no line edit.
TEST_P(ComboBoxExStyles, TheStyleDecidesWhetherTheTextIsFree) {
  TComboBoxEx* box = ToolBox();
  box->SetStyle(GetParam().Style);
  box->SetItemIndex(1);
  Show();
  EXPECT_EQ(Widget(box)->isEditable(), GetParam().Editable);
  EXPECT_EQ(box->Text(), QStringLiteral("T1 face mill"));
  EXPECT_EQ(Widget(box)->currentText(), QStringLiteral("T1 face mill"));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ComboBoxExStyles,
    ::testing::Values(TStyleCase{"DropDown", csExDropDown, true},
                      TStyleCase{"Simple", csExSimple, true},
                      TStyleCase{"DropDownList", csExDropDownList, false}),
    test::CaseName());

// This text is both the input and the expected output, so the order of properties, the indents and
// the line ends must be just what the writer produces. The first item leaves out Indent and
// SelectedImageIndex because they are at their defaults.
const std::string ComboExForm = DialogText("Tools", 120, 240,
    "  object Tools: TComboBoxEx\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 180\r\n"
    "    Height = 22\r\n"
    "    AutoCompleteOptions = [acoAutoSuggest, acoAutoAppend]\r\n"
    "    ItemsEx = <\r\n"
    "      item\r\n"
    "        Caption = 'Mills'\r\n"
    "        ImageIndex = 0\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Caption = 'T1 face mill'\r\n"
    "        ImageIndex = 1\r\n"
    "        Indent = 1\r\n"
    "        SelectedImageIndex = 2\r\n"
    "      end>\r\n"
    "    Style = csExDropDownList\r\n"
    "    StyleEx = [csExNoEditImageIndent]\r\n"
    "    ItemIndex = 1\r\n"
    "    TabOrder = 0\r\n"
    "    Text = 'T1 face mill'\r\n"
    "  end\r\n");

TEST(ComboBoxExStreaming, TheItemsLoadAndWriteBackByteForByte) {
  RegisterComboBoxEx();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(ComboExForm));
  auto* box = As<TComboBoxEx>(form.FindComponent(QStringLiteral("Tools")));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->ItemsEx()->Count(), 2);
  EXPECT_EQ(box->ItemsEx()->ComboItems(1)->Indent(), 1);
  EXPECT_EQ(box->ItemsEx()->ComboItems(1)->SelectedImageIndex(), 2);
  EXPECT_EQ(box->ItemIndex(), 1) << "the index read before the items holds";
  EXPECT_EQ(box->Style(), csExDropDownList);
  EXPECT_TRUE(box->StyleEx().Contains(csExNoEditImageIndent));
  // Written once before the form is shown and again after it is hidden, to prove that creating and
  // using the widget changes no stored property.
  EXPECT_EQ(WriteFormText(&form).toStdString(), ComboExForm);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentText(),
            QStringLiteral("T1 face mill"));
  // ActiveControl is a published property of forms, so a control left active from the showing
  // would add a line to the text.
  form.SetActiveControl(nullptr);
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), ComboExForm);
}

TEST(ComboBoxExStreaming, AComboBoxExAtItsDefaultsWritesOnlyItsBounds) {
  RegisterComboBoxEx();
  TForm form(nullptr, 0);
  auto* box = new TComboBoxEx(&form);
  box->SetName(QStringLiteral("Box"));
  box->SetParent(&form);
  // An item with nothing set brings the item's own properties, such as Caption and ImageIndex,
  // into the check.
  box->ItemsEx()->Add();
  const String text = String::fromUtf8(WriteFormText(&form));
  // The space put before each name makes it match as a whole word: "ImageIndex" is not found
  // inside "SelectedImageIndex".
  for (const char* never : {"    Style", "StyleEx", "AutoCompleteOptions", "ItemIndex",
                            "DropDownCount", "Color", "Text", "ImageIndex", "Indent",
                            "SelectedImageIndex", "OverlayImageIndex", "Caption"})
    EXPECT_FALSE(text.contains(QLatin1Char(' ') + QLatin1String(never) + QStringLiteral(" = ")))
        << never;
}

}  // namespace
