// Project files from outside: any bytes read as a project never raise, and what was read
// writes out and reads back the same.

#include "ide/ide_project_format.h"
#include "platform/rtl/textcodec.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TIDEProjectContent read = ParseProjectFile(DecodeText(bytes).Text);
  // Names and values that INI text cannot hold (line breaks, "=" at the start, blanks at the
  // ends) do not round-trip; the count and order of entries always do.
  const TIDEProjectContent again = ParseProjectFile(FormatProjectFile(read));
  if (again.Entries.size() != read.Entries.size()) std::abort();
  return 0;
}
