// Two desks on one database for the plan tests: desk A is the program as it
// is wired (the plan panel, the match dialogs, the recording) on the fixture's
// connection; desk B stores on a connection of its own, each action as the
// program stores it (call-up, start, result, take-back), matches called with a
// table typed by hand, one of the hall's tables per match.
#pragma once

#include "../results/agreedtakeback.h"
#include "../results/dialoglinks.h"
#include "../results/fakeresultplan.h"
#include "matchdialogwiring.h"
#include "planfixture.h"
#include "planlinks.h"

#include "controls/uicheckctrls.h"
#include "data/matchdialogrecords.h"
#include "data/sql.h"
#include "data/takebackrecords.h"
#include "platform/clock.h"
#include "plans/dialogrouter.h"
#include "plans/plancanvas.h"
#include "plans/planpanel.h"
#include "plans/resultdialogmodes.h"
#include "plans/teamdialogmodes.h"
#include "plans/tspielplaene.h"
#include "results/groupend.h"
#include "results/resultengine.h"
#include "results/resultrecorder.h"
#include "results/takeback.h"
#include "results/tergebnis.h"
#include "results/tergebnis_team.h"
#include "results/tvergleich.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QScrollArea>
#include <QTest>

namespace bw::test {

struct TwoDesks : MatchDialogWiring {
    explicit TwoDesks(Backend backend) : MatchDialogWiring(backend)
    {
        if (!tdb.ready())
            return;
        deskB = tdb.open();
        PlanLinks links = planLinks(prompter, [this] { return tdb.db(); }, nullptr);
        links.ergebnis = &ergebnis;
        links.ergebnis_team = &ergebnisTeam;
        links.dialogs = &router;
        spielplaene.attach(&panel, links);
        panel.resize(1000, 700);
    }

    QSqlDatabase deskB;

    // A singles class of three sets to win, drawn.
    int draw(const QString& name, const QList<PhaseSettings>& phases, int entrants,
             const std::function<void(FinishedDraw&)>& change = {})
    {
        ClassRecord record;
        record.saetze = 3;
        record.atag = QDate(2026, 6, 7);
        record.system = ClassKind::Einzel;
        record.kbezeichnung = name;
        const int kid = insertClass(db(), kPlanTid, record, {}, {});
        FinishedDraw draw = firstDraw(kPlanTid, kid, phases, entrants);
        if (change)
            change(draw);
        saveGroupSettings(db(), kid, draw.settings, {});
        finishDraw(db(), draw,
                   readPlanDefinitions(draw, shippedPlanFile("system.txt"), shippedPlanFile("ko_system.txt")));
        return kid;
    }

    // Desk A shows the class.
    void show(const QString& name)
    {
        spielplaene.openClass(kPlanTid, name + QStringLiteral(" (Einzel)"));
        ergebnis.next1->SetChecked(false);
    }

    // Desk B's actions.
    MatchSides sidesB(int kid, int n) { return readMatchDialogRow(deskB, kid, n)->sides(); }
    // Without a table: typed by hand, one of the hall's of its own per match.
    void callB(int kid, int n, const QString& platte = {}, const QString& schiri = {}, bool byHand = true)
    {
        const QString table = platte.isEmpty() ? QStringLiteral("H%1.%2").arg(kid).arg(n) : platte;
        callMatch(deskB, kid, n, sidesB(kid, n), {}, {table, schiri, byHand, clock.now()});
    }
    // Started with the table and umpire it was called with.
    void startCalledB(int kid, int n)
    {
        const MatchDialogRow row = *readMatchDialogRow(deskB, kid, n);
        startMatch(deskB, kid, n, MatchStage::Called, row.sides(), {row.anPlatte, {}, {}, row.schiri}, row.call(),
                   clock.now());
    }
    void startB(int kid, int n)
    {
        callB(kid, n);
        startCalledB(kid, n);
    }
    // Won 3:0 by `winner`; started first unless it runs.
    void recordB(int kid, int n, int winner)
    {
        const MatchDialogRow row = *readMatchDialogRow(deskB, kid, n);
        if (row.state() != MatchStage::Running)
            startB(kid, n);
        FakePlan plan;
        WritingStep standings([](const QSqlDatabase& db, const RecordedResult& r, AfterCommit&) {
            updateStandings(db, r.kid, r.spielnummer);
        });
        ResultEngine engine(deskB, kPlanTid, clock, plan, &standings);
        ResultEntry entry;
        entry.kid = kid;
        entry.spielnummer = n;
        entry.gruppe = row.gruppe;
        const bool first = row.sid1 == winner;
        entry.ergebnis = first ? QStringLiteral("3:0") : QStringLiteral("0:3");
        for (int k = 0; k < 3; ++k)
            entry.saetze[size_t(k)] = first ? QStringLiteral("+5") : QStringLiteral("-5");
        QCOMPARE(engine.recordResult(entry), RecordOutcome::Recorded);
    }
    // Taken back to running.
    void takeBackB(int kid, int n)
    {
        QCOMPARE(takeBackAgreed(deskB, kid, n, *readShownResult(deskB, kid, n)), TakeBackOutcome::Done);
    }

    int matchOf(int kid, int a, int b)
    {
        return scalar(db(),
                      s("SELECT spielnummer FROM Spielplan WHERE KID=:k AND ((SID1=:a AND SID2=:b) OR "
                        "(SID1=:b AND SID2=:a)) ORDER BY spielnummer"),
                      {{s("k"), kid}, {s("a"), a}, {s("b"), b}})
            .toInt();
    }

    // The state a drawing of the plan gives the match as it is stored.
    int storedTag(int kid, int n)
    {
        const MatchDialogRow row = *readMatchDialogRow(db(), kid, n);
        switch (row.state()) {
        case MatchStage::Called: return kAufgerufen;
        case MatchStage::Running: return kLaeuft;
        case MatchStage::Finished: return kBeendet;
        case MatchStage::Open: break;
        }
        return row.sid1 > 0 && row.sid2 > 0 ? kSpielbar : kWartend;
    }
    PlanIcon* icon(int kid, int n)
    {
        const int phase = readMatchDialogRow(db(), kid, n)->phase;
        QWidget* page = panel.page(phase - 1)->widget();
        return page ? page->findChild<PlanIcon*>(QStringLiteral("status%1").arg(n)) : nullptr;
    }
};

} // namespace bw::test
