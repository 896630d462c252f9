// Text typed into the object inspector, written into a property of every kind (the property
// model tests' component). A bad text must end in EPropertyException and leave the value
// alone; a text that is taken must read back as a text that is taken again unchanged.
//
// Input: the first byte picks the property (sub-properties included), the rest is UTF-8 text.

#include "designer/property_model.h"
#include "tests/designer/fixtures/property_fixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace orv;
using orv::idetest::TPropKinds;

namespace {

void Collect(TPropertyList* AList, std::vector<TProperty*>& AOut) {
  for (int i = 0; i < AList->Count(); ++i) {
    AOut.push_back(AList->Properties(i));
    Collect(AList->Properties(i)->Properties(), AOut);
  }
}

[[noreturn]] void Fail(const char* AWhat, TProperty* P, const String& AText) {
  fprintf(stderr, "%s: %s <- '%s'\n", AWhat, qPrintable(P->FullName()), qPrintable(AText));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fixtures::TFixtureRoot root;
  root.SetName(QStringLiteral("Root"));
  auto* subject = new TPropKinds(&root);
  subject->SetName(QStringLiteral("Subject"));
  TPropertyList list;
  list.SetRoot(&root);
  list.SetInstance(subject);
  std::vector<TProperty*> properties;
  Collect(&list, properties);
  TProperty* p = properties[data[0] % properties.size()];
  const String text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));

  const String before = p->GetStringValue();
  try {
    p->SetStringValue(text);
  } catch (const EPropertyException&) {
    if (p->GetStringValue() != before) Fail("a refused text changed the value", p, text);
    return 0;
  }
  const String shown = p->GetStringValue();
  // A zero date or time shows as an empty text, which is no date to write.
  if (shown.isEmpty() && p->TypeKind() == tkFloat) return 0;
  try {
    p->SetStringValue(shown);
  } catch (const EPropertyException&) {
    Fail("the text read back is refused", p, shown);
  }
  if (p->GetStringValue() != shown) Fail("the text read back reads otherwise", p, shown);
  (void)p->DisplayValue();
  return 0;
}
