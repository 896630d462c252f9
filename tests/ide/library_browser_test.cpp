// The library browser over a scripter's registry: the tree's shape and texts, the default
// filters (hidden classes and members), the four accept events, pruning and sorting.

#include "ide/ide_engine.h"
#include "ide/ide_library_browser.h"
#include "ide/ide_scripter.h"
#include "platform/gui/comctrls_tree.h"
#include "source/core/script_library.h"
#include "source/core/virtual_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace orv::idetest {
namespace {

// Checks the tree that the library browser builds from what a scripter has registered. The sample
// classes and a sample library fill the registry. The fixture then links scripter, engine and
// browser, so data runs from the library's Init through the scripter and the engine into the tree
// nodes when RefreshTree is called. Tests change filters, classes or links first, refresh, and
// then compare node texts, images or counts, mostly through the fixture's text dump and path
// lookup. Expected strings repeat the names and signatures registered in Init, so the two must
// change together.
class TDrillCycle : public TComponent {
  ORV_CLASS(TDrillCycle, TComponent)
public:
  using TComponent::TComponent;
};

class TBoreCycle : public TDrillCycle {
  ORV_CLASS(TBoreCycle, TDrillCycle)
public:
  using TDrillCycle::TDrillCycle;
};

// No published members of its own nor inherited ones.
class TPlainCycle : public TObject {
  ORV_CLASS(TPlainCycle, TObject)
};

}  // namespace

ORV_IMPLEMENT_CLASS(TDrillCycle, "LibraryBrowserTest")
ORV_IMPLEMENT_CLASS(TBoreCycle, "LibraryBrowserTest")
ORV_IMPLEMENT_CLASS(TPlainCycle, "LibraryBrowserTest")

namespace {

double FeedRate = 100;

// Stands in as the body of the registered routines and accessors; the tests look at the
// registrations and never run a script.
void Nothing(void*, TatVirtualMachine*) {}
TMachineProc NoProc() { return TMachineProc(&Nothing, nullptr); }

// A library with a class of its own, and global routines, a constant, a variable and a
// read-only value that the library's default instance carries.
class TatCycleLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatCycleLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  // The refusal test matches this name, and the global functions test checks that it doesn't turn
  // up under Functions.
  static String LibraryName() { return QStringLiteral("Cycles"); }
  void Init() override {
    TatCustomScripter* s = Scripter();
    TatClass* drill = s->DefineClass(TDrillCycle::StaticClass());
    // Two overloads of Create are registered, but the expected tree lists just the one with
    // AOwner.
    drill->DefineMethod("Create", 0, tkClass, TDrillCycle::StaticClass(), NoProc(), true);
    drill->DefineMethod("Create", 1, tkClass, TDrillCycle::StaticClass(), NoProc(), true, 0,
                        "AOwner: TComponent");
    // Spelled in lower case while other names are capitalised, and still expected to be hidden by
    // default, as Destroy is.
    drill->DefineMethod("free", 0, tkNone, nullptr, NoProc());
    drill->DefineMethod("Destroy", 0, tkNone, nullptr, NoProc());
    drill->DefineMethod("Run", 2, tkNone, nullptr, NoProc(), false, 0,
                        "Depth: Double; Pecks: Integer");
    // Lower case on purpose for the sorting check: a case-sensitive sort would put "peck" after
    // "Run", the tree must put it before.
    drill->DefineMethod("peck", 0, tkNone, nullptr, NoProc(), true);
    drill->DefineMethod("Count", 0, tkInteger, nullptr, NoProc(), true);
    drill->DefineProp("Depth", tkFloat, NoProc(), NoProc());
    // The empty setter leaves this property read-only, and the final 1 gives it one index, which
    // the tree shows as "Holes[Index]".
    drill->DefineProp("Holes", tkInteger, NoProc(), {}, nullptr, false, 1);
    s->DefineClass(TBoreCycle::StaticClass());
    s->DefineClass(TPlainCycle::StaticClass());
    s->DefineMethod("Twice", 1, tkInteger, nullptr, NoProc(), false, 0, "X: Integer");
    s->DefineMethod("Beep", 0, tkNone, nullptr, NoProc());
    s->AddConstant("MaxDepth", 5);
    s->AddVariable("FeedRate", FeedRate);
    // With a getter and no setter, this global is expected under Functions as "function Spindle",
    // not under Variables.
    s->DefineProp("Spindle", tkInteger, NoProc());
  }
};

}  // namespace

ORV_IMPLEMENT_CLASS(TatCycleLibrary, "LibraryBrowserTest")

