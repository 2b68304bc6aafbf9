/*
 * Reads players from another tournament database, keeps the staging rows of a returned
 * registration form, and writes chosen import entries into the open tournament. SourceDatabase
 * checks the file's tables once when it opens and remembers which optional player columns exist;
 * players() then selects a literal NULL in place of a missing column, so every row has the same
 * shape. importPlayers takes the tournament's share lock, the next player key and the present
 * names first, then inserts the entries in order inside one transaction. Form entries also get
 * class entries and, outside singles, open partner rows.
 */
#include "data/importrecords.h"

#include "data/classkind.h"
#include "data/concurrency.h"
#include "data/dbvalue.h"
#include "data/keys.h"
#include "data/playerrecords.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "platform/germantext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace bw {

QString ImportItem::text() const
{
    return displayName(nachname, vorname);
}

// ---------------------------------------------------------------- source database

SourceDatabase::SourceDatabase(const QString& path)
    : m_connection(openSqliteReadOnly(path, uniqueConnectionName(QStringLiteral("importsource"))))
{
    // Each lowered column list lets a check ignore the case of the file's column names; an empty
    // list is taken to mean the table is missing.
    const QSqlDatabase db = m_connection.db();
    auto require = [&db](const QString& table, const QStringList& columns) {
        QStringList live = liveColumns(db, table);
        for (QString& name : live)
            name = name.toLower();
        if (live.isEmpty())
            throw AppError(QStringLiteral("Die Datei ist keine Turnierdatenbank: die Tabelle %1 fehlt.").arg(table));
        for (const QString& column : columns)
            if (!live.contains(column.toLower()))
                throw AppError(QStringLiteral("Die Datei ist keine Turnierdatenbank: der Tabelle %1 fehlt die Spalte %2.")
                                   .arg(table, column));
        // The lowered list is returned so that the constructor can test for optional columns with
        // lowercase names.
        return live;
    };
    // Only the check matters here; the tournament table's columns are not needed later.
    require(s("Turnierdaten"), {s("TID"), s("turniername")});
    const QStringList players =
        require(s("Spielerdaten"), {s("TID"), s("SID"), s("nachname"), s("vorname"), s("verein"), s("geb"),
                                    s("kverband"), s("bverband"), s("lverband"), s("land"), s("mann"), s("frau")});
    // These flags are set once here, and players() reads them to decide whether to select the
    // column or a literal NULL.
    m_hasStrength = players.contains(s("spielstaerke"));
    m_hasEmail = players.contains(s("email"));
}

namespace {

// A text of the other database, which may be any file: cut after
// kMaxImportText characters as the sheet's cells are.
QString sourceText(const QVariant& value)
{
    // Shorter texts pass unchanged; a Null value gives an empty text.
    return value.toString().left(kMaxImportText);
}

} // namespace

QList<SourceTournament> SourceDatabase::tournaments() const
{
    QList<SourceTournament> list;
    QSqlQuery q = execute(m_connection.db(), s("SELECT TID, turniername FROM Turnierdaten"));
    while (q.next())
        list.append({q.value(0).toInt(), sourceText(q.value(1))});
    return list;
}

QList<ImportItem> SourceDatabase::players(int tid) const
{
    // Selecting NULL keeps spielstaerke and email at positions 4 and 5 whether or not the file has
    // them, and sourceText turns that Null into an empty text.
    const QString strength = m_hasStrength ? s("spielstaerke") : s("NULL");
    const QString email = m_hasEmail ? s("email") : s("NULL");
    QSqlQuery q = execute(m_connection.db(),
                          s("SELECT SID, nachname, vorname, verein, %1, %2, geb, mann, frau, kverband, lverband, "
                            "bverband, land FROM Spielerdaten WHERE TID=:tid ORDER BY SID")
                              .arg(strength, email),
                          {{s("tid"), tid}});
    QList<ImportItem> items;
    while (q.next()) {
        ImportItem item;
        item.id = q.value(0).toInt();
        item.nachname = sourceText(q.value(1));
        item.vorname = sourceText(q.value(2));
        item.verein = sourceText(q.value(3));
        item.spielstaerke = sourceText(q.value(4));
        item.email = sourceText(q.value(5));
        // A missing or unreadable date leaves geb empty rather than holding an invalid date's
        // text.
        const QDate geb = readDate(q.value(6));
        item.geb = geb.isValid() ? german::formatDate(geb) : QString();
        // A Null flag reads as 0 and so as false.
        item.mann = q.value(7).toInt() != 0;
        item.frau = q.value(8).toInt() != 0;
        item.kverband = sourceText(q.value(9));
        item.lverband = sourceText(q.value(10));
        item.bverband = sourceText(q.value(11));
        item.land = sourceText(q.value(12));
        items.append(item);
    }
    return items;
}

