// The application object's help requests, top-most handling, pop-up list, handle events and
// program-wide shortcuts, and the form's glass frame, popup parent and drop target.

#include "platform/classes/lists.h"
#include "platform/gui/actions.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/forms.h"
#include "platform/gui/glass_frame.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/shell.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// Answers help requests as told and notes what it was asked; gives handles; counts clicks.
class THelpAnswers : public TComponent {
  ORV_CLASS(THelpAnswers, TComponent)
public:
  // Notes the flag and section of each change and leaves the int32_t& argument as it came, so the
  // caller's own value stands.
  void SettingChanged(TObject*, int Flag, const String& Section, int32_t&) {
    Settings.push_back({Flag, Section});
  }
  std::vector<std::pair<int, String>> Settings;
  // Notes the request before answering it, so a refused one is on record too. The two answers are
  // separate: CallHelp says whether the help is still to be opened, while the return value is what
  // the help call reports when it is not.
  bool Answer(uint16_t Command, THelpEventData Data, bool& CallHelp) {
    Asked.push_back({Command, Data});
    CallHelp = CallTheHelp;
    return Handled;
  }
  // The number belongs to no window here; the test only compares it with what MainFormHandle
  // returns.
  void GiveHandle(HWND& Handle) { Handle = 4242; }
  void Count(TObject*) { ++Counted; }
  int Counted = 0;
  // The data is kept in its own type, not as an int, so that a test can see whether its upper bits
  // were lost on the way.
  std::vector<std::pair<uint16_t, THelpEventData>> Asked;
  bool CallTheHelp = true;
  bool Handled = false;
};
ORV_IMPLEMENT_CLASS(THelpAnswers, "Tests")

class ApplicationHelp : public ::testing::Test {
protected:
  // The pointer to the recorder is taken before the move, because the scope owns the shell from
  // then on. FShell is therefore only borrowed and must not be used once FScope has gone.
  void SetUp() override {
    auto shell = std::make_unique<TRecordingShell>();
    FShell = shell.get();
    FScope = std::make_unique<TShellProviderScope>(std::move(shell));
    FOldHelpFile = Application->HelpFile();
  }
  // Application outlives each test, while OnHelp may be bound to FAnswers, a member of this
  // fixture. The handler has to be unbound here, before the fixture and its members are destroyed,
  // and the help file put back for later tests.
  void TearDown() override {
    Application->OnHelp = {};
    Application->SetHelpFile(FOldHelpFile);
  }
  TRecordingShell* FShell = nullptr;
  std::unique_ptr<TShellProviderScope> FScope;
  String FOldHelpFile;
  THelpAnswers FAnswers;
};

// The place asked for becomes the fragment of the file name: context 12 gives "#12", and the jump
// to "topic one" gives "#topic%20one" with the space percent-encoded. The table of contents adds
// no fragment. The file need not exist, since the requests are read back from the recorder.
TEST_F(ApplicationHelp, OpensTheHelpFileAtThePlaceAsked) {
  Application->SetHelpFile(QStringLiteral("/doc/help.html"));
  EXPECT_TRUE(Application->HelpContext(12));
  EXPECT_TRUE(Application->HelpJump(QStringLiteral("topic one")));
  EXPECT_TRUE(Application->HelpShowTableOfContents());
  // An ASSERT, as the lines below index the list and would read past its end if a request were
  // absent.
  ASSERT_EQ(FShell->Requests.size(), 3u);
  EXPECT_EQ(FShell->Requests[0].FileName.toStdString(), "/doc/help.html#12");
  EXPECT_EQ(FShell->Requests[1].FileName.toStdString(), "/doc/help.html#topic%20one");
  EXPECT_EQ(FShell->Requests[2].FileName.toStdString(), "/doc/help.html");
}

// An empty name counts as no help file: the calls return false and no request gets as far as the
// shell.
TEST_F(ApplicationHelp, WithoutAHelpFileNothingOpens) {
  Application->SetHelpFile({});
  EXPECT_FALSE(Application->HelpContext(3));
  EXPECT_FALSE(Application->HelpKeyword(QStringLiteral("x")));
  EXPECT_TRUE(FShell->Requests.empty());
}

