#pragma once
// The data grid: one row per record of a data source's dataset and one column per visible
// field, titles in the fixed row, an indicator of the current record in the fixed column. The
// current cell follows the dataset's cursor both ways; an edited cell writes its field.

#include "platform/data/datasource.h"
#include "platform/gui/grids.h"

#include <memory>

namespace orv {

class TDBGrid;
class TField;

// The grid's link: every change of the dataset redraws and resizes the grid.
class TGridDataLink : public TDataLink {
  ORV_CLASS(TGridDataLink, TDataLink)
public:
  explicit TGridDataLink(TDBGrid* AGrid) : FGrid(AGrid) {}

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* Field) override;

private:
  TDBGrid* FGrid;
};

class TDBGrid : public TDrawGrid {
  ORV_CLASS(TDBGrid, TDrawGrid)
public:
  explicit TDBGrid(TComponent* AOwner);
  ~TDBGrid() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TGridDataLink* DataLink() const { return FDataLink.get(); }
  // The field shown in a data column (0 the first after the indicator), or nil.
  TField* Fields(int Index) const;
  int FieldCount() const;
  // The field of the current column, or nil.
  TField* SelectedField() const;
  // The text a data cell shows: the field's display text in that row.
  String CellText(int ACol, int ARow) const;
  // The dataset changed: the grid takes its size, position and contents anew.
  void LinkChanged();

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TGridDataLink> FDataLink;
  bool FReadOnly = false;
  bool FSyncing = false;  // the grid moves with the dataset, not the other way
};

}  // namespace orv
