// Whether the entrants still to draw can all be kept apart from those they
// should not meet: the one test that the group and the knock-out draws share.
//
// Every entrant carries a key: his club, his source group, the byes' own key,
// or kUnkeyed (he may meet anybody). Each key is kept apart on its own, as far
// as it can be: a key too large to be kept apart meets itself no more often
// than it must, and the others are still kept apart in full. The draws keep
// their own order of preference and ask here, before they take a slot or a
// group, whether the entrants left after it can still all be placed within
// the bounds worked out when the draw began.
//
// - Bracket: a key's entrants meet in no more first-round matches than its
//   bound (none, unless it holds more than the matches that can take it), and
//   each half holds no more of a key than half of it rounded up. A key that
//   must meet itself is spread over the halves, quarters, ... as evenly as the
//   bracket allows: one of it in every match it can reach, the matches of two
//   of it shared out evenly from the halves down. With the halves' shares
//   fixed, each half is a count per key (two of one key never share a match;
//   any other mix can always be arranged, by a counting argument over the
//   matches), so the test is a range per key and a sum.
// - Groups: a flow from the keys through the groups, each group taking at
//   least and at most a given number of those left (so that the groups stay as
//   evenly filled as the draw's order fills them) and of each key no more than
//   its bound allows.
#pragma once

#include "draw/drawentrant.h"

#include <functional>
#include <map>
#include <vector>

namespace bw {

inline constexpr int kUnkeyed = -1; // meets anybody
inline constexpr int kFreeSlot = -2; // a slot nobody stands in yet

enum class ApartBy { Nothing, Clubs, Sources };

// The keys of a draw's entrants: the byes one key, the best-placed qualifiers
// one, then each club or source group its own.
class SeparationKeys {
public:
    static constexpr int kBye = 0;
    static constexpr int kBestPlaced = 1;

    explicit SeparationKeys(ApartBy by) : m_by(by) {}

    int key(const DrawEntrant& who) const;

private:
    static constexpr int kFirst = 2;

    ApartBy m_by;
    mutable std::map<QString, int> m_clubs; // numbered as first met
};

// What a bracket draw keeps to. Sub-brackets are numbered as a heap over N
// slots: 1 the whole bracket, 2 and 3 its upper and lower half, node i has the
// halves 2i and 2i+1, and node N/2 + k is first-round match k.
struct BracketBounds {
    static constexpr int kAny = 1 << 20;
    // Per key the most first-round matches of two of it, those already there
    // counted; a key not listed none.
    std::map<int, int> pairs;
    // Per key the most of it in each sub-bracket (kAny: no bound); a key not
    // listed is bound nowhere.
    std::map<int, std::vector<int>> most;
};

// The bounds for a draw that starts from `bracket` with `pending` to place:
// each key meets itself in as few matches as it must and is spread as evenly
// as it can be; where keeping every key within half of it per half is not
// possible at all, the halves of `relaxFirst`, then of the largest keys, are
// let go until it is. `unspread` keys (the byes) are bound in no half.
BracketBounds bracketBounds(const std::vector<int>& bracket, const std::vector<int>& pending,
                            const std::vector<int>& unspread, int relaxFirst);

// `bracket`: per bracket slot the key of who stands there, or kFreeSlot (first-
// round match k is slots 2k and 2k+1). `pending`: the keys of the entrants and
// byes still to place. True when they all fit into the free slots within
// `bounds` (whatever stands in the filled slots already); by default without
// two of one key in a match.
bool bracketSeparable(const std::vector<int>& bracket, const std::vector<int>& pending,
                      const BracketBounds& bounds = {});

struct GroupRoom {
    std::vector<int> keys; // of the entrants the group holds (kUnkeyed ones may be left out)
    int least = 0;         // of the entrants still to place, how many it takes at least
    int most = 0;          // and at most
};

// `bound(key)`: the most entrants of `key` one group may hold. True when the
// entrants with keys `pending` can all be spread over the groups within their
// least and most and within every key's bound.
bool groupsSeparable(const std::vector<GroupRoom>& groups, const std::vector<int>& pending,
                     const std::function<int(int)>& bound);

} // namespace bw
