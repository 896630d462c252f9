// The designer's commands in the IDE window, the component chosen with a click on the form or
// in the inspector's picker: each is one undo step under its own name, cut, copy and paste reach
// the designer by keys and by menu, the picker lists what an undo brought back, and a form read
// anew (closed, or undone) lets its components go in whatever order without any reaching the
// designer or the inspector.

#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

enum class TChooser { Form, Picker };

class IdeDesignCommands : public testing::Test {
protected:
  TIDEEngine* Engine() const { return FIDE.Program().Engine(); }
  TIDEInspector* Inspector() const { return FWindow->InspectorForm()->IDEInspector; }
  TIDEComponentComboBox* Picker() const { return FWindow->InspectorForm()->IDEComponentCombo; }
  TdmIDEActions* Actions() const { return FWindow->IDEActions(); }
  TComponent* Find(const char* AName) const {
    return FForm ? FForm->FindComponent(QString::fromLatin1(AName)) : nullptr;
  }
  TButton* Place(const char* AName, int ALeft, int ATop) {
    auto* button = Is<TButton>(UserPlaces(FWindow, TButton::StaticClass(), FForm, {40, 40}));
    if (!button) return nullptr;
    button->SetName(QString::fromLatin1(AName));
    button->SetBounds(ALeft, ATop, 75, 25);
    Engine()->NotifyInspectorChange(QStringLiteral("Left"));  // as typed in the inspector
    return button;
  }
  // Chooses the component by a click on it or through the picker's list.
  void Choose(TChooser AChooser, TControl* AControl) {
    if (AChooser == TChooser::Form) {
      UserClick(AControl, {4, 4});
    } else {
      const int index = Picker()->Items()->IndexOfObject(AControl);
      ASSERT_GE(index, 0) << AControl->Name().toStdString();
      // The picker has the focus its click gave it.
      Picker()->SetFocus();
      Picker()->WidgetItemChosen(index);
    }
    Application->DoApplicationIdle();
    ASSERT_EQ(FDesigner->Component(), AControl);
    ASSERT_EQ(Inspector()->Instance(), AControl);
  }
  // The menu's command, as its item runs it: only while it is enabled.
  bool Menu(TAction* AAction) {
    Actions()->UpdateActions();
    if (!AAction->Enabled()) return false;
    AAction->Execute();
    Application->DoApplicationIdle();
    return true;
  }
  std::string UndoCaption() const {
    Actions()->UpdateActions();
    return Actions()->acUndo->Enabled() ? Actions()->acUndo->Caption().toStdString()
                                        : "(greyed)";
  }
  String FormText() const { return Engine()->ActiveFile()->FormResource(); }
  // A click where the form shows no control: nothing selected.
  void ClickFormBackground() {
    UserClick(FForm, {FForm->ClientWidth() - 5, FForm->ClientHeight() - 5});
    Application->DoApplicationIdle();
  }

  QTemporaryDir FDir;
  TShownIDE FIDE{FDir.path()};
  TIDEEditorForm* FWindow = FIDE.Window();
  TAdvCustomFormDesigner* FDesigner = FIDE.Designer();
  TForm* FForm = UserShowsForm(FWindow, 1);
};

struct TCommandCase {
  const char* Name;
  std::function<bool(IdeDesignCommands&)> Run;  // false when the command could not be given
  const char* Undo;
};
ORV_CASE_PRINTS_ITS_NAME(TCommandCase)

class IdeDesignCommand : public IdeDesignCommands,
                         public testing::WithParamInterface<TCommandCase> {
public:
  bool RunMenu(TAction* TdmIDEActions::*AAction) { return Menu(Actions()->*AAction); }
  using IdeDesignCommands::ClickFormBackground;
};

