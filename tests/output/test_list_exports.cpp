// The list exports: the scope entries and the rows of the four lists on both
// backends, the sheets read back with openpyxl, the PDF files checked with qpdf
// and pdftotext, and the export dialog with its failures.
#include "data/classkind.h"
#include "data/sql.h"
#include "output/listexports.h"
#include "output/listsheets.h"
#include "output/pdflists.h"
#include "output/texportnewform.h"
#include "support/fakeservices.h"
#include "support/printcheck.h"
#include "support/readonly.h"
#include "support/tempprogramfolder.h"
#include "support/testdatabase.h"
#include "xlsxreader.h"

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace bw;
using namespace bw::test;

namespace {

// kNull is an invalid QVariant and is written for nullable text columns. kNullDate is a null
// QVariant that carries the QDateTime type, so date columns receive a typed null instead of an
// untyped one.
const QVariant kNull;
const QVariant kNullDate = QVariant(QMetaType::fromType<QDateTime>());
// The fake clocks return this fixed time. Every export that takes a time stamps its file name with
// it, which is why the expected names in matchSheet and dialogExports can be written out in full.
const QDateTime kNow(QDate(2026, 12, 10), QTime(9, 0));
// The tournament name contains a non-ASCII letter. The PDF tests look for it on each first page
// and check that a page after a break does not repeat it.
const QString kTournament = QStringLiteral("Stadtmeisterschaft Köln");

// Inserts one Turnierklassen row for the given tournament. The kind passes through storedKind. The
// scopes test writes the same column directly as a plain number: 0 single, 1 double, 2 mixed, 3
// team, as its expected entry texts show.
void seedClass(const QSqlDatabase& db, int tid, int kid, const char* name, ClassKind kind)
{
    insertRow(db, s("Turnierklassen"),
              {{s("TID"), tid}, {s("KID"), kid}, {s("system"), storedKind(kind)}, {s("kbezeichnung"), s(name)}});
}

// One Gruppeneinstellungen row per class. Each phase is a QVariant so that kNull can mark an
// absent phase. The scopes data shows the codes: 0 gives a "Gruppen" phase, 1 "KO" and 2
// "Doppel-KO".
void seedPhases(const QSqlDatabase& db, int kid, const QVariant& p1, const QVariant& p2, const QVariant& p3)
{
    insertRow(db, s("Gruppeneinstellungen"), {{s("KID"), kid}, {s("phase1"), p1}, {s("phase2"), p2}, {s("phase3"), p3}});
}

// Builds a complete Spielerdaten row from defaults. The club contains an umlaut and the euro sign
// so both reach the sheets and PDFs. All association columns and the country are Null, and the
// birth date is a typed Null. `more` can override any default or add columns the defaults lack,
// such as bezahlt or email.
void seedPlayer(const QSqlDatabase& db, int tid, int sid, const char* nachname, const char* vorname, bool mann,
                const QVariantMap& more = {})
{
    QVariantMap values{{s("TID"), tid},          {s("SID"), sid},         {s("nachname"), s(nachname)},
                       {s("vorname"), s(vorname)}, {s("mann"), mann},      {s("verein"), s("TTC Süd €")},
                       {s("kverband"), kNull},     {s("bverband"), kNull}, {s("lverband"), kNull},
                       {s("land"), kNull},         {s("geb"), kNullDate}};
    // Assigning through operator[] replaces a default with the same key and appends keys that are
    // new, so the caller's value always wins.
    for (auto it = more.begin(); it != more.end(); ++it)
        values[it.key()] = it.value();
    insertRow(db, s("Spielerdaten"), values);
}

// The tournament is fixed at 1. Each call links one player to one class, and these links decide
// which players a class-level player list shows.
void seedEntry(const QSqlDatabase& db, int kid, int sid)
{
    insertRow(db, s("Spieler_im_turnier"), {{s("TID"), 1}, {s("KID"), kid}, {s("SID"), sid}});
}

// The defaults describe a match nobody has played yet: both sides -1, result "0:0", group 0, all
// three times typed Null, and no table or umpire. `more` overrides them the same way seedPlayer
// does.
void seedMatch(const QSqlDatabase& db, int kid, int nr, int phase, const QVariantMap& more)
{
    QVariantMap values{{s("TID"), 1},           {s("KID"), kid},           {s("spielnummer"), nr},
                       {s("phase"), phase},     {s("SID1"), -1},           {s("SID2"), -1},
                       {s("ergebnis"), s("0:0")}, {s("spielstart"), kNullDate}, {s("geplanter_tag"), kNullDate},
                       {s("geplante_zeit"), kNullDate}, {s("gruppe"), 0}, {s("an_platte"), kNull}, {s("schiri"), kNull}};
    for (auto it = more.begin(); it != more.end(); ++it)
        values[it.key()] = it.value();
    insertRow(db, s("Spielplan"), values);
}

// Always class 1. The fixed counts (sets 6:2, games 2:0, points 66:40) come back in groupSheet as
// the texts "6:2", "2:0" and "66:40". The match count defaults to 2 and can be set to 0, as for
// the knock-out row.
void seedStanding(const QSqlDatabase& db, int phase, int gid, int pos, const char* bez, int spiele = 2)
{
    insertRow(db, s("Tabellen"), {{s("KID"), 1},
                                  {s("phase"), phase},
                                  {s("GID"), gid},
                                  {s("pos"), pos},
                                  {s("bez"), s(bez)},
                                  {s("spielanzahl"), spiele},
                                  {s("saetzegewonnen"), 6},
                                  {s("saetzeverloren"), 2},
                                  {s("spielegewonnen"), 2},
                                  {s("spieleverloren"), 0},
                                  {s("punktegewonnen"), 66},
                                  {s("punkteverloren"), 40}});
}

// Tournament 1: "Herren" (singles, groups then knock-out) with matches and
// group tables over two phases, "Damen" (doubles, no settings, nothing
// drawn), "Mannschaft" (teams, groups); tournament 2 has a class and a player.
void seedTournament(const QSqlDatabase& db)
{
    // Class 4 and player 9 belong to tournament 2. The tournament-wide lists in rows() must leave
    // them out, which shows that every list is filtered by tournament.
    seedClass(db, 1, 1, "Herren", ClassKind::Einzel);
    seedClass(db, 1, 2, "Damen", ClassKind::Doppel);
    seedClass(db, 1, 3, "Mannschaft", ClassKind::Team);
    seedClass(db, 2, 4, "Anderswo", ClassKind::Einzel);
    // Class 1 has groups (0) followed by knock-out (1), and class 3 has groups only. Class 2 gets
    // no settings row, so scopes lists only its class entry without phases.
    seedPhases(db, 1, 0, 1, kNull);
    seedPhases(db, 3, 0, kNull, kNull);

    // Player 1 carries every optional field that rows() and the sheets read back. Player 3's
    // kverband is an empty string rather than Null, and only its lverband text appears in the
    // expected association text.
    seedPlayer(db, 1, 1, "Müller", "Jonas", true,
               {{s("geb"), QDateTime(QDate(2001, 3, 4), QTime())}, {s("bezahlt"), true},
                {s("bverband"), s("BV Süd")}, {s("land"), s("DE")}, {s("email"), s("jm@example.org")}});
    seedPlayer(db, 1, 3, "Zander", "Tim", true, {{s("kverband"), s("")}, {s("lverband"), s("WTTV")}});
    // Players are inserted with IDs 1, 3, 2, 4, so the alphabetical order of the expected lists
    // cannot come from insertion order. Player 4 is in no class and shows up only in the
    // tournament-wide list.
    seedPlayer(db, 1, 2, "Adler", "Anna", false);
    seedPlayer(db, 1, 4, "Becker", "Paul", true);
    seedPlayer(db, 2, 9, "Fremd", "Frieda", false);
    // Class 1 gets players 1 and 3, and class 2 gets player 2. Player 2 still appears in class 1's
    // phase-1 list because it plays match 2 there.
    seedEntry(db, 1, 1);
    seedEntry(db, 1, 3);
    seedEntry(db, 2, 2);

    // Matches are stored in the order 2, 1, 3, 4, and every list must put them back in number
    // order. Match 2 has only a planned day and a planned time. Only the clock part of the planned
    // time shows, in brackets: "[day 11:30:00]".
    seedMatch(db, 1, 2, 1,
              {{s("SID1"), 3}, {s("spieler1"), s("Zander, Tim")}, {s("SID2"), 2}, {s("spieler2"), s("Adler, Anna")},
               {s("gruppe"), 1}, {s("geplanter_tag"), QDateTime(QDate(2026, 5, 2), QTime())},
               {s("geplante_zeit"), QDateTime(QDate(1899, 12, 30), QTime(11, 30))}});
    // The only played match. It has a result, a table, an umpire and an actual start, and the
    // start appears without brackets.
    seedMatch(db, 1, 1, 1,
              {{s("SID1"), 1}, {s("spieler1"), s("Müller, Jonas")}, {s("SID2"), 3}, {s("spieler2"), s("Zander, Tim")},
               {s("ergebnis"), s("3:1")}, {s("an_platte"), s("4")}, {s("schiri"), s("Huber")},
               {s("spielstart"), QDateTime(QDate(2026, 5, 1), QTime(10, 15))}});
    // Side 1 is a placeholder text with SID -1 and side 2 is an empty name. The plain rows keep
    // this match, but the sheet drops it. Group -1 marks a knock-out match.
    seedMatch(db, 1, 3, 2,
              {{s("SID1"), -1}, {s("spieler1"), s("Sieger Spiel 1")}, {s("spieler2"), s("")}, {s("gruppe"), -1}});
    // One real player against a placeholder. The empty result prints as "[]" in matchLines and as
    // an empty cell in the sheet. With only a planned time, the start reads "[ 14:00:00]", with
    // nothing before the space.
    seedMatch(db, 1, 4, 2,
              {{s("SID1"), 1}, {s("spieler1"), s("Müller, Jonas")}, {s("SID2"), -1}, {s("spieler2"), s("Sieger Spiel 2")},
               {s("ergebnis"), s("")}, {s("gruppe"), -1},
               {s("geplante_zeit"), QDateTime(QDate(1899, 12, 30), QTime(14, 0))}});

    // Team 1: a member stored as 0, a double of players 3 and 1, a double with
    // one player; team 2 has nobody.
    insertRow(db, s("Teams"), {{s("TID"), 1}, {s("KID"), 3}, {s("MID"), 2}, {s("teamname"), s("Zweite")},
                               {s("verein"), s("SV")}, {s("s1"), kNull}, {s("s2"), kNull}, {s("s3"), kNull},
                               {s("s4"), kNull}, {s("r1"), kNull}, {s("r2"), kNull}, {s("d1_1"), kNull},
                               {s("d1_2"), kNull}, {s("d2_1"), kNull}, {s("d2_2"), kNull}});
    // Team 2 is stored before team 1. Traced through teamLines, team 1 gives: slot 1 player 1,
    // slot 2 (stored 0) "-", slot 3 (Null) "-", slot 4 player 3, reserve 1 player 2, reserve 2
    // "-", double 1 both surnames joined by " / ", double 2 (one player) "-".
    insertRow(db, s("Teams"), {{s("TID"), 1}, {s("KID"), 3}, {s("MID"), 1}, {s("teamname"), s("TTC Eins")},
                               {s("verein"), s("TTC")}, {s("s1"), 1}, {s("s2"), 0}, {s("s3"), kNull},
                               {s("s4"), 3}, {s("r1"), 2}, {s("r2"), kNull}, {s("d1_1"), 3},
                               {s("d1_2"), 1}, {s("d2_1"), 2}, {s("d2_2"), kNull}});
    // A team of tournament 2 with only a few columns set. It appears in no expected team list.
    insertRow(db, s("Teams"), {{s("TID"), 2}, {s("KID"), 4}, {s("MID"), 3}, {s("teamname"), s("Fremde")}});

    // The group tables, the knock-out phase's row stored first; its group has
    // the key of phase 1's first group.
    seedStanding(db, 2, 0, 0, "Müller, Jonas", 0);
    // Group 1 of phase 1 and positions 0–2 of group 0 are stored out of order. Position 2 has an
    // empty name. The expected rows come back ordered by phase, group and position, and the
    // empty-name row is kept.
    seedStanding(db, 1, 1, 0, "Adler, Anna");
    seedStanding(db, 1, 0, 1, "Zander, Tim");
    seedStanding(db, 1, 0, 0, "Müller, Jonas");
    seedStanding(db, 1, 0, 2, "");
}

// With kid 0, isTeam true and hasGroups false, the entry stands for the whole tournament. It
// matches scopes' "Gesamte Turnier|0|1", where the group link is off and the team link is on.
klassenwahlinfo entry(int kid, int phase = 0, bool isTeam = false, bool hasGroups = true)
{
    return klassenwahlinfo{kid, phase, isTeam, hasGroups};
}

// Flattens a match list into one line per row, headed by its title, so that a single QCOMPARE
// checks order and every field. The five strings go through the multi-argument arg() in one pass.
// Empty fields leave runs of spaces, as in "[0:0]   1".
QStringList matchLines(const ListRows<ExportMatch>& list)
{
    QStringList lines{list.title};
    for (const ExportMatch& m : list.rows)
        lines << QStringLiteral("%1 %2 #%3 %4 - %5 [%6] %7 %8 %9 %10")
                     .arg(m.kbezeichnung)
                     .arg(m.phase)
                     .arg(m.spielnummer)
                     .arg(m.spieler1, m.spieler2, m.ergebnis, m.an_platte, m.schiri)
                     .arg(m.gruppe)
                     .arg(spielbeginnText(m));
    return lines;
}

// A null birth date formats as an empty string, and an empty association text does too. That is
// why a player with neither reads "Name, First  W " with a double space and a trailing space.
QStringList playerLines(const ListRows<ExportPlayer>& list)
{
    QStringList lines{list.title};
    for (const ExportPlayer& p : list.rows)
        lines << QStringLiteral("%1, %2 %3 %4 %5").arg(p.nachname, p.vorname, p.geb.toString(Qt::ISODate),
                                                        p.mann ? s("M") : s("W"), verbandText(p));
    return lines;
}

// Lists every slot of a team: members, then reserves, then doubles. Empty optionals print as "-".
// Team 1 shows eight places, four members, two reserves and two doubles, all joined by " | ".
QStringList teamLines(const ListRows<ExportTeam>& list)
{
    QStringList lines{list.title};
    for (const ExportTeam& t : list.rows) {
        QStringList places;
        for (const auto& m : t.spieler)
            places << (m ? memberText(*m) : s("-"));
        for (const auto& m : t.reserve)
            places << (m ? memberText(*m) : s("-"));
        for (const auto& d : t.doppel)
            places << (d ? doubleText(*d) : s("-"));
        lines << t.teamname + QStringLiteral(": ") + places.join(QStringLiteral(" | "));
    }
    return lines;
}

// Each standing prints as phase/group/position followed by the name, with raw numbers. The rows
// test compares these lines in order.
QStringList standingLines(const ListRows<ExportStanding>& list)
{
    QStringList lines{list.title};
    for (const ExportStanding& r : list.rows)
        lines << QStringLiteral("%1/%2/%3 %4").arg(r.phase).arg(r.gid).arg(r.pos).arg(r.bez);
    return lines;
}

// exitCode stays -1 when the process does not finish within the timeout. A tool that cannot be run
// therefore reads as a failure, and its text is empty.
struct Run {
    int exitCode = -1;
    QString out;
};

// Waits up to 60 seconds. Standard output and standard error are joined so that checkPdf can
// report a tool's message whichever stream it used. If the tool is missing, waitForFinished
// returns false and the default Run comes back.
Run run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The text of each page of a PDF file.
QStringList pdfPages(const QString& path)
{
    // With -layout, pdftotext writes to "-" (standard output) and ends each page with a form feed.
    // The last form feed leaves an empty piece, which is dropped so the count equals the pages.
    // For example, "A\fB\f" splits into three pieces and yields 2.
    const Run text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QStringList pages = text.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The words of a PDF file with their page (from 1), top edge and left and
// right edges, in reading order.
struct Word {
    int page;
    double top;
    QString text;
    double left = 0;
    double right = 0;
};

// The -bbox output is HTML. The regex alternation matches page openings and word elements in
// document order, so the counter numbers pages from 1 for the words that follow. Capture groups 1,
// 2 and 3 are xMin, yMin and xMax; group 4 is the word text.
QList<Word> pageWords(const QString& path)
{
    const Run bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<Word> words;
    int page = 0;
    // Declared static so the pattern is compiled once for all calls.
    static const QRegularExpression tag(QString::fromLatin1(
        "<page |<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (auto it = tag.globalMatch(bbox.out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page")))
            ++page;
        else
            words.append({page, m.captured(2).toDouble(), m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble()});
    }
    return words;
}

