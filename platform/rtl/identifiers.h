#pragma once
// Script identifiers (classes, routines, properties, units, events) match without regard to
// case. They fold per character by Unicode simple case folding, as the class registry's
// look-up keys (CaseFoldedKey) do, so a name that compares equal here is found under the same
// key there. SameText is another matter: it folds ASCII letters only, as scripts expect.

#include "platform/rtl/types.h"

namespace orv {

inline bool SameIdentifier(const String& A, const String& B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}
// A name against one the program spells out (a class, member or keyword in Latin-1), without
// making a String of it first.
inline bool SameIdentifier(const String& A, QLatin1String B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

}  // namespace orv