// Two buttons off the grid, each given the command in turn: each is one step under the
// command's name, and each Undo takes back that one step only, both when the button was
// clicked on the form and when it was chosen in the picker.
TEST_P(IdeDesignCommand, IsOneUndoStepUnderItsName) {
  ASSERT_NE(FForm, nullptr);
  const TCommandCase& c = GetParam();
  for (const TChooser chooser : {TChooser::Form, TChooser::Picker}) {
    SCOPED_TRACE(chooser == TChooser::Form ? "clicked on the form" : "chosen in the picker");
    auto* first = Find("First") ? Is<TButton>(Find("First")) : Place("First", 13, 17);
    auto* second = Find("Second") ? Is<TButton>(Find("Second")) : Place("Second", 43, 67);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const String before = FormText();
    ASSERT_NO_FATAL_FAILURE(Choose(chooser, first));
    ASSERT_TRUE(c.Run(*this));
    EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.Undo);
    const String afterFirst = FormText();
    ASSERT_NO_FATAL_FAILURE(Choose(chooser, Is<TButton>(Find("Second"))));
    ASSERT_TRUE(c.Run(*this));
    EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.Undo);
    ASSERT_TRUE(Menu(Actions()->acUndo));
    EXPECT_EQ(FormText(), afterFirst) << "one Undo takes back the second command only";
    EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.Undo);
    ASSERT_TRUE(Menu(Actions()->acUndo));
    EXPECT_EQ(FormText(), before);
    EXPECT_EQ(SelectionFault(FWindow, FForm), "");
  }
}

const TCommandCase CommandCases[] = {
    {"EditDelete", [](IdeDesignCommands& t) {
       return static_cast<IdeDesignCommand&>(t).RunMenu(&TdmIDEActions::acDeleteControl);
     }, "Delete"},
    {"DeleteKey", [](IdeDesignCommands&) {
       UserKey(Qt::Key_Delete);
       return true;
     }, "Delete"},
    {"EditCut", [](IdeDesignCommands& t) {
       return static_cast<IdeDesignCommand&>(t).RunMenu(&TdmIDEActions::acCutClipboard);
     }, "Cut"},
    {"CtrlX", [](IdeDesignCommands&) {
       UserKey(Qt::Key_X, Qt::ControlModifier);
       return true;
     }, "Cut"},
    {"BringToFront", [](IdeDesignCommands& t) {
       return static_cast<IdeDesignCommand&>(t).RunMenu(&TdmIDEActions::acBringToFront);
     }, "Bring to Front"},
    {"SendToBack", [](IdeDesignCommands& t) {
       return static_cast<IdeDesignCommand&>(t).RunMenu(&TdmIDEActions::acSendToBack);
     }, "Send to Back"},
    {"AlignToGridOfAll", [](IdeDesignCommands& t) {
       auto& command = static_cast<IdeDesignCommand&>(t);
       if (!command.RunMenu(&TdmIDEActions::acSelectAll) ||
           !command.RunMenu(&TdmIDEActions::acAlignToGrid))
         return false;
       command.ClickFormBackground();
       return true;
     }, "Align"},
};

INSTANTIATE_TEST_SUITE_P(Commands, IdeDesignCommand, testing::ValuesIn(CommandCases),
                         test::CaseName());

// Copy puts the chosen button on the clipboard as form text, Paste adds a copy, Cut removes it,
// by keys and by menu, whether the button was clicked or chosen in the picker.
TEST_F(IdeDesignCommands, CutCopyAndPasteReachTheDesignerByKeysAndMenu) {
  ASSERT_NE(FForm, nullptr);
  ASSERT_NE(Place("Source", 13, 17), nullptr);
  int pasted = 0;
  for (const TChooser chooser : {TChooser::Form, TChooser::Picker})
    for (const bool keys : {true, false}) {
      SCOPED_TRACE(std::string(chooser == TChooser::Form ? "clicked" : "picked") +
                   (keys ? ", keys" : ", menu"));
      Clipboard()->SetAsText(QStringLiteral("nothing"));
      ASSERT_NO_FATAL_FAILURE(Choose(chooser, Is<TControl>(Find("Source"))));
      if (keys) UserKey(Qt::Key_C, Qt::ControlModifier);
      else ASSERT_TRUE(Menu(Actions()->acCopyClipboard));
      EXPECT_TRUE(Clipboard()->AsText().contains(QLatin1String("object Source: TButton")))
          << Clipboard()->AsText().toStdString();
      const int count = FForm->ComponentCount();
      if (keys) UserKey(Qt::Key_V, Qt::ControlModifier);
      else ASSERT_TRUE(Menu(Actions()->acPasteClipboard));
      ++pasted;
      EXPECT_GT(FForm->ComponentCount(), count) << "pasted";
      EXPECT_EQ(UndoCaption(), "Undo Paste");
      auto* copy = Is<TControl>(FDesigner->Component());
      ASSERT_NE(copy, nullptr);
      ASSERT_NE(copy, Find("Source"));
      const String copyName = copy->Name();
      ASSERT_NO_FATAL_FAILURE(Choose(chooser, copy));
      if (keys) UserKey(Qt::Key_X, Qt::ControlModifier);
      else ASSERT_TRUE(Menu(Actions()->acCutClipboard));
      EXPECT_EQ(FForm->FindComponent(copyName), nullptr) << "cut";
      EXPECT_TRUE(Clipboard()->AsText().contains(QStringLiteral("object %1: TButton").arg(copyName)));
      EXPECT_EQ(UndoCaption(), "Undo Cut");
    }
  EXPECT_EQ(pasted, 4);
}

