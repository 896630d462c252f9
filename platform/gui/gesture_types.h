#pragma once
// The small types of gestures and touch that TControl carries (its OnGesture event and the
// sets of its Touch property). The classes that recognise and register gestures live in
// gestures.h; this header stays light enough for controls.h.

#include "platform/classes/object.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/geometry.h"

namespace orv {

// A gesture's identifier: standard gestures 1..34, interactive ones 256..511, custom (recorded)
// ones -512..-1, registered ones -1024..-513.
using TGestureID = int32_t;

constexpr TGestureID sgiNoGesture = 0;
constexpr TGestureID sgiFirst = 1;
constexpr TGestureID sgiLeft = 1, sgiRight = 2, sgiUp = 3, sgiDown = 4, sgiUpLeft = 5;
constexpr TGestureID sgiUpRight = 6, sgiDownLeft = 7, sgiDownRight = 8, sgiLeftUp = 9;
constexpr TGestureID sgiLeftDown = 10, sgiRightUp = 11, sgiRightDown = 12, sgiUpDown = 13;
constexpr TGestureID sgiDownUp = 14, sgiLeftRight = 15, sgiRightLeft = 16, sgiUpLeftLong = 17;
constexpr TGestureID sgiUpRightLong = 18, sgiDownLeftLong = 19, sgiDownRightLong = 20;
constexpr TGestureID sgiScratchout = 21, sgiTriangle = 22, sgiSquare = 23, sgiCheck = 24;
constexpr TGestureID sgiCurlicue = 25, sgiDoubleCurlicue = 26, sgiCircle = 27;
constexpr TGestureID sgiDoubleCircle = 28, sgiSemiCircleLeft = 29, sgiSemiCircleRight = 30;
constexpr TGestureID sgiChevronUp = 31, sgiChevronDown = 32, sgiChevronLeft = 33;
constexpr TGestureID sgiChevronRight = 34;
constexpr TGestureID sgiLast = 34;
constexpr TGestureID cgiFirst = -512;
constexpr TGestureID cgiLast = -1;
constexpr TGestureID rgiFirst = -1024;
constexpr TGestureID rgiLast = -513;
constexpr TGestureID igiFirst = 256;
constexpr TGestureID igiLast = 511;
constexpr TGestureID igiBegin = 257;
constexpr TGestureID igiEnd = 258;
constexpr TGestureID igiZoom = 259;
constexpr TGestureID igiPan = 260;
constexpr TGestureID igiRotate = 261;
constexpr TGestureID igiTwoFingerTap = 262;
constexpr TGestureID igiPressAndTap = 263;

// The standard gestures; an ordinal equals the gesture's identifier.
enum TStandardGesture : uint8_t {
  sgLeft = 1, sgRight, sgUp, sgDown, sgUpLeft, sgUpRight, sgDownLeft, sgDownRight, sgLeftUp,
  sgLeftDown, sgRightUp, sgRightDown, sgUpDown, sgDownUp, sgLeftRight, sgRightLeft,
  sgUpLeftLong, sgUpRightLong, sgDownLeftLong, sgDownRightLong, sgScratchout, sgTriangle,
  sgSquare, sgCheck, sgCurlicue, sgDoubleCurlicue, sgCircle, sgDoubleCircle, sgSemiCircleLeft,
  sgSemiCircleRight, sgChevronUp, sgChevronDown, sgChevronLeft, sgChevronRight
};
using TStandardGestures = TSet<TStandardGesture>;

ORV_ENUM(TGestureType, gtStandard, gtRecorded, gtRegistered, gtNone)
ORV_ENUM(TGestureOption, goUniDirectional, goSkew, goEndpoint, goRotate)
using TGestureOptions = TSet<TGestureOption>;
ORV_SET_TYPEINFO(TGestureOptions, TGestureOption)
ORV_ENUM(TInteractiveGesture, igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap)
using TInteractiveGestures = TSet<TInteractiveGesture>;
ORV_SET_TYPEINFO(TInteractiveGestures, TInteractiveGesture)
ORV_ENUM(TInteractiveGestureOption, igoPanSingleFingerHorizontal, igoPanSingleFingerVertical,
         igoPanInertia, igoPanGutter, igoParentPassthrough)
using TInteractiveGestureOptions = TSet<TInteractiveGestureOption>;
ORV_SET_TYPEINFO(TInteractiveGestureOptions, TInteractiveGestureOption)
ORV_ENUM(TInteractiveGestureFlag, gfBegin, gfInertia, gfEnd)
using TInteractiveGestureFlags = TSet<TInteractiveGestureFlag>;
ORV_SET_TYPEINFO(TInteractiveGestureFlags, TInteractiveGestureFlag)
ORV_ENUM(TTabletOption, toPressAndHold, toPenTapFeedback, toPenBarrelFeedback, toTouchUIForceOn,
         toTouchUIForceOff, toTouchSwitch, toFlicks, toSmoothScrolling, toFlickFallbackKeys)
using TTabletOptions = TSet<TTabletOption>;
ORV_SET_TYPEINFO(TTabletOptions, TTabletOption)

// What OnGesture is told. Location is in the control's client coordinates. Distance is the
// span between two fingers (zoom, two-finger tap) or the pan's offset length; Angle the
// rotation in radians since the gesture began.
struct TGestureEventInfo {
  TGestureID GestureID = sgiNoGesture;
  TPoint Location;
  TInteractiveGestureFlags Flags;
  double Angle = 0;
  int32_t Distance = 0;
  TPoint InertiaVector;
  TPoint TapLocation;
};
inline constexpr TTypeInfo TGestureEventInfo_OrvTypeInfo{tkRecord, "TGestureEventInfo", {}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TGestureEventInfo>) {
  return &TGestureEventInfo_OrvTypeInfo;
}

ORV_EVENT(TGestureEvent, void(TObject* Sender, const TGestureEventInfo& EventInfo,
                              bool& Handled))

}  // namespace orv
