#pragma once
// Where the tests find the shared library built beside them (tests/ffi/library).

#include "platform/rtl/types.h"

#include <QFileInfo>

namespace orv::test {

inline String DllTestLibraryPath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') +
         QStringLiteral(ORV_DLL_TEST_LIBRARY);
}

}  // namespace orv::test
