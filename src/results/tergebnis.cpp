/*
 * Tergebnis is the dialog for one match. Its header shows the sides, group, table, umpire and
 * planned start, and it has three pages: planning, called, and finished. fillMode resets the
 * header, fills the page for the mode and enables only that page's tab; setResultSetup sets the
 * offered results and how many set entries show. okClick branches on ok's caption: it checks table
 * and time, then stores through planMatch, callMatch, startMatch or recordResult and tells the
 * plan link what happened. The menu actions reuse okClick, printing the sheet only after a
 * successful store, or reset the match through the recorder.
 */
#include "results/tergebnis.h"

#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "controls/uicoreutils.h"
#include "data/hallrecords.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platformui/windowowner.h"
#include "results/resultrecorder.h"
#include "results/scoremodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

namespace {

QString groupLetter(int gruppe)
{
    // 65 is 'A', so group 0 shows "A" and group 1 shows "B".
    return QString(QChar(65 + gruppe));
}

// The sets played of a result "a:b": a + b; none for another text.
std::optional<int> setsPlayed(const QString& ergebnis)
{
    // "3:1" gives 4. A text that readErgebnis cannot read gives none.
    const std::optional<Ergebnis> result = readErgebnis(ergebnis);
    if (!result)
        return std::nullopt;
    return result->saetze1 + result->saetze2;
}

} // namespace

