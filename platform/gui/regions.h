#pragma once
// Regions of the platform's drawing routines, as Qt regions in a table of handles: a script
// names one by a small number, and a forged or deleted number finds none. Regions are in device
// pixels.

#include <QRegion>

namespace orv {

// What the region routines answer: the kind of the region made, or RGN_ERROR.
inline constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
// How two regions combine.
inline constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

// A handle for a new region holding ARegion.
int NewRegion(const QRegion& ARegion);
// The region of a handle; nullptr for a number that names none.
QRegion* FindRegion(int AHandle);
// False for a number that names no region.
bool DeleteRegion(int AHandle);
int RegionKind(const QRegion& ARegion);
// A combined with B by a mode (RGN_COPY gives A).
QRegion CombineRegions(const QRegion& A, const QRegion& B, int AMode);

}  // namespace orv
