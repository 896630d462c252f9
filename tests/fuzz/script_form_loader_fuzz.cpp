// Arbitrary form text into the script form loader, with and without recorded events, and each
// line of the input as a saved property. Bad input must end in one of the platform's
// exceptions, never in a crash, a hang or an unbounded allocation.

#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script_form_loader.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <cstddef>
#include <cstdint>

using namespace orv;

namespace {

// A fixture root with the script form interface (no script: events are recorded, not bound).
class TFuzzScriptForm : public fixtures::TFixtureRoot, public IScriptBasedForm {
  ORV_CLASS(TFuzzScriptForm, fixtures::TFixtureRoot)
public:
  explicit TFuzzScriptForm(TComponent* AOwner) : fixtures::TFixtureRoot(AOwner) {}
  TatScript* GetScript() override { return nullptr; }
  TStrings* GetSaveProps() override { return &FSaveProps; }
  TStrings* GetSaveEvents() override { return &FSaveEvents; }
  TComponent* GetForm() override { return this; }
  TatScript* GetRunScript() override { return nullptr; }
  void SetRunScript(TatScript*) override {}
  void SetOnReadState(const TNotifyEvent&) override {}
  TStrings* SaveProps() const { return const_cast<TStringList*>(&FSaveProps); }
  void SetSaveProps(TStrings* Value) { FSaveProps.Assign(Value); }
  TStrings* SaveEvents() const { return const_cast<TStringList*>(&FSaveEvents); }
  void SetSaveEvents(TStrings* Value) { FSaveEvents.Assign(Value); }

private:
  TStringList FSaveProps;
  TStringList FSaveEvents;
};

ORV_IMPLEMENT_PUBLISHED(TFuzzScriptForm, "Fuzz",
    ORV_PROPERTY(SaveProps, SaveProps, SetSaveProps),
    ORV_PROPERTY(SaveEvents, SaveEvents, SetSaveEvents))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (fixtures::RegisterFixtureClasses(), true);
  (void)registered;
  const String text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  auto* form = new TFuzzScriptForm(nullptr);
  {
    TScriptFormLoader loader(form);
    try {
      loader.LoadFormResource(text, size % 2 == 0);
    } catch (const Exception&) {
    }
    for (const String& line : text.split(u'\n')) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq <= 0) continue;
      try {
        loader.ApplySavedProperty(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
      } catch (const Exception&) {
      }
    }
  }
  form->Free();
  return 0;
}
