// Recording results as the desk records them: "Spiel beendet" through the
// result recorder onto the real plan panel (Tspielplaene on a PlanPanel with
// the class open, its groups ranked as the program ranks them), on SQLite and,
// with the variables ./test exports for its server, on PostgreSQL. Classes:
// single knock-outs of 16, 48 (byes in the first round) and 128 entrants, and
// classes of 8, 16 and 32 groups of 4 whose two best go on into a knock-out
// (standings, group ends with their redraw and the phase end included). Every
// result is recorded in order; before each, outside the timing, the match is
// started as another desk starts it and the plan shows it running. Timed: the
// recording with its transaction, what the plan panel does after it (pools,
// slot labels, standings or redraw, the states rebuilt) until the window shows
// it: what it tore down deleted, the layouts and repaints it posted done.
// Printed beside each row: the desk's time until the repaint begins.
//
// The floor: the rows each result changed in Spielplan, Tabellen and Gruppen
// (found by comparing them before and after it, outside the timing) written by
// key as plain UPDATEs in one transaction on a twin database, on a server sent
// together in one round trip with the BEGIN and the COMMIT, as the desk sends
// its writes. The desk and the floor alternate, result by result; a run
// records every result of the class, and its ratio is the desk's time over
// all its results against the floor's. The ratio is the median of five runs,
// each on a class drawn anew; group and knock-out results apart. Goal: within
// 3x.
//
// SQLite runs twice: with its files in the temporary folder (on disk, where
// each commit waits for the disk's sync, desk and floor alike) and in a twin
// folder in memory-backed storage (/dev/shm where it exists), as on a desk
// with a fast SSD, where a commit costs next to nothing and the desk's own
// work shows.
#include "untilshown.h"

#include "planfixture.h"
#include "planlinks.h"

#include "data/sql.h"
#include "data/transaction.h"
#include "data/matchrecords.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "plans/planpanel.h"
#include "plans/tspielplaene.h"
#include "results/resultrecorder.h"
#include "results/standings.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <optional>
#include <vector>
#include <cstdio>

using namespace bw;
using namespace bw::test;

namespace {

using Steady = std::chrono::steady_clock;

// The rows of a table of the class, by key, each column as a variant.
using Rows = QMap<QString, QVariantMap>;

Rows rowsOf(const QSqlDatabase& db, const QString& table, const QStringList& key, int kid)
{
    Rows rows;
    QSqlQuery q = execute(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE KID=:k"), {{"k", kid}});
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
        QStringList id;
        for (const QString& column : key)
            id << row.value(column).toString();
        rows.insert(id.join(u' '), row);
    }
    return rows;
}

struct Table {
    QString name;
    QStringList key; // lower case
};
const Table kTables[] = {{QStringLiteral("Spielplan"), {QStringLiteral("spielnummer")}},
                         {QStringLiteral("Tabellen"), {QStringLiteral("gid"), QStringLiteral("sid")}},
                         {QStringLiteral("Gruppen"), {QStringLiteral("gid"), QStringLiteral("pos")}}};

// One plain UPDATE per changed row, of its changed columns, by key.
QList<Statement> changedRows(const Table& table, const Rows& before, const Rows& after, int kid)
{
    QList<Statement> writes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QVariantMap& old = before.value(it.key());
        QStringList sets;
        SqlParams params{{"k", kid}};
        for (auto c = it->cbegin(); c != it->cend(); ++c) {
            if (c.value() == old.value(c.key()))
                continue;
            sets << c.key() + QStringLiteral("=:v_") + c.key();
            params.insert(QStringLiteral("v_") + c.key(), c.value());
        }
        if (sets.isEmpty())
            continue;
        QStringList where{QStringLiteral("KID=:k")};
        for (const QString& column : table.key) {
            where << column + QStringLiteral("=:w_") + column;
            params.insert(QStringLiteral("w_") + column, it->value(column));
        }
        writes.append({QStringLiteral("UPDATE ") + table.name + QStringLiteral(" SET ") + sets.join(u',') +
                           QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                       params});
    }
    return writes;
}

// The next match between two known entrants that is not finished.
int nextPlayable(const QSqlDatabase& db, int kid)
{
    for (const MatchSlots& m : readMatchSlots(db, kid)) {
        if (m.siegerSID == -1 && m.sides[0].id > 0 && m.sides[1].id > 0)
            return m.spielnummer;
    }
    return 0;
}

