#pragma once
// The few texts of the editor's own interface: the captions of its context menu and the label
// of the scroll hint. A host replaces them to translate the editor.

#include "platform/rtl/types.h"

namespace orv {

struct TUILanguage {
  String ScrollHint = QStringLiteral("Row");
  String Undo = QStringLiteral("Undo");
  String Redo = QStringLiteral("Redo");
  String Copy = QStringLiteral("Copy");
  String Cut = QStringLiteral("Cut");
  String Paste = QStringLiteral("Paste");
  String Delete = QStringLiteral("Delete");  // kept; the built-in menu has no delete item
  String SelectAll = QStringLiteral("Select All");
  bool operator==(const TUILanguage&) const = default;
};

}  // namespace orv
