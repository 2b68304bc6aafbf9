/*
 * Runs the plan panel for the one class that is open: openClass reads its class info, and planshow
 * reads all its match rows once, draws a page for each phase by its game system (0 groups, 1
 * knock-out, 2 double knock-out) and then the placement page, filling m_session.pools with
 * players, tables and referees as each page is drawn. m_session holds the shown class, its pools
 * and match states; m_flow keeps the states and the hall's resources in step with the database and
 * calls showState for every state it sets. Clicks on status icons and the popup menu open the
 * match dialogs through m_links.dialogs, chosen by the icon's tag; what the dialogs store comes
 * back through matchCalled, matchStarted, resultRecorded and the redraw methods, which change the
 * pages only for the shown class and otherwise just rebuild the states.
 */
#include "plans/tspielplaene.h"

#include "data/classrecords.h"
#include "data/hallrecords.h"
#include "data/planrecords.h"
#include "data/planviewrecords.h"
#include "data/refereerecords.h"
#include "draw/byes.h"
#include "gif/tgifimage.h"
#include "platform/apperror.h"
#include "platform/pagestate.h"
#include "plans/matchdialogs.h"
#include "platform/prompter.h"
#include "plans/bracketlayout.h"
#include "plans/plancanvas.h"
#include "plans/placementpage.h"
#include "plans/planpanel.h"
#include "plans/playercard.h"
#include "plans/reminders.h"
#include "plans/tspielplan_form.h"
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "results/tergebnis.h"
#include "results/takeback.h"
#include "results/tergebnis_team.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

