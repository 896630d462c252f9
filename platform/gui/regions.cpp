/*
 * Keeps Qt regions in one handle table, made on first use, and tells their kind and combines them.
 */
#include "platform/gui/regions.h"

#include "platform/rtl/handle_table.h"

namespace orv {

namespace {

THandleTable<QRegion>& Regions() {
  static THandleTable<QRegion> regions{0x6000'0000};
  return regions;
}

}  // namespace

int NewRegion(const QRegion& ARegion) { return Regions().Add(ARegion); }

QRegion* FindRegion(int AHandle) { return Regions().Find(AHandle); }

bool DeleteRegion(int AHandle) { return Regions().Remove(AHandle); }

int RegionKind(const QRegion& ARegion) {
  if (ARegion.isEmpty()) return NULLREGION;
  // Qt counts the rectangles that make up the region: an L shape needs two and is complex.
  return ARegion.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion CombineRegions(const QRegion& A, const QRegion& B, int AMode) {
  switch (AMode) {
    case RGN_AND: return A.intersected(B);
    case RGN_OR: return A.united(B);
    case RGN_XOR: return A.xored(B);
    case RGN_DIFF: return A.subtracted(B);
    // An unknown mode gives A too.
    default: return A;
  }
}

}  // namespace orv