// Where the layout panel begins on the page: margin 32 and the page's bevel.
constexpr double kPanel = 33;

// Returns the first word, in reading order, whose text equals `text` exactly. Words are split at
// spaces, so callers search for "Spieler28," with its comma.
std::optional<Word> findWord(const QList<Word>& words, const QString& text)
{
    for (const Word& w : words) {
        if (w.text == text)
            return w;
    }
    return std::nullopt;
}

// Returns an empty string when qpdf exits with 0 and the tool's output otherwise. A QCOMPARE
// against QString() then prints qpdf's reason when it fails.
QString checkPdf(const QString& path)
{
    const Run check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    return check.exitCode == 0 ? QString() : check.out;
}

// Only the names are set. The numbered surname gives each row a unique word, such as "Spieler29,",
// that findWord can locate.
ExportPlayer player(int n)
{
    ExportPlayer p;
    p.nachname = QStringLiteral("Spieler%1").arg(n);
    p.vorname = QStringLiteral("Vorname");
    return p;
}

// Only the team name is set, so every member, reserve and double slot stays empty.
ExportTeam team(int n)
{
    ExportTeam t;
    t.teamname = QStringLiteral("Team%1").arg(n);
    return t;
}

// Takes a 1-based row, as Excel numbers them. An index past the end makes QJsonArray::at return an
// undefined value, which turns into an empty array, so comparisons on it fail instead of crashing.
QJsonArray row(const QJsonObject& sheet, int excelRow)
{
    return sheet.value(QStringLiteral("rows")).toArray().at(excelRow - 1).toArray();
}

