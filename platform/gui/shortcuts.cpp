// Shortcut values and texts.

#include "platform/gui/shortcuts.h"

#include <QKeySequence>

namespace orv {

namespace {

// The name of a virtual key in a shortcut text; empty when it has none.
String KeyName(uint16_t key) {
  // The names are matched again by TextToShortCut, so each must stay unique and must not begin
  // with a modifier prefix such as "Alt+".
  switch (key) {
    case VK_BACK: return QStringLiteral("BkSp");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("PgUp");
    case VK_NEXT: return QStringLiteral("PgDn");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_DELETE: return QStringLiteral("Del");
    case VK_MULTIPLY: return QStringLiteral("Num *");
    case VK_ADD: return QStringLiteral("Num +");
    case VK_SUBTRACT: return QStringLiteral("Num -");
    case VK_DECIMAL: return QStringLiteral("Num Del");
    case VK_DIVIDE: return QStringLiteral("Num /");
    case VK_OEM_1: return QStringLiteral(";");
    case VK_OEM_PLUS: return QStringLiteral("=");
    case VK_OEM_COMMA: return QStringLiteral(",");
    case VK_OEM_MINUS: return QStringLiteral("-");
    case VK_OEM_PERIOD: return QStringLiteral(".");
    case VK_OEM_2: return QStringLiteral("/");
    case VK_OEM_3: return QStringLiteral("`");
    case VK_OEM_4: return QStringLiteral("[");
    case VK_OEM_5: return QStringLiteral("\\");
    case VK_OEM_6: return QStringLiteral("]");
    case VK_OEM_7: return QStringLiteral("'");
    default: break;
  }
  // Virtual key codes of digits and capital letters equal their character codes, so the code is
  // its own name.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  // The codes are consecutive: VK_F5 lies 4 above VK_F1, and adding 1 gives "F5".
  if (key >= VK_F1 && key <= VK_F24) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  return {};
}

// Translates a virtual key to Qt's code, or 0 when there is none here. Keys on the numeric pad end
// up as 0, though KeyName has texts for them.
int QtKey(uint16_t key) {
  switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
  if (key >= VK_F1 && key <= VK_F24) return Qt::Key_F1 + (key - VK_F1);
  // Punctuation keys go by their one-character name, since Qt's codes for them are the character
  // codes: VK_OEM_1 gives ";", which is Qt::Key_Semicolon. Longer names and the empty one give 0.
  const String name = KeyName(key);
  return name.size() == 1 ? name[0].unicode() : 0;
}

}  // namespace

// Packs a key and its modifiers into one value: 'S' (0x53) with ssCtrl gives 0x4053. A key above
// 0xFF gives 0, because its high byte would run into the modifier bits.
TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  if (Key & 0xFF00) return 0;
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

// Undoes ShortCut. Both outputs are overwritten, and an scCommand bit is dropped because no shift
// state is set for it.
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut ShortCut) {
  const String name = KeyName(ShortCut & 0xFF);
  if (name.isEmpty()) return {};
  String text;
  if (ShortCut & scShift) text += QStringLiteral("Shift+");
  if (ShortCut & scCtrl) text += QStringLiteral("Ctrl+");
  if (ShortCut & scAlt) text += QStringLiteral("Alt+");
  return text + name;
}

// Strips modifier prefixes from the front in whatever order they come, then looks the rest up
// among the key names. For "ctrl+shift+f5" start moves to 5 and then 11, "f5" matches 0x74, and
// the result is 0x6074.
TShortCut TextToShortCut(const String& Text) {
  TShortCut shift = 0;
  int start = 0;
  for (;;) {
    const QStringView rest = QStringView(Text).mid(start);
    if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
      shift |= scShift;
      start += 6;
    } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
      shift |= scCtrl;
      start += 5;
    } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
      shift |= scAlt;
      start += 4;
    } else {
      break;
    }
  }
  const String key = Text.mid(start);
  // Codes without a name have an empty one, so an empty rest, as in "Ctrl+", would match the first
  // of them.
  if (key.isEmpty()) return 0;
  // Asking KeyName for each code keeps both directions on one table; 0x08 (VK_BACK) is the lowest
  // code with a name.
  for (uint16_t k = 0x08; k <= 0xFF; ++k)
    if (key.compare(KeyName(k), Qt::CaseInsensitive) == 0) return TShortCut(k | shift);
  return 0;
}

// Empty when QtKey knows no code for the key, even if modifiers are set.
QKeySequence ShortCutToKeySequence(TShortCut ShortCut) {
  const int key = QtKey(ShortCut & 0xFF);
  if (!key) return {};
  int modifiers = 0;
  if (ShortCut & scShift) modifiers |= Qt::SHIFT;
  if (ShortCut & scCtrl) modifiers |= Qt::CTRL;
  if (ShortCut & scAlt) modifiers |= Qt::ALT;
  return QKeySequence(QKeyCombination::fromCombined(key | modifiers));
}

}  // namespace orv
