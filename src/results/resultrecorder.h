// "Spiel beendet", "Korrigieren" and "Spiel zurücksetzen" of the match
// dialogs as the running program does them: the result engine
// (results/resultengine.h) records the entry the dialog built, the standings
// step (results/standingsstep.h) follows a group match, and the plan panel
// (a ResultPlanLink) shows what changed. The plan decides itself what it
// touches of a class it does not show.
#pragma once

#include "results/resultengine.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <functional>

namespace bw {

class Clock;
class Prompter;
class TieResolver;

struct ResultRecorderLinks {
    Prompter& prompter;
    const Clock& clock; // the end of the match
    // The connection and tournament of the moment: both change when another
    // tournament is opened.
    std::function<QSqlDatabase()> database;
    std::function<int()> tid;
    // Asks the user for the order of entrants the standings cannot separate.
    TieResolver& tieResolver;
    ResultPlanLink& plan;
};

class ResultRecorder {
public:
    explicit ResultRecorder(ResultRecorderLinks links) : m_links(std::move(links)) {}

    // Records the result the dialog confirmed (resultengine.h's spielBeendet);
    // `close` closes the dialog before the next matches are offered (they
    // open it again), `next` offers them. True when the result was stored.
    bool spielBeendet(const ResultEntry& entry, bool next, const std::function<void()>& close);
    bool spielBeendet(const TeamResultEntry& entry, bool next, const std::function<void()>& close);
    // Corrects the finished result the dialog read
    // (resultengine.h's korrigieren); true when it was stored.
    bool korrigieren(const ResultEntry& entry, const ShownResult& seen, bool next,
                     const std::function<void()>& close);
    bool korrigieren(const TeamResultEntry& entry, const ShownResult& seen, bool next,
                     const std::function<void()>& close);
    // The dialog's "Spiel zurücksetzen": the match of class `kid` one state
    // back from the stage, sides and result the dialog was filled with
    // (results/takeback.h).
    void spielZuruecksetzen(int kid, int spielnummer, MatchStage stage, const MatchSides& sides,
                            const ShownResult& seen);

private:
    // Runs `work` with a result engine whose group step is the standings.
    template <typename Work>
    bool withEngine(Work work);

    ResultRecorderLinks m_links;
};

} // namespace bw
