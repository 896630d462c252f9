#pragma once
// Colour boxes: a drop-down list and a list box of named colours, each drawn as a swatch.

#include "platform/gui/stdctrls_lists.h"

namespace orv {

ORV_ENUM(TColorBoxStyleItem, cbStandardColors, cbExtendedColors, cbSystemColors,
         cbIncludeNone, cbIncludeDefault, cbCustomColor, cbPrettyNames, cbCustomColors)
using TColorBoxStyle = TSet<TColorBoxStyleItem>;
ORV_SET_TYPEINFO(TColorBoxStyle, TColorBoxStyleItem)

class TCustomColorBox;
class TCustomColorListBox;
// With cbCustomColors the list asks for colours of the program's own as it fills: each line
// the handler adds is "Name=colour" or a colour alone (clRed, $0000FF), read as StringToColor
// does (EConvertError for what names no colour); a line with an object keeps it as its colour.
ORV_EVENT(TGetColorsEvent, void(TCustomColorBox* Sender, TStrings* Items))
ORV_EVENT(TLBGetColorsEvent, void(TCustomColorListBox* Sender, TStrings* Items))

// A drop-down list of colours, each drawn as a swatch with its name. The list follows Style;
// with cbCustomColor the first entry ("Custom...") asks the colour dialog.
class TCustomColorBox : public TCustomComboBox {
  ORV_CLASS(TCustomColorBox, TCustomComboBox)
public:
  explicit TCustomColorBox(TComponent* AOwner);

  TColorBoxStyle Style() const { return FStyle; }
  void SetStyle(TColorBoxStyle Value);
  int ColorCount() const { return Items()->Count(); }
  // EListError outside the list.
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  // The colour chosen; setting a colour the list lacks adds it as a custom one.
  TColor Selected() const;
  void SetSelected(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value);
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value);

  TGetColorsEvent OnGetColors;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Loaded() override;
  void Select() override;

private:
  void PopulateList();
  TColorBoxStyle FStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FDefaultColorColor = clBlack, FNoneColorColor = clBlack;
  TColor FSelected = clBlack;
};

class TColorBox : public TCustomColorBox {
  ORV_CLASS(TColorBox, TCustomColorBox)
public:
  using TCustomColorBox::TCustomColorBox;
};

// A list box of the same colours, each drawn as a swatch with its name.
class TCustomColorListBox : public TCustomListBox {
  ORV_CLASS(TCustomColorListBox, TCustomListBox)
public:
  explicit TCustomColorListBox(TComponent* AOwner);

  TColorBoxStyle Style() const { return FStyle; }
  void SetStyle(TColorBoxStyle Value);
  int ColorCount() const { return Items()->Count(); }
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  TColor Selected() const;
  void SetSelected(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value) { FDefaultColorColor = Value; Invalidate(); }
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value) { FNoneColorColor = Value; Invalidate(); }

  TLBGetColorsEvent OnGetColors;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Loaded() override;

private:
  void PopulateList();
  TColorBoxStyle FStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FDefaultColorColor = clBlack, FNoneColorColor = clBlack, FSelected = clBlack;
};

class TColorListBox : public TCustomColorListBox {
  ORV_CLASS(TColorListBox, TCustomColorListBox)
public:
  using TCustomColorListBox::TCustomColorListBox;
};

}  // namespace orv
