#pragma once
// One path of the build a program was made in, as the build's generated unit registers it (see
// tools/build_paths.h). Nothing is included here, so that unit compiles in no time.

namespace orv::build {

struct TPath {
  const char* Name;
  const char* Value;
  const TPath* Next;
  TPath(const char* AName, const char* AValue) : Name(AName), Value(AValue), Next(First()) {
    First() = this;
  }
  // The paths registered so far, the last one first.
  static const TPath*& First() {
    static const TPath* first = nullptr;
    return first;
  }
};

}  // namespace orv::build