namespace bw {

namespace {

// The class and the match a reminder line of sp_info stands for.
constexpr int kReminderClass = Qt::UserRole;
// Each reminder line of sp_info carries its class and match number under these two roles, read
// back by dropGoneReminders.
constexpr int kReminderMatch = Qt::UserRole + 1;

// Keeps the rows' order.
QList<PlanMatchRow> matchesOfPhase(const QList<PlanMatchRow>& matches, int phase)
{
    QList<PlanMatchRow> rows;
    for (const PlanMatchRow& match : matches)
        if (match.phase == phase)
            rows.append(match);
    return rows;
}

// The standings rows of `phase` as a plan page shows them.
QList<PlanStandingsRow> shownStandings(const QList<StandingsRow>& rows, std::optional<int> phase = std::nullopt)
{
    QList<PlanStandingsRow> shown;
    shown.reserve(rows.size());
    for (const StandingsRow& row : rows) {
        // Without a phase every row is taken; redrawStandings passes the rows of a single group.
        if (phase && row.phase != *phase)
            continue;
        const StandingsCounters& c = row.counters;
        shown.append({row.gid, row.pos, row.sid, row.bez, c.matchegewonnen, c.matcheverloren, c.spielegewonnen,
                      c.spieleverloren, c.saetzegewonnen, c.saetzeverloren, c.punktegewonnen, c.punkteverloren});
    }
    return shown;
}

// Where the pages of the panel are scrolled to, kept over a rebuild: a page
// that shows something again afterwards is scrolled back there (as far as
// its new size allows).
class PagesScrolled {
public:
    explicit PagesScrolled(const PlanPanel& panel) : m_panel(panel)
    {
        // The four pages are page(0) to page(2) for the phases and page(3) for the placement
        // matches.
        for (int i = 0; i < 4; ++i) {
            const QScrollArea* page = m_panel.page(i);
            m_at[size_t(i)] = {page->horizontalScrollBar()->value(), page->verticalScrollBar()->value()};
        }
    }
    void restore() const
    {
        for (int i = 0; i < 4; ++i) {
            QScrollArea* page = m_panel.page(i);
            // A page left empty by the rebuild has no position to restore; for the others, a value
            // past the new range is clamped by the scroll bar.
            if (!page->widget())
                continue;
            page->horizontalScrollBar()->setValue(m_at[size_t(i)].x());
            page->verticalScrollBar()->setValue(m_at[size_t(i)].y());
        }
    }

private:
    const PlanPanel& m_panel;
    std::array<QPoint, 4> m_at;
};

} // namespace

PlanPopupMenu::PlanPopupMenu()
{
    setObjectName(QStringLiteral("PopupMenu1"));
    // The object names stay as written; the menu's actions are connected in connectPanel under
    // these names.
    Spielmauellstarten1 = addAction(QStringLiteral("Spiel manuell starten"));
    Spielmauellstarten1->setObjectName(QStringLiteral("Spielmauellstarten1"));
    Spielzurcksetzen1 = addAction(QStringLiteral("Spiel zurücksetzen"));
    Spielzurcksetzen1->setObjectName(QStringLiteral("Spielzurcksetzen1"));
}

Tspielplaene::Tspielplaene(QObject* parent)
    : QObject(parent), m_flow(m_session, [this](int spielnummer) { showState(spielnummer); }),
      m_popup(std::make_unique<PlanPopupMenu>())
{
    setObjectName(QStringLiteral("spielplaene"));
    // PopupMenu1 is a plain pointer to the menu owned by m_popup.
    PopupMenu1 = m_popup.get();
}

void Tspielplaene::attach(Lazy<PlanPanel> panel, PlanLinks links)
{
    m_panel = panel;
    m_links = std::move(links);
    // The wiring waits until the panel is made, through whenMade.
    m_panel.whenMade([this](PlanPanel& made) { connectPanel(made); });
}

void Tspielplaene::connectPanel(PlanPanel& made)
{
    PlanPanel* panel = &made;
    Prompter& prompter = *m_links.prompter;
    connectGuarded(panel->zoom1_1, &QPushButton::clicked, this, prompter, [this] { zoom(1); });
    connectGuarded(panel->zoom1_2, &QPushButton::clicked, this, prompter, [this] { zoom(2); });
    connectGuarded(panel->zoom1_3, &QPushButton::clicked, this, prompter, [this] { zoom(3); });
    connectGuarded(panel->sp_contol, &QTabWidget::tabBarClicked, this, prompter,
                   [this](int index) {
                       // tabBarClicked comes before the tab bar switches, so the index is set by
                       // hand first; sp_contolChange reads currentIndex and would otherwise see
                       // the old tab.
                       m_panel->sp_contol->setCurrentIndex(index);
                       sp_contolChange();
                   });
    connectGuarded(panel->GruppeDarBox, &QComboBox::activated, this, prompter, [this] { GruppeDarBoxChange(); });
    connectGuarded(panel->turniergo, &TuiButton::OnClick, this, prompter, [this] { turniergoClick(); });
    connectGuarded(PopupMenu1->Spielzurcksetzen1, &QAction::triggered, this, prompter,
                   [this] { Spielzurcksetzen1Click(); });
    connectGuarded(PopupMenu1->Spielmauellstarten1, &QAction::triggered, this, prompter,
                   [this] { Spielmauellstarten1Click(); });
    // Made here because the placement page needs the panel, which exists only now.
    m_placement = new PlacementPage(panel, m_links.prompter, m_links.database, this);
    connectGuarded(m_placement, &PlacementPage::statusClicked, this, prompter,
                   [this](const QString& name, int tag) { statusClick(name, tag); });
    connectGuarded(m_placement, &PlacementPage::statusMouseDown, this, prompter,
                   [this](const QString& name, int tag, Qt::MouseButton button, QPoint at) {
                       statusMouseDown(name, tag, button, at);
                   });
    // A change made by another part of the program, or a new count of places, redraws the whole
    // class.
    connectGuarded(m_placement, &PlacementPage::changedElsewhere, this, prompter,
                   [this] { planshow(m_session.kid); });
    connectGuarded(m_placement, &PlacementPage::countReplaced, this, prompter, [this] { planshow(m_session.kid); });
    // A written slot changes the states only while the class runs; before the start there are none
    // to rebuild.
    connectGuarded(m_placement, &PlacementPage::slotWritten, this, prompter, [this] {
        if (classRunning())
            statusladen(m_session.kid);
    });
    // The placement page builds its rows without the module, so its icons take their looks here
    // from the stored states, unmirrored.
    connectGuarded(m_placement, &PlacementPage::rowsBuilt, this, prompter, [this] {
        QWidget* page = m_panel->sp_ScrollBox4->widget();
        for (PlanIcon* icon : page ? page->findChildren<PlanIcon*>() : QList<PlanIcon*>())
            showIcon(icon, m_session.states.state(getid(icon->objectName())), false);
    });
}

const QPixmap& Tspielplaene::picture(const QString& relative)
{
    // Pictures are cached by their relative path and loaded once; a load that fails throws
    // AppError and stores nothing, so the next call tries again.
    auto found = m_pictures.find(relative);
    if (found == m_pictures.end()) {
        const QString path = m_links.programFile ? m_links.programFile(relative) : relative;
        const QString failed = QStringLiteral("Das Bild \"%1\" konnte nicht geladen werden.").arg(relative);
        QPixmap loaded;
        if (relative.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            // The status pictures, read through the GIF codec; their transparent colour stays.
            TGIFImage gif;
            try {
                gif.LoadFromFile(path);
            } catch (const std::exception& error) {
                throw AppError(failed + QLatin1Char('\n') + QString::fromLocal8Bit(error.what()));
            }
            loaded = QPixmap::fromImage(gif.CompositeBitmap());
            if (loaded.isNull())
                throw AppError(failed);
        } else {
            loaded = QPixmap(path);
            if (loaded.isNull())
                throw AppError(failed);
            // Other pictures show white as transparent.
            loaded.setMask(loaded.createMaskFromColor(Qt::white));
        }
        found = m_pictures.insert(relative, loaded);
    }
    return *found;
}

QHash<QString, QPixmap> Tspielplaene::toolPictures()
{
    QHash<QString, QPixmap> pictures;
    // Keyed by the same relative path that toolPicture gives each tool, which is how the pages
    // look them up.
    for (plan::PlanTool tool : {plan::PlanTool::Spielplan, plan::PlanTool::Neulosen, plan::PlanTool::Drucken})
        pictures.insert(plan::toolPicture(tool), picture(plan::toolPicture(tool)));
    return pictures;
}

bool Tspielplaene::openClass(int tid, const QString& caption)
{
    QString name;
    ClassKind kind = ClassKind::Einzel;
    // A caption that cannot be split leaves the panel and the session unchanged.
    if (!splitClassCaption(caption, &name, &kind))
        return false;
    m_panel->sp_contol->setCurrentIndex(0);
    m_panel->spielplantext->setText(QStringLiteral("Spielplan für ") + caption);
    if (m_links.spielplan_form)
        m_links.spielplan_form->StaticText1->setText(m_panel->spielplantext->text());
    // The pools, states and reminder lines of the class shown before are dropped before anything
    // of the new class is read.
    m_session.kid = getKID(db(), tid, kind, name);
    m_session.pools.clear();
    m_session.states.clear();
    m_panel->sp_info->clear();
    // infosladen runs first because planshow reads m_session.klasseninfos.
    infosladen(m_session.kid);
    planshow(m_session.kid);
    // A class opened shows its pages from the top.
    for (int i = 0; i < 4; ++i) {
        m_panel->page(i)->horizontalScrollBar()->setValue(0);
        m_panel->page(i)->verticalScrollBar()->setValue(0);
    }
    return true;
}

void Tspielplaene::infosladen(int kid)
{
    // Zoom 2 is marked because planshow draws the knock-out pages at zoom 2.
    m_panel->markZoom(2);
    freilosebearbeiten(db(), kid);
    m_session.klasseninfos = loadKlasseninfos(db(), kid, m_links.firstDay ? m_links.firstDay() : QDate());
    const gruppeninfos& infos = m_session.klasseninfos;
    QTabWidget* tabs = m_panel->sp_contol;
    // The first tab is only ever made visible here, never hidden.
    if (infos.phase1 >= 0)
        tabs->setTabVisible(0, true);
    tabs->setTabVisible(1, infos.phase2 >= 0);
    tabs->setTabVisible(2, infos.phase3 >= 0);
    // For other values of phase1 the zoom panel keeps its visibility.
    if (infos.phase1 == 0)
        m_panel->zoompanel->setVisible(false);
    else if (infos.phase1 == 1 || infos.phase1 == 2)
        m_panel->zoompanel->setVisible(true);
    const ResultDialogSetup setup = loadResultDialogSetup(db(), kid, infos);
    // The setup goes to the team dialog or to the single-match dialog, by the class's kind.
    if (infos.team()) {
        if (m_links.ergebnis_team)
            m_links.ergebnis_team->setResultSetup(setup);
    } else if (m_links.ergebnis) {
        m_links.ergebnis->setResultSetup(setup);
    }
}

Tspielplaene::BusyScope::BusyScope(Tspielplaene& module) : m_module(module)
{
    // The depth counter lets scopes nest: with planshow holding one, drawGroupPage takes the depth
    // from 1 to 2 without a call, and busy(false) comes only when the outermost scope ends, at 1
    // to 0.
    if (m_module.m_busyDepth++ == 0 && m_module.m_links.busy)
        m_module.m_links.busy(true);
}

Tspielplaene::BusyScope::~BusyScope()
{
    if (--m_module.m_busyDepth == 0 && m_module.m_links.busy)
        m_module.m_links.busy(false);
}

void Tspielplaene::planshow(int kid)
{
    const BusyScope busy(*this);
    const PagesScrolled scrolled(*m_panel);
    // Group pages of the class drawn before are forgotten, so redrawStandings finds only the
    // phases drawn now.
    m_groupPages = {};
    // The pools are refilled by the page drawers below, each with addIfAbsent.
    m_session.pools.clear();
    m_flow.forgetRows();
    // The class's match rows and what the pools and group pages read
    // besides, read together once for all its pages; a page that shows
    // nothing now is emptied.
    QList<int> groupPhases;
    for (int p = 1; p <= 3; ++p)
        if (m_session.klasseninfos.spielsystem(p) == 0)
            groupPhases.append(p);
    // One read serves all pages: match rows, places, tables, referees and stored standings of the
    // group phases.
    const PlanView view = readPlanView(db(), kid, groupPhasesDrawn(groupPhases));
    const QList<PlanMatchRow>& matches = view.matches;
    const PlanClassRows& rows = view.rows;
    // Reminder lines of matches that no longer wait, run or are finished go first.
    dropGoneReminders(kid, matches);
    // A class not started shows every match waiting; a started class keeps
    // the states it showed until they are rebuilt below, so its icons change
    // only where the states do.
    const bool started = std::any_of(matches.begin(), matches.end(), [](const PlanMatchRow& m) {
        return m.inPlanung || m.begonnen || m.beendet;
    });
    if (!started)
        m_session.states.clear();
    // A phase with another system, or a drawer that returns false, leaves its page emptied.
    for (int p = 1; p <= 3; ++p) {
        bool drawn = false;
        switch (m_session.klasseninfos.spielsystem(p)) {
        case 0: drawn = drawGroupPage(kid, p, matches, rows); break;
        case 1: drawn = drawKnockOutPage(kid, p, 2, matches, &rows); break;
        case 2: drawn = drawDoubleKnockOutPage(kid, p, 2, matches, &rows); break;
        default: break;
        }
        if (!drawn)
            clearPlanPage(m_panel->page(p - 1));
    }
    // The placement page comes after the phase pages because it draws from the pools they filled.
    placement()->platzierungsspiele(kid, m_session.klasseninfos, m_session.pools, matches, rows.groupTables);
    // The start button is enabled first and disabled again only when the class has started;
    // statusladen may disable it as well.
    m_panel->turniergo->setEnabled(true);
    if (started) {
        statusladen(kid);
        m_panel->turniergo->setEnabled(false);
        startTimer1();
    }
    // Last, once every page has its new size.
    scrolled.restore();
}

QList<PlanGroupPhase> Tspielplaene::groupPhasesDrawn(const QList<int>& phases) const
{
    // The standings rows are read for the ranking, which drawGroupPage runs
    // where it is linked.
    QList<PlanGroupPhase> drawn;
    const gruppeninfos& infos = m_session.klasseninfos;
    for (const int phase : phases)
        drawn.append({phase, infos.gruppenOffset(phase), m_links.tabelleRechnen ? std::max(0, infos.gruppenanzahl(phase)) : 0});
    return drawn;
}

void Tspielplaene::gruppenplanerstellen(int kid, int phase)
{
    // Redraws one group phase with a fresh read of its rows.
    const PlanView view = readPlanView(db(), kid, groupPhasesDrawn({phase}));
    drawGroupPage(kid, phase, view.matches, view.rows);
}

bool Tspielplaene::drawGroupPage(int kid, int phase, const QList<PlanMatchRow>& matches, const PlanClassRows& rows)
{
    const BusyScope busy(*this);
    const gruppeninfos& infos = m_session.klasseninfos;
    const QSqlDatabase database = db();
    const QHash<QString, QPixmap> pictures = toolPictures();
    plan::GroupPlanInput in;
    in.phase = phase;
    in.firstGroup = infos.gruppenOffset(phase);
    in.groups = std::max(0, infos.gruppenanzahl(phase));
    in.places = std::max(0, infos.teilnehmer(phase));
    // The first entry of GruppeDarBox gives the matrix layout, any other the list.
    in.kind = m_panel->GruppeDarBox->currentIndex() == 0 ? plan::GroupLayoutKind::Matrix : plan::GroupLayoutKind::Liste;
    in.team = infos.team();
    // The layout is given punkteprosieg plus one as the points of a win.
    in.pointsPerWin = infos.punkteprosieg + 1;
    in.placeRows = rows.places.value(phase);
    // The ranking reads the groups' rows anyway: the page shows them as it stored them.
    if (m_links.tabelleRechnen && in.groups > 0) {
        KnownOfGroups known{groupsOutcomes(matches, in.firstGroup, in.groups),
                            groupsDrawOrder(in.placeRows, in.firstGroup, in.groups), in.team, std::nullopt};
        if (const auto standings = rows.groupsStandings.constFind(phase); standings != rows.groupsStandings.cend())
            known.rows = *standings;
        // With a ranking, the standings are computed from the groups' outcomes, the draw order and
        // the stored rows; without one, the stored standings are read.
        in.standingRows = shownStandings(m_links.tabelleRechnen(kid, in.firstGroup, in.groups, known), phase);
    } else {
        in.standingRows = readPlanStandings(database, kid, phase);
    }
    in.matches = matches;
    in.tables = rows.groupTables;
    plan::GroupPlan plan = plan::gruppenplanLayout(in);
    // Each group phase drawn sets the session's offsets, so with two group phases the later one's
    // stay.
    m_session.gruppenversatz = plan.gruppenversatz;
    // Kept so redrawStandings can later redraw a single group's standings without the rest of the
    // page.
    m_groupPages[size_t(phase - 1)] = GroupPage{in, plan.gruppenversatz};
    for (const auto& [name, items] : plan.pools)
        m_session.pools.addIfAbsent(name, items);
    addRefereePools(kid, &rows.referees);
    showPage(phase, std::move(plan.layout), pictures);
    // A group page is shown even when it has no groups.
    return true;
}

void Tspielplaene::koplanerstellen(int kid, int phase, int zoom)
{
    // No class rows are passed, so the pools of tables and referees are read from the database
    // where they are still missing.
    drawKnockOutPage(kid, phase, zoom, readPlanMatches(db(), kid));
}

bool Tspielplaene::drawKnockOutPage(int kid, int phase, int zoom, const QList<PlanMatchRow>& matches,
                                    const PlanClassRows* rows)
{
    const QHash<QString, QPixmap> pictures = toolPictures();
    plan::PlanLayout layout = plan::koplanLayout(matchesOfPhase(matches, phase), zoom);
    // An empty layout means the phase has no matches yet; planshow then empties the page, and no
    // pools are added.
    if (layout.size.isEmpty())
        return false;
    showPage(phase, std::move(layout), pictures);
    addKnockOutPools(kid, matches, rows);
    return true;
}

void Tspielplaene::doppeltes_koplanerstellen(int kid, int phase, int zoom)
{
    drawDoubleKnockOutPage(kid, phase, zoom, readPlanMatches(db(), kid));
}

bool Tspielplaene::drawDoubleKnockOutPage(int kid, int phase, int zoom, const QList<PlanMatchRow>& matches,
                                          const PlanClassRows* rows)
{
    const QHash<QString, QPixmap> pictures = toolPictures();
    const QList<PlanMatchRow> phaseRows = matchesOfPhase(matches, phase);
    // No first-round match means nothing has been drawn for the phase yet.
    const int firstRound = plan::firstRoundMatches(phaseRows);
    if (firstRound == 0)
        return false;
    // The file numbers the matches from 1; a later phase continues after the one before.
    const int offset = phase > 1 ? lastMatchNumber(db(), kid, phase - 1) : 0;
    const QString file = QString::fromLatin1(kDoubleKoFile);
    // The block asked for is twice the first-round matches, e.g. 16 for 8 first-round matches.
    const DoubleKoPlan plan = readDoubleKoPlan(m_links.programFile ? m_links.programFile(file) : file, 2 * firstRound);
    showPage(phase, plan::doubleKoLayout(plan, phaseRows, offset, zoom), pictures);
    // A missing block still shows the page and returns true, so the page is not cleared; only the
    // pools are left out.
    if (plan.lookup == PlanLookup::BlockMissing) {
        m_links.prompter->information(kDoubleKoFailed);
        return true;
    }
    addKnockOutPools(kid, matches, rows);
    return true;
}

void Tspielplaene::showPage(int phase, plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures)
{
    // Phase 1 is page 0.
    QScrollArea* page = m_panel->page(phase - 1);
    const QString name = QStringLiteral("sp%1").arg(phase);
    // A page shown already keeps what stays as it is.
    if (auto* shown = qobject_cast<PlanCanvas*>(page->widget()); shown && shown->objectName() == name) {
        shown->showLayout(std::move(layout), pictures);
        showIcons(shown);
        return;
    }
    clearPlanPage(page);
    // Made where it will show, so its children take the page's looks as they
    // are made instead of all at once when it is put there.
    auto* canvas = new PlanCanvas(name, std::move(layout), pictures, page->viewport());
    connect(canvas, &PlanCanvas::toolClicked, this, [this](plan::PlanTool tool, int tag) {
        // The signal's arguments are captured by reference, which holds because runGuarded calls
        // the handler before the lambda returns.
        runGuarded(*m_links.prompter, [&] { onTool(tool, tag); });
    });
    connect(canvas, &PlanCanvas::statusClicked, this,
            [this](const QString& name, int tag) { runGuarded(*m_links.prompter, [&] { statusClick(name, tag); }); });
    connect(canvas, &PlanCanvas::statusMouseDown, this,
            [this](const QString& name, int tag, Qt::MouseButton button, QPoint at) {
                runGuarded(*m_links.prompter, [&] { statusMouseDown(name, tag, button, at); });
            });
    connect(canvas, &PlanCanvas::nameMouseDown, this,
            [this](const QString& caption, int tag, Qt::MouseButton button, QPoint at) {
                runGuarded(*m_links.prompter, [&] { spielernameMouseDown(caption, tag, button, at); });
            });
    // Releasing the mouse only hides the cards, and is not guarded.
    connect(canvas, &PlanCanvas::nameMouseUp, this, [this] { spielernameMouseUp(); });
    // The icons take their looks before the page shows: a shown icon would
    // lay out and repaint with each.
    showIcons(canvas);
    page->setWidget(canvas);
}

void Tspielplaene::showIcons(PlanCanvas* canvas)
{
    const QList<plan::ControlSpec>& controls = canvas->layout().controls;
    // The control index in the layout is the index of its widget on the canvas.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const plan::ControlSpec& spec = controls[i];
        // Icons named statusx are the mirrored ones; getid reads the match number after the
        // letters either way.
        if (spec.kind == plan::ControlKind::StatusIcon)
            showIcon(qobject_cast<PlanIcon*>(canvas->control(i)), m_session.states.state(getid(spec.name)),
                     spec.name.startsWith(QLatin1String("statusx")));
    }
}

