#pragma once
// Shortcuts: a key code in the low byte and the modifier bits scShift, scCtrl, scAlt above it,
// with their texts ("Ctrl+S", "Shift+Ctrl+F5") both ways.

#include "platform/gui/messages.h"

class QKeySequence;

namespace orv {

using TShortCut = uint16_t;
// Its own type record, so that editors know a shortcut from any other Word.
inline constexpr TTypeInfo TShortCut_OrvTypeInfo{
    tkInteger, "TShortCut", {.OrdType = otUWord, .MinValue = 0, .MaxValue = 65535}};
inline constexpr TShortCut scCommand = 0x1000, scShift = 0x2000, scCtrl = 0x4000,
                           scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name; empty for a key without one.
String ShortCutToText(TShortCut ShortCut);
// The reverse, without regard to case; 0 when the text names no shortcut.
TShortCut TextToShortCut(const String& Text);
// The Qt key sequence that shows the same keys (menus display it).
QKeySequence ShortCutToKeySequence(TShortCut ShortCut);

}  // namespace orv
