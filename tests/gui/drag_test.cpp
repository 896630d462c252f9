// Dragging with the mouse: a source control, targets that accept or refuse the drop, and the
// events each side sees, driven by synthesized presses, moves and releases.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/drag.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

String NameOf(TObject* Object) {
  if (!Object) return QStringLiteral("nil");
  if (auto* component = Is<TComponent>(Object)) return component->Name();
  return Object->ClassName();
}

// Records the drag events of every control it is bound to, as "Name event details".
struct TDragLog : TObject {
  std::vector<std::string> Events;
  TDragObject* Supplied = nullptr;
  void Over(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    static const char* const states[] = {"enter", "leave", "move"};
    Push(QStringLiteral("%1 over %2 from %3 at %4,%5")
                         .arg(NameOf(Sender), QString::fromLatin1(states[State]), NameOf(Source))
                         .arg(X)
                         .arg(Y));
    Accept = true;
  }
  void Drop(TObject* Sender, TObject* Source, int X, int Y) {
    Push(
        QStringLiteral("%1 drop from %2 at %3,%4").arg(NameOf(Sender), NameOf(Source)).arg(X).arg(Y));
  }
  void Start(TObject* Sender, TDragObject*& DragObject) {
    Push(NameOf(Sender) + QStringLiteral(" start"));
    if (Supplied) DragObject = Supplied;
  }
  void End(TObject* Sender, TObject* Target, int X, int Y) {
    Push(
        QStringLiteral("%1 end on %2 at %3,%4").arg(NameOf(Sender), NameOf(Target)).arg(X).arg(Y));
  }
  void Push(const String& Event) { Events.push_back(Event.toStdString()); }
  bool Has(const std::string& Event) const {
    return std::find(Events.begin(), Events.end(), Event) != Events.end();
  }
};

class Dragging : public FormFixture {
protected:
  Dragging() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    Source = Add<TPanel>("Source", 10, 10, 80, 80);
    Target = Add<TPanel>("Target", 150, 10, 100, 100);
    Refuser = Add<TPanel>("Refuser", 10, 150, 80, 80);
    Source->OnStartDrag = Bind<&TDragLog::Start>(&Events);
    Source->OnEndDrag = Bind<&TDragLog::End>(&Events);
    Target->OnDragOver = Bind<&TDragLog::Over>(&Events);
    Target->OnDragDrop = Bind<&TDragLog::Drop>(&Events);
  }
  // The mouse moves as the source's window sees it while the button is held (Qt gives the
  // pressed widget every move until the release): form coordinates are turned into the source's.
  void Press(int X, int Y) {
    QTest::mousePress(Source->Widget(), Qt::LeftButton, {}, Local(X, Y));
  }
  void MoveTo(int X, int Y, Qt::MouseButtons Buttons = Qt::LeftButton) {
    QWidget* w = Source->Widget();
    const QPoint p = Local(X, Y);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  void Release(int X, int Y) {
    QTest::mouseRelease(Source->Widget(), Qt::LeftButton, {}, Local(X, Y));
  }
  QPoint Local(int X, int Y) const { return QPoint(X - Source->Left(), Y - Source->Top()); }

  TPanel* Source = nullptr;
  TPanel* Target = nullptr;
  TPanel* Refuser = nullptr;
  TDragLog Events;
};

TEST_F(Dragging, AnAutomaticDragDropsOnATargetThatAccepts) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  EXPECT_TRUE(Source->Dragging());
  EXPECT_TRUE(Mouse->IsDragging());
  MoveTo(160, 20);
  MoveTo(170, 40);
  Release(170, 40);
  EXPECT_FALSE(Source->Dragging());
  EXPECT_FALSE(Mouse->IsDragging());
  // Targets see the source control itself, at their own client coordinates.
  EXPECT_EQ(Events.Events,
            (std::vector<std::string>{"Source start", "Target over enter from Source at 10,10",
                                 "Target over move from Source at 10,10",
                                 "Target over move from Source at 20,30",
                                 "Target over leave from Source at 20,30",
                                 "Target drop from Source at 20,30",
                                 "Source end on Target at 20,30"}));
}