// Help opens documents only: a program named as the help file, by path or along PATH, is never
// started, and what is opened goes as a document.
TEST_F(ApplicationHelp, AProgramAsTheHelpFileIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String program = dir.filePath(QStringLiteral("help.sh"));
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\ntouch started\n");
  file.close();
  // The execute permission is what makes the script a program. Without it the path would name an
  // ordinary file and the refusal below would show nothing.
  ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
  // The launcher gets no execute permission, so its being a desktop entry has to be enough for the
  // refusal.
  QFile launcher(dir.filePath(QStringLiteral("help.desktop")));
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
  launcher.write("[Desktop Entry]\nType=Application\nExec=touch started\n");
  launcher.close();
  // One program in three spellings plus the launcher: a full path, a bare name found along PATH, a
  // file URL, and a .desktop file. Each is tried through all three help calls, so no call can skip
  // the check.
  for (const String& help : {program, String(QStringLiteral("sh")),
                             QUrl::fromLocalFile(program).toString(), launcher.fileName()}) {
    Application->SetHelpFile(help);
    EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0)) << help.toStdString();
    EXPECT_FALSE(Application->HelpContext(12)) << help.toStdString();
    EXPECT_FALSE(Application->HelpKeyword(QStringLiteral("x"))) << help.toStdString();
  }
  EXPECT_TRUE(FShell->Requests.empty());
  // The same recorder then takes a request for a document, which shows that the empty list above
  // came from the refusals and not from a shell that records nothing.
  Application->SetHelpFile(QStringLiteral("/doc/help.html"));
  EXPECT_TRUE(Application->HelpShowTableOfContents());
  ASSERT_EQ(FShell->Requests.size(), 1u);
  EXPECT_TRUE(FShell->Requests[0].DocumentOnly);
}

// The desktop shell itself never starts a program for a request that is for a document.
TEST(Shell, ADocumentRequestStartsNoProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("run.sh")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script leaves its trace beside itself, run.sh.started next to run.sh, because $0 carries
  // its path. The check thus finds it whatever folder the script might be started in.
  file.write("#!/bin/sh\ntouch \"$0.started\"\n");
  file.close();
  ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
  TShellRequest request;
  request.FileName = file.fileName();
  request.DocumentOnly = true;
  OpenThroughDesktop(request);
  // A started process would run on its own after the call returns, so the test gives it 300 ms to
  // leave its trace. Checking at once could pass even if the script had been started.
  QTest::qWait(300);
  EXPECT_FALSE(QFile::exists(file.fileName() + QStringLiteral(".started")));
}

// What opening a name would run: programs however they are named, and desktop launchers.
TEST(Shell, RunsAProgramKnowsProgramsFromDocuments) {
  // Both files are empty: they differ in name and execute permission, not in content.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile program(dir.filePath(QStringLiteral("run.sh")));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
  QFile document(dir.filePath(QStringLiteral("help.html")));
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.close();
  const String programUrl = QUrl::fromLocalFile(program.fileName()).toString();
  // The fragment has to come off a file URL before the file is looked at, or "run.sh#topic" would
  // name no file and pass for a document. The https address ends in .sh yet runs nothing here, and
  // a folder is no program although folders normally carry execute permission as well.
  const struct {
    String Name;
    bool Runs;
  } cases[] = {
      {program.fileName(), true},
      {QStringLiteral("run.sh"), false},  // not in the current folder
      {QStringLiteral("sh"), true},
      {programUrl, true},
      {programUrl + QStringLiteral("#topic"), true},
      {dir.filePath(QStringLiteral("any.desktop")), true},
      {document.fileName(), false},
      {QUrl::fromLocalFile(document.fileName()).toString() + QStringLiteral("#topic"), false},
      {QStringLiteral("https://example.org/help.sh"), false},
      {dir.path(), false},
  };
  // The second argument is the folder a relative name is looked up in. It is empty here, so
  // "run.sh" finds nothing; given the folder of the script, the same name is a program.
  for (const auto& c : cases)
    EXPECT_EQ(RunsAProgram(c.Name, String()), c.Runs) << c.Name.toStdString();
  EXPECT_TRUE(RunsAProgram(QStringLiteral("run.sh"), dir.path()));
}

