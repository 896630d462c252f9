// Arbitrary bytes as the items of a list view in a form file. Bad input must end in one of the
// platform's exceptions and leave the items as they were; good input must write again the same.

#include "platform/classes/streams.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/rtl/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TListItems items(nullptr);
  items.Add()->SetCaption(QStringLiteral("kept"));
  try {
    TMemoryStream stream(bytes);
    items.ReadData(stream);
  } catch (const Exception&) {
    if (items.Count() != 1 || items.Item(0)->Caption() != QStringLiteral("kept")) std::abort();
    return 0;
  }
  TMemoryStream out;
  items.WriteData(out);
  TListItems again(nullptr);
  out.SetPosition(0);
  again.ReadData(out);
  TMemoryStream twice;
  again.WriteData(twice);
  if (twice.Bytes() != out.Bytes()) std::abort();
  return 0;
}
