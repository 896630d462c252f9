// Exhibits of a syntax styler's published settings: the inspector on a Pascal styler beside
// the editor it colours (its collections and the comment style open), and the collection
// editor on its element styles with the keyword style's font open.

#include "tools/gallery/gallery.h"

#include "designer/item_editors.h"
#include "designer/property_grid.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_published.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>

namespace {

using namespace orv;

const char* const Sample =
    "procedure Drill(Depth: Double);\r\n"
    "begin\r\n"
    "  { peck in three steps }\r\n"
    "  SetOutput('G83 Z' + FloatToStr(Depth) + ' Q2.5');\r\n"
    "  (* the feed stays *)\r\n"
    "end;";

// A form holding an editor and the styler it colours with: the root the inspector shows.
TForm* StyledForm(gallery::TScope& Scope, TScrPascalMemoStyler*& AStyler) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetName(QStringLiteral("Form1"));
  form->SetCaption(QStringLiteral("Pascal styler"));
  form->SetBounds(40, 40, 760, 520);
  AStyler = new TScrPascalMemoStyler(form);
  AStyler->SetName(QStringLiteral("ScrPascalMemoStyler1"));
  AStyler->CommentStyle()->SetTextColor(clTeal);
  auto* memo = new TScrMemo(form);
  memo->SetName(QStringLiteral("ScrMemo1"));
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetSyntaxStyles(AStyler);
  memo->Lines()->SetText(QString::fromLatin1(Sample));
  return form;
}

}  // namespace

ORV_EXHIBIT(memo_styler_inspector) {
  TScrPascalMemoStyler* styler = nullptr;
  TForm* form = StyledForm(Scope, styler);
  auto* inspector = new TAdvComponentInspector(form);
  inspector->SetParent(form);
  inspector->SetAlign(alRight);
  inspector->SetWidth(300);
  inspector->SetRoot(form);
  form->Show();
  inspector->SetInstance(styler);
  inspector->SelectProperty(QStringLiteral("CommentStyle"));
  inspector->ToggleExpand();
  inspector->SelectProperty(QStringLiteral("AllStyles"));
  QCoreApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(memo_styler_collection_editor) {
  TScrPascalMemoStyler* styler = nullptr;
  TForm* form = StyledForm(Scope, styler);
  auto* window = Scope.Own(new TfrmCollectionEditor(nullptr));
  window->SetCollection(styler->AllStyles());
  window->cinItemProperties()->SetRoot(form);
  window->Show();
  window->lsbItems()->ClearSelection();
  window->lsbItems()->SetSelected(0, true);
  window->lsbItems()->SetItemIndex(0);
  window->SyncInspector();
  TAdvComponentInspector* items = window->cinItemProperties();
  items->SelectProperty(QStringLiteral("Font"));
  items->ToggleExpand();
  items->SelectProperty(QStringLiteral("Font.Color"));
  QCoreApplication::processEvents();
  return window->Widget();
}