namespace {

// Accept handlers driven by sets of names to refuse.
struct TFilters : public TObject {
  std::set<std::string> Libraries, Classes, Methods, Properties;
  std::string LibrariesAsked;
  void Library(TObject*, const String& ALib, bool& Accept) {
    // Each name is followed by a comma, so a test can search for "Cycles," and match a whole name
    // ending.
    LibrariesAsked += ALib.toStdString() + ",";
    if (Libraries.count(ALib.toStdString())) Accept = false;
  }
  void Class(TObject*, TatClass* AClass, bool& Accept) {
    // Flips the browser's own verdict instead of just refusing, so a listed name that is hidden by
    // default comes into view and a visible one goes away.
    if (Classes.count(AClass->Name().toStdString())) Accept = !Accept;
  }
  void Method(TObject*, TatMethod* AMethod, bool& Accept) {
    // Flipping lets one set test both directions: "free" arrives refused and gets shown, "Run"
    // arrives accepted and gets dropped. The match is case-sensitive and by name alone, so it
    // covers every overload.
    if (Methods.count(AMethod->Name().toStdString())) Accept = !Accept;
  }
  void Property(TObject*, TatProperty* AProp, bool& Accept) {
    if (Properties.count(AProp->Name().toStdString())) Accept = false;
  }
};

class LibraryBrowser : public testing::Test {
protected:
  // The scripter gets its library before the engine is attached, and the browser reaches the
  // scripter only through that engine.
  LibraryBrowser() {
    FScripter = std::make_unique<TIDEScripter>(nullptr);
    FScripter->AddLibrary<TatCycleLibrary>(true);
    FEngine = std::make_unique<TIDEEngine>(nullptr);
    FScripter->SetEngine(FEngine.get());
    FBrowser = std::make_unique<TfmLibraryBrowser>(nullptr);
    FBrowser->SetEngine(FEngine.get());
  }

  // The subtree under the node of that text (a whole path like "Classes/TDrillCycle(...)"),
  // one node a line, children indented by two blanks.
  std::string Tree(const std::string& APath = {}) const {
    TTreeNode* first = FBrowser->TreeView1()->Items()->GetFirstNode();
    if (!APath.empty()) {
      TTreeNode* node = Find(APath);
      // A missing node yields a visible message instead of an empty string, so "" can only mean a
      // node that exists and has no children.
      if (!node) return "(no node " + APath + ")";
      first = node->getFirstChild();
    }
    std::string out;
    Dump(first, 0, out);
    return out;
  }
  // The node at a path of node texts joined by "/".
  TTreeNode* Find(const std::string& APath) const {
    TTreeNode* node = nullptr;
    TTreeNode* level = FBrowser->TreeView1()->Items()->GetFirstNode();
    size_t from = 0;
    while (from < APath.size()) {
      const size_t slash = APath.find('/', from);
      // For the last part slash is npos, and the huge length that results is cut by substr to the
      // end of the path.
      const std::string part = APath.substr(from, slash - from);
      for (node = level; node && node->Text().toStdString() != part;)
        node = node->getNextSibling();
      if (!node) return nullptr;
      level = node->getFirstChild();
      from = slash == std::string::npos ? APath.size() : slash + 1;
    }
    return node;
  }
  static void Dump(TTreeNode* AFirst, int ADepth, std::string& AOut) {
    for (TTreeNode* n = AFirst; n; n = n->getNextSibling()) {
      AOut += std::string(size_t(ADepth) * 2, ' ') + n->Text().toStdString() + "\n";
      Dump(n->getFirstChild(), ADepth + 1, AOut);
    }
  }
  std::string TopLevel() const {
    std::string out;
    for (TTreeNode* n = FBrowser->TreeView1()->Items()->GetFirstNode(); n; n = n->getNextSibling())
      out += n->Text().toStdString() + ",";
    return out;
  }