// ---------------------------------------------------------------- staging table

void replaceStagingRows(const QSqlDatabase& db, const QList<StagingRow>& rows)
{
    // The delete and every insert share one transaction, so a failing insert does not leave the
    // table half replaced.
    inTransaction(db, [&] {
        execute(db, s("DELETE FROM Import"));
        // The VALUES list is positional: nachname, vorname, KID, verein and klassen must match the
        // table's column order.
        for (const StagingRow& row : rows)
            execute(db, s("INSERT INTO Import VALUES (:d1,:d2,:d3,:d4,:d5)"),
                    {{s("d1"), row.nachname}, {s("d2"), row.vorname}, {s("d3"), row.kid}, {s("d4"), row.verein},
                     {s("d5"), row.klassen}});
    });
}

QList<StagingRow> stagingRows(const QSqlDatabase& db)
{
    QList<StagingRow> rows;
    // No ORDER BY: the rows come in whatever order the database returns them.
    QSqlQuery q = execute(db, s("SELECT nachname, vorname, KID, verein, klassen FROM Import"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                     q.value(4).toString()});
    return rows;
}

// ---------------------------------------------------------------- writing

namespace {

QVariant nullInt()
{
    // A typed Null, so the bound parameter still carries the int column's type.
    return QVariant(QMetaType::fromType<int>());
}

// A text as stored: an empty one as "", never Null.
QString stored(const QString& text)
{
    // isNull, not isEmpty: only a null QString is replaced, and it becomes an empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

// The values of a new player row, his keys aside.
SqlParams playerParams(const ImportItem& item)
{
    // An empty or unparsable date becomes nullopt, and the row then gets a typed Null date.
    const std::optional<QDate> geb = item.geb.isEmpty() ? std::nullopt : german::parseDate(item.geb);
    return {
        {s("nachname"), stored(item.nachname)},
        {s("vorname"), stored(item.vorname)},
        {s("verein"), stored(item.verein)},
        {s("geb"), geb ? QVariant(*geb) : QVariant(QMetaType::fromType<QDate>())},
        {s("nummer"), nullInt()},
        {s("kverband"), stored(item.kverband)},
        {s("bverband"), stored(item.bverband)},
        {s("lverband"), stored(item.lverband)},
        {s("land"), stored(item.land)},
        {s("zubezahlen"), QVariant(QMetaType::fromType<double>())},
        {s("bezahlt"), false},
        {s("angemeldet"), false},
        {s("mann"), item.mann},
        {s("frau"), item.frau},
        {s("spklasse"), stored(item.spielklasse)},
        {s("spielstaerke"), stored(item.spielstaerke)},
        {s("email"), stored(item.email)},
    };
}

using Name = std::pair<QString, QString>;

// The names of the tournament's players, read under the table lock.
QSet<Name> presentNames(const QSqlDatabase& db, int tid)
{
    // The set collapses repeated names, and insertion order plays no part in the lookups later.
    QSet<Name> names;
    QSqlQuery q = execute(db, s("SELECT nachname, vorname FROM Spielerdaten WHERE TID=:tid"), {{s("tid"), tid}});
    while (q.next())
        names.insert({q.value(0).toString(), q.value(1).toString()});
    return names;
}

// The kinds of the tournament's classes that the entries name, each row
// locked for share in key order.
QHash<int, ClassKind> namedClasses(const QSqlDatabase& db, int tid, const QList<ImportItem>& items)
{
    QList<int> named;
    for (const ImportItem& item : items)
        if (item.fromForm())
            named += item.classIds;
    // Sorting and removing duplicates gives ascending, distinct keys, so every class row is locked
    // once and in key order; for example, [5, 3, 5] becomes [3, 5].
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    QHash<int, ClassKind> kinds;
    for (int kid : named) {
        // A class whose row cannot be locked is left out of the map, and importPlayers then
        // reports it as unknown.
        if (!lockRow(db, s("Turnierklassen"), kid, RowLock::Share))
            continue;
        // The TID condition keeps out a class of another tournament, which then counts as unknown
        // too.
        QSqlQuery q = execute(db, s("SELECT system FROM Turnierklassen WHERE KID=:kid AND TID=:tid"),
                              {{s("kid"), kid}, {s("tid"), tid}});
        if (q.next())
            kinds.insert(kid, classKindOf(q.value(0)).value_or(ClassKind::Einzel));
    }
    return kinds;
}

} // namespace

ImportOutcome importPlayers(const QSqlDatabase& db, int tid, const QList<ImportItem>& items,
                            const std::function<void(int)>& progress)
{
    // The statements are prepared once and bound with the values that every row shares; each exec
    // adds only the keys of that row.
    PreparedStatement playerInsert(db, positionalInsert(s("Spielerdaten")));
    PreparedStatement entryInsert(db, s("INSERT INTO Spieler_im_turnier VALUES (:tid,:kid,:sid,:gemeldet)"));
    PreparedStatement pairInsert(db, s("INSERT INTO Doppelpartner VALUES (:kid,:sid,:partner,:mannschaft)"));
    playerInsert.bind({{s("tid"), tid}, {s("livespielerid"), 0}});
    entryInsert.bind({{s("tid"), tid}, {s("gemeldet"), false}});
    pairInsert.bind({{s("partner"), nullInt()}, {s("mannschaft"), QVariant(QMetaType::fromType<QString>())}});
    return inTransaction(db, [&] {
        ImportOutcome outcome;
        // The share lock keeps the tournament row from disappearing until the transaction ends.
        if (!lockRow(db, s("Turnierdaten"), tid, RowLock::Share))
            throw StaleRecord::gone(s("Das Turnier"));
        // The key and the names under the table's lock until the end: a desk
        // importing the same names meanwhile waits and then finds them.
        int sid = nextKey(db, s("Spielerdaten"));
        // Names are checked against this set and not through a query per entry; each insert below
        // adds its name to the set.
        QSet<Name> present = presentNames(db, tid);
        const QHash<int, ClassKind> classes = namedClasses(db, tid, items);
        int done = 0;
        for (const ImportItem& item : items) {
            const Name name{item.nachname, item.vorname};
            if (present.contains(name)) {
                outcome.present.append(item.text());
            } else {
                // Adding the name at once means a second entry with the same names in this batch
                // is reported as present, not inserted twice.
                present.insert(name);
                playerInsert.bind(playerParams(item));
                playerInsert.exec({{s("sid"), sid}});
                QSet<int> entered;
                // Entries that are not from a form run an empty loop, so their player row is
                // written without class entries.
                for (int kid : item.fromForm() ? item.classIds : QList<int>()) {
                    // Repeated ticks of one class enter it once; for example, classIds [3, 3, 7]
                    // with 7 unknown give one entry in class 3 and the text "Name: Klasse 7".
                    if (entered.contains(kid))
                        continue;
                    entered.insert(kid);
                    const auto kind = classes.constFind(kid);
                    if (kind == classes.constEnd()) {
                        outcome.unknownClasses.append(QStringLiteral("%1: Klasse %2").arg(item.text()).arg(kid));
                        continue;
                    }
                    entryInsert.exec({{s("kid"), kid}, {s("sid"), sid}});
                    // Every class kind except singles gets a partner row, with a Null partner and
                    // a Null team.
                    if (*kind != ClassKind::Einzel)
                        pairInsert.exec({{s("kid"), kid}, {s("sid"), sid}});
                }
                // The key moves on only for inserted players; with nextKey 40 and the second of
                // three entries already present, the inserted two get 40 and 41.
                ++sid;
                ++outcome.imported;
            }
            // Skipped entries are counted too, so the last call reports the number of all items.
            if (progress)
                progress(++done);
        }
        return outcome;
    });
}

} // namespace bw
