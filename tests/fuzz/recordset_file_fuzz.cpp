// Bytes read as a recordset file: refused with EADOError, or read into columns and records that
// write back to the very same bytes.

#include "platform/data/adodb.h"
#include "platform/data/recordset_file.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TRecordsetContents contents;
  try {
    contents = ReadRecordset(bytes);
  } catch (const EADOError&) {
    return 0;
  }
  if (WriteRecordset(contents.Columns, contents.Records) != bytes) std::abort();
  return 0;
}
