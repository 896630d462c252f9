#include "platform/data/datasetblob.h"

#include "platform/data/fields.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TDataSetBlobStream, "DB")

TDataSetBlobStream::TDataSetBlobStream(TField* Field, TBlobStreamMode Mode)
    : FField(Field), FMode(Mode) {
  if (Mode != bmRead && Field->DataSet() && Field->DataSet()->State() != dsEdit &&
      Field->DataSet()->State() != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  if (Mode == bmWrite) return;
  const QByteArray bytes = Field->AsBytes();
  TMemoryStream::Write(bytes.constData(), bytes.size());
  Seek(0, soBeginning);
}

void TDataSetBlobStream::CheckWritable() const {
  if (FMode == bmRead) throw EStreamError(QStringLiteral("Stream write error"));
}

int64_t TDataSetBlobStream::Write(const void* buffer, int64_t count) {
  CheckWritable();
  const int64_t written = TMemoryStream::Write(buffer, count);
  FField->SetAsBytes(Bytes());
  return written;
}

void TDataSetBlobStream::SetSize(int64_t newSize) {
  CheckWritable();
  TMemoryStream::SetSize(newSize);
  FField->SetAsBytes(Bytes());
}

void TDataSetBlobStream::Truncate() { SetSize(Position()); }

}  // namespace orv
