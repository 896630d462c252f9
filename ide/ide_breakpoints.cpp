/*
 * Keeps the line breaks of a script matched to the marks in the editor and to texts that are
 * rewritten as a whole. MarkedBreakLines turns marks into 1-based lines, and SetUserBreaks makes
 * the user's breaks equal such a list, leaving AutoDestroy breaks alone. FollowTextChange instead
 * moves or deletes both kinds, asking a TLineFollower that compared the two texts once, when it
 * was built.
 */
#include "ide/ide_breakpoints.h"

#include "platform/classes/strings.h"
#include "source/core/debugger.h"
#include "source/memo/memo_strings.h"

#include <algorithm>

namespace orv {

namespace {

TatScriptBreak* UserBreak(TatScriptBreaks* ABreaks, int ALine) {
  for (int i = 0; i < ABreaks->Count(); ++i)
    if (TatScriptBreak* b = ABreaks->Items(i); b->Line() == ALine && !b->AutoDestroy()) return b;
  return nullptr;
}

}  // namespace

std::vector<int> MarkedBreakLines(const TScrMemoStrings* ALines) {
  std::vector<int> lines;
  for (int i = 0; i < ALines->Count(); ++i)
    if (const TLineProp* prop = ALines->GetLineProp(i); prop && prop->BreakPoint)
      lines.push_back(i + 1);
  return lines;
}

void SetUserBreak(TatScriptBreaks* ABreaks, int ALine, bool AOn) {
  TatScriptBreak* existing = UserBreak(ABreaks, ALine);
  if (AOn && !existing) ABreaks->Add()->SetLine(ALine);
  else if (!AOn && existing) delete existing;
}

void SetUserBreaks(TatScriptBreaks* ABreaks, const std::vector<int>& ALines) {
  // Walks downwards so that a deletion does not shift the indexes still to be visited.
  for (int i = ABreaks->Count() - 1; i >= 0; --i) {
    TatScriptBreak* b = ABreaks->Items(i);
    if (!b->AutoDestroy() && std::find(ALines.begin(), ALines.end(), b->Line()) == ALines.end())
      delete b;
  }
  for (int line : ALines) SetUserBreak(ABreaks, line, true);
}

TLineFollower::TLineFollower(const TStrings* AOld, const TStrings* ANew)
    : FOldCount(AOld->Count()), FNewCount(ANew->Count()) {
  const int shorter = std::min(FOldCount, FNewCount);
  while (FHead < shorter && AOld->Strings(FHead) == ANew->Strings(FHead)) ++FHead;
  while (FTail < shorter - FHead &&
         AOld->Strings(FOldCount - 1 - FTail) == ANew->Strings(FNewCount - 1 - FTail))
    ++FTail;
}

int TLineFollower::NewLine(int AOldLine) const {
  const int index = AOldLine - 1;
  if (index < 0 || index >= FOldCount) return -1;
  if (index < FHead) return AOldLine;
  if (index >= FOldCount - FTail) return AOldLine + FNewCount - FOldCount;
  return index < FNewCount - FTail ? AOldLine : -1;
}

void FollowTextChange(TatScriptBreaks* ABreaks, const TStrings* AOld, const TStrings* ANew) {
  const TLineFollower follower(AOld, ANew);
  for (int i = ABreaks->Count() - 1; i >= 0; --i) {
    TatScriptBreak* b = ABreaks->Items(i);
    const int line = follower.NewLine(b->Line());
    if (line < 0) delete b;
    else b->SetLine(line);
  }
}

}  // namespace orv
