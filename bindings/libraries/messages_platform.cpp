/*
 * Sends window messages whose parameters stand for a text, a Variant or two integers, and converts
 * the generic message record to and from its script wrapper. Each sender puts the address of the
 * data in a TMessageData, passes its Param() to SendMessage and returns the result. Both script
 * wrappers below go through SendStructMessage and differ in whether the value returns to the
 * script's argument.
 */
#include "bindings/libraries/messages_platform.h"

#include "bindings/messages_library.h"

namespace orv {

// The halves go through setters that keep the other half: with WParam 5, assigning 1 to WParamHi
// gives 65541 (0x10005).
ORV_IMPLEMENT_PUBLISHED(TMessageWrapper, "Bindings", ORV_PROPERTY(Msg, Msg, Msg),
                        ORV_PROPERTY(WParam, WParam, WParam), ORV_PROPERTY(LParam, LParam, LParam),
                        ORV_PROPERTY(Result, Result, Result),
                        ORV_PROPERTY(WParamLo, WParamLo, SetWParamLo),
                        ORV_PROPERTY(WParamHi, WParamHi, SetWParamHi),
                        ORV_PROPERTY(LParamLo, LParamLo, SetLParamLo),
                        ORV_PROPERTY(LParamHi, LParamHi, SetLParamHi),
                        ORV_PROPERTY(ResultLo, ResultLo, SetResultLo),
                        ORV_PROPERTY(ResultHi, ResultHi, SetResultHi))

TMessageWrapper::TMessageWrapper(const TMessage& ARecord)
    : Msg(ARecord.Msg),
      WParam(uint32_t(ARecord.WParam)),
      LParam(ARecord.LParam),
      Result(ARecord.Result) {}

TMessage TMessageWrapper::ObjToRec() const {
  TMessage record;
  record.Msg = Msg;
  record.WParam = WPARAM(WParam);
  record.LParam = LParam;
  record.Result = Result;
  return record;
}

namespace msg {

int32_t SendTextMessage(HWND Handle, UINT Msg, WPARAM WParam, const String& LParam) {
  // The cookie needs the address of a modifiable String, so whatever a receiver writes stays in
  // this copy.
  String text = LParam;
  TMessageData data(&text);
  return SendMessage(Handle, Msg, WParam, data.Param());
}

int32_t SendStructMessage(HWND Handle, UINT Msg, WPARAM WParam, Variant& LParam) {
  TMessageData data(&LParam);
  return SendMessage(Handle, Msg, WParam, data.Param());
}

int32_t SendGetIntMessage(HWND Handle, UINT Msg, int32_t& WParam, int32_t& LParam) {
  // Both cookies point at the caller's own integers, so a receiver's writes reach them without a
  // copy back.
  TMessageData wparam(&WParam), lparam(&LParam);
  return SendMessage(Handle, Msg, wparam.Param(), lparam.Param());
}

}  // namespace msg

void TatMessagesLibrary::__SendStructMessage(TatVirtualMachine* M) {
  // A local copy that is not stored back, so the script's argument keeps its value whatever the
  // receiver changes.
  Variant value = M->GetInputArg(3);
  M->ReturnOutputArg(Variant(msg::SendStructMessage(binding::ArgInteger(M, 0),
                                                    UINT(binding::ArgInteger(M, 1)),
                                                    binding::ArgInteger(M, 2), value)));
}

void TatMessagesLibrary::__SendGetStructMessage(TatVirtualMachine* M) {
  Variant value = M->GetInputArg(3);
  if (M->InputArgCount() == 5) binding::ArgBoolean(M, 4);  // converted, without effect
  M->ReturnOutputArg(Variant(msg::SendStructMessage(binding::ArgInteger(M, 0),
                                                    UINT(binding::ArgInteger(M, 1)),
                                                    binding::ArgInteger(M, 2), value)));
  // Must follow the send, since only then does the local hold what the receiver left in it.
  M->SetInputArg(3, value);
}

}  // namespace orv
