// References to components of forms and data modules not made yet: kept when a form is read,
// resolved when the other one is made, and listed, redirected and dropped while they wait.

#include "platform/classes/datamodule.h"
#include "platform/classes/filer.h"
#include "platform/classes/strings.h"
#include "tests/platform/fixtures/filer_fixture.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::fixtures;

namespace global_fixups_test {

// Lets unique_ptr release objects through their own Free instead of a delete expression. A
// unique_ptr holding null skips its deleter, so Free is not called on null here.
struct TFree {
  void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

// A form whose own Link waits for DataModule2.DataSource1 and whose child's for DataModule3.
constexpr const char* FormText =
    "object F: TFixtureRoot\r\n"
    "  Link = DataModule2.DataSource1\r\n"
    "  object C: TFixtureComponent\r\n"
    "    Link = DataModule3.Owner\r\n"
    "  end\r\n"
    "end\r\n";

// The waiting references are kept globally, not in a form, so the tests share them and must leave
// none behind. Forms come from ReadForm, modules from MakeModule or from text, and the name
// helpers turn what is waiting into strings to compare.
class GlobalFixups : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterFilerFixtureClasses();
    RegisterClass(TDataModule::StaticClass());
  }
  // A null instance drops the waiting references of every form, so a test does not start with
  // leftovers of an earlier one.
  void SetUp() override { RemoveFixups(nullptr); }
  void TearDown() override { RemoveFixups(nullptr); }

  // Converts the text to the binary form that ReadComponent takes. A given root is filled in place
  // and stays the caller's; with a null root the component is created, and the caller must own the
  // result.
  static TComponent* ReadText(const char* text, TComponent* root) {
    TMemoryStream stream(ObjectTextToBinary(QString::fromLatin1(text)));
    return stream.ReadComponent(root);
  }
  static TOwned<TFixtureRoot> ReadForm() {
    TOwned<TFixtureRoot> form(new TFixtureRoot(nullptr));
    ReadText(FormText, form.get());
    return form;
  }
  // A module made in code, as a script makes one; its one component named componentName.
  static TOwned<TDataModule> MakeModule(const char* name, const char* componentName) {
    // Nothing is read from a stream here, so the tests call GlobalFixupReferences once the module
    // has its name. The inner component is owned by the module and goes with it.
    TOwned<TDataModule> module(new TDataModule(nullptr));
    module->SetName(QString::fromLatin1(name));
    (new TFixtureComponent(module.get()))->SetName(QString::fromLatin1(componentName));
    return module;
  }
  // A null root asks for the references of all roots, and an empty list gives "".
  static String ReferenceNames(TComponent* root) {
    TStringList names;
    GetFixupReferenceNames(root, &names);
    return names.CommaText();
  }
  static String InstanceNames(TComponent* root, const char* rootName) {
    TStringList names;
    GetFixupInstanceNames(root, QString::fromLatin1(rootName), &names);
    return names.CommaText();
  }
  // Gives "-" for a link that is not set. The cast is unchecked, so pass only components that have
  // the fixture's Link.
  static String LinkName(TComponent* component) {
    TComponent* link = static_cast<TFixtureComponent*>(component)->Link();
    return link ? link->Name() : QStringLiteral("-");
  }
};

// OnReferenceName is asked once per reference, also for one kept for a module not made yet:
// a handler that is not idempotent keeps the name it gave.
TEST_F(GlobalFixups, TheReferenceNameEventIsAskedOncePerReference) {
  TOwned<TFixtureRoot> form(new TFixtureRoot(nullptr));
  TMemoryStream stream(ObjectTextToBinary(QString::fromLatin1(FormText)));
  TReader reader(stream);
  QStringList asked;
  reader.OnReferenceName = [&](TReader&, String& name) {
    asked << name;
    // Deliberately not idempotent: a second call for the same reference would give
    // OtherOtherDataModule2. The prefix lands on the part before the dot, so
    // DataModule2.DataSource1 waits for DataSource1 in OtherDataModule2.
    name = QStringLiteral("Other") + name;
  };
  reader.ReadRootComponent(form.get());
  // Sorted so that the check does not depend on the order in which the references are asked about.
  asked.sort();
  EXPECT_EQ(asked.join(u','), "DataModule2.DataSource1,DataModule3.Owner");
  EXPECT_EQ(ReferenceNames(form.get()), "OtherDataModule2,OtherDataModule3");
  EXPECT_EQ(InstanceNames(form.get(), "OtherDataModule2"), "DataSource1");
}

TEST_F(GlobalFixups, FormLoadsAndItsReferencesAreResolvedWhenTheModuleIsRead) {
  const auto form = ReadForm();
  TComponent* child = form->FindComponent(QStringLiteral("C"));
  EXPECT_EQ(LinkName(form.get()), "-");
  EXPECT_TRUE(form->ComponentState().Contains(csFixups));
  EXPECT_EQ(ReferenceNames(form.get()), "DataModule2,DataModule3");
  // The module name is matched without regard to case.
  EXPECT_EQ(InstanceNames(form.get(), "datamodule2"), "DataSource1");
  EXPECT_EQ(InstanceNames(form.get(), "DataModule3"), "Owner");

  TOwned<TComponent> module2(ReadText("object DataModule2: TDataModule\r\n"
                                      "  object DataSource1: TFixtureComponent\r\n"
                                      "  end\r\n"
                                      "end\r\n",
                                      nullptr));
  // Reading the module was enough to resolve this link; GlobalFixupReferences was not called. The
  // child still waits for DataModule3, so the form keeps csFixups.
  EXPECT_EQ(LinkName(form.get()), "DataSource1");
  EXPECT_EQ(LinkName(child), "-");
  EXPECT_TRUE(form->ComponentState().Contains(csFixups));
  EXPECT_EQ(ReferenceNames(nullptr), "DataModule3");

  const auto module3 = MakeModule("DataModule3", "Table1");
  GlobalFixupReferences();
  // "Owner" stands for the module itself, not for a component inside it: Table1 is there, yet the
  // link is DataModule3. With the last reference resolved, csFixups goes away.
  EXPECT_EQ(LinkName(child), "DataModule3");
  EXPECT_FALSE(form->ComponentState().Contains(csFixups));
  EXPECT_EQ(ReferenceNames(nullptr), "");
}

