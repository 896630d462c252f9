#pragma once
// A field's value of the current record as a stream, for datasets' CreateBlobStream.

#include "platform/classes/streams.h"
#include "platform/data/dataset.h"

namespace orv {

class TField;

// Read whole when made (bmRead, bmReadWrite; bmWrite starts empty), written back to the field
// when freed after a write. The dataset must be editing to write: EDatabaseError "Dataset not
// in edit or insert mode" otherwise.
class TDataSetBlobStream : public TMemoryStream {
  ORV_CLASS(TDataSetBlobStream, TMemoryStream)
public:
  TDataSetBlobStream(TField* Field, TBlobStreamMode Mode);
  ~TDataSetBlobStream() override;
  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  // Cuts the stream at its position.
  void Truncate();

private:
  TField* FField;
  TBlobStreamMode FMode;
  bool FModified = false;
};

}  // namespace orv
