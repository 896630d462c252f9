// The Messages library: its registrations, the message-record wrapper's halves, and sending to
// a handle that names no window.

#include "bindings/libraries/messages_platform.h"
#include "bindings/messages_library.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;

// Checks the library from both sides: its registrations and the message wrapper directly in C++,
// and its constants, wrapper and send functions through scripts. The counts are exact, so adding
// or removing a registration means changing them here too.
TEST(MessagesLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("Messages", TatMessagesLibrary::Registrations());
  EXPECT_EQ(counts.Classes, 1);
  EXPECT_EQ(counts.Methods, 4);
  EXPECT_EQ(counts.Constants, 425);
}

TEST(MessagesLibrary, ConstantsHaveTheSdkValuesAndTypes) {
  // WM_USER is 1024 and PSM_PAGEINFO lies 100 above it; LBN_ERRSPACE shows that negative values
  // keep their sign.
  EXPECT_EQ(VarToStr(RunScript("uses Messages; begin Result := Format('%d %d %d %d %d',"
                               " [WM_PAINT, WM_USER, PSM_PAGEINFO, LBN_ERRSPACE, CB_MSGMAX]); end.")),
            QStringLiteral("15 1024 1124 -2 357"));
}

// The halves are views of their 32-bit field: whichever was assigned last is carried.
TEST(MessagesLibrary, MessageWrapperKeepsTheValueAssignedLast) {
  TMessage record;
  // 65538 is 1 * 65536 + 2, hence a high half of 1 and a low half of 2.
  record.WParam = 65538;
  TMessageWrapper wrapper(record);
  EXPECT_EQ(wrapper.WParamLo(), 2);
  EXPECT_EQ(wrapper.WParamHi(), 1);
  wrapper.WParam = 7;
  EXPECT_EQ(wrapper.ObjToRec().WParam, 7);
  EXPECT_EQ(wrapper.WParamHi(), 0);
  // Only the high half changes: 65536 + 7 = 65543.
  wrapper.SetWParamHi(1);
  EXPECT_EQ(wrapper.ObjToRec().WParam, 65543);
  // MouseWheelHandler turns the plain 0 in M into a message object. LParam := 5 then overwrites
  // the earlier LParamHi, and ResultLo must survive Broadcast.
  EXPECT_EQ(VarToStr(RunScript("uses Forms, Messages; var F, M; begin F := TForm.Create(nil);"
                               " M := 0; F.MouseWheelHandler(M); M.LParamHi := 2;"
                               " M.LParam := 5; M.ResultLo := 9; F.Broadcast(M);"
                               " Result := Format('%d %d %d', [M.LParam, M.LParamHi, M.Result]);"
                               " F.Free; end.")),
            QStringLiteral("5 0 9"));
}

TEST(MessagesLibrary, SendingToNoWindowGivesZeroAndKeepsTheIntegers) {
  // W and L are passed as variables, so reading them afterwards shows that the call left them
  // alone.
  EXPECT_EQ(VarToStr(RunScript("uses Messages; var W, L, R; begin W := 3; L := 4;"
                               " R := SendGetIntMessage(0, WM_USER, W, L);"
                               " Result := Format('%d %d %d', [R, W, L]); end.")),
            QStringLiteral("0 3 4"));
  EXPECT_EQ(RunScript("uses Messages; begin Result := SendTextMessage(0, WM_SETTEXT, 0, 'x'); end.")
                .AsInteger(),
            0);
}

}  // namespace
}  // namespace orv
