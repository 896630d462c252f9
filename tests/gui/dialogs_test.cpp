// Message boxes and common dialogs answered by a scripted dialog provider.

#include "platform/classes/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

using namespace orv;

namespace {

class Dialogs : public test::ScriptedDialogsFixture {};

TEST_F(Dialogs, MessageDlgAsksWithTheTypesCaption) {
  Script().AnswerMessage(mrYes).AnswerMessage(mrCancel);
  EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), mtConfirmation, mbYesNoCancel), mrYes);
  EXPECT_EQ(Script().LastMessage().Caption, QStringLiteral("Confirm"));
  EXPECT_EQ(Script().LastMessage().Buttons, mbYesNoCancel);
  EXPECT_EQ(Script().LastMessage().DefaultButton, mbYes);
  EXPECT_EQ(MessageDlg(QStringLiteral("Disk full"), mtError, {mbOK, mbCancel}, 0, mbCancel),
            mrCancel);
  EXPECT_EQ(Script().LastMessage().DefaultButton, mbCancel);
  EXPECT_EQ(Script().Log(), (QStringList{QStringLiteral("message: Confirm: Save changes?"),
                                         QStringLiteral("message: Error: Disk full")}));
}

// A script hands its button set over as a mask: bits that name no button are dropped, and a
// set that names none shows OK; mbOK where [mbOK] is meant is the set [mbNo].
TEST_F(Dialogs, MessageDlgShowsTheButtonsTheSetNames) {
  struct TCase {
    uint64_t Mask;
    TMsgDlgButtons Shown;
    TMsgDlgBtn Default;
  };
  for (const TCase& c : {TCase{uint64_t(1) << 12 | uint64_t(1) << 15, {mbOK}, mbOK},
                         TCase{uint64_t(1) << mbNo | uint64_t(1) << 13, {mbNo}, mbNo},
                         TCase{uint64_t(1) << mbOK | uint64_t(1) << mbCancel | uint64_t(1) << 20,
                               {mbOK, mbCancel}, mbOK},
                         TCase{0, {mbOK}, mbOK}}) {
    SCOPED_TRACE(c.Mask);
    Script().AnswerMessage(mrOk).AnswerMessage(mrOk);
    MessageDlg(QStringLiteral("?"), mtError, TMsgDlgButtons::FromBits(c.Mask), 0, mbHelp);
    EXPECT_EQ(Script().LastMessage().Buttons, c.Shown);
    EXPECT_EQ(Script().LastMessage().DefaultButton, c.Default);
    TaskMessageDlg(QStringLiteral("T"), QStringLiteral("?"), mtError,
                   TMsgDlgButtons::FromBits(c.Mask), 0);
    EXPECT_EQ(Script().LastMessage().Buttons, c.Shown);
    std::unique_ptr<TForm> box(
        CreateMessageDialog(QStringLiteral("?"), mtError, TMsgDlgButtons::FromBits(c.Mask)));
    int buttons = 0;
    for (int i = 0; i < box->ComponentCount(); ++i)
      buttons += Is<TButton>(box->Components(i)) ? 1 : 0;
    int expected = 0;
    for (int b = mbYes; b <= mbClose; ++b) expected += c.Shown.Contains(TMsgDlgBtn(b)) ? 1 : 0;
    EXPECT_EQ(buttons, expected);
  }
}

// The Qt box of a request that names no button shows OK, which answers OK.
TEST_F(Dialogs, TheQtMessageBoxWithoutButtonsAnswersOK) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  QStringList captions;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    for (QPushButton* button : box->findChildren<QPushButton*>()) captions << button->text();
    if (!captions.isEmpty()) box->findChildren<QPushButton*>().first()->click();
  });
  test::TCloseModalLater giveUp;
  TMessageRequest request;
  request.Text = QStringLiteral("Hi");
  request.Buttons = TMsgDlgButtons::FromBits(uint64_t(1) << 14);
  const TModalResult result = DialogProvider()->MessageDlg(request);
  SetDialogProvider(std::move(scripted));
  EXPECT_EQ(captions, QStringList{ButtonCaption(mbOK)});
  EXPECT_EQ(result, mrOk);
}

