#pragma once
// The compiled-script image (.pcu): what a script unit keeps in its code stream after each
// compile, saves to files and loads again without its source.
//
//   header            92 bytes: signature (25 UTF-16LE code units: "atPascal Executable File"
//                     and U+001A), version byte 4, a padding byte, int32 counts of implicit-class
//                     and used-unit records, int32 size of the symbol information, 28 zero bytes
//   implicit classes  28-byte fixed part + class name, element name, element class name
//   used units        12-byte fixed part + unit name
//   symbol info       the TatScriptInfo component in the binary form format ("TPF0")
//   instructions      32-byte fixed part + vString + vString2, up to the end of the stream
//
// Integers are little-endian; strings are UTF-16LE code units without terminator, counted in
// code units. Instructions are stored unlinked: jump targets as positions, bound members as
// encoded registry positions with their class name beside them.

#include "platform/rtl/types.h"

#include <cstdint>

namespace orv {

class TStream;
class TatScript;

inline constexpr uint8_t CompiledFileVersion = 4;
inline constexpr int CompiledFileHeaderSize = 92;
inline constexpr int CompiledFileSignatureLength = 25;  // code units, U+001A included
inline constexpr int ImplicitClassRecordSize = 28;
inline constexpr int UsedUnitRecordSize = 12;
inline constexpr int InstructionRecordSize = 32;

// "atPascal Executable File" followed by U+001A.
String CompiledFileSignature();

class TatCompiledFile {
public:
  // Empties AStream and writes the unit's image into it (packing its debug information first).
  // Failures raise EatInternalError "Unable to write stream (%s)".
  static void Write(TatScript& AScript, TStream& AStream);
  // Clears the unit and replaces its code with the image read from AStream's position. With
  // ARegisterBehavior a class or form unit registers its class. Bad input of any kind raises
  // EatInternalError (or a run-time error while linking); the unit is then left cleared.
  static void Read(TatScript& AScript, TStream& AStream, bool ARegisterBehavior);
};

}  // namespace orv