TEST_F(ApplicationHelp, TheHandlerMayKeepTheHelpShut) {
  Application->SetHelpFile(QStringLiteral("/doc/help.html"));
  Application->OnHelp = Bind<&THelpAnswers::Answer>(&FAnswers);
  // With CallHelp set to false the handler's return value becomes the result of the call: true for
  // the first, false for the second. Neither reaches the shell.
  FAnswers.CallTheHelp = false;
  FAnswers.Handled = true;
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 77));
  FAnswers.Handled = false;
  EXPECT_FALSE(Application->HelpContext(5));
  EXPECT_TRUE(FShell->Requests.empty());
  // HelpContext passes through the same handler as HelpCommand, hence two entries for the two
  // calls.
  ASSERT_EQ(FAnswers.Asked.size(), 2u);
  EXPECT_EQ(FAnswers.Asked[0].first, HELP_CONTEXT);
  EXPECT_EQ(FAnswers.Asked[0].second, 77);
  // Data keeps its 64 bits.
  FAnswers.Asked.clear();
  // Bit 40 lies above the lower 32, so a narrowing anywhere on the way would turn the value into
  // 0. The 1 is cast before the shift because shifting a plain int that far is undefined.
  Application->HelpCommand(HELP_CONTEXT, THelpEventData(1) << 40);
  EXPECT_EQ(FAnswers.Asked.at(0).second, THelpEventData(1) << 40);
}

TEST(Application, NormalizingTopMostsStepsThemBackUntilTheOutermostRestore) {
  TForm form(nullptr);
  form.SetFormStyle(fsStayOnTop);
  form.Show();
  // Looks at the flags of the Qt window itself, not at FormStyle, so it tells what the window
  // really does at that moment.
  auto onTop = [&] {
    return form.Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
  EXPECT_TRUE(onTop());
  // Both calls add to one count, which now stands at 2. The first restore brings it to 1 and the
  // form stays back; the second brings it to 0 and the form is on top again.
  Application->NormalizeTopMosts();
  Application->NormalizeAllTopMosts();
  EXPECT_FALSE(onTop());
  Application->RestoreTopMosts();
  EXPECT_FALSE(onTop());
  Application->RestoreTopMosts();
  EXPECT_TRUE(onTop());
  // An unmatched restore changes nothing.
  Application->RestoreTopMosts();
  EXPECT_TRUE(onTop());
}

TEST(Application, PopupFormsTakeTheLowestFreeSlotAndLeaveWhenFreed) {
  // On the heap, because it has to be deleted while the other two forms are still in the list.
  auto* a = new TForm(nullptr);
  TForm b(nullptr), c(nullptr);
  EXPECT_EQ(Application->AddPopupForm(a), 0);
  EXPECT_EQ(Application->AddPopupForm(&b), 1);
  // Adding a form that is already listed returns the slot it has, and takes no second one.
  EXPECT_EQ(Application->AddPopupForm(a), 0);
  delete a;
  EXPECT_EQ(Application->PopupFormCount(), 1);
  // Slot 0 came free with the deleted form while b still holds slot 1, so c gets 0 and not 2.
  EXPECT_EQ(Application->AddPopupForm(&c), 0);
  Application->RemovePopupForm(&b);
  Application->RemovePopupForm(&c);
  EXPECT_EQ(Application->PopupFormCount(), 0);
}

// A form standing alone with ParentFont takes the application's DefaultFont, and follows it,
// with its own controls that take their parent's font; other forms keep theirs.
TEST(Application, FormsWithParentFontFollowTheDefaultFont) {
  TFont saved;
  saved.Assign(Application->DefaultFont());
  // Puts the shared default font back even when the test ends early. Locals are destroyed in
  // reverse order, so this runs after the forms below have gone and while saved still exists.
  const auto restore = ScopeExit([&saved] { Application->DefaultFont()->Assign(&saved); });
  TForm follows(nullptr), keeps(nullptr);
  auto* label = new TLabel(&follows);
  label->SetParent(&follows);
  follows.SetParentFont(true);
  // Setting a size gives this form a font of its own, which makes it the one that must not follow.
  keeps.Font()->SetSize(9);
  Application->DefaultFont()->SetSize(17);
  Application->DefaultFont()->SetName(QStringLiteral("Serif"));
  EXPECT_EQ(follows.Font()->Size(), 17);
  EXPECT_EQ(follows.Font()->Name(), "Serif");
  EXPECT_EQ(label->Font()->Size(), 17);
  EXPECT_TRUE(follows.ParentFont());
  EXPECT_EQ(keeps.Font()->Size(), 9);
  // Made afterwards, a form with ParentFont takes the font as it is now.
  TForm later(nullptr);
  later.SetParentFont(true);
  EXPECT_EQ(later.Font()->Size(), 17);
  // A font of its own ends the following.
  follows.Font()->SetSize(11);
  EXPECT_FALSE(follows.ParentFont());
  Application->DefaultFont()->SetSize(20);
  EXPECT_EQ(follows.Font()->Size(), 11);
}

// The desktop's font or colours changing reach OnSettingChange, as the system's broadcast.
TEST(Application, DesktopFontAndColourChangesFireOnSettingChange) {
  THelpAnswers answers;
  Application->OnSettingChange = Bind<&THelpAnswers::SettingChanged>(&answers);
  const QFont font = QApplication::font();
  const QPalette palette = QApplication::palette();
  {
    // The restoring changes font and palette again while the handler is still bound, so it may add
    // entries of its own. That is why the test asks for at least two entries and compares just the
    // first two. The inner block ends before the ASSERT, so the settings are back whatever it
    // finds.
    const auto restore = ScopeExit([&] {
      QApplication::setFont(font);
      QApplication::setPalette(palette);
      Application->OnSettingChange = {};
    });
    QFont larger = font;
    // Five points more guarantee a font that differs from the current one; setting an equal font
    // need not count as a change.
    larger.setPointSize(font.pointSize() + 5);
    QApplication::setFont(larger);
    QPalette other = palette;
    other.setColor(QPalette::Window, Qt::darkBlue);
    QApplication::setPalette(other);
  }
  ASSERT_GE(answers.Settings.size(), 2u);
  // The entries come in the order of the changes above, font first and palette second.
  EXPECT_EQ(answers.Settings[0], std::make_pair(0x2A, String("WindowMetrics")));
  EXPECT_EQ(answers.Settings[1], std::make_pair(0, String("ImmersiveColorSet")));
}

TEST(Application, HandleEventsMayReplaceTheHandles) {
  THelpAnswers answers;
  Application->OnGetMainFormHandle = Bind<&THelpAnswers::GiveHandle>(&answers);
  EXPECT_EQ(Application->MainFormHandle(), 4242);
  // answers is a local and Application lives on, so the binding must not outlast this test.
  Application->OnGetMainFormHandle = {};
}

TEST(Forms, GlassFrameReachesIntoTheClientArea) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  auto* top = new TButton(&form);
  top->SetParent(&form);
  // The button covers heights 5 to 25, inside the 30 pixels of glass set below; the middle one
  // covers 40 to 60 and lies clear of them.
  top->SetBounds(50, 5, 40, 20);
  auto* middle = new TButton(&form);
  middle->SetParent(&form);
  middle->SetBounds(50, 40, 40, 20);
  TGlassFrame* glass = form.GlassFrame();
  glass->SetTop(30);
  // A margin alone extends nothing: until Enabled is set the frame reaches no control, whatever
  // Top says.
  EXPECT_FALSE(glass->FrameExtended());
  EXPECT_FALSE(glass->IntersectsControl(top));
  glass->SetEnabled(true);
  EXPECT_TRUE(glass->FrameExtended());
  EXPECT_TRUE(glass->IntersectsControl(top));
  EXPECT_FALSE(glass->IntersectsControl(middle));
  // As a sheet the glass covers the whole client area, so the margin of 30 no longer decides and
  // the middle button is reached too.
  glass->SetSheetOfGlass(true);
  EXPECT_TRUE(glass->IntersectsControl(middle));
  TForm other(nullptr);
  // The assignment carries over the sheet setting and the margins to the other form's frame.
  other.SetGlassFrame(glass);
  EXPECT_TRUE(other.GlassFrame()->SheetOfGlass());
  EXPECT_EQ(other.GlassFrame()->Top(), 30);
}

