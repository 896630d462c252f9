// The property editors opened from the inspector: string lists, colours, fonts and pictures,
// answered through scripted dialogs and synthesized input on their forms.

#include "designer/property_editors.h"
#include "tests/case_names.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "tests/designer/property_grid_fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::inspectortest {
namespace {

// Inspects real controls and opens the editors of their properties. Dialogs of the platform get
// their answer in advance through Dialogs(), and the editors' own forms are driven from
// WhenModalShows; both must be set up before CallEditor, which runs the dialog to its end and
// returns True only for an accepted change.
class PropertyEditors : public testing::Test, public InspectorFixture {
protected:
  PropertyEditors() {
    FMemo = new TMemo(Designed());
    FMemo->SetName(QStringLiteral("Memo1"));
    FMemo->SetParent(Designed());
    FMemo->Lines()->SetText(QStringLiteral("first\r\nsecond"));
  }
  TMemo* FMemo;
};

TEST_F(PropertyEditors, TheStringEditorCountsLinesAndCancelChangesNothing) {
  Inspector()->SetInstance(FMemo);
  const int lines = Row("Lines");
  EXPECT_EQ(Inspector()->ButtonType(lines), btDialog);
  WhenModalShows([](TCustomForm* AForm) {
    auto* form = Is<TfrmStrings>(AForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption().toStdString(), "String List Editor");
    EXPECT_EQ(form->lblCount()->Caption().toStdString(), "2 lines");
    // Empties the dialog's text only. The memo must still have its two lines after Cancel.
    Click(form->btnClear());
    EXPECT_EQ(form->lblCount()->Caption().toStdString(), "0 lines");
    // Typed through the keyboard, so the count has to follow the text's own change event. One line
    // also checks the singular.
    QTest::keyClicks(form->redStrings()->Widget(), QStringLiteral("only"));
    EXPECT_EQ(form->lblCount()->Caption().toStdString(), "1 line");
    Click(form->btnCancel());
  });
  EXPECT_FALSE(Inspector()->CallEditor(lines));
  EXPECT_EQ(FMemo->Lines()->Count(), 2);
  EXPECT_EQ(FMemo->Lines()->Strings(1).toStdString(), "second");
}

TEST_F(PropertyEditors, TheStringEditorWritesTheLinesOnOk) {
  Inspector()->SetInstance(FMemo);
  WhenModalShows([](TCustomForm* AForm) {
    auto* form = Is<TfrmStrings>(AForm);
    form->Strings()->SetText(QStringLiteral("a\r\nb\r\nc"));
    // Called by hand after the text is set from code, so that the count is brought up to date.
    form->redStringsChange(nullptr);
    EXPECT_EQ(form->lblCount()->Caption().toStdString(), "3 lines");
    Click(form->btnOK());
  });
  EXPECT_TRUE(Inspector()->CallEditor(Row("Lines")));
  EXPECT_EQ(FMemo->Lines()->Count(), 3);
  EXPECT_EQ(FMemo->Lines()->Strings(2).toStdString(), "c");
}

TEST_F(PropertyEditors, TheColourEditorStartsAtTheValue) {
  Label1()->SetColor(clRed);
  Inspector()->SetInstance(Label1());
  const int color = Row("Color");
  // The answer picks blue but cancels, so the label must stay red.
  Dialogs()->AnswerColor(clBlue, false);
  EXPECT_FALSE(Inspector()->CallEditor(color));
  EXPECT_EQ(Label1()->Color(), clRed);
  Dialogs()->AnswerColor(clBlue);
  EXPECT_TRUE(Inspector()->CallEditor(color));
  EXPECT_EQ(Label1()->Color(), clBlue);
  // The value is shown as the colour's name, not as a number.
  EXPECT_EQ(Inspector()->Values(color).toStdString(), "clBlue");
  // A double-click on the value opens the editor too.
  Dialogs()->AnswerColor(clLime);
  // The in-place editor serves the current row, so Color has to be made current before the
  // double-click.
  Inspector()->SetIndex(color);
  QTest::mouseDClick(Inspector()->InplaceEdit()->Widget(), Qt::LeftButton);
  EXPECT_EQ(Label1()->Color(), clLime);
}

TEST_F(PropertyEditors, ACancelledFontDialogChangesNothing) {
  Inspector()->SetInstance(Button1());
  // The size is changed in the dialog before it is cancelled, so the dialog must not work on the
  // button's own font.
  Dialogs()->AnswerFont([](TFont* AFont) { AFont->SetSize(30); }, false);
  EXPECT_FALSE(Inspector()->CallEditor(Row("Font")));
  EXPECT_NE(Button1()->Font()->Size(), 30);
}

// The dialog opens on the first selected control's font, and OK gives every selected control
// the chosen one.
TEST_F(PropertyEditors, FontOkOnSeveralControlsAppliesToEach) {
  // The button and the label start with different fonts, so the values seen in the dialog tell
  // whose font it opened on.
  Button1()->Font()->SetName(QStringLiteral("Tahoma"));
  Button1()->Font()->SetSize(9);
  Label1()->Font()->SetName(QStringLiteral("Courier New"));
  Label1()->Font()->SetSize(14);
  Label1()->Font()->SetStyle({fsItalic});
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Label1());
  Inspector()->AddInstance(Button2());
  ASSERT_EQ(Inspector()->InstanceCount(), 3);
  String shownName;
  int shownSize = 0;
  Dialogs()->AnswerFont([&](TFont* AFont) {
    // Noted before the changes below, while the font is still as the dialog received it.
    shownName = AFont->Name();
    shownSize = AFont->Size();
    AFont->SetSize(20);
    AFont->SetStyle({fsBold});
  });
  EXPECT_TRUE(Inspector()->CallEditor(Row("Font")));
  EXPECT_EQ(shownName.toStdString(), "Tahoma");
  EXPECT_EQ(shownSize, 9);
  for (TControl* control : std::initializer_list<TControl*>{Button1(), Label1(), Button2()}) {
    // Read as a published property, so one loop can serve different control classes.
    TFont* font = Is<TFont>(GetObjectProp(control, QStringLiteral("Font")));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Size(), 20) << control->Name().toStdString();
    EXPECT_EQ(font->Style(), TFontStyles{fsBold}) << control->Name().toStdString();
    // The label had Courier New, and the name was not touched in the dialog. Tahoma here shows
    // that the whole font is handed over, not only the attributes that were changed.
    EXPECT_EQ(font->Name().toStdString(), "Tahoma") << control->Name().toStdString();
  }
}

