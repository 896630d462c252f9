/*
 * Gives the editor's gutter and active-line settings a property interface. Getters read the memo's
 * live settings and setters write them there, then either have the editor rework its layout
 * through SettingsChanged or just repaint it. Two values live elsewhere: ShowModified in the
 * editing core and ActiveLineAtCursor in the memo itself. The gutter font is the one mirrored
 * object: FontFromSettings copies the settings into it, and FontChanged copies edits made on it
 * back. Both classes hold a plain pointer to the memo, which must outlive their use.
 */
#include "source/memo/control/memo_gutter.h"

#include "source/memo/control/memo_control.h"

#include <algorithm>

namespace orv {

// The constructors below do not apply these Default values; what a property returns comes from the
// editor's settings. Font and NumberSuffix declare no default.
ORV_IMPLEMENT_PUBLISHED(TAdvGutter, "ScrMemo",
  ORV_PROPERTY(BorderColor, BorderColor, SetBorderColor).Default(clGray),
  ORV_PROPERTY(DigitCount, DigitCount, SetDigitCount).Default(4),
  ORV_PROPERTY(Font, Font, SetFont),
  ORV_PROPERTY(GutterColor, GutterColor, SetGutterColor).Default(clBtnFace),
  ORV_PROPERTY(GutterColorTo, GutterColorTo, SetGutterColorTo).Default(clWhite),
  ORV_PROPERTY(GutterMargin, GutterMargin, SetGutterMargin).Default(45),
  ORV_PROPERTY(GutterWidth, GutterWidth, SetGutterWidth).Default(45),
  ORV_PROPERTY(LineNumberAt, LineNumberAt, SetLineNumberAt).Default(1),
  ORV_PROPERTY(LineNumberStart, LineNumberStart, SetLineNumberStart).Default(1),
  ORV_PROPERTY(LineNumberTextColor, LineNumberTextColor, SetLineNumberTextColor).Default(clBlack),
  ORV_PROPERTY(ModifiedColor, ModifiedColor, SetModifiedColor).Default(clYellow),
  ORV_PROPERTY(ModifiedColorBkg, ModifiedColorBkg, SetModifiedColorBkg).Default(clLime),
  ORV_PROPERTY(NumberSuffix, NumberSuffix, SetNumberSuffix),
  ORV_PROPERTY(ShowLeadingZeros, ShowLeadingZeros, SetShowLeadingZeros).Default(false),
  ORV_PROPERTY(ShowLineNumbers, ShowLineNumbers, SetShowLineNumbers).Default(true),
  ORV_PROPERTY(ShowModified, ShowModified, SetShowModified).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true))

ORV_IMPLEMENT_PUBLISHED(TAdvActiveLineSettings, "ScrMemo",
  ORV_PROPERTY(ActiveLineAtCursor, ActiveLineAtCursor, SetActiveLineAtCursor).Default(false),
  ORV_PROPERTY(ActiveLineColor, ActiveLineColor, SetActiveLineColor).Default(clNavy),
  ORV_PROPERTY(ActiveLineTextColor, ActiveLineTextColor, SetActiveLineTextColor)
      .Default(clYellow),
  ORV_PROPERTY(ShowActiveLine, ShowActiveLine, SetShowActiveLine).Default(false),
  ORV_PROPERTY(ShowActiveLineIndicator, ShowActiveLineIndicator, SetShowActiveLineIndicator)
      .Default(false))

namespace {

// Packs the font's style set into the bit mask the settings store; FontFromSettings goes the other
// way with FontStylesOf. A style added to one direction must be added to the other, or it is lost
// on the round trip.
uint8_t MemoStyleOf(TFontStyles Styles) {
  return uint8_t((Styles.Contains(fsBold) ? mfsBold : 0) |
                 (Styles.Contains(fsItalic) ? mfsItalic : 0) |
                 (Styles.Contains(fsUnderline) ? mfsUnderline : 0) |
                 (Styles.Contains(fsStrikeOut) ? mfsStrikeOut : 0));
}

// Stores Value in Field; true when that changed it.
template <class T, class V>
bool Store(T& Field, const V& Value) {
  // Value is converted to the field's type before comparing, so a TColor is compared in the same
  // integer form in which it is stored.
  if (Field == T(Value)) return false;
  Field = T(Value);
  return true;
}

}  // namespace

