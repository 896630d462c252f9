// Arbitrary bytes as a picture: read by the kind its signature names, and as the "Data" a form
// file carries for a picture (a class name, then that kind's data). Bad input must end in one
// of the platform's exceptions, never in a crash, a hang or an unbounded allocation.

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/images.h"
#include "platform/rtl/exceptions.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

using namespace orv;

namespace {

class TPictureHolder : public TComponent {
  ORV_CLASS(TPictureHolder, TComponent)
public:
  explicit TPictureHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

}  // namespace

ORV_IMPLEMENT_PUBLISHED(TPictureHolder, "PictureFuzz", ORV_PROPERTY(Picture, Picture, SetPicture))

namespace {

// A binary form of one holder whose picture data is the input.
QByteArray FormWithData(const QByteArray& data) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteSignature();
  writer.WriteStr(QStringLiteral("TPictureHolder"));
  writer.WriteStr(QStringLiteral("Holder1"));
  writer.WritePropName(QStringLiteral("Picture.Data"));
  writer.WriteBinary(data);
  writer.WriteListEnd();
  writer.WriteListEnd();
  return stream.Bytes();
}

}  // namespace

// Pictures within the loader's limits can still be large (a few header bytes may ask for 32768
// rows), and decoding, encoding and decoding again millions of pixels under the sanitizers takes
// seconds without showing anything new: the target decodes at most a megapixel or so.
constexpr int DecodeLimitMegabytes = 4;

// A picture may be a metafile, whose text looks its fonts up: that takes the GUI application
// the programs have, offscreen here, made once before the inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  [[maybe_unused]] static auto* app = new QGuiApplication(*argc, *argv);
  QImageReader::setAllocationLimit(DecodeLimitMegabytes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    TMemoryStream stream(bytes);
    TPicture picture;
    picture.LoadFromStream(stream);
    // What was read must write again.
    TMemoryStream out;
    picture.SaveToStream(out);
  } catch (const Exception&) {
  }
  try {
    TMemoryStream form(FormWithData(bytes));
    TPictureHolder holder;
    TReader(form).ReadRootComponent(&holder);
  } catch (const Exception&) {
  }
  return 0;
}
