// A plain Qt main window of the size of the program's, with a menu bar, a tool bar, a status bar
// and labels in a grid up to WIDGETS widgets in all, to the first frame (see first_frame.h).
//
//   first_frame_plain WIDGETS

#include "bench/first_frame.h"

#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TFirstFrameWatch watch;
  app.installEventFilter(&watch);
  const qsizetype widgets = argc > 1 ? std::atoi(argv[1]) : 100;
  auto* window = new QMainWindow;
  window->setWindowTitle(QStringLiteral("Plain"));
  window->setGeometry(40, 40, 1240, 760);
  for (const char* menu : {"&File", "&Edit", "&Run", "&Help"})
    window->menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
  window->addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Open"));
  window->statusBar()->showMessage(QStringLiteral("Ready"));
  auto* central = new QWidget;
  auto* grid = new QGridLayout(central);
  window->setCentralWidget(central);
  for (int i = 0; QApplication::allWidgets().size() < widgets; ++i)
    grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)), i / 20, i % 20);
  window->show();
  return app.exec();
}
