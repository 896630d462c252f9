#pragma once
// Small types of the code editor's document model, shared by the line list, the undo list, the
// editing core and the stylers, and the stateless text routines they share.

#include "platform/rtl/geometry.h"
#include "platform/rtl/types.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orv {

enum TLineModifiedState : uint8_t { lmUnmodified, lmModified, lmSaved };
enum TSelectionMode : uint8_t { smText, smBlock };
enum TWordWrapStyle : uint8_t { wwNone, wwClientWidth, wwRightMargin };
enum TMemoClipboardAction : uint8_t { caCopy, caCut, caPaste };
// smStrict keeps the caret inside the visible columns and rows when there is no scroll bar.
enum TScrollMode : uint8_t { smAuto, smStrict };

// A line index and a column.
struct TFullPos {
  int LineNo = 0;
  int Pos = 0;
};

// The tokenizer's state at the start of a line, cached per line by the painter.
struct TStyle {
  int isComment = 0;  // above 0 inside a multi-line comment
  bool isBracket = false;
  bool isnumber = false;
  bool iskeyWord = false;
  bool isdelimiter = false;
  bool isURL = false;
  bool isHighlight = false;
  char16_t EndBracket = 0;
  char16_t StartBracket = 0;
  int index = -1;  // element style of the token; -1 inside a comment: the comment style
  int ctype = -1;  // kind of the open block comment: 255 the styler's own pair, -1 none
};

// A saved caret, scroll position and selection.
struct TAdvMemoSavePos {
  int CurX = 0, CurY = 0, LeftCol = 0, TopLine = 0;
  int SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;
};

// A list of 32-bit integers. IndexOf is a binary search and so assumes ascending order.
class TIntList {
public:
  TIntList() = default;
  explicit TIntList(int ACount, int AValue) : FItems(size_t(ACount), AValue) {}

  int Count() const { return int(FItems.size()); }
  int Items(int Index) const { return FItems.at(size_t(Index)); }
  void SetItems(int Index, int Value) { FItems.at(size_t(Index)) = Value; }
  int Add(int Value) { FItems.push_back(Value); return Count() - 1; }
  void Insert(int Index, int Value) { FItems.insert(FItems.begin() + Index, Value); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  int IndexOf(int Value) const {
    auto it = std::lower_bound(FItems.begin(), FItems.end(), Value);
    return it != FItems.end() && *it == Value ? int(it - FItems.begin()) : -1;
  }
  const std::vector<int>& Values() const { return FItems; }
  bool operator==(const TIntList&) const = default;

private:
  std::vector<int> FItems;
};

// ---- shared routines ------------------------------------------------------------------------

inline void SwapIntegers(int& A, int& B) { std::swap(A, B); }
// All four edges belong to the rectangle.
inline bool PointInRectInclusive(TPoint P, const TRect& R) {
  return P.X >= R.Left && P.Y >= R.Top && P.X <= R.Right && P.Y <= R.Bottom;
}
// Puts the earlier of two (column, line) positions first.
void OrderPositions(int& X1, int& Y1, int& X2, int& Y2);
// Only the blank (U+0020) counts.
String TrimTrailingBlanks(const String& S);
// Empty, or blanks only.
inline bool OnlyBlanks(const String& S) { return TrimTrailingBlanks(S).isEmpty(); }
// 1-based position of Sub in S, 0 when absent; also stored in Position.
int FindSubstring(const String& Sub, const String& S, int& Position);
// Markers without a comma: the 1-based position of Markers in Text. Otherwise the position of
// the first comma-separated entry that occurs; 0 when none.
int PosInCommaList(const String& Markers, const String& Text);
void DecCommentDepth(TStyle& State);
bool IsWholeWordEnd(QChar Ch);
// RawPos: 1-based position of Highlight in Line (0 when absent); WholePos the same, but 0 with
// WholeWord unless the occurrence stands as a whole word. Returns RawPos.
int FindHighlight(const String& Highlight, const String& Line, bool CaseSensitive, int& RawPos,
                  int& WholePos, bool WholeWord);
// Every tab replaced by TabSize blanks (no tab stops).
String ExpandTabs(const String& S, int TabSize);

}  // namespace orv