// The first n cells of a row.
QJsonArray first(const QJsonArray& cells, int n)
{
    QJsonArray part;
    for (int i = 0; i < n && i < cells.size(); ++i)
        part.append(cells.at(i));
    return part;
}

// Looks up the style object of one cell, keyed by its A1 reference. A cell that is missing gives
// an empty object, so bold reads false and size reads 0.
QJsonObject look(const QJsonObject& sheet, const QString& cell)
{
    return sheet.value(QStringLiteral("looks")).toObject().value(cell).toObject();
}

// Four entries, all "thin", one per side of a cell, as the reader reports a fully bordered cell.
const QJsonArray kThin{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin")};

// The dialog on an SQLite tournament in a program folder of its own.
struct ExportDesk {
    // Members initialise in declaration order: folder, tdb, fake, tid, name, pages, form. So fake
    // gets an existing folder path, pages gets fake's clock, and form gets tid, name and pages
    // already set. The lambda captures `this` and reads tdb.db() on each call.
    ExportDesk()
        : fake(folder.path()), pages(&fake.clock),
          form(nullptr, fake.services, [this] { return tdb.db(); }, tid, name, pages)
    {
        // The clock is set before any export, so every file name the form stamps uses kNow.
        // Seeding is skipped when the database is not ready, and each test then fails on its own
        // ready() check.
        fake.clock.set(kNow);
        if (tdb.ready())
            seedTournament(tdb.db());
    }
    void show(const QString& caption)
    {
        form.setWindowTitle(caption);
        form.show();
    }
    // findText returns -1 for a text that is not in the list, and setting index -1 leaves the
    // combo box with no entry selected.
    void choose(const QString& text) { form.Klassenwahl->setCurrentIndex(form.Klassenwahl->findText(text)); }

    TempProgramFolder folder{TempProgramFolder::Content::Empty};
    TestDatabase tdb{Backend::SQLite};
    FakeServices fake;
    int tid = 1;
    QString name = kTournament;
    PdfListPages pages;
    TExportNewForm form;
};

} // namespace

// Every private slot is one test case. scopes_data and rows_data supply the rows that QFETCH reads
// in scopes and rows.
class TestListExports : public QObject {
    Q_OBJECT
private slots:
    // The scope list and the links it enables, as the dialog shows them.
    void scopes_data()
    {
        QTest::addColumn<QStringList>("classes"); // "name|kind|phase1|phase2|phase3", "-" for Null, "none": no row
        QTest::addColumn<QStringList>("entries"); // "text|groups|teams" with 0/1
        // With no classes, only the whole-tournament entry exists, with the group link off and the
        // team link on.
        QTest::newRow("no classes") << QStringList() << QStringList{s("Gesamte Turnier|0|1")};
        QTest::newRow("class without settings")
            << QStringList{s("Herren|0|none")} << QStringList{s("Gesamte Turnier|0|1"), s("Herren (Einzel)|0|0")};
        // Kind 1 gives "(Doppel)". Phase codes 0, 1 and Null give a group phase, then a knock-out
        // phase, then nothing. The class entry enables groups because one of its phases has them,
        // and the knock-out entry does not.
        QTest::newRow("doubles: groups then knock-out")
            << QStringList{s("X|1|0|1|-")}
            << QStringList{s("Gesamte Turnier|0|1"), s("X (Doppel)|1|0"), s("X (Doppel) / Phase1-Gruppen|1|0"),
                           s("X (Doppel) / Phase2-KO|0|0")};
        // Zeta is inserted first but listed after Alpha, so entries are sorted by class name. Kind
        // 3 is a team class: its entries keep the team link on, and its only phase, code 2
        // "Doppel-KO", leaves groups off.
        QTest::newRow("team class, double knock-out, sorted by name")
            << QStringList{s("Zeta|3|2|-|-"), s("Alpha|2|1|0|0")}
            << QStringList{s("Gesamte Turnier|0|1"), s("Alpha (Mixed)|1|0"), s("Alpha (Mixed) / Phase1-KO|0|0"),
                           s("Alpha (Mixed) / Phase2-Gruppen|1|0"), s("Alpha (Mixed) / Phase3-Gruppen|1|0"),
                           s("Zeta (Team)|0|1"), s("Zeta (Team) / Phase1-Doppel-KO|0|1")};
    }
    // Builds each class from its pipe-separated fields. Class IDs are numbered from 1 in list
    // order, and the tournament is always 1.
    void scopes()
    {
        QFETCH(QStringList, classes);
        QFETCH(QStringList, entries);
        TempProgramFolder folder(TempProgramFolder::Content::Empty);
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        int kid = 0;
        for (const QString& c : classes) {
            const QStringList f = c.split(QLatin1Char('|'));
            ++kid;
            insertRow(tdb.db(), s("Turnierklassen"),
                      {{s("TID"), 1}, {s("KID"), kid}, {s("system"), f[1].toInt()}, {s("kbezeichnung"), f[0]}});
            // "none" skips the settings row entirely. A "-" field becomes kNull, and any other
            // field becomes its integer code.
            if (f[2] != QLatin1String("none")) {
                const auto phase = [&](int i) { return f[i] == QLatin1String("-") ? kNull : QVariant(f[i].toInt()); };
                seedPhases(tdb.db(), kid, phase(2), phase(3), phase(4));
            }
        }
        FakeServices fake(folder.path());
        PdfListPages pages;
        int tid = 1;
        QString name = kTournament;
        // The form gets a lambda that returns tdb.db() by reference, so it reads the same database
        // the loop above filled.
        TExportNewForm form(nullptr, fake.services, [&] { return tdb.db(); }, tid, name, pages);
        form.show();
        QStringList got;
        // Selecting each index runs the form's own enabling logic. The group and team link states
        // are recorded per entry, while the match plan and player links must be enabled for every
        // entry.
        for (int i = 0; i < form.Klassenwahl->count(); ++i) {
            form.Klassenwahl->setCurrentIndex(i);
            got << QStringLiteral("%1|%2|%3")
                       .arg(form.Klassenwahl->itemText(i))
                       .arg(form.ExportTyp_Gruppen->isEnabled())
                       .arg(form.ExportTyp_Team->isEnabled());
            QVERIFY(form.ExportTyp_Spielplan->isEnabled() && form.ExportTyp_Spieler->isEnabled());
        }
        QCOMPARE(got, entries);
        // After the loop the last entry stays selected. The group link's text colour must follow
        // its enabled state: blue when on, grey C0C0C0 when off.
        QCOMPARE(form.Klassenwahl->currentIndex() >= 0, true);
        QCOMPARE(int(form.klassenwahlinfos().size()), form.Klassenwahl->count());
        QCOMPARE(form.ExportTyp_Gruppen->palette().color(QPalette::WindowText),
                 form.ExportTyp_Gruppen->isEnabled() ? QColor(Qt::blue) : QColor(0xC0, 0xC0, 0xC0));
    }

