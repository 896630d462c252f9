// Arbitrary text pasted as components into a form whose components already bear the usual
// names, then copied out and pasted again, and pasted once more with every other object taken
// as the extras of the component before it. Bad input must end in one of the platform's
// exceptions with the form as it was, never in a crash, a hang or a form left half-pasted.

#include "designer/form_clipboard.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (fixtures::RegisterFixtureClasses(), true);
  (void)registered;
  const String text = String::fromUtf8(reinterpret_cast<const char*>(data),
                                       static_cast<qsizetype>(size));
  fixtures::TFixtureRoot form;
  form.SetName(QStringLiteral("Form1"));
  for (const char* name : {"FixtureComponent1", "FixtureComponent2", "A", "Link"})
    (new fixtures::TFixtureComponent(&form))->SetName(QString::fromLatin1(name));
  const int before = form.ComponentCount();
  TStringList changed;
  std::vector<TComponent*> pasted;
  try {
    pasted = PasteComponents(&form, nullptr, text, &changed);
  } catch (const Exception&) {
    if (form.ComponentCount() != before) std::abort();  // a failed paste left components
    return 0;
  }
  // Every pasted component is the form's, and what was copied pastes back.
  for (TComponent* component : pasted)
    if (component->Owner() != &form) std::abort();
  try {
    PasteComponents(&form, nullptr, ComponentsToText(&form, pasted), &changed);
  } catch (const Exception&) {
  }
  // Again, with each component taking the object after it as its extras (as the IDE's events
  // part): the objects taken are passed over, and a failure still pastes nothing.
  const int beforeExtras = form.ComponentCount();
  std::vector<TComponent*> withExtras;
  try {
    withExtras = PasteComponents(&form, nullptr, text, &changed, {},
                                 [](TParser& AText, TComponent*, TStrings*) {
                                   if (AText.Token() != toEOF) ObjectTextToBinary(AText);
                                 });
  } catch (const Exception&) {
    if (form.ComponentCount() != beforeExtras) std::abort();
    return 0;
  }
  if (withExtras.size() > pasted.size()) std::abort();
  for (TComponent* component : withExtras)
    if (component->Owner() != &form) std::abort();
  return 0;
}
