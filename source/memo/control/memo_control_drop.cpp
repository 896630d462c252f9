// Drops from other programs: text inserted at the drop point, files loaded (or handed to
// OnFileDrop). The drop point shows as the drag caret while the mouse moves.

#include "source/memo/control/memo_control.h"

#include "source/memo/memo_strings.h"

#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

namespace orv {

class TMemoDropFilter : public QObject {
public:
  explicit TMemoDropFilter(TScrCustomMemo* Memo) : FMemo(Memo) {}

  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(Event);
        if (!Wanted(e->mimeData())) return false;
        e->acceptProposedAction();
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
        if (!Wanted(e->mimeData())) return false;
        e->acceptProposedAction();
        const QPoint p = e->position().toPoint();
        try {
          Drop(e->mimeData(), p);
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
  bool FilesWanted() const {
    return FMemo->AcceptFiles() || (FMemo->OleDropTarget() & TScrCustomMemo::odtFile);
  }
  bool Wanted(const QMimeData* Data) const {
    if (!Data) return false;
    if (Data->hasUrls() && FilesWanted()) return true;
    return Data->hasText() && !Data->hasUrls() &&
           (FMemo->OleDropTarget() & TScrCustomMemo::odtText) && !FMemo->ReadOnly();
  }
  void Drop(const QMimeData* Data, QPoint P) {
    if (Data->hasUrls()) {
      // Each file in turn: the last one loaded stays.
      for (const QUrl& url : Data->urls()) {
        if (!url.isLocalFile()) continue;
        const String name = url.toLocalFile();
        bool defaultHandler = true;
        if (FMemo->OnFileDrop) FMemo->OnFileDrop(FMemo, name, defaultHandler);
        if (defaultHandler) {
          FMemo->Lines()->LoadFromFile(name);
          FMemo->SetCursor(0, 0);
        }
      }
      return;
    }
    FMemo->DropText(P.x(), P.y(), Data->text());
  }

  TScrCustomMemo* FMemo;
};

void TScrCustomMemo::SetOleDropTarget(uint8_t Value) {
  FOleDropTarget = Value;
  UpdateDropTarget();
}

void TScrCustomMemo::SetAcceptFiles(bool Value) {
  FAcceptFiles = Value;
  UpdateDropTarget();
}

void TScrCustomMemo::UpdateDropTarget() {
  const bool wanted = FOleDropTarget != 0 || FAcceptFiles;
  QWidget* w = Widget();
  if (wanted && !FDropFilter) {
    FDropFilter = new TMemoDropFilter(this);
    FDropFilter->setParent(w);
    w->installEventFilter(FDropFilter);
  }
  w->setAcceptDrops(wanted);
}

}  // namespace orv
