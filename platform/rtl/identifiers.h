#pragma once
// Script identifiers (classes, routines, properties, units, events) match without regard to
// case. They fold per character by Unicode simple case folding, as the class registry's
// look-up keys (CaseFoldedKey) do, so a name that compares equal here is found under the same
// key there. SameText is another matter: it folds ASCII letters only, as scripts expect.

#include "platform/rtl/types.h"

namespace orv {

inline bool SameIdentifier(QStringView A, QStringView B) {
  // Names are mostly ASCII: those are told apart here, folding one character at a time; the
  // first character beyond ASCII leaves the rest to Qt's folding.
  const qsizetype size = A.size();
  if (size != B.size()) return A.compare(B, Qt::CaseInsensitive) == 0;
  const QChar* a = A.data();
  const QChar* b = B.data();
  for (qsizetype i = 0; i < size; ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x == y) continue;
    if ((x | y) >= 128) return A.compare(B, Qt::CaseInsensitive) == 0;
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}
inline bool SameIdentifier(const String& A, const String& B) {
  return SameIdentifier(QStringView(A), QStringView(B));
}
// A name against one the program spells out (a class, member or keyword in Latin-1), without
// making a String of it first.
inline bool SameIdentifier(const String& A, QLatin1String B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Hash and equality of identifiers for unordered containers: names that SameIdentifier finds
// equal hash alike. ASCII names are folded as they are hashed, without a folded copy.
// Not noexcept on purpose: the standard library then keeps each key's hash in its node instead
// of hashing the names again while it walks a bucket (a full pass over every name it passes).
struct TIdentifierHash {
  size_t operator()(const String& AName) const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const QChar c : AName) {
      char16_t u = c.unicode();
      if (u >= 128) return Folded(AName);
      if (u >= u'A' && u <= u'Z') u = char16_t(u + 32);
      h = (h ^ u) * 0x100000001b3ull;
    }
    return size_t(h ^ (h >> 32));
  }

private:
  static size_t Folded(const String& AName) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const QChar c : AName.toCaseFolded()) h = (h ^ c.unicode()) * 0x100000001b3ull;
    return size_t(h ^ (h >> 32));
  }
};

struct TIdentifierEqual {
  bool operator()(const String& A, const String& B) const { return SameIdentifier(A, B); }
};

}  // namespace orv
