/*
 * Answers the by-name class check at the root and converts messages to UTF-8 when what() first
 * needs them.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

namespace orv {

bool Exception::InheritsFrom(const String& className) const {
  return SameIdentifier(className, QLatin1String("Exception"));
}

const char* Exception::what() const noexcept {
  if (FWhat.isEmpty()) FWhat = FMessage.toUtf8();
  return FWhat.constData();
}

}  // namespace orv