TEST_F(Dragging, ADropWhereNothingAcceptsEndsWithoutATarget) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(20, 170);  // over the panel that has no OnDragOver
  Release(20, 170);
  // The panel under the mouse took no drop: the position is still told in its coordinates.
  EXPECT_EQ(Events.Events.back(), "Source end on nil at 10,20");
  for (const std::string& e : Events.Events) EXPECT_EQ(e.find("drop"), std::string::npos);
}

TEST_F(Dragging, LeavingATargetTellsIt) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(160, 20);
  MoveTo(20, 170);
  Release(20, 170);
  EXPECT_TRUE(Events.Has("Target over leave from Source at -130,160"));
  EXPECT_EQ(Events.Events.back(), "Source end on nil at 10,20");
}

TEST_F(Dragging, EscapeAndTheRightButtonCancel) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(160, 20);
  Source->SetFocus();
  QTest::keyClick(Source->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(Events.Events.back(), "Source end on nil at 10,10");
  Release(160, 20);  // the release after a cancel is an ordinary one

  Events.Events.clear();
  Press(30, 30);
  MoveTo(160, 20);
  QTest::mousePress(Source->Widget(), Qt::RightButton, {}, Local(160, 20));
  EXPECT_FALSE(Source->Dragging());
  EXPECT_FALSE(Events.Has("Target drop from Source at 10,10"));
  // Both buttons go up again, so that no test after this one starts with them held.
  QTest::mouseRelease(Source->Widget(), Qt::RightButton, {}, Local(160, 20));
  Release(160, 20);
}

TEST_F(Dragging, AManualDragWaitsForTheThreshold) {
  struct TStarter : TObject {
    TControl* Control = nullptr;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { Control->BeginDrag(false, 8); }
  } starter;
  starter.Control = Source;
  Source->OnMouseDown = Bind<&TStarter::Down>(&starter);
  Show();
  Press(30, 30);
  EXPECT_TRUE(Source->Dragging());
  MoveTo(35, 34);  // under 8 pixels either way: nothing is dragged yet
  EXPECT_EQ(Events.Events, std::vector<std::string>{"Source start"});
  MoveTo(160, 20);
  EXPECT_TRUE(Events.Has("Target over enter from Source at 10,10"));
  Source->EndDrag(false);
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(Events.Events.back(), "Source end on nil at 10,10");
}

TEST_F(Dragging, ADragObjectFromOnStartDragReachesTheTargetsAndStaysTheHandlers) {
  TDragControlObject own(Source);
  Events.Supplied = &own;
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(160, 20);
  EXPECT_EQ(own.DragTarget(), Target);
  EXPECT_EQ(own.DragTargetPos(), (TPoint{10, 10}));
  Release(160, 20);
  EXPECT_TRUE(Events.Has("Target drop from TDragControlObject at 10,10"));
  EXPECT_TRUE(own.Dropped());
  // Still alive and usable: the drag did not free a handler's object.
  EXPECT_EQ(own.Control(), Source);
}

TEST_F(Dragging, ATargetFreedDuringTheDragIsForgotten) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(160, 20);
  Target->Free();
  Target = nullptr;
  Release(160, 20);
  EXPECT_EQ(Events.Events.back(), "Source end on nil at 0,0");
}

TEST_F(Dragging, AFreedSourceEndsTheDrag) {
  Source->SetDragMode(dmAutomatic);
  Show();
  Press(30, 30);
  MoveTo(160, 20);
  Source->Free();
  Source = nullptr;
  EXPECT_FALSE(Mouse->IsDragging());
}

