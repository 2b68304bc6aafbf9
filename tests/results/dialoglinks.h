// What a match dialog is made with in the tests: the result recorder on a
// plan (ties kept in the order the ranking gives), and umpire sheets that are
// only written down ("12", "team 12"), as no printer runs here.
#pragma once

#include "results/matchdialog.h"
#include "results/resultrecorder.h"
#include "results/standings.h"

#include <QStringList>

#include <functional>

namespace bw::test {

class KeptTies : public TieResolver {
public:
    QList<tabellenitem> resolveTies(const QList<tabellenitem>& ranked) override { return ranked; }
};

class WrittenSheets : public UmpireSheetPrinter {
public:
    QStringList printed;
    bool printSheet(int, int spielnummer, QWidget*) override
    {
        printed << QString::number(spielnummer);
        return true;
    }
    bool printTeamSheets(int, int spielnummer, QWidget*) override
    {
        printed << QStringLiteral("team %1").arg(spielnummer);
        return true;
    }
};

struct DialogLinks {
    DialogLinks(Prompter& prompter, const Clock& clock, std::function<QSqlDatabase()> database, ResultPlanLink& plan,
                int tid)
        : prompter(prompter), clock(clock), database(database),
          recorder({.prompter = prompter,
                    .clock = clock,
                    .database = database,
                    .tid = [tid] { return tid; },
                    .tieResolver = ties,
                    .plan = plan})
    {
    }

    // The links of a dialog whose stored actions reach `dialogPlan`.
    MatchDialogLinks links(MatchDialogPlanLink& dialogPlan, UmpireSheetPrinter* printer = nullptr)
    {
        return {.prompter = prompter,
                .clock = clock,
                .database = database,
                .plan = dialogPlan,
                .recorder = recorder,
                .sheets = printer ? *printer : sheets};
    }

    Prompter& prompter;
    const Clock& clock;
    std::function<QSqlDatabase()> database;
    KeptTies ties;
    WrittenSheets sheets;
    ResultRecorder recorder;
};

} // namespace bw::test
