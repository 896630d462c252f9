#pragma once
// Readable names for the cases of parameterized tests. Every table of cases names its cases, and
// one generator turns that name into the test's name:
//   INSTANTIATE_TEST_SUITE_P(Kinds, Saves, testing::ValuesIn(SaveCases), test::CaseName());
// A case's name is its Name field; a table without one says what names its cases by declaring
// CaseNameOf(const TCase&) next to the case structure (found by argument-dependent lookup); a
// table of texts is named by the texts; combined cases join the names of their parts with '_'.
// test::CaseName(test::cnNumbered) appends the case's place in the table, for tables whose names
// may repeat.
// ORV_CASE_PRINTS_ITS_NAME(TCase) lets GoogleTest print a case by that name (in test listings
// and failure messages) instead of dumping its bytes.

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orv::test {

// GoogleTest's names hold letters, digits and '_' only: a run of anything else between words
// becomes one '_', and none is left at either end.
inline std::string TestName(std::string_view AText) {
  std::string name;
  bool gap = false;
  for (const char c : AText) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = !name.empty();
    }
  }
  return name.empty() ? "case" : name;
}

inline std::string CaseNameOf(std::string_view AText) { return std::string(AText); }
inline std::string CaseNameOf(const char* AText) { return AText; }
inline std::string CaseNameOf(const std::string& AText) { return AText; }
inline std::string CaseNameOf(const QString& AText) { return AText.toStdString(); }

template <class TCase>
  requires requires(const TCase& ACase) { ACase.Name; }
std::string CaseNameOf(const TCase& ACase) {
  return CaseNameOf(ACase.Name);
}

template <class... TParts>
std::string CaseNameOf(const std::tuple<TParts...>& AParts);

// The name of any case: unqualified, so that a table's own CaseNameOf is found.
template <class TCase>
std::string NameOfCase(const TCase& ACase) {
  return CaseNameOf(ACase);
}

template <class... TParts>
std::string CaseNameOf(const std::tuple<TParts...>& AParts) {
  std::string name;
  std::apply([&](const auto&... APart) { ((name += (name.empty() ? "" : "_") + NameOfCase(APart)), ...); },
             AParts);
  return name;
}

enum TCaseNumbering { cnPlain, cnNumbered };

struct CaseName {
  // A constructor rather than an aggregate: clang 14 has no aggregates made with parentheses.
  constexpr CaseName(TCaseNumbering ANumbering = cnPlain) : Numbering(ANumbering) {}

  TCaseNumbering Numbering;

  template <class TCase>
  std::string operator()(const testing::TestParamInfo<TCase>& AInfo) const {
    std::string name = TestName(NameOfCase(AInfo.param));
    if (Numbering == cnNumbered) name += "_" + std::to_string(AInfo.index);
    return name;
  }
};

template <class TCase>
void PrintCaseName(const TCase& ACase, std::ostream* AOut) {
  *AOut << NameOfCase(ACase);
}

}  // namespace orv::test

// Declares, next to a case structure, how GoogleTest prints the case: by its name.
#define ORV_CASE_PRINTS_ITS_NAME(TCase)                                         \
  [[maybe_unused]] inline void PrintTo(const TCase& ACase, std::ostream* AOut) { \
    ::orv::test::PrintCaseName(ACase, AOut);                                    \
  }
