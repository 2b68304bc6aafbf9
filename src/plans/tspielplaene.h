// The data module of the match plans: it shows one class's plans on the plan
// panel and runs the panel's operations on the class of its PlanSession. Every
// page is rebuilt from the database whenever the plans are shown again, where
// it was scrolled to; a group result that ends nothing redraws only its
// group's standings, and one that ends its group but not its phase those and
// the pages the group sent its entrants to.
#pragma once

#include "plans/groupplanlayout.h"
#include "platform/lazy.h"
#include "plans/matchflow.h"
#include "data/matchdialogrecords.h"
#include "data/standingsrecords.h"
#include "plans/plansession.h"
#include "results/matchdialoglink.h"
#include "results/resultplanlink.h"

#include <QDate>
#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPixmap>
#include <QSqlDatabase>

#include <array>
#include <functional>
#include <optional>
#include <memory>

class QScrollArea;
class QTimer;

namespace bw {

class MatchDialogs;
class PlanCanvas;
class PlacementPage;
class PlanIcon;
class PlanPanel;
class Prompter;
class Tergebnis;
class Tergebnis_team;
class Tspielplan_form;

// The context menu of a status icon; its Tag holds the state of the icon
// pressed last.
class PlanPopupMenu : public QMenu {
    Q_OBJECT
public:
    PlanPopupMenu();
    int Tag = 0;
    QAction* Spielmauellstarten1;
    QAction* Spielzurcksetzen1;
};

// The printouts of a phase's plan, offered by the printing module: size, flag
// and phase as the print icon hands them on.
class PlanPrinter {
public:
    virtual ~PlanPrinter() = default;
    virtual void gruppenplan(int size, int flag, int phase) = 0;
    virtual void koplan(int size, int flag, int phase) = 0;
    virtual void doppelterkoplan(int size, int flag, int phase) = 0;
};

// What the module needs of the program.
struct PlanLinks {
    Prompter* prompter = nullptr;
    std::function<QSqlDatabase()> database;
    // The tournament's first day (a class without start day starts then).
    std::function<QDate()> firstDay;
    // A file of the program folder ("images\\replace.bmp").
    std::function<QString(const QString&)> programFile;
    // Opens the draw wizard in mode 2 for the phase.
    std::function<void(int phase)> redrawPhase;
    // The match list viewer, whose title the panel sets, and what shows it
    // (the work area disabled until it closes).
    Lazy<Tspielplan_form> spielplan_form;
    std::function<void()> showMatchList;
    Lazy<PlanPrinter> printer;
    // The result dialogs, set up for the class loaded.
    Lazy<Tergebnis> ergebnis;
    Lazy<Tergebnis_team> ergebnis_team;
    // The main window's reminder timer, switched on while a started class is shown.
    QTimer* Timer1 = nullptr;
    // Shows (true) or hides (false) the busy animation over the plan panel.
    std::function<void(bool shown)> busy;
    // The result dialogs in their modes; a click on a status icon opens them.
    MatchDialogs* dialogs = nullptr;
    // Ranks the standings of the groups firstGid .. firstGid + count - 1 by
    // their finished matches and draw orders as the plan read them
    // (groupsOutcomes, groupsDrawOrder), stores their positions and gives
    // their rows as stored then, by group and position
    // (TData_Unit::Tabelle_Rechnen).
    std::function<QList<StandingsRow>(int kid, int firstGid, int count, const KnownOfGroups& known)> tabelleRechnen;
    // Fills the certificate dialog with an entrant's name and club and the plan's
    // title, and pops up "Urkunde drucken" at the pointer.
    std::function<void(const QString& name, const QString& club, const QString& planTitle, QPoint globalPos)>
        prepareCertificate;
};

inline const QString kPhase1Open = QStringLiteral("Phase 1 muss abgeschlossen sein um Phase 2 neu auszulosen");
inline const QString kPhase2Open = QStringLiteral("Phase 2 muss abgeschlossen sein um Phase 3 neu auszulosen");
inline const QString kDoubleKoFailed = QStringLiteral("Die Ermittlungen für das Doppel-KO-System schlug leider fehl.");

class Tspielplaene : public QObject, public ResultPlanLink, public MatchDialogPlanLink {
    Q_OBJECT
public:
    explicit Tspielplaene(QObject* parent);

