// Reading returned registration forms: filled as Word fills them, saved by
// LibreOffice 7.4 (fixtures/), and the damaged, foreign and hostile files the
// reader must refuse with a German message.
#include "formsamples.h"

#include "output/ooxmlpackage.h"
#include "output/readprogress.h"
#include "output/registrationformreader.h"
#include "output/registrationformwriter.h"
#include "platform/apperror.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace bw;

// Checks the registration-form reader in its two halves and end to end: formFields walks a
// document part's XML into a flat list of FormField records, interpret turns that list into a
// ReturnedForm, and read and readFile do both after unpacking a package. Inputs come from the
// writer's own output filled by test::fillLikeWord, from committed fixture files, and from small
// packages built here out of hand-written XML. Most cases are data-driven: each *_data slot adds
// rows, and its partner slot compares either the read form or the exact German message of the
// AppError thrown. Refusals run through readError, which turns an AppError into its message and a
// clean read into a fixed marker string. The metatype declaration lets ReturnedForm serve as a
// QTest data column.
Q_DECLARE_METATYPE(bw::ReturnedForm)

namespace {

// Reads a committed fixture below the source directory named by an environment variable. A missing
// file ends the whole run through qFatal instead of failing one row, so no row is ever built from
// empty bytes.
QByteArray fixture(const QString& name)
{
    // If the variable is unset, qgetenv gives an empty prefix and the path begins at "/tests/...",
    // which then fails to open and ends the run.
    QFile file(QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + QStringLiteral("/tests/output/fixtures/")
               + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

// The writer's form for `classes` classes, filled in by test::fillLikeWord. With an empty Filling
// it reads back with only its class list set, as the "unfilled" row expects.
QByteArray filled(int classes, const test::Filling& filling)
{
    return test::fillLikeWord(RegistrationFormWriter(test::sampleContent(classes)).document(), filling);
}

// A package of just a main document part.
QByteArray packageWith(const QByteArray& documentXml, const QString& part = QStringLiteral("word/document.xml"))
{
    // The relationships part points at `part` through an absolute target. A caller can therefore
    // place the main document under another name, and the reader has to follow the relationship to
    // find it, as mainDocumentNamedByRelationships does with word/document2.xml.
    OoxmlPackageWriter package;
    package.addPart(QStringLiteral("_rels/.rels"),
                    QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                   "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                   "2006/relationships/officeDocument\" Target=\"/%1\"/></Relationships>")
                        .arg(part)
                        .toUtf8());
    package.addPart(part, documentXml);
    return package.finish();
}

QByteArray documentXml(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>")
            + body + QStringLiteral("</w:body></w:document>"))
        .toUtf8();
}

// A legacy field in one paragraph: begin (with `ffData` inside), instruction,
// separator and result runs when `result` is given, end; `inside` goes right
// after the separator (or the instruction).
QString field(const QString& ffData, const QString& instruction, const QStringList& result = {},
              const QString& before = {}, const QString& inside = {})
{
    // `before` is markup placed ahead of the field in the same paragraph, such as a bookmark that
    // names it.
    QString xml = before + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\">");
    if (!ffData.isEmpty())
        xml += QStringLiteral("<w:ffData>") + ffData + QStringLiteral("</w:ffData>");
    xml += QStringLiteral("</w:fldChar></w:r><w:r><w:instrText xml:space=\"preserve\"> %1 </w:instrText></w:r>")
               .arg(instruction);
    // The separator is written when a result or inside markup is given. With neither, the field
    // has no result part at all, which the "a bookmark closed before the field" row relies on.
    if (!result.isEmpty() || !inside.isEmpty()) {
        xml += QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>") + inside;
        // Each string becomes its own run, so a result split over runs can be built, and the
        // reader has to join the runs.
        for (const QString& run : result)
            xml += QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(run);
    }
    return xml + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

QString paragraph(const QString& content)
{
    return QStringLiteral("<w:p>") + content + QStringLiteral("</w:p>");
}

QString name(const QString& value)
{
    return QStringLiteral("<w:name w:val=\"%1\"/>").arg(value);
}

QString bookmark(const QString& id, const QString& value)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id, value);
}

// A fourth table whose second row holds `cells` after two empty cells.
QString fourthTable(const QString& cells)
{
    // Each of the three leading tables has one row and one empty cell. They are there only so that
    // the last table is the fourth of the body.
    const QString empty = QStringLiteral("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>");
    // The fourth table has a one-column grid and a header row. Its second row starts with two
    // empty cells, so the first of `cells` stands third in the row.
    return empty + empty + empty
           + QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"1\"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr>"
                            "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc>%1</w:tr></w:tbl>")
                 .arg(cells);
}

// `properties` goes before the paragraph, where a w:tcPr belongs, as the gridSpan in the check-box
// row needs.
QString cell(const QString& content, const QString& properties = {})
{
    return QStringLiteral("<w:tc>%1<w:p>%2</w:p></w:tc>").arg(properties, content);
}

// One line per field: kind, name, the result in brackets, " ticked" for a ticked box, and list
// entries joined by commas, e.g. "list anzahl [] 3,1". An empty name leaves two spaces, as in
// "text  []".
QString fieldText(const FormField& f)
{
    // Indexed by the integer value of FormField::Kind, so this array assumes the kinds run 0, 1, 2
    // in the order text, check box, list.
    const char* kinds[] = {"text", "box", "list"};
    return QStringLiteral("%1 %2 [%3]%4%5")
        .arg(QLatin1String(kinds[int(f.kind)]), f.name, f.result, f.ticked ? QStringLiteral(" ticked") : QString(),
             f.entries.isEmpty() ? QString() : QLatin1Char(' ') + f.entries.join(QLatin1Char(',')));
}

