/*
 * Reads and writes how a class is played: its one Gruppeneinstellungen row, with five numbered
 * columns per phase (phase1, gruppenanzahl1 and so on, named through column), and its Gesetzt seed
 * rows. readGroupSettings maps the row by column name into GroupSettings, turning stored
 * play-system numbers into PlaySystem through playSystemOf. saveGroupSettings locks the class's
 * row inside a transaction and writes the same columns back. When given the played matches, it
 * first compares them with what is stored.
 */
#include "data/groupsettings.h"

#include "data/concurrency.h"
#include "data/matchrecords.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QSqlRecord>

namespace bw {

namespace {

const QString kSettingsTable = QStringLiteral("Gruppeneinstellungen");

QVariant nullInt()
{
    // A Null that keeps the type int, bound for each column of a phase the class does not have.
    return QVariant(QMetaType::fromType<int>());
}

QString column(const char* name, int phase)
{
    // Phases count from 0 here and from 1 in the columns: column("besten", 2) gives "besten3".
    return QString::fromLatin1(name) + QString::number(phase + 1);
}

} // namespace

QString groupLetter(int group)
{
    // Example: group 2 gives "C".
    return QString(QChar(u'A' + group));
}

std::optional<PlaySystem> playSystemOf(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    bool ok = false;
    const int value = stored.toInt(&ok);
    // A text that is no number fails toInt; 3 or -1 are numbers but name no system, and
    // readGroupSettings then throws.
    if (!ok || value < 0 || value > 2)
        return std::nullopt;
    return PlaySystem(value);
}

QString playSystemName(PlaySystem system)
{
    switch (system) {
    case PlaySystem::Gruppenphase: return QStringLiteral("Gruppenphase");
    case PlaySystem::EinfachesKO: return QStringLiteral("Einfaches KO-System");
    case PlaySystem::DoppeltesKO: return QStringLiteral("Doppeltes KO-System");
    }
    // Reached only for a value outside the three enumerators; it names nothing.
    return {};
}

std::optional<GroupSettings> readGroupSettings(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT * FROM Gruppeneinstellungen WHERE KID=:k"), {{s("k"), kid}});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    // Columns are found by name, so their order in the table does not matter.
    auto value = [&](const QString& name) { return q.value(rec.indexOf(name)); };
    GroupSettings settings;
    for (int p = 0; p < kPhaseCount; ++p) {
        const QVariant stored = value(column("phase", p));
        // A Null play system means the phase does not exist, and its counts are not read.
        if (stored.isNull())
            continue;
        const std::optional<PlaySystem> system = playSystemOf(stored);
        if (!system)
            throw AppError(QStringLiteral("Die Gruppeneinstellungen der Klasse nennen für Phase %1 ein unbekanntes "
                                          "Spielsystem (%2).")
                               .arg(p + 1)
                               .arg(stored.toString()));
        PhaseSettings phase;
        phase.system = *system;
        phase.gruppenanzahl = value(column("gruppenanzahl", p)).toInt();
        phase.teilnehmer = value(column("teilnehmer", p)).toInt();
        phase.besten = value(column("besten", p)).toInt();
        phase.bestplazierten = value(column("bestplazierten", p)).toInt();
        settings.phases[size_t(p)] = phase;
    }
    settings.gesetzt = value(s("gesetzt")).toInt();
    settings.plattenbez = value(s("plattenbez")).toString();
    return settings;
}

QList<StoredSeed> readSeeds(const QSqlDatabase& db, int kid)
{
    QSqlQuery q = execute(db, s("SELECT position, SID, partner_SID FROM Gesetzt WHERE KID=:k ORDER BY position"),
                          {{s("k"), kid}});
    QList<StoredSeed> seeds;
    while (q.next())
        seeds.append(StoredSeed{q.value(0).toInt(), SeedSlot{q.value(1).toInt(), q.value(2).toInt()}});
    return seeds;
}

void saveGroupSettings(const QSqlDatabase& db, int kid, const GroupSettings& settings, const QList<SeedSlot>& seedSlots,
                       const std::optional<QList<WorkedMatch>>& played)
{
    SqlParams row{{s("kid"), kid}, {s("gesetzt"), settings.gesetzt}, {s("plattenbez"), settings.plattenbez}};
    for (int p = 0; p < kPhaseCount; ++p) {
        const std::optional<PhaseSettings>& phase = settings.phases[size_t(p)];
        // For a missing phase every one of its five columns is bound as Null, whatever value is
        // passed.
        auto put = [&](const char* name, int v) { row.insert(column(name, p), phase ? QVariant(v) : nullInt()); };
        put("phase", phase ? int(phase->system) : 0);
        put("gruppenanzahl", phase ? phase->gruppenanzahl : 0);
        put("teilnehmer", phase ? phase->teilnehmer : 0);
        put("besten", phase ? phase->besten : 0);
        put("bestplazierten", phase ? phase->bestplazierten : 0);
    }
    inTransaction(db, [&] {
        // The class's row is the lock: a second desk saving the class waits
        // here until this save is done, then replaces it.
        if (!lockRow(db, s("Turnierklassen"), kid, RowLock::Update))
            throw StaleRecord::gone(s("Die Klasse"));
        if (played) {
            // What was played is read again under the class's lock, which the
            // writers of its matches take: new phases go over the plan the
            // organiser was told of, or not at all.
            lockClassMatches(db, kid);
            const std::optional<GroupSettings> stored = readGroupSettings(db, kid);
            // The check applies only when a row is stored and the phases change; then the worked
            // matches read from phase 1 must equal those the organiser saw. It throws before the
            // deletes, so nothing is written.
            if (stored && stored->phases != settings.phases && readWorkedMatches(db, kid, 1) != *played)
                throw AppError(kSettingsPlayedChanged);
        }
        // Delete and insert replace the row and every seed slot, so fewer slots than before leave
        // no old rows behind.
        execute(db, s("DELETE FROM Gruppeneinstellungen WHERE KID=:k"), {{s("k"), kid}});
        execute(db, s("DELETE FROM Gesetzt WHERE KID=:k"), {{s("k"), kid}});
        execute(db, positionalInsert(kSettingsTable), row);
        for (int i = 0; i < seedSlots.size(); ++i) {
            execute(db, positionalInsert(s("Gesetzt")),
                    {{s("kid"), kid}, {s("position"), i}, {s("sid"), seedSlots[i].id},
                     {s("partner_sid"), seedSlots[i].partnerId}});
        }
    });
}

} // namespace bw
