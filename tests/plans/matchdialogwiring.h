// The plan, the result recorder and both match dialogs on a test database,
// wired as the program wires them: the fixtures of the plan tests that drive
// call-ups, results and take-backs through the dialogs start from here.
#pragma once

#include "../results/dialoglinks.h"
#include "planfixture.h"

#include "platform/clock.h"
#include "plans/dialogrouter.h"
#include "plans/planpanel.h"
#include "plans/resultdialogmodes.h"
#include "plans/teamdialogmodes.h"
#include "plans/tspielplaene.h"
#include "results/resultrecorder.h"
#include "results/tergebnis.h"
#include "results/tergebnis_team.h"
#include "results/tvergleich.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

namespace bw::test {

struct MatchDialogWiring {
    explicit MatchDialogWiring(Backend backend) : tdb(backend) {}

    TestDatabase tdb;
    FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 6, 7), QTime(11, 0))};
    PlanPanel panel{nullptr};
    Tspielplaene spielplaene{nullptr};
    Tvergleich vergleich{nullptr};
    ResultRecorder recorder{{.prompter = prompter,
                             .clock = clock,
                             .database = [this] { return tdb.db(); },
                             .tid = [] { return kPlanTid; },
                             .tieResolver = vergleich,
                             .plan = spielplaene}};
    WrittenSheets sheets;
    Tergebnis ergebnis{nullptr, dialogLinks()};
    Tergebnis_team ergebnisTeam{nullptr, dialogLinks()};
    ResultDialogModes modes{spielplaene, ergebnis, [this] { return tdb.db(); }};
    TeamDialogModes teamModes{spielplaene, ergebnisTeam, [this] { return tdb.db(); }};
    DialogRouter router{spielplaene, modes, teamModes, [this] { return tdb.db(); }};

    MatchDialogLinks dialogLinks()
    {
        return {.prompter = prompter,
                .clock = clock,
                .database = [this] { return tdb.db(); },
                .plan = spielplaene,
                .recorder = recorder,
                .sheets = sheets};
    }

    QSqlDatabase db() { return tdb.db(); }
};

} // namespace bw::test
