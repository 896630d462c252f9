#pragma once
// A field's value of the current record as a stream, for datasets' CreateBlobStream.

#include "platform/classes/streams.h"
#include "platform/data/dataset.h"

namespace orv {

class TField;

// Read whole when made (bmRead, bmReadWrite; bmWrite starts empty). Every write goes to the
// field at once, so a write the field refuses (the dataset no longer editing) raises where it
// is made, and nothing waits for the stream to be freed. The dataset must be editing to
// write: EDatabaseError "Dataset not in edit or insert mode" otherwise.
class TDataSetBlobStream : public TMemoryStream {
  ORV_CLASS(TDataSetBlobStream, TMemoryStream)
public:
  TDataSetBlobStream(TField* Field, TBlobStreamMode Mode);
  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  // Cuts the stream at its position.
  void Truncate();

private:
  void CheckWritable() const;
  TField* FField;
  TBlobStreamMode FMode;
};

}  // namespace orv
