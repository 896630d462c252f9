/*
 * Gives a data grid its columns and their titles, reading a value such as width, colour, font or
 * caption from the column when it was assigned there and from the bound field or the grid
 * otherwise. A column holds one set of assigned flags for itself and its title, and the setters
 * add to it through MarkAssigned. That also turns a set of default columns, generated from the
 * dataset's fields, into a customised one. Changes go from the column to the collection, whose
 * Update tells the grid. The collection can also be written to a stream or file and read back.
 */
#include "platform/dbctrls/dbgrid_columns.h"

#include "platform/classes/streams.h"
#include "platform/data/dataset.h"
#include "platform/data/fielddefs.h"
#include "platform/data/fields.h"
#include "platform/data/fields_object.h"
#include "platform/data/sqltimst.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/rtl/dateutils.h"

#include <QFontMetrics>
#include <QScopedValueRollback>

namespace orv {

// The StoredBy conditions test the assigned flags, so a form file holds no copy of a value that is
// only a default; after loading, such a value is worked out again from the grid and field.
ORV_IMPLEMENT_PUBLISHED(TColumnTitle, "DBGrids",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).StoredBy<&TColumnTitle::IsAlignmentStored>(),
  ORV_PROPERTY(Caption, Caption, SetCaption).StoredBy<&TColumnTitle::IsCaptionStored>(),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TColumnTitle::IsColorStored>(),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TColumnTitle::IsFontStored>())

ORV_IMPLEMENT_PUBLISHED(TColumn, "DBGrids",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).StoredBy<&TColumn::IsAlignmentStored>(),
  ORV_PROPERTY(ButtonStyle, ButtonStyle, SetButtonStyle).Default(cbsAuto),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TColumn::IsColorStored>(),
  ORV_PROPERTY(DropDownRows, DropDownRows, SetDropDownRows).Default(7),
  ORV_PROPERTY(FieldName, FieldName, SetFieldName),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TColumn::IsFontStored>(),
  ORV_PROPERTY(PickList, PickList, SetPickList).StoredBy<&TColumn::IsPickListStored>(),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).StoredBy<&TColumn::IsReadOnlyStored>(),
  ORV_PROPERTY(Title, Title, SetTitle),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(Width, Width, SetWidth).StoredBy<&TColumn::IsWidthStored>())

ORV_IMPLEMENT_CLASS(TDBGridColumns, "DBGrids")

// ---- TColumnTitle ----------------------------------------------------------------------------

TColumnTitle::TColumnTitle(TColumn* Column) : FColumn(Column), FFont(new TFont) {
  FFont->OnChange = Bind<&TColumnTitle::FontChanged>(this);
}

TColumnTitle::~TColumnTitle() { delete FFont; }

// Copies only what the source has assigned, so that a default merely shown there is not frozen
// into an assigned value here. The setters are used, not plain copies, because they also set the
// flags.
void TColumnTitle::Assign(TPersistent* Source) {
  auto* other = Is<TColumnTitle>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  const TColumnValues values = other->FColumn ? other->FColumn->AssignedValues() : TColumnValues();
  if (values.Contains(cvTitleCaption)) SetCaption(other->FCaption);
  if (values.Contains(cvTitleAlignment)) SetAlignment(other->FAlignment);
  if (values.Contains(cvTitleColor)) SetColor(other->FColor);
  if (values.Contains(cvTitleFont)) SetFont(other->FFont);
}

