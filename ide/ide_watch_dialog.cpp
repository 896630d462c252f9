/*
 * Builds the watch dialog in code and writes its two fields back to a watch when OK is clicked. A
 * caller assigns a collection, a watch or both before showing it; each setter also switches the
 * mode, and the mode decides which pair btOkClick uses. Cancel runs no handler here, so the
 * assigned watch stays unchanged.
 */
#include "ide/ide_watch_dialog.h"

#include "ide/ide_select_forms.h"

#include "platform/gui/buttons.h"
#include "platform/gui/stdctrls.h"
#include "source/core/debugger.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TfmWatchProperties, "IDEEngine")

namespace {

TBitBtn* PlaceButton(TForm* AForm, const char* AName, const char* ACaption, int ALeft,
                     TModalResult AResult) {
  auto* button = PlaceControl<TBitBtn>(AForm, AName, ALeft, 46, 75, 25);
  button->SetCaption(QString::fromLatin1(ACaption));
  button->SetModalResult(AResult);
  button->SetAnchors(TAnchors{akRight, akBottom});
  return button;
}

}  // namespace

TfmWatchProperties::TfmWatchProperties(TComponent* AOwner) : TForm(AOwner, 0) {
  SetCaption(QStringLiteral("Watch Properties"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(328);
  SetClientHeight(78);
  auto* label = PlaceControl<TLabel>(this, "Label1", 8, 11, 60, 15);
  label->SetCaption(QStringLiteral("&Expression:"));
  FExpression = PlaceControl<TEdit>(this, "edExpression", 72, 8, 248, 23);
  FExpression->SetAnchors(TAnchors{akLeft, akTop, akRight});
  label->SetFocusControl(FExpression);
  FEnabled = PlaceControl<TCheckBox>(this, "chEnabled", 8, 50, 90, 17);
  FEnabled->SetCaption(QStringLiteral("Enabled"));
  FEnabled->SetChecked(true);
  FOk = PlaceButton(this, "btOk", "OK", 164, mrOk);
  FOk->SetDefault(true);
  FOk->OnClick = Bind<&TfmWatchProperties::btOkClick>(this);
  FCancel = PlaceButton(this, "btCancel", "Cancel", 245, mrCancel);
  FCancel->SetCancel(true);
}

// Leaves the fields alone; with no watch assigned, this collection is where OK adds the new one.
void TfmWatchProperties::SetScripterWatches(TatScripterWatches* Value) {
  FScripterWatches = Value;
  FWatchMode = wmScripter;
}

void TfmWatchProperties::SetScripterWatch(TatScripterWatch* Value) {
  FWatchMode = wmScripter;
  FScripterWatch = Value;
  // A null watch resets the fields to an empty expression, enabled, ready for adding.
  ShowWatch(Value ? Value->Expression() : String(), Value ? Value->Enabled() : true);
}

void TfmWatchProperties::SetDebugWatches(TatDebugWatches* Value) {
  FDebugWatches = Value;
  FWatchMode = wmDebug;
}

void TfmWatchProperties::SetDebugWatch(TatDebugWatch* Value) {
  FWatchMode = wmDebug;
  FDebugWatch = Value;
  ShowWatch(Value ? Value->Expression() : String(), Value ? Value->Enabled() : true);
}

void TfmWatchProperties::ShowWatch(const String& AExpression, bool AEnabled) {
  FExpression->SetText(AExpression);
  FEnabled->SetChecked(AEnabled);
}

void TfmWatchProperties::DoShow() {
  TForm::DoShow();
  // Puts the caret in the expression each time the dialog is shown, so the user can type at once.
  SetActiveControl(FExpression);
}

// Creates a watch only if none was assigned, then copies the fields into it and evaluates it. With
// neither watch nor collection for the mode it writes nothing.
void TfmWatchProperties::btOkClick(TObject*) {
  if (FWatchMode == wmDebug) {
    if (!FDebugWatch) {
      if (!FDebugWatches) return;
      // Kept in the field so that the caller can fetch the new watch through DebugWatch() after
      // the dialog closes.
      FDebugWatch = FDebugWatches->Add();
    }
    FDebugWatch->SetExpression(FExpression->Text());
    FDebugWatch->SetEnabled(FEnabled->Checked());
    // Through the collection: it skips disabled watches and compiles a new expression.
    TatDebugWatches* watches =
        FDebugWatches ? FDebugWatches : Is<TatDebugWatches>(FDebugWatch->Collection());
    // When only a watch was assigned, its own collection does the evaluating; a watch outside such
    // a collection is stored but not evaluated.
    if (watches) watches->Evaluate(FDebugWatch);
    return;
  }
  if (!FScripterWatch) {
    if (!FScripterWatches) return;
    FScripterWatch = FScripterWatches->Add();
  }
  FScripterWatch->SetExpression(FExpression->Text());
  FScripterWatch->SetEnabled(FEnabled->Checked());
  FScripterWatch->Evaluate();
}

}  // namespace orv