// The Qt box of MessageBox shows the buttons in the platform's order, so the default-button
// number counts them as shown, and a system- or task-modal box stays above other programs.
TEST_F(Dialogs, TheQtMessageBoxShowsTheFlagsOrderDefaultAndModality) {
  struct TCase {
    uint32_t Flags;
    QStringList Shown;
    String Default;
    bool OnTop;
  };
  const TCase cases[] = {
      {MB_RETRYCANCEL | MB_DEFBUTTON2, {ButtonCaption(mbRetry), ButtonCaption(mbCancel)},
       ButtonCaption(mbCancel), false},
      {MB_RETRYCANCEL | MB_SYSTEMMODAL, {ButtonCaption(mbRetry), ButtonCaption(mbCancel)},
       ButtonCaption(mbRetry), true},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_TASKMODAL,
       {ButtonCaption(mbAbort), ButtonCaption(mbRetry), ButtonCaption(mbIgnore)},
       ButtonCaption(mbIgnore), true},
      {MB_YESNOCANCEL, {ButtonCaption(mbYes), ButtonCaption(mbNo), ButtonCaption(mbCancel)},
       ButtonCaption(mbYes), false},
  };
  const test::TQtDialogsInUse qt;
  for (const TCase& c : cases) {
    QStringList shown;
    String defaultCaption;
    bool onTop = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // The order on screen: left to right.
      std::vector<QPushButton*> buttons;
      for (QAbstractButton* b : box->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) buttons.push_back(push);
      std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
      });
      shown.clear();
      for (QPushButton* b : buttons) shown << b->text();
      if (box->defaultButton()) defaultCaption = box->defaultButton()->text();
      onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      box->reject();
    });
    test::TCloseModalLater giveUp;
    MessageBox(QStringLiteral("Again?"), QStringLiteral("Orvantis"), c.Flags);
    EXPECT_EQ(shown, c.Shown) << c.Flags;
    EXPECT_EQ(defaultCaption, c.Default) << c.Flags;
    EXPECT_EQ(onTop, c.OnTop) << c.Flags;
  }
}