TEST_F(PropertyEditors, TheBaseEditorIsAbstract) {
  TPropertyEditor editor(nullptr);
  EXPECT_THROW(editor.Execute(), EAbstractError);
}

struct TPictureCase {
  const char* Name;
  int Width, Height;
  TRect Expected;  // in the 223 by 223 paint area
};
ORV_CASE_PRINTS_ITS_NAME(TPictureCase)

class PictureEditorPlacement : public testing::TestWithParam<TPictureCase> {};

TEST_P(PictureEditorPlacement, ScalesDownAndCentres) {
  // Has no owner, so the test frees it itself.
  auto* form = new TfrmPicture(nullptr);
  EXPECT_EQ(form->pntImage()->Width(), 223);
  EXPECT_EQ(form->pntImage()->Height(), 223);
  TBitmap bitmap(GetParam().Width, GetParam().Height);
  form->Picture()->SetBitmap(&bitmap);
  EXPECT_EQ(form->ImageRect(), GetParam().Expected);
  form->Free();
}

// A small picture is only centred: (223 - 23) / 2 = 100 and (223 - 41) / 2 = 91. A picture of 446
// by 100 is halved to 223 by 50, and its top is (223 - 50) / 2 = 86, rounded down. The tall case
// is the same with the sides exchanged.
const TPictureCase PictureCases[] = {
    {"SmallStaysItsSize", 23, 41, TRect(100, 91, 123, 132)},
    {"WideIsScaledToTheWidth", 446, 100, TRect(0, 86, 223, 136)},
    {"TallIsScaledToTheHeight", 100, 446, TRect(86, 0, 136, 223)},
};

INSTANTIATE_TEST_SUITE_P(Cases, PictureEditorPlacement, testing::ValuesIn(PictureCases),
                         test::CaseName());

TEST_F(PropertyEditors, SavingNoPictureAsksNothing) {
  auto* form = new TfrmPicture(nullptr);
  EXPECT_EQ(form->Caption().toStdString(), "Picture Editor");
  // With no picture loaded, the save dialog must not open; an empty log proves that nothing was
  // asked.
  form->btnSaveClick(nullptr);
  EXPECT_EQ(Dialogs()->Log().size(), 0);
  form->Free();
}

