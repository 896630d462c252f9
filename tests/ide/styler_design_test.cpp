// Stylers at design time: the ScrMemo palette page offers them, the inspector links one to an
// editor and edits its collections and character styles, and the editor on the designed form
// colours its text with every change.

#include "designer/item_editors.h"
#include "ide/ide_palette.h"
#include "ide/ide_property_grid.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_published.h"
#include "tests/ide/bound_views_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace orv::idetest {
namespace {

// Looks for one pixel of exactly this colour. Blended edge pixels of text do not count, so a glyph
// must have at least one pixel in the full colour.
bool HasColor(const QImage& Image, const TRect& R, int32_t Color) {
  const QRgb want = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
  // The rectangle is clipped to the picture, so one that lies partly or wholly outside is allowed;
  // wholly outside gives false.
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Image.height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, Image.width()); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
  return false;
}

// A form with an editor and a Pascal styler that are not linked at first. Each test links them,
// changes the styler, and reads the result from the editor's painted pixels.
class StylerDesign : public BoundViews {
protected:
  StylerDesign() {
    FInspector = Inspector;
    FEngine->RegisterScrMemoTab();
    FMemo = new TScrMemo(Form);
    FMemo->SetName(QStringLiteral("ScrMemo1"));
    FMemo->SetParent(Form);
    FMemo->SetBounds(0, 100, 380, 150);
    // The columns used below come from this text: begin fills 0 to 4, the comment with its braces
    // 6 to 13, and end 15 to 17.
    FMemo->Lines()->SetText(QStringLiteral("begin { note } end"));
    FStyler = new TScrPascalMemoStyler(Form);
    FStyler->SetName(QStringLiteral("ScrPascalMemoStyler1"));
    QApplication::processEvents();
  }
  // A missing row is reported here by name, but the test goes on with the negative index.
  int Row(const char* AName) const {
    const int row = FInspector->IndexOfPropertyName(QString::fromLatin1(AName));
    EXPECT_GE(row, 0) << "no row " << AName;
    return row;
  }
  // Types a value into the row's in-place edit and presses Enter, as a user does.
  void Enter(const char* AName, const char* AText) {
    // The in-place edit belongs to the current row, so the row is selected before the edit is
    // fetched.
    FInspector->SetIndex(Row(AName));
    TInspectorEdit* edit = FInspector->InplaceEdit();
    edit->SetFocus();
    // Selects the old text, so that typing replaces it instead of adding to it.
    QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit->Widget(), QString::fromLatin1(AText));
    // Enter is what commits the typed text to the property.
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  // Pending events run first, so the picture includes repaints that the last change only queued.
  QImage Shot() {
    QApplication::processEvents();
    return FMemo->GrabImage();
  }
  // The pixels of columns [From, To) of the first line.
  TRect Cells(int From, int To) const {
    const TRect row = FMemo->RowRect(FMemo->LineToRow(0));
    // With cells 8 pixels wide, Cells(6, 14) starts 50 pixels right of the row's left edge and is
    // 64 wide.
    const int left = row.Left + 2 + From * FMemo->CellWidth();
    return TRect{left, row.Top, left + (To - From) * FMemo->CellWidth(), row.Bottom};
  }
  TIDEInspector* FInspector;
  TScrMemo* FMemo;
  TScrPascalMemoStyler* FStyler;
};

TEST_F(StylerDesign, ThePalettesScrMemoPageOffersBothStylers) {
  TIDERegisteredComps* comps = FEngine->RegisteredComps();
  for (TClass styler : {TScrPascalMemoStyler::StaticClass(), TScrBasicMemoStyler::StaticClass()}) {
    TIDERegisteredComp* comp = comps->FindByClass(styler);
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->Page(), QStringLiteral("ScrMemo"));
  }
  // Only the two concrete stylers are offered; the lookup gives null for a class that is not
  // registered.
  EXPECT_EQ(comps->FindByClass(TScrCustomMemoStyler::StaticClass()), nullptr);
}

