// The Controls, Forms, Menus and Graphics libraries' later members end to end: actions and their
// links, hints, drag image lists, dock zones, the application's help, exception and top-most
// handling, menu properties and the pop-up list, and the shared images of pictures, run by the
// GUI runner offscreen.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TPrintCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
void PrintTo(const TPrintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class ControlsFormsScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(ControlsFormsScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TPrintCase Cases[] = {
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
};

// Exceptions the application shows go to standard error with a full stop; a script exception
// object reaches ShowException, and one raised by the host reaches an OnException routine.
TEST(ControlsFormsEvents, ExceptionsReachTheApplicationAndItsRoutines) {
  const TGuiScriptRun shown = RunGuiScript(
      "uses Forms, SysUtils;\n"
      "var E;\n"
      "begin E := Exception.Create('bad input'); Application.ShowException(E); E.Free;\n"
      "  Application.ShowException(nil); end.");
  EXPECT_EQ(shown.Error.toStdString(), "bad input.\n");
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
        try {
          throw EConvertError(QStringLiteral("not a number"));
        } catch (...) {
          Application->HandleException(Application);
        }
        EXPECT_EQ(Application->SettingChange(5, QStringLiteral("intl")), 7);
        Application->OnException = {};
        Application->OnSettingChange = {};
      });
  EXPECT_EQ(handled.Error.toStdString(), "");
  EXPECT_EQ(handled.Output.toStdString(), "caught not a number\nintl 5\n");
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ControlsFormsScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TPrintCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