// Runs a read and returns the German message of the AppError it throws. It returns the marker
// "(read without error)" when the read succeeds, so a read that should have failed shows up in the
// comparison. Exceptions not derived from AppError pass through and fail the test.
QString readError(const std::function<void()>& read)
{
    try {
        read();
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("(read without error)");
}

// The English of Qt's XML reader and of the system's file errors, which no
// message may carry; `reader` is Qt's own text for the input at hand.
QString englishIn(const QString& message, const QString& reader = {})
{
    // Fragments that would show an English reader or file-system message came through into a
    // German one.
    QStringList english{QStringLiteral("Expected"), QStringLiteral("Unexpected"), QStringLiteral("Premature"),
                        QStringLiteral("mismatch"), QStringLiteral("Invalid"), QStringLiteral("invalid"),
                        QStringLiteral("not declared"), QStringLiteral("well-formed"), QStringLiteral("Extra content"),
                        QStringLiteral("Start tag"), QStringLiteral("character data"), QStringLiteral("No such file"),
                        QStringLiteral("Permission denied"), QStringLiteral("Is a directory")};
    // Adds Qt's exact text for the faulty part, so wording that is not in the list is caught as
    // well.
    if (!reader.isEmpty())
        english << reader;
    // Returns the first fragment found, so a failing check prints it; an empty result means the
    // message is clean of all of them.
    for (const QString& fragment : english)
        if (message.contains(fragment))
            return fragment;
    return {};
}

// What Qt's reader says about a part read through to its end (empty when it
// finds no fault that way).
QString qtReaderText(const QByteArray& xml)
{
    // Qt's reader stops at its first error, and errorString then holds that error's text. The
    // string is empty for XML that Qt accepts, and englishIn then adds nothing.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.errorString();
}

} // namespace

// QTest runs the private slots in declaration order; each foo_data slot fills the table, and its
// namesake foo then runs once per row.
class TestRegistrationFormReader : public QObject {
    Q_OBJECT
private slots:
    void fixtures_data();
    void fixtures();
    void libreOfficeFixturesCoverTheirCase();
    void fieldNamesAndValues_data();
    void fieldNamesAndValues();
    void formRefused_data();
    void formRefused();
    void textsTooLong_data();
    void textsTooLong();
    void clubFromFirstFieldWithoutVerein();
    void outsideInputRefused_data();
    void outsideInputRefused();
    void charactersThatCannotStandInAName();
    void readEndedWhenAsked();
    void mainDocumentNamedByRelationships();
    void readFile();
    void costlyFormsRefused_data();
    void costlyFormsRefused();
    void malformedXmlToldInGerman_data();
    void malformedXmlToldInGerman();
};

void TestRegistrationFormReader::fixtures_data()
{
    QTest::addColumn<QByteArray>("docx");
    QTest::addColumn<ReturnedForm>("expected");
    // When non-empty, the row expects the read to throw exactly this message, and `expected` is
    // not looked at.
    QTest::addColumn<QString>("error");

    // The sample filling must read the same from the generated form and from both converted
    // fixtures, so all three rows share sampleFillingRead.
    QTest::newRow("word_style_filled") << filled(3, test::sampleFilling()) << test::sampleFillingRead() << QString();
    // Made from word_style_filled by LibreOffice 7.4: soffice --convert-to "docx:MS Word 2007 XML",
    // and that file converted once more.
    QTest::newRow("libreoffice_saved_filled")
        << fixture(QStringLiteral("libreoffice_saved_filled.docx")) << test::sampleFillingRead() << QString();
    QTest::newRow("libreoffice_saved_twice")
        << fixture(QStringLiteral("libreoffice_saved_twice.docx")) << test::sampleFillingRead() << QString();

    // An untouched form still carries the three class numbers of its class list, but no club and
    // no players.
    ReturnedForm unfilled;
    unfilled.classIds = {97, 100, 94};
    QTest::newRow("unfilled") << filled(3, {}) << unfilled << QString();
    // With no classes, the form reads as a default ReturnedForm with an empty class list.
    QTest::newRow("no_classes") << filled(0, {}) << ReturnedForm() << QString();

    test::Filling all;
    ReturnedForm allRead;
    allRead.verein = QStringLiteral("TSV");
    all.verein = allRead.verein;
    allRead.classIds = unfilled.classIds;
    // All 17 rows are taken, and the ticked column is n % 4, with every fourth row ticking none.
    // For example, row 5 ticks {1}, row 6 ticks {2} and row 8 ticks nothing; the playing class
    // stays empty.
    for (int n = 1; n <= 17; ++n) {
        const QList<int> ticked = n % 4 == 0 ? QList<int>{} : QList<int>{n % 4};
        all.rows[n] = {QStringLiteral("Name%1").arg(n), QStringLiteral("Vorname%1").arg(n), QString(), ticked};
        allRead.players << ReturnedPlayer{n, all.rows[n].nachname, all.rows[n].vorname, QString(), ticked};
    }
    QTest::newRow("all_17_rows_filled") << filled(3, all) << allRead << QString();

    test::Filling half;
    // Row 4 has only a surname and row 5 only a first name. Neither counts as taken, so the read
    // equals the unfilled form, and row 4's playing class and ticks are dropped with it.
    half.rows[4] = {QStringLiteral("Schmidt"), QString(), QStringLiteral("Kreisliga"), {1, 2, 3}};
    half.rows[5] = {QString(), QStringLiteral("Paul"), QString(), {2}};
    QTest::newRow("surname_only_row_skipped") << filled(3, half) << unfilled << QString();

    // Two rows with the same names are kept apart by their row numbers, each with its own ticks,
    // and are not merged.
    test::Filling twice;
    twice.rows[3] = {QStringLiteral("Meier"), QStringLiteral("Anna"), QString(), {1}};
    twice.rows[4] = {QStringLiteral("Meier"), QStringLiteral("Anna"), QString(), {2}};
    ReturnedForm twiceRead = unfilled;
    twiceRead.players = {{3, QStringLiteral("Meier"), QStringLiteral("Anna"), QString(), {1}},
                         {4, QStringLiteral("Meier"), QStringLiteral("Anna"), QString(), {2}}};
    QTest::newRow("same_name_twice") << filled(3, twice) << twiceRead << QString();

    // The class list's second entry is not a number. The read fails naming entry 2, counted from
    // 1, and quotes the entry.
    test::Filling named = test::sampleFilling();
    named.entries = {QStringLiteral("97"), QStringLiteral("Herren A"), QStringLiteral("94")};
    QTest::newRow("non_numeric_dropdown_entry")
        << filled(3, named) << ReturnedForm()
        << QStringLiteral("Der Eintrag 2 der Klassenliste des Anmeldeformulars ist „Herren A“, keine Klassennummer.");
}

