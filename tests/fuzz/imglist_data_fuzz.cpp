// Arbitrary bytes as the images of an image list in a form file. Bad input must end in one of
// the platform's exceptions and leave the list as it was; good input must write again.

#include "platform/classes/streams.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/exceptions.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = [] {
    QImageReader::setAllocationLimit(4);
    return true;
  }();
  (void)limited;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TImageList list(nullptr);
  try {
    TMemoryStream stream(bytes);
    list.ReadData(stream);
  } catch (const Exception&) {
    if (list.Count() != 0 || list.Width() != 16) std::abort();
    return 0;
  }
  TMemoryStream out;
  list.WriteData(out);
  TImageList again(nullptr);
  out.SetPosition(0);
  again.ReadData(out);
  if (again.Count() != list.Count()) std::abort();
  return 0;
}
