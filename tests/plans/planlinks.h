// The links of the plan module for the plan tests, the benchmark and the pictures.
#pragma once

#include "platform/apppaths.h"
#include "platform/prompter.h"
#include "plans/tspielplaene.h"
#include "results/standings.h"
#include "support/tempprogramfolder.h"

#include <QDate>

namespace bw::test {

// The links of the plan module as tests, the benchmark and the pictures use
// them: the database, 6 June 2026 as the tournament's first day, the pictures
// of the source tree, the reminder timer.
inline PlanLinks planLinks(Prompter& prompter, std::function<QSqlDatabase()> database, QTimer* timer)
{
    PlanLinks links;
    links.prompter = &prompter;
    links.database = std::move(database);
    links.firstDay = [] { return QDate(2026, 6, 6); };
    links.programFile = [](const QString& relative) {
        return AppPaths::resolve(TempProgramFolder::sourceDir() + QStringLiteral("/resources"), relative);
    };
    links.Timer1 = timer;
    return links;
}

// For results recorded one after another with nobody to ask: ties keep the
// order the ranking gives them, and "Gruppe beendet" and "Phase beendet" are
// confirmed at once.
class KeepTies : public TieResolver {
public:
    QList<tabellenitem> resolveTies(const QList<tabellenitem>& ranked) override { return ranked; }
    bool asksPerson() const override { return false; }
};
class NoBoxes : public Prompter {
public:
    PromptAnswer prompt(PromptKind, const QString&, PromptButtons, const QString&) override
    {
        return PromptAnswer::Ok;
    }
};

} // namespace bw::test
