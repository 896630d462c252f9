// The layout file of a designed form: what is written for which control, what loading makes of
// a file, and files that would leave the form half-made.

#include "designer/form_layout.h"
#include "tests/case_names.h"

#include "platform/classes/inifiles.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

// The names of the controls the layout events are given.
struct TLayoutLog : TObject {
  // Bound to both the save and the load event, so Names holds the order in which controls were
  // announced by whichever ran. Sender must be the object handed to TFormLayout as its second
  // argument, not the layout or the form.
  void Logged(TObject* Sender, TComponent* AControl, TCustomIniFile* AIniFile) {
    EXPECT_EQ(Sender, &ExpectedSender);
    EXPECT_NE(AIniFile, nullptr);
    Names << AControl->Name();
  }
  TObject ExpectedSender;
  QStringList Names;
};

class FormLayout : public testing::Test {
protected:
  // Loading finds classes by the name in a section's Class key, so what a test's file names has to
  // be registered first. The fixture classes are registered too, so that TFixtureComponent is a
  // known class that is not a control, a different case from TNoSuchClass.
  FormLayout() {
    RegisterStdControls();
    RegisterClass(TScrollBox::StaticClass());
    fixtures::RegisterFixtureClasses();
    // Controls lying directly on the form are saved with this name as their Parent.
    FForm.SetName(QStringLiteral("Form1"));
    FLayout.OnSaveControl = Bind<&TLayoutLog::Logged>(&FLog);
    FLayout.OnLoadControl = Bind<&TLayoutLog::Logged>(&FLog);
  }
  // The form owns every control placed here, whatever its parent. Controls() walks the form's
  // components and relies on that to find nested controls as well.
  template <class T>
  T* Place(const char* AName, TWinControl* AParent, int ALeft, int ATop, int AWidth,
           int AHeight) {
    auto* control = new T(&FForm);
    control->SetName(QString::fromLatin1(AName));
    control->SetParent(AParent);
    control->SetBounds(ALeft, ATop, AWidth, AHeight);
    return control;
  }
  String File() const { return FDir.filePath(QStringLiteral("layout.ini")); }
  std::string FileText() const {
    QFile file(File());
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
  }
  // The file is opened without text translation, so the \r\n in AText arrives unchanged. It closes
  // when the helper returns, which puts the text on disk before a test loads it. A failed ASSERT
  // leaves only this helper, not the calling test.
  void WriteLayout(const char* AText) {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }
  // Each control of the form as Name:Class@Parent(Left,Top,Width,Height), joined by " ".
  std::string Controls() const {
    QStringList out;
    // The order is that of the form's component list, not of parents or positions.
    for (int i = 0; i < FForm.ComponentCount(); ++i) {
      auto* c = Is<TControl>(FForm.Components(i));
      if (!c) continue;
      // The three strings go in with one call, then each number takes the lowest marker left. A
      // button on Box1 reads Button1:TButton@Box1(10,10,75,25); a control without a parent shows
      // "-".
      out << QStringLiteral("%1:%2@%3(%4,%5,%6,%7)")
                 .arg(c->Name(), c->ClassName(), c->Parent() ? c->Parent()->Name() : "-")
                 .arg(c->Left())
                 .arg(c->Top())
                 .arg(c->Width())
                 .arg(c->Height());
    }
    return out.join(u' ').toStdString();
  }
  QTemporaryDir FDir;
  TForm FForm{nullptr, 0};
  TLayoutLog FLog;
  // Declared last because it is built from the addresses of FForm and FLog, and so is destroyed
  // before them.
  TFormLayout FLayout{&FForm, &FLog.ExpectedSender};
};

