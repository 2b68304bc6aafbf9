// The HTML website export: the rows of a small tournament on both backends and
// its site byte for byte against tests/output/golden/html; the site read back
// with html5lib (cells, links and frames) and checked with tidy, also for names
// that need escaping; the pages' lines for the cases of their rules; the file
// names; and the dialog: the save dialog, the overwrite question, a database
// error and a folder that takes no file, each leaving the folder as it was.
#include "controls/uibuttons.h"
#include "data/siterecords.h"
#include "data/sql.h"
#include "output/htmlsite.h"
#include "output/texportform.h"
#include "support/fakeservices.h"
#include "support/readonly.h"
#include "support/tempprogramfolder.h"
#include "support/testdatabase.h"
#include "support/widgethelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// An invalid QVariant whose isNull() is true; row() writes it into every column nobody names, and
// it is the default for the optional partner, team and player arguments of entry() and match().
const QVariant kNull;

// Builds a local date and time, at midnight unless hour and minute are given. Times of day such as
// uhrzeit are stored on 1899-12-30, but classTimes shows that only the clock part reaches the
// page: 2026-06-13 12:00 also prints "12:00".
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A row whose columns are Null unless given.
void row(const QSqlDatabase& db, const char* tableName, const QVariantMap& values)
{
    // Every column of the table starts as Null, so the insert names each column explicitly instead
    // of relying on the table's defaults.
    QVariantMap all;
    for (const QString& column : columnNames(s(tableName)))
        all.insert(column, kNull);
    // Runs after the Null fill on purpose: QVariantMap::insert replaces an existing key, so a
    // given value overwrites its Null. Swapping the two loops would store Null everywhere.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        all.insert(it.key(), it.value());
    insertRow(db, s(tableName), all);
}

// Adds a Spielerdaten row for tournament tid and player sid. The extra columns in more are merged
// last, so they may also replace one of the five named columns.
void player(const QSqlDatabase& db, int tid, int sid, const char* nachname, const char* vorname, const char* verein,
            const QVariantMap& more = {})
{
    QVariantMap values{{s("TID"), tid}, {s("SID"), sid},          {s("nachname"), s(nachname)},
                       {s("vorname"), s(vorname)}, {s("verein"), s(verein)}};
    values.insert(more);
    row(db, "Spielerdaten", values);
}

// Registers player sid in class kid, always under tournament 1 and with gemeldet 0. A
// Doppelpartner row is written only when a partner or a team is given. The partner 0 used for team
// entries is an int and not Null, so entry(db, 2, 1, 0, "TTC I") writes one, while entry(db, 1, 3)
// does not.
void entry(const QSqlDatabase& db, int kid, int sid, const QVariant& partner = kNull, const QVariant& mannschaft = kNull)
{
    row(db, "Spieler_im_turnier", {{s("TID"), 1}, {s("KID"), kid}, {s("SID"), sid}, {s("gemeldet"), 0}});
    if (!partner.isNull() || !mannschaft.isNull())
        row(db, "Doppelpartner", {{s("KID"), kid}, {s("SID"), sid}, {s("partner_SID"), partner}, {s("mannschaft"), mannschaft}});
}

// Adds a Spielplan row of tournament 1 with the result "0:0" unless more replaces it. Sets go to
// satz1, satz2 and so on in list order: {7, -100, 9} fills satz1 to satz3, and satz4 onwards stay
// Null from row().
void match(const QSqlDatabase& db, int kid, int nr, const QVariant& spieler1, const QVariant& spieler2,
           const QVariantList& saetze = {}, const QVariantMap& more = {})
{
    QVariantMap values{{s("KID"), kid}, {s("TID"), 1}, {s("spielnummer"), nr}, {s("spieler1"), spieler1},
                       {s("spieler2"), spieler2}, {s("ergebnis"), s("0:0")}};
    for (int i = 0; i < saetze.size(); ++i)
        values.insert(QStringLiteral("satz%1").arg(i + 1), saetze[i]);
    values.insert(more);
    row(db, "Spielplan", values);
}

