/*
 * Gives a field's bytes as an in-memory copy that reads and writes work on, and hands the whole
 * buffer back to the field in the destructor, so the field has to outlive the stream.
 */
#include "platform/data/datasetblob.h"

#include "platform/data/fields.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TDataSetBlobStream, "DB")

TDataSetBlobStream::TDataSetBlobStream(TField* Field, TBlobStreamMode Mode)
    : FField(Field), FMode(Mode) {
  // A field without a dataset passes this check, so it can be written in any state.
  if (Mode != bmRead && Field->DataSet() && Field->DataSet()->State() != dsEdit &&
      Field->DataSet()->State() != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  if (Mode == bmWrite) return;
  const QByteArray bytes = Field->AsBytes();
  // The base Write is named outright: the override would throw for bmRead and would mark a merely
  // loaded stream as modified.
  TMemoryStream::Write(bytes.constData(), bytes.size());
  Seek(0, soBeginning);
}

TDataSetBlobStream::~TDataSetBlobStream() {
  if (!FModified) return;
  try {
    FField->SetAsBytes(Bytes());
  } catch (...) {
    // A destructor cannot raise; the field keeps its old value.
  }
}

int64_t TDataSetBlobStream::Write(const void* buffer, int64_t count) {
  if (FMode == bmRead) throw EStreamError(QStringLiteral("Stream write error"));
  FModified = true;
  return TMemoryStream::Write(buffer, count);
}

// A resize counts as a write, so Truncate alone also stores the field.
void TDataSetBlobStream::SetSize(int64_t newSize) {
  if (FMode == bmRead) throw EStreamError(QStringLiteral("Stream write error"));
  FModified = true;
  TMemoryStream::SetSize(newSize);
}

void TDataSetBlobStream::Truncate() { SetSize(Position()); }

}  // namespace orv
