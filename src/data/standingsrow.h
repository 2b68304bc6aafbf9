// One row of a class's group standings (Tabellen) as the data layer gives it.
#pragma once

#include <QString>

namespace bw {

// The counters of a standings row; Null reads as 0.
struct StandingsCounters {
    int spielanzahl = 0;
    int matchegewonnen = 0, matcheverloren = 0;
    int spielegewonnen = 0, spieleverloren = 0;
    int saetzegewonnen = 0, saetzeverloren = 0;
    int punktegewonnen = 0, punkteverloren = 0;
    bool operator==(const StandingsCounters&) const = default;
};

// One Tabellen row.
struct StandingsRow {
    int gid = 0;
    int pos = 0;
    int sid = -1;
    QString bez; // empty for Null
    StandingsCounters counters;
    int parentGID = -1;
    int parentpos = -1;
    int phase = 0;
    bool operator==(const StandingsRow&) const = default;
};

} // namespace bw
