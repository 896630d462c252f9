// gallery OUTDIR [NAME...]: renders every exhibit (or the named ones) offscreen to
// OUTDIR/NAME.png, so the GUI can be looked at without a display.

#include "tools/gallery/gallery.h"

#include "platform/classes/object.h"
#include "platform/gui/images.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <cstdio>
#include <exception>

namespace orv::gallery {

namespace {
// Collects the exhibits and renders them to PNG files. Static initialisers in the exhibit files
// call RegisterExhibit before main runs; the list is a static inside a function, so it exists at
// the first call whichever file comes first. For each chosen exhibit main opens a TScope, builds
// and grabs the widget, then lets the scope free its objects.
std::vector<TExhibit>& Registry() {
  static std::vector<TExhibit> exhibits;
  return exhibits;
}
}  // namespace

TScope::~TScope() {
  // Later objects may refer to earlier ones, so the last one added goes first.
  for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) (*it)->Free();
}

QWidget* TScope::Show(TBitmap* bitmap) {
  // The label holds its own copy of the pixels and has no parent, so it outlives the bitmap and
  // main deletes it.
  auto* label = new QLabel;
  label->setPixmap(QPixmap::fromImage(bitmap->Image()));
  label->setFixedSize(bitmap->Width(), bitmap->Height());
  return label;
}

void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Modifiers) {
  const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(Type, QPointF(At), Widget->mapToGlobal(QPointF(At)), button, Buttons,
                    Modifiers);
  QApplication::sendEvent(Widget, &event);
}

bool RegisterExhibit(const char* Name, TBuilder Build) {
  Registry().push_back({Name, std::move(Build)});
  return true;
}

const std::vector<TExhibit>& Exhibits() { return Registry(); }

}  // namespace orv::gallery

int main(int argc, char** argv) {
  // The platform must be chosen before QApplication is constructed; one set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: gallery OUTDIR [NAME...]\n");
    return 2;
  }
  const QString folder = args[1];
  const QStringList only = args.mid(2);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(folder));
    return 1;
  }
  int failures = 0;
  for (const auto& exhibit : orv::gallery::Exhibits()) {
    const QString name = QString::fromLatin1(exhibit.Name);
    if (!only.isEmpty() && !only.contains(name)) continue;
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    try {
      // The pointer turns null if the scope's objects take the widget with them, so the delete
      // below frees only a widget that is left over.
      QPointer<QWidget> widget;
      bool saved = false;
      {
        // The scope's objects go first: a form frees the widget it owns.
        orv::gallery::TScope scope;
        widget = exhibit.Build(scope);
        if (!widget) throw std::runtime_error("the exhibit built nothing");
        widget->show();
        QApplication::processEvents();
        saved = widget->grab().save(file);
      }
      delete widget.data();
      if (!saved) throw std::runtime_error("the image could not be written");
      std::printf("%s\n", qPrintable(file));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "gallery: %s: %s\n", exhibit.Name, e.what());
      // A failed exhibit is counted and the loop goes on; the exit code becomes 1 at the end.
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
