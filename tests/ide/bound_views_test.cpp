// The designer, inspector and picker bound to one engine: selections in step, double clicks
// that open handlers, renames that carry the event bindings, the event drop-down, read-only
// while running, undo steps of inspector edits and the clipboard with its "Events__" part.

#include "tests/case_names.h"
#include "tests/ide/bound_views_fixture.h"

#include "designer/design_surface.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_designer.h"
#include "ide/ide_property_grid.h"
#include "platform/classes/strings.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/core/script_based_form.h"
#include "designer/component_editors.h"
#include "ide/ide_palette.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/timer.h"
#include "designer/nonvisual_icons.h"
#include "ide/ide_form_stream.h"
#include "tests/platform/fixtures/error_text.h"

#include <QTest>

namespace orv::idetest {
namespace {

// Sorted, so that a comparison does not depend on the order in which the controls were selected.
std::vector<std::string> InspectedNames(TIDEInspector* AInspector) {
  std::vector<std::string> names;
  for (int i = 0; i < AInspector->InstanceCount(); ++i)
    names.push_back(AInspector->Instances(i)->Name().toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Selection -----------------------------------------------------------------------------

TEST_F(BoundViews, DesignerSelectionReachesInspectorAndPicker) {
  ClickControl(Button1);
  EXPECT_EQ(Inspector->Instance(), Button1);
  EXPECT_EQ(Picker->Instance(), Button1);
  ClickControl(Button2, Qt::ShiftModifier);
  ASSERT_EQ(Designer()->ControlCount(), 2);
  EXPECT_EQ(InspectedNames(Inspector), (std::vector<std::string>{"Button1", "Button2"}));
  // With two controls selected there is no single component to name, so the picker and the engine
  // both report none while the inspector holds both.
  EXPECT_EQ(Picker->Instance(), nullptr);
  EXPECT_EQ(Picker->ItemIndex(), -1);
  EXPECT_EQ(FEngine->SelectedComponent(), nullptr);
  // A click on the form's empty area shows the form in both.
  ClickControl(Form, QPoint(300, 200));
  // The form counts as an empty selection in the designer, yet the inspector still has one
  // instance, the form itself.
  EXPECT_EQ(Designer()->ControlCount(), 0);
  EXPECT_EQ(Inspector->Instance(), Form);
  EXPECT_EQ(Inspector->InstanceCount(), 1);
  EXPECT_EQ(Picker->Instance(), Form);
}

TEST_F(BoundViews, PickerChoiceSelectsEverywhereWithOneNotification) {
  const int button2 = Picker->Items()->IndexOfObject(Button2);
  ASSERT_GE(button2, 0);
  // Opening the unit may have logged selections of its own; only those caused by the choice below
  // are to count.
  Listener.Log.clear();
  Picker->WidgetItemChosen(button2);
  EXPECT_EQ(Designer()->Control(), Button2);
  EXPECT_EQ(Designer()->ControlCount(), 1);
  EXPECT_EQ(Inspector->Instance(), Button2);
  EXPECT_EQ(FEngine->SelectedComponent(), Button2);
  // The choice passes from the picker through the engine to the other views. Exactly one
  // notification shows that no view sends it round again.
  EXPECT_EQ(Listener.Count(ntComponentSelected), 1);
}

TEST_F(BoundViews, InspectorChoiceSelectsInTheDesigner) {
  Inspector->SetInstance(Edit1);
  EXPECT_EQ(Designer()->Control(), Edit1);
  EXPECT_EQ(Picker->Instance(), Edit1);
  // Null in the inspector means nothing is selected: the designer empties and the picker falls
  // back to the form.
  Inspector->SetInstance(nullptr);
  EXPECT_EQ(Designer()->ControlCount(), 0);
  EXPECT_EQ(Picker->Instance(), Form);
}

TEST_F(BoundViews, ANonVisualComponentIsChosenThroughItsIcon) {
  RegisterClass(TTimer::StaticClass());
  // The designer is off while the timer is added and makes the icon for it once it is switched on
  // again.
  Designer()->SetActive(false);
  auto* timer = new TTimer(Form);
  timer->SetName(QStringLiteral("Timer1"));
  // A disabled timer cannot fire while the test processes events.
  timer->SetEnabled(false);
  SetDesignPosition(timer, 300, 200);
  Designer()->SetActive(true);
  TComponentContainer* icon = Designer()->FindComponentContainer(timer);
  ASSERT_NE(icon, nullptr);
  ClickControl(icon);
  // The icon is what was clicked, but the designer reports the component behind it. Control()
  // further down gives the icon instead.
  EXPECT_EQ(Designer()->Component(), timer);
  EXPECT_EQ(Inspector->Instance(), timer);
  EXPECT_EQ(Picker->Instance(), timer);
  // The picker lists the timer, never its icon.
  for (int i = 0; i < Picker->Items()->Count(); ++i)
    EXPECT_EQ(dynamic_cast<TComponentContainer*>(Picker->Items()->Objects(i)), nullptr);
  // Moves the selection off the timer, so that choosing it in the picker is a real change.
  ClickControl(Button1);
  Picker->WidgetItemChosen(Picker->Items()->IndexOfObject(timer));
  EXPECT_EQ(Designer()->Control(), icon);
  EXPECT_EQ(Inspector->Instance(), timer);
  // The icon is the designer's, not part of the form's text.
  EXPECT_FALSE(FEngine->ActiveFile()->FormResource().contains(QLatin1String("Container")));
}

TEST_F(BoundViews, SelectingTheFormClearsTheDesignerSelection) {
  FEngine->SetSelectedComponent(Button1);
  EXPECT_EQ(Designer()->Control(), Button1);
  // Going from Button1 to the form shows that the old selection is dropped, not just left in
  // place. The engine still reports the form as selected although the designer has no control.
  FEngine->SetSelectedComponent(Form);
  EXPECT_EQ(Designer()->ControlCount(), 0);
  EXPECT_EQ(Inspector->Instance(), Form);
  EXPECT_EQ(Picker->Instance(), Form);
  EXPECT_EQ(FEngine->SelectedComponent(), Form);
}

TEST_F(BoundViews, PickerLeavesOutTheDesignersHelpers) {
  for (int i = 0; i < Picker->Items()->Count(); ++i) {
    TObject* entry = Picker->Items()->Objects(i);
    EXPECT_EQ(dynamic_cast<TAdvCustomFormDesigner*>(entry), nullptr);
  }
  // The designer the surface put into the form is among its components.
  EXPECT_EQ(Designer()->Owner(), Form);
}

TEST_F(BoundViews, ClosingTheFormUnitEmptiesTheViews) {
  // Hiding the unit stands for closing it: the surface lets go of the form and the inspector of
  // its instance, so neither holds on to a form that is no longer shown.
  FEngine->ActiveFile()->SetVisible(false);
  EXPECT_EQ(Surface->EditForm(), nullptr);
  EXPECT_EQ(Inspector->Instance(), nullptr);
}

// ---- Default events ------------------------------------------------------------------------

struct TDefaultEventCase {
  const char* Name;
  TScriptLanguage Language;
  const char* Control;  // "" for the form
  // The whole expected text of Events(), as component.event=handler; the form's own events go
  // under Self, whatever its name.
  const char* Binding;
  const char* Handler;  // the declared handler's first line
};
ORV_CASE_PRINTS_ITS_NAME(TDefaultEventCase)

class DefaultEvent : public BoundViews, public testing::WithParamInterface<TDefaultEventCase> {};

TEST_P(DefaultEvent, DoubleClickDeclaresAndBindsTheHandler) {
  const TDefaultEventCase& c = GetParam();
  // The fixture has already opened a Pascal unit with Form1, so a Basic case opens a second unit
  // and Form, Button1 and the others now point into that one.
  if (c.Language == slBasic) OpenFormUnit(slBasic);
  TWinControl* target = Form;
  if (*c.Control) target = Is<TWinControl>(Form->FindComponent(QString::fromLatin1(c.Control)));
  ASSERT_NE(target, nullptr);
  // (300, 200) is clear of the three controls: Button2 ends at x = 175 and Edit1 at y = 85. The
  // click therefore lands on the form itself.
  DoubleClickControl(target, *c.Control ? QPoint(5, 5) : QPoint(300, 200));
  EXPECT_EQ(Inspector->Mode(), imEvents);
  EXPECT_EQ(Events(), c.Binding);
  const std::string source = Source(FEngine->ActiveFile());
  EXPECT_NE(source.find(c.Handler), std::string::npos) << source;
  // The double click also leaves the form for the code, which is why the view is switched back
  // before the second one.
  EXPECT_EQ(FEngine->ActiveFile()->ViewMode(), vmUnit);
  // A second double click shows the same handler without declaring it again.
  FEngine->ActiveFile()->SetViewMode(vmForm);
  DoubleClickControl(target, *c.Control ? QPoint(5, 5) : QPoint(300, 200));
  EXPECT_EQ(Source(FEngine->ActiveFile()), source);
}

// Both languages run through a button, the form and an edit, whose default events are OnClick,
// OnCreate and OnChange. The handler is named after the component and the event without its "On";
// BasicForm expects Form2Create because Form1 belongs to the fixture's Pascal unit. A "|" in the
// handler text separates lines, so "begin||end;" has an empty line in the middle.
INSTANTIATE_TEST_SUITE_P(
    BoundViews, DefaultEvent,
    testing::Values(
        TDefaultEventCase{"PascalButton", slPascal, "Button1", "Button1.OnClick=Button1Click",
                          "procedure Button1Click(Sender: TObject);|begin||end;"},
        TDefaultEventCase{"PascalForm", slPascal, "", "Self.OnCreate=Form1Create",
                          "procedure Form1Create(Sender: TObject);|begin||end;"},
        TDefaultEventCase{"PascalEdit", slPascal, "Edit1", "Edit1.OnChange=Edit1Change",
                          "procedure Edit1Change(Sender: TObject);|begin||end;"},
        TDefaultEventCase{"BasicButton", slBasic, "Button1", "Button1.OnClick=Button1Click",
                          "SUB Button1Click(Sender AS TObject)||END SUB"},
        TDefaultEventCase{"BasicForm", slBasic, "", "Self.OnCreate=Form2Create",
                          "SUB Form2Create(Sender AS TObject)||END SUB"},
        TDefaultEventCase{"BasicEdit", slBasic, "Edit1", "Edit1.OnChange=Edit1Change",
                          "SUB Edit1Change(Sender AS TObject)||END SUB"}),
    test::CaseName());

TEST_F(BoundViews, PreventDefaultEventCreationLeavesEverythingAlone) {
  // With this set, a double click on a control without a binding must not even turn the inspector
  // to its events page.
  FEngine->SetPreventDefaultEventCreation(true);
  const std::string source = Source(FEngine->ActiveFile());
  DoubleClickControl(Button1, QPoint(5, 5));
  EXPECT_EQ(Inspector->Mode(), imProperties);
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(Source(FEngine->ActiveFile()), source);
}

TEST_F(BoundViews, AnExistingBindingIsShownNotRenamed) {
  // DoIt is bound but not declared in the unit. The double click has to declare it under that name
  // and not make up a Button1Click.
  SetEvents("Button1.OnClick=DoIt");
  DoubleClickControl(Button1, QPoint(5, 5));
  EXPECT_EQ(Events(), "Button1.OnClick=DoIt");
  EXPECT_NE(Source(FEngine->ActiveFile()).find("procedure DoIt(Sender: TObject);"),
            std::string::npos);
}

// ---- Renames -------------------------------------------------------------------------------

TEST_F(BoundViews, RenameRewritesTheBindingKeysOfThatComponent) {
  // The keys probe the matching: "button1" differs only in case and is rewritten too, while
  // "Button10" merely starts with the same letters and stays. The handler name Button1Click on the
  // right of the equals sign is not a key, so it stays as well.
  SetEvents("Button1.OnClick=Button1Click|button1.OnEnter=DoEnter|Self.OnCreate=FormCreate|"
            "Button10.OnClick=X");
  Inspector->SetInstance(Button1);
  SetRow("Name", "OkButton");
  EXPECT_EQ(Button1->Name().toStdString(), "OkButton");
  EXPECT_EQ(Events(), "OkButton.OnClick=Button1Click|OkButton.OnEnter=DoEnter|"
                      "Self.OnCreate=FormCreate|Button10.OnClick=X");
}

// A control that still shows its name shows the new one; a caption of its own stays.
TEST_F(BoundViews, ACaptionThatIsTheNameFollowsARename) {
  // Button1 shows its own name and Button2 a text of its own, so the two renames below take the
  // two different paths.
  Button1->SetCaption(QStringLiteral("Button1"));
  Button2->SetCaption(QStringLiteral("Go"));
  Inspector->SetInstance(Button1);
  SetRow("Name", "OkButton");
  EXPECT_EQ(Button1->Caption().toStdString(), "OkButton");
  Inspector->SetInstance(Button2);
  SetRow("Name", "GoButton");
  EXPECT_EQ(Button2->Caption().toStdString(), "Go");
}

struct TRefusedRename {
  const char* Name;
  const char* NewName;
};
ORV_CASE_PRINTS_ITS_NAME(TRefusedRename)

class RefusedRename : public BoundViews, public testing::WithParamInterface<TRefusedRename> {};

TEST_P(RefusedRename, LeavesNameAndKeysAsTheyWere) {
  SetEvents("Button1.OnClick=Button1Click|Edit1.OnChange=Edit1Change");
  Inspector->SetInstance(Button1);
  // The exception comes out of the inspector's SetValue through SetRow. It has to be raised before
  // the component or a key is touched, as the next two checks show.
  EXPECT_THROW(SetRow("Name", GetParam().NewName), Exception);
  EXPECT_EQ(Button1->Name().toStdString(), "Button1");
  EXPECT_EQ(Events(), "Button1.OnClick=Button1Click|Edit1.OnChange=Edit1Change");
}

// Edit1 is the name of another control on the form, and "edit1" clashes with it because names are
// compared without regard to case. "1st" starts with a digit, and an empty name would leave the
// bindings without a key.
INSTANTIATE_TEST_SUITE_P(BoundViews, RefusedRename,
                         testing::Values(TRefusedRename{"Taken", "Edit1"},
                                         TRefusedRename{"NotAnIdentifier", "1st"},
                                         TRefusedRename{"Empty", ""},
                                         TRefusedRename{"ClashingCase", "edit1"}),
                         test::CaseName());

TEST_F(BoundViews, RenamingTheFormKeepsSelfKeysAndFollowsInTheSource) {
  // The form's events are keyed by Self and not by its name, so no line has to change here. The
  // name does appear in the source, through the class name TMainForm.
  SetEvents("Self.OnCreate=FormCreate|Button1.OnClick=Button1Click");
  Inspector->SetInstance(Form);
  SetRow("Name", "MainForm");
  EXPECT_EQ(Form->Name().toStdString(), "MainForm");
  EXPECT_EQ(Events(), "Self.OnCreate=FormCreate|Button1.OnClick=Button1Click");
  EXPECT_NE(Source(FEngine->ActiveFile()).find("TMainForm"), std::string::npos);
}

TEST_F(BoundViews, EmptyingAHandlerRemovesItsLine) {
  // Two buttons share one handler, so the line to remove has to be found by component and event,
  // not by the handler's name.
  SetEvents("Button1.OnClick=Button1Click|Button2.OnClick=Button1Click");
  Inspector->SetInstance(Button1);
  // SetRow looks only among the rows listed at the moment, so the events page has to be up before
  // OnClick is asked for.
  Inspector->SetMode(imEvents);
  SetRow("OnClick", "");
  EXPECT_EQ(Events(), "Button2.OnClick=Button1Click");
}

// ---- Event drop-down, read-only ------------------------------------------------------------

TEST_F(BoundViews, EventDropDownListsTheUnitsRoutinesWithoutTheMainBlock) {
  // Twice has a parameter and a result that do not fit OnClick and is listed all the same, so the
  // list does not filter by signature. The closing begin and end are the main block, which has no
  // name to bind.
  SetSource(FEngine->ActiveFile(),
            "procedure Button1Click(Sender: TObject);\nbegin\nend;\n"
            "function Twice(X): Integer;\nbegin\n  result := X * 2;\nend;\n"
            "begin\nend.\n");
  Inspector->SetInstance(Button1);
  Inspector->SetMode(imEvents);
  const int row = Inspector->IndexOfPropertyName(QStringLiteral("OnClick"));
  ASSERT_GE(row, 0);
  TStringList values;
  Inspector->GetValuesList(row, &values);
  EXPECT_EQ(values.CommaText().toStdString(), "Button1Click,Twice");
}

TEST_F(BoundViews, EventsModeNeedsAnEngineWithAScripter) {
  Inspector->SetInstance(Button1);
  Inspector->SetMode(imEvents);
  EXPECT_GE(Inspector->IndexOfPropertyName(QStringLiteral("OnClick")), 0);
  // The engine drops its inspector, and the inspector loses its engine with it. On the events page
  // a refresh then has no rows to offer, although Button1 is still the instance.
  FEngine->SetInspector(nullptr);
  EXPECT_EQ(Inspector->Engine(), nullptr);
  Inspector->RefreshList();
  EXPECT_EQ(Inspector->PropertyCount(), 0);
}

TEST_F(BoundViews, EveryRowIsReadOnlyWhileAScriptRuns) {
  Inspector->SetInstance(Button1);
  const int caption = Inspector->IndexOfPropertyName(QStringLiteral("Caption"));
  ASSERT_GE(caption, 0);
  EXPECT_FALSE(Inspector->GetReadOnly(caption));
  // Filled inside the run and compared after it. A probe that was never called would leave it
  // empty and fail the comparison as well.
  std::vector<bool> whileRunning;
  RunProbe([&] {
    whileRunning.push_back(Inspector->GetReadOnly(caption));
    Inspector->SetMode(imEvents);
    const int onClick = Inspector->IndexOfPropertyName(QStringLiteral("OnClick"));
    // Takes the OnClick row on the events page; the caption index was found on the properties page
    // and means another row here.
    whileRunning.push_back(Inspector->GetReadOnly(onClick));
    // The "..." button declares nothing while the script runs.
    const std::string source = Source(FEngine->ActiveFile());
    Inspector->CallEditor(onClick);
    whileRunning.push_back(Source(FEngine->ActiveFile()) == source);
  });
  EXPECT_EQ(whileRunning, (std::vector<bool>{true, true, true}));
  // Back to the page on which the caption index was found.
  Inspector->SetMode(imProperties);
  EXPECT_FALSE(Inspector->GetReadOnly(caption));
}

TEST_F(BoundViews, TheFormCannotBeChangedWhileAScriptRuns) {
  // What an IDE scripter tells its engine, this fixture's plain scripter tells through its event.
  struct TForward : TObject {
    TIDEEngine* Engine;
    void Changed(TObject*) { Engine->RunningChanged(); }
  } forward;
  // The scripter keeps a binding to this local object, so the event is cleared at the end of the
  // test, before the object goes out of scope.
  forward.Engine = FEngine.get();
  FScripter->OnRunningChanged = Bind<&TForward::Changed>(&forward);
  ClickControl(Button1);
  const TRect before = Button1->BoundsRect();
  struct TSeen {
    bool Locked = false, Placing = false;
    TRect Bounds;
  } seen;
  // Tries each way of changing the form during the run: a drag of 40 by 30 pixels, the Delete key,
  // and placing a TEdit with a click on the empty area. The results that would not last are noted
  // in seen; the others are read off the form afterwards.
  RunProbe([&] {
    seen.Locked = Designer()->Locked() && Designer()->RunLocked();
    DragControl(Button1, QPoint(5, 5), QPoint(45, 35));
    seen.Bounds = Button1->BoundsRect();
    QTest::keyClick(Button1->Widget(), Qt::Key_Delete);
    Designer()->PlaceComponentClassName(QStringLiteral("TEdit"));
    seen.Placing = Designer()->PlacedComponentClass() != nullptr;
    ClickControl(Form, QPoint(300, 200));
  });
  EXPECT_TRUE(seen.Locked);
  EXPECT_EQ(seen.Bounds, before) << "a drag moved the button during the run";
  EXPECT_FALSE(seen.Placing);
  EXPECT_NE(Form->FindComponent(QStringLiteral("Button1")), nullptr);
  // Edit1 is taken, so an edit placed by the click would have been called Edit2.
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Edit2")), nullptr);
  // Once the run is over the designer works again.
  EXPECT_FALSE(Designer()->Locked());
  // The same drag that did nothing during the run now moves the button, which shows that the lock
  // stopped it and not the gesture itself.
  DragControl(Button1, QPoint(5, 5), QPoint(45, 35));
  EXPECT_NE(Button1->BoundsRect(), before);
  FScripter->OnRunningChanged = {};
}

// ---- Undo ----------------------------------------------------------------------------------

TEST_F(BoundViews, AnInspectorEditIsOneUndoStepNamedAfterTheRow) {
  Inspector->SetInstance(Button1);
  const String before = Button1->Caption();
  Listener.Log.clear();
  SetRow("Caption", "OK");
  EXPECT_EQ(Button1->Caption().toStdString(), "OK");
  // The undo step is named after the row with "Property" added.
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Caption Property");
  EXPECT_TRUE(FEngine->ActiveFile()->Modified());
  EXPECT_EQ(Listener.Count(ntInspectorChanged), 1);
  FEngine->UndoDesigner();
  // Undo reads the form back from its saved state, so the button is looked up again and the
  // fixture's Button1 is not used from here on.
  auto* button = Is<TButton>(Form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption(), before);
  EXPECT_EQ(FEngine->NextRedoDesignerAction().toStdString(), "Caption Property");
}

TEST_F(BoundViews, ADesignerMoveIsAnUndoStepToo) {
  ClickControl(Button1);
  Listener.Log.clear();
  // Nothing is moved here; the designer only reports a change. The text it passes becomes the name
  // of the undo step.
  Designer()->NotifyChange(QStringLiteral("Move"));
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Move");
  EXPECT_EQ(Listener.Count(ntDesignerChanged), 1);
}

// ---- Clipboard -----------------------------------------------------------------------------

TEST_F(BoundViews, CopiedComponentsCarryTheirBindings) {
  // Two bindings belong to the copied button and one to Edit1. Only the first two may show up
  // again under the pasted button's name.
  SetEvents("Button1.OnClick=Button1Click|Button1.OnEnter=DoEnter|Edit1.OnChange=X");
  ClickControl(Button1);
  Designer()->CopyToClipboard();
  const String text = Clipboard()->AsText();
  EXPECT_TRUE(text.startsWith(QLatin1String("object Button1: TButton")));
  EXPECT_TRUE(text.contains(QLatin1String("object Events__: TCompEvents")));
  Designer()->PasteFromClipboard();
  // The pasted button is renamed after its class; its handlers come along.
  ASSERT_NE(Form->FindComponent(QStringLiteral("Button3")), nullptr);
  // Button1 and Button2 are taken, so the pasted button becomes Button3. Its keys carry the new
  // name, while the handler names are kept and shared with the original.
  EXPECT_EQ(Events(), "Button1.OnClick=Button1Click|Button1.OnEnter=DoEnter|Edit1.OnChange=X|"
                      "Button3.OnClick=Button1Click|Button3.OnEnter=DoEnter");
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Paste");
  // No events object stays behind on the form.
  for (int i = 0; i < Form->ComponentCount(); ++i)
    EXPECT_NE(Form->Components(i)->ClassName().toStdString(), "TCompEvents");
}

TEST_F(BoundViews, PastingWithoutTheEventsPartFailsAndPastesNothing) {
  ClickControl(Button1);
  // Counted before the paste, to show that a refused one leaves no half-read component on the
  // form.
  const int before = Form->ComponentCount();
  Clipboard()->SetAsText(QStringLiteral("object Button7: TButton\r\n  Left = 1\r\nend\r\n"));
  EXPECT_EQ(ErrorText([&] { Designer()->PasteFromClipboard(); }),
            "EReadError: Invalid clipboard format. Events not found.");
  EXPECT_EQ(Form->ComponentCount(), before);
  // A second object does not help: neither of the two is the events part, so this text is refused
  // with the same message.
  Clipboard()->SetAsText(QStringLiteral("object Button7: TButton\r\nend\r\n"
                                        "object Button8: TButton\r\nend\r\n"));
  EXPECT_EQ(ErrorText([&] { Designer()->PasteFromClipboard(); }),
            "EReadError: Invalid clipboard format. Events not found.");
  EXPECT_EQ(Form->ComponentCount(), before);
}


// ---- Placing, icons, editors ---------------------------------------------------------------

TEST_F(BoundViews, PlacingAPanelBringsItsUnitIntoTheUsesClause) {
  RegisterExtControls();
  struct TPlaced : TObject {
    std::vector<std::string> Names;
    void Placed(TObject*, TComponent* AComponent) {
      Names.push_back(AComponent->Name().toStdString());
    }
  } placed;
  FEngine->OnComponentPlaced = Bind<&TPlaced::Placed>(&placed);
  // Makes sure that the unit is not in the source beforehand; otherwise finding it after the
  // placing would prove nothing.
  EXPECT_EQ(Source(FEngine->ActiveFile()).find("ExtCtrls"), std::string::npos);
  Designer()->PlaceComponentClass(TPanel::StaticClass());
  // Places the chosen class without a click on the form. That one call yields the host's event,
  // the uses clause, the selection in the inspector and the undo step checked below.
  Designer()->AutoPlaceComponent();
  EXPECT_EQ(placed.Names, (std::vector<std::string>{"Panel1"}));
  EXPECT_NE(Source(FEngine->ActiveFile()).find("ExtCtrls"), std::string::npos);
  EXPECT_EQ(Inspector->Instance(), Form->FindComponent(QStringLiteral("Panel1")));
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Insert");
}

TEST_F(BoundViews, IconsOfRegisteredClassesComeFromTheHost) {
  struct TImages : TObject {
    std::vector<std::string> Asked;
    void Image(TObject*, TIDERegisteredComp* AEntry, TBitmap*, bool& AHandled) {
      Asked.push_back(AEntry->CompClassName().toStdString());
      // Claims the request as answered without drawing anything; the flag is what reaches the
      // caller.
      AHandled = true;
    }
  } images;
  FEngine->OnGetComponentImage = Bind<&TImages::Image>(&images);
  TBitmap bitmap;
  bool handled = false;
  Designer()->GetComponentBitmap(Button1, &bitmap, handled);
  EXPECT_TRUE(handled);
  // The flag is passed by reference and would keep the true of the first call.
  handled = false;
  Designer()->GetComponentBitmap(Form, &bitmap, handled);  // no palette entry
  EXPECT_FALSE(handled);
  // The form has no entry to hand over, so the host was asked once only, for the button.
  EXPECT_EQ(images.Asked, (std::vector<std::string>{"TButton"}));
}

// A component editor that only counts its calls. HasEditor returns true, so that a double click is
// handed to Edit and not to the default event.
class TCountingEditor : public TIDEComponentEditor {
  ORV_CLASS(TCountingEditor, TIDEComponentEditor)
public:
  using TIDEComponentEditor::TIDEComponentEditor;
  // Static, because the editor is registered as a class and the test never holds the instance that
  // gets the call. The test sets it to zero before it counts.
  static inline int Edits = 0;
  bool HasEditor() override { return true; }
  void Edit() override { ++Edits; }
};
ORV_IMPLEMENT_CLASS(TCountingEditor, "IdeTests")

TEST_F(BoundViews, AComponentEditorTakesTheDoubleClick) {
  RegisterComponentEditor(TListBox::StaticClass(), TCountingEditor::StaticClass());
  // The list box is added with the designer off, as the timer was, so that the designer takes it
  // in when it is switched on.
  Designer()->SetActive(false);
  auto* list = new TListBox(Form);
  list->SetName(QStringLiteral("ListBox1"));
  list->SetParent(Form);
  list->SetBounds(200, 60, 100, 80);
  Designer()->SetActive(true);
  const std::string source = Source(FEngine->ActiveFile());
  TCountingEditor::Edits = 0;
  DoubleClickControl(list, QPoint(5, 5));
  EXPECT_EQ(TCountingEditor::Edits, 1);
  // The editor replaces the default event: no binding, no new code and no change of the
  // inspector's page.
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(Source(FEngine->ActiveFile()), source);
  EXPECT_EQ(Inspector->Mode(), imProperties);
}

// ---- Form streams in design ----------------------------------------------------------------

TEST_F(BoundViews, TheFormInDesignIsWrittenWithoutTheDesigner) {
  // The designer is owned by the form like the controls are, so the writer has to leave it out on
  // purpose.
  const String text = FEngine->ActiveFile()->FormResource();
  EXPECT_TRUE(text.contains(QLatin1String("object Button1: TButton")));
  EXPECT_FALSE(text.contains(QLatin1String("TIDEFormDesigner")));
  Inspector->SetInstance(Button1);
  SetRow("Caption", "OK");
  // The edit was made only to have something to undo; undoing it makes the engine read the whole
  // form again.
  FEngine->UndoDesigner();
  // Read back under design, the form keeps its designer active; the views show the form.
  EXPECT_EQ(Inspector->Instance(), Form);
  EXPECT_EQ(Picker->Instance(), Form);
  EXPECT_EQ(Designer()->Owner(), Form);
  EXPECT_TRUE(Designer()->Active());
  EXPECT_EQ(Surface->EditForm(), Form);
  ASSERT_NE(Form->FindComponent(QStringLiteral("Button1")), nullptr);
  FEngine->RedoDesigner();
  // Redo reads the form in once more, so the button is looked up anew.
  auto* button = Is<TButton>(Form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption().toStdString(), "OK");
}

TEST_F(BoundViews, DesignerFormTravelsThroughStringsInBothFormats) {
  // The text form is checked first, and the binary pass then starts from the form that the text
  // pass restored. "TPF0" is the signature at the head of a binary form stream.
  for (TDFMFormat format : {dfmText, dfmBinary}) {
    String saved;
    SaveDesignerToString(Designer(), format, saved);
    if (format == dfmText)
      EXPECT_TRUE(saved.startsWith(QLatin1String("object Form1: TTestScriptForm")));
    else
      EXPECT_TRUE(saved.startsWith(QLatin1String("TPF0")));
    // With the button gone, only the loaded string can bring it back. The pointer is cleared
    // because it would otherwise point to a freed object until the lookup.
    Button1->Free();
    Button1 = nullptr;
    LoadDesignerFromString(Designer(), saved, format);
    Button1 = Is<TButton>(Form->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(Button1, nullptr);
    // Loading replaces what is on the form but must not cost it the designer that did the loading.
    EXPECT_EQ(Designer()->Owner(), Form);
  }
}

// ---- Links ---------------------------------------------------------------------------------

TEST_F(BoundViews, EachSideForgetsAFreedPartner) {
  // The partners go one by one, and after each the engine must have forgotten it and still work
  // with the rest. The fixture's pointers are cleared along the way, as they no longer point to
  // anything.
  Picker->Free();
  Picker = nullptr;
  EXPECT_EQ(FEngine->ComponentCombo(), nullptr);
  EXPECT_EQ(FEngine->SelectedComponent(), Form);
  Inspector->Free();
  Inspector = nullptr;
  EXPECT_EQ(FEngine->Inspector(), nullptr);
  // A selection still works with neither picker nor inspector to show it.
  FEngine->SetSelectedComponent(Button2);
  EXPECT_EQ(FEngine->SelectedComponent(), Button2);
  Surface->Free();
  Surface = nullptr;
  EXPECT_EQ(FEngine->DesignControl(), nullptr);
  EXPECT_EQ(FEngine->Designer(), nullptr);
}

TEST_F(BoundViews, AFreeStandingDesignerServesOnlyWithoutASurface) {
  // It has no owner, so the test frees it itself, while the engine is still there to be told.
  auto* designer = new TIDEFormDesigner(nullptr);
  designer->SetEngine(FEngine.get());
  EXPECT_EQ(FEngine->FormDesigner(), designer);
  // The engine knows both designers now and prefers the one on the surface.
  EXPECT_EQ(FEngine->Designer(), Surface->Designer());
  // Taking the surface away cuts the link on both sides, and the free-standing designer steps in.
  FEngine->SetDesignControl(nullptr);
  EXPECT_EQ(Surface->EditForm(), nullptr);
  EXPECT_EQ(Surface->Engine(), nullptr);
  EXPECT_EQ(FEngine->Designer(), designer);
  // The surface's own designer reports to the surface's engine, this one to its own.
  EXPECT_EQ(designer->CurrentEngine(), FEngine.get());
  EXPECT_EQ(static_cast<TIDEFormDesigner*>(Surface->Designer())->CurrentEngine(), nullptr);
  designer->Free();
  EXPECT_EQ(FEngine->FormDesigner(), nullptr);
}

TEST_F(BoundViews, TheEngineGoingLeavesNoViewPointingAtIt) {
  // The views live on the host form and outlast the engine here, so each has to drop its pointer
  // when the engine goes. The fixture's destructor allows for the empty pointer that this leaves.
  FEngine.reset();
  EXPECT_EQ(Inspector->Engine(), nullptr);
  EXPECT_EQ(Picker->Engine(), nullptr);
  EXPECT_EQ(Surface->Engine(), nullptr);
  EXPECT_EQ(Surface->EditForm(), nullptr);
}

}  // namespace
}  // namespace orv::idetest
