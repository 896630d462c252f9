// The inspector control driven by synthesized input: the up-down drag, the drop-down list and
// its place on the screen, typing that preselects the first match, the splitter's limits, the
// row height, the check box and the name dictionary file.

#include "platform/classes/inifiles.h"
#include "platform/gui/stdctrls.h"
#include "tests/designer/property_grid_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::inspectortest {
namespace {

class InspectorControl : public testing::Test, public InspectorFixture {
protected:
  // The InspectorFixture base is constructed before this body runs, so the host form is shown and
  // the root is set by the time Button1 becomes the inspected instance. A test that needs another
  // instance replaces it.
  InspectorControl() { Inspector()->SetInstance(Button1()); }
  // The client point of a row's value cell.
  TPoint ValuePoint(int Row) const {
    const TRect r = Inspector()->ItemRect(Row);
    return {Inspector()->Splitter() + 20, r.Top + r.Height() / 2};
  }
};

TEST_F(InspectorControl, TheDefaultFontGivesRowsOfSixteenPixels) {
  EXPECT_EQ(Inspector()->Font()->Height(), -11);
  EXPECT_EQ(Inspector()->ItemHeight(), 16);
  // Only the font height changes here. The rows follow it from 16 to 30 pixels without any further
  // call, and so do the popup's rows, so popup sizes computed from ItemHeight stay in step with
  // the inspector.
  Inspector()->Font()->SetHeight(-20);
  EXPECT_EQ(Inspector()->ItemHeight(), 30);
  EXPECT_EQ(Inspector()->Popup()->ItemHeight(), 30);
}

TEST_F(InspectorControl, TheUpDownButtonDragsTheValue) {
  const int left = Select("Left");
  TInspectorButton* button = Inspector()->InplaceButton();
  ASSERT_TRUE(button->Visible());
  EXPECT_EQ(button->ButtonType(), btUpDown);
  const int middle = button->Height() / 2;
  QWidget* w = button->Widget();
  // The press point is the origin of the drag. The later moves keep x at 4 and change only y, so
  // the vertical distance alone decides the value.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, middle));
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(button->Cursor(), crInspectorUpDown);
  // Five pixels up from the press raises the fixture's Left of 8 to 13, one unit for each pixel,
  // and shows it in the edit.
  QTest::mouseMove(w, QPoint(4, middle - 5));
  EXPECT_EQ(Inspector()->InplaceEdit()->Text().toStdString(), "13");
  // The distance is measured from the press and not from the previous move: 12 pixels up gives 8 +
  // 12 = 20, where adding to the 13 already shown would give 25.
  QTest::mouseMove(w, QPoint(4, middle - 12));
  EXPECT_EQ(Inspector()->InplaceEdit()->Text().toStdString(), "20");
  // While the button is held only the edit's text follows the mouse. The component keeps its old
  // value until the release writes the final one, so a drag makes a single change.
  EXPECT_EQ(Button1()->Left(), 8);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(4, middle - 12));
  EXPECT_EQ(Button1()->Left(), 20);
  EXPECT_EQ(button->Cursor(), crDefault);
  EXPECT_EQ(Inspector()->Values(left).toStdString(), "20");
}

TEST_F(InspectorControl, TheDropDownShowsAtMostEightRowsBelowTheRow) {
  const int row = Select("ModalResult");
  Click(Inspector()->InplaceButton());
  TInspectorPopup* popup = Inspector()->Popup();
  ASSERT_TRUE(Inspector()->DroppedDown());
  EXPECT_EQ(popup->Items()->Count(), 15);
  // Fifteen entries exceed the limit of eight rows, so the height is that of eight rows and 2
  // pixels more: 8 * 16 + 2 = 130 with the default font.
  EXPECT_EQ(popup->Height(), 8 * popup->ItemHeight() + 2);
  EXPECT_EQ(popup->VisibleRows(), 8);
  const TPoint rowBottom = Inspector()->ClientToScreen({0, Inspector()->ItemRect(row).Bottom});
  // The list overlaps the last 2 pixels of its row, and its left edge lines up with the splitter,
  // so it sits under the value column only.
  EXPECT_EQ(popup->Top(), rowBottom.Y - 2);
  EXPECT_EQ(popup->Left(), Inspector()->ClientToScreen({Inspector()->Splitter(), 0}).X);
  EXPECT_GE(popup->Width(), Inspector()->ClientWidth() - Inspector()->Splitter());
  // The current value is the chosen entry; Down and Enter take the next one.
  EXPECT_EQ(popup->Items()->Strings(popup->ItemIndex()).toStdString(), "mrNone");
  // The keys go to the in-place edit and not to the popup, so the edit has to pass them on while
  // the list is open. Down moves from mrNone to mrOk, and Enter closes the list and writes the
  // entry.
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Down);
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Return);
  EXPECT_FALSE(Inspector()->DroppedDown());
  EXPECT_EQ(Button1()->ModalResult(), mrOk);
}

