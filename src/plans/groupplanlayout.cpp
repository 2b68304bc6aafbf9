/*
 * Builds the screen layout of a group phase from its place, standings and match rows, and the
 * standings block alone for a later redraw. gruppenplanLayout sorts the rows into per-group lists,
 * then draws each group at top(g): headings, the standings grid, and either a cross table with
 * mirrored status icons (Matrix) or a match list (Liste), recording in gruppenversatz how far a
 * long list pushes later groups. The standings contents, the entrant and table pools per group and
 * the page size follow once every group is placed. groupStandingsPart repeats the standings step
 * for one group, given that group's offset from the same settings.
 */
#include "plans/groupplanlayout.h"

#include "data/groupsettings.h"

#include <QRegularExpression>

namespace bw::plan {

namespace {

// Fills the cross table's diagonal cells, where a place would meet itself.
const QColor kDiagonal(0xD6, 0xD6, 0xD6);

// The row of a match's side among its group's places: by key for a known
// entrant, by name only for an entrant not known by key (0 or below); -1 when
// the side is not among them.
int placeRow(const QList<const PlanPlaceRow*>& places, int sid, const QString& name)
{
    for (int r = 0; r < places.size(); ++r) {
        const PlanPlaceRow& place = *places[r];
        // A side with sid 0 or below never matches a keyed place, even one of the same name; e.g.
        // a side with sid 0 skips a place with sid 7 whatever their names.
        if (sid > 0 ? place.sid == sid : (place.sid <= 0 && place.bez == name))
            return r;
    }
    return -1;
}

void addText(PlanLayout& layout, int x, int y, const QString& text, bool bold = false)
{
    layout.texts.append({QPoint(x, y), text, bold});
}

// A text in a column ending at `end`, shortened to end there.
void addColumnText(PlanLayout& layout, int x, int y, const QString& text, int end)
{
    // The width is end - x; e.g. a text at L + 30 ending at L + 156 gets 126 pixels.
    layout.texts.append({QPoint(x, y), text, false, 0, end - x});
}

void addVertical(PlanLayout& layout, int x, int y1, int y2)
{
    layout.lines.append(QLine(x, y1, x, y2));
}

void addHorizontal(PlanLayout& layout, int x1, int x2, int y)
{
    layout.lines.append(QLine(x1, y, x2, y));
}

ControlSpec playerLabel(int left, int top, const QString& caption, int sid)
{
    // The label is 25 pixels narrower than the name column, starting past the rank or number box.
    return {ControlKind::PlayerLabel, QString(), QRect(left, top, W - 25, 18), caption, sid, PlanTool::None};
}

ControlSpec statusIcon(const QString& name, const QRect& rect)
{
    return {ControlKind::StatusIcon, name, rect, QString(), 1, PlanTool::None};
}

// The standings table's area of a group whose block starts at `top`.
QRect standingsArea(const GroupPlanSettings& in, int top, qsizetype rows)
{
    // The height covers the larger of the place count and the row count, so extra standings rows
    // enlarge the area; e.g. 4 places and 5 rows give 100 pixels. The width spans the table's full
    // 405 pixels.
    const int height = 20 * int(std::max<qsizetype>(std::max(0, in.places), rows));
    const int D = standingsLeft(in.kind, std::max(0, in.places));
    return QRect(QPoint(D, top), QPoint(D + W + 235, top + height));
}

// Each named standings row of a group whose block starts at `top`, with f
// points per win: its boxes cleared, rank, name label and counters.
void addStandings(PlanLayout& layout, const GroupPlanSettings& in, int top, const QList<const PlanStandingsRow*>& rows)
{
    const int D = standingsLeft(in.kind, std::max(0, in.places));
    const int f = in.pointsPerWin;
    const QString colon = QStringLiteral(":");
    for (int u = 0; u < rows.size(); ++u) {
        const PlanStandingsRow& row = *rows[u];
        // An unnamed row draws nothing but keeps its slot, since y follows its index, so later
        // rows stay on their rank's line.
        if (row.bez.isEmpty())
            continue;
        const int y = top + 20 * u;
        // The eight pairs are the table's column bounds; each cell is cleared 1 pixel inside its
        // rules, leaving the grid lines visible.
        for (auto [from, to] : {std::pair{0, 25}, {25, W}, {W, W + 30}, {W + 30, W + 55}, {W + 55, W + 80},
                                {W + 80, W + 125}, {W + 125, W + 175}, {W + 175, W + 235}})
            layout.fills.append({QRect(QPoint(D + from + 1, y + 1), QPoint(D + to - 1, y + 19)), Qt::white});
        // A team class counts matches won and lost, a singles class games.
        const int won = in.team ? row.matchegewonnen : row.spielegewonnen;
        const int lost = in.team ? row.matcheverloren : row.spieleverloren;
        addText(layout, D + 6, y + 4, QString::number(row.pos + 1));
        layout.controls.append(playerLabel(D + 26, y + 4, row.bez, row.sid));
        addText(layout, D + W + 7, y + 4, QString::number(won + lost));
        addText(layout, D + W + 35, y + 4, QString::number(won));
        addText(layout, D + W + 60, y + 4, QString::number(lost));
        // Points are wins and losses times f; e.g. f = 2 with 3 won and 1 lost gives "6:2".
        addText(layout, D + W + 85, y + 4, QString::number(f * won) + colon + QString::number(f * lost));
        // The last two columns shift by one kind: games and sets for a team, sets and balls
        // (punkte) otherwise, as the headings do.
        if (in.team) {
            addText(layout, D + W + 130, y + 4, QString::number(row.spielegewonnen) + colon + QString::number(row.spieleverloren));
            addText(layout, D + W + 180, y + 4, QString::number(row.saetzegewonnen) + colon + QString::number(row.saetzeverloren));
        } else {
            addText(layout, D + W + 130, y + 4, QString::number(row.saetzegewonnen) + colon + QString::number(row.saetzeverloren));
            addText(layout, D + W + 180, y + 4, QString::number(row.punktegewonnen) + colon + QString::number(row.punkteverloren));
        }
    }
}

} // namespace

const ControlSpec* PlanLayout::control(const QString& name) const
{
    // Linear scan; the first control of that name wins, so a duplicate name hides later ones.
    for (const ControlSpec& spec : controls)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

QStringList PlanLayout::textsAt(QPoint at) const
{
    QStringList found;
    for (const PlanText& text : texts)
        if (text.at == at)
            found << text.text;
    return found;
}

QString toolPicture(PlanTool tool)
{
    switch (tool) {
    case PlanTool::Spielplan: return kSpielplanPicture;
    case PlanTool::Neulosen: return kNeulosenPicture;
    case PlanTool::Drucken: return kDruckenPicture;
    case PlanTool::None: break;
    }
    return {};
}

QString toolHint(PlanTool tool)
{
    switch (tool) {
    case PlanTool::Spielplan: return QStringLiteral("Gesamtspielplan anzeigen");
    case PlanTool::Neulosen: return QStringLiteral("Phase neu auslosen");
    case PlanTool::Drucken: return QStringLiteral("Phase ausdrucken");
    case PlanTool::None: break;
    }
    return {};
}

QList<ControlSpec> toolIcons(int left)
{
    QList<ControlSpec> icons;
    const PlanTool tools[] = {PlanTool::Spielplan, PlanTool::Neulosen, PlanTool::Drucken};
    for (int i = 0; i < 3; ++i)
        icons.append({ControlKind::ToolIcon, QString(), QRect(left + 25 * i, 5, 16, 16), QString(), -1, tools[i]});
    return icons;
}

QString shortTableName(const QString& table)
{
    QString text = table;
    const qsizetype at = text.indexOf(QStringLiteral("Tisch"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, 5, QStringLiteral("T"));
    // The removed blank is the first anywhere: "Platte 2" has no "Tisch" and becomes "Platte2",
    // and "Großer Tisch 3" becomes "GroßerT 3".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.remove(blank, 1);
    return text;
}

GroupPlan gruppenplanLayout(const GroupPlanInput& in)
{
    GroupPlan plan;
    PlanLayout& layout = plan.layout;
    const bool matrix = in.kind == GroupLayoutKind::Matrix;
    // Negative counts are clamped to 0, so the group lists below never get a negative size.
    const int n = std::max(0, in.places);
    const int groups = std::max(0, in.groups);
    const int C = blockHeight(n);
    const int D = standingsLeft(in.kind, n);
    const int o = in.firstGroup;
    // One entry per group plus the total; all start at 0, and entry g + 1 is set while group g is
    // drawn, so top(g) reads entry g only once it is final.
    plan.gruppenversatz = QList<int>(groups + 1, 0);

    // The rows of each group, in order.
    QList<QList<const PlanPlaceRow*>> places(groups);
    // Rows outside this phase's group range are dropped; input order is kept within each group,
    // which fixes the place rows, standings ranks and match order.
    for (const PlanPlaceRow& row : in.placeRows)
        if (row.gid >= o && row.gid < o + groups)
            places[row.gid - o].append(&row);
    QList<QList<const PlanStandingsRow*>> standings(groups);
    for (const PlanStandingsRow& row : in.standingRows)
        if (row.gid >= o && row.gid < o + groups)
            standings[row.gid - o].append(&row);
    QList<QList<const PlanMatchRow*>> matches(groups);
    for (const PlanMatchRow& match : in.matches)
        if (match.phase == in.phase && match.gruppe >= o && match.gruppe < o + groups)
            matches[match.gruppe - o].append(&match);

    layout.controls = toolIcons();
    auto top = [&](int g) { return A + g * C + plan.gruppenversatz[g]; };

    for (int g = 0; g < groups; ++g) {
        const int T = top(g);
        const QString letter = groupLetter(o + g);
        addText(layout, L, T - 20, QStringLiteral("Gruppe ") + letter, true);
        addText(layout, D, T - 20, QStringLiteral("Tabelle Gruppe ") + letter, true);
        // "Spiele" is wider than its column of the games played: it stands
        // against the column's right end, over the free end of the names'
        // heading, and so keeps clear of the "S" of the games won.
        layout.texts.append({QPoint(D + W, T - 20), QStringLiteral("Spiele"), false, D + W + 27});
        addText(layout, D + W + 38, T - 20, QStringLiteral("S      N"));
        // A team class's columns hold match points, games and sets.
        const char* const headings[3] = {"Punkte", in.team ? "Spiele" : "Sätze", in.team ? "Sätze" : "Bälle"};
        addText(layout, D + W + 83, T - 20, QString::fromUtf8(headings[0]));
        addText(layout, D + W + 135, T - 20, QString::fromUtf8(headings[1]));
        addText(layout, D + W + 190, T - 20, QString::fromUtf8(headings[2]));
        layout.controls.append({ControlKind::GroupIcon, QString(), QRect(L + 80, T - 20, 16, 16), QString(), o + g,
                                PlanTool::Spielplan});

        for (int r = 0; r < n; ++r) {
            const int y = T + 20 * r;
            // The standings grid has n rows in both layouts, whatever the match count.
            addHorizontal(layout, D, D + W + 235, y);
            for (int x : {0, 25, W, W + 30, W + 55, W + 80, W + 125, W + 175, W + 235})
                addVertical(layout, D + x, y, y + 20);
            if (!matrix)
                continue;
            if (r < places[g].size() && !places[g][r]->bez.isEmpty())
                layout.controls.append(playerLabel(L + 28, A + 20 * r + g * C + 4, places[g][r]->bez, places[g][r]->sid));
            addHorizontal(layout, L, L + W, y);
            for (int x : {L, L + 25, L + W})
                addVertical(layout, x, y, y + 20);
            addText(layout, L + 5, y + 4, QString::number(r + 1));
            for (int c = 0; c < n; ++c) {
                const int left = L + W + 30 * c;
                if (c == r)
                    layout.fills.append({QRect(QPoint(left + 1, y), QPoint(left + 30, y + 20)), kDiagonal});
                addHorizontal(layout, left, left + 30, y);
                addVertical(layout, left + 30, y, y + 20);
                if (r == 0)
                    addText(layout, left + 10, A + g * C - 20, QString::number(c + 1));
            }
        }

        if (matrix) {
            addHorizontal(layout, L, L + W + 30 * n, T + 20 * n);
            for (const PlanMatchRow* match : matches[g]) {
                if (match->spieler1.isEmpty() || match->spieler2.isEmpty())
                    continue;
                // Both sides must be places of the group; a match naming an unplaced side gets no
                // icon.
                const int p1 = placeRow(places[g], match->sid1, match->spieler1);
                const int p2 = placeRow(places[g], match->sid2, match->spieler2);
                if (p1 < 0 || p2 < 0)
                    continue;
                const int blockTop = A + C * g + 1;
                // The two icons mirror each other, "status" at row p1, column p2 and "statusx" at
                // row p2, column p1; e.g. p1 = 0, p2 = 2 fill row 1 column 3 and row 3 column 1.
                layout.controls.append(statusIcon(QStringLiteral("status") + QString::number(match->spielnummer),
                                                  QRect(L + W + 30 * p2 + 1, blockTop + 20 * p1, 29, 19)));
                layout.controls.append(statusIcon(QStringLiteral("statusx") + QString::number(match->spielnummer),
                                                  QRect(L + W + 30 * p1 + 1, blockTop + 20 * p2, 29, 19)));
            }
            // A cross table never grows past its n rows, so the offset carries over unchanged.
            plan.gruppenversatz[g + 1] = plan.gruppenversatz[g];
        } else {
            int k = 0;
            for (const PlanMatchRow* match : matches[g]) {
                // A match with a missing side is left out of the list and does not count toward k.
                if (match->spieler1.isEmpty() || match->spieler2.isEmpty())
                    continue;
                const int y = T + 20 * k++;
                addText(layout, L + 2, y + 3, QString::number(match->spielnummer));
                // Each ends a few pixels before its column's rule.
                addColumnText(layout, L + 30, y + 3, match->spieler1, L + 158 - 2);
                addColumnText(layout, L + 160, y + 3, match->spieler2, L + 288 - 2);
                if (!match->tischNull)
                    addColumnText(layout, L + 290, y + 3, shortTableName(match->geplanterTisch), L + 325 - 2);
                layout.controls.append(statusIcon(QStringLiteral("status") + QString::number(match->spielnummer), QRect(346, y + 1, 24, 19)));
                addHorizontal(layout, L, L + 350, y);
            }
            // Only matches beyond the n place rows push later groups down; e.g. n = 4 and 6 listed
            // matches add 40 pixels.
            plan.gruppenversatz[g + 1] = plan.gruppenversatz[g] + (k > n ? 20 * (k - n) : 0);
            addHorizontal(layout, L, L + 350, T + 20 * k);
            for (int x : {L, L + 23, L + 158, L + 288, L + 325, L + 350})
                addVertical(layout, x, T, T + 20 * k);
        }
        addHorizontal(layout, D, D + W + 235, T + 20 * n);
    }

    // The standings contents are drawn after all group blocks, at the same top(g) as their grid.
    for (int g = 0; g < groups; ++g)
        addStandings(layout, in, top(g), standings[g]);

    for (int g = 0; g < groups; ++g) {
        QList<PoolItem> entrants;
        for (const PlanPlaceRow* place : places[g])
            if (!place->bez.isEmpty())
                entrants.append({QString::number(place->sid), place->sid});
        QList<PoolItem> tables;
        // A group without an entry in in.tables gets an empty pool; table items carry value 0.
        for (const QString& table : in.tables.value(o + g))
            tables.append({table, 0});
        plan.pools.append({QStringLiteral("sliste") + QString::number(o + g), entrants});
        plan.pools.append({QStringLiteral("platte") + QString::number(o + g), tables});
    }

    // The height adds the total offset after the last group and a 10 pixel margin; the width ends
    // 420 pixels right of the standings table's left edge.
    layout.size = QSize(D + 420, C * groups + A + plan.gruppenversatz[groups] + 10);
    return plan;
}

StandingsPart groupStandingsPart(const GroupPlanSettings& settings, int g, int versatz,
                                 const QList<PlanStandingsRow>& rows)
{
    QList<const PlanStandingsRow*> ranked;
    for (const PlanStandingsRow& row : rows)
        ranked.append(&row);
    // This has to equal top(g) of gruppenplanLayout, so versatz must be that group's
    // gruppenversatz entry for the same settings or the part lands off its table.
    const int top = A + g * blockHeight(std::max(0, settings.places)) + versatz;
    StandingsPart part;
    // The area's height follows the larger of the place count and the number of rows passed.
    part.area = standingsArea(settings, top, ranked.size());
    addStandings(part.layout, settings, top, ranked);
    return part;
}

} // namespace bw::plan