// ---- TAdvGutter ------------------------------------------------------------------------------

TAdvGutter::TAdvGutter(TScrCustomMemo* AOwner) : FMemo(AOwner), FFont(new TFont) {
  // The memo's settings must already exist here, since the font is filled from them at once. The
  // handler is attached afterwards, so this first filling is not reported as a change.
  FontFromSettings();
  FFont->OnChange = Bind<&TAdvGutter::FontChanged>(this);
}

TAdvGutter::~TAdvGutter() = default;

// Returns a reference into the memo's own settings, so a write through it takes effect there
// without copying back.
TMemoGutterSettings& TAdvGutter::Settings() const { return FMemo->Settings().Gutter; }

// For the settings the strip's width depends on (the numbers' length and font, GutterWidth,
// GutterMargin, Visible): the text area follows the strip, and lines wrapped at its width wrap
// again, keeping the caret and the selection in their places in the text.
void TAdvGutter::SettingsChanged() { FMemo->SettingsChanged(); }

// Requests a repaint only, with no new layout; for values that alter neither the strip's width nor
// the wrapping.
void TAdvGutter::InvalidateGutter() { FMemo->Invalidate(); }

TRect TAdvGutter::FullRect() const { return FMemo->GetGutterRect(); }

void TAdvGutter::Assign(TPersistent* Source) {
  auto* g = Is<TAdvGutter>(Source);
  if (!g) return;
  SetDigitCount(g->DigitCount());
  SetFont(g->Font());
  SetBorderColor(g->BorderColor());
  // The width must come before the margin, because SetGutterMargin raises its value to half the
  // current width. Copying width 40 and margin 25 onto a gutter 100 wide in the other order would
  // store a margin of 50.
  SetGutterWidth(g->GutterWidth());
  SetGutterMargin(g->GutterMargin());
  SetGutterColor(g->GutterColor());
  SetGutterColorTo(g->GutterColorTo());
  SetLineNumberAt(g->LineNumberAt());
  SetLineNumberStart(g->LineNumberStart());
  SetLineNumberTextColor(g->LineNumberTextColor());
  SetModifiedColorBkg(g->ModifiedColorBkg());
  SetModifiedColor(g->ModifiedColor());
  SetNumberSuffix(g->NumberSuffix());
  SetShowLineNumbers(g->ShowLineNumbers());
  SetShowModified(g->ShowModified());
  SetVisible(g->Visible());
  SetShowLeadingZeros(g->ShowLeadingZeros());
}

bool TAdvGutter::Visible() const { return Settings().ShowGutter; }
void TAdvGutter::SetVisible(bool Value) {
  Settings().ShowGutter = Value;
  SettingsChanged();
}

int TAdvGutter::GutterWidth() const { return Settings().GutterWidth; }
void TAdvGutter::SetGutterWidth(int Value) {
  Settings().GutterWidth = std::max(Value, 0);  // a negative strip would lie over the text
  SettingsChanged();
}

int TAdvGutter::GutterMargin() const { return Settings().GutterMargin; }
void TAdvGutter::SetGutterMargin(int Value) {
  // At a width of 45 the lowest margin is 45 / 2 = 22, so 10 is stored as 22. Limiting before
  // Store means a repeated low value counts as no change.
  Value = std::max(Value, GutterWidth() / 2);
  if (Store(Settings().GutterMargin, Value)) SettingsChanged();
}

TColor TAdvGutter::GutterColor() const { return TColor(Settings().GutterColor); }
void TAdvGutter::SetGutterColor(TColor Value) {
  if (Store(Settings().GutterColor, Value)) InvalidateGutter();
}