    // The rows and titles of each list for each kind of entry, on both backends.
    void rows_data()
    {
        // Adds one row per backend. rows() returns early without failing when a backend's database
        // is not ready.
        addBackendColumn();
        addBackendRows();
    }
    void rows()
    {
        QFETCH(Backend, backend);
        TestDatabase tdb(backend);
        if (!tdb.ready())
            return;
        seedTournament(tdb.db());
        // Builds a fresh ListExportRows for tournament 1 and one entry. Each list accessor is then
        // called on that value.
        const auto lists = [&](const klassenwahlinfo& info) { return ListExportRows(tdb.db(), 1, kTournament, info); };

        // The whole tournament's plan, by match number. The played match shows its start without
        // brackets. Unplayed ones show the planned time in brackets or nothing. The group prints
        // raw: 0, 1 and -1 for knock-out.
        QCOMPARE(matchLines(lists(entry(0, 0, true, false)).spielplan()),
                 (QStringList{s("Turnier-Spielplan"),
                              s("Herren 1 #1 Müller, Jonas - Zander, Tim [3:1] 4 Huber 0 01.05.2026 10:15:00"),
                              s("Herren 1 #2 Zander, Tim - Adler, Anna [0:0]   1 [02.05.2026 11:30:00]"),
                              s("Herren 2 #3 Sieger Spiel 1 -  [0:0]   -1 "),
                              s("Herren 2 #4 Müller, Jonas - Sieger Spiel 2 []   -1 [ 14:00:00]")}));
        // By match number also where they were stored in another order.
        QCOMPARE(matchLines(lists(entry(1)).spielplan()).mid(1),
                 matchLines(lists(entry(0, 0, true, false)).spielplan()).mid(1));
        // The phase-2 entry keeps only phase-2 matches and adds ", Phase 2" to the title. mid(0,
        // 2) checks the title and the first row, match 3.
        QCOMPARE(matchLines(lists(entry(1, 2)).spielplan()).mid(0, 2),
                 (QStringList{s("Spielplan für Herren, Phase 2"), s("Herren 2 #3 Sieger Spiel 1 -  [0:0]   -1 ")}));
        // An empty list keeps the class's name in its title.
        QCOMPARE(matchLines(lists(entry(2)).spielplan()), QStringList{s("Spielplan für Damen")});

        // Sorted by surname. Includes player 4, who has no entry, and leaves out tournament 2's
        // player, so this list reads all of the tournament's players rather than entries.
        QCOMPARE(playerLines(lists(entry(0, 0, true, false)).spielerliste()),
                 (QStringList{s("Turnier-Spielerliste"), s("Adler, Anna  W "), s("Becker, Paul  M "),
                              s("Müller, Jonas 2001-03-04 M BV Süd"), s("Zander, Tim  M WTTV")}));
        // The class list holds only players 1 and 3, the two entered in class 1.
        QCOMPARE(playerLines(lists(entry(1)).spielerliste()),
                 (QStringList{s("Spielerliste für Herren"), s("Müller, Jonas 2001-03-04 M BV Süd"),
                              s("Zander, Tim  M WTTV")}));
        // A phase: the players of its matches, each once; placeholders match nobody.
        QCOMPARE(playerLines(lists(entry(1, 1)).spielerliste()),
                 (QStringList{s("Spielerliste für Herren, Phase 1"), s("Adler, Anna  W "),
                              s("Müller, Jonas 2001-03-04 M BV Süd"), s("Zander, Tim  M WTTV")}));
        // In phase 2, match 3 has no real player and match 4 has only player 1, so exactly one
        // player remains.
        QCOMPARE(playerLines(lists(entry(1, 2)).spielerliste()),
                 (QStringList{s("Spielerliste für Herren, Phase 2"), s("Müller, Jonas 2001-03-04 M BV Süd")}));

        // The whole tournament and class 3 give the same team rows. Only the title differs: the
        // tournament-wide one uses the tournament's name.
        const QStringList teams{s("TTC Eins: Müller, Jonas | - | - | Zander, Tim | Adler, Anna | - | Zander / Müller | -"),
                                s("Zweite: - | - | - | - | - | - | - | -")};
        QCOMPARE(teamLines(lists(entry(0, 0, true, false)).teamliste()),
                 QStringList{s("Teamliste für ") + kTournament} + teams);
        // A phase of the team class still lists every team of the class.
        QCOMPARE(teamLines(lists(entry(3, 1, true)).teamliste()), QStringList{s("Teamliste für Mannschaft")} + teams);

        // The class's standings are ordered by phase, then group, then position. The phase-2 entry
        // keeps only its own row, but its title has no phase suffix, unlike the plan and player
        // titles.
        QCOMPARE(standingLines(lists(entry(1)).gruppenTabellen()),
                 (QStringList{s("Tabellen/Gruppen für Herren"), s("1/0/0 Müller, Jonas"), s("1/0/1 Zander, Tim"),
                              s("1/0/2 "), s("1/1/0 Adler, Anna"), s("2/0/0 Müller, Jonas")}));
        QCOMPARE(standingLines(lists(entry(1, 2)).gruppenTabellen()),
                 (QStringList{s("Tabellen/Gruppen für Herren"), s("2/0/0 Müller, Jonas")}));
    }

