/*
 * Hands a visual style or a set of metro colour tones to the components of a form or frame, and
 * keeps many such form stylers in line with one application styler. A change on the application
 * styler goes to its registered form stylers; each of these walks its owner's components, descends
 * into nested frames and passes the values to those that implement the style or tones interfaces.
 * Setters only store values while loading, and Loaded applies them afterwards. A palette change in
 * Qt becomes a theme message, which lets a styler with AutoThemeAdapt take the detected system
 * style. Style and tones exclude each other: applying tones puts the style back to tsCustom.
 */
#include "source/memo/control/memo_app_styler.h"

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TThemeNotifierWindow, "ScrMemo")
ORV_IMPLEMENT_EVENT(TApplyStyleEvent, "Sender", "AComponent", "Allow")
ORV_IMPLEMENT_EVENT(TAppliedStyleEvent, "Sender", "AComponent")
ORV_IMPLEMENT_PUBLISHED(TScrFormStyler, "ScrMemo",
  ORV_PROPERTY(AppColor, AppColor, SetAppColor),
  ORV_PROPERTY(AutoThemeAdapt, AutoThemeAdapt, SetAutoThemeAdapt).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Metro, Metro, SetMetro).Default(false),
  ORV_PROPERTY(MetroColor, MetroColor, SetMetroColor).Default(clHighlight),
  ORV_PROPERTY(MetroTextColor, MetroTextColor, SetMetroTextColor).Default(TColor(0)),
  ORV_PROPERTY(MetroStyle, MetroStyle, SetMetroStyle).Default(msLight),
  ORV_PROPERTY(Style, Style, SetStyle).Default(tsCustom),
  ORV_PROPERTY(AppStyle, AppStyle, SetAppStyle),
  ORV_PROPERTY(ComboBox, ComboBox, SetComboBox),
  ORV_PROPERTY(OnApplyStyle, OnApplyStyle, OnApplyStyle),
  ORV_PROPERTY(OnAppliedStyle, OnAppliedStyle, OnAppliedStyle),
  ORV_PROPERTY(OnApplyColorTones, OnApplyColorTones, OnApplyColorTones),
  ORV_PROPERTY(OnAppliedColorTones, OnAppliedColorTones, OnAppliedColorTones),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_READONLY(Version, Version))
ORV_IMPLEMENT_PUBLISHED(TScrAppStyler, "ScrMemo",
  ORV_PROPERTY(AppColor, AppColor, SetAppColor).Default(clNone),
  ORV_PROPERTY(AutoThemeAdapt, AutoThemeAdapt, SetAutoThemeAdapt).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Metro, Metro, SetMetro).Default(false),
  ORV_PROPERTY(MetroColor, MetroColor, SetMetroColor).Default(clHighlight),
  ORV_PROPERTY(MetroTextColor, MetroTextColor, SetMetroTextColor).Default(TColor(0)),
  ORV_PROPERTY(MetroStyle, MetroStyle, SetMetroStyle).Default(msLight),
  ORV_PROPERTY(Style, Style, SetStyle).Default(tsCustom),
  ORV_READONLY(Version, Version),
  ORV_PROPERTY(OnChange, OnChange, OnChange))

namespace {

// The system's theme-changed message.
constexpr UINT WM_THEMECHANGED_ = 794;

// 1.0.0.0, one part per byte, the highest first.
constexpr int StylerVersion = 1 << 24;

String VersionText(int V) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((V >> 24) & 0xFF)
      .arg((V >> 16) & 0xFF)
      .arg((V >> 8) & 0xFF)
      .arg(V & 0xFF);
}

// The colour a style gives the form itself.
TColor FormColor(TVeskarnStyle Style) {
  // Styles without a case of their own, tsCustom among them, get the standard button face colour.
  switch (Style) {
    case tsOffice2013White:
    case tsOffice2016White:
    case tsOffice2019White: return clWhite;
    case tsOffice2013LightGray: return TColor(0xC0C0C0);
    case tsOffice2013Gray:
    case tsOffice2016Gray: return TColor(0x808080);
    case tsOffice2019Gray: return TColor(0x666666);
    case tsOffice2016Black:
    case tsOffice2019Black: return clBlack;
    default: return clBtnFace;
  }
}

