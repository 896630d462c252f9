// The palette registry and the engine's registration commands.

#include "ide/ide_palette.h"

#include "ide/ide_engine.h"
#include "ide/ide_links.h"
#include "ide/ide_tool_palette.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/data/datasource.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/rtl/identifiers.h"
#include "source/memo/control/memo_control.h"

namespace orv {

// Keeps the list of component classes a form may hold and tells the bound palettes when it grows.
// The tab methods feed page, class and units through RegisterComponent into AddRegistration, which
// appends one entry and, outside a batch, rebuilds the palettes. An entry holds a class or just a
// name that is resolved later, so lookups by class and by name can give different answers until
// then. Batches suppress the rebuild for as long as they are open, and code that opens one calls
// RebuildPalettes itself if views are to follow. The filter is applied when entries are read, not
// when they are added.
ORV_IMPLEMENT_CLASS(TIDERegisteredComp, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDERegisteredComps, "IDEEngine")

TClass TIDERegisteredComp::CompClass() const {
  // A failed lookup leaves the cached class null, so the next call tries again and picks up a
  // class registered in the meantime. The cache is mutable because this getter is const.
  if (!FCompClass && !FClassName.isEmpty()) FCompClass = GetClass(FClassName);
  return FCompClass;
}

void TIDERegisteredComp::SetCompClass(TClass Value) {
  // The name follows the class, so an entry set by class can also be found by name. Null clears
  // both, and IsComponentAllowed then refuses the entry.
  FCompClass = Value;
  FClassName = Value ? Value->ClassName() : String();
  if (Value) RegisterClass(Value);
}

void TIDERegisteredComp::SetCompClassName(const String& Value) {
  FClassName = Value;
  // Drops the class cached for the old name; otherwise CompClass would go on returning it and
  // never look up the new one.
  FCompClass = nullptr;
}

TIDERegisteredComps::TIDERegisteredComps(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TIDERegisteredComp::StaticClass()) {}

TIDERegisteredComp* TIDERegisteredComps::FindByClass(TClass AClass) const {
  // Without this test a null class would match the first entry whose name does not resolve yet,
  // since CompClass returns null there.
  if (!AClass) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CompClass() == AClass) return Items(i);
  return nullptr;
}

TIDERegisteredComp* TIDERegisteredComps::FindByClassName(const String& AClassName) const {
  // Compares names and resolves nothing, so this also finds an entry whose class is not registered
  // yet, which FindByClass cannot.
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->CompClassName(), AClassName)) return Items(i);
  return nullptr;
}

void TIDERegisteredComps::GetClassUnits(TClass AClass, TStrings* AUnits) const {
  if (const TIDERegisteredComp* reg = FindByClass(AClass)) AUnits->SetCommaText(reg->Units());
}

void TIDERegisteredComps::GetPageNames(TStrings* AStrings, const TIDEEngine* AEngine) const {
  AStrings->Clear();
  for (int i = 0; i < Count(); ++i) {
    const TIDERegisteredComp* reg = Items(i);
    // A page is settled by its first admitted entry, and a refused entry does not rule the page
    // out. With a filter of just TEdit, the Standard tab's TMainMenu, TPopupMenu and TLabel are
    // passed over, then TEdit adds "Standard".
    if (AStrings->IndexOf(reg->Page()) >= 0) continue;
    if (AEngine && !AEngine->IsComponentAllowed(reg)) continue;
    AStrings->Add(reg->Page());
  }
}

// ---- Engine ------------------------------------------------------------------------------------

void TIDEEngine::AddRegistration(const String& APage, TClass AClass, const String& AClassName,
                                 const String& AUsedUnits) {
  // Appends without looking for an earlier entry, so registering a class twice gives two entries.
  // FindByClass answers with the first, while UnregisterComponent removes both.
  TIDERegisteredComp* reg = FIDEComps->Add();
  reg->SetPage(APage);
  if (AClass)
    reg->SetCompClass(AClass);
  else
    reg->SetCompClassName(AClassName);
  reg->SetUnits(AUsedUnits);
  // Comes after page, class and units are set, so that the palettes read a complete entry. Inside
  // a batch the rebuild is skipped, which spares one per class.
  if (FUpdatingComponents == 0) RebuildPalettes();
}

void TIDEEngine::RegisterComponent(const String& APage, TClass ACompClass,
                                   const String& AUsedUnits) {
  AddRegistration(APage, ACompClass, String(), AUsedUnits);
}

void TIDEEngine::RegisterComponent(const String& APage, const String& AClassName,
                                   const String& AUsedUnits) {
  // A name already known to the class registry is stored as its class, and the entry then carries
  // the class's own spelling of the name. An unknown name is kept as text for CompClass to resolve
  // later.
  if (TClass cls = GetClass(AClassName))
    AddRegistration(APage, cls, String(), AUsedUnits);
  else
    AddRegistration(APage, nullptr, AClassName, AUsedUnits);
}

