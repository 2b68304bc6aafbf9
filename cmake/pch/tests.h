// The headers that nearly every test program includes, precompiled once for
// all of them (see brackwell_precompiled_headers in cmake/Brackwell.cmake).
#include "widgets.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
