// Feeds arbitrary editor text to code insight: the first two bytes place the caret, the rest
// is the text, alternately handed to a Pascal and a Basic unit, then the text with one line
// taken out, then the text again. Every request answers (a list, a hint or nothing) without
// raising, crashing or hanging, however the text is cut at the caret and whatever the last
// request compiled; the unit itself is never compiled or changed.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/code_insight.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orv;

class TFuzzForm : public TObject {
  ORV_CLASS(TFuzzForm, TObject)
};
ORV_IMPLEMENT_CLASS(TFuzzForm, "CodeInsightFuzz")

void Nothing(void*, TatVirtualMachine*) {}

struct TRig {
  TatScripter Scripter{nullptr};
  TatScript* Units[2];
  TFuzzForm Form;
  TCodeInsightContext Context;
  TRig() {
    RegisterPascalScript();
    RegisterBasicScript();
    const TMachineProc proc(&Nothing, nullptr);
    TatClass* form = Scripter.DefineClass(TFuzzForm::StaticClass());
    form->DefineProp("Caption", tkUString, proc, proc);
    form->DefineProp("Cells", tkVariant, proc, proc, nullptr, false, 2);
    form->DefineMethod("Move", 2, tkInteger, nullptr, proc, false, 1, "X: Integer; Y: Integer = 0");
    form->DefineMethod("Me", 0, tkClass, TFuzzForm::StaticClass(), proc);
    Units[0] = new TatPascalScript(Scripter.Scripts());
    Units[1] = new TatBasicScript(Scripter.Scripts());
    for (TatScript* unit : Units) unit->AddObject("Form1", &Form);
  }
};

}  // namespace

namespace {

void Request(TRig& ARig, TatScript* AUnit, const String& AText, int APos) {
  TScripterCodeInsight insight(AUnit, AText);
  insight.SetContext(&ARig.Context);
  int selected = 0;
  const std::vector<TCodeCompletionItem> items = insight.CreateCodeCompletionList(APos, selected);
  if (selected >= int(items.size())) std::abort();
  String token;
  int index = 0;
  if (insight.GetParameterHintInfo(APos, token, index)) insight.GetParameterHint(token, APos);
  if (AUnit->Compiled() || AUnit->SilentCompiled()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TRig* rig = new TRig;
  static int request = 0;
  if (size < 2) return 0;
  const String text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  const int pos = (data[0] | data[1] << 8) % int(text.size() + 3) - 1;
  TatScript* unit = rig->Units[request++ % 2];
  Request(*rig, unit, text, pos);
  // A line taken out and put back: each request compiles with the last compile of the other
  // text at hand, which may leave statements out.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() < 2) return 0;
  lines.removeAt(data[0] % lines.size());
  Request(*rig, unit, lines.join(QLatin1Char('\n')), pos);
  Request(*rig, unit, text, pos);
  return 0;
}
