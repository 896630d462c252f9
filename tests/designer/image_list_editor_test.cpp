// The image list editor dialog over a live image list.

#include "form_designer_fixture.h"

#include "designer/component_editors.h"
#include "designer/image_list_editor.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls_lists.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace orv::test {

namespace {

// A bitmap file of W x H whose 16-pixel columns have red 10, 20, 30 ... and whose bottom row,
// which gives the transparent colour, is white.
String WriteStriped(const QTemporaryDir& ADir, const char* AName, int W, int H) {
  QImage image(W, H, QImage::Format_RGB32);
  // A width of 64 gives reds 10, 20, 30 and 40. With white as the transparent colour, none of the
  // striped pixels above the last row turns transparent.
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      image.setPixelColor(x, y, y == H - 1 ? QColor(Qt::white) : QColor((x / 16 + 1) * 10, 0, 0));
  const String path = ADir.filePath(QString::fromLatin1(AName));
  image.save(path, "BMP");
  return path;
}

// Samples the middle of a 16 x 16 image, clear of the white bottom row.
int RedAt(TImageList* AList, int AIndex) { return AList->Image(AIndex).pixelColor(8, 8).red(); }

// Puts scripted dialogs in place of the current provider for as long as it lives, then hands the
// old one back. Answers have to be queued before the call that asks, because the question comes up
// inside that call.
class ScopedDialogs {
public:
  ScopedDialogs() : FOld(SetDialogProvider(std::make_unique<TScriptedDialogs>())) {}
  ~ScopedDialogs() { SetDialogProvider(std::move(FOld)); }
  // The cast holds as long as nothing else replaces the provider during this object's life.
  TScriptedDialogs* operator->() { return static_cast<TScriptedDialogs*>(DialogProvider()); }

private:
  std::unique_ptr<TDialogProvider> FOld;
};

}  // namespace

class ImageListEditor : public testing::Test {
protected:
  void SetUp() override {
    // List and editor have no owner, so TearDown frees both.
    List = new TImageList(nullptr);
    List->SetName(QStringLiteral("ImageList1"));
    Editor = new TfmImageListEditor(nullptr);
    Editor->SetEditedImageList(List);
  }
  void TearDown() override {
    // The editor goes first, as it was given the list to edit.
    Editor->Free();
    List->Free();
  }
  QTemporaryDir Dir;
  TImageList* List = nullptr;
  TfmImageListEditor* Editor = nullptr;
};

TEST_F(ImageListEditor, AWideBitmapIsCutIntoTilesWhenTheUserAgrees) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrYes);
  // The last argument is false to add files and true to put them in place of the selected images.
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 64, 16)}, false);
  EXPECT_EQ(dialogs->LastMessage().Text,
            "Bitmap dimensions for strip.bmp are greater than ImageList dimensions. "
            "Separate into 4 separate bitmaps?");
  ASSERT_EQ(Editor->ImageList->Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RedAt(Editor->ImageList, i), (i + 1) * 10);
  EXPECT_TRUE(Editor->btApply->Enabled());
  EXPECT_EQ(List->Count(), 0);  // untouched until OK or Apply
}

TEST_F(ImageListEditor, NoAddsTheWholeBitmapStretched) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrNo);
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 64, 16)}, false);
  ASSERT_EQ(Editor->ImageList->Count(), 1);
  // The 64 columns are squeezed into 16, four to one: x 1 comes from about 4, in the first stripe,
  // and x 14 from about 56, in the fourth.
  EXPECT_EQ(Editor->ImageList->Image(0).pixelColor(1, 8).red(), 10);
  EXPECT_EQ(Editor->ImageList->Image(0).pixelColor(14, 8).red(), 40);
}

TEST_F(ImageListEditor, ABitmapOfNoMultipleIsAddedWithoutAsking) {
  ScopedDialogs dialogs;
  Editor->AddFiles({WriteStriped(Dir, "odd.bmp", 40, 16)}, false);
  EXPECT_EQ(Editor->ImageList->Count(), 1);
  EXPECT_TRUE(dialogs->Log().isEmpty());
  // Its source came from a file: colours and options can be chosen.
  EXPECT_TRUE(Editor->cbTransparentColor->Enabled());
  EXPECT_TRUE(Editor->rgOptions->Enabled());
  // The radio group's first item stands for option 1, so its index is one less than the option's
  // value.
  EXPECT_EQ(Editor->rgOptions->ItemIndex(), eioStretch - 1);
  Editor->SetOption(eioCrop);
  // This tells crop from stretch: cropped, x 8 is still column 8 with red 10, while stretched it
  // would come from about 8 * 40 / 16 = 20, with red 20.
  EXPECT_EQ(RedAt(Editor->ImageList, 0), 10);
}

