/*
 * Records the end, correction or reset of a match by building, for each call, a result engine on
 * the current database, tournament id and clock, and handing it to the free functions of the
 * results code. `withEngine` sets up a `ClassPlan` that hides the plan panel's pools and slot
 * labels unless the panel shows the match's class, creates a `ResultEngine` and a `StandingsStep`
 * attached to it, then runs the given work. The `entryOf` helpers copy the finish records into
 * result entries. A reset uses no engine at all, only the class plan and the prompter.
 */
#include "plans/matchrecording.h"

#include "plans/tspielplaene.h"
#include "results/resultengine.h"
#include "results/standingsstep.h"
#include "results/takeback.h"
#include "results/tergebnis_team.h"

namespace bw {

namespace {

// The plan panel as the recording of a match of class `kid` reaches it: its
// pools and slot labels only when it shows that class (its rebuild, redraw and
// offer check the class themselves).
class ClassPlan : public ResultPlanLink {
public:
    // Whether the panel shows this class is read once, here; later pool and slot calls use that
    // answer even if the session's class has changed meanwhile.
    ClassPlan(Tspielplaene& plans, int kid) : m_plans(plans), m_shown(plans.session().kid == kid) {}

    bool hasPool(const QString& name) const override { return m_shown && m_plans.hasPool(name); }
    QStringList poolNames() const override { return m_shown ? m_plans.poolNames() : QStringList(); }
    QStringList poolTexts(const QString& name) const override
    {
        return m_shown ? m_plans.poolTexts(name) : QStringList();
    }
    void addToPool(const QString& name, const QString& text, int id) override
    {
        if (m_shown)
            m_plans.addToPool(name, text, id);
    }
    void relabelSlots(int phase, const QString& placeholder, const QString& text, int id) override
    {
        if (m_shown)
            m_plans.relabelSlots(phase, placeholder, text, id);
    }
    void rebuildStates(int kid) override { m_plans.rebuildStates(kid); }
    void redraw(int kid) override { m_plans.redraw(kid); }
    void offerNextMatches(int kid, int phase) override { m_plans.offerNextMatches(kid, phase); }

private:
    Tspielplaene& m_plans;
    bool m_shown;
};

} // namespace

MatchRecording::MatchRecording(Tspielplaene& plans, MatchRecordingLinks links)
    : m_plans(plans), m_links(std::move(links))
{
}

namespace {

// Copies one match's finish; set slots beyond the shorter of the entry's fixed array and the
// finish's list keep their default, so a longer list is cut off rather than overflowing.
ResultEntry entryOf(const MatchFinish& finish)
{
    ResultEntry entry;
    entry.kid = finish.kid;
    entry.spielnummer = finish.spielnummer;
    entry.gruppe = finish.gruppe;
    entry.ergebnis = finish.ergebnis;
    for (size_t k = 0; k < entry.saetze.size() && qsizetype(k) < finish.saetze.size(); ++k)
        entry.saetze[k] = finish.saetze[qsizetype(k)];
    entry.verliererAlsSchiri = finish.schiripool;
    entry.shown = finish.shown;
    return entry;
}

} // namespace

// Engine, standings step and plan exist only for this call, so `work` must not keep references to
// them; its bool comes back unchanged.
template <typename Work>
bool MatchRecording::withEngine(int kid, Work work)
{
    // The tournament and connection of this moment: both change when another
    // tournament is opened.
    ClassPlan plan(m_plans, kid);
    // The database and tournament id are fetched from the links on every call, not kept in this
    // object.
    ResultEngine engine(m_links.database(), m_links.tid(), *m_links.clock, plan);
    StandingsStep standings(*m_links.tieResolver, *m_links.prompter, plan);
    standings.attach(engine);
    return work(engine, plan);
}

// The match's `next` and the `close` callback are passed through untouched; the returned bool is
// that of the results code.
bool MatchRecording::spielBeendet(const MatchFinish& finish, const std::function<void()>& close)
{
    return withEngine(finish.kid, [&](ResultEngine& engine, ResultPlanLink& plan) {
        return bw::spielBeendet(engine, plan, *m_links.prompter, entryOf(finish), finish.next, close);
    });
}

namespace {

// A team match: the match fields are copied as for a single match, then every game becomes a
// `GameEntry` in the finish's order, with its sets cut to the array's size as above.
TeamResultEntry entryOf(const TeamMatchFinish& finish)
{
    TeamResultEntry entry;
    entry.match.kid = finish.kid;
    entry.match.spielnummer = finish.spielnummer;
    entry.match.gruppe = finish.gruppe;
    entry.match.ergebnis = finish.ergebnis;
    entry.match.verliererAlsSchiri = finish.schiripool;
    entry.match.shown = finish.shown;
    for (const TeamMatchFinish::Game& game : finish.games) {
        GameEntry g;
        g.nummer = game.nummer;
        g.ergebnis = game.ergebnis;
        for (size_t k = 0; k < g.saetze.size() && qsizetype(k) < game.saetze.size(); ++k)
            g.saetze[k] = game.saetze[qsizetype(k)];
        g.platte = game.platte;
        g.schiri = game.schiri;
        entry.spiele << g;
    }
    return entry;
}

} // namespace

bool MatchRecording::spielBeendet(const TeamMatchFinish& finish, const std::function<void()>& close)
{
    return withEngine(finish.kid, [&](ResultEngine& engine, ResultPlanLink& plan) {
        return bw::spielBeendet(engine, plan, *m_links.prompter, entryOf(finish), finish.next, close);
    });
}

// A correction also passes the finish's `spielende`; otherwise it is built like `spielBeendet`.
bool MatchRecording::korrigieren(const MatchFinish& finish, const std::function<void()>& close)
{
    return withEngine(finish.kid, [&](ResultEngine& engine, ResultPlanLink& plan) {
        return bw::korrigieren(engine, plan, *m_links.prompter, entryOf(finish), finish.spielende, finish.next,
                               close);
    });
}

bool MatchRecording::korrigieren(const TeamMatchFinish& finish, const std::function<void()>& close)
{
    return withEngine(finish.kid, [&](ResultEngine& engine, ResultPlanLink& plan) {
        return bw::korrigieren(engine, plan, *m_links.prompter, entryOf(finish), finish.spielende, finish.next,
                               close);
    });
}

// No engine or standings step is created here: the reset goes straight to the database through the
// class plan.
void MatchRecording::spielZuruecksetzen(int kid, int spielnummer, MatchStage shown)
{
    ClassPlan plan(m_plans, kid);
    bw::spielZuruecksetzen(m_links.database(), *m_links.prompter, plan, kid, spielnummer, shown);
}

} // namespace bw
