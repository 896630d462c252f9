#pragma once
// The clipboard over Qt's: text, pictures, components and formats registered by name, each
// kept as MIME data. Format numbers follow the platform: CF_TEXT 1, CF_BITMAP 2,
// CF_UNICODETEXT 13 ..., and registered formats from $C000 on.

#include "platform/classes/component.h"

#include <QByteArray>
#include <QImage>
#include <memory>

class QMimeData;

namespace orv {

inline constexpr uint16_t CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8,
                          CF_UNICODETEXT = 13, CF_ENHMETAFILE = 14, CF_HDROP = 15,
                          CF_PICTURE = 0xC100;

// A format number for a name (the same number for the same name, without regard to case).
// "Rich Text Format" travels as text/rtf; other names as their own MIME type.
uint16_t RegisterClipboardFormat(const String& Name);
// The name of a registered format (empty for predefined and unknown numbers).
String GetClipboardFormatName(uint16_t Format);
// The MIME type a format travels as.
String ClipboardFormatMimeType(uint16_t Format);

class TClipboard : public TPersistent {
  ORV_CLASS(TClipboard, TPersistent)
public:
  TClipboard();
  ~TClipboard() override;

  // Between Open and the matching Close, everything put on the clipboard goes there together
  // (the first addition empties it); without Open each addition replaces the contents.
  void Open();
  void Close();
  void Clear();

  bool HasFormat(uint16_t Format) const;
  int FormatCount() const;
  uint16_t Formats(int Index) const;

  String AsText() const;
  void SetAsText(const String& Value);
  // At most BufSize - 1 characters of the text.
  String GetTextBuf(int BufSize) const;
  void SetTextBuf(const String& Buffer) { SetAsText(Buffer); }

  // The bytes held in a format (empty when absent) and putting bytes there.
  QByteArray AsBytes(uint16_t Format) const;
  void SetAsBytes(uint16_t Format, const QByteArray& Data);
  void SetBuffer(uint16_t Format, const void* Buffer, int Size);

  // A component as form data (with its children); reading creates it owned by Owner and
  // parented by Parent; nullptr when the clipboard holds none.
  void SetComponent(TComponent* Component);
  TComponent* GetComponent(TComponent* Owner, TComponent* Parent);

  // Pictures, bitmaps and graphics go on the clipboard as images; assigning the clipboard to a
  // picture or bitmap takes its image.
  void Assign(TPersistent* Source) override;
  // The image the clipboard carries (null when it carries none).
  QImage AsImage() const;

protected:
  void AssignTo(TPersistent* Dest) override;

private:
  const QMimeData* Current() const;
  QMimeData* Adding();

  int FOpenRefCount = 0;
  bool FEmptied = false;
  std::unique_ptr<QMimeData> FPending;
};

// The process's clipboard object (made on first use) and replacing it (the old one is given
// back to the caller).
TClipboard* Clipboard();
TClipboard* SetClipboard(TClipboard* NewClipboard);

}  // namespace orv