TEST(Forms, PopupParentIsForgottenWhenItGoes) {
  TForm popup(nullptr);
  auto* owner = new TForm(nullptr);
  // The parent is given by its window handle and found again as a form. Naming one this way also
  // switches PopupMode to pmExplicit.
  popup.RecreateAsPopup(owner->Handle());
  EXPECT_EQ(popup.PopupParent(), owner);
  EXPECT_EQ(popup.PopupMode(), pmExplicit);
  // Deleting the parent has to clear the reference in the popup, which would otherwise point to a
  // freed form. A handle of 0 afterwards means no parent.
  delete owner;
  EXPECT_EQ(popup.PopupParent(), nullptr);
  popup.RecreateAsPopup(0);
  EXPECT_EQ(popup.PopupParent(), nullptr);
}

TEST(Forms, DropTargetLetsTheWindowAcceptDrops) {
  TForm form(nullptr);
  form.SetDropTarget(true);
  // The window is asked for after the property is set, then the property is changed with the
  // window in place, so both orders are covered.
  form.HandleNeeded();
  EXPECT_TRUE(form.Widget()->acceptDrops());
  form.SetDropTarget(false);
  EXPECT_FALSE(form.Widget()->acceptDrops());
}

TEST(Forms, AModalFormGivesTheFocusBackToTheFormItTookItFrom) {
  TForm before(nullptr), modal(nullptr);
  Screen->SetFocusedForm(&before);
  // Starts at -1, which no count can be, so a callback that never ran is told apart from an empty
  // list.
  int seen = -1;
  TCustomForm* focusedInside = nullptr;
  // Queued before ShowModal because that call does not return until the form closes. The callback
  // runs inside the modal loop, looks at Screen there, and ends the loop by setting the modal
  // result.
  QTimer::singleShot(0, [&] {
    seen = Screen->SaveFocusedList()->Count();
    focusedInside = Screen->FocusedForm();
    modal.SetModalResult(mrOk);
  });
  EXPECT_EQ(modal.ShowModal(), mrOk);
  // While the modal form is up the earlier form sits in the saved list as its one entry; closing
  // takes it out and gives it the focus again.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(focusedInside, &modal);
  EXPECT_EQ(Screen->FocusedForm(), &before);
  EXPECT_EQ(Screen->SaveFocusedList()->Count(), 0);
  // Screen outlives the local forms, so it must not keep one of them as the focused form.
  Screen->SetFocusedForm(nullptr);
}

