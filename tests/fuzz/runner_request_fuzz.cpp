// Requests as the resident runner reads them from its socket: the header and the payload it
// announces, checked before a run's arguments and environment are taken from it. The first
// byte is the count of descriptors received; with its high bit the payload's size in the header
// is the true one (else the header's own bytes say it).

#include "tools/launcher/runner_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace orv::runner;
  if (ASize < 1) return 0;
  const size_t descriptors = AData[0] & 0x7f;
  const bool trueSize = (AData[0] & 0x80) != 0;
  ++AData;
  --ASize;
  TRequest header;
  const size_t headerBytes = ASize < sizeof header ? ASize : sizeof header;
  std::memcpy(&header, AData, headerBytes);
  std::vector<char> payload(AData + headerBytes, AData + ASize);
  if (trueSize) header.PayloadSize = uint32_t(payload.size());
  TRunPayload decoded;
  if (!DecodeRunPayload(header, descriptors, payload.data(), payload.size(), decoded)) return 0;
  // The runner walks the strings so: they must all end within the payload, as many as counted.
  const char* end = payload.data() + payload.size();
  size_t strings = 0;
  for (const char* at = decoded.Strings; at < end; at += std::strlen(at) + 1) ++strings;
  if (strings != 1 + size_t(header.ArgumentCount) + header.EnvironmentCount) std::abort();
  return 0;
}