TEST_F(InspectorControl, AFewValuesMakeAShortList) {
  Select("Visible");
  // Alt+Down opens the list from the keyboard. Without the modifier, Down in a closed row moves to
  // the next row instead.
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Inspector()->DroppedDown());
  EXPECT_EQ(Inspector()->Popup()->Items()->Count(), 2);
  // Below the limit of eight the height follows the number of entries: two rows of 16 pixels and 2
  // more make 34.
  EXPECT_EQ(Inspector()->Popup()->Height(), 2 * Inspector()->ItemHeight() + 2);
  // Escape closes it and changes nothing, even after moving to the other entry.
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Up);
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Escape);
  EXPECT_FALSE(Inspector()->DroppedDown());
  EXPECT_TRUE(Button1()->Visible());
}

TEST_F(InspectorControl, NearTheScreensBottomTheDropDownOpensUpwards) {
  const TRect screen = Screen->DesktopRect();
  const int row = Row("ModalResult");
  // The row is selected before its position is measured, because selecting a row that is out of
  // view scrolls the list and moves the row's rectangle.
  Inspector()->SetIndex(row);
  // The row's bottom 20 pixels above the screen's.
  const int rowBottom = Inspector()->ClientToScreen({0, Inspector()->ItemRect(row).Bottom}).Y;
  // The host is shifted by the distance that puts the row's bottom 20 pixels above the screen's.
  // With a screen bottom of 768 and a row bottom of 300, it moves by 768 - 20 - 300 = 448 and the
  // row ends at 748. The 20 pixels left cannot hold a list of eight rows.
  Host()->SetTop(Host()->Top() + screen.Bottom - 20 - rowBottom);
  Inspector()->OpenDropDown();
  TInspectorPopup* popup = Inspector()->Popup();
  ASSERT_TRUE(popup->IsOpen());
  const TRect r = Inspector()->ItemRect(row);
  const TPoint rowTop = Inspector()->ClientToScreen({0, r.Top});
  // Opened upwards, the list ends exactly at the row's top, without the 2 pixel overlap it has
  // when it opens downwards.
  EXPECT_EQ(popup->Top() + popup->Height(), rowTop.Y);
  EXPECT_LE(popup->Top() + popup->Height(), screen.Bottom);
  Inspector()->CloseDropDown(false);
}

TEST_F(InspectorControl, TypingPreselectsTheFirstEntryContainingTheText) {
  Inspector()->SetSelectFirstMatch(true);
  // With sfTop the match is also scrolled to the top of the list as far as the list's length
  // allows, which the TopIndex check below depends on.
  Inspector()->SetSelectFirstMatchMode(sfTop);
  Select("ModalResult");
  TInspectorEdit* edit = Inspector()->InplaceEdit();
  edit->SetFocus();
  // Ctrl+A selects the old text so that the typing replaces it. Without it the letters would be
  // added to "mrNone" and the search text would no longer be "AL".
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("AL"));
  PressKey(edit, Qt::Key_Down, Qt::AltModifier);
  TInspectorPopup* popup = Inspector()->Popup();
  ASSERT_TRUE(popup->IsOpen());
  // "mrAll" is the first to contain "al" in any case.
  EXPECT_EQ(popup->Items()->Strings(popup->ItemIndex()).toStdString(), "mrAll");
  // The list cannot scroll past its last full page. With 15 entries and 8 visible rows the top
  // index is at most 7, so a match at index 3 would come to the top, while one at index 10 would
  // leave the top at 7.
  EXPECT_EQ(popup->TopIndex(), std::min(popup->ItemIndex(),
                                        popup->Items()->Count() - popup->VisibleRows()));
  // Escape restores the row's value.
  PressKey(edit, Qt::Key_Escape);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(edit->Text().toStdString(), "mrNone");
  EXPECT_EQ(Button1()->ModalResult(), mrNone);
}

