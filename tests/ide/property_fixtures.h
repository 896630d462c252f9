#pragma once
// Objects for the property model and event binding tests: a component with a published
// property of every kind the inspector edits, and a script form (a form carrying saved
// properties and event bindings) with published handlers. The inspector-text fuzz target
// writes into the same component.

#include "platform/classes/rtti.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/shortcuts.h"
#include "source/core/script_based_form.h"
#include "tests/platform/fixtures/fixture_classes.h"

namespace orv::idetest {

class TPropKinds : public TComponent {
  ORV_CLASS(TPropKinds, TComponent)
public:
  explicit TPropKinds(TComponent* AOwner = nullptr);
  ~TPropKinds() override;

  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  int Int() const { return FInt; }
  void SetInt(int Value) { FInt = Value; ++FIntWrites; }

  int FInt = 0;
  int FIntWrites = 0;
  uint8_t FByte = 0;
  int64_t FInt64 = 0;
  double FDouble = 0;
  float FSingle = 0;
  Currency FCurrency;
  double FDateTime = 0;
  double FDate = 0;
  double FTime = 0;
  String FString;
  QChar FChar = QLatin1Char('A');
  bool FBool = false;
  TAlign FAlign = alNone;
  TFontStyles FStyles;
  TColor FColor = clWindow;
  TCursor FCursor = crDefault;
  TShortCut FShortCut = 0;
  TModalResult FModalResult = mrNone;
  TFontCharset FCharset = DEFAULT_CHARSET;
  Variant FVariant = Null();
  TComponent* FLink = nullptr;
  fixtures::TFixtureFont* FPlain = nullptr;
  TNotifyEvent FOnClick;
  fixtures::TFixtureQueryEvent FOnQuery;

private:
  TFont* FFont;
};

// A script form as the designer holds it: saved properties and event bindings beside the form.
class TTestScriptForm : public TForm, public IScriptBasedForm {
  ORV_CLASS(TTestScriptForm, TForm)
public:
  explicit TTestScriptForm(TComponent* AOwner = nullptr);
  ~TTestScriptForm() override;

  TatScript* GetScript() override { return nullptr; }
  TStrings* GetSaveProps() override;
  TStrings* GetSaveEvents() override;
  TComponent* GetForm() override { return this; }
  TatScript* GetRunScript() override { return nullptr; }
  void SetRunScript(TatScript*) override {}
  void SetOnReadState(const TNotifyEvent&) override {}

  void Button1Click(TObject*) {}
  void FormCreate(TObject*) {}

private:
  TStrings* FSaveProps;
  TStrings* FSaveEvents;
};

}  // namespace orv::idetest
