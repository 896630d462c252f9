// The Controls wrappers of gestures, touch and input contexts that are not mechanical.

#include "bindings/controls_library.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"
#include "platform/gui/ime.h"

#include <memory>

namespace orv {

// The three points are published read-only: a script can fetch the point object but cannot put
// another in its place.
ORV_IMPLEMENT_PUBLISHED(TGestureEventInfoWrapper, "Bindings",
  ORV_PROPERTY(GestureID, GestureID, GestureID),
  ORV_READONLY(Location, Location),
  ORV_PROPERTY(Flags, Flags, Flags),
  ORV_PROPERTY(Angle, Angle, Angle),
  ORV_PROPERTY(Distance, Distance, Distance),
  ORV_READONLY(InertiaVector, InertiaVector),
  ORV_READONLY(TapLocation, TapLocation))

TGestureEventInfoWrapper::TGestureEventInfoWrapper(const TGestureEventInfo& ARecord)
    : GestureID(ARecord.GestureID),
      Flags(int32_t(ARecord.Flags.Bits())),
      Angle(ARecord.Angle),
      Distance(ARecord.Distance),
      FRecord(ARecord),
      FLocation(new TPointWrapper(ARecord.Location)),
      FInertiaVector(new TPointWrapper(ARecord.InertiaVector)),
      FTapLocation(new TPointWrapper(ARecord.TapLocation)) {}

// The point wrappers belong to the unique_ptr members and are freed here, so a point that a script
// fetched lasts no longer than the event info it came from.
TGestureEventInfoWrapper::~TGestureEventInfoWrapper() = default;

// Null on a default-constructed wrapper, which makes no point objects. The wrapper keeps ownership
// of what it returns.
TObject* TGestureEventInfoWrapper::Location() const { return FLocation.get(); }
TObject* TGestureEventInfoWrapper::InertiaVector() const { return FInertiaVector.get(); }
TObject* TGestureEventInfoWrapper::TapLocation() const { return FTapLocation.get(); }

// Starts from the record the wrapper was built on and lays the script-writable fields over it, so
// whatever is not overwritten below keeps its original value.
TGestureEventInfo TGestureEventInfoWrapper::ObjToRec() const {
  TGestureEventInfo record = FRecord;
  record.GestureID = GestureID;
  // Only the three defined flag bits pass. A script value of 13 (binary 1101) becomes 5, which is
  // gfBegin and gfEnd.
  record.Flags = TInteractiveGestureFlags::FromBits(uint32_t(Flags) & 0x7u);
  record.Angle = Angle;
  record.Distance = Distance;
  // The cast holds because the constructor stores nothing but a TPointWrapper here. The check
  // covers the default-constructed wrapper, whose location stays as in FRecord.
  if (FLocation) record.Location = static_cast<TPointWrapper*>(FLocation.get())->ObjToRec();
  return record;
}

Variant TatEventValue<TGestureEventInfo>::ToVariant(const TGestureEventInfo& AValue) {
  thread_local std::unique_ptr<TGestureEventInfoWrapper> last;
  // The new wrapper is built before the assignment frees the previous one, so the two never share
  // an address. One wrapper is kept per thread.
  last = std::make_unique<TGestureEventInfoWrapper>(AValue);
  return ObjectToVar(last.get());
}

namespace controlsobj {
ORV_IMPLEMENT_CLASS(EGestureException, "Controls")
}  // namespace controlsobj

namespace binding {

// The mask drops bit 0 and whatever lies above bit 31. Gestures 1, 31 and 33 give 0x80000002,
// which a script sees as the negative number -2147483646.
int32_t StandardGestureMask(TStandardGestures AGestures) {
  return int32_t(uint32_t(AGestures.Bits() & 0xFFFFFFFEu));
}

// Working unsigned keeps a negative mask from spreading its sign into gestures 32 to 34: -1 yields
// exactly gestures 1 to 31.
TStandardGestures StandardGesturesOfMask(int32_t AMask) {
  return TStandardGestures::FromBits(uint32_t(AMask) & 0xFFFFFFFEu);
}

// A class descending from TTouchManager is built as a plain TTouchManager and anything else as
// TCustomTouchManager, so the script's own subclass is used only to choose between the two.
TCustomTouchManager* NewTouchManager(TatVirtualMachine* M, TControl* AControl) {
  const TClass ref = ClassToBuild(M, TCustomTouchManager::StaticClass());
  if (ref->InheritsFrom(TTouchManager::StaticClass())) return new TTouchManager(AControl);
  return new TCustomTouchManager(AControl);
}

}  // namespace binding

// StandardGestures is an indexed property: the control comes from the array index, not from the
// input arguments.
void TatControlsLibrary::__GetTCustomGestureManagerStandardGestures(TatVirtualMachine* M) {
  auto* O = binding::Self<TCustomGestureManager>(M);
  auto* control = VarToObjectAs<TControl>(M->ArrayIndex(0));
  M->ReturnOutputArg(Variant(binding::StandardGestureMask(O->StandardGestures(control))));
}

void TatControlsLibrary::__SetTCustomGestureManagerStandardGestures(TatVirtualMachine* M) {
  auto* O = binding::Self<TCustomGestureManager>(M);
  // Argument 0 is the new value of the property, while the control it applies to is still the
  // array index.
  const TStandardGestures gestures = binding::StandardGesturesOfMask(binding::ArgInteger(M, 0));
  auto* control = VarToObjectAs<TControl>(M->ArrayIndex(0));
  O->SetStandardGestures(control, gestures);
}

// Both modes come back, also when the call fails, as 32-bit integers.
void TatControlsLibrary::__Imm32GetConversionStatus(TatVirtualMachine* M) {
  // The script's own values seed both variables, so a call that fails without touching them hands
  // the same numbers back.
  uint32_t conversion = uint32_t(binding::ArgInteger(M, 1));
  uint32_t sentence = uint32_t(binding::ArgInteger(M, 2));
  const HIMC context = binding::ArgInteger(M, 0);
  M->ReturnOutputArg(Variant(Imm32GetConversionStatus(context, conversion, sentence)));
  // The cast keeps the bit pattern, so a mode with its top bit set reaches the script as a
  // negative number.
  M->SetInputArg(1, Variant(int32_t(conversion)));
  M->SetInputArg(2, Variant(int32_t(sentence)));
}

// The font record comes from the wrapper (no face name: the wrapper does not carry it) and goes
// back as a new wrapper.
void TatControlsLibrary::__Imm32SetCompositionFont(TatVirtualMachine* M) {
  const TLogFontW record = binding::ArgRecord<tagLOGFONTWWrapper>(M, 1, true);
  const HIMC context = binding::ArgInteger(M, 0);
  // The fields are carried over one by one because the input-method layer has a font type of its
  // own. A field added to either type must be added here too.
  TImeCompositionFont font;
  font.Height = record.lfHeight;
  font.Width = record.lfWidth;
  font.Escapement = record.lfEscapement;
  font.Orientation = record.lfOrientation;
  font.Weight = record.lfWeight;
  font.Italic = record.lfItalic;
  font.Underline = record.lfUnderline;
  font.StrikeOut = record.lfStrikeOut;
  font.CharSet = record.lfCharSet;
  font.OutPrecision = record.lfOutPrecision;
  font.ClipPrecision = record.lfClipPrecision;
  font.Quality = record.lfQuality;
  font.PitchAndFamily = record.lfPitchAndFamily;
  M->ReturnOutputArg(Variant(Imm32SetCompositionFont(context, font)));
  // The record is const and the call works on the separate font copy, so the new wrapper holds the
  // values that were read from the script.
  M->SetInputArg(1, binding::RecordResult<tagLOGFONTWWrapper>(Scripter(), record));
}

}  // namespace orv
