// The program of the start-up benchmark: what main() runs, which says "shown"
// once its first window is shown, and ends.
#include "shownprobe.h"

#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownProbe probe;
    app.installEventFilter(&probe);
    return bw::runBrackwell(app);
}
