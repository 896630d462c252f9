// Outside text through the registry hive reader. Besides not crashing: what it read, written
// out, reads back the same, and the written text is stable.
#include "platform/classes/registry_store.h"
#include "platform/rtl/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text =
      DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).Text;
  const TRegistryHiveData hive = TRegistryHiveData::Parse(text);
  const String written = hive.Text();
  const TRegistryHiveData again = TRegistryHiveData::Parse(written);
  if (!(again == hive) || again.Text() != written) abort();
  for (const TRegistryHiveData::TKey& key : hive.Keys()) {
    if (!hive.KeyExists(key.Path)) abort();
    hive.SubKeys(key.Path);
  }
  return 0;
}
