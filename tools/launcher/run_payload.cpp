// The runner's reading of a run's request (the launchers only write them).

#include "tools/launcher/runner_protocol.h"

#include <climits>
#include <cstring>

namespace orv::runner {

// Nothing is written to AOut until every check has passed. The pointers it gets lie inside
// APayload, so that buffer must outlive AOut.
bool DecodeRunPayload(const TRequest& AHeader, size_t ADescriptors, char* APayload, size_t ASize,
                      TRunPayload& AOut) {
  if (AHeader.DescriptorCount < FixedDescriptors || AHeader.DescriptorCount != ADescriptors ||
      AHeader.DescriptorCount > MaxAttachedDescriptors || AHeader.ArgumentCount == 0 ||
      AHeader.PayloadSize != ASize || ASize > MaxPayload || AHeader.GroupCount > 65536)
    return false;
  // The check above keeps this subtraction from wrapping. With 5 descriptors and 3 groups, numbers
  // is 12 and, with a 4-byte gid_t, fixed is 24: the strings start at byte 24.
  const size_t numbers = (AHeader.DescriptorCount - FixedDescriptors) * sizeof(uint32_t);
  const size_t fixed = numbers + size_t(AHeader.GroupCount) * sizeof(gid_t);
  // The closing NUL is what stops strlen in the loop below at the buffer's end.
  if (ASize <= fixed || APayload[ASize - 1] != 0) return false;
  for (uint32_t i = 0; i + FixedDescriptors < AHeader.DescriptorCount; ++i) {
    uint32_t number;
    std::memcpy(&number, APayload + i * sizeof number, sizeof number);
    // Descriptors are ints; a larger number would turn negative.
    if (number > uint32_t(INT_MAX)) return false;
  }
  // Exactly the strings the header counts, the last ending the payload.
  const size_t arguments = AHeader.ArgumentCount;
  // The 1 is the tool's name: 2 arguments and 3 environment entries make 6 strings.
  const size_t expected = 1 + arguments + AHeader.EnvironmentCount;
  std::vector<char*> strings;
  for (size_t at = fixed; at < ASize; at += std::strlen(APayload + at) + 1) {
    if (strings.size() == expected) return false;
    strings.push_back(APayload + at);
  }
  if (strings.size() != expected) return false;
  AOut.Numbers = reinterpret_cast<const uint32_t*>(APayload);
  AOut.Groups = reinterpret_cast<const gid_t*>(APayload + numbers);
  AOut.Tool = strings[0];
  AOut.Arguments.assign(strings.begin() + 1, strings.begin() + 1 + arguments);
  AOut.Arguments.push_back(nullptr);
  AOut.Environment.assign(strings.begin() + 1 + arguments, strings.end());
  AOut.Environment.push_back(nullptr);
  return true;
}

}  // namespace orv::runner
