#pragma once
// The editor side of the window tests, apart: the editor's headers and the dialogs' cannot
// meet in one unit.

#include "platform/classes/component.h"

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv {
class TForm;
class TIDEEngine;
class TIDEProjectFile;
}

namespace orv::idetest {

TComponent* NewHostMemo(TForm* AHost, TIDEEngine* AEngine);
TComponent* EngineMemo(const TIDEEngine* AEngine);
// The engine's editor's lines joined by "|".
std::string MemoText(const TIDEEngine* AEngine);
// Types the text into the engine's editor at its caret, as keys.
void TypeInEditor(const TIDEEngine* AEngine, const char* AText);
// The editor has the keyboard focus.
bool EditorFocused(const TIDEEngine* AEngine);
void FocusEditor(const TIDEEngine* AEngine);
// The caret of the engine's editor to a column and line.
void PlaceCaret(const TIDEEngine* AEngine, int AX, int AY);
void PressInEditor(const TIDEEngine* AEngine, Qt::Key AKey,
                   Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
// The parameter hint the editor shows, "before[current]after", or "" when none shows.
std::string ShownParameterHint(const TIDEEngine* AEngine);
// Replaces the editor's text with the lines, typed: each begins at the margin, whatever the
// editor's indenting.
void TypeLines(const TIDEEngine* AEngine, const std::vector<const char*>& ALines);
// The endless loop of the reports, typed as the user types it: the marker comment first, the
// loop's body on a line of its own.
void TypeEndlessLoop(const TIDEEngine* AEngine);
inline constexpr const char* EndlessLoopMarker = "{ typed loop }";
inline constexpr int EndlessLoopBodyLine = 4;  // 0-based
// The gutter's breakpoint mark on a line (0-based).
bool BreakpointMarked(const TIDEEngine* AEngine, int ALine);
// The line (0-based) the editor shows as where a paused script stands; -1 when it shows none.
int ShownExecutionLine(const TIDEEngine* AEngine);
// The line (0-based) the editor shows a compile error on; -1 when it shows none.
int ShownErrorLine(const TIDEEngine* AEngine);
// What a unit holds: its editor document's lines, joined by "|".
std::string UnitText(const TIDEProjectFile* AFile);
// The entries of the completion list the editor shows, trimmed; none when it shows none.
std::vector<std::string> ShownCompletion(const TIDEEngine* AEngine);
// The first line the engine's editor shows.
int EditorTopLine(const TIDEEngine* AEngine);
// The colour ($BBGGRR) the engine's editor paints a line's row in, right of its text.
int32_t RowColor(const TIDEEngine* AEngine, int ALine);
// The colour of the line where a paused run stands.
int32_t ActiveLineColor(const TIDEEngine* AEngine);

}  // namespace orv::idetest
