// Outside bytes through the resource-header reader. Besides not crashing: a header it accepts
// ends within the bytes, and its name written again reads back the same.
#include "platform/classes/resource_header.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input;
  input.WriteBuffer(data, int64_t(size));
  input.SetPosition(0);
  TResourceHeader header;
  try {
    header = ReadResourceHeader(input);
  } catch (const EInvalidImage&) {
    return 0;
  }
  if (input.Position() > int64_t(size) || input.Position() < 10) abort();
  if (header.Name.isEmpty()) return 0;  // ordinal names are not written by name
  TMemoryStream output;
  int32_t fixup = 0;
  WriteResourceHeader(output, header.Name, fixup);
  output.WriteBuffer("x", 1);
  FixupResourceHeader(output, fixup);
  output.SetPosition(0);
  const TResourceHeader again = ReadResourceHeader(output);
  if (again.Name != header.Name.toUpper() || again.Size != 1 || again.Flags != 0x1030) abort();
  return 0;
}
