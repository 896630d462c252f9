// What file dialogs check and ask while they are up, as the user presses OK: their options,
// the script's OnFileOkClick, OnCanClose, OnFolderChanging and OnOverwrite; a refusal keeps the
// dialog open for another try.

#include "platform/classes/file_handles.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/commdlg.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"
#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QTest>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

using namespace orv;

namespace {

// The script's handlers: OnFileOkClick and OnCanClose note and refuse names holding RefuseName,
// OnFolderChanging refuses folders ending in RefuseFolder, OnOverwrite answers Overwrite. Each
// notes what it saw.
struct THandlers : TObject {
  // An empty string switches its refusal off. RefuseName is looked for in the chosen path;
  // RefuseFolder is only tested for being empty, so any text in it refuses whatever folder comes
  // up.
  String RefuseName, RefuseFolder;
  // forDefault leaves the decision to the dialog, which then puts its own question; Share works
  // the same way with fsrDefault.
  TFileDialogOverwriteResponse Overwrite = forDefault;
  TFileDialogShareViolationResponse Share = fsrDefault;
  QStringList Seen;
  // Must be set before Execute wherever RefuseName is, because FileOk reads the name back from the
  // dialog. The folder, overwrite and share handlers do not use it.
  TComponent* Dialog = nullptr;
  // Works for both dialog families: the newer classes are tried first, and anything else is cast
  // unchecked, so Dialog has to be a TOpenDialog or a descendant such as TSaveDialog.
  String ChosenName() const {
    if (auto* d = Is<TCustomFileDialog>(Dialog)) return d->FileName();
    return static_cast<TOpenDialog*>(Dialog)->FileName();
  }
  // Serves OnFileOkClick and OnCanClose alike, since both pass a bool to clear. Without a
  // RefuseName it leaves no note, so the other cases can expect an empty Seen.
  void FileOk(TObject*, bool& CanClose) {
    if (RefuseName.isEmpty()) return;
    Seen << QStringLiteral("ok ") + QFileInfo(ChosenName()).fileName();
    // CanClose is only ever cleared, never set to true. The note comes before the refusal, so
    // refused names are logged too: bad.nc then good.nc gives "ok bad.nc;ok good.nc".
    if (ChosenName().contains(RefuseName)) CanClose = false;
  }
  void FolderChanging(TObject*, bool& CanChange) {
    // The folder is the dialog's business; the test refuses by what was asked last.
    Seen << QStringLiteral("folder");
    if (!RefuseFolder.isEmpty()) CanChange = false;
  }
  void OnOverwrite(TObject*, TFileDialogOverwriteResponse& Response) {
    Seen << QStringLiteral("overwrite");
    Response = Overwrite;
  }
  void OnShareViolation(TObject*, TFileDialogShareViolationResponse& Response) {
    Seen << QStringLiteral("share");
    Response = Share;
  }
};

// Files of the cases: a.nc, O1001 (no extension), ro.nc (read-only), link.nc (a link to
// a.nc), held.nc (held open exclusively), denied.nc (held open denying writes), the folder sub.
class FileChoices : public test::ScriptedDialogsFixture {
protected:
  // Order matters here: the files are created and closed first, then the permissions, the link and
  // the share modes are put on them.
  void SetUp() override {
    test::ScriptedDialogsFixture::SetUp();
    for (const char* name : {"a.nc", "O1001", "ro.nc", "held.nc", "denied.nc"}) {
      // The file is left empty and is closed as the variable goes out of scope, so no handle of
      // this loop stands in the way of the share modes taken below.
      QFile file(Path(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Done after creation, as the loop above had to open the file for writing.
    QFile::setPermissions(Path("ro.nc"), QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::link(Path("a.nc"), Path("link.nc")));
    ASSERT_TRUE(QDir(Root.path()).mkdir(QStringLiteral("sub")));
    // Kept in a member because the share mode must hold while the dialog runs; a local would let
    // go of the file when SetUp returns.
    Held = std::make_unique<TShareModeFile>(Path("held.nc"));
    ASSERT_TRUE(Held->OpenShared(fmOpenRead | fmShareExclusive, false));
    Denied = std::make_unique<TShareModeFile>(Path("denied.nc"));
    // Others may still read denied.nc but not write it, which is why an open dialog takes it and a
    // save dialog meets a share violation.
    ASSERT_TRUE(Denied->OpenShared(fmOpenRead | fmShareDenyWrite, false));
  }
  // Joins without checking that the file exists, so it also builds names such as "sub/x.nc" or
  // "missing/x.nc".
  String Path(const char* AName) const { return Root.path() + u'/' + QString::fromUtf8(AName); }
  // Declared before the share mode files and so destroyed after them: held.nc and denied.nc are
  // let go before the folder is removed.
  QTemporaryDir Root;
  std::unique_ptr<TShareModeFile> Held, Denied;
};

// Open and Save make the classic dialogs, FileOpen and FileSave the newer ones with fdo options
// and more events.
enum TKind { Open, Save, FileOpen, FileSave };

// One row of the table: how the dialog is set up, what the user tries, how questions are answered
// and what must come out of it.
struct TFileChoiceCase {
  const char* Name;
  TKind Kind;
  // Runs after the folder and the handlers are in place and just before Execute, so a row can
  // change both the dialog and the answers of the handlers.
  std::function<void(TComponent*, THandlers&)> Set;
  // Each inner list is one press of OK with the names chosen for it. {{"a.txt"}, {"a.nc"}} is two
  // presses of one file each, the second needed only if the first is refused.
  std::vector<std::vector<const char*>> Tries;
  // The answers to the questions and refusals the dialog shows, in order.
  std::vector<TModalResult> Questions;
  // What Execute returns. It is false in the rows whose last try is refused, as nothing is left to
  // choose then.
  bool Result;
  const char* FileName;  // under the temporary folder; nullptr: none chosen
  // Compared in full, so a handler that fires when the row does not expect it fails the case as
  // surely as one that stays silent.
  const char* Seen = "";  // the handlers' notes, joined by ";"
};
ORV_CASE_PRINTS_ITS_NAME(TFileChoiceCase)

TCustomFileDialog* NewDialog(TComponent* AComponent) { return Is<TCustomFileDialog>(AComponent); }
// Null for the newer dialogs, and the test tells the two families apart by that. A TSaveDialog
// passes as well.
TOpenDialog* Classic(TComponent* AComponent) { return Is<TOpenDialog>(AComponent); }

// Replaces the whole set, so the options a new dialog starts with are gone and only those named in
// the row apply. The dialog must be one of the newer classes.
void SetFdo(TComponent* ADialog, TFileDialogOptions AOptions) {
  NewDialog(ADialog)->SetOptions(AOptions);
}
// Types are counted from 1 in the order added: the NC programs are 1 and all files are 2, the
// number that SetFileTypeIndex takes and FileTypeIndex returns.
void AddNcType(TComponent* ADialog) {
  TFileTypeItem* nc = NewDialog(ADialog)->FileTypes()->Add();
  nc->SetDisplayName(QStringLiteral("NC programs"));
  // One type can hold several patterns, separated by semicolons; a name needs to match just one of
  // them.
  nc->SetFileMask(QStringLiteral("*.nc;*.tap"));
  TFileTypeItem* all = NewDialog(ADialog)->FileTypes()->Add();
  all->SetDisplayName(QStringLiteral("All files"));
  all->SetFileMask(QStringLiteral("*.*"));
}

// The rows are read as name, kind, setup, tries, answers, result, file and notes. An empty answer
// list means that the dialog should ask nothing.
const TFileChoiceCase FileChoiceCases[] = {
    {"StrictFileTypesRefusesAnotherSuffix", FileOpen,
     [](TComponent* d, THandlers&) {
       // No index is set, so the NC type applies: a.txt fits neither *.nc nor *.tap and costs one
       // message, answered mrOk, and a.nc then goes through.
       AddNcType(d);
       SetFdo(d, {fdoStrictFileTypes});
     },
     {{"a.txt"}, {"a.nc"}}, {mrOk}, true, "a.nc"},
    {"WithoutStrictFileTypesAnySuffixGoes", FileOpen, [](TComponent* d, THandlers&) { AddNcType(d); },
     {{"a.txt"}}, {}, true, "a.txt"},
    {"StrictFileTypesOfAllFilesTakesAny", FileOpen,
     [](TComponent* d, THandlers&) {
       AddNcType(d);
       // Picks all files, whose *.* takes a.txt even under the strict option, so no message is
       // expected.
       NewDialog(d)->SetFileTypeIndex(2);
       SetFdo(d, {fdoStrictFileTypes});
     },
     {{"a.txt"}}, {}, true, "a.txt"},
    {"PickFoldersTakesAFolderAsItIs", FileOpen,
     [](TComponent* d, THandlers&) {
       // There to show that it is not used: the result must be "sub", not "sub.nc". The folder
       // also satisfies fdoFileMustExist.
       NewDialog(d)->SetDefaultExtension(QStringLiteral("nc"));
       SetFdo(d, {fdoPickFolders, fdoFileMustExist});
     },
     {{"sub"}}, {}, true, "sub"},
    {"CreatePromptAnsweredNoKeepsTheDialog", FileOpen,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoCreatePrompt}); },
     {{"new.nc"}, {"newer.nc"}}, {mrNo, mrYes}, true, "newer.nc"},
    {"FileMustExistRefusesANewName", FileOpen,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoFileMustExist}); },
     {{"none.nc"}, {"a.nc"}}, {mrOk}, true, "a.nc"},
    {"PathMustExistRefusesAMissingFolder", FileSave,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoPathMustExist}); },
     {{"missing/x.nc"}}, {mrOk}, false, nullptr, "folder"},
    {"NoReadOnlyReturnRefusesAReadOnlyFile", FileSave,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoNoReadOnlyReturn}); },
     {{"ro.nc"}, {"rw.nc"}}, {mrOk}, true, "rw.nc"},
    {"LinksAreFollowed", FileOpen, [](TComponent*, THandlers&) {}, {{"link.nc"}}, {}, true,
     "a.nc"},
    {"NoDereferenceLinksKeepsTheLink", FileOpen,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoNoDereferenceLinks}); }, {{"link.nc"}}, {},
     true, "link.nc"},
    {"AnOpenDialogAddsDefaultExtensionToANewName", FileOpen,
     [](TComponent* d, THandlers&) { NewDialog(d)->SetDefaultExtension(QStringLiteral("nc")); },
     {{"b"}}, {}, true, "b.nc"},
    {"AnOpenDialogTakesAFileWithoutExtensionAsItIs", FileOpen,
     [](TComponent* d, THandlers&) { NewDialog(d)->SetDefaultExtension(QStringLiteral("nc")); },
     {{"O1001"}}, {}, true, "O1001"},
    {"OverwriteDefaultAsksTheDialogsQuestion", FileSave,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoOverWritePrompt}); }, {{"a.nc"}, {"b.nc"}},
     {mrNo}, true, "b.nc", "overwrite"},
    {"OverwriteAcceptSparesTheQuestion", FileSave,
     [](TComponent* d, THandlers& h) {
       SetFdo(d, {fdoOverWritePrompt});
       // a.nc exists, so the handler is asked, and its acceptance stands in for the dialog's
       // question; hence the empty answer list.
       h.Overwrite = forAccept;
     },
     {{"a.nc"}}, {}, true, "a.nc", "overwrite"},
    {"OverwriteRefuseKeepsTheDialog", FileSave,
     [](TComponent* d, THandlers& h) {
       SetFdo(d, {fdoOverWritePrompt});
       // The refusal is silent, with no answer queued. b.nc does not exist, so the second try
       // never reaches the handler and Seen holds one "overwrite" only.
       h.Overwrite = forRefuse;
     },
     {{"a.nc"}, {"b.nc"}}, {}, true, "b.nc", "overwrite"},
    {"FileOkClickRefusalKeepsTheDialog", FileOpen,
     [](TComponent*, THandlers& h) { h.RefuseName = QStringLiteral("bad"); },
     {{"bad.nc"}, {"good.nc"}}, {}, true, "good.nc", "ok bad.nc;ok good.nc"},
    {"FolderChangingRefusalKeepsTheFolder", FileOpen,
     [](TComponent*, THandlers& h) { h.RefuseFolder = QStringLiteral("sub"); },
     {{"sub/x.nc"}}, {}, false, nullptr, "folder"},
    {"AFolderLetThroughIsGoneTo", FileOpen, [](TComponent*, THandlers&) {},
     {{"sub/x.nc"}}, {}, true, "sub/x.nc", "folder"},
    {"CanCloseRefusalKeepsTheClassicDialog", Open,
     [](TComponent*, THandlers& h) { h.RefuseName = QStringLiteral("bad"); },
     {{"bad.nc"}, {"good.nc"}}, {}, true, "good.nc", "ok bad.nc;ok good.nc"},
    {"ClassicFileMustExist", Open,
     [](TComponent* d, THandlers&) {
       // Added to the options the dialog already has, unlike SetFdo, which replaces them.
       Classic(d)->SetOptions(Classic(d)->Options() + TOpenOptions{ofFileMustExist});
     },
     {{"none.nc"}}, {mrOk}, false, nullptr},
    // A file a share mode of the program's opens holds against the dialog's access.
    {"AHeldFileIsRefusedWithTheDialogsMessage", FileOpen, [](TComponent*, THandlers&) {},
     {{"held.nc"}, {"a.nc"}}, {mrOk}, true, "a.nc"},
    {"ShareAwareDefaultShowsTheDialogsMessage", FileOpen,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoShareAware}); },
     {{"held.nc"}, {"a.nc"}}, {mrOk}, true, "a.nc", "share"},
    {"ShareViolationAcceptTakesTheHeldFile", FileOpen,
     [](TComponent* d, THandlers& h) {
       // The event depends on this option: the row for held.nc without it expects the message but
       // no "share" note.
       SetFdo(d, {fdoShareAware});
       // The handler's word is enough here: held.nc is returned although it is still held
       // exclusively, and no message is shown.
       h.Share = fsrAccept;
     },
     {{"held.nc"}}, {}, true, "held.nc", "share"},
    {"ShareViolationRefuseKeepsTheDialogWithoutAMessage", FileOpen,
     [](TComponent* d, THandlers& h) {
       SetFdo(d, {fdoShareAware});
       // Differs from fsrDefault only in the missing message: the dialog stays up either way and
       // takes a.nc next.
       h.Share = fsrRefuse;
     },
     {{"held.nc"}, {"a.nc"}}, {}, true, "a.nc", "share"},
    {"AFileDeniedWritesOpensForReading", FileOpen,
     [](TComponent* d, THandlers&) { SetFdo(d, {fdoShareAware}); }, {{"denied.nc"}}, {}, true,
     "denied.nc"},
    {"AFileDeniedWritesIsNoSaveChoice", FileSave,
     [](TComponent* d, THandlers& h) {
       // The open dialog takes this same file without a note. Saving needs write access, which the
       // share mode denies, so the event fires here; b.nc is new and raises nothing.
       SetFdo(d, {fdoShareAware});
       h.Share = fsrRefuse;
     },
     {{"denied.nc"}, {"b.nc"}}, {}, true, "b.nc", "share"},
    {"ClassicRefusesAHeldFile", Open, [](TComponent*, THandlers&) {}, {{"held.nc"}}, {mrOk},
     false, nullptr},
    {"ClassicShareAwareTakesAHeldFile", Open,
     [](TComponent* d, THandlers&) {
       // The classic dialogs have no share handler bound in this test; with ofShareAware the held
       // file is simply taken, without a message or a note.
       Classic(d)->SetOptions(Classic(d)->Options() + TOpenOptions{ofShareAware});
     },
     {{"held.nc"}}, {}, true, "held.nc"},
    {"ClassicOverwritePrompt", Save,
     [](TComponent* d, THandlers&) {
       // Only the dialog's own question is in play, since OnOverwrite is bound for the newer
       // classes alone. mrYes lets a.nc be chosen.
       Classic(d)->SetOptions(Classic(d)->Options() + TOpenOptions{ofOverwritePrompt});
     },
     {{"a.nc"}}, {mrYes}, true, "a.nc"},
};

