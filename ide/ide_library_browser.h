#pragma once
// TfmLibraryBrowser: the IDE's tool window over what scripts can use from the host. A tree of
// the scripter's registered classes with their methods and properties, and the functions,
// variables and constants of the default-instance classes (the routine libraries), rebuilt
// from the class registry by RefreshTree. Four accept events let the host narrow the list.
//
//   auto* browser = new TfmLibraryBrowser(ideWindow);
//   browser->SetEngine(engine);
//   browser->OnAcceptLibrary = Bind<&THost::HideDbLibraries>(host);
//   browser->RefreshTree();
//   browser->Show();

#include "platform/gui/forms.h"

#include <memory>

namespace orv {

class TIDEEngine;
class TTreeView;
class TTreeNode;
class TImageList;
class TatClass;
class TatMethod;
class TatProperty;
class TatPascalRefactor;

// Each filter event gets Accept as the browser's own rule left it and may change it.
using TAcceptLibraryEvent = TEvent<void(TObject* Sender, const String& LibName, bool& Accept)>;
using TAcceptClassEvent = TEvent<void(TObject* Sender, TatClass* AClass, bool& Accept)>;
using TAcceptMethodEvent = TEvent<void(TObject* Sender, TatMethod* AMethod, bool& Accept)>;
using TAcceptPropertyEvent = TEvent<void(TObject* Sender, TatProperty* AProp, bool& Accept)>;

class TfmLibraryBrowser : public TForm {
  ORV_CLASS(TfmLibraryBrowser, TForm)
public:
  // Node images of the tree.
  enum TNodeImage : int {
    niCategory = 0,
    niClass = 2,
    niProcedure = 3,
    niClassProcedure = 4,
    niFunction = 5,
    niClassFunction = 6,
    niProperty = 7,
    niVariable = 9,
    niConstant = 10,
  };

  explicit TfmLibraryBrowser(TComponent* AOwner);
  ~TfmLibraryBrowser() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);
  TTreeView* TreeView1() const { return FTree; }

  // Rebuilds the tree from the engine's scripter; empty without engine or scripter.
  void RefreshTree();

  // What a node stands for: the registry entry of a class, method or property node, nil for
  // the category and member-group nodes.
  TatClass* ClassOfNode(const TTreeNode* ANode) const;
  TatMethod* MethodOfNode(const TTreeNode* ANode) const;
  TatProperty* PropertyOfNode(const TTreeNode* ANode) const;

  TAcceptClassEvent OnAcceptClass;
  TAcceptMethodEvent OnAcceptMethod;
  TAcceptPropertyEvent OnAcceptProperty;
  TAcceptLibraryEvent OnAcceptLibrary;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  enum TCategory : int { ctClasses, ctFunctions, ctVariables, ctConstants };

  TTreeNode* Category(TCategory ACategory);
  void AddClass(TatClass* AClass);
  void AddGlobalMembers(TatClass* AClass);
  void AddMethod(TTreeNode* AParent, TatMethod* AMethod);
  void AddProperty(TTreeNode* AParent, TatProperty* AProp);
  TTreeNode* AddNode(TTreeNode* AParent, const String& AText, const TObject* AData, int AImage);
  void PruneEmpty(const TObject* AMarker);

  bool AcceptLibrary(const String& ALibName);
  bool AcceptClass(TatClass* AClass);
  bool AcceptMethod(TatMethod* AMethod);
  bool AcceptProperty(TatProperty* AProp);

  TIDEEngine* FEngine = nullptr;
  TTreeView* FTree;
  TImageList* FImages;
  std::unique_ptr<TatPascalRefactor> FRefactor;
  // Node data of the nodes that stand for no registry entry.
  std::unique_ptr<TObject> FCategoryData;
  std::unique_ptr<TObject> FMembersData;
};

}  // namespace orv
