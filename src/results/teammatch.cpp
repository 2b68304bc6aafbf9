/*
 * Builds a widget-free model of one team match. loadTeamMatch reads the match row, its stored
 * games, both teams' rosters, the class's format, tables and umpires, and turns them into two
 * six-choice line-ups and one entry per game with its plan, offered lists and, on request, its
 * results. teamLineup derives a team's choices from its roster, using MemberTexts to spell out
 * namesakes. restoreLineup then replaces the preselection with what the games stored. gamePlans
 * turns the entries back into plans to store: it checks each typed time and reads the chosen
 * line-up text of each game's positions through lineupIndex.
 */
#include "results/teammatch.h"

#include "data/hallrecords.h"
#include "platform/apperror.h"
#include "results/scoremodel.h"

#include <QHash>
#include <QSet>

namespace bw {

namespace {

// Joins the two members of a double, giving texts such as "Meier, A. / Kurz, B.".
const QString kPairSeparator = QStringLiteral(" / ");

QString nameKey(const TeamMemberName& m)
{
    // The NUL character separates the two names, so ("ab", "c") and ("a", "bc") give different
    // keys. A member listed twice, for example as a player and in a double, yields one key.
    return m.nachname + QChar(0) + m.vorname;
}

// The line-up texts of a team's members: short, or with the full first name
// for two different members whose short texts would be the same.
class MemberTexts {
public:
    explicit MemberTexts(const TeamRoster& roster)
    {
        // A short text is ambiguous only when it comes from more than one distinct member.
        // Counting keys in a set keeps a member who appears several times from making his own text
        // ambiguous.
        QHash<QString, QSet<QString>> people; // short text -> the members giving it
        const auto note = [&](const std::optional<TeamMemberName>& m) {
            if (m)
                people[memberText(*m)].insert(nameKey(*m));
        };
        for (const auto& m : roster.spieler)
            note(m);
        for (const auto& m : roster.reserve)
            note(m);
        // Members who appear only in a double are counted too, so their pair texts are spelt out
        // like the singles.
        for (const auto& m : roster.doppel)
            note(m);
        for (auto it = people.cbegin(); it != people.cend(); ++it) {
            // For example, "Meier, Anna" and "Meier, Andreas" both give "Meier, A.", so both are
            // shown with the full first name. A member with no first name gives his surname in
            // either form.
            if (it.value().size() > 1)
                m_ambiguous.insert(it.key());
        }
    }

    QString text(const TeamMemberName& m) const
    {
        const QString brief = memberText(m);
        return m_ambiguous.contains(brief) ? memberText(m, true) : brief;
    }

