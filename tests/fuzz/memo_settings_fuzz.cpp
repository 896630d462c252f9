// The editor settings file. Besides not crashing: a text either loads or raises EConvertError
// (a colour that names no colour) and then changes nothing; settings that loaded are written
// and read back unchanged.
#include "source/memo/memo_settings.h"

#include "platform/classes/inifiles.h"
#include "platform/rtl/exceptions.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

void Parse(const String& Text, TMemIniFile& Ini) {
  TStringList lines;
  lines.SetText(Text);
  Ini.SetStrings(&lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = String::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TMemIniFile ini(String{});
  Parse(text, ini);
  TScrMemoSettings settings;
  try {
    ReadMemoSettings(settings, ini);
  } catch (const EConvertError&) {
    if (!(settings == TScrMemoSettings())) abort();
    return 0;
  }

  TMemIniFile written(String{});
  WriteMemoSettings(settings, written);
  TStringList lines;
  written.GetStrings(&lines);
  TMemIniFile again(String{});
  Parse(lines.Text(), again);
  TScrMemoSettings reread = settings;
  ReadMemoSettings(reread, again);
  if (!(reread == settings)) abort();
  TScrMemoSettings fresh;
  fresh.Font.Style = fresh.Gutter.Font.Style = fresh.AutoCompletion.Font.Style = 0;
  fresh.UrlStyle.Style = 0;
  ReadMemoSettings(fresh, again);
  if (!(fresh == settings)) abort();
  return 0;
}
