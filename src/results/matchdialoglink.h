// What the match dialogs (results/matchdialog.h) need of the plan panel and
// of the printing. The plan panel implements MatchDialogPlanLink and decides
// by the class whether the change is one of the class it shows; the dialogs
// call it only after their write has committed, or, after a conflict with
// another desk, to rebuild the states from the database.
#pragma once

#include <QStringList>

#include <optional>

class QWidget;

namespace bw {

// What a called or started match holds: its entrants (of a team match the
// teams), the table and umpire of the match (of a team match of every game,
// in the order of the games), and the group whose pools it uses (-1 outside
// groups).
struct HeldResources {
    int gruppe = -1;
    int sid1 = 0;
    int sid2 = 0;
    QStringList tische;
    QStringList schiris;
};

class MatchDialogPlanLink {
public:
    virtual ~MatchDialogPlanLink() = default;

    // A call-up of match `spielnummer` of class `kid` was stored: its
    // entrants, tables and umpires leave the pools, its icons show it called,
    // and the open matches that lost them fall back to waiting (planupdate).
    virtual void matchCalled(int kid, int spielnummer, const HeldResources& held) = 0;
    // A start was stored: its icons show it running. `takenNow` when it started
    // straight from open, whose resources leave the pools as at a call-up.
    virtual void matchStarted(int kid, int spielnummer, const std::optional<HeldResources>& takenNow) = 0;
    // After another desk changed a match of class `kid` (its state or its
    // sides): the class drawn anew, its slots, pools, states and icons from
    // the database.
    virtual void matchChanged(int kid) = 0;
    // An umpire of the plan's lists of class `kid` whom another desk renamed
    // since they were read: his name now, which the lists then hold in place
    // of `schiri`; empty where the plan cannot tell.
    virtual QString umpireNow(int /*kid*/, const QString& /*schiri*/) { return {}; }
};

// The umpire sheets of a match, printed on the program's printer. A print
// dialog that comes first belongs to `owner` (the match dialog while it is
// open; null: the window at work). True when the sheets were printed.
class UmpireSheetPrinter {
public:
    virtual ~UmpireSheetPrinter() = default;
    // The sheet of a singles, doubles or mixed match.
    virtual bool printSheet(int kid, int spielnummer, QWidget* owner) = 0;
    // One sheet per game of a team match.
    virtual bool printTeamSheets(int kid, int spielnummer, QWidget* owner) = 0;
};

} // namespace bw
