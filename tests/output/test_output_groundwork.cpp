// What the exports share: the text of stored values whatever the machine's
// locale, new output files that never overwrite and leave nothing behind when
// the write fails, and the xlsx book's errors and looks read back by openpyxl.
#include "output/outputfile.h"
#include "output/storedtext.h"
#include "output/xlsxbook.h"
#include "platform/apperror.h"
#include "platform/germantext.h"
#include "support/readonly.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// A single fixed time gives every run in a test the same stamp, 20261210-090507, so file names can
// only differ by the suffix that OutputFile adds.
const QDateTime kTime(QDate(2026, 12, 10), QTime(9, 5, 7));

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY on failure returns only from this helper; the QFile closes at the end of scope, so the
// bytes are on disk before the caller commits.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Hidden entries are listed too, so a leftover temporary file fails the check even if its name
// starts with a dot; sorting by name keeps comparisons stable.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestOutputGroundwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The texts must not follow the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Expected forms: dd.MM.yyyy dates, a comma as the decimal mark, no thousands grouping, whole
    // doubles without decimals, Ja/Nein for booleans and a null QString for a null value.
    void storedText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << QVariant(QDate(2026, 3, 7)) << QStringLiteral("07.03.2026");
        // A date-time at exactly midnight is written as the date alone.
        QTest::newRow("date-time at midnight") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0)))
                                               << QStringLiteral("07.03.2026");
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)))
                                   << QStringLiteral("07.03.2026 14:05:09");
        QTest::newRow("fraction") << QVariant(12.5) << QStringLiteral("12,5");
        QTest::newRow("large, no grouping") << QVariant(1234567.25) << QStringLiteral("1234567,25");
        QTest::newRow("whole double") << QVariant(8.0) << QStringLiteral("8");
        QTest::newRow("integer") << QVariant(7) << QStringLiteral("7");
        QTest::newRow("yes") << QVariant(true) << QStringLiteral("Ja");
        QTest::newRow("no") << QVariant(false) << QStringLiteral("Nein");
        // A null QVariant of type double must give a null text, unlike 0.0.
        QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << QString();
        QTest::newRow("text") << QVariant(QStringLiteral("Müller")) << QStringLiteral("Müller");
    }
    void storedText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The default locale is en_US, so a German result shows storedText does not follow the
        // default locale.
        QCOMPARE(bw::storedText(value), text);
    }

    // Amounts always carry exactly two decimals, unlike storedText, which writes 8.0 as "8".
    void formatAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5 << QStringLiteral("12,50");
        QTest::newRow("123.45, five digits") << 123.45 << QStringLiteral("123,45");
        QTest::newRow("thousands, no grouping") << 1234.5 << QStringLiteral("1234,50");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
        // Expects "0,00" rather than "-0,00" for a negative value that rounds to zero.
        QTest::newRow("rounds to zero") << -0.001 << QStringLiteral("0,00");
        // The double nearest 2.675 lies slightly below it, so plain binary rounding would give
        // 2,67; the expected 2,68 requires rounding half up on the decimal value.
        QTest::newRow("rounds half up") << 2.675 << QStringLiteral("2,68");
    }
    void formatAmount()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(bw::german::formatAmount(value), text);
    }

    // Every run gets a name of its own in a folder made on demand; older files stay.
    void outputFile_newNameEveryRun()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/ExportExcel"));
        QStringList made;
        // All three runs use kTime, so each collides with the names taken before it.
        for (int run = 1; run <= 3; ++run) {
            OutputFile file(folder, QStringLiteral("Liste"), kTime, QStringLiteral("xlsx"));
            // The temporary file must sit in the target folder itself.
            QVERIFY(QFileInfo(file.temporaryPath()).dir() == QDir(folder));
            writeFile(file.temporaryPath(), QByteArray::number(run));
            made << QFileInfo(file.commit()).fileName();
        }
        // The first run takes the bare stamp, the second gets -2 and the third -3.
        QCOMPARE(made, (QStringList{QStringLiteral("Liste_20261210-090507.xlsx"),
                                    QStringLiteral("Liste_20261210-090507-2.xlsx"),
                                    QStringLiteral("Liste_20261210-090507-3.xlsx")}));
        QStringList sorted = made;
        sorted.sort();
        // Exactly the three committed files remain, so no temporary file survives a commit.
        QCOMPARE(entries(folder), sorted);
        // The first and last contents show that a later run never overwrote an earlier file.
        QCOMPARE(readAll(QDir(folder).filePath(made[0])), QByteArray("1"));
        QCOMPARE(readAll(QDir(folder).filePath(made[2])), QByteArray("3"));
    }

    // A run that ends before commit() (an error on the way) leaves nothing.
    void outputFile_uncommittedLeavesNothing()
    {
        QTemporaryDir dir;
        {
            // The OutputFile is destroyed at the closing brace without commit(), standing in for
            // an error that ends the run early.
            OutputFile file(dir.path(), QStringLiteral("Liste"), kTime, QStringLiteral("xlsx"));
            writeFile(file.temporaryPath(), "halb");
        }
        // An empty folder means the temporary file was removed as well.
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void outputFile_readOnlyFolderFails()
    {
        QTemporaryDir dir;
        ReadOnly readOnly(dir.path());
        // When ready() is false the folder could not be made read-only, so the test is skipped
        // rather than failed.
        if (!readOnly.ready())
            QSKIP("no way to make a folder read-only here");
        try {
            // The constructor itself must throw, so the failure shows before any content is
            // written.
            OutputFile file(dir.path(), QStringLiteral("Liste"), kTime, QStringLiteral("xlsx"));
            QFAIL("a read-only folder took a file");
        } catch (const AppError& e) {
            // Only the prefix with the native-separator path is checked, because the system's
            // reason that follows varies; QVERIFY2 prints the actual message on mismatch.
            QVERIFY2(e.message().startsWith(QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden: ")
                                                .arg(QDir::toNativeSeparators(dir.path()))),
                     qPrintable(e.message()));
        }
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // Each library error arrives as an AppError in German, a failed write with
    // the system's reason; a book given up without close() writes nothing.
    void xlsxBook_errorsInGerman()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        // Gives the AppError message, or an empty string when nothing is thrown, so a missing
        // throw also fails the comparison; any other exception type escapes and fails the test.
        auto failure = [](const std::function<void()>& action) {
            try {
                action();
            } catch (const AppError& e) {
                return e.message();
            }
            return QString();
        };
        {
            XlsxBook book(path);
            // The rejected name adds no sheet, so "Blatt" below is the book's first sheet.
            QCOMPARE(failure([&] { book.addSheet(QStringLiteral("A[1]")); }),
                     QStringLiteral("Der Name eines Tabellenblatts enthält eines der Zeichen [ ] : * ? / \\."));
            XlsxSheet sheet = book.addSheet(QStringLiteral("Blatt"));
            QCOMPARE(failure([&] { book.addSheet(QStringLiteral("Blatt")); }),
                     QStringLiteral("Zwei Tabellenblätter der Arbeitsmappe tragen denselben Namen."));
            // 40000 characters are over the 32,767 limit.
            QCOMPARE(failure([&] { sheet.writeText(0, 0, QString(40000, QLatin1Char('x'))); }),
                     QStringLiteral("Ein Text ist länger als die 32.767 Zeichen, die eine Excel-Zelle fasst."));
            // Column 16384 is one past the last zero-based column, 16383.
            QCOMPARE(failure([&] { sheet.writeNumber(0, 16384, 1); }),
                     QStringLiteral("Eine Zelle liegt außerhalb des Tabellenblatts (mehr als 1.048.576 Zeilen oder "
                                    "16.384 Spalten)."));
        }
        // The book was given up without close(), so no file exists even though a sheet was added.
        QVERIFY(!QFile::exists(path));

        // A file that cannot be made: the error comes with close().
        {
            // The parent folder "missing" does not exist; addSheet and writeText still succeed,
            // and only close() reports the failure.
            XlsxBook book(dir.filePath(QStringLiteral("missing/book.xlsx")));
            book.addSheet(QStringLiteral("Blatt")).writeText(0, 0, QStringLiteral("x"));
            QCOMPARE(failure([&] { book.close(); }), QStringLiteral("Die Excel-Datei kann nicht angelegt werden."));
        }

        // A full disk: the file is the system's device that is always full.
        const QString full = dir.filePath(QStringLiteral("voll.xlsx"));
        // A symbolic link to the Linux device /dev/full, on which every write fails with "no space
        // left".
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
        XlsxBook book(full);
        book.addSheet(QStringLiteral("Blatt")).writeText(0, 0, QStringLiteral("x"));
        QCOMPARE(failure([&] { book.close(); }),
                 QStringLiteral("Die Excel-Datei kann nicht vollständig geschrieben werden. Der Datenträger ist voll."));
        // The device itself is still present after the failed close().
        QVERIFY(QFile::exists(QStringLiteral("/dev/full")));
    }

    // Looks as openpyxl reads them: fill, borders, bold, number format, widths.
    void xlsxBook_looksReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        {
            // The book is closed inside this scope, so the file is complete before it is read
            // back.
            XlsxBook book(path);
            XlsxSheet sheet = book.addSheet(QStringLiteral("Blatt"));
            CellLook header;
            header.fill = kHeaderYellow;
            header.thinBorder = true;
            CellLook title;
            title.bold = true;
            title.fontSize = 16;
            CellLook euro;
            euro.numberFormat = kEuroFormat;
            sheet.writeText(0, 0, QStringLiteral("Kopf"), header);
            sheet.writeText(0, 1, QStringLiteral("Größe"), header);
            sheet.writeText(1, 0, QStringLiteral("Titel"), title);
            sheet.writeNumber(1, 1, 12.5, euro);
            // A blank cell still carries a look, so its number format must be stored.
            sheet.writeBlank(2, 1, euro);
            sheet.setColumnWidth(1, 25);
            book.close();
        }
        QString error;
        // On failure readXlsxSheet gives an empty result and fills error, which QVERIFY2 then
        // prints.
        const auto read = readXlsxSheet(path, &error);
        QVERIFY2(read, qPrintable(error));
        const QJsonObject looks = read->value(QStringLiteral("looks")).toObject();
        for (const char* cell : {"A1", "B1"}) {
            const QJsonObject look = looks.value(QLatin1String(cell)).toObject();
            QCOMPARE(look.value(QStringLiteral("fill")).toString(), QStringLiteral("solid"));
            // The header fill is expected as the ARGB colour FFFFFF99.
            QCOMPARE(look.value(QStringLiteral("colour")).toString(), QStringLiteral("FFFFFF99"));
            // thinBorder must give a thin line on all four sides.
            QCOMPARE(look.value(QStringLiteral("borders")).toArray(),
                     (QJsonArray{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"),
                                 QStringLiteral("thin")}));
        }
        // Only bold is checked for the title; its font size of 16 is not read back.
        QVERIFY(looks.value(QStringLiteral("A2")).toObject().value(QStringLiteral("bold")).toBool());
        QCOMPARE(looks.value(QStringLiteral("B2")).toObject().value(QStringLiteral("format")).toString(), kEuroFormat);
        QCOMPARE(looks.value(QStringLiteral("B3")).toObject().value(QStringLiteral("format")).toString(), kEuroFormat);
        const QJsonArray rows = read->value(QStringLiteral("rows")).toArray();
        // Checks that the non-ASCII text "Größe" survives the round trip unchanged.
        QCOMPARE(rows[0].toArray()[1].toString(), QStringLiteral("Größe"));
        QCOMPARE(rows[1].toArray()[1].toDouble(), 12.5);
        // openpyxl reports the stored width, which differs from the 25 passed to setColumnWidth;
        // the test fixes that exact value.
        QCOMPARE(read->value(QStringLiteral("widths")).toObject().value(QStringLiteral("B")).toDouble(), 25.7109375);
    }
};

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestOutputGroundwork)
#include "test_output_groundwork.moc"
