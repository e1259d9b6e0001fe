// The start-up benchmark's anchor: the least a Qt Widgets program does to put up a window. A main
// window with one label, shown, its events processed once, and the end.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bxmrwin");
  window.setCentralWidget(new QLabel("Bxmrwin"));
  window.show();
  QApplication::processEvents();
  return 0;
}
