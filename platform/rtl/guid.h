#pragma once
// The 128-bit identifier of an interface (and of anything else that needs a name nobody else
// takes), laid out as the platform lays it out.

#include <compare>
#include <cstdint>

namespace orv {

// All sixteen bytes: two different GUIDs never compare equal.
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};
  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

}  // namespace orv