// Joins the fixture with the table, so each row runs against a fresh temporary folder with its own
// set of files.
class FileDialogChoices : public FileChoices,
                          public testing::WithParamInterface<TFileChoiceCase> {};

// Makes the dialog of the row, binds the handlers, lets the row adjust both, queues tries and
// answers, runs Execute and compares the result, the name and the notes.
TEST_P(FileDialogChoices, AreCheckedWhileTheDialogIsUp) {
  const TFileChoiceCase& c = GetParam();
  std::unique_ptr<TComponent> dialog;
  THandlers handlers;
  switch (c.Kind) {
    case Open: dialog = std::make_unique<TOpenDialog>(); break;
    case Save: dialog = std::make_unique<TSaveDialog>(); break;
    case FileOpen: dialog = std::make_unique<TFileOpenDialog>(nullptr); break;
    case FileSave: dialog = std::make_unique<TFileSaveDialog>(nullptr); break;
  }
  handlers.Dialog = dialog.get();
  // Non-null for the newer classes only; the other branch can therefore use Classic without a
  // check.
  if (auto* d = NewDialog(dialog.get())) {
    d->SetDefaultFolder(Root.path());
    d->OnFileOkClick = Bind<&THandlers::FileOk>(&handlers);
    d->OnFolderChanging = Bind<&THandlers::FolderChanging>(&handlers);
    d->OnOverwrite = Bind<&THandlers::OnOverwrite>(&handlers);
    d->OnShareViolation = Bind<&THandlers::OnShareViolation>(&handlers);
  } else {
    Classic(dialog.get())->SetInitialDir(Root.path());
    // The same method as for OnFileOkClick, so both families are held to the same notes and
    // refusals.
    Classic(dialog.get())->OnCanClose = Bind<&THandlers::FileOk>(&handlers);
  }
  // Comes after the common setup, so what a row sets has the last word.
  c.Set(dialog.get(), handlers);
  QList<QStringList> tries;
  for (const auto& names : c.Tries) {
    QStringList paths;
    for (const char* name : names) paths << Path(name);
    tries << paths;
  }
  // Everything has to be queued before Execute, which does not return until the dialog is done.
  // The rows hold short names; the dialog gets full paths.
  Script().AnswerFileTries(tries);
  for (TModalResult answer : c.Questions) Script().AnswerMessage(answer);
  auto* classic = Classic(dialog.get());
  const bool result =
      classic ? classic->Execute() : NewDialog(dialog.get())->Execute();
  // A failure prints the log of the script, which shows what the dialog asked and in what order.
  EXPECT_EQ(result, c.Result) << Script().Log().join(u'\n').toStdString();
  const String chosen = classic ? classic->FileName() : NewDialog(dialog.get())->FileName();
  // A row with a null FileName expects an empty name: a refused choice must not stay behind in the
  // dialog.
  EXPECT_EQ(chosen, c.FileName ? Path(c.FileName) : String());
  EXPECT_EQ(handlers.Seen.join(u';').toStdString(), c.Seen);
}

