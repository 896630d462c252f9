// The StdCtrls wrappers that are not mechanical.

#include "bindings/stdctrls_library.h"

#include <algorithm>
#include <vector>

namespace orv::binding {

int32_t EditSelTextBuf(TCustomEdit* AEdit, const String& ABuffer, int32_t ABufSize) {
  if (ABufSize <= 0) return 0;
  // The control writes at most the selection and its terminating zero: a larger size the
  // script claims needs no larger buffer.
  const int size = int(std::min<int64_t>(ABufSize, int64_t(AEdit->SelText().size()) + 1));
  std::vector<QChar> scratch(std::max<size_t>(size_t(size), size_t(ABuffer.size())) + 1);
  std::copy(ABuffer.begin(), ABuffer.end(), scratch.begin());
  return AEdit->GetSelTextBuf(scratch.data(), size);
}

}  // namespace orv::binding
