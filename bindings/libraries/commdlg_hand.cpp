// The CommDlg library's functions: each runs on a record read from the script's wrapper and
// hands a new wrapper of the record, as the system left it, back through its argument.

#include "bindings/commdlg_library.h"

#include <QByteArray>
#include <vector>

namespace orv {

namespace {

// The wrapper argument 0 names, or nullptr when it names none of class W. A number that names
// no live object is taken as no wrapper rather than dereferenced.
template <class W>
W* WrapperArgument(TatVirtualMachine* M) {
  const Variant& value = M->InputArg(0).Deref();
  if (value.IsEmpty() || value.IsNull()) return nullptr;
  return Is<W>(HandleToObject(VarToInteger(value)));
}

template <class W, class F>
Variant CallOnRecord(TatVirtualMachine* M, TatCustomScripter* AScripter, F AFunction) {
  typename W::TRecord record{};
  if (W* wrapper = WrapperArgument<W>(M)) record = wrapper->ObjToRec();
  const int32_t result = AFunction(record);
  M->SetInputArg(0, binding::RecordResult<W>(AScripter, record));
  return Variant(result);
}

template <class W, class F>
void ReturnSucceeded(TatVirtualMachine* M, TatCustomScripter* AScripter, F AFunction) {
  M->ReturnOutputArg(Variant(CallOnRecord<W>(M, AScripter, AFunction).AsInteger() != 0));
}

// Both texts go into buffers of their own length plus one; the title size the script gives
// is held to the title buffer, so the system never writes beyond it.
int32_t FileTitle(TatVirtualMachine* M, bool AAnsi) {
  String fileName = binding::ArgString(M, 0);
  String title = binding::ArgString(M, 1);
  const int32_t titleSize = VarToInteger(M->InputArg(2));
  if (AAnsi) {
    fileName = String::fromUtf8(fileName.toUtf8());
    title = String::fromUtf8(title.toUtf8());
  }
  std::vector<char16_t> nameBuffer(size_t(fileName.size()) + 1, 0);
  std::copy(fileName.utf16(), fileName.utf16() + fileName.size(), nameBuffer.begin());
  std::vector<char16_t> titleBuffer(size_t(title.size()) + 1, 0);
  std::copy(title.utf16(), title.utf16() + title.size(), titleBuffer.begin());
  const auto size = uint16_t(std::clamp<int64_t>(titleSize, 0, int64_t(titleBuffer.size())));
  return comdlg::GetFileTitleW(nameBuffer.data(), titleBuffer.data(), size);
}

}  // namespace

#define ORV_COMMDLG_RECORD_FUNCTION(NAME, WRAP, RESULT)                                        \
  void TatCommDlgLibrary::__##NAME(TatVirtualMachine* M) {                                   \
    RESULT<WRAP##WWrapper>(M, Scripter(), [](auto& r) { return comdlg::NAME##W(r); });       \
  }                                                                                          \
  void TatCommDlgLibrary::__##NAME##A(TatVirtualMachine* M) {                                \
    RESULT<WRAP##AWrapper>(M, Scripter(), [](auto& r) { return comdlg::NAME##W(r); });       \
  }                                                                                          \
  void TatCommDlgLibrary::__##NAME##W(TatVirtualMachine* M) {                                \
    RESULT<WRAP##WWrapper>(M, Scripter(), [](auto& r) { return comdlg::NAME##W(r); });       \
  }

namespace {
template <class W, class F>
void ReturnHandle(TatVirtualMachine* M, TatCustomScripter* AScripter, F AFunction) {
  M->ReturnOutputArg(CallOnRecord<W>(M, AScripter, AFunction));
}
}  // namespace

ORV_COMMDLG_RECORD_FUNCTION(GetOpenFileName, tagOFN, ReturnSucceeded)
ORV_COMMDLG_RECORD_FUNCTION(GetSaveFileName, tagOFN, ReturnSucceeded)
ORV_COMMDLG_RECORD_FUNCTION(ChooseColor, tagCHOOSECOLOR, ReturnSucceeded)
ORV_COMMDLG_RECORD_FUNCTION(FindText, tagFINDREPLACE, ReturnHandle)
ORV_COMMDLG_RECORD_FUNCTION(ReplaceText, tagFINDREPLACE, ReturnHandle)
ORV_COMMDLG_RECORD_FUNCTION(ChooseFont, tagCHOOSEFONT, ReturnSucceeded)
ORV_COMMDLG_RECORD_FUNCTION(PrintDlg, tagPD, ReturnSucceeded)
ORV_COMMDLG_RECORD_FUNCTION(PageSetupDlg, tagPSD, ReturnSucceeded)

#undef ORV_COMMDLG_RECORD_FUNCTION

void TatCommDlgLibrary::__GetFileTitle(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(FileTitle(M, false)));
}
void TatCommDlgLibrary::__GetFileTitleA(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(FileTitle(M, true)));
}
void TatCommDlgLibrary::__GetFileTitleW(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(FileTitle(M, false)));
}

}  // namespace orv