TEST_F(Dragging, ATreeViewSelectsTheNodePressedBeforeItsAutomaticDragStarts) {
  auto* tree = Add<TTreeView>("Tree", 10, 150, 120, 100);
  tree->Items()->Add(nullptr, QStringLiteral("one"));
  TTreeNode* two = tree->Items()->Add(nullptr, QStringLiteral("two"));
  tree->SetDragMode(dmAutomatic);
  tree->OnEndDrag = Bind<&TDragLog::End>(&Events);
  Show();
  const TRect r = two->DisplayRect(true);
  const QPoint at(r.Left + 3, r.Top + 3);
  QWidget* w = tree->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, at);
  EXPECT_EQ(tree->Selected(), two) << "the tree takes the press first";
  EXPECT_TRUE(tree->Dragging());
  const QPoint onTarget(Target->Left() + 20 - tree->Left(), Target->Top() + 20 - tree->Top());
  QMouseEvent move(QEvent::MouseMove, QPointF(onTarget), w->mapToGlobal(QPointF(onTarget)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QTest::mouseRelease(w, Qt::LeftButton, {}, onTarget);
  EXPECT_TRUE(Events.Has("Target drop from Tree at 20,20"));
  EXPECT_EQ(Events.Events.back(), "Tree end on Target at 20,20");
}

// A list view and a tree view dragging one of their items by the mouse: the item's image and
// caption follow the mouse while the drag goes on.
class ItemDragImages : public Dragging {
public:
  void SetUp() override {
    Dragging::SetUp();
    Images = new TImageList(Form);
    TBitmap strip(32, 16);
    const TColor colors[] = {clNavy, clMaroon};
    for (int i = 0; i < 2; ++i) {
      strip.Canvas()->Brush()->SetColor(colors[i]);
      strip.Canvas()->FillRect(Rect(i * 16 + 2, 2, i * 16 + 14, 14));
    }
    Images->AddMasked(&strip, clWhite);
  }
  TListView* ReportList() {
    auto* list = Add<TListView>("List", 10, 150, 130, 120);
    list->SetViewStyle(vsReport);
    list->Columns()->Add()->SetWidth(110);
    list->SetSmallImages(Images);
    for (const char* caption : {"Drill", "Mill"}) {
      TListItem* item = list->Items()->Add();
      item->SetCaption(QString::fromLatin1(caption));
      item->SetImageIndex(list->Items()->Count() - 1);
    }
    return list;
  }
  TTreeView* Tree() {
    auto* tree = Add<TTreeView>("Tree", 10, 150, 130, 120);
    tree->SetImages(Images);
    tree->Items()->Add(nullptr, QStringLiteral("Drill"));
    TTreeNode* mill = tree->Items()->Add(nullptr, QStringLiteral("Mill"));
    mill->SetImageIndex(1);
    mill->SetSelectedIndex(1);
    return tree;
  }
  static void MoveWithin(TWinControl* Control, QPoint At) {
    QWidget* w = Control->Widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(At), w->mapToGlobal(QPointF(At)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  // Pixels of a colour ($00BBGGRR) that the drag image holds opaque.
  static int Opaque(TDragImageList* List, int32_t Color) {
    const QImage image = List->Image(0).convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += qAlpha(image.pixel(x, y)) == 255 && PixelColor(image, x, y) == Color;
    return n;
  }

  TImageList* Images = nullptr;
};

TEST_F(ItemDragImages, TheDraggedItemsImageAndCaptionFollowTheMouse) {
  // Where each view shows its second item, "Mill": the caption, and the left of its image.
  struct TItemPlace {
    TRect Caption;
    int ImageLeft;
  };
  struct TCase {
    const char* Name;
    TWinControl* (*Make)(ItemDragImages&);
    TItemPlace (*Place)(TWinControl*);
  };
  const TCase cases[] = {
      {"list view", [](ItemDragImages& T) -> TWinControl* { return T.ReportList(); },
       [](TWinControl* C) {
         TListItem* item = As<TListView>(C)->Items()->Item(1);
         return TItemPlace{item->DisplayRect(drLabel), item->DisplayRect(drIcon).Left};
       }},
      {"tree view", [](ItemDragImages& T) -> TWinControl* { return T.Tree(); },
       [](TWinControl* C) {
         const TRect caption = As<TTreeView>(C)->Items()->Item(1)->DisplayRect(true);
         return TItemPlace{caption, caption.Left - 18};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWinControl* view = c.Make(*this);
    view->SetDragMode(dmAutomatic);
    Show();
    const TItemPlace place = c.Place(view);
    EXPECT_EQ(view->GetDragImages(), nullptr) << "no drag, no image";
    const QPoint at(place.Caption.Left + 6, place.Caption.Top + 4);
    QTest::mousePress(view->Widget(), Qt::LeftButton, {}, at);
    const QPoint onTarget(Target->Left() + 20 - view->Left(), Target->Top() + 20 - view->Top());
    MoveWithin(view, onTarget);
    TDragImageList* images = view->GetDragImages();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->Count(), 1);
    // The hot spot is where the mouse took the item: the picture starts over the item.
    const TPoint hotSpot = images->GetHotSpot();
    EXPECT_EQ(hotSpot, (TPoint{at.x() - place.ImageLeft, at.y() - place.Caption.Top}));
    EXPECT_GT(Opaque(images, ColorToRGB(clMaroon)), 100) << "the item's own image";
    EXPECT_EQ(Opaque(images, ColorToRGB(clNavy)), 0) << "not another item's";
    EXPECT_GT(Opaque(images, ColorToRGB(clHighlight)), 50) << "the caption's band";
    EXPECT_TRUE(images->DragImageVisible());
    const QPoint screen = view->Widget()->mapToGlobal(onTarget);
    EXPECT_EQ(images->DragImagePos(), (TPoint{screen.x() - hotSpot.X, screen.y() - hotSpot.Y}));
    MoveWithin(view, onTarget + QPoint(7, 5));
    EXPECT_EQ(images->DragImagePos(),
              (TPoint{screen.x() + 7 - hotSpot.X, screen.y() + 5 - hotSpot.Y}));
    QTest::mouseRelease(view->Widget(), Qt::LeftButton, {}, onTarget);
    EXPECT_FALSE(images->DragImageVisible());
    EXPECT_EQ(view->GetDragImages(), nullptr) << "the drag is over";
    // A drag from where no item is has no picture.
    QTest::mousePress(view->Widget(), Qt::LeftButton, {}, QPoint(100, 110));
    MoveWithin(view, onTarget);
    EXPECT_TRUE(view->Dragging());
    EXPECT_EQ(view->GetDragImages(), nullptr);
    QTest::mouseRelease(view->Widget(), Qt::LeftButton, {}, onTarget);
    delete view;
  }
}

// The image list's own cursor shows while a target accepts; away from the program's windows
// the image hides, unless the drag object always shows it.
TEST_F(ItemDragImages, TheListsCursorAndTheImageAwayFromTheWindows) {
  TListView* list = ReportList();
  list->SetDragMode(dmAutomatic);
  list->OnStartDrag = Bind<&TDragLog::Start>(&Events);
  Show();
  const TRect caption = list->Items()->Item(1)->DisplayRect(drLabel);
  const QPoint at(caption.Left + 6, caption.Top + 4);
  const QPoint onTarget(Target->Left() + 20 - list->Left(), Target->Top() + 20 - list->Top());
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    TDragControlObject object(list);
    object.SetAlwaysShowDragImages(always);
    Events.Supplied = &object;
    QTest::mousePress(list->Widget(), Qt::LeftButton, {}, at);
    MoveWithin(list, onTarget);
    TDragImageList* images = list->GetDragImages();
    ASSERT_NE(images, nullptr);
    images->SetDragCursor(crHandPoint);
    MoveWithin(list, onTarget + QPoint(2, 2));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(images->DragImageVisible());
    MoveWithin(list, onTarget + QPoint(3000, 3000));
    EXPECT_EQ(images->DragImageVisible(), always);
    MoveWithin(list, onTarget);
    EXPECT_TRUE(images->DragImageVisible());
    QTest::mouseRelease(list->Widget(), Qt::LeftButton, {}, onTarget);
    Events.Supplied = nullptr;
  }
}

// The window system gives the image, which lies under the mouse, the mouse's release: it must
// reach the drag, in a modal form too (a modal window blocks the windows that are not its own).
TEST_F(ItemDragImages, AReleaseOverTheImageEndsTheDragInAModalForm) {
  TListView* list = ReportList();
  list->SetDragMode(dmAutomatic);
  list->OnEndDrag = Bind<&TDragLog::End>(&Events);
  Form->HandleNeeded();
  Form->Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  // The window system's pointer ends far from where the windows of later tests come up.
  auto away = ScopeExit([this] {
    QTest::mouseMove(Form->Widget()->windowHandle(), QPoint(-10000, -10000));
  });
  // Pressed through the window system, as the user presses: Qt then hands the pressed widget
  // what comes until the release.
  const TRect item = list->Items()->Item(0)->DisplayRect(drLabel);
  QTest::mousePress(Form->Widget()->windowHandle(), Qt::LeftButton, {},
                    list->Widget()->mapTo(Form->Widget(), QPoint(item.Left + 6, item.Top + 4)));
  MoveWithin(list, QPoint(Target->Left() + 20 - list->Left(), Target->Top() + 20 - list->Top()));
  TDragImageList* images = list->GetDragImages();
  ASSERT_NE(images, nullptr);
  QWindow* image = nullptr;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->type() == Qt::ToolTip && w->isVisible()) image = w;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->transientParent(), Form->Widget()->windowHandle());
  const TPoint hotSpot = images->GetHotSpot();
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(hotSpot.X, hotSpot.Y));
  EXPECT_FALSE(list->Dragging());
  EXPECT_TRUE(Events.Has("Target drop from List at 20,20"));
  if (list->Dragging()) CancelDrag();
}

