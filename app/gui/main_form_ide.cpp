// The script side of the main window: the IDE engine's bound views. The unit tab strip holds
// the code editor and the form design surface; the "Code"/"Form" strip above switches the
// active unit's view. The inspector with its picker and the palette sit beside the designer
// and show only with the form view, so the code view keeps its width for the script. The
// watch list lies under the editor.
//
// Kept apart from main_form.cpp, which then needs none of the designer's headers.

#include "app/gui/main_form.h"

#include "app/gui/host_form_helpers.h"
#include "designer/design_surface.h"
#include "designer/property_grid.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_debugger_dialog.h"
#include "ide/ide_designer.h"
#include "ide/ide_dialog.h"
#include "ide/ide_engine.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ide/ide_tool_palette.h"
#include "ide/ide_watch_list.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "source/core/debugger.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_folding.h"
#include "source/memo/memo_settings.h"

#include <QTimer>

namespace orv {

namespace {

// The inspector's side panel; the script side grows by it while the form view is in front.
constexpr int InspectorWidth = 230;
// A selection this long or longer is not taken as a watch expression.
constexpr int WatchSelectionLimit = 30;

}  // namespace

void TMainForm::CreateIDEParts(TPanel* Side) {
  IDEPaletteToolbar1 =
      AlignControl<TIDEPaletteToolbar>(this, Side, "IDEPaletteToolbar1", alTop);
  IDEPaletteToolbar1->SetFlatButtons(true);
  IDEPaletteToolbar1->SetButtonSize(29);
  IDEPaletteToolbar1->SetHeight(60);

  AdvOfficeTabSet1 = AlignControl<TTabControl>(this, Side, "AdvOfficeTabSet1", alTop, 26);
  AdvOfficeTabSet1->Tabs()->Add(QStringLiteral("Code"));
  AdvOfficeTabSet1->Tabs()->Add(QStringLiteral("Form"));
  AdvOfficeTabSet1->OnChange = Bind<&TMainForm::TabSetChange>(this);

  IDEWatchListView1 =
      AlignControl<TIDEWatchListView>(this, Side, "IDEWatchListView1", alBottom, 110);
  IDEWatchListView1->OnDragOver = Bind<&TMainForm::IDEWatchListView1DragOver>(this);
  IDEWatchListView1->OnDragDrop = Bind<&TMainForm::IDEWatchListView1DragDrop>(this);
  if (IDEWatchListView1->Columns()->Count() > 0)
    IDEWatchListView1->Columns()->Items(0)->SetWidth(90);
  WatchSplitter = AlignControl<TSplitter>(this, Side, "WatchSplitter", alBottom, 4);
  WatchSplitter->SetTop(IDEWatchListView1->Top() - 4);

  InspectorPanel = AlignControl<TPanel>(this, Side, "InspectorPanel", alLeft, InspectorWidth);
  InspectorPanel->SetCaption(String());
  InspectorPanel->SetBevelOuter(bvNone);
  auto* pickerPanel = AlignControl<TPanel>(this, InspectorPanel, "PickerPanel", alTop, 26);
  pickerPanel->SetCaption(String());
  pickerPanel->SetBevelOuter(bvNone);
  IDEComponentComboBox1 = new TIDEComponentComboBox(this);
  IDEComponentComboBox1->SetName(QStringLiteral("IDEComponentComboBox1"));
  IDEComponentComboBox1->SetParent(pickerPanel);
  IDEComponentComboBox1->SetBounds(2, 2, InspectorWidth - 4, 21);
  IDEComponentComboBox1->SetSorted(true);
  AdvOfficeTabSet2 =
      AlignControl<TTabControl>(this, InspectorPanel, "AdvOfficeTabSet2", alTop, 24);
  AdvOfficeTabSet2->Tabs()->Add(QStringLiteral("Properties"));
  AdvOfficeTabSet2->Tabs()->Add(QStringLiteral("Events"));
  AdvOfficeTabSet2->OnChange = Bind<&TMainForm::InspectorTabSetChange>(this);
  IDEInspector1 =
      AlignControl<TIDEInspector>(this, InspectorPanel, "IDEInspector1", alClient);
  IDEInspector1->SetPaintStyle(psVeskarn);
  IDEComponentComboBox1->SetComponentInspector(IDEInspector1);
  IDEInspector1->AddNotification(this);

  UnitTabControl1 = AlignControl<TTabControl>(this, Side, "UnitTabControl1", alClient);
  IDEFormDesignControl1 = new TIDEFormDesignControl(this, TIDEFormDesigner::StaticClass());
  IDEFormDesignControl1->SetName(QStringLiteral("IDEFormDesignControl1"));
  IDEFormDesignControl1->SetParent(UnitTabControl1);
  IDEFormDesignControl1->SetAlign(alClient);
  IDEFormDesignControl1->SetColor(clWindow);
  IDEMemo1 = AlignControl<TIDEMemo>(this, UnitTabControl1, "IDEMemo1", alClient);
  IDEMemo1->Font()->SetName(QStringLiteral("Courier New"));
  IDEMemo1->Font()->SetHeight(-13);
  IDEMemo1->SetActiveLineAtCursor(true);
  IDEMemo1->Core()->CodeFolding().SetEnabled(false);
  FScriptEditorWindowProc = IDEMemo1->WindowProc;
  IDEMemo1->WindowProc = Bind<&TMainForm::ScriptEditorWindowProc>(this);

  atScriptDebugger1 = new TatScriptDebugger(this);
  atScriptDebugger1->SetName(QStringLiteral("atScriptDebugger1"));
  IDEDialog1 = new TIDEDialog(this);
  IDEDialog1->SetName(QStringLiteral("IDEDialog1"));
  IDEDialog1->SetTitle(QStringLiteral("Veskarn Studio Pro IDE - %s"));

  // Hidden at start; the form view brings the inspector side and the palette forward.
  for (TControl* hidden : std::initializer_list<TControl*>{
           InspectorPanel, IDEPaletteToolbar1, WatchSplitter})
    hidden->SetVisible(false);
}

void TMainForm::BindIDEParts() {
  IDEEngine1->SetDesignControl(IDEFormDesignControl1);
  IDEInspector1->SetEngine(IDEEngine1);
  IDEComponentComboBox1->SetEngine(IDEEngine1);
  IDEPaletteToolbar1->SetEngine(IDEEngine1);
  IDEWatchListView1->SetEngine(IDEEngine1);
  IDEEngine1->SetWatchList(IDEWatchListView1);
  IDEEngine1->SetTabControl(UnitTabControl1);
  IDEMemo1->SetEngine(IDEEngine1);
  atScriptDebugger1->SetScripter(IDEScripter1);
  IDEDialog1->SetEngine(IDEEngine1);
}

bool TMainForm::FormViewShown() const {
  TIDEProjectFile* file = IDEEngine1->ActiveFile();
  return file && file->IsForm() && file->ViewMode() == vmForm;
}

void TMainForm::ShowActiveView() {
  const bool formView = FormViewShown();
  if (formView) IDEFormDesignControl1->BringToFront();
  else IDEMemo1->BringToFront();
  if (InspectorPanel->Visible() == formView) return;
  // The script side widens by the inspector's width, so the designer keeps the editor's room.
  FScriptWidth += formView ? InspectorWidth : -InspectorWidth;
  InspectorPanel->SetVisible(formView);
  IDEPaletteToolbar1->SetVisible(formView);
  InspectorPanel->SetLeft(0);
  IDEPaletteToolbar1->SetTop(0);
  // A narrow window keeps a strip of the NC side in view, as when it is resized.
  LayOutSides();
}

bool TMainForm::ScriptReadOnly() const { return IDEMemo1->ReadOnly(); }
void TMainForm::SetScriptCaretLine(int Line) { IDEMemo1->SetCurY(Line); }
TWinControl* TMainForm::ScriptEditor() const { return IDEMemo1; }
TWinControl* TMainForm::NCView() const { return Memo1; }
TWinControl* TMainForm::DesignSurface() const { return IDEFormDesignControl1; }

TPoint TMainForm::ScriptFirstCharPoint() const {
  const TRect row = IDEMemo1->RowRect(0);
  return TPoint{row.Left + 3, (row.Top + row.Bottom) / 2};
}

int TMainForm::ScriptExecutionLine() const {
  return IDEMemo1->Settings().ActiveLineSettings.ShowActiveLine ? IDEMemo1->ActiveLine() : -1;
}

bool TMainForm::ScriptBreakpoint(int Line) const { return IDEMemo1->BreakPoint(Line); }

bool TMainForm::ScriptErrorLineShown() const { return IDEMemo1->TempActiveLine(); }

void TMainForm::InspectorTabSetChange(TObject*) {
  IDEInspector1->SetMode(AdvOfficeTabSet2->TabIndex() == 1 ? imEvents : imProperties);
}

void TMainForm::ForgetInspectorNotification() {
  IDEInspector1->DeleteNotification(this);
  // The picker would unregister itself from the inspector's list once that list is gone.
  IDEComponentComboBox1->SetComponentInspector(nullptr);
}

void TMainForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_INSPECTORUPDATED)
    AdvOfficeTabSet2->SetTabIndex(IDEInspector1->Mode() == imEvents ? 1 : 0);
  TForm::WndProc(Message);
  // What start-up left for later follows the first frame.
  if (Message.Msg == WM_PAINT && !FStartUpFinishing) {
    FStartUpFinishing = true;
    CallLater(&TMainForm::FinishStartUp);
  }
}