void Tspielplaene::addRefereePools(int kid, const QList<PlanReferee>* referees)
{
    // Once per fill of the pools: later pages keep the first list.
    if (m_session.pools.contains(QStringLiteral("schiri")))
        return;
    QList<PoolItem> names;
    QList<PoolItem> all;
    // Null referees, from callers without class rows, are read from the database.
    for (const PlanReferee& referee : referees ? *referees : readPlanReferees(db(), kid)) {
        const QString text = referee.snname + QStringLiteral(", ") + referee.svname;
        // The pool "schiri" holds only the names, with id 0; "alleschiris" keeps each referee's
        // key, which umpireNow needs.
        names.append({text, 0});
        all.append({text, referee.schiriid});
    }
    m_session.pools.addIfAbsent(QStringLiteral("schiri"), names);
    m_session.pools.addIfAbsent(QStringLiteral("alleschiris"), all);
}

void Tspielplaene::addKnockOutPools(int kid, const QList<PlanMatchRow>& matches, const PlanClassRows* rows)
{
    ResourcePools& pools = m_session.pools;
    pools.addIfAbsent(QStringLiteral("allespieler"), plan::allPlayersPool(matches));
    if (!pools.contains(QStringLiteral("alleplatten"))) {
        QList<PoolItem> tables;
        // The tables are the class's tables from the rows when given, else read from the database.
        for (const QString& table : rows ? classTableNames(rows->groupTables) : readClassTableNames(db(), kid))
            tables.append({table, 0});
        pools.addIfAbsent(QStringLiteral("alleplatten"), tables);
    }
    addRefereePools(kid, rows ? &rows->referees : nullptr);
}