    // Connects the module to its panel; the panel's handlers run through it.
    // A panel still to be made is connected when it is made: when it first
    // comes to the front, or when the module first needs it.
    void attach(Lazy<PlanPanel> panel, PlanLinks links);
    // Both make the panel when it is still to be made; null before attach().
    PlanPanel* panel() const { return m_panel ? &m_panel.get() : nullptr; }
    PlacementPage* placement() const
    {
        panel();
        return m_placement;
    }
    PlanSession& session() { return m_session; }

    // Opens the plans of the class named by a "Spielpläne" item's caption
    // ("U18 (m) (Einzel)"); false (nothing changed) for a caption of no kind.
    bool openClass(int tid, const QString& caption);

    void infosladen(int kid);
    void planshow(int kid);
    void gruppenplanerstellen(int kid, int phase);
    // The bracket of a knock-out or double knock-out phase at zoom 1..3; without
    // a first-round match the page keeps what it shows.
    void koplanerstellen(int kid, int phase, int zoom);
    void doppeltes_koplanerstellen(int kid, int phase, int zoom);
    void zoom(int z);
    void sp_contolChange();
    void GruppeDarBoxChange();
    void turniergoClick();
    // The class start: phase 1 in front, its matches with both entrants named
    // marked playable, the offer of phase 1, the demotion, the start button
    // disabled. Nothing is written.
    void turniergo(int kid);
    // The playability check of one open match (it only promotes).
    bool spielmoeglich(int phase, int gruppe, int spielnummer, int sid1, int sid2);
    // Sets open matches whose entrants or table are no longer free back to waiting.
    void planupdate();
    // Offers the playable matches of the phase for call-up, one after another.
    void possiblegames(int phase);
    // Rebuilds the states and pools of the class shown from its rows (a team
    // class through its own rebuild); disables the start button when a match
    // is called, running or finished.
    void statusladen(int kid);
    // A call-up was confirmed: its resources leave the pools, its icons show
    // it called, and the open matches that lost them go back to waiting.
    void aufgerufen(int spielnummer, const MatchResources& resources);
    // A called match was started.
    void gestartet(int spielnummer);
    // The state of a match changed: every page that shows it shows it.
    void showState(int spielnummer);
    // Whether the class shown is a team class (its title ends in " (Team)").
    bool teamClass() const;
    // A class is shown and running (its start button is disabled).
    bool classRunning() const;
    void spielplananzeigen(int tag);
    void neulosen();
    void plandrucken();
    // The match number of a status icon's name: the integer from its first
    // digit to its end ("status12" and "statusx12" give 12); 0 without one.
    static int getid(const QString& name);
    // A status icon of that name and Tag was clicked: opens the dialog of the
    // match's state.
    void statusClick(const QString& name, int tag);
    // A mouse button was pressed on a status icon: remembers the match and its
    // state; the right button opens PopupMenu1 at the pointer.
    void statusMouseDown(const QString& name, int tag, Qt::MouseButton button, QPoint globalPos);
    // The context menu: "Spiel zurücksetzen" moves the match pressed last one
    // state back by the state its icon showed; "Spiel manuell starten" calls
    // it up with a table the pools do not offer.
    void Spielzurcksetzen1Click();
    void Spielmauellstarten1Click();
    // What result entry reaches of the plan (after its transaction). The
    // pools, slot labels, redraw and offer of next matches are those of the
    // class shown: for another class's match (the planning board records any
    // class's) they stay as they are.
    bool hasPool(int kid, const QString& name) const override;
    QStringList poolNames(int kid) const override;
    QStringList poolTexts(int kid, const QString& name) const override;
    void addToPool(int kid, const QString& name, const QString& text, int id) override;
    void relabelSlots(int kid, int phase, const QString& placeholder, const QString& text, int id) override;
    void rebuildStates(int kid) override;
    void resultRecorded(int kid, int spielnummer, std::vector<QSqlQuery> read) override;
    QList<Statement> readsAfterResult(int kid, int spielnummer) override;
    void readWithCommit(int kid, int spielnummer, std::vector<QSqlQuery>& read) override;
    std::optional<bool> endsItsGroup(int kid, int spielnummer) const override;
    void redraw(int kid) override;
    void redrawStandings(int kid, int gid, const QList<StandingsRow>& rows) override;
    void redrawGroupEnd(int kid, int gid, const QList<StandingsRow>& rows) override;
    void offerNextMatches(int kid, int phase) override;