TEST_F(PropertyEditors, ABitmapPropertyOpensWithTheBitmapFilter) {
  auto* button = new TBitBtn(Designed());
  button->SetName(QStringLiteral("BitBtn1"));
  button->SetParent(Designed());
  button->Glyph()->SetSize(4, 4);
  Inspector()->SetInstance(button);
  WhenModalShows([](TCustomForm* AForm) {
    auto* form = Is<TfrmPicture>(AForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->opdImage()->Filter().toStdString(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(form->svdImage()->Filter().toStdString(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(form->Picture()->Width(), 4);
    // Clear followed by Cancel: the glyph keeps its width of 4, so the form edits a picture of its
    // own.
    Click(form->btnClear());
    Click(form->btnCancel());
  });
  EXPECT_FALSE(Inspector()->CallEditor(Row("Glyph")));
  EXPECT_EQ(button->Glyph()->Width(), 4);
}

// A glyph loaded through the picture editor is written with the button and read back; a strip
// of square images tells how many images it holds.
struct TGlyphCase {
  const char* Name;
  int Width, Height;
  // The count set on the button before loading, and the one expected after it.
  int NumGlyphsBefore, NumGlyphsAfter;
};
ORV_CASE_PRINTS_ITS_NAME(TGlyphCase)

class GlyphThroughThePictureEditor : public testing::TestWithParam<TGlyphCase>,
                                     public InspectorFixture {};

TEST_P(GlyphThroughThePictureEditor, IsSavedAndReadBack) {
  const TGlyphCase& c = GetParam();
  QTemporaryDir folder;
  const String file = folder.filePath(QStringLiteral("strip.bmp"));
  {
    TBitmap strip(c.Width, c.Height);
    for (int x = 0; x < c.Width; ++x)
      for (int y = 0; y < c.Height; ++y)
        strip.Pixels().setPixelColor(x, y, QColor(x * 3 % 256, y * 7 % 256, (x + y) % 256));
    strip.SaveToFile(file);
  }
  auto* button = new TBitBtn(Designed());
  button->SetName(QStringLiteral("BitBtn1"));
  button->SetParent(Designed());
  button->SetNumGlyphs(c.NumGlyphsBefore);
  Inspector()->SetInstance(button);
  // Queued beforehand, because the Load button asks for the file while the picture form is still
  // open.
  Dialogs()->AnswerFile({file});
  WhenModalShows([](TCustomForm* AForm) {
    auto* form = Is<TfrmPicture>(AForm);
    ASSERT_NE(form, nullptr);
    Click(form->btnLoad());
    Click(form->btnOK());
  });
  ASSERT_TRUE(Inspector()->CallEditor(Row("Glyph")));
  EXPECT_EQ(button->Glyph()->Width(), c.Width);
  EXPECT_EQ(button->NumGlyphs(), c.NumGlyphsAfter);

  TMemoryStream stream;
  stream.WriteComponent(button);
  // Checks the text form for the glyph's data, so that the later comparison rests on a picture
  // that was really written.
  EXPECT_TRUE(ObjectBinaryToText(stream.Bytes()).contains(QLatin1String("Glyph.Data")));
  auto* reopened = new TBitBtn(Designed());
  // Writing left the position at the end, so the stream is rewound before reading.
  stream.SetPosition(0);
  stream.ReadComponent(reopened);
  EXPECT_EQ(reopened->NumGlyphs(), c.NumGlyphsAfter);
  // Both images are brought to one format, so that pixels are compared and not the way they are
  // stored.
  EXPECT_EQ(reopened->Glyph()->Image().convertToFormat(QImage::Format_RGB32),
            button->Glyph()->Image().convertToFormat(QImage::Format_RGB32));
}

// The count is width divided by height where that comes out even: 32 / 16 = 2 and 64 / 16 = 4. A
// single square gives 1 and replaces the earlier 2. As 40 is not a multiple of 16, that picture is
// no strip and the 2 stays.
const TGlyphCase GlyphCases[] = {
    {"OneSquareImage", 16, 16, 2, 1},
    {"TwoImages", 32, 16, 1, 2},
    {"FourImages", 64, 16, 1, 4},
    {"NoStripKeepsTheCount", 40, 16, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, GlyphThroughThePictureEditor, testing::ValuesIn(GlyphCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::inspectortest
