/*
 * Builds and runs the match dialog for team matches, where one match holds several games, each
 * with its own day, time, table, umpire, result and sets. The constructor lays out two line-up
 * columns of four singles and two doubles positions above the mode pages of MatchDialog.
 * setResultSetup then hides the games, set entries and players the class does not use, and
 * fillMode loads a TeamMatch and shows its mode's page. match() rebuilds the TeamMatch from the
 * stored one with the widgets' values laid over it, and the actions read the dialog only through
 * it. okClick dispatches on the caption of ok to planning, calling up, starting, or recording and
 * correcting the result.
 */
#include "results/tergebnis_team.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "data/hallrecords.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "results/resultrecorder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

namespace {

// Positions 0 to 3 are singles players and 4 and 5 are doubles. For example, index 5 gives "Doppel
// 2", with a trailing colon in team 1's column ("Doppel 2:") and without one in team 2's.
QString positionCaption(int index, bool team1)
{
    const QString caption = index < 4 ? QStringLiteral("Spieler %1").arg(index + 1)
                                      : QStringLiteral("Doppel %1").arg(index - 3);
    return team1 ? caption + QLatin1Char(':') : caption;
}

} // namespace

Tergebnis_team::Tergebnis_team(QWidget* parent, MatchDialogLinks links) : MatchDialog(parent, std::move(links))
{
    setObjectName(QStringLiteral("ergebnis_team"));
    auto* layout = new QVBoxLayout(this);
    const auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };

    // The teams and their line-ups.
    auto* header = new QGridLayout;
    gruppe = new QLabel(QStringLiteral("Gruppe : "), this);
    gruppe->setObjectName(QStringLiteral("gruppe"));
    header->addWidget(gruppe, 0, 0, 1, 4);
    team1 = sideLabel("team1");
    team2 = sideLabel("team2");
    header->addWidget(team1, 1, 0, 1, 2);
    header->addWidget(team2, 1, 2, 1, 2);
    // The combos of the doubles rows are suffixed "11" and "21", while their labels reuse "1" and
    // "2" under a "doppel" prefix. So the object names stay distinct from the singles rows'
    // "spielerc1" and "spielerc2".
    static const char* suffixes[] = {"1", "2", "3", "4", "11", "21"};
    static const char* labelSuffixes[] = {"1", "2", "3", "4", "1", "2"};
    for (int i = 0; i < 6; ++i) {
        const bool dbl = i >= 4;
        spielera[size_t(i)] = new QLabel(positionCaption(i, true), this);
        spielerb[size_t(i)] = new QLabel(positionCaption(i, false), this);
        spielera[size_t(i)]->setObjectName(
            QString::fromLatin1(dbl ? "doppela%1" : "spielera%1").arg(QString::fromLatin1(labelSuffixes[i])));
        spielerb[size_t(i)]->setObjectName(
            QString::fromLatin1(dbl ? "doppelb%1" : "spielerb%1").arg(QString::fromLatin1(labelSuffixes[i])));
        auto* c = new QComboBox(this);
        auto* d = new QComboBox(this);
        // Row i of the grid holds team 1's label and combo in columns 0 and 1 and team 2's in
        // columns 2 and 3. The row number is offset by 2 for the group and team lines above it.
        named(c, QStringLiteral("spielerc") + QString::fromLatin1(suffixes[i]));
        named(d, QStringLiteral("spielerd") + QString::fromLatin1(suffixes[i]));
        // Players 3 and 4 of team 1 may be typed; every other choice only lists.
        c->setEditable(i == 2 || i == 3);
        // Even the editable boxes never add typed text to their list, so the list stays as filled.
        c->setInsertPolicy(QComboBox::NoInsert);
        if (c->isEditable())
            enterGoesOn(c);
        // Doubles boxes are widened to 26 characters, against 16 for singles, so they fit a pair
        // of names.
        for (QComboBox* box : {c, d})
            box->setMinimumContentsLength(dbl ? 26 : 16);
        spielerc[size_t(i)] = c;
        spielerd[size_t(i)] = d;
        header->addWidget(spielera[size_t(i)], 2 + i, 0);
        header->addWidget(c, 2 + i, 1);
        header->addWidget(spielerb[size_t(i)], 2 + i, 2);
        header->addWidget(d, 2 + i, 3);
    }
    layout->addLayout(header);

    // addPages must come before the page layouts below, because TabSheet1 and TabSheet3 are the
    // pages it creates.
    addPages(layout);

    // "Spielplanung": one row per game.
    auto* planning = new QGridLayout(TabSheet1);
    // Each table, umpire and result box is editable without inserting into its list. Enter moves
    // on to the next control.
    const auto editableCombo = [](QWidget* parent, const QString& name, int width) {
        auto* box = new QComboBox(parent);
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(width);
        enterGoesOn(box);
        return box;
    };
    for (int g = 0; g < kSpiele; ++g) {
        const QString n = QString::number(g + 1);
        spiel[size_t(g)] = new QLabel(QStringLiteral("Spiel %1").arg(n), TabSheet1);
        spiel[size_t(g)]->setObjectName(QStringLiteral("spiel") + n);
        tag[size_t(g)] = new QDateEdit(TabSheet1);
        tag[size_t(g)]->setObjectName(QStringLiteral("tag") + n);
        tag[size_t(g)]->setCalendarPopup(true);
        tag[size_t(g)]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        guardDateEdit(tag[size_t(g)]);
        zeit[size_t(g)] = new QLineEdit(TabSheet1);
        zeit[size_t(g)]->setObjectName(QStringLiteral("zeit") + n);
        // Five characters fit a time such as "14:30". The width is the advance of "00:000" plus 12
        // pixels, which leaves one character of room beyond that.
        zeit[size_t(g)]->setMaxLength(5);
        zeit[size_t(g)]->setFixedWidth(zeit[size_t(g)]->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
        tisch[size_t(g)] = editableCombo(TabSheet1, QStringLiteral("tisch") + n, 8);
        schiri[size_t(g)] = editableCombo(TabSheet1, QStringLiteral("schiri") + n, 18);
        planning->addWidget(spiel[size_t(g)], g, 0);
        planning->addWidget(tag[size_t(g)], g, 1);
        planning->addWidget(zeit[size_t(g)], g, 2);
        planning->addWidget(tisch[size_t(g)], g, 3);
        planning->addWidget(schiri[size_t(g)], g, 4);
    }
    next1 = new TuiCheckbox(TabSheet1, QStringLiteral("next1"), QStringLiteral("nächstes mögliches Spiel aufrufen"));
    // The check box sits below the last game row and spans all five columns. The stretch on the
    // next row keeps the game rows at the top of the page.
    planning->addWidget(next1, kSpiele, 0, 1, 5);
    planning->setRowStretch(kSpiele + 1, 1);

    // "Spiel aufgerufen"
    addLaterCallBoxes(QStringLiteral("Team 1"), QStringLiteral("Team 2"));

    // "Fertig": the whole match, then one row per game with its sets.
    auto* finish = new QGridLayout(TabSheet3);
    finish->addWidget(new QLabel(QStringLiteral("Endergebnis"), TabSheet3), 0, 0);
    ergebniscombo = editableCombo(TabSheet3, QStringLiteral("ergebniscombo"), 4);
    finish->addWidget(ergebniscombo, 0, 1, Qt::AlignLeft);
    // The hint spans the set columns, which start at column 2 in every game row.
    finish->addWidget(new QLabel(QStringLiteral("(z.B. +9  -7  +3)"), TabSheet3), 0, 2, 1, kSaetze);
    for (int g = 0; g < kSpiele; ++g) {
        const QString n = QString::number(g + 1);
        sp[size_t(g)] = new QLabel(QStringLiteral("Spiel ") + n, TabSheet3);
        sp[size_t(g)]->setObjectName(QStringLiteral("sp") + n);
        erg[size_t(g)] = editableCombo(TabSheet3, QStringLiteral("erg") + n, 4);
        finish->addWidget(sp[size_t(g)], g + 1, 0);
        finish->addWidget(erg[size_t(g)], g + 1, 1);
        for (int k = 0; k < kSaetze; ++k) {
            QLineEdit* entry = newSetEntry(TabSheet3, QStringLiteral("satz%1%2").arg(g + 1).arg(k + 1));
            satz[size_t(g)][size_t(k)] = entry;
            finish->addWidget(entry, g + 1, 2 + k);
        }
    }
    // The shared finish boxes are placed below the last game row, in the first column after the
    // set entries.
    addFinishBoxes(finish, kSpiele + 1, 2 + kSaetze);

    addButtons(layout);
    // Each game's result box reports its 1-based game number to erg1Change, which opens that
    // game's set entries.
    for (int g = 0; g < kSpiele; ++g)
        m_page.handle(erg[size_t(g)], &QComboBox::currentTextChanged, [this, g] { erg1Change(g + 1); });
}

