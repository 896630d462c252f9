#include "platform/rtl/exceptions.h"

namespace orv {

bool Exception::InheritsFrom(const String& className) const {
  return className.compare(QLatin1String("Exception"), Qt::CaseInsensitive) == 0;
}

const char* Exception::what() const noexcept {
  if (FWhat.isEmpty()) FWhat = FMessage.toUtf8();
  return FWhat.constData();
}

}  // namespace orv