// Turns the application's palette changes into the theme message of the window.
class TPaletteWatcher : public QObject {
public:
  explicit TPaletteWatcher(TThemeNotifierWindow* Window) : FWindow(Window) {
    // Without an application object nothing is installed, and the window then gets no theme
    // messages from here.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  bool eventFilter(QObject* Object, QEvent* Event) override {
    // The filter sits on the application and so sees events of other objects too; the test on
    // Object keeps one palette change from being reported for them as well.
    if (Event->type() == QEvent::ApplicationPaletteChange &&
        Object == QCoreApplication::instance()) {
      // An exception must not travel through Qt's event dispatch, so it is handled here.
      try {
        FWindow->Perform(WM_THEMECHANGED_, 0, 0);
      } catch (...) {
        HandleMessageException(FWindow);
      }
    }
    // False lets the event go on to its normal receivers.
    return false;
  }

private:
  TThemeNotifierWindow* FWindow;
};

}  // namespace

// ---- the notifier ------------------------------------------------------------------------------

TThemeNotifierWindow::TThemeNotifierWindow(TComponent* AOwner)
    : TWinControl(AOwner), FWatcher(new TPaletteWatcher(this)) {}

// Deleting the watcher also takes its filter off the application, so no palette event can reach a
// destroyed window.
TThemeNotifierWindow::~TThemeNotifierWindow() { delete FWatcher; }

void TThemeNotifierWindow::WndProc(TMessage& Message) {
  // The handler runs before the inherited processing, and the message is passed on in either case.
  if (Message.Msg == WM_THEMECHANGED_ && OnThemeChange) OnThemeChange(this);
  TWinControl::WndProc(Message);
}

// ---- the form styler ------------------------------------------------------------------------------

TScrFormStyler::TScrFormStyler(TComponent* AOwner)
    : TComponent(AOwner), FTones(CreateDefaultTones()) {
  FMetroColor = FTones.Selected.BrushColor;
  // In the designer a new styler starts with a preset colour, unless its owner is just being read
  // from a stream. The notifier is created only at run time, so a form being designed does not
  // follow palette changes.
  if (Designing()) {
    const TComponent* owner = Owner();
    if (!(owner && (owner->ComponentState().Contains(csReading) ||
                    owner->ComponentState().Contains(csLoading))))
      FAppColor = TColor(0xE29E00);
  } else {
    FNotifier = new TThemeNotifierWindow(this);
    FNotifier->OnThemeChange = Bind<&TScrFormStyler::ThemeChanged>(this);
  }
}

TScrFormStyler::~TScrFormStyler() {
  // Mirrors SetAppStyle, which registers only outside the designer. Without this the application
  // styler would keep a dangling pointer in its list.
  if (FAppStyle && !Designing()) FAppStyle->UnRegisterFormStyler(this);
}

bool TScrFormStyler::Loading() const { return ComponentState().Contains(csLoading); }
bool TScrFormStyler::Designing() const { return ComponentState().Contains(csDesigning); }

void TScrFormStyler::Assign(TPersistent* Source) {
  auto* other = Is<TScrFormStyler>(Source);
  if (!other) {
    TComponent::Assign(Source);
    return;
  }
  // The order matters: switching the adaptation on can set the detected style at once, and the
  // source's own style then replaces it.
  SetAutoThemeAdapt(other->AutoThemeAdapt());
  SetStyle(other->Style());
}

int TScrFormStyler::GetVersionNr() const { return StylerVersion; }
String TScrFormStyler::Version() const { return VersionText(GetVersionNr()); }

void TScrFormStyler::SetStyle(TVeskarnStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // tsCustom stands for no predefined style, so it is stored without restyling anything; the
  // components keep the look they have.
  if (Value != tsCustom && !Loading()) ApplyStyle();
}

void TScrFormStyler::SetAppColor(TColor Value) {
  if (Value == FAppColor) return;
  FAppColor = Value;
  if (FStyle != tsCustom && !Loading()) ApplyStyle();
}

void TScrFormStyler::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value) ApplyStyle();
}

void TScrFormStyler::SetMetro(bool Value) {
  if (Value == FMetro) return;
  FMetro = Value;
  // Switching metro off only clears the flag; components keep the tones they were given.
  if (Value) UpdateMetroTones();
}

void TScrFormStyler::SetMetroColor(TColor Value) {
  if (Value == FMetroColor) return;
  FMetroColor = Value;
  UpdateMetroTones();
}

void TScrFormStyler::SetMetroTextColor(TColor Value) {
  if (Value == FMetroTextColor) return;
  FMetroTextColor = Value;
  UpdateMetroTones();
}

void TScrFormStyler::SetMetroStyle(TMetroStyle Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  UpdateMetroTones();
}

