// Reading .xls files for the player import: the compound file around the
// workbook (which stream is read, and how much of it), the records of
// BIFF8 and BIFF5 books as older programs write them (fuzz/corpus, written by
// fuzz/make_hostile_inputs.py), the hostile files kept among the fuzz inputs
// that read exactly, and the committed LibreOffice .xls changed byte by byte.
// The books LibreOffice saves, in both formats, are read in test_sheetreader.
#include "sheettestsupport.h"

#include "output/sheetreader.h"
#include "platform/apperror.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace bw;
using namespace bw::test;

namespace {

// Makes sheet `sheet` (from 1) of the committed .xls claim a grid of `rows`
// by `columns` in its DIMENSIONS record.
void claimGrid(QByteArray& bytes, int sheet, quint32 rows, quint16 columns)
{
    int substream = 0;
    forEachRecord(bytes, [&](quint16 type, qsizetype body) {
        if (type == 0x0809) // BOF: the workbook's globals, then each sheet
            ++substream;
        if (type == 0x0200 && substream == sheet + 1) {
            setU32(bytes, body + 4, rows);
            qToLittleEndian<quint16>(columns, bytes.data() + body + 10);
        }
    });
}

} // namespace

class TestXlsReader : public QObject {
    Q_OBJECT

private slots:
    // A sheet's range (its DIMENSIONS record) may claim the whole grid to
    // IV65536, for itself or the next sheet: only the cells written are read,
    // so a few kilobytes claiming millions of cells cost no more than their
    // cells.
    void xlsGridsClaimed_data()
    {
        QTest::addColumn<quint32>("firstRows");
        QTest::addColumn<quint16>("firstColumns");
        QTest::addColumn<quint32>("secondRows");
        QTest::addColumn<quint16>("secondColumns");
        QTest::newRow("a full-length list of 30 columns") << quint32(65536) << quint16(30) << quint32(100) << quint16(256);
        QTest::newRow("the second sheet past the rest") << quint32(65536) << quint16(30) << quint32(133) << quint16(256);
        QTest::newRow("the first sheet to IV65536") << quint32(65536) << quint16(256) << quint32(7) << quint16(2);
        QTest::newRow("both sheets to IV65536") << quint32(65536) << quint16(256) << quint32(65536) << quint16(256);
    }
    void xlsGridsClaimed()
    {
        QFETCH(quint32, firstRows);
        QFETCH(quint16, firstColumns);
        QFETCH(quint32, secondRows);
        QFETCH(quint16, secondColumns);
        const QByteArray bytes = changedXls([&](QByteArray& b) {
            claimGrid(b, 1, firstRows, firstColumns);
            claimGrid(b, 2, secondRows, secondColumns);
        });
        QCOMPARE(SheetReader::readXls(bytes), SheetReader::readFile(fixturePath(QStringLiteral("players.xls"))));
    }