TColor TAdvGutter::GutterColorTo() const { return TColor(Settings().GutterColorTo); }
void TAdvGutter::SetGutterColorTo(TColor Value) {
  Settings().GutterColorTo = int32_t(Value);
  InvalidateGutter();
}

TColor TAdvGutter::BorderColor() const { return TColor(Settings().BorderColor); }
void TAdvGutter::SetBorderColor(TColor Value) {
  Settings().BorderColor = int32_t(Value);
  InvalidateGutter();
}

void TAdvGutter::SetFont(TFont* Value) {
  // The content is copied into the gutter's own font and the caller keeps Value. Null is ignored,
  // and so is the gutter's own font, which Font() hands out.
  if (Value && Value != FFont.get()) FFont->Assign(Value);  // fires FontChanged
}

TFont* TAdvGutter::Font() const {
  // The returned font stays owned by the gutter. Changing it directly works like SetFont, since
  // its change event ends in FontChanged.
  FontFromSettings();  // the settings may have changed behind it (a scale change)
  return FFont.get();
}

void TAdvGutter::FontFromSettings() const {
  const TMemoFontSettings& f = Settings().Font;
  // Each setter below can fire FontChanged, which would write a half-updated font back. With size
  // 12 in the settings and 10 in the font, SetName alone would put 10 into f.Size, and SetSize
  // would then read that 10. The flag is mutable because this runs from the const getter.
  FFontUpdating = true;
  FFont->SetName(f.Name);
  FFont->SetSize(f.Size);
  FFont->SetColor(TColor(f.Color));
  FFont->SetStyle(FontStylesOf(f.Style));
  FFontUpdating = false;
}

void TAdvGutter::FontChanged(TObject*) {
  // Changes coming from FontFromSettings already match the settings, so only outside edits go on
  // to be stored.
  if (FFontUpdating) return;
  TMemoFontSettings& f = Settings().Font;
  f.Name = FFont->Name();
  f.Size = FFont->Size();
  f.Color = int32_t(FFont->Color());
  f.Style = MemoStyleOf(FFont->Style());
  SettingsChanged();  // the numbers are measured in it
}

bool TAdvGutter::ShowLineNumbers() const { return Settings().ShowLineNumbers; }
void TAdvGutter::SetShowLineNumbers(bool Value) {
  Settings().ShowLineNumbers = Value;
  SettingsChanged();
}

int TAdvGutter::LineNumberStart() const { return Settings().LineNumberStart; }
void TAdvGutter::SetLineNumberStart(int Value) {
  // Negative values are dropped, not raised to 0. The start affects the strip's width: 100 lines
  // from 1 end at 100, but from 9950 they end at 10049, a five-digit number.
  if (Value >= 0 && Store(Settings().LineNumberStart, Value)) SettingsChanged();
}

int TAdvGutter::LineNumberAt() const { return Settings().LineNumberAt; }
void TAdvGutter::SetLineNumberAt(int Value) {
  // Zero and negative steps are dropped, leaving the old one. A repaint is enough because the
  // number layout measures the largest number, whatever the step.
  if (Value > 0 && Store(Settings().LineNumberAt, Value)) InvalidateGutter();
}

int TAdvGutter::DigitCount() const { return Settings().DigitCount; }
void TAdvGutter::SetDigitCount(int Value) {
  // Stored unchecked; the layout limits it to 0 to 64 when it pads. It has no effect on the
  // numbers unless ShowLeadingZeros is on.
  Settings().DigitCount = Value;
  SettingsChanged();
}

bool TAdvGutter::ShowLeadingZeros() const { return Settings().ShowLeadingZeros; }
void TAdvGutter::SetShowLeadingZeros(bool Value) {
  // Padding can widen the strip. With width and margin 45, digits 7 wide and DigitCount 6, the
  // layout needs 3 + 42 + 17 = 62 pixels.
  Settings().ShowLeadingZeros = Value;
  SettingsChanged();
}