void Tergebnis_team::setResultSetup(const ResultDialogSetup& setup)
{
    // The returned guard lives until the method returns, so every change below is made under it.
    const auto filling = m_page.fill();
    m_setup = setup;
    // The count of set entries is kept within 0 to kSaetze. A negative setting hides all entries,
    // and a larger one shows every entry.
    m_setEntries = std::clamp(setup.setEntries, 0, kSaetze);
    ergebniscombo->clear();
    ergebniscombo->addItems(setup.teamResultItems);
    ergebniscombo->setCurrentIndex(-1);
    for (int g = 0; g < kSpiele; ++g) {
        // Games from teamGames on are hidden on both the planning and the finish page. Their
        // result lists are still refilled and left unselected.
        const bool shown = g < setup.teamGames;
        for (QWidget* w : std::initializer_list<QWidget*>{spiel[size_t(g)], tag[size_t(g)], zeit[size_t(g)],
                                                         tisch[size_t(g)], schiri[size_t(g)], sp[size_t(g)],
                                                         erg[size_t(g)]})
            w->setVisible(shown);
        if (g < setup.gameCaptions.size())
            spiel[size_t(g)]->setText(setup.gameCaptions[g]);
        erg[size_t(g)]->clear();
        erg[size_t(g)]->addItems(setup.ergebnisItems);
        erg[size_t(g)]->setCurrentIndex(-1);
        for (int k = 0; k < kSaetze; ++k)
            satz[size_t(g)][size_t(k)]->setVisible(shown && k < m_setEntries);
    }
    // Only the four singles rows follow teamPlayers. The doubles rows 4 and 5 are not touched
    // here.
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < setup.teamPlayers;
        for (QWidget* w : std::initializer_list<QWidget*>{spielera[size_t(i)], spielerb[size_t(i)],
                                                         spielerc[size_t(i)], spielerd[size_t(i)]})
            w->setVisible(shown);
    }
}

