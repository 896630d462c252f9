#pragma once
// The data grid's columns: which field each column shows, its width, colours, font, alignment
// and title. A value a column was given is remembered as assigned; the others follow the grid
// and the field (the column's defaults). Columns the grid made itself from the dataset's fields
// (the default state) are not stored in form files; columns a user made are.

#include "platform/classes/collections.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"

#include <algorithm>

namespace orv {

class TColumn;
class TCustomDBGrid;
class TField;
class TStream;

ORV_ENUM(TColumnValue, cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor,
         cvTitleCaption, cvTitleAlignment, cvTitleFont, cvImeMode, cvImeName)
using TColumnValues = TSet<TColumnValue>;
ORV_SET_TYPEINFO(TColumnValues, TColumnValue)
ORV_ENUM(TColumnButtonStyle, cbsAuto, cbsEllipsis, cbsNone)
// Named apart from the component states: csDefault, csCustomized.
namespace dbgrids {
ORV_ENUM(TDBGridColumnsState, csDefault, csCustomized)
}  // namespace dbgrids
using dbgrids::TDBGridColumnsState;

class TColumnTitle : public TPersistent {
  ORV_CLASS(TColumnTitle, TPersistent)
public:
  explicit TColumnTitle(TColumn* Column);
  ~TColumnTitle() override;
  void Assign(TPersistent* Source) override;

  TColumn* Column() const { return FColumn; }
  String Caption() const;
  void SetCaption(const String& Value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TFont* Font() const;
  void SetFont(TFont* Value);

  TAlignment DefaultAlignment() const { return taLeftJustify; }
  TColor DefaultColor() const;
  TFont* DefaultFont() const;
  // The field's display label, else the column's field name.
  String DefaultCaption() const;
  // Forgets every assigned title value.
  void RestoreDefaults();

  bool IsCaptionStored() const;
  bool IsAlignmentStored() const;
  bool IsColorStored() const;
  bool IsFontStored() const;

private:
  void FontChanged(TObject* Sender);
  TColumn* FColumn;
  TFont* FFont;
  String FCaption;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  bool FSettingFont = false;
};

class TColumn : public TCollectionItem {
  ORV_CLASS(TColumn, TCollectionItem)
public:
  explicit TColumn(TCollection* Collection);
  ~TColumn() override;
  void Assign(TPersistent* Source) override;

  TCustomDBGrid* Grid() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field of the grid's open dataset named FieldName, or nil.
  TField* Field() const;
  void SetField(TField* Value);
  int Width() const;
  void SetWidth(int Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TFont* Font() const;
  void SetFont(TFont* Value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // With cbsAuto a column with a pick list edits through a drop-down of its items; with
  // cbsEllipsis its cells get a button that fires the grid's OnEditButtonClick.
  TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyle Value);
  // The values offered in the cell editor's drop-down list.
  TStrings* PickList() const { return FPickList; }
  void SetPickList(TStrings* Value) { FPickList->Assign(Value); }
  bool IsPickListStored() const { return FPickList->Count() > 0; }
  // Rows the drop-down list shows at most.
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value);
  TImeMode ImeMode() const { return FAssigned.Contains(cvImeMode) ? FImeMode : DefaultImeMode(); }
  void SetImeMode(TImeMode Value);
  String ImeName() const { return FAssigned.Contains(cvImeName) ? FImeName : DefaultImeName(); }
  void SetImeName(const String& Value);
  TColumnTitle* Title() const { return FTitle; }
  void SetTitle(TColumnTitle* Value) { FTitle->Assign(Value); }

  TColumnValues AssignedValues() const { return FAssigned; }
  // Marks a value as assigned without changing it (for the title's values too). A default
  // column given a value of its own makes the grid's columns the user's.
  void MarkAssigned(TColumnValue Value);
  void ForgetAssigned(TColumnValue Value) { FAssigned.Exclude(Value); }
  // A title value changed: the grid shows it.
  void TitleChanged() { Changed(false); }

  TAlignment DefaultAlignment() const;
  TColor DefaultColor() const;
  TFont* DefaultFont() const;
  // The grid's input method, where the column sets none of its own.
  TImeMode DefaultImeMode() const;
  String DefaultImeName() const;
  bool DefaultReadOnly() const;
  int DefaultWidth() const;
  // A column of a member of an object (or array) field has the nearest column before it of
  // that object field as its parent; Depth counts the parents up to a column without one.
  int Depth() const;
  TColumn* ParentColumn() const;
  // Whether the column's field is an object or array field with member fields.
  bool Expandable() const;
  bool Showing() const { return FVisible; }
  // Forgets every assigned value; the field name stays.
  void RestoreDefaults();

  // A column the grid made from a field is not written to form files.
  bool IsStored() const { return FStored; }
  void SetStored(bool Value) { FStored = Value; }
  bool IsWidthStored() const { return FAssigned.Contains(cvWidth); }
  bool IsColorStored() const { return FAssigned.Contains(cvColor); }
  bool IsFontStored() const { return FAssigned.Contains(cvFont); }
  bool IsAlignmentStored() const { return FAssigned.Contains(cvAlignment); }
  bool IsReadOnlyStored() const { return FAssigned.Contains(cvReadOnly); }

protected:
  String GetDisplayName() const override;

private:
  void FontChanged(TObject* Sender);
  void PickListChanged(TObject*) { Customize(); }
  // A default column given anything of its own makes the grid's columns the user's, so that
  // the next change of the dataset does not make them anew and lose it.
  void Customize();
  String FFieldName;
  TColumnTitle* FTitle;
  TFont* FFont;
  TColumnValues FAssigned;
  int FWidth = 64;
  TColor FColor = clWindow;
  TAlignment FAlignment = taLeftJustify;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  TColumnButtonStyle FButtonStyle = cbsAuto;
  TStringList* FPickList;
  int FDropDownRows = 7;
  bool FReadOnly = false;
  bool FVisible = true;
  bool FStored = true;
  bool FSettingFont = false;
};

class TDBGridColumns : public TCollection {
  ORV_CLASS(TDBGridColumns, TCollection)
public:
  TDBGridColumns(TCustomDBGrid* Grid, TClass ColumnClass);
  ~TDBGridColumns() override;

  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  TColumn* Items(int Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
  void SetItems(int Index, TColumn* Value) { TCollection::SetItems(Index, Value); }
  TCustomDBGrid* Grid() const { return FGrid; }
  TPersistent* GetOwner() const override;

  // Default: the columns follow the dataset's fields (none yet counts as default).
  // Setting Default makes them anew from the fields; Customized keeps them, to be stored.
  TDBGridColumnsState State() const;
  void SetState(TDBGridColumnsState Value);
  // One column per field of the open dataset, in field order, each a user's column.
  void RebuildColumns();
  void RestoreDefaults();
  // The columns as a form-file object (read back by LoadFromStream).
  void SaveToStream(TStream& S);
  void LoadFromStream(TStream& S);
  // Written whole or not at all.
  void SaveToFile(const String& Filename);
  void LoadFromFile(const String& Filename);
  // The default columns made anew from the visible fields of the open dataset.
  void MakeDefaultColumns();

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomDBGrid* FGrid;
};

}  // namespace orv
