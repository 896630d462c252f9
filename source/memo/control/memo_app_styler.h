#pragma once
// The stylers: TScrFormStyler, placed on a form or frame, pushes a style or a set of tones into
// every component of its owner that offers IVeskarnStyle or IVeskarnTones (the editor does);
// TScrAppStyler keeps a list of form stylers and drives them together. Both can follow the
// desktop's theme: a notifier window tells them when the desktop's look changes.

#include "platform/gui/controls.h"
#include "source/memo/control/memo_styles.h"

namespace orv {

class TCustomComboBox;
class TCustomForm;
class TCustomFrame;
class TScrAppStyler;

// Allow False keeps the component as it is.
ORV_EVENT(TApplyStyleEvent, void(TObject* Sender, TComponent* AComponent, bool& Allow))
ORV_EVENT(TAppliedStyleEvent, void(TObject* Sender, TComponent* AComponent))

// A window that fires OnThemeChange when the desktop's theme changes (the message 794, which
// this platform sends when the application's palette changes).
class TThemeNotifierWindow : public TWinControl {
  ORV_CLASS(TThemeNotifierWindow, TWinControl)
public:
  explicit TThemeNotifierWindow(TComponent* AOwner);
  ~TThemeNotifierWindow() override;
  TNotifyEvent OnThemeChange;

protected:
  void WndProc(TMessage& Message) override;

private:
  QObject* FWatcher;
};

class TScrFormStyler : public TComponent {
  ORV_CLASS(TScrFormStyler, TComponent)
public:
  explicit TScrFormStyler(TComponent* AOwner = nullptr);
  ~TScrFormStyler() override;
  void Assign(TPersistent* Source) override;

  TVeskarnStyle Style() const { return FStyle; }
  // Applied at once unless tsCustom or while loading.
  void SetStyle(TVeskarnStyle Value);
  TColor AppColor() const { return FAppColor; }
  void SetAppColor(TColor Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  bool Metro() const { return FMetro; }
  void SetMetro(bool Value);
  TColor MetroColor() const { return FMetroColor; }
  void SetMetroColor(TColor Value);
  TColor MetroTextColor() const { return FMetroTextColor; }
  void SetMetroTextColor(TColor Value);
  TMetroStyle MetroStyle() const { return FMetroStyle; }
  void SetMetroStyle(TMetroStyle Value);
  TScrAppStyler* AppStyle() const { return FAppStyle; }
  void SetAppStyle(TScrAppStyler* Value);
  // A combo box that lists the styles and sets the chosen one.
  TCustomComboBox* ComboBox() const { return FComboBox; }
  void SetComboBox(TCustomComboBox* Value);
  const TColorTones& Tones() const { return FTones; }
  int GetVersionNr() const;
  String Version() const;

  void ApplyStyle();
  // Sets the tones on every component of the owner (Metro on, style custom).
  void SetColorTones(const TColorTones& ATones);
  void ApplyStyleToForm(TCustomForm* Form, TVeskarnStyle AStyle);
  void ApplyStyleToFrame(TCustomFrame* Frame, TVeskarnStyle AStyle);
  void ApplyColorTonesToForm(TCustomForm* Form, const TColorTones& ATones);
  void ApplyColorTonesToFrame(TCustomFrame* Frame, const TColorTones& ATones);
  // The style list's choice.
  void HandleStyleSelect(TObject* Sender);
  // The desktop's theme changed (or AutoThemeAdapt was set): the style follows it.
  void ThemeChanged(TObject* Sender);

  TApplyStyleEvent OnApplyStyle;
  TAppliedStyleEvent OnAppliedStyle;
  TApplyStyleEvent OnApplyColorTones;
  TAppliedStyleEvent OnAppliedColorTones;
  TNotifyEvent OnChange;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void UpdateMetroTones();
  virtual void Changed();

private:
  friend class TScrAppStyler;
  // The style (or tones) to one component, through the interface it offers.
  void StyleComponent(TComponent* AComponent, TVeskarnStyle AStyle);
  void TonesToComponent(TComponent* AComponent, const TColorTones& ATones);
  bool Loading() const;
  bool Designing() const;

  TVeskarnStyle FStyle = tsCustom;
  TScrAppStyler* FAppStyle = nullptr;
  bool FAutoThemeAdapt = false;
  TThemeNotifierWindow* FNotifier = nullptr;
  TMetroStyle FMetroStyle = msLight;
  bool FMetro = false;
  TColor FMetroTextColor = TColor(0);
  TColor FMetroColor = clHighlight;
  TColorTones FTones;
  bool FEnabled = true;
  TCustomComboBox* FComboBox = nullptr;
  TColor FAppColor = TColor(0);
};

class TScrAppStyler : public TComponent {
  ORV_CLASS(TScrAppStyler, TComponent)
public:
  explicit TScrAppStyler(TComponent* AOwner = nullptr);
  ~TScrAppStyler() override;
  void Assign(TPersistent* Source) override;

  void RegisterFormStyler(TScrFormStyler* AFormStyler);
  void UnRegisterFormStyler(TScrFormStyler* AFormStyler);
  int FormStylerCount() const { return int(FForms.size()); }

  TVeskarnStyle Style() const { return FStyle; }
  void SetStyle(TVeskarnStyle Value);
  TColor AppColor() const { return FAppColor; }
  void SetAppColor(TColor Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  bool Metro() const { return FMetro; }
  void SetMetro(bool Value);
  TColor MetroColor() const { return FMetroColor; }
  void SetMetroColor(TColor Value);
  TColor MetroTextColor() const { return FMetroTextColor; }
  void SetMetroTextColor(TColor Value);
  TMetroStyle MetroStyle() const { return FMetroStyle; }
  void SetMetroStyle(TMetroStyle Value);
  const TColorTones& Tones() const { return FTones; }
  int GetVersionNr() const;
  String Version() const;

  // Every registered form styler takes this styler's settings.
  void ApplyStyle();
  void SetColorTones(const TColorTones& ATones);
  void ThemeChanged(TObject* Sender);

  TNotifyEvent OnChange;

protected:
  void Loaded() override;
  virtual void UpdateMetroTones();
  virtual void Changed();

private:
  bool Busy() const;

  TColorTones FTones;
  std::vector<TScrFormStyler*> FForms;
  TVeskarnStyle FStyle = tsCustom;
  bool FAutoThemeAdapt = false;
  TThemeNotifierWindow* FNotifier = nullptr;
  TMetroStyle FMetroStyle = msLight;
  bool FMetro = false;
  TColor FMetroTextColor = TColor(0);
  TColor FMetroColor = clHighlight;
  bool FEnabled = true;
  TColor FAppColor = clNone;
};

}  // namespace orv