void Tspielplaene::onTool(plan::PlanTool tool, int tag)
{
    switch (tool) {
    case plan::PlanTool::Spielplan: spielplananzeigen(tag); break;
    case plan::PlanTool::Neulosen: neulosen(); break;
    case plan::PlanTool::Drucken: plandrucken(); break;
    case plan::PlanTool::None: break;
    }
}

void Tspielplaene::zoom(int z)
{
    const int index = m_panel->sp_contol->currentIndex();
    // The placement tab (index 3) has no system and is redrawn by nothing here.
    const int system = index < 3 ? m_session.klasseninfos.spielsystem(index + 1) : -1;
    // Only knock-out pages are redrawn at another zoom; a group page is not, but the button is
    // marked all the same.
    if (system == 1)
        koplanerstellen(m_session.kid, index + 1, z);
    else if (system == 2)
        doppeltes_koplanerstellen(m_session.kid, index + 1, z);
    m_panel->markZoom(z);
}

void Tspielplaene::sp_contolChange()
{
    const int index = m_panel->sp_contol->currentIndex();
    // The placement tab leaves the zoom panel as it is, as do systems other than 0, 1 and 2.
    if (index > 2)
        return;
    const int system = m_session.klasseninfos.spielsystem(index + 1);
    if (system == 0)
        m_panel->zoompanel->setVisible(false);
    else if (system == 1 || system == 2)
        m_panel->zoompanel->setVisible(true);
}

