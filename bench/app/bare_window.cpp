// The floor of the start-up benchmark: a bare Qt main window of the program's
// size, shown.
#include "shownprobe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownProbe probe;
    app.installEventFilter(&probe);
    QMainWindow window;
    window.resize(830, 670);
    window.show();
    return QApplication::exec();
}
