// Exhibits of the IDE's tool palettes (the tabbed palette with a class armed, the category
// palette with a filter typed, the matching part of each name in bold, every page with every
// class) and of the docked menu editor.

#include "tools/gallery/gallery.h"

#include <QMenu>  // before the menus

#include "designer/form_designer.h"
#include "ide/ide_designer.h"
#include "ide/ide_engine.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_menu_editor.h"
#include "ide/ide_tool_palette.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/mask.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A designed form whose designer the engine uses, so that the palettes can arm it.
orv::TAdvCustomFormDesigner* DesignedForm(orv::gallery::TScope& Scope, orv::TIDEEngine* AEngine) {
  using namespace orv;
  auto* designed = Scope.Own(new TForm(nullptr, 0));
  designed->SetBounds(0, 0, 200, 150);
  auto* designer = new TIDEFormDesigner(designed);
  AEngine->SetFormDesigner(designer);
  return designer;
}

}  // namespace

ORV_EXHIBIT(ide_palette_toolbar) {
  using namespace orv;
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  TAdvCustomFormDesigner* designer = DesignedForm(Scope, engine);
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 520, 90);
  form->SetCaption(QStringLiteral("Tool palette"));
  auto* toolbar = new TIDEPaletteToolbar(form);
  toolbar->SetParent(form);
  toolbar->SetAlign(alTop);
  form->Show();
  toolbar->SetEngine(engine);
  designer->SetActive(true);
  designer->PlaceComponentClassName(QStringLiteral("TEdit"));
  toolbar->InitiateAction();
  QCoreApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(ide_palette_filtered) {
  using namespace orv;
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  TAdvCustomFormDesigner* designer = DesignedForm(Scope, engine);
  designer->SetActive(true);
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 200, 260);
  form->SetCaption(QStringLiteral("Tool Palette"));
  auto* palette = new TIDEPaletteButtons(form);
  palette->SetParent(form);
  palette->SetAlign(alClient);
  palette->SetCategoryColor(TColor(0xF0E0D0));
  palette->SetCategoryColorTo(clWindow);
  palette->SetSelectedButtonColor(TColor(0xCBE2E5));
  form->Show();
  palette->SetEngine(engine);
  palette->SetFiltered(true);
  palette->SetFilter(QStringLiteral("but"));
  palette->InitiateAction();
  QCoreApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(ide_palette_buttons) {
  using namespace orv;
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 200, 420);
  form->SetCaption(QStringLiteral("Tool Palette"));
  auto* palette = new TIDEPaletteButtons(form);
  palette->SetParent(form);
  palette->SetAlign(alClient);
  form->Show();
  palette->SetEngine(engine);
  palette->Categories()->Items(1)->SetCollapsed(true);
  QCoreApplication::processEvents();
  return form->Widget();
}

// Every page of the palette with every class the stand-alone IDE registers, each with its
// picture.
ORV_EXHIBIT(ide_palette_every_page) {
  using namespace orv;
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  engine->RegisterSystemTab();
  engine->RegisterDataTabs();
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Tool Palette"));
  auto* palette = new TIDEPaletteButtons(form);
  palette->SetParent(form);
  palette->SetAlign(alClient);
  form->SetClientWidth(220);
  form->SetClientHeight(400);
  form->Show();
  palette->SetEngine(engine);
  // Tall enough for every button, so that nothing scrolls out of the picture.
  int height = 0;
  for (int i = 0; i < palette->Categories()->Count(); ++i)
    height = std::max(height, palette->GetCategoryRect(palette->Categories()->Items(i)).Bottom);
  form->SetClientHeight(height + 4);
  QCoreApplication::processEvents();
  return form->Widget();
}

// The docked menu editor on a form's main menu, a drag over the lower third of an item.
ORV_EXHIBIT(ide_menu_editor) {
  using namespace orv;
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  auto* designed = Scope.Own(new TForm(nullptr, 0));
  designed->SetName(QStringLiteral("Form1"));
  auto* menu = new TMainMenu(designed);
  menu->SetName(QStringLiteral("MainMenu1"));
  auto add = [&](TMenuItem* AParent, const char* ACaption) {
    auto* item = new TMenuItem(designed);
    item->SetCaption(QString::fromLatin1(ACaption));
    AParent->Add(item);
    return item;
  };
  TMenuItem* file = add(menu->Items(), "&File");
  for (const char* caption : {"&Open...", "&Save", "Save &As...", "-", "E&xit"}) add(file, caption);
  TMenuItem* edit = add(menu->Items(), "&Edit");
  for (const char* caption : {"Cu&t", "&Copy", "&Paste"}) add(edit, caption);
  add(menu->Items(), "&Help");
  // The IDE's selection lives in its inspector.
  auto* inspector = Scope.Own(new TIDEInspector(nullptr));
  inspector->SetEngine(engine);
  engine->SetSelectedComponent(menu);
  TfrmMenuIDEEditor* editor = Scope.Own(ShowMenuIDEEditor(engine));
  editor->trvItems()->FullExpand();
  TTreeNodes* nodes = editor->trvItems()->Items();
  editor->trvItems()->SetSelected(nodes->Item(2));
  editor->trvItems()->SetMarker(nodes->Item(3), TTargetPosition::tpBottom);
  QCoreApplication::processEvents();
  return editor->Widget();
}