void TIDEEngine::SetPaletteToolbar(TIDEPaletteToolbar* Value) {
  LinkView(this, FPaletteToolbar, Value);
}

void TIDEEngine::SetPaletteButtons(TIDEPaletteButtons* Value) {
  LinkView(this, FPaletteButtons, Value);
}

void TIDEEngine::RebuildPalettes() {
  // Counts every call, also when no palette is bound. Either view may be null.
  ++FPaletteRebuilds;
  if (FPaletteButtons) FPaletteButtons->Populate();
  if (FPaletteToolbar) FPaletteToolbar->UpdatePalette();
}

void TIDEEngine::UnregisterComponent(TClass ACompClass) {
  // A null class would equal the unresolved class of entries registered by name, and the loop
  // would delete them all.
  if (!ACompClass) return;
  // Runs from the end because Delete moves the later entries down; going forward would skip the
  // entry after each deleted one.
  for (int i = FIDEComps->Count() - 1; i >= 0; --i)
    if (FIDEComps->Items(i)->CompClass() == ACompClass) FIDEComps->Delete(i);
}

void TIDEEngine::UnregisterComponent(const String& AClassName) {
  TClass cls = FindClass(AClassName);
  // A class that is not a component is left alone. Entries are removed by class, so the overload
  // above does the work for duplicates too.
  if (cls->InheritsFrom(TComponent::StaticClass())) UnregisterComponent(cls);
}

void TIDEEngine::UnregisterTab(const String& APage) {
  // Page names are compared without regard to case, so "standard" removes the whole "Standard"
  // page. The loop runs backwards for the same reason as in UnregisterComponent.
  for (int i = FIDEComps->Count() - 1; i >= 0; --i)
    if (FIDEComps->Items(i)->Page().compare(APage, Qt::CaseInsensitive) == 0)
      FIDEComps->Delete(i);
}

bool TIDEEngine::IsComponentAllowed(const TIDERegisteredComp* ARegComp) const {
  // An entry without a class name is refused even when there is no filter. After that an empty
  // filter admits everything, and a filled one admits just the names it lists.
  if (!ARegComp || ARegComp->CompClassName().isEmpty()) return false;
  if (FComponentsFilter->Count() == 0) return true;
  return FComponentsFilter->IndexOf(ARegComp->CompClassName()) >= 0;
}

void TIDEEngine::DoGetComponentImage(TIDERegisteredComp* ARegComp, TBitmap* ABitmap,
                                     bool& AHandled) {
  // Without a handler AHandled keeps the value it came in with, so the caller must set it to false
  // first.
  if (OnGetComponentImage) OnGetComponentImage(this, ARegComp, ABitmap, AHandled);
}

void TIDEEngine::SetComponentsFilter(const TStrings* Value) {
  // The strings are copied, so later changes to the caller's list have no effect here. Null leaves
  // the filter empty, which admits every named class.
  FComponentsFilter->Clear();
  if (Value)
    for (int i = 0; i < Value->Count(); ++i) FComponentsFilter->Add(Value->Strings(i));
}

namespace {

struct TPageEntry {
  const char* ClassName;
  const char* Units;
};

}  // namespace

static void RegisterPage(TIDEEngine* AEngine, const char* APage,
                         std::initializer_list<TPageEntry> AEntries) {
  AEngine->BeginRegisterComponents();
  // Closes the batch on every way out, also when a registration throws; a batch left open would
  // keep AddRegistration from rebuilding the palettes.
  auto registered = ScopeExit([AEngine] { AEngine->EndRegisterComponents(); });
  for (const TPageEntry& e : AEntries)
    AEngine->RegisterComponent(QString::fromLatin1(APage), QString::fromLatin1(e.ClassName),
                               QString::fromLatin1(e.Units));
}

void TIDEEngine::RegisterStandardTab() {
  // Classes go in by name, so one the class registry does not know yet still gets its entry. The
  // units are comma-separated, the form GetClassUnits hands to SetCommaText.
  RegisterPage(this, "Standard",
               {{"TMainMenu", "Menus"},
                {"TPopupMenu", "Menus"},
                {"TLabel", "StdCtrls"},
                {"TEdit", "StdCtrls"},
                {"TMemo", "StdCtrls"},
                {"TButton", "StdCtrls"},
                {"TCheckBox", "StdCtrls"},
                {"TRadioButton", "StdCtrls"},
                {"TListBox", "StdCtrls"},
                {"TComboBox", "StdCtrls"},
                {"TGroupBox", "StdCtrls"},
                {"TPanel", "ExtCtrls,StdCtrls"},
                {"TRadioGroup", "ExtCtrls,StdCtrls"}});
}

void TIDEEngine::RegisterAdditionalTab() {
  RegisterPage(this, "Additional",
               {{"TBitBtn", "Buttons,ExtCtrls,StdCtrls"},
                {"TSpeedButton", "Buttons,ExtCtrls,StdCtrls"},
                {"TMaskEdit", "Mask,StdCtrls"},
                {"TImage", "ExtCtrls,StdCtrls"},
                {"TShape", "ExtCtrls,StdCtrls"},
                {"TBevel", "ExtCtrls,StdCtrls"},
                {"TStaticText", "StdCtrls,StdCtrls"},
                {"TSplitter", "ExtCtrls,StdCtrls"}});
}