// The small tournament of the golden site: a doubles class with a pair and a
// player without partner, a team class with a team of two of four players, a
// referee, matches stored out of their order with a set lost 0:11, an unplayed
// match and slots not yet known; a second tournament whose rows stay away.
void seedGolden(const QSqlDatabase& db)
{
    // Tournament 1 carries every field that turnierdaten prints. zusatz is an empty string rather
    // than Null, so the page gets an empty row for it; turniermodus keeps its CR LF; the & in
    // homepage must come out as &amp;.
    row(db, "Turnierdaten", {{s("TID"), 1},
                             {s("turniername"), s("Stadtmeisterschaft 2026")},
                             {s("zusatz"), s("")},
                             {s("austragungsort"), s("Sporthalle Nord")},
                             {s("tvon"), at(2026, 6, 13)},
                             {s("turniermodus"), s("Gruppen\r\nKO-Runde")},
                             {s("homepage"), s("https://example.org/?a=1&b=2")},
                             {s("turnierleitung"), s("Hans Vogt")},
                             {s("gesamtleitung"), s("Eva Roth")},
                             {s("meldeschluss"), at(2026, 6, 1, 18, 0)},
                             {s("baelle"), s("3-Stern")},
                             {s("zaehlgeraete"), s("ja")}});
    // A second tournament with only a name; none of its classes, players, referees or matches may
    // show up on the site.
    row(db, "Turnierdaten", {{s("TID"), 2}, {s("turniername"), s("Anderes Turnier")}});
    // Inserted before KID 1, yet siteRows expects Herren ahead of it. mann and frau are both 1
    // here, and gebuehr 20.0 is a double.
    row(db, "Turnierklassen", {{s("KID"), 2}, {s("TID"), 1}, {s("system"), 3}, {s("kbezeichnung"), s("Mannschaft")},
                               {s("mann"), 1}, {s("frau"), 1}, {s("gebuehr"), 20.0}, {s("saetze"), 3}});
    // Each field here has a row on the class page: gebuehr 6.5 is printed "6,5", mann 1 with frau
    // 0 is printed "Herren", system 1 is printed "Doppel", and the 1899-12-30 10:30 uhrzeit is
    // printed "10:30".
    row(db, "Turnierklassen", {{s("KID"), 1},
                               {s("TID"), 1},
                               {s("system"), 1},
                               {s("kbezeichnung"), s("Herren")},
                               {s("kbeschreibung"), s("Doppel offen")},
                               {s("spielberechtigung"), s("alle")},
                               {s("mann"), 1},
                               {s("frau"), 0},
                               {s("gebuehr"), 6.5},
                               {s("min"), 4},
                               {s("max"), 32},
                               {s("saetze"), 3},
                               {s("platten"), 4},
                               {s("atag"), at(2026, 6, 13)},
                               {s("uhrzeit"), at(1899, 12, 30, 10, 30)}});
    // A class of tournament 2, which siteRows expects to be absent from data.classes.
    row(db, "Turnierklassen", {{s("KID"), 3}, {s("TID"), 2}, {s("system"), 0}, {s("kbezeichnung"), s("Fremd")}});
    // The only player with the optional columns filled; bverband is an empty string rather than
    // Null.
    player(db, 1, 1, "Brandt", "Jonas", "TTC Musterstadt",
           {{s("geb"), at(1990, 4, 2)}, {s("nummer"), 7}, {s("kverband"), s("Nord")}, {s("bverband"), s("")},
            {s("land"), s("GER")}, {s("spklasse"), s("A")}});
    player(db, 1, 2, "Müller", "Lukas", "SV Grünwald");
    player(db, 1, 3, "Weber", "Tim", "");
    player(db, 1, 4, "Albers", "Nina", "TTC Musterstadt");
    // Belongs to tournament 2, so data.players must list only the four players above.
    player(db, 2, 5, "Fremd", "Fritz", "Anderswo");
    // Müller (SID 2) names Brandt as partner, and the next line does the reverse, so each row of
    // the class page shows the other player as Doppelpartner.
    entry(db, 1, 2, 1);
    entry(db, 1, 1, 2);
    // Weber has no Doppelpartner row; his partner cell becomes the filler &nbsp, while his empty
    // club stays an empty cell.
    entry(db, 1, 3);
    // In the team class the partner is 0 and the team is "TTC I"; Mannschaft3.html shows "TTC I"
    // in Brandt's Team column.
    entry(db, 2, 1, 0, s("TTC I"));
    // The empty team text is printed as the filler: the parsed row reads Albers, TTC Musterstadt,
    // NBSP.
    entry(db, 2, 4, 0, s(""));
    // This entry is stored under TID 1 but in KID 3, a class of tournament 2; siteRows expects no
    // entry with KID 3.
    entry(db, 3, 5);
    // s1 and s2 name Brandt and Albers; s3 is Null; s4 = 0 and r2 = -1 also count as empty.
    // siteRows therefore expects spieler[2], spieler[3] and both reserves to be null, doppel[0],
    // doppel[1] and doppel[3] to be set, and doppel[2] (d2_1) to be empty.
    row(db, "Teams", {{s("TID"), 1},         {s("KID"), 2},    {s("MID"), 1},
                      {s("teamname"), s("TTC I")}, {s("s1"), 1}, {s("s2"), 4},
                      {s("s4"), 0},          {s("d1_1"), 1},   {s("d1_2"), 4},
                      {s("d2_2"), 4},        {s("r2"), -1},    {s("verein"), s("TTC Musterstadt")}});
    // The referee of tournament 1; skverband is an empty string rather than Null.
    row(db, "Schiri", {{s("TID"), 1},
                       {s("SCHIRIID"), 1},
                       {s("snname"), s("Keller")},
                       {s("svname"), s("Anna")},
                       {s("sverein"), s("SC Süd")},
                       {s("sgeb"), at(1980, 1, 15)},
                       {s("skverband"), s("")},
                       {s("sklasse"), s("B")}});
    // The referee of tournament 2, left out: data.referees has one entry.
    row(db, "Schiri", {{s("TID"), 2}, {s("SCHIRIID"), 2}, {s("snname"), s("Fremd")}, {s("svname"), s("Franz")}});
    // Number 3 is stored first to test sorting. An empty second side means the match is read but
    // gets no row on the match page.
    match(db, 1, 3, s("Weber, Tim"), s(""));
    // The set -100 is printed "-0" and satz4 stays Null. Table, start and end fill the last three
    // cells of the row.
    match(db, 1, 1, s("Brandt, Jonas / Müller, Lukas"), s("Weber, Tim"), {7, -100, 9},
          {{s("ergebnis"), s("2:1")}, {s("an_platte"), s("3")}, {s("spielstart"), at(2026, 6, 13, 10, 35)},
           {s("spielende"), at(2026, 6, 13, 11, 2)}});
    // Both sides are named, even with placeholder texts, so this match gets a row of fillers with
    // the default result "0:0".
    match(db, 1, 2, s("Sieger Spiel 1"), s("Freilos"));
    // A Null first side: read, like number 3, but not printed.
    match(db, 1, 4, kNull, s("Weber, Tim"));
    // Sets 0 and -7 are printed as "0" and "-7", which checks that the -100 rule does not touch a
    // plain 0.
    match(db, 2, 1, s("TTC I"), s("SV II"), {0, -7}, {{s("ergebnis"), s("5:3")}});
    // A match in tournament 2's class, left out of data.matches.
    match(db, 3, 1, s("Fremd, Fritz"), s("Freilos"));
}

// A tournament whose names need escaping and a letter Windows-1252 lacks.
void seedEscaping(const QSqlDatabase& db)
{
    // The oberschiedsrichter text holds double quotes and Ł/ł, which are not in Windows-1252. The
    // turnierdaten page must show it as stored.
    row(db, "Turnierdaten", {{s("TID"), 1}, {s("turniername"), s("A & B <C>")}, {s("osr"), s("\"Łukasz\" ł")}});
    // System 0 is listed as "(Einzel)". The file name becomes "A _ B _C_0.html": &, < and > each
    // turn into an underscore, and the system number is appended.
    row(db, "Turnierklassen", {{s("KID"), 1}, {s("TID"), 1}, {s("system"), 0}, {s("kbezeichnung"), s("A & B <C>")}});
    // The quotes turn into underscores in the file name "Team _1_3.html".
    row(db, "Turnierklassen", {{s("KID"), 2}, {s("TID"), 1}, {s("system"), 3}, {s("kbezeichnung"), s("Team \"1\"")}});
    // ë exists in Windows-1252 and is written as the byte 0xEB; Ł and ł do not and become &#321;
    // and &#322;; the quotes and <b> must be escaped rather than parsed as markup.
    player(db, 1, 1, "\"Zoë\" <b>", "Łukasz ł", "Verein & Co");
    entry(db, 1, 1);
    entry(db, 2, 1, 0, s("<Die & Anderen>"));
    row(db, "Teams", {{s("TID"), 1}, {s("KID"), 2}, {s("MID"), 1}, {s("teamname"), s("<Die & Anderen>")},
                      {s("verein"), s("Verein & Co")}, {s("s1"), 1}});
    row(db, "Schiri", {{s("TID"), 1}, {s("SCHIRIID"), 1}, {s("snname"), s("O'Neill & Söhne")}, {s("svname"), s("Jürgen")}});
    // The table number "<1>" must reach the reader as text; it is cell 13 of the match row.
    match(db, 1, 1, s("\"Zoë\" <b>, Łukasz ł"), s("A & B <C>"), {}, {{s("an_platte"), s("<1>")}});
}

QString goldenFolder()
{
    // Built from the source directory environment variable, so the golden pages are read from the
    // source tree and not from the build folder.
    return qEnvironmentVariable("BRACKWELL_SOURCE_DIR") + QStringLiteral("/tests/output/golden/html");
}

QStringList files(const QString& folder)
{
    // Sorted by name and including hidden files, so a leftover dotfile in the target makes the
    // file-list comparisons fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so it compares unequal to an empty file
    // as well as to a written one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    // A QMap keyed by file name, so two folders compare equal only with the same names and the
    // same bytes; QCOMPARE on maps also reports the first difference.
    QMap<QString, QByteArray> all;
    for (const QString& name : files(folder))
        all.insert(name, bytesOf(QDir(folder).filePath(name)));
    return all;
}

