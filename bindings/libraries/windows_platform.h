#pragma once
// The Windows routines on this platform's stand-ins. A routine with nothing to stand on gives
// its failure value and sets the last error to ERROR_CALL_NOT_IMPLEMENTED; none pretends.

#include "platform/rtl/types.h"

#include <cstdint>

namespace orv::win {

inline constexpr int ERROR_CALL_NOT_IMPLEMENTED = 120;

inline int32_t MAKELANGID(uint16_t p, uint16_t s) { return uint16_t((s << 10) | p); }
inline int32_t PRIMARYLANGID(uint16_t lgid) { return lgid & 0x3FF; }
inline int32_t SUBLANGID(uint16_t lgid) { return (lgid & 0xFFFF) >> 10; }
inline int32_t MAKELCID(uint16_t lgid, uint16_t srtid) {
  return int32_t((uint32_t(srtid) << 16) | lgid);
}
inline int32_t MAKESORTLCID(uint16_t lgid, uint16_t srtid, uint16_t ver) {
  return int32_t(uint32_t(MAKELCID(lgid, srtid)) | (uint32_t(ver) << 20));
}
inline int32_t LANGIDFROMLCID(uint32_t lcid) { return int32_t(lcid & 0xFFFF); }
inline int32_t SORTIDFROMLCID(uint32_t lcid) { return int32_t((lcid >> 16) & 0xF); }
inline int32_t SORTVERSIONFROMLCID(uint32_t lcid) { return int32_t((lcid >> 20) & 0xF); }
inline int32_t WT_SET_MAX_THREADPOOL_THREADS(uint32_t Flags, uint32_t Limit) {
  return int32_t(Flags | (Limit << 16));
}
int32_t InterlockedCompareExchange(int32_t& Destination, int32_t Exchange, int32_t Comperand);
int32_t InterlockedExchangeAdd(int32_t& Addend, int32_t Value);

// Milliseconds since the system started, wrapping at 32 bits.
int32_t GetTickCount();
int32_t GetVersion();
String GetCommandLine();
// Handles are those of the table of script files; any other number is refused.
bool CloseHandle(int32_t hObject);
bool SetCurrentDirectory(const String& lpPathName);
bool RemoveDirectory(const String& lpPathName);
// The file's attributes, -1 (INVALID_FILE_ATTRIBUTES) when it does not exist.
int32_t GetFileAttributes(const String& lpFileName);
bool DeleteFile(const String& lpFileName);
bool CopyFile(const String& lpExistingFileName, const String& lpNewFileName, bool bFailIfExists);
bool MoveFile(const String& lpExistingFileName, const String& lpNewFileName);
// The failure value of a routine this platform cannot offer, with the last error set.
template <class T>
T NotImplemented(T AFailure);
void SetNotImplemented();
template <class T>
T NotImplemented(T AFailure) {
  SetNotImplemented();
  return AFailure;
}

}  // namespace orv::win
