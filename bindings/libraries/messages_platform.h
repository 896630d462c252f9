#pragma once
// What the Messages library adds to the GUI layer's message protocol (platform/gui/messages.h):
// the menu-character record, the wrapper of the generic message record, and sending messages
// to windows by handle with text, a script value or two integers behind the parameters.

#include "platform/gui/messages.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/record_wrapper.h"

namespace orv {

struct TWMMenuChar {
  UINT Msg = 0;
  QChar User;
  uint16_t MenuFlag = 0;
  int32_t Menu = 0;
  LRESULT Result = 0;
};

// The generic message record. Its 16-bit halves are views of the 32-bit fields, so whichever
// a script assigned last, the field or one of its halves, is what the record carries.
class TMessageWrapper : public TatRecordWrapper {
  ORV_CLASS(TMessageWrapper, TatRecordWrapper)
public:
  using TRecord = TMessage;
  TMessageWrapper() = default;
  explicit TMessageWrapper(const TMessage& ARecord);
  TMessage ObjToRec() const;

  uint16_t WParamLo() const { return uint16_t(WParam); }
  void SetWParamLo(uint16_t Value) { WParam = (WParam & 0xFFFF0000u) | Value; }
  uint16_t WParamHi() const { return uint16_t(WParam >> 16); }
  void SetWParamHi(uint16_t Value) { WParam = (WParam & 0xFFFFu) | (uint32_t(Value) << 16); }
  uint16_t LParamLo() const { return uint16_t(uint32_t(LParam)); }
  void SetLParamLo(uint16_t Value) { LParam = MakeLong(Value, LParamHi()); }
  uint16_t LParamHi() const { return uint16_t(uint32_t(LParam) >> 16); }
  void SetLParamHi(uint16_t Value) { LParam = MakeLong(LParamLo(), Value); }
  uint16_t ResultLo() const { return uint16_t(uint32_t(Result)); }
  void SetResultLo(uint16_t Value) { Result = MakeLong(Value, ResultHi()); }
  uint16_t ResultHi() const { return uint16_t(uint32_t(Result) >> 16); }
  void SetResultHi(uint16_t Value) { Result = MakeLong(ResultLo(), Value); }

  uint32_t Msg = 0;
  uint32_t WParam = 0;
  int32_t LParam = 0;
  int32_t Result = 0;
};

namespace msg {

// The text travels as a message-data cookie of a private copy.
int32_t SendTextMessage(HWND Handle, UINT Msg, WPARAM WParam, const String& LParam);
// The value travels as a message-data cookie of a Variant; the receiver may change it.
int32_t SendStructMessage(HWND Handle, UINT Msg, WPARAM WParam, Variant& LParam);
// Both parameters are cookies of 32-bit integers that the receiver may write.
int32_t SendGetIntMessage(HWND Handle, UINT Msg, int32_t& WParam, int32_t& LParam);

}  // namespace msg
}  // namespace orv
