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
  // The runner hands the strings on as they are: each must end within the payload, as many as
  // counted, the lists ended by nullptr.
  const char* const begin = payload.data();
  const char* const end = begin + payload.size();
  const auto within = [&](const char* AText) {
    return AText >= begin && AText < end && AText + std::strlen(AText) < end;
  };
  if (!within(decoded.Tool) || decoded.Arguments.size() != size_t(header.ArgumentCount) + 1 ||
      decoded.Environment.size() != size_t(header.EnvironmentCount) + 1 ||
      decoded.Arguments.back() || decoded.Environment.back())
    std::abort();
  for (const std::vector<char*>* list : {&decoded.Arguments, &decoded.Environment})
    for (size_t i = 0; i + 1 < list->size(); ++i)
      if (!within((*list)[i])) std::abort();
  return 0;
}
