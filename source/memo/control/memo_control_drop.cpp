// Drag and drop with other widgets and programs: the selection dragged out as text, text and
// files dropped in (each drop offered to the host first, who may refuse or change it). The drop
// point shows as the drag caret while the mouse moves.

#include "source/memo/control/memo_control.h"

#include "source/memo/memo_strings.h"
#include "platform/rtl/scope_guard.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

namespace orv {

namespace {

Qt::DropAction ExecDrag(QDrag* Drag, Qt::DropActions Actions, Qt::DropAction Default) {
  return Drag->exec(Actions, Default);
}

TTextDragRunner& DragRunner() {
  static TTextDragRunner runner = &ExecDrag;
  return runner;
}

}  // namespace

TTextDragRunner SetTextDragRunner(TTextDragRunner Runner) {
  TTextDragRunner old = DragRunner();
  DragRunner() = Runner ? Runner : &ExecDrag;
  return old;
}

class TMemoDropFilter : public QObject {
public:
  explicit TMemoDropFilter(TScrCustomMemo* Memo) : FMemo(Memo) {}

  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(Event);
        if (!Wanted(e->mimeData())) return false;
        // Ctrl copies, else the text moves.
        e->setDropAction(e->modifiers() & Qt::ControlModifier ? Qt::CopyAction
                                                               : Qt::MoveAction);
        e->accept();
        const QPoint p = e->position().toPoint();
        FMemo->FDragPoint = FMemo->MouseToCursor(p.x(), p.y());
        FMemo->FSelDrag = false;
        FMemo->FExternalDrag = true;
        FMemo->Invalidate();
        return true;
      }
      case QEvent::DragLeave:
        FMemo->FExternalDrag = false;
        FMemo->Invalidate();
        return false;
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        FMemo->FExternalDrag = false;
        FMemo->Invalidate();
        if (!Wanted(e->mimeData())) return false;
        const bool copy = e->modifiers() & Qt::ControlModifier;
        e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
        const QPoint p = e->position().toPoint();
        try {
          Drop(e->mimeData(), p, copy);
        } catch (...) {
          HandleMessageException(FMemo);
        }
        return true;
      }
      default:
        return false;
    }
  }

private:
  bool OleFiles() const { return FMemo->OleDropTarget().Contains(odtFile); }
  static QStringList LocalFiles(const QMimeData* Data) {
    QStringList files;
    for (const QUrl& url : Data->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
    return files;
  }
  // A drag of local files is a file drop (its text is only their names); a link from a browser
  // carries a URL too, but is text.
  static bool FileDrop(const QMimeData* Data) { return !LocalFiles(Data).isEmpty(); }
  // A read-only editor takes no drop: a file would replace its text as a text would change it.
  bool Wanted(const QMimeData* Data) const {
    if (!Data || FMemo->ReadOnly()) return false;
    if (FileDrop(Data)) return FMemo->AcceptFiles() || OleFiles();
    return Data->hasText() && FMemo->OleDropTarget().Contains(odtText);
  }
  void Drop(const QMimeData* Data, QPoint P, bool Copy) {
    const TPoint at = FMemo->MouseToCursor(P.x(), P.y());
    if (FileDrop(Data)) {
      const QStringList files = LocalFiles(Data);
      if (OleFiles()) {
        FMemo->DoOleDropFile(at.X, at.Y, files.first());
        return;
      }
      // Each file in turn: the last one loaded stays.
      for (const String& name : files) {
        bool defaultHandler = true;
        if (FMemo->OnFileDrop) FMemo->OnFileDrop(FMemo, name, defaultHandler);
        if (defaultHandler) {
          FMemo->Lines()->LoadFromFile(name);
          FMemo->SetCursor(0, 0);
        }
      }
      return;
    }
    if (FMemo->FIsDragSource) {
      // Our own text dropped back on us: moved (or copied) within the text, one undo step.
      FMemo->FSelfDropped = true;
      FMemo->DragSelectionTo(P.x(), P.y(), Copy);
      return;
    }
    String text = Data->text();
    FMemo->DoOleDropText(at.X, at.Y, text);
  }

  TScrCustomMemo* FMemo;
};

void TScrCustomMemo::SetOleDropTarget(TOleDropTarget Value) {
  if (Value == FOleDropTarget) return;
  FOleDropTarget = Value;
  UpdateDropTarget();
}

void TScrCustomMemo::SetAcceptFiles(bool Value) {
  FAcceptFiles = Value;
  UpdateDropTarget();
}

void TScrCustomMemo::UpdateDropTarget() {
  // Without a window yet, its creation does this.
  if (!HandleAllocated()) return;
  const bool wanted = !FOleDropTarget.Empty() || FAcceptFiles;
  QWidget* w = Widget();
  if (wanted && !FDropFilter) {
    FDropFilter = new TMemoDropFilter(this);
    FDropFilter->setParent(w);
    w->installEventFilter(FDropFilter);
  }
  w->setAcceptDrops(wanted);
}

void TScrCustomMemo::DoOleDropText(int X, int Y, String& Text) {
  bool allow = true;
  if (OnOleDropText) OnOleDropText(this, X, Y, Text, allow);
  if (!allow || ReadOnly()) return;
  const int oldY = FCore->CurY();
  FCore->InsertTextAtXY(Text, X, Y);
  CaretMoved(oldY);
  Invalidate();
}

void TScrCustomMemo::DoOleDropFile(int X, int Y, const String& FileName) {
  bool allow = true;
  if (OnOleDropFile) OnOleDropFile(this, X, Y, FileName, allow);
  if (!allow || ReadOnly()) return;
  Lines()->LoadFromFile(FileName);
  SetCursor(0, 0);
  Invalidate();
}

void TScrCustomMemo::DoOleTextDragged(const String& Text, bool CopyText) {
  if (OnOleTextDragged) OnOleTextDragged(this, Text, CopyText);
}

// The selection goes out as text; a move takes it out of our text once it landed.
void TScrCustomMemo::StartOleDrag(TShiftState) {
  const String text = FCore->Selection();
  if (text.isEmpty()) return;
  auto* drag = new QDrag(Widget());
  auto* data = new QMimeData;
  data->setText(text);
  drag->setMimeData(data);
  FSelfDropped = false;
  Qt::DropAction action;
  {
    FIsDragSource = true;
    auto dragged = ScopeExit([this] { FIsDragSource = false; });
    action = DragRunner()(drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  }
  if (FSelfDropped || action == Qt::IgnoreAction) return;
  const bool copy =
      action == Qt::CopyAction || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  if (!copy && !ReadOnly() && FCore->CanEdit()) {
    const int oldY = FCore->CurY();
    FCore->DeleteSelection();
    CaretMoved(oldY);
    Invalidate();
  }
  DoOleTextDragged(text, copy);
}

}  // namespace orv
