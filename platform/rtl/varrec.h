#pragma once
// The platform's array of const: TVarRec, one element of an argument list of mixed kinds. Format
// takes its arguments this way, and host code hands arguments to script routines this way.

#include "platform/rtl/types.h"

#include <QChar>
#include <cstddef>
#include <cstdint>

namespace orv {

class Variant;
class TObject;

enum TVarRecKind : uint8_t {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,
  vtExtended = 3,
  vtString = 4,
  vtPointer = 5,
  vtPChar = 6,
  vtObject = 7,
  vtClass = 8,
  vtWideChar = 9,
  vtPWideChar = 10,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtVariant = 13,
  vtInterface = 14,
  vtWideString = 15,
  vtInt64 = 16,
  vtUnicodeString = 17,
};

// One element of an array of const: the argument vector of Format, and the arguments a host
// hands to a script routine. Numbers are held by value and texts as copies; a Variant element is
// held by address, so that a routine's by-reference parameter can write back into the caller's
// Variant (as the platform's array of const does), and it must outlive the call (it does for a
// braced argument list). Texts given as C strings become Unicode string elements.
struct TVarRec {
  TVarRecKind VType = vtInteger;
  union {
    int32_t VInteger;
    bool VBoolean;
    char VChar;
    char16_t VWideChar;
    double VExtended;
    int64_t VInt64;
    int64_t VCurrency;  // scaled by 10,000
    const void* VPointer;
    const char* VPChar;
    const char16_t* VPWideChar;
    Variant* VVariant;
    TObject* VObject;
    const void* VClass;
  };
  String VText;  // vtString, vtAnsiString, vtWideString, vtUnicodeString

  TVarRec() : VInt64(0) {}
  TVarRec(int value) : VType(vtInteger), VInteger(value) {}
  TVarRec(unsigned value) : VType(vtInt64), VInt64(value) {}
  TVarRec(long value) : VType(vtInt64), VInt64(value) {}
  TVarRec(long long value) : VType(vtInt64), VInt64(value) {}
  TVarRec(unsigned long value) : VType(vtInt64), VInt64(static_cast<int64_t>(value)) {}
  TVarRec(unsigned long long value) : VType(vtInt64), VInt64(static_cast<int64_t>(value)) {}
  TVarRec(bool value) : VType(vtBoolean), VBoolean(value) {}
  TVarRec(char value) : VType(vtChar), VChar(value) {}
  TVarRec(QChar value) : VType(vtWideChar), VWideChar(value.unicode()) {}
  TVarRec(char16_t value) : VType(vtWideChar), VWideChar(value) {}
  TVarRec(double value) : VType(vtExtended), VExtended(value) {}
  TVarRec(float value) : VType(vtExtended), VExtended(value) {}
  TVarRec(Currency value) : VType(vtCurrency), VCurrency(value.Scaled) {}
  TVarRec(const char* value)
      : VType(vtUnicodeString), VInt64(0), VText(QString::fromUtf8(value)) {}
  TVarRec(const char16_t* value)
      : VType(vtUnicodeString), VInt64(0), VText(QString::fromUtf16(value)) {}
  TVarRec(const String& value) : VType(vtUnicodeString), VInt64(0), VText(value) {}
  TVarRec(Variant& value) : VType(vtVariant), VVariant(&value) {}
  // Nothing writes into a Variant passed as const but a routine parameter declared var.
  TVarRec(const Variant& value) : VType(vtVariant), VVariant(const_cast<Variant*>(&value)) {}
  TVarRec(TObject* value) : VType(vtObject), VObject(value) {}
  TVarRec(const void* value) : VType(vtPointer), VPointer(value) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}

  static TVarRec Pointer(const void* value) { return TVarRec(value); }
  static TVarRec Int64(int64_t value) { return Raw(vtInt64, value); }
  static TVarRec Class(const void* metaclass) {
    TVarRec r = Raw(vtClass);
    r.VClass = metaclass;
    return r;
  }
  static TVarRec Char(char value) { return TVarRec(value); }
  static TVarRec PChar(const char* value) {
    TVarRec r = Raw(vtPChar);
    r.VPChar = value;
    return r;
  }
  static TVarRec ShortString(const String& value) { return Text(vtString, value); }
  static TVarRec AnsiString(const String& value) { return Text(vtAnsiString, value); }
  static TVarRec WideString(const String& value) { return Text(vtWideString, value); }
  // An element of the kind with a zero payload (for kinds without a constructor).
  static TVarRec Raw(TVarRecKind kind, int64_t payload = 0) {
    TVarRec r;
    r.VType = kind;
    r.VInt64 = payload;
    return r;
  }

private:
  static TVarRec Text(TVarRecKind kind, const String& value) {
    TVarRec r(value);
    r.VType = kind;
    return r;
  }
};

}  // namespace orv