// What html5lib reads of each page of the folder (read_html.py).
QJsonObject parsed(const QString& folder)
{
    // Runs the read_html.py script with the folder and reads its standard output as JSON: one
    // object per page name, holding the parsed missing, meta, frames, links, headings and tables.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("BRACKWELL_SOURCE_DIR") + QStringLiteral("/tests/output/read_html.py"), folder});
    // A timeout or a non-zero exit logs the reason and returns an empty object. The callers then
    // fail on their page count or on the first page they look up.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.errorString() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Turns expected cell texts into the JSON array that one parsed table row is compared with.
QJsonArray cells(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// What tidy may say of the pages, all of it about the markup they keep on
// purpose (frames, colours, alignment, the open <font>, the filler without its
// semicolon, no doctype or title): nothing else, and no error.
const QStringList kAcceptedTidyWarnings{
    QStringLiteral("missing <!DOCTYPE> declaration"),
    QStringLiteral("inserting missing 'title' element"),
    QStringLiteral("<frameset> element removed from HTML5"),
    QStringLiteral("<frame> element removed from HTML5"),
    QStringLiteral("<frameset> proprietary attribute \"border\""),
    QStringLiteral("<body> attribute \"bgcolor\" not allowed for HTML5"),
    QStringLiteral("<body> attribute \"bgcolor\" has invalid value \"darkblue\""),
    QStringLiteral("<body> attribute \"bgcolor\" had invalid value \"FFFFC4\" and has been replaced"),
    QStringLiteral("<div> attribute \"align\" not allowed for HTML5"),
    QStringLiteral("<font> element removed from HTML5"),
    QStringLiteral("inserting implicit <font>"),
    QStringLiteral("missing </font> before <p>"),
    QStringLiteral("missing </font> before <table>"),
    QStringLiteral("trimming empty <font>"),
    QStringLiteral("entity \"&nbsp\" doesn't end in ';'"),
    QStringLiteral("unescaped & or unknown entity \"&nbsp1\""),
    QStringLiteral("unescaped & or unknown entity \"&nbsp2\""),
    QStringLiteral("unescaped & or unknown entity \"&nbspTisch\""),
};

// tidy -q -e on every page: no error, and only the accepted warnings.
QString tidyComplaints(const QString& folder)
{
    // Each page is checked in its own tidy run: -q drops the summary, -e reports problems without
    // printing the cleaned page, and -win1252 reads the bytes in the charset the pages declare.
    QStringList complaints;
    for (const QString& name : files(folder)) {
        QProcess tidy;
        tidy.start(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-win1252"),
                                            QDir(folder).filePath(name)});
        // waitForFinished also returns false when tidy cannot be started; the returned text is
        // then non-empty and fails the caller's comparison with an empty string.
        if (!tidy.waitForFinished(30000))
            return QStringLiteral("tidy did not run: ") + tidy.errorString();
        const QString said = QString::fromUtf8(tidy.readAllStandardError());
        // tidy exits with 2 when it found errors and 1 when it found only warnings, so only 2 and
        // above count as errors here.
        if (tidy.exitCode() >= 2)
            complaints << name + QStringLiteral(": errors: ") + said;
        static const QRegularExpression prefix(QStringLiteral("^line \\d+ column \\d+ - Warning: "));
        for (QString line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            line.remove(prefix);
            if (!kAcceptedTidyWarnings.contains(line.trimmed()))
                complaints << name + QStringLiteral(": ") + line;
        }
    }
    // Empty when every page passed; the callers compare the result with QString().
    return complaints.join(QLatin1Char('\n'));
}

// The whole site of tournament 1 in a folder, as the dialog writes it.
void writeSite(const QSqlDatabase& db, const QString& turniername, const QString& folder,
               const QString& frameset = QStringLiteral("Stadtmeisterschaft.html"))
{
    // Writes the site the same way the dialog does: the data of tournament 1, the title, and the
    // frameset file name that the title page frames hang off.
    const HtmlSite site(readSiteData(db, 1), turniername, frameset);
    // The default frameset name matches the one in the golden folder, so the file lists can be
    // compared as they are.
    writeHtmlPages(site.pages(), folder);
}

HtmlSite smallSite(const QSqlDatabase& db)
{
    // Builds the site without writing it, for the tests that compare single pages line by line.
    return HtmlSite(readSiteData(db, 1), QStringLiteral("Stadtmeisterschaft 2026"), QStringLiteral("Stadtmeisterschaft.html"));
}

// The first four lines of every page. The charset must agree with the Windows-1252 bytes from
// htmlPageBytes and with tidy's -win1252.
const QStringList kHead{QStringLiteral("<html>"), QStringLiteral("<head>"),
                        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
                        QStringLiteral("</head>")};

// The export dialog of tournament 1 on an SQLite database, with the main
// window's progress bar.
struct ExportDesk {
    // Members are built in declaration order: folder before fake, which takes its path, and tid,
    // name and bar before form, which is handed them. The database lambda reaches tdb only when
    // the form calls it. Moving form above any of these would give it members that are not yet
    // built.
    ExportDesk() : fake(folder.path()), form(nullptr, fake.services, [this] { return tdb.db(); }, tid, name, &bar)
    {
        // Seeding is skipped without a database; every test that builds this struct then checks
        // tdb.ready() itself.
        if (tdb.ready())
            seedGolden(tdb.db());
        // Creates the Website folder up front, because choose() answers save dialogs with paths
        // inside it.
        QVERIFY(QDir().mkpath(target()));
        form.setWindowTitle(QStringLiteral("HTML-Export"));
        // Fills the dialog's lists; dialogExports expects one entry, "Turnier (komplett)", in
        // ListBox1 and none in the other three.
        form.htmlload();
    }
    QString target() const { return folder.file(QStringLiteral("Website")); }
    // Queues the path the fake file service returns for the next save dialog; without a queued
    // answer the dialog acts as cancelled.
    void choose(const QString& fileName) { fake.files.answer(target() + QLatin1Char('/') + fileName); }

    TempProgramFolder folder{TempProgramFolder::Content::Empty};
    TestDatabase tdb{Backend::SQLite};
    FakeServices fake;
    int tid = 1;
    QString name = QStringLiteral("Stadtmeisterschaft 2026");
    // Stands in for the main window's progress bar; the tests read its value during and after an
    // export.
    QProgressBar bar;
    Texportform form;
};

} // namespace