// EndDialogs ends every Qt dialog up, as its Cancel: an input box, and a message box shown from
// within it; the calls that showed them return, the input box's answer as cancelled.
TEST_F(Dialogs, EndDialogsEndsTheQtDialogsUpAsCancelled) {
  const test::TQtDialogsInUse qt;
  test::TCloseModalLater giveUp;
  TModalResult boxResult = mrNone;
  bool ended = false;
  QTimer::singleShot(0, [&] {
    TMessageRequest request;
    request.Text = QStringLiteral("Inner");
    request.Buttons = mbYesNo;
    QTimer::singleShot(0, [&] {
      ended = QApplication::activeModalWidget() != nullptr;
      DialogProvider()->EndDialogs();
    });
    boxResult = DialogProvider()->MessageDlg(request);
  });
  TInputRequest input;
  input.Caption = QStringLiteral("Outer");
  input.Prompts = {QStringLiteral("Name")};
  input.Values = {QStringLiteral("typed")};
  EXPECT_FALSE(DialogProvider()->InputQuery(input));
  EXPECT_TRUE(ended) << "no dialog was up";
  EXPECT_EQ(boxResult, mrCancel);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A task dialog that Escape cannot close (no cancelling button) ends as cancelled too.
TEST_F(Dialogs, EndDialogsEndsATaskDialogThatRefusesEscape) {
  const test::TQtDialogsInUse qt;
  test::TCloseModalLater giveUp;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Held"));
  dialog.SetCommonButtons({tcbOk});
  bool ended = false;
  QTimer::singleShot(0, [&] {
    ended = QApplication::activeModalWidget() != nullptr;
    DialogProvider()->EndDialogs();
  });
  dialog.Execute();
  EXPECT_TRUE(ended) << "no dialog was up";
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Dialogs, MessageBoxFlagsPickButtonsIconAndDefault) {
  Script().AnswerMessage(IDNO).AnswerMessage(IDOK);
  EXPECT_EQ(MessageBox(QStringLiteral("Overwrite?"), QStringLiteral("Orvantis"),
                       MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
            IDNO);
  EXPECT_EQ(Script().LastMessage().Buttons, mbYesNoCancel);
  EXPECT_EQ(Script().LastMessage().DlgType, mtConfirmation);
  EXPECT_EQ(Script().LastMessage().DefaultButton, mbNo);
  EXPECT_EQ(Script().LastMessage().Caption, QStringLiteral("Orvantis"));
  ShowMessage(QStringLiteral("Done"));  // answered by the second IDOK
  EXPECT_EQ(Script().LastMessage().Buttons, TMsgDlgButtons{mbOK});
}

TEST_F(Dialogs, InputQueryAndInputBox) {
  Script().AnswerInput({QStringLiteral("G01")}).AnswerInput({}, false).AnswerInput(
      {QStringLiteral("a"), QStringLiteral("b")});
  String value = QStringLiteral("start");
  EXPECT_TRUE(InputQuery(QStringLiteral("Edit"), QStringLiteral("Code:"), value));
  EXPECT_EQ(value, QStringLiteral("G01"));
  EXPECT_EQ(InputBox(QStringLiteral("Edit"), QStringLiteral("Code:"), QStringLiteral("kept")),
            QStringLiteral("kept"));
  QStringList values;
  EXPECT_TRUE(InputQuery(QStringLiteral("Two"), {QStringLiteral("X"), QStringLiteral("Y")},
                         values));
  EXPECT_EQ(values, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(Dialogs, FileDialogsGiveTheChosenNames) {
  Script()
      .AnswerFile({QStringLiteral("/tmp/part")})
      .AnswerFile({QStringLiteral("/tmp/a.nc"), QStringLiteral("/tmp/b.nc")})
      .AnswerFile({}, false);
  TComponent owner;
  auto* save = new TSaveDialog(&owner);
  save->SetDefaultExt(QStringLiteral("nc"));
  save->SetFilter(QStringLiteral("NC files (*.nc)|*.nc|All files|*.*"));
  save->SetTitle(QStringLiteral("Save NC file"));
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(save->FileName(), QStringLiteral("/tmp/part.nc"));
  EXPECT_TRUE(Script().LastFile().Save);
  EXPECT_EQ(Script().LastFile().Filter, save->Filter());

  auto* open = new TOpenDialog(&owner);
  open->SetOptions(open->Options() + TOpenOptions{ofAllowMultiSelect});
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->Files()->Count(), 2);
  EXPECT_EQ(open->FileName(), QStringLiteral("/tmp/a.nc"));
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName(), QStringLiteral("/tmp/a.nc"));  // a cancel changes nothing
}

TEST_F(Dialogs, FontColorAndPrintDialogs) {
  Script()
      .AnswerFont([](TFont* font) {
        font->SetName(QStringLiteral("Courier New"));
        font->SetSize(14);
      })
      .AnswerFont([](TFont* font) { font->SetSize(40); }, false)
      .AnswerColor(clTeal)
      .AnswerPrint([](TPrintRequest& r) {
        r.Copies = 3;
        r.PrintRange = prPageNums;
        r.FromPage = 2;
        r.ToPage = 4;
      });
  TComponent owner;
  auto* fonts = new TFontDialog(&owner);
  EXPECT_TRUE(fonts->Execute());
  EXPECT_EQ(fonts->Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(fonts->Font()->Size(), 14);
  EXPECT_FALSE(fonts->Execute());
  EXPECT_EQ(fonts->Font()->Size(), 14);  // what a cancelled dialog changed is dropped

  auto* colors = new TColorDialog(&owner);
  EXPECT_TRUE(colors->Execute());
  EXPECT_EQ(colors->Color(), clTeal);

  auto* print = new TPrintDialog(&owner);
  EXPECT_TRUE(print->Execute());
  EXPECT_EQ(print->Copies(), 3);
  EXPECT_EQ(print->PrintRange(), prPageNums);
  EXPECT_EQ(print->FromPage(), 2);
  EXPECT_EQ(print->ToPage(), 4);
}

TEST_F(Dialogs, FindAndReplaceFireTheirEvents) {
  struct TLog : TObject {
    QStringList Lines;
    void Find(TObject* Sender) {
      auto* d = static_cast<TFindDialog*>(Sender);
      Lines << QStringLiteral("find %1 %2").arg(d->FindText()).arg(d->Options().Contains(frMatchCase));
    }
    void Replace(TObject* Sender) {
      auto* d = static_cast<TReplaceDialog*>(Sender);
      Lines << QStringLiteral("replace %1 %2 %3")
                   .arg(d->FindText(), d->ReplaceText())
                   .arg(d->Options().Contains(frReplaceAll));
    }
    void Closed(TObject*) { Lines << QStringLiteral("closed"); }
  } log;
  Script().AnswerFind([](TFindDialog* d) {
    d->SetFindText(QStringLiteral("G01"));
    d->SetOptions(d->Options() + TFindOptions{frMatchCase, frFindNext});
    d->DoFind();
  });
  Script().AnswerFind([](TFindDialog* d) {
    d->SetFindText(QStringLiteral("X"));
    static_cast<TReplaceDialog*>(d)->SetReplaceText(QStringLiteral("Y"));
    d->SetOptions(d->Options() + TFindOptions{frReplaceAll});
    d->DoReplace();
  });
  TComponent owner;
  auto* find = new TFindDialog(&owner);
  find->OnFind = Bind<&TLog::Find>(&log);
  find->OnClose = Bind<&TLog::Closed>(&log);
  EXPECT_TRUE(find->Execute());
  EXPECT_TRUE(find->Showing());
  find->CloseDialog();
  EXPECT_FALSE(find->Showing());
  auto* replace = new TReplaceDialog(&owner);
  replace->OnReplace = Bind<&TLog::Replace>(&log);
  EXPECT_TRUE(replace->Execute());
  EXPECT_EQ(log.Lines, (QStringList{QStringLiteral("find G01 1"), QStringLiteral("closed"),
                                    QStringLiteral("replace X Y 1")}));
}

TEST_F(Dialogs, AnUnscriptedDialogFailsAtOnce) {
  EXPECT_THROW(MessageDlg(QStringLiteral("?"), mtWarning, {mbOK}), EInvalidOperation);
  Script().AnswerMessage(mrOk);
  TComponent owner;
  auto* open = new TOpenDialog(&owner);
  try {
    open->Execute();  // the next answer is a message, not a file
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No scripted answer for the file dialog"));
  }
  EXPECT_EQ(MessageDlg(QStringLiteral("!"), mtWarning, {mbOK}), mrOk);
}

// The real box of a short message: the title bar shows the whole caption, bold, beside the
// window's icon and buttons. A second timer closes the box whatever happens.
TEST_F(Dialogs, TheQtMessageBoxOfAShortMessageKeepsItsTitleWhole) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  const String caption = QStringLiteral("Quandor Orvantis");
  int width = 0;
  int titleWidth = 0;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    QFont bold = box->font();
    bold.setBold(true);
    titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    width = box->width();
    box->close();
  });
  test::TCloseModalLater giveUp;
  TMessageRequest request;
  request.Caption = caption;
  request.Text = QStringLiteral("Hi");
  request.DlgType = mtCustom;
  request.Buttons = {mbOK};
  DialogProvider()->MessageDlg(request);
  SetDialogProvider(std::move(scripted));
  ASSERT_GT(titleWidth, 0);
  // Room for the caption and for at least three title-bar buttons of 30 pixels.
  EXPECT_GE(width, titleWidth + 90) << "title " << titleWidth;
}

