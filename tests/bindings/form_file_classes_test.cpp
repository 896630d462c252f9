// What scripts make, form files name: every component class the binding libraries give scripts
// is one the form reader can make.

#include "bindings/libraries/binding_libraries.h"
#include "platform/classes/component.h"
#include "source/core/class_registry.h"
#include "source/core/scripter.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(FormFileClasses, EveryComponentClassOfTheBindingLibrariesIsRegistered) {
  RegisterComponentClasses();
  TatScripter scripter(nullptr);
  for (TatScripterLibraryClass library : BindingLibraryClasses())
    ASSERT_NE(scripter.LoadLibrary(library->LibraryName(), true, false), nullptr);
  TatClasses* classes = scripter.Classes();
  QStringList missing;
  int components = 0;
  for (int i = 0; i < classes->Count(); ++i) {
    const TatClass* cls = classes->Items(i);
    if (!cls->ClassRef() || !cls->ClassRef()->InheritsFrom(TComponent::StaticClass())) continue;
    ++components;
    if (GetClass(cls->Name()) != cls->ClassRef()) missing << cls->Name();
  }
  EXPECT_GT(components, 100);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

}  // namespace
}  // namespace orv