INSTANTIATE_TEST_SUITE_P(Options, FileDialogChoices, testing::ValuesIn(FileChoiceCases),
                         test::CaseName());

// The read-only box and ofExtensionDifferent come back in Options.
TEST_F(FileChoices, TheReadOnlyBoxAndADifferentExtensionComeBackInOptions) {
  TOpenDialog dialog;
  // The extension that a choice is compared with: a.txt sets ofExtensionDifferent, a.nc clears it.
  dialog.SetDefaultExt(QStringLiteral("nc"));
  dialog.SetOptions(TOpenOptions{ofReadOnly});
  // The last argument is the state the user leaves the box in. LastFile holds the request as it
  // was asked, so its ReadOnly is the state at the start.
  Script().AnswerFileTries({{Path("a.txt")}}, false);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(Script().LastFile().ReadOnly) << "the box starts ticked with ofReadOnly";
  EXPECT_FALSE(dialog.Options().Contains(ofReadOnly));
  EXPECT_TRUE(dialog.Options().Contains(ofExtensionDifferent));
  // The same dialog again, now starting with both options the other way round, to show that each
  // run clears as well as sets them.
  Script().AnswerFileTries({{Path("a.nc")}}, true);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.Options().Contains(ofReadOnly));
  EXPECT_FALSE(dialog.Options().Contains(ofExtensionDifferent));
}