// A Qt file dialog given no folder starts where the last one chose its file (the folder the
// program started in only the first time); a folder or a full name given wins.
TEST_F(Dialogs, AQtFileDialogWithoutAFolderStartsWhereTheLastOneChose) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  QTemporaryDir root;
  const String chosen = root.path() + QStringLiteral("/parts");
  const String given = root.path() + QStringLiteral("/given");
  ASSERT_TRUE(QDir().mkpath(chosen) && QDir().mkpath(given));
  QStringList starts;
  // Each dialog notes the folder it shows, then a file of the folder "parts" is typed.
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, answer);
      return;
    }
    starts << QDir(dialog->directory()).absolutePath();
    // Typed into the name box whole, as a user types a path.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(chosen + QStringLiteral("/O1001.nc"));
    QMetaObject::invokeMethod(dialog, "accept");
  };
  auto run = [&](const String& AInitialDir, const String& AFileName) {
    QTimer::singleShot(0, answer);
    TFileRequest request;
    request.Save = true;
    request.InitialDir = AInitialDir;
    if (!AFileName.isEmpty()) request.FileNames << AFileName;
    EXPECT_TRUE(DialogProvider()->SelectFile(request));
  };
  run(String(), QStringLiteral("Unit1.psc"));
  run(String(), QStringLiteral("Unit2.psc"));
  run(String(), String());
  run(given, QStringLiteral("Unit3.psc"));
  run(String(), given + QStringLiteral("/Unit4.psc"));
  SetDialogProvider(std::move(scripted));
  ASSERT_EQ(starts.size(), 5);
  const std::string cwd = QDir::currentPath().toStdString();
  const std::string parts = chosen.toStdString(), other = given.toStdString();
  EXPECT_EQ(starts[0].toStdString(), cwd);
  EXPECT_EQ(starts[1].toStdString(), parts);
  EXPECT_EQ(starts[2].toStdString(), parts);
  EXPECT_EQ(starts[3].toStdString(), other);
  EXPECT_EQ(starts[4].toStdString(), other);
}

