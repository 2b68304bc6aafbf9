// Starts Brackwell: the German application with the real services.
#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bw::runBrackwell(app);
}