void TestRegistrationFormReader::fixtures()
{
    QFETCH(QByteArray, docx);
    QFETCH(ReturnedForm, expected);
    QFETCH(QString, error);
    if (!error.isEmpty()) {
        // An error row checks only the message. If the read succeeds, readError's marker fails the
        // comparison.
        QCOMPARE(readError([&] { RegistrationFormReader::read(docx); }), error);
        return;
    }
    const ReturnedForm form = RegistrationFormReader::read(docx);
    QCOMPARE(form.verein, expected.verein);
    QCOMPARE(form.classIds, expected.classIds);
    QCOMPARE(form.players.size(), expected.players.size());
    // Players are compared one by one in order, so the reader must keep the form's row order.
    for (qsizetype i = 0; i < form.players.size(); ++i) {
        QCOMPARE(form.players[i].row, expected.players[i].row);
        QCOMPARE(form.players[i].nachname, expected.players[i].nachname);
        QCOMPARE(form.players[i].vorname, expected.players[i].vorname);
        QCOMPARE(form.players[i].spielklasse, expected.players[i].spielklasse);
        QCOMPARE(form.players[i].classColumns, expected.players[i].classColumns);
    }
}

void TestRegistrationFormReader::libreOfficeFixturesCoverTheirCase()
{
    // LibreOffice keeps the text fields' names, writes the check boxes without a
    // name and the drop-down with a generated one; the first save keeps their
    // bookmarks, the second loses them, so only their places name the boxes.
    const QList<std::pair<QString, bool>> fixtures{{QStringLiteral("libreoffice_saved_filled.docx"), true},
                                                   {QStringLiteral("libreoffice_saved_twice.docx"), false}};
    // Guards the fixtures themselves: if they lost these traits, the fixture rows above would no
    // longer test reading generated names or naming boxes by their place.
    for (const auto& [file, bookmarks] : fixtures) {
        const OoxmlPackageReader package(fixture(file));
        const QString xml = QString::fromUtf8(package.part(QStringLiteral("word/document.xml")));
        // Text field names survive, check boxes lose theirs, and one check box is written with an
        // empty name followed by its enabled and calcOnExit flags.
        QVERIFY(xml.contains(QStringLiteral("<w:name w:val=\"nname1\"/>")));
        QVERIFY(!xml.contains(QStringLiteral("<w:name w:val=\"klasse1_1\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<w:name w:val=\"\"/><w:enabled/><w:calcOnExit w:val=\"0\"/><w:checkBox>")));
        // The drop-down carries a generated __Fieldmark__ name, with one to three elements between
        // that name and its w:ddList.
        QVERIFY(xml.contains(QRegularExpression(QStringLiteral("<w:name w:val=\"__Fieldmark__[0-9_]+\"/>"
                                                               "(<[^>]*>){1,3}<w:ddList>"))));
        // Bookmarks named klasse1_1 and anzahl appear in the first save and are gone from the
        // second.
        QCOMPARE(xml.contains(QStringLiteral("w:name=\"klasse1_1\"")), bookmarks);
        QCOMPARE(xml.contains(QStringLiteral("w:name=\"anzahl\"")), bookmarks);
    }
}