TEST_F(GlobalFixups, RoutinesListRedirectAndDropWaitingReferences) {
  // Each case acts on a freshly read form with both references waiting, then states what still
  // waits and where the links end up.
  struct Case {
    const char* Name;
    std::function<void(TComponent* form, TComponent* child)> Act;
    const char* Waiting;  // reference names left
    const char* Links;    // F's and C's links once DataModule2 ... 4 exist
  } cases[] = {
      {"nothing", [](TComponent*, TComponent*) {}, "DataModule2,DataModule3",
       "DataSource1 DataModule3"},
      {"redirect", [](TComponent* f, TComponent*) {
         RedirectFixupReferences(f, QStringLiteral("DATAMODULE2"), QStringLiteral("DataModule4"));
       },
       "DataModule4,DataModule3", "DataSource1 DataModule3"},
      {"redirect another root's",
       [](TComponent*, TComponent* c) {
         // References are filed under the form as their root, so naming the child as root matches
         // nothing and both keep waiting for their first modules.
         RedirectFixupReferences(c, QStringLiteral("DataModule2"), QStringLiteral("DataModule4"));
       },
       "DataModule2,DataModule3", "DataSource1 DataModule3"},
      {"remove by name", [](TComponent* f, TComponent*) {
         RemoveFixupReferences(f, QStringLiteral("DataModule3"));
       },
       "DataModule2", "DataSource1 -"},
      {"remove every name", [](TComponent* f, TComponent*) { RemoveFixupReferences(f, {}); }, "",
       "- -"},
      {"remove every root's", [](TComponent*, TComponent*) {
         // A null root applies the name to all roots. RemoveFixups in the next cases goes by the
         // component that holds the reference instead, which is why passing the child there drops
         // its link and leaves the form's.
         RemoveFixupReferences(nullptr, QStringLiteral("DataModule2"));
       },
       "DataModule3", "- DataModule3"},
      {"remove an instance's", [](TComponent*, TComponent* c) { RemoveFixups(c); },
       "DataModule2", "DataSource1 -"},
      {"remove all", [](TComponent*, TComponent*) { RemoveFixups(nullptr); }, "", "- -"},
      {"free the child", [](TComponent*, TComponent* c) { c->Free(); }, "DataModule2",
       "DataSource1 gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto form = ReadForm();
    TComponent* child = form->FindComponent(QStringLiteral("C"));
    c.Act(form.get(), child);
    // Looked up again because one case frees the child; the earlier pointer would then dangle,
    // while this one is null.
    child = form->FindComponent(QStringLiteral("C"));
    EXPECT_EQ(ReferenceNames(nullptr), c.Waiting);
    // After a redirect DataSource1 is listed under DataModule4, so the module made next must carry
    // that name for the link to resolve. In the other cases DataModule2 is made.
    const bool redirected = InstanceNames(form.get(), "DataModule4") == "DataSource1";
    const auto module2 = MakeModule(redirected ? "DataModule4" : "DataModule2", "DataSource1");
    const auto module3 = MakeModule("DataModule3", "Table1");
    GlobalFixupReferences();
    EXPECT_EQ(LinkName(form.get()) + u' ' + (child ? LinkName(child) : QStringLiteral("gone")),
              c.Links);
    // Whatever was not dropped has been resolved by now, so nothing may wait.
    EXPECT_EQ(ReferenceNames(nullptr), "");
  }
}

// Between BeginGlobalLoading and EndGlobalLoading a form that has been read stays in csLoading and
// its loaded notification is held back, so links to modules made meanwhile can be resolved first.
TEST_F(GlobalFixups, GlobalLoadingTellsFormsLoadedTogether) {
  for (const bool notify : {true, false}) {
    SCOPED_TRACE(notify ? "notified" : "ended");
    BeginGlobalLoading();
    const auto form = ReadForm();
    EXPECT_EQ(form->FLoadedCount, 0);
    EXPECT_TRUE(form->ComponentState().Contains(csLoading));
    const auto module3 = MakeModule("DataModule3", "Table1");
    GlobalFixupReferences();
    // Either call delivers the notification. When NotifyGlobalLoading has done it,
    // EndGlobalLoading must not repeat it, so the count is 1 both ways.
    if (notify) NotifyGlobalLoading();
    EndGlobalLoading();
    EXPECT_EQ(form->FLoadedCount, 1);
    EXPECT_EQ(LinkName(form->FindComponent(QStringLiteral("C"))), "DataModule3");
  }
}

}  // namespace global_fixups_test
