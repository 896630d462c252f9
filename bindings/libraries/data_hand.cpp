// The data-access wrappers that are not mechanical.

#include "bindings/adodb_library.h"
#include "bindings/db_library.h"
#include "platform/data/sqlvalues.h"

#include <algorithm>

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

}  // namespace orv