void TestRegistrationFormReader::fieldNamesAndValues_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    // Five U+2002 spaces stand for an empty text result, and the reader must read them as [].
    const QString en(5, QChar(0x2002));
    QTest::newRow("own names, Word's empty result, result over runs")
        << paragraph(field(name(QStringLiteral("verein")) + QStringLiteral("<w:textInput/>"), QStringLiteral("FORMTEXT"),
                           {en})
                     + field(name(QStringLiteral("nname1")) + QStringLiteral("<w:textInput/>"),
                             QStringLiteral("FORMTEXT"),
                             {QStringLiteral("\u00a0Mü"), QStringLiteral("ller "), QStringLiteral("\u2002")}))
        << QStringList{QStringLiteral("text verein []"), QStringLiteral("text nname1 [Müller]")};
    // The open bookmark vname2 ahead of the nameless field names it. _GoBack, also open, is passed
    // over.
    QTest::newRow("bookmark before the field (Word), generated ones skipped")
        << paragraph(bookmark(QStringLiteral("1"), QStringLiteral("vname2")) + bookmark(QStringLiteral("2"), QStringLiteral("_GoBack"))
                     + field(name(QString()) + QStringLiteral("<w:textInput/>"), QStringLiteral("FORMTEXT"),
                             {QStringLiteral("Eva")}))
        << QStringList{QStringLiteral("text vname2 [Eva]")};
    // Here the names sit in bookmarks after the separator: anzahl names the first drop-down, and
    // its generated __Fieldmark__ name counts for nothing. The second drop-down has no bookmark,
    // and it stays nameless even though it is a drop-down.
    QTest::newRow("bookmark inside the field (LibreOffice)")
        << paragraph(field(name(QStringLiteral("__Fieldmark__7_123")) + QStringLiteral("<w:ddList><w:listEntry w:val=\"4\"/></w:ddList>"),
                           QStringLiteral("FORMDROPDOWN"), {}, {},
                           bookmark(QStringLiteral("5"), QStringLiteral("anzahl"))
                               + bookmark(QStringLiteral("6"), QStringLiteral("__Fieldmark__7_123"))))
              + paragraph(field(name(QStringLiteral("__Fieldmark__8_123")) + QStringLiteral("<w:ddList/>"),
                                QStringLiteral("FORMDROPDOWN")))
        << QStringList{QStringLiteral("list anzahl [] 4"), QStringLiteral("list  []")};
    // Only a bookmark still open when the field begins names it. telefon is closed first, so the
    // field is nameless.
    QTest::newRow("a bookmark closed before the field names nothing")
        << paragraph(bookmark(QStringLiteral("9"), QStringLiteral("telefon")) + QStringLiteral("<w:bookmarkEnd w:id=\"9\"/>")
                     + field(QStringLiteral("<w:textInput/>"), QStringLiteral("FORMTEXT")))
        << QStringList{QStringLiteral("text  []")};
    // A single nameless drop-down is taken as anzahl. Its entries keep their order, 3 then 1.
    QTest::newRow("the only drop-down is anzahl")
        << paragraph(field(QStringLiteral("<w:ddList><w:listEntry w:val=\"3\"/><w:listEntry w:val=\"1\"/></w:ddList>"),
                           QStringLiteral("FORMDROPDOWN")))
        << QStringList{QStringLiteral("list anzahl [] 3,1")};
    // Boxes are named by grid column in the fourth table's second row. The first box stands in
    // column 3 and becomes klasse1_1. The spanning cell takes columns 4 and 5, so the box in
    // column 6 becomes klasse1_4. A box outside the table gets no name.
    QTest::newRow("check boxes by their place in table 4")
        << fourthTable(cell(field(QStringLiteral("<w:checkBox><w:default w:val=\"0\"/><w:checked/></w:checkBox>"),
                                  QStringLiteral("FORMCHECKBOX")))
                       + cell(QString(), QStringLiteral("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>"))
                       + cell(field(QStringLiteral("<w:checkBox/>"), QStringLiteral("FORMCHECKBOX"))))
              + paragraph(field(QStringLiteral("<w:checkBox/>"), QStringLiteral("FORMCHECKBOX")))
        << QStringList{QStringLiteral("box klasse1_1 [] ticked"), QStringLiteral("box klasse1_4 []"),
                       QStringLiteral("box  []")};
    // Every box here is named b, so only the tick tells the lines apart.
    const auto box = [&](const QString& properties) {
        return field(QStringLiteral("<w:name w:val=\"b\"/><w:checkBox>%1</w:checkBox>").arg(properties),
                     QStringLiteral("FORMCHECKBOX"));
    };
    // When w:checked is present it decides: bare or "true" ticks, and "0" leaves the box unticked
    // even over a default of 1. Without w:checked, w:default decides: bare or "1" ticks, "false"
    // does not. A box with neither is unticked.
    QTest::newRow("ticks: w:checked, else w:default")
        << paragraph(box(QStringLiteral("<w:default w:val=\"0\"/><w:checked/>"))
                     + box(QStringLiteral("<w:default w:val=\"1\"/><w:checked w:val=\"0\"/>"))
                     + box(QStringLiteral("<w:checked w:val=\"true\"/>")) + box(QStringLiteral("<w:default w:val=\"1\"/>"))
                     + box(QStringLiteral("<w:default/>")) + box(QStringLiteral("<w:default w:val=\"false\"/>"))
                     + box(QString()))
        << QStringList{QStringLiteral("box b [] ticked"), QStringLiteral("box b []"), QStringLiteral("box b [] ticked"),
                       QStringLiteral("box b [] ticked"), QStringLiteral("box b [] ticked"),
                       QStringLiteral("box b []"), QStringLiteral("box b []")};
    // PAGE is no form field and yields no line. Inside sklasse1, the run "Kreis" and the result
    // "liga" of a nested QUOTE field together form its result, "Kreisliga".
    QTest::newRow("other fields: not form fields, their text stays in the form field's result")
        << paragraph(field(QString(), QStringLiteral("PAGE"), {QStringLiteral("1")})
                     + field(name(QStringLiteral("sklasse1")) + QStringLiteral("<w:textInput/>"),
                             QStringLiteral("FORMTEXT"), {}, {},
                             QStringLiteral("<w:r><w:t>Kreis</w:t></w:r>")
                                 + field(QString(), QStringLiteral("QUOTE liga"), {QStringLiteral("liga")})))
        << QStringList{QStringLiteral("text sklasse1 [Kreisliga]")};
    // The instruction FORMTEXT alone makes it a text field, and the bookmark before it gives its
    // name.
    QTest::newRow("a form field without w:ffData, known by its instruction")
        << paragraph(field(QString(), QStringLiteral("FORMTEXT"), {QStringLiteral("x")},
                           bookmark(QStringLiteral("1"), QStringLiteral("nname3"))))
        << QStringList{QStringLiteral("text nname3 [x]")};
}

void TestRegistrationFormReader::fieldNamesAndValues()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QStringList found;
    // formFields gets a bare document part, with no package, so the walk is tested without
    // unpacking.
    for (const FormField& f : RegistrationFormReader::formFields(documentXml(body)))
        found << fieldText(f);
    QCOMPARE(found, expected);
}

void TestRegistrationFormReader::formRefused_data()
{
    // `change` is a small command: "drop f", "rename f g", "text f" to make f a text field, or
    // "add f" to append an empty field, which is a check box when f begins with klasse and text
    // otherwise.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");
    // These rows are refused by interpret alone: each row edits the fields of the filled sample
    // form and expects one message.
    QTest::newRow("field missing") << QStringLiteral("drop vname3")
                                   << QStringLiteral("Im Anmeldeformular fehlt das Feld „vname3“.");
    // klasse1_2 belongs to a taken row, so its absence is refused like a missing name field.
    QTest::newRow("box of a taken row missing")
        << QStringLiteral("drop klasse1_2") << QStringLiteral("Im Anmeldeformular fehlt das Feld „klasse1_2“.");
    QTest::newRow("no class list") << QStringLiteral("drop anzahl")
                                   << QStringLiteral("Im Anmeldeformular fehlt das Feld „anzahl“.");
    QTest::newRow("field named twice")
        << QStringLiteral("rename nname2 nname1")
        << QStringLiteral("Das Feld „nname1“ kommt im Anmeldeformular mehrmals vor.");
    QTest::newRow("class list not a drop-down")
        << QStringLiteral("text anzahl") << QStringLiteral("Das Feld „anzahl“ des Anmeldeformulars ist keine Auswahlliste.");
    // A name and a box of an 18th row are both refused with the same message, naming the field
    // found.
    QTest::newRow("an 18th row")
        << QStringLiteral("add nname18")
        << QStringLiteral("Das Anmeldeformular hat mehr als 17 Spielerzeilen (gefunden: Feld „nname18“).");
    QTest::newRow("a box of an 18th row")
        << QStringLiteral("add klasse18_1")
        << QStringLiteral("Das Anmeldeformular hat mehr als 17 Spielerzeilen (gefunden: Feld „klasse18_1“).");
    // The class list has 3 entries, so a fourth column of boxes is refused.
    QTest::newRow("more boxes than entries")
        << QStringLiteral("add klasse5_4")
        << QStringLiteral("Das Anmeldeformular hat das Kästchen „klasse5_4“, seine Klassenliste aber nur 3 Einträge.");
}