    // "A / B"; a missing second member leaves "A / ", a missing first "B".
    QString pair(const std::optional<TeamMemberName>& a, const std::optional<TeamMemberName>& b) const
    {
        QString result;
        if (a)
            result = text(*a) + kPairSeparator;
        if (b)
            result += text(*b);
        return result;
    }

private:
    QSet<QString> m_ambiguous;
};

void selectIfOffered(LineupChoice& choice, const QString& text)
{
    // A text the choice does not offer clears the selection. This includes the empty text that
    // restoreLineup passes for a stored Null.
    choice.text = choice.items.contains(text) ? text : QString();
}

// "hh:mm" typed in a game's time field; blanks are no time.
std::optional<QTime> typedTime(const QString& text)
{
    // A blank field gives an engaged but null QTime, meaning "no time". Only text that fits
    // neither format gives nullopt, which gamePlans treats as an error.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QTime();
    // With "H", one or two hour digits are accepted, so "9:05" and "09:05" both parse. "25:00"
    // fits no format.
    for (const char* format : {"H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace

int lineupIndex(int teamposition)
{
    // Linear search through kTeamPositions: 3 gives 2, 11 gives 4, 12 gives 5, and 5 gives -1.
    for (size_t i = 0; i < kTeamPositions.size(); ++i) {
        if (kTeamPositions[i] == teamposition)
            return int(i);
    }
    return -1;
}

QString memberText(const TeamMemberName& member, bool fullFirstName)
{
    // For first name " Anna " the result is "Meier, A." or, with fullFirstName, "Meier, Anna".
    // Only the first name is trimmed; the surname is used as stored.
    const QString vorname = member.vorname.trimmed();
    if (vorname.isEmpty())
        return member.nachname;
    return member.nachname + QStringLiteral(", ") + (fullFirstName ? vorname : vorname.left(1) + QLatin1Char('.'));
}

TeamLineup teamLineup(const std::optional<TeamRoster>& roster)
{
    TeamLineup lineup;
    // Without a roster, all six choices have no items and no selection.
    if (!roster)
        return lineup;
    const MemberTexts texts(*roster);
    // Every single choice offers the players first, then the reserves, in roster order; empty
    // roster slots are skipped.
    QStringList singles;
    for (const auto& m : roster->spieler) {
        if (m)
            singles << texts.text(*m);
    }
    for (const auto& m : roster->reserve) {
        if (m)
            singles << texts.text(*m);
    }
    // Choices 0 to 3 are singles 1 to 4. Each one preselects the player in the same roster slot,
    // or nothing when that slot is empty.
    for (int i = 0; i < 4; ++i) {
        lineup[size_t(i)].items = singles;
        if (const auto& m = roster->spieler[size_t(i)])
            lineup[size_t(i)].text = texts.text(*m);
    }
    // doppel[0] and doppel[1] form pair 1, doppel[2] and doppel[3] form pair 2.
    const std::array<QString, 2> pairs{texts.pair(roster->doppel[0], roster->doppel[1]),
                                       texts.pair(roster->doppel[2], roster->doppel[3])};
    QStringList pairItems;
    // A pair with neither member is not offered. It is still set as its own choice's text, where
    // empty means no selection.
    for (const QString& pair : pairs) {
        if (!pair.isEmpty())
            pairItems << pair;
    }
    // Both double choices (indices 4 and 5) offer both pairs, and each preselects its own.
    for (int d = 0; d < 2; ++d) {
        lineup[size_t(4 + d)].items = pairItems;
        lineup[size_t(4 + d)].text = pairs[size_t(d)];
    }
    return lineup;
}

void restoreLineup(TeamLineup& lineup, int side, const std::vector<TeamGameRow>& games)
{
    for (const TeamGameRow& game : games) {
        // A side of 1 reads p1 and sbez1; any other value reads p2 and sbez2.
        const std::optional<int>& position = side == 1 ? game.p1 : game.p2;
        const std::optional<QString>& stored = side == 1 ? game.sbez1 : game.sbez2;
        // A game never stored has no positions; a stored one with Null for
        // its player had the choice left empty.
        if (!position)
            continue;
        // Games run in order, so a later game's stored text overwrites an earlier one for the same
        // position. A position outside kTeamPositions is ignored.
        const int index = lineupIndex(*position);
        if (index >= 0)
            selectIfOffered(lineup[size_t(index)], stored.value_or(QString()));
    }
}

int openedSetEntries(const QString& result, const QStringList& items)
{
    // Only a result that exactly matches an offered item opens entries.
    if (!items.contains(result))
        return 0;
    const QStringList parts = result.split(QLatin1Char(':'));
    // "3:1" opens 4 entries. QString::toInt gives 0 for a part that is not a number, so "3:x"
    // opens 3. A text without exactly one colon opens none.
    return parts.size() == 2 ? parts[0].toInt() + parts[1].toInt() : 0;
}

std::vector<TeamGamePlan> TeamMatch::gamePlans() const
{
    std::vector<TeamGamePlan> plans;
    for (const TeamGameEntry& game : games) {
        const std::optional<QTime> zeit = typedTime(game.zeit);
        // The throw happens before the vector is returned, so one bad time yields no plans at all.
        if (!zeit)
            throw AppError(QStringLiteral("Die Uhrzeit von Spiel %1 ist keine gültige Uhrzeit: \"%2\"")
                               .arg(game.nummer)
                               .arg(game.zeit));
        TeamGamePlan plan;
        plan.nummer = game.nummer;
        // A blank time is stored as a null QTime. The table is the offered spelling when one
        // matches, else the text as typed.
        plan.plan = {game.chosenTable(), game.tag, *zeit, game.schiri};
        // True when the umpire matches a name on the offered list.
        plan.schiriAusListe = !nameIn(game.schiris, game.schiri).isEmpty();
        plan.p1 = game.p1;
        plan.p2 = game.p2;
        const auto chosen = [](const TeamLineup& lineup, const std::optional<int>& position) {
            // A missing position, or one that is not in the line-up, gives an empty text.
            const int index = position ? lineupIndex(*position) : -1;
            return index >= 0 ? lineup[size_t(index)].text : QString();
        };
        plan.sbez1 = chosen(lineup1, game.p1);
        plan.sbez2 = chosen(lineup2, game.p2);
        plans.push_back(std::move(plan));
    }
    return plans;
}

QString TeamGameEntry::listedTable() const
{
    return nameIn(tische, tisch);
}

QString TeamGameEntry::chosenTable() const
{
    const QString listed = listedTable();
    // A table typed by hand that matches no offered table is kept as typed.
    return listed.isEmpty() ? tisch : listed;
}

const TeamGameEntry* TeamMatch::gameWithoutValidTable() const
{
    for (const TeamGameEntry& game : games) {
        // Checks games in order; with no games, the result is nullptr.
        if (game.listedTable().isEmpty())
            return &game;
    }
    return nullptr;
}

std::optional<TeamMatch> loadTeamMatch(const QSqlDatabase& db, int kid, int spielnummer, const TeamMatchFill& fill)
{
    const std::optional<MatchDialogRow> row = readMatchDialogRow(db, kid, spielnummer);
    // Without the match row there is nothing to show, and the games are not read.
    if (!row)
        return std::nullopt;
    TeamMatch match;
    match.kid = kid;
    match.spielnummer = spielnummer;
    match.gruppe = row->gruppe;
    match.phase = row->phase;
    match.stage = row->state();
    match.sides = row->sides();
    match.ergebnis = row->ergebnis;
    match.result = row->result;
    match.spaetereAufrufe = row->spaetereAufrufe;

    const std::vector<TeamGameRow> rows = readTeamGames(db, kid, spielnummer);
    match.called = callAsRead(*row, rows);
    // Team ids come from the first stored game when there is one, else from the match row's sides.
    if (!rows.empty()) {
        const TeamGameRow& first = rows.front();
        match.mid1 = first.mid1;
        match.mid2 = first.mid2;
    } else {
        match.mid1 = row->sid1;
        match.mid2 = row->sid2;
    }
    const std::optional<TeamRoster> roster1 = readTeamRoster(db, match.mid1);
    const std::optional<TeamRoster> roster2 = readTeamRoster(db, match.mid2);
    // A negative id takes the side's stored text (the match row's, or the first game's when games
    // exist). Otherwise the roster's team name is used, or empty when no roster was read.
    match.team1 = match.mid1 < 0 ? (rows.empty() ? row->spieler1 : rows.front().spieler1)
                                 : (roster1 ? roster1->teamname : QString());
    match.team2 = match.mid2 < 0 ? (rows.empty() ? row->spieler2 : rows.front().spieler2)
                                 : (roster2 ? roster2->teamname : QString());
    match.lineup1 = teamLineup(roster1);
    match.lineup2 = teamLineup(roster2);
    // Restoring has to follow building, because it only selects among the items teamLineup put in
    // place.
    restoreLineup(match.lineup1, 1, rows);
    restoreLineup(match.lineup2, 2, rows);

    const std::optional<TeamFormat> format = readTeamFormat(db, kid);
    const QStringList groupTables = readGroupTables(db, kid, row->gruppe);
    const QStringList umpires = readClassUmpires(db, kid);
    for (const TeamGameRow& stored : rows) {
        TeamGameEntry game;
        game.nummer = stored.nummer;
        // Format positions are looked up only for game numbers 1 to 9, at index nummer - 1. Other
        // games, or a class without a format, leave both positions empty.
        if (format && stored.nummer >= 1 && stored.nummer <= 9) {
            game.p1 = format->a[size_t(stored.nummer - 1)];
            game.p2 = format->b[size_t(stored.nummer - 1)];
        }
        game.tag = stored.geplanterTag.isValid() ? stored.geplanterTag : fill.startDay;
        // The stored time becomes "hh:mm" text, the form typedTime reads back.
        game.zeit = stored.geplanteZeit.isValid() ? stored.geplanteZeit.toString(QStringLiteral("hh:mm")) : QString();
        game.tisch = stored.geplanterTisch;
        game.schiri = stored.schiri;
        game.tische = fill.callUp ? fill.freeTables : groupTables;
        game.schiris = fill.callUp ? fill.freeUmpires : umpires;
        // A call-up offers only what is free: the planned table when it is,
        // else the first free one, and no umpire who is busy. Planning shows
        // the plan as stored, without a table the organiser never chose.
        if (fill.callUp) {
            const QString table = game.listedTable();
            // QStringList::value(0) gives an empty table when no table is free.
            game.tisch = table.isEmpty() ? game.tische.value(0) : table;
            // An umpire who is not on the free list is dropped, leaving the field empty.
            game.schiri = nameIn(game.schiris, game.schiri);
        }
        if (fill.withResults) {
            // Results and set texts are filled only when fill.withResults is set; otherwise they
            // stay empty.
            game.erg = stored.ergebnis;
            for (size_t k = 0; k < 9; ++k)
                game.saetze[k] = setEntryText(stored.saetze[k]);
        }
        match.games.push_back(std::move(game));
    }
    return match;
}

} // namespace bw
