// The Controls, Forms, Menus and Graphics libraries' later members end to end: actions and their
// links, hints, drag image lists, dock zones, the application's help, exception and top-most
// handling, menu properties and the pop-up list, and the shared images of pictures, run by the
// GUI runner offscreen.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/images.h"
#include "platform/rtl/exceptions.h"

#include <QMenu>

#include "platform/gui/menus.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs Pascal scripts through the GUI runner and compares their printed lines with the expected
// text. What a script can show by itself stands as a row of the table, run by one parameterized
// test. The separate tests add a C++ callback for what must come from the host: an exception
// thrown in C++, window messages sent to a control, a direct call of MeasureItem. Those callbacks
// reach the script's objects through the global Application and the Name the script assigned, so a
// name changed on one side must be changed on the other.
class ControlsFormsScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(ControlsFormsScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  // A script that fails may stop before its later PrintLn calls. Both checks are EXPECT, so the
  // error text is reported together with the output that is missing because of it.
  EXPECT_EQ(run.Error.toStdString(), "");
  // The whole output is compared, line ends included, so a row must list each printed line in
  // order and close the last one with \n.
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// Each row holds a name, the script, the answers for dialogs and the exact output. Expected
// numbers follow from the sizes the script sets. In DockTreeSplitsTheSiteAmongItsClients the site
// is 200 wide, so two clients split it at 100 and the first zone prints "0 100";
// ExpandZoneLimit(60) then makes A 60 wide, which leaves B a size of 140 starting at 60. In
// ControlCanvasTextFlagsFollowTheControlsReading, 130 is 128 + 2, and dropping the reading flag
// 128 leaves 2. Changing a size in a script means working its printed values out again.
const TPrintCase ControlsFormsCases[] = {
    // The application's BiDiMode, Handle and AllowTesting take what a script assigns.
    {"ApplicationMembersAScriptAssigns",
     "uses Classes, Forms, Controls;\n"
     "begin Application.BiDiMode := bdRightToLeft; PrintLn(Application.BiDiMode = bdRightToLeft);\n"
     "  Application.Handle := 4242; PrintLn(Application.Handle);\n"
     "  Application.AllowTesting := False; PrintLn(Application.AllowTesting);\n"
     "  Application.BiDiMode := bdLeftToRight; Application.Handle := 0;\n"
     "  Application.AllowTesting := True; end.",
     "", "True\n4242\nFalse\n"},
    // A control's canvas keeps the right-to-left reading flag only while the control reads so,
    // which no control here does: the flag goes, the others stay.
    {"ControlCanvasTextFlagsFollowTheControlsReading",
     "uses Forms, Controls, Graphics;\n"
     "var F, C;\n"
     "begin F := TForm.Create(nil); C := F.Canvas;\n"
     "  C.TextFlags := 130; C.UpdateTextFlags; PrintLn(C.TextFlags);\n"
     "  C.TextFlags := 4; C.UpdateTextFlags; PrintLn(C.TextFlags); F.Free; end.",
     "", "2\n4\n"},
    {"ControlFollowsItsActionAndClickExecutesIt",
     "uses Forms, StdCtrls, Controls, Menus;\n"
     "var F, B, A, P;\n"
     "procedure Run(Sender); begin PrintLn('run ' + Sender.Caption); end;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  A := TControlAction.Create(F); A.Caption := 'Save'; A.OnExecute := 'Run';\n"
     "  B.Action := A; PrintLn(B.Caption); A.Enabled := False; PrintLn(B.Enabled);\n"
     "  A.Enabled := True; B.Click; PrintLn(B.Action = A);\n"
     "  P := TPopupMenu.Create(F); A.DropdownMenu := P; A.EnableDropdown := True;\n"
     "  PrintLn(A.DropdownMenu = P); P.Free; PrintLn(A.DropdownMenu = nil);\n"
     "  B.Action := nil; PrintLn(B.Action = nil); F.Free; end.",
     "", "Save\nFalse\nrun Save\nTrue\nTrue\nTrue\nTrue\n"},
    {"GlassFrameOfAForm",
     "uses Forms, StdCtrls;\n"
     "var F, B, G;\n"
     "begin F := TForm.Create(nil); F.ClientHeight := 100; B := TButton.Create(F);\n"
     "  B.Parent := F; B.SetBounds(10, 5, 40, 20); G := F.GlassFrame;\n"
     "  G.Top := 30; PrintLn(G.FrameExtended); G.Enabled := True; PrintLn(G.FrameExtended);\n"
     "  PrintLn(G.IntersectsControl(B)); B.Top := 50; PrintLn(G.IntersectsControl(B));\n"
     "  G := TGlassFrame.Create(F); G.SheetOfGlass := True; F.GlassFrame := G; G.Free;\n"
     "  PrintLn(F.GlassFrame.SheetOfGlass); F.Free; end.",
     "", "False\nTrue\nTrue\nFalse\nTrue\n"},
    {"PopupParentsAndThePopupList",
     "uses Forms;\n"
     "var F, G, H;\n"
     "begin F := TForm.Create(nil); G := TForm.Create(nil); H := TForm.Create(nil);\n"
     "  G.RecreateAsPopup(F.Handle); PrintLn(G.PopupParent = F); F.Free;\n"
     "  PrintLn(G.PopupParent = nil);\n"
     "  PrintLn(Application.AddPopupForm(G)); PrintLn(Application.AddPopupForm(H));\n"
     "  Application.RemovePopupForm(G); PrintLn(Application.AddPopupForm(H));\n"
     "  Application.RemovePopupForm(H); G.Free; H.Free; end.",
     "", "True\nTrue\n0\n1\n1\n"},
    {"FormFlagsAndApplicationSettingsAreKept",
     "uses System, Forms, StdCtrls;\n"
     "var F, B;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  F.DropTarget := True; PrintLn(F.DropTarget); F.ActiveOleControl := B;\n"
     "  PrintLn(F.ActiveOleControl = B); B.Free; PrintLn(F.ActiveOleControl = nil);\n"
     "  PrintLn(Application.AutoDragDocking); Application.DialogHandle := F.Handle;\n"
     "  PrintLn(Application.DialogHandle = F.Handle); Application.DialogHandle := 0;\n"
     "  Application.ModalPopupMode := pmAuto; PrintLn(Application.ModalPopupMode);\n"
     "  Application.ModalPopupMode := pmNone; Application.BiDiKeyboard := 'he';\n"
     "  PrintLn(Application.BiDiKeyboard + Application.NonBiDiKeyboard + '.');\n"
     "  PrintLn(Application.PopupControlWnd); PrintLn(Application.Icon.Empty);\n"
     "  B := TCustomActiveForm.Create(nil); PrintLn(B.ClassName); B.Free; F.Free; end.",
     "", "True\nTrue\nTrue\nTrue\nTrue\n1\nhe.\n0\nTrue\nTCustomActiveForm\n"},
    {"ApplicationEventsReachScriptRoutines",
     "uses Forms;\n"
     "function Help(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;\n"
     "begin PrintLn('help ' + IntToStr(Command) + ' ' + IntToStr(Data)); CallHelp := False;\n"
     "  Result := True; end;\n"
     "procedure MainHandle(var Handle: HWND); begin Handle := 99; end;\n"
     "begin Application.OnHelp := 'Help'; PrintLn(Application.HelpContext(12));\n"
     "  Application.OnGetMainFormHandle := 'MainHandle'; PrintLn(Application.MainFormHandle);\n"
     "  Application.OnHelp := nil; Application.OnGetMainFormHandle := nil;\n"
     "  PrintLn(Application.MainFormHandle); end.",
     "", "help 1 12\nTrue\n99\n0\n"},
    {"ApplicationMethodsWithoutAWindowOfTheirOwn",
     "uses Forms, StdCtrls, Messages;\n"
     "var F, B, M;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  Application.CreateHandle; Application.DoApplicationIdle;\n"
     "  Application.HookSynchronizeWakeup; Application.UnhookSynchronizeWakeup;\n"
     "  Application.NormalizeTopMosts; Application.NormalizeAllTopMosts;\n"
     "  Application.RestoreTopMosts; Application.RestoreTopMosts;\n"
     "  PrintLn(Application.ExecuteAction(nil)); PrintLn(Application.UpdateAction(nil));\n"
     "  M := 0; Application.HintMouseMessage(B, M); PrintLn(M.Msg);\n"
     "  Application.ControlDestroyed(B); PrintLn(Screen.SaveFocusedList.Count); F.Free; end.",
     "", "False\nFalse\n0\n0\n"},
    {"AutomaticHotkeysAreGivenOnRequest",
     "uses Forms, Menus;\n"
     "var F, M, A, B, C;\n"
     "begin F := TForm.Create(nil); M := TMainMenu.Create(F);\n"
     "  A := M.CreateMenuItem; A.Caption := 'File'; M.Items.Add(A); PrintLn(A.Owner = M);\n"
     "  B := M.CreateMenuItem; B.Caption := 'Format'; M.Items.Add(B);\n"
     "  C := M.CreateMenuItem; C.Caption := '&Edit'; M.Items.Add(C);\n"
     "  PrintLn(M.Items.RethinkHotkeys); PrintLn(A.Caption + ' ' + B.Caption + ' ' + C.Caption);\n"
     "  PrintLn(M.Items.RethinkHotkeys); M.AutoHotkeys := maManual; C := TMenuItem.Create(F);\n"
     "  C.Caption := 'Help'; M.Items.Add(C); PrintLn(M.Items.RethinkHotkeys); PrintLn(C.Caption);\n"
     "  M.AutoHotkeys := maAutomatic; M.Items.AutoHotkeys := maManual;\n"
     "  PrintLn(M.Items.RethinkHotkeys); M.Items.AutoHotkeys := maParent;\n"
     "  PrintLn(M.Items.RethinkHotkeys); PrintLn(C.Caption); PrintLn(M.AutoLineReduction);\n"
     "  F.Free; end.",
     "", "True\nTrue\n&File F&ormat &Edit\nFalse\nFalse\nHelp\nFalse\nTrue\n&Help\n0\n"},
    {"MenuCharactersHelpContextsAndPopups",
     "uses Forms, Menus, Messages;\n"
     "var F, M, Sub, Item, W;\n"
     "procedure Opening(Sender); begin PrintLn('opening ' + Sender.Caption); end;\n"
     "begin F := TForm.Create(nil); M := TMainMenu.Create(F);\n"
     "  Sub := TMenuItem.Create(F); Sub.Caption := '&View'; Sub.HelpContext := 7;\n"
     "  Sub.OnClick := 'Opening'; M.Items.Add(Sub);\n"
     "  Item := TMenuItem.Create(F); Item.Caption := 'Zoo&m'; Sub.Add(Item);\n"
     "  PrintLn(M.DispatchPopup(Sub.Handle)); PrintLn(M.DispatchPopup(Sub.Handle + 1000));\n"
     "  PrintLn(M.GetHelpContext(Item.Command, True)); PrintLn(M.GetHelpContext(99999, True));\n"
     "  W := 0; M.ProcessMenuChar(W); PrintLn(W.Result);\n"
     "  W.User := 'v'; W.Menu := 0; M.ProcessMenuChar(W); PrintLn(W.Result);\n"
     "  W.User := 'm'; W.Menu := Sub.Handle; M.ProcessMenuChar(W); PrintLn(W.Result);\n"
     "  M.WindowHandle := F.Handle; PrintLn(M.WindowHandle = F.Handle); M.SetOle2MenuHandle(3);\n"
     "  F.Free; end.",
     "", "opening &View\nTrue\nFalse\n7\n0\n0\n131072\n131072\nTrue\n"},
    {"MenuReadingOrderFollowsTheForm",
     "uses Forms, Menus;\n"
     "var F, M;\n"
     "begin F := TForm.Create(nil); M := TPopupMenu.Create(F); PrintLn(M.IsRightToLeft);\n"
     "  F.BiDiMode := 1; M.ParentBiDiModeChanged; PrintLn(M.BiDiMode);\n"
     "  M.BiDiMode := 0; PrintLn(M.ParentBiDiMode); F.BiDiMode := 1;\n"
     "  M.ParentBiDiModeChanged; PrintLn(M.BiDiMode); M.ParentBiDiMode := True;\n"
     "  PrintLn(M.IsRightToLeft); F.Free; end.",
     "", "False\n1\nFalse\n0\nTrue\n"},
    {"PopupListAndShortCutStack",
     "uses Forms, Menus, Classes;\n"
     "var F, P, N, I;\n"
     "begin F := TForm.Create(nil); N := PopupList.Count; P := TPopupMenu.Create(F);\n"
     "  PrintLn(PopupList.Count - N); PrintLn(PopupList.Window); P.Free;\n"
     "  PrintLn(PopupList.Count - N); I := TMenuItem.Create(F); ShortCutItems.ClearItem(I);\n"
     "  PrintLn(ShortCutItems <> nil); F.Free; end.",
     "", "1\n0\n0\nTrue\n"},
    {"GetDIBGivesBuffersOfTheSizesGetDIBSizesReports",
     "uses Graphics;\n"
     "var B, I, S, Info, Bits;\n"
     "begin B := TBitmap.Create; B.SetSize(3, 2); I := 0; S := 0;\n"
     "  GetDIBSizes(B.Handle, I, S); PrintLn(GetDIB(B.Handle, 0, Info, Bits));\n"
     "  PrintLn(Length(Info) = I); PrintLn(Length(Bits) = S); PrintLn(S > 0);\n"
     "  Info := 'x'; PrintLn(GetDIB(0, 0, Info, Bits)); PrintLn(Length(Info)); B.Free; end.",
     "", "True\nTrue\nTrue\nTrue\nFalse\n0\n"},
    {"HintComponentsShowTheirWindows",
     "uses System, Forms, Controls, Types;\n"
     "var H, W, T, Plain;\n"
     "begin H := TBalloonHint.Create(nil); H.Title := 'Tip'; H.Description := 'Saves the part';\n"
     "  H.ShowHint; PrintLn(H.ShowingHint); H.HideHint; PrintLn(H.ShowingHint);\n"
     "  W := TCustomHintWindow.Create(nil); W.HintParent := H; W.AutoSize;\n"
     "  PrintLn(W.Width > 40); PrintLn(W.Title + '/' + W.Description + '/' + IntToStr(W.ImageIndex));\n"
     "  Plain := TCustomHint.Create(nil); Plain.Description := 'Saves the part'; Plain.ImageIndex := 2;\n"
     "  T := TCustomHintWindow.Create(nil); T.HintParent := Plain;\n"
     "  T.AutoSize; PrintLn(W.Height > T.Height); PrintLn(T.ImageIndex);\n"
     "  W.PositionAt(Point(100, 100)); PrintLn(W.PopAbove); PrintLn(W.Top);\n"
     "  T := TCustomHintShowHideThread.Create(W, H); T.ResumeWork; PrintLn(W.Visible);\n"
     "  T.HideHint; PrintLn(W.Visible); T.Free; H.Free; PrintLn(W.HintParent = nil);\n"
     "  W.Free; Plain.Free; end.",
     "", "True\nFalse\nTrue\nTip/Saves the part/-1\nTrue\n2\nFalse\n100\nTrue\nFalse\nTrue\n"},
    {"WindowRoutinesOnControlsAndCanvases",
     "uses Forms, StdCtrls, Controls, Graphics, Messages, Types;\n"
     "var F, B, Bmp;\n"
     "begin F := TForm.Create(nil); F.Color := clLime; B := TButton.Create(F); B.Parent := F;\n"
     "  B.SetBounds(0, 0, 20, 10); Bmp := TBitmap.Create; Bmp.SetSize(30, 20);\n"
     "  PerformEraseBackground(B, Bmp.Canvas.Handle); PrintLn(Bmp.Canvas.Pixels[5, 5]);\n"
     "  PrintLn(Bmp.Canvas.Pixels[25, 15] = clLime);\n"
     "  MoveWindowOrg(Bmp.Canvas.Handle, 10, 10); Bmp.Canvas.Pixels[1, 1] := clRed;\n"
     "  PrintLn(Bmp.Canvas.Pixels[1, 1] = clRed);\n"
     "  PrintLn(InitWndProc(B.Handle, WM_GETTEXTLENGTH, 0, 0) = Length(B.Caption));\n"
     "  PrintLn(InitWndProc(0, WM_GETTEXTLENGTH, 0, 0)); PrintLn(SendAppMessage(1024, 0, 0));\n"
     "  PerformBufferedPrintClient(B.Handle, Rect(0, 0, 5, 5)); PerformEraseBackground(B, 0);\n"
     "  Bmp.Free; F.Free; end.",
     "", "65280\nFalse\nTrue\nTrue\n0\n0\n"},
    // The erase paints the parent's own background behind the control, from where the control
    // stands and no bigger than it: a form's OnPaint, a control bar's gradient down its band.
    {"EraseBackgroundPaintsTheParentsOwnPainting",
     "uses Forms, StdCtrls, Controls, Graphics, ExtCtrls, Types;\n"
     "var F, B, Bar, P, Bmp, Top, Bottom;\n"
     "procedure Painted(Sender: TObject);\n"
     "begin F.Canvas.Brush.Color := clRed; F.Canvas.FillRect(Rect(0, 0, 100, 50));\n"
     "  F.Canvas.Brush.Color := clBlue; F.Canvas.FillRect(Rect(100, 0, 200, 50)); end;\n"
     "begin F := TForm.Create(nil); F.Color := clLime; F.OnPaint := 'Painted';\n"
     "  B := TButton.Create(F); B.Parent := F; B.SetBounds(90, 10, 20, 10);\n"
     "  Bmp := TBitmap.Create; Bmp.SetSize(30, 20); Bmp.Canvas.Brush.Color := clYellow;\n"
     "  Bmp.Canvas.FillRect(Rect(0, 0, 30, 20)); PerformEraseBackground(B, Bmp.Canvas.Handle);\n"
     "  PrintLn(Bmp.Canvas.Pixels[5, 5] = clRed); PrintLn(Bmp.Canvas.Pixels[15, 5] = clBlue);\n"
     "  PrintLn(Bmp.Canvas.Pixels[15, 15] = clYellow);\n"
     "  PrintLn(Bmp.Canvas.Pixels[25, 5] = clYellow);\n"
     "  B.SetBounds(90, 60, 20, 10); Bmp.Canvas.FillRect(Rect(0, 0, 30, 20));\n"
     "  PerformEraseBackground(B, Bmp.Canvas.Handle); PrintLn(Bmp.Canvas.Pixels[5, 5] = clLime);\n"
     "  Bar := TControlBar.Create(F); Bar.Parent := F; Bar.SetBounds(0, 80, 200, 100);\n"
     "  Bar.Color := clLime; Bar.DrawingStyle := dsGradient; Bar.GradientStartColor := clRed;\n"
     "  Bar.GradientEndColor := clBlue; P := TPanel.Create(F); P.Parent := Bar;\n"
     "  P.SetBounds(20, 2, 60, 40); Bmp.SetSize(P.Width, P.Height);\n"
     "  PerformEraseBackground(P, Bmp.Canvas.Handle);\n"
     "  Top := Bmp.Canvas.Pixels[30, 3]; Bottom := Bmp.Canvas.Pixels[30, 20];\n"
     "  PrintLn(Top <> Bottom); PrintLn(Top <> clLime); PrintLn(Bottom <> clLime);\n"
     "  PrintLn((Top and 255) > (Top shr 16)); PrintLn((Bottom shr 16) > (Bottom and 255));\n"
     "  Bmp.Free; F.Free; end.",
     "", "True\nTrue\nTrue\nTrue\nTrue\nTrue\nTrue\nTrue\nTrue\nTrue\n"},
    // The application's handler answers: a setting change asks OnSettingChange for its result,
    // a help request OnHelp; a message it does not handle gives 0.
    {"SendAppMessageReachesTheApplicationsHandler",
     "uses Forms, Controls, Messages;\n"
     "function Help(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;\n"
     "begin PrintLn('help ' + IntToStr(Command) + ' ' + IntToStr(Data)); CallHelp := False;\n"
     "  Result := True; end;\n"
     "procedure Changed(Sender: TObject; Flag: Integer; Section: string; var Result: Integer);\n"
     "begin PrintLn('setting ' + IntToStr(Flag) + ' [' + Section + ']'); Result := Flag * 2; end;\n"
     "begin Application.OnSettingChange := 'Changed'; Application.OnHelp := 'Help';\n"
     "  PrintLn(SendAppMessage(WM_SETTINGCHANGE, 21, 0));\n"
     "  PrintLn(SendAppMessage(CM_INVOKEHELP, 1, 77));\n"
     "  PrintLn(SendAppMessage(WM_USER, 1, 2)); Application.OnSettingChange := '';\n"
     "  Application.OnHelp := ''; PrintLn(SendAppMessage(WM_SETTINGCHANGE, 21, 0)); end.",
     "", "setting 21 []\n42\nhelp 1 77\n1\n0\n0\n"},
    {"DragImageFollowsTheDrag",
     "uses Forms, Controls, Graphics, ImgList, Types;\n"
     "var F, L, Bmp, P;\n"
     "begin F := TForm.Create(nil); F.SetBounds(50, 60, 200, 100); F.Show;\n"
     "  L := TImageList.Create(F); Bmp := TBitmap.Create; Bmp.SetSize(16, 16);\n"
     "  L.Add(Bmp, nil); Bmp.Free; PrintLn(L.BeginDrag(F.Handle, 5, 5));\n"
     "  PrintLn(L.SetDragImage(3, 0, 0)); PrintLn(L.SetDragImage(0, 4, 6));\n"
     "  PrintLn(L.BeginDrag(F.Handle, 10, 10)); PrintLn(L.Dragging);\n"
     "  P := L.GetHotSpot; PrintLn(IntToStr(P.X) + ',' + IntToStr(P.Y));\n"
     "  PrintLn(L.DragMove(20, 30)); L.HideDragImage; L.ShowDragImage;\n"
     "  PrintLn(L.DragLock(0, 300, 300)); L.DragUnlock; PrintLn(L.EndDrag);\n"
     "  PrintLn(L.EndDrag); PrintLn(L.DragMove(1, 1)); L.DragCursor := crDrag;\n"
     "  PrintLn(L.DragCursor = crDrag); F.Free; end.",
     "", "False\nFalse\nTrue\nTrue\nTrue\n4,6\nTrue\nTrue\nTrue\nFalse\nFalse\nTrue\n"},
    {"DockTreeSplitsTheSiteAmongItsClients",
     "uses Forms, ExtCtrls, Controls, Types;\n"
     "var F, A, B, T, Z;\n"
     "begin F := TForm.Create(nil); F.DockSite := True; F.ClientWidth := 200;\n"
     "  F.ClientHeight := 100; A := TPanel.Create(F); A.SetBounds(0, 0, 50, 50);\n"
     "  B := TPanel.Create(F); B.SetBounds(120, 0, 50, 50);\n"
     "  A.ManualDock(F); B.ManualDock(F); T := TDockTree.Create(F); Z := T.TopZone;\n"
     "  PrintLn(Z.ChildCount); PrintLn(Z.VisibleChildCount); Z := Z.FirstVisibleChild;\n"
     "  PrintLn(Z.ChildControl = A); PrintLn(IntToStr(Z.LimitBegin) + ' ' + IntToStr(Z.ZoneLimit));\n"
     "  Z.ExpandZoneLimit(60); Z.Update; PrintLn(IntToStr(A.Width) + 'x' + IntToStr(A.Height));\n"
     "  Z := Z.NextVisible; PrintLn(Z.ChildControl = B); PrintLn(Z.LimitSize); Z.Update;\n"
     "  PrintLn(B.Left); PrintLn(Z.PrevVisible.ChildControl = A); PrintLn(Z.NextVisible = nil);\n"
     "  T.PaintSite(0); T.Free; F.Free; end.",
     "", "2\n2\nTrue\n0 100\n60x100\nTrue\n140\n60\nTrue\nTrue\n"},
    {"PanningWindowMarksAPan",
     "uses Forms, Controls;\n"
     "var F, P;\n"
     "begin F := TForm.Create(nil); P := Mouse.CreatePanningWindow; Mouse.PanningWindow := P;\n"
     "  PrintLn(Mouse.IsPanning); PrintLn(P.StartPanning(0, nil));\n"
     "  PrintLn(P.StartPanning(0, F)); PrintLn(Mouse.IsPanning); PrintLn(P.GetIsPanning);\n"
     "  F.Free; PrintLn(P.GetIsPanning); P.StartPanning(0, P); P.StopPanning;\n"
     "  PrintLn(Mouse.IsPanning); P.Free; PrintLn(Mouse.PanningWindow = nil); end.",
     "", "False\nFalse\nTrue\nTrue\nTrue\nFalse\nFalse\nTrue\n"},
    {"HintMessagesAndMouseActivation",
     "uses Forms, Controls, Windows;\n"
     "var F, H, M;\n"
     "begin F := TForm.Create(nil); H := THintWindow.Create(F); M := 0;\n"
     "  PrintLn(H.IsHintMsg(M)); PrintLn(M.message); M.message := $0201;\n"
     "  PrintLn(H.IsHintMsg(M)); M.message := $000F; PrintLn(H.IsHintMsg(M)); F.Free; end.",
     "", "False\n0\nTrue\nFalse\n"},
    {"MetafileCanvasRecordsIntoTheMetafile",
     "uses Graphics, Types;\n"
     "var M, C;\n"
     "begin M := TMetafile.Create; M.SetSize(40, 30);\n"
     "  C := TMetafileCanvas.CreateWithComment(M, 0, 'Orvantis', 'a box');\n"
     "  C.Brush.Color := clRed; C.FillRect(Rect(0, 0, 20, 20)); C.Free;\n"
     "  PrintLn(M.CreatedBy + '/' + M.Description); PrintLn(M.Width > 0);\n"
     "  C := TMetafileCanvas.Create(M, 0); C.Free; M.Free;\n"
     "  try TMetafileCanvas.Create(nil, 0); except PrintLn('refused'); end; end.",
     "", "Orvantis/a box\nTrue\nrefused\n"},
};

// Exceptions the application shows go to standard error with a full stop; a script exception
// object reaches ShowException, and one raised by the host reaches an OnException routine.
TEST(ControlsFormsEvents, ExceptionsReachTheApplicationAndItsRoutines) {
  // This run needs no callback, since the script calls ShowException itself. The second call
  // passes nil and must add nothing.
  const TGuiScriptRun shown = RunGuiScript(
      "uses Forms, SysUtils;\n"
      "var E;\n"
      "begin E := Exception.Create('bad input'); Application.ShowException(E); E.Free;\n"
      "  Application.ShowException(nil); end.");
  // One line for two calls: the message of E with its full stop, and no line for nil.
  EXPECT_EQ(shown.Error.toStdString(), "bad input.\n");
  // Here the script only binds its two routines and shows a form; the callback then plays the host
  // and sets off both events while the routines can still be called.
  const TGuiScriptRun handled = RunGuiScript(
      "uses Forms, SysUtils;\n"
      "var F;\n"
      "procedure Failed(Sender, E);\n"
      "begin PrintLn('caught ' + E.Message); end;\n"
      "procedure Changed(Sender: TObject; Flag: Integer; Section: string; var Result: Integer);\n"
      "begin PrintLn(Section + ' ' + IntToStr(Flag)); Result := 7; end;\n"
      "begin Application.OnException := 'Failed'; Application.OnSettingChange := 'Changed';\n"
      "  F := TForm.Create(nil); F.Name := 'EventsForm'; F.Show; end.",
      "", [](TFormRunner&) {
        // HandleException is given only the sender, so it has to take the exception from the one
        // being handled. The call therefore must stay inside the catch block, and a real throw is
        // needed to get there.
        try {
          // A C++ exception object, not one made by the script: its text must still arrive as
          // E.Message in the routine Failed.
          throw EConvertError(QStringLiteral("not a number"));
        } catch (...) {
          Application->HandleException(Application);
        }
        // The script routine writes 7 to its var parameter Result, and that must come back as the
        // return value. The flag 5 and the section "intl" go the other way, into the routine.
        EXPECT_EQ(Application->SettingChange(5, QStringLiteral("intl")), 7);
        // Application is a global object and not part of the script, while both handlers lead to
        // routines of this script. Clearing them here keeps a later event from calling into a
        // script that has ended.
        Application->OnException = {};
        Application->OnSettingChange = {};
      });
  // Unlike the first run, nothing goes to standard error: with OnException bound, the routine gets
  // the exception in place of the default message.
  EXPECT_EQ(handled.Error.toStdString(), "");
  // The order follows the callback, the exception first and the setting change second. Changed
  // prints the section before the flag, hence "intl 5".
  EXPECT_EQ(handled.Output.toStdString(), "caught not a number\nintl 5\n");
}

// A click on an inactive form asks OnMouseActivate; "AndEat" keeps the click from the control.
TEST(ControlsFormsEvents, MouseActivateMaySwallowTheClick) {
  // Two forms are needed. G is shown after F and takes the activation, which leaves F, the form
  // with the button and the OnMouseActivate handler, inactive for the first click.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, StdCtrls, Controls;\n"
      "var F, B, G;\n"
      "procedure Activate(Sender: TObject; Button: TMouseButton; Shift: TShiftState;\n"
      "  X, Y, HitTest: Integer; var MouseActivate: TMouseActivate);\n"
      "begin PrintLn('activate ' + IntToStr(HitTest)); MouseActivate := maActivateAndEat; end;\n"
      "procedure Down(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);\n"
      "begin PrintLn('down'); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'ActivateForm'; B := TButton.Create(F);\n"
      "  B.Name := 'Target'; B.Parent := F; F.OnMouseActivate := 'Activate';\n"
      "  B.OnMouseDown := 'Down'; F.Show;\n"
      "  G := TForm.Create(Application); G.Show; end.",
      "", [](TFormRunner&) {
        // Asked for as TWinControl because the test only sends it messages and needs nothing that
        // belongs to a button.
        auto* button = ShownControl<TWinControl>("ActivateForm", "Target");
        // A failed ASSERT leaves only this callback, not the test, so the checks after the run
        // still take place and report the missing output too.
        ASSERT_NE(button, nullptr);
        // The script created the form with Application as its owner, so that is where it is found
        // by name.
        auto* form = Is<TCustomForm>(Application->FindComponent(QStringLiteral("ActivateForm")));
        // The starting condition of the test: on a form that is already active, the click would
        // not ask the handler and "activate 1" would be missing for another reason.
        ASSERT_FALSE(form->Active());
        // MakeLong packs the position, x in the low word and y in the high word: (3, 3) gives 3 *
        // 65536 + 3 = 196611. This press must print "activate 1" and no "down", because the
        // handler answers maActivateAndEat.
        button->Perform(WM_LBUTTONDOWN, 0, MakeLong(3, 3));
        // The release completes the first click, so the second press below does not arrive with
        // the button still held.
        button->Perform(WM_LBUTTONUP, 0, MakeLong(3, 3));
        // Once the form is active the click goes through without asking.
        form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
        // Makes sure that the message above took effect. If the form were still inactive, the next
        // press would be asked about and swallowed like the first.
        ASSERT_TRUE(form->Active());
        // The same press at the same point as before, so the form's activation is the only thing
        // that differs. Now OnMouseDown must run and print "down".
        button->Perform(WM_LBUTTONDOWN, 0, MakeLong(3, 3));
        button->Perform(WM_LBUTTONUP, 0, MakeLong(3, 3));
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // One line from each click. A second "down" would mean that the first press was not swallowed,
  // and a second "activate 1" that an active form was asked as well. The 1 is the hit test value
  // HTCLIENT, a point in the client area.
  EXPECT_EQ(run.Output.toStdString(), "activate 1\ndown\n");
}

// A script routine bound to OnMeasureItem sizes an owner-drawn item: the platform receives the
// Width and Height it wrote.
TEST(ControlsFormsEvents, MeasureItemRoutineSizesTheItem) {
  // Declared outside the callback, because the checks on them come after the run. They start at 0,
  // so a callback that stops early at an ASSERT leaves values that fail those checks.
  int width = 0, height = 0;
  // Nothing in the script opens the menu. It binds Measure to the item and shows the form, and the
  // callback then asks for the size directly, so no menu has to appear on the screen.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Menus, Graphics;\n"
      "var F, P, I;\n"
      "procedure Measure(Sender: TObject; ACanvas: TCanvas; var Width, Height: Integer);\n"
      "begin PrintLn(IntToStr(Width) + ' ' + IntToStr(Height)); Width := 120; Height := 18;\n"
      "end;\n"
      "begin F := TForm.Create(Application); F.Name := 'MeasureItemForm';\n"
      "  P := TPopupMenu.Create(F); P.OwnerDraw := True; I := TMenuItem.Create(F); I.Name := 'OpenItem';\n"
      "  I.Caption := 'Open'; I.OnMeasureItem := 'Measure'; P.Items.Add(I); F.Show; end.",
      "", [&](TFormRunner&) {
        // The form is looked up through Application, its owner, by the Name set in the script.
        auto* form =
            Is<TCustomForm>(Application->FindComponent(QStringLiteral("MeasureItemForm")));
        ASSERT_NE(form, nullptr);
        // The item is created with the form as its owner and only added to the popup menu, so the
        // form finds it by name. This is why the script gives it the name OpenItem but leaves the
        // menu unnamed.
        auto* item = Is<TMenuItem>(form->FindComponent(QStringLiteral("OpenItem")));
        ASSERT_NE(item, nullptr);
        // MeasureItem wants a canvas, and a small bitmap supplies one without a window or an open
        // menu. Its 10 by 10 size has no effect on the result, since Measure does not use ACanvas.
        // The bitmap owns the canvas and so must live until the call below is over.
        TBitmap canvasOwner(10, 10);
        // Starting values that differ from each other and from the 120 and 18 the routine writes,
        // so a result that was never written back, or was written to the wrong one of the two,
        // shows in the checks.
        width = 7;
        height = 9;
        // Both sizes go in by reference. The routine's var parameters must write through to these
        // locals, by way of the script's own Integer values.
        item->MeasureItem(canvasOwner.Canvas(), width, height);
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // The width becomes 120 only if the value assigned in the script came all the way back; 7 would
  // mean that the routine did not run or that its result was lost.
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 18);
  // Measure prints the sizes it was handed before it changes them. The check asks only that
  // something was printed, which shows that the routine ran, and leaves the incoming values open.
  EXPECT_FALSE(run.Output.isEmpty());
}

// Makes one test out of each row of the table, so a new row is run without further code.
// GoogleTest needs the names that CaseName supplies to be unique within the suite and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(EndToEnd, ControlsFormsScripts, ::testing::ValuesIn(ControlsFormsCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