void TestRegistrationFormReader::formRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, error);
    const QByteArray docx = filled(3, test::sampleFilling());
    const OoxmlPackageReader package(docx);
    QList<FormField> fields = RegistrationFormReader::formFields(package.part(QStringLiteral("word/document.xml")));
    const QStringList words = change.split(QLatin1Char(' '));
    // qFatal does not return, so a field name not in the form ends the run instead of editing at
    // an index that is not there.
    const auto find = [&](const QString& name) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].name == name)
                return i;
        qFatal("no field %s", qPrintable(name));
    };
    if (words[0] == QLatin1String("drop")) {
        fields.removeAt(find(words[1]));
    } else if (words[0] == QLatin1String("rename")) {
        fields[find(words[1])].name = words[2];
    } else if (words[0] == QLatin1String("text")) {
        fields[find(words[1])].kind = FormField::Kind::Text;
    } else {
        FormField extra;
        extra.name = words[1];
        // An added field has an empty result; its kind is chosen by its name.
        extra.kind = words[1].startsWith(QLatin1String("klasse")) ? FormField::Kind::CheckBox : FormField::Kind::Text;
        fields << extra;
    }
    QCOMPARE(readError([&] { RegistrationFormReader::interpret(fields); }), error);
}

// What the tournament keeps is refused when longer than it keeps it; a row
// not taken is not looked at, and texts never grow without bound.
void TestRegistrationFormReader::textsTooLong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error");
    // %1 is the field and %2 its limit: 255 for the club and the names, 50 for the playing class.
    const QString tooLong = QStringLiteral("Das Feld „%1“ des Anmeldeformulars ist länger als %2 Zeichen.");
    // Limits are inclusive: 255 passes and 256 fails, and 2 MiB fails with the same message.
    QTest::newRow("club of 255") << QStringLiteral("verein") << 255 << QString();
    QTest::newRow("club of 256") << QStringLiteral("verein") << 256 << tooLong.arg(QStringLiteral("verein")).arg(255);
    QTest::newRow("club of 2 MiB") << QStringLiteral("verein") << 2 * 1024 * 1024
                                   << tooLong.arg(QStringLiteral("verein")).arg(255);
    QTest::newRow("surname of 300") << QStringLiteral("nname1") << 300 << tooLong.arg(QStringLiteral("nname1")).arg(255);
    QTest::newRow("first name of 256") << QStringLiteral("vname9") << 256
                                       << tooLong.arg(QStringLiteral("vname9")).arg(255);
    QTest::newRow("playing class of 50") << QStringLiteral("sklasse17") << 50 << QString();
    QTest::newRow("playing class of 51") << QStringLiteral("sklasse17") << 51
                                         << tooLong.arg(QStringLiteral("sklasse17")).arg(50);
    // nname2 lies in a row not taken and ansprechpartner is not limited, so 100000 characters pass
    // for both.
    QTest::newRow("row not taken") << QStringLiteral("nname2") << 100000 << QString();
    QTest::newRow("contact person") << QStringLiteral("ansprechpartner") << 100000 << QString();
}

void TestRegistrationFormReader::textsTooLong()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(QString, error);
    const OoxmlPackageReader package(filled(3, test::sampleFilling()));
    QList<FormField> fields = RegistrationFormReader::formFields(package.part(QStringLiteral("word/document.xml")));
    // min keeps lengths to what formFields could hand over. 300 stays 300, while 2 MiB becomes
    // 1020, which is still over 255.
    for (FormField& f : fields)
        if (f.name == name)
            f.result = QString(std::min(length, 4 * 255), QLatin1Char('x')); // as much as the walk keeps
    QCOMPARE(readError([&] { RegistrationFormReader::interpret(fields); }),
             error.isEmpty() ? QStringLiteral("(read without error)") : error);

    // The walk keeps no more of a result than it needs to tell; a run longer
    // than a token may be is refused before it.
    const QByteArray runs = documentXml(paragraph(field(::name(QStringLiteral("verein")) + QStringLiteral("<w:textInput/>"),
                                                        QStringLiteral("FORMTEXT"),
                                                        {QString(length, QLatin1Char('y')), QStringLiteral("z")})));
    // The same length as one run, plus a run "z". Above kMaxXmlToken, the run is refused as a
    // token of over 1 MiB, as for the 2 MiB row.
    if (length > kMaxXmlToken) {
        QCOMPARE(readError([&] { RegistrationFormReader::formFields(runs); }),
                 QStringLiteral("Der Teil „word/document.xml“ enthält einen Text oder ein Element von mehr als 1 MiB und "
                                "wird nicht gelesen."));
        return;
    }
    const QList<FormField> walked = RegistrationFormReader::formFields(runs);
    QCOMPARE(walked.size(), 1);
    // The kept result is the joined runs, cut at 1020 characters: a length of 256 gives 257, and
    // 100000 gives 1020.
    QCOMPARE(walked[0].result.size(), std::min<qsizetype>(length + 1, 4 * 255));
}

