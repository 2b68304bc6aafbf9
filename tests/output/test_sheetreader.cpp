// Reading sheets for the player import: the committed workbooks (made by
// fixtures/make_sheet_fixtures.py with openpyxl, which writes inline strings,
// and saved again by LibreOffice as .xlsx with shared strings and as .xls;
// a book of formulas, rich text, yes/no and error values saved by LibreOffice
// as both; and by fixtures/make_office_sheet_fixtures.py the books LibreOffice
// saves that once read wrong) must give the same texts; small packages built
// here reach what those files do not (sheet order, rich text, escapes, the
// 1904 system, cells without references, formulas whose stored results cannot
// be their values), and the damaged and hostile input the readers must refuse
// with a German message. The .xls reader's own cases are in
// test_xlsreader.cpp.
#include "sheettestsupport.h"

#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "output/sheetreader.h"
#include "platform/apperror.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace bw;
using namespace bw::test;

namespace {

// The relationships namespace serves twice: as the r: prefix of workbook.xml, whose sheet entries
// name their relationship by r:id, and as the base of each relationship Type, to which rel()
// appends "/worksheet", "/sharedStrings" and so on.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// An .xlsx of the given workbook body (inside <sheets>), its relationships,
// and parts.
QByteArray workbook(const QString& sheets, const QString& rels, const QList<std::pair<QString, QString>>& parts,
                    const QString& workbookPr = QString())
{
    // Builds a package of three fixed parts: the root relationships naming xl/workbook.xml as the
    // office document, the workbook with workbookPr placed before <sheets>, and the workbook's own
    // relationships. Nothing is checked or escaped here, so callers can hand in damaged or unusual
    // markup.
    OoxmlPackageWriter package;
    package.addPart(QStringLiteral("_rels/.rels"),
                    QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                   "relationships\"><Relationship Id=\"r1\" Type=\"%1/officeDocument\" "
                                   "Target=\"xl/workbook.xml\"/></Relationships>")
                        .arg(kRelNs)
                        .toUtf8());
    package.addPart(QStringLiteral("xl/workbook.xml"),
                    QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                   "xmlns:r=\"%1\">%2<sheets>%3</sheets></workbook>")
                        .arg(kRelNs, workbookPr, sheets)
                        .toUtf8());
    package.addPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                   "relationships\">%1</Relationships>")
                        .arg(rels)
                        .toUtf8());
    // The extra parts come after the fixed three and need not match the relationships, so a test
    // can leave a named part out or add one that nothing points to.
    for (const auto& [name, xml] : parts)
        package.addPart(name, xml.toUtf8());
    // The returned bytes go straight to readXlsx, or are written to a file first by refused().
    return package.finish();
}

// For example rel("rId1", "worksheet", "worksheets/a.xml") gives a relationship of type
// ".../relationships/worksheet"; the tests pair such targets with parts under xl/, so a target is
// taken relative to the workbook's folder.
QString rel(const QString& id, const QString& type, const QString& target)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/%3\" Target=\"%4\"/>").arg(id, kRelNs, type, target);
}

// Rows are spliced in as raw XML, so a test controls every attribute, reference and character of
// the sheet data.
QString sheetXml(const QString& rows)
{
    return QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData>%1</sheetData></worksheet>")
        .arg(rows);
}

// A one-sheet book with the given sheet data, shared strings and styles.
QByteArray oneSheet(const QString& rows, const QString& shared = QString(), const QString& styles = QString(),
                    const QString& workbookPr = QString())
{
    // The worksheet is always rId1; shared strings (rId2) and styles (rId3) get a relationship and
    // a part only when their text is non-empty, so an empty argument means the part is absent, not
    // an empty part.
    QString rels = rel(QStringLiteral("rId1"), QStringLiteral("worksheet"), QStringLiteral("worksheets/sheet1.xml"));
    QList<std::pair<QString, QString>> parts{{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}};
    if (!shared.isEmpty()) {
        rels += rel(QStringLiteral("rId2"), QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings.xml"));
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1"
                                     "</sst>")
                          .arg(shared)});
    }
    if (!styles.isEmpty()) {
        rels += rel(QStringLiteral("rId3"), QStringLiteral("styles"), QStringLiteral("styles.xml"));
        parts.append({QStringLiteral("xl/styles.xml"),
                      QStringLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                     "main\">%1</styleSheet>")
                          .arg(styles)});
    }
    // One sheet named "A" pointing at rId1; workbookPr passes through unchanged, which the 1904
    // row uses.
    return workbook(QStringLiteral("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"), rels, parts, workbookPr);
}

// The text goes in without escaping, so it may carry character references such as "&#9;", format
// escapes such as "_x0041_" or nested elements.
QString inlineCell(const QString& ref, const QString& text)
{
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text);
}

// "A" for column 0, "AB" for column 27.
QString columnLetters(int column)
{
    // Columns count in bijective base 26, where each letter stands for 1 to 26 and nothing stands
    // for zero. For column 27, n starts at 28: (28-1)%26 = 1 gives "B", then n = 27/26 = 1 and
    // (1-1)%26 = 0 prepends "A", making "AB"; for column 25, n = 26 gives "Z" and n = 25/26 = 0
    // ends the loop.
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// The English of Qt's XML reader and of the system's file errors, which no
// message may carry.
QString englishIn(const QString& message)
{
    // The search is case-sensitive, hence both "Invalid" and "invalid"; the first fragment found
    // is returned so a failing check can show which English word leaked.
    for (const char* fragment : {"Expected", "Unexpected", "Premature", "mismatch", "Invalid", "invalid",
                                 "not declared", "well-formed", "Extra content", "Start tag", "character data",
                                 "No such file", "Permission denied", "Is a directory"})
        if (message.contains(QLatin1String(fragment)))
            return QLatin1String(fragment);
    // An empty result means none of the fragments occurs in the message.
    return {};
}

} // namespace