// The options of a file dialog reach the request the provider answers.
TEST_F(FileChoices, TheDialogsOptionsReachTheProvider) {
  TFileOpenDialog dialog(nullptr);
  dialog.SetOptions({fdoPickFolders, fdoFileMustExist, fdoNoDereferenceLinks,
                     fdoForceShowHidden, fdoAllowMultiSelect});
  dialog.SetClientGuid(QStringLiteral("{5B3B6B62-1F45-4C8B-8E7B-2D3F0C1B9A11}"));
  // An empty answer is a cancelled dialog, so Execute returns false, but the request is recorded
  // all the same.
  Script().AnswerFile({}, false);
  EXPECT_FALSE(dialog.Execute());
  const TFileRequest& asked = Script().LastFile();
  // Picking folders travels as a field of its own, the GUID as the key for the remembered state.
  EXPECT_TRUE(asked.PickFolders);
  EXPECT_EQ(asked.StateKey, dialog.ClientGuid());
  // The fdo options arrive as their classic counterparts. ofHideReadOnly was not set above: the
  // newer dialog adds it by itself.
  for (TOpenOption o : {ofFileMustExist, ofNoDereferenceLinks, ofForceShowHidden,
                        ofAllowMultiSelect, ofHideReadOnly})
    EXPECT_TRUE(asked.Options.Contains(o)) << int(o);
}