void TestRegistrationFormReader::clubFromFirstFieldWithoutVerein()
{
    const OoxmlPackageReader package(filled(3, test::sampleFilling()));
    QList<FormField> fields = RegistrationFormReader::formFields(package.part(QStringLiteral("word/document.xml")));
    QCOMPARE(fields.first().name, QStringLiteral("verein"));
    // With no field named verein, interpret takes the first field's result as the club. After the
    // swap, the former second field comes first and its result, Eva Beispiel, becomes the club.
    fields.first().name.clear();
    QCOMPARE(RegistrationFormReader::interpret(fields).verein, QStringLiteral("TTC Rabenweiß"));
    fields.swapItemsAt(0, 1);
    QCOMPARE(RegistrationFormReader::interpret(fields).verein, QStringLiteral("Eva Beispiel"));
}

void TestRegistrationFormReader::outsideInputRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // Fixed leading bytes followed by 600 zero bytes. The reader recognizes the file by its start
    // and asks for it to be saved in the newer format.
    QTest::newRow("word_97_file") << QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0')
                                  << QStringLiteral("Die Datei ist ein Word-97-Dokument (.doc). Bitte speichern Sie das "
                                                    "Anmeldeformular als Word-Dokument (.docx) und lesen Sie diese Datei ein.");
    // A compound file whose stream is named as an encrypted package's: the
    // committed .xls, its first stream renamed.
    QByteArray encrypted = fixture(QStringLiteral("players.xls"));
    // Offset of the entry to rename: the little-endian 32-bit value n at byte 48 gives (n + 1) *
    // 512 + 128. With n = 0, that is byte 640.
    const qsizetype entry = (qsizetype(qFromLittleEndian<quint32>(encrypted.constData() + 48)) + 1) * 512 + 128;
    const QString name = QStringLiteral("EncryptedPackage");
    // The 64 bytes there are cleared first, so the name's UTF-16LE high bytes and its terminating
    // zero are already 0.
    encrypted.replace(entry, 64, QByteArray(64, '\0'));
    for (qsizetype i = 0; i < name.size(); ++i)
        encrypted[entry + 2 * i] = char(name[i].unicode());
    // The 16-bit length after the name is 2 * 16 + 2 = 34: the name's 32 bytes and the 2-byte
    // zero.
    qToLittleEndian<quint16>(quint16(2 * name.size() + 2), encrypted.data() + entry + 64);
    QTest::newRow("saved_with_a_password") << encrypted
                                           << QStringLiteral("Das Anmeldeformular ist mit einem Kennwort verschlüsselt.");
    // The name alone, anywhere in the file, is no encrypted package.
    QByteArray named = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0');
    // The name is appended as UTF-16LE after the padding, not in any directory entry, so the file
    // is still refused as an old-format document and not as an encrypted one.
    for (const char c : QByteArrayView("EncryptedPackage"))
        named.append(c).append('\0');
    QTest::newRow("word_97_file_naming_an_encrypted_package")
        << named
        << QStringLiteral("Die Datei ist ein Word-97-Dokument (.doc). Bitte speichern Sie das Anmeldeformular als "
                          "Word-Dokument (.docx) und lesen Sie diese Datei ein.");
    // Plain text with no zip signature.
    QTest::newRow("not_a_zip") << QByteArray("Meldeformular\r\nVerein: TTC")
                               << QStringLiteral("Die Datei ist kein Office-Dokument (kein Zip-Archiv).");
    // Any DOCTYPE is refused before parsing: here one where entity b expands to four copies of a,
    // and in the next row one with a system identifier.
    QTest::newRow("doctype_refused")
        << packageWith("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                       "<d>&b;</d>")
        << QStringLiteral("Der Teil „word/document.xml“ enthält eine Dokumenttyp-Deklaration und wird nicht gelesen.");
    QTest::newRow("external_entity_refused")
        << packageWith("<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"file:///etc/passwd\"><d/>")
        << QStringLiteral("Der Teil „word/document.xml“ enthält eine Dokumenttyp-Deklaration und wird nicht gelesen.");
    // An undeclared entity gives the general invalid-XML message; only its start is compared.
    QTest::newRow("undeclared_entity")
        << packageWith(documentXml(QStringLiteral("<w:p><w:r><w:t>&x;</w:t></w:r></w:p>")))
        << QStringLiteral("Der Teil „word/document.xml“ ist kein gültiges XML");
    // Bounded while it is unpacked: the document, its tokens, and a field's
    // text, which is refused by the field's name as soon as it passes 1 MiB.
    QTest::newRow("document_over_16_MiB")
        << packageWith(documentXml(QStringLiteral("<w:p w:rsidR=\"00A1B2C3\"/>").repeated(16 * 1024 * 1024 / 25 + 1)))
        << QStringLiteral("Der Teil „word/document.xml“ ist entpackt größer als 16 MiB und wird nicht gelesen.");
    // 2 MiB of text in a run outside any field is refused by the token bound.
    QTest::newRow("a_text_of_2_MiB_outside_the_fields")
        << packageWith(documentXml(paragraph(QStringLiteral("<w:r><w:t>%1</w:t></w:r>").arg(QString(2 * 1024 * 1024, 'x')))))
        << QStringLiteral("Der Teil „word/document.xml“ enthält einen Text oder ein Element von mehr als 1 MiB und "
                          "wird nicht gelesen.");
    test::Filling longClub = test::sampleFilling();
    longClub.verein = QString(2 * 1024 * 1024, QLatin1Char('T'));
    // A 2 MiB club or playing class is refused with the field's length limit, not the token bound.
    QTest::newRow("a_club_of_2_MiB") << filled(3, longClub)
                                     << QStringLiteral("Das Feld „verein“ des Anmeldeformulars ist länger als 255 Zeichen.");
    test::Filling longPlayingClass = test::sampleFilling();
    longPlayingClass.rows[9].spielklasse = QString(2 * 1024 * 1024, QLatin1Char('S'));
    QTest::newRow("a_playing_class_of_2_MiB")
        << filled(3, longPlayingClass)
        << QStringLiteral("Das Feld „sklasse9“ des Anmeldeformulars ist länger als 50 Zeichen.");
    // Flips the bits of 40 bytes starting 200 bytes past the first place where the part's name
    // appears, so unpacking fails with the damaged-file message.
    QByteArray damaged = filled(3, test::sampleFilling());
    const qsizetype part = damaged.indexOf("word/document.xml");
    for (qsizetype i = part + 200; i < part + 240; ++i)
        damaged[i] = char(damaged[i] ^ 0x5a);
    QTest::newRow("damaged_part") << damaged << QStringLiteral("Die Datei ist beschädigt und kann nicht gelesen werden");
    // A cut archive, or one whose directory names another entry's header, is
    // a damaged archive, told in German.
    QTest::newRow("truncated") << filled(3, {}).left(3000)
                               << QStringLiteral("Die Datei ist beschädigt und kann nicht gelesen werden (das "
                                                 "Inhaltsverzeichnis des Archivs fehlt).");
    QTest::newRow("directory names another entry's header")
        << [] {
               QByteArray docx = filled(3, {});
               // Every directory entry names the first entry's local header.
               const qsizetype end = docx.lastIndexOf("PK\x05\x06");
               const qsizetype directory = qFromLittleEndian<quint32>(docx.constData() + end + 16);
               for (qsizetype at = docx.indexOf("PK\x01\x02", directory); at >= 0 && at < end;
                    at = docx.indexOf("PK\x01\x02", at + 4))
                   qToLittleEndian<quint32>(0, docx.data() + at + 42);
               return docx;
           }()
        << QStringLiteral("Die Datei ist beschädigt und kann nicht gelesen werden (das Inhaltsverzeichnis passt "
                          "nicht zu den Einträgen).");
    // Only a styles part is added here, so the reader finds no word/document.xml to open.
    OoxmlPackageWriter partMissing;
    partMissing.addPart(QStringLiteral("word/styles.xml"), "<w:styles/>");
    QTest::newRow("no_main_document") << partMissing.finish()
                                      << QStringLiteral("Der Teil „word/document.xml“ fehlt in der Datei.");
    QString nested;
    // 65 begin markers with no end, one over the 64 levels allowed.
    for (int i = 0; i < 65; ++i)
        nested += QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>");
    QTest::newRow("fields_nested_too_deep")
        << packageWith(documentXml(paragraph(nested)))
        << QStringLiteral("Die Felder des Dokuments sind tiefer als 64 Ebenen verschachtelt.");
}

void TestRegistrationFormReader::outsideInputRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // startsWith lets a message go on with detail after the expected text.
    const QString message = readError([&] { RegistrationFormReader::read(bytes); });
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

// What cannot stand in a name is taken out of the club and a taken row's
// texts, and the fields are named; a row not taken is not looked at.
void TestRegistrationFormReader::charactersThatCannotStandInAName()
{
    test::Filling filling = test::sampleFilling();
    // The tab becomes a space and DEL is dropped; U+0085 in the first name also becomes a space.
    filling.verein = QStringLiteral("TTC\tRabenweiß\u007f");
    filling.rows[1].vorname = QStringLiteral("Eva\u0085Maria");
    // Row 2 has only a surname, so it is not taken; its U+0080 is never cleaned, and nname2 does
    // not appear in cleanedFields.
    filling.rows[2].nachname = QStringLiteral("Nur\u0080Nachname");
    const ReturnedForm form = RegistrationFormReader::read(filled(3, filling));
    QCOMPARE(form.verein, QStringLiteral("TTC Rabenweiß"));
    QCOMPARE(form.players.first().vorname, QStringLiteral("Eva Maria"));
    QCOMPARE(form.cleanedFields, (QStringList{QStringLiteral("verein"), QStringLiteral("vname1")}));
}

// A read tells how far it got and ends at once when told to.
void TestRegistrationFormReader::readEndedWhenAsked()
{
    const QByteArray docx = filled(3, test::sampleFilling());
    qint64 lastDone = 0;
    // The callback receives the amount done and a total. Returning true lets the read go on, while
    // lastDone keeps the latest amount.
    ReadProgress followed([&](qint64 done, qint64) {
        lastDone = done;
        return true;
    });
    QCOMPARE(RegistrationFormReader::read(docx, &followed).players.size(), 3);
    QVERIFY(lastDone > 0);
    // Returning false makes the read throw ReadCancelled, not an AppError with a message.
    ReadProgress ended([](qint64, qint64) { return false; });
    QVERIFY_THROWS_EXCEPTION(ReadCancelled, RegistrationFormReader::read(docx, &ended));
}

void TestRegistrationFormReader::mainDocumentNamedByRelationships()
{
    // Takes the main part of a written form and repackages it under another name, so only the
    // relationship tells the reader where it is.
    const QByteArray written = filled(3, test::sampleFilling());
    const QByteArray document = OoxmlPackageReader(written).part(QStringLiteral("word/document.xml"));
    QCOMPARE(RegistrationFormReader::read(packageWith(document, QStringLiteral("word/document2.xml"))).players.size(), 3);
}

void TestRegistrationFormReader::readFile()
{
    // The temporary directory exists but the file does not yet, so the first read meets a missing
    // file and the second meets a directory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Anmeldung TTC.docx"));
    // The reason in German, not the system's English.
    QCOMPARE(readError([&] { RegistrationFormReader::readFile(path); }),
             QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: die Datei gibt es nicht").arg(path));
    QCOMPARE(readError([&] { RegistrationFormReader::readFile(dir.path()); }),
             QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: das ist ein Ordner, keine Datei").arg(dir.path()));
    // After saving an unfilled form at that path, readFile reads it with its class list intact.
    RegistrationFormWriter(test::sampleContent(3)).save(path);
    QCOMPARE(RegistrationFormReader::readFile(path).classIds, (QList<int>{97, 100, 94}));
}

// XML that is not well-formed, or markup where Word keeps text, is refused
// with the part, the place and the reason in German; Qt's English stays out.
// Forms that are small but costly to parse, kept among the fuzz inputs, are
// refused before the parser sees them, the document named; so is a document
// whose XML passes the bounds as the bare part.
void TestRegistrationFormReader::costlyFormsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    const QString deep = QStringLiteral("Der Teil „word/document.xml“ ist in Zeile 1 tiefer als 256 Ebenen verschachtelt "
                                        "und wird nicht gelesen.");
    QTest::newRow("nested two million deep") << QStringLiteral("document_nested_2_million.docx") << deep;
    QTest::newRow("a club nested 60000 deep") << QStringLiteral("club_nested_60000.xml") << deep;
    QTest::newRow("a start tag of 100000 attributes")
        << QStringLiteral("start_tag_of_100000_attributes.docx")
        << QStringLiteral("Der Teil „word/document.xml“ hat in Zeile 1 ein Element mit mehr als 256 Attributen und wird "
                          "nicht gelesen.");
    // A part declaring utf-16 without a byte-order mark is refused instead of being read in a
    // guessed byte order.
    QTest::newRow("UTF-16 declared without a mark, read on in the other byte order")
        << QStringLiteral("utf16_declared_without_a_mark.xml")
        << QStringLiteral("Der Teil „word/document.xml“ nennt die Zeichenkodierung „utf-16“ ohne die Markierung der "
                          "Bytereihenfolge und wird nicht gelesen.");
}

void TestRegistrationFormReader::costlyFormsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    // Inputs live in the fuzz corpus below the source directory; QVERIFY2 prints the path if the
    // file cannot be opened.
    const QString path =
        QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + QStringLiteral("/fuzz/crashes/registrationform/") + file;
    QFile input(path);
    QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = input.readAll();
    // A .docx goes through readFile and the package's bounds. Other files are bare document parts
    // handed to formFields, yet the message still names word/document.xml.
    const QString message = readError([&] {
        if (file.endsWith(QLatin1String(".docx")))
            RegistrationFormReader::readFile(path);
        else
            RegistrationFormReader::formFields(bytes);
    });
    QCOMPARE(message, error);
}

void TestRegistrationFormReader::malformedXmlToldInGerman_data()
{
    QTest::addColumn<QByteArray>("docx");
    QTest::addColumn<QByteArray>("xml"); // the part at fault, for Qt's own text
    QTest::addColumn<QString>("error");
    // Each row packs xml as the main part and keeps the bare xml to ask Qt's reader what it says
    // about it.
    const auto row = [](const char* name, const QByteArray& xml, const QString& error) {
        QTest::newRow(name) << packageWith(xml) << xml << error;
    };
    // The line is always 1 because documentXml adds no line breaks; * stands for the column.
    const QString part = QStringLiteral("Der Teil „word/document.xml“ ist kein gültiges XML (Zeile 1, Spalte *: %1).");
    const QString text = QStringLiteral("<w:r><w:t>%1</w:t></w:r>");
    // A w:b element inside w:t, or in the next row inside w:instrText, is refused as an element
    // where only text may stand.
    row("markup inside the club's text",
        documentXml(paragraph(field(QStringLiteral("<w:textInput/>"), QStringLiteral("FORMTEXT"),
                                    {QStringLiteral("<w:b>TTC</w:b> Köln")}))),
        part.arg(QStringLiteral("an einer Stelle, an der nur Text stehen darf, steht ein Element")));
    row("markup inside an instruction",
        documentXml(paragraph(QStringLiteral("<w:r><w:instrText>FORM<w:b/>TEXT</w:instrText></w:r>"))),
        part.arg(QStringLiteral("an einer Stelle, an der nur Text stehen darf, steht ein Element")));
    // Crossed tags, an undeclared prefix, a reference to code point 1 and a 0xff byte in place of
    // x all give the same not-well-formed reason.
    row("tags crossed", documentXml(QStringLiteral("<w:p><w:r></w:p></w:r>")),
        part.arg(QStringLiteral("das XML ist nicht wohlgeformt")));
    row("prefix never declared", documentXml(paragraph(QStringLiteral("<x:r/>"))),
        part.arg(QStringLiteral("das XML ist nicht wohlgeformt")));
    row("character reference to a control character", documentXml(paragraph(text.arg(QStringLiteral("&#1;")))),
        part.arg(QStringLiteral("das XML ist nicht wohlgeformt")));
    // The declaration is 38 characters, so 120 characters cut the w:document start tag just before
    // its closing >, and the XML ends early.
    row("cut short", documentXml(QString()).left(120),
        part.arg(QStringLiteral("das XML endet vorzeitig")));
    row("not UTF-8", documentXml(paragraph(text.arg(QStringLiteral("x")))).replace("x<", "\xff<"),
        part.arg(QStringLiteral("das XML ist nicht wohlgeformt")));

    // The package's relationships, read before the document.
    OoxmlPackageWriter rels;
    // The Relationship element is never closed, so its parent's end tag does not match. This part
    // is read before the document, so the message names _rels/.rels.
    const QByteArray brokenRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"r1\"></Relationships>";
    rels.addPart(QStringLiteral("_rels/.rels"), brokenRels);
    rels.addPart(QStringLiteral("word/document.xml"), documentXml(QString()));
    QTest::newRow("relationships broken")
        << rels.finish() << brokenRels
        << QStringLiteral("Der Teil „_rels/.rels“ ist kein gültiges XML (Zeile 1, Spalte *: das XML ist nicht "
                          "wohlgeformt).");
}

void TestRegistrationFormReader::malformedXmlToldInGerman()
{
    QFETCH(QByteArray, docx);
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    const QString message = readError([&] { RegistrationFormReader::read(docx); });
    // "*" stands for the column.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(error).replace(QStringLiteral("\\*"), QStringLiteral("[0-9]+"))));
    QVERIFY2(shape.match(message).hasMatch(), qPrintable(message));
    // Neither a listed English fragment nor Qt's own text for this part may appear in the message.
    const QString english = englishIn(message, qtReaderText(xml));
    QVERIFY2(english.isEmpty(), qPrintable(english));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegistrationFormReader)
#include "test_registrationform_reader.moc"
