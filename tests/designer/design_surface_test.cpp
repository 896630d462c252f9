// The design surface: the attached form, the selection frame and its resize report.

#include "form_designer_fixture.h"
#include "tests/case_names.h"

#include "designer/design_overlay.h"
#include "designer/design_surface.h"
#include "platform/classes/streams.h"
#include "platform/gui/hints.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QWidget>

namespace orv::test {

namespace {

// Notes the calls instead of acting on them, so a test can check what the surface reports and how
// often.
struct TStubEngine : IDesignSurfaceEngine {
  std::vector<std::string> Changes;
  int Reloads = 0;
  void NotifyDesignerChange(const String& OperationName) override {
    Changes.push_back(OperationName.toStdString());
  }
  // Just counts. The tests expect one call for each load from a stream or a file.
  void DesignerModified() override { ++Reloads; }
};

class Surface : public testing::Test {
protected:
  void SetUp() override {
    RegisterStdControls();
    Host = new TForm(nullptr, 0);
    Host->SetBounds(0, 0, 700, 500);
    Surface_ = new TIDEFormDesignControl(Host);
    Surface_->SetParent(Host);
    Surface_->SetAlign(alClient);
    // The engine is a member of the fixture and is only pointed to. It outlives the surface, which
    // is freed in TearDown at the latest.
    Surface_->SetEngine(&Engine);
    Host->Show();
    // The edited form has no owner and no parent, so the fixture has to free it.
    Edited = new TForm(nullptr, 0);
    Edited->SetName(QStringLiteral("Form2"));
    Edited->SetBounds(200, 150, 300, 200);
    Button = new TButton(Edited);
    Button->SetName(QStringLiteral("Button1"));
    Button->SetParent(Edited);
    Button->SetBounds(10, 10, 75, 25);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The host goes first and takes the surface with it, which gives the edited form back. The
    // form can then be freed on its own.
    Host->Free();
    // Tests that free the form themselves set the pointer to null, which avoids a second free
    // here.
    if (Edited) Edited->Free();
    QApplication::processEvents();
  }
  TControlDesignerFrame* Frame() { return Surface_->Frame(); }

