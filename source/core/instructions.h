#pragma once
// The instruction set of the script machine, as one table. The machine's dispatch, the code
// emitter, the disassembler and the compiled-code loader all read it, so adding an instruction
// is one line here plus its handler.
//
// Each row: X(Name, IntegerKind, Integer1Kind, ValueKind, ByteKind, Pops, Pushes, Effect)
//   IntegerKind  meaning of vInteger
//   Integer1Kind meaning of vInteger1
//   ValueKind    meaning of the 8-byte value slot (vInteger2 low half, vInteger3 high half)
//   ByteKind     meaning of vByte
//   Pops, Pushes the fixed part of the stack effect (slots read below the top, slots left)
//   Effect       the part of the stack effect that depends on operands

#include <cstdint>

namespace orv {

// Meaning of vInteger.
enum TIntegerOperand : uint8_t {
  ioNone,
  ioLocal,     // slot relative to the routine's frame; negative reaches its arguments
  ioGlobal,    // slot of a unit-level variable
  ioTarget,    // 0-based position of an instruction in the same list
  ioCount,     // a count: locals, values dropped, elements, values moved
  ioOutput,    // index of a result of the call just made
  ioClass,     // index in the scripter's class registry, -1 none
  ioInstance,  // default instance: -1 none, -2 and below the unit's, 0 and above the scripter's
};

// Meaning of vInteger1.
enum TInteger1Operand : uint8_t {
  i1None,
  i1IndexCount,  // index values of a member access
  i1Local,       // a local slot
};

// Meaning of the 8-byte value slot.
enum TValueOperand : uint8_t {
  voNone,
  voInt64,        // valueInt64 (vByte not 0: unsigned)
  voDouble,       // vDouble
  voLength,       // vInteger3: number of characters of vString that form the constant
  voLocalCopy,    // vInteger2: destination local; vInteger3: length of the source name in vString
  voGlobalCopy,   // vInteger2: destination global
  voTestVar,      // vInteger2: local holding the selector
  voTestInteger,  // vInteger2: selector local; vInteger3: 32-bit constant
  voTestString,   // vInteger2: selector local; vInteger3: length of the constant in vString
  voTestLocal,    // vInteger2: selector local; vInteger3: local compared with
  voTryEnd,       // vInteger2: position of the first instruction after the block
  voMember,       // vInteger3: bound member (class shl 17 + member shl 2 + kind)
};

// Meaning of vByte.
enum TByteOperand : uint8_t {
  boNone,
  boConst,       // index into the engine constants (0 to 4)
  boUnsigned,    // not 0: the integer constant is unsigned
  boIndexCount,  // index values on the stack
  boArgCount,    // arguments on the stack (255: a property assignment)
  boTestKind,    // 1: jump when equal, 0: jump when not equal
};

// Stack effect that depends on operands, on top of the fixed pops and pushes.
enum TStackEffect : uint8_t {
  seFixed,
  sePushCount,     // pushes vInteger
  sePopCount,      // pops vInteger
  sePopIndexes,    // pops vByte index values
  sePopArgs,       // pops vByte arguments
  seHostCall,      // pops arguments, index values and (unless bound) the object
  seClassCall,     // pops vByte arguments and vInteger1 index values
};

#define ORV_INSTRUCTIONS(X)                                                                        \
  X(inPrepare,            ioCount,    i1None,       voNone,        boNone,       0, 0, sePushCount) \
  X(inPushInteger,        ioNone,     i1None,       voInt64,       boUnsigned,   0, 1, seFixed)     \
  X(inPushDouble,         ioNone,     i1None,       voDouble,      boNone,       0, 1, seFixed)     \
  X(inPushString,         ioNone,     i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inPushConst,          ioNone,     i1None,       voNone,        boConst,      0, 1, seFixed)     \
  X(inPushOutput,         ioOutput,   i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inPushClass,          ioClass,    i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inDuplicate,          ioNone,     i1None,       voNone,        boNone,       1, 2, seFixed)     \
  X(inDuplicate2,         ioNone,     i1None,       voNone,        boNone,       2, 4, seFixed)     \
  X(inDrop,               ioCount,    i1None,       voNone,        boNone,       0, 0, sePopCount)  \
  X(inSwap2,              ioNone,     i1None,       voNone,        boNone,       2, 2, seFixed)     \
  X(inOperNE,             ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperGE,             ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperLE,             ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperEqual,          ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperGreater,        ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperLess,           ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperAdd,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperConcat,         ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperSub,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperOr,             ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperXor,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperMul,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperSlash,          ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperDiv,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperMod,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperAnd,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperShl,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperShr,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperExp,            ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperIs,             ioNone,     i1None,       voNone,        boNone,       2, 1, seFixed)     \
  X(inOperNeg,            ioNone,     i1None,       voNone,        boNone,       1, 1, seFixed)     \
  X(inOperNot,            ioNone,     i1None,       voNone,        boNone,       1, 1, seFixed)     \
  X(inJumpIfFalse,        ioTarget,   i1None,       voNone,        boNone,       1, 0, seFixed)     \
  X(inJumpIfTrue,         ioTarget,   i1None,       voNone,        boNone,       1, 0, seFixed)     \
  X(inJump,               ioTarget,   i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inStoreVar,           ioLocal,    i1None,       voNone,        boNone,       1, 0, seFixed)     \
  X(inStoreVarRef,        ioLocal,    i1None,       voNone,        boNone,       1, 0, seFixed)     \
  X(inStoreIdxVar,        ioLocal,    i1None,       voNone,        boIndexCount, 1, 0, sePopIndexes) \
  X(inStoreIdxVarRef,     ioLocal,    i1None,       voNone,        boIndexCount, 1, 0, sePopIndexes) \
  X(inStoreVarInteger,    ioLocal,    i1None,       voInt64,       boUnsigned,   0, 0, seFixed)     \
  X(inStoreVarRefInteger, ioLocal,    i1None,       voInt64,       boUnsigned,   0, 0, seFixed)     \
  X(inStoreVarDouble,     ioLocal,    i1None,       voDouble,      boNone,       0, 0, seFixed)     \
  X(inStoreVarRefDouble,  ioLocal,    i1None,       voDouble,      boNone,       0, 0, seFixed)     \
  X(inStoreVarString,     ioLocal,    i1None,       voLength,      boNone,       0, 0, seFixed)     \
  X(inStoreVarRefString,  ioLocal,    i1None,       voLength,      boNone,       0, 0, seFixed)     \
  X(inStoreVarConst,      ioLocal,    i1None,       voLength,      boConst,      0, 0, seFixed)     \
  X(inStoreVarRefConst,   ioLocal,    i1None,       voLength,      boConst,      0, 0, seFixed)     \
  X(inCopyVar,            ioLocal,    i1None,       voLocalCopy,   boNone,       0, 0, seFixed)     \
  X(inCopyVarRef,         ioLocal,    i1None,       voLocalCopy,   boNone,       0, 0, seFixed)     \
  X(inStoreInput,         ioLocal,    i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inPushVar,            ioLocal,    i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inPushIdxVar,         ioLocal,    i1None,       voNone,        boIndexCount, 0, 1, sePopIndexes) \
  X(inPushVarByRef,       ioLocal,    i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inVarTest,            ioTarget,   i1None,       voTestVar,     boTestKind,   1, 0, seFixed)     \
  X(inVarTestInteger,     ioTarget,   i1None,       voTestInteger, boTestKind,   0, 0, seFixed)     \
  X(inVarTestDouble,      ioTarget,   i1Local,      voDouble,      boTestKind,   0, 0, seFixed)     \
  X(inVarTestString,      ioTarget,   i1None,       voTestString,  boTestKind,   0, 0, seFixed)     \
  X(inVarTestVar,         ioTarget,   i1None,       voTestLocal,   boTestKind,   0, 0, seFixed)     \
  X(inStoreGlobalVar,     ioGlobal,   i1None,       voNone,        boNone,       1, 0, seFixed)     \
  X(inStoreGlobalIdxVar,  ioGlobal,   i1None,       voNone,        boIndexCount, 1, 0, sePopIndexes) \
  X(inPushGlobalVar,      ioGlobal,   i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inPushGlobalIdxVar,   ioGlobal,   i1None,       voNone,        boIndexCount, 0, 1, sePopIndexes) \
  X(inPushGlobalVarByRef, ioGlobal,   i1None,       voNone,        boNone,       0, 1, seFixed)     \
  X(inCall,               ioTarget,   i1None,       voNone,        boArgCount,   0, 0, sePopArgs)   \
  X(inRet,                ioNone,     i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inExecFun,            ioNone,     i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inCallProc,           ioInstance, i1IndexCount, voMember,      boArgCount,   0, 0, seHostCall)  \
  X(inTryFinally,         ioTarget,   i1None,       voTryEnd,      boNone,       0, 0, seFixed)     \
  X(inTryExcept,          ioTarget,   i1None,       voTryEnd,      boNone,       0, 0, seFixed)     \
  X(inCallClassProc,      ioClass,    i1IndexCount, voMember,      boArgCount,   0, 0, seClassCall) \
  X(inBreakPoint,         ioNone,     i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inAbort,              ioNone,     i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inArrayOf,            ioCount,    i1None,       voNone,        boNone,       0, 1, sePopCount)  \
  X(inCastClass,          ioClass,    i1None,       voNone,        boNone,       1, 1, seFixed)     \
  X(inWithObject,         ioLocal,    i1None,       voNone,        boNone,       0, 0, seFixed)     \
  X(inGlobalPrepare,      ioCount,    i1None,       voNone,        boNone,       0, 0, sePushCount) \
  X(inTestIfFalse,        ioTarget,   i1None,       voNone,        boNone,       1, 1, seFixed)     \
  X(inTestIfTrue,         ioTarget,   i1None,       voNone,        boNone,       1, 1, seFixed)     \
  X(inSaveStackValue,     ioCount,    i1None,       voNone,        boNone,       0, 0, sePopCount)  \
  X(inLoadStackValue,     ioCount,    i1None,       voNone,        boNone,       0, 0, sePushCount) \
  X(inInitArray,          ioNone,     i1None,       voNone,        boNone,       1, 2, seFixed)     \
  X(inCopyGlobalVar,      ioGlobal,   i1None,       voGlobalCopy,  boNone,       0, 0, seFixed)

enum TInstruction : uint8_t {
#define ORV_INSTRUCTION_ENUM(Name, ...) Name,
  ORV_INSTRUCTIONS(ORV_INSTRUCTION_ENUM)
#undef ORV_INSTRUCTION_ENUM
};

struct TInstructionInfo {
  const char* Name;  // "inCallProc"; error texts drop the first two characters
  TIntegerOperand Integer;
  TInteger1Operand Integer1;
  TValueOperand Value;
  TByteOperand Byte;
  uint8_t Pops;
  uint8_t Pushes;
  TStackEffect Effect;
};

inline constexpr TInstructionInfo InstructionInfos[] = {
#define ORV_INSTRUCTION_INFO(Name, I, I1, V, B, Pops, Pushes, E) {#Name, I, I1, V, B, Pops, Pushes, E},
    ORV_INSTRUCTIONS(ORV_INSTRUCTION_INFO)
#undef ORV_INSTRUCTION_INFO
};

inline constexpr int InstructionCount = sizeof(InstructionInfos) / sizeof(InstructionInfos[0]);
static_assert(InstructionCount == 83, "the machine has 83 instructions");
static_assert(inCopyGlobalVar == 82 && inCallProc == 67 && inBreakPoint == 71);

// Is AOpCode a valid instruction value (compiled code read from outside may hold anything)?
inline constexpr bool IsValidOpCode(int AOpCode) { return AOpCode >= 0 && AOpCode < InstructionCount; }

inline constexpr const TInstructionInfo& InstructionInfo(TInstruction AOpCode) {
  return InstructionInfos[AOpCode];
}

// "inCallProc".
inline constexpr const char* InstructionName(TInstruction AOpCode) {
  return InstructionInfos[AOpCode].Name;
}

// Engine constants named by vByte of inPushConst and inStoreVarConst.
inline constexpr int EngineConstantCount = 5;

// Member operand of host calls: class shl 17 + member shl 2 + kind.
enum TMemberKind : uint8_t { mkNone = 0, mkGetter = 1, mkSetter = 2, mkMethod = 3 };
inline constexpr int MemberClassShift = 17;
inline constexpr int MemberIndexShift = 2;
inline constexpr int MaxMemberIndex = 0x7FFF;  // 15 bits each for class and member
inline constexpr int32_t EncodeMember(int AClassIndex, int AMemberIndex, TMemberKind AKind) {
  return int32_t((uint32_t(AClassIndex) << MemberClassShift) |
                 (uint32_t(AMemberIndex) << MemberIndexShift) | uint32_t(AKind));
}
inline constexpr TMemberKind MemberKind(int32_t AOperand) { return TMemberKind(AOperand & 3); }
inline constexpr int MemberIndex(int32_t AOperand) {
  return int((uint32_t(AOperand) >> MemberIndexShift) & MaxMemberIndex);
}
inline constexpr int MemberClassIndex(int32_t AOperand) {
  return int((uint32_t(AOperand) >> MemberClassShift) & MaxMemberIndex);
}
// The kind alone (class 0, member 0): bound late, by name.
inline constexpr bool IsLateMember(int32_t AOperand) { return AOperand >= 1 && AOperand <= 3; }

// vByte of a host call that assigns a property: the value is argument 0.
inline constexpr uint8_t PropertyAssignArgCount = 255;

}  // namespace orv
