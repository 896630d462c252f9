#pragma once
// The header of a resource entry in a stream, as resource files and form resources carry it
// before their data: the type (an ordinal $FF + word, or a zero-terminated name), the name
// (likewise), the memory flags (a word) and the size of the data (32 bits). Streams of form
// resources hold RCDATA entries (type $FF $0A $00), the only kind read here.

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"

#include <cstdint>

namespace orv {

ORV_DECLARE_EXCEPTION(EInvalidImage, EFilerError)

struct TResourceHeader {
  String Name;          // the name, upper-case as written; empty for an ordinal name
  uint16_t NameId = 0;  // the ordinal name, when Name is empty
  uint16_t Flags = 0;
  uint32_t Size = 0;
};

// Reads a header at the stream's position and leaves the position after it. EInvalidImage
// "Invalid stream format" unless an RCDATA header stands there whole.
TResourceHeader ReadResourceHeader(TStream& AStream);
// Writes an RCDATA header for ResName (upper-cased), flags $1030 and a size of 0; FixupInfo
// receives the position of the size, which FixupResourceHeader fills in.
void WriteResourceHeader(TStream& AStream, const String& ResName, int32_t& FixupInfo);
// The size at FixupInfo becomes the count of bytes from after it to the stream's position.
// EStreamError "No resource header at %d" when no size can stand there.
void FixupResourceHeader(TStream& AStream, int32_t FixupInfo);

}  // namespace orv