  TStubEngine Engine;
  TForm* Host = nullptr;
  TIDEFormDesignControl* Surface_ = nullptr;
  TForm* Edited = nullptr;
  TButton* Button = nullptr;
};

TEST_F(Surface, AttachingPutsTheFormAtFiveFiveInsideARing) {
  Surface_->SetEditForm(Edited);
  QApplication::processEvents();
  EXPECT_EQ(Edited->Parent(), Surface_);
  EXPECT_EQ(Edited->Left(), 5);
  EXPECT_EQ(Edited->Top(), 5);
  EXPECT_TRUE(Edited->Visible());
  EXPECT_TRUE(Surface_->Designer()->Active());
  // The designer belongs to the form being edited, not to the surface, so it counts among the
  // form's components while attached.
  EXPECT_EQ(Surface_->Designer()->Owner(), Edited);
  // B = max(7, 8): a 300 x 200 form in a 316 x 216 frame window.
  EXPECT_EQ(Frame()->BoundsRect(), Bounds(5 - 8, 5 - 8, 316, 216));
  // The hole is not part of the frame's window.
  QWidget* frame = Frame()->Widget();
  // The point is in the frame's own coordinates and lies over the form. With that area cut out,
  // the mouse reaches the form's controls.
  EXPECT_FALSE(frame->mask().contains(QPoint(150, 100)));
  EXPECT_TRUE(frame->mask().contains(QPoint(2, 2)));
}

// The classic frame's band is drawn with the frame's own brush and pen, which a caller may change.
TEST_F(Surface, TheClassicBandTakesTheFramesBrushAndPen) {
  Surface_->SetEditForm(Edited);
  Frame()->SetStyle(fsClassicIde);
  QApplication::processEvents();
  // Picks two pixels in row 40: one 3 inside the right edge for the fill, and the last column for
  // the outline. The mask drops the alpha part.
  const auto bandPixels = [&] {
    const QImage image = Frame()->Widget()->grab().toImage();
    const int right = image.width() - 1;
    return std::pair(image.pixelColor(right - 3, 40).rgb() & 0xFFFFFF,
                     image.pixelColor(right, 40).rgb() & 0xFFFFFF);
  };
  EXPECT_EQ(bandPixels(), std::pair(0xC0C0C0u, 0x000000u)) << "silver fill, black outline";
  const TRect placed = Frame()->BoundsRect();
  // The frame is moved away first, so that its return to the old place can be seen after the
  // colour change.
  Frame()->SetBounds(0, 0, 10, 10);
  Frame()->Brush()->SetColor(clRed);
  EXPECT_EQ(Frame()->BoundsRect(), placed) << "a change of the brush repositions the frame";
  // A local pen. Comparing the colour through the frame's own pen shows that the values were taken
  // over.
  TPen pen;
  pen.SetColor(clBlue);
  Frame()->SetPen(&pen);
  EXPECT_EQ(Frame()->Pen()->Color(), clBlue) << "the frame keeps its own pen";
  EXPECT_EQ(bandPixels(), std::pair(0xFF0000u, 0x0000FFu));
}

TEST_F(Surface, EditingAnotherFormRestoresTheFirst) {
  auto* oldParent = new TPanel(Host);
  oldParent->SetParent(Host);
  oldParent->SetBounds(0, 0, 10, 10);
  // The form gets a parent, its own position and a hidden state before being attached, so each
  // restored value differs from what the surface sets.
  Edited->SetParent(oldParent);
  Edited->SetVisible(false);
  // Kept to show later that the surface's hook has been taken out again.
  const TWndMethod proc = Edited->WindowProc;
  Surface_->SetEditForm(Edited);
  Surface_->SetEditForm(Edited);  // the same form changes nothing
  EXPECT_EQ(Edited->Parent(), Surface_);
  auto* second = new TForm(nullptr, 0);
  second->SetBounds(0, 0, 200, 100);
  Surface_->SetEditForm(second);
  // Had the repeated call above saved the state once more, the surface itself would be remembered
  // as the old parent.
  EXPECT_EQ(Edited->Parent(), oldParent);
  EXPECT_EQ(Edited->Left(), 200);
  EXPECT_EQ(Edited->Top(), 150);
  EXPECT_FALSE(Edited->Visible());
  EXPECT_EQ(Edited->WindowProc, proc);
  // The designer must leave the first form when another is attached, or it would be stored and
  // freed with that form.
  EXPECT_EQ(Edited->FindComponent(Surface_->Designer()->Name()), nullptr);
  Surface_->SetEditForm(nullptr);
  second->Free();
  Edited->SetParent(nullptr);  // a parent frees its children
}

TEST_F(Surface, DraggingTheCornerResizesOnceAndReportsIt) {
  Surface_->SetEditForm(Edited);
  QApplication::processEvents();
  const int w = Frame()->Width(), h = Frame()->Height();
  // Four pixels in from both edges lies within the 8 wide ring, in the bottom right corner zone.
  const QPoint corner(w - 4, h - 4);
  MousePress(Frame(), corner);
  MouseMove(Frame(), corner + QPoint(20, 15));
  // Only the outline follows the mouse.
  EXPECT_EQ(Edited->Width(), 300);
  // The outline is given in the surface's coordinates: it starts at the form's 5, 5 and measures
  // 300 + 20 by 200 + 15.
  EXPECT_EQ(Frame()->DragRect(), Bounds(5, 5, 320, 215));
  MouseMove(Frame(), corner + QPoint(40, 30));
  EXPECT_TRUE(Frame()->HintWindow()->Active());
  MouseRelease(Frame(), corner + QPoint(40, 30));
  // The size follows from the whole way since the press, 300 + 40, and not from the sum of the two
  // moves.
  EXPECT_EQ(Edited->Width(), 340);
  EXPECT_EQ(Edited->Height(), 230);
  // Two moves and one release give a single report, made when the button is released.
  EXPECT_EQ(Engine.Changes, std::vector<std::string>{"Form Move/Resize"});
  // The frame follows the new size: 340 + 16 by 230 + 16.
  EXPECT_EQ(Frame()->BoundsRect(), Bounds(-3, -3, 356, 246));
}

TEST_F(Surface, TheWidthNeverFallsBelowTheMinimum) {
  Surface_->SetEditForm(Edited);
  // A third of the height is 72, away from the handle in the middle at 108, so the plain right
  // edge is dragged.
  const QPoint right(Frame()->Width() - 4, Frame()->Height() / 3);
  Drag(Frame(), right, right - QPoint(400, 0));
  // The mouse asks for 300 - 400 = -100, and the width stops at 8.
  EXPECT_EQ(Edited->Width(), 8);
}

TEST_F(Surface, TheLeftAndTopPartsStartNoDrag) {
  Surface_->SetEditForm(Edited);
  // By default these zones are removed, as the form's left top corner stays fixed on the surface.
  // The right edge still answers.
  EXPECT_EQ(Frame()->HitZone(2, 2), mzNone);
  EXPECT_EQ(Frame()->HitZone(2, 60), mzNone);
  EXPECT_EQ(Frame()->HitZone(100, 2), mzNone);
  EXPECT_EQ(Frame()->HitZone(Frame()->Width() - 2, 60), mzRightFrame);
  Drag(Frame(), {2, 2}, {40, 40});
  EXPECT_EQ(Edited->BoundsRect(), Bounds(5, 5, 300, 200));
  EXPECT_TRUE(Engine.Changes.empty());
}

struct TZoneCase {
  const char* Name;
  // For example, with a frame 316 wide an X of -3 means 313, so the table need not know the
  // frame's size.
  int X, Y;  // from the frame's right or bottom edge when negative
  TMouseZone Zone;
};
ORV_CASE_PRINTS_ITS_NAME(TZoneCase)

class FrameZones : public Surface, public testing::WithParamInterface<TZoneCase> {};

TEST_P(FrameZones, AreFoundByTheHitTest) {
  // Removing no zones makes the left and top parts answer too, which the table needs for its cases
  // there.
  Frame()->SetRemovedZones({});
  Surface_->SetEditForm(Edited);
  const int w = Frame()->Width(), h = Frame()->Height();
  const TZoneCase& c = GetParam();
  EXPECT_EQ(Frame()->HitZone(c.X < 0 ? w + c.X : c.X, c.Y < 0 ? h + c.Y : c.Y), c.Zone);
}

// The middle handles are tested at 158 and 108, half of the frame's 316 by 216. These two numbers
// must change with the size of the edited form.
const TZoneCase ZoneCases[] = {
    {"LeftTop", 3, 3, mzLeftTop},           {"CenterTop", 158, 3, mzCenterTop},
    {"RightTop", -3, 3, mzRightTop},        {"TopFrame", 60, 3, mzTopFrame},
    {"LeftCenter", 3, 108, mzLeftCenter},   {"RightCenter", -3, 108, mzRightCenter},
    {"LeftFrame", 3, 50, mzLeftFrame},      {"RightFrame", -3, 50, mzRightFrame},
    {"LeftBottom", 3, -3, mzLeftBottom},    {"CenterBottom", 158, -3, mzCenterBottom},
    {"RightBottom", -3, -3, mzRightBottom}, {"BottomFrame", 60, -3, mzBottomFrame},
    {"Inside", 100, 100, mzNone},
};
INSTANTIATE_TEST_SUITE_P(, FrameZones, testing::ValuesIn(ZoneCases),
                         test::CaseName());

TEST_F(Surface, KeysOnTheFrameResizeByStepsAndReportEvenWithoutChange) {
  Frame()->SetEnableKeys(true);
  Surface_->SetEditForm(Edited);
  // Shift and Ctrl with an arrow key change the size by a step of 8, so 300 becomes 308.
  Key(Frame(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Edited->Width(), 308);
  Key(Frame(), Qt::Key_Right);
  EXPECT_EQ(Edited->Width(), 308);
  // The plain arrow key left the width alone but was reported as well, hence two entries.
  EXPECT_EQ(Engine.Changes.size(), 2u);
}

TEST_F(Surface, ACaptionClickSelectsTheFormAndMovesNothing) {
  Surface_->SetEditForm(Edited);
  Surface_->Designer()->SetControl(Button);
  // The message is handed straight to the hooked procedure, as a press on a real caption would
  // arrive there.
  TMessage m{WM_NCLBUTTONDOWN, HTCAPTION, 0, 0};
  Edited->WindowProc(m);
  // Selecting the form itself means that no control is selected, so the count drops from one to
  // zero.
  EXPECT_EQ(Surface_->Designer()->ControlCount(), 0);
  EXPECT_EQ(Edited->BoundsRect(), Bounds(5, 5, 300, 200));
}

TEST_F(Surface, ControlsOfTheEditedFormAreDesigned) {
  Surface_->SetEditForm(Edited);
  QApplication::processEvents();
  Click(Button, {5, 5});
  EXPECT_EQ(Surface_->Designer()->Control(), Button);
  // The mouse goes 21 - 5 = 16 in both directions, which takes the button from 10 to 26.
  Drag(Button, {5, 5}, {21, 21});
  // The surface's designer snaps to its grid.
  EXPECT_EQ(Button->BoundsRect(), Bounds(26, 26, 75, 25));
}

TEST_F(Surface, FreeingTheEditedFormLeavesNoReference) {
  Surface_->SetEditForm(Edited);
  // The form is freed while still attached, so the surface, its frame and the designer have to let
  // go of it by themselves.
  Edited->Free();
  Edited = nullptr;
  EXPECT_EQ(Surface_->EditForm(), nullptr);
  EXPECT_EQ(Frame()->Control(), nullptr);
  EXPECT_FALSE(Frame()->Visible());
}

TEST_F(Surface, FreeingTheSurfaceGivesTheFormBack) {
  Surface_->SetEditForm(Edited);
  // Holds the hooked procedure, so the comparison after the free shows that it is no longer in
  // place.
  const TWndMethod hooked = Edited->WindowProc;
  Surface_->Free();
  Surface_ = nullptr;
  EXPECT_NE(Edited->WindowProc, hooked);
  // The form had no parent before it was attached, so that is what it gets back.
  EXPECT_EQ(Edited->Parent(), nullptr);
  EXPECT_EQ(Edited->ComponentCount(), 1);  // Button1 alone: the designer went with the surface
  Edited->Perform(WM_SIZE, 0, 0);  // reaches no freed surface
}

TEST_F(Surface, StreamsGoThroughTheDesigner) {
  TStringStream empty;
  // Without an edited form, saving writes nothing and raises no error.
  Surface_->SaveToStream(empty, dfmText);
  EXPECT_EQ(empty.Size(), 0);
  Surface_->SetEditForm(Edited);
  TStringStream text;
  Surface_->SaveToStream(text, dfmText);
  EXPECT_TRUE(text.DataString().startsWith(QStringLiteral("object Form2: TForm")));
  // Writing has left the position at the end, so it is set back before reading.
  text.SetPosition(0);
  Surface_->LoadFromStream(text, dfmText);
  EXPECT_EQ(Engine.Reloads, 1);
  // The button is looked up by name because loading may have made a new object. The fixture's
  // pointer is not used after this point.
  EXPECT_NE(Edited->FindComponent(QStringLiteral("Button1")), nullptr);
}

TEST_F(Surface, AFormFileGoesThroughTheDesigner) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("Form2.dfm"));
  // With no form attached, the file must not even be created.
  Surface_->SaveToDFM(file, dfmText);
  EXPECT_FALSE(QFileInfo::exists(file));
  Surface_->SetEditForm(Edited);
  Surface_->SaveToDFM(file, dfmText);
  // Moved after saving, so finding 10 again proves that the position came from the file.
  Button->SetLeft(300);
  Surface_->LoadFromDFM(file, dfmText);
  EXPECT_EQ(Engine.Reloads, 1);
  auto* button = dynamic_cast<TControl*>(Edited->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Left(), 10);
}

}  // namespace

}  // namespace orv::test
