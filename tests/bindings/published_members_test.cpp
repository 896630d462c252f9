// What scripts reach through published properties and events: the members a class inherits
// from registered ancestors (with classes registered from type information or not), the hint,
// cursor, help and pointer-event members every control publishes, data modules and
// collections made by scripts.

#include "platform/classes/typinfo.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/bindings/binding_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;

// A bitmap sized through Width and Height and painted through its canvas's brush, pen, font
// and copy mode: the canvas object is a descendant of the registered TCanvas.
constexpr const char* BitmapCanvasScript =
    "uses Graphics, Types;\n"
    "var B, S;\n"
    "begin\n"
    "  B := TBitmap.Create;\n"
    "  B.Width := 20;\n"
    "  S := IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ';\n"
    "  B.Height := 10;\n"
    "  B.Canvas.Brush.Color := clRed;\n"
    "  B.Canvas.Pen.Color := clBlue;\n"
    "  B.Canvas.Font.Size := 14;\n"
    "  B.Canvas.CopyMode := cmSrcCopy;\n"
    "  B.Canvas.FillRect(Rect(0, 0, 5, 5));\n"
    "  B.Canvas.MoveTo(0, 8); B.Canvas.LineTo(20, 8);\n"
    "  Result := S + IntToStr(B.Width) + 'x' + IntToStr(B.Height) + ' ' +\n"
    "    IntToStr(B.Canvas.Pixels[2, 2]) + ' ' + IntToStr(B.Canvas.Pixels[10, 8]) + ' ' +\n"
    "    IntToStr(B.Canvas.Pixels[10, 2]) + ' ' + IntToStr(B.Canvas.Font.Size) + ' ' +\n"
    "    IntToStr(B.Canvas.CopyMode);\n"
    "  B.Free;\n"
    "end.\n";

TEST(PublishedMembers, ABitmapsCanvasOffersItsBrushPenFontAndCopyMode) {
  // The results read in order. Width alone gives 20x0, and Height then makes it 20x10. Pixel (2,2)
  // lies inside the filled 5 by 5 square, so it is clRed, 255. Pixel (10,8) lies on the pen's
  // line, so it is clBlue, $FF0000 or 16711680. Pixel (10,2) was never painted and shows the white
  // ground, 16777215. Then come the font size and cmSrcCopy, $CC0020 or 13369376.
  const QString expected = QStringLiteral("20x0 20x10 255 16711680 16777215 14 13369376");
  EXPECT_EQ(VarToStr(RunScript(BitmapCanvasScript)), expected);
  // The same script runs again with the last argument set, which the editor tests call autoLoad.
  // Both ways of making the classes known to the script must give the same text, so one expected
  // string serves both runs.
  EXPECT_EQ(VarToStr(RunScript(BitmapCanvasScript, slPascal, false, true)), expected);
}

TEST(PublishedMembers, AnEmptyBitmapKeepsTheSideThatWasSet) {
  // Each side is stored by itself. With Height 7 and no Width the bitmap reads 0 by 7 and counts
  // as empty. Width 3 gives it an area, so Empty turns False. Setting Width back to 0 must leave
  // Height at 7 rather than clear both sides.
  EXPECT_EQ(VarToStr(RunScript("uses Graphics; var B; begin B := TBitmap.Create;"
                               " B.Height := 7; Result := IntToStr(B.Width) + ' ' +"
                               " IntToStr(B.Height) + ' ' + VarToStr(B.Empty); B.Width := 3;"
                               " Result := Result + ' ' + VarToStr(B.Empty); B.Width := 0;"
                               " Result := Result + ' ' + IntToStr(B.Height); B.Free; end.")),
            QStringLiteral("0 7 True False 7"));
}

// Hint, cursor and help members, and the pointer events, on a button of a form; the events
// are fired by the messages the control answers.
constexpr const char* ControlMembersScript =
    "uses Forms, StdCtrls, Controls, Messages;\n"
    "var F, B, Log, Answer;\n"
    "procedure Entered(Sender: TObject); begin Log := Log + 'enter;'; end;\n"
    "procedure Gone(Sender: TObject); begin Log := Log + 'leave;'; end;\n"
    "procedure Popup(Sender: TObject; MousePos: TPoint; var Handled: Boolean);\n"
    "begin if MousePos <> nil then Log := Log + 'popup;'; Handled := True; end;\n"
    "begin\n"
    "  Log := '';\n"
    "  F := TForm.Create(nil);\n"
    "  B := TButton.Create(F); B.Parent := F;\n"
    "  B.Hint := 'Press here'; B.Cursor := crHandPoint; B.HelpContext := 12;\n"
    "  B.OnMouseEnter := 'Entered'; B.OnMouseLeave := 'Gone'; B.OnContextPopup := 'Popup';\n"
    "  B.Perform(CM_MOUSEENTER, 0, 0); B.Perform(CM_MOUSELEAVE, 0, 0);\n"
    "  Answer := B.Perform(WM_CONTEXTMENU, 0, 0); Log := Log + IntToStr(Answer);\n"
    "  Result := B.Hint + '|' + IntToStr(B.Cursor) + '|' + IntToStr(B.HelpContext) + '|' +\n"
    "    IntToStr(B.HelpType) + '|' + Log;\n"
    "  F.Free;\n"
    "end.\n";

