#pragma once
// The engine's routines around the script value: the lenient conversions every host routine uses
// to read its arguments, the value operations behind the operator instructions, by-reference
// helpers, object references, the engine constants, debug positions and small memory helpers.
//
// Lenient conversions read a text as a number with its first comma taken as the decimal point,
// round floats to the nearest integer with halves to even, count Boolean True as 1 and Null,
// Dispatch and Unknown values as 0, and give 0 for a text that is not a number. References are
// followed first, so a by-reference argument reads like its value.
//
// Object references travel as Integer values holding the object's handle (ObjectToHandle), never
// its address; 0 is nil. A value that names no live object, or an object of the wrong class,
// raises EatRuntimeError "Invalid object reference: ..." and is never dereferenced.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/varrec.h"

#include <cstdint>

namespace orv {

class TObject;
class TComponent;
class TMetaClass;
using TClass = const TMetaClass*;
struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;
struct TPropInfo;
using PPropInfo = const TPropInfo*;
class IUnknown;
struct TSimplifiedCode;

// ---- Engine constants ------------------------------------------------------------------------

// Named by the constant operand of the push-constant and store-constant instructions:
// 0 True, 1 False, 2 Null, 3 Unassigned, 4 nil (the integer 0 of kind Byte).
inline const Variant EngineConstants[5] = {Variant(true), Variant(false), Variant::Null(),
                                           Variant(), Variant(uint8_t(0))};
// What operations give when they have no value to give.
inline const Variant EngineNullValue = Variant::Null();

// ---- Lenient conversions ---------------------------------------------------------------------

int32_t VarToInteger(const Variant& V);
int64_t VarToInt64(const Variant& V);
uint64_t VarToUInt64(const Variant& V);
double VarToFloat(const Variant& V);
// The text as a decimal number, its first comma read as the decimal point. Leading and trailing
// blanks, a sign, digits, a period and an exponent are allowed; anything else gives 0. Never
// raises.
double ScriptStrToFloat(const String& S);
// The same reading, false for a text that is no number (Value is then 0).
bool TryScriptStrToFloat(const String& S, double& Value);
// Character codes: ordinals and rounded floats give their low 8 (16) bits, a text its first code
// unit, Booleans 1 or 0, every other kind and the empty text 0.
char16_t VarToChar(const Variant& V);
char16_t VarToWideChar(const Variant& V);
// As VarToInteger, but a text is a value name of the enumeration (any case); -1 when unknown.
int VarToEnum(const Variant& V, PTypeInfo ATypeInfo);
// The set as a 32-bit mask (members 0 to 31): from an array of members (names when the set type
// is given), from a text of names ("[a,b]", with the set type), or from the mask itself.
// EPropertyConvertError on a name the member type does not have.
int32_t VarToSet(const Variant& V, PTypeInfo ATypeInfo);
// The text of a value; Null gives the empty text.
String VarToString(const Variant& V);

// The object a value names; nullptr for 0. EatRuntimeError for a value that names no live object
// and, with AClass, for an object not of that class (or a descendant).
TObject* VarToObject(const Variant& V);
TObject* VarToObject(const Variant& V, TClass AClass);
// The component a value names (nullptr for 0); EatRuntimeError for anything else.
TComponent* VarToComponent(const Variant& V);
template <class C>
C* VarToObjectAs(const Variant& V) {
  return static_cast<C*>(VarToObject(V, C::StaticClass()));
}
// The value naming AObject (its handle; 0 for nullptr).
Variant ObjectToVar(TObject* AObject);

// ---- Conversions into a Variant --------------------------------------------------------------

inline Variant IntegerToVar(int32_t AValue) { return Variant(AValue); }
inline Variant Int64ToVar(int64_t AValue) { return Variant(AValue); }
inline Variant UInt64ToVar(uint64_t AValue) { return Variant(AValue); }
inline Variant Int64OrUInt64ToVar(bool AUnsigned, int64_t AValue) {
  return AUnsigned ? Variant(uint64_t(AValue)) : Variant(AValue);
}
inline Variant FloatToVar(double AValue) { return Variant(AValue); }
inline Variant StringToVar(const String& AValue) { return Variant(AValue); }
inline Variant BooleanToVar(bool AValue) { return Variant(AValue); }

// Elements of an argument list of mixed kinds handed to a script routine from host code are
// the platform's array of const (TVarRec, varrec.h).

// The Variant for an element. Pointer, class, interface, PChar and WideString elements raise
// EatScripterFatal "Unsupported parameter type in array of const: <kind>".
Variant VarFromConstArg(const TVarRec& AArg);

// ---- Standard-conversion shorthands and tests (references followed) --------------------------

inline int32_t VarAsInteger(const Variant& V) { return V.AsInteger(); }
inline int64_t VarAsInt64(const Variant& V) { return V.AsInt64(); }
inline bool VarIsString(const Variant& V) { return VarIsStr(V); }
inline bool VarIsDate(const Variant& V) { return V.Deref().VType() == varDate; }
inline bool VarIsOrdinalValue(const Variant& V) { return VarIsOrdinal(V); }
inline bool VarIsNullValue(const Variant& V) { return VarIsNull(V); }

// Bounds of dimension 1 (EVariantInvalidArgError for a value that is not an array).
int VarLow(const Variant& V);
int VarHigh(const Variant& V);
// Element count of dimension 1 of an array, else the length of VarToString.
int VarLength(const Variant& V);
String PropInfoName(PPropInfo APropInfo);

// ---- By-reference values ---------------------------------------------------------------------

inline bool VarIsByRef(const Variant& V) { return V.IsByRef(); }
// One level: the referenced Variant, or V itself.
inline const Variant& VarDeref(const Variant& V) {
  return V.VType() == (varByRef | varVariant) ? *V.VRef() : V;
}
inline Variant& VarDeref(Variant& V) {
  return V.VType() == (varByRef | varVariant) ? *V.VRef() : V;
}
inline Variant VarGetValue(const Variant& V) { return VarDeref(V); }
// Writes AValue into the Variant V references (EVariantInvalidArgError when V is no reference).
void VarSetByRef(const Variant& V, const Variant& AValue);
// A reference (varByRef | varVariant) to the final Variant that V's references lead to.
inline Variant VarMakeRef(Variant& V) { return Variant::MakeRef(V.Deref()); }
inline void VarAssign(Variant& ADest, const Variant& ASource) { ADest = ASource; }

// ---- Value operations of the operator instructions -------------------------------------------
// L and R are already dereferenced by the instruction.

inline bool VarOpEqual(const Variant& L, const Variant& R) { return L == R; }
inline bool VarOpGreater(const Variant& L, const Variant& R) { return L > R; }
inline bool VarOpGreaterEqual(const Variant& L, const Variant& R) { return L >= R; }
inline bool VarOpLess(const Variant& L, const Variant& R) { return L < R; }
inline bool VarOpLessEqual(const Variant& L, const Variant& R) { return L <= R; }
inline Variant VarOpAdd(const Variant& L, const Variant& R) { return L + R; }
inline Variant VarOpSub(const Variant& L, const Variant& R) { return L - R; }
inline Variant VarOpMul(const Variant& L, const Variant& R) { return L * R; }
inline Variant VarOpSlash(const Variant& L, const Variant& R) { return L / R; }
inline Variant VarOpNeg(const Variant& L) { return VarNeg(L); }
// VarToString(L) followed by VarToString(R) (Null counts as the empty text).
Variant VarOpConcat(const Variant& L, const Variant& R);
// Each operand by the standard conversion to Double, rounded; the low 32 bits combined (so
// Boolean True counts as -1).
int32_t VarOpOr(const Variant& L, const Variant& R);
int32_t VarOpAnd(const Variant& L, const Variant& R);
int32_t VarOpXor(const Variant& L, const Variant& R);
// L rounded to 64 bits shifted left, or logically right, by R rounded (its low 32 bits as an
// unsigned count; 64 or more gives 0). The instruction keeps the low 32 bits.
int64_t VarOpShl(const Variant& L, const Variant& R);
int64_t VarOpShr(const Variant& L, const Variant& R);
// 64-bit quotient and remainder of L rounded by R rounded. EDivByZero for a zero divisor,
// EIntOverflow for the lowest Int64 divided by -1.
int64_t VarOpDiv(const Variant& L, const Variant& R);
int64_t VarOpMod(const Variant& L, const Variant& R);
// L to the power R, both as Double (EOverflow, EZeroDivide, EInvalidOp as the platform's Power).
double VarOpExp(const Variant& L, const Variant& R);
// True exactly when L rounded is 0.
bool VarOpNot(const Variant& L);
// The standard conversion of L to Boolean.
inline bool VarIsTrue(const Variant& L) { return L.AsBoolean(); }
// A one-dimensional array of Variant elements with bounds 0 and N rounded.
Variant VarArrayOfSize(const Variant& N);

// ---- Debug positions -------------------------------------------------------------------------
// Expanded positions hold the 1-based column above bit 20 and the 1-based line below.

inline int DebugInfoLine(int32_t AInfo) { return (AInfo & 0xFFFFF) - 1; }
inline int DebugInfoCol(int32_t AInfo) { return int(uint32_t(AInfo) >> 20) - 1; }
// Zero-based line and column of an instruction; -1 for none.
int InstructionLine(const TSimplifiedCode* AInstruction);
int InstructionCol(const TSimplifiedCode* AInstruction);
// False for no instruction, an inPrepare, or the scripter's first instruction (AFirst, when
// given); the debugger marks the lines of valid instructions as executable.
bool IsValidInstruction(const TSimplifiedCode* AFirst, const TSimplifiedCode* AInstruction);

// ---- Memory helpers for binding libraries ----------------------------------------------------

// Stores AValue in 1 byte (ASize 1), 2 bytes (ASize 2) or else 4 bytes.
void WriteOrdinalBySize(void* ADest, uint32_t AValue, int ASize);
// Reads an unsigned ordinal of 1, 2 or else 4 bytes.
uint32_t ReadOrdinalBySize(const void* ASrc, int ASize);
int32_t ReadInteger32(const void* AP);

// ---- Debug texts -----------------------------------------------------------------------------

// The text of a value in watches and hints: "Integer:5", "UnicodeString:abc", "Null" ...;
// "(unknown)" when the value has no text. Never raises.
String VarDebugText(const Variant& V);

}  // namespace orv
