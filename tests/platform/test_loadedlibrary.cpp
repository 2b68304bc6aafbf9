// A C library loaded when one of its functions is first called
// (platform/loadedlibrary.h): libpq itself, which this program does not link,
// and libraries or functions that are not there.
#include "platform/loadedlibrary.h"

#include <QTest>

#include <libpq-fe.h>

extern "C" int brackwell_absent_function(void);
extern "C" int brackwell_absent_in_libpq(void);

namespace bw {

LoadedLibrary libpqHere{BW_LIBPQ};
BW_LOADED_FUNCTION(libpqHere, PQlibVersion)
BW_LOADED_FUNCTION(libpqHere, brackwell_absent_in_libpq)

LoadedLibrary absentLibrary{"libbrackwell-absent.so.0"};
BW_LOADED_FUNCTION(absentLibrary, brackwell_absent_function)

namespace {

bool mapped(const char* file)
{
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The message of the AppError that `call` throws; empty when it throws none.
template <typename Call>
QString failure(Call call)
{
    try {
        call();
    } catch (const AppError& error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestLoadedLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadedAtTheFirstCall()
    {
        QVERIFY(!mapped(BW_LIBPQ));
        const int version = PQlibVersion();
        QVERIFY2(version >= 100000, qPrintable(QString::number(version)));
        QVERIFY(mapped(BW_LIBPQ));
        // As a function pointer (a deleter) it reaches the same function.
        int (*pointer)() = PQlibVersion;
        QCOMPARE(pointer(), version);
    }

    void whatIsNotThereIsTold()
    {
        const QString noLibrary = failure([] { brackwell_absent_function(); });
        QVERIFY2(noLibrary.startsWith(QStringLiteral("Die Bibliothek libbrackwell-absent.so.0 konnte nicht geladen werden: ")),
                 qPrintable(noLibrary));
        // Asked again, it says so again rather than calling nothing.
        QCOMPARE(failure([] { brackwell_absent_function(); }), noLibrary);
        QCOMPARE(failure([] { brackwell_absent_in_libpq(); }),
                 QStringLiteral("Die Bibliothek %1 kennt die Funktion brackwell_absent_in_libpq nicht.")
                     .arg(QLatin1String(BW_LIBPQ)));
    }
};

} // namespace bw

QTEST_GUILESS_MAIN(bw::TestLoadedLibrary)
#include "test_loadedlibrary.moc"