// After "Delete Page" and its undo the picker lists the page and its button again.
TEST_F(IdeDesignCommands, ThePickerListsWhatAnUndoBroughtBack) {
  ASSERT_NE(FForm, nullptr);
  auto* pages = Is<TPageControl>(UserPlaces(FWindow, TPageControl::StaticClass(), FForm, {8, 8}));
  ASSERT_NE(pages, nullptr);
  pages->SetBounds(8, 8, 240, 160);
  Engine()->NotifyInspectorChange(QStringLiteral("Width"));
  UserRightClick(pages, {120, 80});
  ASSERT_TRUE(UserChoosesPopupItem(QStringLiteral("New Page")));
  Application->DoApplicationIdle();
  auto* sheet = Is<TTabSheet>(Find("TabSheet1"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(UserPlaces(FWindow, TButton::StaticClass(), sheet, {16, 16}), nullptr);
  UserRightClick(sheet, {100, 80});
  ASSERT_TRUE(UserChoosesPopupItem(QStringLiteral("Delete Page")));
  Application->DoApplicationIdle();
  ASSERT_EQ(Find("TabSheet1"), nullptr);
  ASSERT_TRUE(Menu(Actions()->acUndo));
  for (const char* name : {"TabSheet1", "Button1"}) {
    TComponent* restored = Find(name);
    ASSERT_NE(restored, nullptr) << name;
    EXPECT_GE(Picker()->Items()->IndexOfObject(restored), 0) << name;
  }
}

// ---- A form read anew --------------------------------------------------------------------------

// Freed with the form's other components, it notes what the views still held of the form.
class TTeardownWitness : public TComponent {
  ORV_CLASS(TTeardownWitness, TComponent)
public:
  explicit TTeardownWitness(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTeardownWitness() override;
  static inline TIDEEditorForm* Window = nullptr;
  static inline std::vector<std::string> Faults;
};

ORV_IMPLEMENT_CLASS(TTeardownWitness, "IdeDesignCommandsTest")

TTeardownWitness::~TTeardownWitness() {
  TComponent* form = Owner();
  if (!Window || !form) return;
  TIDEInspector* inspector = Window->InspectorForm()->IDEInspector;
  if (inspector->Root() == form) Faults.push_back(Name().toStdString() + ": inspector root");
  for (int i = 0; i < inspector->InstanceCount(); ++i)
    if (TComponent* c = inspector->Instances(i); c && (c == form || c->Owner() == form))
      Faults.push_back(Name().toStdString() + ": inspector on " + c->Name().toStdString());
  TAdvCustomFormDesigner* designer = Window->IDEActions()->Designer();
  if (designer && designer->ParentForm() == form && designer->ControlCount() > 0)
    Faults.push_back(Name().toStdString() + ": designer selection");
  if (Window->InspectorForm()->IDEComponentCombo->Root() == form)
    Faults.push_back(Name().toStdString() + ": picker");
}

// A unit whose form holds every kind of grid and list with a panel, edit, label, bit button,
// pop-up menu, open dialog and timer, and a witness first and last.
const char* const GridFormText = R"(object GridForm: TScriptForm
  Left = 0
  Top = 0
  Caption = 'GridForm'
  ClientHeight = 500
  ClientWidth = 700
  object WitnessFirst: TTeardownWitness
    Left = 600
    Top = 400
  end
  object Label1: TLabel
    Left = 288
    Top = 80
    Width = 37
    Height = 13
    Caption = 'Label1'
  end
  object Panel1: TPanel
    Left = 16
    Top = 16
    Width = 236
    Height = 100
    PopupMenu = PopupMenu1
    TabOrder = 0
  end
  object Edit1: TEdit
    Left = 288
    Top = 24
    Width = 121
    Height = 21
    TabOrder = 1
  end
  object BitBtn1: TBitBtn
    Left = 288
    Top = 136
    Width = 75
    Height = 25
    NumGlyphs = 2
    TabOrder = 2
  end
  object ListView1: TListView
    Left = 16
    Top = 130
    Width = 200
    Height = 80
    Columns = <
      item
        Caption = 'Part'
      end>
    TabOrder = 3
    ViewStyle = vsReport
  end
  object StringGrid1: TStringGrid
    Left = 16
    Top = 220
    Width = 200
    Height = 100
    PopupMenu = PopupMenu1
    TabOrder = 4
  end
  object DrawGrid1: TDrawGrid
    Left = 230
    Top = 220
    Width = 200
    Height = 100
    TabOrder = 5
  end
  object ListBox1: TListBox
    Left = 440
    Top = 220
    Width = 100
    Height = 100
    Items.Strings = (
      'one'
      'two')
    TabOrder = 6
  end
  object TreeView1: TTreeView
    Left = 16
    Top = 330
    Width = 200
    Height = 100
    TabOrder = 7
  end
  object ComboBox1: TComboBox
    Left = 230
    Top = 330
    Width = 145
    Height = 21
    TabOrder = 8
  end
  object PopupMenu1: TPopupMenu
    Left = 456
    Top = 32
    object PopupMenu1_Item1: TMenuItem
      Caption = 'Copy'
    end
  end
  object OpenDialog1: TOpenDialog
    Left = 528
    Top = 32
  end
  object Timer1: TTimer
    Interval = 500
    Left = 600
    Top = 32
  end
  object WitnessLast: TTeardownWitness
    Left = 600
    Top = 450
  end
end
)";

void WriteText(const String& APath, const char* AText) {
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
}

// With the inspector on each of the form's components in turn (chosen in the picker), the form
// is read anew by an undo and by Close file: its components go without any of them reaching the
// designer, the inspector or the picker, and the views show the form again after the undo.
TEST_F(IdeDesignCommands, AFormReadAnewLetsEveryComponentGoUnseen) {
  RegisterClass(TTeardownWitness::StaticClass());
  TTeardownWitness::Window = FWindow;
  auto forget = ScopeExit([] {
    TTeardownWitness::Window = nullptr;
    TTeardownWitness::Faults.clear();
  });
  const String unit = FDir.filePath(QStringLiteral("GridUnit.psc"));
  WriteText(unit, "{$FORM TGridForm, GridUnit.sfm}\r\n\r\nuses\r\n  Classes, Forms;\r\n\r\nbegin\r\nend;\r\n");
  WriteText(FDir.filePath(QStringLiteral("GridUnit.sfm")), GridFormText);
  TIDEProjectFile* file = Engine()->OpenFile(unit);
  ASSERT_NE(file, nullptr);
  FForm = UserShowsForm(FWindow, file->Index());
  ASSERT_EQ(Engine()->ActiveFile(), file);
  ASSERT_NE(FForm, nullptr);
  QStringList names;
  for (int i = 0; i < Picker()->Items()->Count(); ++i)
    if (auto* c = Is<TComponent>(Picker()->Items()->Objects(i)); c && c != FForm)
      names << c->Name();
  ASSERT_TRUE(names.contains(QStringLiteral("StringGrid1")));
  for (const String& name : names) {
    SCOPED_TRACE(name.toStdString());
    TComponent* chosen = FForm->FindComponent(name);
    ASSERT_NE(chosen, nullptr);
    Picker()->WidgetItemChosen(Picker()->Items()->IndexOfObject(chosen));
    ASSERT_EQ(Inspector()->Instance(), chosen);
    // A step to undo, with the component still chosen.
    Engine()->NotifyInspectorChange(QStringLiteral("Tag"));
    ASSERT_TRUE(Menu(Actions()->acUndo));
    EXPECT_EQ(TTeardownWitness::Faults, std::vector<std::string>{}) << "undone";
    TTeardownWitness::Faults.clear();
    EXPECT_EQ(SelectionFault(FWindow, FForm), "");
    EXPECT_GE(Picker()->Items()->IndexOfObject(FForm->FindComponent(name)), 0);

    Picker()->WidgetItemChosen(Picker()->Items()->IndexOfObject(FForm->FindComponent(name)));
    ASSERT_TRUE(Menu(Actions()->acCloseFile));
    EXPECT_EQ(TTeardownWitness::Faults, std::vector<std::string>{}) << "closed";
    TTeardownWitness::Faults.clear();
    EXPECT_FALSE(file->Visible());
    ASSERT_EQ(Engine()->OpenFile(unit), file);
    FForm = UserShowsForm(FWindow, file->Index());
    ASSERT_NE(FForm, nullptr);
  }
}

}  // namespace
}  // namespace orv::idetest