// Each slot with a matching _data slot runs once per row of that table; the data slots build the
// books, expected tables and messages, the others read and compare.
class TestSheetReader : public QObject {
    Q_OBJECT

private slots:
    // One book, several files, the same texts. The players: the second sheet
    // is not read, the date cells read as dates and the date typed as text
    // stays as typed. The formulas (saved by LibreOffice as .xlsx and .xls):
    // formulas give their results (texts, numbers, a date, yes/no, errors, an
    // empty text), yes/no typed as values (kept as formulas) and rich text
    // read; the chart on the sheet is passed over. An emptied text reads as an
    // empty cell; a line break, a control character and "_x0041_" read the
    // same from the .xlsx's escapes as from the .xls; a chart sheet first
    // (without a DIMENSIONS record) is passed over. Surnames as formulas saved
    // with 0 as their results refuse the file naming their cells.
    void fixtures_data()
    {
        // An empty refusal means the file must read and give the expected table; otherwise the
        // read must throw exactly that message.
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextTable>("expected");
        QTest::addColumn<QString>("refusal");
        // The expected texts show how values come out: dates as day.month.year, decimals with a
        // comma, an empty cell as an empty string; the fourth player's birthday was typed as text
        // and stays "kein Datum".
        const TextTable players = table(
            {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein"),
             QStringLiteral("Geburtstag"), QStringLiteral("Punkte"), QStringLiteral("Land")},
            {{QStringLiteral("Müller"), QStringLiteral("Jürgen"), QStringLiteral("TTC Großdorf"),
              QStringLiteral("07.03.1984"), QStringLiteral("1520"), QStringLiteral("Deutschland")},
             {QStringLiteral("Özdemir"), QStringLiteral("Ayşe"), QString(), QStringLiteral("12.11.1999"),
              QStringLiteral("1433,5"), QStringLiteral("Österreich")},
             {QStringLiteral("Weiß"), QString(), QStringLiteral("SV Nord"), QStringLiteral("24.12.2001"),
              QStringLiteral("0"), QString()},
             {QStringLiteral("Schäfer"), QStringLiteral("Lena"), QStringLiteral("TSV Süd"),
              QStringLiteral("kein Datum"), QStringLiteral("-12"), QStringLiteral("Schweiz")}});
        // The third row mixes names, yes/no values, errors and a negative decimal across columns
        // whose other rows hold other kinds, so each cell reads by what it holds, not by its
        // column.
        const TextTable formulas =
            table({QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein"),
                   QStringLiteral("Geburtstag"), QStringLiteral("Punkte"), QStringLiteral("Aktiv"), QStringLiteral("Quote")},
                  {{QStringLiteral("Müller"), QStringLiteral("Jürgen"), QStringLiteral("TTC Großdorf"),
                    QStringLiteral("07.03.1984"), QStringLiteral("1520"), QStringLiteral("WAHR"),
                    QStringLiteral("#DIV/0!")},
                   {QStringLiteral("Özdemir"), QStringLiteral("Ayşe"), QStringLiteral("SV Nord"), QString(),
                    QStringLiteral("1433,5"), QStringLiteral("FALSCH"), QStringLiteral("#N/A")},
                   {QStringLiteral("Ayşe"), QStringLiteral("WAHR"), QStringLiteral("#VALUE!"), QStringLiteral("FALSCH"),
                    QStringLiteral("-12,3"), QStringLiteral("#NAME?"), QStringLiteral("WAHR")}});
        // Shared by every row that must read; the name keeps the rows short.
        const QString read;
        // The openpyxl book with inline strings, LibreOffice's .xlsx with shared strings, its
        // Strict Open XML save and its .xls share one expected table, so the readers must agree
        // text for text.
        QTest::newRow("players, openpyxl, inline strings") << QStringLiteral("players.xlsx") << players << read;
        QTest::newRow("players, LibreOffice, shared strings") << QStringLiteral("players-libreoffice.xlsx") << players
                                                              << read;
        // LibreOffice's .xlsx in Strict Open XML (fixtures/make_strict_fixture.py).
        QTest::newRow("players, the same in Strict Open XML") << QStringLiteral("players-libreoffice-strict.xlsx")
                                                               << players << read;
        // The .xls of the same players goes through the other reader and must give the same table.
        QTest::newRow("players, LibreOffice, .xls") << QStringLiteral("players.xls") << players << read;
        // The formulas book is compared as .xlsx and as .xls against one table, so formula
        // results, yes/no and errors must read alike from both formats.
        QTest::newRow("formulas, LibreOffice, .xlsx") << QStringLiteral("formulas.xlsx") << formulas << read;
        QTest::newRow("formulas, LibreOffice, .xls") << QStringLiteral("formulas.xls") << formulas << read;
        // The emptied first name of Müller reads as an empty string, the same as a cell never
        // filled.
        const TextTable emptied = table({QStringLiteral("Name"), QStringLiteral("Vorname")},
                                        {{QStringLiteral("Müller"), QString()}, {QStringLiteral("Meier"), QStringLiteral("Eva")}});
        // Written out with its notes: the third list would name cells cut to length (none here)
        // and the fourth names the cleaned cells, A2 whose line break became a trailing blank and
        // A3 whose control character was taken out.
        const TextTable escaped{{QStringLiteral("Name"), QStringLiteral("Vorname")},
                                {{QStringLiteral("Müller "), QStringLiteral("Eva")},
                                 {QStringLiteral("ΣωκράτηςJosé"), QStringLiteral("a_x0041_b")}},
                                {},
                                {QStringLiteral("A2"), QStringLiteral("A3")}};
        // The third field name is empty: column C holds numbers below but no text in the first
        // row, and the column is still kept.
        const TextTable chartFirst =
            table({QStringLiteral("Name"), QStringLiteral("Vorname"), QString()},
                  {{QStringLiteral("Schulz"), QStringLiteral("Jörg"), QStringLiteral("1520")},
                   {QStringLiteral("Meier"), QStringLiteral("Eva"), QStringLiteral("1433")}});
        // Compared in full: the stale formulas sit in A4 and A5, and the message asks for the file
        // to be opened and saved again so that results are stored.
        const QString stale = QStringLiteral(
            "Die Excel-Datei kann nicht gelesen werden: Die Formeln der Zellen A4 und A5 haben kein gespeichertes "
            "Ergebnis, das ihr Wert sein kann; die Datei wurde gespeichert, ohne ihre Formeln zu berechnen. Bitte "
            "öffnen Sie die Datei im Tabellenprogramm, speichern Sie sie dort und lesen Sie sie dann erneut ein.");
        // The emptied text, the escapes and the stale text formula each exist as .xls and .xlsx,
        // and each pair shares one expected outcome.
        for (const char* kind : {"xls", "xlsx"}) {
            // The extension both names the file and labels the row.
            const QString extension = QLatin1String(kind);
            QTest::newRow(qPrintable(QStringLiteral("an emptied text, LibreOffice, .%1").arg(extension)))
                << QStringLiteral("emptied_text.%1").arg(extension) << emptied << read;
            QTest::newRow(qPrintable(QStringLiteral("escaped texts, LibreOffice, .%1").arg(extension)))
                << QStringLiteral("escaped_texts.%1").arg(extension) << escaped << read;
            // An empty table fills the column only because the read must throw before any table is
            // compared.
            QTest::newRow(qPrintable(QStringLiteral("a stale text formula, LibreOffice, .%1").arg(extension)))
                << QStringLiteral("stale_text_formula.%1").arg(extension) << TextTable{} << stale;
        }
        // The chart sheet stands first and has no DIMENSIONS record; the reader passes over it and
        // reads the worksheet after it.
        QTest::newRow("a chart sheet first without DIMENSIONS, LibreOffice's .xls rebuilt")
            << QStringLiteral("chart_sheet_first.xls") << chartFirst << read;
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(TextTable, expected);
        QFETCH(QString, refusal);
        // If the read succeeds, the table must match and the refusal must be empty; if AppError is
        // thrown, its message must equal the refusal exactly, so a row that should read but throws
        // fails on the comparison with the empty refusal.
        try {
            QCOMPARE(SheetReader::readFile(fixturePath(file)), expected);
            QVERIFY2(refusal.isEmpty(), "read");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    // These books are built in memory by the helpers above and read with readXlsx, with no file
    // involved.
    void xlsx_data()
    {
        // The first row covers sheet order: workbook.xml lists a chart sheet, then "Erst" on rId2
        // and "Zweit" on rId1; the expected "richtig" comes from b.xml, reached by an absolute
        // target with "..", so the order of workbook.xml wins over relationship ids and part
        // names, and the target is resolved before the part is looked up.
        QTest::addColumn<QByteArray>("book");
        // A result such as table({"richtig"}, {}) has field names and no data rows, the first row
        // with text giving the names. In the shared-strings row, cells without r follow on as A1
        // and B1, the row without r becomes row 2, row 4 holds only an empty cell and is dropped,
        // giving names "Name ", "Köln", "" and rows {"", "", "Köln"} and {"Name ", "", ""}; the
        // phonetic run is not part of the text.
        QTest::addColumn<TextTable>("expected");

        // The first sheet is the first of workbook.xml, whatever the part names
        // and the order of the relationships; a chart sheet does not count.
        QTest::newRow("sheet order from the workbook")
            << workbook(QStringLiteral("<sheet name=\"Diagramm\" sheetId=\"3\" r:id=\"rId9\"/>"
                                       "<sheet name=\"Erst\" sheetId=\"2\" r:id=\"rId2\"/>"
                                       "<sheet name=\"Zweit\" sheetId=\"1\" r:id=\"rId1\"/>"),
                        rel(QStringLiteral("rId1"), QStringLiteral("worksheet"), QStringLiteral("worksheets/a.xml"))
                            + rel(QStringLiteral("rId2"), QStringLiteral("worksheet"),
                                  QStringLiteral("/xl/worksheets/../worksheets/b.xml"))
                            + rel(QStringLiteral("rId9"), QStringLiteral("chartsheet"),
                                  QStringLiteral("chartsheets/c.xml")),
                        {{QStringLiteral("xl/worksheets/a.xml"),
                          sheetXml(QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "falsch")))},
                         {QStringLiteral("xl/worksheets/b.xml"),
                          sheetXml(QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "richtig")))},
                         {QStringLiteral("xl/chartsheets/c.xml"), QStringLiteral("<chartsheet/>")}})
            << table({QStringLiteral("richtig")}, {});

        // Shared strings with rich text runs (the phonetic run left out); cells
        // and rows without references follow the one before; a gap keeps its
        // column; rows without text are left out.
        QTest::newRow("shared strings and references")
            << oneSheet(QStringLiteral("<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
                                       "<row><c r=\"C2\" t=\"s\"><v>1</v></c></row>"
                                       "<row r=\"4\"><c r=\"B4\"/></row>"
                                       "<row r=\"7\"><c r=\"A7\" t=\"s\"><v>0</v></c></row>"),
                        QStringLiteral("<si><r><t>Na</t></r><r><t xml:space=\"preserve\">me </t></r>"
                                       "<rPh><t>ナ</t></rPh></si><si><t>Köln</t></si>"))
            << table({QStringLiteral("Name "), QStringLiteral("Köln"), QString()},
                     {{QString(), QString(), QStringLiteral("Köln")}, {QStringLiteral("Name "), QString(), QString()}});

        // Number formats: a built-in date, a custom date with quoted text, a
        // time alone, an elapsed time, a plain number; yes/no, an error, a
        // formula's text; an ISO date cell.
        const QString styles = QStringLiteral(
            "<numFmts><numFmt numFmtId=\"170\" formatCode=\"&quot;am &quot;d/m/yy\"/>"
            "<numFmt numFmtId=\"171\" formatCode=\"0.00&quot; Tage&quot;\"/>"
            "<numFmt numFmtId=\"172\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"173\" formatCode=\"General\"/>"
            "<numFmt numFmtId=\"174\" formatCode=\"0.00E+00\"/></numFmts>"
            "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/><xf numFmtId=\"21\"/>"
            "<xf numFmtId=\"171\"/><xf numFmtId=\"172\"/><xf numFmtId=\"173\"/><xf numFmtId=\"174\"/></cellXfs>");
        // The s attribute indexes cellXfs: E2 with s=0 reads "3" though the first cellStyleXfs
        // entry is a date. A2 (format 14) 45000 gives 15.03.2023; B2 (170, a date with quoted "am
        // ") 59.5 gives 28.02.1900, the half day dropped; C2 (21) 0.5 gives 12:00:00; D2 (171)
        // stays 2,25 since quoted letters make no date; J2's elapsed [h]:mm gives 06:00:00 for
        // 0.25; K2's custom "General" and L2's scientific format read as plain numbers.
        QTest::newRow("formats")
            << oneSheet(QStringLiteral("<row r=\"1\">%1</row><row r=\"2\">"
                                       "<c r=\"A2\" s=\"1\"><v>45000</v></c><c r=\"B2\" s=\"2\"><v>59.5</v></c>"
                                       "<c r=\"C2\" s=\"3\"><v>0.5</v></c><c r=\"D2\" s=\"4\"><v>2.25</v></c>"
                                       "<c r=\"E2\" s=\"0\"><v>3.0</v></c><c r=\"F2\" t=\"b\"><v>1</v></c>"
                                       "<c r=\"G2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                                       "<c r=\"H2\" t=\"str\"><f>A1</f><v>x</v></c>"
                                       "<c r=\"I2\" t=\"d\"><v>2024-02-29T00:00:00</v></c>"
                                       "<c r=\"J2\" s=\"5\"><v>0.25</v></c><c r=\"K2\" s=\"6\"><v>1520</v></c>"
                                       "<c r=\"L2\" s=\"7\"><v>1433.5</v></c></row>")
                            .arg(inlineCell("A1", "a")),
                        QString(), styles)
            << table({QStringLiteral("a"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                     {{QStringLiteral("15.03.2023"), QStringLiteral("28.02.1900"), QStringLiteral("12:00:00"),
                       QStringLiteral("2,25"), QStringLiteral("3"), QStringLiteral("WAHR"), QStringLiteral("#DIV/0!"),
                       QStringLiteral("x"), QStringLiteral("29.02.2024"), QStringLiteral("06:00:00"),
                       QStringLiteral("1520"), QStringLiteral("1433,5")}});

        // A column without any text is left out: one stray cell far right adds
        // one column, not thousands, and an empty column closes up.
        QTest::newRow("a stray cell far right")
            << oneSheet(QStringLiteral("<row r=\"1\">%1%2%3</row><row r=\"2\">%4%5</row>")
                            .arg(inlineCell("A1", "Name"), inlineCell("C1", "Vorname"), inlineCell("XFD1", "x"),
                                 inlineCell("A2", "Berg"), inlineCell("C2", "Cem")))
            << table({QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("x")},
                     {{QStringLiteral("Berg"), QStringLiteral("Cem"), QString()}});

        // Texts past kMaxCellText characters are cut, however they come.
        const QString longText(100000, QLatin1Char('y'));
        // Each way in is cut to the same 255 characters: A1 inline, B1 a shared string, C1 a
        // formula's text, and D1 two rich-text runs of 200 z whose 400 joined characters are cut,
        // so the bound holds for the whole text, not each run. All four cells appear in the third
        // list, the cut cells.
        QTest::newRow("long texts cut")
            << oneSheet(QStringLiteral("<row r=\"1\">%1<c r=\"B1\" t=\"s\"><v>0</v></c>"
                                       "<c r=\"C1\" t=\"str\"><v>%2</v></c>"
                                       "<c r=\"D1\" t=\"inlineStr\"><is><r><t>%3</t></r><r><t>%3</t></r></is></c></row>")
                            .arg(inlineCell("A1", longText), longText, QString(200, QLatin1Char('z'))),
                        QStringLiteral("<si><t>%1</t></si>").arg(longText))
            << TextTable{{QString(255, QLatin1Char('y')), QString(255, QLatin1Char('y')), QString(255, QLatin1Char('y')),
                          QString(255, QLatin1Char('z'))},
                         {},
                         {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("D1")},
                         {}};

        // What cannot stand in a name is taken out, a tab or line break
        // becomes a blank, and the cells are named; XML carries no NUL.
        QTest::newRow("characters that cannot stand in a name")
            << oneSheet(QStringLiteral("<row r=\"1\">%1%2%3%4</row>")
                            .arg(inlineCell("A1", "Vor&#9;name"), inlineCell("B1", "M&#xD;&#xA;ei&#x7F;er&#x85;"),
                                 inlineCell("C1", "Verein"), inlineCell("D1", "&#x9F;")))
            << TextTable{{QStringLiteral("Vor name"), QStringLiteral("M  eier "), QStringLiteral("Verein")},
                         {},
                         {},
                         {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("D1")}};

        // The format's escapes stand for the character of their four
        // hexadecimal digits, in shared, inline and formula texts alike;
        // "_x005F_" for an underscore keeps what follows as written; what is
        // no escape stays. The characters then cleaned as any others.
        QTest::newRow("escapes")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>%1<c r=\"C1\" t=\"str\"><f>D1</f>"
                                       "<v>Tab_x0009_Ende</v></c><c r=\"D1\" t=\"s\"><v>1</v></c></row>")
                            .arg(inlineCell("B1", "M_x00fc_ller_x000D_")),
                        QStringLiteral("<si><t>Σωκράτης_x0001_José</t></si>"
                                       "<si><r><t>a_x005F_x0041_b </t></r><r><t>_x00G1_ _x41_ _xD83D__xDE00_</t></r></si>"))
            << TextTable{{QStringLiteral("ΣωκράτηςJosé"), QStringLiteral("Müller "), QStringLiteral("Tab Ende"),
                          QStringLiteral("a_x0041_b _x00G1_ _x41_ 😀")},
                         {},
                         {},
                         {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}};

        // Whether a text is longer than the cell keeps is told once what
        // cannot stand in a name is out: a short name behind 1,100 control
        // characters is not cut, a long one behind them is.
        const QString controls(1100, QChar(0x80));
        // The 1,100 characters U+0080 are C1 controls and are taken out first: A1 leaves "Müller",
        // six characters, not cut; B1 leaves 300 y, cut to 255. So only B1 is in the cut list
        // while both are in the cleaned list; counting the 1,106 characters before cleaning would
        // have cut both.
        QTest::newRow("names behind many control characters")
            << oneSheet(QStringLiteral("<row r=\"1\">%1%2</row>")
                            .arg(inlineCell("A1", controls + QStringLiteral("Müller")),
                                 inlineCell("B1", controls + QString(300, QLatin1Char('y')))))
            << TextTable{{QStringLiteral("Müller"), QString(255, QLatin1Char('y'))},
                         {},
                         {QStringLiteral("B1")},
                         {QStringLiteral("A1"), QStringLiteral("B1")}};

        // Yes/no as the format writes it, in either form; formulas whose stored
        // results can be their values read as those results.
        QTest::newRow("yes and no, formulas with their results")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>true</v></c><c r=\"B1\" t=\"b\"><v>false</v></c>"
                                       "<c r=\"C1\" t=\"str\"><f>E1&amp;\"\"</f><v>Meier</v></c>"
                                       "<c r=\"D1\"><f>(1+E1)*2</f><v>4</v></c><c r=\"E1\" t=\"b\"><f>E1=1</f><v>1</v></c>"
                                       "<c r=\"F1\" t=\"e\"><f>E1&amp;1/0</f><v>#DIV/0!</v></c>"
                                       "<c r=\"G1\"><f>E1</f><v>7</v></c><c r=\"H1\" t=\"str\"><f>IF(E1,\"a\",1)</f><v>a</v></c>"
                                       "</row>"))
            << table({QStringLiteral("WAHR"), QStringLiteral("FALSCH"), QStringLiteral("Meier"), QStringLiteral("4"),
                      QStringLiteral("WAHR"), QStringLiteral("#DIV/0!"), QStringLiteral("7"), QStringLiteral("a")},
                     {});

        // Style 1 is the built-in date format 14; with date1904 set, the serial 0 reads as 1
        // January 1904.
        QTest::newRow("1904 dates")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>"), QString(),
                        QStringLiteral("<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"),
                        QStringLiteral("<workbookPr date1904=\"1\"/>"))
            << table({QStringLiteral("01.01.1904")}, {});
    }

    // The whole TextTable must match, field names, rows and both lists of noted cells.
    void xlsx()
    {
        QFETCH(QByteArray, book);
        QFETCH(TextTable, expected);
        QCOMPARE(SheetReader::readXlsx(book), expected);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Compared by containment, so each message here is a fragment that must appear in the
        // reader's German text.
        QTest::addColumn<QString>("message");
        // Semicolon-separated text is no package of either kind and is refused before any part is
        // read.
        QTest::newRow("no workbook") << QByteArray("Name;Vorname\r\nMüller;Jürgen\r\n")
                                     << QStringLiteral("keine Excel-Arbeitsmappe");
        // A valid package whose only part is a word-processing document: it opens, but
        // xl/workbook.xml is missing and is named.
        QTest::newRow("a zip without a workbook")
            << [] {
                   OoxmlPackageWriter package;
                   package.addPart(QStringLiteral("word/document.xml"), "<w/>");
                   return package.finish();
               }()
            << QStringLiteral("Arbeitsmappe „xl/workbook.xml“ fehlt");
        // A workbook with no sheet entries and no relationships has nothing to read.
        QTest::newRow("no worksheet") << workbook(QString(), QString(), {})
                                      << QStringLiteral("kein Tabellenblatt");
        // Index 3 in a table of one entry; the refusal names the index.
        QTest::newRow("shared string beyond the table")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"),
                        QStringLiteral("<si><t>a</t></si>"))
            << QStringLiteral("Eintrag „3“");
        QTest::newRow("shared string index negative")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"),
                        QStringLiteral("<si><t>a</t></si>"))
            << QStringLiteral("Eintrag „-1“");
        // 4294967296 is 2^32, which cut to 32 bits would be 0, the one entry there is; the refusal
        // names the number as written.
        QTest::newRow("shared string index past int")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4294967296</v></c></row>"),
                        QStringLiteral("<si><t>a</t></si>"))
            << QStringLiteral("Eintrag „4294967296“");
        // As many as the table and a full row of field names hold.
        QTest::newRow("more shared strings than cells")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                        QStringLiteral("<si/>").repeated(kMaxSheetCells + 16384 + 1))
            << QStringLiteral("Die Arbeitsmappe hat mehr als 616.384 Texte.");
        // The shared strings are bounded by count, 600,000 cells plus a full row of 16,384 field
        // names making 616,384, and here by length: 8,001 texts of 1,000 characters make 8,001,000
        // characters, past 8,000,000.
        QTest::newRow("shared texts too long together")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                        QStringLiteral("<si><t>%1</t></si>").arg(QString(1000, QLatin1Char('x'))).repeated(8001))
            << QStringLiteral("Die Texte der Tabelle sind zusammen länger als 8.000.000 Zeichen.");
        // Rows and cells without references follow on, so 76 rows of 16,000 empty cells fill
        // 1,216,000 places, past the 1,200,000 that count empty cells too.
        QTest::newRow("1,216,000 empty cells")
            << oneSheet(QStringLiteral("<row>%1</row>").arg(QStringLiteral("<c/>").repeated(16000)).repeated(76))
            << QStringLiteral("Die Tabelle hat mehr als 1.200.000 Zellen, leere eingeschlossen.");
        // A text is bounded while it is read, not once it is whole.
        QTest::newRow("a cell text of 2 MiB")
            << oneSheet(QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", QString(2 * 1024 * 1024, QLatin1Char('y')))))
            << QStringLiteral("Der Teil „xl/worksheets/sheet1.xml“ enthält einen Text oder ein Element von mehr als 1 MiB "
                              "und wird nicht gelesen.");
        // Row numbers start at 1; -5 here and 0 in the next row are refused with the number named.
        QTest::newRow("row negative")
            << oneSheet(QStringLiteral("<row r=\"-5\"><c><v>1</v></c></row>")) << QStringLiteral("Zeilennummer „-5“");
        QTest::newRow("row 0") << oneSheet(QStringLiteral("<row r=\"0\"><c><v>1</v></c></row>"))
                               << QStringLiteral("Zeilennummer „0“");
        // An empty file is no workbook of either format.
        QTest::newRow("an empty file") << QByteArray() << QStringLiteral("keine Excel-Arbeitsmappe");
        // The lambda rewrites the compound-file directory entry at the offset firstStream gives:
        // its 64-byte name field is zeroed, the name written as UTF-16LE by each character's low
        // byte, the high bytes staying zero, and the 16-bit little-endian length at offset 64 set
        // in bytes with the closing zero, 2 × 16 + 2 = 34 for "EncryptedPackage".
        QTest::newRow("a workbook saved with a password")
            << changedXls([](QByteArray& b) {
                   // The first stream renamed as an encrypted package names it.
                   const QString name = QStringLiteral("EncryptedPackage");
                   const qsizetype entry = firstStream(b);
                   b.replace(entry, 64, QByteArray(64, '\0'));
                   for (qsizetype i = 0; i < name.size(); ++i)
                       b[entry + 2 * i] = char(name[i].unicode());
                   qToLittleEndian<quint16>(quint16(2 * name.size() + 2), b.data() + entry + 64);
               })
            << QStringLiteral("mit einem Kennwort verschlüsselt");
        // XFD is column 16,384, the last one; XFE is one past it.
        QTest::newRow("column beyond XFD")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"))
            << QStringLiteral("Zellbezug „XFE1“");
        // One past row 1,048,576. The loop below puts a bad number between rows 1 and 3:
        // 4294967298 is 2^32 + 2, which cut to 32 bits would pass for row 2; 99999999999999999999
        // fits no 64-bit integer; "2B" and "zwei" are no numbers.
        QTest::newRow("row beyond the sheet")
            << oneSheet(QStringLiteral("<row r=\"1048577\"><c><v>1</v></c></row>"))
            << QStringLiteral("Zeilennummer „1048577“");
        // A number too long for its type is no row either, not the next one
        // (where it would overwrite the texts of the row that follows).
        for (const QString& number : {QStringLiteral("4294967298"), QStringLiteral("99999999999999999999"),
                                      QStringLiteral("2B"), QStringLiteral("zwei")})
            QTest::newRow(qPrintable(QStringLiteral("row number %1").arg(number)))
                << oneSheet(QStringLiteral("<row r=\"1\"><c><v>1</v></c></row><row r=\"%1\"><c><v>2</v></c></row>"
                                           "<row r=\"3\"><c><v>3</v></c></row>")
                                .arg(number))
                << QStringLiteral("Zeilennummer „%1“").arg(number);
        // Only 776 cells are filled, yet laid out they span 776 columns; the 775 rows below the
        // names hold 775 × 776 = 601,400 cells, past 600,000, so the bound is on the table as laid
        // out, not on filled cells.
        QTest::newRow("a table too large")
            << [] {
                   // A diagonal of 776 cells: 775 rows below the field
                   // names of 776 columns each.
                   QString rows;
                   // Row i+1 gets its single cell in column i, so i = 27 puts a cell at AB28.
                   for (int i = 0; i < 776; ++i)
                       rows += QStringLiteral("<row r=\"%1\"><c r=\"%2\"><v>1</v></c></row>")
                                   .arg(i + 1)
                                   .arg(columnLetters(i) + QString::number(i + 1));
                   return oneSheet(rows);
               }()
            << QStringLiteral("Die Tabelle hat mehr als 600.000 Zellen; eingelesen werden Listen bis zu dieser Größe.");
        // A cell that would lay itself over another, or names no row of the
        // sheet, makes the file damaged: refused, the row or cell named.
        const QString meier = inlineCell("A2", "Meier") + inlineCell("B2", "Eva");
        // Row 2, with Meier in A2 and Eva in B2, follows the field names five times; the message
        // says twice whatever the count.
        QTest::newRow("a row twice")
            << oneSheet(QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "Name")) +
                        QStringLiteral("<row r=\"2\">%1</row>").arg(meier).repeated(5))
            << QStringLiteral("Die Zeile 2 steht zweimal in der Tabelle.");
        // Row 5 stands before row 3, and both are named.
        QTest::newRow("rows out of order")
            << oneSheet(QStringLiteral("<row r=\"5\">%1</row><row r=\"3\">%2</row>")
                            .arg(inlineCell("A5", "x"), inlineCell("A3", "y")))
            << QStringLiteral("Die Zeile 3 steht nach der Zeile 5; die Zeilen stehen nicht in ihrer Reihenfolge.");
        // Each reference follows B2 in row 2: A0 and A1048577 fall outside the rows, "A" has no
        // row, A99999999999 is too large, "2A" and "A2B" are no references; all are named as
        // written.
        for (const QString& reference : {QStringLiteral("A0"), QStringLiteral("A1048577"), QStringLiteral("A"),
                                         QStringLiteral("A99999999999"), QStringLiteral("2A"), QStringLiteral("A2B")})
            QTest::newRow(qPrintable(QStringLiteral("a reference %1").arg(reference)))
                << oneSheet(QStringLiteral("<row r=\"2\">%1%2</row>").arg(meier, inlineCell(reference, "Anna")))
                << QStringLiteral("Der Zellbezug „%1“ nennt keine Zelle der Tabelle.").arg(reference);
        // The cell stands in row 2 but its reference says row 3.
        QTest::newRow("a cell of another row")
            << oneSheet(QStringLiteral("<row r=\"2\">%1%2</row>").arg(meier, inlineCell("C3", "Anna")))
            << QStringLiteral("Die Zelle „C3“ steht in der Zeile 2.");
        // B2 comes again after B2.
        QTest::newRow("a cell twice")
            << oneSheet(QStringLiteral("<row r=\"2\">%1%2</row>").arg(meier, inlineCell("B2", "Anna")))
            << QStringLiteral("Die Zelle „B2“ steht zweimal in der Tabelle.");
        // Lower-case "a2" is taken as column A of row 2, which lies before B2, so it is refused
        // for its order and named as written.
        QTest::newRow("cells out of order")
            << oneSheet(QStringLiteral("<row r=\"2\">%1%2</row>").arg(meier, inlineCell("a2", "Anna")))
            << QStringLiteral("Die Zelle „a2“ steht nach der Zelle „B2“; die Zellen stehen nicht in ihrer Reihenfolge.");
        // After XFD2 a cell without reference would fall in column 16,385.
        QTest::newRow("a cell without reference past XFD")
            << oneSheet(QStringLiteral("<row r=\"2\">%1<c><v>1</v></c></row>").arg(inlineCell("XFD2", "x")))
            << QStringLiteral("Eine Zelle der Zeile 2 liegt außerhalb der Tabelle.");
        // A formula whose stored result cannot be its value, or that has none,
        // is no name to import: the cells named, the organiser asked to save
        // the file in the office program first.
        const QString staleEnd = QStringLiteral(" kein gespeichertes Ergebnis, das ihr Wert sein kann; die Datei wurde "
                                                "gespeichert, ohne ihre Formeln zu berechnen. Bitte öffnen Sie die Datei "
                                                "im Tabellenprogramm, speichern Sie sie dort und lesen Sie sie dann "
                                                "erneut ein.");
        // The refusals below end with the same staleEnd text, asking for the file to be saved
        // again in the office program; B2 here has a formula and no stored value at all.
        QTest::newRow("a formula without a result")
            << oneSheet(QStringLiteral("<row r=\"2\">%1<c r=\"B2\"><f>C2&amp;\"\"</f></c></row>").arg(inlineCell("A2", "Eva")))
            << QStringLiteral("Die Formel der Zelle B2 hat") + staleEnd;
        // A2's shared formula C2&"" gives text but is stored as the number 0, and A3 takes that
        // formula through si="0" with its own 0; B3's C3+1 is arithmetic stored as text; C3's
        // comparison is stored as the number 1 rather than yes/no. B2's SUM stored as text is not
        // named, so a function's result is not held to one kind here.
        QTest::newRow("shared text formulas stored as numbers, arithmetic as a text, a comparison as a number")
            << oneSheet(QStringLiteral("<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">C2&amp;\"\"</f><v>0</v></c>"
                                       "<c r=\"B2\" t=\"str\"><f>SUM(C2:C3)</f><v>x</v></c></row>"
                                       "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"
                                       "<c r=\"B3\" t=\"str\"><f>C3+1</f><v>x</v></c><c r=\"C3\"><f>C2&lt;&gt;1</f><v>1</v></c></row>"))
            << QStringLiteral("Die Formeln der Zellen A2, A3, B3 und C3 haben") + staleEnd;
        // A worksheet part that opens with a DOCTYPE declaring an entity is refused, the message
        // naming the document type.
        QTest::newRow("document type declaration")
            << workbook(QStringLiteral("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"),
                        rel(QStringLiteral("rId1"), QStringLiteral("worksheet"), QStringLiteral("worksheets/s.xml")),
                        {{QStringLiteral("xl/worksheets/s.xml"),
                          QStringLiteral("<!DOCTYPE worksheet [<!ENTITY a \"b\">]>") + sheetXml(QString())}})
            << QStringLiteral("Dokumenttyp");
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Each row's bytes go to liste.xlsx in a fresh temporary folder and are read through
        // readFile, as an import from disk would be.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        try {
            SheetReader::readFile(path);
            // The read must throw; returning counts as a failure.
            QFAIL("no error");
        } catch (const AppError& e) {
            // On a mismatch the reader's whole message is shown.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void notesNameTheCells()
    {
        TextTable read;
        // An empty TextTable gives no notes at all.
        QCOMPARE(readNotes(read), QString());
        read.cutCells = {QStringLiteral("B7")};
        // A single cut cell gets the singular sentence with the cell named.
        QCOMPARE(readNotes(read), QStringLiteral("Der Text der Zelle B7 war länger als 255 Zeichen und wurde nach 255 "
                                                 "Zeichen abgeschnitten."));
        // B7 and B8 to B20 make 14 cut cells: the first ten are named and the other four counted
        // as "4 weitere"; the cleaned cells add a second note after a line break, with "und"
        // before the last.
        for (int row = 8; row <= 20; ++row)
            read.cutCells << QStringLiteral("B%1").arg(row);
        read.cleanedCells = {QStringLiteral("A1"), QStringLiteral("C3")};
        QCOMPARE(readNotes(read),
                 QStringLiteral("Die Texte der Zellen B7, B8, B9, B10, B11, B12, B13, B14, B15, B16 und 4 weitere waren "
                                "länger als 255 Zeichen und wurden nach 255 Zeichen abgeschnitten.\nIn den Zellen A1 und "
                                "C3 standen Zeichen, die in keinem Namen stehen können (Steuerzeichen oder ungültige "
                                "Zeichen); sie wurden entfernt, Tabulatoren und Zeilenumbrüche durch Leerzeichen ersetzt."));
    }

    // A read tells how far it got, and ends at once when it is told to, with
    // nothing returned: .xlsx (by the bytes unpacked) and .xls (by cells).
    void readEndedWhenAsked_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xlsx") << QStringLiteral("players-libreoffice.xlsx");
        QTest::newRow(".xls") << QStringLiteral("players.xls");
    }
    void readEndedWhenAsked()
    {
        QFETCH(QString, file);
        qint64 lastDone = 0;
        qint64 lastTotal = 0;
        // The callback keeps the last counts it was given and returns true to let the read go on.
        ReadProgress followed([&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
            return true;
        });
        SheetReader::readFile(fixturePath(file), &followed);
        // After a full read the last call reports done equal to total and more than zero, so the
        // progress reaches its end.
        QVERIFY(lastDone > 0);
        QCOMPARE(lastDone, lastTotal);

        int told = 0;
        // The callback returns true on its first call and false on its second; the read then
        // throws ReadCancelled, and told staying at 2 shows that no call follows the false.
        ReadProgress ended([&](qint64, qint64) { return ++told < 2; });
        QVERIFY_THROWS_EXCEPTION(ReadCancelled, SheetReader::readFile(fixturePath(file), &ended));
        QCOMPARE(told, 2);
    }

    // The hostile sheets kept among the fuzz inputs are refused with the
    // cell or row named (the replay of the fuzz target only sees no crash).
    void hostileSheetsRefused_data()
    {
        // Each row names a stored input file and a fragment of its refusal.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Five copies of row 2 give the same message as the built "a row twice" row.
        QTest::newRow("a row five times") << QStringLiteral("row_2_five_times.xlsx")
                                          << QStringLiteral("Die Zeile 2 steht zweimal in der Tabelle.");
        QTest::newRow("a cell of row 0") << QStringLiteral("reference_without_a_row.xlsx")
                                         << QStringLiteral("Der Zellbezug „A0“ nennt keine Zelle der Tabelle.");
        QTest::newRow("a cell past the last row")
            << QStringLiteral("reference_past_the_last_row.xlsx")
            << QStringLiteral("Der Zellbezug „A1048577“ nennt keine Zelle der Tabelle.");
        // Two million filled cells pass the table's bound of 600,000.
        QTest::newRow("two million filled cells")
            << QStringLiteral("two_million_cells.xlsx")
            << QStringLiteral("Die Tabelle hat mehr als 600.000 Zellen; eingelesen werden Listen bis zu dieser Größe.");
        // A text that does not fit in its record, a cell laid over another, a
        // range past the format: refused as damaged, the record or cell named.
        const QString damaged = QStringLiteral("Die Datei ist beschädigt: ");
        // Shared by four rows: a LABEL whose length claims more characters than its record holds,
        // whether 65,535 or 9 of 5, in a BIFF8 or an older book, or whose rich-text flag needs
        // room the record lacks.
        const QString labelA3 = damaged + QStringLiteral("der Datensatz LABEL der Zelle „A3“ im 1. Tabellenblatt ist "
                                                         "kürzer als sein Text.");
        QTest::newRow("a label claiming 65,535 characters") << QStringLiteral("label_claiming_65535_characters.xls")
                                                            << labelA3;
        QTest::newRow("a label claiming 9 characters of 5") << QStringLiteral("label_claiming_9_characters_of_5.xls")
                                                            << labelA3;
        QTest::newRow("an older book's label claiming 65,535 characters")
            << QStringLiteral("biff5_label_claiming_65535_characters.xls") << labelA3;
        // The same check for a FORMAT record, named by its format number 164.
        QTest::newRow("a number format claiming 65,535 characters")
            << QStringLiteral("format_claiming_65535_characters.xls")
            << damaged + QStringLiteral("der Datensatz FORMAT des Zahlenformats 164 ist kürzer als sein Text.");
        // A3 comes twice in the first sheet.
        QTest::newRow("a cell twice") << QStringLiteral("cell_a3_twice.xls")
                                      << damaged + QStringLiteral("die Zelle „A3“ steht im 1. Tabellenblatt zweimal.");
        // DIMENSIONS of 12 bytes is too short, and its size is named.
        QTest::newRow("a DIMENSIONS record of 12 bytes")
            << QStringLiteral("dimensions_of_12_bytes.xls")
            << damaged + QStringLiteral("der Datensatz DIMENSIONS im 1. Tabellenblatt ist mit 12 Bytes zu kurz.");
        // A range past the format's grid, of a worksheet or a chart sheet.
        const QString pastTheGrid = QStringLiteral(" nennt %1 Zeilen und %2 Spalten; ein Tabellenblatt hat höchstens "
                                                   "%3 Zeilen und 256 Spalten.");
        // BIFF8 sheets hold 65,536 rows and 256 columns; 4,294,967,280 rows are refused with the
        // count written in German thousands groups.
        QTest::newRow("a worksheet of 4,294,967,280 rows")
            << QStringLiteral("dimensions_of_4294967280_rows.xls")
            << damaged + QStringLiteral("der Datensatz DIMENSIONS im 1. Tabellenblatt") +
                   pastTheGrid.arg(QStringLiteral("4.294.967.280"), QStringLiteral("0"), QStringLiteral("65.536"));
        // For a chart sheet the message names no sheet number.
        QTest::newRow("a chart sheet of 4,294,967,280 rows")
            << QStringLiteral("chart_dimensions_of_4294967280_rows.xls")
            << damaged + QStringLiteral("der Datensatz DIMENSIONS") +
                   pastTheGrid.arg(QStringLiteral("4.294.967.280"), QStringLiteral("0"), QStringLiteral("65.536"));
        // The older book's grid holds 16,384 rows, so 16,385 is one too many; its 4 columns lie
        // within 256.
        QTest::newRow("an older book of 16,385 rows")
            << QStringLiteral("biff5_dimensions_of_16385_rows.xls")
            << damaged + QStringLiteral("der Datensatz DIMENSIONS im 1. Tabellenblatt") +
                   pastTheGrid.arg(QStringLiteral("16.385"), QStringLiteral("4"), QStringLiteral("16.384"));
        // Outside the range the record then states.
        QTest::newRow("a cell before DIMENSIONS")
            << QStringLiteral("cell_a1_before_dimensions.xls")
            << damaged + QStringLiteral("die Zelle „A1“ steht im 1. Tabellenblatt vor dem Datensatz DIMENSIONS.");
        // A LABEL of 2 bytes cannot hold its cell's position, so the message names the sheet and
        // the size but no cell.
        QTest::newRow("a label too short to name its cell")
            << QStringLiteral("label_of_2_bytes.xls")
            << damaged + QStringLiteral("der Datensatz LABEL im 1. Tabellenblatt ist mit 2 Bytes zu kurz.");
        // Flags of rich-text runs or an extension the text's record has no room for.
        QTest::newRow("a label flagged as rich text") << QStringLiteral("label_flagged_as_rich_text.xls") << labelA3;
        // The extension flag asks for room the FORMAT record does not have.
        QTest::newRow("a number format flagged with an extension")
            << QStringLiteral("format_flagged_with_extension.xls")
            << damaged + QStringLiteral("der Datensatz FORMAT des Zahlenformats 164 ist kürzer als sein Text.");
        // The STRING record after a formula carries the formula's text; a rich-text flag makes it
        // claim more than it holds.
        QTest::newRow("a formula's text flagged as rich text")
            << QStringLiteral("string_flagged_as_rich_text.xls")
            << damaged + QStringLiteral("der Datensatz STRING der Formel der Zelle „A3“ im 1. Tabellenblatt ist "
                                        "kürzer als sein Text.");
        // A formula whose text should follow in a STRING record has none.
        QTest::newRow("a formula without its text")
            << QStringLiteral("formula_without_its_text.xls")
            << damaged + QStringLiteral("der Text der Formel der Zelle „A3“ im 1. Tabellenblatt fehlt (der Datensatz "
                                        "STRING).");
        // The first and second sheet entries of the workbook point to the same sheet.
        QTest::newRow("two entries for one sheet")
            << QStringLiteral("two_entries_for_one_sheet.xls")
            << damaged + QStringLiteral("der 1. und der 2. Eintrag der Blätter der Arbeitsmappe nennen dasselbe Blatt.");
        // C3 holds an error code the reader does not know.
        QTest::newRow("an error value of no known code")
            << QStringLiteral("unknown_error_value.xls")
            << damaged + QStringLiteral("der Fehlerwert der Zelle „C3“ im 1. Tabellenblatt ist unbekannt.");
        // A protected book gets its own message without the damaged-file prefix.
        QTest::newRow("saved with a password")
            << QStringLiteral("saved_with_a_password.xls") << QStringLiteral("Die Arbeitsmappe ist mit einem Kennwort geschützt.");
        // The first sheet entry points at a chart, not a worksheet.
        QTest::newRow("the entry of a worksheet naming a chart")
            << QStringLiteral("entry_of_no_worksheet.xls")
            << damaged + QStringLiteral("der Eintrag des 1. Blatts der Arbeitsmappe zeigt auf kein Tabellenblatt.");
        // Names as formulas =C2&"" saved with 0 as their results, the last two
        // by a shared formula.
        for (const char* biff : {"biff8", "biff5"})
            QTest::newRow(qPrintable(QStringLiteral("text formulas stored as numbers, %1").arg(QLatin1String(biff))))
                << QStringLiteral("stale_text_formulas_%1.xls").arg(QLatin1String(biff))
                << QStringLiteral("Die Formeln der Zellen A2, A3 und A4 haben kein gespeichertes Ergebnis, das ihr Wert "
                                  "sein kann;");
        // Small, but costly to parse: refused before the parser sees it.
        QTest::newRow("nested two million deep")
            << QStringLiteral("sheet_nested_2_million.xlsx")
            << QStringLiteral("Der Teil „xl/worksheets/sheet1.xml“ ist in Zeile 1 tiefer als 256 Ebenen verschachtelt "
                              "und wird nicht gelesen.");
        // Like the nesting row before it, the part is refused by a count of 256 with its line
        // named, without being parsed.
        QTest::newRow("a start tag of 100000 attributes")
            << QStringLiteral("start_tag_of_100000_attributes.xlsx")
            << QStringLiteral("Der Teil „xl/worksheets/sheet1.xml“ hat in Zeile 1 ein Element mit mehr als 256 "
                              "Attributen und wird nicht gelesen.");
        // A part declaring utf-16 without a byte order mark is refused rather than read in a
        // guessed byte order.
        QTest::newRow("UTF-16 declared without a mark, read on in the other byte order")
            << QStringLiteral("utf16_declared_without_a_mark.xlsx")
            << QStringLiteral("Der Teil „xl/worksheets/sheet1.xml“ nennt die Zeichenkodierung „utf-16“ ohne die "
                              "Markierung der Bytereihenfolge und wird nicht gelesen.");
        // More than 10,000 relationships in the workbook's relationship part are refused, the part
        // named.
        QTest::newRow("1.5 million relationships")
            << QStringLiteral("relationships_1500000.xlsx")
            << QStringLiteral("Der Teil „xl/_rels/workbook.xml.rels“ nennt mehr als 10.000 Beziehungen und wird nicht "
                              "gelesen.");
    }
    void hostileSheetsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // The existence check makes a missing input fail with its path shown rather than with a
        // mismatched message.
        const QString path = fuzzInput("crashes", file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        try {
            SheetReader::readFile(path);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // Broken XML in any part, and a file that cannot be opened, are told in
    // German: the part, the place and the kind of fault, not Qt's or the
    // system's English text.
    void malformedToldInGerman_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString part = QStringLiteral("Der Teil „%1“ ist kein gültiges XML (Zeile 1, Spalte *: %2).");
        const QString badlyFormed = QStringLiteral("das XML ist nicht wohlgeformt");
        // The row element closes while the cell is still open.
        QTest::newRow("sheet: tags crossed")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\"></row></c>"))
            << part.arg(QStringLiteral("xl/worksheets/sheet1.xml"), badlyFormed);
        // Cutting before the first "</" leaves "<worksheet ...><sheetData>", so the part ends
        // early.
        QTest::newRow("sheet: cut short")
            << workbook(QStringLiteral("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"),
                        rel(QStringLiteral("rId1"), QStringLiteral("worksheet"), QStringLiteral("worksheets/s.xml")),
                        {{QStringLiteral("xl/worksheets/s.xml"), sheetXml(QString()).section(QStringLiteral("</"), 0, 0)}})
            << part.arg(QStringLiteral("xl/worksheets/s.xml"), QStringLiteral("das XML endet vorzeitig"));
        // The x: prefix is declared nowhere.
        QTest::newRow("shared strings: prefix never declared")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                        QStringLiteral("<si><x:t>a</x:t></si>"))
            << part.arg(QStringLiteral("xl/sharedStrings.xml"), badlyFormed);
        // A reference to U+0001 is no character XML 1.0 allows.
        QTest::newRow("shared strings: control character")
            << oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                        QStringLiteral("<si><t>&#1;</t></si>"))
            << part.arg(QStringLiteral("xl/sharedStrings.xml"), badlyFormed);
        // numFmtId appears twice on one element.
        QTest::newRow("styles: attribute twice")
            << oneSheet(QString(), QString(), QStringLiteral("<cellXfs><xf numFmtId=\"0\" numFmtId=\"1\"/></cellXfs>"))
            << part.arg(QStringLiteral("xl/styles.xml"), badlyFormed);
        // The text closes sheets and workbook early, adds <x/> and reopens <sheets> so the
        // template's own closing tags follow, leaving content after the root element.
        QTest::newRow("workbook: text after the end")
            << workbook(QStringLiteral("</sheets></workbook><x/><sheets>"), QString(), {})
            << part.arg(QStringLiteral("xl/workbook.xml"), badlyFormed);
    }
    void malformedToldInGerman()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Stays empty if the read returns, which fails the match below.
        QString shown;
        try {
            SheetReader::readXlsx(bytes);
        } catch (const AppError& e) {
            shown = e.message();
        }
        // "*" stands for the column.
        const QRegularExpression shape(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(message).replace(QStringLiteral("\\*"), QStringLiteral("[0-9]+"))));
        QVERIFY2(shape.match(shown).hasMatch(), qPrintable(shown));
        // Beyond its shape, the message must carry none of the English fragments.
        QVERIFY2(englishIn(shown).isEmpty(), qPrintable(shown));
    }

    void fileNotOpened()
    {
        QTemporaryDir dir;
        // A name inside a fresh temporary folder, so the file surely does not exist.
        const QString missing = dir.filePath(QStringLiteral("Meldungen.xlsx"));
        // Returns the reader's message, or a marker text if the read succeeds, so a missing
        // refusal shows up in the comparison.
        const auto shown = [](const QString& path) {
            try {
                SheetReader::readFile(path);
            } catch (const AppError& e) {
                return e.message();
            }
            return QStringLiteral("(read without error)");
        };
        QCOMPARE(shown(missing), QStringLiteral("Die Excel-Datei kann nicht gelesen werden: Die Datei „%1“ kann nicht "
                                                "geöffnet werden (die Datei gibt es nicht).")
                                     .arg(missing));
        // The folder itself as the path gives its own reason, not the missing-file one.
        QCOMPARE(shown(dir.path()), QStringLiteral("Die Excel-Datei kann nicht gelesen werden: Die Datei „%1“ kann "
                                                   "nicht geöffnet werden (das ist ein Ordner, keine Datei).")
                                        .arg(dir.path()));
    }

    // Text nested deep inside a cell is refused, inline or shared; a few levels
    // still read.
    void deeplyNestedText_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("outcome");
        // Text inside a cell may nest at most 32 levels deep.
        const QString refused = QStringLiteral("tiefer als 32 Ebenen verschachtelt");
        // Deeper than any sheet nests, the part is refused before it is parsed.
        QTest::newRow("inline, 60000 levels")
            << false << 60000
            << QStringLiteral("Der Teil „xl/worksheets/sheet1.xml“ ist in Zeile 1 tiefer als 256 Ebenen verschachtelt");
        // The shared strings part is refused before parsing by the same 256 bound as the sheet,
        // and is named.
        QTest::newRow("shared, 60000 levels")
            << true << 60000
            << QStringLiteral("Der Teil „xl/sharedStrings.xml“ ist in Zeile 1 tiefer als 256 Ebenen verschachtelt");
        // 33 levels is one past the bound and is refused; 32 still reads.
        QTest::newRow("inline, 33 levels") << false << 33 << refused;
        // At 32 levels the text reads, giving "tief" as the only field name.
        QTest::newRow("inline, 32 levels") << false << 32 << QStringLiteral("tief");
        // Three levels in a shared string read as well.
        QTest::newRow("shared, 3 levels") << true << 3 << QStringLiteral("tief");
    }
    void deeplyNestedText()
    {
        QFETCH(bool, shared);
        QFETCH(int, depth);
        QFETCH(QString, outcome);
        // The given depth of <i> elements wraps "tief" inside the cell's text.
        const QString text = QStringLiteral("<i>").repeated(depth) + QStringLiteral("tief") +
                             QStringLiteral("</i>").repeated(depth);
        const QByteArray book =
            shared ? oneSheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                              QStringLiteral("<si><t>%1</t></si>").arg(text))
                   : oneSheet(QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", text)));
        // If the book reads, its field names must be exactly the outcome; if it is refused, the
        // message must contain it.
        try {
            QCOMPARE(SheetReader::readXlsx(book).fieldNames, QStringList{outcome});
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(outcome), qPrintable(e.message()));
        }
    }
};

// Gives the test a main without a GUI application; the moc file is included because the Q_OBJECT
// class lives in this source file.
QTEST_GUILESS_MAIN(TestSheetReader)
#include "test_sheetreader.moc"