    // What the match dialogs' stored actions change on the plan: those of the
    // class shown on its pools and icons; another class's (the planning board
    // opens any class's matches) rebuild a shown class that runs, as it
    // shares the hall's tables, umpires and players.
    void matchCalled(int kid, int spielnummer, const HeldResources& held) override;
    void matchStarted(int kid, int spielnummer, const std::optional<HeldResources>& takenNow) override;
    void matchChanged(int kid) override;
    QString umpireNow(int kid, const QString& schiri) override;

    // Owned by the module (a menu without a parent window).
    PlanPopupMenu* PopupMenu1 = nullptr;
    // The mouse handlers of every name label: a right press prepares a
    // certificate for the entrant; any other button shows the player card (and
    // the partner's outside singles classes) while it is held on a player.
    void spielernameMouseDown(const QString& caption, int tag, Qt::MouseButton button, QPoint globalPos);
    void spielernameMouseUp();
    // A tick of the call-up reminders of class `kid` at `now`: the lines on top
    // of sp_info. A failure shows its box; no tick runs while that box is open.
    void showReminders(int kid, const QDateTime& now);

private:
    // The panel's handlers and its placement page, once it is made.
    void connectPanel(PlanPanel& panel);
    QSqlDatabase db() const { return m_links.database(); }
    // Class `kid` is the one the panel shows.
    bool shows(int kid) const { return kid == m_session.kid; }
    const QPixmap& picture(const QString& relative);
    QHash<QString, QPixmap> toolPictures();
    void onTool(plan::PlanTool tool, int tag);
    void startTimer1();
    // The pages of a phase drawn from the class's match rows and its other
    // rows as read (a bracket's pools read what they need when not given);
    // false when the phase's page shows nothing.
    bool drawGroupPage(int kid, int phase, const QList<PlanMatchRow>& matches, const PlanClassRows& rows);
    // The phases of groups `phases` as the plan's reads take them: with the
    // groups whose standings rows their ranking reads.
    QList<PlanGroupPhase> groupPhasesDrawn(const QList<int>& phases) const;
    bool drawKnockOutPage(int kid, int phase, int zoom, const QList<PlanMatchRow>& matches,
                          const PlanClassRows* rows = nullptr);
    bool drawDoubleKnockOutPage(int kid, int phase, int zoom, const QList<PlanMatchRow>& matches,
                                const PlanClassRows* rows = nullptr);
    // Shows a layout on the phase's scroll box: on the page shown there
    // already (keeping what stays as it is), else on a new one with its
    // handlers; its status icons show the states of their matches.
    void showPage(int phase, plan::PlanLayout layout, const QHash<QString, QPixmap>& pictures);
    void showIcons(PlanCanvas* canvas);
    void addRefereePools(int kid, const QList<PlanReferee>* referees = nullptr);
    void addKnockOutPools(int kid, const QList<PlanMatchRow>& matches, const PlanClassRows* rows);
    const QPixmap& cardPicture();
    void showIcon(PlanIcon* icon, const MatchState& state, bool mirrored);
    // The reminders of class `kid` whose match is no longer called, running or
    // finished among `matches` -- deleted by a new draw, or its call taken
    // back -- leave sp_info.
    void dropGoneReminders(int kid, const QList<PlanMatchRow>& matches);

    // The busy animation, shown while the outermost drawing runs and hidden on
    // every way out of it.
    class BusyScope {
    public:
        explicit BusyScope(Tspielplaene& module);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Tspielplaene& m_module;
    };
    int m_busyDepth = 0;

    // What the group pages of the phases (1..3) were drawn with; none for a
    // phase whose page shows no groups.
    struct GroupPage {
        plan::GroupPlanSettings settings;
        QList<int> gruppenversatz;
    };
    std::array<std::optional<GroupPage>, 3> m_groupPages;

    // The class's match rows for the group end a recording brings, read with
    // its COMMIT (readsAfterResult, readWithCommit) until redrawGroupEnd draws
    // from them: the recording asked for them (its class and match), then
    // what they gave (its class).
    std::pair<int, int> m_groupEndAsked{0, 0};
    std::optional<std::pair<int, QList<PlanMatchRow>>> m_groupEndMatches;

    Lazy<PlanPanel> m_panel;
    PlacementPage* m_placement = nullptr;
    PlanLinks m_links;
    PlanSession m_session;
    MatchFlow m_flow;
    QHash<QString, QPixmap> m_pictures;
    std::optional<QPixmap> m_cardPicture;
    bool m_reminderRunning = false;
    std::unique_ptr<PlanPopupMenu> m_popup;
};

} // namespace bw
