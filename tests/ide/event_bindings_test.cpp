// Event bindings of script forms, the component-events list of copied components, and the
// form properties kept in the saved-properties list.

#include "ide/event_bindings.h"

#include "ide/ide_engine.h"
#include "designer/property_model.h"
#include "source/core/scripter.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "tests/ide/ide_fixture.h"
#include "tests/designer/fixtures/property_fixtures.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv::idetest {
namespace {

// Joins the list with '|' so that one comparison checks the lines, their number and their order.
// An empty list gives "", as does a list holding a single empty line.
std::string Lines(const TStrings* AStrings) {
  return AStrings->ToStringList().join(u'|').toStdString();
}

// A designed script form holding a button and an edit.
class EventBindings : public testing::Test {
protected:
  // Runs once before the first test of the suite. The custom properties are registered for the
  // form class and not for one form, so every form a test creates finds them in place.
  static void SetUpTestSuite() {
    RegisterStdControls();
    RegisterCustomFormProperties(TTestScriptForm::StaticClass());
  }

  // The form owns both controls, so freeing the form frees them and the raw pointers need no
  // cleanup. FButton->Parent() is the form, which makes the edit a sibling of the button and not
  // its child.
  EventBindings() {
    FForm = std::make_unique<TTestScriptForm>();
    FForm->SetName(QStringLiteral("Form1"));
    FButton = new TButton(FForm.get());
    FButton->SetName(QStringLiteral("Button1"));
    FButton->SetParent(FForm.get());
    FEdit = new TEdit(FForm.get());
    FEdit->SetName(QStringLiteral("Edit1"));
    FEdit->SetParent(FButton->Parent());
    FList.SetRoot(FForm.get());
  }

  // Points the shared FList at the component before searching, so each call changes what FList
  // shows. A missing property is recorded as a failure but does not stop the test: the caller gets
  // null and must not use it blindly.
  TProperty* Prop(TComponent* AComponent, const char* AName) {
    FList.SetInstance(AComponent);
    TProperty* p = FList.FindProperty(QString::fromLatin1(AName));
    if (!p) ADD_FAILURE() << "no property " << AName;
    return p;
  }
  TStrings* Events() { return FForm->GetSaveEvents(); }
  TStrings* Saved() { return FForm->GetSaveProps(); }

