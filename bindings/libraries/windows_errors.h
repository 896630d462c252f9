#pragma once
// The error codes the windows library's stand-ins leave as the last error, and the two ways they
// answer a call that failed: false, or the call's own failure value.

#include "bindings/libraries/sysutils_platform.h"

namespace orv::win {

inline constexpr int ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3, ERROR_ACCESS_DENIED = 5,
                     ERROR_INVALID_HANDLE = 6, ERROR_NO_MORE_FILES = 18,
                     ERROR_LOCK_VIOLATION = 33, ERROR_NOT_SUPPORTED = 50,
                     ERROR_INVALID_PARAMETER = 87, ERROR_INSUFFICIENT_BUFFER = 122,
                     ERROR_MOD_NOT_FOUND = 126, ERROR_DIR_NOT_EMPTY = 145,
                     ERROR_ALREADY_EXISTS = 183, ERROR_MORE_DATA = 234, ERROR_INVALID_FLAGS = 1004,
                     ERROR_PRIVILEGE_NOT_HELD = 1314, ERROR_INVALID_WINDOW_HANDLE = 1400,
                     ERROR_CLIPBOARD_NOT_OPEN = 1418, ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,
                     ERROR_RESOURCE_NAME_NOT_FOUND = 1814, ERROR_TRANSACTION_NOT_ACTIVE = 6701;

inline bool Fail(int ACode) {
  sysutils::SetLastError(ACode);
  return false;
}

template <class T>
T Failed(int ACode, T AResult) {
  sysutils::SetLastError(ACode);
  return AResult;
}

}  // namespace orv::win