// Most tests seed the SQLite backend only. The _data slots run siteRows, goldenSite and classTimes
// once per backend, and those tests return early when that backend is unavailable.
class TestHtmlExport : public QObject {
    Q_OBJECT
private slots:
    // The rows as the pages list them, on both backends.
    void siteRows_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void siteRows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        seedGolden(tdb.db());
        const SiteData data = readSiteData(tdb.db(), 1);
        QCOMPARE(data.tournament.value(s("turniername")).toString(), s("Stadtmeisterschaft 2026"));
        // tbis was never set, so it reads back as Null; zusatz must stay an empty string, because
        // the page treats the two differently.
        QVERIFY(data.tournament.value(s("tbis")).isNull());
        QCOMPARE(data.tournament.value(s("zusatz")), QVariant(s("")));
        QCOMPARE(data.tournament.value(s("tvon")).toDateTime().date(), QDate(2026, 6, 13));
        QStringList got;
        // Tournament 2's class Fremd must be missing.
        for (const SiteClass& c : data.classes)
            got << QStringLiteral("%1 %2").arg(c.kbezeichnung).arg(c.system.toInt());
        QCOMPARE(got, (QStringList{s("Herren 1"), s("Mannschaft 3")}));
        got.clear();
        for (const SiteEntry& e : data.entries)
            got << QStringLiteral("%1 %2 %3 %4 %5").arg(e.kid).arg(e.nachname, e.partnerNachname, e.mannschaft, e.verein);
        QCOMPARE(got, (QStringList{s("1 Brandt Müller  TTC Musterstadt"), s("1 Müller Brandt  SV Grünwald"),
                                   s("1 Weber   "), s("2 Albers   TTC Musterstadt"),
                                   s("2 Brandt  TTC I TTC Musterstadt")}));
        got.clear();
        for (const SitePlayer& p : data.players)
            got << p.nachname;
        // Sorted by surname, with the tournament-2 player absent.
        QCOMPARE(got, (QStringList{s("Albers"), s("Brandt"), s("Müller"), s("Weber")}));
        QCOMPARE(data.teams.size(), 1);
        const SiteTeam& team = data.teams.first();
        QCOMPARE(team.spieler[0]->nachname, s("Brandt"));
        QCOMPARE(team.spieler[1]->nachname, s("Albers"));
        // s3 Null, s4 0 and r2 -1 all come back as null pointers.
        QVERIFY(!team.spieler[2] && !team.spieler[3] && !team.reserve[0] && !team.reserve[1]);
        QVERIFY(team.doppel[0] && team.doppel[1] && !team.doppel[2] && team.doppel[3]);
        QCOMPARE(data.referees.size(), 1);
        got.clear();
        for (const SiteMatch& m : data.matches)
            got << QStringLiteral("%1/%2").arg(m.kid).arg(m.spielnummer.toInt());
        // Sorted by class and number although stored as 3, 1, 2, 4. Matches 3 and 4 are still read
        // even though no page prints them.
        QCOMPARE(got, (QStringList{s("1/1"), s("1/2"), s("1/3"), s("1/4"), s("2/1")}));
        // The raw -100 is kept in the data; only the page turns it into "-0".
        QCOMPARE(data.matches.first().saetze[1].toInt(), -100);
        QVERIFY(data.matches.first().saetze[3].isNull());
        QCOMPARE(data.matches.first().spielende.toDateTime().time(), QTime(11, 2));
    }

    // Every page of the small tournament byte for byte, from both backends.
    void goldenSite_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void goldenSite()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        seedGolden(tdb.db());
        QTemporaryDir dir;
        writeSite(tdb.db(), s("Stadtmeisterschaft 2026"), dir.path());
        // With the update variable set, only the SQLite run rewrites the golden folder, so the two
        // backends never both write it. The comparison below then checks against the fresh copy.
        if (qEnvironmentVariableIsSet("BRACKWELL_UPDATE_GOLDEN") && backend == Backend::SQLite) {
            QDir(goldenFolder()).removeRecursively();
            QVERIFY(QDir().mkpath(goldenFolder()));
            for (const QString& name : files(dir.path()))
                QVERIFY(QFile::copy(QDir(dir.path()).filePath(name), QDir(goldenFolder()).filePath(name)));
        }
        const QMap<QString, QByteArray> written = contents(dir.path());
        const QMap<QString, QByteArray> golden = contents(goldenFolder());
        // The same file names on both sides, so an extra or missing page fails here before the
        // bytes are compared.
        QCOMPARE(written.keys(), golden.keys());
        for (auto it = golden.cbegin(); it != golden.cend(); ++it)
            QVERIFY2(written.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(written.size(), 12);
    }

    // The golden site as a browser's parser reads it, and tidy's word on it.
    void goldenReadBack()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedGolden(tdb.db());
        QTemporaryDir dir;
        writeSite(tdb.db(), s("Stadtmeisterschaft 2026"), dir.path());
        const QJsonObject pages = parsed(dir.path());
        QCOMPARE(pages.size(), 12);
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            const QJsonObject page = it.value().toObject();
            QVERIFY2(page.value(s("missing")).toArray().isEmpty(), qPrintable(it.key()));
            // Each page declares the same charset that htmlPageBytes encodes with.
            QCOMPARE(page.value(s("meta")).toArray(), QJsonArray{s("text/html; charset=windows-1252")});
        }
        // The frameset holds the three frame pages in this order.
        QCOMPARE(pages.value(s("Stadtmeisterschaft.html")).toObject().value(s("frames")).toArray(),
                 (QJsonArray{s("titel.html"), s("navigation.html"), s("turnierdaten.html")}));
        const QJsonArray links = pages.value(s("klassenindex.html")).toObject().value(s("links")).toArray();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].toObject().value(s("text")).toString(), s("Herren (Doppel)"));
        // The class page name is the class name followed by its system number: Herren with system
        // 1 gives Herren1.html.
        QCOMPARE(links[0].toObject().value(s("href")).toString(), s("Herren1.html"));
        QCOMPARE(links[1].toObject().value(s("text")).toString(), s("Mannschaft (Team)"));

        const QJsonArray matches =
            pages.value(s("sp_Herren1.html")).toObject().value(s("tables")).toArray().first().toArray();
        // html5lib reads the filler &nbsp as the character U+00A0.
        const QString nb(QChar(0xA0));
        // A header and two matches: numbers 3 and 4 are dropped because a side is missing.
        QCOMPARE(matches.size(), 3);
        QCOMPARE(matches[1].toArray(), cells({s("1"), s("Brandt, Jonas / Müller, Lukas"), s("Weber, Tim"), s("7"), s("-0"),
                                              s("9"), nb, nb, nb, nb, nb, nb, s("2:1"), s("3"), s("13.06.2026 10:35:00"),
                                              s("13.06.2026 11:02:00")}));
        // html5lib lists nested tables in document order: the outer layout table, the facts table,
        // then the player table at index 2.
        const QJsonArray tables = pages.value(s("Mannschaft3.html")).toObject().value(s("tables")).toArray();
        QCOMPARE(tables.size(), 3);
        QCOMPARE(tables[2].toArray(), (QJsonArray{cells({s("Spielername"), s("Verein"), s("Team")}),
                                                  cells({s("Albers, Nina"), s("TTC Musterstadt"), nb}),
                                                  cells({s("Brandt, Jonas"), s("TTC Musterstadt"), s("TTC I")})}));
        const QJsonArray teams = pages.value(s("spielerdaten.html")).toObject().value(s("tables")).toArray()[1].toArray();
        // The cells of the second table of spielerdaten.html read back with line breaks: the first
        // doubles pair lists both players, the second only Albers from d2_2, and the reserve cell
        // is empty.
        QCOMPARE(teams[1].toArray(), cells({s("TTC I"), s("TTC Musterstadt"), s("Brandt, Jonas\nAlbers, Nina"),
                                            s("Brandt, Jonas - Albers, Nina\nAlbers, Nina"), s("")}));
        QCOMPARE(tidyComplaints(dir.path()), QString());
    }

    // Names with &, <, >, a quote and a letter Windows-1252 lacks reach the
    // reader as stored; file names in links are percent-encoded.
    void escaping()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedEscaping(tdb.db());
        QTemporaryDir dir;
        // The frameset name already ends in .html, so it is kept with its Ä, & and quotes.
        writeSite(tdb.db(), s("A & B <C>"), dir.path(), s("Ä & \"B\".htm.html"));
        const QJsonObject pages = parsed(dir.path());
        for (auto it = pages.begin(); it != pages.end(); ++it)
            QVERIFY2(it.value().toObject().value(s("missing")).toArray().isEmpty(), qPrintable(it.key()));
        QCOMPARE(pages.value(s("turnierdaten.html")).toObject().value(s("headings")).toArray(), QJsonArray{s("A & B <C>")});
        QCOMPARE(pages.value(s("turnierdaten.html")).toObject().value(s("tables")).toArray().first().toArray(),
                 (QJsonArray{cells({s("Turniername"), s("A & B <C>")}), cells({s("Oberschiedsrichter"), s("\"Łukasz\" ł")})}));
        const QJsonArray links = pages.value(s("klassenindex.html")).toObject().value(s("links")).toArray();
        QCOMPARE(links[0].toObject().value(s("text")).toString(), s("A & B <C> (Einzel)"));
        // The link target is the file name with spaces percent-encoded; the underscores and the
        // dot are left alone.
        QCOMPARE(links[0].toObject().value(s("href")).toString(), s("A%20_%20B%20_C_0.html"));
        QCOMPARE(links[1].toObject().value(s("text")).toString(), s("Team \"1\" (Team)"));
        QCOMPARE(pages.value(s("A _ B _C_0.html")).toObject().value(s("tables")).toArray()[2].toArray()[1].toArray(),
                 cells({s("\"Zoë\" <b>, Łukasz ł"), s("Verein & Co")}));
        QCOMPARE(pages.value(s("Team _1_3.html")).toObject().value(s("tables")).toArray()[2].toArray()[1].toArray(),
                 cells({s("\"Zoë\" <b>, Łukasz ł"), s("Verein & Co"), s("<Die & Anderen>")}));
        const QJsonArray match =
            pages.value(s("sp_A _ B _C_0.html")).toObject().value(s("tables")).toArray().first().toArray()[1].toArray();
        QCOMPARE(match[1].toString(), s("\"Zoë\" <b>, Łukasz ł"));
        QCOMPARE(match[2].toString(), s("A & B <C>"));
        // Index 13 is the table cell: number, two sides, nine sets (3 to 11), result (12), then
        // table.
        QCOMPARE(match[13].toString(), s("<1>"));
        QCOMPARE(pages.value(s("schiri.html")).toObject().value(s("tables")).toArray().first().toArray()[1].toArray()[0],
                 QJsonValue(s("O'Neill & Söhne, Jürgen")));
        const QByteArray classPage = bytesOf(QDir(dir.path()).filePath(s("A _ B _C_0.html")));
        // The raw bytes of the class page: quotes and angle brackets become entities, ë is the
        // single byte 0xEB, and Ł and ł become decimal references to their code points, 321 and
        // 322.
        QVERIFY(classPage.contains("<td>&quot;Zo\xEB&quot; &lt;b&gt;, &#321;ukasz &#322;</td>"));
        // The class page has no question mark at all, so no character was replaced by '?' during
        // encoding.
        QVERIFY(!classPage.contains('?'));
        // The frameset is written under its odd name and still frames titel.html.
        QVERIFY(bytesOf(QDir(dir.path()).filePath(s("Ä & \"B\".htm.html"))).contains("<frame src=\"titel.html\""));
        QCOMPARE(tidyComplaints(dir.path()), QString());
    }

    // The lines of the pages for the cases of their rules.
    void tournamentRows()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedGolden(tdb.db());
        // The page lines before encoding: line breaks inside a value, such as the CR LF of
        // Turniermodus, are still inside one list item.
        const QStringList lines = smallSite(tdb.db()).turnierdaten();
        auto rowOf = [](const char* label, const char* value) {
            return QStringList{s("<tr>"), s("<td>") + s(label), s("</td>"), s("<td>") + s(value), s("</td>"), s("</tr>")};
        };
        QStringList expected = kHead;
        expected << s("<body bgcolor=\"FFFFC4\">") << s("<div align=\"left\">") << s("<h1>Stadtmeisterschaft 2026</h1><br>")
                 << s("<table border=\"0\">");
        // Only filled fields get a row: tbis is Null and has none. Von shows only the date, while
        // Meldeschluss shows date and time, even at 18:00:00.
        expected << rowOf("Turniername", "Stadtmeisterschaft 2026")
                 << rowOf("Zusatz", "") // an empty text has its row, Null none
                 << rowOf("Austragungsort", "Sporthalle Nord") << rowOf("Von", "13.06.2026")
                 << rowOf("Turniermodus", "Gruppen\r\nKO-Runde")
                 << rowOf("Homepage", "https://example.org/?a=1&amp;b=2") << rowOf("Turnierleitung", "Hans Vogt")
                 << rowOf("Gesamtleitung", "Eva Roth") << rowOf("Meldeschluss", "01.06.2026 18:00:00")
                 << rowOf("Bälle", "3-Stern") << rowOf("Zählgeräte", "ja");
        expected << s("</table>") << s("</div>") << s("</body>") << s("</html>");
        QCOMPARE(lines, expected);
    }

    // Checks the class page's facts and player table for doubles, singles and an empty class, plus
    // how mann and frau turn into Herren, Damen or Mixed.
    void classPages()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedGolden(tdb.db());
        // A singles class with frau 1 and mann Null, at 9:05.
        row(tdb.db(), "Turnierklassen", {{s("KID"), 4}, {s("TID"), 1}, {s("system"), 0}, {s("kbezeichnung"), s("Jugend")},
                                         {s("frau"), 1}, {s("uhrzeit"), at(1899, 12, 30, 9, 5)}});
        entry(tdb.db(), 4, 3);
        // A class with system 2 and no entries, whose page must end after the header row.
        row(tdb.db(), "Turnierklassen", {{s("KID"), 5}, {s("TID"), 1}, {s("system"), 2}, {s("kbezeichnung"), s("Leer")}});
        const HtmlSite site = smallSite(tdb.db());
        // Four classes of tournament 1; indices 0, 1 and 2 below pick Herren, Jugend and Leer.
        QCOMPARE(site.classes().size(), 4);
        const QStringList herren = site.klassenseite(site.classes()[0]);
        auto fact = [](const char* label, const char* value) {
            return QStringList{s("<tr>"), s("<td>%1</td>").arg(s(label)), s("<td>%1</td>").arg(s(value)), s("</tr>")};
        };
        QStringList expected = kHead;
        expected << s("<body bgcolor=\"#E6D8FE\">") << s("<div align=\"left\">")
                 << s("<table border=\"0\"  cellspacing=\"0\" width=\"100%\">") << s("<tr><td valign=top width=\"50%\">")
                 << s("<table border=\"0\">");
        // gebuehr 6.5 is printed with a comma, mann 1 with frau 0 is printed "Herren", and the
        // time of day drops the 1899-12-30 date.
        expected << fact("Klassenbezeichnung", "Herren") << fact("System", "Doppel")
                 << fact("Klassenbeschreibung", "Doppel offen") << fact("Spielberechtigung", "alle")
                 << fact("Gebühr", "6,5") << fact("Geschlecht", "Herren") << fact("Min. Teilnehmer", "4")
                 << fact("Max. Teilnehmer", "32") << fact("Gewinnsätze", "3") << fact("verfügbare Tische", "4")
                 << fact("Austragungstag", "13.06.2026") << fact("Uhrzeit", "10:30");
        expected << s("</table></td><td valign=\"top\" width=\"50%\">") << s("<table border=\"1\">") << s("<tr>")
                 << s("<th>Spielername</th><th>Verein</th><th>Doppelpartner</th></tr>");
        expected << s("<tr>") << s("<td>Brandt, Jonas</td>") << s("<td>TTC Musterstadt</td>") << s("<td>Müller, Lukas</td>")
                 << s("</tr>");
        expected << s("<tr>") << s("<td>Müller, Lukas</td>") << s("<td>SV Grünwald</td>") << s("<td>Brandt, Jonas</td>")
                 << s("</tr>");
        // A club that is an empty text becomes an empty cell, while a missing partner becomes the
        // filler.
        expected << s("<tr>") << s("<td>Weber, Tim</td>") << s("<td></td>") << s("<td>&nbsp</td>") << s("</tr>");
        expected << s("</table>") << s("</td></tr></table>") << s("</div>") << s("</body>") << s("</html>");
        QCOMPARE(herren, expected);

        // Singles: no third column; Damen; a time of day cut to hours and minutes.
        const QStringList jugend = site.klassenseite(site.classes()[1]);
        QVERIFY(jugend.contains(s("<th>Spielername</th><th>Verein</th></tr>")));
        // Taken from the <tr> just before Weber's name: a singles row has two cells and then
        // closes.
        QCOMPARE(jugend.mid(jugend.indexOf(s("<td>Weber, Tim</td>")) - 1, 4),
                 (QStringList{s("<tr>"), s("<td>Weber, Tim</td>"), s("<td></td>"), s("</tr>")}));
        QVERIFY(jugend.contains(s("<td>Damen</td>")));
        QVERIFY(jugend.contains(s("<td>09:05</td>")));
        // A class without players: the header row alone.
        const QStringList leer = site.klassenseite(site.classes()[2]);
        // Everything from the player table on: the header row is followed directly by the closing
        // tags.
        QCOMPARE(leer.mid(leer.indexOf(s("<table border=\"1\">"))),
                 (QStringList{s("<table border=\"1\">"), s("<tr>"), s("<th>Spielername</th><th>Verein</th><th>Doppelpartner</th></tr>"),
                              s("</table>"), s("</td></tr></table>"), s("</div>"), s("</body>"), s("</html>")}));
        // Neither mann nor frau is set, and the page prints "Mixed".
        QVERIFY(leer.contains(s("<td>Mixed</td>")));
    }

    // The class's time of day as hours and minutes, midnight included, on both backends.
    void classTimes_data()
    {
        addBackendColumn();
        addBackendRows();
    }
    void classTimes()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        // Two dates with midnight, end of day, a one-digit hour and minute, a non-1899 date, and a
        // Null QDateTime, which must give an empty cell.
        const struct {
            QVariant stored;
            const char* shown;
        } cases[] = {
            {at(1899, 12, 30, 0, 0), "00:00"},  {at(1899, 12, 30, 23, 59), "23:59"},
            {at(1899, 12, 30, 9, 5), "09:05"},  {at(2026, 6, 13, 0, 0), "00:00"},
            {at(2026, 6, 13, 12, 0), "12:00"},  {QVariant(QMetaType::fromType<QDateTime>()), ""},
        };
        // KIDs 1 to 6 are named Klasse 1 to Klasse 6, so classes()[i] is checked against cases[i].
        // No tournament row is seeded; only these classes exist.
        int kid = 0;
        for (const auto& c : cases) {
            ++kid;
            row(tdb.db(), "Turnierklassen", {{s("KID"), kid}, {s("TID"), 1}, {s("system"), 0},
                                             {s("kbezeichnung"), QStringLiteral("Klasse %1").arg(kid)},
                                             {s("uhrzeit"), c.stored}});
        }
        const HtmlSite site = smallSite(tdb.db());
        QCOMPARE(site.classes().size(), kid);
        for (int i = 0; i < kid; ++i) {
            const QStringList lines = site.klassenseite(site.classes()[i]);
            // The value cell follows the label cell, so label + 1 holds the time.
            const qsizetype label = lines.indexOf(s("<td>Uhrzeit</td>"));
            QVERIFY(label > 0);
            QCOMPARE(lines[label + 1], QStringLiteral("<td>%1</td>").arg(s(cases[i].shown)));
        }
    }

    // Sets: Null as the filler, -100 as "-0"; rows only with both sides named.
    void matchRows()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedGolden(tdb.db());
        const HtmlSite site = smallSite(tdb.db());
        // The Herren match page, compared whole, header included.
        const QStringList lines = site.spielplanseite(site.classes()[0]);
        QStringList expected = kHead;
        expected << s("<body bgcolor=\"#FCDCDF\">") << s("<div align=\"center\">") << s("<font size=\"2\">")
                 << s("<table border=\"1\">")
                 << s("<tr><th>Nr.</th><th>Spieler&nbsp1</th><th>Spieler&nbsp2</th><th>S1</th><th>S2</th><th>S3</th>"
                      "<th>S4</th><th>S5</th><th>S6</th><th>S7</th><th>S8</th><th>S9</th>")
                 << s("<th>Ergebnis</th><th>An&nbspTisch</th><th>Spielstart</th><th>Spielende</th></tr>");
        auto matchRow = [](QStringList values) {
            QStringList r{s("<tr>")};
            for (const QString& v : values)
                r << s("<td>") + v + s("</td>");
            return r << s("</tr>");
        };
        const QString nb = s("&nbsp");
        // Match 1: sets 7, -100 and 9 give "7", "-0", "9"; the six sets left Null become fillers;
        // then result, table, start and end.
        expected << matchRow({s("1"), s("Brandt, Jonas / Müller, Lukas"), s("Weber, Tim"), s("7"), s("-0"), s("9"), nb, nb,
                              nb, nb, nb, nb, s("2:1"), s("3"), s("13.06.2026 10:35:00"), s("13.06.2026 11:02:00")});
        // Match 2 has no sets, table or times, so everything but the number, the sides and the
        // default "0:0" is filler. Matches 3 and 4 have no row.
        expected << matchRow({s("2"), s("Sieger Spiel 1"), s("Freilos"), nb, nb, nb, nb, nb, nb, nb, nb, nb, s("0:0"), nb, nb, nb});
        expected << s("</table>") << s("</div>") << s("</body>") << s("</html>");
        QCOMPARE(lines, expected);
        // A set the first side won 11:0 is "0", one it lost 7:11 is "-7".
        const QStringList team = site.spielplanseite(site.classes()[1]);
        // The three cells after "SV II" are sets 1 to 3.
        QCOMPARE(team.mid(team.indexOf(s("<td>SV II</td>")) + 1, 3), (QStringList{s("<td>0</td>"), s("<td>-7</td>"), s("<td>&nbsp</td>")}));
    }

    // The frameset keeps a name typed as a web page, whatever its case; any
    // other name becomes one.
    void framesetNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("frameset");
        // A name already ending in .htm or .html, checked without regard to case, is kept;
        // anything else gets .html appended, even when ".htm" appears earlier in the name.
        QTest::newRow(".htm") << s("turnier.htm") << s("turnier.htm");
        QTest::newRow(".html") << s("turnier.html") << s("turnier.html");
        QTest::newRow("capitals") << s("Turnier.HTM") << s("Turnier.HTM");
        QTest::newRow("none") << s("turnier") << s("turnier.html");
        QTest::newRow("other") << s("turnier.txt") << s("turnier.txt.html");
        QTest::newRow("not at the end") << s("turnier.htm.alt") << s("turnier.htm.alt.html");
    }
    void framesetNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, frameset);
        // framesetFileName alone, without a site or a folder.
        QCOMPARE(framesetFileName(chosen), frameset);
    }

    // File names of class and match pages.
    void fileNames_data()
    {
        QTest::addColumn<QStringList>("names"); // "name|kind" per class, KID 1, 2, ...
        QTest::addColumn<QStringList>("pages"); // class page and match page per class
        // Slash and backslash become underscores; so does each dot, which is why ".." yields
        // "__0.html" and no page name can point outside the folder or start hidden.
        QTest::newRow("slash") << QStringList{s("U18/m|0")} << QStringList{s("U18_m0.html"), s("sp_U18_m0.html")};
        QTest::newRow("backslash") << QStringList{s("a\\b|1")} << QStringList{s("a_b1.html"), s("sp_a_b1.html")};
        QTest::newRow("dots") << QStringList{s("..|0")} << QStringList{s("__0.html"), s("sp___0.html")};
        QTest::newRow("hidden") << QStringList{s(".x|0")} << QStringList{s("_x0.html"), s("sp__x0.html")};
        QTest::newRow("umlaut") << QStringList{s("Mädchen U15|2")} << QStringList{s("Mädchen U152.html"), s("sp_Mädchen U152.html")};
        // A second class whose page name is already taken gets "_2" before .html, and so does its
        // match page.
        QTest::newRow("duplicate") << QStringList{s("Herren|0"), s("Herren|0")}
                                   << QStringList{s("Herren0.html"), s("sp_Herren0.html"), s("Herren0_2.html"), s("sp_Herren0_2.html")};
        // "herren0.html" and "Herren0.html" count as the same name, so the second gets "_2".
        QTest::newRow("letter case") << QStringList{s("herren|0"), s("Herren|0")}
                                     << QStringList{s("herren0.html"), s("sp_herren0.html"), s("Herren0_2.html"), s("sp_Herren0_2.html")};
        // X's class page X0.html is free, but its match page sp_X0.html is already sp_X's class
        // page, so only the match page moves to sp_X0_2.html.
        QTest::newRow("match page name") << QStringList{s("sp_X|0"), s("X|0")}
                                         << QStringList{s("sp_X0.html"), s("sp_sp_X0.html"), s("X0.html"), s("sp_X0_2.html")};
        // The class page would be Web0.html, the frameset's name, so it becomes Web0_1.html; the
        // match page sp_Web0.html does not clash and keeps its name.
        QTest::newRow("frameset taken") << QStringList{s("Web|0")} << QStringList{s("Web0_1.html"), s("sp_Web0.html")};
    }
    void fileNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, pages);
        SiteData data;
        for (int i = 0; i < names.size(); ++i) {
            SiteClass c;
            c.kid = i + 1;
            c.kbezeichnung = names[i].section(QLatin1Char('|'), 0, 0);
            c.system = names[i].section(QLatin1Char('|'), 1).toInt();
            // The kind is derived from the system the same way the site does it, without a
            // database.
            c.kind = classKindOf(c.system);
            data.classes.append(c);
        }
        const HtmlSite site(data, s("T"), s("Web0.html"));
        QStringList got;
        for (const SiteClass& c : site.classes())
            got << site.classPageName(c.kid) << site.matchPageName(c.kid);
        QCOMPARE(got, pages);
    }

    // Every fixed page name, uppercased, is refused as the frameset name, so the check ignores
    // case; it throws AppError instead of overwriting that page.
    void framesetNamedLikeAPage()
    {
        for (const QString& page : HtmlSite::kFixedPages)
            QVERIFY_THROWS_EXCEPTION(AppError, HtmlSite({}, s("T"), page.toUpper()));
    }

    void pageBytes()
    {
        // ä and € are in Windows-1252 (0xE4, 0x80), ł is not (&#322;). \n, \r\n and a lone \r each
        // become CR LF, and every item ends with one. The emoji U+1F600 becomes one reference,
        // &#128512;, not two surrogate halves.
        QCOMPARE(htmlPageBytes({s("<td>Bälle ł €</td>"), s("a\nb\r\nc\rd"), s("😀")}),
                 QByteArray("<td>B\xE4lle &#322; \x80</td>\r\na\r\nb\r\nc\r\nd\r\n&#128512;\r\n"));
        // Lines of characters that all take more bytes than they are long, a
        // surrogate without its partner.
        const QString many = QString(300, QChar(0x142)) + s("\n\n");
        // 300 characters of two UTF-8 bytes each come out as 1800 bytes, six per character. The
        // item's two \n plus its own line end give three CR LF. The unpaired high surrogate
        // becomes &#65533;, the replacement character.
        QCOMPARE(htmlPageBytes({many, s("x"), many + QChar(0xD800)}),
                 QByteArray("&#322;").repeated(300) + "\r\n\r\n\r\nx\r\n" + QByteArray("&#322;").repeated(300) +
                     "\r\n\r\n&#65533;\r\n");
        // &, <, > and " are escaped while the apostrophe is not, and an existing &amp; is escaped
        // again.
        QCOMPARE(htmlEscaped(s("<a href=\"x\">&amp;</a>'")), s("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;'"));
        // Non-ASCII characters are percent-encoded as UTF-8 bytes (ä is %C3%A4), and space, # and
        // ? are encoded as well, so the # and ? are not read as a fragment or a query.
        QCOMPARE(hrefTarget(s("sp_Mädchen U15#2?.html")), s("sp_M%C3%A4dchen%20U15%232%3F.html"));
    }

    // The dialog: its lists, the save dialog, a whole site with the progress bar
    // back at 0 and the dialog still open; the frameset takes the name typed.
    void dialogExports()
    {
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        QCOMPARE(desk.form.ListBox1->count(), 1);
        QCOMPARE(desk.form.ListBox1->currentItem()->text(), s("Turnier (komplett)"));
        QCOMPARE(desk.form.ListBox2->count() + desk.form.ListBox3->count() + desk.form.ListBox4->count(), 0);
        desk.form.show();
        int highest = 0;
        // Records the peak value, because the bar is back at 0 by the time the click returns.
        connect(&desk.bar, &QProgressBar::valueChanged, this, [&](int v) { highest = std::max(highest, v); });
        desk.choose(s("Stadtmeisterschaft.htm"));
        click(desk.form.uiButton1);
        // The target folder is empty, so the overwrite question must not come up.
        QCOMPARE(desk.fake.prompter.shown().size(), 0);
        const auto call = desk.fake.files.calls().first();
        QCOMPARE(call.kind, s("save"));
        // The save dialog opens in a folder named after the tournament, inside the program folder.
        QCOMPARE(call.dir, desk.folder.path() + s("/Stadtmeisterschaft 2026"));
        QCOMPARE(call.filter, s("HTML (*.htm)"));
        QStringList expected = files(goldenFolder());
        // The frameset keeps the ".htm" name as typed; the other pages are the golden ones.
        expected.replaceInStrings(s("Stadtmeisterschaft.html"), s("Stadtmeisterschaft.htm"));
        expected.sort();
        QCOMPARE(files(desk.target()), expected);
        QCOMPARE(bytesOf(desk.target() + s("/spielerdaten.html")), bytesOf(goldenFolder() + s("/spielerdaten.html")));
        // The bar reached 24 at its highest during the export.
        QCOMPARE(highest, 24);
        QCOMPARE(desk.bar.value(), 0);
        QCOMPARE(desk.bar.maximum(), 100);
        QVERIFY(desk.form.isVisible());
        QVERIFY(desk.form.isEnabled());

        // Cancelling the save dialog writes nothing and asks nothing.
        const auto before = contents(desk.target());
        // No answer is queued for this second save dialog, so nothing must change.
        click(desk.form.uiButton1);
        QCOMPARE(contents(desk.target()), before);
        click(desk.form.uiButton2);
        QVERIFY(!desk.form.isVisible());
    }

    // Enter exports wherever the keyboard is in the dialog, but on
    // "Abbrechen", which it closes.
    void enterExports()
    {
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        desk.form.show();
        // Waits until the dialog is the active window, so the key clicks reach its widgets.
        QVERIFY(QTest::qWaitForWindowActive(&desk.form));
        desk.form.ListBox1->setFocus();
        desk.choose(s("Stadtmeisterschaft.htm"));
        // Return on the list starts the export exactly as the export button does.
        QTest::keyClick(desk.form.ListBox1, Qt::Key_Return);
        QCOMPARE(desk.fake.files.calls().size(), 1);
        QVERIFY(QFileInfo::exists(desk.target() + s("/Stadtmeisterschaft.htm")));
        QVERIFY(desk.form.isVisible());

        desk.form.uiButton2->setFocus();
        // Return on the cancel button closes the dialog; the call count stays at 1, so no second
        // save dialog was opened.
        QTest::keyClick(desk.form.uiButton2, Qt::Key_Return);
        QVERIFY(!desk.form.isVisible());
        QCOMPARE(desk.fake.files.calls().size(), 1);
    }

    // A site in the folder already: one question; No leaves every file as it was.
    void dialogOverwrite_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void dialogOverwrite()
    {
        QFETCH(bool, yes);
        const PromptAnswer answer = yes ? PromptAnswer::Yes : PromptAnswer::No;
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        // One page of the site is already there with other bytes and owner-only permissions, which
        // brings up the question and lets the Yes case check the permissions afterwards.
        QFile old(desk.target() + s("/schiri.html"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const auto before = contents(desk.target());
        // Without an extension the frameset becomes Stadtmeisterschaft.html, matching the golden
        // folder.
        desk.choose(s("Stadtmeisterschaft"));
        desk.fake.prompter.expectLoss(PromptKind::Question, Texportform::kOverwrite, answer);
        click(desk.form.uiButton1);
        // verify() checks that exactly the expected question came up.
        QVERIFY(desk.fake.prompter.verify());
        if (answer == PromptAnswer::No) {
            QCOMPARE(contents(desk.target()), before);
        } else {
            // After Yes the folder matches the golden site byte for byte, so the old schiri.html
            // was replaced.
            QCOMPARE(contents(desk.target()), contents(goldenFolder()));
            // A file replaced keeps its permissions, a new one gets those of any new file.
            QCOMPARE(QFile::permissions(old.fileName()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            // A file created in the same place shows what permissions a new file gets.
            QFile fresh(desk.folder.file(s("fresh")));
            QVERIFY(fresh.open(QIODevice::WriteOnly));
            QCOMPARE(QFile::permissions(desk.target() + s("/titel.html")), fresh.permissions());
        }
        QCOMPARE(desk.bar.value(), 0);
    }

    // A database error and a folder that takes no file: the reason, the folder
    // as it was, the bar at 0, the dialog usable.
    void dialogFailures_data()
    {
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("database") << true;
        QTest::newRow("read-only folder") << false;
    }
    void dialogFailures()
    {
        QFETCH(bool, databaseError);
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        // A page in the folder with other bytes, which must survive both failures.
        QFile old(desk.target() + s("/titel.html"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        // Held in an optional until the end of the test, so the folder stays read-only through the
        // export.
        std::optional<ReadOnly> readOnly;
        if (databaseError) {
            // Dropping the referee table makes reading the site fail; SQLite's message begins with
            // "no such table".
            execute(desk.tdb.db(), s("DROP TABLE Schiri"));
            desk.fake.prompter.expectPrefix(PromptKind::Error, s("no such table"));
        } else {
            readOnly.emplace(desk.target());
            if (!readOnly->ready())
                QSKIP("no way to make a folder read-only here");
            // titel.html is already there, so the question comes first; the write error follows
            // and names a file inside the target.
            desk.fake.prompter.expectLoss(PromptKind::Question, Texportform::kOverwrite, PromptAnswer::Yes);
            desk.fake.prompter.expectPrefix(PromptKind::Error, s("Die Datei \"%1/").arg(desk.target()));
        }
        const auto before = contents(desk.target());
        desk.choose(s("Stadtmeisterschaft"));
        click(desk.form.uiButton1);
        QVERIFY(desk.fake.prompter.verify());
        // Taken after setup, so even the old titel.html must be unchanged after either failure.
        QCOMPARE(contents(desk.target()), before);
        QCOMPARE(desk.bar.value(), 0);
        QVERIFY(desk.form.isEnabled());
    }

    // The two steps that write part of a site.
    void steps()
    {
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        // Writes only the class page of KID 2, which is Mannschaft3.html.
        desk.form.htmlklassen(desk.target(), s("2"));
        QCOMPARE(files(desk.target()), QStringList{s("Mannschaft3.html")});
        // Adds the match pages of both classes of tournament 1; the Herren page must match the
        // golden one.
        desk.form.htmlspielplan(desk.target());
        QCOMPARE(files(desk.target()), (QStringList{s("Mannschaft3.html"), s("sp_Herren1.html"), s("sp_Mannschaft3.html")}));
        QCOMPARE(bytesOf(desk.target() + s("/sp_Herren1.html")), bytesOf(goldenFolder() + s("/sp_Herren1.html")));
    }
};

// Runs the test slots with a full QApplication, which the dialog tests need for showing widgets
// and sending keys.
QTEST_MAIN(TestHtmlExport)
#include "test_htmlexport.moc"
