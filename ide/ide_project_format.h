#pragma once
// The project file's text: INI text with one section "Files" listing each unit's script file
// (relative to the project folder, with "/") and language, the number of units and the main
// unit's name. Lines end in CR LF; section and key names are read without regard to case.

#include "platform/rtl/types.h"

#include <vector>

namespace orv {

struct TIDEProjectEntry {
  String FileName;     // as stored; "\" read as "/"
  int Language = -1;   // 0 Pascal, 1 Basic, anything else: take it from the extension
};

struct TIDEProjectContent {
  std::vector<TIDEProjectEntry> Entries;
  String MainUnit;  // empty when the project has none
};

String FormatProjectFile(const TIDEProjectContent& AContent);
// Reads what the text holds; a missing or bad count gives no entries, a missing entry an empty
// file name (a count beyond the text's lines gives one such entry, not millions). Never raises.
TIDEProjectContent ParseProjectFile(const String& AText);

}  // namespace orv
