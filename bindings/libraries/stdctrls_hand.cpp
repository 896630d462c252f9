// The StdCtrls wrappers that are not mechanical.

#include "bindings/stdctrls_library.h"

#include <algorithm>
#include <vector>

namespace orv::binding {

int32_t EditSelTextBuf(TCustomEdit* AEdit, const String& ABuffer, int32_t ABufSize) {
  if (ABufSize <= 0) return 0;
  std::vector<QChar> scratch(std::max<size_t>(size_t(ABufSize), size_t(ABuffer.size())) + 1);
  std::copy(ABuffer.begin(), ABuffer.end(), scratch.begin());
  return AEdit->GetSelTextBuf(scratch.data(), ABufSize);
}

}  // namespace orv::binding
