/*
 * Gives scripts numbered access to files: opening puts a shared file object into the handle table,
 * and reading, writing and seeking look that object up again by its number on each call. Two
 * converters carry data between script variants and raw bytes.
 */
#include "bindings/frame/script_files.h"

#include "bindings/libraries/sysutils_platform.h"
#include "platform/classes/file_handles.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/variant.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>

namespace orv::binding {

int32_t OpenScriptFile(const String& AFileName, uint32_t AMode, bool ACreate) {
  auto file = std::make_shared<TShareModeFile>(NormalizePathDelimiters(AFileName));
  // The last error becomes 32 for a share conflict, 5 when the file exists or was to be created,
  // and 2 otherwise.
  if (!file->OpenShared(AMode, ACreate)) {
    // a sharing violation, access denied, not found
    sysutils::SetLastError(file->Refused() ? 32 : file->exists() || ACreate ? 5 : 2);
    return -1;
  }
  return AddFileHandle(std::move(file));
}

bool IsScriptFile(int32_t AHandle) { return IsFileHandle(AHandle); }

QFile& ScriptFile(int32_t AHandle) { return HandleFile(AHandle); }

void CloseScriptFile(int32_t AHandle) { CloseFileHandle(AHandle); }

int32_t ReadScriptFile(int32_t AHandle, QByteArray& ABuffer, int32_t ACount) {
  QFile& file = ScriptFile(AHandle);
  ABuffer = file.read(std::max(ACount, 0));
  return file.error() == QFileDevice::NoError ? int32_t(ABuffer.size()) : -1;
}

int32_t WriteScriptFile(int32_t AHandle, const QByteArray& ABuffer) {
  const qint64 written = ScriptFile(AHandle).write(ABuffer);
  return int32_t(written);
}

int64_t SeekScriptFile(int32_t AHandle, int64_t AOffset, int32_t AOrigin) {
  QFile& file = ScriptFile(AHandle);
  int64_t base = 0;
  if (AOrigin == 1) base = file.pos();
  else if (AOrigin == 2) base = file.size();
  else if (AOrigin != 0) return -1;
  // Origin 2 with offset -4 in a 10-byte file gives 6; a target before the start fails without
  // moving the position.
  const int64_t target = base + AOffset;
  if (target < 0 || !file.seek(target)) return -1;
  return target;
}

QByteArray BufferBytes(const Variant& AValue) {
  const Variant& v = AValue.Deref();
  if (v.IsString()) {
    const String text = v.VString();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
      // One character above 255 discards the bytes gathered so far: "é" alone gives E9, but "é€"
      // gives C3 A9 E2 82 AC.
      if (c.unicode() > 255) return text.toUtf8();
      bytes.append(char(c.unicode()));
    }
    return bytes;
  }
  if (v.IsEmpty() || v.IsNull()) return {};
  if (v.VType() == varDouble || v.VType() == varDate) {
    const double d = v.AsDouble();
    return QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
  }
  const int64_t i = v.AsInt64();
  // 300 gives four bytes, 2C 01 00 00, while 3000000000 lies beyond INT32_MAX and gives eight.
  const int size = (i >= INT32_MIN && i <= INT32_MAX) ? 4 : 8;
  return QByteArray(reinterpret_cast<const char*>(&i), size);
}

Variant BufferValue(const QByteArray& ABytes) {
  String text(ABytes.size(), Qt::Uninitialized);
  // Without the uint8_t step a signed char holding E9 would widen to FFE9 instead of 00E9.
  for (qsizetype i = 0; i < ABytes.size(); ++i) text[i] = QChar(char16_t(uint8_t(ABytes[i])));
  return Variant(text);
}

}  // namespace orv::binding