TEST_F(StylerDesign, LinkedInTheInspectorTheStylerColoursTheEditorAndItsEditsShowAtOnce) {
  FEngine->SetSelectedComponent(FMemo);
  QApplication::processEvents();
  // Without a styler there is no green, so the green found after linking must come from it.
  EXPECT_FALSE(HasColor(Shot(), Cells(0, 5), clGreen));
  Enter("SyntaxStyles", "ScrPascalMemoStyler1");
  ASSERT_EQ(FMemo->SyntaxStyles(), FStyler);
  EXPECT_TRUE(HasColor(Shot(), Cells(0, 5), clGreen));
  EXPECT_TRUE(HasColor(Shot(), Cells(6, 14), clNavy));

  // The styler's character styles open as sub-properties.
  FEngine->SetSelectedComponent(FStyler);
  QApplication::processEvents();
  const int comment = Row("CommentStyle");
  EXPECT_EQ(FInspector->Values(comment), QStringLiteral("(TCharStyle)"));
  // The sub-properties get rows of their own only once the parent row is open, so this has to come
  // before CommentStyle.TextColor is looked up.
  FInspector->Expand(comment);
  Enter("CommentStyle.TextColor", "clRed");
  EXPECT_EQ(FStyler->CommentStyle()->TextColor(), clRed);
  EXPECT_TRUE(HasColor(Shot(), Cells(6, 14), clRed));
  // A plain setting takes effect the same way: "end" made the line comment marker turns the
  // keyword into a comment.
  Enter("LineComment", "end");
  // Columns 15 to 17 hold the word end. They turn red because the comment style was made red just
  // above.
  EXPECT_TRUE(HasColor(Shot(), Cells(15, 18), clRed));
}

TEST_F(StylerDesign, TheElementStylesOpenInTheCollectionEditor) {
  // Linked directly here, since linking through the inspector has its own test.
  FMemo->SetSyntaxStyles(FStyler);
  FEngine->SetSelectedComponent(FStyler);
  QApplication::processEvents();
  const int row = Row("AllStyles");
  EXPECT_EQ(FInspector->ButtonType(row), btDialog);
  bool shown = false;
  // Queued before CallEditor, which blocks while the editor is modal. The timer fires inside that
  // modal loop and works on the open window.
  QTimer::singleShot(0, [&] {
    // Null if no modal window is up or if it is some other form, and the failure is then reported
    // instead of a null pointer being used.
    auto* form = Is<TfrmCollectionEditor>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form) {
      ADD_FAILURE() << "no collection editor is showing";
      return;
    }
    shown = true;
    QStringList rows;
    for (int i = 0; i < form->lsbItems()->Count(); ++i)
      rows << form->lsbItems()->Items()->Strings(i);
    EXPECT_EQ(rows.join(u'|').toStdString(),
              "0 - Pascal Standard Default|1 - Simple Quote|2 - Double Quote|"
              "3 - Symbols Delimiters|4 - Multi line comment");
    // The first style's font, edited in the editor's own inspector.
    TAdvComponentInspector* items = form->cinItemProperties();
    // The editor opens with its first item already in the inspector, so nothing has to be
    // selected.
    EXPECT_EQ(items->InstanceObject(), FStyler->AllStyles()->Items(0));
    const int font = items->IndexOfPropertyName(QStringLiteral("Font"));
    ASSERT_GE(font, 0);
    // Opens the font so that Font.Color has a row to be found.
    items->Expand(font);
    const int color = items->IndexOfPropertyName(QStringLiteral("Font.Color"));
    ASSERT_GE(color, 0);
    items->SetValue(color, QStringLiteral("clFuchsia"));
    // Closing the editor ends the modal loop and lets CallEditor return.
    QTest::mouseClick(form->btnClose()->Widget(), Qt::LeftButton);
  });
  EXPECT_TRUE(FInspector->CallEditor(row));
  // Proves that the checks in the timer ran; without it, an editor that never opened could pass
  // unnoticed.
  EXPECT_TRUE(shown);
  EXPECT_EQ(FStyler->AllStyles()->Items(0)->FontColor(), clFuchsia);
  // The first style colours begin, so the change made in the editor shows in columns 0 to 4
  // without linking the styler again.
  EXPECT_TRUE(HasColor(Shot(), Cells(0, 5), clFuchsia));
}

}  // namespace
}  // namespace orv::idetest
