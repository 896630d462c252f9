#pragma once
// Calls routines of the routine libraries the way the machine's host-call instruction does,
// without a script: the arguments in the machine's slots, their number in the current
// instruction, the output slot cleared to Null first and read back afterwards.

#include "languages/libraries/library_routines.h"
#include "platform/rtl/variant.h"
#include "source/core/simplified_code.h"
#include "source/core/virtual_machine.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace orv {

class TRoutineHarness {
public:
  explicit TRoutineHarness(std::span<const TRoutineDef> ATable,
                           TatVirtualMachine* AMachine = nullptr)
      : FTable(ATable), FMachine(AMachine ? AMachine : new TatVirtualMachine(nullptr)) {}

  TatVirtualMachine& Machine() { return *FMachine; }

  const TRoutineDef& Routine(const char* AName) const {
    for (const TRoutineDef& r : FTable)
      if (QLatin1String(r.Name) == QLatin1String(AName)) return r;
    ADD_FAILURE() << "no routine " << AName;
    return FTable.front();
  }

  // Calls the routine with the arguments (a by-reference argument is Variant::MakeRef of a
  // variable) and gives what it left in the output slot.
  Variant Call(const char* AName, std::vector<Variant> AArgs = {}) {
    constexpr int output = 9, input = 10;
    TatVirtualMachine::TRegisters registers = FMachine->SaveRegisters();
    registers.OutputBase = output;
    registers.CurrentInputArgBase = input;
    registers.CurrentInstruction = &FInstruction;
    FInstruction.vByte = uint8_t(AArgs.size());
    FMachine->RestoreRegisters(registers);
    for (size_t i = 0; i < AArgs.size(); ++i) FMachine->Slot(input + int(i)) = AArgs[i];
    FMachine->Slot(output) = Variant::Null();
    Routine(AName).Code(nullptr, FMachine.get());
    Variant result = FMachine->Slot(output);
    for (size_t i = 0; i < AArgs.size(); ++i) FMachine->Slot(input + int(i)).Clear();
    return result;
  }

private:
  std::span<const TRoutineDef> FTable;
  std::unique_ptr<TatVirtualMachine> FMachine;
  TSimplifiedCodeList FCode;
  TSimplifiedCode& FInstruction = *FCode.Append(inCallProc);
};

// "Type:text" of a value, so that a table states kind and value at once ("Int64:2",
// "UnicodeString:ab", "Date:3/5/2024"); arrays list their elements ("[a, b, Empty]").
inline String TypedText(const Variant& AValue) {
  const Variant& v = AValue.Deref();
  if (v.IsEmpty()) return QStringLiteral("Empty");
  if (v.IsNull()) return QStringLiteral("Null");
  if (VarIsArray(v)) {
    String text = QStringLiteral("[");
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) {
      if (i > VarArrayLowBound(v, 1)) text += QStringLiteral(", ");
      const Variant e = v.GetElement({i});
      text += e.IsEmpty() ? QStringLiteral("Empty") : VarToStr(e);
    }
    return text + QStringLiteral("]");
  }
  return VarTypeAsText(v.VType()) + QLatin1Char(':') + VarToStr(v);
}

// The class and message of what a call raises ("EConvertError: ..."); empty when it returns.
template <class F>
String RaisedBy(F&& ACall) {
  try {
    ACall();
  } catch (const Exception& e) {
    return e.ClassName() + QStringLiteral(": ") + e.Message();
  }
  return {};
}

// One row of a routine table test.
struct TRoutineCase {
  const char* Routine;
  std::vector<Variant> Args;
  const char* Result;  // TypedText of the result, or the raised "Class: message"
};

inline void RunCases(TRoutineHarness& AHarness, std::initializer_list<TRoutineCase> ACases) {
  for (const TRoutineCase& c : ACases) {
    String result;
    const String raised = RaisedBy([&] { result = TypedText(AHarness.Call(c.Routine, c.Args)); });
    EXPECT_EQ(raised.isEmpty() ? result : raised, QString::fromUtf8(c.Result))
        << c.Routine << " with " << c.Args.size() << " arguments";
  }
}

}  // namespace orv