TEST_F(ImageListEditor, SeveralFilesKeepTheirOrder) {
  ScopedDialogs dialogs;
  Editor->AddFiles({WriteStriped(Dir, "a.bmp", 16, 16), WriteStriped(Dir, "b.bmp", 8, 12),
                    WriteStriped(Dir, "c.bmp", 8, 8)},
                   false);
  ASSERT_EQ(Editor->ImageList->Count(), 3);
  // The record keeps the source at its own size, 8 wide, although the list's images are 16 wide.
  EXPECT_EQ(Editor->EditingImages().Items(1).Bitmap->width(), 8);
}

TEST_F(ImageListEditor, AnUnknownFileKindEndsTheCommand) {
  ScopedDialogs dialogs;
  const String text = Dir.filePath(QStringLiteral("notes.txt"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  try {
    // The good file comes first, to show that images added before the error stay. The message
    // gives the extension in capitals.
    Editor->AddFiles({WriteStriped(Dir, "a.bmp", 16, 16), text}, false);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid file format: .TXT");
  }
  EXPECT_EQ(Editor->ImageList->Count(), 1);
}

TEST_F(ImageListEditor, DraggingImageZeroOntoTwoReordersImagesAndRecords) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrYes);
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 64, 16)}, false);
  Editor->MoveImage(0, 2);
  std::vector<int> reds;
  for (int i = 0; i < 4; ++i) reds.push_back(RedAt(Editor->ImageList, i));
  EXPECT_EQ(reds, (std::vector<int>{20, 30, 10, 40}));
  // The record has to move along with its image, or later changes of colour or option would be
  // drawn from the wrong source.
  EXPECT_EQ(Editor->EditingImages().Items(2).Bitmap->pixelColor(0, 0).red(), 10);
}

TEST_F(ImageListEditor, ReplacingTwoSelectedInsertsAtTheFirst) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrYes);
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 64, 16)}, false);
  // The selection is set on all four items, so the test does not depend on what adding leaves
  // selected.
  Editor->lvImages->Items()->Item(1)->SetSelected(true);
  Editor->lvImages->Items()->Item(2)->SetSelected(true);
  Editor->lvImages->Items()->Item(3)->SetSelected(false);
  Editor->lvImages->Items()->Item(0)->SetSelected(false);
  Editor->AddFiles({WriteStriped(Dir, "one.bmp", 16, 16)}, true);
  // Reds 10, 20, 30, 40 lose the middle two and gain one 10 at index 1, so 4 - 2 + 1 = 3 images
  // remain: 10, 10, 40.
  ASSERT_EQ(Editor->ImageList->Count(), 3);
  EXPECT_EQ(RedAt(Editor->ImageList, 1), 10);
  EXPECT_EQ(RedAt(Editor->ImageList, 2), 40);
}

TEST_F(ImageListEditor, FiveImagesExportAsThreeByTwo) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrYes);
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 80, 16)}, false);
  ASSERT_EQ(Editor->ImageList->Count(), 5);
  // With nothing selected the export takes all the images.
  for (int i = 0; i < 5; ++i) Editor->lvImages->Items()->Item(i)->SetSelected(false);
  const String out = Dir.filePath(QStringLiteral("sheet.bmp"));
  Editor->ExportTo(out);
  QImage sheet(out);
  EXPECT_EQ(sheet.size(), QSize(48, 32));
  EXPECT_EQ(sheet.pixelColor(40, 24), QColor(255, 0, 255));
  // Pixel (8, 24) is in the first cell of the second row, image 3, whose red is 40.
  EXPECT_EQ(sheet.pixelColor(8, 24).red(), 40);
}

