#pragma once
// Basic types shared by every layer.

#include <QString>
#include <cstdint>

namespace orv {

// Text is UTF-16, as in the platform the system was designed on.
using String = QString;

// Days since 1899-12-30 in the integral part, time of day in the fraction.
using TDateTime = double;

// A fixed-point number with four decimals, kept as the value times 10,000.
struct Currency {
  int64_t Scaled = 0;
  static constexpr int64_t Scale = 10000;
  friend constexpr bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
};

}  // namespace orv
