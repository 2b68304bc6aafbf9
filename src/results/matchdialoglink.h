// What the match dialog (results/tergebnis.h) needs of the plan panel of its
// class. The plan panel implements MatchDialogPlanLink; the dialog calls it
// only after its write has committed, or, after a conflict with another desk,
// to rebuild the states from the database.
#pragma once

#include "data/matchdialogrecords.h"

#include <QString>

#include <optional>

namespace bw {

// What a called or started match holds: its entrants, table and umpire, and the
// group whose pools it uses (-1 outside groups).
struct HeldResources {
    int gruppe = -1;
    int sid1 = 0;
    int sid2 = 0;
    QString platte;
    QString schiri;
};

class MatchDialogPlanLink {
public:
    virtual ~MatchDialogPlanLink() = default;

    // A call-up was stored: the match's entrants, table and umpire leave the
    // pools, its icons show it called, and the open matches that lost them fall
    // back to waiting (planupdate).
    virtual void matchCalled(int spielnummer, const HeldResources& match) = 0;
    // A start was stored: its icons show it running. `takenNow` when it started
    // straight from open, whose resources leave the pools as at a call-up.
    virtual void matchStarted(int spielnummer, const std::optional<HeldResources>& takenNow) = 0;
    // After another desk changed the match (its state or its sides): the
    // class drawn anew, its slots, pools, states and icons from the database.
    virtual void rebuildStates() = 0;
};

} // namespace bw