TEST_F(FormLayout, SavingWritesEachNamedControlDepthFirst) {
  // This old section is not in the expected text: saving replaces the file's content and does not
  // merge into it.
  WriteLayout("[Gone]\r\nClass=TButton\r\n");
  auto* box = Place<TScrollBox>("Box1", &FForm, 8, 40, 200, 120);
  Place<TButton>("Button1", box, 10, 10, 75, 25);
  Place<TLabel>("Label1", &FForm, 8, 8, 60, 17);
  Place<TEdit>("Edit1", &FForm, 220, 40, 121, 23);
  // An unnamed control is left out with everything on it.
  auto* unnamed = Place<TScrollBox>("", &FForm, 0, 200, 50, 50);
  Place<TButton>("Hidden", unnamed, 0, 0, 10, 10);
  // A component that is no control has no place in the layout.
  (new fixtures::TFixtureComponent(&FForm))->SetName(QStringLiteral("Timer1"));
  FLayout.SaveToFile(File());
  EXPECT_EQ(FileText(),
            "[Label1]\r\nClass=TLabel\r\nParent=Form1\r\nLeft=8\r\nTop=8\r\nWidth=60\r\n"
            "Height=17\r\n\r\n"
            "[Box1]\r\nClass=TScrollBox\r\nParent=Form1\r\nLeft=8\r\nTop=40\r\nWidth=200\r\n"
            "Height=120\r\n\r\n"
            "[Button1]\r\nClass=TButton\r\nParent=Box1\r\nLeft=10\r\nTop=10\r\nWidth=75\r\n"
            "Height=25\r\n\r\n"
            "[Edit1]\r\nClass=TEdit\r\nParent=Form1\r\nLeft=220\r\nTop=40\r\nWidth=121\r\n"
            "Height=23\r\n\r\n");
  // The form is announced first although it gets no section. Label1 precedes Box1 although it was
  // placed later, so the order is not that of creation.
  EXPECT_EQ(FLog.Names.join(u',').toStdString(), "Form1,Label1,Box1,Button1,Edit1");
}

TEST_F(FormLayout, LoadingReplacesTheControlsAndKeepsOtherComponents) {
  // No section names Old, so it must be gone after loading.
  Place<TButton>("Old", &FForm, 0, 0, 10, 10);
  auto* timer = new fixtures::TFixtureComponent(&FForm);
  timer->SetName(QStringLiteral("Timer1"));
  WriteLayout("[Box1]\r\nClass=TScrollBox\r\nParent=Form1\r\nLeft=8\r\nTop=40\r\nWidth=200\r\n"
              "Height=120\r\n"
              // Parented to a control listed after it.
              "[Button1]\r\nClass=TButton\r\nParent=Box2\r\nLeft=10\r\nTop=12\r\n"
              "[Box2]\r\nClass=TScrollBox\r\nParent=Box1\r\nLeft=1\r\nTop=2\r\nWidth=100\r\n"
              "Height=50\r\n"
              // A parent that is no windowed control, or none at all: the form.
              "[Check1]\r\nClass=TCheckBox\r\nParent=Timer1\r\nLeft=5\r\nTop=6\r\nWidth=30\r\n"
              "Height=13\r\n"
              "[Edit1]\r\nClass=TEdit\r\nParent=Nowhere\r\nLeft=220\r\n"
              // Classes that are unknown, or not controls, make nothing.
              "[Mystery1]\r\nClass=TNoSuchClass\r\n"
              "[Fixture1]\r\nClass=TFixtureComponent\r\n"
              "[NoClass]\r\nLeft=1\r\n");
  FLayout.LoadFromFile(File());
  EXPECT_EQ(FForm.FindComponent(QStringLiteral("Timer1")), timer);
  // Keys a section lacks keep the new control's own values.
  const TButton button(nullptr);
  // Fresh controls supply the expected defaults, so no sizes are written out here. Edit1 gives
  // only Left, which leaves Top, Width and Height; Button1 lacks just Width and Height.
  const TEdit edit(nullptr);
  EXPECT_EQ(Controls(),
            QStringLiteral("Box1:TScrollBox@Form1(8,40,200,120) Button1:TButton@Box2(10,12,%1,%2) "
                           "Box2:TScrollBox@Box1(1,2,100,50) Check1:TCheckBox@Form1(5,6,30,13) "
                           "Edit1:TEdit@Form1(220,%3,%4,%5)")
                .arg(button.Width())
                .arg(button.Height())
                .arg(edit.Top())
                .arg(edit.Width())
                .arg(edit.Height())
                .toStdString());
  // Events follow the file's order, Button1 before its parent Box2, and the three sections that
  // make nothing raise none.
  EXPECT_EQ(FLog.Names.join(u',').toStdString(), "Form1,Box1,Button1,Box2,Check1,Edit1");
}

