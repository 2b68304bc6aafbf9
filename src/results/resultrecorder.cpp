/*
 * Binds the dialog actions to the result engine. Each recording or correction builds a fresh
 * standings step and result engine from the links and hands the engine to the matching free
 * function of resultengine.h, with the plan and prompter. Both are dropped on return. Spiel
 * zurücksetzen goes straight to takeback.h without an engine.
 */
#include "results/resultrecorder.h"

#include "results/standingsstep.h"
#include "results/takeback.h"

namespace bw {

template <typename Work>
bool ResultRecorder::withEngine(Work work)
{
    // The connection and tournament are asked for on every call, so a recording made after another
    // tournament was opened uses the new ones. The engine keeps a pointer to `standings`, so both
    // must live only for this call.
    StandingsStep standings(m_links.tieResolver, m_links.prompter, m_links.plan);
    ResultEngine engine(m_links.database(), m_links.tid(), m_links.clock, m_links.plan, &standings);
    return work(engine);
}

bool ResultRecorder::spielBeendet(const ResultEntry& entry, bool next, const std::function<void()>& close)
{
    return withEngine([&](ResultEngine& engine) {
        return bw::spielBeendet(engine, m_links.plan, m_links.prompter, entry, next, close);
    });
}

bool ResultRecorder::spielBeendet(const TeamResultEntry& entry, bool next, const std::function<void()>& close)
{
    return withEngine([&](ResultEngine& engine) {
        return bw::spielBeendet(engine, m_links.plan, m_links.prompter, entry, next, close);
    });
}

bool ResultRecorder::korrigieren(const ResultEntry& entry, const ShownResult& seen, bool next,
                                 const std::function<void()>& close)
{
    return withEngine([&](ResultEngine& engine) {
        return bw::korrigieren(engine, m_links.plan, m_links.prompter, entry, seen, next, close);
    });
}

bool ResultRecorder::korrigieren(const TeamResultEntry& entry, const ShownResult& seen, bool next,
                                 const std::function<void()>& close)
{
    return withEngine([&](ResultEngine& engine) {
        return bw::korrigieren(engine, m_links.plan, m_links.prompter, entry, seen, next, close);
    });
}

void ResultRecorder::spielZuruecksetzen(int kid, int spielnummer, MatchStage stage, const MatchSides& sides,
                                        const ShownResult& seen)
{
    bw::spielZuruecksetzen(m_links.database(), m_links.prompter, m_links.plan, kid, spielnummer, stage, sides, seen);
}

} // namespace bw