TEST_F(InspectorControl, AClickInTheListTakesTheEntry) {
  Select("ModalResult");
  Inspector()->OpenDropDown();
  TInspectorPopup* popup = Inspector()->Popup();
  // The middle of the third entry: two whole rows and half of another, 2 * 16 + 8 = 40 with the
  // default font. Index 2 is mrCancel, after mrNone and mrOk.
  const int y = 2 * popup->ItemHeight() + popup->ItemHeight() / 2;
  Click(popup, {10, y});
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(Button1()->ModalResult(), mrCancel);
}

TEST_F(InspectorControl, ScrollingMovesTheRowsAndTheEditorsWithThem) {
  // Five rows of height leave far more properties than fit, so that there is something to scroll.
  Inspector()->SetHeight(5 * Inspector()->ItemHeight());
  Select("Caption");
  const int editTop = Inspector()->InplaceEdit()->Top();
  Inspector()->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Inspector()->TopIndex(), 1);
  // One line down moves the selected row up by one row height. The in-place edit has to move by
  // the same amount or it would cover a different row.
  EXPECT_EQ(Inspector()->InplaceEdit()->Top(), editTop - Inspector()->ItemHeight());
  Inspector()->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  // The bottom position shows a full last page and does not put the last row on top: 40 rows with
  // 5 visible would stop at 35.
  EXPECT_EQ(Inspector()->TopIndex(), Inspector()->ItemCount() - Inspector()->VisibleRowCount());
  Inspector()->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Inspector()->TopIndex(), 0);
  // Selecting a row out of view brings it in.
  Inspector()->SetIndex(Inspector()->ItemCount() - 1);
  // The two checks together say that the last row's index lies in the half-open range from
  // TopIndex to TopIndex plus the visible rows.
  EXPECT_GE(Inspector()->ItemCount() - 1, Inspector()->TopIndex());
  EXPECT_LT(Inspector()->ItemCount() - 1,
            Inspector()->TopIndex() + Inspector()->VisibleRowCount());
}

TEST_F(InspectorControl, AColourRowShowsItsSwatchAndTheSplitterItsLines) {
  Label1()->SetColor(clRed);
  Inspector()->SetInstance(Label1());
  const int color = Row("Color");
  // Another row is selected so that the in-place edit and button do not cover the Color row, which
  // then paints its own value. The scrolling comes afterwards, because selecting a row can itself
  // change the top index.
  Inspector()->SetIndex(Row("Caption"));
  Inspector()->SetTopIndex(color);
  const QImage picture = Inspector()->GrabImage();
  const TRect r = Inspector()->ItemRect(color);
  // The swatch: a square from 2 pixels into the value cell, outlined, filled with the colour.
  const int middle = r.Top + r.Height() / 2;
  // One pixel past the splitter, two of margin and four into the square, which is clear of the
  // outline. With the splitter at 100 this samples x = 107.
  const QColor swatch = picture.pixelColor(Inspector()->Splitter() + 1 + 2 + 4, middle);
  EXPECT_EQ(swatch, QColor(Qt::red));
  // The classic splitter: a shadow line left of a highlight line.
  const QColor shadow = picture.pixelColor(Inspector()->Splitter() - 1, middle);
  const QColor light = picture.pixelColor(Inspector()->Splitter(), middle);
  EXPECT_LT(shadow.lightness(), light.lightness());
  // The value's text is drawn in navy somewhere in the cell.
  bool navy = false;
  // The search starts one row height right of the splitter to pass the swatch, and both loop
  // conditions stop it at the first hit.
  for (int x = Inspector()->Splitter() + r.Height(); x < r.Right && !navy; ++x)
    for (int y = r.Top; y < r.Bottom && !navy; ++y) {
      const QColor c = picture.pixelColor(x, y);
      // Smoothed text seldom has the exact colour, so the test takes a range. Pure navy (0, 0,
      // 128) passes, while a white background fails on red and green, and black fails on blue.
      navy = c.blue() > 80 && c.red() < 60 && c.green() < 60;
    }
  EXPECT_TRUE(navy);
}

