// Arbitrary bytes as RTF: reading must end in the document or in one of the platform's
// exceptions, and what was read must write again and read back to the same text.

#include "platform/gui/rtf.h"
#include "platform/rtl/exceptions.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "rtf_reader_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QTextDocument doc;
  try {
    RtfToDocument(bytes, doc);
  } catch (const Exception&) {
    return 0;
  }
  QTextDocument again;
  RtfToDocument(DocumentToRtf(doc), again);
  if (again.toPlainText() != doc.toPlainText()) std::abort();
  return 0;
}
