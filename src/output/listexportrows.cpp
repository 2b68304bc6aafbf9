/*
 * Builds what the list export shows, without widgets: the entries of the scope list and, for one
 * chosen entry, each list's title and rows. klassenwahlEntries turns the classes into one
 * whole-tournament entry, one entry per class and one per phase whose system is known. The
 * constructor turns the chosen entry into an ExportSelection. Each list method pairs a title with
 * the rows its export function reads for that selection. The free functions at the end format
 * single fields of those rows for display.
 */
#include "output/listexportrows.h"

#include "data/classrecords.h"
#include "output/storedtext.h"
#include "platform/germantext.h"

namespace bw {

std::vector<KlassenwahlEntry> klassenwahlEntries(const std::vector<ExportClass>& classes)
{
    std::vector<KlassenwahlEntry> entries;
    // The tournament entry has KID 0 and phase 0 and offers a team list (isTeam true), but never
    // group tables.
    entries.push_back({QStringLiteral("Gesamte Turnier"), klassenwahlinfo{0, 0, true, false}});
    for (const ExportClass& c : classes) {
        const QString text = c.kbezeichnung + kindSuffix(c.system);
        const bool isTeam = c.system == ClassKind::Team;
        // Each element of phases is an optional system; an empty one never equals 0, so only a
        // phase that holds system 0 (groups) makes hasGroups true.
        const bool hasGroups = std::any_of(c.phases.begin(), c.phases.end(), [](const auto& p) { return p == 0; });
        entries.push_back({text, klassenwahlinfo{c.kid, 0, isTeam, hasGroups}});
        // Phase n is read from phases[n - 1], so phases[0] to phases[2] must exist.
        for (int n = 1; n <= 3; ++n) {
            const std::optional<int> system = c.phases[size_t(n - 1)];
            if (!system)
                continue;
            static const char* const kSystems[] = {"-Gruppen", "-KO", "-Doppel-KO"};
            // A system outside 0..2 has no suffix in kSystems, so that phase gets no entry. For
            // example, phases {0, 1, empty} give "<text> / Phase1-Gruppen" with hasGroups true and
            // "<text> / Phase2-KO" with hasGroups false.
            if (*system < 0 || *system > 2)
                continue;
            entries.push_back({text + QStringLiteral(" / Phase%1").arg(n) + QLatin1String(kSystems[*system]),
                               klassenwahlinfo{c.kid, n, isTeam, *system == 0}});
        }
    }
    return entries;
}

// The phase is forced to 0 for the tournament entry (KID 0), so a tournament-wide selection never
// carries a phase.
ListExportRows::ListExportRows(const QSqlDatabase& db, int tid, const QString& turniername,
                               const klassenwahlinfo& info)
    : m_db(db), m_selection{tid, info.KID, info.KID == 0 ? 0 : info.phase}, m_turniername(turniername)
{
}

// The class's name read by its key, so an empty list keeps it in the title.
QString ListExportRows::classTitle(const QString& prefix, bool withPhase) const
{
    QString title = prefix + exportClassName(m_db, m_selection.kid);
    // Phase 2 adds ", Phase 2". Phase 0, meaning all phases, adds nothing.
    if (withPhase && m_selection.phase != 0)
        title += QStringLiteral(", Phase %1").arg(m_selection.phase);
    return title;
}

ListRows<ExportMatch> ListExportRows::spielplan(ExportFields fields) const
{
    return {m_selection.kid == 0 ? QStringLiteral("Turnier-Spielplan") : classTitle(QStringLiteral("Spielplan für "), true),
            exportMatches(m_db, m_selection, fields)};
}

ListRows<ExportPlayer> ListExportRows::spielerliste(ExportFields fields) const
{
    return {m_selection.kid == 0 ? QStringLiteral("Turnier-Spielerliste")
                                 : classTitle(QStringLiteral("Spielerliste für "), true),
            exportPlayers(m_db, m_selection, fields)};
}

ListRows<ExportTeam> ListExportRows::teamliste() const
{
    // Only the tournament-wide team list names the tournament; the other tournament-wide titles
    // are fixed.
    return {m_selection.kid == 0 ? QStringLiteral("Teamliste für ") + m_turniername
                                 : classTitle(QStringLiteral("Teamliste für "), false),
            exportTeams(m_db, m_selection)};
}

ListRows<ExportStanding> ListExportRows::gruppenTabellen() const
{
    // Group tables have no tournament-wide title and never name a phase.
    return {classTitle(QStringLiteral("Tabellen/Gruppen für "), false), exportStandings(m_db, m_selection)};
}

QString spielbeginnText(const ExportMatch& match)
{
    // An actual start wins over any planned day or time.
    if (match.spielstart.isValid())
        return storedText(match.spielstart);
    QString planned;
    if (match.geplanter_tag.isValid())
        planned = german::formatDate(match.geplanter_tag);
    // With a planned time but no valid day, the text begins with the space: "[ 14:30:00]".
    if (match.geplante_zeit)
        planned += QLatin1Char(' ') + match.geplante_zeit->toString(QStringLiteral("hh:mm:ss"));
    return planned.isEmpty() ? planned : QLatin1Char('[') + planned + QLatin1Char(']');
}

QString resultText(const QString& ergebnis)
{
    // Only the exact text "0:0" is hidden. Any other result, including an empty one, passes
    // through unchanged.
    return ergebnis == QLatin1String("0:0") ? QString() : ergebnis;
}

QString verbandText(const ExportPlayer& player)
{
    // The order sets the precedence: kverband, then bverband, lverband and land. If all of them
    // are empty, the result is empty.
    for (const QString* text : {&player.kverband, &player.bverband, &player.lverband, &player.land}) {
        if (!text->isEmpty())
            return *text;
    }
    return QString();
}

QString memberText(const ExportMemberName& name)
{
    return name.nachname + QStringLiteral(", ") + name.vorname;
}

QString doubleText(const std::pair<QString, QString>& surnames)
{
    return surnames.first + QStringLiteral(" / ") + surnames.second;
}

} // namespace bw