    // The match plan as a sheet: title, header, looks, widths, filter, results as text.
    void matchSheet()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedTournament(tdb.db());
        QTemporaryDir dir;
        NoProgress progress;
        const ListExportJob job{tdb.db(), 1, kTournament, entry(1)};
        // The name is made from the list kind and kNow, and the file lands in dir.
        const QString path = exportExcelList(ExportListKind::Spielplan, job, dir.path(), kNow, progress);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Spielplan_20261210-090000.xlsx"));
        QString error;
        const auto sheet = readXlsxSheet(path, &error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(row(*sheet, 1).at(0).toString(), QStringLiteral("Spielplan für Herren"));
        // The title cell of the match sheet is size 16 and bold. groupSheet shows the group
        // sheet's title is not bold.
        QCOMPARE(look(*sheet, s("A1")).value(s("size")).toDouble(), 16.0);
        QVERIFY(look(*sheet, s("A1")).value(s("bold")).toBool());
        QCOMPARE(row(*sheet, 2),
                 (QJsonArray{s("Klasse"), s("Phase"), s("Spielnummer"), s("Spieler/Team 1"), s("Spieler/Team 2"),
                             s("Ergebnis"), s("Tisch"), s("Schiedsrichter"), s("Spielbeginn"), s("Gruppe")}));
        // Only matches with both sides get a row: 1, 2 and 4.
        QCOMPARE(sheet->value(s("rows")).toArray().size(), 5);
        // The group prints as a letter: 0 gives "A", 1 gives "B", and -1 gives an empty cell. The
        // result "3:1" stays text.
        QCOMPARE(row(*sheet, 3), (QJsonArray{s("Herren"), 1, 1, s("Müller, Jonas"), s("Zander, Tim"), s("3:1"), s("4"),
                                             s("Huber"), s("01.05.2026 10:15:00"), s("A")}));
        // Match 2 is unplayed: its "0:0" result and the missing table, umpire and start all give
        // empty cells. Its planned time is not shown in the sheet.
        QCOMPARE(row(*sheet, 4), (QJsonArray{s("Herren"), 1, 2, s("Zander, Tim"), s("Adler, Anna"), QJsonValue(),
                                             QJsonValue(), QJsonValue(), QJsonValue(), s("B")}));
        QCOMPARE(row(*sheet, 5), (QJsonArray{s("Herren"), 2, 4, s("Müller, Jonas"), s("Sieger Spiel 2"), QJsonValue(),
                                             QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));
        // Columns A to J: the header row has the fill FFFFFF99 and thin borders on all sides, and
        // so does every data row from 3 to 5.
        for (const QChar column : QStringLiteral("ABCDEFGHIJ")) {
            const QJsonObject header = look(*sheet, column + s("2"));
            QCOMPARE(header.value(s("colour")).toString(), QStringLiteral("FFFFFF99"));
            QCOMPARE(header.value(s("borders")).toArray(), kThin);
            for (int r = 3; r <= 5; ++r)
                QCOMPARE(look(*sheet, column + QString::number(r)).value(s("borders")).toArray(), kThin);
        }
        const QJsonObject widths = sheet->value(s("widths")).toObject();
        const double expected[] = {20, 7, 14, 30, 30, 12, 12, 20, 20};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(widths.value(QString(QChar('A' + c))).toDouble(), expected[c] + 0.7109375);
        // The filter runs from the header row down to the last data row, across all ten columns.
        QCOMPARE(sheet->value(s("autoFilter")).toString(), QStringLiteral("A2:J5"));

        // A knock-out phase has no group column; an empty plan has title and header only.
        const auto phase2 = readXlsxSheet(
            exportExcelList(ExportListKind::Spielplan, {tdb.db(), 1, kTournament, entry(1, 2, false, false)}, dir.path(),
                            kNow, progress),
            &error);
        QVERIFY2(phase2, qPrintable(error));
        QCOMPARE(row(*phase2, 1).at(0).toString(), QStringLiteral("Spielplan für Herren, Phase 2"));
        QCOMPARE(row(*phase2, 2).size(), 9);
        // This is the third export of this kind with the same stamp in the same folder. The
        // expected name ends in "-3", so earlier files are kept rather than overwritten.
        const QString emptyPath = exportExcelList(ExportListKind::Spielplan, {tdb.db(), 1, kTournament, entry(2, 0, false, false)},
                                                  dir.path(), kNow, progress);
        QCOMPARE(QFileInfo(emptyPath).fileName(), QStringLiteral("Spielplan_20261210-090000-3.xlsx"));
        const auto empty = readXlsxSheet(emptyPath, &error);
        QVERIFY2(empty, qPrintable(error));
        // An empty plan still writes its title and header rows, and nothing more.
        QCOMPARE(empty->value(s("rows")).toArray().size(), 2);
        QCOMPARE(row(*empty, 1).at(0).toString(), QStringLiteral("Spielplan für Damen"));
    }

    // The player and team lists as sheets.
    void playerAndTeamSheets()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedTournament(tdb.db());
        QTemporaryDir dir;
        NoProgress progress;
        QString error;
        const auto players = readXlsxSheet(exportExcelList(ExportListKind::Spielerliste,
                                                           {tdb.db(), 1, kTournament, entry(1)}, dir.path(), kNow, progress),
                                           &error);
        QVERIFY2(players, qPrintable(error));
        // The player sheet has 13 columns, and column H is headed "Spielstärke".
        QCOMPARE(row(*players, 2).size(), 13);
        QCOMPARE(row(*players, 2).at(7).toString(), QStringLiteral("Spielstärke"));
        QCOMPARE(row(*players, 3),
                 (QJsonArray{s("Müller"), s("Jonas"), s("2001-03-04 00:00:00"), s("TTC Süd €"), s("M"), s("ja"),
                             s("jm@example.org"), s("x"), s("x"), QJsonValue(), s("BV Süd"), QJsonValue(), s("DE")}));
        // Row 4 holds the class's second player by surname. bezahlt is not set, so the paid cell
        // reads "Nein".
        QCOMPARE(row(*players, 4).at(4).toString(), QStringLiteral("M"));
        QCOMPARE(row(*players, 4).at(5).toString(), QStringLiteral("Nein"));
        // C3 carries the format dd.mm.yyyy, and M4 checks the borders of the last column.
        QCOMPARE(look(*players, s("C3")).value(s("format")).toString(), QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(look(*players, s("M4")).value(s("borders")).toArray(), kThin);
        QCOMPARE(players->value(s("widths")).toObject().value(s("G")).toDouble(), 30 + 0.7109375);
        QCOMPARE(players->value(s("autoFilter")).toString(), QStringLiteral("A2:M4"));

        // The team sheet has 10 columns: name, club, four members, two reserves, two doubles. A
        // member stored as 0 and a double with one player both give empty cells.
        const auto teams = readXlsxSheet(exportExcelList(ExportListKind::Teamliste,
                                                         {tdb.db(), 1, kTournament, entry(3, 0, true)}, dir.path(), kNow,
                                                         progress),
                                         &error);
        QVERIFY2(teams, qPrintable(error));
        QCOMPARE(row(*teams, 1).at(0).toString(), QStringLiteral("Teamliste für Mannschaft"));
        QCOMPARE(row(*teams, 3), (QJsonArray{s("TTC Eins"), s("TTC"), s("Müller, Jonas"), QJsonValue(), QJsonValue(),
                                             s("Zander, Tim"), s("Adler, Anna"), QJsonValue(), s("Zander / Müller"),
                                             QJsonValue()}));
        QCOMPARE(look(*teams, s("J4")).value(s("borders")).toArray(), kThin);
        // Column I, the first doubles column, is 25 wide, and the filter covers both team rows.
        QCOMPARE(teams->value(s("widths")).toObject().value(s("I")).toDouble(), 25 + 0.7109375);
        QCOMPARE(teams->value(s("autoFilter")).toString(), QStringLiteral("A2:J4"));
    }

    // The group tables of a class with two group phases: each phase in one block,
    // at the rows the layout computes.
    void groupSheet()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedTournament(tdb.db());
        QTemporaryDir dir;
        NoProgress progress;
        QString error;
        const auto sheet = readXlsxSheet(exportExcelList(ExportListKind::GruppenTabellen,
                                                         {tdb.db(), 1, kTournament, entry(1)}, dir.path(), kNow, progress),
                                         &error);
        QVERIFY2(sheet, qPrintable(error));
        const QJsonArray header{s("Pos"), s("Spieler"), s("Spiele"), s("Sätze"), s("Punkte"), s("Bälle")};
        const QJsonArray rows = sheet->value(s("rows")).toArray();
        // The 16 rows traced: 1 title, 3 "Phase 1", 4 "Gruppe A", 5 header, 6–8 its three
        // positions, 9 "Gruppe B", 10 header, 11 its row, 13 "Phase 2", 14 "Gruppe A", 15 header,
        // 16 its row.
        QCOMPARE(rows.size(), 16);
        QCOMPARE(row(*sheet, 1).at(0).toString(), QStringLiteral("Tabellen/Gruppen für Herren"));
        QVERIFY(!look(*sheet, s("A1")).value(s("bold")).toBool());
        QCOMPARE(row(*sheet, 3).at(0).toString(), QStringLiteral("Phase 1"));
        QCOMPARE(look(*sheet, s("A3")).value(s("size")).toDouble(), 14.0);
        QCOMPARE(row(*sheet, 4).at(0).toString(), QStringLiteral("Gruppe A"));
        QCOMPARE(look(*sheet, s("A4")).value(s("size")).toDouble(), 12.0);
        QCOMPARE(first(row(*sheet, 5), 6), header);
        // Position 0 prints as 1. Sets, games and balls print as "won:lost" text, built from the
        // counts seedStanding stores.
        QCOMPARE(first(row(*sheet, 6), 6), (QJsonArray{1, s("Müller, Jonas"), 2, s("6:2"), s("2:0"), s("66:40")}));
        QCOMPARE(row(*sheet, 7).at(1).toString(), QStringLiteral("Zander, Tim"));
        QCOMPARE(row(*sheet, 9).at(0).toString(), QStringLiteral("Gruppe B"));
        QCOMPARE(row(*sheet, 11).at(1).toString(), QStringLiteral("Adler, Anna"));
        QCOMPARE(row(*sheet, 13).at(0).toString(), QStringLiteral("Phase 2"));
        QCOMPARE(row(*sheet, 14).at(0).toString(), QStringLiteral("Gruppe A"));
        QCOMPARE(first(row(*sheet, 15), 6), header);
        // The knock-out phase's row shows the 0 it was stored with as its match count.
        QCOMPARE(first(row(*sheet, 16), 3), (QJsonArray{1, s("Müller, Jonas"), 0}));
        QCOMPARE(look(*sheet, s("F15")).value(s("colour")).toString(), QStringLiteral("FFFFFF99"));
        QCOMPARE(look(*sheet, s("F16")).value(s("borders")).toArray(), kThin);
        const QJsonObject widths = sheet->value(s("widths")).toObject();
        // Only the name column B (30) and the points column E (7) widths are checked, each with
        // the same added constant.
        QCOMPARE(widths.value(s("B")).toDouble(), 30 + 0.7109375);
        QCOMPARE(widths.value(s("E")).toDouble(), 7 + 0.7109375);
    }

