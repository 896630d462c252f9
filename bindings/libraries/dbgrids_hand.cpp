// The DBGrids library's wrappers that are not mechanical.

#include "bindings/dbgrids_library.h"

#include "source/core/scripter.h"

namespace orv {

// The script's value stands for the untyped message: a message record wrapper is read, handled
// and written back; the variable gets the (new) wrapper.
void TatDBGridsLibrary::__TCustomDBGridDefaultHandler(TatVirtualMachine* M) {
  auto* grid = binding::Self<TCustomDBGrid>(M);
  TMessage message = binding::ArgRecord<TMessageWrapper>(M, 0, true);
  grid->DefaultHandler(message);
  M->SetInputArg(0, binding::RecordResult<TMessageWrapper>(Scripter(), message));
}

}  // namespace orv
