#pragma once
// Folders and programs of the build a program was made in (a test's data folder, the samples,
// ncfilter beside the tests). Their values live in one small generated unit per program (see
// orv_path_definitions in cmake/Orvantis.cmake), so the sources that ask for them compile to the
// same object in every clone and a compiler cache shared between clones serves them all.

#include "tools/build_path_entry.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv::build {

// The path named AName; a name the build did not give this program is a fault of the build
// files, so the program stops and says which.
inline QString Path(const char* AName) {
  for (const TPath* path = TPath::First(); path; path = path->Next)
    if (std::strcmp(path->Name, AName) == 0) return QString::fromUtf8(path->Value);
  std::fprintf(stderr, "The build gives this program no path named %s\n", AName);
  std::abort();
}

}  // namespace orv::build