// ---- watches -----------------------------------------------------------------------------------

namespace {

void CheckEveryWatch(TIDEWatchListView* List, TatScripterWatches* Watches, bool Checked) {
  for (int i = 0; i < Watches->Count(); ++i) Watches->Items(i)->SetEnabled(Checked);
  for (int i = 0; i < List->Items()->Count(); ++i) List->Items()->Item(i)->SetChecked(Checked);
}

}  // namespace

void TMainForm::turn_on_watches() {
  CheckEveryWatch(IDEWatchListView1, IDEScripter1->Watches(), true);
}

void TMainForm::turn_off_watches() {
  CheckEveryWatch(IDEWatchListView1, IDEScripter1->Watches(), false);
}

QStringList TMainForm::WatchRows() const {
  QStringList rows;
  for (int i = 0; i < IDEWatchListView1->Items()->Count(); ++i) {
    TListItem* item = IDEWatchListView1->Items()->Item(i);
    TatScripterWatch* watch = TIDEWatchListView::WatchOf(item);
    if (!watch) continue;
    rows << (item->Checked() ? QStringLiteral("[x] ") : String()) + watch->Expression() + u'=' +
                TIDEWatchListView::ValueText(watch);
  }
  return rows;
}

bool TMainForm::AddSelectionWatch() {
  const String selected = IDEMemo1->Selection();
  if (selected.isEmpty() || selected.size() >= WatchSelectionLimit) return false;
  TatScripterWatch* watch = IDEWatchListView1->AddWatch();
  if (!watch) return false;
  watch->SetExpression(selected);
  watch->SetEnabled(true);
  watch->Evaluate();
  IDEWatchListView1->UpdateItem(IDEWatchListView1->FindItemByWatch(watch));
  const int last = IDEWatchListView1->Items()->Count() - 1;
  if (last >= 0) IDEWatchListView1->Items()->Item(last)->SetChecked(true);
  return true;
}

