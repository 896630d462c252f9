/*
 * Registers the three host classes, adds assembler units to a scripter's own script collection,
 * and keeps the latest reported error with a running count.
 */
#include "tests/core/scripter_fixture.h"

#include "platform/classes/strings.h"

namespace orv::scriptertest {

ORV_IMPLEMENT_PUBLISHED(TRegAnimal, "ScripterTest", ORV_PROPERTY(Legs, Legs, SetLegs))
ORV_IMPLEMENT_PUBLISHED(TRegDog, "ScripterTest", ORV_PROPERTY(Bark, Bark, SetBark))
ORV_IMPLEMENT_CLASS(TRegPuppy, "ScripterTest")

TVmScript* TAsmScripter::AddAsm(const String& AText) {
  auto* script = new TVmScript(Scripts());
  script->SourceCode()->SetText(AText);
  return script;
}

void TErrorLog::Record(TObject*, String& AMsg, int ARow, int ACol, bool& AShow) {
  Msg = AMsg;
  Row = ARow;
  Col = ACol;
  ++Count;
  // Answers the reporting side through the reference parameter, from the preset Show.
  AShow = Show;
}

TScriptErrorEvent TErrorLog::Handler() { return Bind<&TErrorLog::Record>(this); }

}  // namespace orv::scriptertest