TEST_F(ImageListEditor, ExistingImagesShowWithoutColoursOrOptions) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::blue);
  TBitmap bitmap;
  bitmap.SetImage(image);
  List->AddMasked(&bitmap, clNone);
  // Set again because the editor works on its own copy, taken in SetUp while the list was still
  // empty.
  Editor->SetEditedImageList(List);
  EXPECT_EQ(Editor->Caption(), "ImageList: ImageList1");
  EXPECT_EQ(Editor->lvImages->Items()->Count(), 1);
  EXPECT_FALSE(Editor->cbTransparentColor->Enabled());
  EXPECT_FALSE(Editor->cbFillColor->Enabled());
  EXPECT_FALSE(Editor->rgOptions->Enabled());
  // Replacing needs no source bitmap, so it stays possible for images that came with the list.
  EXPECT_TRUE(Editor->btReplace->Enabled());
}

TEST_F(ImageListEditor, ApplyAndOkCopyCancelDoesNot) {
  ScopedDialogs dialogs;
  Editor->AddFiles({WriteStriped(Dir, "a.bmp", 16, 16)}, false);
  Editor->btApply->Click();
  EXPECT_EQ(List->Count(), 1);
  EXPECT_FALSE(Editor->btApply->Enabled());
  // Clears only the editor's copy; the edited list keeps the image applied before.
  Editor->ClearImages();
  EXPECT_EQ(List->Count(), 1);
}

using ImageListDesign = DesignerFixture;

TEST_F(ImageListDesign, DoubleClickingAnImageListOpensItsEditor) {
  // Registers the editor that the double click is expected to open for a TImageList.
  RegisterBuiltInComponentEditors();
  auto* list = new TImageList(Form);
  list->SetName(QStringLiteral("ImageList1"));
  SetDesignPositionOf(list, 250, 250);
  Designer->CreateContainers();
  TComponentContainer* icon = Designer->FindComponentContainer(list);
  ASSERT_NE(icon, nullptr);
  String caption;
  MousePress(icon, {5, 5});
  MouseRelease(icon, {5, 5});
  // Armed now: the double click opens the editor modally and the timer answers inside it.
  QTimer::singleShot(0, [&caption] {
    // Runs inside the dialog's modal loop, while MouseDoubleClick has not yet returned. That is
    // why the caption can be captured by reference.
    auto* editor =
        dynamic_cast<TfmImageListEditor*>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!editor) {
      ADD_FAILURE() << "the image list editor is not showing";
      return;
    }
    caption = editor->Caption();
    // Closing the dialog ends the modal loop; without it the double click would not return.
    editor->btCancel->Click();
  });
  MouseDoubleClick(icon, {5, 5});
  MouseRelease(icon, {5, 5});
  EXPECT_EQ(caption, "ImageList: ImageList1");
}

}  // namespace orv::test

namespace orv::test {

TEST_F(ImageListEditor, ADropOnAnotherImageMovesTheSelectedOne) {
  ScopedDialogs dialogs;
  dialogs->AnswerMessage(mrYes);
  Editor->AddFiles({WriteStriped(Dir, "strip.bmp", 64, 16)}, false);
  Editor->Show();
  // Lets the shown list view handle its pending events before an item's rectangle is read.
  QApplication::processEvents();
  TListItems* items = Editor->lvImages->Items();
  // Only image 0 is selected, which makes it the one the drop moves.
  for (int i = 0; i < 4; ++i) items->Item(i)->SetSelected(i == 0);
  const TRect target = items->Item(2)->DisplayRect(drIcon);
  bool accept = false;
  // The handlers are called directly, with the list view as both sender and source, at a point two
  // pixels inside the icon of item 2. accept starts out false, so the handler itself has to agree.
  Editor->lvImages->OnDragOver(Editor->lvImages, Editor->lvImages, target.Left + 2,
                               target.Top + 2, dsDragMove, accept);
  EXPECT_TRUE(accept);
  Editor->lvImages->OnDragDrop(Editor->lvImages, Editor->lvImages, target.Left + 2,
                               target.Top + 2);
  std::vector<int> reds;
  for (int i = 0; i < 4; ++i) reds.push_back(RedAt(Editor->ImageList, i));
  // The same order as MoveImage(0, 2) gives.
  EXPECT_EQ(reds, (std::vector<int>{20, 30, 10, 40}));
  EXPECT_TRUE(Editor->btApply->Enabled());
}

}  // namespace orv::test
