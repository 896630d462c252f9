#pragma once
// A script unit for engine tests. Its "language" is the machine assembler of test_assembler.h,
// plus declaration lines that fill the symbol information through the emitter:
//
//   .global NAME [TYPE]          a unit-level variable
//   .routine NAME [function]     a routine; bound to the inPrepare whose string operand is NAME
//   .arg NAME [var] [TYPE]       an argument of the current routine
//   .local NAME [TYPE]           a local of the current routine
//   .resolve NAME                resolves a name as a front end does for a variable reference
//   .main NAME                   the unit's main routine
//   .error TEXT                  a compile error at the first character of TEXT
//
// A line that is neither a declaration nor an instruction the assembler knows is a syntax error
// at its first character. Instructions get the character position of their line's start, as a
// grammar parser would report it.

#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/simplified_code.h"
#include "source/core/virtual_machine.h"
#include "tests/core/test_assembler.h"

#include <memory>

namespace orv {

class TTestScript : public TatScript {
  ORV_CLASS(TTestScript, TatScript)
public:
  explicit TTestScript(TCollection* ACollection) : TatScript(ACollection) {}

  // The position the next emitter call reports as the node being scanned.
  int32_t ScanPos = 0;

  void SetText(const String& AText) { SourceCode()->SetText(AText); }

protected:
  bool ParseSource(int32_t& AErrorPos) override;
  void EmitCode() override;
  int32_t GetScanningInputPos() const override { return ScanPos; }

private:
  TAssemblerOptions Options();
};

// A scripter with the test unit as its script class, and a host routine registry for tests.
class TScriptFixture {
public:
  TScriptFixture();
  ~TScriptFixture();

  // A new test unit of the scripter (not made current).
  TTestScript* NewScript(const String& AText = {});
  std::unique_ptr<TatScripter> Scripter;
};

// The position of a class and of its member in a scripter's registry, for bound member
// operands of the assembler (m=Class.Member:call).
bool ResolveRegistryMember(TatCustomScripter* AScripter, const String& AClass,
                           const String& AMember, bool AMethod, int& AClassIndex,
                           int& AMemberIndex);

// The listing of a unit's instructions, one line each.
String Listing(const TatScript* AScript);

}  // namespace orv