  std::unique_ptr<TTestScriptForm> FForm;
  TButton* FButton;
  TEdit* FEdit;
  // Declared after FForm and therefore destroyed before it, while the form it has as root still
  // exists.
  TPropertyList FList;
};

TEST_F(EventBindings, StoredAsComponentDotEventLines) {
  TProperty* click = Prop(FButton, "OnClick");
  EXPECT_EQ(EventBindingKey(click).toStdString(), "Button1.OnClick");
  // The cast converts the form pointer to its interface base, so both sides of the comparison have
  // the same type.
  EXPECT_EQ(FindScriptBasedForm(click), static_cast<IScriptBasedForm*>(FForm.get()));
  SetEventBinding(click, QStringLiteral("Button1Click"));
  EXPECT_EQ(Lines(Events()), "Button1.OnClick=Button1Click");
  EXPECT_EQ(GetEventBinding(click).toStdString(), "Button1Click");

  TProperty* create = Prop(FForm.get(), "OnCreate");
  // The form is written as Self, not by its name Form1, so renaming the form leaves its own lines
  // valid.
  SetEventBinding(create, QStringLiteral("FormCreate"));
  EXPECT_EQ(Lines(Events()), "Button1.OnClick=Button1Click|Self.OnCreate=FormCreate");

  // A key already in the list has its value replaced where it stands: Button1.OnClick stays first,
  // ahead of Self.OnCreate.
  SetEventBinding(Prop(FButton, "OnClick"), QStringLiteral("OtherClick"));
  EXPECT_EQ(Lines(Events()), "Button1.OnClick=OtherClick|Self.OnCreate=FormCreate");
  SetEventBinding(Prop(FButton, "OnClick"), String());
  EXPECT_EQ(Lines(Events()), "Self.OnCreate=FormCreate") << "an empty handler removes the line";
  // The script form's handlers never reach the live event.
  EXPECT_EQ(FButton->OnClick.Code, nullptr);
}

TEST_F(EventBindings, NothingOutsideAScriptForm) {
  TButton loose(nullptr);
  loose.SetName(QStringLiteral("Loose"));
  TProperty* click = Prop(&loose, "OnClick");
  EXPECT_EQ(FindScriptBasedForm(click), nullptr);
  // With no script form to hold it, the binding is dropped without an error. It reads back empty
  // and the fixture form's list stays at zero lines.
  SetEventBinding(click, QStringLiteral("Handler"));
  EXPECT_EQ(GetEventBinding(click).toStdString(), "");
  EXPECT_EQ(Events()->Count(), 0);
  // A sub-object's property has no component of its own.
  TProperty* fontSize = Prop(FButton, "Font.Size");
  EXPECT_EQ(FindScriptBasedForm(fontSize), nullptr);
  EXPECT_EQ(GetEventBinding(nullptr).toStdString(), "");
}

TEST_F(EventBindings, PurgeDropsBindingsOfComponentsTheFormLost) {
  // Only Gone.OnClick=B names a component the form lacks. Self is matched whatever its case, and
  // lines without a component name before a dot (NoDot, .OnX) are kept, since they cannot be tied
  // to a lost component.
  Events()->SetText(QStringLiteral("Button1.OnClick=A\r\nGone.OnClick=B\r\nself.OnShow=C\r\n"
                                   "Edit1.OnChange=D\r\nNoDot=E\r\n.OnX=F\r\n"));
  PurgeStaleEvents(FForm.get());
  EXPECT_EQ(Lines(Events()), "Button1.OnClick=A|self.OnShow=C|Edit1.OnChange=D|NoDot=E|.OnX=F");
  // Freeing the button takes it out of its owner, so Button1.OnClick, kept by the first purge, is
  // now stale. FButton dangles from here on.
  FButton->Free();
  PurgeStaleEvents(FForm.get());
  EXPECT_EQ(Lines(Events()), "self.OnShow=C|Edit1.OnChange=D|NoDot=E|.OnX=F");
  PurgeStaleEvents(nullptr);
}

TEST_F(EventBindings, ComponentEventsFilledAndReloadedUnderNewNames) {
  SetEventBinding(Prop(FButton, "OnClick"), QStringLiteral("Button1Click"));
  SetEventBinding(Prop(FButton, "OnKeyDown"), QStringLiteral("Button1Key"));
  SetEventBinding(Prop(FEdit, "OnChange"), QStringLiteral("EditChanged"));

  // The form's own bindings unqualified, its children's by name.
  TCompEvents all;
  all.FillEvents(FForm.get());
  EXPECT_EQ(Lines(all.Events()), "");  // the form has no owner: its children are the owner's
  TCompEvents button;
  // Lines of the component itself lose their prefix: Button1.OnClick becomes OnClick. That lets
  // them be loaded into a component of another name.
  button.FillEvents(FButton);
  EXPECT_EQ(Lines(button.Events()), "OnClick=Button1Click|OnKeyDown=Button1Key");

  // Pasted as Button2, with Edit1's binding carried as a child line.
  auto* pasted = new TButton(FForm.get());
  pasted->SetName(QStringLiteral("Button2"));
  auto* pastedEdit = new TEdit(FForm.get());
  pastedEdit->SetName(QStringLiteral("Edit2"));
  button.Events()->Add(QStringLiteral("Edit1.OnChange=EditChanged"));
  TStringList changed;
  // Each entry is old name=new name, so a line carried for Edit1 is loaded as one for Edit2.
  changed.Add(QStringLiteral("Edit1=Edit2"));
  // Unqualified lines go to the pasted button. For Edit1.OnChange the name is first mapped to
  // Edit2, which is then looked up in the button's owner, the form. The new lines are added after
  // the originals, which stay unchanged.
  button.LoadEvents(pasted, &changed);
  EXPECT_EQ(Lines(Events()),
            "Button1.OnClick=Button1Click|Button1.OnKeyDown=Button1Key|Edit1.OnChange=EditChanged|"
            "Button2.OnClick=Button1Click|Button2.OnKeyDown=Button1Key|"
            "Edit2.OnChange=EditChanged");

  // A line naming a component the owner lacks is an error.
  TCompEvents stray;
  // No renaming list is passed below, so the name is looked up as written.
  stray.Events()->Add(QStringLiteral("Nowhere.OnClick=X"));
  EXPECT_EQ(ErrorText([&] { stray.LoadEvents(pasted, nullptr); }),
            "EIDEException: Cannot load the events of component Nowhere: there is no such "
            "component");
  // An event the target does not have is skipped.
  TCompEvents unknown;
  unknown.Events()->Add(QStringLiteral("OnNothing=X"));
  // There is nothing to compare: an exception here would fail the test.
  unknown.LoadEvents(pasted, nullptr);
}

TEST_F(EventBindings, ComponentEventsOfChildren) {
  // A container's children are collected with their names.
  auto* panel = new TTestScriptForm(nullptr);
  std::unique_ptr<TTestScriptForm> owner(panel);
  auto* group = new TScrollBox(panel);
  group->SetName(QStringLiteral("Group"));
  group->SetParent(panel);
  auto* inner = new TButton(panel);
  inner->SetName(QStringLiteral("Inner"));
  // The button is owned by the outer form but parented to the group. Its line is collected through
  // the parent, not the owner.
  inner->SetParent(group);
  TPropertyList list;
  list.SetInstance(inner);
  SetEventBinding(list.FindProperty(QStringLiteral("OnClick")), QStringLiteral("InnerClick"));
  list.SetInstance(group);
  SetEventBinding(list.FindProperty(QStringLiteral("OnResize")), QStringLiteral("GroupResize"));
  TCompEvents events;
  // The container's own lines come first, then those of its children, although the inner button
  // was bound before the group.
  events.FillEvents(group);
  EXPECT_EQ(Lines(events.Events()), "OnResize=GroupResize|Inner.OnClick=InnerClick");
}

TEST_F(EventBindings, CompEventsTravelAsFormText) {
  TIDEEngine engine(nullptr);  // registers the class, so form text can create it
  TCompEvents events;
  events.SetName(QStringLiteral("Events__"));
  events.Events()->Add(QStringLiteral("OnClick=Button1Click"));
  events.Events()->Add(QStringLiteral("Edit1.OnChange=EditChanged"));
  TMemoryStream stream;
  stream.WriteComponent(&events);
  const String text = ObjectBinaryToText(stream.Bytes());
  EXPECT_EQ(text.toStdString(),
            "object Events__: TCompEvents\r\n"
            "  Events.Strings = (\r\n"
            "    'OnClick=Button1Click'\r\n"
            "    'Edit1.OnChange=EditChanged')\r\n"
            "end\r\n");
  TMemoryStream binary(ObjectTextToBinary(text));
  // Read without an owner, so the unique_ptr alone must free the component.
  std::unique_ptr<TComponent> read(binary.ReadComponent(nullptr));
  auto* copy = Is<TCompEvents>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Lines(copy->Events()), "OnClick=Button1Click|Edit1.OnChange=EditChanged");
}