TEST(PublishedMembers, AButtonTakesHintCursorHelpAndPointerEvents) {
  // The script never sets HelpType, so the 1 after the context number 12 is the value that goes
  // with help by context. The last 1 is what Perform returned for WM_CONTEXTMENU. The script's
  // handler sets its var parameter Handled to True, and that has to travel back through the event
  // into the message's result. The popup entry is logged just when MousePos arrives as an object
  // and not as nil.
  EXPECT_EQ(VarToStr(RunScript(ControlMembersScript)),
            QStringLiteral("Press here|-21|12|1|enter;leave;popup;1"));
  EXPECT_EQ(VarToStr(RunScript(ControlMembersScript, slPascal, false, true)),
            QStringLiteral("Press here|-21|12|1|enter;leave;popup;1"));
}

TEST(PublishedMembers, AHelpKeywordTurnsTheHelpTypeToKeywords) {
  // HelpType follows whichever help member was set last. HelpKeyword turns it to 0 and the later
  // HelpContext turns it back to 1, so the two readings join to 01.
  EXPECT_EQ(VarToStr(RunScript("uses Forms, Controls; var F; begin F := TForm.Create(nil);"
                               " F.HelpKeyword := 'setup'; Result := IntToStr(F.HelpType);"
                               " F.HelpContext := 3; Result := Result + IntToStr(F.HelpType);"
                               " F.Free; end.")),
            QStringLiteral("01"));
}

// Every control kind a user puts on a form publishes what the platform publishes on it.
TEST(PublishedMembers, ControlsPublishHintCursorHelpAndPointerEvents) {
  // The check asks the class's type information, so no control is created and no window is needed.
  // A new control kind joins the check by adding its StaticClass here.
  const TClass classes[] = {
      TButton::StaticClass(),   TEdit::StaticClass(),     TLabel::StaticClass(),
      TMemo::StaticClass(),     TCheckBox::StaticClass(), TRadioButton::StaticClass(),
      TListBox::StaticClass(),  TComboBox::StaticClass(), TGroupBox::StaticClass(),
      TPanel::StaticClass(),    TImage::StaticClass(),    TPaintBox::StaticClass(),
      TForm::StaticClass(),     TBitBtn::StaticClass(),   TSpeedButton::StaticClass(),
      TTreeView::StaticClass(), TListView::StaticClass(), TTrackBar::StaticClass(),
      TProgressBar::StaticClass()};
  // Each class is tried with all eight names. The checks do not stop at the first miss, and the
  // message gives class and member, so one run lists every gap.
  for (TClass cls : classes)
    for (const char* name : {"Hint", "Cursor", "HelpType", "HelpKeyword", "HelpContext",
                             "OnMouseEnter", "OnMouseLeave", "OnContextPopup"})
      EXPECT_TRUE(IsPublishedProp(cls, QLatin1String(name))) << cls->ClassName().toStdString()
                                                             << "." << name;
}

TEST(PublishedMembers, ADataModuleRunsOnDestroyAndIsListedOnTheScreen) {
  // Log is first assigned while the module lives, giving "1 Data1;". Free then runs Gone, which
  // still reads the name through Sender, so OnDestroy has to fire before the module loses its
  // name. The count read after Free is 0, which shows that the module took itself off the Screen's
  // list.
  EXPECT_EQ(VarToStr(RunScript(
                "uses Classes, Forms;\n"
                "var D, Log;\n"
                "procedure Gone(Sender); begin Log := Log + 'gone ' + Sender.Name; end;\n"
                "begin\n"
                "  D := TDataModule.Create(nil); D.Name := 'Data1';\n"
                "  Log := IntToStr(Screen.DataModuleCount) + ' ' + Screen.DataModules[0].Name +\n"
                "    ';';\n"
                "  D.OnDestroy := 'Gone';\n"
                "  D.Free;\n"
                "  Result := Log + ';' + IntToStr(Screen.DataModuleCount);\n"
                "end.\n")),
            QStringLiteral("1 Data1;gone Data1;0"));
}

TEST(PublishedMembers, ADataModuleFreedByItsOwnerRunsOnDestroyOnce) {
  // The script frees just the owner O, which takes D with it. Log starts empty and each call adds
  // "gone;", so a handler run twice on the way down would show as "gone;gone;" and one never run
  // as an empty text.
  EXPECT_EQ(VarToStr(RunScript(
                "uses Classes;\n"
                "var O, D, Log;\n"
                "procedure Gone(Sender: TObject); begin Log := Log + 'gone;'; end;\n"
                "begin\n"
                "  Log := ''; O := TComponent.Create(nil); D := TDataModule.Create(O);\n"
                "  D.OnDestroy := 'Gone'; O.Free; Result := Log;\n"
                "end.\n")),
            QStringLiteral("gone;"));
}

TEST(PublishedMembers, ACollectionMadeByAScriptHoldsCollectionItems) {
  // The collection is made without naming an item class, so Add has to fall back on
  // TCollectionItem. Index and ID both count from 0, which gives the second item 1 and 1 beside a
  // Count of 2. The comparison with C checks that the item refers to the very collection that made
  // it. Result is complete before C.Free, which ends the items too.
  EXPECT_EQ(VarToStr(RunScript("uses System, Classes; var C, I; begin C := TCollection.Create; C.Add;"
                               " I := C.Add; Result := I.ClassName + ' ' + IntToStr(C.Count) +"
                               " ' ' + IntToStr(I.Index) + ' ' + IntToStr(I.ID) + ' ' +"
                               " VarToStr(I.Collection = C); C.Free; end.")),
            QStringLiteral("TCollectionItem 2 1 1 True"));
}

}  // namespace
}  // namespace orv