// Notes every key offered to the program's shortcut handlers and takes the one it is told to;
// notes the keys that reach an edit.
class TProgramKeys : public TComponent {
  ORV_CLASS(TProgramKeys, TComponent)
public:
  using TComponent::TComponent;
  // Rebuilds the key as a shortcut from its code and the modifiers held in KeyData, so that it can
  // be compared with values made by ShortCut. Every key is noted, taken or not.
  void Offered(TWMKey& Msg, bool& Handled) {
    Keys.push_back(ShortCut(Msg.CharCode, KeyDataToShiftState(Msg.KeyData)));
    Handled = Keys.back() == Takes;
  }
  // Leaves Key unchanged, so the edit goes on to handle the key as usual.
  void EditKey(TObject*, uint16_t& Key, TShiftState Shift) {
    EditKeys.push_back(ShortCut(Key, Shift));
  }
  void EditChar(TObject*, QChar& Key) { EditChars += Key; }
  void Execute(TObject*) { ++Executed; }
  std::vector<TShortCut> Keys, EditKeys;
  String EditChars;
  TShortCut Takes = 0;
  int Executed = 0;
};

ORV_IMPLEMENT_CLASS(TProgramKeys, "Tests")

// A key the window it is pressed in takes for nothing of its own goes to the program's
// shortcut handlers: the form's own actions come first, a key a handler takes goes no further,
// and a window that is no form (a message box) offers its keys too.
TEST(Application, KeysNoWindowTakesGoToTheProgramsShortCutHandlers) {
  // Declared before the form, so it is destroyed after it: the edit and the action hold events
  // bound to this object.
  TProgramKeys keys(nullptr);
  // Kept in a variable because the removal at the end has to name the same handler that was added.
  const TShortCutEvent handler = Bind<&TProgramKeys::Offered>(&keys);
  Application->AddShortCutHandler(handler);
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->OnKeyDown = Bind<&TProgramKeys::EditKey>(&keys);
  auto* list = new TActionList(&form);
  auto* own = new TAction(&form);
  own->SetShortCut(ShortCut(VK_F2, {ssCtrl}));
  own->OnExecute = Bind<&TProgramKeys::Execute>(&keys);
  own->SetActionList(list);
  form.Show();
  edit->SetFocus();
  QApplication::processEvents();
  // The keys are sent to the window and not to the edit, so Qt finds the focused widget by itself,
  // as it does for a key from the keyboard. The window handle exists only once the window has been
  // created.
  QWindow* window = form.Widget()->windowHandle();
  ASSERT_NE(window, nullptr);

  const TShortCut ctrlF2 = ShortCut(VK_F2, {ssCtrl}), ctrlF3 = ShortCut(VK_F3, {ssCtrl}),
                  f4 = ShortCut(VK_F4, {});
  keys.Takes = f4;
  const struct {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TShortCut Offered;  // 0: the key goes to no handler
    bool ReachesTheEdit;
  } cases[] = {
      {"Ctrl+F2, the form's own action", Qt::Key_F2, Qt::ControlModifier, 0, false},
      {"Ctrl+F3", Qt::Key_F3, Qt::ControlModifier, ctrlF3, true},
      {"F4, taken by the handler", Qt::Key_F4, Qt::NoModifier, f4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    keys.Keys.clear();
    keys.EditKeys.clear();
    QTest::keyClick(window, c.Key, c.Modifiers);
    // A case with Offered 0 has no shortcut to look for, so it looks for Ctrl+F2, the key it
    // presses, and expects to find it zero times.
    const TShortCut pressed = c.Offered ? c.Offered : ctrlF2;
    // Counts the one key instead of the length of the list, because QTest presses Ctrl as a key of
    // its own before F2 or F3 and that press may be noted as well.
    EXPECT_EQ(std::count(keys.Keys.begin(), keys.Keys.end(), pressed), c.Offered ? 1 : 0);
    EXPECT_EQ(std::count(keys.EditKeys.begin(), keys.EditKeys.end(), c.Offered) > 0,
              c.ReachesTheEdit && c.Offered);
  }
  // Only the first case presses the action's shortcut, so the total over the three cases is 1.
  EXPECT_EQ(keys.Executed, 1);

  // A message box: offered once, and a key taken does not reach the box (its Escape).
  QMessageBox box;
  box.setText(QStringLiteral("Box"));
  box.show();
  QApplication::processEvents();
  keys.Keys.clear();
  // The same key that the form's action kept to itself above is offered here, as the box has no
  // such action. Takes is still F4, so the handler lets it pass.
  QTest::keyClick(box.windowHandle(), Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(std::count(keys.Keys.begin(), keys.Keys.end(), ctrlF2), 1);
  keys.Takes = ShortCut(VK_ESCAPE, {});
  // Escape would normally close the box, so its still being visible shows that the key stopped at
  // the handler.
  QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(box.isVisible()) << "the taken Escape reached the box";

  // Removed, the handler hears nothing.
  Application->RemoveShortCutHandler(handler);
  keys.Keys.clear();
  QTest::keyClick(window, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_TRUE(keys.Keys.empty());
}

// A key a shortcut takes runs its command once and types no character in the focused control
// (Ctrl+V would paste twice, Ctrl+X cut into an empty clipboard); with the action disabled the
// control has the key, its control character included.
TEST(Application, AKeyAShortcutTakesTypesNoCharacter) {
  TProgramKeys keys(nullptr);
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->OnKeyPress = Bind<&TProgramKeys::EditChar>(&keys);
  auto* list = new TActionList(&form);
  auto* paste = new TAction(&form);
  paste->SetShortCut(ShortCut('V', {ssCtrl}));
  paste->OnExecute = Bind<&TProgramKeys::Execute>(&keys);
  paste->SetActionList(list);
  form.Show();
  edit->SetFocus();
  QApplication::processEvents();
  QWindow* window = form.Widget()->windowHandle();
  ASSERT_NE(window, nullptr);

  // Enabled, Ctrl+V runs the action and the edit sees just "a". Disabled, the edit gets the
  // control character first: V is 0x56, and Ctrl takes off 0x40, leaving 0x16. The plain A in both
  // passes shows that the key after a taken one still types.
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    paste->SetEnabled(enabled);
    keys.Executed = 0;
    keys.EditChars.clear();
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(keys.Executed, enabled ? 1 : 0);
    const String typed = enabled ? QStringLiteral("a") : QChar(0x16) + QStringLiteral("a");
    EXPECT_EQ(keys.EditChars.toStdString(), typed.toStdString());
  }
}

TEST(Controls, ClickExecutesTheActionUnlessTheControlHasItsOwnOnClick) {
  TForm form(nullptr);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  auto* action = new TControlAction(&form);
  THelpAnswers count, ownCount;
  action->OnExecute = Bind<&THelpAnswers::Count>(&count);
  action->SetCaption(QStringLiteral("Go"));
  button->SetAction(action);
  EXPECT_EQ(button->Caption().toStdString(), "Go");
  button->Click();
  EXPECT_EQ(count.Counted, 1);
  // An OnClick of the control's own replaces the action's, so from here the first count stays at 1
  // and the second one moves.
  button->OnClick = Bind<&THelpAnswers::Count>(&ownCount);
  button->Click();
  EXPECT_EQ(count.Counted, 1);
  EXPECT_EQ(ownCount.Counted, 1);
  // The button drops its reference to the deleted action, and its own OnClick still works without
  // one.
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  button->Click();
  EXPECT_EQ(ownCount.Counted, 2);
}

}  // namespace
