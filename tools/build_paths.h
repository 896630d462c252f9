#pragma once
// Folders and programs of the build a program was made in (a test's data folder, the samples,
// ncfilter beside the tests). Their values live in one small generated unit per program (see
// orv_path_definitions in cmake/Orvantis.cmake), so the sources that ask for them compile to the
// same object in every clone and a compiler cache shared between clones serves them all.

#include <QHash>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace orv::build {

inline QHash<QString, QString>& BuildPaths() {
  static QHash<QString, QString> paths;
  return paths;
}

// One entry of the generated unit, registered before main runs.
struct TPath {
  TPath(const char* AName, const char* AValue) {
    BuildPaths().insert(QString::fromLatin1(AName), QString::fromUtf8(AValue));
  }
};

// The path named AName; a name the build did not give this program is a fault of the build
// files, so the program stops and says which.
inline QString Path(const char* AName) {
  const auto found = BuildPaths().constFind(QString::fromLatin1(AName));
  if (found == BuildPaths().constEnd()) {
    std::fprintf(stderr, "The build gives this program no path named %s\n", AName);
    std::abort();
  }
  return *found;
}

}  // namespace orv::build
