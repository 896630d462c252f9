// The System wrappers that are not mechanical: interface queries and byte moves between script
// values, which never read or write outside the values they are given.

#include "bindings/frame/script_files.h"
#include "bindings/system_library.h"

namespace orv {

// An object that implements the interface gives itself as the interface value (a script reaches
// an interface's members through the object); otherwise Obj is emptied. Obj never holds a raw
// interface reference.
void TatRuntimeSystemLibrary::__TObjectGetInterface(TatVirtualMachine* M) {
  TObject* self = binding::Self<TObject>(M);
  const bool supported = sysutils::Supports(self, sysutils::ArgInterfaceID(M, 0));
  M->ReturnOutputArg(Variant(supported));
  M->SetInputArg(1, supported ? ObjectToVar(self) : Variant());
}

namespace {
// Dest with its first bytes replaced by Source's first Count bytes, as far as both hold.
void MoveBytes(TatVirtualMachine* M, int32_t ACount) {
  const QByteArray source = binding::BufferBytes(M->InputArg(0));
  QByteArray dest = binding::BufferBytes(M->InputArg(1));
  const qsizetype count = std::clamp<qsizetype>(ACount, 0, source.size());
  if (count == 0) {
    M->SetInputArg(1, M->GetInputArg(1));
    return;
  }
  if (dest.size() < count) dest.resize(count);
  std::memcpy(dest.data(), source.constData(), size_t(count));
  M->SetInputArg(1, binding::BufferValue(dest));
}
}  // namespace

void TatRuntimeSystemLibrary::__Move(TatVirtualMachine* M) { MoveBytes(M, binding::ArgInteger(M, 2)); }

void TatRuntimeSystemLibrary::__MoveChars(TatVirtualMachine* M) {
  MoveBytes(M, binding::ArgInteger(M, 2) * 2);
}

}  // namespace orv
