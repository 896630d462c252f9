// The Classes wrappers that are not mechanical: the untyped buffers of the stream readers and
// writers. A buffer is a script value: a write sends its bytes (at most Count, never more than
// the value holds), a read hands back what it read as a text of one byte per character.

#include "bindings/classes_library.h"
#include "bindings/frame/script_files.h"

namespace orv {

namespace {

int32_t WriteFrom(TatVirtualMachine* M, TStream& AStream, bool AWhole) {
  const int32_t count = std::max(binding::ArgInteger(M, 1), 0);
  const QByteArray bytes = binding::BufferBytes(M->InputArg(0)).left(count);
  if (AWhole) {
    if (bytes.size() < count)
      throw EWriteError(QStringLiteral("Stream write error: the buffer holds %1 of %2 bytes")
                            .arg(bytes.size())
                            .arg(count));
    AStream.WriteBuffer(bytes.constData(), bytes.size());
    return count;
  }
  return int32_t(AStream.Write(bytes.constData(), bytes.size()));
}

// Results are set before the buffer is written back, as for every by-reference argument.
void ReadResult(TatVirtualMachine* M, TStream& AStream) {
  const int32_t count = std::max(binding::ArgInteger(M, 1), 0);
  QByteArray bytes(count, '\0');
  const int64_t read = AStream.Read(bytes.data(), count);
  bytes.truncate(qsizetype(std::max<int64_t>(read, 0)));
  M->ReturnOutputArg(Variant(int32_t(read)));
  M->SetInputArg(0, binding::BufferValue(bytes));
}

}  // namespace

void TatClassesLibrary::__TStreamRead(TatVirtualMachine* M) {
  ReadResult(M, *binding::Self<TStream>(M));
}

void TatClassesLibrary::__TStreamWrite(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(WriteFrom(M, *binding::Self<TStream>(M), false)));
}

// The whole count or an EReadError, as the platform's ReadBuffer.
void TatClassesLibrary::__TStreamReadBuffer(TatVirtualMachine* M) {
  TStream& stream = *binding::Self<TStream>(M);
  const int32_t count = std::max(binding::ArgInteger(M, 1), 0);
  QByteArray bytes(count, '\0');
  stream.ReadBuffer(bytes.data(), count);
  M->SetInputArg(0, binding::BufferValue(bytes));
}

void TatClassesLibrary::__TStreamWriteBuffer(TatVirtualMachine* M) {
  WriteFrom(M, *binding::Self<TStream>(M), true);
}

void TatClassesLibrary::__THandleStreamRead(TatVirtualMachine* M) {
  ReadResult(M, *binding::Self<THandleStream>(M));
}

void TatClassesLibrary::__THandleStreamWrite(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(WriteFrom(M, *binding::Self<THandleStream>(M), false)));
}

void TatClassesLibrary::__TMemoryStreamWrite(TatVirtualMachine* M) {
  M->ReturnOutputArg(Variant(WriteFrom(M, *binding::Self<TMemoryStream>(M), false)));
}

// TReader and TWriter have no constructor of their own: TFiler.Create builds whichever of the
// two the script called it through. A plain filer reads and writes nothing.
void TatClassesLibrary::__TFilerCreate(TatVirtualMachine* M) {
  TStream* stream = binding::ArgObject<TStream>(M, 0);
  const int32_t size = binding::ArgInteger(M, 1);
  const TatClass* current = M->CurrentClass();
  const TClass ref = current ? current->ClassRef() : nullptr;
  TObject* filer = nullptr;
  if (ref && ref->InheritsFrom(classesobj::TReader::StaticClass()))
    filer = new classesobj::TReader(stream, size);
  else if (ref && ref->InheritsFrom(classesobj::TWriter::StaticClass()))
    filer = new classesobj::TWriter(stream);
  else
    throw EAbstractError(QStringLiteral("Abstract error: a plain TFiler cannot be created"));
  filer->AfterConstruction();
  M->ReturnOutputArg(ObjectToVar(filer));
}

void TatClassesLibrary::__TCustomMemoryStreamRead(TatVirtualMachine* M) {
  ReadResult(M, *binding::Self<TCustomMemoryStream>(M));
}

void TatClassesLibrary::__TReaderRead(TatVirtualMachine* M) {
  classesobj::TReader* reader = binding::Self<classesobj::TReader>(M);
  M->SetInputArg(0, binding::BufferValue(reader->Read(binding::ArgInteger(M, 1))));
}

void TatClassesLibrary::__TWriterWrite(TatVirtualMachine* M) {
  classesobj::TWriter* writer = binding::Self<classesobj::TWriter>(M);
  const int32_t count = std::max(binding::ArgInteger(M, 1), 0);
  const QByteArray bytes = binding::BufferBytes(M->InputArg(0));
  if (bytes.size() < count)
    throw EWriteError(QStringLiteral("Stream write error: the buffer holds %1 of %2 bytes")
                          .arg(bytes.size())
                          .arg(count));
  writer->Write(bytes.left(count));
}

// The identifier IID_IUnknown answers with the object itself, any other with nil.
void TatClassesLibrary::__TInterfacedPersistentQueryInterface(TatVirtualMachine* M) {
  TInterfacedPersistent* self = binding::Self<TInterfacedPersistent>(M);
  TObject* object = nullptr;
  M->ReturnOutputArg(
      Variant(self->QueryInterface(binding::ArgRecord<TGUIDWrapper>(M, 0), object)));
  M->SetInputArg(1, ObjectToVar(object));
}

// Dummy only tells this constructor from Create; it changes nothing.
void TatClassesLibrary::__TDataModuleCreateNew(TatVirtualMachine* M) {
  TComponent* owner = binding::ArgObject<TComponent>(M, 0);
  if (M->InputArgCount() > 1) binding::ArgInteger(M, 1);
  M->ReturnOutputArg(binding::Construct<TDataModule>(
      M, [&]() -> TObject* { return new TDataModule(owner); }, false, owner));
}

}  // namespace orv