// Another image chosen while the drag goes on shows at once, its hot spot where the mouse is.
TEST_F(ItemDragImages, AnotherImageDuringTheDragTakesTheOldOnesPlace) {
  Show();
  TDragImageList list(nullptr);
  list.AddImages(Images);
  ASSERT_TRUE(list.SetDragImage(0, 2, 3));
  ASSERT_TRUE(list.BeginDrag(Form->Handle(), 40, 30));
  const TPoint mouse = Form->ClientToScreen({40, 30});
  EXPECT_EQ(list.DragImagePos(), (TPoint{mouse.X - 2, mouse.Y - 3}));
  ASSERT_TRUE(list.SetDragImage(1, 8, 5));
  EXPECT_TRUE(list.DragImageVisible());
  EXPECT_EQ(list.DragImagePos(), (TPoint{mouse.X - 8, mouse.Y - 5}));
  EXPECT_TRUE(list.EndDrag());
}

TEST_F(Dragging, FormsCannotBeDragged) {
  Show();
  EXPECT_THROW(Form->BeginDrag(true), EInvalidOperation);
}

TEST(DragObjects, CursorsAndNames) {
  TDragObject plain;
  EXPECT_EQ(plain.GetName(), "TDragObject");
  EXPECT_EQ(plain.GetDragCursor(true, 0, 0), crDrag);
  EXPECT_EQ(plain.GetDragCursor(false, 0, 0), crNoDrop);
  TPanel panel(nullptr);
  panel.SetDragCursor(crMultiDrag);
  TDragControlObject forPanel(&panel);
  EXPECT_EQ(forPanel.GetDragCursor(true, 0, 0), crMultiDrag);
  EXPECT_EQ(forPanel.GetDragCursor(false, 0, 0), crNoDrop);
  TDragDockObject dock(&panel);
  dock.Assign(&forPanel);
  EXPECT_EQ(dock.Control(), &panel);
  EXPECT_TRUE(IsDragObject(&dock));
  EXPECT_FALSE(IsDragObject(&panel));
}

TEST(DragObjects, TheMouseObject) {
  ASSERT_NE(Mouse, nullptr);
  EXPECT_TRUE(Mouse->MousePresent());
  EXPECT_TRUE(Mouse->DragImmediate());
  EXPECT_EQ(Mouse->DragThreshold(), 5);
  EXPECT_GT(Mouse->WheelScrollLines(), 0);
  EXPECT_FALSE(Mouse->IsDragging());
}

}  // namespace
}  // namespace orv::test
