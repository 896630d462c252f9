// Bytes read as an XML recordset: refused with EADOError, or read into columns and records whose
// XML reads back and writes again to the very same bytes.

#include "platform/data/adodb.h"
#include "platform/data/recordset_xml.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TRecordsetContents contents;
  try {
    contents = ReadRecordsetXml(bytes);
  } catch (const EADOError&) {
    return 0;
  }
  const QByteArray written = WriteRecordsetXml(contents.Columns, contents.Records);
  TRecordsetContents again;
  try {
    again = ReadRecordsetXml(written);
  } catch (const EADOError&) {
    std::abort();  // what the writer wrote must read
  }
  if (WriteRecordsetXml(again.Columns, again.Records) != written) std::abort();
  return 0;
}
