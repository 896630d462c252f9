#pragma once
// The two tool palettes that offer the engine's registered component classes for placing on
// the designed form:
//  - TIDEPaletteToolbar: one tab per palette page and, under the tabs, the arrow followed by
//    one speed button per class of the selected page;
//  - TIDEPaletteButtons: one collapsible category per page and one button per class, with a
//    text filter that narrows the classes and shows the matching part of each name in bold.
// Clicking a class arms the engine's designer to place it at the next click on the form;
// the arrow cancels that. On idle both show which class the designer has armed.

#include "platform/gui/buttons.h"
#include "platform/gui/categorybuttons.h"
#include "platform/gui/comctrls_tabs.h"

namespace orv {

class TIDEEngine;
class TIDERegisteredComp;
class TImageList;
class TPanel;
class TStringList;

class TPaletteButton : public TSpeedButton {
  ORV_CLASS(TPaletteButton, TSpeedButton)
public:
  using TSpeedButton::TSpeedButton;
  // The class the button places; nil for the arrow.
  TClass ToolClass() const { return FClass; }
  void SetToolClass(TClass Value) { FClass = Value; }

private:
  TClass FClass = nullptr;
};

class TIDEPaletteToolbar : public TCustomTabControl {
  ORV_CLASS(TIDEPaletteToolbar, TCustomTabControl)
public:
  explicit TIDEPaletteToolbar(TComponent* AOwner);
  ~TIDEPaletteToolbar() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);
  bool FlatButtons() const { return FFlatButtons; }
  void SetFlatButtons(bool Value);
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value);
  // Lines class name=hint text; a class without one shows its name.
  TStrings* ButtonHints() const;
  void SetButtonHints(TStrings* Value);

  // Tabs from the engine's pages, buttons for the selected page, height for one row.
  void UpdatePalette();
  void InitiateAction() override;

  TPanel* Panel() const { return FPanel; }
  // The arrow first, then one button per class of the page.
  int ButtonCount() const;
  TPaletteButton* Buttons(int Index) const;
  TPaletteButton* FindButton(TClass AClass) const;

protected:
  int GetTabCount() const override;
  String GetTabText(int Index) const override;
  void Change() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FillPalette();
  // The palette an update found hidden, filled now.
  void FillPending() const;
  void RebuildButtons();
  void ClearButtons();
  TPaletteButton* CreateButton(TClass AClass);
  void ArrowClick(TObject* Sender);
  void ClassButtonClick(TObject* Sender);

  TPanel* FPanel;
  std::vector<TPaletteButton*> FButtonList;
  bool FFlatButtons = true;
  int FButtonSize = 29;
  TIDEEngine* FEngine = nullptr;
  TStringList* FButtonHints;
  TStringList* FTabs;
  bool FUpdatePending = false;
};

class TIDEPaletteButtonItem : public TButtonItem {
  ORV_CLASS(TIDEPaletteButtonItem, TButtonItem)
public:
  using TButtonItem::TButtonItem;
  TClass ComponentClass() const { return FClass; }
  void SetComponentClass(TClass Value) { FClass = Value; }

private:
  TClass FClass = nullptr;
};

class TIDEPaletteButtons : public TCategoryButtons {
  ORV_CLASS(TIDEPaletteButtons, TCategoryButtons)
public:
  explicit TIDEPaletteButtons(TComponent* AOwner);
  ~TIDEPaletteButtons() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);
  // Refused (kept as it was) when no class of any page contains it.
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TColor CategoryColor() const { return FCategoryColor; }
  void SetCategoryColor(TColor Value);
  TColor CategoryColorTo() const { return FCategoryColorTo; }
  void SetCategoryColorTo(TColor Value);

  // Categories and buttons from the engine's registry, through the filter.
  void Populate();
  void InitiateAction() override;
  TImageList* GlyphList() const { return FImages; }
  // The button that places AClass, nil when none shows it.
  TIDEPaletteButtonItem* FindButton(TClass AClass) const;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void EnsureImages();
  bool MatchesFilter(const String& AClassName, const String& AFilter) const;
  bool AnyClassMatches(const String& AFilter) const;
  void AddCategory(const String& APage);
  void AddButton(TIDERegisteredComp* AEntry, TButtonCategory* ACategory, int AIndex);
  void ButtonClick(TObject* Sender);
  void DrawButtonText(TObject* Sender, TButtonItem* Button, TCanvas* Canvas, TRect Rect,
                      TButtonDrawState State);

  TIDEEngine* FEngine = nullptr;
  TImageList* FImages = nullptr;
  TStringList* FCatList;
  bool FFiltered = false;
  String FFilter;
  TColor FCategoryColor = clNone;
  TColor FCategoryColorTo = clNone;
};

}  // namespace orv
