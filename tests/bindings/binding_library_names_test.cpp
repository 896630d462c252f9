// The command-line runners register the binding libraries only when a script names one, by the
// names they keep without linking the libraries: those names must be the libraries' own.

#include "bindings/libraries/binding_libraries.h"
#include "bindings/libraries/binding_library_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(BindingLibraryNames, AreTheNamesOfTheRegisteredLibraries) {
  QStringList registered;
  for (TatScripterLibraryClass libraryClass : BindingLibraryClasses())
    registered << libraryClass->LibraryName();
  QStringList named;
  for (std::string_view name : BindingLibraryNames)
    named << QString::fromLatin1(name.data(), qsizetype(name.size()));
  EXPECT_EQ(named, registered);
}

}  // namespace
}  // namespace orv
