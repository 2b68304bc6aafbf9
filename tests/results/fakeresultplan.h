// The plan panel as the result engine and the take-back see it: pools and
// slot labels in memory, and the rebuilds, redraws and offers in order; and a
// group step made of one function.
#pragma once

#include "results/resultengine.h"
#include "results/resultplanlink.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace bw::test {

class FakePlan : public ResultPlanLink {
public:
    QMap<QString, QList<std::pair<QString, int>>> pools;
    // page -> label caption -> key
    QMap<int, QMap<QString, int>> labels;
    int rebuilds = 0;
    QStringList calls; // rebuilds, redraws, offers and the dialog's closing in order

    bool hasPool(int, const QString& name) const override { return pools.contains(name); }
    QStringList poolNames(int) const override { return pools.keys(); }
    QStringList poolTexts(int, const QString& name) const override
    {
        QStringList texts;
        for (const auto& item : pools.value(name))
            texts << item.first;
        return texts;
    }
    // A pool's texts, whatever class is asked for.
    QStringList poolTexts(const QString& name) const { return poolTexts(0, name); }
    void addToPool(int, const QString& name, const QString& text, int id) override
    {
        if (pools.contains(name) && !poolTexts(0, name).contains(text))
            pools[name].append({text, id});
    }
    void relabelSlots(int, int phase, const QString& placeholder, const QString& text, int id) override
    {
        auto& page = labels[phase];
        if (page.contains(placeholder)) {
            page.remove(placeholder);
            page.insert(text, id);
        }
    }
    void rebuildStates(int) override
    {
        ++rebuilds;
        calls << QStringLiteral("rebuild");
    }
    void redraw(int) override { calls << QStringLiteral("redraw"); }
    void redrawStandings(int, int gid, const QList<StandingsRow>&) override
    {
        calls << QStringLiteral("standings %1").arg(gid);
    }
    void offerNextMatches(int, int phase) override { calls << QStringLiteral("offer %1").arg(phase); }
};

// A group step that only runs `write` in the recording's transaction.
class WritingStep : public GroupResultStep {
public:
    explicit WritingStep(std::function<void(const QSqlDatabase&, const RecordedResult&, AfterCommit&)> write)
        : m_write(std::move(write))
    {
    }
    void prepare(const QSqlDatabase&, const ResultEntry&, const Ergebnis&, const Saetze&,
                 const QList<GameScore>&) override
    {
    }
    void write(const QSqlDatabase& db, const RecordedResult& result, const GroupToRank*, AfterCommit& after) override
    {
        m_write(db, result, after);
    }

private:
    std::function<void(const QSqlDatabase&, const RecordedResult&, AfterCommit&)> m_write;
};

} // namespace bw::test