void TScrFormStyler::UpdateMetroTones() {
  if (!FEnabled) return;
  // The tones are rebuilt even while a predefined style is active, but they reach the components
  // only with metro on and the style at tsCustom.
  FTones = CreateMetroTones(FMetroStyle == msLight, FMetroColor);
  if (FStyle == tsCustom && FMetro) SetColorTones(FTones);
}

void TScrFormStyler::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  // Adapts at once instead of waiting for the next theme change; with the value false this call
  // does nothing.
  ThemeChanged(this);
}

void TScrFormStyler::ThemeChanged(TObject*) {
  if (FAutoThemeAdapt) SetStyle(DetectSystemStyle(false));
}

void TScrFormStyler::SetAppStyle(TScrAppStyler* Value) {
  // Leaves the old application styler first, so that a form styler is never on two lists.
  if (FAppStyle && FAppStyle != Value && !Designing()) FAppStyle->UnRegisterFormStyler(this);
  FAppStyle = Value;
  // Asks to be told when the application styler is destroyed; Notification then clears the
  // pointer.
  if (Value) Value->FreeNotification(this);
  // While loading, the style is not taken over here; Loaded fetches it later.
  if (!Loading() && Value) SetStyle(Value->Style());
  if (Value && !Designing()) Value->RegisterFormStyler(this);
}

void TScrFormStyler::SetComboBox(TCustomComboBox* Value) {
  FComboBox = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  std::unique_ptr<TStringList> styles(GetStyles());
  Value->Items()->Assign(styles.get());
  // The list's objects hold style values as integers, not pointers. HandleStyleSelect casts the
  // selected one back, so the list may be sorted or captioned freely as long as each object stays
  // with its text.
  Value->OnChange = Bind<&TScrFormStyler::HandleStyleSelect>(this);
  Value->SetStyle(csDropDownList);
  for (int i = 0; i < styles->Count(); ++i)
    if (intptr_t(styles->Objects(i)) == intptr_t(FStyle)) {
      Value->SetItemIndex(i);
      break;
    }
}

void TScrFormStyler::HandleStyleSelect(TObject*) {
  // An index of -1 means that nothing is selected, and there is no object to read.
  if (!FComboBox || FComboBox->ItemIndex() < 0) return;
  SetStyle(TVeskarnStyle(intptr_t(FComboBox->Items()->Objects(FComboBox->ItemIndex()))));
}

void TScrFormStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both pointers refer to components this styler does not own, so they have to be dropped when
  // those go away.
  if (AComponent == FAppStyle) FAppStyle = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
}

void TScrFormStyler::Loaded() {
  TComponent::Loaded();
  if (!Designing()) {
    if (FAppStyle) {
      // The inherited call has ended the loading state, so these setters now apply their values
      // instead of only storing them.
      SetStyle(FAppStyle->Style());
      FTones = FAppStyle->Tones();
      SetMetro(FAppStyle->Metro());
      SetMetroStyle(FAppStyle->MetroStyle());
      SetMetroTextColor(FAppStyle->MetroTextColor());
      SetMetroColor(FAppStyle->MetroColor());
    } else {
      // A loaded style is applied once.
      const TVeskarnStyle loaded = FStyle;
      // SetStyle returns early on an equal value. With a loaded tsOffice2019White, going through
      // tsCustom first makes the values differ and the style gets applied; a loaded tsCustom still
      // does nothing.
      FStyle = tsCustom;
      SetStyle(loaded);
    }
  }
  // Metro wins over a predefined style here, since SetColorTones sets the style back to tsCustom.
  // The theme check comes last and may choose a style again.
  if (FMetro && !Designing()) SetColorTones(FTones);
  if (!Designing()) ThemeChanged(this);
}

void TScrFormStyler::Changed() {
  if (OnChange) OnChange(this);
}

void TScrFormStyler::ApplyStyle() {
  if (!FEnabled) return;
  // Any other kind of owner gets no styling, but OnChange is still fired.
  if (auto* form = Is<TCustomForm>(Owner())) ApplyStyleToForm(form, FStyle);
  else if (auto* frame = Is<TCustomFrame>(Owner())) ApplyStyleToFrame(frame, FStyle);
  Changed();
}