// A file dialog's own captions for its OK button and name box, and its favourite folders
// beside the list of files.
TEST(FileDialogOnScreen, ShowsItsLabelsAndFavoriteLinks) {
  test::TQtDialogsInUse qt;
  QTemporaryDir root;
  const String machines = root.path() + QStringLiteral("/machines");
  const String posts = root.path() + QStringLiteral("/posts");
  ASSERT_TRUE(QDir().mkpath(machines) && QDir().mkpath(posts));
  TFileOpenDialog dialog(nullptr);
  dialog.SetOkButtonLabel(QStringLiteral("Load"));
  dialog.SetFileNameLabel(QStringLiteral("Program:"));
  dialog.SetDefaultFolder(root.path());
  auto* link = static_cast<TFavoriteLinkItem*>(dialog.FavoriteLinks()->Add());
  link->SetLocation(machines);
  link = static_cast<TFavoriteLinkItem*>(dialog.FavoriteLinks()->Add());
  link->SetLocation(posts);
  String okCaption, nameCaption;
  QStringList places;
  test::WatchModalDialog([&](QDialog* shown) {
    auto* buttons = test::Part<QDialogButtonBox>(shown, "buttonBox");
    auto* name = test::Part<QLabel>(shown, "fileNameLabel");
    auto* sidebar = test::Part<QListView>(shown, "sidebar");
    if (buttons && buttons->button(QDialogButtonBox::Open))
      okCaption = buttons->button(QDialogButtonBox::Open)->text();
    if (name) nameCaption = name->text();
    if (sidebar)
      for (int row = 0; row < sidebar->model()->rowCount(); ++row)
        places << sidebar->model()->index(row, 0).data().toString();
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(okCaption, QStringLiteral("Load"));
  EXPECT_EQ(nameCaption, QStringLiteral("Program:"));
  EXPECT_TRUE(places.contains(QStringLiteral("machines"))) << places.join(u',').toStdString();
  EXPECT_TRUE(places.contains(QStringLiteral("posts"))) << places.join(u',').toStdString();
  // The favourites are that dialog's: the next one shows none of them.
  QList<QUrl> nextPlaces;
  test::WatchModalDialog([&](QDialog* shown) {
    if (auto* files = qobject_cast<QFileDialog*>(shown)) nextPlaces = files->sidebarUrls();
    shown->reject();
    return true;
  });
  TFileOpenDialog next(nullptr);
  next.SetFileNameLabel(QStringLiteral("Program:"));
  EXPECT_FALSE(next.Execute());
  EXPECT_FALSE(nextPlaces.isEmpty());
  EXPECT_FALSE(nextPlaces.contains(QUrl::fromLocalFile(machines)));
}

// OK in the Qt font dialog with nothing changed keeps the font as it was, though the dialog
// shows the nearest face and style it has; what the user changes in it is taken.
TEST(FontDialogOnScreen, OkTakesOnlyWhatWasChanged) {
  test::TQtDialogsInUse qt;
  struct TCase {
    const char* Name;
    TFontStyles Style;
    int ChosenSize;  // 0: nothing chosen
    int ExpectedSize;
  };
  const TCase cases[] = {
      {"Orvantis Missing Face", {}, 0, 11},
      {"Orvantis Missing Face", {fsBold, fsUnderline}, 0, 11},
      {"Orvantis Missing Face", {fsItalic}, 16, 16},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " size " << c.ChosenSize);
    TFontDialog dialog(nullptr);
    dialog.SetOptions({fdEffects});
    dialog.Font()->SetName(QString::fromLatin1(c.Name));
    dialog.Font()->SetSize(11);
    dialog.Font()->SetStyle(c.Style);
    test::WatchModalDialog([&](QDialog* shown) {
      if (auto* fonts = qobject_cast<QFontDialog*>(shown); fonts && c.ChosenSize) {
        QFont larger = fonts->currentFont();
        larger.setPointSize(c.ChosenSize);
        fonts->setCurrentFont(larger);
      }
      shown->accept();
      return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font()->Name().toStdString(), c.Name);
    EXPECT_EQ(dialog.Font()->Size(), c.ExpectedSize);
    EXPECT_EQ(dialog.Font()->Style(), c.Style);
  }
}

TEST(DialogFilters, PlatformFiltersBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter(QStringLiteral("NC files|*.nc;*.tap|All files (*.*)|*.*")),
            QStringLiteral("NC files (*.nc *.tap);;All files (*.*) (*)"));
  EXPECT_EQ(QtFileFilter(QString()), QString());
  EXPECT_EQ(ModalResultOf(mbNoToAll), mrNoToAll);
  EXPECT_EQ(ButtonCaption(mbYesToAll), QStringLiteral("Yes to &All"));
}

// ---- the windows of dialogs that show ----

// One kind of dialog component, executed through the Qt dialogs; its Handle while it shows.
struct TShownDialogCase {
  const char* Name;
  std::function<bool(TComponent* Owner, std::function<HWND()>& Handle)> Execute;
};
ORV_CASE_PRINTS_ITS_NAME(TShownDialogCase)

template <class D>
std::function<bool(TComponent*, std::function<HWND()>&)> Executes() {
  return [](TComponent* AOwner, std::function<HWND()>& AHandle) {
    auto* dialog = new D(AOwner);
    AHandle = [dialog] { return dialog->Handle(); };
    return dialog->Execute();
  };
}

const TShownDialogCase ShownDialogCases[] = {
    {"OpenDialog", Executes<TOpenDialog>()},
    {"ColorDialog", Executes<TColorDialog>()},
    {"FontDialog", Executes<TFontDialog>()},
    {"FileOpenDialog", Executes<TFileOpenDialog>()},
    // A task dialog's Execute tells whether it showed; the choice is its modal result.
    {"TaskDialog",
     [](TComponent* AOwner, std::function<HWND()>& AHandle) {
       auto* dialog = new TTaskDialog(AOwner);
       AHandle = [dialog] { return dialog->Handle(); };
       return dialog->Execute() && dialog->ModalResult() != mrCancel;
     }},
};

class ShownDialogs : public testing::TestWithParam<TShownDialogCase> {};

// While the dialog shows, its Handle names a window of the window table whose widget is the
// dialog on the screen; a WM_CLOSE sent there cancels it, and afterwards the handle is gone.
TEST_P(ShownDialogs, HandleIsTheShowingWindow) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  TComponent owner;
  std::function<HWND()> handle;
  HWND seen = 0;
  bool sameWidget = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!handle || !handle()) return;
    poll.stop();
    seen = handle();
    TWinControl* window = FindControl(seen);
    sameWidget = window && window->Widget() == QApplication::activeModalWidget();
    SendMessage(seen, WM_CLOSE, 0, 0);
  });
  poll.start(10);
  test::TCloseModalLater giveUp;
  EXPECT_FALSE(GetParam().Execute(&owner, handle));
  SetDialogProvider(std::move(scripted));
  ASSERT_NE(seen, 0);
  EXPECT_TRUE(sameWidget);
  EXPECT_EQ(handle(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(FindControl(seen), nullptr);
}

// Taking the dialog's window into the window table does not pin it where Qt made it: the
// dialog is placed as Qt places it, in the middle of the screen when it has no parent.
TEST_P(ShownDialogs, ShowsInTheMiddle) {
  test::TQtDialogsInUse qt;
  TComponent owner;
  std::function<HWND()> handle;
  QPoint middle, screenMiddle;
  test::WatchModalDialog([&](QDialog* shown) {
    middle = shown->frameGeometry().center();
    screenMiddle = shown->screen()->availableGeometry().center();
    shown->reject();
    return true;
  });
  GetParam().Execute(&owner, handle);
  EXPECT_LE((middle - screenMiddle).manhattanLength(), 4)
      << middle.x() << "," << middle.y() << " on a screen whose middle is " << screenMiddle.x()
      << "," << screenMiddle.y();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShownDialogs, testing::ValuesIn(ShownDialogCases),
                         test::CaseName());

// A find dialog's window stays after Execute: its handle is the dialog's until it closes.
TEST(ShownFindDialog, KeepsItsHandleWhileOpen) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  {
    TFindDialog find;
    ASSERT_TRUE(find.Execute());
    const HWND handle = find.Handle();
    ASSERT_NE(handle, 0);
    ASSERT_NE(FindControl(handle), nullptr);
    EXPECT_TRUE(FindControl(handle)->Widget()->isVisible());
    find.CloseDialog();
    EXPECT_EQ(find.Handle(), 0);
  }
  SetDialogProvider(std::move(scripted));
}

// The find and replace windows' labels underline their key rather than show the "&".
TEST(ShownFindDialog, LabelsMarkTheirKeys) {
  auto scripted = SetDialogProvider(nullptr);
  UseQtDialogs();
  {
    TFindDialog find;
    TReplaceDialog replace;
    for (TFindDialog* dialog : {&find, static_cast<TFindDialog*>(&replace)}) {
      ASSERT_TRUE(dialog->Execute());
      const QList<QLabel*> labels =
          FindControl(dialog->Handle())->Widget()->findChildren<QLabel*>();
      EXPECT_EQ(labels.size(), dialog == &find ? 1 : 2);
      for (const QLabel* label : labels)
        EXPECT_TRUE(!label->text().contains(u'&') || label->buddy())
            << label->text().toStdString() << " shows its &";
      dialog->CloseDialog();
    }
  }
  SetDialogProvider(std::move(scripted));
}

}  // namespace
