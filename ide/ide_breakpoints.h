#pragma once
// The breakpoint marks of a unit's editor document and the line breaks of its script are one
// set. The marks live in the document's lines and so follow every edit; the script's breaks
// learn where they went before anything compiles or runs, and follow the texts the IDE writes
// into a unit itself (a declared handler, a used unit) line by line.

#include "platform/rtl/types.h"

#include <vector>

namespace orv {

class TatScriptBreaks;
class TScrMemoStrings;
class TStrings;

// The 1-based lines that carry a breakpoint mark.
std::vector<int> MarkedBreakLines(const TScrMemoStrings* ALines);

// The user's break on a 1-based line (a run-to-cursor break is none), added or removed.
void SetUserBreak(TatScriptBreaks* ABreaks, int ALine, bool AOn);

// The user's breaks become exactly those on ALines (1-based); run-to-cursor breaks stay.
void SetUserBreaks(TatScriptBreaks* ABreaks, const std::vector<int>& ALines);

// Where a 1-based line of AOld stands in ANew: the lines both texts begin and end with match
// each other, and the stretch between, which changed, matches line by line from its start;
// -1 for a line of that stretch past the end of what replaced it.
class TLineFollower {
public:
  TLineFollower(const TStrings* AOld, const TStrings* ANew);
  int NewLine(int AOldLine) const;

private:
  int FOldCount = 0;
  int FNewCount = 0;
  int FHead = 0;  // lines both texts begin with
  int FTail = 0;  // lines both texts end with, apart from the head
};

// Every break of the script moves as its line did from AOld to ANew; a break whose line went
// goes too.
void FollowTextChange(TatScriptBreaks* ABreaks, const TStrings* AOld, const TStrings* ANew);

}  // namespace orv