void Tspielplaene::GruppeDarBoxChange()
{
    // drawGroupPage reads the layout choice from the box, so the class is drawn anew.
    planshow(m_session.kid);
}

void Tspielplaene::turniergoClick()
{
    // While the class starts, the result dialogs offer calling the next match
    // and showing it, both ticked; afterwards "aufrufen" hides again.
    QList<TuiCheckbox*> next;
    QList<TuiCheckbox*> next1;
    if (m_links.ergebnis) {
        next << m_links.ergebnis->next;
        next1 << m_links.ergebnis->next1;
    }
    if (m_links.ergebnis_team) {
        next << m_links.ergebnis_team->next;
        next1 << m_links.ergebnis_team->next1;
    }
    for (TuiCheckbox* box : next1) {
        box->setVisible(true);
        box->SetChecked(true);
    }
    // The next boxes stay ticked afterwards; only the next1 boxes are hidden again.
    for (TuiCheckbox* box : next)
        box->SetChecked(true);
    // The guard hides them when turniergo returns and also when it throws.
    const auto hideNext1 = qScopeGuard([&] {
        for (TuiCheckbox* box : next1)
            box->setVisible(false);
    });
    turniergo(m_session.kid);
    // Reached only when turniergo did not throw, as is the timer's start.
    m_panel->sp_info->addItem(QStringLiteral(" - Turnier gestartet"));
    startTimer1();
}

void Tspielplaene::startTimer1()
{
    if (m_links.Timer1)
        m_links.Timer1->start();
}

void Tspielplaene::turniergo(int)
{
    // Returns to the first phase's page, showing the zoom panel as its system calls for.
    m_panel->sp_contol->setCurrentIndex(0);
    sp_contolChange();
    // The tables, umpires and players that other classes use right now are
    // not offered.
    m_flow.hallUpdate(db());
    // The hall's resources are read before the start is marked and before the first playable
    // matches are offered.
    m_flow.markStart(db());
    // Offers the matches of phase 1.
    possiblegames(1);
    planupdate();
    m_panel->turniergo->setEnabled(false);
}

bool Tspielplaene::spielmoeglich(int phase, int gruppe, int spielnummer, int sid1, int sid2)
{
    return m_flow.spielmoeglich(phase, gruppe, spielnummer, sid1, sid2);
}

void Tspielplaene::planupdate()
{
    m_flow.planupdate(db());
}

void Tspielplaene::possiblegames(int phase)
{
    if (m_links.dialogs)
        m_flow.possiblegames(db(), phase, *m_links.dialogs);
}

bool Tspielplaene::teamClass() const
{
    // Taken from the caption openClass wrote, which ends in " (Team)" for a team class.
    return m_panel->spielplantext->text().endsWith(QLatin1String(" (Team)"));
}

void Tspielplaene::statusladen(int /*kid: the class shown*/)
{
    // When statusladen reports the class as started, the start button is disabled.
    if (m_flow.statusladen(db(), teamClass()))
        m_panel->turniergo->setEnabled(false);
}

void Tspielplaene::aufgerufen(int spielnummer, const MatchResources& resources)
{
    // The match's table, umpire and sides leave the free pools before the hall is read again.
    m_session.pools.takeCallUp(resources);
    // Its players are no free umpires now, nor are the players named like its
    // umpire free to play.
    m_flow.hallUpdate(db());
    MatchState state;
    state.tag = kAufgerufen;
    state.sides = {resources.sid1, resources.sid2};
    // The state carries the sides, which gestartet and the popup menu read later.
    m_flow.setState(spielnummer, state);
    planupdate();
}

void Tspielplaene::gestartet(int spielnummer)
{
    // Started as it was called: with the same sides.
    MatchState state;
    state.tag = kLaeuft;
    // A match never called has the default sides of an unknown state.
    state.sides = m_session.states.state(spielnummer).sides;
    m_flow.setState(spielnummer, state);
}

void Tspielplaene::showIcon(PlanIcon* icon, const MatchState& state, bool mirrored)
{
    // A null icon, as on a page without that match, does nothing.
    if (!icon)
        return;
    const StatusLook look = statusLook(state, mirrored);
    // A look without a picture shows an empty pixmap rather than loading one.
    icon->showStatus(look.tag, look.picture.isEmpty() ? QPixmap() : picture(look.picture), look.text, look.hint);
}

void Tspielplaene::showState(int spielnummer)
{
    // The final of a knock-out class stands on its bracket page and on the
    // placement page: every page that shows the match shows its state.
    const MatchState state = m_session.states.state(spielnummer);
    const QString name = QStringLiteral("status%1").arg(spielnummer);
    const QString mirrored = QStringLiteral("statusx%1").arg(spielnummer);
    for (int i = 0; i < 4; ++i) {
        QWidget* shown = m_panel->page(i)->widget();
        if (!shown)
            continue;
        // A canvas finds its icon directly; another page, as the placement page, is searched by
        // object name.
        auto* canvas = qobject_cast<PlanCanvas*>(shown);
        showIcon(canvas ? canvas->statusIcon(name) : shown->findChild<PlanIcon*>(name), state, false);
        showIcon(canvas ? canvas->statusIcon(mirrored) : shown->findChild<PlanIcon*>(mirrored), state, true);
    }
}

void Tspielplaene::spielplananzeigen(int tag)
{
    if (m_links.spielplan_form)
        m_links.spielplan_form->StaticText1->setProperty("Tag", tag);
    if (m_links.showMatchList)
        m_links.showMatchList();
}