TEST_F(InspectorControl, TheSplitterKeepsWithinItsLimits) {
  EXPECT_EQ(Inspector()->Splitter(), 100);
  const int y = Inspector()->ItemRect(0).Top + 4;
  // The pointer goes to x = 5, but the splitter stops at its lower limit of 32.
  MouseDrag(Inspector(), {100, y}, {5, y});
  EXPECT_EQ(Inspector()->Splitter(), 32);
  // This drag has to start at 32, where the previous one left the splitter. The upper limit leaves
  // 48 pixels for the values, so a client width of 250 would stop it at 202.
  MouseDrag(Inspector(), {32, y}, {Inspector()->ClientWidth() - 2, y});
  EXPECT_EQ(Inspector()->Splitter(), Inspector()->ClientWidth() - 48);
  // The grab may be a pixel beside the line. The splitter then lands on the pointer's position:
  // moving it by the distance dragged would end at 119 and not at 120.
  MouseDrag(Inspector(), {Inspector()->Splitter() + 1, y}, {120, y});
  EXPECT_EQ(Inspector()->Splitter(), 120);
  // A value set from outside keeps the same limits.
  Inspector()->SetSplitter(2);
  EXPECT_EQ(Inspector()->Splitter(), 32);
  Inspector()->SetSplitter(10000);
  EXPECT_EQ(Inspector()->Splitter(), Inspector()->ClientWidth() - 48);
  // A narrower control pulls the splitter in.
  Inspector()->SetWidth(150);
  EXPECT_EQ(Inspector()->Splitter(), Inspector()->ClientWidth() - 48);
}

TEST_F(InspectorControl, TypedTextWaitsForEnterAndEscapeDropsIt) {
  Select("Caption");
  TInspectorEdit* edit = Inspector()->InplaceEdit();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("Go"));
  // Typing changes only the edit's text. The component still has the caption the fixture gave it.
  EXPECT_EQ(Button1()->Caption().toStdString(), "OK");
  PressKey(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->Text().toStdString(), "OK");
  // Escape has put "OK" back into the edit, so the text is selected again before the second
  // attempt replaces it.
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("Go"));
  PressKey(edit, Qt::Key_Return);
  EXPECT_EQ(Button1()->Caption().toStdString(), "Go");
}

TEST_F(InspectorControl, LeavingARowAppliesItsTextWhenItAutoApplies) {
  Select("Caption");
  TInspectorEdit* edit = Inspector()->InplaceEdit();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("Moved"));
  // Down leaves the row and no Enter is pressed. Neither this test nor the fixture turns on
  // automatic applying, so this also checks that it is the default.
  PressKey(edit, Qt::Key_Down);
  EXPECT_EQ(Button1()->Caption().toStdString(), "Moved");
  EXPECT_EQ(Inspector()->Index(), Row("Caption") + 1);
}

TEST_F(InspectorControl, ARefusedCharacterBeepsAndIsDropped) {
  // The handler returns false for a digit, which refuses that key alone. The keys after it still
  // arrive, so "a1b" becomes "ab".
  Inspector()->OnValidateChar = TValidateCharEvent(
      [](TObject*, TObject*, int, QChar& Key) { return !Key.isDigit(); }, nullptr);
  Select("Caption");
  TInspectorEdit* edit = Inspector()->InplaceEdit();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("a1b"));
  EXPECT_EQ(edit->Text().toStdString(), "ab");
  // The beep goes through the dialog provider, so the scripted one installed by the fixture can
  // record it.
  EXPECT_TRUE(Dialogs()->Log().contains(QStringLiteral("beep")));
}

TEST_F(InspectorControl, TheCheckBoxWritesTheBoolean) {
  Inspector()->SetCheckBoxes(true);
  Select("Visible");
  TInspectorCheckBox* check = Inspector()->InplaceCheckBox();
  ASSERT_TRUE(check->Visible());
  EXPECT_TRUE(check->Checked());
  // Without a point the click lands in the middle of the check box. It writes the value at once,
  // with no Enter, and the box then shows the new state.
  Click(check);
  EXPECT_FALSE(Button1()->Visible());
  EXPECT_FALSE(check->Checked());
}

TEST_F(InspectorControl, ADialogRowNeverWritesTypedTextAndCtrlEnterOpensItsEditor) {
  Select("Font");
  EXPECT_EQ(Inspector()->InplaceButton()->ButtonType(), btDialog);
  // The answer is queued before the key press, because the font dialog is asked for while the key
  // is being handled. Pending falling to zero shows that the answer was used.
  Dialogs()->AnswerFont([](TFont* AFont) { AFont->SetSize(20); });
  PressKey(Inspector()->InplaceEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Button1()->Font()->Size(), 20);
  EXPECT_EQ(Dialogs()->Pending(), 0);
}