void TMainForm::AddWatch1Click(TObject*) {
  if (!AddSelectionWatch()) IDEEngine1->DlgAddWatch();
}

void TMainForm::ScriptEditorWindowProc(TMessage& Message) {
  // Typing that a run refuses says why: a key that does nothing would look like lost text.
  const bool typing = Message.Msg == WM_CHAR ||
                      (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE);
  if (typing && IDEMemo1->ReadOnly() && RunBelow())
    ShowRunNotice(IDEScripter1->Running() && IDEScripter1->Paused()
                      ? QStringLiteral("A script is paused: no unit can be edited until it "
                                       "ends (F9 goes on, Ctrl+F2 stops)")
                      : QStringLiteral("A script is running: no unit can be edited until it "
                                       "ends (Ctrl+F2 stops it)"));
  if (Message.Msg == WM_LBUTTONDOWN && IDEMemo1->HasSelection() && !IDEMemo1->Dragging()) {
    const TPoint cell =
        IDEMemo1->MouseToCursor(int16_t(Message.LParamLo()), int16_t(Message.LParamHi()));
    TScrMemoCore* core = IDEMemo1->Core();
    const int at = core->TextFromPos(cell.X, cell.Y);
    if (at >= core->SelStart() && at < core->SelStart() + core->SelLength()) {
      IDEMemo1->BeginDrag(false);
      return;
    }
  }
  FScriptEditorWindowProc(Message);
}

void TMainForm::IDEWatchListView1DragOver(TObject*, TObject* Source, int, int, TDragState,
                                          bool& Accept) {
  Accept = Source == IDEMemo1;
}

void TMainForm::IDEWatchListView1DragDrop(TObject*, TObject* Source, int, int) {
  if (Source == IDEMemo1) AddSelectionWatch();
}

}  // namespace orv