void Tspielplaene::neulosen()
{
    const int index = m_panel->sp_contol->currentIndex();
    const int kid = m_session.kid;
    const int phase = index + 1;
    // Phase 2 is not drawn anew while phase 1 still has an open match, nor phase 3 while phase 2
    // has one.
    if (index == 1 && phaseHasOpenMatch(db(), kid, 1)) {
        m_links.prompter->prompt(PromptKind::Warning, kPhase1Open, PromptButtons::Ok);
        return;
    }
    if (index == 2 && phaseHasOpenMatch(db(), kid, 2)) {
        m_links.prompter->prompt(PromptKind::Warning, kPhase2Open, PromptButtons::Ok);
        return;
    }
    // The placement tab has nothing to draw anew.
    if (index > 2)
        return;
    // What the new draw deletes is asked about when it is finished, against
    // the matches as they stand then.
    if (m_links.redrawPhase)
        m_links.redrawPhase(phase);
}

void Tspielplaene::plandrucken()
{
    const int index = m_panel->sp_contol->currentIndex();
    if (index > 2 || !m_links.printer)
        return;
    const int phase = index + 1;
    switch (m_session.klasseninfos.spielsystem(phase)) {
    case 0: m_links.printer->gruppenplan(1, 1, phase); break;
    case 1: m_links.printer->koplan(1, 1, phase); break;
    // A double knock-out is printed only for phase 1.
    case 2:
        if (phase == 1)
            m_links.printer->doppelterkoplan(2, 1, 1);
        break;
    default: break;
    }
}

int Tspielplaene::getid(const QString& name)
{
    // Reads from the first digit to the end: "status12" and "statusx12" give 12; a name without a
    // digit, or with non-digits after the first digit ("s1a"), gives 0.
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name.at(i).isDigit())
            return name.mid(i).toInt();
    return 0;
}

void Tspielplaene::statusClick(const QString& name, int tag)
{
    MatchDialogs* dialogs = m_links.dialogs;
    if (!dialogs)
        return;
    const int n = getid(name);
    // The icon's tag names the match's state and chooses the dialog; any other tag opens nothing,
    // and the result of spielaufrufen1 is not used.
    switch (tag) {
    case kWartend: dialogs->spielplanen(n); break;
    case kSpielbar: dialogs->spielaufrufen1(n); break;
    case kAufgerufen: dialogs->spielaufgerufen(n); break;
    case kLaeuft: dialogs->spielstarten(n); break;
    case kBeendet: dialogs->spielbeendet(n); break;
    default: break;
    }
}

void Tspielplaene::statusMouseDown(const QString& name, int tag, Qt::MouseButton button, QPoint globalPos)
{
    // The match and its sides are kept here because the menu shows without blocking and its
    // actions fire later; a click with another button only stores them.
    m_session.popupspielnummer = getid(name);
    m_session.popupsides = m_session.states.state(m_session.popupspielnummer).sides;
    PopupMenu1->Tag = tag;
    if (button == Qt::RightButton)
        PopupMenu1->popup(globalPos);
}

void Tspielplaene::Spielzurcksetzen1Click()
{
    const int n = m_session.popupspielnummer;
    const MatchSides& sides = m_session.popupsides;
    const auto takeBack = [&](MatchStage stage) {
        bw::spielZuruecksetzen(db(), *m_links.prompter, *this, m_session.kid, n, stage, sides);
    };
    // A waiting and a playable match are both taken back as open; an unknown tag only rebuilds the
    // states.
    switch (PopupMenu1->Tag) {
    case kWartend:
    case kSpielbar: takeBack(MatchStage::Open); break;
    case kAufgerufen: takeBack(MatchStage::Called); break;
    case kLaeuft: takeBack(MatchStage::Running); break;
    case kBeendet: takeBack(MatchStage::Finished); break;
    default: statusladen(m_session.kid); break;
    }
}

void Tspielplaene::Spielmauellstarten1Click()
{
    if (m_links.dialogs)
        m_links.dialogs->spielmanuellstarten(m_session.popupspielnummer);
}

} // namespace bw

namespace bw {

bool Tspielplaene::hasPool(int kid, const QString& name) const
{
    // The pool accessors answer only for the class shown; for any other they report nothing and
    // change nothing.
    return shows(kid) && m_session.pools.contains(name);
}

QStringList Tspielplaene::poolNames(int kid) const
{
    return shows(kid) ? m_session.pools.names() : QStringList();
}

QStringList Tspielplaene::poolTexts(int kid, const QString& name) const
{
    return shows(kid) ? m_session.pools.texts(name) : QStringList();
}

void Tspielplaene::addToPool(int kid, const QString& name, const QString& text, int id)
{
    if (shows(kid))
        m_session.pools.giveBack(name, text, id);
}

void Tspielplaene::relabelSlots(int kid, int phase, const QString& placeholder, const QString& text, int id)
{
    // A class not shown, or a phase without a page, leaves everything as it is.
    QWidget* shown = shows(kid) && m_panel->page(phase - 1) ? m_panel->page(phase - 1)->widget() : nullptr;
    if (!shown)
        return;
    const auto* canvas = qobject_cast<PlanCanvas*>(shown);
    // A canvas finds the labels showing the placeholder itself; another page offers all its
    // labels, and the text test below picks among them.
    const QList<QLabel*> labels = canvas ? canvas->labelsShowing(placeholder) : shown->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text() != placeholder)
            continue;
        // Only a slot that still waits (an empty slot's or an open
        // qualifier's key) takes the entrant: names are free text, and an
        // entrant named like the placeholder keeps his slot.
        const QVariant tag = label->property("Tag");
        // A label without the property, or with another key, keeps its text.
        if (!tag.isValid() || (tag.toInt() != leererPlatz && tag.toInt() != offenerQualifikant))
            continue;
        label->setText(text);
        // The entrant's key replaces the waiting key, so the slot is not relabelled again.
        label->setProperty("Tag", id);
    }
}

// A result of a class that is not shown (the planning board records any
// class's matches) leaves the plan panel's slots as they are; a shown class
// that runs rebuilds its states all the same, as it shares the hall's tables,
// umpires and players with the other class.
void Tspielplaene::rebuildStates(int kid)
{
    // The states rebuilt are those of the class shown, not of kid.
    if (shows(kid) || classRunning())
        statusladen(m_session.kid);
}

void Tspielplaene::resultRecorded(int kid, int spielnummer, std::vector<QSqlQuery> read)
{
    // A cached group end belongs to the result before this one and is dropped.
    m_groupEndMatches.reset();
    if (!shows(kid)) {
        rebuildStates(kid);
        return;
    }
    // m_flow applies the reads prepared by readsAfterResult; when it reports the class as started,
    // the start button is disabled.
    if (m_flow.resultRecorded(db(), spielnummer, teamClass(), std::move(read)))
        m_panel->turniergo->setEnabled(false);
}

