// Arbitrary bytes as an enhanced or a Windows metafile (the first byte picks which reader when
// the data carries neither signature). Bad input must end in EInvalidGraphic; what reads must
// write as EMF and read again to as many records.

#include "platform/gui/images.h"
#include "platform/gui/metafile_records.h"
#include "platform/rtl/exceptions.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "metafile_fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TMetaRecording recording;
  try {
    const bool emf = IsEnhancedMetafile(bytes) ||
                     (!IsWindowsMetafile(bytes) && size > 0 && (data[0] & 1));
    recording = emf ? ReadEnhancedMetafile(bytes) : ReadWindowsMetafile(bytes);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  const TMetaRecording again = ReadEnhancedMetafile(WriteEnhancedMetafile(recording));
  if (again.Records.size() != recording.Records.size()) std::abort();
  return 0;
}