// The result of match n, its sets agreeing with it: 3:1 for the first side,
// every third match 1:3 with the same sets seen from the other side.
void enterResult(ResultEntry& entry, int n)
{
    const bool firstWins = n % 3 != 0;
    entry.ergebnis = firstWins ? QStringLiteral("3:1") : QStringLiteral("1:3");
    const QString sign = firstWins ? QStringLiteral("+") : QStringLiteral("-");
    const QString other = firstWins ? QStringLiteral("-") : QStringLiteral("+");
    entry.saetze = {sign + QStringLiteral("5"), other + QStringLiteral("8"), sign + QStringLiteral("11"),
                    sign + QStringLiteral("3")};
}

using timing::drainEvents;

constexpr int kRuns = 5;

struct Sum {
    std::chrono::nanoseconds desk{0}, floor{0};
    std::chrono::nanoseconds beforeRepaint{0}; // of the desk's, until the plan's repaint
    int results = 0;
};
struct Sums {
    Sum group, knockOut;
};

// A class of the benchmark: its name, its phases, its entrants.
struct ClassCase {
    QString name;
    QList<PhaseSettings> phases;
    int entrants = 0;

    bool hasGroups() const { return phases.size() > 1; }
    // The rows it reports: the knock-out alone, or its group and its knock-out results.
    QByteArray row(bool groupResults) const
    {
        if (!hasGroups())
            return name.toUtf8();
        return QStringLiteral("%1, %2 results").arg(name, groupResults ? s("group") : s("knock-out")).toUtf8();
    }
};

QList<ClassCase> classCases()
{
    QList<ClassCase> cases;
    for (int entrants : {16, 48, 128})
        cases.append({QStringLiteral("knock-out of %1").arg(entrants), {knockOut()}, entrants});
    for (int groups : {8, 16, 32})
        cases.append({QStringLiteral("%1 groups of 4").arg(groups), {groupPhase(groups, 4, 2), knockOut()}, 4 * groups});
    return cases;
}

// Every result of a class drawn anew, the desk and the floor alternating;
// nothing when the databases could not be made.
std::optional<Sums> recordOnce(Backend backend, const char* backendName, const ClassCase& c)
{
    TestDatabase deskDb(backend);
    TestDatabase floorDb(backend);
    if (!timing::ready(deskDb, backendName) || !timing::ready(floorDb, backendName))
        return std::nullopt;
    const QSqlDatabase db = deskDb.db();
    const QSqlDatabase twin = floorDb.db();
    const int kid = drawnClass(db, c.name, c.phases, c.entrants);
    drawnClass(twin, c.name, c.phases, c.entrants);

    NoBoxes boxes;
    KeepTies ties;
    FixedClock clock(QDateTime(QDate(2026, 6, 6), QTime(10, 0)));
    QTimer reminders;
    PlanPanel panel(nullptr);
    Tspielplaene spielplaene(nullptr);
    PlanLinks links = planLinks(boxes, [&] { return db; }, &reminders);
    links.tabelleRechnen = [&](int k, int first, int count, const KnownOfGroups& known) {
        return Tabelle_Rechnen(db, k, first, count, known);
    };
    spielplaene.attach(&panel, links);
    panel.resize(1000, 700);
    panel.show();
    spielplaene.openClass(kPlanTid, c.name + QStringLiteral(" (Einzel)"));
    ResultRecorder recorder({.prompter = boxes,
                             .clock = clock,
                             .database = [&] { return db; },
                             .tid = [] { return kPlanTid; },
                             .tieResolver = ties,
                             .plan = spielplaene});

    Sums sums;
    for (int n; (n = nextPlayable(db, kid)) != 0;) {
        for (const QSqlDatabase& d : {db, twin})
            execute(d, QStringLiteral("UPDATE Spielplan SET begonnen=1, an_platte='T1' WHERE KID=:k AND spielnummer=:n"),
                    {{"k", kid}, {"n", n}});
        spielplaene.rebuildStates(kid);
        drainEvents();
        QList<Rows> before;
        for (const Table& table : kTables)
            before.append(rowsOf(db, table.name, table.key, kid));
        const QVariant gruppe = before[0].value(QString::number(n)).value("gruppe");
        ResultEntry entry;
        entry.kid = kid;
        entry.spielnummer = n;
        entry.gruppe = gruppe.isNull() ? -1 : gruppe.toInt();
        enterResult(entry, n);
        Sum& sum = entry.gruppe >= 0 ? sums.group : sums.knockOut;
        const auto start = Steady::now();
        if (!recorder.spielBeendet(entry, false, [] {}))
            qFatal("match %d not recorded", n);
        sum.beforeRepaint += Steady::now() - start;
        drainEvents();
        sum.desk += Steady::now() - start;
        ++sum.results;

        QList<Statement> writes;
        for (size_t t = 0; t < std::size(kTables); ++t)
            writes += changedRows(kTables[t], before[t], rowsOf(db, kTables[t].name, kTables[t].key, kid), kid);
        const auto floorStart = Steady::now();
        {
            Transaction transaction(twin);
            executeAll(twin, writes);
            transaction.commit();
        }
        sum.floor += Steady::now() - floorStart;
    }
    return sums;
}