QList<Statement> Tspielplaene::readsAfterResult(int kid, int spielnummer)
{
    // Any earlier request for the group end's match rows is dropped first.
    m_groupEndAsked = {0, 0};
    if (!shows(kid))
        return {};
    QList<Statement> reads = m_flow.readsAfterResult(spielnummer);
    // A group's end draws the pages its places feed from the class's match
    // rows (redrawGroupEnd): they come with the rest.
    if (!reads.isEmpty() && m_flow.endsItsGroup(spielnummer).value_or(false)) {
        // The class's match rows are appended last, and the pair is remembered, so readWithCommit
        // knows that the last result belongs to this match.
        reads.append(planMatchesRead(kid));
        m_groupEndAsked = {kid, spielnummer};
    }
    return reads;
}

std::optional<bool> Tspielplaene::endsItsGroup(int kid, int spielnummer) const
{
    // Nothing is known of a class not shown.
    if (!shows(kid))
        return std::nullopt;
    return m_flow.endsItsGroup(spielnummer);
}

void Tspielplaene::readWithCommit(int kid, int spielnummer, std::vector<QSqlQuery>& read)
{
    m_groupEndMatches.reset();
    // The pair is cleared in any case; only the result of the same class and match, with at least
    // one query, is taken.
    if (std::exchange(m_groupEndAsked, {0, 0}) != std::pair(kid, spielnummer) || read.empty())
        return;
    // The last query holds the match rows readsAfterResult appended; it is taken off so the rest
    // stays for resultRecorded.
    m_groupEndMatches.emplace(kid, planMatchesOf(read.back()));
    read.pop_back();
}

bool Tspielplaene::classRunning() const
{
    // The start button is disabled once the class has started, and no class has a kid of 0 or
    // less.
    return m_session.kid > 0 && !m_panel->turniergo->isEnabled();
}

void Tspielplaene::redraw(int kid)
{
    if (shows(kid))
        planshow(kid);
}

void Tspielplaene::redrawStandings(int kid, int gid, const QList<StandingsRow>& rows)
{
    if (!shows(kid))
        return;
    for (int p = 1; p <= 3; ++p) {
        const std::optional<GroupPage>& page = m_groupPages[size_t(p - 1)];
        // Example: a phase whose groups start at 5 with 4 groups holds gids 5 to 8; gid 7 is its
        // third group, g = 2.
        if (!page || gid < page->settings.firstGroup || gid >= page->settings.firstGroup + page->settings.groups)
            continue;
        auto* canvas = qobject_cast<PlanCanvas*>(m_panel->page(p - 1)->widget());
        // A page that is not a canvas has no areas to replace, and nothing is redrawn.
        if (!canvas)
            return;
        // The recording ranked the group as it stored its standings.
        const QList<PlanStandingsRow> shown = shownStandings(rows);
        const int g = gid - page->settings.firstGroup;
        const plan::StandingsPart part =
            plan::groupStandingsPart(page->settings, g, page->gruppenversatz.value(g), shown);
        canvas->replaceArea(part.area, part.layout);
        return;
    }
}

void Tspielplaene::redrawGroupEnd(int kid, int gid, const QList<StandingsRow>& rows)
{
    if (!shows(kid))
        return;
    const auto group = std::find_if(m_groupPages.begin(), m_groupPages.end(), [&](const std::optional<GroupPage>& p) {
        return p && gid >= p->settings.firstGroup && gid < p->settings.firstGroup + p->settings.groups;
    });
    // When no group page matches, phase comes out as 4; the condition below then redraws the class
    // before page(phase − 1) is read, as || stops at group == end.
    const int phase = int(group - m_groupPages.begin()) + 1;
    // Without the group's page, or with a later phase of groups its entrants
    // may be sent into, the class is drawn anew.
    bool laterGroups = false;
    for (int p = phase + 1; p <= 3; ++p)
        laterGroups |= m_session.klasseninfos.spielsystem(p) == 0;
    if (group == m_groupPages.end() || laterGroups ||
        !qobject_cast<PlanCanvas*>(m_panel->page(phase - 1)->widget())) {
        planshow(kid);
        return;
    }
    const BusyScope busy(*this);
    const PagesScrolled scrolled(*m_panel);
    // The group's page changes only in its standings.
    redrawStandings(kid, gid, rows);
    // The pages of the knock-out phases and the placement matches are drawn
    // anew; so is the pool of their entrants, which the group's now stand
    // in. The states follow with the rebuild after the result.
    QList<PlanMatchRow> matches;
    // The match rows read with the result are used when they belong to this class; otherwise they
    // are read now.
    if (m_groupEndMatches && m_groupEndMatches->first == kid)
        matches = std::move(m_groupEndMatches->second);
    else
        matches = readPlanMatches(db(), kid);
    m_groupEndMatches.reset();
    // The pools of tables and referees stay; only a plan drawn without them
    // reads what makes them.
    const bool poolsKept = m_session.pools.contains(QStringLiteral("alleplatten")) &&
                           m_session.pools.contains(QStringLiteral("schiri"));
    // With both pools kept, the class rows stay empty: the page drawers find the pools present and
    // read nothing from them.
    const PlanClassRows classRows = poolsKept ? PlanClassRows{} : readPlanClassRows(db(), kid, {});
    // The pool of players goes, so the knock-out pages fill it again from the new match rows.
    m_session.pools.remove(QStringLiteral("allespieler"));
    for (int p = 1; p <= 3; ++p) {
        bool drawn = true;
        // Group pages keep drawn true and stay as they are; only knock-out pages that draw nothing
        // are emptied.
        switch (m_session.klasseninfos.spielsystem(p)) {
        case 1: drawn = drawKnockOutPage(kid, p, 2, matches, &classRows); break;
        case 2: drawn = drawDoubleKnockOutPage(kid, p, 2, matches, &classRows); break;
        default: break;
        }
        if (!drawn)
            clearPlanPage(m_panel->page(p - 1));
    }
    placement()->platzierungsspiele(kid, m_session.klasseninfos, m_session.pools, matches, classRows.groupTables);
    scrolled.restore();
}

void Tspielplaene::offerNextMatches(int kid, int phase)
{
    // Offers the next matches of the phase for the class shown only.
    if (shows(kid))
        possiblegames(phase);
}

void Tspielplaene::matchCalled(int kid, int spielnummer, const HeldResources& held)
{
    if (!shows(kid)) {
        rebuildStates(kid);
        return;
    }
    // With no table held nothing is taken and no state is set.
    if (held.tische.isEmpty())
        return;
    // The table and umpire of every game of a team match leave the pools, each once.
    for (qsizetype g = 1; g < held.tische.size(); ++g)
        m_session.pools.takeCallUp({held.gruppe, held.sid1, held.sid2, held.tische[g], held.schiris.value(g)});
    aufgerufen(spielnummer, {held.gruppe, held.sid1, held.sid2, held.tische[0], held.schiris.value(0)});
}

