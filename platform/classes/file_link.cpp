/*
 * Moves the content of a linked object between memory and a file through its stream-persist
 * interface. The source is held as an interface reference, and when it is also a component, a free
 * notification lets the link drop it before it dangles. Loading and saving first fetch the
 * interface's methods, which raises without a source, and then pass the data through a memory
 * stream.
 */
#include "platform/classes/file_link.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TFileLink, "Classes",
  ORV_PROPERTY(FileName, FileName, SetFileName),
  ORV_PROPERTY(Source, Source, SetSource).Type(&IStreamPersistTypeInfo))

TFileLink::TFileLink(TComponent* AOwner) : TComponent(AOwner) {}

TFileLink::~TFileLink() { SetSource({}); }

void TFileLink::SetSource(TInterfaceRef Value) {
  if (Value == FSource) return;
  if (Value.Object && !Implements(Value.Object, &IStreamPersistTypeInfo))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  // The old source must stop notifying this link before FSource is overwritten, since afterwards
  // nothing here remembers it.
  if (auto* old = Is<TComponent>(FSource.Object)) old->RemoveFreeNotification(this);
  FSource = Value;
  if (auto* linked = Is<TComponent>(FSource.Object)) linked->FreeNotification(this);
}

void TFileLink::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSource.Object) FSource = {};
}

const TStreamPersistMethods& TFileLink::Methods(const char* AMissing) const {
  const auto* methods = GetInterface<TStreamPersistMethods>(FSource.Object, &IStreamPersistTypeInfo);
  if (!methods) throw EInvalidOperation(QLatin1String(AMissing));
  return *methods;
}

void TFileLink::Load() {
  const TStreamPersistMethods& methods = Methods("No source to load");
  TMemoryStream stream(ReadFileBytes(FFileName));
  methods.LoadFromStream(FSource.Object, &stream);
}

void TFileLink::Save() {
  const TStreamPersistMethods& methods = Methods("No source to save");
  // The source streams into memory first, so an exception in SaveToStream leaves the existing file
  // untouched.
  TMemoryStream stream;
  methods.SaveToStream(FSource.Object, &stream);
  WriteFileAtomic(FFileName, stream.Bytes());
}

}  // namespace orv