String TColumnTitle::Caption() const {
  return FColumn->AssignedValues().Contains(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitle::SetCaption(const String& Value) {
  FCaption = Value;
  FColumn->MarkAssigned(cvTitleCaption);
  FColumn->TitleChanged();
}

TAlignment TColumnTitle::Alignment() const {
  return FColumn->AssignedValues().Contains(cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnTitle::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FColumn->MarkAssigned(cvTitleAlignment);
}

TColor TColumnTitle::Color() const {
  return FColumn->AssignedValues().Contains(cvTitleColor) ? FColor : DefaultColor();
}

void TColumnTitle::SetColor(TColor Value) {
  FColor = Value;
  FColumn->MarkAssigned(cvTitleColor);
}

// An unassigned font reads as the default one, so that a change made through it starts there.
TFont* TColumnTitle::Font() const {
  if (!FColumn->AssignedValues().Contains(cvTitleFont)) {
    // Assign fires FontChanged; without the guard, just reading the font would mark it as assigned
    // and cut it off from the grid's title font.
    const QScopedValueRollback<bool> guard(const_cast<TColumnTitle*>(this)->FSettingFont, true);
    FFont->Assign(DefaultFont());
  }
  return FFont;
}

void TColumnTitle::SetFont(TFont* Value) {
  FFont->Assign(Value);
  // Marked here as well as in FontChanged, so the font counts as assigned even if Assign reports
  // no change.
  FColumn->MarkAssigned(cvTitleFont);
}

void TColumnTitle::FontChanged(TObject*) {
  if (!FSettingFont) FColumn->MarkAssigned(cvTitleFont);
}

TColor TColumnTitle::DefaultColor() const {
  TCustomDBGrid* grid = FColumn->Grid();
  return grid ? grid->FixedColor() : clBtnFace;
}

TFont* TColumnTitle::DefaultFont() const {
  TCustomDBGrid* grid = FColumn->Grid();
  // Without a grid the title's own font is returned, and Font() then assigns it to itself.
  return grid ? grid->TitleFont() : FFont;
}

String TColumnTitle::DefaultCaption() const {
  // With the dataset closed Field() is nil, and the title falls back to the column's field name.
  if (TField* field = FColumn->Field()) return field->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitle::RestoreDefaults() {
  // Only the flags go; the old values stay in their members but are not read until a setter marks
  // them again.
  for (TColumnValue value : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont})
    FColumn->ForgetAssigned(value);
  FColumn->TitleChanged();
}

bool TColumnTitle::IsCaptionStored() const {
  return FColumn->AssignedValues().Contains(cvTitleCaption);
}
bool TColumnTitle::IsAlignmentStored() const {
  return FColumn->AssignedValues().Contains(cvTitleAlignment);
}
bool TColumnTitle::IsColorStored() const {
  return FColumn->AssignedValues().Contains(cvTitleColor);
}
bool TColumnTitle::IsFontStored() const {
  return FColumn->AssignedValues().Contains(cvTitleFont);
}

// ---- TColumn ---------------------------------------------------------------------------------

TColumn::TColumn(TCollection* Collection)
    : TCollectionItem(Collection), FTitle(nullptr), FFont(new TFont),
      FPickList(new TStringList) {
  FTitle = new TColumnTitle(this);
  // The change handlers are connected last, so nothing done while building the column can mark it
  // as assigned.
  FFont->OnChange = Bind<&TColumn::FontChanged>(this);
  FPickList->OnChange = Bind<&TColumn::PickListChanged>(this);
}

TColumn::~TColumn() {
  delete FTitle;
  delete FFont;
  // Disconnected before the delete, so that nothing the list does while it is destroyed can call
  // back into a column whose title and font are already gone.
  FPickList->OnChange = {};
  delete FPickList;
}

// The plain members are copied as they are, the flagged ones only where the source has them
// assigned. The stored flag is not copied; a caller that needs it set does so itself, as
// LoadFromStream does.
void TColumn::Assign(TPersistent* Source) {
  auto* other = Is<TColumn>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FFieldName = other->FFieldName;
  FVisible = other->FVisible;
  FButtonStyle = other->FButtonStyle;
  FPickList->Assign(other->FPickList);
  FDropDownRows = other->FDropDownRows;
  const TColumnValues values = other->FAssigned;
  if (values.Contains(cvWidth)) SetWidth(other->FWidth);
  if (values.Contains(cvColor)) SetColor(other->FColor);
  if (values.Contains(cvFont)) SetFont(other->FFont);
  if (values.Contains(cvAlignment)) SetAlignment(other->FAlignment);
  if (values.Contains(cvReadOnly)) SetReadOnly(other->FReadOnly);
  if (values.Contains(cvImeMode)) SetImeMode(other->FImeMode);
  if (values.Contains(cvImeName)) SetImeName(other->FImeName);
  FTitle->Assign(other->FTitle);
  Changed(true);
}

// Setters call this without comparing values: setting a width equal to the default still counts as
// assigned, and the column then stops following the field and grid for it.
void TColumn::MarkAssigned(TColumnValue Value) {
  FAssigned.Include(Value);
  Customize();
}

// One changed default column customises the whole set, since SetState marks all of them as stored.
// A column already stored has nothing to do here.
void TColumn::Customize() {
  if (FStored) return;
  if (auto* columns = Is<TDBGridColumns>(Collection())) columns->SetState(dbgrids::csCustomized);
}

void TColumn::SetButtonStyle(TColumnButtonStyle Value) {
  FButtonStyle = Value;
  Customize();
}

void TColumn::SetDropDownRows(int Value) {
  // At least one row: 0 or -3 becomes 1.
  FDropDownRows = std::max(Value, 1);
  Customize();
}

TCustomDBGrid* TColumn::Grid() const {
  auto* columns = Is<TDBGridColumns>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// Does not call Customize, unlike the setters that mark a value. MakeDefaultColumns relies on this
// to name its columns and still leave them default ones.
void TColumn::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  Changed(true);
}

// Looked up by name on every call and never cached, so no pointer to a field outlives a closed
// dataset here. Nil without a grid, a field name or an active dataset; callers must expect that.
TField* TColumn::Field() const {
  TCustomDBGrid* grid = Grid();
  if (!grid || FFieldName.isEmpty() || !grid->DataLink()->Active()) return nullptr;
  return grid->DataLink()->DataSet()->FindField(FFieldName);
}

TColumn* TColumn::ParentColumn() const {
  const TField* field = Field();
  auto* columns = Is<TDBGridColumns>(Collection());
  if (!field || !field->ParentField() || !columns) return nullptr;
  // Only columns to the left are searched, so a parent column must come before its children to be
  // found. It also means that the walk in Depth ends, as each parent has a lower index than its
  // child.
  for (int i = Index() - 1; i >= 0; --i)
    if (columns->Items(i)->Field() == field->ParentField()) return columns->Items(i);
  return nullptr;
}

// Counts the parent columns above this one: 0 for a column without one, 2 for a child of a child.
int TColumn::Depth() const {
  int depth = 0;
  for (const TColumn* parent = ParentColumn(); parent; parent = parent->ParentColumn()) ++depth;
  return depth;
}

bool TColumn::Expandable() const {
  auto* object = Is<TObjectField>(Field());
  return object && !Is<TDataSetField>(object) && object->FieldCount() > 0;
}

// Takes the full name, as the generated columns do. Nil empties the name, which unbinds the
// column, since Field() gives nil for an empty one.
void TColumn::SetField(TField* Value) { SetFieldName(Value ? Value->FullName() : String()); }

int TColumn::Width() const { return FAssigned.Contains(cvWidth) ? FWidth : DefaultWidth(); }

void TColumn::SetWidth(int Value) {
  FWidth = Value;
  MarkAssigned(cvWidth);
  Changed(true);
}

TColor TColumn::Color() const { return FAssigned.Contains(cvColor) ? FColor : DefaultColor(); }

void TColumn::SetColor(TColor Value) {
  FColor = Value;
  MarkAssigned(cvColor);
  Changed(false);
}

TFont* TColumn::Font() const {
  if (!FAssigned.Contains(cvFont)) {
    // Keeps FontChanged from taking this refresh from the grid's font for a change by the user of
    // the column.
    const QScopedValueRollback<bool> guard(const_cast<TColumn*>(this)->FSettingFont, true);
    FFont->Assign(DefaultFont());
  }
  return FFont;
}

void TColumn::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MarkAssigned(cvFont);
}

void TColumn::FontChanged(TObject*) {
  if (FSettingFont) return;
  MarkAssigned(cvFont);
  Changed(false);
}

TAlignment TColumn::Alignment() const {
  return FAssigned.Contains(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  MarkAssigned(cvAlignment);
  Changed(false);
}

bool TColumn::ReadOnly() const {
  // An assigned value wins either way: an assigned False is returned even when the grid or the
  // field is read-only.
  return FAssigned.Contains(cvReadOnly) ? FReadOnly : DefaultReadOnly();
}

void TColumn::SetReadOnly(bool Value) {
  FReadOnly = Value;
  MarkAssigned(cvReadOnly);
}

void TColumn::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(true);
}

void TColumn::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  MarkAssigned(cvImeMode);
}

void TColumn::SetImeName(const String& Value) {
  FImeName = Value;
  MarkAssigned(cvImeName);
}

// Numbers line up on the right, as the platform shows numeric fields.
TAlignment TColumn::DefaultAlignment() const {
  const TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}

TColor TColumn::DefaultColor() const {
  TCustomDBGrid* grid = Grid();
  return grid ? grid->Color() : clWindow;
}

TImeMode TColumn::DefaultImeMode() const {
  TCustomDBGrid* grid = Grid();
  return grid ? grid->ImeMode() : imDontCare;
}

String TColumn::DefaultImeName() const {
  TCustomDBGrid* grid = Grid();
  return grid ? grid->ImeName() : String();
}

TFont* TColumn::DefaultFont() const {
  TCustomDBGrid* grid = Grid();
  return grid ? grid->Font() : FFont;
}

bool TColumn::DefaultReadOnly() const {
  TField* field = Field();
  TCustomDBGrid* grid = Grid();
  return (grid && grid->ReadOnly()) || (field && field->ReadOnly());
}

namespace {

// A text as wide as the widest the field shows, where all its values are about as wide: dates
// and times of every kind and decimals of a known precision; empty for other fields.
String WideSampleText(const TField* Field) {
  const TFieldType type = Field->DataType();
  const String& format = Field->DisplayFormat();
  // Month, day, hour, minute and second all have two digits, also on a 12-hour clock (11 for 23),
  // so a format without leading zeros still gives its longest text.
  const TDateTime moment = EncodeDateTime(2000, 12, 28, 23, 58, 58, 0);
  const auto formatted = [&](const char* picture) {
    return FormatDateTime(format.isEmpty() ? QString::fromLatin1(picture) : format, moment);
  };
  switch (type) {
    case ftDate: return formatted("ddddd");
    case ftTime: return formatted("tt");
    case ftDateTime: return formatted("c");
    case ftTimeStamp: {
      // Without a display format there are two possible default texts, and the one with more
      // characters is taken. With a format this stays empty, so the formatted text wins below.
      const String stamp = format.isEmpty()
                               ? SQLTimeStampToStr({}, TSQLTimeStamp{2000, 12, 28, 23, 58, 58, 0})
                               : String();
      const String plain = formatted("c");
      return stamp.size() > plain.size() ? stamp : plain;
    }
    case ftTimeStampOffset:
      // The negative offset with two-digit hours and minutes makes room for the sign and all the
      // offset's digits.
      return SQLTimeStampOffsetToStr({}, TSQLTimeStampOffset{2000, 12, 28, 23, 58, 58, 0, -10, -30});
    case ftBCD:
    case ftFMTBcd: {
      // The column's digits, as the dataset's definition of it gives them.
      const TFieldDefs* defs = Field->DataSet() ? Field->DataSet()->FieldDefs() : nullptr;
      const int at = defs ? defs->IndexOf(Field->FieldName()) : -1;
      // A field without a dataset or a definition counts as precision 0 and gives no sample, so it
      // does not affect the width.
      const int precision = at >= 0 ? defs->Items(at)->Precision() : 0;
      if (precision <= 0) return {};
      const int scale = std::max(Field->Size(), 0);
      // Precision 10 with size 2 gives 8 whole digits and the sample -99999999.99; precision 4
      // with size 4 still gets one whole digit, -9.9999.
      const int whole = std::max(precision - scale, 1);
      return u'-' + String(whole, u'9') + (scale > 0 ? u'.' + String(scale, u'9') : String());
    }
    default: return {};
  }
}

}  // namespace

// The grid's default width, or more where the title or the field's texts would not fit.
int TColumn::DefaultWidth() const {
  TCustomDBGrid* grid = Grid();
  if (!grid) return 64;
  int width = grid->DefaultColWidth();
  const TField* field = Field();
  if (!field) return width;
  // A display width replaces the grid's default and may make the column narrower. With 10
  // characters and a digit 7 pixels wide the width is 10 * 7 + 6 = 76.
  constexpr int kMargin = 6;  // the text's inset on both sides and the grid line
  // A width in characters counts digits of the column's font.
  if (field->DisplayWidth() > 0)
    width = field->DisplayWidth() * Font()->Metrics().horizontalAdvance(u'0') + kMargin;
  // From here on the width only grows: a title 90 pixels wide raises those 76 to 96, a shorter one
  // changes nothing.
  if (grid->DBOptions().Contains(dgTitles))
    width = std::max(width, FTitle->Font()->Metrics().horizontalAdvance(FTitle->Caption()) +
                                kMargin);
  const String sample = WideSampleText(field);
  if (!sample.isEmpty())
    width = std::max(width, Font()->Metrics().horizontalAdvance(sample) + kMargin);
  return width;
}

void TColumn::RestoreDefaults() {
  // The title's flags are in the same set, so its values return to their defaults too. Field name,
  // visibility, button style and pick list have no part in it and stay.
  FAssigned = TColumnValues();
  Changed(true);
}

String TColumn::GetDisplayName() const {
  return FFieldName.isEmpty() ? TCollectionItem::GetDisplayName() : FFieldName;
}

// ---- TDBGridColumns --------------------------------------------------------------------------

namespace {

// What a columns file holds: one object whose Columns property is the collection.
class TColumnsWrapper : public TComponent {
  ORV_CLASS(TColumnsWrapper, TComponent)
public:
  explicit TColumnsWrapper(TComponent* AOwner) : TComponent(AOwner) {}
  TDBGridColumns* Columns() const { return FColumns; }
  void SetColumns(TDBGridColumns* Value) { FColumns->Assign(Value); }
  // Not owned. It must be set before the wrapper is streamed, because the Columns property reads
  // and writes through it.
  TDBGridColumns* FColumns = nullptr;
};

ORV_IMPLEMENT_PUBLISHED(TColumnsWrapper, "DBGrids",
  ORV_PROPERTY(Columns, Columns, SetColumns))

}  // namespace

TDBGridColumns::TDBGridColumns(TCustomDBGrid* Grid, TClass ColumnClass)
    : TCollection(ColumnClass), FGrid(Grid) {}

// Emptied here, while this is still a TDBGridColumns; in the base destructor this class's Update
// would no longer be reached.
TDBGridColumns::~TDBGridColumns() { Clear(); }

TPersistent* TDBGridColumns::GetOwner() const { return FGrid; }

TDBGridColumnsState TDBGridColumns::State() const {
  // The first column speaks for all, as SetState and MakeDefaultColumns give every column the same
  // flag. An empty collection is always in the default state, even after SetState(csCustomized).
  return Count() == 0 || !Items(0)->IsStored() ? dbgrids::csDefault : dbgrids::csCustomized;
}

void TDBGridColumns::SetState(TDBGridColumnsState Value) {
  // Going back to default discards the present columns with all their settings.
  if (Value == dbgrids::csDefault) {
    Clear();
    MakeDefaultColumns();
    return;
  }
  for (int i = 0; i < Count(); ++i) Items(i)->SetStored(true);
}

void TDBGridColumns::MakeDefaultColumns() {
  UpdateBlock(*this, [this] {
    Clear();
    if (FGrid && FGrid->DataLink()->Active()) {
      TFields* fields = FGrid->DataLink()->DataSet()->Fields();
      for (int i = 0; i < fields->Count(); ++i) {
        // Hidden fields get no default column; RebuildColumns, in contrast, adds one for every
        // field.
        if (!fields->Fields(i)->Visible()) continue;
        TColumn* column = Add();
        // Marks the column as generated, so that the first assigned value customises the set
        // through Customize.
        column->SetStored(false);
        column->SetFieldName(fields->Fields(i)->FullName());
      }
    }
  });
}

void TDBGridColumns::RebuildColumns() {
  UpdateBlock(*this, [this] {
    Clear();
    if (FGrid && FGrid->DataLink()->Active()) {
      TFields* fields = FGrid->DataLink()->DataSet()->Fields();
      for (int i = 0; i < fields->Count(); ++i) Add()->SetFieldName(fields->Fields(i)->FullName());
    }
  });
}

void TDBGridColumns::RestoreDefaults() {
  // Each column reports a change of its own; the update block lets the grid hear of them together
  // at the end.
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
  EndUpdate();
}

void TDBGridColumns::SaveToStream(TStream& S) {
  TColumnsWrapper wrapper(nullptr);
  wrapper.FColumns = this;
  S.WriteComponent(&wrapper);
}

// Columns read into a copy first: a stream that fails to read leaves these as they were.
void TDBGridColumns::LoadFromStream(TStream& S) {
  TColumnsWrapper wrapper(nullptr);
  // Made with the same grid and item class, so the columns read are of the kind this collection
  // holds.
  TDBGridColumns read(FGrid, ItemClass());
  wrapper.FColumns = &read;
  S.ReadComponent(&wrapper);
  Assign(&read);
  // Assigning a column leaves its stored flag alone, so loaded columns are marked here and count
  // as customised.
  for (int i = 0; i < Count(); ++i) Items(i)->SetStored(true);
}

void TDBGridColumns::SaveToFile(const String& Filename) {
  // Written to memory first: if streaming the columns fails, the file has not been touched yet.
  TMemoryStream stream;
  SaveToStream(stream);
  stream.SaveToFile(Filename);
}

void TDBGridColumns::LoadFromFile(const String& Filename) {
  TFileStream stream(Filename, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TDBGridColumns::Update(TCollectionItem* Item) {
  (void)Item;
  // The item is ignored, so Changed(true) and Changed(false) have the same effect on the grid.
  if (FGrid) FGrid->ColumnsChanged();
}

}  // namespace orv