void Tspielplaene::matchStarted(int kid, int spielnummer, const std::optional<HeldResources>& takenNow)
{
    if (!shows(kid)) {
        rebuildStates(kid);
        return;
    }
    // A match started without a call-up takes its resources now, as a call-up would.
    if (takenNow)
        matchCalled(kid, spielnummer, *takenNow);
    gestartet(spielnummer);
}

void Tspielplaene::matchChanged(int kid)
{
    // Its sides may have changed too, so the class is drawn anew (slots,
    // pools and states from the database).
    if (shows(kid))
        redraw(kid);
    else
        rebuildStates(kid);
}

QString Tspielplaene::umpireNow(int kid, const QString& schiri)
{
    // Another class's umpire is not looked up, and an empty name comes back.
    if (!shows(kid))
        return {};
    // The referees' keys are those the lists were read with.
    ResourcePools& pools = m_session.pools;
    for (const PoolItem& item : pools.items(QStringLiteral("alleschiris"))) {
        // Only referees with a key are looked up; the first whose name matches wins.
        if (item.id <= 0 || !sameName(item.text, schiri))
            continue;
        const std::optional<RefereeData> referee = readReferee(db(), item.id);
        if (!referee)
            return {};
        const QString now = referee->record.snname + QStringLiteral(", ") + referee->record.svname;
        // Both pools take the referee's name as it stands in the database now; the name is
        // returned.
        for (const QString& pool : {QStringLiteral("schiri"), QStringLiteral("alleschiris")})
            pools.rename(pool, item.text, now);
        return now;
    }
    return {};
}

const QPixmap& Tspielplaene::cardPicture()
{
    // Loaded once; a missing picture is kept as a null pixmap and not tried again.
    if (!m_cardPicture) {
        // A missing picture leaves the card plain white.
        QPixmap loaded(m_links.programFile ? m_links.programFile(plan::kCardPicture) : plan::kCardPicture);
        if (!loaded.isNull())
            loaded.setMask(loaded.createMaskFromColor(Qt::white));
        m_cardPicture = loaded;
    }
    return *m_cardPicture;
}

void Tspielplaene::spielernameMouseDown(const QString& caption, int tag, Qt::MouseButton button, QPoint globalPos)
{
    const gruppeninfos& infos = m_session.klasseninfos;
    if (button == Qt::RightButton) {
        // Also for an empty slot, a bye or an open qualifier, named as the
        // label names it. An entrant is named by his key (in a team class the
        // team's), so his name comes without the seed number the draw puts
        // after a seeded entrant's.
        EntrantName entrant{caption, {}};
        // Only an entrant with a key, in a class of system 0 to 3, is read from the database;
        // otherwise the label's caption is the name, with no club.
        if (tag > 0 && infos.system >= 0 && infos.system <= 3) {
            if (const std::optional<EntrantName> known =
                    readEntrantName(db(), m_session.kid, ClassKind(infos.system), tag))
                entrant = *known;
        }
        if (m_links.prepareCertificate)
            m_links.prepareCertificate(entrant.name, entrant.verein, m_panel->spielplantext->text(), globalPos);
        return;
    }
    // A team's key names no player: a team class shows no card.
    if (tag <= 0 || infos.team())
        return;
    const bool singles = infos.system == 0;
    const QPixmap& background = cardPicture();
    // Without the picture the card takes the plain size.
    const QSize size = background.isNull() ? plan::kPlainCardSize : background.size();
    // Placed by the click point in the panel's coordinates, for one card in singles or two side by
    // side otherwise, within the panel.
    const QPoint at = plan::cardPosition(m_panel->mapFromGlobal(globalPos), size, singles ? 1 : 2, m_panel->size());
    PlayerCard* card = m_panel->spielernotiz;
    card->fill(background, plan::playerCardLines(readPlayerCard(db(), tag), size.height()));
    card->move(at);
    card->show();
    card->raise();
    PlayerCard* partnerCard = m_panel->spielernotiz2;
    // In singles the partner's card from an earlier doubles click is hidden.
    if (singles) {
        partnerCard->hide();
        return;
    }
    const int partner = readDoublesPartner(db(), tag, m_session.kid);
    // Without a partner key the second card shows no player.
    partnerCard->fill(background, plan::playerCardLines(partner > 0 ? readPlayerCard(db(), partner) : std::nullopt,
                                                        size.height()));
    // The partner's card lies just right of the player's.
    partnerCard->move(at + QPoint(size.width(), 0));
    partnerCard->show();
    partnerCard->raise();
}

void Tspielplaene::spielernameMouseUp()
{
    m_panel->spielernotiz->hide();
    m_panel->spielernotiz2->hide();
}

void Tspielplaene::dropGoneReminders(int kid, const QList<PlanMatchRow>& matches)
{
    QSet<int> called;
    for (const PlanMatchRow& m : matches) {
        if (m.inPlanung || m.begonnen || m.beendet)
            called.insert(m.spielnummer);
    }
    QListWidget* list = m_panel->sp_info;
    // Walks from the end so that taking out an item does not shift the ones still to be checked.
    for (int i = list->count() - 1; i >= 0; --i) {
        const QListWidgetItem* item = list->item(i);
        // Only lines of this class go; a line stays while its match is planned, running or
        // finished.
        if (item->data(kReminderClass).toInt() == kid && !called.contains(item->data(kReminderMatch).toInt()))
            delete list->takeItem(i);
    }
}

void Tspielplaene::showReminders(int kid, const QDateTime& now)
{
    // A tick's error box keeps the next tick from running while it is open.
    if (m_reminderRunning)
        return;
    m_reminderRunning = true;
    runGuarded(*m_links.prompter, [&] {
        // Lines are made for called matches as their calls pass the threshold for the current
        // time.
        const QDateTime threshold = plan::reminderThreshold(now);
        QListWidget* list = m_panel->sp_info;
        for (const CalledMatchRow& row : readCalledMatches(db(), kid)) {
            for (const QString& line : plan::reminderLines({row}, threshold)) {
                // Each line knows its match, so that it goes with it (dropGoneReminders).
                auto* item = new QListWidgetItem(line);
                item->setData(kReminderClass, kid);
                item->setData(kReminderMatch, row.spielnummer);
                // The newest line goes on top; the oldest at the bottom are dropped past
                // kReminderLines.
                list->insertItem(0, item);
                while (list->count() > plan::kReminderLines)
                    delete list->takeItem(list->count() - 1);
            }
        }
    });
    // The flag is reset after the guarded call has returned.
    m_reminderRunning = false;
}

} // namespace bw