void TScrFormStyler::StyleComponent(TComponent* AComponent, TVeskarnStyle AStyle) {
  // Components without the interface are skipped before any event fires. A handler of OnApplyStyle
  // can clear Allow to leave a component as it is, and OnAppliedStyle then stays silent too.
  auto* plain = dynamic_cast<IVeskarnStyle*>(AComponent);
  if (!plain) return;
  bool allow = true;
  if (OnApplyStyle) OnApplyStyle(this, AComponent, allow);
  if (!allow) return;
  // The extended interface takes the application colour along with the style; the plain one gets
  // the style alone.
  if (auto* ex = dynamic_cast<IVeskarnStyleEx*>(plain))
    ex->SetComponentStyleAndAppColor(AStyle, FAppColor);
  else
    plain->SetComponentStyle(AStyle);
  if (OnAppliedStyle) OnAppliedStyle(this, AComponent);
}

void TScrFormStyler::ApplyStyleToForm(TCustomForm* Form, TVeskarnStyle AStyle) {
  Form->SetColor(FormColor(AStyle));
  StyleComponent(Form, AStyle);
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    // A frame's components are owned by the frame and not by the form, so the form's list does not
    // contain them and the walk has to descend.
    if (auto* frame = Is<TCustomFrame>(c)) ApplyStyleToFrame(frame, AStyle);
    StyleComponent(c, AStyle);
  }
}

void TScrFormStyler::ApplyStyleToFrame(TCustomFrame* Frame, TVeskarnStyle AStyle) {
  for (int i = 0; i < Frame->ComponentCount(); ++i) {
    TComponent* c = Frame->Components(i);
    StyleComponent(c, AStyle);
    if (auto* frame = Is<TCustomFrame>(c)) ApplyStyleToFrame(frame, AStyle);
  }
}

void TScrFormStyler::TonesToComponent(TComponent* AComponent, const TColorTones& ATones) {
  // Works like StyleComponent, with the tones interface and its own pair of events.
  auto* tones = dynamic_cast<IVeskarnTones*>(AComponent);
  if (!tones) return;
  bool allow = true;
  if (OnApplyColorTones) OnApplyColorTones(this, AComponent, allow);
  if (!allow) return;
  tones->SetColorTones(ATones);
  if (OnAppliedColorTones) OnAppliedColorTones(this, AComponent);
}

void TScrFormStyler::ApplyColorTonesToForm(TCustomForm* Form, const TColorTones& ATones) {
  TonesToComponent(Form, ATones);
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (auto* frame = Is<TCustomFrame>(c)) ApplyColorTonesToFrame(frame, ATones);
    TonesToComponent(c, ATones);
  }
}

void TScrFormStyler::ApplyColorTonesToFrame(TCustomFrame* Frame, const TColorTones& ATones) {
  for (int i = 0; i < Frame->ComponentCount(); ++i) {
    TComponent* c = Frame->Components(i);
    TonesToComponent(c, ATones);
    if (auto* frame = Is<TCustomFrame>(c)) ApplyColorTonesToFrame(frame, ATones);
  }
}

void TScrFormStyler::SetColorTones(const TColorTones& ATones) {
  // Tones imply metro. The two fields are set directly, because the setters could rebuild and
  // apply tones again.
  FMetro = true;
  FStyle = tsCustom;
  if (auto* form = Is<TForm>(Owner())) ApplyColorTonesToForm(form, ATones);
  if (auto* frame = Is<TFrame>(Owner())) ApplyColorTonesToFrame(frame, ATones);
}

// ---- the application styler -------------------------------------------------------------------------

TScrAppStyler::TScrAppStyler(TComponent* AOwner) : TComponent(AOwner) {
  if (!ComponentState().Contains(csDesigning)) {
    FNotifier = new TThemeNotifierWindow(this);
    FNotifier->OnThemeChange = Bind<&TScrAppStyler::ThemeChanged>(this);
  }
}

TScrAppStyler::~TScrAppStyler() {
  // Each form styler forgets this one (which takes it off the list).
  while (!FForms.empty()) {
    TScrFormStyler* form = FForms.back();
    form->SetAppStyle(nullptr);
    if (!FForms.empty() && FForms.back() == form) FForms.pop_back();
  }
}

// While this holds, setters keep their values without passing them to the form stylers.
bool TScrAppStyler::Busy() const {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
}

void TScrAppStyler::Assign(TPersistent* Source) {
  auto* other = Is<TScrAppStyler>(Source);
  if (!other) {
    TComponent::Assign(Source);
    return;
  }
  // Here the adaptation comes last, unlike in the form styler's Assign: if it is on, the detected
  // system style replaces the copied one.
  SetStyle(other->Style());
  SetAutoThemeAdapt(other->AutoThemeAdapt());
}