// The raw open-file function hands its record's flags to the dialog as the options of the
// same bits, the read-only box ticked with OFN_READONLY.
TEST_F(FileChoices, TheOpenFileRecordsFlagsReachTheProvider) {
  const struct {
    uint32_t Flag;
    TOpenOption Option;
  } cases[] = {{0x1, ofReadOnly},           {0x2, ofOverwritePrompt},
               {0x4, ofHideReadOnly},       {0x10, ofShowHelp},
               {0x800, ofPathMustExist},    {0x100000, ofNoDereferenceLinks},
               {0x2000000, ofDontAddToRecent}, {0x10000000, ofForceShowHidden}};
  // Each flag goes alone in a fresh record, and the whole option set is compared, so a flag that
  // dragged in a second option would fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Option));
    TOpenFilenameW record{};
    record.lStructSize = sizeof(record);
    record.Flags = c.Flag;
    Script().AnswerFile({}, false);
    // Zero is the answer of a cancelled dialog.
    EXPECT_EQ(comdlg::GetOpenFileNameW(record), 0);
    const TFileRequest& asked = Script().LastFile();
    EXPECT_EQ(asked.Options, TOpenOptions{c.Option});
    // True for the first row only; the other flags must leave the box unticked.
    EXPECT_EQ(asked.ReadOnly, c.Option == ofReadOnly);
    EXPECT_FALSE(asked.HidePinnedPlaces);
  }
  // The extra flag OFN_EX_NOPLACESBAR leaves the dialog's own places out of its side bar.
  TOpenFilenameW record{};
  record.lStructSize = sizeof(record);
  // A separate field from Flags, which stays zero here, so the side bar setting cannot come from
  // an option.
  record.FlagsEx = 1;
  Script().AnswerFile({}, false);
  EXPECT_EQ(comdlg::GetOpenFileNameW(record), 0);
  EXPECT_TRUE(Script().LastFile().HidePinnedPlaces);
}

// A form file keeps an open dialog's OptionsEx and a font dialog's Device; ofExNoPlacesBar
// leaves the dialog's own places out of its side bar.
TEST_F(FileChoices, OptionsExAndDeviceLoadFromAFormAndOptionsExReachesTheDialog) {
  // Must be just what the writer puts out, with the same properties, order and CRLF line ends,
  // because the form is written back and compared with it as a whole.
  const std::string text = test::DialogText("Dialogs", 100, 200,
      "  object Open: TOpenDialog\r\n"
      "    OptionsEx = [ofExNoPlacesBar]\r\n"
      "    Left = 8\r\n"
      "    Top = 8\r\n"
      "  end\r\n"
      "  object Fonts: TFontDialog\r\n"
      "    Device = fdBoth\r\n"
      "    Font.Charset = DEFAULT_CHARSET\r\n"
      "    Font.Color = clWindowText\r\n"
      "    Font.Height = -11\r\n"
      "    Font.Name = 'Tahoma'\r\n"
      "    Font.Style = []\r\n"
      "    Left = 40\r\n"
      "    Top = 8\r\n"
      "  end\r\n");
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(text));
  auto* open = As<TOpenDialog>(form.FindComponent(QStringLiteral("Open")));
  auto* fonts = As<TFontDialog>(form.FindComponent(QStringLiteral("Fonts")));
  ASSERT_TRUE(open && fonts);
  EXPECT_EQ(open->OptionsEx(), TOpenOptionsEx{ofExNoPlacesBar});
  EXPECT_EQ(fonts->Device(), fdBoth);
  // The round trip shows that neither property is lost or altered between reading and writing.
  EXPECT_EQ(WriteFormText(&form).toStdString(), text);
  Script().AnswerFile({}, false);
  EXPECT_FALSE(open->Execute());
  EXPECT_TRUE(Script().LastFile().HidePinnedPlaces);
  // The set is read anew at each Execute: cleared on the same dialog, it brings the places back.
  open->SetOptionsEx({});
  Script().AnswerFile({}, false);
  EXPECT_FALSE(open->Execute());
  EXPECT_FALSE(Script().LastFile().HidePinnedPlaces);
}