void Tergebnis_team::setPage(QWidget* page)
{
    // Every page may be looked at; only the mode's page takes input.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setEnabled(PageControl1->widget(i) == page);
    PageControl1->setCurrentWidget(page);
}

void Tergebnis_team::showSetEntry(QLineEdit* entry, bool active)
{
    entry->setEnabled(active);
    paintSetEntry(entry, active);
}

void Tergebnis_team::fillMode(TergebnisMode mode, const TeamMatch& match, bool byHand)
{
    // The guard spans the whole fill, including the result boxes whose changes would otherwise
    // reach erg1Change.
    const auto filling = m_page.fill();
    showMatch(mode, match.kid, match.spielnummer, match.gruppe, match.stage, match.sides, byHand);
    m_match = match;
    setPage(modePage());
    // Group 0 shows as "Gruppe : A", group 2 as "Gruppe : C". A negative group shows no letter.
    gruppe->setText(match.gruppe >= 0 ? QStringLiteral("Gruppe : ") + QChar(65 + match.gruppe)
                                      : QStringLiteral("Gruppe: "));
    team1->setText(match.team1);
    team2->setText(match.team2);
    team1->Tag = match.mid1;
    team2->Tag = match.mid2;
    // The loser-as-umpire box is enabled and cleared on every fill, whatever was ticked for the
    // previous match.
    schiripool->setEnabled(true);
    schiripool->SetChecked(false);
    for (int i = 0; i < 6; ++i) {
        fillList(spielerc[size_t(i)], match.lineup1[size_t(i)].items, match.lineup1[size_t(i)].text);
        fillList(spielerd[size_t(i)], match.lineup2[size_t(i)].items, match.lineup2[size_t(i)].text);
    }
    for (int g = 0; g < kSpiele; ++g) {
        // Rows beyond the match's games are filled from a default TeamGameEntry, so no values from
        // an earlier match stay in them.
        const bool exists = size_t(g) < match.games.size();
        const TeamGameEntry game = exists ? match.games[size_t(g)] : TeamGameEntry{};
        tag[size_t(g)]->setDate(game.tag);
        zeit[size_t(g)]->setText(game.zeit);
        fillList(tisch[size_t(g)], game.tische, game.tisch);
        fillList(schiri[size_t(g)], game.schiris, game.schiri);
        erg[size_t(g)]->setCurrentIndex(erg[size_t(g)]->findText(game.erg));
        // Setting the edit text after the index keeps a stored result that is not in the list
        // visible as typed.
        erg[size_t(g)]->setEditText(game.erg);
        const int opened = openedSetEntries(game.erg, m_setup.ergebnisItems);
        for (int k = 0; k < kSaetze; ++k) {
            QLineEdit* entry = satz[size_t(g)][size_t(k)];
            entry->setText(game.saetze[size_t(k)]);
            // A game's set entries are enabled up to the number its result opens, and never past
            // the class's count of entries.
            showSetEntry(entry, k < std::min(opened, m_setEntries));
        }
    }
    for (size_t c = 0; c < kLaterCallColumns.size(); ++c) {
        const QDateTime& at = match.spaetereAufrufe[c];
        // Later calls are ticked, with their time as tooltip, only for a called match and only
        // where a time was recorded.
        const bool shown = mode == TergebnisMode::Aufgerufen && at.isValid();
        aufrufe()[c]->SetChecked(shown);
        aufrufe()[c]->setToolTip(shown ? at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
    }
    // Outside the finished mode the match result box is emptied.
    const QString result = mode == TergebnisMode::Beendet ? match.ergebnis : QString();
    ergebniscombo->setCurrentIndex(ergebniscombo->findText(result));
    ergebniscombo->setEditText(result);
    nextStep()->setFocus();
}

QWidget* Tergebnis_team::nextStep() const
{
    switch (m_mode) {
    case TergebnisMode::Planen:
    case TergebnisMode::Aufrufen: return tisch[0];
    case TergebnisMode::Aufgerufen: return ok;
    case TergebnisMode::Starten:
    case TergebnisMode::Beendet: break;
    }
    return ergebniscombo;
}

TeamMatch Tergebnis_team::match() const
{
    // Games beyond kSpiele have no widgets and keep the values stored in m_match. Widget rows
    // beyond the match's games are not read.
    TeamMatch match = m_match;
    for (int i = 0; i < 6; ++i) {
        match.lineup1[size_t(i)].text = spielerc[size_t(i)]->currentText();
        match.lineup2[size_t(i)].text = spielerd[size_t(i)]->currentText();
    }
    for (size_t g = 0; g < match.games.size() && g < size_t(kSpiele); ++g) {
        TeamGameEntry& game = match.games[g];
        game.tag = tag[g]->date();
        game.zeit = zeit[g]->text();
        game.tisch = tisch[g]->currentText();
        game.schiri = schiri[g]->currentText();
        game.erg = erg[g]->currentText();
        for (size_t k = 0; k < size_t(kSaetze); ++k)
            game.saetze[k] = satz[g][k]->text();
    }
    match.ergebnis = ergebniscombo->currentText();
    return match;
}

std::optional<std::vector<TeamGamePlan>> Tergebnis_team::gamePlans()
{
    // A match that cannot be turned into game plans is refused with the AppError's message, and no
    // plan is returned.
    try {
        return match().gamePlans();
    } catch (const AppError& e) {
        refuse(e.message());
        return std::nullopt;
    }
}

bool Tergebnis_team::tablesValid(bool callUp)
{
    // Every shown game needs one of the tables its list offers; a call-up's
    // table that another match of the hall holds is named with its class.
    const TeamMatch shown = match();
    const TeamGameEntry* game = shown.gameWithoutValidTable();
    if (!game)
        return true;
    // On a call-up the table is named through refuseTable. Otherwise only the missing table is
    // reported.
    return callUp ? refuseTable(game->tisch) : refuse(kKeinePlatte);
}

HeldResources Tergebnis_team::heldResources() const
{
    HeldResources held;
    held.gruppe = m_gruppe;
    held.sid1 = m_sides.sid1;
    held.sid2 = m_sides.sid2;
    // One table and one umpire are listed per game, in game order, so duplicates and empty umpires
    // can appear.
    for (const TeamGameEntry& game : match().games) {
        held.tische << game.chosenTable();
        held.schiris << game.schiri;
    }
    return held;
}

bool Tergebnis_team::okClick()
{
    // ok is disabled before any check, so every refusal below returns with it still disabled.
    ok->setEnabled(false);
    const int n = m_spielnummer;
    const QString action = ok->Caption();
    if (action == kUebernehmen || action == kAufrufen || action == kSpielStarten) {
        const bool byHand = m_byHand;
        // Starting a match skips the table check, and so does a call-up made by hand.
        if ((action == kUebernehmen || (action == kAufrufen && !byHand)) && !tablesValid(action == kAufrufen))
            return false;
        const std::optional<std::vector<TeamGamePlan>> plans = gamePlans();
        if (!plans)
            return false;
        QStringList umpires;
        for (const TeamGamePlan& game : *plans)
            umpires << game.plan.schiri;
        // The umpires of all games are passed on together, so players already busy elsewhere are
        // asked about once.
        if (action == kAufrufen && !askPlayersElsewhere(umpires))
            return false;
        // One moment is taken before the store, so the call or start is recorded with the time of
        // the click.
        const QDateTime moment = now();
        const bool stored = store([&] {
            if (action == kUebernehmen)
                planTeamMatch(db(), m_kid, n, m_stage, m_sides, *plans, false);
            else if (action == kAufrufen)
                callTeamMatch(db(), m_kid, n, m_sides, *plans, byHand, moment, m_zugestimmt);
            else
                startTeamMatch(db(), m_kid, n, m_sides, *plans, moment, m_match.called);
        });
        if (!stored)
            return false;
        // The held resources, the class and the match number are read before accept, and the plan
        // is told about the call or start only after the write succeeded.
        const HeldResources held = heldResources();
        const int kid = m_kid;
        accept();
        if (action == kAufrufen)
            runGuarded(prompter(), [&] { m_links.plan.matchCalled(kid, n, held); });
        if (action == kSpielStarten)
            runGuarded(prompter(), [&] { m_links.plan.matchStarted(kid, n, std::nullopt); });
        return true;
    }
    if (action == kSpielBeendet || action == kKorrigieren)
        return finish(action == kKorrigieren);
    // Any other caption just closes the dialog and reports false.
    accept();
    return false;
}

bool Tergebnis_team::finish(bool korrigieren)
{
    // The match result must be one of the list's entries exactly; a typed variant is refused.
    if (ergebniscombo->findText(ergebniscombo->currentText(), Qt::MatchExactly) < 0)
        return refuse(kKeinSpielergebnis);
    const TeamMatch shown = match();
    TeamResultEntry entry;
    entry.match.kid = shown.kid;
    entry.match.spielnummer = shown.spielnummer;
    entry.match.gruppe = shown.gruppe;
    entry.match.shown = shown.sides;
    entry.match.ergebnis = shown.ergebnis;
    // The ticked loser-as-umpire box goes with the match entry.
    entry.match.verliererAlsSchiri = schiripool->Checked();
    for (size_t row = 0; row < shown.games.size(); ++row) {
        const TeamGameEntry& game = shown.games[row];
        GameEntry g;
        g.nummer = game.nummer;
        // A game result typed that is none of the list's is refused, never
        // dropped: the game would be stored without it and left out of the
        // team result's check.
        const QString typed = game.erg.trimmed();
        if (!typed.isEmpty() && !m_setup.ergebnisItems.contains(typed))
            return refuse(kKeinSatzergebnisSpiel.arg(game.nummer));
        g.ergebnis = typed;
        for (int k = 0; k < m_setEntries; ++k) {
            // Set entries are checked only for games that have widgets. setEntryValid reports its
            // own refusal, so false is returned directly.
            if (row < size_t(kSpiele) && !setEntryValid(satz[row][size_t(k)]))
                return false;
            g.saetze[size_t(k)] = game.saetze[size_t(k)].trimmed();
        }
        g.platte = game.tisch;
        g.schiri = game.schiri;
        entry.spiele << g;
    }
    // The result stored with the match is passed along, so recordResult can tell a correction from
    // a first result.
    return recordResult(entry, korrigieren, shown.result);
}

bool Tergebnis_team::printSheets()
{
    const int n = m_spielnummer;
    // Printing from the planning page first checks and stores the plan, and prints nothing if
    // either fails.
    if (ok->Caption() == kUebernehmen) {
        // The sheets show the planned games: store them first.
        if (!tablesValid(false))
            return false;
        const std::optional<std::vector<TeamGamePlan>> plans = gamePlans();
        if (!plans || !store([&] { planTeamMatch(db(), m_kid, n, m_stage, m_sides, *plans, false); }))
            return false;
    }
    // The dialog is passed as the print's owner window.
    return m_links.sheets.printTeamSheets(m_kid, n, this);
}

void Tergebnis_team::erg1Change(int game)
{
    // Numbers outside 1 to kSpiele are ignored.
    if (game < 1 || game > kSpiele)
        return;
    const QString result = erg[size_t(game - 1)]->currentText();
    // While the text is no entry of the list, for example half typed, the set entries keep their
    // contents.
    if (!m_setup.ergebnisItems.contains(result))
        return;
    const int opened = openedSetEntries(result, m_setup.ergebnisItems);
    for (int k = 0; k < m_setEntries; ++k) {
        QLineEdit* entry = satz[size_t(game - 1)][size_t(k)];
        // Choosing a result clears all of the game's set entries and enables only the first ones
        // it opens.
        entry->clear();
        showSetEntry(entry, k < opened);
    }
}

void Tergebnis_team::leftControl(QObject* watched)
{
    // Only line edits, which are the set entries here, get the check on leaving. Other controls
    // are ignored.
    if (auto* entry = qobject_cast<QLineEdit*>(watched))
        satzExit(entry);
}

} // namespace bw
