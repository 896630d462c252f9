#pragma once
// Small helpers for the run-time library tests.

#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QString>
#include <ostream>


namespace orv::test {

inline QString S(const char* text) { return QString::fromUtf8(text); }

// The message of the EConvertError the call raises, or "<no error>".
template <typename F>
QString ConvertErrorOf(F&& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

}  // namespace orv::test