// ---- Qt's file dialog on the screen ----

QLineEdit* NameBox(QDialog* ADialog) { return test::Part<QLineEdit>(ADialog, "fileNameEdit"); }

// OnFileOkClick refuses the first name typed: the dialog stays up until the second.
TEST_F(FileChoices, QtDialogStaysUpWhileOnFileOkClickRefuses) {
  // Has to live as long as the test uses dialogs: while it does, Execute shows a real Qt dialog
  // instead of asking the script.
  test::TQtDialogsInUse qt;
  TFileSaveDialog dialog(nullptr);
  dialog.SetDefaultFolder(Root.path());
  THandlers handlers;
  handlers.Dialog = &dialog;
  handlers.RefuseName = QStringLiteral("bad");
  dialog.OnFileOkClick = Bind<&THandlers::FileOk>(&handlers);
  bool upAfterRefusal = false;
  // Set up before Execute, which blocks; the function then runs while the dialog is on the screen.
  test::WatchModalDialog([&](QDialog* shown) {
    NameBox(shown)->setText(QStringLiteral("bad.nc"));
    QMetaObject::invokeMethod(shown, "accept");
    // The call above runs in the dialog's own thread and is finished here, so a dialog still
    // visible means the name was refused.
    upAfterRefusal = shown->isVisible();
    NameBox(shown)->setText(QStringLiteral("good.nc"));
    QMetaObject::invokeMethod(shown, "accept");
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(upAfterRefusal);
  EXPECT_EQ(dialog.FileName(), Path("good.nc"));
}

// OnOverwrite comes first: forRefuse keeps the dialog without a question of its own.
TEST_F(FileChoices, QtDialogAsksOnOverwriteBeforeItsOwnQuestion) {
  test::TQtDialogsInUse qt;
  TFileSaveDialog dialog(nullptr);
  dialog.SetDefaultFolder(Root.path());
  dialog.SetOptions({fdoOverWritePrompt});
  THandlers handlers;
  handlers.Overwrite = forRefuse;
  dialog.OnOverwrite = Bind<&THandlers::OnOverwrite>(&handlers);
  bool upAfterRefusal = false;
  test::WatchModalDialog([&](QDialog* shown) {
    // SetUp made this file, so accepting it is an overwrite.
    NameBox(shown)->setText(QStringLiteral("a.nc"));
    QMetaObject::invokeMethod(shown, "accept");
    upAfterRefusal = shown->isVisible();
    // After the refusal the dialog would stay open for good, and Execute with it, so the test
    // closes it.
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(upAfterRefusal);
  EXPECT_EQ(handlers.Seen.join(u';').toStdString(), "overwrite");
}

// A refused folder sends the dialog back where it was.
TEST_F(FileChoices, QtDialogGoesBackFromARefusedFolder) {
  test::TQtDialogsInUse qt;
  TFileOpenDialog dialog(nullptr);
  dialog.SetDefaultFolder(Root.path());
  THandlers handlers;
  handlers.RefuseFolder = QStringLiteral("sub");
  dialog.OnFolderChanging = Bind<&THandlers::FolderChanging>(&handlers);
  String shownAfter;
  test::WatchModalDialog([&](QDialog* shown) {
    auto* files = qobject_cast<QFileDialog*>(shown);
    // Accepting the path of an existing folder means going into it, not choosing it, and that
    // raises OnFolderChanging.
    NameBox(shown)->setText(Path("sub"));
    QMetaObject::invokeMethod(shown, "accept");
    // Read while the dialog is still up, after the refusal has taken effect.
    shownAfter = files->directory().absolutePath();
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(shownAfter, QDir(Root.path()).absolutePath());
  EXPECT_EQ(handlers.Seen.join(u';').toStdString(), "folder");
}

TEST_F(FileChoices, QtDialogPicksAFolder) {
  test::TQtDialogsInUse qt;
  TFileOpenDialog dialog(nullptr);
  dialog.SetDefaultFolder(Root.path());
  dialog.SetOptions({fdoPickFolders});
  // Starts with a value other than the expected one, so the test fails if the dialog is never
  // seen.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  test::WatchModalDialog([&](QDialog* shown) {
    auto* files = qobject_cast<QFileDialog*>(shown);
    mode = files->fileMode();
    // Typed, not selected: a selection waits on the folder model, which fills in the background.
    NameBox(shown)->setText(Path("sub"));
    QMetaObject::invokeMethod(shown, "accept");
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(mode, QFileDialog::Directory);
  // Compared as folders, not as text, so the way the path is written does not matter.
  EXPECT_EQ(QDir(dialog.FileName()), QDir(Path("sub")));
}

// What the dialog's change events saw: the name selected, the type picked, folders entered.
struct TChangeLog : TObject {
  TComponent* Dialog = nullptr;
  QStringList Seen;
  // Asks the dialog for its name inside the event, which checks that FileName is already up to
  // date when the event fires.
  void Selection(TObject*) {
    const String name = Is<TOpenDialog>(Dialog) ? Is<TOpenDialog>(Dialog)->FileName()
                                                : Is<TCustomFileDialog>(Dialog)->FileName();
    Seen << QStringLiteral("selection ") + QFileInfo(name).fileName();
  }
  void Type(TObject*) {
    // Counted from 1 in both families, so one expected text fits both dialogs.
    const int index = Is<TOpenDialog>(Dialog) ? Is<TOpenDialog>(Dialog)->FilterIndex()
                                              : Is<TCustomFileDialog>(Dialog)->FileTypeIndex();
    Seen << QStringLiteral("type %1").arg(index);
  }
  void Folder(TObject*) { Seen << QStringLiteral("folder"); }
};

// The user picks another type, selects a file and goes into a folder: each event fires while
// the dialog is up.
TEST_F(FileChoices, QtDialogsTellTheSelectionTheTypeAndTheFolderAsTheyChange) {
  test::TQtDialogsInUse qt;
  TOpenDialog classic(nullptr);
  classic.SetInitialDir(Root.path());
  // Pairs of name and mask; all files come second, as in AddNcType, so both dialogs report the
  // same index.
  classic.SetFilter(QStringLiteral("NC programs|*.nc|All files|*"));
  TFileOpenDialog vista(nullptr);
  vista.SetDefaultFolder(Root.path());
  AddNcType(&vista);
  const std::vector<TComponent*> dialogs{&classic, &vista};
  for (TComponent* dialog : dialogs) {
    // A log for each dialog, alive through its single Execute below.
    TChangeLog log;
    log.Dialog = dialog;
    if (TOpenDialog* d = Is<TOpenDialog>(dialog)) {
      d->OnSelectionChange = Bind<&TChangeLog::Selection>(&log);
      d->OnTypeChange = Bind<&TChangeLog::Type>(&log);
      d->OnFolderChange = Bind<&TChangeLog::Folder>(&log);
    } else {
      TCustomFileDialog* f = Is<TCustomFileDialog>(dialog);
      f->OnSelectionChange = Bind<&TChangeLog::Selection>(&log);
      f->OnTypeChange = Bind<&TChangeLog::Type>(&log);
      f->OnFolderChange = Bind<&TChangeLog::Folder>(&log);
    }
    test::WatchModalDialog([&](QDialog* shown) {
      auto* types = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      // One step down from the first type to the second, noted as "type 2".
      QTest::keyClick(types, Qt::Key_Down);
      auto* list = shown->findChild<QListView*>(QStringLiteral("listView"));
      // The folder's model fills in the background.
      QModelIndex a;
      // Up to 500 rounds of 10 ms. qWait lets events through, without which the model would never
      // fill. If a.nc never turns up, the index stays invalid and the missing selection fails the
      // test.
      for (int waited = 0; !a.isValid() && waited < 5000; waited += 10) {
        QTest::qWait(10);
        a = list->model()
                ->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                        QStringLiteral("a.nc"))
                .value(0);
      }
      // visualRect is in the coordinates of the viewport, so the click has to go there and not to
      // the list itself.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(a).center());
      NameBox(shown)->setText(Path("sub"));
      QMetaObject::invokeMethod(shown, "accept");
      // Accepting the folder only went into it, so the dialog is still up and must be closed.
      shown->reject();
      return true;
    });
    EXPECT_FALSE(Is<TOpenDialog>(dialog) ? classic.Execute() : vista.Execute());
    EXPECT_EQ(log.Seen.join(u';').toStdString(), "type 2;selection a.nc;folder");
  }
}

// The box shows on an open dialog without ofHideReadOnly; the user's tick comes back.
TEST_F(FileChoices, QtDialogShowsTheReadOnlyBox) {
  test::TQtDialogsInUse qt;
  TOpenDialog dialog;
  dialog.SetInitialDir(Root.path());
  // Replaces the whole set, which leaves ofHideReadOnly out: the box is shown, and shown ticked.
  dialog.SetOptions({ofReadOnly});
  bool startedTicked = false;
  test::WatchModalDialog([&](QDialog* shown) {
    auto* box = test::Part<QCheckBox>(shown, "readOnly");
    startedTicked = box->isChecked() && box->isVisible();
    box->setChecked(false);
    NameBox(shown)->setText(QStringLiteral("a.nc"));
    QMetaObject::invokeMethod(shown, "accept");
    return true;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(startedTicked);
  EXPECT_FALSE(dialog.Options().Contains(ofReadOnly));
  // Starts true, so the check below also fails if the second dialog never appears.
  bool shownWhenHidden = true;
  dialog.SetOptions({ofHideReadOnly});
  test::WatchModalDialog([&](QDialog* shown) {
    shownWhenHidden = shown->findChild<QCheckBox*>(QStringLiteral("readOnly")) != nullptr;
    shown->reject();
    return true;
  });
  dialog.Execute();
  EXPECT_FALSE(shownWhenHidden);
}

// Dialogs of one ClientGuid start in the folder the last of them was left in; others do not.
TEST_F(FileChoices, QtDialogsOfOneClientGuidShareTheirFolder) {
  test::TQtDialogsInUse qt;
  // Makes a new dialog for each call and returns the folder it started in, so a folder can carry
  // over only through the GUID. A null AGoTo leaves the dialog where it started.
  const auto run = [&](const char* AGuid, const char* AGoTo) {
    TFileOpenDialog dialog(nullptr);
    dialog.SetDefaultFolder(Root.path());
    dialog.SetClientGuid(QString::fromUtf8(AGuid));
    String started;
    test::WatchModalDialog([&](QDialog* shown) {
      auto* files = qobject_cast<QFileDialog*>(shown);
      started = files->directory().absolutePath();
      if (AGoTo) files->setDirectory(Path(AGoTo));
      // The folder is remembered although the dialog is cancelled.
      shown->reject();
      return true;
    });
    dialog.Execute();
    return started;
  };
  const String root = QDir(Root.path()).absolutePath();
  // The order counts: the first {A} starts at the root and is left in sub, the second {A} starts
  // in sub despite its default folder, and {B} still starts at the root.
  EXPECT_EQ(run("{A}", "sub"), root);
  EXPECT_EQ(run("{A}", nullptr), QDir(Path("sub")).absolutePath());
  EXPECT_EQ(run("{B}", nullptr), root);
}

// fdoHidePinnedPlaces leaves the favourites alone in the side bar, or no side bar.
TEST_F(FileChoices, QtDialogHidesItsOwnPlaces) {
  test::TQtDialogsInUse qt;
  TFileOpenDialog dialog(nullptr);
  dialog.SetDefaultFolder(Root.path());
  dialog.SetOptions({fdoHidePinnedPlaces});
  QList<QUrl> places;
  // Starts true, so a dialog that is never seen fails the first round, where the empty list of
  // places would pass by itself.
  bool sidebarShown = true;
  const auto look = [&] {
    test::WatchModalDialog([&](QDialog* shown) {
      places = qobject_cast<QFileDialog*>(shown)->sidebarUrls();
      sidebarShown = test::Part<QWidget>(shown, "sidebar")->isVisible();
      shown->reject();
      return true;
    });
    dialog.Execute();
  };
  look();
  EXPECT_TRUE(places.isEmpty());
  EXPECT_FALSE(sidebarShown);
  // Add returns the base item, hence the cast. The same dialog is then shown again, now with
  // exactly this one place.
  static_cast<TFavoriteLinkItem*>(dialog.FavoriteLinks()->Add())->SetLocation(Path("sub"));
  look();
  EXPECT_EQ(places, QList<QUrl>{QUrl::fromLocalFile(Path("sub"))});
  EXPECT_TRUE(sidebarShown);
}

// fsComboBox: the name box offers the names of HistoryList.
TEST_F(FileChoices, QtDialogOffersTheHistoryInTheNameBox) {
  test::TQtDialogsInUse qt;
  TOpenDialog dialog;
  dialog.SetInitialDir(Root.path());
  dialog.HistoryList()->Add(Path("a.nc"));
  dialog.HistoryList()->Add(Path("O1001"));
  QStringList offered;
  for (TFileEditStyle style : {fsEdit, fsComboBox}) {
    dialog.SetFileEditStyle(style);
    // Shared by both rounds, so names from the first must not count in the second.
    offered.clear();
    test::WatchModalDialog([&](QDialog* shown) {
      // A name box without a completer offers nothing, and the list stays empty.
      if (QCompleter* names = NameBox(shown)->completer())
        for (int row = 0; row < names->model()->rowCount(); ++row)
          offered << names->model()->index(row, 0).data().toString();
      shown->reject();
      return true;
    });
    dialog.Execute();
    // Checks both directions: the history must be offered with fsComboBox and must not be with
    // fsEdit, though the list is filled in both rounds.
    EXPECT_EQ(offered.contains(Path("O1001")), style == fsComboBox) << int(style);
  }
}

// A dialog without a folder starts where the last one chose, unless that one had
// ofDontAddToRecent.
TEST_F(FileChoices, QtDialogForgetsAChoiceNotAddedToRecent) {
  for (bool forget : {false, true}) {
    // Made anew in each round. A folder still remembered from the first round would make the
    // second fail.
    test::TQtDialogsInUse qt;
    TOpenDialog first;
    first.SetInitialDir(Root.path());
    if (forget) first.SetOptions(first.Options() + TOpenOptions{ofDontAddToRecent});
    test::WatchModalDialog([&](QDialog* shown) {
      // A full path, so the choice lies in sub and not in the folder the dialog started in; x.nc
      // does not have to exist.
      NameBox(shown)->setText(Path("sub/x.nc"));
      QMetaObject::invokeMethod(shown, "accept");
      return true;
    });
    ASSERT_TRUE(first.Execute());
    String started;
    test::WatchModalDialog([&](QDialog* shown) {
      started = qobject_cast<QFileDialog*>(shown)->directory().absolutePath();
      shown->reject();
      return true;
    });
    TOpenDialog next;
    next.Execute();
    // One check for both rounds: the next dialog starts in sub exactly when the first was allowed
    // to remember it.
    EXPECT_EQ(started == QDir(Path("sub")).absolutePath(), !forget) << started.toStdString();
  }
}

}  // namespace