  // Members are destroyed in reverse order, so the browser goes before the engine and the engine
  // before the scripter.
  std::unique_ptr<TIDEScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  std::unique_ptr<TfmLibraryBrowser> FBrowser;
  TFilters FFilters;
};

// Runs without RefreshTree, so these settings must already hold once the browser is constructed.
TEST_F(LibraryBrowser, WindowIsAStayOnTopToolWindowWithAReadOnlyTree) {
  EXPECT_EQ(FBrowser->Caption().toStdString(), "Library Browser");
  EXPECT_EQ(FBrowser->Width(), 423);
  EXPECT_EQ(FBrowser->Height(), 448);
  EXPECT_EQ(FBrowser->FormStyle(), fsStayOnTop);
  EXPECT_EQ(FBrowser->BorderStyle(), bsSizeToolWin);
  EXPECT_TRUE(FBrowser->TreeView1()->ReadOnly());
  EXPECT_EQ(FBrowser->TreeView1()->Indent(), 19);
}

TEST_F(LibraryBrowser, ClassNodeListsItsMembersSortedWithArgumentsAndTypes) {
  FBrowser->RefreshTree();
  // Name and Tag aren't defined by the library, yet they are listed, and with their types; Depth
  // and Holes show none. Free, Destroy and the Create without arguments must be absent, since the
  // whole text is compared.
  EXPECT_EQ(Tree("Classes/TDrillCycle(TComponent)"),
            "Methods\n"
            "  Count\n"
            "  Create(AOwner: TComponent)\n"
            "  peck\n"
            "  Run(Depth: Double; Pecks: Integer)\n"
            "Properties\n"
            "  Depth\n"
            "  Holes[Index]\n"
            "  Name: string\n"
            "  Tag: Integer\n");
}

TEST_F(LibraryBrowser, NodeImagesTellTheMemberKinds) {
  FBrowser->RefreshTree();
  // For routines the image depends on two things: Run has no result and gives 3, a result adds 2
  // (Twice is 5), and the true flag passed to DefineMethod adds 1 (peck is 4, Count is 6).
  const struct {
    const char* Path;
    int Image;
  } cases[] = {
      {"Classes", 0},
      {"Classes/TDrillCycle(TComponent)", 2},
      {"Classes/TDrillCycle(TComponent)/Methods", 0},
      {"Classes/TDrillCycle(TComponent)/Methods/Run(Depth: Double; Pecks: Integer)", 3},
      {"Classes/TDrillCycle(TComponent)/Methods/peck", 4},
      {"Classes/TDrillCycle(TComponent)/Methods/Count", 6},
      {"Classes/TDrillCycle(TComponent)/Properties/Depth", 7},
      {"Functions/Twice(X: Integer)", 5},
      {"Functions/Beep", 3},
      {"Functions/function Spindle", 5},
      {"Variables/FeedRate", 9},
      {"Constants/MaxDepth = Integer:5", 10},
  };
  for (const auto& c : cases) {
    const TTreeNode* node = Find(c.Path);
    // Must be an ASSERT, because the next line dereferences the node.
    ASSERT_NE(node, nullptr) << c.Path;
    EXPECT_EQ(node->ImageIndex(), c.Image) << c.Path;
  }
}

TEST_F(LibraryBrowser, GlobalMembersGoToFunctionsVariablesAndConstants) {
  FBrowser->RefreshTree();
  const std::string functions = Tree("Functions");
  // The line break in the searched text pins the end of the node text, so nothing may follow the
  // name.
  EXPECT_NE(functions.find("Beep\n"), std::string::npos) << functions;
  EXPECT_NE(functions.find("Twice(X: Integer)\n"), std::string::npos) << functions;
  EXPECT_NE(functions.find("function Spindle\n"), std::string::npos) << functions;
  EXPECT_NE(Tree("Constants").find("MaxDepth = Integer:5\n"), std::string::npos);
  EXPECT_NE(Tree("Variables").find("FeedRate\n"), std::string::npos);
  // The routine that hands out the library object is no function of the script's.
  EXPECT_EQ(functions.find("Cycles"), std::string::npos) << functions;
}

TEST_F(LibraryBrowser, CategoriesComeInTheirOwnOrderAndMembersByNameIgnoringCase) {
  FBrowser->RefreshTree();
  // A result of 0 from rfind with start 0 means the text begins with these two categories; the
  // order of the rest is left open.
  EXPECT_EQ(TopLevel().rfind("Classes,Functions,", 0), 0u) << TopLevel();
  std::string previous;
  for (TTreeNode* n = FBrowser->TreeView1()->Items()->GetFirstNode(); n; n = n->getNextSibling())
    for (TTreeNode* c = n->getFirstChild(); c; c = c->getNextSibling()) {
      const TatMethod* method = FBrowser->MethodOfNode(c);
      const TatClass* cls = FBrowser->ClassOfNode(c);
      const TatProperty* prop = FBrowser->PropertyOfNode(c);
      // Names are compared, not node texts: "function Spindle" has to sort under S, between Beep
      // and Twice.
      const String key = method ? method->Name() : cls ? cls->Name() : prop ? prop->Name() : "";
      // The first child is skipped because previous still holds the last name of the category
      // before. Equal names pass, which overloads need.
      if (c != n->getFirstChild()) {
        EXPECT_LE(QString::fromStdString(previous).compare(key, Qt::CaseInsensitive), 0)
            << previous << " before " << key.toStdString();
      }
      previous = key.toStdString();
    }
}

TEST_F(LibraryBrowser, HiddenClassesNeverAppear) {
  FScripter->Classes()->Add()->SetName(QStringLiteral("TNoRefClass"));
  RegisterScriptBasedFormClass(TBoreCycle::StaticClass());
  FScripter->SetScriptFormClass(TBoreCycle::StaticClass());
  FBrowser->RefreshTree();
  const std::string classes = Tree("Classes");
  EXPECT_EQ(classes.find("TNoRefClass"), std::string::npos);
  EXPECT_EQ(classes.find("TBoreCycle"), std::string::npos);
  // The opening bracket matters: "TPlainCycle(TObject)" is a legitimate text that contains the
  // bare name.
  EXPECT_EQ(classes.find("TObject("), std::string::npos);
  EXPECT_EQ(classes.find("TatCycleLibrary"), std::string::npos);
  EXPECT_EQ(classes.find("TatInternalObject"), std::string::npos);
  // Guards against an empty tree, which would satisfy all the absence checks above.
  EXPECT_NE(classes.find("TDrillCycle(TComponent)"), std::string::npos);
}

TEST_F(LibraryBrowser, AcceptEventsOverruleTheDefaultRules) {
  FFilters.Classes = {"TBoreCycle", "TComponent"};
  FFilters.Methods = {"free", "Run", "Twice"};
  // MaxDepth is a constant, yet it is filtered through the property event, like Holes.
  FFilters.Properties = {"Holes", "MaxDepth"};
  FBrowser->OnAcceptClass = Bind<&TFilters::Class>(&FFilters);
  FBrowser->OnAcceptMethod = Bind<&TFilters::Method>(&FFilters);
  FBrowser->OnAcceptProperty = Bind<&TFilters::Property>(&FFilters);
  FBrowser->RefreshTree();
  const std::string classes = Tree("Classes");
  EXPECT_EQ(classes.find("TComponent("), std::string::npos) << classes;
  // Refusing TComponent removes its own node only; the descendant stays, with the parent's name
  // still in its text.
  const std::string drill = Tree("Classes/TDrillCycle(TComponent)");
  EXPECT_NE(drill.find("free"), std::string::npos) << "a refused Free let through";
  EXPECT_EQ(drill.find("Run("), std::string::npos);
  EXPECT_EQ(drill.find("Holes"), std::string::npos);
  EXPECT_EQ(Tree("Functions").find("Twice"), std::string::npos);
  EXPECT_EQ(Tree("Constants").find("MaxDepth"), std::string::npos);
}

TEST_F(LibraryBrowser, RefusedLibraryTakesItsClassesAndGlobalsAndEmptyGroupsGo) {
  FFilters.Libraries = {"Cycles"};
  FBrowser->OnAcceptLibrary = Bind<&TFilters::Library>(&FFilters);
  FBrowser->RefreshTree();
  EXPECT_NE(FFilters.LibrariesAsked.find("Cycles,"), std::string::npos);
  const std::string all = Tree();
  for (const char* gone : {"TDrillCycle", "Twice", "MaxDepth", "FeedRate", "Spindle"})
    EXPECT_EQ(all.find(gone), std::string::npos) << gone;
  // No category and no member group is left without children.
  for (TTreeNode* n = FBrowser->TreeView1()->Items()->GetFirstNode(); n; n = n->GetNext())
    if (!FBrowser->ClassOfNode(n) && !FBrowser->MethodOfNode(n) && !FBrowser->PropertyOfNode(n)) {
      EXPECT_GT(n->Count(), 0) << n->Text().toStdString();
    }
}

TEST_F(LibraryBrowser, ClassWithoutMembersKeepsNoEmptyGroups) {
  FBrowser->RefreshTree();
  EXPECT_EQ(Tree("Classes/TPlainCycle(TObject)"), "");
  EXPECT_NE(Find("Classes/TPlainCycle(TObject)"), nullptr);
}

TEST_F(LibraryBrowser, NoEngineOrNoScripterGivesAnEmptyTree) {
  FBrowser->RefreshTree();
  // Shows the tree was filled, so the zero counts below prove that a refresh clears old nodes.
  EXPECT_GT(FBrowser->TreeView1()->Items()->Count(), 0);
  FBrowser->SetEngine(nullptr);
  FBrowser->RefreshTree();
  EXPECT_EQ(FBrowser->TreeView1()->Items()->Count(), 0);
  FBrowser->SetEngine(FEngine.get());
  // The engine is attached again and outlives the scripter here, so the refresh meets an engine
  // that has none.
  FScripter.reset();
  FBrowser->RefreshTree();
  EXPECT_EQ(FBrowser->TreeView1()->Items()->Count(), 0);
}

TEST_F(LibraryBrowser, FreedEngineIsForgotten) {
  // Browser and scripter both outlive the engine here, and each must have dropped its pointer
  // before the refresh.
  FEngine.reset();
  EXPECT_EQ(FBrowser->Engine(), nullptr);
  EXPECT_EQ(FScripter->Engine(), nullptr) << "the IDE scripter kept the freed engine";
  FBrowser->RefreshTree();
  EXPECT_EQ(FBrowser->TreeView1()->Items()->Count(), 0);
}

}  // namespace
}  // namespace orv::idetest