double perResultMs(std::chrono::nanoseconds total, int results)
{
    return std::chrono::duration<double, std::milli>(total).count() / results;
}

void record(Backend backend, const char* backendName, const ClassCase& c)
{
    std::vector<Sums> runs;
    for (int run = 0; run < kRuns; ++run) {
        std::optional<Sums> sums = recordOnce(backend, backendName, c);
        if (!sums)
            return;
        runs.push_back(*sums);
    }
    for (const bool groupResults : {true, false}) {
        if (groupResults && !c.hasGroups())
            continue;
        std::vector<double> desk, beforeRepaint, floor, ratios;
        int results = 0;
        for (const Sums& sums : runs) {
            const Sum& sum = groupResults ? sums.group : sums.knockOut;
            results = sum.results;
            if (results == 0)
                break;
            desk.push_back(perResultMs(sum.desk, sum.results));
            beforeRepaint.push_back(perResultMs(sum.beforeRepaint, sum.results));
            floor.push_back(perResultMs(sum.floor, sum.results));
            ratios.push_back(desk.back() / floor.back());
        }
        const QByteArray what = c.row(groupResults);
        if (results == 0) {
            timing::missed(what.constData(), backendName, "the class had no such result");
            continue;
        }
        // What the plan's repaint leaves of the desk's time: the recording
        // with its reads and the plan's states, pools and labels.
        std::printf("%-15s %-32s %3d results: %.3f ms per result (%.3f ms before the repaint), floor %.3f ms "
                    "(medians of %d runs)\n",
                    backendName, what.constData(), results, timing::median(desk), timing::median(beforeRepaint),
                    timing::median(floor), kRuns);
        timing::report(what.constData(), backendName, timing::median(ratios), timing::atMost(3));
    }
}

// The SQLite rows in memory-backed storage.
constexpr const char* kSqliteInMemory = "SQLite /dev/shm";
constexpr const char* kMemoryStorage = "/dev/shm";

// The test databases of SQLite made in a twin of the temporary folder in
// memory-backed storage while it lives (QTemporaryDir makes them under
// TMPDIR); not ready where there is none.
class MemoryBackedFolder {
public:
    MemoryBackedFolder()
    {
        if (!QDir(QString::fromLatin1(kMemoryStorage)).exists())
            return;
        m_dir.emplace(QString::fromLatin1(kMemoryStorage) + QStringLiteral("/brackwell-bench-XXXXXX"));
        if (!m_dir->isValid())
            return;
        m_old = qgetenv("TMPDIR");
        m_hadOld = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir->path()));
    }
    ~MemoryBackedFolder()
    {
        if (!ready())
            return;
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    MemoryBackedFolder(const MemoryBackedFolder&) = delete;
    MemoryBackedFolder& operator=(const MemoryBackedFolder&) = delete;

    bool ready() const { return m_dir && m_dir->isValid(); }

private:
    std::optional<QTemporaryDir> m_dir;
    QByteArray m_old;
    bool m_hadOld = false;
};

} // namespace

int main(int argc, char** argv)
{
    timing::setUpLikeTests();
    QApplication app(argc, argv);
    for (const ClassCase& c : classCases()) {
        for (const bool groupResults : {true, false}) {
            if (groupResults && !c.hasGroups())
                continue;
            const QByteArray row = c.row(groupResults);
            timing::stateOnEachBackend(row.constData(), timing::atMost(3));
            timing::state(row.constData(), kSqliteInMemory, timing::atMost(3));
        }
    }
    timing::forEachBackend([](Backend backend, const char* name) {
        for (const ClassCase& c : classCases())
            record(backend, name, c);
        if (backend != Backend::SQLite)
            return;
        const MemoryBackedFolder memory;
        if (!memory.ready()) {
            timing::missed("*", kSqliteInMemory, "no memory-backed storage (/dev/shm) to make the files in");
            return;
        }
        for (const ClassCase& c : classCases())
            record(backend, kSqliteInMemory, c);
    });
    return 0;
}
