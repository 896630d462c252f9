#include "platform/dbctrls/dbgrids.h"

#include "platform/data/fields.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/graphics.h"

#include <QScopedValueRollback>

namespace orv {

ORV_IMPLEMENT_CLASS(TGridDataLink, "DBGrids")
ORV_IMPLEMENT_PUBLISHED(TDBGrid, "DBGrids",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(DefaultDrawing, DefaultDrawing, SetDefaultDrawing).Default(true),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FixedColor, FixedColor, SetFixedColor).Default(clBtnFace),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Options, Options, SetOptions),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnDrawCell, OnDrawCell, OnDrawCell))

void TGridDataLink::ActiveChanged() { FGrid->LinkChanged(); }
void TGridDataLink::DataSetChanged() { FGrid->LinkChanged(); }
void TGridDataLink::EditingChanged() { FGrid->LinkChanged(); }
void TGridDataLink::RecordChanged(TField*) { FGrid->Invalidate(); }

namespace {

constexpr int kIndicatorWidth = 14;

}  // namespace

TDBGrid::TDBGrid(TComponent* AOwner)
    : TDrawGrid(AOwner), FDataLink(std::make_unique<TGridDataLink>(this)) {
  SetOptions(Options() + TGridOptions{goEditing, goColSizing, goTabs});
  LinkChanged();
}

TDBGrid::~TDBGrid() { FDataLink.reset(); }

void TDBGrid::SetDataSource(TDataSource* Value) {
  AttachDataSource(this, *FDataLink, Value);
  LinkChanged();
}

void TDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TDrawGrid::Notification(AComponent, Operation);
  if (FDataLink && ReleaseDataSource(*FDataLink, AComponent, Operation)) LinkChanged();
}

int TDBGrid::FieldCount() const {
  if (!FDataLink->Active()) return 0;
  int count = 0;
  TFields* fields = FDataLink->DataSet()->Fields();
  for (int i = 0; i < fields->Count(); ++i) count += fields->Fields(i)->Visible() ? 1 : 0;
  return count;
}

TField* TDBGrid::Fields(int Index) const {
  if (!FDataLink->Active() || Index < 0) return nullptr;
  TFields* fields = FDataLink->DataSet()->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    if (!fields->Fields(i)->Visible()) continue;
    if (Index-- == 0) return fields->Fields(i);
  }
  return nullptr;
}

TField* TDBGrid::SelectedField() const { return Fields(Col() - 1); }

void TDBGrid::LinkChanged() {
  const bool active = FDataLink && FDataLink->Active();
  TDataSet* data = active ? FDataLink->DataSet() : nullptr;
  {
    const QScopedValueRollback<bool> guard(FSyncing, true);
    // A grid keeps one scrolling row and column even when there is nothing to show.
    SetColCount(std::max(2, FieldCount() + 1));
    SetRowCount(std::max(2, (data ? data->DisplayRowCount() : 0) + 1));
    SetColWidths(0, kIndicatorWidth);
    if (data && data->DisplayCurrentRow() >= 0) SetRow(data->DisplayCurrentRow() + 1);
  }
  Invalidate();
}

String TDBGrid::CellText(int ACol, int ARow) const {
  TField* field = Fields(ACol - 1);
  if (!field || ARow < 1) return {};
  TDataSet* data = FDataLink->DataSet();
  if (ARow - 1 >= data->DisplayRowCount()) return {};
  const TDataSet::TDisplayRowScope row(data, ARow - 1);
  return field->DisplayText();
}

// Titles in the fixed row; the indicator shows the current record and its state.
void TDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (DefaultDrawing() && FDataLink->Active()) {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsClear);
    TDataSet* data = FDataLink->DataSet();
    if (ARow == 0) {
      if (TField* field = Fields(ACol - 1))
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, field->DisplayLabel());
    } else if (ACol == 0) {
      if (ARow - 1 == data->DisplayCurrentRow()) {
        const String mark = data->State() == dsInsert ? QStringLiteral("*")
                            : data->State() == dsEdit ? QStringLiteral("I")
                                                      : QStringLiteral("\u25B6");
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, mark);
      }
    } else {
      c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, CellText(ACol, ARow));
    }
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// Choosing a row moves the dataset there (storing an edited record first).
bool TDBGrid::SelectCell(int ACol, int ARow) {
  if (!TDrawGrid::SelectCell(ACol, ARow)) return false;
  if (FSyncing || !FDataLink->Active()) return true;
  TDataSet* data = FDataLink->DataSet();
  const int current = data->DisplayCurrentRow();
  if (current >= 0 && ARow - 1 != current && ARow - 1 < data->DisplayRowCount()) {
    {
      const QScopedValueRollback<bool> guard(FSyncing, true);
      data->MoveBy(ARow - 1 - current);
    }
    LinkChanged();
  }
  return true;
}

String TDBGrid::GetEditText(int ACol, int ARow) {
  TField* field = Fields(ACol - 1);
  String value = field ? field->Text() : String();
  (void)ARow;  // the editor is always on the current record
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

// An edited cell puts the dataset in edit mode and writes its field; Post stores it.
void TDBGrid::SetEditText(int ACol, int ARow, const String& Value) {
  TField* field = Fields(ACol - 1);
  if (field && !FReadOnly && FDataLink->Edit()) field->SetText(Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

}  // namespace orv
