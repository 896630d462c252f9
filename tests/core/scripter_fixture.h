#pragma once
// Shared pieces of the registry, library and scripter tests: small host classes, a scripter
// whose units are written in the machine test assembler, and an error recorder.

#include "platform/classes/component.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/core/vm_test_script.h"

namespace orv::scriptertest {

// Host classes: an animal with a published property, a dog that adds one.
class TRegAnimal : public TObject {
  ORV_CLASS(TRegAnimal, TObject)
public:
  TRegAnimal() = default;
  int32_t Legs() const { return FLegs; }
  void SetLegs(int32_t AValue) { FLegs = AValue; }
  int32_t FLegs = 4;
};

class TRegDog : public TRegAnimal {
  ORV_CLASS(TRegDog, TRegAnimal)
public:
  TRegDog() = default;
  String Bark() const { return FBark; }
  void SetBark(const String& AValue) { FBark = AValue; }
  String FBark = QStringLiteral("Woof");
};

class TRegPuppy : public TRegDog {
  ORV_CLASS(TRegPuppy, TRegDog)
public:
  TRegPuppy() = default;
};

// A scripter whose units are assembler text (the current one and those added).
class TAsmScripter : public TVmScripter {
public:
  TVmScript* Asm() const { return Vm(); }
  // A further unit of this scripter holding AText.
  TVmScript* AddAsm(const String& AText);
};

// Captures the errors a scripter reports.
struct TErrorLog : public TObject {
  String Msg;
  int Row = -1;
  int Col = -1;
  int Count = 0;
  bool Show = true;
  void Record(TObject* Sender, String& AMsg, int ARow, int ACol, bool& AShow);
  TScriptErrorEvent Handler();
};

}  // namespace orv::scriptertest
