// Composite and array values as a database server sends them: the first byte picks the parser
// (and, for the value of a column, nested members); the rest is the text as UTF-8. What is
// parsed is written again and must read back the same.

#include "platform/data/db.h"
#include "platform/data/sqlobjects.h"

#include <cstdlib>

using namespace orv;

namespace {

TColumnInfo Member(const char* Name, TFieldType Type) {
  TColumnInfo column;
  column.Name = Name;
  column.DataType = Type;
  return column;
}

// An address of street, number, flag and date, and an array of them.
TColumnInfo Address() {
  TColumnInfo address = Member("address", ftADT);
  address.Members = {Member("street", ftWideString), Member("zip", ftInteger),
                     Member("checked", ftBoolean), Member("since", ftDate)};
  return address;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const String text =
      String::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  try {
    switch (data[0] % 4) {
      case 0:
        if (ParseCompositeText(CompositeText(ParseCompositeText(text))) !=
            ParseCompositeText(text))
          std::abort();
        break;
      case 1:
        if (ParseArrayText(ArrayText(ParseArrayText(text))) != ParseArrayText(text))
          std::abort();
        break;
      case 2: {
        const TColumnInfo address = Address();
        (void)ObjectText(address, ObjectValue(address, Variant(text)));
        break;
      }
      default: {
        TColumnInfo addresses = Member("addresses", ftArray);
        addresses.Members = {Address()};
        const Variant value = ObjectValue(addresses, Variant(text));
        SizeArrays(addresses, value);
        (void)ObjectText(addresses, value);
        break;
      }
    }
  } catch (const Exception&) {
    // Malformed texts and members their types cannot hold are refused with a message.
  }
  return 0;
}