Tergebnis::Tergebnis(QWidget* parent, MatchDialogLinks links) : MatchDialog(parent, std::move(links))
{
    setObjectName(QStringLiteral("ergebnis"));
    auto* layout = new QVBoxLayout(this);

    const auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // The match.
    auto* header = new QGridLayout;
    spieler1 = sideLabel("spieler1", QStringLiteral("Spieler 1: "));
    spieler2 = sideLabel("spieler2", QStringLiteral("Spieler 2: "));
    gruppe = label("gruppe", QStringLiteral("Gruppe : "));
    platte = label("platte", QStringLiteral("An Tisch: "));
    schiri = label("schiri", QStringLiteral("Schiedsrichter: "));
    header->addWidget(spieler1, 0, 0, 1, 2);
    header->addWidget(spieler2, 1, 0, 1, 2);
    header->addWidget(gruppe, 2, 0);
    header->addWidget(platte, 2, 1);
    header->addWidget(schiri, 3, 0, 1, 2);
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("Geplanter Start"), this));
    starttag = new QDateEdit(this);
    starttag->setObjectName(QStringLiteral("starttag"));
    starttag->setCalendarPopup(true);
    starttag->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    guardDateEdit(starttag);
    start->addWidget(starttag);
    start->addWidget(new QLabel(QStringLiteral("Uhrzeit"), this));
    startzeit = new QLineEdit(this);
    startzeit->setObjectName(QStringLiteral("startzeit"));
    startzeit->setMaxLength(5);
    // Wide enough for five characters plus a margin, matching the five-character limit.
    startzeit->setFixedWidth(startzeit->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
    startzeit->installEventFilter(this);
    start->addWidget(startzeit);
    JetztButton = new TuiButton(this, QStringLiteral("JetztButton"), QStringLiteral("<-- Jetzt"));
    start->addWidget(JetztButton);
    start->addStretch();
    header->addLayout(start, 4, 0, 1, 2);
    layout->addLayout(header);

    // Three pages at 160 pixels each.
    addPages(layout)->setMinimumWidth(3 * 160);

    // "Spielplanung"
    auto* planning = new QGridLayout(TabSheet1);
    const auto combo = [](QWidget* parent, const char* name) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // NoInsert keeps typed text out of the list. A table typed this way is not listed, so
        // call() marks it as set by hand.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(16);
        enterGoesOn(box);
        return box;
    };
    planning->addWidget(new QLabel(QStringLiteral("Geplanter Tisch:"), TabSheet1), 0, 0);
    geplanter_tisch = new QLabel(TabSheet1);
    geplanter_tisch->setObjectName(QStringLiteral("geplanter_tisch"));
    planning->addWidget(geplanter_tisch, 0, 1);
    planning->addWidget(new QLabel(QStringLiteral("An Tisch"), TabSheet1), 1, 0);
    plattencombo = combo(TabSheet1, "plattencombo");
    planning->addWidget(plattencombo, 1, 1);
    planning->addWidget(new QLabel(QStringLiteral("Schiedsrichter"), TabSheet1), 2, 0);
    schiricombo = combo(TabSheet1, "schiricombo");
    planning->addWidget(schiricombo, 2, 1);
    next1 = new TuiCheckbox(TabSheet1, QStringLiteral("next1"), QStringLiteral("nächstes mögliches Spiel aufrufen"));
    planning->addWidget(next1, 3, 0, 1, 2);
    planning->setRowStretch(4, 1);
    planning->setColumnStretch(1, 1);

    // "Spiel aufgerufen"
    addLaterCallBoxes(QStringLiteral("Spieler 1"), QStringLiteral("Spieler 2"));

    // "Fertig"
    auto* finish = new QGridLayout(TabSheet3);
    finish->addWidget(new QLabel(QStringLiteral("Endergebnis:"), TabSheet3), 0, 0);
    ergebniscombo = combo(TabSheet3, "ergebniscombo");
    // Results are short, such as "3:1".
    ergebniscombo->setMinimumContentsLength(4);
    finish->addWidget(ergebniscombo, 0, 1, Qt::AlignLeft);
    auto* sets = new QHBoxLayout;
    // All kSaetze entries are created here; setResultSetup decides how many of them are shown.
    for (int k = 0; k < kSaetze; ++k) {
        satz[size_t(k)] = newSetEntry(TabSheet3, QStringLiteral("satz%1").arg(k + 1));
        sets->addWidget(satz[size_t(k)]);
    }
    sets->addStretch();
    finish->addLayout(sets, 1, 0, 1, 2);
    satzhinweis = new QLabel(QStringLiteral("(z.B. +9  -7  +3)"), TabSheet3);
    satzhinweis->setObjectName(QStringLiteral("satzhinweis"));
    finish->addWidget(satzhinweis, 2, 0, 1, 2);
    addFinishBoxes(finish, 3, 2);
    finish->setColumnStretch(1, 1);

    // The buttons, with the arrow of the action menu beside ok.
    addButtons(layout, [this](QHBoxLayout* buttons) {
        uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("▾"));
        uiButton1->setFixedWidth(22);
        buttons->addWidget(uiButton1);
        buttons->addSpacing(8);
    });

    MyPopupMenu = new QMenu(this);
    MyPopupMenu->setObjectName(QStringLiteral("MyPopupMenu"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = MyPopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Spielstarten1 = item("Spielstarten1", QStringLiteral("Aktuelle Aktion + drucken"));
    Spielstartendrucken1 = item("Spielstartendrucken1", QStringLiteral("Spiel starten + drucken"));
    SaveChanges1 = item("SaveChanges1", QStringLiteral("Nur Änderung speichern"));
    Drucken1 = item("Drucken1", QStringLiteral("Drucken"));
    Spielbeenden1 = item("Spielbeenden1", QStringLiteral("Spiel zurücksetzen"));

    m_page.handle(uiButton1, &TuiButton::OnClick, [this] { uiButton1Click(); });
    m_page.handle(JetztButton, &TuiButton::OnClick, [this] { JetztButtonClick(); });
    m_page.handle(ergebniscombo, &QComboBox::currentTextChanged, [this] { ergebniscomboChange(); });
    m_page.handle(plattencombo, &QComboBox::currentTextChanged, [this] { plattencomboChange(); });
    m_page.handle(MyPopupMenu, &QMenu::aboutToShow, [this] { MyPopupMenuPopup(); });
    m_page.handle(Spielstarten1, &QAction::triggered, [this] { Spielstarten1Click(); });
    m_page.handle(Spielstartendrucken1, &QAction::triggered, [this] { Spielstartendrucken1Click(); });
    m_page.handle(SaveChanges1, &QAction::triggered, [this] { SaveChanges1Click(); });
    m_page.handle(Drucken1, &QAction::triggered, [this] { druckenClick(); });
    m_page.handle(Spielbeenden1, &QAction::triggered, [this] { Spielbeenden1Click(); });
    // The user never switches pages: the other pages are disabled, and the
    // bar takes no click.
    PageControl1->tabBar()->installEventFilter(this);
}

void Tergebnis::setResultSetup(const ResultDialogSetup& setup)
{
    // The guard is held until the method returns, so it covers every change below.
    const auto filling = m_page.fill();
    m_setup = setup;
    // The count is clamped to 0..kSaetze so that it can index satz; a negative value shows no
    // entries.
    m_setEntries = std::clamp(setup.setEntries, 0, kSaetze);
    for (int k = 0; k < kSaetze; ++k)
        satz[size_t(k)]->setVisible(k < m_setEntries);
    ergebniscombo->clear();
    ergebniscombo->addItems(setup.ergebnisItems);
    // No result is preselected until fillResult picks the stored one.
    ergebniscombo->setCurrentIndex(-1);
}

void Tergebnis::setPage(QWidget* page)
{
    // Only the current mode's tab stays enabled. Together with the tab-bar filter, this keeps the
    // user on that page.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabEnabled(i, PageControl1->widget(i) == page);
    PageControl1->setCurrentWidget(page);
}

void Tergebnis::showSetEntry(QLineEdit* entry, bool active)
{
    paintSetEntry(entry, active);
}

void Tergebnis::fillMode(TergebnisMode mode, int kid, const MatchDialogRow& row, const QStringList& tables,
                         const QStringList& umpires, const QDate& classDay, bool byHand)
{
    const auto filling = m_page.fill();
    showMatch(mode, kid, row.spielnummer, row.gruppe, row.state(), row.sides(), byHand);
    m_result = row.result;
    m_called = row.call();
    setPage(modePage());
    fillHeader(mode, row, classDay);
    switch (mode) {
    case TergebnisMode::Planen:
    case TergebnisMode::Aufrufen: fillPlanning(mode, row, tables, umpires); break;
    case TergebnisMode::Aufgerufen: fillCalled(row); break;
    case TergebnisMode::Starten:
    case TergebnisMode::Beendet: fillResult(mode, row); break;
    }
    // Typing goes where the page's next step is, also before the dialog shows.
    nextStep()->setFocus();
}

void Tergebnis::fillHeader(TergebnisMode mode, const MatchDialogRow& row, const QDate& classDay)
{
    spieler1->setText(QStringLiteral("Spieler 1: ") + row.spieler1);
    spieler2->setText(QStringLiteral("Spieler 2: ") + row.spieler2);
    spieler1->Tag = row.sid1;
    spieler2->Tag = row.sid2;
    // A negative group shows no letter.
    if (row.gruppe >= 0)
        gruppe->setText(QStringLiteral("Gruppe : ") + groupLetter(row.gruppe));
    else if (mode == TergebnisMode::Planen || mode == TergebnisMode::Aufgerufen)
        gruppe->setText(QStringLiteral("Gruppe: "));
    else
        gruppe->setText(QStringLiteral("Gruppe :"));
    // Every mode starts from this match's plan, never from the match shown
    // before: its planned day, else the class's day; its planned time, else none.
    starttag->setDate(row.geplanterTag.isValid() ? row.geplanterTag : classDay);
    startzeit->setText(row.geplanteZeit.isValid() ? row.geplanteZeit.toString(QStringLiteral("hh:mm")) : QString());
    // Table, umpire, call boxes, result and sets are also cleared, so a mode that does not set
    // them shows nothing left from the previous fill.
    geplanter_tisch->clear();
    platte->setText(QStringLiteral("An Tisch: "));
    schiri->setText(QStringLiteral("Schiedsrichter: "));
    schiripool->SetChecked(false);
    for (TuiCheckbox* box : aufrufe()) {
        box->SetChecked(false);
        box->setToolTip(QString());
    }
    ergebniscombo->setCurrentIndex(-1);
    ergebniscombo->setEditText(QString());
    for (QLineEdit* entry : satz) {
        entry->clear();
        entry->setEnabled(false);
        showSetEntry(entry, false);
    }
    // The result actions store no plan: there the planned start is only shown.
    const bool planStored = mode != TergebnisMode::Starten && mode != TergebnisMode::Beendet;
    for (QWidget* w : std::initializer_list<QWidget*>{starttag, startzeit, JetztButton})
        w->setEnabled(planStored);
}

void Tergebnis::fillPlanning(TergebnisMode mode, const MatchDialogRow& row, const QStringList& tables,
                             const QStringList& umpires)
{
    plattencombo->setEnabled(true);
    schiricombo->setEnabled(true);
    // The loser-as-umpire box is offered while planning only for a call-up.
    schiripool->setEnabled(mode == TergebnisMode::Aufrufen);
    fillList(plattencombo, tables);
    fillList(schiricombo, umpires);
    geplanter_tisch->setText(row.geplanterTisch);
    QString chosen;
    if (mode == TergebnisMode::Planen) {
        // The plan as stored: no table or umpire the organiser never chose.
        chosen = row.geplanterTisch;
        schiricombo->setEditText(row.schiri);
    } else {
        // Only what is free: the planned table when it is, else the first
        // free one; the umpire of the plan (or of a call-up taken back)
        // only while he is free.
        const QString planned = nameIn(tables, row.geplanterTisch);
        chosen = planned.isEmpty() ? tables.value(0) : planned;
        platte->setText(QStringLiteral("An Tisch : ") + chosen);
        const QString umpire = nameIn(umpires, row.schiri);
        // indexOf gives -1 for an empty or busy umpire. The edit text set next then shows the same
        // value.
        schiricombo->setCurrentIndex(umpires.indexOf(umpire));
        schiricombo->setEditText(umpire);
    }
    // In planning, a stored table that is not on the list gives index -1, but the edit text still
    // shows it.
    plattencombo->setCurrentIndex(tables.indexOf(chosen));
    plattencombo->setEditText(chosen);
}

void Tergebnis::fillCalled(const MatchDialogRow& row)
{
    plattencombo->setEnabled(false);
    schiricombo->setEnabled(false);
    schiripool->setEnabled(false);
    fillList(plattencombo, {});
    fillList(schiricombo, {});
    // Each later call with a valid time ticks its box and shows the time as a tooltip.
    for (size_t c = 0; c < kLaterCallColumns.size(); ++c) {
        const QDateTime& at = row.spaetereAufrufe[c];
        if (!at.isValid())
            continue;
        aufrufe()[c]->SetChecked(true);
        aufrufe()[c]->setToolTip(at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    }
    plattencombo->setEditText(row.anPlatte);
    schiricombo->setEditText(row.schiri);
    platte->setText(QStringLiteral("An Tisch: ") + row.anPlatte);
    schiri->setText(QStringLiteral("Schiedsrichter: ") + row.schiri);
}

void Tergebnis::fillResult(TergebnisMode mode, const MatchDialogRow& row)
{
    plattencombo->setEnabled(false);
    schiricombo->setEnabled(mode == TergebnisMode::Starten);
    schiripool->setEnabled(true);
    fillList(plattencombo, {});
    fillList(schiricombo, {});
    plattencombo->setEditText(row.anPlatte);
    schiricombo->setEditText(row.schiri);
    platte->setText(QStringLiteral("An Tisch: ") + row.anPlatte);
    schiri->setText(QStringLiteral("Schiedsrichter: ") + row.schiri);
    if (mode != TergebnisMode::Beendet)
        return;
    // findText gives -1 when the stored result is not offered; the edit text still shows it.
    ergebniscombo->setCurrentIndex(ergebniscombo->findText(row.ergebnis));
    ergebniscombo->setEditText(row.ergebnis);
    // The sets of the stored result can be corrected.
    const int played = setsPlayed(row.ergebnis).value_or(0);
    for (int k = 0; k < kSaetze; ++k) {
        QLineEdit* entry = satz[size_t(k)];
        entry->setText(setEntryText(row.saetze[size_t(k)]));
        // For "3:1" with five visible entries, entries 0 to 3 are open; sets beyond the visible
        // entries stay closed.
        const bool active = k < std::min(played, m_setEntries);
        entry->setEnabled(active);
        showSetEntry(entry, active);
    }
}

QWidget* Tergebnis::nextStep() const
{
    switch (m_mode) {
    case TergebnisMode::Planen:
    case TergebnisMode::Aufrufen: return plattencombo;
    // A called match is confirmed with ok, so focus goes straight to the button.
    case TergebnisMode::Aufgerufen: return ok;
    case TergebnisMode::Starten:
    case TergebnisMode::Beendet: break;
    }
    return ergebniscombo;
}

void Tergebnis::FormActivate()
{
    activateWindow();
    MatchDialog::FormActivate();
    // Outside a finished match, every set entry is painted inactive again when the window
    // activates.
    if (m_mode != TergebnisMode::Beendet) {
        for (QLineEdit* entry : satz)
            showSetEntry(entry, false);
    }
}

QStringList Tergebnis::listedTables() const
{
    QStringList tables;
    for (int i = 0; i < plattencombo->count(); ++i)
        tables << plattencombo->itemText(i);
    return tables;
}

bool Tergebnis::tableListed() const
{
    return !nameIn(listedTables(), plattencombo->currentText()).isEmpty();
}

QString Tergebnis::chosenTable() const
{
    const QString listed = nameIn(listedTables(), plattencombo->currentText());
    return listed.isEmpty() ? plattencombo->currentText() : listed;
}

std::optional<QTime> Tergebnis::startTime() const
{
    const QString text = startzeit->text().trimmed();
    if (text.isEmpty())
        return QTime();
    // Accepts "9:05", "09:05" and the same with seconds. Blank gives a null time; text that fits
    // no format gives nullopt.
    for (const char* format : {"H:mm", "HH:mm", "H:mm:ss", "HH:mm:ss"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

bool Tergebnis::startTimeValid()
{
    if (startTime())
        return true;
    // Warns, clears and refocuses the time field. ok was disabled by okClick, so it is enabled
    // again for another try.
    startzeitExit();
    ok->setEnabled(true);
    return false;
}

MatchPlan Tergebnis::plan() const
{
    // A time that cannot be read becomes a null QTime here; the storing paths call startTimeValid
    // first.
    return {chosenTable(), starttag->date(), startTime().value_or(QTime()), schiricombo->currentText()};
}

HeldResources Tergebnis::heldResources() const
{
    return {m_gruppe, m_sides.sid1, m_sides.sid2, {chosenTable()}, {schiricombo->currentText()}};
}

MatchCall Tergebnis::call() const
{
    // A called match is started as the dialog read its call.
    if (m_stage == MatchStage::Called)
        return m_called;
    // A table typed by hand (not one of the list) marks the match started by
    // hand; an umpire of the list must still be one when the call is stored.
    QStringList umpires;
    for (int i = 0; i < schiricombo->count(); ++i)
        umpires << schiricombo->itemText(i);
    const QString umpire = schiricombo->currentText();
    // The third field is the hand-set flag (the table is not listed). The last field records
    // whether the umpire is on the list.
    return {chosenTable(), umpire, !tableListed(), now(), m_zugestimmt, !nameIn(umpires, umpire).isEmpty()};
}

void Tergebnis::db_planen()
{
    planMatch(db(), m_kid, m_spielnummer, m_stage, m_sides, plan());
}

void Tergebnis::db_aufgerufen()
{
    // The plan and the call in one transaction.
    callMatch(db(), m_kid, m_spielnummer, m_sides, plan(), call());
}

void Tergebnis::db_starten()
{
    // The plan and the start in one transaction; a match started straight
    // from open also takes its table, umpire and manual flag as a call-up does.
    startMatch(db(), m_kid, m_spielnummer, m_stage, m_sides, plan(), call(), now());
}

bool Tergebnis::okClick()
{
    // ok stays disabled while the action runs. The unknown-caption end re-enables it, and so does
    // startTimeValid on a bad time.
    ok->setEnabled(false);
    const int n = m_spielnummer;
    const QString action = ok->Caption();
    if (action == kUebernehmen) {
        // Planning accepts only a table from the list.
        if (!tableListed())
            return refuse(kKeinePlatte);
        if (!startTimeValid() || !store([&] { db_planen(); }))
            return false;
        accept();
        return true;
    } else if (action == kAufrufen) {
        // A match called by hand may use any typed table.
        if (!m_byHand && !tableListed())
            return refuseTable(chosenTable());
        if (!startTimeValid() || !askPlayersElsewhere({schiricombo->currentText()})
            || !store([&] { db_aufgerufen(); }))
            return false;
        // Resources and ids are captured before accept, and matchCalled is told about this match
        // after the dialog has closed.
        const HeldResources held = heldResources();
        const int kid = m_kid;
        accept();
        m_links.plan.matchCalled(kid, n, held);
        return true;
    } else if (action == kSpielStarten) {
        const bool fromOpen = m_stage == MatchStage::Open;
        // A start straight from open checks the table as a call-up does, but only in the call-up
        // mode and not by hand.
        if (fromOpen && !m_byHand && !tableListed() && m_mode == TergebnisMode::Aufrufen)
            return refuseTable(chosenTable());
        if (!startTimeValid() || (fromOpen && !askPlayersElsewhere({schiricombo->currentText()}))
            || !store([&] { db_starten(); }))
            return false;
        const HeldResources held = heldResources();
        const int kid = m_kid;
        accept();
        // Only a start from open passes the held resources; a called match already holds its table
        // and umpire.
        m_links.plan.matchStarted(kid, n, fromOpen ? std::optional<HeldResources>(held) : std::nullopt);
        return true;
    } else if (action == kSpielBeendet || action == kKorrigieren) {
        return finish(action == kKorrigieren);
    }
    ok->setEnabled(true);
    return false;
}

bool Tergebnis::finish(bool korrigieren)
{
    // The result has to match an offered item exactly; text typed into the editable combo is
    // refused.
    if (ergebniscombo->findText(ergebniscombo->currentText(), Qt::MatchExactly) < 0)
        return refuse(kKeinSatzergebnis);
    ResultEntry entry;
    entry.kid = m_kid;
    entry.spielnummer = m_spielnummer;
    entry.gruppe = m_gruppe;
    entry.shown = m_sides;
    entry.ergebnis = ergebniscombo->currentText();
    // Only visible entries are read. The first entry that fails setEntryValid stops the whole
    // action.
    for (int k = 0; k < m_setEntries; ++k) {
        if (!setEntryValid(satz[size_t(k)]))
            return false;
        entry.saetze[size_t(k)] = satz[size_t(k)]->text().trimmed();
    }
    entry.verliererAlsSchiri = schiripool->Checked();
    return recordResult(entry, korrigieren, m_result);
}

void Tergebnis::ergebniscomboChange()
{
    const std::optional<int> played = setsPlayed(ergebniscombo->currentText());
    // A result that cannot be read or is not offered leaves the entries unchanged while typing.
    if (!played || ergebniscombo->findText(ergebniscombo->currentText(), Qt::MatchExactly) < 0)
        return;
    // All visible entries are closed and cleared first, then the first min(played, m_setEntries)
    // are opened. "2:0" with five entries opens two.
    for (int k = 0; k < m_setEntries; ++k) {
        QLineEdit* entry = satz[size_t(k)];
        entry->setEnabled(false);
        showSetEntry(entry, false);
        entry->clear();
    }
    for (int k = 0; k < std::min(*played, m_setEntries); ++k) {
        satz[size_t(k)]->setEnabled(true);
        showSetEntry(satz[size_t(k)], true);
    }
}

void Tergebnis::plattencomboChange()
{
    // When calling, the header table follows the combo. When planning, the planned-table label
    // follows it instead.
    if (ok->Caption() == kAufrufen)
        platte->setText(QStringLiteral("An Tisch: ") + plattencombo->currentText());
    else if (ok->Caption() == kUebernehmen)
        geplanter_tisch->setText(plattencombo->currentText());
}

void Tergebnis::startzeitExit()
{
    if (startTime())
        return;
    startzeit->clear();
    prompter().warning(kKeineUhrzeit);
    startzeit->setFocus();
}

void Tergebnis::JetztButtonClick()
{
    const QDateTime moment = now();
    starttag->setDate(moment.date());
    startzeit->setText(moment.time().toString(QStringLiteral("hh:mm")));
}

void Tergebnis::uiButton1Click()
{
    // The menu opens just below ok's left edge.
    MyPopupMenu->popup(ok->mapToGlobal(QPoint(0, ok->height())));
}

void Tergebnis::MyPopupMenuPopup()
{
    const QString action = ok->Caption();
    // Start-and-print is offered only while calling; save-only while planning or calling. The
    // first item's text follows the current action.
    Spielstartendrucken1->setVisible(action == kAufrufen);
    SaveChanges1->setVisible(action == kUebernehmen || action == kAufrufen);
    Spielstarten1->setText(action + QStringLiteral(" + drucken"));
}

bool Tergebnis::printSheets()
{
    return m_links.sheets.printSheet(m_kid, m_spielnummer, sheetOwner());
}

QWidget* Tergebnis::sheetOwner()
{
    // An action that stored closes the dialog before the sheet prints.
    return isVisible() ? this : workingWindow(parentWidget());
}

void Tergebnis::Spielstarten1Click()
{
    // The sheet shows the stored match (the table and umpire of a call-up), so
    // it is printed only after the action was stored. The match is taken
    // first: a recording may offer the next match in this dialog.
    const int kid = m_kid;
    const int n = m_spielnummer;
    if (okClick())
        m_links.sheets.printSheet(kid, n, sheetOwner());
}

void Tergebnis::Spielstartendrucken1Click()
{
    // Straight from the call-up to a running match: the call-up's check of the
    // table, then the start; a refused start leaves the call-up as it was.
    const int kid = m_kid;
    const int n = m_spielnummer;
    // The caption is switched so that okClick takes the start branch. It is switched back only
    // while the dialog is still open, since a successful start closes it.
    ok->SetCaption(kSpielStarten);
    const bool started = okClick();
    if (isVisible())
        ok->SetCaption(kAufrufen);
    if (started)
        m_links.sheets.printSheet(kid, n, sheetOwner());
}

void Tergebnis::SaveChanges1Click()
{
    // Stores only the plan, with the same checks as planning, even when the caption says call-up.
    if (!tableListed()) {
        refuse(kKeinePlatte);
        return;
    }
    if (!startTimeValid() || !store([&] { db_planen(); }))
        return;
    accept();
}

void Tergebnis::Spielbeenden1Click()
{
    const int kid = m_kid;
    const int n = m_spielnummer;
    // Everything the reset needs is copied before reject, and the recorder is called after the
    // dialog has closed.
    const MatchStage stage = m_stage;
    const MatchSides sides = m_sides;
    const ShownResult seen = m_result;
    reject();
    m_links.recorder.spielZuruecksetzen(kid, n, stage, sides, seen);
}

bool Tergebnis::eventFilter(QObject* watched, QEvent* event)
{
    // Clicks and wheel turns on the tab bar are consumed unless PageControl1Changing() returns
    // true.
    if (watched == PageControl1->tabBar()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::Wheel))
        return !PageControl1Changing();
    return MatchDialog::eventFilter(watched, event);
}

void Tergebnis::leftControl(QObject* watched)
{
    // Leaving a set entry or the time: a text that is no number or time is refused.
    if (watched == startzeit)
        startzeitExit();
    for (QLineEdit* entry : satz) {
        if (watched == entry)
            satzExit(entry);
    }
}

} // namespace bw
