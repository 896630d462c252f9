// Arbitrary bytes as an enhanced or a Windows metafile (the first byte picks which reader when
// the data carries neither signature). Bad input must end in EInvalidGraphic; what reads must
// write as EMF and read again to as many records.

#include "platform/gui/images.h"
#include "platform/gui/metafile_records.h"
#include "platform/rtl/exceptions.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

// Fonts named by the input are looked up through fontconfig, which keeps what it finds for the
// life of the process; the leak checker would take each new face for a leak of that input.
extern "C" int __lsan_is_turned_off() { return 1; }

// The application and its font database come up once, before the inputs, so what they keep
// for the process is not taken for a leak of one input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  QFont font(QStringLiteral("Sans Serif"));
  for (int size : {8, 12, 24}) {
    font.setPixelSize(size);
    (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("Wg"));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
