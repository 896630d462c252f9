// The CommDlg library's functions on their record wrappers, driven by Pascal scripts through the
// GUI runner offscreen, their dialogs answered from an answer file.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TCommDlgCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TCommDlgCase)

class CommDlgScripts : public ::testing::TestWithParam<TCommDlgCase> {};

TEST_P(CommDlgScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TCommDlgCase CommDlgCases[] = {
    // A variable holding 0 runs the function on an all-zero record, which is refused for its
    // size, and comes back as a new wrapper of that record.
    {"ZeroRecordRefusedForItsSize",
     "uses System, CommDlg;\n"
     "var R;\n"
     "begin R := 0; PrintLn(GetOpenFileName(R)); PrintLn(CommDlgExtendedError);\n"
     "  PrintLn(R.ClassName + ' ' + IntToStr(R.lStructSize) + ' ' + IntToStr(R.Flags) + ' '\n"
     "    + IntToStr(R.nFileOffset) + ' ' + IntToStr(R.FlagsEx)); end.",
     "", "False\n1\ntagOFNWWrapper 0 0 0 0\n"},
    // The A form takes only A wrappers: a W wrapper, a number naming no object and a wrapper of
    // another record all count as no record.
    {"WrapperOfTheWrongClassCountsAsNone",
     "uses System, CommDlg;\n"
     "var R, C;\n"
     "begin R := 0; GetOpenFileName(R); R.lStructSize := 88; R.nFilterIndex := 2;\n"
     "  PrintLn(GetOpenFileNameA(R)); PrintLn(R.ClassName + ' ' + IntToStr(R.lStructSize));\n"
     "  R := 12345; PrintLn(GetSaveFileName(R)); PrintLn(R.ClassName);\n"
     "  C := 0; ChooseColor(C); PrintLn(PrintDlg(C)); PrintLn(C.ClassName); end.",
     "", "False\ntagOFNAWrapper 0\nFalse\ntagOFNWWrapper\nFalse\ntagPDWWrapper\n"},
    // A chosen name has no buffer to go to: not reported as success. A cancel leaves no error.
    {"OpenFileConfirmedWithoutABufferFails",
     "uses System, CommDlg;\n"
     "var R;\n"
     "begin R := 0; GetOpenFileName(R); R.lStructSize := 88;\n"
     "  PrintLn(GetOpenFileName(R)); PrintLn(CommDlgExtendedError);\n"
     "  PrintLn(GetSaveFileNameW(R)); PrintLn(CommDlgExtendedError);\n"
     "  R.Flags := OFN_ENABLEHOOK; PrintLn(GetOpenFileName(R)); PrintLn(CommDlgExtendedError);\n"
     "end.",
     "/tmp/part.nc\n\n", "False\n12291\nFalse\n0\nFalse\n11\n"},
    {"ChooseColorAnswersInTheRecord",
     "uses System, CommDlg;\n"
     "var C, Before;\n"
     "begin C := 0; ChooseColorW(C); C.lStructSize := 36; C.Flags := CC_RGBINIT;\n"
     "  C.rgbResult := 65280; C.lCustData := -5; Before := C;\n"
     "  PrintLn(ChooseColor(C)); PrintLn(IntToStr(C.rgbResult) + ' ' + IntToStr(C.lCustData));\n"
     "  PrintLn(Before.rgbResult); PrintLn(Before <> C);\n"
     "  PrintLn(ChooseColor(C)); PrintLn(C.rgbResult); end.",
     "clRed\n\n", "True\n255 -5\n65280\nTrue\nFalse\n255\n"},
    // Each call leaves a new wrapper: the one the variable held before is kept as it was.
    {"PrintDlgTwiceLeavesTwoWrappers",
     "uses System, CommDlg;\n"
     "var P, First;\n"
     "begin P := 0; PrintDlg(P); P.lStructSize := 66; P.Flags := PD_RETURNDEFAULT;\n"
     "  P.nCopies := 3; P.hInstance := 4660;\n"
     "  PrintLn(PrintDlg(P)); First := P; PrintLn(PrintDlg(P)); PrintLn(First <> P);\n"
     "  PrintLn(IntToStr(P.nCopies) + ' ' + IntToStr(P.hInstance));\n"
     "  P.Flags := PD_PAGENUMS; P.nMinPage := 1; P.nMaxPage := 5; P.nFromPage := 4;\n"
     "  P.nToPage := 2; PrintLn(PrintDlgW(P)); PrintLn(CommDlgExtendedError);\n"
     "  P.Flags := PD_RETURNDEFAULT; P.hDevMode := 7; PrintLn(PrintDlgA(P));\n"
     "  PrintLn(P.ClassName); end.",
     "", "True\nTrue\nTrue\n3 4660\nFalse\n4102\nFalse\ntagPDAWrapper\n"},
    // No find-what buffer can cross, so no modeless dialog is made.
    {"FindAndReplaceMakeNoDialog",
     "uses System, CommDlg;\n"
     "var F;\n"
     "begin F := 0; PrintLn(FindText(F)); PrintLn(CommDlgExtendedError);\n"
     "  F.lStructSize := 40; PrintLn(FindTextW(F)); PrintLn(CommDlgExtendedError);\n"
     "  F.wFindWhatLen := 10; F.wReplaceWithLen := 3; PrintLn(ReplaceText(F));\n"
     "  PrintLn(CommDlgExtendedError); PrintLn(IntToStr(F.wFindWhatLen) + ' '\n"
     "    + IntToStr(F.wReplaceWithLen)); end.",
     "", "0\n1\n0\n16385\n0\n2\n10 3\n"},
    {"ChooseFontSizeColourAndLimits",
     "uses System, CommDlg;\n"
     "var F;\n"
     "begin F := 0; ChooseFont(F); F.lStructSize := 60; F.iPointSize := 120;\n"
     "  F.Flags := CF_EFFECTS; F.rgbColors := 255;\n"
     "  PrintLn(ChooseFont(F)); PrintLn(IntToStr(F.iPointSize) + ' ' + IntToStr(F.rgbColors)\n"
     "    + ' ' + IntToStr(F.nFontType));\n"
     "  F.Flags := CF_LIMITSIZE; F.nSizeMin := 20; F.nSizeMax := 8;\n"
     "  PrintLn(ChooseFontW(F)); PrintLn(CommDlgExtendedError); end.",
     "Sans Serif\n", "True\n120 255 9216\nFalse\n8194\n"},
    // The default page comes back without a dialog; the flags say the record's unit.
    {"PageSetupDefaults",
     "uses System, CommDlg;\n"
     "var S;\n"
     "begin S := 0; PrintLn(PageSetupDlg(S)); S.lStructSize := 84;\n"
     "  S.Flags := PSD_RETURNDEFAULT; S.lCustData := 9;\n"
     "  PrintLn(PageSetupDlg(S)); PrintLn(IntToStr(S.Flags) + ' ' + IntToStr(S.lCustData));\n"
     "  S.Flags := PSD_ENABLEPAGEPAINTHOOK; PrintLn(PageSetupDlgW(S));\n"
     "  PrintLn(CommDlgExtendedError); end.",
     "", "False\nTrue\n1032 9\nFalse\n11\n"},
    // The title needs a buffer as long as itself: the one made of an empty Title is too short.
    {"FileTitleGivesItsCodeOnly",
     "uses System, CommDlg;\n"
     "var T;\n"
     "begin T := 'xxxxxxxxxxxxxxxx';\n"
     "  PrintLn(GetFileTitle('/tmp/nc/part.nc', '', 260));\n"
     "  PrintLn(GetFileTitleW('/tmp/nc/part.nc', T, 260)); PrintLn(T);\n"
     "  PrintLn(GetFileTitleA('C:\\nc\\part.nc', T, 4));\n"
     "  PrintLn(GetFileTitle('/tmp/nc/', T, 260)); PrintLn(CommDlgExtendedError); end.",
     "", "8\n0\nxxxxxxxxxxxxxxxx\n8\n-1\n12290\n"},
    {"ConstantsAndTheirSigns",
     "uses System, CommDlg;\n"
     "begin PrintLn(IntToStr(CDN_FIRST) + ' ' + IntToStr(CD_LBSELNOITEMS) + ' '\n"
     "    + IntToStr(OFN_FORCESHOWHIDDEN) + ' ' + IntToStr(CDERR_DIALOGFAILURE));\n"
     "  PrintLn(FINDMSGSTRING + ' ' + HELPMSGSTRING); end.",
     "", "-601 -1 268435456 65535\ncommdlg_FindReplace commdlg_help\n"},
};

INSTANTIATE_TEST_SUITE_P(CommDlg, CommDlgScripts, ::testing::ValuesIn(CommDlgCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
