// Numbers in files never follow the desk's locale. Qt's application object
// takes the C library's locale from the environment (setlocale(LC_ALL, "")),
// and a German desk then has a decimal comma in everything the C library
// formats or parses: libxlsxwriter writes "0,7" into the sheet XML, which no
// spreadsheet program reads. Right after that, while the application object
// is being built and before any thread runs, the numbers go back to C. Text,
// character set and the library's messages keep the environment's locale, and
// what the user reads comes through QLocale (German), which this leaves alone.
//
// This file is an object library on the link line of every program that links
// bw_platform (the program, its tools, the tests and the benchmarks), so none
// of them can forget it.
#include <QCoreApplication>

#include <clocale>

namespace {

void numbersInC()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(numbersInC)