void TIDEEngine::RegisterWin32Tab() {
  RegisterPage(this, "Win32",
               {{"TTabControl", "ComCtrls,ExtCtrls,StdCtrls"},
                {"TPageControl", "ComCtrls,ExtCtrls,StdCtrls"}});
  // Page controls create their sheets: the class is streamable but has no palette entry.
  if (TClass sheet = GetClass(QStringLiteral("TTabSheet"))) RegisterClass(sheet);
  // A second batch for the same page: its entries follow the first two in the list, and
  // GetPageNames still returns "Win32" once.
  RegisterPage(this, "Win32",
               {{"TImageList", "ImgList"},
                {"TProgressBar", "ComCtrls,ExtCtrls,StdCtrls"},
                {"TTreeView", "ComCtrls,ExtCtrls,StdCtrls"},
                {"TListView", "ComCtrls,ExtCtrls,StdCtrls"},
                {"TDateTimePicker", "ComCtrls,ExtCtrls,StdCtrls"}});
}

void TIDEEngine::RegisterDialogsTab() {
  RegisterPage(this, "Dialogs",
               {{"TOpenDialog", "Dialogs,StdCtrls"},
                {"TSaveDialog", "Dialogs,StdCtrls"},
                {"TFontDialog", "Dialogs,StdCtrls"},
                {"TColorDialog", "Dialogs,StdCtrls"},
                {"TPrintDialog", "Dialogs,StdCtrls"},
                {"TPrinterSetupDialog", "Dialogs,StdCtrls"}});
}

// One class, outside a batch: bound palettes show it at once.
void TIDEEngine::RegisterSystemTab() {
  RegisterComponent(QStringLiteral("System"), QStringLiteral("TFileLink"),
                    QStringLiteral("Classes"));
}

// The data classes are linked in here and registered by class, not looked up by name.
void TIDEEngine::RegisterDataTabs() {
  struct TDataEntry {
    TClass Class;
    const char* Units;
  };
  // The counterpart of RegisterPage for class references. Going by class leads to SetCompClass,
  // which also registers each class with the class registry.
  auto page = [this](const char* APage, std::initializer_list<TDataEntry> AEntries) {
    BeginRegisterComponents();
    auto registered = ScopeExit([this] { EndRegisterComponents(); });
    for (const TDataEntry& e : AEntries)
      RegisterComponent(QString::fromLatin1(APage), e.Class, QString::fromLatin1(e.Units));
  };
  page("Data Access", {{TDataSource::StaticClass(), "DB"},
                       {TADOConnection::StaticClass(), "ADODB,DB"},
                       {TADOCommand::StaticClass(), "ADODB,DB"},
                       {TADODataSet::StaticClass(), "ADODB,DB"},
                       {TADOTable::StaticClass(), "ADODB,DB"},
                       {TADOQuery::StaticClass(), "ADODB,DB"}});
  page("Data Controls", {{TDBGrid::StaticClass(), "DBGrids,Grids,DB"},
                         {TDBNavigator::StaticClass(), "DBCtrls,DB"},
                         {TDBText::StaticClass(), "DBCtrls,DB"},
                         {TDBEdit::StaticClass(), "DBCtrls,DB"},
                         {TDBMemo::StaticClass(), "DBCtrls,DB"},
                         {TDBImage::StaticClass(), "DBCtrls,DB"},
                         {TDBListBox::StaticClass(), "DBCtrls,DB"},
                         {TDBComboBox::StaticClass(), "DBCtrls,DB"},
                         {TDBCheckBox::StaticClass(), "DBCtrls,DB"},
                         {TDBRadioGroup::StaticClass(), "DBCtrls,DB"},
                         {TDBLookupListBox::StaticClass(), "DBCtrls,DB"},
                         {TDBLookupComboBox::StaticClass(), "DBCtrls,DB"},
                         {TDBRichEdit::StaticClass(), "DBCtrls,DB"}});
  // Ending a batch rebuilds nothing: bound palettes show the two pages now.
  RebuildPalettes();
}

void TIDEEngine::RegisterScrMemoTab() {
  RegisterMemoControls();
  {
    // The inner block ends the batch before the rebuild that follows it.
    BeginRegisterComponents();
    auto registered = ScopeExit([this] { EndRegisterComponents(); });
    // The editor and the two stylers that colour it for the script languages.
    for (TClass memoClass : {TScrMemo::StaticClass(), TScrPascalMemoStyler::StaticClass(),
                             TScrBasicMemoStyler::StaticClass()})
      RegisterComponent(QStringLiteral("ScrMemo"), memoClass, QStringLiteral("ScrMemo"));
  }
  // Ending a batch rebuilds nothing: bound palettes show the page now.
  RebuildPalettes();
}

}  // namespace orv
