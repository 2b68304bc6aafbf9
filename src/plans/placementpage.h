// The page "Plazierungsspiele" of the plan panel: the count of places, one row
// per placement match with its two slot labels and its status icon on
// sp_ScrollBox4, and the candidate list `platz`. A candidate is dragged onto a
// slot (the drag carries it); a slot dragged back onto the list is emptied.
// The slots of a match the page shows called, running or finished, and in a
// knock-out class those of the final, do not change; no match gets one entrant
// on both sides. A drop, an emptied slot and a new count are guarded by what
// the page shows (the slots of its rows, each match open): when another desk
// changed it meanwhile nothing is written, the page says so and the plan is
// drawn anew (changedElsewhere). A new count keeps every match whose place
// still exists and asks before one a desk worked on goes (placementCountChange).
#pragma once

#include "data/planviewrecords.h"
#include "plans/placement.h"
#include "plans/plansession.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QComboBox;
class QMimeData;
class QWidget;

namespace bw {

class PlanPanel;
class Prompter;

class PlacementPage : public QObject {
    Q_OBJECT
public:
    PlacementPage(PlanPanel* panel, Prompter* prompter, std::function<QSqlDatabase()> database, QObject* parent);

    // Builds the page of the class anew (its page and the list were emptied);
    // a page built for the same class, numbers and count, still shown, keeps
    // its rows and takes the slots as stored and the count as shown. Creates
    // the pools "allespieler" and "alleplatten" when missing.
    void platzierungsspiele(int kid, const gruppeninfos& infos, ResourcePools& pools);
    // The same from the class's match rows and the groups' tables as the plan
    // read them just now.
    void platzierungsspiele(int kid, const gruppeninfos& infos, ResourcePools& pools,
                            const QList<PlanMatchRow>& matches, const QHash<int, QStringList>& groupTables);
    // The count combo's change.
    void anzahlchange();
    // Writes the stored entrants and placeholders into the slot labels.
    void platzierungsspielefuellen();
    // A candidate dropped onto the slot label of that name.
    void feldDragDrop(const QString& slot, const plan::Candidate& candidate);
    // The slot label of that name dropped onto the candidate list.
    void platzDragDrop(const QString& slot);

    // The count combo box of the page (nullptr before the page is built).
    QComboBox* countBox() const;
    const plan::PlacementClass& placementClass() const { return m_class; }

    // The candidate a drag from the list carries; nothing for other data.
    static std::optional<plan::Candidate> candidateOf(const QMimeData* data);

signals:
    // A status icon of the page was clicked, or a mouse button pressed on it.
    void statusClicked(const QString& name, int tag);
    void statusMouseDown(const QString& name, int tag, Qt::MouseButton button, QPoint globalPos);
    // The rows were built (with the page, or after a change of the count),
    // or kept for the page drawn anew: their status icons are to show the
    // states of their matches.
    void rowsBuilt();
    // A write found the placement matches changed by another desk: the plan
    // is to be drawn anew from the database.
    void changedElsewhere();
    // A new count changed the placement matches: the plan is to be drawn
    // anew, so that the states and pools are those of the matches now
    // stored (a deleted match's state, and what a deleted called match held,
    // are gone).
    void countReplaced();
    // A drop or an emptied slot was stored: the match's state is to follow
    // its slots at once (playable once both are decided, waiting again when
    // one is emptied).
    void slotWritten();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSqlDatabase db() const { return m_database(); }
    QWidget* pageWidget() const;
    // Writes the slots of the rows in order (the knock-out's final first,
    // then every placement match) into the slot labels.
    void fillSlots(const QList<PlacementSlots>& rows);
    // Makes the page with its count box and the rows of `shown` places.
    void buildPage(int shown, const QList<PlanMatchRow>& matches);
    void buildRows(int rows, int top);
    void removeRows();
    // The row's match, or nothing when its slots may not change: the final of
    // a knock-out class, a match the page shows called, running or finished.
    std::optional<int> changeableMatch(const QString& slot, int* side) const;
    // The slots of row k as its labels show them.
    PlacementSlots shownSlots(int row) const;
    // Runs a write of a slot. False (after the warning) when the other side
    // holds the same entrant; false too when the write settled byes and the
    // page was filled anew from what is stored.
    bool writeSlot(const std::function<void()>& write);

    PlanPanel* m_panel;
    Prompter* m_prompter;
    std::function<QSqlDatabase()> m_database;
    int m_kid = 0;
    plan::PlacementClass m_class;
    QString m_shownCount;
    // What the candidate list was filled for: the class's numbers, and its
    // count of entries then.
    struct Listed {
        int maxMatch = 0;
        int maxGroup = 0;
        int count = 0;
        bool operator==(const Listed&) const = default;
    };
    std::optional<Listed> m_listed;
    // The page as platzierungsspiele built it: for which class, its numbers
    // and its count shown; a page drawn anew for the same takes the slots
    // only (a new count builds its rows afresh).
    struct Built {
        QPointer<QWidget> page;
        int kid = 0;
        bool knockOut = false;
        int m = 0;
        int shown = 0;
        bool operator==(const Built&) const = default;
    };
    std::optional<Built> m_built;
};

} // namespace bw