TEST_F(FormLayout, ParentsNamingACycleFallBackToTheForm) {
  WriteLayout("[A]\r\nClass=TScrollBox\r\nParent=B\r\n"
              "[B]\r\nClass=TScrollBox\r\nParent=A\r\n"
              "[C]\r\nClass=TScrollBox\r\nParent=C\r\n");
  // A may go on B, but B on A would then close the loop, so B stays on the form. C names itself
  // and stays there too.
  FLayout.LoadFromFile(File());
  const std::string controls = Controls();
  // Only name, class and parent are compared, since the sections give no bounds.
  EXPECT_NE(controls.find("A:TScrollBox@B"), std::string::npos) << controls;
  EXPECT_NE(controls.find("B:TScrollBox@Form1"), std::string::npos) << controls;
  EXPECT_NE(controls.find("C:TScrollBox@Form1"), std::string::npos) << controls;
}

TEST_F(FormLayout, ASavedLayoutLoadsBackAsItWas) {
  auto* box = Place<TScrollBox>("Box1", &FForm, 8, 40, 200, 120);
  Place<TButton>("Button1", box, 10, 10, 75, 25);
  Place<TEdit>("Edit1", &FForm, 220, 40, 121, 23);
  FLayout.SaveToFile(File());
  const std::string saved = FileText();
  const std::string before = Controls();
  TForm other(nullptr, 0);
  // The name has to match the first form's, as it is written into the Parent keys that are
  // compared below.
  other.SetName(QStringLiteral("Form1"));
  TFormLayout(&other).LoadFromFile(File());
  TFormLayout(&other).SaveToFile(File());
  EXPECT_EQ(FileText(), saved);
  // This reads the file the other form wrote. Loading creates controls in file order, so the
  // comparison also needs them placed above in the order they are saved.
  FLayout.LoadFromFile(File());
  EXPECT_EQ(Controls(), before);
}

struct TBadLayoutCase {
  const char* Name;
  const char* Text;
  // The exception's class and message, in the form ErrorText returns.
  const char* Error;
};
ORV_CASE_PRINTS_ITS_NAME(TBadLayoutCase)

class BadLayout : public FormLayout, public testing::WithParamInterface<TBadLayoutCase> {};

TEST_P(BadLayout, LeavesTheFormAsItWas) {
  Place<TButton>("Keep", &FForm, 1, 2, 3, 4);
  (new fixtures::TFixtureComponent(&FForm))->SetName(QStringLiteral("Timer1"));
  const std::string before = Controls();
  WriteLayout(GetParam().Text);
  EXPECT_EQ(ErrorText([&] { FLayout.LoadFromFile(File()); }), GetParam().Error);
  EXPECT_EQ(Controls(), before);
  // Not even the form's own event was raised before the error.
  EXPECT_TRUE(FLog.Names.isEmpty());
}

// In the first case a good section comes before the bad one, so making controls while still
// checking names would leave Ok behind. In the second, Timer1 is no control and survives loading,
// so its name stays taken.
const TBadLayoutCase BadLayouts[] = {
    {"NotAnIdentifier", "[Ok]\r\nClass=TButton\r\n[2nd Button]\r\nClass=TButton\r\n",
     "EComponentError: '2nd Button' is not a valid component name"},
    {"NameOfAComponentThatStays", "[Timer1]\r\nClass=TButton\r\n",
     "EComponentError: A component named Timer1 already exists"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadLayout, testing::ValuesIn(BadLayouts),
                         test::CaseName());

TEST_F(FormLayout, AFileThatCannotBeWrittenKeepsWhatWasThere) {
  Place<TButton>("Button1", &FForm, 1, 2, 3, 4);
  // Saving does not create the missing folders, so the file cannot be created.
  const String missing = FDir.filePath(QStringLiteral("no/such/folder/layout.ini"));
  const std::string error = ErrorText([&] { FLayout.SaveToFile(missing); });
  // Only the 14 characters of "EFCreateError:" are compared; the message after them is left open.
  EXPECT_EQ(error.substr(0, 14), "EFCreateError:") << error;
  EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
}  // namespace orv