int TScrAppStyler::GetVersionNr() const { return StylerVersion; }
String TScrAppStyler::Version() const { return VersionText(GetVersionNr()); }

void TScrAppStyler::RegisterFormStyler(TScrFormStyler* AFormStyler) {
  // Registering twice keeps a single entry, so a form styler is not updated twice per change.
  if (std::find(FForms.begin(), FForms.end(), AFormStyler) == FForms.end())
    FForms.push_back(AFormStyler);
}

void TScrAppStyler::UnRegisterFormStyler(TScrFormStyler* AFormStyler) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), AFormStyler), FForms.end());
}

void TScrAppStyler::SetStyle(TVeskarnStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (!Busy()) ApplyStyle();
}

void TScrAppStyler::ApplyStyle() {
  if (!FEnabled) return;
  // Loops over a copy: restyling runs event handlers, and one that registers or unregisters a form
  // styler would invalidate iterators into FForms.
  for (TScrFormStyler* form : std::vector<TScrFormStyler*>(FForms)) {
    form->SetMetro(FMetro);
    form->SetMetroStyle(FMetroStyle);
    form->SetMetroColor(FMetroColor);
    form->SetMetroTextColor(FMetroTextColor);
    // The colour goes in ahead of the style, so that SetStyle already hands the new colour to the
    // components.
    form->SetAppColor(FAppColor);
    form->SetStyle(FStyle);
    form->SetAppColor(FAppColor);
  }
  Changed();
}

void TScrAppStyler::SetAppColor(TColor Value) {
  // There is no test for an equal value: assigning the current colour passes it on again, and
  // OnChange fires even while Busy.
  FAppColor = Value;
  if (!Busy())
    for (TScrFormStyler* form : std::vector<TScrFormStyler*>(FForms)) {
      form->SetStyle(FStyle);
      form->SetAppColor(Value);
    }
  Changed();
}

void TScrAppStyler::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value) ApplyStyle();
}

void TScrAppStyler::SetColorTones(const TColorTones& ATones) {
  FTones = ATones;
  FMetro = true;
  FStyle = tsCustom;
  FMetroColor = ATones.Selected.BrushColor;
  FMetroTextColor = ATones.Selected.BrushColor;
  // The metro style follows the background only when that is exactly white or black; for any other
  // colour the previous one stays.
  if (ATones.Background.BrushColor == clWhite) FMetroStyle = msLight;
  else if (ATones.Background.BrushColor == clBlack) FMetroStyle = msDark;
  if (!Busy())
    for (TScrFormStyler* form : std::vector<TScrFormStyler*>(FForms)) form->SetColorTones(ATones);
  Changed();
}

void TScrAppStyler::SetMetro(bool Value) {
  if (Value == FMetro) return;
  FMetro = Value;
  if (Value) UpdateMetroTones();
}

void TScrAppStyler::SetMetroColor(TColor Value) {
  if (Value == FMetroColor) return;
  FMetroColor = Value;
  UpdateMetroTones();
}

void TScrAppStyler::SetMetroTextColor(TColor Value) {
  if (Value == FMetroTextColor) return;
  FMetroTextColor = Value;
  UpdateMetroTones();
}

void TScrAppStyler::SetMetroStyle(TMetroStyle Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  UpdateMetroTones();
}

void TScrAppStyler::UpdateMetroTones() {
  const TColorTones tones = CreateMetroTones(FMetroStyle == msLight, FMetroColor);
  // Tones go out only in metro mode with the style at tsCustom; otherwise the new setting is just
  // stored and OnChange does not fire.
  if (FStyle != tsCustom || !FMetro) return;
  if (!Busy())
    for (TScrFormStyler* form : std::vector<TScrFormStyler*>(FForms)) form->SetColorTones(tones);
  Changed();
}

void TScrAppStyler::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  ThemeChanged(this);
}

void TScrAppStyler::ThemeChanged(TObject*) {
  // The detected style goes through SetStyle, so an unchanged result causes no restyling.
  if (FAutoThemeAdapt) SetStyle(DetectSystemStyle(false));
}

void TScrAppStyler::Loaded() {
  TComponent::Loaded();
  // A style detected while loading was only stored. Once loading is over, a result that differs
  // from the stored style is passed on to the registered form stylers.
  if (FAutoThemeAdapt) ThemeChanged(this);
}

void TScrAppStyler::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace orv
