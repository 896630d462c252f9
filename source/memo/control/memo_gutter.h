#pragma once
// The editor's Gutter and ActiveLineSettings as persistent objects: the inspector, form files
// and scripts set the gutter's and the execution line's look through them. They keep no values
// of their own: each property reads and writes the editor's settings, and each setter checks
// its value and repaints as little as the change needs (the gutter strip or the editor).

#include "platform/classes/persistent.h"
#include "platform/gui/graphics.h"

#include <memory>

namespace orv {

class TScrCustomMemo;
struct TMemoGutterSettings;
struct TMemoActiveLineSettings;

class TAdvGutter : public TPersistent {
  ORV_CLASS(TAdvGutter, TPersistent)
public:
  explicit TAdvGutter(TScrCustomMemo* AOwner);
  ~TAdvGutter() override;
  // From another gutter, through the setters; other sources are ignored.
  void Assign(TPersistent* Source) override;
  TScrCustomMemo* Memo() const { return FMemo; }

  bool Visible() const;
  void SetVisible(bool Value);
  int GutterWidth() const;
  void SetGutterWidth(int Value);
  // Never below half of GutterWidth.
  int GutterMargin() const;
  void SetGutterMargin(int Value);
  TColor GutterColor() const;
  void SetGutterColor(TColor Value);
  // clNone: a plain background in GutterColor.
  TColor GutterColorTo() const;
  void SetGutterColorTo(TColor Value);
  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool ShowLineNumbers() const;
  void SetShowLineNumbers(bool Value);
  // 0 or more; the first line's number.
  int LineNumberStart() const;
  void SetLineNumberStart(int Value);
  // Above 0: only multiples of it are numbered (and the caret line), ticks elsewhere.
  int LineNumberAt() const;
  void SetLineNumberAt(int Value);
  int DigitCount() const;
  void SetDigitCount(int Value);
  bool ShowLeadingZeros() const;
  void SetShowLeadingZeros(bool Value);
  String NumberSuffix() const;
  void SetNumberSuffix(const String& Value);
  TColor LineNumberTextColor() const;
  void SetLineNumberTextColor(TColor Value);
  bool ShowModified() const;
  void SetShowModified(bool Value);
  TColor ModifiedColor() const;
  void SetModifiedColor(TColor Value);
  TColor ModifiedColorBkg() const;
  void SetModifiedColorBkg(TColor Value);

  // The strip on the editor.
  TRect FullRect() const;
  void InvalidateGutter();
  // The font object again from the settings (after they were changed directly).
  void FontFromSettings() const;

private:
  TMemoGutterSettings& Settings() const;
  void SettingsChanged();
  void FontChanged(TObject* Sender);

  TScrCustomMemo* FMemo;
  std::unique_ptr<TFont> FFont;
  mutable bool FFontUpdating = false;
};

class TAdvActiveLineSettings : public TPersistent {
  ORV_CLASS(TAdvActiveLineSettings, TPersistent)
public:
  explicit TAdvActiveLineSettings(TScrCustomMemo* AOwner);
  void Assign(TPersistent* Source) override;

  bool ShowActiveLine() const;
  void SetShowActiveLine(bool Value);
  bool ShowActiveLineIndicator() const;
  void SetShowActiveLineIndicator(bool Value);
  TColor ActiveLineColor() const;
  void SetActiveLineColor(TColor Value);
  TColor ActiveLineTextColor() const;
  void SetActiveLineTextColor(TColor Value);
  // The active line follows the caret; switched off, there is no active line.
  bool ActiveLineAtCursor() const;
  void SetActiveLineAtCursor(bool Value);

private:
  TMemoActiveLineSettings& Settings() const;
  TScrCustomMemo* FMemo;
};

}  // namespace orv
