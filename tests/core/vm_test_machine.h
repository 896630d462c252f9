#pragma once
// A machine without a script for instruction tests: code comes from the test assembler, host
// routines are bound by name straight into the code.

#include "source/core/script_exceptions.h"
#include "source/core/virtual_machine.h"
#include "tests/core/test_assembler.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <functional>
#include <memory>
#include <ostream>

namespace orv {

class TTestMachine {
public:
  using THostRoutine = std::function<void(TatVirtualMachine*)>;

  TTestMachine() : M(new TatVirtualMachine(nullptr)) {}
  ~TTestMachine() { delete M; }

  void Load(const String& AText) {
    Assemble(AText, Code);
    M->SetCode(Code.First());
    BindRoutines();
  }
  Variant Run(const String& AText, const Variant& AInput = Variant::Null()) {
    Load(AText);
    return M->Execute(AInput);
  }
  // Every host call whose name is AName runs ARoutine.
  void Bind(const String& AName, THostRoutine ARoutine) {
    FRoutines.push_back({AName, std::make_unique<THostRoutine>(std::move(ARoutine))});
    BindRoutines();
  }

  // The text of the run-time error a run raises ("" when it raises none).
  String RunError(const String& AText, const Variant& AInput = Variant::Null()) {
    try {
      Run(AText, AInput);
    } catch (const EatScripterRuntime& E) {
      return E.OriginalMessage();
    }
    return String();
  }

  TatVirtualMachine* M;
  TSimplifiedCodeList Code;

private:
  static void Thunk(void* AData, TatVirtualMachine* AMachine) {
    (*static_cast<THostRoutine*>(AData))(AMachine);
  }
  void BindRoutines() {
    for (TSimplifiedCode* code : Code)
      if (code->OpCode == inCallProc || code->OpCode == inCallClassProc)
        for (auto& [name, routine] : FRoutines)
          if (code->vString().compare(name, Qt::CaseInsensitive) == 0)
            code->SetVProc(TMachineProc(&Thunk, routine.get()));
  }
  std::vector<std::pair<String, std::unique_ptr<THostRoutine>>> FRoutines;
};

inline void PrintTo(const Variant& AValue, std::ostream* AOut) {
  *AOut << VarDebugText(AValue).toStdString();
}

// Values in tests.
inline Variant V(int AValue) { return Variant(int32_t(AValue)); }
inline Variant V(const char* AText) { return Variant(QString::fromUtf8(AText)); }
inline Variant V(double AValue) { return Variant(AValue); }
inline Variant I64(int64_t AValue) { return Variant(AValue); }
inline Variant Args(std::initializer_list<Variant> AValues) { return VarArrayOf(AValues); }

}  // namespace orv
