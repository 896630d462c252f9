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

// The generic message record with its 32-bit fields and their 16-bit halves held apart: the
// halves are copied back last, so a half that a script set wins over its 32-bit field.
class TMessageWrapper : public TatRecordWrapper {
  ORV_CLASS(TMessageWrapper, TatRecordWrapper)
public:
  using TRecord = TMessage;
  TMessageWrapper() = default;
  explicit TMessageWrapper(const TMessage& ARecord);
  TMessage ObjToRec() const;

  uint32_t Msg = 0;
  uint32_t WParam = 0;
  int32_t LParam = 0;
  int32_t Result = 0;
  uint16_t WParamLo = 0;
  uint16_t WParamHi = 0;
  uint16_t LParamLo = 0;
  uint16_t LParamHi = 0;
  uint16_t ResultLo = 0;
  uint16_t ResultHi = 0;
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