// ---- Custom form properties ----------------------------------------------------------------

TEST_F(EventBindings, FormPropertiesLiveInTheSavedList) {
  FList.SetInstance(FForm.get());
  TProperty* visible = FList.FindProperty(QStringLiteral("Visible"));
  ASSERT_NE(visible, nullptr);
  EXPECT_TRUE(visible->Custom());
  EXPECT_EQ(visible->AsString().toStdString(), "False") << "the real value until one is saved";
  // Makes the live value differ from the one saved next; otherwise the checks could not tell which
  // of the two is being read.
  FForm->SetVisible(true);
  visible->SetStringValue(QStringLiteral("False"));
  EXPECT_EQ(Lines(Saved()), "Visible=False");
  EXPECT_TRUE(FForm->Visible()) << "the designed form stays visible";
  EXPECT_EQ(visible->AsString().toStdString(), "False");
  EXPECT_FALSE(visible->AsBoolean());
  visible->SetAsBoolean(true);
  EXPECT_EQ(Lines(Saved()), "Visible=True") << "Booleans are saved by name";
  FForm->SetVisible(false);

  TProperty* left = FList.FindProperty(QStringLiteral("Left"));
  left->SetStringValue(QStringLiteral("120"));
  EXPECT_EQ(FForm->Left(), 0);
  EXPECT_EQ(left->AsInteger(), 120);
  // A refused value leaves the saved one alone: Left=120 is still in the list checked below, and
  // no WindowState line appears.
  EXPECT_EQ(ErrorText([&] { left->SetStringValue(QStringLiteral("wide")); }),
            "EPropertyException: Invalid property value. 'wide' is not a valid integer value");
  EXPECT_EQ(ErrorText([&] {
              FList.FindProperty(QStringLiteral("WindowState"))
                  ->SetStringValue(QStringLiteral("wsHuge"));
            }),
            "EPropertyException: Invalid property value. 'wsHuge' is not a value of "
            "TWindowState");
  TProperty* active = FList.FindProperty(QStringLiteral("ActiveControl"));
  active->SetStringValue(QStringLiteral("Edit1"));
  // Only the name Edit1 is saved; reading the property as an object resolves it to the component.
  // The live form gets no active control.
  EXPECT_EQ(active->AsObject(), FEdit);
  EXPECT_EQ(FForm->ActiveControl(), nullptr);
  EXPECT_EQ(ErrorText([&] { active->SetStringValue(QStringLiteral("Missing")); }),
            "EPropertyException: Invalid property value. Component 'Missing' not found");
  EXPECT_EQ(Lines(Saved()), "Visible=True|Left=120|ActiveControl=Edit1");
  TStringList values;
  active->ValuesList(&values);
  EXPECT_EQ(Lines(&values), "Button1|Edit1");
}

