#pragma once
// Tables of NC lines through the word operations: a case names an edit, the line in and the
// line (or value) out. The edits below wrap the operations so that a table row reads like the
// script call it stands for.

#include "ncops/nc_numbers.h"
#include "ncops/nc_rotation.h"
#include "ncops/nc_words.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orv {

struct TWordCase {
  const char* Name;
  std::function<String(const String&)> Operation;
  const char* Line;
  const char* Expected;
};

ORV_CASE_PRINTS_ITS_NAME(TWordCase)

class WordOperationTest : public testing::TestWithParam<TWordCase> {};

inline String S(const char* AText) { return QString::fromLatin1(AText); }

namespace word_cases {

inline auto ChangeV(const char* A, double Old, double New, int Format) {
  return [=](const String& L) { return ChangeV_S(S(A), Old, New, Format, L); };
}
inline auto Scale(const char* A, double V) {
  return [=](const String& L) { return Scale_S(S(A), V, L); };
}
inline auto Offset(const char* A, double V) {
  return [=](const String& L) { return Offset_S(S(A), V, L); };
}
inline auto Remove(const char* A) {
  return [=](const String& L) { return Remove_S(S(A), L); };
}
inline auto Replace(const char* A, double V) {
  return [=](const String& L) { return ReplaceValue_S(S(A), V, L); };
}
// Each line rotated on its own, from the origin as the first line of a run is.
inline auto Rotate(double A) {
  return [=](const String& L) {
    TNCModalPoint modal;
    return Rotate_S(A, L, modal);
  };
}
inline auto HasAddress(const char* A) {
  return [=](const String& L) { return HasAddress_S(S(A), L) ? S("True") : S("False"); };
}
inline auto Value(const char* A) {
  return [=](const String& L) { return FormatGeneral(GetAddressValue(S(A), L)); };
}

}  // namespace word_cases

}  // namespace orv