    // A text with a NUL in it is read whole, the NUL left out and the cell
    // named; so is a lone half of a surrogate pair. The other cells stay as
    // they are.
    void xlsCharactersThatCannotStandInAName_data()
    {
        QTest::addColumn<QByteArray>("from"); // in the workbook's shared texts
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("a NUL in a name") << QByteArray("Schweiz") << QByteArray("Sch\0eiz", 7) << QStringLiteral("F5")
                                         << QStringLiteral("Scheiz");
        QTest::newRow("NUL first") << QByteArray("Schweiz") << QByteArray("\0chweiz", 7) << QStringLiteral("F5")
                                   << QStringLiteral("chweiz");
        QTest::newRow("a control character") << QByteArray("Schweiz") << QByteArray("Sch\x01" "eiz") << QStringLiteral("F5")
                                             << QStringLiteral("Scheiz");
        // "Ayşe" is kept in UTF-16: its ş made the lone first half of a pair.
        QTest::newRow("a lone surrogate") << QByteArray("y\0\x5f\x01", 4) << QByteArray("y\0\0\xd8", 4)
                                          << QStringLiteral("B3") << QStringLiteral("Aye");
    }
    void xlsCharactersThatCannotStandInAName()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        const QByteArray bytes = changedXls([&](QByteArray& b) {
            const qsizetype at = b.indexOf(from);
            QVERIFY(at > 0);
            b.replace(at, to.size(), to);
        });
        const TextTable read = SheetReader::readXls(bytes);
        QCOMPARE(read.cleanedCells, QStringList{cell});
        QStringList all = read.fieldNames;
        for (const QStringList& row : read.rows)
            all += row;
        QVERIFY2(all.contains(text), qPrintable(all.join(QLatin1Char('|'))));
        QVERIFY(all.contains(QStringLiteral("Müller")));
        QCOMPARE(readNotes(read), QStringLiteral("In der Zelle %1 standen Zeichen, die in keinem Namen stehen können "
                                                 "(Steuerzeichen oder ungültige Zeichen); sie wurden entfernt, "
                                                 "Tabulatoren und Zeilenumbrüche durch Leerzeichen ersetzt.")
                                      .arg(cell));
    }

    // Hostile .xls files that read exactly: ranges claiming the whole grid,
    // whose cells cost nothing but themselves, and a shared text through
    // three records, cut.
    void hostileSheetsRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextTable>("expected");
        QTest::newRow("two sheets to IV65536")
            << QStringLiteral("two_sheets_claiming_iv65536.xls")
            << SheetReader::readFile(fixturePath(QStringLiteral("players.xls")));
        QTest::newRow("no DIMENSIONS, a cell in IV65536")
            << QStringLiteral("no_dimensions_cell_in_iv65536.xls")
            << table({QStringLiteral("Name"), QStringLiteral("Vorname"), QString()},
                     {{QStringLiteral("Schulz"), QStringLiteral("Jörg"), QString()},
                      {QStringLiteral("Meier"), QStringLiteral("Eva"), QString()},
                      {QString(), QString(), QStringLiteral("x")}});
        QTest::newRow("a shared text over three records")
            << QStringLiteral("shared_text_over_three_records.xls")
            << TextTable{{QStringLiteral("Name"), QStringLiteral("Vorname")},
                         {{QString(255, QChar(u'ж')), QStringLiteral("Eva")}, {QStringLiteral("Meier"), QStringLiteral("Eva")}},
                         {QStringLiteral("A2")},
                         {}};
    }
    void hostileSheetsRead()
    {
        QFETCH(QString, file);
        QFETCH(TextTable, expected);
        QCOMPARE(SheetReader::readFile(fuzzInput("crashes", file)), expected);
    }

    // Compound files whose workbook entries, stated sizes and sector chains
    // disagree (fuzz/make_hostile_inputs.py): the stream read is the root
    // storage's "Workbook" in any letter case, else its "Book", exactly as
    // long as its entry states. A hostile book beside it or in another
    // storage (a label claiming more characters than its record holds) is never
    // read; two entries of one name, a chain too short for its size or shared
    // with another, a directory in a circle and sheets past the stated size
    // refuse the file naming the reason.
    void xlsWorkbookStreams_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextTable>("expected");
        QTest::addColumn<QString>("refusal");
        const TextTable players = table({QStringLiteral("Name"), QStringLiteral("Vorname")},
                                        {{QStringLiteral("Schulz"), QStringLiteral("Jörg")},
                                         {QStringLiteral("Meier"), QStringLiteral("Eva")}});
        const auto read = [&](const char* name, const char* file) { QTest::newRow(name) << QString::fromLatin1(file) << players << QString(); };
        const auto refused = [](const char* name, const char* file, const QString& reason) {
            QTest::newRow(name) << QString::fromLatin1(file) << TextTable{}
                                << QStringLiteral("Die Excel-Datei kann nicht gelesen werden: ") + reason;
        };
        read("a hostile Book before the Workbook", "book_before_workbook.xls");
        read("a hostile Book after the Workbook", "workbook_before_book.xls");
        read("WORKBOOK in capitals", "workbook_in_capitals.xls");
        read("workbook in small letters after a Book", "book_then_workbook_in_small_letters.xls");
        read("a BOOK alone, in capitals", "book_alone_in_capitals.xls");
        read("a hostile Workbook in a storage beside the root's", "workbook_in_a_storage_and_the_root.xls");
        read("a chain longer than the stated size, a hostile book behind it", "chain_longer_than_the_stated_size.xls");
        const QString damaged = QStringLiteral("Die Datei ist beschädigt: ");
        refused("Workbook and WorkBook", "workbook_twice.xls",
                damaged + QStringLiteral("ihr Verzeichnis nennt „Workbook“ und „WorkBook“, die sich nur in der Groß- "
                                         "und Kleinschreibung unterscheiden."));
        refused("Book twice", "book_twice.xls", damaged + QStringLiteral("ihr Verzeichnis nennt „Book“ zweimal."));
        refused("a Workbook only in a storage", "workbook_only_in_a_storage.xls",
                QStringLiteral("Die Datei enthält keine Excel-Arbeitsmappe."));
        refused("a stated size past the chain", "stated_size_past_the_chain.xls",
                damaged + QStringLiteral("ein Datenstrom ist länger als seine Sektorkette."));
        refused("two entries sharing a chain", "two_entries_share_a_chain.xls",
                damaged + QStringLiteral("zwei Sektorketten teilen sich einen Sektor."));
        refused("a directory in a circle", "directory_in_a_circle.xls",
                damaged + QStringLiteral("das Verzeichnis der Verbunddatei läuft im Kreis."));
        // Below 4,096 bytes a stream lies in the short stream, which there is not.
        refused("a stated size below 4,096 bytes in sectors of its own", "stated_size_below_4096_in_sectors.xls",
                damaged + QStringLiteral("eine Sektorkette zeigt auf einen Sektor, den es nicht gibt."));
        refused("seven sheets to IV65536 behind the stated size", "stated_size_ends_after_the_first_sheet.xls",
                damaged + QStringLiteral("die Arbeitsmappe endet, bevor ihr 2. Blatt beginnt."));
        refused("10,001 sheets", "sheets_10001.xls", QStringLiteral("Die Arbeitsmappe hat mehr als 10.000 Blätter."));
        QStringList names{QStringLiteral("Name"), QStringLiteral("Vorname")};
        QList<QStringList> rows;
        for (int row = 1; row <= 120; ++row)
            rows.append({QStringLiteral("Spieler %1").arg(row), QStringLiteral("Vorname %1").arg(row)});
        QTest::newRow("seven sheets to IV65536 within it") << QStringLiteral("seven_sheets_claiming_iv65536.xls")
                                                           << table(names, rows) << QString();
    }
    void xlsWorkbookStreams()
    {
        QFETCH(QString, file);
        QFETCH(TextTable, expected);
        QFETCH(QString, refusal);
        try {
            QCOMPARE(SheetReader::readFile(fuzzInput("crashes", file)), expected);
            QVERIFY2(refusal.isEmpty(), "read");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    // .xls books as older programs write them, in BIFF8 (UTF-16 and Latin-1
    // texts) and BIFF5 (the code page's bytes): cells as LABEL records; a
    // sheet without a DIMENSIONS record; a chart sheet before the worksheet
    // and a chart among its cells; formulas of every result kind (a text run
    // on into a CONTINUE record, an empty one, a number as a date and as a
    // time, yes/no, errors), rich-text labels, yes/no and error values, an
    // empty label; a shared text over two records, cut; a text whose NUL lies
    // across two sectors of the file; a name "EncryptedPackage"; books of two
    // streams, a BIFF8 "Workbook" and a BIFF5 "Book". The hostile .xls files
    // are such books with one record changed.
    void handBuiltXls_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextTable>("expected");
        const TextTable players =
            table({QStringLiteral("Name"), QStringLiteral("Vorname")},
                  {{QStringLiteral("Schulz"), QStringLiteral("Jörg")}, {QStringLiteral("Meier"), QStringLiteral("Eva")}});
        const TextTable formulas =
            table({QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein"),
                   QStringLiteral("Geburtstag"), QStringLiteral("Zeit"), QStringLiteral("Aktiv"), QStringLiteral("Quote")},
                  {{QStringLiteral("Müller"), QStringLiteral("Jürgen"), QStringLiteral("TTC Großdorf"),
                    QStringLiteral("07.03.1984"), QStringLiteral("18:00:00"), QStringLiteral("WAHR"),
                    QStringLiteral("#DIV/0!")},
                   {QStringLiteral("Özdemir"), QString(), QString(), QStringLiteral("1433,5"), QStringLiteral("FALSCH"),
                    QStringLiteral("FALSCH"), QStringLiteral("#N/A")},
                   {QStringLiteral("Schäfer"), QStringLiteral("Weiß"), QStringLiteral("1520"), QString(), QString(),
                    QStringLiteral("WAHR"), QStringLiteral("#REF!")}});
        for (const char* biff : {"biff8", "biff5"}) {
            const QString version = QString::fromLatin1(biff).toUpper();
            QTest::newRow(qPrintable(QStringLiteral("labels, %1").arg(version)))
                << QStringLiteral("players_%1.xls").arg(QLatin1String(biff)) << players;
            QTest::newRow(qPrintable(QStringLiteral("no DIMENSIONS, %1").arg(version)))
                << QStringLiteral("no_dimensions_%1.xls").arg(QLatin1String(biff)) << players;
            QTest::newRow(qPrintable(QStringLiteral("charts, %1").arg(version)))
                << QStringLiteral("chart_sheet_first_%1.xls").arg(QLatin1String(biff)) << players;
            QTest::newRow(qPrintable(QStringLiteral("formulas, %1").arg(version)))
                << QStringLiteral("formulas_%1.xls").arg(QLatin1String(biff)) << formulas;
        }
        // The NUL's two bytes lie in two sectors apart in the file.
        QTest::newRow("a NUL across two sectors")
            << QStringLiteral("nul_across_two_sectors.xls")
            << TextTable{{QStringLiteral("Name"), QStringLiteral("Vorname"), QString(255, QLatin1Char('x'))},
                         {{QStringLiteral("Schfer"), QStringLiteral("Eva"), QString(255, QLatin1Char('y'))}},
                         {QStringLiteral("C1"), QStringLiteral("C2")},
                         {QStringLiteral("A2")}};
        QTest::newRow("a shared text over two records")
            << QStringLiteral("shared_text_over_two_records.xls")
            << TextTable{{QStringLiteral("Name"), QStringLiteral("Vorname")},
                         {{QString(255, QLatin1Char('y')), QStringLiteral("Eva")},
                          {QStringLiteral("Meier"), QStringLiteral("Eva")}},
                         {QStringLiteral("A2")},
                         {}};
        QTest::newRow("a name that names a stream")
            << QStringLiteral("name_encryptedpackage.xls")
            << table({QStringLiteral("Name"), QStringLiteral("Vorname")},
                     {{QStringLiteral("Schulz"), QStringLiteral("Jörg")},
                      {QStringLiteral("EncryptedPackage"), QStringLiteral("Eva")}});
        QTest::newRow("a Workbook and a Book of the same sheet") << QStringLiteral("workbook_and_book.xls") << players;
        QTest::newRow("a Book, then a Workbook") << QStringLiteral("book_then_workbook.xls") << players;
    }
    void handBuiltXls()
    {
        QFETCH(QString, file);
        QFETCH(TextTable, expected);
        QCOMPARE(SheetReader::readFile(fuzzInput("corpus", file)), expected);
    }

    // An .xls is read from the bytes the compound file check passed, held in
    // memory: no copy of it is written anywhere, also when the workbook is
    // refused.
    void xlsReadFromTheCheckedBytes()
    {
        QTemporaryDir temp;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const TextTable read = SheetReader::readXls(fixtureBytes(QStringLiteral("players.xls")));
        QCOMPARE(read.fieldNames.first(), QStringLiteral("Name"));
        QCOMPARE(read.rows.size(), 4);
        QVERIFY(QDir(temp.path()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, SheetReader::readXls(changedXls([](QByteArray& b) {
            forEachRecord(b, [&](quint16 type, qsizetype body) {
                if (type == 0x0809)
                    b[body - 4] = 0; // no BOF: no sheet
            });
        })));
        QVERIFY(QDir(temp.path()).isEmpty());
        qputenv("TMPDIR", previous);
    }

    // A damaged .xls is refused before its workbook is read: the compound file's
    // header, chains and directory entries are checked first.
    void damagedXls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut in half") << changedXls([](QByteArray& b) { b.truncate(b.size() / 2); })
                                     << QStringLiteral("zeigt auf einen Sektor, den es nicht gibt");
        QTest::newRow("no more than a header") << fixtureBytes(QStringLiteral("players.xls")).left(300)
                                               << QStringLiteral("kürzer als der Kopf einer Verbunddatei");
        for (int bytes : {66, 250, 65535})
            QTest::newRow(qPrintable(QStringLiteral("a name of %1 bytes").arg(bytes)))
                << changedXls([bytes](QByteArray& b) { qToLittleEndian<quint16>(quint16(bytes), b.data() + firstStream(b) + 64); })
                << QStringLiteral("ein Verzeichniseintrag nennt einen Namen von %1 Bytes").arg(bytes);
        QTest::newRow("a name of an odd count of bytes")
            << changedXls([](QByteArray& b) { qToLittleEndian<quint16>(17, b.data() + firstStream(b) + 64); })
            << QStringLiteral("ein Verzeichniseintrag nennt einen Namen von 17 Bytes");
        QTest::newRow("an unknown entry type")
            << changedXls([](QByteArray& b) { b[firstStream(b) + 66] = 7; })
            << QStringLiteral("ein Verzeichniseintrag hat den unbekannten Typ 7");
        QTest::newRow("a sibling beyond the directory")
            << changedXls([](QByteArray& b) { setU32(b, firstStream(b) + 68, 4000); })
            << QStringLiteral("verweist auf einen Eintrag, den es nicht gibt");
        // The workbook is a short stream: its chain in the short allocation table.
        QTest::newRow("a short chain in a circle")
            << changedXls([](QByteArray& b) {
                   const quint32 start = u32(b, firstStream(b) + 116);
                   setU32(b, sectorAt(u32(b, 60)) + 4 * start, start);
               })
            << QStringLiteral("eine Sektorkette läuft im Kreis");
        QTest::newRow("the directory's chain in a circle")
            << changedXls([](QByteArray& b) {
                   const quint32 directory = u32(b, 48);
                   setU32(b, sectorAt(u32(b, 76)) + 4 * directory, directory);
               })
            << QStringLiteral("eine Sektorkette läuft im Kreis");
        QTest::newRow("a stream longer than its chain")
            << changedXls([](QByteArray& b) { setU32(b, firstStream(b) + 120, 4000); })
            << QStringLiteral("ein Datenstrom ist länger als seine Sektorkette");
        QTest::newRow("a header of sectors of 1024 bytes")
            << changedXls([](QByteArray& b) { qToLittleEndian<quint16>(10, b.data() + 30); })
            << QStringLiteral("der Kopf der Verbunddatei ist ungültig");
        // Shared texts that claim more than their records hold.
        QTest::newRow("a shared text longer than its records")
            << changedXls([](QByteArray& b) {
                   const qsizetype at = b.indexOf(QByteArray("\x04\0\0Name", 7));
                   QVERIFY(at > 0);
                   qToLittleEndian<quint16>(0xFFFE, b.data() + at);
               })
            << QStringLiteral("die Liste der Texte der Arbeitsmappe ist fehlerhaft");
        QTest::newRow("more shared texts counted than there are")
            << changedXls([](QByteArray& b) {
                   const qsizetype at = b.indexOf(QByteArray("\x04\0\0Name", 7));
                   QVERIFY(at > 4);
                   setU32(b, at - 4, 63510);
               })
            << QStringLiteral("die Liste der Texte der Arbeitsmappe ist fehlerhaft");
        QTest::newRow("a cell outside the range of its sheet")
            << changedXls([](QByteArray& b) { claimGrid(b, 1, 4, 2); })
            << QStringLiteral("die Zelle „C1“ liegt im 1. Tabellenblatt außerhalb des Bereichs, den das Tabellenblatt "
                              "angibt");
        QTest::newRow("more allocation sectors than the file has")
            << changedXls([](QByteArray& b) { setU32(b, 44, 1000); })
            << QStringLiteral("der Kopf nennt mehr Sektoren, als die Datei hat");
    }
    void damagedXls()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = writeTemporary(dir, QStringLiteral("kaputt.xls"), bytes);
        try {
            SheetReader::readFile(path);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: Die Datei ist "
                                                           "beschädigt: ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(damage), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsReader)
#include "test_xlsreader.moc"
