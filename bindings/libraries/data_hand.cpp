// The data-access wrappers that are not mechanical.

#include "bindings/adodb_library.h"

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

}  // namespace orv