TEST_F(EventBindings, DialogBorderSavedAndShownAsSingle) {
  FList.SetInstance(FForm.get());
  int recreates = 0;
  // Sits in front of the form's window procedure, counts the requests to recreate the window and
  // passes every message on, so the form behaves as usual.
  struct TRecorder : TObject {
    int* Count;
    TWndMethod Previous;
    void Handle(TMessage& Message) {
      if (Message.Msg == CM_RECREATEWND) ++*Count;
      Previous(Message);
    }
  } recorder;
  recorder.Count = &recreates;
  // Must be taken before WindowProc is replaced, or the recorder would forward messages to itself
  // without end.
  recorder.Previous = FForm->WindowProc;
  FForm->WindowProc = Bind<&TRecorder::Handle>(&recorder);

  TProperty* border = FList.FindProperty(QStringLiteral("BorderStyle"));
  ASSERT_TRUE(border->Custom());
  border->SetStringValue(QStringLiteral("bsDialog"));
  EXPECT_EQ(Lines(Saved()), "BorderStyle=bsDialog");
  // The live form gets bsSingle while the list keeps bsDialog, which is also what the property
  // reads back. A style such as bsToolWindow is applied unchanged.
  EXPECT_EQ(FForm->BorderStyle(), bsSingle);
  EXPECT_EQ(border->AsString().toStdString(), "bsDialog");
  EXPECT_EQ(recreates, 1);
  border->SetStringValue(QStringLiteral("bsToolWindow"));
  EXPECT_EQ(FForm->BorderStyle(), bsToolWindow);
  EXPECT_EQ(ErrorText([&] { border->SetStringValue(QStringLiteral("bsRound")); }),
            "EPropertyException: Invalid property value. 'bsRound' is not a value of "
            "TFormBorderStyle");
  EXPECT_EQ(Lines(Saved()), "BorderStyle=bsToolWindow") << "a refused value is not saved";
  // The recorder is a local and dies before the fixture's form, so the form must stop calling it
  // before the test returns.
  FForm->WindowProc = recorder.Previous;
}

TEST_F(EventBindings, FormPropertiesOfOtherComponentsArePublished) {
  // A control on the form keeps its published Left.
  TProperty* left = Prop(FButton, "Left");
  EXPECT_FALSE(left->Custom());
  // Without a custom property the value goes straight to the control.
  left->SetStringValue(QStringLiteral("33"));
  EXPECT_EQ(FButton->Left(), 33);
  // A plain form class has no custom properties at all.
  TForm plain(nullptr, 0);
  // The registration made for TTestScriptForm does not reach TForm, so Left is the ordinary
  // property here.
  EXPECT_FALSE(Prop(&plain, "Left")->Custom());
}

}  // namespace
}  // namespace orv::idetest

namespace orv::idetest {
namespace {

// The engine purges the active form's bindings; its forms are script forms here.
class EngineBindings : public IdeFixture {
protected:
  // The base fixture is built first, so FScripter already exists. With both settings made, new
  // form units get a TTestScriptForm, which the cast in the test relies on.
  EngineBindings() {
    RegisterScriptBasedFormClass(TTestScriptForm::StaticClass());
    FScripter->SetScriptFormClass(TTestScriptForm::StaticClass());
  }
};

TEST_F(EngineBindings, PurgeOnTheActiveForm) {
  FEngine->NewProject();
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  auto* form = dynamic_cast<TTestScriptForm*>(unit->Form());
  ASSERT_NE(form, nullptr);
  auto* button = new TButton(form);
  button->SetName(QStringLiteral("Button1"));
  form->GetSaveEvents()->SetText(
      QStringLiteral("Button1.OnClick=Button1Click\r\nButton2.OnClick=Gone\r\n"
                     "Self.OnCreate=FormCreate\r\n"));
  // Takes no form: it works on the active one, here that of the unit just created. Button2 was
  // never added to it, so its line goes.
  FEngine->PurgeStaleEvents();
  EXPECT_EQ(Lines(form->GetSaveEvents()), "Button1.OnClick=Button1Click|Self.OnCreate=FormCreate");
  // The engine registers the custom form properties for its scripter's form class.
  FEngine->SetScripter(nullptr);
  // The scripter was cleared just before, so this call really changes it and is not a repeat of
  // the current one.
  FEngine->SetScripter(FScripter.get());
  EXPECT_TRUE(HasCustomProperty(TTestScriptForm::StaticClass(), QStringLiteral("BorderStyle")));
}

}  // namespace
}  // namespace orv::idetest
