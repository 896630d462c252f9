/*
 * Fills a tree with the classes, routines, variables and constants that the engine's scripter
 * knows, each passed through accept checks that host events can overrule. RefreshTree clears the
 * tree and walks the scripter's classes: ordinary ones become nodes with member groups, while
 * members of default-instance classes go under the global categories. Each node's data is a plain
 * object pointer, either to the scripter's own object or to one of two marker objects that tell
 * categories and member groups apart. Those pointers are borrowed, so the tree has to be refilled
 * after the scripter's classes change. Empty groups are pruned before the sort.
 */
#include "ide/ide_library_browser.h"

#include "ide/ide_engine.h"
#include "languages/pascal/pascal_refactor.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "source/core/record_wrapper.h"
#include "source/core/scripter.h"
#include "platform/rtl/identifiers.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TfmLibraryBrowser, "IDELibraryBrowser")

namespace {

// Category texts in the order the four nodes are created.
const char* const CategoryNames[] = {"Classes", "Functions", "Variables", "Constants"};

struct TGlyph {
  TColor Color;
  char Letter;
  bool Round;  // routines are round, the rest square
};

// One 16 x 16 glyph per image index; 1 and 8 are not used by the tree.
constexpr TGlyph Glyphs[] = {
    {TColor(0x4FB8E8), ' ', false},  // category: a folder yellow
    {clNone, ' ', false},
    {TColor(0x8C6A1F), 'C', false},  // class
    {TColor(0x2E8B2E), 'P', true},   // procedure
    {TColor(0x2E8B2E), 'p', true},   // class procedure
    {TColor(0x1F5FC8), 'F', true},   // function
    {TColor(0x1F5FC8), 'f', true},   // class function
    {TColor(0x9C3A8C), 'P', false},  // property
    {clNone, ' ', false},
    {TColor(0x707070), 'V', false},  // variable
    {TColor(0x2020A0), '=', false},  // constant
};

void FillImages(TImageList* AImages) {
  AImages->SetSize(16, 16);
  // The position in the table is the image index, so the unused entries are added as well, as
  // fully transparent images. Leaving them out would shift every later glyph.
  for (const TGlyph& glyph : Glyphs) {
    TBitmap bitmap(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    // Fuchsia is the mask color: whatever keeps it becomes transparent in AddMasked, so no glyph
    // may use it.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, 16, 16));
    if (glyph.Color != clNone) {
      canvas->Brush()->SetColor(glyph.Color);
      canvas->Pen()->SetColor(glyph.Color);
      if (glyph.Round)
        canvas->Ellipse(1, 1, 15, 15);
      else
        canvas->RoundRect(1, 2, 15, 14, 4, 4);
      canvas->Font()->SetColor(clWhite);
      canvas->Font()->SetStyle(TFontStyles{fsBold});
      canvas->Font()->SetHeight(-10);
      const String letter(QChar::fromLatin1(glyph.Letter));
      // A clear brush keeps TextOut from painting a box behind the letter. The offsets center it:
      // a letter 6 wide and 12 high starts at 5, 2.
      canvas->Brush()->SetStyle(bsClear);
      canvas->TextOut(8 - canvas->TextWidth(letter) / 2, 8 - canvas->TextHeight(letter) / 2,
                      letter);
    }
    AImages->AddMasked(&bitmap, clFuchsia);
  }
}

// The member name a class, method or property node sorts by; nothing for the other nodes.
const String* SortKey(const TTreeNode* ANode) {
  // AddNode stored a TObject pointer, so it is cast back to that before the type is asked. Marker
  // objects match none of the three types. Sorting by name and not by node text puts "function
  // Now" under N.
  auto* data = reinterpret_cast<TObject*>(ANode->Data());
  if (auto* cls = Is<TatClass>(data)) return &cls->Name();
  if (auto* method = Is<TatMethod>(data)) return &method->Name();
  if (auto* prop = Is<TatProperty>(data)) return &prop->Name();
  return nullptr;
}

// Nodes without a key keep their place among their siblings (the sort is stable).
int CompareNodes(TTreeNode* ANode1, TTreeNode* ANode2, intptr_t) {
  const String* key1 = SortKey(ANode1);
  const String* key2 = SortKey(ANode2);
  if (!key1 || !key2) return 0;
  return key1->compare(*key2, Qt::CaseInsensitive);
}

}  // namespace

// The two plain objects serve only by their addresses, as markers in node data. The refactor
// object gets null and is used here just to build argument texts.
TfmLibraryBrowser::TfmLibraryBrowser(TComponent* AOwner)
    : TForm(AOwner, 0),
      FRefactor(std::make_unique<TatPascalRefactor>(nullptr)),
      FCategoryData(std::make_unique<TObject>()),
      FMembersData(std::make_unique<TObject>()) {
  SetName(QStringLiteral("fmLibraryBrowser"));
  SetCaption(QStringLiteral("Library Browser"));
  SetBorderStyle(bsSizeToolWin);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetBounds(Left(), Top(), 423, 448);
  Font()->SetName(QStringLiteral("Tahoma"));
  FImages = new TImageList(this);
  FImages->SetName(QStringLiteral("ImageList1"));
  FillImages(FImages);
  FTree = new TTreeView(this);
  FTree->SetName(QStringLiteral("TreeView1"));
  FTree->SetParent(this);
  FTree->SetAlign(alClient);
  FTree->SetImages(FImages);
  FTree->SetIndent(19);
  FTree->SetReadOnly(true);
}

// Takes the form off the engine's notification list, so the engine does not notify a form that is
// gone.
TfmLibraryBrowser::~TfmLibraryBrowser() { SetEngine(nullptr); }

// The engine is held without owning it; free notification keeps the reference from dangling
// when the engine goes first.
void TfmLibraryBrowser::SetEngine(TIDEEngine* Value) {
  // Changing the engine does not refill the tree; RefreshTree has to be called for that.
  if (Value == FEngine) return;
  if (FEngine) FEngine->RemoveFreeNotification(this);
  FEngine = Value;
  if (FEngine) FEngine->FreeNotification(this);
}

void TfmLibraryBrowser::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

// Gives null for a null node, for categories and member groups, and for nodes of another kind, so
// callers can try the three lookups in turn.
TatClass* TfmLibraryBrowser::ClassOfNode(const TTreeNode* ANode) const {
  return ANode ? Is<TatClass>(reinterpret_cast<TObject*>(ANode->Data())) : nullptr;
}

TatMethod* TfmLibraryBrowser::MethodOfNode(const TTreeNode* ANode) const {
  return ANode ? Is<TatMethod>(reinterpret_cast<TObject*>(ANode->Data())) : nullptr;
}

TatProperty* TfmLibraryBrowser::PropertyOfNode(const TTreeNode* ANode) const {
  return ANode ? Is<TatProperty>(reinterpret_cast<TObject*>(ANode->Data())) : nullptr;
}

void TfmLibraryBrowser::RefreshTree() {
  TTreeNodes* nodes = FTree->Items();
  UpdateBlock(*nodes, [&] {
    nodes->Clear();
    // Without an engine or a scripter the tree just ends up empty.
    TatBaseScripter* scripter = FEngine ? FEngine->Scripter() : nullptr;
    if (scripter) {
      TatClasses* classes = scripter->Classes();
      for (int i = 0; i < classes->Count(); ++i) {
        TatClass* cls = classes->Items(i);
        // A default-instance class gets no node of its own; its members are shown as globals.
        if (cls->IsDefaultInstance())
          AddGlobalMembers(cls);
        else
          AddClass(cls);
      }
      // A class that loses both groups stays as a leaf, because its node carries the class and not
      // a marker.
      PruneEmpty(FMembersData.get());
      PruneEmpty(FCategoryData.get());
      FTree->CustomSort(&CompareNodes, 0, true);
    }
  });
}

TTreeNode* TfmLibraryBrowser::AddNode(TTreeNode* AParent, const String& AText,
                                      const TObject* AData, int AImage) {
  TTreeNode* node =
      FTree->Items()->AddChildObject(AParent, AText, reinterpret_cast<intptr_t>(AData));
  // Both indexes are set alike so that the glyph does not change when the node is selected.
  node->SetImageIndex(AImage);
  node->SetSelectedIndex(AImage);
  return node;
}

// The first request creates all four categories, so their order does not depend on which kind of
// member comes first. The search by text covers top-level nodes only, and these are the categories
// alone.
TTreeNode* TfmLibraryBrowser::Category(TCategory ACategory) {
  const String name = QString::fromLatin1(CategoryNames[ACategory]);
  auto find = [&]() -> TTreeNode* {
    for (TTreeNode* n = FTree->Items()->GetFirstNode(); n; n = n->getNextSibling())
      if (n->Text().compare(name, Qt::CaseInsensitive) == 0) return n;
    return nullptr;
  };
  if (TTreeNode* node = find()) return node;
  for (const char* category : CategoryNames)
    AddNode(nullptr, QString::fromLatin1(category), FCategoryData.get(), niCategory);
  return find();
}

void TfmLibraryBrowser::AddClass(TatClass* AClass) {
  if (!AcceptLibrary(AClass->LibContext()) || !AcceptClass(AClass)) return;
  TTreeNode* node = AddNode(Category(ctClasses), AClass->Name(), AClass, niClass);
  TTreeNode* methods = AddNode(node, QStringLiteral("Methods"), FMembersData.get(), niCategory);
  TTreeNode* props = AddNode(node, QStringLiteral("Properties"), FMembersData.get(), niCategory);
  const String ancestor =
      AClass->AncestorName().isEmpty() ? QStringLiteral("TObject") : AClass->AncestorName();
  // The ancestor is added to the text once the node exists: TFoo without a named ancestor shows as
  // "TFoo(TObject)". Sorting still goes by the bare class name.
  node->SetText(QStringLiteral("%1(%2)").arg(AClass->Name(), ancestor));
  for (TatMethod* method : *AClass->Methods()) AddMethod(methods, method);
  for (TatProperty* prop : *AClass->Properties()) AddProperty(props, prop);
}

void TfmLibraryBrowser::AddMethod(TTreeNode* AParent, TatMethod* AMethod) {
  if (!AcceptMethod(AMethod)) return;
  // Arguments and result are added only where there are some: Move with the argument text "A, B"
  // and result type Integer reads "Move(A, B): Integer", and without either just "Move".
  String text = AMethod->Name();
  const String args = FRefactor->BuildMethodArgs(AMethod);
  if (!args.isEmpty()) text = QStringLiteral("%1(%2)").arg(text, args);
  if (AMethod->ResultType()) text += QStringLiteral(": ") + AMethod->ResultTypeName();
  // The image goes by the result's data type, and a class method then swaps it for the matching
  // class variant.
  const bool isFunction = AMethod->ResultDataType() != tkNone;
  int image = isFunction ? niFunction : niProcedure;
  if (AMethod->IsClassMethod()) image = isFunction ? niClassFunction : niClassProcedure;
  AddNode(AParent, text, AMethod, image);
}

void TfmLibraryBrowser::AddProperty(TTreeNode* AParent, TatProperty* AProp) {
  if (!AcceptProperty(AProp)) return;
  String text = AProp->Name();
  const String args = FRefactor->BuildPropertyArgs(AProp);
  if (!args.isEmpty()) text = QStringLiteral("%1[%2]").arg(text, args);
  const String typeName = AProp->PropTypeName();
  if (!typeName.isEmpty()) text += QStringLiteral(": ") + typeName;
  AddNode(AParent, text, AProp, niProperty);
}

void TfmLibraryBrowser::AddGlobalMembers(TatClass* AClass) {
  // The library is checked for each member here, while AddClass checks it once for the class.
  // AddMethod does its own accept check after the category was requested, so a category can stay
  // empty until PruneEmpty drops it.
  for (TatMethod* method : *AClass->Methods())
    if (AcceptLibrary(method->LibContext())) AddMethod(Category(ctFunctions), method);
  for (TatProperty* prop : *AClass->Properties()) {
    if (!AcceptProperty(prop) || !AcceptLibrary(prop->LibContext())) continue;
    const Variant& value = prop->Value();
    // A writeable property is a variable. A read-only one holding a value is a constant: Max with
    // 5 shows as "Max = 5". A read-only one whose value is empty or null is listed as a function.
    if (prop->Writeable())
      AddNode(Category(ctVariables), prop->Name(), prop, niVariable);
    else if (!VarIsEmpty(value) && !VarIsNull(value))
      AddNode(Category(ctConstants),
              QStringLiteral("%1 = %2").arg(prop->Name(), VarDebugText(value)), prop,
              niConstant);
    else
      AddNode(Category(ctFunctions), QStringLiteral("function %1").arg(prop->Name()), prop,
              niFunction);
  }
}

// Member groups and categories that received nothing are dropped.
void TfmLibraryBrowser::PruneEmpty(const TObject* AMarker) {
  const auto marker = reinterpret_cast<intptr_t>(AMarker);
  // Nodes are collected first and deleted afterwards, since deleting during the walk would take
  // away the node that GetNext continues from.
  std::vector<TTreeNode*> empty;
  for (TTreeNode* n = FTree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Data() == marker && n->Count() == 0) empty.push_back(n);
  for (TTreeNode* n : empty) n->Delete();
}

bool TfmLibraryBrowser::AcceptLibrary(const String& ALibName) {
  // Everything is accepted unless a handler clears the flag.
  bool accept = true;
  if (OnAcceptLibrary) OnAcceptLibrary(this, ALibName, accept);
  return accept;
}

bool TfmLibraryBrowser::AcceptClass(TatClass* AClass) {
  const TClass ref = AClass->ClassRef();
  const TatCustomScripter* scripter = FEngine ? FEngine->Scripter() : nullptr;
  // The null test comes first because the later ones call through the reference. Descendants of
  // the internal and library classes are left out too, whereas TObject and TScriptBaseObject are
  // excluded only themselves.
  bool accept = ref && ref != TObject::StaticClass() &&
                !ref->InheritsFrom(TatInternalObject::StaticClass()) &&
                !ref->InheritsFrom(TatScripterLibrary::StaticClass()) &&
                ref != TScriptBaseObject::StaticClass();
  if (accept && scripter)
    accept = ref != scripter->ScriptBaseObjectClass() && ref != scripter->ScriptFormClass();
  // The handler sees the outcome of the checks and has the last word, so it can also let in a
  // class they turned down.
  if (OnAcceptClass) OnAcceptClass(this, AClass, accept);
  return accept;
}

bool TfmLibraryBrowser::AcceptMethod(TatMethod* AMethod) {
  const String& name = AMethod->Name();
  const bool noArgs = AMethod->ArgCount() == 0;
  const auto named = [&name](const char* AName) {
    return SameIdentifier(name, QLatin1String(AName));
  };
  // Only the forms without arguments are hidden: a class method Create that takes arguments stays
  // in the tree. Methods that return a library are left out whatever their name.
  bool accept = !(AMethod->IsClassMethod() && noArgs && named("Create")) &&
                !(noArgs && (named("Free") || named("Destroy"))) && !AMethod->ReturnsLibrary();
  if (OnAcceptMethod) OnAcceptMethod(this, AMethod, accept);
  return accept;
}

bool TfmLibraryBrowser::AcceptProperty(TatProperty* AProp) {
  bool accept = true;
  if (OnAcceptProperty) OnAcceptProperty(this, AProp, accept);
  return accept;
}

}  // namespace orv
