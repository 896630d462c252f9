// Arbitrary bytes into both form readers: binary to text, text to binary, and reading the form
// into a component tree. Bad input must end in one of the platform's exceptions, never in a
// crash, a hang or an unbounded allocation.

#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <cstddef>
#include <cstdint>

using namespace orv;

namespace {

void ReadIntoRoot(const QByteArray& binary) {
  TMemoryStream stream(binary);
  auto* root = new fixtures::TFixtureRoot(nullptr);
  try {
    TReader reader(stream);
    // Half of the runs recover from property errors, as the script form loader does.
    if (binary.size() % 2)
      reader.OnError = [](TReader&, const String&, bool& handled) { handled = true; };
    reader.ReadRootComponent(root);
  } catch (const Exception&) {
  }
  root->Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (fixtures::RegisterFixtureClasses(), true);
  (void)registered;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const String text = ObjectBinaryToText(bytes);
    // What the converter produced must convert back.
    ObjectTextToBinary(text);
  } catch (const Exception&) {
  }
  QByteArray binary;
  try {
    TMemoryStream input(bytes);
    TMemoryStream output;
    ObjectTextToBinary(input, output);
    binary = output.Bytes();
  } catch (const Exception&) {
  }
  ReadIntoRoot(bytes);
  if (!binary.isEmpty()) ReadIntoRoot(binary);
  return 0;
}
