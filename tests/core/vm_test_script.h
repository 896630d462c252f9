#pragma once
// A script unit whose "front end" is the machine test assembler, for machine tests that need a
// scripter: registry binding, linking by name, late binding, run-time errors with positions.
//
// Besides instructions the source may hold directives (the assembler skips them as remarks):
//   ;!globals N          the unit has N global variables (slots 0 to N-1)
//   ;!byref Routine K    argument K of Routine is passed by reference
// Every Prepare declares a routine named by its string operand, with as many arguments as
// ";!args Routine N" gives (default 0); the routine named "main" is the main routine.

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/core/test_assembler.h"
#include "tests/core/vm_test_machine.h"

namespace orv {

class TVmScript : public TatScript {
  ORV_CLASS(TVmScript, TatScript)
public:
  explicit TVmScript(TCollection* ACollection) : TatScript(ACollection) {}
  // Class and member positions for m=Class.Member operands come from this registry (the
  // scripter's own when nil).
  TatClasses* MemberRegistry = nullptr;

protected:
  bool ParseSource(int32_t& AErrorPos) override;
  void EmitCode() override;
};

class TVmScripter : public TatScripter {
public:
  TVmScripter();
  TVmScript* Vm() const { return static_cast<TVmScript*>(CurrentScript()); }
  // Sets the current unit's source (marking it for compiling) and runs its main routine.
  void SetCode(const String& AText);
  Variant Run(const String& AText, const Variant& AInput = Variant::Null()) {
    SetCode(AText);
    return Execute(AInput);
  }
  // The message of the run-time error a run raises (without the "RUNTIME ERROR" frame), "" when
  // it raises none.
  String RunError(const String& AText, const Variant& AInput = Variant::Null());
  TatVirtualMachine* Machine() const { return CurrentScript()->VirtualMachine(); }
};

}  // namespace orv