    // The PDF lists through the whole run: valid files with titles, umlauts and "€".
    void pdfLists()
    {
        TestDatabase tdb(Backend::SQLite);
        QVERIFY(tdb.ready());
        seedTournament(tdb.db());
        QTemporaryDir dir;
        // The ExportPDF folder does not exist beforehand, so exportPdfList must create it.
        const QString folder = dir.filePath(QStringLiteral("ExportPDF"));
        FixedClock clock(kNow);
        PdfListPages pages(&clock);
        NoProgress progress;
        // Each PDF kind has a file name fixed per kind and no time stamp. The same entry data as
        // in rows() must appear in the layout: the class and phase joined by "-", the birth date
        // as day.month.year, and team slots numbered "1.", "4.".
        const struct {
            ExportListKind kind;
            klassenwahlinfo info;
            const char* file;
            QStringList texts;
        } cases[] = {
            {ExportListKind::Spielerliste, entry(0, 0, true, false), "Spielerliste.pdf",
             {s("Turnier-Spielerliste"), s("Müller, Jonas"), s("TTC Süd €"), s("04.03.2001"), s("BV Süd"), s("WTTV")}},
            {ExportListKind::Spielplan, entry(1), "Spielplan.pdf",
             {s("Spielplan für Herren"), s("Herren-1"), s("3:1"), s("01.05.2026 10:15:00"), s("[02.05.2026 11:30:00]"),
              s("[ 14:00:00]")}},
            {ExportListKind::GruppenTabellen, entry(1), "GruppenTabellen.pdf",
             {s("Tabellen/Gruppen für Herren"), s("Phase 2"), s("Gruppe B"), s("Sätze"), s("Bälle"), s("66:40")}},
            {ExportListKind::Teamliste, entry(3, 0, true), "Teamliste.pdf",
             {s("Teamliste für Mannschaft"), s("1. Müller, Jonas"), s("4. Zander, Tim"), s("Zander / Müller")}},
        };
        // Every file must pass qpdf, have one page and contain the tournament name. Afterwards the
        // page builder's panel must hold no controls and the report no document, so each export
        // starts from an empty page.
        for (const auto& c : cases) {
            const QString path = exportPdfList(c.kind, {tdb.db(), 1, kTournament, c.info}, pages, folder, progress);
            QCOMPARE(path, QDir(folder).filePath(QLatin1String(c.file)));
            QCOMPARE(checkPdf(path), QString());
            const QStringList text = pdfPages(path);
            QCOMPARE(text.size(), 1);
            QVERIFY2(text[0].contains(kTournament), qPrintable(text[0]));
            for (const QString& t : c.texts)
                QVERIFY2(text[0].contains(t), qPrintable(t + QStringLiteral(" in ") + text[0]));
            QCOMPARE(pages.PRLayoutPanel1.ControlCount(), 0);
            QVERIFY(!pages.report.HasDoc());
        }
        // The lambda yields an empty array when the file cannot be opened, and the contains()
        // check below then fails.
        const QByteArray bytes = [&] {
            QFile f(QDir(folder).filePath(QStringLiteral("Spielplan.pdf")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The creation date written into the file is the fixed string checked here, not the value
        // of the clock.
        QVERIFY(bytes.contains("/CreationDate (D:20060909140454)"));
        // Match 2 is not played: no "0:0" of its own (times hold "30:00").
        static const QRegularExpression unplayed(QStringLiteral("(?<![\\d:])0:0(?![\\d:])"));
        QVERIFY(!pdfPages(QDir(folder).filePath(QStringLiteral("Spielplan.pdf")))[0].contains(unplayed));

        // An empty list: one page with the two titles and the headings.
        const QString empty = exportPdfList(ExportListKind::Spielplan, {tdb.db(), 1, kTournament, entry(2)}, pages,
                                            folder, progress);
        const QStringList text = pdfPages(empty);
        QCOMPARE(text.size(), 1);
        QVERIFY(text[0].contains(QStringLiteral("Spielplan für Damen")));
        QVERIFY(text[0].contains(QStringLiteral("Spielbeginn")));
    }

    // Page breaks: 28 player rows fill page 1, row 29 opens page 2 under the
    // headings; a full last page gets no page of headings alone; the team list
    // breaks too.
    void pdfPageBreaks()
    {
        QTemporaryDir dir;
        PdfListPages pages;
        NoProgress progress;
        ListRows<ExportPlayer> players{QStringLiteral("Turnier-Spielerliste"), {}};
        for (int n = 1; n <= 28; ++n)
            players.rows.push_back(player(n));
        // 28 rows exactly fill the first page, so no second page is made.
        QString path = pages.PDFSpielerliste(players, kTournament, dir.path(), progress);
        QCOMPARE(checkPdf(path), QString());
        QCOMPARE(pdfPages(path).size(), 1);

        players.rows.push_back(player(29));
        path = pages.PDFSpielerliste(players, kTournament, dir.path(), progress);
        const QList<Word> words = pageWords(path);
        const auto row28 = findWord(words, QStringLiteral("Spieler28,"));
        const auto row29 = findWord(words, QStringLiteral("Spieler29,"));
        QVERIFY(row28 && row29);
        QCOMPARE(row28->page, 1);
        QCOMPARE(row29->page, 2);
        // Labels stand 32 points inside the page: the headings at 10, row 29 at 24.
        double heading2 = -1;
        for (const Word& w : words) {
            if (w.page == 2 && w.text == QLatin1String("Nachname,"))
                heading2 = w.top;
            // Every word on page 2 is checked. Neither the list title nor the last word of the
            // tournament name may appear there.
            if (w.page == 2)
                QVERIFY2(w.text != QLatin1String("Turnier-Spielerliste") && w.text != QLatin1String("Köln"),
                         qPrintable(w.text));
        }
        // pdftotext tops are compared with a tolerance of 3 points. The headings expect 32 + 10,
        // and row 29 expects 32 + 24, right under them.
        QVERIFY(heading2 > 32 + 10 - 3 && heading2 < 32 + 10 + 3);
        QVERIFY2(row29->top > 32 + 24 - 3 && row29->top < 32 + 24 + 3, qPrintable(QString::number(row29->top)));
        QCOMPARE(pdfPages(path).size(), 2);

        // 30 teams of one line: 14 on page 1 (from 110 by 26), the rest on page 2.
        ListRows<ExportTeam> teams{QStringLiteral("Teamliste für Mannschaft"), {}};
        for (int n = 1; n <= 30; ++n)
            teams.rows.push_back(team(n));
        // Team 1 tests name shortening. With a long surname, the first name is cut to its first
        // letters plus ".", while "Anna" fits whole. Reserve 2 is set before reserve 1.
        teams.rows[0].spieler[0] = ExportMemberName{QStringLiteral("Langername-Mustermann"), QStringLiteral("Friedrich")};
        teams.rows[0].reserve[1] = ExportMemberName{QStringLiteral("Mustermann"), QStringLiteral("Annegret-Lu")};
        teams.rows[0].reserve[0] = ExportMemberName{QStringLiteral("Mustermann"), QStringLiteral("Anna")};
        path = pages.PDFTeamliste(teams, kTournament, dir.path(), progress);
        QCOMPARE(checkPdf(path), QString());
        const QStringList text = pdfPages(path);
        QCOMPARE(text.size(), 2);
        // Team 13 must be on page 1 and team 15 must not, while team 30 and the "Reservespieler"
        // heading appear on page 2.
        QVERIFY(text[0].contains(QStringLiteral("Team13")) && !text[0].contains(QStringLiteral("Team15")));
        QVERIFY(text[1].contains(QStringLiteral("Team30")) && text[1].contains(QStringLiteral("Reservespieler")));
        QVERIFY2(text[0].contains(QStringLiteral("1. Langername-Mustermann, Fr.")), qPrintable(text[0]));
        QVERIFY(text[0].contains(QStringLiteral("Mustermann, Anna")));
        QVERIFY(text[0].contains(QStringLiteral("Mustermann, An.")));
    }

    // Long texts in the lists (doubles pairs of two 30-character partners, a
    // club of 40, an email address, a class of 30, a team) are printed whole
    // where the page has room: columns of short texts keep what they need,
    // names take the rest, a pair takes a second line, then a text is set
    // smaller; only a text longer than the whole page is cut with "…". No
    // word lies over another or outside the panel, the tournament name of 61
    // characters stands whole within the page's margins.
    void pdfTextsWholeWhereThePageHasRoom()
    {
        QTemporaryDir dir;
        PdfListPages pages;
        NoProgress progress;
        const QString name = QStringLiteral("Internationale Offene Stadtmeisterschaft Gießen-Wetzlar 2026!");
        const QString pair = QStringLiteral("Falkenhausen-Weißenfels, Sören / Wolkenstein-Rödeneck, Quirinus");
        const QString pair2 = QStringLiteral("Ehrenbreitstein-Kowalski, Mila / Müller-Lüdenscheidt, Annegrete");
        const QString club = QStringLiteral("Tischtennisgemeinschaft Rot-Weiß Oberkirch");
        const QString email = QStringLiteral("hans-juergen.mueller-luedenscheidt@tischtennis-grossauheim.de");
        const QString klasse = QStringLiteral("Herren-Doppel Leistungsklasse");
        const QString teamname = QStringLiteral("TTG Rot-Weiß Oberkirchen-Süd 1921 III Jugend");
        // Longer than a whole landscape page even set smaller.
        const QString endless = QString(QStringLiteral("Tischtennisgemeinschaft ")).repeated(8).trimmed();

        // Both players are identical, with long names, club, email and association, so every long
        // column is filled on each row.
        ListRows<ExportPlayer> players{QStringLiteral("Turnier-Spielerliste"), {player(1), player(2)}};
        for (ExportPlayer& p : players.rows) {
            p.nachname = QStringLiteral("Ehrenbreitstein-Kowalski");
            p.vorname = QStringLiteral("Maximilian-Alexander");
            p.geb = QDate(1994, 5, 5);
            p.verein = club;
            p.mann = true;
            p.email = email;
            p.bverband = QStringLiteral("Kreis Ortenau-Offenburg-Lahr");
        }

        // All cases below are exported before any is checked. This separate folder keeps the
        // endless-club list apart from the first player list in dir.
        QTemporaryDir otherDir;
        ListRows<ExportPlayer> endlessClub = players;
        endlessClub.rows[1].verein = endless;

        ListRows<ExportMatch> matches{QStringLiteral("Spielplan für ") + klasse, {}};
        // 30 matches whose sides alternate between the two long pairs. Match numbers run 117 to
        // 146. The start has two-digit fields everywhere, so the time text is as long as it gets.
        for (int i = 0; i < 30; ++i) {
            ExportMatch m;
            m.kbezeichnung = klasse;
            m.phase = 1;
            m.spielnummer = 117 + i;
            m.spieler1 = i % 2 ? pair : pair2;
            m.spieler2 = i % 2 ? pair2 : pair;
            m.ergebnis = QStringLiteral("3:2");
            m.an_platte = QStringLiteral("12");
            m.gruppe = 3;
            m.spielstart = QDateTime(QDate(2026, 5, 5), QTime(23, 59, 59));
            matches.rows.push_back(m);
        }

        ListRows<ExportTeam> teams{QStringLiteral("Teamliste für Mannschaft"), {team(1)}};
        teams.rows[0].teamname = teamname;
        teams.rows[0].verein = club;
        for (auto& member : teams.rows[0].spieler)
            member = ExportMemberName{QStringLiteral("Ehrenbreitstein-Kowalski"), QStringLiteral("Maximilian")};
        for (auto& member : teams.rows[0].reserve)
            member = ExportMemberName{QStringLiteral("Falkenhausen-Weißenfels"), QStringLiteral("Sören")};
        // The first double is two long surnames. The team list must print them joined by " / "
        // without cutting.
        teams.rows[0].doppel[0] = std::pair(QStringLiteral("Ehrenbreitstein-Kowalski"), QStringLiteral("Falkenhausen-Weißenfels"));

        ListRows<ExportStanding> standings{QStringLiteral("Tabellen/Gruppen für ") + klasse, {}};
        for (int pos = 0; pos < 6; ++pos)
            standings.rows.push_back(ExportStanding{1, 0, pos, pos % 2 ? pair : pair2, 5, 15, 2, 3, 2, 199, 170});

        // `right` is the panel width each word's right edge is checked against: 734 for the first
        // three lists, 530 for the group tables.
        const struct {
            QString path;
            int right; // of the panel
            QStringList whole;
            QStringList cut;
        } cases[] = {
            {pages.PDFSpielerliste(players, name, dir.path(), progress), 734,
             {s("Ehrenbreitstein-Kowalski, Maximilian-Alexander"), club, email, s("Kreis Ortenau-Offenburg-Lahr")},
             {}},
            {pages.PDFSpielplan(matches, name, dir.path(), progress), 734, {klasse + s("-1"), pair, pair2}, {}},
            {pages.PDFTeamliste(teams, name, dir.path(), progress), 734,
             {teamname, club, s("1. Ehrenbreitstein-Kowalski, Ma."), s("Falkenhausen-Weißenfels, Sö."),
              s("Ehrenbreitstein-Kowalski / Falkenhausen-Weißenfels")},
             {}},
            {pages.PDFGruppenTabellen(standings, name, dir.path(), progress), 530, {pair, pair2, s("199:170")}, {}},
            // A club longer than the page: the clubs of its column are cut,
            // nothing else.
            {pages.PDFSpielerliste(endlessClub, name, otherDir.path(), progress), 734,
             {email, s("Kreis Ortenau-Offenburg-Lahr")}, {endless, club}},
        };
        for (const auto& c : cases) {
            QCOMPARE(checkPdf(c.path), QString());
            // The support helpers report every pair of overlapping words, and the list is printed
            // when it is not empty.
            const QList<test::PdfWord> read = test::pdfWords(c.path);
            const QStringList overlaps = test::overlappingWords(read);
            QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
            const QList<Word> words = pageWords(c.path);
            QStringList shown;
            QStringList cut;
            for (const Word& w : words) {
                // Each word must lie inside the panel, from kPanel to kPanel + right, with half a
                // point of slack. Words ending in "…" (U+2026) count as cut, and all others as
                // shown.
                QVERIFY2(w.left >= kPanel - 0.5 && w.right <= kPanel + c.right + 0.5,
                         qPrintable(QStringLiteral("%1 at %2..%3").arg(w.text).arg(w.left).arg(w.right)));
                (w.text.endsWith(QChar(0x2026)) ? cut : shown) << w.text;
            }
            // The tournament's name whole, every word of the long texts read
            // whole (a pair on one line or two), and only the texts named cut.
            for (const QString& text : QStringList{name} + c.whole)
                for (const QString& word : text.split(u' '))
                    QVERIFY2(shown.contains(word), qPrintable(word + QStringLiteral(" of ") + text + QStringLiteral(" in ") +
                                                             shown.join(u' ')));
            // Only the number of cut words is compared. For the endless case it is two, the clubs
            // of both rows, and for every other case zero.
            QCOMPARE(cut.size(), c.cut.size());
        }
        // The pairs of the match plan stand on two lines, and rows of two
        // lines break as rows of one: 14 on the first page (from 114 by 26
        // while the position is not past 470), the other 16 on the second.
        const QStringList text = pdfPages(cases[1].path);
        // The pair breaks after its " /", so the second name starts a new line. Match 130, the
        // 14th, is the last on page 1, and 131 moves to page 2.
        QVERIFY2(text[0].contains(QStringLiteral("Falkenhausen-Weißenfels, Sören /")), qPrintable(text[0]));
        QCOMPARE(text.size(), 2);
        QVERIFY(text[0].contains(QStringLiteral("130")) && !text[0].contains(QStringLiteral("131")));
    }

    // Group tables break before a group that starts below 650.
    void pdfGroupBreaks()
    {
        QTemporaryDir dir;
        PdfListPages pages;
        NoProgress progress;
        ListRows<ExportStanding> list{QStringLiteral("Tabellen/Gruppen für Herren"), {}};
        // Eight groups of four rows in one phase, named G<group>P<position> so each row is a
        // unique word.
        for (int gid = 0; gid < 8; ++gid) {
            for (int pos = 0; pos < 4; ++pos)
                list.rows.push_back(ExportStanding{1, gid, pos, QStringLiteral("G%1P%2").arg(gid).arg(pos)});
        }
        const QString path = pages.PDFGruppenTabellen(list, kTournament, dir.path(), progress);
        QCOMPARE(checkPdf(path), QString());
        const QList<Word> words = pageWords(path);
        // Phase at 100, group A at 131, its headings at 151, its first row at 164;
        // each group takes 26 + 20 + 13 + 3 x 13 = 98: group F starts at 621, G would at 719.
        QVERIFY(std::abs(findWord(words, QStringLiteral("G0P0"))->top - (32 + 164)) < 3);
        QCOMPARE(findWord(words, QStringLiteral("G5P3"))->page, 1);
        const auto g6 = findWord(words, QStringLiteral("G6P0"));
        QCOMPARE(g6->page, 2);
        // On page 2, group G starts at 16, its headings 20 lower and its first row 13 below them,
        // plus the 32-point margin.
        QVERIFY(std::abs(g6->top - (32 + 16 + 20 + 13)) < 3);
    }

    // The dialog: a sheet and a PDF file made and opened, the bar back at 0,
    // the dialog enabled; another caption does nothing.
    void dialogExports()
    {
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        // The caption "Excel-Export" makes the link click write a sheet. The file goes into
        // ExportExcel in the program folder and is opened through the fake runner.
        desk.show(QStringLiteral("Excel-Export"));
        desk.choose(QStringLiteral("Herren (Einzel)"));
        QTest::mouseClick(desk.form.ExportTyp_Spieler, Qt::LeftButton);
        QCOMPARE(desk.fake.runner.opened.size(), 1);
        const QString sheet = desk.fake.runner.opened[0].toLocalFile();
        QCOMPARE(sheet, desk.folder.file(QStringLiteral("ExportExcel/Spielerliste_20261210-090000.xlsx")));
        QVERIFY(QFileInfo::exists(sheet));
        // After the export the progress bar is back at 0 and the form is enabled and visible
        // again.
        QCOMPARE(desk.form.ExportProgress->value(), 0);
        QVERIFY(desk.form.isEnabled());
        QVERIFY(desk.form.isVisible());

        // Only the caption changes, and PDF output follows it. The slot is called directly,
        // without a mouse click.
        desk.form.setWindowTitle(QStringLiteral("PDF-Export"));
        desk.choose(QStringLiteral("Herren (Einzel) / Phase1-Gruppen"));
        desk.form.ExportTyp_GruppenClick();
        QCOMPARE(desk.fake.runner.opened.size(), 2);
        QCOMPARE(desk.fake.runner.opened[1].toLocalFile(), desk.folder.file(QStringLiteral("ExportPDF/GruppenTabellen.pdf")));
        QCOMPARE(desk.form.ExportProgress->value(), 0);

        // The group link of a knock-out phase is off and a click on it does nothing.
        desk.choose(QStringLiteral("Herren (Einzel) / Phase2-KO"));
        // QTest::mouseClick on a disabled button emits no clicked signal, so no file is added.
        QVERIFY(!desk.form.ExportTyp_Gruppen->isEnabled());
        QTest::mouseClick(desk.form.ExportTyp_Gruppen, Qt::LeftButton);
        QCOMPARE(desk.fake.runner.opened.size(), 2);

        // A caption that is neither "Excel-Export" nor "PDF-Export" makes the click do nothing,
        // and the form stays enabled.
        desk.form.setWindowTitle(QStringLiteral("Export"));
        desk.form.ExportTyp_SpielplanClick();
        QCOMPARE(desk.fake.runner.opened.size(), 2);
        QVERIFY(desk.form.isEnabled());
        QVERIFY(desk.fake.prompter.verify());
    }

    // A PDF that cannot be written: the error with its reason, the previous file
    // kept, the bar at 0; an output folder that cannot be made names the folder.
    void dialogFailures()
    {
        ExportDesk desk;
        QVERIFY(desk.tdb.ready());
        desk.show(QStringLiteral("PDF-Export"));
        // An older file sits where the plan PDF goes. Its content is compared after the failed
        // export.
        QVERIFY(desk.folder.write(QStringLiteral("ExportPDF/Spielplan.pdf"), "previous"));
        {
            // The folder is made read-only for the length of this block. The test is skipped where
            // the platform cannot do that.
            ReadOnly readOnly(desk.folder.file(QStringLiteral("ExportPDF")));
            if (!readOnly.ready())
                QSKIP("no read-only folder here");
            // Only the start of the message is fixed: kFailed, then "\r", then the reason.
            desk.fake.prompter.expectPrefix(PromptKind::Error, TExportNewForm::kFailed + QLatin1Char('\r'));
            desk.form.ExportTyp_SpielplanClick();
            QVERIFY(desk.fake.prompter.verify());
        }
        // The failed write leaves the older file untouched. The bar is at 0, the form is enabled
        // and nothing was opened.
        QCOMPARE(desk.folder.read(QStringLiteral("ExportPDF/Spielplan.pdf")), QByteArray("previous"));
        QCOMPARE(desk.form.ExportProgress->value(), 0);
        QVERIFY(desk.form.isEnabled());
        QVERIFY(desk.fake.runner.opened.isEmpty());
        QCOMPARE(desk.pages.PRLayoutPanel1.ControlCount(), 0);

        // A plain file now takes the folder's name, so the folder cannot be created. The message
        // must name it with native separators.
        QVERIFY(QDir(desk.folder.file(QStringLiteral("ExportPDF"))).removeRecursively());
        QVERIFY(desk.folder.write(QStringLiteral("ExportPDF"), "a file"));
        desk.fake.prompter.expect(PromptKind::Error,
                                  TExportNewForm::kFailed +
                                      QStringLiteral("\rDas AusgabeVerzeichnis konnte nicht erstellt werden:\r") +
                                      QDir::toNativeSeparators(desk.folder.file(QStringLiteral("ExportPDF"))));
        desk.form.ExportTyp_SpielerClick();
        QVERIFY(desk.fake.prompter.verify());
        QCOMPARE(desk.form.ExportProgress->value(), 0);
        // After this failure too, the panel holds no controls and the report has no document.
        QCOMPARE(desk.pages.PRLayoutPanel1.ControlCount(), 0);
        QVERIFY(!desk.pages.report.HasDoc());
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the moc output included below supplies
// its meta-object code.
QTEST_MAIN(TestListExports)
#include "test_list_exports.moc"
