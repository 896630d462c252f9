/*
 * Gives the panels their common tool window and builds the watch panel on it. The base constructor
 * sets name, caption, docking and client size; the watch panel then adds its list, which alone
 * holds the engine.
 */
#include "ide/ide_panel_forms.h"

#include "designer/designer_form_building.h"
#include "ide/ide_engine.h"
#include "ide/ide_watch_list.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEPanelForm, "fIDEEditor")
ORV_IMPLEMENT_CLASS(TfmWatches, "fWatches")

using designer_forms::Place;

TIDEPanelForm::TIDEPanelForm(TComponent* AOwner, const char* AName, const char* ACaption,
                             int AClientWidth, int AClientHeight)
    : TForm(AOwner, 0) {
  SetName(QString::fromLatin1(AName));
  SetCaption(QString::fromLatin1(ACaption));
  SetBorderStyle(bsSizeToolWin);
  SetDragKind(dkDock);
  SetClientWidth(AClientWidth);
  SetClientHeight(AClientHeight);
}

// ---- watches ---------------------------------------------------------------------------------

TfmWatches::TfmWatches(TComponent* AOwner)
    : TIDEPanelForm(AOwner, "fmWatches", "Watch Viewer", 505, 152) {
  // The starting size repeats the client size given to the base, 505 by 152; alClient keeps the
  // list filling the panel afterwards.
  IDEWatchListView = Place<TIDEWatchListView>(this, this, "IDEWatchListView", 0, 0, 505, 152);
  IDEWatchListView->SetAlign(alClient);
}

TIDEEngine* TfmWatches::Engine() const { return IDEWatchListView->Engine(); }

void TfmWatches::SetEngine(TIDEEngine* Value) { IDEWatchListView->SetEngine(Value); }

}  // namespace orv