// A double click on a row's value runs its action; where that action moves the focus (the IDE
// shows a new event handler in its code editor), the press that ends the double click leaves it
// there instead of taking it back for the value's edit.
TEST_F(InspectorControl, ADoubleClickOnTheValueLeavesTheFocusWhereItsActionPutIt) {
  auto* other = new TEdit(Host());
  other->SetParent(Host());
  // The second edit starts at y = 400, just below the inspector, so the two do not overlap.
  other->SetBounds(0, 400, 100, 20);
  Select("Font");
  TInspectorEdit* edit = Inspector()->InplaceEdit();
  ASSERT_TRUE(edit->Visible());
  // The scripted answer plays the part of an action that moves the focus: it runs while the row's
  // editor is open.
  Dialogs()->AnswerFont([&](TFont*) { other->SetFocus(); });
  QTest::mouseDClick(edit->Widget(), Qt::LeftButton, {}, QPoint(4, edit->Height() / 2));
  // Events still queued by the double click are handled first, so that a late focus change would
  // show in the checks.
  QCoreApplication::processEvents();
  EXPECT_EQ(Dialogs()->Pending(), 0) << "the double click opened the row's editor";
  EXPECT_TRUE(other->Focused()) << "the value's edit took the focus back";
}

TEST_F(InspectorControl, TheNameDictionaryTranslatesBothWays) {
  QTemporaryDir folder;
  const String file = folder.filePath(QStringLiteral("dict.ini"));
  {
    TMemIniFile ini(file);
    ini.WriteString(QStringLiteral("GOIDICT"), QStringLiteral("Caption"),
                    QStringLiteral("Beschriftung"));
    ini.WriteString(QStringLiteral("GOIDICT"), QStringLiteral("mrOk"), QStringLiteral("Gut"));
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral("1"));
    // TMemIniFile keeps its changes in memory, so they must be written to disk before the
    // inspector opens the same file.
    ini.UpdateFile();
  }
  Inspector()->SetDictionaryFile(file);
  // Rows are still found by their real property name once a dictionary is loaded. Names gives the
  // translated text, while Items keeps the original.
  const int caption = Row("Caption");
  EXPECT_EQ(Inspector()->Names(caption).toStdString(), "Beschriftung");
  EXPECT_EQ(Inspector()->Items()->Strings(caption).toStdString(), "Caption");
  // A value typed as its display text is written as its name; values show translated.
  Enter("ModalResult", QStringLiteral("gut"));
  // The typed "gut" differs in case from the dictionary's "Gut" and is still turned back into mrOk
  // before it is written.
  EXPECT_EQ(Button1()->ModalResult(), mrOk);
  EXPECT_EQ(Inspector()->Values(Row("ModalResult")).toStdString(), "Gut");
  TStringList values;
  Inspector()->GetValuesList(Row("ModalResult"), &values);
  EXPECT_GE(values.IndexOf(QStringLiteral("Gut")), 0);

  // Written back, the file keeps its other sections and reads the same.
  Inspector()->Dictionary()->SetValues(QStringLiteral("Left"), QStringLiteral("Links"));
  Inspector()->SaveDictionary(file);
  // A second inspector reads the file afresh, so the checks below see what was saved and not what
  // the first one holds in memory.
  TAdvComponentInspector other(nullptr);
  other.SetDictionaryFile(file);
  EXPECT_EQ(other.Dictionary()->Values(QStringLiteral("Left")).toStdString(), "Links");
  // Lookups ignore case in both directions: "caption" finds the entry for Caption, and "LINKS"
  // leads back to Left.
  EXPECT_EQ(other.Dictionary()->Values(QStringLiteral("caption")).toStdString(),
            "Beschriftung");
  EXPECT_EQ(other.TranslateBack(QStringLiteral("LINKS")).toStdString(), "Left");
  // Empty text has no entry and stays empty.
  EXPECT_EQ(other.TranslateForDisplay(String()).toStdString(), "");
  TMemIniFile reread(file);
  // Saving must replace only the dictionary's own section. The Other section was never the
  // inspector's and has to survive.
  EXPECT_EQ(reread.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), String())
                .toStdString(),
            "1");
}

}  // namespace
}  // namespace orv::inspectortest