String TAdvGutter::NumberSuffix() const { return Settings().NumberSuffix; }
void TAdvGutter::SetNumberSuffix(const String& Value) {
  // The layout counts the number's digits and padding but not the suffix, so the strip keeps its
  // width.
  Settings().NumberSuffix = Value;
  InvalidateGutter();
}

TColor TAdvGutter::LineNumberTextColor() const { return TColor(Settings().LineNumberTextColor); }
void TAdvGutter::SetLineNumberTextColor(TColor Value) {
  if (Store(Settings().LineNumberTextColor, Value)) InvalidateGutter();
}

// The modified marks live in the editing core: showing them makes them undo steps there.
bool TAdvGutter::ShowModified() const { return FMemo->Core()->ShowModified; }
void TAdvGutter::SetShowModified(bool Value) {
  // Kept outside Settings(), so replacing the gutter settings alone does not carry this switch
  // over; Assign copies it separately.
  FMemo->Core()->ShowModified = Value;
  InvalidateGutter();
}

TColor TAdvGutter::ModifiedColor() const { return TColor(Settings().ModifiedColor); }
void TAdvGutter::SetModifiedColor(TColor Value) {
  Settings().ModifiedColor = int32_t(Value);
  InvalidateGutter();
}

TColor TAdvGutter::ModifiedColorBkg() const { return TColor(Settings().ModifiedColorBkg); }
void TAdvGutter::SetModifiedColorBkg(TColor Value) {
  Settings().ModifiedColorBkg = int32_t(Value);
  InvalidateGutter();
}

// ---- TAdvActiveLineSettings ------------------------------------------------------------------

TAdvActiveLineSettings::TAdvActiveLineSettings(TScrCustomMemo* AOwner) : FMemo(AOwner) {}

TMemoActiveLineSettings& TAdvActiveLineSettings::Settings() const {
  return FMemo->Settings().ActiveLineSettings;
}

void TAdvActiveLineSettings::Assign(TPersistent* Source) {
  auto* a = Is<TAdvActiveLineSettings>(Source);
  if (!a) return;
  // Each setter acts on its own, so the editor may be asked to repaint several times during one
  // Assign.
  SetShowActiveLine(a->ShowActiveLine());
  SetShowActiveLineIndicator(a->ShowActiveLineIndicator());
  SetActiveLineColor(a->ActiveLineColor());
  SetActiveLineTextColor(a->ActiveLineTextColor());
  SetActiveLineAtCursor(a->ActiveLineAtCursor());
}

bool TAdvActiveLineSettings::ShowActiveLine() const { return Settings().ShowActiveLine; }
void TAdvActiveLineSettings::SetShowActiveLine(bool Value) {
  Settings().ShowActiveLine = Value;
  FMemo->Invalidate();
}

bool TAdvActiveLineSettings::ShowActiveLineIndicator() const {
  return Settings().ShowActiveLineIndicator;
}
void TAdvActiveLineSettings::SetShowActiveLineIndicator(bool Value) {
  if (Store(Settings().ShowActiveLineIndicator, Value)) FMemo->Invalidate();
}

TColor TAdvActiveLineSettings::ActiveLineColor() const {
  return TColor(Settings().ActiveLineColor);
}
void TAdvActiveLineSettings::SetActiveLineColor(TColor Value) {
  if (Store(Settings().ActiveLineColor, Value)) FMemo->Invalidate();
}

TColor TAdvActiveLineSettings::ActiveLineTextColor() const {
  return TColor(Settings().ActiveLineTextColor);
}
void TAdvActiveLineSettings::SetActiveLineTextColor(TColor Value) {
  if (Store(Settings().ActiveLineTextColor, Value)) FMemo->Invalidate();
}

bool TAdvActiveLineSettings::ActiveLineAtCursor() const { return FMemo->ActiveLineAtCursor(); }
void TAdvActiveLineSettings::SetActiveLineAtCursor(bool Value) {
  // The memo owns this switch, so any follow-up to the change is left to its setter; nothing is
  // invalidated here.
  FMemo->SetActiveLineAtCursor(Value);
}

}  // namespace orv
