// The data-access wrappers that are not mechanical.

#include "bindings/adodb_library.h"
#include "bindings/db_library.h"
#include "platform/data/sqlvalues.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/actions.h"

#include <algorithm>
#include <vector>

namespace orv {

// The affected-row count goes back after the command has run, so a literal in its place is
// reported only then; the command's effect stands. Options are a one-byte set.
void TatADODBLibrary::__TADOConnectionExecute(TatVirtualMachine* M) {
  TADOConnection* O = binding::Self<TADOConnection>(M);
  const String text = binding::ArgStrictString(M, 0);
  int affected = binding::ArgInteger(M, 1);
  TExecuteOptions options{eoExecuteNoRecords};
  if (M->InputArgCount() > 2)
    options = TExecuteOptions::FromBits(uint8_t(binding::ArgInteger(M, 2)));
  O->Execute(text, affected, options);
  M->SetInputArg(1, Variant(int32_t(affected)));
}

// The buffer is the value's contents (a byte array's bytes, any other value's text as UTF-8),
// never the storage of the script value itself, whose type code and addresses mean nothing to
// a blob. At most Count bytes are written.
void TatADODBLibrary::__TADOBlobStreamWrite(TatVirtualMachine* M) {
  TADOBlobStream* O = binding::Self<TADOBlobStream>(M);
  const QByteArray bytes = VariantToBytes(M->GetInputArg(0));
  const int64_t count = std::clamp<int64_t>(binding::ArgInteger(M, 1), 0, bytes.size());
  M->ReturnOutputArg(Variant(int32_t(O->Write(bytes.constData(), count))));
}

// The host routine frees the memory block a pointer variable names and clears the variable. A
// script value owns no such block: nothing is freed, and the value goes back as it came.
void TatDBLibrary::__DisposeMem(TatVirtualMachine* M) {
  const Variant value = M->GetInputArg(0);
  (void)binding::ArgInteger(M, 1);
  M->SetInputArg(0, value);
}

// Actions are of the GUI layer: an action that takes the link's data source as its target
// runs (or updates) on it, as it does for a data-aware control's link.
void TatDBLibrary::__TDataLinkExecuteAction(TatVirtualMachine* M) {
  TDataLink* O = binding::Self<TDataLink>(M);
  M->ReturnOutputArg(Variant(DataLinkAction(*O, binding::ArgObject<TBasicAction>(M, 0), true)));
}

void TatDBLibrary::__TDataLinkUpdateAction(TatVirtualMachine* M) {
  TDataLink* O = binding::Self<TDataLink>(M);
  M->ReturnOutputArg(Variant(DataLinkAction(*O, binding::ArgObject<TBasicAction>(M, 0), false)));
}

// Both texts go over as 8-bit copies; Dest's copy holds at least Src and its zero however
// short the script's text is. What lands in it stays here: only the count goes back.
void TatDBLibrary::__TDataSetTranslate(TatVirtualMachine* M) {
  TDataSet* O = binding::Self<TDataSet>(M);
  const bool toOem = binding::ArgBoolean(M, 2);
  const QByteArray source = binding::ArgString(M, 0).toUtf8();
  const QByteArray dest = binding::ArgString(M, 1).toUtf8();
  std::vector<char> buffer(size_t(std::max(source.size(), dest.size())) + 1, '\0');
  std::copy(dest.begin(), dest.end(), buffer.begin());
  M->ReturnOutputArg(Variant(int32_t(O->Translate(source.constData(), buffer.data(), toOem))));
}

}  // namespace orv
